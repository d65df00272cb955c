// The plan check from the form: its File menu entry, and the question before a
// plan with errors becomes a device file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/plan_check.h"
#include "devicefile/device_file.h"
#include "support/form_fixture.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// Low band, horizontal: IF 994 and 1023 on the 9750 MHz oscillator, 37 MHz wide.
constexpr const char* kTransponders =
    "10744\tH\t27500\t5/6\tDVB-S\r\n"
    "10773\tH\t27500\t3/4\tDVB-S2\r\n"
    "10818\tV\t22000\t5/6\tDVB-S\r\n"
    "11914\tH\t27500\t3/4\tDVB-S\r\n"
    "12051\tV\t27500\t3/4\tDVB-S\r\n";

enum { kUnused = 0, kUserDefined = 1, kAstra = 2 };
enum { kHorizontalLow = 1 };

const std::string kSaved = "Data saved successfull.";

// Map rows 0 and 1 sit 20 MHz apart, closer than two such transponders are
// wide; the others 50 MHz apart, further than that.
std::vector<std::pair<std::string, int>> CloseRows() {
  std::vector<std::pair<std::string, int>> rows = {{"1000", 0}, {"1020", 1}};
  for (int i = 2; i < 24; ++i) rows.push_back({std::to_string(1000 + 50 * i), i});
  return rows;
}

class PlanQuestionTest : public FormTest {
 protected:
  void SetUp() override {
    AddStep("MXV316", "10,20,30,40,50,60,70,80,90,0\r\n", CloseRows());
    AddSatellite("Astra", kTransponders);
    ASSERT_TRUE(Load());
    // LNB1 receives Astra, horizontal low band; LNB2 stays unused.
    form->cbxSatBd[0].SetListIndex(kHorizontalLow);
    form->cbxSat[0].SetListIndex(kAstra);
  }

  // Slot of map row `row` on input lnb (1..6) at satellite frequency sat, of
  // the input's satellite.
  void Use(int row, int lnb, int sat) {
    form->State().Plan.Table[form->State().Plan.Map[row].Slot] =
        ChannelEntry{static_cast<std::uint8_t>(lnb), static_cast<std::int16_t>(sat - 9750),
                     static_cast<std::int16_t>(sat),
                     static_cast<std::int16_t>(form->cbxSat[lnb - 1].ListIndex()),
                     static_cast<std::int16_t>(kHorizontalLow)};
  }

  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const PlanFinding& f : form->CheckCurrentPlan()) {
      if (f.Severity == PlanSeverity::kError)
        texts.push_back(f.Text(form->State().CurrentLanguage));
    }
    return texts;
  }

  // The device file command, through the menu or the button, its dialog
  // answered with target when it is shown.
  void Save(const std::function<void()>& command) {
    form->RefreshChannelList();
    shell.Files.push_back(target);
    command();
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& m : shell.Messages) texts.push_back(m.Text);
    return texts;
  }

  const std::string target = (fs::path(scratch.Path()) / "plan.hex").string();
};

struct Command {
  const char* Name;
  std::function<void(FrmMain&)> Run;
};

const Command kCommands[] = {{"Save MXV-HEX-File", [](FrmMain& f) { f.mSave_Click(); }},
                             {"Create Channel List", [](FrmMain& f) { f.cmdCreate_Click(); }}};

TEST_F(PlanQuestionTest, ThePlanCheckEntryOfTheFileMenuOpensThePlanCheck) {
  const auto& entries = form->mFile.Children;
  const auto at = std::find(entries.begin(), entries.end(), &form->mPlanCheck);
  ASSERT_NE(at, entries.end());
  EXPECT_EQ(*(at - 1), &form->mSave);  // beside the device file it checks
  EXPECT_EQ(form->mPlanCheck.Caption, "Plan check");
  form->mLng_Click(0);
  EXPECT_EQ(form->mPlanCheck.Caption, "Kanalplan pr\u00FCfen");
  form->mLng_Click(2);
  EXPECT_EQ(form->mPlanCheck.Caption, "Plan check");
  ASSERT_TRUE(form->mPlanCheck.Click);
  form->mPlanCheck.Click();
  EXPECT_EQ(shell.PlanCheckShown, 1);
  EXPECT_TRUE(shell.Messages.empty());
}

