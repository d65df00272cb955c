// A plan changed since it was last saved or loaded is never lost without a
// question: closing, Exit and both loads offer to save it as a project first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "devicefile/device_file.h"
#include "platform/program_version.h"
#include "support/form_fixture.h"

namespace mxv::test {
namespace {

// What this build writes as a device file's identification and version.
const std::string kFileInfo = std::string("MXV316-01 CHL0815REV") + kProgramVersion;

namespace fs = std::filesystem;

// One transponder per band group, so picking a satellite never finds an empty list.
constexpr const char* kTransponders =
    "10744\tH\t22000\r\n10773\tV\t22000\r\n11914\tH\t27500\r\n12051\tV\t27500\r\n";

enum { kUnused = 0, kUserDefined = 1, kAstra = 2, kEutelsat = 3 };

const std::string kSaveQuestion =
    "Settings changed since they were last saved or loaded!\r\nSave them as a project?";
const std::string kNotEmpty = "Channel list is not empty! Overwrite it?";
const std::string kLoaded = "Settings loaded successfull.";
const std::string kSaved = "Settings saved successfull.";

// A project on the first step: LNB2 Eutelsat Horizontal Low, slot 5 on it.
std::string ProjectFile() {
  std::string f =
      "[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=1\r\nMinorVersion=3\r\n"
      "Revision=0\r\n[SATELLITE]\r\n";
  for (int n = 0; n < 6; ++n) {
    const std::string i = std::to_string(n);
    f += "Name_SAT_" + i + "=" + (n == 1 ? "Eutelsat" : "unused") + "\r\nBand_SAT_" + i + "=" +
         (n == 1 ? "1" : "0") + "\r\n";
  }
  f += "Raster=0\r\n[DATA]\r\n";
  for (int s = 0; s < 24; ++s) {
    const std::string i = std::to_string(s);
    const bool used = s == 5;
    f += "LNB_" + i + "=" + (used ? "2" : "0") + "\r\nFREQ_TP" + i + "=" + (used ? "994" : "0") +
         "\r\nSAT_TP" + i + "=" + (used ? "3" : "0") + "\r\nSFREQ_TP" + i + "=" +
         (used ? "10744" : "0") + "\r\n";
  }
  return f;
}

// A device file of the first step: LNB3 Astra Vertical High, slot 7 on it.
std::string DeviceFile() {
  DeviceFilePlan plan;
  plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  for (auto& name : plan.SatelliteNames) name = "unused";
  plan.SatelliteNames[2] = "Astra";
  plan.BandIndexes[2] = 2;
  plan.Channels[7] = {3, 1451};
  plan.Stamp = 815;
  return EncodeDeviceFile(plan);
}

class ChangedPlanTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    AddStep("Other", "1,2,3,4,5,6,7,8,9,0\r\n", PlainRows());
    AddSatellite("Astra", kTransponders);
    AddSatellite("Eutelsat", kTransponders);
    ASSERT_TRUE(Load());
    program.Write("in.cfg", ProjectFile());
    program.Write("in.hex", DeviceFile());
  }

  std::string Path(const std::string& name) const {
    return (fs::path(program.Path()) / name).string();
  }

  // What a user composes: LNB1 Astra Horizontal High, the second step, an
  // entry in slot 3.
  void ChangePlan() {
    const std::size_t shown = shell.Messages.size();
    form->cbxSatBd[0].SetListIndex(3);
    form->cbxSat[0].SetListIndex(kAstra);
    form->mRMxv_Click(1);
    form->State().Plan.Table[3] = ChannelEntry{1, 1314, 11914, kAstra, 3};
    form->RefreshChannelList();
    ASSERT_EQ(shell.Messages.size(), shown) << shell.LastText();
    ASSERT_TRUE(form->PlanChanged());
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& m : shell.Messages) texts.push_back(m.Text);
    return texts;
  }
};

// ---- the question, command by command and answer by answer -----------------

enum class Command { kClose, kExit, kLoadProject, kLoadDevice };
enum class Answer { kSaved, kSaveCancelled, kSaveFailed, kNo, kCancel };

