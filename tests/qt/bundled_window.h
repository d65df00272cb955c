#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <memory>

#include "qt/main_window.h"
#include "qt_app.h"
#include "ui/form_fixture.h"

namespace mxv::testing {

// Starts the main window on the bundled reference data (MXV316_TEST_DATA),
// with its scratch files in scratch, and waits until it is shown.
inline void StartWindowOnBundledData(ScriptedShell& shell, TempFolder& scratch,
                                     std::unique_ptr<MainWindow>& window) {
  TestApplication();
  const char* data = std::getenv("MXV316_TEST_DATA");
  ASSERT_NE(data, nullptr) << "MXV316_TEST_DATA is not set";
  FormOptions options;
  options.ProgramFolder = data;
  options.TempDir = scratch.Sub("scratch");
  window = std::make_unique<MainWindow>(shell, options);
  ASSERT_TRUE(window->Load()) << shell.LastText();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

}  // namespace mxv::testing