// Two channels whose bands overlap: one question with the error, before the
// file dialog. No writes nothing, says nothing more, and opens the plan check;
// Yes writes the file as without the question.
TEST_F(PlanQuestionTest, AnOverlapIsWrittenOnlyAfterYes) {
  Use(0, 1, 10744);
  Use(1, 1, 10773);
  const std::vector<std::string> errors = Errors();
  ASSERT_FALSE(errors.empty()) << "an overlap of 17 MHz is an error";
  const std::string question = "The channel plan has errors:\r\n\r\n" + errors.front() + "\r\n" +
                               (errors.size() > 1 ? errors[1] + "\r\n" : "");
  for (const Command& c : kCommands) {
    SCOPED_TRACE(c.Name);
    shell.Messages.clear();
    shell.Dialogs.clear();
    shell.Files.clear();
    shell.PlanCheckShown = 0;

    shell.Answers = {MsgAnswer::kNo};
    Save([&] { c.Run(*form); });
    ASSERT_EQ(shell.Messages.size(), 1u);
    const ScriptedShell::Shown asked = shell.Messages[0];
    EXPECT_EQ(asked.Caption, kAppTitle);
    EXPECT_EQ(asked.Buttons, MsgButtons::kYesNoDefaultNo);
    EXPECT_EQ(asked.Icon, MsgIcon::kExclamation);
    EXPECT_TRUE(asked.Text.starts_with(question)) << asked.Text;
    EXPECT_TRUE(asked.Text.ends_with("\r\nWrite the device file anyway?")) << asked.Text;
    for (const std::string& error : errors)
      EXPECT_NE(asked.Text.find(error), std::string::npos) << error;
    EXPECT_TRUE(shell.Dialogs.empty());  // no file was asked for
    EXPECT_EQ(shell.PlanCheckShown, 1);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(form->Pointer, MousePointer::kDefault);

    shell.Messages.clear();
    shell.Files.clear();
    shell.Answers = {MsgAnswer::kYes};
    Save([&] { c.Run(*form); });
    EXPECT_EQ(Shown(), (std::vector<std::string>{asked.Text, kSaved}));
    EXPECT_EQ(shell.Dialogs.size(), 1u);
    EXPECT_EQ(shell.PlanCheckShown, 1);  // not again
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), kDeviceFileSize);
    fs::remove(target);
  }
}

// What Yes writes is what the plan would have written without the question.
TEST_F(PlanQuestionTest, YesWritesTheSameFileAsAPlanWithoutErrors) {
  Use(0, 1, 10744);
  Use(1, 1, 10773);
  ASSERT_FALSE(Errors().empty());
  shell.Answers = {MsgAnswer::kYes};
  Save([&] { form->mSave_Click(); });
  ASSERT_EQ(shell.LastText(), kSaved);
  const std::string written = scratch.Read("plan.hex");
  const DecodeResult decoded = DecodeDeviceFile(written);
  ASSERT_EQ(decoded.Problem, DeviceFileProblem::kNone) << decoded.Message;
  EXPECT_EQ(decoded.Content.Channels[form->State().Plan.Map[0].Slot].IfFreq, 994);
  EXPECT_EQ(decoded.Content.Channels[form->State().Plan.Map[1].Slot].IfFreq, 1023);
  EXPECT_FALSE(form->PlanChanged());
}

