#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channellist/channel_view.h"
#include "channellist/list_view_control.h"
#include "core/autoplan.h"
#include "core/channel_table.h"
#include "core/plan.h"
#include "core/plan_check.h"
#include "core/programme_search.h"
#include "core/reference_data.h"
#include "devicefile/device_file.h"
#include "platform/app_error.h"
#include "storage/project_file.h"
#include "ui/app_state.h"
#include "ui/command_texts.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/settings_store.h"
#include "ui/shell.h"

namespace mxv {

class TransponderCatalogue;
class TransponderStore;

inline constexpr const char* kAppTitle = "MXV316_Configtool";
inline constexpr int kMinWindowWidth = 11400;  // twips
inline constexpr int kMinWindowHeight = 9000;  // twips
// The font a printout of the channel list asks for, where the printer has it.
inline constexpr const char* kPrintFontName = "Courier New";
inline constexpr int kPrintFontSize = 10;  // points
inline constexpr int kLnbCount = kLnbInputs;

struct FormOptions {
  std::string ProgramFolder;
  // The user's own transponder lists beside the data folder's ("" for none).
  std::string UserListsFolder;
  std::string TempDir;
  // A language chosen for this run only (command line); never stored.
  std::optional<int> Language;
};

// How the face draws the menus of the menu bar: as pictures of their texts,
// white on the window blue, with 60 twips of extra height and 105 of extra
// width, titles as wide as twice their caption length in blanks. Hidden menus
// keep the plain look.
struct MenuLook {
  bool Pictures = false;    // MakeMenuPictures has run
  bool Background = false;  // SetMenuBackground has run
  int Revision = 0;         // grows with every making of the pictures
  Rgb ForeColor = kMenuForeColor;
  Rgb BackColor = kMenuBackColor;
  int ExtraHeight = 60;  // twips
  int ExtraWidth = 105;  // twips
};

// inches x 1440.
constexpr float InchToTwips(float inches) { return 1440.0f * inches; }

// The main window without a toolkit: its controls as plain models, the
// program's state, and every event handler, named after its event.
class FrmMain : private TransponderDescriber {
 public:
  FrmMain(Shell& shell, SettingsStore& settings, FormOptions options);
  ~FrmMain() override;
  FrmMain(const FrmMain&) = delete;
  FrmMain& operator=(const FrmMain&) = delete;

  // ---- window events ----
  // False when a reference file stops the program (its message was shown).
  bool Form_Load();
  void Form_Resize();
  // cancel: the window stays open (the user kept a changed plan).
  void Form_QueryUnload(bool& cancel);
  void Form_Terminate();
  void Form_KeyDown(int& keyCode, int shift);

  // ---- menus ----
  void mRMxv_Click(int index);
  void mLng_Click(int index);
  void mEnd_Click();
  void mTM1_Click();
  void mHHelp_Click();
  void mHAbout_Click();
  void mRMHelp_Click();
  void mRMRtbHelp_Click();
  void mRMRtbUpd_Click() { RefreshChannelList(); }
  void mRMRtbDelLine_Click();
  void mRMRtbDel_Click();
  void mUndo_Click();
  void mRedo_Click();
  // Runs one event of the user's; when it changed the plan, the plan before
  // it becomes the step Undo goes back to. Events inside events count as one.
  void RunUserEvent(const std::function<void()>& handler);
  // Forgets every step: the plan the program starts with is no change.
  void ForgetEdits();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void mSave_Click();
  // Opens the plan check window beside the main window.
  void mPlanCheck_Click();
  // Opens the programme search box beside the main window.
  void mFindProgramme_Click();
  // Opens the dialog that plans from a list of wanted programmes.
  void mPlanFromProgrammes_Click();
  // Opens a device file named outside the program (the window's command
  // line, a file dropped on it) as the load command does, without its dialog.
  void OpenDeviceFile(const std::string& path);
  // Saves to the project's own file; asks for a name as Save As does when the
  // plan came from no project.
  void mSPrj_Click();
  void mSPrjAs_Click();
  // Opens the index-th of the recent projects, as Load Project opens a file.
  void mRecent_Click(std::size_t index);
  void mRecentClear_Click();
  void mLPrj_Click();
  // Opens a project file named outside the program as "Load Project" does,
  // without its dialog.
  void OpenProjectFile(const std::string& path);
  void mOpen_Click();
  void mExp_Click();
  void mPrint2_Click();

