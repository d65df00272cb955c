// The about box on the offscreen platform.
#include "qt/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "bundled_window.h"
#include "platform/program_version.h"
#include "qt/qt_shell.h"
#include "qt_app.h"
#include "scripted_dialogs.h"
#include "support/form_fixture.h"

namespace mxv {
namespace {

using test::WaitFor;

// Opened from the "?" menu of the window as the program composes it.
TEST(AboutDialogTest, ShowsTheTextsAndItsButtonsAct) {
  test::BundledWindow w;
  ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w));
  w.Window().ActionFor(w.Window().Form().mHAbout)->trigger();
  AboutDialog* dialog = w.Composed->Shell().About();
  ASSERT_NE(dialog, nullptr);
  QPointer<AboutDialog> alive(dialog);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Info for MXV316_Configtool");
  EXPECT_EQ(dialog->LabelFor(dialog->Model().lblVersion)->text(),
            "Version " + QString::fromUtf8(kProgramVersion));
  EXPECT_EQ(dialog->LabelFor(dialog->Model().lblTitle)->text(), "MXV316 Configtool");
  EXPECT_EQ(dialog->OkButton()->text(), "OK");
  EXPECT_TRUE(dialog->OkButton()->isDefault());

  // The system information, beside the box; the registry names no system
  // program, so there is nothing more to start.
  dialog->SysInfoButton()->click();
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
  ASSERT_NE(w.Composed->Shell().SystemInfo(), nullptr);
  EXPECT_TRUE(w.Composed->Shell().SystemInfo()->isVisible());

  dialog->OkButton()->click();
  EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));  // closed and gone
}

TEST(AboutDialogTest, EscapeClosesAndTheShellShowsOneBoxWithoutBlocking) {
  test::TestApplication();
  test::ScriptedDialogs dialogs;
  QtShell shell(dialogs, nullptr, "");
  shell.ShowAbout();  // returns at once: the box does not block
  AboutDialog* first = shell.About();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  shell.ShowAbout();
  EXPECT_EQ(shell.About(), first);  // asked again, the same box comes to the front
  QPointer<AboutDialog> alive(first);
  QTest::keyClick(first, Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));
  EXPECT_EQ(shell.About(), nullptr);
}

#ifndef _WIN32
TEST(QtShellTest, StartProgramStartsTheFileItself) {
  test::TestApplication();
  test::ScriptedDialogs dialogs;
  QtShell shell(dialogs, nullptr, "");
  EXPECT_TRUE(shell.StartProgram("/bin/true"));
  EXPECT_FALSE(shell.StartProgram("/nonexistent/msinfo32.exe"));
  // A path is a program, never a command line.
  EXPECT_FALSE(shell.StartProgram("/bin/true; touch /tmp/never"));
}
#endif

}  // namespace
}  // namespace mxv
