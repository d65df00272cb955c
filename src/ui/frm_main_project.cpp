// Saving and loading the whole working state as a project file.
#include <cmath>
#include <string>

#include "platform/classic_number.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "storage/cls_ini.h"
#include "ui/frm_main.h"

namespace mxv {
namespace {

constexpr const char* kConfigName = "MXV316CONFIG";
constexpr int kErrOldConfig = 2021;
constexpr int kErrWrongConfig = 2022;
// The run-time's own numbers for a selection the lists cannot take.
constexpr int kErrSubscript = 9;
constexpr int kErrInvalidProperty = 380;

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The first entry of an input's satellite list that is the name, letter case
// counting; user-defined for a name the list does not hold.
int SatelliteIndex(const ComboBox& list, const std::string& name) {
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.Item(i) == name) return i;
  }
  return 1;
}

// The name the save dialog proposes: the last one without a three-letter extension.
std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.size() >= 4 ? name.size() - 4 : std::string::npos;
  if (dot == std::string::npos || name[dot] != '.' ||
      name.find_first_of("/\\", dot) != std::string::npos)
    return name;
  return name.substr(0, dot);
}

}  // namespace

bool IsProjectPath(const std::string& path) {
  return path.size() >= 4 && UpperCp1252(path.substr(path.size() - 4)) == ".CFG";
}

void FrmMain::SetProjectDialog(int title) {
  cDlg.Filter = "*.cfg (Config-Files)|*.cfg|*.* (all Files)|*.*";
  cDlg.DialogTitle = GetMessageText(title);
  cDlg.InitDir = state_.LastFolder.empty() ? CurrentFolder() : state_.LastFolder;
  cDlg.CancelError = true;
}

std::string FrmMain::ProjectErrorText(const AppError& error, bool save) const {
  const std::string number = std::to_string(error.Number());
  if (error.IsOwnError()) {
    return number + GetMessageText(3023) + error.Source() + "\r\n" + error.Description();
  }
  if (save) {
    return number + GetMessageText(3023) + error.Source() + "\r\n" + error.Description() +
           GetMessageText(3016);
  }
  return number + " " + GetMessageText(3023) + " " + error.Source() + "\r\n" + error.Description() +
         "\r\n" + GetMessageText(3014);
}

void FrmMain::ShowProjectError(const AppError& error, bool save) {
  shell_.MsgBox(ProjectErrorText(error, save), Caption + GetMessageText(3024),
                MsgIcon::kInformation, MsgButtons::kOk);
  state_.LastFileName.clear();
}

void FrmMain::mSPrj_Click() { SaveProject(); }

bool FrmMain::SaveProject() {
  try {
    SetProjectDialog(3102);
    cDlg.FileName = WithoutExtension(cDlg.FileName);
    if (!ChooseSaveFile(true)) return false;
    SaveProjectFile(state_.LastFolder + state_.LastFileName);
    Pointer = MousePointer::kDefault;
    Info(3015, Caption);
    return true;
  } catch (const AppError& e) {
    Pointer = MousePointer::kDefault;
    if (!e.IsCancel()) ShowProjectError(e, true);
    return false;
  }
}

