#include "storage/project_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "support/test_folder.h"

namespace mxv {
namespace {

const std::vector<std::string> kListing = {"unused", "user-defined", "Astra", "Eutelsat"};

// The plan of the classic example: Astra twice, Eutelsat, a user-defined input.
ProjectContent Example() {
  ProjectContent content;
  content.Inputs = {PlanInput{"Astra", 3},        PlanInput{"Astra", 2}, PlanInput{"Eutelsat", 1},
                    PlanInput{"user-defined", 0}, PlanInput{},           PlanInput{}};
  content.Step = 1;
  content.Slots[0] = ChannelEntry{1, 1588, 12188, 2, 0};
  content.Slots[2] = ChannelEntry{4, 1082, 10832, 1, 0};
  return content;
}

TEST(ProjectFileTest, WhatIsWrittenReadsBackWithoutAForm) {
  test::TempFolder folder;
  const std::string path = folder.File("site.cfg");
  WriteProjectFile(path, Example());
  // A slot is read with its input's band, which no project keeps per slot.
  ProjectContent read = ReadProjectFile(path, kListing, 2);
  EXPECT_EQ(read.Slots[0].BandIndex, 3);
  read.Slots[0].BandIndex = 0;
  EXPECT_EQ(read, Example());
  // The band index of a slot is no part of a project.
  Plan plan;
  plan.Inputs = Example().Inputs;
  plan.Step = 1;
  plan.Table = Example().Slots;
  plan.Table[0].BandIndex = 3;
  EXPECT_EQ(ProjectContentOf(plan), Example());
}

// The names of the file against the listing of this machine.
TEST(ProjectFileTest, ANameTheListingLacksIsUserDefined) {
  test::TempFolder folder;
  const std::string path = folder.File("site.cfg");
  WriteProjectFile(path, Example());
  const ProjectContent read = ReadProjectFile(path, {"unused", "user-defined", "Astra"}, 2);
  EXPECT_EQ(read.Inputs[2].Satellite, "user-defined");
  EXPECT_EQ(read.Inputs[2].MissingList, "Eutelsat");
  EXPECT_EQ(read.Inputs[0].Satellite, "Astra");
  EXPECT_EQ(read.Inputs[0].MissingList, "");
}

// Lists installed since the project was saved move the satellites' places:
// the slots follow their input's name, not the place the project kept.
TEST(ProjectFileTest, SlotsFollowTheirInputsName) {
  test::TempFolder folder;
  const std::string path = folder.File("site.cfg");
  ProjectContent content = Example();
  content.Slots[5] = ChannelEntry{3, 1082, 10832, 3, 0};  // Eutelsat, third on the old listing
  WriteProjectFile(path, content);
  const ProjectContent read =
      ReadProjectFile(path, {"unused", "user-defined", "Amos", "Arabsat", "Astra", "Eutelsat"}, 2);
  EXPECT_EQ(read.Slots[0].SatIndex, 4);  // Astra
  EXPECT_EQ(read.Slots[5].SatIndex, 5);  // Eutelsat
  EXPECT_EQ(read.Slots[5].BandIndex, 1);
  EXPECT_EQ(read.Slots[2].SatIndex, 1);  // the user-defined input's
  EXPECT_EQ(read.Slots[2].BandIndex, 0);
}

TEST(ProjectFileTest, RefusalsNameTheirFailure) {
  struct Case {
    const char* Name;
    std::function<void(std::string&)> Edit;
    int StepCount;
    int Number;
  };
  const auto replace = [](const std::string& from, const std::string& to) {
    return [from, to](std::string& text) { text.replace(text.find(from), from.size(), to); };
  };
  const Case cases[] = {
      {"another kind of file", replace("MXV316CONFIG", "MXV316Config"), 2, kErrWrongConfig},
      {"a version below 0", replace("MajorVersion=1", "MajorVersion=-1"), 2, kErrOldConfig},
      {"a band outside 0..3", replace("Band_SAT_1=2", "Band_SAT_1=4"), 2, 380},
      {"a step this machine lacks", [](std::string&) {}, 1, 9},
      {"a frequency beyond 16 bits", replace("FREQ_TP0=1588", "FREQ_TP0=40000"), 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TempFolder folder;
    const std::string path = folder.File("site.cfg");
    WriteProjectFile(path, Example());
    std::string text = test::ReadBytes(path);
    c.Edit(text);
    test::WriteBytes(path, text);
    try {
      ReadProjectFile(path, kListing, c.StepCount);
      ADD_FAILURE() << "accepted";
    } catch (const AppError& e) {
      EXPECT_EQ(e.Number(), c.Number);
    }
  }
}

// A file that is not there or is no file is named as such, not taken for a
// file of another kind.
TEST(ProjectFileTest, AFileThatCannotBeReadSaysWhy) {
  test::TempFolder folder;
  const struct {
    const char* Name;
    std::string Path;
    int Number;
  } cases[] = {
      {"missing", folder.File("missing.cfg"), kErrFileNotFound},
      {"a folder", folder.File(""), kErrPathAccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ReadProjectFile(c.Path, kListing, 2);
      ADD_FAILURE() << "accepted";
    } catch (const AppError& e) {
      EXPECT_EQ(e.Number(), c.Number);
      EXPECT_NE(e.Description().find(c.Path), std::string::npos) << e.Description();
    }
  }
}

}  // namespace
}  // namespace mxv