  // ---- LNB inputs and input area ----
  // A folder of transponder lists changed: the lists are read again.
  void ListsChanged();
  // The folders whose lists the window shows.
  const ListFolders& Lists() const { return state_.Lists; }
  // Whether an event of the user's is running (a change must wait for its end).
  bool InUserEvent() const { return eventDepth_ > 0; }
  void cbxSat_Click(int i);
  void cbxSatBd_Click(int i);
  void cbxLnbSel_Click() { FillInputChoices(); }
  void cbxUCh_Click();
  // Selects an output channel as a click on its line does, showing its own
  // transponder in the input area even when it is selected already.
  void SelectOutputChannel(int row);
  void cbxInFreq_GotFocus() { Tmr.Enabled = true; }
  void cbxInFreq_LostFocus() { Tmr.Enabled = false; }
  void txtInFreq_GotFocus() { txtInFreq.SelectAll(); }
  void txtInFreq_KeyPress(int& keyAscii);
  void Tmr_Timer();
  std::string InfoPanelText(const std::string& frequency);

  // ---- commands ----
  void cmdAdd_Click();
  void cmdRemove_Click();
  void cmdCreate_Click() { mSave_Click(); }

  // ---- mouse and keys ----
  void Pic_MouseDown(int button);
  void Pic_KeyDown(int& keyCode, int shift);
  void frSettings_MouseDown(int button);
  void cmdCreate_MouseDown(int button);
  void Rtb_Click();
  void Rtb_KeyDown(int& keyCode, int shift);
  void Rtb_KeyPress(int& keyAscii) { keyAscii = 0; }
  void Rtb_MouseDown(int button);

  // ---- operations other parts call ----
  // Applies a device file's bytes as the load command does after its dialog,
  // all or nothing: a refused file (no matching step either) throws AppError
  // before anything changes.
  void LoadDeviceFile(const std::string& bytes);
  // Writes the plan as a device file as the save command does after its
  // dialog: stamp from the Shell's clock, identification, refresh. Throws AppError.
  void WriteDeviceFile(const std::string& path);
  // The text of a file command's error box.
  std::string FileErrorText(const AppError& error, int cancelMessage, bool ownErrorPrefix) const;
  // Writes the whole working state into a project file as the save command
  // does after its dialog, keeping the file's other content. Throws AppError.
  void SaveProjectFile(const std::string& path);
  // Reads a project file as the load command does after its dialog, whole,
  // and only then sets the inputs, the step, the 24 slots and the view
  // without its header. Throws AppError with nothing changed.
  void LoadProjectFile(const std::string& path);
  // What Save Project would write now.
  ProjectContent CurrentProjectContent() const;
  // Whether the plan differs from what was last saved or loaded (as a
  // project or a device file), or from the start when neither happened.
  bool PlanChanged() const { return CurrentProjectContent() != savedPlan_; }
  // The window's title: the file the plan was last loaded from or saved as,
  // marked "*" when changed since, before the caption ("anlage1.cfg* – …").
  std::string WindowTitle() const;
  // The text of a project command's error box.
  std::string ProjectErrorText(const AppError& error, bool save) const;
  // The block before the list in an export (title 3105) or a print (3108):
  // title, date, 75 "-" and an empty line, each line ending in CR LF.
  std::string ReportHeader(int titleMessage) const;
  // Writes the view with its header as an RTF document, as the export command
  // does after its dialog; the view keeps LF line ends. Throws AppError.
  void ExportChannelList(const std::string& path);
  // Caption and text of the export's error box.
  std::string ExportErrorCaption(const AppError& error) const;
  std::string ExportErrorText(const AppError& error) const;
  // Prints the box's whole text in its font, inside margins in inches from
  // the paper edges, on the printer of the last printer dialog. Throws AppError.
  bool PrintRichText(const ListViewControl& box, float leftMargin, float topMargin,
                     float rightMargin, float bottomMargin);
  // The plan as the window holds it now: table, current map, the six inputs
  // as their lists show them, the catalogue and the step's name.
  PlanSubject PlanSubjectNow() const;
  // The programmes of every list whose names hold the text (the search box's
  // search; an empty text finds none).
  ProgrammeSearch FindProgrammes(const std::string& text);
  // Puts a found programme's transponder on the selected output channel as
  // Add does, through an input that already receives its satellite and band,
  // else the first unused input, set to them; with neither it says so and
  // nothing changes.
  void AddFoundProgramme(const ProgrammeHit& hit);
  // The plan check and the plan picture of that plan, in the current language.
  std::vector<PlanFinding> CheckCurrentPlan() const;
  std::string CurrentPlanSvg() const;
  // The question before a plan with errors is written: its first errors, how
  // many more there are, whether to write it anyway. "" without an error.
  std::string PlanErrorQuestion(const std::vector<PlanFinding>& findings) const;
  // ---- plan from programmes ----
  // The best plan for the wanted programmes over every list, on the step at
  // index: from scratch, or keeping the current plan's inputs and channels.
  // Nothing changes until it is applied. Throws ReferenceDataError when the
  // step's map cannot be read.
  AutoplanResult PlanFromProgrammes(const std::vector<std::string>& wanted, bool keepCurrent,
                                    int step) const;
  // The check and the picture of a plan made so, in the current language.
  std::vector<PlanFinding> CheckPlanOf(const Plan& plan) const;
  std::string PlanSvgOf(const Plan& plan) const;
  // Makes the plan made the window's plan, as a change like any other: the
  // inputs chosen as a user chooses them, the step, the channels.
  void ApplyPlanFromProgrammes(const Plan& made);

