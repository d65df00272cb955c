#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/settings_store.h"

namespace mxv {

class MainWindow;
class ModalDialogs;
class QtShell;
class RegistryStore;

// What the window program is started on.
struct WindowSetup {
  std::string ProgramFolder;    // the reference data
  std::string UserListsFolder;  // the user's own transponder lists ("" for none)
  std::string TempDir;          // this run's private scratch folder
  // The stored language, and the about box's system-information entries.
  std::shared_ptr<RegistryStore> Registry;
};

// The window program as one piece: the Qt shell with its help viewer and
// printer, the main window over the form, wired together. The program and
// the window tests compose it the same way; only the dialogs differ.
class ComposedWindow {
 public:
  ComposedWindow(const WindowSetup& setup, ModalDialogs& dialogs);
  ~ComposedWindow();
  ComposedWindow(const ComposedWindow&) = delete;
  ComposedWindow& operator=(const ComposedWindow&) = delete;

  // Loads the form and shows the window where it was last (its place is
  // stored as the composition ends); a FILE argument ("" for none) opens
  // once the window is on the screen, so that its message has the window
  // behind it.
  // False when the program must end at once (its message was shown).
  bool Start(const std::string& file);
  // The code the program ended with, once it has.
  std::optional<int> ExitCode() const;

  MainWindow& Window() { return *window_; }
  QtShell& Shell() { return *shell_; }

 private:
  std::unique_ptr<QtShell> shell_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<MainWindow> window_;
  bool placeShown_ = false;  // the window was shown at its stored place
};

}  // namespace mxv
