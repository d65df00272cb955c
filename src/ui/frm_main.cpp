/*
 * Runs the main window of the configuration tool. The constructor creates the transponder store
 * and catalogue and builds every control and menu. Form_Load then reads the frequency steps,
 * raster files, channel map and satellite names, fills the lists, selects the default step and
 * applies the language. state_ holds the plan, step names and language that every handler shares,
 * and the step handlers index the names Form_Load stores, so it must run first. Each step change
 * or refresh goes through WriteViewFile, and ended_ records a fatal end so later steps stop.
 */
#include "ui/frm_main.h"

#include <cmath>

#include "core/transponder_catalogue.h"
#include "core/transponder_store.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "ui/key_codes.h"
#include "ui/messages.h"

namespace mxv {
namespace {

constexpr const char* kSansSerif = "MS Sans Serif";
constexpr double kLabelFontSize = 9.75;
// Horizontal gap in twips that Form_Resize leaves between neighbouring controls of the settings
// row.
constexpr int kSettingsGap = 500;

// Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

void WhiteLabel(Label& label, const std::string& caption, bool centered) {
  label.Caption = caption;
  label.ForeColor = kWhite;
  label.FontName = kSansSerif;
  label.FontSize = kLabelFontSize;
  label.Centered = centered;
}

// Headings and entries that do nothing are made with an empty click.
MenuItem Entry(const char* name, const std::string& caption, std::function<void()> click = {}) {
  MenuItem m;
  m.Name = name;
  m.Caption = caption;
  m.Click = std::move(click);
  return m;
}

// The output-channel list's entry for the n-th usable map row.
std::string OutputChannelItem(int n, const MapRow& row) {
  // n counts usable rows only, so with rows usable, unusable, usable the list reads "Ch 1 (...)"
  // and "Ch 2 (...)", not Ch 1 and Ch 3.
  return "Ch " + std::to_string(n) + " (" + row.Label + ")";
}

MenuItem SeparatorEntry(const char* name) {
  MenuItem m;
  m.Name = name;
  m.Separator = true;
  return m;
}

}  // namespace

FrmMain::FrmMain(Shell& shell, SettingsStore& settings, FormOptions options)
    : shell_(shell), settings_(settings), options_(std::move(options)) {
  state_.ProgramFolder = options_.ProgramFolder;
  state_.Lists = ListFoldersOf(options_.ProgramFolder, options_.UserListsFolder);
  // The database name is appended to TempDir with no separator added, so the folder text must end
  // in one for the file to land inside it.
  state_.TempDir = options_.TempDir;
  // Without a scratch folder the store keeps its transponders in memory only.
  store_ = std::make_unique<TransponderStore>(state_.TempDir.empty() ? std::string()
                                                                     : state_.TempDir + "Test.db");
  catalogue_ = std::make_unique<TransponderCatalogue>(state_.Lists);
  // Controls come before menus; both only set fields and wire clicks, reading nothing from disk.
  BuildControls();
  BuildMenus();
}

FrmMain::~FrmMain() = default;

void FrmMain::BuildControls() {
  Place(txtPrgInf, "txtPrgInf", 960, 120, 615, 495);
  // The info box starts hidden and the timer disabled with a 100 ms interval.
  txtPrgInf.Visible = false;
  txtPrgInf.MultiLine = true;
  txtPrgInf.BackColor = kInfoPanelYellow;
  txtPrgInf.HasBackColor = true;
  Tmr.Enabled = false;
  Tmr.Interval = 100;

  Place(Pic, "Pic", 360, 360, 11220, 7980);
  Place(RtbGeometry, "Rtb", 240, 3960, 10455, 3615);

  Place(frSettings, "frSettings", 240, 2400, 10455, 1215);
  frSettings.Caption = "Settings";
  frSettings.BackColor = kWindowBlue;
  frSettings.HasBackColor = true;
  frSettings.ForeColor = kWhite;
  frSettings.FontName = kSansSerif;
  frSettings.FontSize = kLabelFontSize;

  Place(lblUTp, "lblUTp", 600, 360, 1455, 255);
  WhiteLabel(lblUTp, "Transponderno.", false);
  Place(cbxUCh, "cbxUCh", 600, 600, 1815, 315);
  cbxUCh.ToolTip = "select output transponder";
  Place(lblLnbSel, "lblLnbSel", 2760, 360, 1335, 255);
  WhiteLabel(lblLnbSel, "selected LNB", false);
  Place(cbxLnbSel, "cbxLnbSel", 2760, 600, 1335, 315);
  cbxLnbSel.ToolTip = "select input LNB";
  Place(lblInFreq, "lblInFreq", 4200, 360, 2055, 255);
  WhiteLabel(lblInFreq, "SAT-Frequency (MHz)", true);
  Place(cbxInFreq, "cbxInFreq", 4440, 600, 1455, 315);
  cbxInFreq.ToolTip = "select input frequency";
  // The typed and the listed input frequency share one position; Form_Resize moves both together.
  Place(txtInFreq, "txtInFreq", 4440, 600, 1455, 285);
  Place(cmdAdd, "cmdAdd", 6360, 570, 975, 375);
  cmdAdd.Caption = "Add";
  cmdAdd.ToolTip = "add/change transponder to/in list";
  Place(cmdRemove, "cmdRemove", 7560, 570, 975, 375);
  cmdRemove.Caption = "Remove";
  cmdRemove.ToolTip = "remove tranponder from list";
  Place(cmdCreate, "cmdCreate", 9000, 420, 975, 615);
  cmdCreate.Caption = "Create Channel List";
  cmdCreate.ToolTip = "create channel list output file";
  cmdCreate.Graphical = true;

  for (int i = 0; i < kLnbCount; ++i) {
    // Each LNB column starts 1800 twips right of the previous one, so column index 2 starts at 240
    // + 3600 = 3840, until Form_Resize spreads them.
    const int left = 240 + 1800 * i;
    const std::string n = std::to_string(i + 1);
    Place(lblSAT[i], "lblSAT", left, 240, 1455, 375);
    WhiteLabel(lblSAT[i], "Satellite LNB" + n, true);
    Place(cbxSat[i], "cbxSat", left, 600, i == 0 ? 1455 : 1500, 315);
    cbxSat[i].ToolTip = "select Satellite for input LNB" + n;
    // The column index is captured by value, so each list reports its own LNB.
    cbxSat[i].Click = [this, i] { cbxSat_Click(i); };
    Place(lblSatBd[i], "lblSatBd", left, 1440, 1455, 375);
    WhiteLabel(lblSatBd[i], "Satellite Band", true);
    Place(cbxSatBd[i], "cbxSatBd", left, 1800, 1455, 315);
    cbxSatBd[i].ToolTip = "select Satellite Band for input LNB" + n;
    cbxSatBd[i].Click = [this, i] { cbxSatBd_Click(i); };
  }
  cbxUCh.Click = [this] { cbxUCh_Click(); };
  cbxLnbSel.Click = [this] { cbxLnbSel_Click(); };
}

void FrmMain::BuildMenus() {
  mFile = Entry("mFile", "&File");
  mLPrj = Entry("mLPrj", "Load Project", [this] { mLPrj_Click(); });
  mLPrj.Shortcut = "Ctrl+O";
  mSPrj = Entry("mSPrj", "Save Project", [this] { mSPrj_Click(); });
  mSPrj.Shortcut = "Ctrl+S";
  mSPrjAs = Entry("mSPrjAs", "Save Project As", [this] { mSPrjAs_Click(); });
  mSPrjAs.Shortcut = "Ctrl+Shift+S";
  // The recent-project entries are made here, but only the separator and the clear entry are hung
  // under this heading.
  mRecentMain = Entry("mRecentMain", "Recent projects");
  for (std::size_t k = 0; k < mRecent.size(); ++k)
    mRecent[k] = Entry("mRecent", "", [this, k] { mRecent_Click(k); });
  mRecentLine = SeparatorEntry("mRecentLine");
  mRecentClear = Entry("mRecentClear", "Clear list", [this] { mRecentClear_Click(); });
  mRecentMain.Children = {&mRecentLine, &mRecentClear};
  mFLine1 = SeparatorEntry("mFLine1");
  mOpen = Entry("mOpen", "&Load MXV-HEX-File", [this] { mOpen_Click(); });
  mSave = Entry("mSave", "&Save MXV-HEX-File", [this] { mSave_Click(); });
  mPlanCheck = Entry("mPlanCheck", "Plan check", [this] { mPlanCheck_Click(); });
  mFindProgramme = Entry("mFindProgramme", "Find programme", [this] { mFindProgramme_Click(); });
  mFindProgramme.Shortcut = "Ctrl+F";
  mPlanFromProgrammes = Entry("mPlanFromProgrammes", "Plan from programmes…",
                              [this] { mPlanFromProgrammes_Click(); });
  mFLine2 = SeparatorEntry("mFLine2");
  mExp = Entry("mExp", "Export as RichTextFile", [this] { mExp_Click(); });
  mFLine3 = SeparatorEntry("mFLine3");
  mPrint2 = Entry("mPrint2", "Print", [this] { mPrint2_Click(); });
  mPrint2.Shortcut = "Ctrl+P";
  mFLine4 = SeparatorEntry("mFLine4");
  mEnd = Entry("mEnd", "&Exit", [this] { mEnd_Click(); });
  mEnd.Shortcut = "Ctrl+Q";
  // Children hold addresses of this object's member entries, so the menu tree is valid only as
  // long as this window.
  mFile.Children = {&mLPrj,   &mRecentMain, &mSPrj,      &mSPrjAs,        &mFLine1,
                    &mOpen,   &mSave,       &mPlanCheck, &mFindProgramme, &mPlanFromProgrammes,
                    &mFLine2, &mExp,        &mFLine3,    &mPrint2,        &mFLine4,
                    &mEnd};

  mEdit = Entry("mEdit", "Edit");
  mUndo = Entry("mUndo", "Undo", [this] { mUndo_Click(); });
  mUndo.Shortcut = "Ctrl+Z";
  mUndo.Enabled = false;
  mRedo = Entry("mRedo", "Redo", [this] { mRedo_Click(); });
  mRedo.Shortcut = "Ctrl+Y";
  mRedo.MoreShortcuts = {"Ctrl+Shift+Z"};
  mRedo.Enabled = false;
  mEdit.Children = {&mUndo, &mRedo};

  mRMain = Entry("mRMain", "Frequency &Step");
  mRMxv.clear();
  // A single checked placeholder step entry exists until Form_Load renames it and adds one entry
  // for each further step.
  mRMxv.push_back(Entry("mRMxv", kDefaultStepName, [this] { mRMxv_Click(0); }));
  mRMxv[0].Checked = true;
  mRMain.Children = {&mRMxv[0]};

  mLngMain = Entry("mLngMain", "&Language");
  const char* languages[] = {"&Deutsch", "&English", "&Czech"};
  // The entry index is the language number kept in state_ and in the settings, in this order: 0,
  // 1, 2.
  for (int i = 0; i < 3; ++i) {
    mLng[i] = Entry("mLng", languages[i], [this, i] { mLng_Click(i); });
    mLngMain.Children.push_back(&mLng[i]);
  }

  mAbout = Entry("mAbout", "&?");
  mHHelp = Entry("mHHelp", "&Help", [this] { mHHelp_Click(); });
  mHHelp.Shortcut = "F1";
  mHLine1 = SeparatorEntry("mHLine1");
  mHAbout = Entry("mHAbout", "&About", [this] { mHAbout_Click(); });
  mAbout.Children = {&mHHelp, &mHLine1, &mHAbout};

  // The hidden test menu is kept, never shown; only its first entry acts.
  mTM = Entry("mTM", "Test");
  mTM.Visible = false;
  mTM1 = Entry("mTM1", "Test1", [this] { mTM1_Click(); });
  mTM2 = Entry("mTM2", "Test2");
  mTML1 = SeparatorEntry("mTML1");
  mTM3 = Entry("mTM3", "Test3");
  mTM4 = Entry("mTM4", "Test4");
  mTM5 = Entry("mTM5", "Test5");
  mTML2 = SeparatorEntry("mTML2");
  mTM6 = Entry("mTM6", "Test6");
  mTM.Children = {&mTM1, &mTM2, &mTML1, &mTM3, &mTM4, &mTM5, &mTML2, &mTM6};

  // Both popup menus are hidden from the bar; the help popup is opened through ShowHelpMenu.
  mRMRtbMain = Entry("mRMRtbMain", "RightMouseRtb");
  mRMRtbMain.Visible = false;
  mRMRtbUpd = Entry("mRMRtbUpd", "Refresh", [this] { mRMRtbUpd_Click(); });
  mRMRtbUpd.Shortcut = "F5";
  mRMRtbLine1 = SeparatorEntry("mRMRtbLine1");
  mRMRtbDelLine = Entry("mRMRtbDelLine", "Remove Entry", [this] { mRMRtbDelLine_Click(); });
  mRMRtbDel = Entry("mRMRtbDel", "Remove all", [this] { mRMRtbDel_Click(); });
  mRMRtbLine2 = SeparatorEntry("mRMRtbLine2");
  mRMRtbHelp = Entry("mRMRtbHelp", "Help", [this] { mRMRtbHelp_Click(); });
  mRMRtbMain.Children = {&mRMRtbUpd, &mRMRtbLine1, &mRMRtbDelLine,
                         &mRMRtbDel, &mRMRtbLine2, &mRMRtbHelp};

  mRMHelpMain = Entry("mRMHelpMain", "RightMouseHelp");
  mRMHelpMain.Visible = false;
  mRMHelp = Entry("mRMHelp", "Help", [this] { mRMHelp_Click(); });
  mRMHelpMain.Children = {&mRMHelp};
}

std::vector<MenuItem*> FrmMain::MenuBar() {
  // Top-level order of the bar; the hidden test and popup menus are included with Visible false.
  return {&mFile, &mEdit, &mRMain, &mLngMain, &mAbout, &mTM, &mRMRtbMain, &mRMHelpMain};
}

std::string FrmMain::GetMessageText(int number) const {
  return mxv::GetMessageText(number, state_.CurrentLanguage);
}

// ended_ is checked by Form_Load and ApplyLanguage before they go on.
void FrmMain::ShowFatal(const std::string& message) {
  shell_.MsgBox(message, kAppTitle, MsgIcon::kError, MsgButtons::kOk);
  ended_ = true;
}

bool FrmMain::Form_Load() {
  try {
    const FrequencySteps steps = DiscoverFrequencySteps(state_.ProgramFolder);
    // The first discovered step renames the placeholder; each later step gets a new entry whose
    // click carries its index k.
    mRMxv[0].Caption = steps.Names[0];
    mRMxv[0].Visible = true;
    for (std::size_t k = 1; k < steps.Names.size(); ++k) {
      const int index = static_cast<int>(k);
      mRMxv.push_back(Entry("mRMxv", steps.Names[k], [this, index] { mRMxv_Click(index); }));
      mRMain.Children.push_back(&mRMxv.back());
    }
    state_.StepNames = steps.Names;
    state_.DefaultRasterIndex = steps.DefaultIndex;
    // One raster row per step entry, filled below in the same order as the step names.
    state_.Raster.assign(mRMxv.size(), RasterRow{});

    BackColor = kWindowBlue;
    MakeMenuPictures();
    SetMenuBackground();
    Caption = "Tallbrook" + Cp1252ToUtf8("\xAE") + " MXV316";
    const std::string icon = JoinPath(state_.ProgramFolder, JoinPath("Icon", "Hardware.ico"));
    const std::string picture =
        JoinPath(state_.ProgramFolder, JoinPath("Icon", "RadioScreenTallbrook.bmp"));
    // Pictures are decoration: the window starts without them when they are missing.
    IconPath = FileExists(icon) ? icon : "";
    Pic.PicturePath = FileExists(picture) ? picture : "";

    for (std::size_t k = 0; k < state_.StepNames.size(); ++k) {
      state_.Raster[k] = ReadRasFile(RasPath(state_.ProgramFolder, state_.StepNames[k]));
    }
    // The current step's map is loaded so the output list can be filled from it; the default step
    // selected below loads its own map again.
    LoadChannelMap(state_.Plan.Step);

    state_.SatelliteNames = ReadSatelliteNames(state_.Lists);
    for (int i = 0; i < kLnbCount; ++i) {
      for (const std::string& name : state_.SatelliteNames) cbxSat[i].AddItem(name);
      for (const char* band : kBandNames) cbxSatBd[i].AddItem(band);
      RefreshInputControls(i);
    }
    for (const char* lnb : kLnbNames) cbxLnbSel.AddItem(lnb);
    cbxLnbSel.SetListIndex(0);
    // Numbering counts usable rows only, as in OutputChannelItem.
    int n = 1;
    for (const MapRow& row : state_.Plan.Map) {
      if (IsUsable(row)) cbxUCh.AddItem(OutputChannelItem(n++, row));
    }
    cbxUCh.SetListIndex(0);

    // Selecting reloads that step's map and rebuilds the view, and it ends the program when the
    // map cannot be read.
    SelectFrequencyStep(state_.DefaultRasterIndex);
    if (ended_) return false;
    LoadRecentProjects();
    // A language given in the options wins over the stored one; applying it also saves it.
    mLng_Click(options_.Language ? *options_.Language : settings_.ReadStoredLanguage());
    // The plan the window starts with is nothing to lose.
    MarkPlanSaved();
    // ApplyLanguage selects the step again and can end the program the same way, so ended_ is
    // checked once more.
    return !ended_;
  } catch (const ReferenceDataError& e) {
    ShowFatal(e.what());
  } catch (const AppError& e) {
    // The scratch folder could not be written: nothing can be shown.
    ShowFatal(SystemErrorText(e));
  }
  // Reached only after a caught error.
  return false;
}

void FrmMain::LoadChannelMap(int index) {
  // There is no range check here: index must lie within the step names.
  state_.Plan.Map = ReadMapFile(MapPath(state_.ProgramFolder, state_.StepNames[index]));
}

std::string FrmMain::CurrentRasterName() const {
  const int step = state_.Plan.Step;
  // A step outside the names, as before Form_Load, gives an empty name.
  if (step < 0 || step >= static_cast<int>(state_.StepNames.size())) return {};
  return state_.StepNames[step];
}

ViewSource FrmMain::MakeViewSource() {
  return ViewSourceOf(state_.Plan, state_.SatelliteNames, *this);
}

// Makes the view text (header, then the 24 blocks), writes it to the scratch
// view file and shows it. With fillOutputList the output-channel list is
// rebuilt on the way and the entries under non-applicable rows are cleared, as
// a step change does. A refresh lets window events run after each row; one
// asked for meanwhile only marks the text stale and this one starts over, so
// two refreshes never interleave and the view gets one complete text.
void FrmMain::WriteViewFile(bool fillOutputList) {
  // Re-entry comes from window events run inside MakeViewBytes.
  if (writingView_) {
    viewStale_ = true;
    // A step change lets no events run, so it completes here and now.
    if (fillOutputList) ShowViewBytes(MakeViewBytes(true, false));
    return;
  }
  writingView_ = true;
  try {
    std::string bytes;
    do {
      viewStale_ = false;
      // Events run only in passes that do not rebuild the output list.
      bytes = MakeViewBytes(fillOutputList, !fillOutputList);
      // Later passes only redraw; the first pass has already rebuilt the list.
      fillOutputList = false;
    } while (viewStale_);
    ShowViewBytes(bytes);
  } catch (...) {
    // The flag is reset before rethrowing; otherwise every later refresh would only mark the text
    // stale and return.
    writingView_ = false;
    throw;
  }
  writingView_ = false;
}

std::string FrmMain::MakeViewBytes(bool fillOutputList, bool letEventsRun, bool withHeader) {
  if (fillOutputList) {
    // The list is emptied and refilled so its entries match the newly loaded map.
    cbxUCh.Clear();
    int n = 1;
    for (const MapRow& mapRow : state_.Plan.Map) {
      if (IsUsable(mapRow)) cbxUCh.AddItem(OutputChannelItem(n++, mapRow));
    }
    // Table entries under rows that no longer apply are cleared before the text is made from the
    // table.
    ClearUnmappedEntries(state_.Plan.Table, state_.Plan.Map);
  }
  std::string bytes =
      ViewBytes(MakeViewSource(), withHeader ? ViewHeaderText() : std::string(),
                letEventsRun ? std::function<void()>([this] { shell_.DoEvents(); }) : nullptr);
  if (letEventsRun) shell_.DoEvents();
  return bytes;
}

void FrmMain::ShowViewBytes(const std::string& bytes) {
  // The old scratch file is removed first, so a failed write leaves no stale text behind.
  DeleteTempStream(state_.TempDir);
  try {
    File file = File::Open(TempStreamPath(state_.TempDir), File::Mode::kWriteTruncate, true);
    file.Write(bytes);
    file.Close();
  } catch (const AppError&) {
    // The scratch file only mirrors the view: a full or refused temporary
    // folder must not stop the plan from being shown, edited or saved.
    DeleteTempStream(state_.TempDir);
  }
  // The view is loaded from the bytes in memory whether or not the scratch file was written.
  Rtb.LoadBytes(bytes);
}

std::string FrmMain::ViewHeaderText() const {
  return mxv::ViewHeaderText(state_.Plan.FileInfoText, CurrentRasterName(), state_.CurrentLanguage);
}

void FrmMain::SelectFrequencyStep(int index) {
  // Out-of-range steps are ignored without any change.
  if (index < 0 || index >= static_cast<int>(mRMxv.size())) return;
  // Exactly one step entry is checked afterwards.
  for (std::size_t k = 0; k < mRMxv.size(); ++k) mRMxv[k].Checked = static_cast<int>(k) == index;
  // The step is stored before its map is read, so it stays set even when reading fails and the
  // program ends.
  state_.Plan.Step = index;
  try {
    LoadChannelMap(index);
  } catch (const ReferenceDataError& e) {
    ShowFatal(e.what());
    // Exit code 1 marks the failure.
    shell_.EndProgram(1);
    return;
  }
  // The output list is rebuilt for the new map, and its selection is reset to the first entry.
  WriteViewFile(true);
  cbxUCh.SetListIndex(0);
}

void FrmMain::mRMxv_Click(int index) {
  // Reselecting the current step skips the question and just reloads that step.
  if (index != state_.Plan.Step && !ConfirmStepChange(index)) {
    // The menu shows the step the plan keeps.
    for (std::size_t k = 0; k < mRMxv.size(); ++k)
      mRMxv[k].Checked = static_cast<int>(k) == state_.Plan.Step;
    return;
  }
  SelectFrequencyStep(index);
}

bool FrmMain::ConfirmStepChange(int index) {
  // An index without a step name is let through; SelectFrequencyStep then ignores it when no entry
  // exists.
  if (index < 0 || index >= static_cast<int>(state_.StepNames.size())) return true;
  ChannelMap map;
  try {
    map = ReadMapFile(MapPath(state_.ProgramFolder, state_.StepNames[index]));
  } catch (const ReferenceDataError&) {
    return true;  // the selection reports it
  }
  const std::vector<std::string> dropped = ChannelsDroppedBy(state_.Plan, map);
  // No dropped channels means no question.
  if (dropped.empty()) return true;
  std::string names;
  // Names are joined with commas; A and B give "A, B".
  for (const std::string& name : dropped) names += (names.empty() ? "" : ", ") + name;
  const std::string question =
      WithValues(GetMessageText(kMsgStepDropsChannels), {state_.StepNames[index], names});
  // The default answer is No; only an explicit Yes allows the change.
  return shell_.MsgBox(question, kAppTitle, MsgIcon::kExclamation, MsgButtons::kYesNoDefaultNo) ==
         MsgAnswer::kYes;
}

void FrmMain::RefreshChannelList() { WriteViewFile(false); }

void FrmMain::RefreshFrequencyStepCaptions() {
  // Only captions are renamed and no entries are added or removed, so with 4 names and 3 entries
  // the last name is ignored.
  const std::vector<std::string> names = ListStepNames(state_.ProgramFolder);
  for (std::size_t k = 0; k < names.size() && k < mRMxv.size(); ++k) {
    state_.StepNames[k] = names[k];
    mRMxv[k].Caption = names[k];
    if (k == 0) mRMxv[k].Visible = true;
  }
}

void FrmMain::mLng_Click(int index) {
  // Every other language is unchecked, and the chosen one is checked at the end of ApplyLanguage;
  // an index outside 0 to 2 only clears the marks.
  for (int i = 0; i < 3; ++i) {
    if (i == index) {
      state_.CurrentLanguage = index;
      ApplyLanguage();
      settings_.SaveLanguage(index);
    } else {
      mLng[i].Checked = false;
    }
  }
}

void FrmMain::ApplyLanguage() {
  for (int i = 0; i < kLnbCount; ++i) {
    const std::string n = std::to_string(i + 1);
    lblSAT[i].Caption = GetMessageText(kMsgSatelliteLnb) + " " + n;
    cbxSat[i].ToolTip = GetMessageText(kMsgTipSatellite) + n;
    lblSatBd[i].Caption = GetMessageText(kMsgSatelliteBand);
    cbxSatBd[i].ToolTip = GetMessageText(kMsgTipBand) + n;
  }
  // Kept for the reselection below, which reloads the map and rebuilds the view with its header in
  // the new language.
  const int checkedStep = state_.Plan.Step;
  const std::pair<MenuItem*, int> menuTexts[] = {{&mFile, kMsgMenuFile},
                                                 {&mLPrj, kMsgMenuLoadProject},
                                                 {&mSPrj, kMsgMenuSaveProject},
                                                 {&mSPrjAs, kMsgMenuSaveProjectAs},
                                                 {&mOpen, kMsgMenuLoadDeviceFile},
                                                 {&mSave, kMsgMenuSaveDeviceFile},
                                                 {&mPlanCheck, kMsgMenuPlanCheck},
                                                 {&mFindProgramme, kMsgMenuFindProgramme},
                                                 {&mPlanFromProgrammes, kMsgMenuPlanFromProgrammes},
                                                 {&mExp, kMsgMenuExport},
                                                 {&mPrint2, kMsgMenuPrint},
                                                 {&mEnd, kMsgMenuExit},
                                                 {&mEdit, kMsgMenuEdit},
                                                 {&mUndo, kMsgMenuUndo},
                                                 {&mRedo, kMsgMenuRedo},
                                                 {&mRMain, kMsgMenuFrequencyStep},
                                                 {&mLngMain, kMsgMenuLanguage},
                                                 {&mHHelp, kMsgMenuHelp},
                                                 {&mHAbout, kMsgMenuAbout}};
  for (const auto& [item, number] : menuTexts) item->Caption = GetMessageText(number);
  // An entry that asks for more before it acts says so, as desktop menus do.
  for (MenuItem* item : {&mLPrj, &mSPrjAs, &mOpen, &mSave, &mFindProgramme, &mPlanFromProgrammes,
                         &mExp, &mPrint2, &mHAbout}) {
    // Checking the end first keeps repeated switches from adding a second ellipsis.
    if (!item->Caption.ends_with(kEllipsis)) item->Caption += kEllipsis;
  }
  // Language names read the same in every language.
  mLng[0].Caption = "Deutsch";
  mLng[1].Caption = "English";
  mLng[2].Caption = "Czech";
  mAbout.Caption = "?";
  // The captions carry no access keys; the keys are kept beside them, a
  // character of each caption and none twice in one language's menu bar.
  struct AccessKeys {
    MenuItem* Item;
    const char* German;
    const char* English;
  };
  const AccessKeys accessKeys[] = {{&mFile, "D", "F"},
                                   {&mEdit, "B", "E"},
                                   {&mRMain, "F", "S"},
                                   {&mLngMain, "S", "L"},
                                   {&mAbout, "?H", "?H"}};
  // Language 0 uses the German keys; every other language uses the English ones.
  for (const AccessKeys& keys : accessKeys)
    keys.Item->AccessKeys = state_.CurrentLanguage == 0 ? keys.German : keys.English;
  ShowRecentProjects();
  RefreshFrequencyStepCaptions();
  RemakeMenuPictures();
  // Reselecting resets the output-channel selection to its first entry; if the map fails the
  // program ends, and the control texts below stay unset.
  SelectFrequencyStep(checkedStep);
  if (ended_) return;
  // Only a language in range gets its check mark.
  if (state_.CurrentLanguage >= 0 && state_.CurrentLanguage < 3)
    mLng[state_.CurrentLanguage].Checked = true;
  const std::pair<std::string*, int> controlTexts[] = {{&frSettings.Caption, kMsgSettingsFrame},
                                                       {&lblUTp.Caption, kMsgTransponderNo},
                                                       {&lblLnbSel.Caption, kMsgSelectedLnb},
                                                       {&lblInFreq.Caption, kMsgSatFrequency},
                                                       {&cmdAdd.Caption, kMsgAddButton},
                                                       {&cmdRemove.Caption, kMsgRemoveButton},
                                                       {&cmdCreate.Caption, kMsgCreateButton},
                                                       {&cmdAdd.ToolTip, kMsgTipAdd},
                                                       {&cmdRemove.ToolTip, kMsgTipRemove},
                                                       {&cmdCreate.ToolTip, kMsgTipCreate},
                                                       {&cbxInFreq.ToolTip, kMsgTipInputFrequency},
                                                       {&cbxLnbSel.ToolTip, kMsgTipLnb},
                                                       {&cbxUCh.ToolTip, kMsgTipOutputChannel}};
  for (const auto& [text, number] : controlTexts) *text = GetMessageText(number);
}

// The face draws the pictures from the captions; the model says when.
void FrmMain::MakeMenuPictures() {
  Menus.Pictures = true;
  // Bumping Revision signals a redraw even when Pictures is already true.
  ++Menus.Revision;
}

void FrmMain::SetMenuBackground() { Menus.Background = true; }

void FrmMain::RemakeMenuPictures() { MakeMenuPictures(); }

void FrmMain::SetWindowSize(int width, int height) {
  WindowWidth = width;
  WindowHeight = height;
  // The new size is laid out right away.
  Form_Resize();
}

void FrmMain::Form_Resize() {
  // Nothing is laid out while minimized.
  if (Minimized) return;
  if (WindowWidth < kMinWindowWidth) {
    SetWindowSize(kMinWindowWidth, WindowHeight);  // the nested pass lays out the new size
  }
  // After a correction, this outer pass lays out again with the enlarged size.
  const double w = ScaleWidth();
  // With a scale width of 11000, the picture starts at 110 and is 10780 wide; the frame and the
  // view then start at 323 and are 10133 wide.
  Pic.Left = Round(0.01 * w);
  Pic.Width = Round(0.98 * w);
  const double pw = Pic.Width;
  frSettings.Left = Round(0.03 * pw);
  frSettings.Width = Round(0.94 * pw);
  RtbGeometry.Left = Round(0.03 * pw);
  RtbGeometry.Width = Round(0.94 * pw);

  // Columns are spaced by a fifth of the view width less one combo width: (10133 - 1455) / 5 =
  // 1735.6, so column 1 starts at round(323.4 + 1735.6) = 2059.
  const double d = (RtbGeometry.Width - cbxSat[0].Width) / 5.0;
  for (int i = 0; i < kLnbCount; ++i) {
    const int left = Round(0.03 * pw + i * d);
    cbxSat[i].Left = cbxSatBd[i].Left = lblSAT[i].Left = lblSatBd[i].Left = left;
  }

  // The settings row is centred in the frame, and its total width counts five gaps between the six
  // controls.
  const int total = cbxUCh.Width + cbxLnbSel.Width + txtInFreq.Width + cmdAdd.Width +
                    cmdRemove.Width + cmdCreate.Width + 5 * kSettingsGap;
  const double x0 = frSettings.Width / 2.0 - total / 2.0;
  cbxUCh.Left = Round(x0);
  lblUTp.Left = cbxUCh.Left;
  cbxLnbSel.Left = cbxUCh.Left + cbxUCh.Width + kSettingsGap;
  lblLnbSel.Left = cbxLnbSel.Left;
  txtInFreq.Left = cbxInFreq.Left = cbxLnbSel.Left + cbxLnbSel.Width + kSettingsGap;
  // The frequency label is centred over the frequency field.
  lblInFreq.Left = Round(txtInFreq.Left + txtInFreq.Width / 2.0 - lblInFreq.Width / 2.0);
  cmdAdd.Left = txtInFreq.Left + txtInFreq.Width + kSettingsGap;
  cmdRemove.Left = cmdAdd.Left + cmdAdd.Width + kSettingsGap;
  cmdCreate.Left = cmdRemove.Left + cmdRemove.Width + kSettingsGap;

  // The minimum height is enforced the same way, after the horizontal layout.
  if (WindowHeight < kMinWindowHeight) SetWindowSize(WindowWidth, kMinWindowHeight);
  const double h = ScaleHeight();
  Pic.Top = Round(0.01 * h);
  Pic.Height = Round(0.98 * h);
  // The view keeps 250 twips below the settings frame, and its bottom reaches 97% of the picture
  // height.
  RtbGeometry.Top = frSettings.Top + frSettings.Height + 250;
  RtbGeometry.Height = Round(0.97 * Pic.Height - RtbGeometry.Top);
}

void FrmMain::Form_QueryUnload(bool& cancel) {
  // Closing is cancelled when SaveChangedPlan returns false; help windows close only when closing
  // goes ahead.
  if (!SaveChangedPlan()) {
    cancel = true;
    return;
  }
  CloseAllHelp();
}

void FrmMain::Form_Terminate() {
  // Clears the stored transponders and removes the scratch view file.
  store_->Clear();
  DeleteTempStream(state_.TempDir);
}

void FrmMain::mEnd_Click() {
  // Same guard as closing; the program ends with exit code 0 only once it passes.
  if (!SaveChangedPlan()) return;
  store_->Clear();
  ended_ = true;
  shell_.EndProgram(0);
}

void FrmMain::mTM1_Click() {
  shell_.MsgBox("Test1", Caption, MsgIcon::kInformation, MsgButtons::kOk);
}

void FrmMain::mHHelp_Click() { ShowHelpContents(); }
void FrmMain::mHAbout_Click() { shell_.ShowAbout(); }
void FrmMain::mPlanCheck_Click() { shell_.ShowPlanCheck(); }
void FrmMain::mFindProgramme_Click() { shell_.ShowFindProgramme(); }
void FrmMain::mPlanFromProgrammes_Click() { shell_.ShowPlanFromProgrammes(); }
void FrmMain::mRMHelp_Click() { ShowHelpTopic(mRMHelp.Tag); }
void FrmMain::mRMRtbHelp_Click() { ShowHelpTopic("MXV316_Kap4.htm"); }

// The help file is chosen anew on every request, so a language switch takes
// effect at the next one.
std::string FrmMain::HelpFilePath() const {
  static constexpr const char* kHelpFiles[] = {"MXV316Config_de.chm", "MXV316Config_en.chm",
                                               "MXV316Config_cz.chm"};
  const int language = state_.CurrentLanguage;
  // A language outside 0 to 2 yields an empty path.
  if (language < 0 || language > 2) return {};
  return JoinPath(state_.ProgramFolder, kHelpFiles[language]);
}

void FrmMain::ShowHelpContents() { shell_.ShowHelpContents(HelpFilePath()); }
void FrmMain::ShowHelpTopic(const std::string& topic) {
  shell_.ShowHelpTopic(HelpFilePath(), topic);
}
void FrmMain::CloseAllHelp() { shell_.CloseAllHelp(); }

void FrmMain::ShowHelpMenu(int button, const char* topic) {
  // Only the right button opens the help popup.
  if (button != kRightButton) return;
  // The topic is kept on the popup's entry and read when it is clicked, so the latest right click
  // decides which topic opens.
  mRMHelp.Tag = topic;
  shell_.PopupMenu(mRMHelpMain);
}

void FrmMain::Pic_MouseDown(int button) { ShowHelpMenu(button, "MXV316_Kap2.htm"); }
void FrmMain::frSettings_MouseDown(int button) { ShowHelpMenu(button, "MXV316_Kap4.htm"); }
void FrmMain::cmdCreate_MouseDown(int button) { ShowHelpMenu(button, "MXV316_Kap5.htm"); }

void FrmMain::Form_KeyDown(int& keyCode, int /*shift*/) {
  // F5 rebuilds the view with events allowed and leaves the output list unchanged.
  if (keyCode == kKeyF5) RefreshChannelList();
}

// Keys on the picture act as keys on the window.
void FrmMain::Pic_KeyDown(int& keyCode, int shift) { Form_KeyDown(keyCode, shift); }

}  // namespace mxv