  void SelectFrequencyStep(int index);
  // Whether the user lets the step at index remove the channels it has no
  // output for (true when it removes none).
  bool ConfirmStepChange(int index);
  void RefreshFrequencyStepCaptions();
  void RefreshChannelList();
  void FillInputChoices();
  void SelectChannelBlock();
  void ShowChannelInput();
  std::string CurrentRasterName() const;
  // The help file of the current language; "" for a language without one.
  std::string HelpFilePath() const;
  void ShowHelpContents();
  void ShowHelpTopic(const std::string& topic);
  void CloseAllHelp();
  std::string GetMessageText(int number) const;

  // Sets the window's outer size in twips as the window system does; the
  // resize rules run at once.
  void SetWindowSize(int width, int height);
  // The face reports the size of borders, title and menu bar (twips).
  void SetFrameSize(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
  }
  int ScaleWidth() const { return WindowWidth - frameWidth_; }
  int ScaleHeight() const { return WindowHeight - frameHeight_; }

  AppState& State() { return state_; }
  const AppState& State() const { return state_; }
  bool Ended() const { return ended_; }
  TransponderStore& Store() { return *store_; }
  // The satellite and band each input last accepted: the plan's.
  std::array<int, kLnbCount> PreviousSatelliteIndex() const;
  std::array<int, kLnbCount> PreviousBandIndex() const;

  // ---- the window and its controls ----
  std::string Caption = "MXV316";
  std::string IconPath;
  BgrColor BackColor = kWindowBlue;
  int WindowLeft = 165, WindowTop = 855, WindowWidth = 11895, WindowHeight = 8625;
  bool Minimized = false;
  MousePointer Pointer = MousePointer::kDefault;
  MenuLook Menus;

  TextBox txtPrgInf;
  Timer Tmr;
  PictureBox Pic;
  ListViewControl Rtb;
  Control RtbGeometry;  // position and size of Rtb inside Pic
  Frame frSettings;
  Label lblUTp, lblLnbSel, lblInFreq;
  ComboBox cbxUCh, cbxLnbSel, cbxInFreq;
  TextBox txtInFreq;
  Button cmdAdd, cmdRemove, cmdCreate;
  std::array<Label, kLnbCount> lblSAT, lblSatBd;
  std::array<ComboBox, kLnbCount> cbxSat, cbxSatBd;
  DialogSettings cDlg;

  // Menus; MenuBar() lists the top-level entries in order.
  MenuItem mFile, mLPrj, mSPrj, mSPrjAs, mFLine1, mOpen, mSave, mPlanCheck, mFindProgramme,
      mPlanFromProgrammes, mFLine2, mExp, mFLine3, mPrint2, mFLine4, mEnd;
  // The recent projects: up to kRecentProjects entries, then a line and "Clear list".
  MenuItem mRecentMain, mRecentLine, mRecentClear;
  std::array<MenuItem, kRecentProjects> mRecent;
  MenuItem mEdit, mUndo, mRedo;
  MenuItem mRMain;
  std::deque<MenuItem> mRMxv;  // grows at start-up; a deque keeps the entries in place
  MenuItem mLngMain;
  std::array<MenuItem, 3> mLng;
  MenuItem mAbout, mHHelp, mHLine1, mHAbout;
  MenuItem mTM, mTM1, mTM2, mTML1, mTM3, mTM4, mTM5, mTML2, mTM6;
  MenuItem mRMRtbMain, mRMRtbUpd, mRMRtbLine1, mRMRtbDelLine, mRMRtbDel, mRMRtbLine2, mRMRtbHelp;
  MenuItem mRMHelpMain, mRMHelp;
  std::vector<MenuItem*> MenuBar();