struct QuestionCase {
  std::string Name;
  Command Run;
  Answer Given;
};

class SaveQuestionTest : public ChangedPlanTest,
                         public ::testing::WithParamInterface<QuestionCase> {
 protected:
  bool IsLoad() const {
    const Command c = GetParam().Run;
    return c == Command::kLoadProject || c == Command::kLoadDevice;
  }

  // The user's answers and files: the question, then the save, then the open dialog.
  void Script(Answer answer) {
    const std::string load = GetParam().Run == Command::kLoadProject ? "in.cfg" : "in.hex";
    switch (answer) {
      case Answer::kSaved:
        shell.Answers = {MsgAnswer::kYes};
        shell.Files = {Path("kept.cfg")};
        break;
      case Answer::kSaveCancelled:
        shell.Answers = {MsgAnswer::kYes};
        shell.Files = {std::nullopt};
        break;
      case Answer::kSaveFailed:
        program.Write("taken.cfg/inside", "a folder where the project should go");
        shell.Answers = {MsgAnswer::kYes, MsgAnswer::kYes};  // and yes, overwrite it
        shell.Files = {Path("taken.cfg")};
        break;
      case Answer::kNo:
        shell.Answers = {MsgAnswer::kNo};
        break;
      case Answer::kCancel:
        shell.Answers = {MsgAnswer::kCancel};
        break;
    }
    const bool reachesTheLoad = answer == Answer::kSaved || answer == Answer::kNo;
    if (IsLoad() && reachesTheLoad) shell.Files.push_back(Path(load));
  }

  // Whether the command went on: closed, ended, loaded.
  bool RunCommand() {
    switch (GetParam().Run) {
      case Command::kClose: {
        bool cancel = false;
        form->Form_QueryUnload(cancel);
        EXPECT_EQ(shell.CloseAllHelpCalls, cancel ? 0 : 1);
        return !cancel;
      }
      case Command::kExit:
        form->mEnd_Click();
        EXPECT_EQ(form->Ended(), shell.ExitCode.has_value());
        return shell.ExitCode.has_value();
      case Command::kLoadProject:
        form->mLPrj_Click();
        return shell.LastText() == kLoaded;
      case Command::kLoadDevice:
        form->mOpen_Click();
        return shell.LastText() == kLoaded;
    }
    return false;
  }
};

