// The about box on the offscreen platform.
#include "qt/about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "qt/qt_shell.h"
#include "qt_app.h"
#include "ui/form_fixture.h"

namespace mxv {
namespace {

using testing::ScriptedShell;
using testing::WaitFor;

TEST(AboutDialogTest, ShowsTheTextsAndItsButtonsAct) {
  testing::TestApplication();
  ScriptedShell shell;
  auto* dialog = new AboutDialog(std::make_unique<FrmAbout>(shell, nullptr, ""));
  QPointer<AboutDialog> alive(dialog);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Info for MXV316_Configtool");
  EXPECT_EQ(dialog->LabelFor(dialog->Model().lblVersion)->text(), "Version 1.3.0");
  EXPECT_EQ(dialog->LabelFor(dialog->Model().lblTitle)->text(), "MXV316 Configtool");
  EXPECT_EQ(dialog->OkButton()->text(), "OK");
  EXPECT_TRUE(dialog->OkButton()->isDefault());

  // No registry: the system-information program cannot be found.
  dialog->SysInfoButton()->click();
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text, "Systeminformationen sind momentan nicht verf\u00FCgbar");

  dialog->OkButton()->click();
  EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));  // closed and gone
}

TEST(AboutDialogTest, EscapeClosesAndTheShellShowsOneBoxWithoutBlocking) {
  testing::TestApplication();
  QtShell shell;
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
  testing::TestApplication();
  QtShell shell;
  EXPECT_TRUE(shell.StartProgram("/bin/true"));
  EXPECT_FALSE(shell.StartProgram("/nonexistent/msinfo32.exe"));
  // A path is a program, never a command line.
  EXPECT_FALSE(shell.StartProgram("/bin/true; touch /tmp/never"));
}
#endif

}  // namespace
}  // namespace mxv