bool FrmMain::SaveChangedPlan() {
  if (!PlanChanged()) return true;
  switch (Info(3026, kAppTitle, MsgButtons::kYesNoCancel)) {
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
  if (ChannelTableIsEmpty(state_.Table)) return true;
  return Info(3012, kAppTitle, MsgButtons::kOkCancel) == MsgAnswer::kOk;
}

ProjectContent FrmMain::CurrentProjectContent() const {
  ProjectContent content;
  for (int n = 0; n < kLnbCount; ++n) {
    content.SatelliteNames[n] = cbxSat[n].Text();
    content.BandIndexes[n] = cbxSatBd[n].ListIndex();
  }
  for (std::size_t k = 0; k < mRMxv.size(); ++k) {
    if (!mRMxv[k].Checked) continue;
    content.Raster = static_cast<int>(k);
    break;
  }
  content.Slots = state_.Table;
  for (ChannelEntry& e : content.Slots) e.BandIndex = 0;
  return content;
}

void FrmMain::SaveProjectFile(const std::string& path) {
  const ProjectContent content = CurrentProjectContent();
  // The keys go into the file's current content in memory, with the profile
  // functions' own rules, and the file is replaced once: a failure keeps the
  // old file whole, and a refused write is reported, not taken for success.
  ChangeProfileFile(path, [&content](ProfileText& file) {
    std::string section;
    const auto put = [&](const std::string& key, const std::string& value) {
      file.Write(section, key, Utf8ToCp1252(value));
    };
    const ProgramVersion version;
    section = "VERSION-CONTROL";
    put("ConfigName", kConfigName);
    put("MajorVersion", std::to_string(version.Major));
    put("MinorVersion", std::to_string(version.Minor));
    put("Revision", std::to_string(version.Revision));
    section = "SATELLITE";
    for (int n = 0; n < kLnbCount; ++n) {
      put(Numbered("Name_SAT_", n), content.SatelliteNames[n]);
      put(Numbered("Band_SAT_", n), std::to_string(content.BandIndexes[n]));
    }
    if (content.Raster >= 0) put("Raster", std::to_string(content.Raster));
    section = "DATA";
    for (int s = 0; s < kSlotCount; ++s) {
      const ChannelEntry& e = content.Slots[s];
      put(Numbered("LNB_", s), std::to_string(e.Lnb));
      put(Numbered("FREQ_TP", s), std::to_string(e.IfFreq));
      put(Numbered("SAT_TP", s), std::to_string(e.SatIndex));
      put(Numbered("SFREQ_TP", s), std::to_string(e.SatFreq));
    }
  });
  savedPlan_ = content;
}

void FrmMain::mLPrj_Click() {
  try {
    if (!ConfirmReplacePlan()) return;
    SetProjectDialog(3101);
    ShowDialog(false);
    Pointer = MousePointer::kArrowHourglass;
    shell_.DoEvents();
    LoadProjectFile(state_.LastFolder + state_.LastFileName);
    if (ended_) return;
    Pointer = MousePointer::kDefault;
    Info(3013, Caption);
  } catch (const AppError& e) {
    Pointer = MousePointer::kDefault;
    if (e.IsCancel()) return;
    ShowProjectError(e, false);
  }
}

void FrmMain::OpenProjectFile(const std::string& path) {
  try {
    if (!ConfirmReplacePlan()) return;
    // The next dialog starts where this file is, as after a dialog.
    RememberFile(path);
    Pointer = MousePointer::kArrowHourglass;
    LoadProjectFile(path);
    if (ended_) return;
    Pointer = MousePointer::kDefault;
    Info(3013, Caption);
  } catch (const AppError& e) {
    Pointer = MousePointer::kDefault;
    ShowProjectError(e, false);
  }
}

void FrmMain::LoadProjectFile(const std::string& path) {
  ApplyProjectContent(ReadProjectContent(path));
}

ProjectContent FrmMain::ReadProjectContent(const std::string& path) const {
  clsIni ini;
  ini.SetPath(path);
  const auto read = [&ini](const std::string& key) {
    ini.SetKey(key);
    return ini.Value();
  };
  ProjectContent content;

  ini.SetSection("VERSION-CONTROL");
  if (read("ConfigName") != kConfigName) {
    throw AppError(kErrWrongConfig, "Main Form",
                   "Wrong Config-File-Format. File-Type not supported.\r\nReading aborted.");
  }
  for (const char* key : {"MajorVersion", "MinorVersion"}) {
    if (ClassicToInt16(read(key), kAppTitle) < 0) {
      throw AppError(kErrOldConfig, "Main Form",
                     "You are trying to open a too old Config-File.\r\nThis type of File is not "
                     "more supported.\r\nReading aborted.");
    }
  }

  ini.SetSection("SATELLITE");
  for (int n = 0; n < kLnbCount; ++n) {
    const std::string name = read(Numbered("Name_SAT_", n));
    content.SatelliteNames[n] = cbxSat[n].Item(SatelliteIndex(cbxSat[n], name));
    const int band = ClassicToInt16(read(Numbered("Band_SAT_", n)), kAppTitle);
    if (band < 0 || band >= cbxSatBd[n].ListCount()) {
      throw AppError(kErrInvalidProperty, kAppTitle, "Invalid property value");
    }
    content.BandIndexes[n] = band;
  }
  const double raster = std::nearbyint(ClassicLeadingNumber(read("Raster")));
  if (!(raster >= 0 && raster < static_cast<double>(mRMxv.size()))) {
    throw AppError(kErrSubscript, kAppTitle, "Subscript out of range");
  }
  content.Raster = static_cast<int>(raster);

  ini.SetSection("DATA");
  for (int s = 0; s < kSlotCount; ++s) {
    ChannelEntry& e = content.Slots[s];
    e.Lnb = ClassicToByte(read(Numbered("LNB_", s)), kAppTitle);
    e.IfFreq = ClassicToInt16(read(Numbered("FREQ_TP", s)), kAppTitle);
    e.SatIndex = ClassicToInt16(read(Numbered("SAT_TP", s)), kAppTitle);
    e.SatFreq = ClassicToInt16(read(Numbered("SFREQ_TP", s)), kAppTitle);
  }
  return content;
}

void FrmMain::ApplyProjectContent(const ProjectContent& content) {
  // The old plan goes first, so that no new input clashes with its entries.
  ClearChannelTable(state_.Table);
  for (int n = 0; n < kLnbCount; ++n) {
    cbxSat[n].SetListIndex(SatelliteIndex(cbxSat[n], content.SatelliteNames[n]));
    cbxSatBd[n].SetListIndex(content.BandIndexes[n]);
  }
  SelectFrequencyStep(content.Raster);
  if (ended_) return;
  state_.Table = content.Slots;
  // The loaded plan is shown without the header, until the next refresh.
  ShowViewBytes(MakeViewBytes(false, false, false));
  MarkPlanSaved();
}

}  // namespace mxv