// A plan without errors, notes or not, is written without the question.
TEST_F(PlanQuestionTest, APlanWithoutErrorsIsWrittenWithoutAQuestion) {
  struct Case {
    const char* Name;
    std::vector<std::array<int, 3>> Slots;  // row, LNB, satellite frequency
  };
  const Case cases[] = {
      {"apart", {{0, 1, 10744}, {2, 1, 10773}}},
      // Two channels on the same transponder: a note only.
      {"same transponder", {{0, 1, 10744}, {3, 1, 10744}}},
      // A typed frequency of a satellite without a list: its width is unknown, a note.
      {"typed frequency", {{0, 1, 10744}, {4, 3, 10900}}},
  };
  form->cbxSat[2].SetListIndex(kUserDefined);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearChannelTable(form->State().Plan.Table);
    for (const auto& [row, lnb, sat] : c.Slots) Use(row, lnb, sat);
    ASSERT_TRUE(Errors().empty()) << Errors().front();
    shell.Messages.clear();
    shell.Dialogs.clear();
    Save([&] { form->mSave_Click(); });
    EXPECT_EQ(Shown(), std::vector<std::string>{kSaved});
    EXPECT_EQ(shell.Dialogs.size(), 1u);
    EXPECT_EQ(shell.PlanCheckShown, 0);
    fs::remove(target);
  }
}

// Seven channels on an input that is set to "unused": five are named, then
// how many more there are, in the language of the window.
TEST_F(PlanQuestionTest, MoreThanFiveErrorsNameFiveAndCountTheRest) {
  for (int row = 2; row < 9; ++row) Use(row, 2, 10744 + 10 * row);
  ASSERT_EQ(form->cbxSat[1].ListIndex(), kUnused);
  int unusedInput = 0;
  for (const PlanFinding& f : form->CheckCurrentPlan())
    unusedInput += f.Kind == PlanFindingKind::kUnusedInput && f.Severity == PlanSeverity::kError;
  EXPECT_EQ(unusedInput, 7);

  struct Case {
    int Language;
    const char* Head;
    const char* More;
    const char* Rest;
    const char* Tail;
  };
  const Case cases[] = {
      {1, "The channel plan has errors:", "\u2026and ", " more", "Write the device file anyway?"},
      {0, "Der Kanalplan enth\u00E4lt Fehler:", "\u2026und ", " weitere",
       "Die Ger\u00E4tedatei trotzdem schreiben?"},
      {2, "The channel plan has errors:", "\u2026and ", " more", "Write the device file anyway?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Language);
    form->mLng_Click(c.Language);
    const std::vector<std::string> errors = Errors();
    ASSERT_GT(errors.size(), 5u);
    std::string listed;
    for (std::size_t k = 0; k < 5; ++k) listed += errors[k] + "\r\n";
    const std::string expected = std::string(c.Head) + "\r\n\r\n" + listed + c.More +
                                 std::to_string(errors.size() - 5) + c.Rest + "\r\n\r\n" + c.Tail;
    shell.Messages.clear();
    shell.Answers = {MsgAnswer::kNo};
    Save([&] { form->mSave_Click(); });
    EXPECT_EQ(Shown(), std::vector<std::string>{expected});
    EXPECT_EQ(form->PlanErrorQuestion(form->CheckCurrentPlan()), expected);
  }
  EXPECT_EQ(shell.PlanCheckShown, 3);
  EXPECT_FALSE(fs::exists(target));
}

// Nothing to write, nothing to ask: an empty plan and a busy window.
TEST_F(PlanQuestionTest, TheQuestionComesOnlyWhenTheFileWouldBeWritten) {
  EXPECT_EQ(form->PlanErrorQuestion({}), "");
  Use(0, 1, 10744);
  Use(1, 1, 10773);
  ASSERT_FALSE(Errors().empty());
  form->Pointer = MousePointer::kHourglass;
  Save([&] { form->mSave_Click(); });
  EXPECT_TRUE(shell.Messages.empty());
  EXPECT_EQ(shell.PlanCheckShown, 0);
}

}  // namespace
}  // namespace mxv::test
