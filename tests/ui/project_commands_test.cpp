// Save Project and Load Project, as a user meets them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/form_fixture.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/program_version.h"
#include "platform/wide_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv::test {
namespace {

// What this build writes as a device file's identification and version.
const std::string kFileInfo = std::string("MXV316-01 CHL0815REV") + kProgramVersion;

namespace fs = std::filesystem;

// One transponder per band group, so picking a satellite never finds an empty list.
constexpr const char* kTransponders =
    "10744\tH\t22000\r\n10773\tV\t22000\r\n11914\tH\t27500\r\n12051\tV\t27500\r\n"
    "12188\tH\t27500\r\n";

enum { kUnused = 0, kUserDefined = 1, kAstra = 2, kEutelsat = 3 };

// The example state: Astra and Eutelsat listed; inputs Astra HH, Astra VH,
// Eutelsat HL, user-defined VL, unused, unused; the first step; slot 0 LNB 1
// at 12188 MHz, slot 2 LNB 4 at the user-defined 10832 MHz.
std::string ExampleFile() {
  std::string f =
      "[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=1\r\nMinorVersion=3\r\n"
      "Revision=0\r\n[SATELLITE]\r\nName_SAT_0=Astra\r\nBand_SAT_0=3\r\nName_SAT_1=Astra\r\n"
      "Band_SAT_1=2\r\nName_SAT_2=Eutelsat\r\nBand_SAT_2=1\r\nName_SAT_3=user-defined\r\n"
      "Band_SAT_3=0\r\nName_SAT_4=unused\r\nBand_SAT_4=0\r\nName_SAT_5=unused\r\n"
      "Band_SAT_5=0\r\nRaster=0\r\n[DATA]\r\n"
      "LNB_0=1\r\nFREQ_TP0=1588\r\nSAT_TP0=2\r\nSFREQ_TP0=12188\r\n"
      "LNB_1=0\r\nFREQ_TP1=0\r\nSAT_TP1=0\r\nSFREQ_TP1=0\r\n"
      "LNB_2=4\r\nFREQ_TP2=1082\r\nSAT_TP2=1\r\nSFREQ_TP2=10832\r\n";
  for (int s = 3; s < 24; ++s) {
    const std::string n = std::to_string(s);
    f += "LNB_" + n + "=0\r\nFREQ_TP" + n + "=0\r\nSAT_TP" + n + "=0\r\nSFREQ_TP" + n + "=0\r\n";
  }
  return f;
}

const std::string kSaveQuestion =
    "Settings changed since they were last saved or loaded!\r\nSave them as a project?";
const std::string kNotEmpty = "Channel list is not empty! Overwrite it?";

class ProjectCommandTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    AddStep("Other", "1,2,3,4,5,6,7,8,9,0\r\n", PlainRows());
    AddSatellite("Astra", kTransponders);
    AddSatellite("Eutelsat", kTransponders);
    ASSERT_TRUE(Load());
    ASSERT_EQ(form->mRMxv[0].Caption, "MXV316");
  }

  void MakeExampleState() {
    const int sats[] = {kAstra, kAstra, kEutelsat, kUserDefined, kUnused, kUnused};
    const int bands[] = {3, 2, 1, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
      form->cbxSatBd[k].SetListIndex(bands[k]);
      form->cbxSat[k].SetListIndex(sats[k]);
    }
    form->mRMxv_Click(0);
    form->State().Plan.Table[0] = ChannelEntry{1, 1588, 12188, kAstra, 3};
    form->State().Plan.Table[2] = ChannelEntry{4, 1082, 10832, kUserDefined, 0};
    form->RefreshChannelList();
    for (const auto& m : shell.Messages) ADD_FAILURE() << "unexpected message: " << m.Text;
    shell.Messages.clear();
  }

  std::string Path(const std::string& name = "site.cfg") const {
    return (fs::path(program.Path()) / name).string();
  }
  // Save As: the name is asked for even when the plan has its project file.
  void Save(const std::string& path) {
    shell.Files.push_back(path);
    form->mSPrjAs_Click();
  }
  void Open(const std::string& path) {
    shell.Files.push_back(path);
    form->mLPrj_Click();
  }
  std::string ErrorCaption() const { return form->Caption + " - [Error]"; }
  std::string LoadFailure(const std::string& first, const std::string& description) const {
    return first + "\r\n" + description + "\r\nLoading settings canceled.";
  }
};

