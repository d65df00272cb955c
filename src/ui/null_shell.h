#pragma once

#include <chrono>

#include "platform/app_error.h"
#include "ui/shell.h"

namespace mxv {

// A Shell for running the forms without a window: shows nothing, answers
// every question with Yes or OK, cancels every dialog.
class NullShell : public Shell {
 public:
  MsgAnswer MsgBox(const std::string&, const std::string&, MsgIcon, MsgButtons buttons) override {
    return Affirmative(buttons);
  }
  bool ShowOpen(DialogSettings&) override { return false; }
  bool ShowSave(DialogSettings&) override { return false; }
  bool ShowPrinter(DialogSettings&) override { return false; }
  std::vector<std::string> PrinterFontNames() override { return {}; }
  std::string PrinterFontName() override { return {}; }
  // Never reached: the printer dialog is always cancelled here.
  void PrintDocument(const PrintJob&) override {
    throw AppError(kErrPrinter, "NullShell", "No printer is available.");
  }
  void DoEvents() override {}
  void SetFocus(const Control&) override {}
  void PopupMenu(MenuItem&) override {}
  void ShowHelpContents(const std::string&) override {}
  void ShowHelpTopic(const std::string&, const std::string&) override {}
  void CloseAllHelp() override {}
  void ShowAbout() override {}
  void ShowPlanCheck() override {}
  void ShowFindProgramme() override {}
  void ShowPlanFromProgrammes() override {}
  bool StartProgram(const std::string&) override { return false; }
  void ShowSystemInfo(const std::string&, const std::function<void()>&) override {}
  double SecondsSinceMidnight() override { return Clock; }
  CalendarDate Today() override { return LocalDate(std::chrono::system_clock::now()); }
  void EndProgram(int exitCode) override { ExitCode = exitCode; }

  double Clock = 0;
  int ExitCode = -1;  // -1 while the program was not ended
};

}  // namespace mxv
