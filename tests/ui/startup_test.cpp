/*
 * Tests of the main form's start-up, language switch, resizing, closing and help, each built on
 * FormTest. A test writes step files (.ras/.map), satellite lists or pictures into the program
 * folder, calls Load, and then reads the form's controls, its State, the view text and what the
 * fake shell recorded (messages, help calls, pop-ups, exit code). Handlers such as mRMxv_Click,
 * mLng_Click and Form_KeyDown are called directly, as a user's action would call them, and only
 * after Load has succeeded. FatalStartTest runs one check over a table of broken folders.
 * LanguageSwitchTest builds the form itself so that a recording settings store sees every language
 * it saves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/form_fixture.h"

namespace mxv::test {
namespace {

// Builds the view text expected for a plan with no entries: the file-information line, the step
// line, a rule of 77 dashes, then for each row "ChN: --" and a blank line, all ending in CRLF.
// With rows = 2 the body is "Ch1: --\r\n\r\nCh2: --\r\n\r\n". Rows are numbered 1..rows, so a call
// with 22 ends at Ch22.
std::string EmptyView(const std::string& step, int rows) {
  std::string text =
      "File information:  \r\nFrequency steps:  " + step + "\r\n" + std::string(77, '-') + "\r\n";
  for (int n = 1; n <= rows; ++n) text += "Ch" + std::to_string(n) + ": --\r\n\r\n";
  return text;
}

// Empty fixture; each test adds its own steps or satellites before calling Load.
class StartupTest : public FormTest {};

TEST_F(StartupTest, OpensOnTheDefaultStepWithTheEmptyPlan) {
  // Step "A" is added before the default step, so the menu lists "A" first and the default
  // "MXV316" second.
  AddStep("A", "1,2,3,4,5,6,7,8,9,0", PlainRows());
  AddDefaultStep();
  ASSERT_TRUE(Load());

  ASSERT_EQ(form->mRMxv.size(), 2u);
  EXPECT_EQ(form->mRMxv[0].Caption, "A");
  EXPECT_EQ(form->mRMxv[1].Caption, "MXV316");
  EXPECT_FALSE(form->mRMxv[0].Checked);
  EXPECT_TRUE(form->mRMxv[1].Checked);
  // Plan.Step is the menu index of the checked step, here 1 for MXV316.
  EXPECT_EQ(form->State().Plan.Step, 1);
  // The step "1,...,9,0" sums to 1+2+...+9 = 45; the default step at index 1 sums to 450.
  EXPECT_EQ(form->State().Raster[1].Sum, 450);
  EXPECT_EQ(form->State().Raster[0].Sum, 45);
  EXPECT_EQ(ViewText(), EmptyView("MXV316", 24));
  EXPECT_EQ(form->Caption, "Tallbrook\u00AE MXV316");
  EXPECT_TRUE(shell.Messages.empty());
}

// Every entry a user can reach (the menu bar's shown menus and the two pop-up
// menus) that has no entries of its own does something when chosen.
TEST_F(StartupTest, EveryReachableMenuEntryHasAHandler) {
  AddStep("A", "1,2,3,4,5,6,7,8,9,0", PlainRows());
  AddDefaultStep();
  ASSERT_TRUE(Load());
  // The visible menus of the bar, plus the two pop-up menus, which are reached by right clicks
  // rather than through the bar.
  std::vector<MenuItem*> reachable;
  for (MenuItem* menu : form->MenuBar()) {
    if (menu->Visible) reachable.push_back(menu);
  }
  reachable.push_back(&form->mRMRtbMain);
  reachable.push_back(&form->mRMHelpMain);
  std::vector<std::string> walked;
  // Skips hidden entries and separators and descends into entries that have children, so only
  // leaves are recorded, and each leaf must carry a Click handler.
  const std::function<void(const MenuItem&)> walk = [&](const MenuItem& item) {
    if (!item.Visible || item.Separator) return;
    if (!item.Children.empty()) {
      for (const MenuItem* child : item.Children) walk(*child);
      return;
    }
    walked.push_back(item.Name + " " + item.Caption);
    EXPECT_TRUE(item.Click) << item.Name << " (" << item.Caption << ") has no handler";
  };
  // The top-level menus are only containers; the walk starts at their children.
  for (const MenuItem* menu : reachable) {
    for (const MenuItem* child : menu->Children) walk(*child);
  }
  // The File menu's eleven and its recent projects' "Clear list", Undo and
  // Redo, both steps, three languages, help and about, and the view's four and
  // the help pop-up's one.
  EXPECT_EQ(walked.size(), 11u + 1u + 2u + 2u + 3u + 2u + 4u + 1u)
      << ::testing::PrintToString(walked);
}

// Both satellite lists are empty, and the two extra files in Channellists are named "old.txt.bak"
// and "UPPER.TXT"; the expected names show that neither of them becomes a satellite.
TEST_F(StartupTest, FillsTheInputListsAndShowsTheDisabledFreeEntry) {
  AddDefaultStep();
  AddSatellite("Astra", "");
  AddSatellite("Hotbird", "");
  program.Write("Channellists/old.txt.bak", "");
  program.Write("Channellists/UPPER.TXT", "");
  ASSERT_TRUE(Load());

  // Two fixed entries come first, then the lists of Channellists, which gives the index layout
  // that kSatAstra = 2 and kSatHotbird = 3 rely on.
  const std::vector<std::string> sats = {"unused", "user-defined", "Astra", "Hotbird"};
  EXPECT_EQ(form->State().SatelliteNames, sats);
  for (int i = 0; i < kLnbCount; ++i) {
    EXPECT_EQ(form->cbxSat[i].Items(), sats);
    EXPECT_EQ(form->cbxSat[i].ListIndex(), 0);
    EXPECT_EQ(form->cbxSatBd[i].ListCount(), 4);
    EXPECT_EQ(form->cbxSatBd[i].Text(), "Vertical Low");
  }
  EXPECT_EQ(form->cbxLnbSel.Text(), "LNB1");
  // On start every LNB is "unused" (index 0); the free entry field is visible but disabled, and
  // the drop-down of input frequencies is hidden.
  EXPECT_TRUE(form->txtInFreq.Visible);
  EXPECT_FALSE(form->txtInFreq.Enabled);
  EXPECT_FALSE(form->cbxInFreq.Visible);
  EXPECT_EQ(form->cbxUCh.ListCount(), 24);
  EXPECT_EQ(form->cbxUCh.Text(), "Ch 1 (1000)");
  EXPECT_EQ(form->txtInFreq.Caption, "0");
}

TEST_F(StartupTest, RowsWithoutLabelAreNotListedAndLeaveAGap) {
  // Rows 22 and 23 get a label of "--" and one of only spaces; both count as having no label.
  auto rows = PlainRows();
  rows[22].first = "--";
  rows[23].first = "         ";
  AddStep("MXV316", "10,20,30,40,50,60,70,80,90,0", rows);
  ASSERT_TRUE(Load());

  // 24 rows less the two unlabelled ones leaves 22 list entries, the last being "Ch 22 (2050)",
  // and the view likewise stops at Ch22.
  EXPECT_EQ(form->cbxUCh.ListCount(), 22);
  EXPECT_EQ(form->cbxUCh.Item(21), "Ch 22 (2050)");
  EXPECT_EQ(ViewText(), EmptyView("MXV316", 22));
}

TEST_F(StartupTest, EveryStepSelectionClearsEntriesUnderRowsThatAreNotApplicable) {
  // Row 5 is labelled "Reserve" in MXV316, so its list entry reads "Ch 6 (Reserve)"; step "Other"
  // uses the plain rows, where no row is marked this way.
  auto rows = PlainRows();
  rows[5].first = "Reserve";
  AddStep("MXV316", "10,20,30,40,50,60,70,80,90,0", rows);
  AddStep("Other", "1,1,1,1,1,1,1,1,1,0", PlainRows());
  ASSERT_TRUE(Load());
  EXPECT_EQ(form->cbxUCh.Item(5), "Ch 6 (Reserve)");

  // The same entry is planted under the reserve row (5) and under an ordinary row (6).
  ChannelEntry planted{2, 1200, 10950, 3, 1};
  form->State().Plan.Table[5] = planted;
  form->State().Plan.Table[6] = planted;
  form->cbxUCh.SetListIndex(3);
  ASSERT_EQ(form->mRMxv[0].Caption, "MXV316");
  // Choosing the already checked step still runs the whole selection.
  form->mRMxv_Click(0);
  // Under the reserve row the first three fields are zeroed and the last two (3, 1) are kept; row
  // 6 is left as it was, and the output list returns to index 0.
  EXPECT_EQ(form->State().Plan.Table[5], (ChannelEntry{0, 0, 0, 3, 1}));
  EXPECT_EQ(form->State().Plan.Table[6], planted);
  EXPECT_EQ(form->cbxUCh.ListIndex(), 0);

  // Another step's map has no such row: the entry is kept there.
  form->State().Plan.Table[5] = planted;
  // The entry under row 5 is planted again, then step "Other" is chosen; its map gives row 5 no
  // such label, so the entry survives.
  form->mRMxv_Click(1);
  EXPECT_EQ(form->State().Plan.Table[5], planted);
  EXPECT_TRUE(form->mRMxv[1].Checked);
  EXPECT_FALSE(form->mRMxv[0].Checked);
  EXPECT_NE(ViewText().find("Frequency steps:  Other\r\n"), std::string::npos);
}

// One broken start: Name becomes the test's suffix, Prepare writes into the program folder before
// Load, and Expected must occur within the single message shown.
struct FatalCase {
  const char* Name;
  std::function<void(WorkFolder&)> Prepare;
  const char* Expected;  // the message, or a piece of it
};

class FatalStartTest : public FormTest, public ::testing::WithParamInterface<FatalCase> {};

// A broken folder makes Load return false with exactly one error box, captioned
// "MXV316_Configtool", and leaves the form ended.
TEST_P(FatalStartTest, StopsWithItsMessageBeforeTheWindowShows) {
  GetParam().Prepare(program);
  EXPECT_FALSE(Load());
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_NE(shell.Messages[0].Text.find(GetParam().Expected), std::string::npos)
      << shell.Messages[0].Text;
  EXPECT_EQ(shell.Messages[0].Caption, "MXV316_Configtool");
  EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kError);
  EXPECT_TRUE(form->Ended());
}

// Writes the step under the default name MXV316; an empty text skips that file, so an empty map
// string leaves the map missing.
void WriteStep(WorkFolder& f, const std::string& ras, const std::string& map) {
  if (!ras.empty()) f.Write("MXV316.ras", ras);
  if (!map.empty()) f.Write("MXV316.map", map);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FatalStartTest,
    ::testing::Values(
        FatalCase{"NoStepAtAll", [](WorkFolder&) {},
                  "RAS-File not found.\r\nProgramm will be terminated."},
        FatalCase{"MissingMap", [](WorkFolder& f) { WriteStep(f, "1,2,3,4,5,6,7,8,9,0", ""); },
                  "MAP-File not found.\r\nProgramm will be terminated."},
        FatalCase{"NineNumbers",
                  [](WorkFolder& f) { WriteStep(f, "1,2,3,4,5,6,7,8,9", MapText(PlainRows())); },
                  "ten numbers expected, 9 found"},
        FatalCase{"SumOverflows",
                  [](WorkFolder& f) {
                    WriteStep(f, "30000,30000,0,0,0,0,0,0,0,0", MapText(PlainRows()));
                  },
                  "16-bit"},
        FatalCase{"ShortMap",
                  [](WorkFolder& f) {
                    auto rows = PlainRows();
                    rows.pop_back();
                    WriteStep(f, "1,2,3,4,5,6,7,8,9,0", MapText(rows));
                  },
                  "24 rows expected, 23 found"},
        FatalCase{"SlotOutOfRange",
                  [](WorkFolder& f) {
                    auto rows = PlainRows();
                    rows[3].second = 24;
                    WriteStep(f, "1,2,3,4,5,6,7,8,9,0", MapText(rows));
                  },
                  "MXV316.map, line 4"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The map is read again on each step change, so deleting Other.map after a good start ends the
// program with exit code 1 at the next switch.
TEST_F(StartupTest, AMapThatVanishesBeforeAStepChangeEndsTheProgram) {
  AddDefaultStep();
  AddStep("Other", "1,1,1,1,1,1,1,1,1,0", PlainRows());
  ASSERT_TRUE(Load());
  std::filesystem::remove(std::filesystem::path(program.Path()) / "Other.map");
  form->mRMxv_Click(1);
  EXPECT_EQ(shell.LastText(), "MAP-File not found.\r\nProgramm will be terminated.");
  EXPECT_EQ(shell.ExitCode, 1);
}

TEST_F(StartupTest, MissingPicturesAreNoReasonToStop) {
  AddDefaultStep();
  ASSERT_TRUE(Load());
  // Without the picture files both paths stay empty, and Load still succeeds.
  EXPECT_EQ(form->IconPath, "");
  EXPECT_EQ(form->Pic.PicturePath, "");

  // After the files are written, a second Load on the same fixture picks up both paths.
  program.Write("Icon/Hardware.ico", "x");
  program.Write("Icon/RadioScreenTallbrook.bmp", "x");
  ASSERT_TRUE(Load());
  EXPECT_NE(form->IconPath.find("Hardware.ico"), std::string::npos);
  EXPECT_NE(form->Pic.PicturePath.find("RadioScreenTallbrook.bmp"), std::string::npos);
}

TEST_F(StartupTest, GermanStartShowsGermanTextsAndKeepsTheStep) {
  AddStep("A", "1,2,3,4,5,6,7,8,9,0", PlainRows());
  AddDefaultStep();
  // Stored language 0 is German; the step stays MXV316, while band names and "user-defined" keep
  // their English texts.
  ASSERT_TRUE(Load(0));
  EXPECT_EQ(ViewText().substr(0, 24), "Datei-Informationen:  \r\n");
  EXPECT_NE(ViewText().find("Frequenzraster:  MXV316\r\n"), std::string::npos);
  EXPECT_TRUE(form->mRMxv[1].Checked);
  EXPECT_TRUE(form->mLng[0].Checked);
  EXPECT_FALSE(form->mLng[1].Checked);
  EXPECT_EQ(form->cbxSat[0].ToolTip, "Satellit für LNB-Eingang wählen1");
  EXPECT_EQ(form->lblSAT[5].Caption, "Satellit LNB 6");
  EXPECT_EQ(form->mRMain.Caption, "Frequenzraster");
  EXPECT_EQ(form->cbxSatBd[0].Item(0), "Vertical Low");
  EXPECT_EQ(form->cbxSat[0].Item(1), "user-defined");
}

TEST_F(StartupTest, LanguageSwitchRestartsTheOutputListAndDropsAccessKeys) {
  AddDefaultStep();
  ASSERT_TRUE(Load());
  // After Load the captions carry no '&' ("File", not the design "&File").
  EXPECT_EQ(form->mFile.Caption, "File");
  EXPECT_EQ(form->mRMain.Caption, "Frequency Step");
  form->cbxUCh.SetListIndex(4);
  // Switching to language 2 moves the check mark, resets the output list to index 0 and sets the
  // English captions.
  form->mLng_Click(2);
  EXPECT_TRUE(form->mLng[2].Checked);
  EXPECT_FALSE(form->mLng[1].Checked);
  EXPECT_EQ(form->cbxUCh.ListIndex(), 0);
  EXPECT_EQ(form->cmdCreate.Caption, "Create Channellist");
}

TEST_F(StartupTest, AStoredLanguageOutsideTheMenuLeavesTheDesignTexts) {
  AddDefaultStep();
  // A stored index of 3 has no menu entry: no mark is set, the design captions keep their '&',
  // CurrentLanguage stays 0, and the view starts in German.
  ASSERT_TRUE(Load(3));
  for (const MenuItem& m : form->mLng) EXPECT_FALSE(m.Checked);
  EXPECT_EQ(form->mFile.Caption, "&File");
  EXPECT_EQ(form->State().CurrentLanguage, 0);
  EXPECT_EQ(ViewText().substr(0, 22), "Datei-Informationen:  ");
}

// The language switch, step by step: every caption, tool tip and menu text,
// the stored choice, the menu pictures, the step and the output list.
class LanguageSwitchTest : public FormTest {
 protected:
  // Builds the form by hand rather than through Load, so that the form reads and saves through the
  // recording store; Stored must be set before the form is made.
  void Start(int stored) {
    AddStep("A", "1,2,3,4,5,6,7,8,9,0", PlainRows());
    AddDefaultStep();
    FormOptions options;
    options.ProgramFolder = program.Path();
    options.TempDir = scratch.Sub("scratch");
    languages.Stored = stored;
    form = std::make_unique<FrmMain>(shell, languages, options);
    ASSERT_TRUE(form->Form_Load());
  }
  // Remembers every language the form stores.
  struct RecordedLanguages : FixedSettingsStore {
    int ReadStoredLanguage() override { return Stored; }
    void SaveLanguage(int index) override { Saved.push_back(index); }
    int Stored = 1;
    std::vector<int> Saved;
  } languages;
  // Alias to the recorded saves, for shorter expectations.
  std::vector<int>& saved = languages.Saved;
};

TEST_F(LanguageSwitchTest, GermanTextsEverywhere) {
  Start(1);
  // Applying the stored language at start-up counts as one save.
  EXPECT_EQ(saved, std::vector<int>{1});  // start-up stores the language it applied
  // Menus.Revision grows each time the menu pictures are made, so a larger value after the switch
  // proves that they were rebuilt.
  const int picturesBefore = form->Menus.Revision;
  // Step "A" and output index 3 are chosen first, to check that the switch keeps the step and
  // resets the list.
  form->mRMxv_Click(0);  // step "A", not the default
  form->cbxUCh.SetListIndex(3);
  form->mLng_Click(0);

  EXPECT_EQ(saved, (std::vector<int>{1, 0}));
  EXPECT_EQ(form->State().CurrentLanguage, 0);
  EXPECT_TRUE(form->mLng[0].Checked);
  EXPECT_FALSE(form->mLng[1].Checked);
  EXPECT_FALSE(form->mLng[2].Checked);
  for (int i = 0; i < kLnbCount; ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(form->lblSAT[i].Caption, "Satellit LNB " + n);
    EXPECT_EQ(form->cbxSat[i].ToolTip, "Satellit f\u00FCr LNB-Eingang w\u00E4hlen" + n);
    EXPECT_EQ(form->lblSatBd[i].Caption, "Satellit Band");
    EXPECT_EQ(form->cbxSatBd[i].ToolTip, "Polarisationsebene f\u00FCr LNB-Eingang w\u00E4hlen" + n);
  }
  // Each item paired with its German caption; the loop below names the item on a mismatch.
  const std::pair<const MenuItem*, const char*> menus[] = {
      {&form->mFile, "Datei"},
      // An entry that opens a dialog ends in "…".
      {&form->mLPrj, "\u00D6ffnen Project\u2026"},
      {&form->mRecentMain, "Zuletzt verwendete Projekte"},
      {&form->mSPrj, "Speichern Project"},
      {&form->mSPrjAs, "Projekt speichern unter\u2026"},
      {&form->mOpen, "\u00D6ffnen MXV - Hex - Datei\u2026"},
      {&form->mSave, "Speichern MXV - Hex - Datei\u2026"},
      {&form->mPlanCheck, "Kanalplan pr\u00FCfen"},
      {&form->mFindProgramme, "Programm suchen\u2026"},
      {&form->mPlanFromProgrammes, "Plan aus Programmen\u2026"},
      {&form->mExp, "Exportieren nach RichTextFile\u2026"},
      {&form->mPrint2, "Drucken\u2026"},
      {&form->mEnd, "Beenden"},
      {&form->mRMain, "Frequenzraster"},
      {&form->mLngMain, "Sprache"},
      {&form->mLng[0], "Deutsch"},
      {&form->mLng[1], "English"},
      {&form->mLng[2], "Czech"},
      {&form->mAbout, "?"},
      {&form->mHHelp, "Hilfe"},
      {&form->mHAbout, "Info\u2026"}};
  for (const auto& [item, caption] : menus) EXPECT_EQ(item->Caption, caption) << item->Name;
  EXPECT_EQ(form->mRMxv[0].Caption, "A");
  EXPECT_EQ(form->mRMxv[1].Caption, "MXV316");
  // The pictures depend on the captions, so a language switch makes them again.
  EXPECT_GT(form->Menus.Revision, picturesBefore);  // the pictures are made again
  const std::pair<const Control*, const char*> captions[] = {{&form->frSettings, "Einstellungen"},
                                                             {&form->lblUTp, "Transpondernr."},
                                                             {&form->lblLnbSel, "Gew. LNB"},
                                                             {&form->lblInFreq, "SAT Frequenz"},
                                                             {&form->cmdAdd, "Hinzu"},
                                                             {&form->cmdRemove, "Entf."},
                                                             {&form->cmdCreate, "Liste erstellen"}};
  for (const auto& [control, caption] : captions) EXPECT_EQ(control->Caption, caption);
  const std::pair<const Control*, const char*> tips[] = {
      {&form->cmdAdd, "Transponder zu/in Liste hinzuf\u00FCgen/\u00E4ndern"},
      {&form->cmdRemove, "Transponder von Liste entfernen"},
      {&form->cmdCreate, "Transponderliste erstellen"},
      {&form->cbxInFreq, "Eingangstransponder ausw\u00E4hlen"},
      {&form->cbxLnbSel, "LNB-Eingang ausw\u00E4hlen"},
      {&form->cbxUCh, "Ausgangstransponder ausw\u00E4hlen"}};
  for (const auto& [control, tip] : tips) EXPECT_EQ(control->ToolTip, tip);
  // The step stays, the output list starts again, the view speaks German.
  EXPECT_TRUE(form->mRMxv[0].Checked);
  EXPECT_FALSE(form->mRMxv[1].Checked);
  EXPECT_EQ(form->cbxUCh.ListIndex(), 0);
  EXPECT_EQ(ViewText().substr(0, 24), "Datei-Informationen:  \r\n");
  // Message 3019 also follows the language, not only the controls.
  EXPECT_EQ(form->GetMessageText(3019), "Daten erfolgreich gespeichert.");
  EXPECT_EQ(form->cbxSatBd[0].Item(0), "Vertical Low");
}

TEST_F(LanguageSwitchTest, CzechIsEnglishWithItsOwnHelp) {
  // Language 2 takes the English captions, tool tips and messages; only the help file, ending in
  // _cz.chm, is its own.
  Start(2);
  EXPECT_EQ(saved, std::vector<int>{2});
  EXPECT_TRUE(form->mLng[2].Checked);
  EXPECT_EQ(form->mFile.Caption, "File");
  EXPECT_EQ(form->cbxSat[0].ToolTip, "select Satellite for input LNB1");
  EXPECT_EQ(form->GetMessageText(3019), "Data saved successfull.");
  EXPECT_EQ(form->GetMessageText(3009), "An unknown error occured!");
  EXPECT_NE(form->HelpFilePath().find("MXV316Config_cz.chm"), std::string::npos);
}

TEST_F(LanguageSwitchTest, ChoosingTheSameLanguageRunsTheWholeSwitch) {
  Start(1);
  // Choosing the language already in use is not skipped: it saves again, remakes the pictures and
  // resets the output list.
  const int pictures = form->Menus.Revision;
  form->cbxUCh.SetListIndex(5);
  form->mLng_Click(1);
  EXPECT_EQ(saved, (std::vector<int>{1, 1}));
  EXPECT_GT(form->Menus.Revision, pictures);
  EXPECT_EQ(form->cbxUCh.ListIndex(), 0);
  EXPECT_TRUE(form->mLng[1].Checked);
}

TEST_F(LanguageSwitchTest, AnIndexOutsideTheMenuOnlyClearsTheMarks) {
  Start(0);
  // Index 7 has no menu entry: every mark is cleared, but the language, the captions and the saved
  // list ({0}) stay unchanged.
  form->mLng_Click(7);
  for (const MenuItem& m : form->mLng) EXPECT_FALSE(m.Checked);
  EXPECT_EQ(form->State().CurrentLanguage, 0);
  EXPECT_EQ(form->mFile.Caption, "Datei");
  EXPECT_EQ(saved, std::vector<int>{0});
}

// Each menu of the bar opens with Alt and a character of its caption in every
// language, the captions themselves unmarked; no key opens two menus.
TEST_F(LanguageSwitchTest, EveryMenuOfTheBarHasItsOwnAccessKeyInEveryLanguage) {
  // Starts in English, then switches through German, English and Czech in turn.
  Start(1);
  struct Case {
    int Language;
    std::vector<std::string> Keys;  // File, Frequency Step, Language, ?
  };
  // Keys per menu in bar order; "?H" means the "?" menu answers to both '?' and 'H'. In German D,
  // F, S, ? and H are all distinct.
  const Case cases[] = {
      {0, {"D", "F", "S", "?H"}}, {1, {"F", "S", "L", "?H"}}, {2, {"F", "S", "L", "?H"}}};
  for (const Case& c : cases) {
    form->mLng_Click(c.Language);
    const std::vector<MenuItem*> bar = {&form->mFile, &form->mRMain, &form->mLngMain,
                                        &form->mAbout};
    // Collects the upper-cased keys of the four menus of one language; it is declared inside the
    // case loop, so keys may repeat across languages.
    std::string used;
    for (std::size_t k = 0; k < bar.size(); ++k) {
      const MenuItem& menu = *bar[k];
      EXPECT_EQ(menu.AccessKeys, c.Keys[k]) << c.Language << " " << menu.Name;
      EXPECT_EQ(menu.Caption.find('&'), std::string::npos) << menu.Caption;
      ASSERT_FALSE(menu.AccessKeys.empty()) << menu.Name;
      const auto upper = [](char ch) { return static_cast<char>(std::toupper(ch)); };
      std::string caption = menu.Caption;
      std::transform(caption.begin(), caption.end(), caption.begin(), upper);
      // The first key must occur in the caption, ignoring case, e.g. 'D' in "DATEI".
      EXPECT_NE(caption.find(upper(menu.AccessKeys[0])), std::string::npos)
          << menu.AccessKeys << " in " << menu.Caption;
      for (char key : menu.AccessKeys) {
        EXPECT_EQ(used.find(upper(key)), std::string::npos) << key << " twice, " << c.Language;
        used += upper(key);
      }
    }
  }
}

// The pictures, background and colours are set by start-up alone; no switch is needed.
TEST_F(LanguageSwitchTest, MenuPicturesAreMadeAtStartInTheMenuColours) {
  Start(1);
  EXPECT_TRUE(form->Menus.Pictures);
  EXPECT_TRUE(form->Menus.Background);
  EXPECT_EQ(form->Menus.BackColor.R, 21);
  EXPECT_EQ(form->Menus.BackColor.G, 125);
  EXPECT_EQ(form->Menus.BackColor.B, 250);
  EXPECT_EQ(form->Menus.ForeColor.R, 255);
  EXPECT_EQ(form->Menus.ExtraHeight, 60);
  EXPECT_EQ(form->Menus.ExtraWidth, 105);
}

class ResizeTest : public FormTest {
 protected:
  // Every resize test starts from a loaded form with the default step.
  void SetUp() override {
    AddDefaultStep();
    ASSERT_TRUE(Load());
  }
};

TEST_F(ResizeTest, TheFirstPassRaisesTheDesignHeightToTheMinimum) {
  // The width is kept, while a height of 8625 comes back as 9000; a later 5000 x 3000 is clamped
  // to both minimum constants.
  form->SetWindowSize(11895, 8625);
  EXPECT_EQ(form->WindowWidth, 11895);
  EXPECT_EQ(form->WindowHeight, 9000);
  form->SetWindowSize(5000, 3000);
  EXPECT_EQ(form->WindowWidth, kMinWindowWidth);
  EXPECT_EQ(form->WindowHeight, kMinWindowHeight);
}

TEST_F(ResizeTest, LaysOutColumnsAndCentresTheSettingsRow) {
  // The frame's 120 and 900 twips are subtracted before the proportions are applied.
  form->SetFrameSize(120, 900);
  form->SetWindowSize(15000, 11000);
  // w = 14880: Pic.Left = round(148.8) = 149, Pic.Width = round(14582.4) = 14582, frSettings.Left
  // = round(437.46) = 437, list width = round(13707.08) = 13707.
  const int w = 15000 - 120;
  EXPECT_EQ(form->Pic.Left, std::lround(0.01 * w));
  EXPECT_EQ(form->Pic.Width, std::lround(0.98 * w));
  const int pw = form->Pic.Width;
  EXPECT_EQ(form->frSettings.Left, std::lround(0.03 * pw));
  EXPECT_EQ(form->RtbGeometry.Width, std::lround(0.94 * pw));
  // Column 0 starts at the list's left edge; column 5 would end at its right edge.
  EXPECT_EQ(form->cbxSat[0].Left, form->RtbGeometry.Left);
  // A tolerance of 1 allows for rounding in the six-column spacing.
  EXPECT_NEAR(form->cbxSat[5].Left + form->cbxSat[0].Width,
              form->RtbGeometry.Left + form->RtbGeometry.Width, 1);
  EXPECT_EQ(form->lblSatBd[3].Left, form->cbxSat[3].Left);

  // 7530 twips of controls and 2500 of gaps, centred in the frame.
  const int x0 = std::lround(form->frSettings.Width / 2.0 - 10030 / 2.0);
  EXPECT_EQ(form->cbxUCh.Left, x0);
  EXPECT_EQ(form->cbxLnbSel.Left, x0 + 1815 + 500);
  EXPECT_EQ(form->txtInFreq.Left, form->cbxLnbSel.Left + 1335 + 500);
  EXPECT_EQ(form->cbxInFreq.Left, form->txtInFreq.Left);
  // cmdCreate is 975 wide, so its right edge lies 10030 twips from x0.
  EXPECT_EQ(form->cmdCreate.Left + 975 - x0, 10030);
  // The 2055-wide label is centred over the 1455-wide entry field, so it starts 300 twips to the
  // left of it.
  EXPECT_EQ(form->lblInFreq.Left, std::lround(form->txtInFreq.Left + 1455 / 2.0 - 2055 / 2.0));

  // h = 10100: Pic.Height = round(9898.0) = 9898, list top = 2400 + 1215 + 250 = 3865, list height
  // = round(0.97 * 9898 - 3865) = 5736.
  const int h = 11000 - 900;
  EXPECT_EQ(form->Pic.Height, std::lround(0.98 * h));
  EXPECT_EQ(form->RtbGeometry.Top, 2400 + 1215 + 250);
  EXPECT_EQ(form->RtbGeometry.Height, std::lround(0.97 * form->Pic.Height - (2400 + 1215 + 250)));
}

TEST_F(ResizeTest, AMinimisedWindowKeepsItsLayout) {
  form->SetWindowSize(15000, 11000);
  const int left = form->cbxUCh.Left;
  // While minimised, a resize leaves every position unchanged.
  form->Minimized = true;
  form->SetWindowSize(1000, 1000);
  EXPECT_EQ(form->cbxUCh.Left, left);
}

class ClosingTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    ASSERT_TRUE(Load());
    // The fixture stores one entry, and the closing tests first assert that both scratch files
    // then exist.
    form->Store().SetEntry(TransponderGroup::kV0, 0, "10714");
  }
  // Checks for a file in the scratch folder the form was given.
  bool Scratch(const char* name) { return scratch.Exists(std::string("scratch/") + name); }
};

TEST_F(ClosingTest, ClosingTheWindowClosesHelpAndRemovesBothScratchFiles) {
  ASSERT_TRUE(Scratch("tmpstream.txt"));
  ASSERT_TRUE(Scratch("Test.db"));
  bool cancel = false;
  // A normal close is not cancelled; Terminate then closes help once and removes both scratch
  // files.
  form->Form_QueryUnload(cancel);
  EXPECT_FALSE(cancel);
  form->Form_Terminate();
  EXPECT_EQ(shell.CloseAllHelpCalls, 1);
  EXPECT_FALSE(Scratch("tmpstream.txt"));
  EXPECT_FALSE(Scratch("Test.db"));
}

TEST_F(ClosingTest, ExitEndsAtOnceAndLeavesTheViewFile) {
  // Exit ends with code 0 straight away: help is not closed, and tmpstream.txt stays while Test.db
  // is gone.
  form->mEnd_Click();
  EXPECT_EQ(shell.ExitCode, 0);
  EXPECT_EQ(shell.CloseAllHelpCalls, 0);
  EXPECT_TRUE(Scratch("tmpstream.txt"));
  EXPECT_FALSE(Scratch("Test.db"));
}

TEST_F(StartupTest, RightClickHelpOpensTheTopicOfTheControl) {
  AddDefaultStep();
  ASSERT_TRUE(Load());
  struct {
    std::function<void(int)> MouseDown;
    const char* Topic;
  } cases[] = {{[&](int b) { form->Pic_MouseDown(b); }, "MXV316_Kap2.htm"},
               {[&](int b) { form->frSettings_MouseDown(b); }, "MXV316_Kap4.htm"},
               {[&](int b) { form->cmdCreate_MouseDown(b); }, "MXV316_Kap5.htm"}};
  // Each case starts with empty records; a left click opens nothing, a right click opens the help
  // pop-up, and its Help entry opens the topic of the control clicked last.
  for (const auto& c : cases) {
    shell.Popups.clear();
    shell.HelpTopics.clear();
    c.MouseDown(kLeftButton);
    EXPECT_TRUE(shell.Popups.empty());
    c.MouseDown(kRightButton);
    ASSERT_EQ(shell.Popups, std::vector<std::string>{"mRMHelpMain"});
    form->mRMHelp.Click();
    EXPECT_EQ(shell.HelpTopics, std::vector<std::string>{c.Topic});
  }
  EXPECT_TRUE(shell.Messages.empty());  // a right click on cmdCreate does not save

  // The view pop-up's help opens the Kap4 topic, while the main Help entry opens the contents.
  form->mRMRtbHelp.Click();
  EXPECT_EQ(shell.HelpTopics.back(), "MXV316_Kap4.htm");
  form->mHHelp.Click();
  EXPECT_EQ(shell.HelpContents, 1);
}

// The help file of the current language, chosen anew on every request.
TEST_F(StartupTest, HelpOpensTheFileOfTheCurrentLanguage) {
  AddDefaultStep();
  ASSERT_TRUE(Load());
  // A trailing empty component gives the folder with a closing separator, so the file name can be
  // appended directly.
  const std::string folder = (std::filesystem::path(program.Path()) / "").string();
  const struct {
    int Language;
    std::string File;
  } cases[] = {{0, folder + "MXV316Config_de.chm"},
               {1, folder + "MXV316Config_en.chm"},
               {2, folder + "MXV316Config_cz.chm"}};
  // The path is rebuilt for each language, and both help entries open that same file.
  for (const auto& c : cases) {
    form->mLng_Click(c.Language);
    EXPECT_EQ(form->HelpFilePath(), c.File);
    shell.HelpFiles.clear();
    form->mHHelp.Click();
    form->mRMRtbHelp.Click();
    EXPECT_EQ(shell.HelpFiles, (std::vector<std::string>{c.File, c.File}));
  }
}

TEST_F(StartupTest, MenuTreeKeepsHiddenMenusOutOfSight) {
  AddDefaultStep();
  ASSERT_TRUE(Load());
  // The test menu and both pop-up menus are hidden; the test menu's entry still answers "Test1"
  // when clicked directly.
  EXPECT_FALSE(form->mTM.Visible);
  EXPECT_FALSE(form->mRMRtbMain.Visible);
  EXPECT_FALSE(form->mRMHelpMain.Visible);
  EXPECT_EQ(form->mRMRtbUpd.Shortcut, "F5");
  EXPECT_EQ(form->mHHelp.Shortcut, "F1");
  EXPECT_EQ(form->mRMRtbUpd.Caption, "Refresh");
  form->mTM1.Click();
  EXPECT_EQ(shell.LastText(), "Test1");
}

TEST_F(StartupTest, F5RedrawsTheViewFromTheTable) {
  AddDefaultStep();
  ASSERT_TRUE(Load());
  form->State().Plan.Table[0] = ChannelEntry{1, 1612, 11362, 1, 1};
  // Key code 116 is F5; it redraws the view from the table, so the planted row 0 appears in the
  // text.
  int key = 116;
  form->Form_KeyDown(key, 0);
  EXPECT_NE(ViewText().find("Ch1 (1000): LNB1   --user defined-- Transponder frequency 11362 MHz "
                            "--  Horizontal Low\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace mxv::test
