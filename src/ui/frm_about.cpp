/*
 * Fills the about box's texts and lays out its controls. On request, it shows a report of the
 * program's version and folders, and it can start the system's information program. The
 * constructor places the controls and picks only pictures that exist on disk, and Form_Load sets
 * the captions. cmdSysInfo_Click asks SysInfoProgramKnown whether the registry names that program,
 * and only then offers StartSysInfo as a further step. Both read through GetKeyValue, trying the
 * path value first and the folder value second.
 */
#include "ui/frm_about.h"

#include "devicefile/device_file.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/registry_store.h"

namespace mxv {
namespace {

constexpr const char* kAppTitle = "MXV316_Configtool";
constexpr const char* kProductName = "MXV316 Configtool";
constexpr const char* kFileDescription = "Program to configure MXV316 System";
constexpr const char* kComments = "";
constexpr const char* kLegalCopyright = "Tallbrook\xC2\xAE MXV316";
constexpr const char* kNoSysInfo = "Systeminformationen sind momentan nicht verf\xC3\xBCgbar";
// Read, plus set value, create sub-key and create link.
constexpr std::uint32_t kSysInfoAccess = 0x2003F;
constexpr std::size_t kValueBuffer = 1024;
constexpr std::uint32_t kPredefinedRootBase = 0x80000000u;
constexpr std::uint32_t kHkeyLocalMachineHandle = kPredefinedRootBase + 2;
// Where the system names its information program: the program itself, or
// the folder that holds MSINFO32.EXE.
constexpr const char* kSysInfoPathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kSysInfoPathValue = "PATH";
constexpr const char* kSysInfoFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kSysInfoFolderValue = "MSINFO";

}  // namespace

FrmAbout::FrmAbout(Shell& shell, RegistryStore* registry, const std::string& programFolder,
                   const std::string& userListsFolder)
    : shell_(shell),
      registry_(registry),
      programFolder_(programFolder),
      userListsFolder_(userListsFolder) {
  Place(picIcon, "picIcon", 240, 240, 540, 540);
  Place(lblTitle, "lblTitle", 1050, 240, 2445, 480);
  Place(lblVersion, "lblVersion", 1050, 780, 3885, 225);
  Place(lblDescription, "lblDescription", 1050, 1125, 3885, 930);
  Place(Pic, "Pic", 3600, 120, 1997, 615);
  Place(lblCopyRight, "lblCopyRight", 960, 2160, 4095, 255);
  Place(lblDisclaimer, "lblDisclaimer", 255, 2625, 3870, 825);
  Place(cmdOK, "cmdOK", 4245, 2625, 1260, 345);
  Place(cmdSysInfo, "cmdSysInfo", 4260, 3075, 1245, 345);
  cmdOK.Caption = "OK";
  cmdSysInfo.Caption = "&Systeminfo...";
  // The grey line with a white one 15 twips lower and to the right forms a two-tone rule above the
  // disclaimer.
  Line1[1] = LineControl{90, 2445, 5654, 2445, 0x808080, 1};
  Line1[0] = LineControl{105, 2460, 5654, 2460, 0xFFFFFF, 2};
  lblDisclaimer.Caption =
      "Warnung: Dieses Programm ist urheberrechtlich gesch\xC3\xBCtzt. Wer es ohne Erlaubnis "
      "vervielf\xC3\xA4ltigt oder weitergibt, ganz oder in Teilen, macht sich strafbar.";
  // Decoration: the box opens without them when they are missing.
  const std::string icon = JoinPath(programFolder, JoinPath("Icon", "Hardware.ico"));
  const std::string logo = JoinPath(programFolder, JoinPath("Icon", "RadioScreenTallbrook.bmp"));
  picIcon.PicturePath = FileExists(icon) ? icon : "";
  Pic.PicturePath = FileExists(logo) ? logo : "";
}

void FrmAbout::Form_Load() {
  // The version is read afresh on each load and shown as Major.Minor.Revision; for example, 1.4.0
  // gives "Version 1.4.0".
  const ProgramVersion version;
  Caption = std::string("Info for ") + kAppTitle;
  lblVersion.Caption = "Version " + std::to_string(version.Major) + "." +
                       std::to_string(version.Minor) + "." + std::to_string(version.Revision);
  lblTitle.Caption = kProductName;
  lblDescription.Caption = std::string(kFileDescription) + "\r\n\r\n" + kComments;
  lblCopyRight.Caption = kLegalCopyright;
}

// Each line ends with a newline, and an empty user-lists folder is reported as "(none)" rather
// than left blank.
std::string FrmAbout::ProgramReport() const {
  const ProgramVersion version;
  return std::string(kProductName) + " " + std::to_string(version.Major) + "." +
         std::to_string(version.Minor) + "." + std::to_string(version.Revision) +
         "\nData folder: " + programFolder_ +
         "\nUser lists folder: " + (userListsFolder_.empty() ? "(none)" : userListsFolder_) + "\n";
}

// True when either value can be read; the text is discarded, so a readable but empty path still
// counts as known.
bool FrmAbout::SysInfoProgramKnown() {
  std::string value;
  return GetKeyValue(kHkeyLocalMachineHandle, kSysInfoPathKey, kSysInfoPathValue, value) ||
         GetKeyValue(kHkeyLocalMachineHandle, kSysInfoFolderKey, kSysInfoFolderValue, value);
}

void FrmAbout::cmdSysInfo_Click() {
  std::function<void()> more;
  // The callback stays empty when no program is named; when set, it holds this box, so it must not
  // run after the box is gone.
  if (SysInfoProgramKnown()) more = [this] { StartSysInfo(); };
  shell_.ShowSystemInfo(ProgramReport(), more);
}

void FrmAbout::StartSysInfo() {
  std::string command;
  // A readable path value decides alone: if it is empty or fails to start, the message is shown
  // and the folder value is never tried.
  if (GetKeyValue(kHkeyLocalMachineHandle, kSysInfoPathKey, kSysInfoPathValue, command)) {
    // The stored path is started as a program of its own, never through a
    // command shell, so nothing in it can act as a command.
    if (command.empty() || !shell_.StartProgram(command)) {
      shell_.MsgBox(kNoSysInfo, kAppTitle, MsgIcon::kInformation, MsgButtons::kOk);
    }
    return;
  }
  std::string folder;
  if (GetKeyValue(kHkeyLocalMachineHandle, kSysInfoFolderKey, kSysInfoFolderValue, folder)) {
    // Here the program must also exist on disk before it is started.
    const std::string program = JoinPath(folder, "MSINFO32.EXE");
    if (FileExists(program) && shell_.StartProgram(program)) return;
  }
  shell_.MsgBox(kNoSysInfo, kAppTitle, MsgIcon::kInformation, MsgButtons::kOk);
}

bool FrmAbout::GetKeyValue(std::uint32_t KeyRoot, const std::string& KeyName,
                           const std::string& SubKeyRef, std::string& KeyVal) {
  // The caller's incoming text is kept, because a value of an unhandled type hands it back
  // unchanged.
  const std::string entry = KeyVal;
  KeyVal.clear();
  // Handles below the base are not predefined roots; a handle of base plus 2 opens root 2.
  if (!registry_ || KeyRoot < kPredefinedRootBase) return false;
  const int root = static_cast<int>(KeyRoot - kPredefinedRootBase);
  const std::unique_ptr<RegistryKey> key = registry_->OpenKey(root, KeyName, kSysInfoAccess);
  if (!key) return false;
  const std::optional<RegistryValue> value = key->QueryValue(SubKeyRef);
  // A missing value, or one longer than kValueBuffer bytes, counts as unreadable.
  if (!value || value->Data.size() > kValueBuffer) return false;
  std::string data = value->Data;
  // One trailing terminator is dropped, so strings stored with or without it read alike.
  if (!data.empty() && data.back() == '\0') data.pop_back();
  if (value->Type == kRegString) {
    KeyVal = Cp1252ToUtf8(data);
  } else if (value->Type == kRegDword && value->Data.size() >= 4) {
    std::uint32_t v = 0;
    // The untrimmed raw bytes are used, low byte first, and read as signed: 01 00 00 00 gives "1"
    // and FF FF FF FF gives "-1".
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(value->Data[i]);
    KeyVal = std::to_string(static_cast<std::int32_t>(v));
  } else {
    // Other types still report success but leave KeyVal as it came in.
    KeyVal = entry;
  }
  return true;
}

}  // namespace mxv