TEST_F(ProjectCommandTest, TheExampleStateSavesAsThe116LineExample) {
  MakeExampleState();
  Save(Path());
  EXPECT_EQ(program.Read("site.cfg"), ExampleFile());
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text, "Settings saved successfull.");
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  EXPECT_EQ(form->State().LastFileName, "site.cfg");
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);

  const DialogSettings& d = shell.Dialogs.back();
  EXPECT_EQ(d.Filter, "*.cfg (Config-Files)|*.cfg|*.* (all Files)|*.*");
  EXPECT_EQ(d.DialogTitle, "Save Config File");
}

TEST_F(ProjectCommandTest, LoadingTheExampleGivesTheStateBackWithTheInputsBands) {
  program.Write("site.cfg", ExampleFile());
  form->mRMxv_Click(1);
  // Another step is a change of the plan: not saved (No), then loaded over.
  shell.Answers = {MsgAnswer::kNo};
  Open(Path());
  ASSERT_EQ(shell.Messages.size(), 2u) << shell.LastText();
  EXPECT_EQ(shell.Messages[0].Text, kSaveQuestion);
  EXPECT_EQ(shell.Messages[1].Text, "Settings loaded successfull.");
  EXPECT_FALSE(form->PlanChanged());
  const int sats[] = {kAstra, kAstra, kEutelsat, kUserDefined, kUnused, kUnused};
  const int bands[] = {3, 2, 1, 0, 0, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(form->cbxSat[k].ListIndex(), sats[k]) << k;
    EXPECT_EQ(form->cbxSatBd[k].ListIndex(), bands[k]) << k;
  }
  EXPECT_TRUE(form->mRMxv[0].Checked);
  EXPECT_FALSE(form->mRMxv[1].Checked);
  // A slot is read with its input's band.
  EXPECT_EQ(form->State().Plan.Table[0], (ChannelEntry{1, 1588, 12188, kAstra, 3}));
  EXPECT_EQ(form->State().Plan.Table[2], (ChannelEntry{4, 1082, 10832, kUserDefined, 0}));
  // No header lines until the next refresh.
  EXPECT_EQ(form->Rtb.GetLine(0).substr(0, 4), "Ch1 ");
  EXPECT_EQ(shell.Dialogs.back().DialogTitle, "Open Config File");

  // Saving it again writes the same file.
  Save(Path("again.cfg"));
  EXPECT_EQ(program.Read("again.cfg"), ExampleFile());
}

TEST_F(ProjectCommandTest, SavingOverAFileKeepsItsOtherContent) {
  MakeExampleState();
  program.Write("site.cfg",
                "; notes of the installer\r\n[SITE]\r\nStreet=Main 1\r\n[DATA]\r\n"
                "LNB_0=6\r\nMine=kept\r\n");
  shell.Answers = {MsgAnswer::kYes};
  Save(Path());
  const std::string saved = program.Read("site.cfg");
  EXPECT_EQ(saved.rfind("; notes of the installer\r\n[SITE]\r\nStreet=Main 1\r\n[DATA]\r\n"
                        "LNB_0=1\r\nMine=kept\r\nFREQ_TP0=1588\r\n",
                        0),
            0u)
      << saved;
  EXPECT_NE(saved.find("[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\n"), std::string::npos);
  EXPECT_EQ(shell.Messages.back().Text, "Settings saved successfull.");
}

TEST_F(ProjectCommandTest, OverwriteQuestionAndTheProposedName) {
  program.Write("site.cfg", "old");
  // No: the dialog again; Cancel: the end, without a message.
  shell.Answers = {MsgAnswer::kNo, MsgAnswer::kCancel};
  shell.Files = {Path(), Path()};
  form->mSPrj_Click();
  EXPECT_EQ(shell.Dialogs.size(), 2u);
  EXPECT_EQ(shell.Messages.size(), 2u);
  EXPECT_EQ(program.Read("site.cfg"), "old");
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  // The last name comes back without its three-letter extension.
  shell.Files = {std::nullopt};
  form->mSPrj_Click();
  EXPECT_EQ(shell.Dialogs.back().FileName, Path("site"));
  EXPECT_EQ(shell.Messages.size(), 2u);  // a cancelled dialog says nothing
}

