// Writing and reading the converter's device data file from the main form.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "devicefile/device_file.h"
#include "devicefile/device_plan.h"
#include "platform/files.h"
#include "ui/frm_main.h"

namespace mxv {
namespace {

constexpr const char* kDefaultDeviceFileName = "MXV316CL.HEX";
constexpr int kErrEmptyList = 2023;
// The question before a plan with errors is written names this many of them.
constexpr std::size_t kListedPlanErrors = 5;

}  // namespace

void FrmMain::ShowDialog(bool save, FileKind kind) {
  const bool chosen = save ? shell_.ShowSave(cDlg) : shell_.ShowOpen(cDlg);
  if (!chosen && cDlg.CancelError) {
    throw AppError(kErrDialogCancelled, "CommonDialog", "Cancel was selected.");
  }
  // A name typed without an extension is one of the kind saved, which its
  // own dialog then finds again.
  if (chosen && save) cDlg.FileName = WithKindExtension(cDlg.FileName, kind);
  RememberFile(cDlg.FileName, kind);
}

std::string FrmMain::SuggestedName(FileKind kind) const {
  const std::string& last = state_.LastNameOfKind[static_cast<std::size_t>(kind)];
  if (!last.empty() || kind != FileKind::kDeviceFile) return last;
  return kDefaultDeviceFileName;
}

bool FrmMain::ChooseSaveFile(BusyPointer& busy, bool letEventsRun, FileKind kind) {
  for (;;) {
    ShowDialog(true, kind);
    busy.Set(MousePointer::kArrowHourglass);
    if (letEventsRun) shell_.DoEvents();
    if (!FileExists(cDlg.FileName)) return true;
    // Yes keeps the old file until the new one replaces it whole. A file of
    // another kind is named as such: an export over the device file is no
    // mere update of it.
    const ReplaceQuestion question =
        ReplaceQuestionFor(cDlg.FileName, kind, state_.CurrentLanguage);
    const MsgAnswer answer =
        shell_.MsgBox(question.Text, kAppTitle,
                      question.OtherKind ? MsgIcon::kExclamation : MsgIcon::kInformation,
                      MsgButtons::kYesNoCancelDefaultNo);
    if (answer == MsgAnswer::kYes) return true;
    if (answer != MsgAnswer::kNo) {
      return false;
    }
  }
}

void FrmMain::RememberFile(const std::string& path, FileKind kind) {
  state_.LastNameOfKind[static_cast<std::size_t>(kind)] = path;
  state_.LastFolder = FolderOf(path);
  state_.LastFileName = FileNameOf(path);
}

std::string FrmMain::FileErrorText(const AppError& error, int cancelMessage,
                                   bool ownErrorPrefix) const {
  return mxv::FileErrorText(error, cancelMessage, ownErrorPrefix, state_.CurrentLanguage);
}

void FrmMain::ShowFileError(const AppError& error, int cancelMessage, bool ownErrorPrefix) {
  const MsgIcon icon =
      error.IsOwnError() && ownErrorPrefix ? MsgIcon::kError : MsgIcon::kInformation;
  shell_.MsgBox(FileErrorText(error, cancelMessage, ownErrorPrefix),
                Caption + GetMessageText(kMsgErrorCaption), icon, MsgButtons::kOk);
  state_.LastFileName.clear();
}

DeviceFilePlan FrmMain::MakeDevicePlan(int stamp) const {
  return DeviceFilePlanOf(state_.Plan, state_.Raster[state_.Plan.Step], stamp);
}

void FrmMain::mSave_Click() {
  if (Busy()) return;
  BusyPointer busy(Pointer);
  try {
    if (Rtb.Text().empty()) {
      throw AppError(kErrEmptyList, "Main Form", "Channel list is empty. Data not saved.");
    }
    // A plan no device file can hold (a project file may name an input the
    // converter lacks) is refused before the user picks a file for it.
    if (const std::string problem = DevicePlanProblem(MakeDevicePlan(0)); !problem.empty()) {
      throw AppError(kErrBadDeviceFile, "Main Form", problem);
    }
    if (!ConfirmPlanErrors()) return;
    cDlg.Filter = "*.hex (Data-Files)|*.hex|*.* (all Files)|*.*";
    cDlg.DialogTitle = GetMessageText(kMsgSaveDeviceFileTitle);
    cDlg.InitDir = state_.LastFolder.empty() ? JoinPath(CurrentFolder(), "") : state_.LastFolder;
    cDlg.FileName = SuggestedName(FileKind::kDeviceFile);
    cDlg.CancelError = true;
    if (!ChooseSaveFile(busy, true, FileKind::kDeviceFile)) return;
    WriteDeviceFile(cDlg.FileName);
    busy.Release();
    Info(kMsgDataSaved, Caption);
  } catch (const AppError& e) {
    busy.Release();
    if (e.IsCancel()) return;
    ShowFileError(e, kMsgSavingDataCanceled, true);
  }
}

std::string FrmMain::PlanErrorQuestion(const std::vector<PlanFinding>& findings) const {
  std::string errors;
  std::size_t count = 0;
  for (const PlanFinding& finding : findings) {
    if (finding.Severity != PlanSeverity::kError) continue;
    if (++count <= kListedPlanErrors) errors += finding.Text(state_.CurrentLanguage) + "\r\n";
  }
  if (count > kListedPlanErrors)
    errors +=
        WithValues(GetMessageText(kMsgMoreErrors), {std::to_string(count - kListedPlanErrors)}) +
        "\r\n";
  return count == 0 ? std::string() : WithValues(GetMessageText(kMsgPlanErrorsQuestion), {errors});
}

// A plan the check finds errors in is written only when the user says so; No
// leads to the plan check, where each error can be looked at.
bool FrmMain::ConfirmPlanErrors() {
  const std::string question = PlanErrorQuestion(CheckCurrentPlan());
  if (question.empty()) return true;
  if (shell_.MsgBox(question, kAppTitle, MsgIcon::kExclamation, MsgButtons::kYesNoDefaultNo) ==
      MsgAnswer::kYes)
    return true;
  shell_.ShowPlanCheck();
  return false;
}

void FrmMain::WriteDeviceFile(const std::string& path) {
  const std::string bytes = EncodePlanFile(state_.Plan, state_.Raster[state_.Plan.Step],
                                           MakeFileStamp(shell_.SecondsSinceMidnight()));
  // The plan now names the file it was written as, as a loaded file does.
  state_.Plan.FileInfoText = DecodeDeviceFile(bytes).Content.FileInfoText();
  // The old file is replaced only by a complete new one.
  WriteFileAtomically(path, bytes);
  MarkPlanSaved();
  documentPath_ = path;
  documentIsProject_ = false;
  RefreshChannelList();
}

// Reads the chosen device file, asking again while its size is wrong. False
// when the user gives up.
bool FrmMain::ChooseDeviceFile(std::string& bytes, BusyPointer& busy) {
  for (;;) {
    ShowDialog(false, FileKind::kDeviceFile);
    busy.Set(MousePointer::kArrowHourglass);
    shell_.DoEvents();
    bytes = ReadDeviceFileBytes(cDlg.FileName);
    if (!bytes.empty()) return true;
    busy.Release();
    if (Info(kMsgWrongFile, Caption, MsgButtons::kYesNo) != MsgAnswer::kYes) return false;
  }
}

void FrmMain::mOpen_Click() {
  if (Busy()) return;
  BusyPointer busy(Pointer);
  try {
    if (!ConfirmReplacePlan()) return;
    cDlg.Filter = "*.hex (Data-Files)|*.hex|*.old (old Data-Files)|*.old|*.* (all Files)|*.*|";
    cDlg.DialogTitle = GetMessageText(kMsgOpenDeviceFileTitle);
    cDlg.InitDir = state_.LastFolder.empty() ? CurrentFolder() : state_.LastFolder;
    cDlg.FileName = SuggestedName(FileKind::kDeviceFile);
    cDlg.CancelError = true;
    std::string bytes;
    if (!ChooseDeviceFile(bytes, busy)) return;
    LoadDeviceFile(bytes);
    if (ended_) return;
    busy.Release();
    Info(kMsgSettingsLoaded, Caption);
  } catch (const AppError& e) {
    busy.Release();
    if (e.IsCancel()) return;
    ShowFileError(e, kMsgLoadingCanceled, false);
  }
}

void FrmMain::OpenDeviceFile(const std::string& path) {
  if (Busy()) return;
  BusyPointer busy(Pointer);
  try {
    if (!ConfirmReplacePlan()) return;
    // The next dialog starts where this file is, as after a dialog.
    RememberFile(path, FileKind::kDeviceFile);
    busy.Set(MousePointer::kHourglass);
    const std::string bytes = ReadDeviceFileBytes(path);
    if (bytes.empty()) {
      busy.Release();
      Info(kMsgWrongFile, Caption);
      state_.LastFileName.clear();
      return;
    }
    LoadDeviceFile(bytes);
    if (ended_) return;
    busy.Release();
    Info(kMsgSettingsLoaded, Caption);
  } catch (const AppError& e) {
    busy.Release();
    ShowFileError(e, kMsgLoadingCanceled, false);
  }
}

void FrmMain::LoadDeviceFile(const std::string& bytes) {
  const AcceptedDeviceFile accepted = AcceptDeviceFile(bytes, state_.Raster);
  Plan loaded = state_.Plan;
  ApplyDeviceFile(loaded, accepted.Content, state_.SatelliteNames);

  // The old plan goes first, so that no new input clashes with its entries;
  // each input is then chosen as a user chooses it.
  ClearChannelTable(state_.Plan.Table);
  state_.Plan.FileInfoText = loaded.FileInfoText;
  for (int k = 0; k < kLnbCount; ++k) {
    ChangeInput(k, loaded.Inputs[k].Band, true);
    ChangeInput(k, kSatUserDefined, false);
    ChangeInput(k, InputSatelliteIndex(loaded, state_.SatelliteNames, k), false);
    state_.Plan.Inputs[k].MissingList = loaded.Inputs[k].MissingList;
  }
  state_.Plan.Table = loaded.Table;
  // Every step whose sum matches is selected in turn, the last one staying.
  for (const int r : accepted.Steps) {
    SelectFrequencyStep(r);
    if (ended_) return;
  }
  MarkPlanSaved();
  documentPath_ = state_.LastNameOfKind[static_cast<std::size_t>(FileKind::kDeviceFile)];
  documentIsProject_ = false;
}

}  // namespace mxv