TEST_P(SaveQuestionTest, AChangedPlanIsOfferedForSaving) {
  const QuestionCase& c = GetParam();
  ChangePlan();
  const ProjectContent changed = form->CurrentProjectContent();
  const std::string view = ViewText();
  Script(c.Given);
  const bool wentOn = RunCommand();

  ASSERT_FALSE(shell.Messages.empty());
  const auto& question = shell.Messages[0];
  EXPECT_EQ(question.Text, kSaveQuestion);
  EXPECT_EQ(question.Caption, "MXV316_Configtool");
  EXPECT_EQ(question.Buttons, MsgButtons::kYesNoCancel);
  EXPECT_EQ(question.Icon, MsgIcon::kInformation);
  // The save question replaces the question whether the list may go.
  for (const std::string& text : Shown()) EXPECT_NE(text, kNotEmpty);
  EXPECT_TRUE(shell.Answers.empty());
  EXPECT_TRUE(shell.Files.empty());

  const bool goesOn = c.Given == Answer::kSaved || c.Given == Answer::kNo;
  EXPECT_EQ(wentOn, goesOn);
  EXPECT_EQ(program.Exists("kept.cfg"), c.Given == Answer::kSaved);
  if (c.Given == Answer::kSaved) {
    ASSERT_GE(shell.Messages.size(), 2u);
    EXPECT_EQ(shell.Messages[1].Text, kSaved);
    const std::string saved = program.Read("kept.cfg");
    EXPECT_NE(saved.find("\r\nName_SAT_0=Astra\r\nBand_SAT_0=3\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\nRaster=1\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\nLNB_3=1\r\nFREQ_TP3=1314\r\n"), std::string::npos);
  }
  if (c.Given == Answer::kSaveFailed) {
    ASSERT_EQ(shell.Messages.size(), 3u);
    EXPECT_TRUE(shell.LastText().ends_with("Saving settings canceled.")) << shell.LastText();
  }
  if (!wentOn) {
    // Stopped: the plan, its view and the question for next time stay.
    EXPECT_TRUE(form->CurrentProjectContent() == changed);
    EXPECT_EQ(ViewText(), view);
    EXPECT_TRUE(form->PlanChanged());
    EXPECT_FALSE(form->Ended());
  } else if (IsLoad()) {
    EXPECT_EQ(shell.Dialogs.back().DialogTitle,
              c.Run == Command::kLoadProject ? "Open Config File" : "Open Data File");
    EXPECT_EQ(form->State().Plan.Table[3].Lnb, 0);
    EXPECT_EQ(form->State().Plan.Table[3].IfFreq, 0);
    EXPECT_TRUE(form->mRMxv[0].Checked);
    EXPECT_FALSE(form->PlanChanged());
  }
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

std::vector<QuestionCase> AllQuestionCases() {
  const std::pair<const char*, Command> commands[] = {{"Close", Command::kClose},
                                                      {"Exit", Command::kExit},
                                                      {"LoadProject", Command::kLoadProject},
                                                      {"LoadDevice", Command::kLoadDevice}};
  const std::pair<const char*, Answer> answers[] = {{"YesSaved", Answer::kSaved},
                                                    {"YesSaveCancelled", Answer::kSaveCancelled},
                                                    {"YesSaveFailed", Answer::kSaveFailed},
                                                    {"No", Answer::kNo},
                                                    {"Cancel", Answer::kCancel}};
  std::vector<QuestionCase> cases;
  for (const auto& [command, run] : commands) {
    for (const auto& [answer, given] : answers) {
      cases.push_back({std::string(command) + answer, run, given});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, SaveQuestionTest, ::testing::ValuesIn(AllQuestionCases()),
                         [](const auto& info) { return info.param.Name; });

// ---- an unchanged plan ------------------------------------------------------

// Nothing to lose: no question, every command goes on at once.
// A step that has no output for a used channel asks before it removes it,
// naming it; No keeps the step and the channel.
class StepChangeTest : public ChangedPlanTest {
 protected:
  void SetUp() override {
    std::vector<std::pair<std::string, int>> gapped = PlainRows();
    gapped[22].first = gapped[23].first = "--";
    AddStep("Short", "1,2,3,4,5,6,7,8,9,0\r\n", gapped);  // listed third
    ChangedPlanTest::SetUp();
    form->cbxSatBd[0].SetListIndex(3);
    form->cbxSat[0].SetListIndex(kAstra);
    form->State().Plan.Table[23] = ChannelEntry{1, 1314, 11914, kAstra, 3};
    form->State().Plan.Table[2] = ChannelEntry{1, 1451, 12051, kAstra, 3};
    form->RefreshChannelList();
    shell.Messages.clear();
  }
  static constexpr int kShort = 2;
};

TEST_F(StepChangeTest, AsksBeforeItRemovesAChannel) {
  const ChannelTable before = form->State().Plan.Table;
  shell.Answers = {MsgAnswer::kNo};
  form->mRMxv_Click(kShort);
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text,
            "The frequency step Short has no output for these channels:\r\n\r\nCh 24 "
            "(2150)\r\n\r\nSwitch and remove them?");
  EXPECT_EQ(shell.Messages[0].Buttons, MsgButtons::kYesNoDefaultNo);
  EXPECT_EQ(form->State().Plan.Step, 0);
  EXPECT_TRUE(form->mRMxv[0].Checked);
  EXPECT_FALSE(form->mRMxv[kShort].Checked);
  EXPECT_EQ(form->State().Plan.Table, before);

  shell.Answers = {MsgAnswer::kYes};
  form->mRMxv_Click(kShort);
  EXPECT_EQ(form->State().Plan.Step, kShort);
  EXPECT_TRUE(form->mRMxv[kShort].Checked);
  EXPECT_FALSE(form->State().Plan.Table[23].InUse());
  EXPECT_EQ(form->State().Plan.Table[2], before[2]);

  // Back to a step with every output: nothing to remove, nothing asked.
  shell.Messages.clear();
  form->mRMxv_Click(0);
  EXPECT_TRUE(shell.Messages.empty()) << shell.LastText();
  EXPECT_EQ(form->State().Plan.Step, 0);
}

TEST_F(StepChangeTest, TheQuestionSpeaksGerman) {
  form->mLng_Click(0);
  shell.Messages.clear();
  shell.Answers = {MsgAnswer::kNo};
  form->mRMxv_Click(kShort);
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text,
            "Der Frequenzraster Short hat keinen Ausgang für diese Kanäle:\r\n\r\nCh 24 "
            "(2150)\r\n\r\nUmschalten und die Kanäle entfernen?");
}

TEST_F(ChangedPlanTest, AnUnchangedPlanAsksNothing) {
  const struct {
    const char* Name;
    std::function<void()> Before;  // how the plan came to be
  } starts[] = {
      {"Started", [] {}},
      {"SavedAsProject",
       [this] {
         ChangePlan();
         shell.Files = {Path("saved.cfg")};
         form->mSPrj_Click();
       }},
      {"SavedAsDeviceFile",
       [this] {
         ChangePlan();
         shell.Files = {Path("saved.hex")};
         form->mSave_Click();
       }},
      {"ProjectLoaded",
       [this] {
         shell.Files = {Path("in.cfg")};
         form->mLPrj_Click();
       }},
      {"DeviceFileLoaded",
       [this] {
         shell.Files = {Path("in.hex")};
         form->mOpen_Click();
       }},
      {"ProjectOpenedFromOutside", [this] { form->OpenProjectFile(Path("in.cfg")); }},
      {"DeviceFileOpenedFromOutside", [this] { form->OpenDeviceFile(Path("in.hex")); }},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.Name);
    ASSERT_TRUE(Load());
    start.Before();
    ASSERT_FALSE(form->PlanChanged());
    shell.Messages.clear();
    bool cancel = false;
    form->Form_QueryUnload(cancel);
    EXPECT_FALSE(cancel);
    form->mEnd_Click();
    EXPECT_EQ(shell.ExitCode, 0);
    EXPECT_TRUE(shell.Messages.empty()) << shell.LastText();
    shell.ExitCode.reset();
  }
}

