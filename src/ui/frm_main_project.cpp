// Saving and loading the whole working state as a project file.
#include <string>

#include "platform/files.h"
#include "storage/project_file.h"
#include "ui/frm_main.h"

namespace mxv {
namespace {

// The name the save dialog proposes: the last one without a three-letter extension.
std::string WithoutExtension(const std::string& name) {
  // A dot is looked for only at the fourth-to-last character. "plan.cfg" (size 8) has it at 4 and
  // gives "plan"; names shorter than four characters stay as they are.
  const std::size_t dot = name.size() >= 4 ? name.size() - 4 : std::string::npos;
  // A separator after the dot means the dot is in a folder name. For example, "a.b/c" keeps its
  // full name.
  if (dot == std::string::npos || name[dot] != '.' ||
      name.find_first_of("/\\", dot) != std::string::npos)
    return name;
  return name.substr(0, dot);
}

}  // namespace

// Shared by the save and the open dialogs. It falls back to the current folder when no folder is
// remembered.
void FrmMain::SetProjectDialog(int title) {
  cDlg.Filter = "*.cfg (Config-Files)|*.cfg|*.* (all Files)|*.*";
  cDlg.DialogTitle = GetMessageText(title);
  cDlg.InitDir = state_.LastFolder.empty() ? CurrentFolder() : state_.LastFolder;
  cDlg.CancelError = true;
}

std::string FrmMain::ProjectErrorText(const AppError& error, bool save) const {
  return mxv::ProjectErrorText(error, save, state_.CurrentLanguage);
}

// The last file name is cleared, so a failed file is not offered again.
void FrmMain::ShowProjectError(const AppError& error, bool save) {
  shell_.MsgBox(ProjectErrorText(error, save), Caption + GetMessageText(kMsgErrorCaption),
                MsgIcon::kInformation, MsgButtons::kOk);
  state_.LastFileName.clear();
}

void FrmMain::mSPrj_Click() { SaveProject(); }

void FrmMain::mSPrjAs_Click() { SaveProject(true); }

// Asks for a name when asked to, when the document is not a project, or when it has no path.
// Otherwise it saves to documentPath_ after recording it as the last file. It returns false on
// cancel or on an error, and the error is shown unless it is a cancel.
bool FrmMain::SaveProject(bool asking) {
  BusyPointer busy(Pointer);
  try {
    std::string path = documentPath_;
    if (asking || !documentIsProject_ || path.empty()) {
      SetProjectDialog(kMsgSaveProjectTitle);
      cDlg.FileName = WithoutExtension(SuggestedName(FileKind::kProject));
      if (!ChooseSaveFile(busy, true, FileKind::kProject)) return false;
      path = state_.LastFolder + state_.LastFileName;
    } else {
      busy.Set(MousePointer::kArrowHourglass);
      RememberFile(path, FileKind::kProject);
    }
    SaveProjectFile(path);
    busy.Release();
    Info(kMsgSettingsSaved, Caption);
    return true;
  } catch (const AppError& e) {
    busy.Release();
    if (!e.IsCancel()) ShowProjectError(e, true);
    return false;
  }
}

// True means the caller may go on. Yes goes on only if the save succeeds, No goes on without
// saving, and any other answer stops.
bool FrmMain::SaveChangedPlan() {
  if (!PlanChanged()) return true;
  switch (Info(kMsgSaveChangedPlan, kAppTitle, MsgButtons::kYesNoCancel)) {
    case MsgAnswer::kYes:
      return SaveProject();
    case MsgAnswer::kNo:
      return true;
    default:
      return false;
  }
}

// The save question already asks about a changed plan; an unchanged one is
// on disk, but the user still confirms that the list he sees goes.
bool FrmMain::ConfirmReplacePlan() {
  if (PlanChanged()) return SaveChangedPlan();
  // An empty table needs no confirmation.
  if (ChannelTableIsEmpty(state_.Plan.Table)) return true;
  return Info(kMsgPlanNotEmpty, kAppTitle, MsgButtons::kOkCancelDefaultCancel) == MsgAnswer::kOk;
}

ProjectContent FrmMain::CurrentProjectContent() const { return ProjectContentOf(state_.Plan); }

// The saved content, the path and the project flag change only after WriteProjectFile returns. A
// throwing write leaves them as they were.
void FrmMain::SaveProjectFile(const std::string& path) {
  const ProjectContent content = CurrentProjectContent();
  WriteProjectFile(path, content);
  savedPlan_ = content;
  documentPath_ = path;
  documentIsProject_ = true;
  AddRecentProject(path);
}

// The replace question comes before the dialog. An AppError marked as a cancel ends the load
// quietly, and any other is shown.
void FrmMain::mLPrj_Click() {
  BusyPointer busy(Pointer);
  try {
    if (!ConfirmReplacePlan()) return;
    SetProjectDialog(kMsgOpenProjectTitle);
    cDlg.FileName = SuggestedName(FileKind::kProject);
    ShowDialog(false, FileKind::kProject);
    busy.Set(MousePointer::kArrowHourglass);
    // Lets pending events run between the dialog closing and the load.
    shell_.DoEvents();
    LoadProjectFile(state_.LastFolder + state_.LastFileName);
    // When ended_ is set during the load, no success message follows.
    if (ended_) return;
    busy.Release();
    Info(kMsgSettingsLoaded, Caption);
  } catch (const AppError& e) {
    busy.Release();
    if (e.IsCancel()) return;
    ShowProjectError(e, false);
  }
}

// Loads a given path without a dialog. Every AppError here is shown, cancel or not.
void FrmMain::OpenProjectFile(const std::string& path) {
  BusyPointer busy(Pointer);
  try {
    if (!ConfirmReplacePlan()) return;
    // The next dialog starts where this file is, as after a dialog.
    RememberFile(path, FileKind::kProject);
    busy.Set(MousePointer::kArrowHourglass);
    LoadProjectFile(path);
    if (ended_) return;
    busy.Release();
    Info(kMsgSettingsLoaded, Caption);
  } catch (const AppError& e) {
    busy.Release();
    ShowProjectError(e, false);
  }
}

// The reader gets the current satellite names and the number of frequency steps. The document path
// is recorded only if the load did not set ended_.
void FrmMain::LoadProjectFile(const std::string& path) {
  ApplyProjectContent(
      ReadProjectFile(path, state_.SatelliteNames, static_cast<int>(state_.StepNames.size())));
  if (ended_) return;
  documentPath_ = path;
  documentIsProject_ = true;
  AddRecentProject(path);
}

std::string FrmMain::WindowTitle() const {
  if (documentPath_.empty()) return Caption;
  // An asterisk follows the file name while PlanChanged is true.
  return FileNameOf(documentPath_) + (PlanChanged() ? "*" : "") + " \xE2\x80\x93 " +
         Caption;  // an en dash
}

// Sets each input's satellite and then its band through ChangeInput. MissingList is copied
// afterwards because SetInput clears it when the satellite changes.
void FrmMain::ApplyProjectContent(const ProjectContent& content) {
  // The old plan goes first, so that no new input clashes with its entries.
  ClearChannelTable(state_.Plan.Table);
  for (int n = 0; n < kLnbCount; ++n) {
    ChangeInput(n, SatelliteIndexOf(state_.SatelliteNames, content.Inputs[n].Satellite), false);
    ChangeInput(n, content.Inputs[n].Band, true);
    state_.Plan.Inputs[n].MissingList = content.Inputs[n].MissingList;
  }
  SelectFrequencyStep(content.Step);
  if (ended_) return;
  // The slots arrive only after the inputs and the step are set, since those steps ran against the
  // cleared table.
  state_.Plan.Table = content.Slots;
  // The loaded plan is shown without the header, until the next refresh.
  ShowViewBytes(MakeViewBytes(false, false, false));
  // Last, so the freshly loaded plan counts as saved.
  MarkPlanSaved();
}

}  // namespace mxv
