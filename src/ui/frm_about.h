#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/controls.h"
#include "ui/shell.h"

namespace mxv {

class RegistryStore;

// A line drawn on a form, from (X1, Y1) to (X2, Y2) in twips.
struct LineControl {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  BgrColor Color = 0;
  int BorderWidth = 1;
};

// The about box without a toolkit: the program's name, version, description
// and legal line, and a button that starts the system-information program.
// Its texts do not follow the language.
class FrmAbout {
 public:
  // registry may be null: then no system-information program is found.
  FrmAbout(Shell& shell, RegistryStore* registry, const std::string& programFolder,
           const std::string& userListsFolder = "");

  void Form_Load();
  void cmdOK_Click() { Closed = true; }
  // Shows what support needs; the system's own information program, where
  // it is installed, stays one button further.
  void cmdSysInfo_Click();
  // The program's lines of the system information: version and folders.
  std::string ProgramReport() const;
  // Whether the registry names the system's information program.
  bool SysInfoProgramKnown();
  void StartSysInfo();
  // Reads a string or double-word value of the key; false when the key or
  // the value cannot be read. KeyRoot is a predefined root handle.
  bool GetKeyValue(std::uint32_t KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                   std::string& KeyVal);

  std::string Caption;
  int Left = 2340, Top = 1935, Width = 5730, Height = 3555;  // twips
  PictureBox picIcon, Pic;
  Label lblTitle, lblVersion, lblDescription, lblCopyRight, lblDisclaimer;
  std::array<LineControl, 2> Line1;
  Button cmdOK, cmdSysInfo;
  bool Closed = false;  // OK closes and unloads the box

 private:
  Shell& shell_;
  RegistryStore* registry_;
  std::string programFolder_, userListsFolder_;
};

}  // namespace mxv