// A loaded plan is on disk: a load over it asks only whether the list may go.
TEST_F(ChangedPlanTest, ALoadOverAnUnchangedPlanThatIsNotEmptyAsksWhetherTheListMayGo) {
  form->OpenProjectFile(Path("in.cfg"));
  shell.Messages.clear();
  shell.Answers = {MsgAnswer::kOk};
  shell.Files = {Path("in.hex")};
  form->mOpen_Click();
  EXPECT_EQ(Shown(), (std::vector<std::string>{kNotEmpty, kLoaded}));
  EXPECT_EQ(form->State().Plan.Table[7].IfFreq, 1451);
  EXPECT_EQ(form->State().Plan.Table[5].Lnb, 0);
}

// ---- what counts as a change ------------------------------------------------

// Whatever alters what Save Project would write, and only that.
TEST_F(ChangedPlanTest, WhatCountsAsAChange) {
  const struct {
    const char* Name;
    std::function<void(FrmMain&)> Do;
    bool Changed;
  } cases[] = {
      {"Satellite", [](FrmMain& f) { f.cbxSat[4].SetListIndex(kEutelsat); }, true},
      {"Band", [](FrmMain& f) { f.cbxSatBd[5].SetListIndex(2); }, true},
      {"Step", [](FrmMain& f) { f.mRMxv_Click(1); }, false},  // the loaded plan's own step
      {"OtherStep", [](FrmMain& f) { f.mRMxv_Click(0); }, true},
      {"RemoveEntry",
       [](FrmMain& f) {
         f.cbxUCh.SetListIndex(2);
         f.cmdRemove_Click();
       },
       true},
      {"RemoveAll", [](FrmMain& f) { f.mRMRtbDel_Click(); }, true},
      {"AddAgainTheSameEntry",
       [](FrmMain& f) {
         f.cbxUCh.SetListIndex(2);
         f.cbxLnbSel.SetListIndex(3);
         f.txtInFreq.Caption = "10832";
         f.cmdAdd_Click();
       },
       false},
      {"ChangedAndChangedBack",
       [](FrmMain& f) {
         f.cbxSatBd[0].SetListIndex(0);
         f.cbxSatBd[0].SetListIndex(3);
       },
       false},
      {"Refresh",
       [](FrmMain& f) {
         int f5 = 116;
         f.Form_KeyDown(f5, 0);
       },
       false},
      {"Language", [](FrmMain& f) { f.mLng_Click(0); }, false},
      {"OutputChannelAndInputChosen",
       [](FrmMain& f) {
         f.cbxUCh.SetListIndex(9);
         f.cbxLnbSel.SetListIndex(4);
       },
       false},
  };
  // A plan of the second step: LNB1 Astra Horizontal High, LNB4 user-defined
  // Vertical Low with an entry on the third output channel.
  std::string project = ProjectFile();
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"Name_SAT_0=unused\r\nBand_SAT_0=0", "Name_SAT_0=Astra\r\nBand_SAT_0=3"},
           {"Name_SAT_3=unused", "Name_SAT_3=user-defined"},
           {"Raster=0", "Raster=1"},
           {"LNB_2=0\r\nFREQ_TP2=0\r\nSAT_TP2=0\r\nSFREQ_TP2=0",
            "LNB_2=4\r\nFREQ_TP2=1082\r\nSAT_TP2=1\r\nSFREQ_TP2=10832"}}) {
    project.replace(project.find(from), from.size(), to);
  }
  program.Write("plan.cfg", project);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Load());
    form->LoadProjectFile(Path("plan.cfg"));
    ASSERT_FALSE(form->PlanChanged());
    c.Do(*form);
    EXPECT_EQ(form->PlanChanged(), c.Changed);
  }
}

