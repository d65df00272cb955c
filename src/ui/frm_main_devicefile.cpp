// Writing and reading the converter's device data file from the main form.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "devicefile/device_file.h"
#include "platform/files.h"
#include "ui/frm_main.h"

namespace mxv {
namespace {

constexpr const char* kDefaultDeviceFileName = "MXV316CL.HEX";
constexpr int kErrEmptyList = 2023;
constexpr int kErrNoStep = 2024;
constexpr int kErrBadDeviceFile = 2025;
// The question before a plan with errors is written names this many of them.
constexpr std::size_t kListedPlanErrors = 5;

// text with its "%1" replaced by value.
std::string WithValue(std::string text, const std::string& value) {
  if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The first slot whose satellite frequency, derived as the load derives it,
// would not fit its 16-bit field; -1 when every slot fits.
int FirstSlotOutOfRange(const DeviceFileContent& content) {
  for (int s = 0; s < kSlotCount; ++s) {
    const DeviceChannelItem& item = content.Channels[s];
    // A free slot takes the first input's band, as the load does.
    const int input = std::max(LnbInputIndex(item.Lnb), 0);
    if (!SatFreqFitsIf(item.IfFreq, content.BandIndexes[input])) return s;
  }
  return -1;
}

}  // namespace

void FrmMain::ShowDialog(bool save) {
  const bool chosen = save ? shell_.ShowSave(cDlg) : shell_.ShowOpen(cDlg);
  if (!chosen && cDlg.CancelError) {
    throw AppError(kErrDialogCancelled, "CommonDialog", "Cancel was selected.");
  }
  RememberFile(cDlg.FileName);
}

bool FrmMain::ChooseSaveFile(bool letEventsRun) {
  for (;;) {
    ShowDialog(true);
    Pointer = MousePointer::kArrowHourglass;
    if (letEventsRun) shell_.DoEvents();
    if (!FileExists(cDlg.FileName)) return true;
    // Yes keeps the old file until the new one replaces it whole.
    const MsgAnswer answer = Info(3008, kAppTitle, MsgButtons::kYesNoCancel);
    if (answer == MsgAnswer::kYes) return true;
    if (answer != MsgAnswer::kNo) {
      Pointer = MousePointer::kDefault;
      return false;
    }
  }
}

void FrmMain::RememberFile(const std::string& path) {
  state_.LastFolder = FolderOf(path);
  state_.LastFileName = FileNameOf(path);
}

std::string FrmMain::FileErrorText(const AppError& error, int cancelMessage,
                                   bool ownErrorPrefix) const {
  const std::string text = std::to_string(error.Number()) + GetMessageText(3023) + error.Source() +
                           "\r\n" + error.Description();
  if (!error.IsOwnError()) return text + "\r\n" + GetMessageText(cancelMessage);
  return ownErrorPrefix ? "System Error:  " + text : text;
}

void FrmMain::ShowFileError(const AppError& error, int cancelMessage, bool ownErrorPrefix) {
  const MsgIcon icon =
      error.IsOwnError() && ownErrorPrefix ? MsgIcon::kError : MsgIcon::kInformation;
  shell_.MsgBox(FileErrorText(error, cancelMessage, ownErrorPrefix), Caption + GetMessageText(3024),
                icon, MsgButtons::kOk);
  state_.LastFileName.clear();
}

DeviceFilePlan FrmMain::MakeDevicePlan(int stamp) const {
  DeviceFilePlan plan;
  for (int s = 0; s < kSlotCount; ++s) {
    plan.Channels[s] = DeviceChannelItem{state_.Table[s].Lnb, state_.Table[s].IfFreq};
  }
  const RasterRow& row = state_.Raster[state_.CurrentRasterIndex];
  for (int j = 0; j < kStepValueCount; ++j) plan.StepValues[j] = row[j];
  for (int k = 0; k < kLnbCount; ++k) {
    plan.SatelliteNames[k] = cbxSat[k].Text();
    plan.BandIndexes[k] = cbxSatBd[k].ListIndex();
  }
  plan.Stamp = stamp;
  return plan;
}

void FrmMain::mSave_Click() {
  if (Busy()) return;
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
    cDlg.DialogTitle = GetMessageText(3104);
    cDlg.InitDir = state_.LastFolder.empty() ? JoinPath(CurrentFolder(), "") : state_.LastFolder;
    cDlg.FileName = kDefaultDeviceFileName;
    cDlg.CancelError = true;
    if (!ChooseSaveFile(true)) return;
    WriteDeviceFile(cDlg.FileName);
    Pointer = MousePointer::kDefault;
    Info(3019, Caption);
  } catch (const AppError& e) {
    Pointer = MousePointer::kDefault;
    if (e.IsCancel()) return;
    ShowFileError(e, 3020, true);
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
    errors += WithValue(GetMessageText(3028), std::to_string(count - kListedPlanErrors)) + "\r\n";
  return count == 0 ? std::string() : WithValue(GetMessageText(3027), errors);
}

// A plan the check finds errors in is written only when the user says so; No
// leads to the plan check, where each error can be looked at.
bool FrmMain::ConfirmPlanErrors() {
  const std::string question = PlanErrorQuestion(CheckCurrentPlan());
  if (question.empty()) return true;
  if (shell_.MsgBox(question, kAppTitle, MsgIcon::kExclamation, MsgButtons::kYesNo) ==
      MsgAnswer::kYes)
    return true;
  shell_.ShowPlanCheck();
  return false;
}

void FrmMain::WriteDeviceFile(const std::string& path) {
  const DeviceFilePlan plan = MakeDevicePlan(MakeFileStamp(shell_.SecondsSinceMidnight()));
  std::string bytes;
  try {
    bytes = EncodeDeviceFile(plan);
  } catch (const std::exception& e) {
    throw AppError(kErrBadDeviceFile, "Main Form", e.what());
  }
  // The identification is the header text (bytes 0..19) and the version.
  state_.FileInfoText = BytesToText(bytes, 0, 19) + std::to_string(plan.Version.Major) + "." +
                        std::to_string(plan.Version.Minor) + "." +
                        std::to_string(plan.Version.Revision);
  // The old file is replaced only by a complete new one.
  WriteFileAtomically(path, bytes);
  MarkPlanSaved();
  RefreshChannelList();
}

// Reads the chosen device file, asking again while its size is wrong. False
// when the user gives up.
bool FrmMain::ChooseDeviceFile(std::string& bytes) {
  for (;;) {
    ShowDialog(false);
    Pointer = MousePointer::kArrowHourglass;
    shell_.DoEvents();
    bytes = ReadDeviceFileBytes(cDlg.FileName);
    if (!bytes.empty()) return true;
    Pointer = MousePointer::kDefault;
    if (Info(3017, Caption, MsgButtons::kYesNo) != MsgAnswer::kYes) return false;
  }
}

void FrmMain::mOpen_Click() {
  if (Busy()) return;
  try {
    if (!ConfirmReplacePlan()) return;
    cDlg.Filter = "*.hex (Data-Files)|*.hex|*.old (old Data-Files)|*.old|*.* (all Files)|*.*|";
    cDlg.DialogTitle = GetMessageText(3103);
    cDlg.InitDir = state_.LastFolder.empty() ? CurrentFolder() : state_.LastFolder;
    cDlg.FileName = kDefaultDeviceFileName;
    cDlg.CancelError = true;
    std::string bytes;
    if (!ChooseDeviceFile(bytes)) return;
    LoadDeviceFile(bytes);
    if (ended_) return;
    Pointer = MousePointer::kDefault;
    Info(3013, Caption);
  } catch (const AppError& e) {
    Pointer = MousePointer::kDefault;
    if (e.IsCancel()) return;
    ShowFileError(e, 3014, false);
  }
}

void FrmMain::OpenDeviceFile(const std::string& path) {
  if (Busy()) return;
  try {
    if (!ConfirmReplacePlan()) return;
    // The next dialog starts where this file is, as after a dialog.
    RememberFile(path);
    Pointer = MousePointer::kHourglass;
    const std::string bytes = ReadDeviceFileBytes(path);
    if (bytes.empty()) {
      Pointer = MousePointer::kDefault;
      Info(3017, Caption);
      state_.LastFileName.clear();
      return;
    }
    LoadDeviceFile(bytes);
    if (ended_) return;
    Pointer = MousePointer::kDefault;
    Info(3013, Caption);
  } catch (const AppError& e) {
    Pointer = MousePointer::kDefault;
    ShowFileError(e, 3014, false);
  }
}

void FrmMain::LoadDeviceFile(const std::string& bytes) {
  const DecodeResult decoded = DecodeDeviceFile(bytes);
  if (decoded.Problem != DeviceFileProblem::kNone) {
    throw AppError(kErrBadDeviceFile, "Main Form/Open", decoded.Message);
  }
  const DeviceFileContent& content = decoded.Content;
  // A satellite frequency must fit its 16-bit field; refuse before anything changes.
  if (const int s = FirstSlotOutOfRange(content); s >= 0) {
    throw AppError(kErrOverflow, "Main Form/Open",
                   "Overflow: IF frequency " + std::to_string(content.Channels[s].IfFreq) +
                       " of slot " + std::to_string(s) + " at offset " +
                       std::to_string(ChannelWordOffset(s)) + ".");
  }
  // Every step whose sum matches is selected in turn, the last one staying.
  std::vector<int> steps;
  for (std::size_t r = 0; r < state_.Raster.size(); ++r) {
    if (state_.Raster[r][9] == content.StepSum) steps.push_back(static_cast<int>(r));
  }
  if (steps.empty()) {
    throw AppError(kErrNoStep, "Main Form/Open",
                   "HEX-File didn't meets any frequency raster.\r\nFile-Type not supported. "
                   "Reading aborted.");
  }

  // The inputs' satellites and the slots as they will be, worked out first.
  std::array<int, kLnbCount> satellites{};
  for (int k = 0; k < kLnbCount; ++k) {
    satellites[k] = 1;  // a name the list does not hold: user-defined
    for (int i = 0; i < cbxSat[k].ListCount(); ++i) {
      if (cbxSat[k].Item(i) == content.SatelliteNames[k]) {
        satellites[k] = i;
        break;
      }
    }
  }
  ChannelTable table{};
  for (int s = 0; s < kSlotCount; ++s) {
    const DeviceChannelItem& item = content.Channels[s];
    // A free slot takes the first input's band and satellite.
    const int source = std::max(LnbInputIndex(item.Lnb), 0);
    const int band = content.BandIndexes[source];
    ChannelEntry& e = table[s];
    e.Lnb = item.Lnb;
    e.IfFreq = item.IfFreq;
    e.SatFreq = SatFreqFromIf(item.IfFreq, band);
    e.SatIndex = static_cast<std::int16_t>(satellites[source]);
    e.BandIndex = static_cast<std::int16_t>(band);
  }

  // The old plan goes first, so that no new input clashes with its entries.
  ClearChannelTable(state_.Table);
  state_.FileInfoText = content.FileInfoText();
  for (int k = 0; k < kLnbCount; ++k) {
    cbxSatBd[k].SetListIndex(content.BandIndexes[k]);
    cbxSat[k].SetListIndex(1);
    cbxSat[k].SetListIndex(satellites[k]);
  }
  state_.Table = table;
  for (const int r : steps) {
    SelectFrequencyStep(r);
    if (ended_) return;
  }
  MarkPlanSaved();
}

}  // namespace mxv
