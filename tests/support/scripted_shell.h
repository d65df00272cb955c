#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "ui/controls.h"
#include "ui/shell.h"

namespace mxv::test {

// A Shell that answers from queues and records what the program showed, so a
// test reads like a user's session.
class ScriptedShell : public Shell {
 public:
  struct Shown {
    std::string Text;
    std::string Caption;
    MsgIcon Icon;
    MsgButtons Buttons;
  };

  // Answers for the next message boxes, in order; an unscripted box answers
  // OK/Yes and is still recorded.
  std::deque<MsgAnswer> Answers;
  // Paths for the next file dialogs; nullopt = the user cancels.
  std::deque<std::optional<std::string>> Files;
  std::vector<Shown> Messages;
  std::vector<DialogSettings> Dialogs;
  std::vector<std::string> Popups;
  std::vector<std::string> HelpTopics;
  std::vector<std::string> HelpFiles;  // the file of every help request
  std::vector<std::string> Focus;
  int HelpContents = 0;
  int CloseAllHelpCalls = 0;
  int AboutShown = 0;
  int PlanCheckShown = 0;
  int FindProgrammeShown = 0;
  int PlanFromProgrammesShown = 0;
  std::vector<std::string> Started;  // programs asked to start
  bool StartSucceeds = true;
  int DoEventsCalls = 0;
  std::optional<int> ExitCode;
  double Clock = 815;  // seconds since midnight
  CalendarDate Date{2026, 3, 7};
  // The printer: its fonts, the one it prints in unless told, every document
  // it was given; PrintFailure makes the next print throw.
  std::vector<std::string> PrinterFonts = {"Arial", "Courier New", "Times New Roman"};
  std::string PrinterFont = "Arial";
  std::vector<PrintJob> Printed;
  std::optional<AppError> PrintFailure;
  // Replaces the recording printer (a window test prints on a PDF printer).
  std::function<void(const PrintJob&)> OnPrint;
  // Runs inside DoEvents, as a window event would (the user presses a key
  // while a command lets events run).
  std::function<void(int call)> OnDoEvents;

  MsgAnswer MsgBox(const std::string& text, const std::string& caption, MsgIcon icon,
                   MsgButtons buttons) override {
    Messages.push_back({text, caption, icon, buttons});
    if (!Answers.empty()) {
      const MsgAnswer a = Answers.front();
      Answers.pop_front();
      return a;
    }
    return Affirmative(buttons);
  }
  bool ShowOpen(DialogSettings& s) override { return Dialog(s); }
  bool ShowSave(DialogSettings& s) override { return Dialog(s); }
  bool ShowPrinter(DialogSettings& s) override { return Dialog(s); }
  void DoEvents() override {
    ++DoEventsCalls;
    if (OnDoEvents) OnDoEvents(DoEventsCalls);
  }
  void SetFocus(const Control& c) override { Focus.push_back(c.Name); }
  void PopupMenu(MenuItem& menu) override { Popups.push_back(menu.Name); }
  void ShowHelpContents(const std::string& helpFile) override {
    ++HelpContents;
    HelpFiles.push_back(helpFile);
  }
  void ShowHelpTopic(const std::string& helpFile, const std::string& topic) override {
    HelpTopics.push_back(topic);
    HelpFiles.push_back(helpFile);
  }
  void CloseAllHelp() override { ++CloseAllHelpCalls; }
  void ShowAbout() override { ++AboutShown; }
  void ShowSystemInfo(const std::string& report, const std::function<void()>& more) override {
    SystemReports.push_back(report);
    MoreSystemInfo = more;
  }
  std::vector<std::string> SystemReports;
  std::function<void()> MoreSystemInfo;
  void ShowPlanCheck() override { ++PlanCheckShown; }
  void ShowFindProgramme() override { ++FindProgrammeShown; }
  void ShowPlanFromProgrammes() override { ++PlanFromProgrammesShown; }
  bool StartProgram(const std::string& path) override {
    Started.push_back(path);
    return StartSucceeds;
  }
  std::vector<std::string> PrinterFontNames() override { return PrinterFonts; }
  std::string PrinterFontName() override { return PrinterFont; }
  void PrintDocument(const PrintJob& job) override {
    if (PrintFailure) throw *PrintFailure;
    Printed.push_back(job);
    if (OnPrint) OnPrint(job);
  }
  double SecondsSinceMidnight() override { return Clock; }
  CalendarDate Today() override { return Date; }
  void EndProgram(int exitCode) override { ExitCode = exitCode; }

  // Text of the last message box, or "" when none was shown.
  std::string LastText() const { return Messages.empty() ? "" : Messages.back().Text; }

 private:
  bool Dialog(DialogSettings& s) {
    Dialogs.push_back(s);
    if (Files.empty()) throw std::logic_error("unscripted file dialog: " + s.DialogTitle);
    const std::optional<std::string> f = Files.front();
    Files.pop_front();
    if (!f) return false;
    s.FileName = *f;
    return true;
  }
};

}  // namespace mxv::test