// A failed save keeps the question; a later good one ends it.
TEST_F(ChangedPlanTest, OnlyASaveThatSucceededCounts) {
  ChangePlan();
  program.Write("taken.cfg/inside", "a folder");
  shell.Answers = {MsgAnswer::kYes};
  shell.Files = {Path("taken.cfg")};
  form->mSPrj_Click();
  EXPECT_TRUE(form->PlanChanged());
  shell.Files = {Path("taken.hex")};
  program.Write("taken.hex/inside", "a folder");
  shell.Answers = {MsgAnswer::kYes};
  form->mSave_Click();
  EXPECT_TRUE(form->PlanChanged());
  shell.Files = {std::nullopt};
  form->mSPrj_Click();
  EXPECT_TRUE(form->PlanChanged());

  shell.Files = {Path("good.cfg")};
  form->mSPrj_Click();
  EXPECT_EQ(shell.LastText(), kSaved);
  EXPECT_FALSE(form->PlanChanged());
  // Changed again after the save: asked again.
  form->cbxSat[5].SetListIndex(kUserDefined);
  shell.Messages.clear();
  shell.Answers = {MsgAnswer::kCancel};
  bool cancel = false;
  form->Form_QueryUnload(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(Shown(), std::vector<std::string>{kSaveQuestion});
}

// The question in German; Czech shows the English text, as every text.
TEST_F(ChangedPlanTest, TheQuestionSpeaksTheLanguage) {
  const std::pair<int, std::string> languages[] = {
      {0,
       "Einstellungen seit dem letzten Speichern oder Laden geändert!\r\nAls Projekt speichern?"},
      {1, kSaveQuestion},
      {2, kSaveQuestion}};
  for (const auto& [language, text] : languages) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(Load(language));
    ChangePlan();
    shell.Answers = {MsgAnswer::kCancel};
    form->mEnd_Click();
    EXPECT_EQ(shell.LastText(), text);
    EXPECT_FALSE(shell.ExitCode.has_value());
    shell.Messages.clear();
  }
}

// ---- a load replaces the plan only with a whole, accepted file --------------