// The save of a file the program cannot write: the failure box, no success
// message, the old file intact.
bool SaveFails(FrmMain& form, ScriptedShell& shell, const std::string& path) {
  shell.Messages.clear();
  shell.Answers = {MsgAnswer::kYes};
  shell.Files = {path};
  form.mSPrj_Click();
  return shell.Messages.size() == 2 &&
         shell.Messages[1].Text.rfind("70: Error in File\r\n" + path + ": ", 0) == 0 &&
         shell.Messages[1].Text.ends_with("Saving settings canceled.") &&
         shell.Messages[1].Caption == form.Caption + " - [Error]" &&
         form.State().LastFileName.empty();
}

#ifdef _WIN32
// On Windows a read-only file is the one nobody may replace.
TEST_F(ProjectCommandTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
  MakeExampleState();
  program.Write("locked/site.cfg", "old project");
  const std::string folder = (fs::path(program.Path()) / "locked").string();
  const std::string path = folder + test::kSeparator + "site.cfg";
  ASSERT_TRUE(::SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(SaveFails(*form, shell, path))
      << (shell.Messages.empty() ? std::string() : shell.Messages.back().Text);
  ::SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(program.Read("locked/site.cfg"), "old project");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}
#else
// As root the write is tried as "nobody", who may not write the folder.
[[noreturn]] void SaveAsUnprivileged(FrmMain& form, ScriptedShell& shell, const std::string& path) {
  if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(99);
  ::_exit(SaveFails(form, shell, path) ? 0 : 1);
}

TEST_F(ProjectCommandTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
  MakeExampleState();
  program.Write("locked/site.cfg", "old project");
  const std::string folder = (fs::path(program.Path()) / "locked").string();
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  ASSERT_EQ(::chmod((folder + "/site.cfg").c_str(), 0444), 0);
  EXPECT_EXIT(SaveAsUnprivileged(*form, shell, folder + "/site.cfg"), ::testing::ExitedWithCode(0),
              "");
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(program.Read("locked/site.cfg"), "old project");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}
#endif

TEST_F(ProjectCommandTest, TheSavesSystemFailureText) {
  program.Write("site.cfg/inside", "a folder where the file should be");
  shell.Answers = {MsgAnswer::kYes};
  Save(Path());
  ASSERT_EQ(shell.Messages.size(), 2u);
  // Description and message 3016 without a separator, as the classic box shows them.
  EXPECT_EQ(shell.Messages[1].Text, "75: Error in File\r\n" + Path() +
                                        ": is a folder, not a fileSaving settings canceled.");
  EXPECT_EQ(shell.Messages[1].Icon, MsgIcon::kInformation);
  EXPECT_EQ(shell.Messages[1].Caption, ErrorCaption());
  EXPECT_EQ(form->State().LastFileName, "");
}

// A satellite name with a line break would end its line in the project file
// and make lines of its own: the save says so and the old file stays byte for
// byte. (The satellite lists never offer such a name; the selector's entry is
// renamed here.)
TEST_F(ProjectCommandTest, ASatelliteNameWithALineBreakFailsTheSave) {
  const std::string names[] = {"Astra\nNorth", "Astra\r", "Astra\r\nRaster=1"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    MakeExampleState();
    const std::string old = "; the installer's notes\r\n" + ExampleFile();
    program.Write("site.cfg", old);
    // Planted in the plan: the satellite listing never offers such a name.
    form->State().Plan.Inputs[0].Satellite = name;
    shell.Answers = {MsgAnswer::kYes};
    Save(Path());
    ASSERT_EQ(shell.Messages.size(), 2u);
    EXPECT_EQ(shell.Messages[1].Text,
              "5: Error in Profile\r\nThe value of key \"Name_SAT_0\" in section \"SATELLITE\" "
              "holds a line break, which a profile file cannot keep.Saving settings canceled.");
    EXPECT_EQ(shell.Messages[1].Caption, ErrorCaption());
    EXPECT_EQ(shell.Messages[1].Icon, MsgIcon::kInformation);
    EXPECT_EQ(program.Read("site.cfg"), old);
    EXPECT_EQ(form->State().LastFileName, "");
    EXPECT_EQ(form->Pointer, MousePointer::kDefault);
    form->State().Plan.Inputs[0].Satellite = "Astra";
    shell.Messages.clear();
  }
}

// Refusals: each shows its exact message and changes nothing of the plan
// loaded before, however far the file was read.
struct RefusalCase {
  const char* Name;
  std::function<std::string(std::string)> Edit;  // from the example file
  std::string Text;
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  s.replace(s.find(from), from.size(), to);
  return s;
}

// A plan unlike the example in its step, its fifth input and its second slot.
std::string OtherPlanFile() {
  std::string f = Replace(ExampleFile(), "Raster=0", "Raster=1");
  f = Replace(f, "Name_SAT_4=unused\r\nBand_SAT_4=0", "Name_SAT_4=Eutelsat\r\nBand_SAT_4=2");
  return Replace(f, "LNB_1=0\r\nFREQ_TP1=0\r\nSAT_TP1=0\r\nSFREQ_TP1=0",
                 "LNB_1=5\r\nFREQ_TP1=1451\r\nSAT_TP1=3\r\nSFREQ_TP1=12051");
}

// Everything of the window a load may change.
struct Shown {
  ProjectContent Plan;
  std::string View;
  std::string FileInfo;
  std::array<int, 6> Previous;
  bool operator==(const Shown&) const = default;
};

Shown WhatIsShown(FrmMain& form) {
  return {form.CurrentProjectContent(), form.Rtb.Text(), form.State().Plan.FileInfoText,
          form.PreviousSatelliteIndex()};
}

class LoadRefusalTest : public ProjectCommandTest,
                        public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LoadRefusalTest, ShowsItsMessageAndKeepsThePlan) {
  const RefusalCase& c = GetParam();
  program.Write("other.cfg", OtherPlanFile());
  form->LoadProjectFile(Path("other.cfg"));
  form->State().Plan.FileInfoText = kFileInfo;
  form->RefreshChannelList();
  const Shown before = WhatIsShown(*form);
  program.Write("site.cfg", c.Edit(ExampleFile()));
  Open(Path());
  // The plan is loaded and not empty: 3012 first, answered OK.
  ASSERT_EQ(shell.Messages.size(), 2u);
  EXPECT_EQ(shell.Messages[0].Text, kNotEmpty);
  EXPECT_EQ(shell.Messages[1].Text, c.Text);
  EXPECT_EQ(shell.Messages[1].Caption, ErrorCaption());
  EXPECT_EQ(shell.Messages[1].Icon, MsgIcon::kInformation);
  EXPECT_EQ(form->State().LastFileName, "");
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  EXPECT_TRUE(WhatIsShown(*form) == before);
  EXPECT_TRUE(form->mRMxv[1].Checked);
  EXPECT_FALSE(form->PlanChanged());
}