 private:
  void BuildControls();
  void BuildMenus();
  void ApplyLanguage();
  void MakeMenuPictures();
  void SetMenuBackground();
  void RemakeMenuPictures();
  void ShowFatal(const std::string& message);
  void LoadChannelMap(int index);
  void ShowHelpMenu(int button, const char* topic);
  void WriteViewFile(bool fillOutputList);
  std::string MakeViewBytes(bool fillOutputList, bool letEventsRun, bool withHeader = true);
  void ShowViewBytes(const std::string& bytes);
  ViewSource MakeViewSource();
  std::string ViewHeaderText() const;
  void ShowDialog(bool save, FileKind kind);
  // The save dialog until the chosen file is new or may be overwritten (3008:
  // No asks again); false when the user cancels. letEventsRun after the dialog.
  bool ChooseSaveFile(BusyPointer& busy, bool letEventsRun, FileKind kind);
  // LastFolder and LastFileName from a chosen path, as after a dialog.
  void RememberFile(const std::string& path, FileKind kind);
  // The name a dialog of the kind suggests: the last of that kind.
  std::string SuggestedName(FileKind kind) const;
  // Before the plan is given up (close, Exit): a changed plan is offered
  // for saving as a project. False when the user keeps it: Cancel, or a
  // save that was cancelled or failed.
  bool SaveChangedPlan();
  // Before a load: the save question for a changed plan, kMsgPlanNotEmpty for an
  // unchanged one that is not empty. False when the plan must stay.
  bool ConfirmReplacePlan();
  // The current plan counts as saved or loaded.
  void MarkPlanSaved() { savedPlan_ = CurrentProjectContent(); }
  // The Save Project command; true when the file was written. asking: the
  // name is asked for even when the plan has its project file.
  bool SaveProject(bool asking = false);
  void ApplyProjectContent(const ProjectContent& content);
  void LoadRecentProjects();
  // The project opened or saved goes first in the list, which is stored at once.
  void AddRecentProject(const std::string& path);
  void ShowRecentProjects();
  DeviceFilePlan MakeDevicePlan(int stamp) const;
  bool ChooseDeviceFile(std::string& bytes, BusyPointer& busy);
  // False when the plan has errors and the user would rather not write it.
  bool ConfirmPlanErrors();
  std::string DescribeTransponder(const std::string& freq,
                                  const std::string& satelliteName) override;
  void SwitchToFreeEntry();
  // An input's satellite (or band) chosen as index, as a user's pick does.
  void ChangeInput(int i, int index, bool isBand);
  // Sets input i to the satellite and band, asking (message) first when that
  // clears planned channels; false when the user keeps them.
  bool SetInput(int i, int sat, int band, int message);
  // The place of input i's satellite in the listing.
  int InputSatellite(int i) const;
  // The lists of input i show what the plan has.
  void RefreshInputControls(int i);
  bool Busy() const { return Pointer != MousePointer::kDefault; }
  void RemoveRow(int row);
  // Selects the next channel's lines (direction 1) or the previous ones (-1).
  void MoveToChannel(int direction);
  void PlaceCaretAtChannel(int row, int number);
  int ChannelNumberOfSelection() const;
  MsgAnswer Info(int message, const std::string& caption, MsgButtons buttons = MsgButtons::kOk);
  void ShowFileError(const AppError& error, int cancelMessage, bool ownErrorPrefix);
  void ShowProjectError(const AppError& error, bool save);
  void SetProjectDialog(int title);

  Shell& shell_;
  SettingsStore& settings_;
  FormOptions options_;
  AppState state_;
  std::unique_ptr<TransponderStore> store_;
  std::unique_ptr<TransponderCatalogue> catalogue_;
  std::string lastInfoText_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  ProjectContent savedPlan_;
  std::string documentPath_;  // that file; "" before the first
  bool documentIsProject_ = false;
  std::vector<std::string>
      recentProjects_;  // the latest first  // and it is a project, which Save writes again
  bool ended_ = false;
  // The plans before each change, and those undone, the latest last.
  std::vector<Plan> undo_, redo_;
  int eventDepth_ = 0;
  bool restoring_ = false;  // an Undo or Redo is the change, not a new step
  void RestorePlan(Plan plan);
  void ShowUndoState();
  bool writingView_ = false;
  bool viewStale_ = false;
};

}  // namespace mxv
