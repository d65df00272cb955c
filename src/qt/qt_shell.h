#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "qt/help_viewer.h"
#include "ui/shell.h"

class QFileDialog;
class QPrinter;
class QWidget;

namespace mxv {

class AboutDialog;
class MainWindow;
class FindProgrammeDialog;
class PlanFromProgrammesDialog;
class ModalDialogs;
class PlanCheckWindow;
class RegistryStore;

// "desc|pattern|desc|pattern" as Qt name filters ("desc (pattern)"). "*.*"
// becomes "*", which lists names without a dot too.
QStringList DialogNameFilters(const std::string& filter);

// Sets a file dialog up from the common dialog's settings. The dialog shows
// each filter's description alone: ours already name their patterns.
void ConfigureFileDialog(QFileDialog& dialog, const DialogSettings& settings, bool save);

// Moves a dialog that is about to be shown to the middle of the window of
// `parent`, inside the screen's free area; the window manager would otherwise
// put it where it likes (over the menu bar).
void CentreOnWindow(QWidget& dialog, const QWidget* parent);

// Moves a window that is about to be shown beside the main window, inside the
// screen's free area, leaving the main window's input area in view where the
// screen allows.
void PlaceBeside(QWidget& window, const MainWindow& main);

// The Shell on Qt: message boxes, file and printer dialogs, pop-up menus,
// each run through the given dialogs.
class QtShell : public Shell {
 public:
  // registry and programFolder: where the about box finds its pictures and
  // the system-information entries (no registry: none to show).
  QtShell(ModalDialogs& dialogs, std::shared_ptr<RegistryStore> registry,
          std::string programFolder);
  ~QtShell() override;

  // The window the dialogs belong to.
  void SetParentWidget(QWidget* parent) { parent_ = parent; }
  // The main window whose plan the plan check shows; the main window is made
  // with its shell, so it comes after (nullptr when it goes).
  void SetMainWindow(MainWindow* window) { main_ = window; }
  // The code EndProgram was called with, if it was.
  std::optional<int> ExitCode() const { return exitCode_; }
  // The printer chosen in the printer dialog; the next dialog of the run
  // offers it first.
  QPrinter& Printer();
  // The about box while it is open (nullptr otherwise).
  AboutDialog* About() const;
  // The plan check window once it was asked for, while it exists.
  PlanCheckWindow* PlanCheck() const;
  // The programme search once it was asked for, while it exists.
  FindProgrammeDialog* FindProgramme() const;
  // The dialog that plans from programmes while it is open.
  PlanFromProgrammesDialog* PlanFromProgrammes() const;

  MsgAnswer MsgBox(const std::string& text, const std::string& caption, MsgIcon icon,
                   MsgButtons buttons) override;
  bool ShowOpen(DialogSettings& settings) override;
  bool ShowSave(DialogSettings& settings) override;
  bool ShowPrinter(DialogSettings& settings) override;
  std::vector<std::string> PrinterFontNames() override;
  std::string PrinterFontName() override;
  // Prints on the printer of the last printer dialog; the system's default
  // printer stays as it is.
  void PrintDocument(const PrintJob& job) override;
  void DoEvents() override;
  void SetFocus(const Control& control) override;
  void PopupMenu(MenuItem& menu) override;
  void ShowHelpContents(const std::string& helpFile) override;
  void ShowHelpTopic(const std::string& helpFile, const std::string& topic) override;
  void CloseAllHelp() override;
  void ShowAbout() override;
  void ShowPlanCheck() override;
  void ShowFindProgramme() override;
  void ShowPlanFromProgrammes() override;
  bool StartProgram(const std::string& path) override;
  void ShowSystemInfo(const std::string& programReport,
                      const std::function<void()>& moreProgram) override;
  // The system-information box while it is open, for tests.
  QDialog* SystemInfo() const;
  // The user's own lists, which the system information names.
  void SetUserListsFolder(const std::string& folder) { userListsFolder_ = folder; }
  double SecondsSinceMidnight() override;
  CalendarDate Today() override;
  void EndProgram(int exitCode) override;

 private:
  bool ShowFileDialog(DialogSettings& settings, bool save);

  ModalDialogs& dialogs_;
  QWidget* parent_ = nullptr;
  QtHelpViewer help_;
  std::unique_ptr<QPrinter> printer_;
  std::optional<int> exitCode_;
  std::shared_ptr<RegistryStore> registry_;
  std::string programFolder_;
  QPointer<AboutDialog> about_;
  QPointer<QDialog> systemInfo_;
  std::string userListsFolder_;
  MainWindow* main_ = nullptr;
  QPointer<PlanCheckWindow> planCheck_;
  QPointer<FindProgrammeDialog> findProgramme_;
  QPointer<PlanFromProgrammesDialog> planFromProgrammes_;
};

}  // namespace mxv