const std::string kWrongFormat =
    "2022: Error in Main Form\r\nWrong Config-File-Format. File-Type not supported.\r\nReading "
    "aborted.";
const std::string kTooOld =
    "2021: Error in Main Form\r\nYou are trying to open a too old Config-File.\r\nThis type of "
    "File is not more supported.\r\nReading aborted.";
const std::string kLoadTypeMismatch =
    "13 : Error in  MXV316_Configtool\r\nType mismatch\r\nLoading settings canceled.";

INSTANTIATE_TEST_SUITE_P(
    Table, LoadRefusalTest,
    ::testing::Values(
        RefusalCase{"ConfigNameInOtherCase",
                    [](std::string f) { return Replace(f, "=MXV316CONFIG", "=mxv316config"); },
                    kWrongFormat},
        RefusalCase{"MissingFile", [](std::string) { return std::string("no profile at all"); },
                    kWrongFormat},
        RefusalCase{"MajorVersionMinusOne",
                    [](std::string f) { return Replace(f, "MajorVersion=1", "MajorVersion=-1"); },
                    kTooOld},
        RefusalCase{"MinorVersionNotANumber",
                    [](std::string f) { return Replace(f, "MinorVersion=3", "MinorVersion=x"); },
                    kLoadTypeMismatch},
        RefusalCase{"MissingSatelliteSection",
                    [](std::string f) { return Replace(f, "[SATELLITE]", "[SATELLITES]"); },
                    kLoadTypeMismatch},
        RefusalCase{"BandOutOfRange",
                    [](std::string f) { return Replace(f, "Band_SAT_2=1", "Band_SAT_2=4"); },
                    "380 : Error in  MXV316_Configtool\r\nInvalid property value\r\nLoading "
                    "settings canceled."},
        RefusalCase{"UnknownStepIndex",
                    [](std::string f) { return Replace(f, "Raster=0", "Raster=2"); },
                    "9 : Error in  MXV316_Configtool\r\nSubscript out of range\r\nLoading "
                    "settings canceled."},
        RefusalCase{"NonNumericSlotValue",
                    [](std::string f) { return Replace(f, "FREQ_TP2=1082", "FREQ_TP2=1O82"); },
                    kLoadTypeMismatch},
        // A file cut short: the inputs read before the cut, or the slots, are not used.
        RefusalCase{"CutInTheInputs",
                    [](std::string f) { return f.substr(0, f.find("Band_SAT_3=")); },
                    kLoadTypeMismatch},
        RefusalCase{"CutInTheSlots", [](std::string f) { return f.substr(0, f.find("SAT_TP12=")); },
                    kLoadTypeMismatch},
        RefusalCase{"SlotValueOutOfRange",
                    [](std::string f) { return Replace(f, "LNB_1=0", "LNB_1=256"); },
                    "6 : Error in  MXV316_Configtool\r\nOverflow\r\nLoading settings canceled."},
        // Values of any length: the messages never quote them.
        RefusalCase{"ConfigNameOfAMegabyte",
                    [](std::string f) {
                      return Replace(f, "=MXV316CONFIG", "=" + std::string(1 << 20, 'M'));
                    },
                    kWrongFormat},
        RefusalCase{"MinorVersionAWordOfAMegabyte",
                    [](std::string f) {
                      return Replace(f, "MinorVersion=3",
                                     "MinorVersion=" + std::string(1 << 20, 'x'));
                    },
                    kLoadTypeMismatch},
        RefusalCase{"SlotValueOfAMegabyteOfDigits",
                    [](std::string f) {
                      return Replace(f, "LNB_1=0", "LNB_1=" + std::string(1 << 20, '9'));
                    },
                    "6 : Error in  MXV316_Configtool\r\nOverflow\r\nLoading settings canceled."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProjectCommandTest, WhatTheLoadToleratesAndHowItReadsTheStep) {
  const struct {
    const char* Name;
    std::function<std::string(std::string)> Edit;
    int Step;
    int SatOfLnb3;
  } cases[] = {
      {"UnknownSatelliteIsUserDefined",
       [](std::string f) { return Replace(f, "Name_SAT_2=Eutelsat", "Name_SAT_2=Hotbird"); }, 0,
       kUserDefined},
      {"SatelliteNameCaseCounts",
       [](std::string f) { return Replace(f, "Name_SAT_2=Eutelsat", "Name_SAT_2=EUTELSAT"); }, 0,
       kUserDefined},
      {"MissingRasterIsTheFirstStep", [](std::string f) { return Replace(f, "Raster=0\r\n", ""); },
       0, kEutelsat},
      {"RasterTakesTheLeadingNumberRounded",
       [](std::string f) { return Replace(f, "Raster=0", "Raster=0.7 steps"); }, 1, kEutelsat},
      {"NewerVersionsAreAccepted",
       [](std::string f) { return Replace(f, "MajorVersion=1", "MajorVersion=99"); }, 0, kEutelsat},
      {"LfLineEndsAndLowerCaseNames",
       [](std::string f) {
         std::string out;
         for (char ch : Replace(f, "[DATA]", "[data]"))
           if (ch != '\r') out += ch;
         return out;
       },
       0, kEutelsat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    shell.Messages.clear();
    program.Write("site.cfg", c.Edit(ExampleFile()));
    Open(Path());
    ASSERT_EQ(shell.LastText(), "Settings loaded successfull.");
    EXPECT_TRUE(form->mRMxv[c.Step].Checked);
    EXPECT_EQ(form->cbxSat[2].ListIndex(), c.SatOfLnb3);
    EXPECT_EQ(form->State().Plan.Table[0].SatFreq, 12188);
  }
}

// A loaded plan is on disk: replacing it asks only whether the list may go
// (3012), and a cancelled dialog keeps it.
TEST_F(ProjectCommandTest, AnUnchangedPlanThatIsNotEmptyIsConfirmedAndKept) {
  program.Write("site.cfg", ExampleFile());
  form->LoadProjectFile(Path());
  const ProjectContent loaded = form->CurrentProjectContent();
  const std::string view = ViewText();
  shell.Answers = {MsgAnswer::kCancel};
  form->mLPrj_Click();
  EXPECT_EQ(shell.LastText(), kNotEmpty);
  EXPECT_EQ(shell.Messages.back().Buttons, MsgButtons::kOkCancelDefaultCancel);
  EXPECT_EQ(shell.Messages.back().Caption, "MXV316_Configtool");
  EXPECT_TRUE(shell.Dialogs.empty());

  // OK, then a cancelled dialog: nothing more is said, nothing changes.
  shell.Messages.clear();
  shell.Files = {std::nullopt};
  form->mLPrj_Click();
  EXPECT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Dialogs.size(), 1u);
  EXPECT_TRUE(form->CurrentProjectContent() == loaded);
  EXPECT_EQ(ViewText(), view);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

TEST_F(ProjectCommandTest, OpenProjectFileWithoutTheDialog) {
  program.Write("site.cfg", ExampleFile());
  form->OpenProjectFile(Path());
  EXPECT_EQ(shell.LastText(), "Settings loaded successfull.");
  EXPECT_TRUE(shell.Dialogs.empty());
  EXPECT_EQ(form->State().Plan.Table[2].SatFreq, 10832);
  EXPECT_EQ(form->State().LastFileName, "site.cfg");

  // A refused file keeps the plan; the loaded plan is confirmed first.
  shell.Messages.clear();
  form->OpenProjectFile(Path("absent.cfg"));
  ASSERT_EQ(shell.Messages.size(), 2u);
  EXPECT_EQ(shell.Messages[0].Text, kNotEmpty);
  // A file that is not there is said to be missing, not of another kind.
  EXPECT_EQ(shell.LastText(), "53 : Error in  File\r\n" + Path("absent.cfg") +
                                  ": No such file or directory\r\nLoading settings canceled.");
  EXPECT_EQ(form->State().Plan.Table[2].SatFreq, 10832);
  EXPECT_EQ(form->State().LastFileName, "");
}

// The example's inputs and step, and a DATA section whose slot s holds
// lnbOfSlot(s) at IF 994 (10744 MHz, Astra's first transponder), with the
// satellite indexes 0, 1 and 2 in turn.
// The slots' satellite indexes 0, 1 and 2 in turn; with the listing's, a
// slot of an input 1..6 has its input's place (the example's inputs: Astra,
// Astra, Eutelsat, user-defined, unused, unused).
std::string ProjectWithLnbs(const std::function<int(int)>& lnbOfSlot, bool listingsOwn = false) {
  const std::string example = ExampleFile();
  std::string f = example.substr(0, example.find("[DATA]\r\n") + 8);
  constexpr int kInputPlaces[] = {2, 2, 3, 1, 0, 0};
  for (int s = 0; s < 24; ++s) {
    const std::string n = std::to_string(s);
    const int lnb = lnbOfSlot(s);
    const int sat = listingsOwn && lnb >= 1 && lnb <= 6 ? kInputPlaces[lnb - 1] : s % 3;
    f += "LNB_" + n + "=" + std::to_string(lnb) + "\r\nFREQ_TP" + n + "=994\r\nSAT_TP" + n + "=" +
         std::to_string(sat) + "\r\nSFREQ_TP" + n + "=10744\r\n";
  }
  return f;
}

// The blocks of a view whose every slot holds an input the converter lacks.
std::string UnknownInputBlocks(int lnb) {
  std::string text;
  for (int row = 0; row < 24; ++row) {
    text += "Ch" + std::to_string(row + 1) + " (" + std::to_string(1000 + 50 * row) + "): LNB" +
            std::to_string(lnb) + "   \t(IF) 994 MHz - \r\n";
  }
  return text;
}

// A project file may hold any LNB number 0..255 in a slot: the load stores
// it as read, the converter has inputs 1..6 only.
struct LnbNumberCase {
  const char* Name;
  int Lnb;
  bool Known;  // an input of the converter, or a free slot
};

class LnbNumberTest : public ProjectCommandTest,
                      public ::testing::WithParamInterface<LnbNumberCase> {};

TEST_P(LnbNumberTest, LoadsShowsSavesAndExportsWithoutHarm) {
  const LnbNumberCase& c = GetParam();
  program.Write("lnb.cfg", ProjectWithLnbs([&c](int) { return c.Lnb; }));
  Open(Path("lnb.cfg"));
  ASSERT_EQ(shell.Messages.size(), 1u) << shell.LastText();
  EXPECT_EQ(shell.LastText(), "Settings loaded successfull.");
  for (int s = 0; s < 24; ++s) EXPECT_EQ(form->State().Plan.Table[s].Lnb, c.Lnb) << s;

  // The view: an input the converter lacks shows its number and IF alone.
  const std::string view = ViewText();
  if (c.Lnb == 0) {
    EXPECT_EQ(view.rfind("Ch1: --\r\n\r\nCh2: --\r\n", 0), 0u) << view;
  } else if (c.Known) {
    const std::string n = std::to_string(c.Lnb);
    // Each slot goes with its input, set to "unused", whatever place in the
    // listing the project kept for it.
    for (int row = 0; row < 3; ++row) {
      const std::string ch =
          "Ch" + std::to_string(row + 1) + " (" + std::to_string(1000 + 50 * row);
      EXPECT_NE(view.find(ch + "): LNB" + n + "   unused\t(IF) 994 MHz - \r\n"), std::string::npos)
          << view;
    }
  } else {
    EXPECT_EQ(view, UnknownInputBlocks(c.Lnb));
  }
  form->RefreshChannelList();
  const std::string refreshed = ViewText();
  ASSERT_NE(refreshed.find(std::string(77, '-') + "\r\n"), std::string::npos);
  if (!c.Known) {
    EXPECT_TRUE(refreshed.ends_with(UnknownInputBlocks(c.Lnb))) << refreshed;
  }

  // Choosing each output channel picks its input, or the first for none.
  ASSERT_EQ(form->cbxUCh.ListIndex(), 0);
  for (int k = form->cbxUCh.ListCount() - 1; k >= 0; --k) {
    form->cbxUCh.SetListIndex(k);
    EXPECT_EQ(form->cbxLnbSel.ListIndex(), c.Lnb >= 1 && c.Lnb <= 6 ? c.Lnb - 1 : 0) << k;
    // An input's channel shows its satellite frequency, which reads back as it.
    EXPECT_EQ(form->txtInFreq.Caption, c.Lnb >= 1 && c.Lnb <= 6 ? "10744" : "994");
  }

  // The project keeps the number as read.
  Save(Path("again.cfg"));
  EXPECT_EQ(shell.LastText(), "Settings saved successfull.");
  const std::string saved = program.Read("again.cfg");
  for (int s = 0; s < 24; ++s) {
    const std::string key = "\r\nLNB_" + std::to_string(s) + "=" + std::to_string(c.Lnb) + "\r\n";
    EXPECT_NE(saved.find(key), std::string::npos) << key;
  }

  // A device file holds inputs 1..6 only: refused before the dialog, as the
  // reader refuses such a file.
  shell.Messages.clear();
  const std::size_t dialogs = shell.Dialogs.size();
  shell.Files = {Path("plan.hex")};
  form->mSave_Click();
  // Input 6 of the example is unused: the plan check asks first, and the
  // unscripted Yes writes.
  const std::size_t asked = c.Lnb == 6 ? 1 : 0;
  ASSERT_EQ(shell.Messages.size(), 1u + asked);
  if (asked) {
    EXPECT_EQ(shell.Messages[0].Buttons, MsgButtons::kYesNoDefaultNo);
  }
  if (c.Known) {
    EXPECT_EQ(shell.LastText(), "Data saved successfull.");
    EXPECT_EQ(program.Read("plan.hex")[49], static_cast<char>(c.Lnb));
  } else {
    EXPECT_EQ(shell.LastText(), "System Error:  2025: Error in Main Form\r\nInvalid LNB number " +
                                    std::to_string(c.Lnb) + " in slot 0.");
    EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kError);
    EXPECT_EQ(shell.Messages[0].Caption, ErrorCaption());
    EXPECT_EQ(shell.Dialogs.size(), dialogs);
    EXPECT_FALSE(program.Exists("plan.hex"));
    EXPECT_EQ(form->State().LastFileName, "");
    EXPECT_EQ(form->Pointer, MousePointer::kDefault);
    // Without the dialog, as the command line writes, the same refusal.
    try {
      form->WriteDeviceFile(Path("plan.hex"));
      ADD_FAILURE() << "written";
    } catch (const AppError& e) {
      EXPECT_EQ(e.Number(), 2025);
      EXPECT_EQ(e.Description(), "Invalid LNB number " + std::to_string(c.Lnb) + " in slot 0.");
    }
    EXPECT_FALSE(program.Exists("plan.hex"));
  }

  // The export writes the view as it is.
  shell.Messages.clear();
  shell.Files = {Path("plan.rtf")};
  form->mExp_Click();
  EXPECT_EQ(shell.LastText(), "Channel list saved successfull.");
  if (c.Lnb != 0) {
    EXPECT_NE(program.Read("plan.rtf").find("LNB" + std::to_string(c.Lnb) + " "),
              std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LnbNumberTest,
                         ::testing::Values(LnbNumberCase{"Free", 0, true},
                                           LnbNumberCase{"LastInput", 6, true},
                                           LnbNumberCase{"FirstBeyond", 7, false},
                                           LnbNumberCase{"Fifty", 50, false},
                                           LnbNumberCase{"ByteMaximum", 255, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every number a slot can hold, in every slot: 24 numbers per file.
TEST_F(ProjectCommandTest, EveryLnbNumberInEverySlotLoadsAndSavesAgain) {
  for (int first = 0; first < 256; first += 24) {
    SCOPED_TRACE(first);
    const auto lnbOfSlot = [first](int s) { return (first + s) % 256; };
    shell.Messages.clear();
    program.Write("sweep.cfg", ProjectWithLnbs(lnbOfSlot));
    Open(Path("sweep.cfg"));
    ASSERT_EQ(shell.LastText(), "Settings loaded successfull.");
    form->RefreshChannelList();
    for (int s = 0; s < 24; ++s) {
      const int lnb = lnbOfSlot(s);
      EXPECT_EQ(form->State().Plan.Table[s].Lnb, lnb);
      if (lnb > 6) {
        EXPECT_NE(ViewText().find("): LNB" + std::to_string(lnb) + "   \t(IF) 994 MHz - \r\n"),
                  std::string::npos)
            << lnb;
      }
    }
    form->SaveProjectFile(Path("sweep-again.cfg"));
    EXPECT_EQ(program.Read("sweep-again.cfg"), ProjectWithLnbs(lnbOfSlot, true));
    // Each file holds some number above 6.
    bool refused = false;
    try {
      form->WriteDeviceFile(Path("sweep.hex"));
    } catch (const AppError& e) {
      refused = e.Number() == 2025;
    }
    EXPECT_TRUE(refused);
    form->ExportChannelList(Path("sweep.rtf"));
  }
}

#ifndef _WIN32
// A list whose name holds a line break is not offered, so Save Project
// cannot write a line of the name's own; the saved file loads again.
TEST_F(ProjectCommandTest, AListNamedWithALineBreakIsNoSatellite) {
  AddSatellite("X\n[DATA]\nLNB_0=6\nY", kTransponders);
  ASSERT_TRUE(Load());
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(form->cbxSat[k].Items(),
              (std::vector<std::string>{"unused", "user-defined", "Astra", "Eutelsat"}));
  }
  MakeExampleState();
  Save(Path());
  EXPECT_EQ(program.Read("site.cfg"), ExampleFile());
  Open(Path());
  EXPECT_EQ(shell.LastText(), "Settings loaded successfull.");
}
#endif

}  // namespace
}  // namespace mxv::test