// Refused files of either kind, after the answer No to the save question:
// the changed plan, its view and its header stay, and so does the question.
TEST_F(ChangedPlanTest, ARefusedFileKeepsTheChangedPlan) {
  const std::string cfg = ProjectFile();
  program.Write("cut.cfg", cfg.substr(0, cfg.find("SFREQ_TP9=")));
  program.Write("odd.cfg", cfg.substr(0, cfg.find("Raster=0")) + "Raster=7\r\n" +
                               cfg.substr(cfg.find("[DATA]")));
  // Inputs and a slot unlike the changed plan's, on values no step sums up to.
  DeviceFilePlan noStep;
  noStep.StepValues = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (auto& name : noStep.SatelliteNames) name = "Astra";
  noStep.BandIndexes = {3, 3, 3, 3, 3, 3};
  noStep.Channels[0] = {1, 1314};
  program.Write("nostep.hex", EncodeDeviceFile(noStep));
  std::string badLnb = DeviceFile();
  badLnb[49 + 4 * 2] = '\x09';  // the LNB of the third item
  program.Write("badlnb.hex", badLnb);
  program.Write("short.hex", DeviceFile().substr(0, 300));

  const struct {
    const char* File;
    bool Project;
    std::string Starts;  // the refusal's message
  } cases[] = {
      {"cut.cfg", true, "13 : Error in  MXV316_Configtool\r\nType mismatch"},
      {"odd.cfg", true, "9 : Error in  MXV316_Configtool\r\nSubscript out of range"},
      // Said to be missing, not of another kind.
      {"missing.cfg", true, "53 : Error in  File\r\n"},
      {"nostep.hex", false, "2024: Error in Main Form/Open"},
      {"badlnb.hex", false, "2025: Error in Main Form/Open"},
      {"short.hex", false, "Wrong File, choose another one!"},
      {"missing.hex", false, "53: Error in File"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    ASSERT_TRUE(Load());
    ChangePlan();
    form->State().Plan.FileInfoText = kFileInfo;
    form->RefreshChannelList();
    const ProjectContent changed = form->CurrentProjectContent();
    const std::string view = ViewText();
    shell.Messages.clear();
    shell.Answers = {MsgAnswer::kNo, MsgAnswer::kNo};  // no save; no other file
    shell.Files = {Path(c.File)};
    if (c.Project) {
      form->mLPrj_Click();
    } else {
      form->mOpen_Click();
    }
    ASSERT_EQ(shell.Messages.size(), 2u);
    EXPECT_EQ(shell.Messages[0].Text, kSaveQuestion);
    EXPECT_TRUE(shell.LastText().starts_with(c.Starts)) << shell.LastText();
    EXPECT_TRUE(form->CurrentProjectContent() == changed);
    EXPECT_EQ(ViewText(), view);
    EXPECT_EQ(form->Rtb.GetLine(0), "File information:  " + kFileInfo);
    EXPECT_EQ(form->State().Plan.FileInfoText, kFileInfo);
    EXPECT_TRUE(form->PlanChanged());
    EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  }
}

// A file from outside (the command line, a drop) asks as the load commands do.
TEST_F(ChangedPlanTest, AFileFromOutsideAsksFirst) {
  for (const char* name : {"in.cfg", "in.hex"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Load());
    ChangePlan();
    const ProjectContent changed = form->CurrentProjectContent();
    shell.Messages.clear();
    shell.Answers = {MsgAnswer::kCancel};
    const bool project = IsProjectPath(name);
    const auto open = [&] {
      if (project) {
        form->OpenProjectFile(Path(name));
      } else {
        form->OpenDeviceFile(Path(name));
      }
    };
    open();
    EXPECT_EQ(Shown(), std::vector<std::string>{kSaveQuestion});
    EXPECT_TRUE(form->CurrentProjectContent() == changed);

    shell.Messages.clear();
    shell.Answers = {MsgAnswer::kNo};
    open();
    EXPECT_EQ(Shown(), (std::vector<std::string>{kSaveQuestion, kLoaded}));
    EXPECT_EQ(form->State().Plan.Table[project ? 5 : 7].Lnb, project ? 2 : 3);
    EXPECT_TRUE(shell.Dialogs.empty());
  }
}

}  // namespace
}  // namespace mxv::test
