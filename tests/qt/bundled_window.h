#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/channel_table.h"
#include "platform/program_folder.h"
#include "platform/registry_store.h"
#include "qt/main_window.h"
#include "qt/mirror_widgets.h"
#include "qt/window_composition.h"
#include "qt_app.h"
#include "scripted_dialogs.h"
#include "support/form_fixture.h"

namespace mxv::test {

// The window as the program composes it, on the bundled reference data
// (MXV316_TEST_DATA), its scratch files and registry file in `folder`, with
// only the toolkit's dialogs scripted.
struct BundledWindow {
  WorkFolder Folder;
  ScriptedDialogs Dialogs;
  std::unique_ptr<ComposedWindow> Composed;

  MainWindow& Window() { return Composed->Window(); }
  // Chooses a menu entry as the user does: through its action in the menu bar.
  void Trigger(const MenuItem& item) {
    QAction* action = Window().ActionFor(item);
    ASSERT_NE(action, nullptr) << item.Name;
    action->trigger();
  }
};

// How the window is started: FILE on the command line, the language stored
// by an earlier run (none: English), another program folder.
struct WindowStart {
  std::string File;
  std::optional<int> StoredLanguage;
  std::string ProgramFolder;  // "" = MXV316_TEST_DATA
  // The user's own lists; "" = where the program looks (the tests' environment
  // points it at a folder that does not exist).
  std::string UserLists;
  // More keys of the registry file, in its own form ("[HKEY_...]\r\n...").
  std::string MoreRegistryKeys;
};

// The registry file of a user who chose `language` last time.
inline std::string LanguageChosen(int language) {
  return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby\\MXV_Configtool]\r\n"
         "\"Language\"=\"" +
         std::to_string(language) + "\"\r\n\r\n";
}

// Composes and starts it and waits until it is shown.
inline void StartWindowOnBundledData(BundledWindow& w, const WindowStart& start = {}) {
  TestApplication();
  const char* data = std::getenv("MXV316_TEST_DATA");
  ASSERT_NE(data, nullptr) << "MXV316_TEST_DATA is not set";
  if (start.StoredLanguage || !start.MoreRegistryKeys.empty()) {
    w.Folder.Write("registry.reg", (start.StoredLanguage ? LanguageChosen(*start.StoredLanguage)
                                                         : "REGEDIT4\r\n\r\n") +
                                       start.MoreRegistryKeys);
  }
  WindowSetup setup;
  setup.ProgramFolder = start.ProgramFolder.empty() ? data : start.ProgramFolder;
  setup.UserListsFolder = start.UserLists.empty() ? UserListsFolder() : start.UserLists;
  setup.TempDir = w.Folder.Sub("scratch");
  setup.Registry = std::make_shared<FileRegistryStore>(w.Folder.Path() + "/registry.reg");
  w.Composed = std::make_unique<ComposedWindow>(setup, w.Dialogs);
  ASSERT_TRUE(w.Composed->Start(start.File)) << w.Dialogs.LastText();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.Window()));
}

// Astra 19.2E on LNB 1 and two slots on its transponders, through the widgets.
inline void ComposeAPlan(MainWindow& window) {
  FrmMain& form = window.Form();
  auto* satellites = window.ListFor(form.cbxSat[0]);
  const int astra = satellites->findText(QStringLiteral("Astra 19.2E"));
  ASSERT_GE(astra, 0);
  satellites->setCurrentIndex(astra);
  emit satellites->activated(astra);
  auto* inputs = window.ListFor(form.cbxInFreq);
  for (int k = 1; k <= 2; ++k) {
    ASSERT_GT(inputs->count(), k);
    inputs->setCurrentIndex(k);
    emit inputs->activated(k);
    QTest::mouseClick(window.WidgetFor(form.cmdAdd), Qt::LeftButton);
  }
  ASSERT_FALSE(ChannelTableIsEmpty(form.State().Plan.Table));
}

}  // namespace mxv::test
