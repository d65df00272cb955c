// The main window on the offscreen platform, on the bundled reference data,
// composed as the program composes it, with the toolkit's dialogs scripted.
#include "qt/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <QWindow>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bundled_window.h"
#include "core/reference_data.h"
#include "devicefile/device_file.h"
#include "platform/program_version.h"
#include "qt/about_dialog.h"
#include "qt/menu_look.h"
#include "qt/mirror_widgets.h"
#include "qt/plan_check_window.h"
#include "qt/qt_shell.h"
#include "qt/window_font.h"
#include "qt_app.h"
#include "support/form_fixture.h"
#include "ui/messages.h"

namespace mxv {
namespace {

using test::AsShown;
using test::BundledWindow;
using test::ComposeAPlan;
using test::ScriptedDialogs;
using test::WaitFor;
using test::WorkFolder;

std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::vector<std::string> Items(const QComboBox* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
  return items;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w));
    window = &w.Window();
  }

  FrmMain& Form() { return window->Form(); }
  QWidget* Widget(const Control& c) { return window->WidgetFor(c); }
  QComboBox* List(const ComboBox& c) { return window->ListFor(c); }
  std::string ViewText() { return window->ListView()->toPlainText().toStdString(); }

  // The model's rectangle in pixels, as the window converts it.
  QRect Expected(const Control& c) {
    return QRect(window->PixelsX(c.Left), window->PixelsY(c.Top), window->PixelsX(c.Width),
                 window->PixelsY(c.Height));
  }

  // Picks an entry through the widget, as a user's choice arrives.
  void Pick(const ComboBox& model, const QString& text) {
    QComboBox* list = List(model);
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  // A mouse click at the start of the view's line that begins with `prefix`.
  void ClickViewLine(const QString& prefix, Qt::MouseButton button = Qt::LeftButton) {
    QPlainTextEdit* view = window->ListView();
    QTextBlock block = view->document()->begin();
    while (block.isValid() && !block.text().startsWith(prefix)) block = block.next();
    ASSERT_TRUE(block.isValid()) << prefix.toStdString();
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 1);
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    const QPoint at = view->cursorRect(cursor).center();
    QTest::mouseClick(view->viewport(), button, Qt::NoModifier, at);
  }

  // Drags data over a widget and drops it there as the window system
  // delivers a drag: to the window, which finds the widget that takes it.
  // False when the drag was refused; a file taken opens once the drop is over.
  bool DropOn(QWidget* target, const QMimeData& data) {
    QWindow* handle = window->windowHandle();
    const QPoint at = target->mapTo(window, target->rect().center());
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    if (!enter.isAccepted() || !move.isAccepted()) {
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(handle, &leave);
      return false;
    }
    // Copied, never moved: the file stays where it was.
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
    return drop.isAccepted();
  }
  static std::unique_ptr<QMimeData> Files(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data->setUrls(urls);
    return data;
  }

  // A device file of the bundled default step with slot 0 on LNB1 at IF 1612.
  std::string DefaultStepDeviceFile() {
    DeviceFilePlan plan;
    for (auto& name : plan.SatelliteNames) name = "unused";
    plan.Channels[0] = {1, 1612};
    const RasterRow& row = Form().State().Raster[Form().State().Plan.Step];
    for (int j = 0; j < 9; ++j) plan.StepValues[j] = row.Values[j];
    return EncodeDeviceFile(plan);
  }

  // The captions of a menu's entries, as a pop-up menu shows them.
  static QStringList Entries(const MenuItem& menu) {
    QStringList entries;
    for (const MenuItem* child : menu.Children) entries << QString::fromStdString(child->Caption);
    return entries;
  }

  // Closes an open menu and leaves the menu bar.
  void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (window->menuBar()->activeAction() != nullptr)
      QTest::keyClick(window->menuBar(), Qt::Key_Escape);
  }

  BundledWindow w;
  WorkFolder& scratch = w.Folder;
  ScriptedDialogs& dialogs = w.Dialogs;
  MainWindow* window = nullptr;
};

TEST_F(MainWindowTest, OpensOnTheBundledData) {
  // The step menu lists the bundled steps, the default one checked.
  QAction* stepMenu = window->ActionFor(Form().mRMain);
  ASSERT_NE(stepMenu, nullptr);
  std::vector<std::string> steps;
  std::vector<bool> checked;
  for (QAction* a : stepMenu->menu()->actions()) {
    steps.push_back(a->text().toStdString());
    checked.push_back(a->isChecked());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"MXV316-22", "MXV316-W", "MXV316"}));
  EXPECT_EQ(checked, (std::vector<bool>{false, false, true}));

  // The hidden menus stay out of the bar; the bar's titles mark their access
  // keys, the form's captions stay without.
  std::vector<std::string> bar, captions;
  for (QAction* a : window->menuBar()->actions()) {
    bar.push_back(a->text().toStdString());
    captions.push_back(a->property(kFormCaptionProperty).toString().toStdString());
  }
  EXPECT_EQ(bar,
            (std::vector<std::string>{"&File", "&Edit", "Frequency &Step", "&Language", "&?"}));
  EXPECT_EQ(captions, (std::vector<std::string>{Form().mFile.Caption, Form().mEdit.Caption,
                                                Form().mRMain.Caption, Form().mLngMain.Caption,
                                                Form().mAbout.Caption}));
  EXPECT_EQ(window->ActionFor(Form().mRMRtbMain), nullptr);
  EXPECT_EQ(window->ActionFor(Form().mHHelp)->shortcut(), QKeySequence(Qt::Key_F1));

  const std::vector<std::string> satellites = {"unused", "user-defined", "Astra 19.2E",
                                               "Astra 23.5E", "Hotbird 13.0E"};
  const std::vector<std::string> bands(kBandNames.begin(), kBandNames.end());
  for (int i = 0; i < kLnbCount; ++i) {
    EXPECT_EQ(Items(List(Form().cbxSat[i])), satellites) << i;
    EXPECT_EQ(List(Form().cbxSat[i])->currentIndex(), 0);
    EXPECT_EQ(Items(List(Form().cbxSatBd[i])), bands) << i;
  }
  EXPECT_EQ(Items(List(Form().cbxUCh)), Form().cbxUCh.Items());
  EXPECT_EQ(List(Form().cbxUCh)->currentIndex(), 0);

  const std::string view = ViewText();
  EXPECT_EQ(view, WithoutCr(Form().Rtb.Text()));
  const QTextDocument* doc = window->ListView()->document();
  EXPECT_EQ(doc->findBlockByNumber(0).text().toStdString(), "File information:  ");
  EXPECT_EQ(doc->findBlockByNumber(1).text().toStdString(), "Frequency steps:  MXV316");
  EXPECT_NE(view.find("Ch1: --"), std::string::npos);

  EXPECT_EQ(window->windowTitle().toStdString(), "Tallbrook\u00AE MXV316");
  EXPECT_EQ(static_cast<QLabel*>(Widget(Form().lblSAT[0]))->text().toStdString(),
            Form().lblSAT[0].Caption);
  EXPECT_EQ(static_cast<QPushButton*>(Widget(Form().cmdAdd))->toolTip().toStdString(),
            Form().cmdAdd.ToolTip);
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
}

TEST_F(MainWindowTest, StaysAtLeastAtTheMinimumSizeWithTheSettingsRowCentred) {
  window->resize(100, 100);
  // A size below the minimum ends at the minimum, and the form measures that
  // frame, once the platform has handled the request (offscreen at once).
  const auto settled = [&] {
    const QRect frame = window->frameGeometry();
    return window->size() == window->minimumSize() &&
           Form().WindowWidth == window->TwipsX(frame.width()) &&
           Form().WindowHeight == window->TwipsY(frame.height());
  };
  ASSERT_TRUE(WaitFor(settled)) << window->width() << "x" << window->height() << ", the form "
                                << Form().WindowWidth << "x" << Form().WindowHeight << " twips";
  ASSERT_TRUE(WaitFor([&] { return Form().WindowWidth >= kMinWindowWidth; }));
  EXPECT_GE(window->TwipsX(window->frameGeometry().width()), kMinWindowWidth);
  EXPECT_GE(window->TwipsY(window->frameGeometry().height()), kMinWindowHeight);
  EXPECT_GE(Form().WindowWidth, kMinWindowWidth);
  EXPECT_GE(Form().WindowHeight, kMinWindowHeight);

  FrmMain& f = Form();
  const std::vector<const Control*> row = {&f.cbxUCh, &f.cbxLnbSel, &f.txtInFreq,
                                           &f.cmdAdd, &f.cmdRemove, &f.cmdCreate};
  int total = 5 * 500;
  for (const Control* c : row) total += c->Width;
  EXPECT_NEAR(f.cbxUCh.Left, f.frSettings.Width / 2.0 - total / 2.0, 1.0);
  for (std::size_t k = 1; k < row.size(); ++k) {
    EXPECT_EQ(row[k]->Left, row[k - 1]->Left + row[k - 1]->Width + 500) << row[k]->Name;
  }
  EXPECT_EQ(f.cbxInFreq.Left, f.txtInFreq.Left);
  EXPECT_EQ(f.lblUTp.Left, f.cbxUCh.Left);
  EXPECT_EQ(f.lblLnbSel.Left, f.cbxLnbSel.Left);

  std::vector<const Control*> mirrored = row;
  mirrored.insert(mirrored.end(), {&f.Pic, &f.frSettings, &f.RtbGeometry, &f.lblUTp, &f.lblLnbSel,
                                   &f.lblInFreq, &f.cbxSat[0], &f.cbxSat[5], &f.lblSatBd[5]});
  for (const Control* c : mirrored) {
    EXPECT_EQ(Widget(*c)->geometry(), Expected(*c)) << c->Name;
  }
  // The client area is the window without its frame (the menu bar).
  EXPECT_EQ(f.Pic.Width, static_cast<int>(std::lround(0.98 * f.ScaleWidth())));
}

TEST_F(MainWindowTest, FollowsALargerWindow) {
  const int before = Form().Pic.Width;
  window->resize(window->PixelsX(15000), window->PixelsY(11000));
  ASSERT_TRUE(WaitFor([&] { return Form().Pic.Width > before; }));
  EXPECT_EQ(Form().WindowWidth, window->TwipsX(window->frameGeometry().width()));
  EXPECT_EQ(Form().WindowHeight, window->TwipsY(window->frameGeometry().height()));
  EXPECT_EQ(Widget(Form().Pic)->geometry(), Expected(Form().Pic));
  EXPECT_EQ(Widget(Form().RtbGeometry)->geometry(), Expected(Form().RtbGeometry));
  EXPECT_EQ(Widget(Form().cmdCreate)->geometry(), Expected(Form().cmdCreate));
}

TEST_F(MainWindowTest, AddsSelectsAndRemovesAChannelThroughTheWidgets) {
  Pick(Form().cbxSat[0], "Astra 19.2E");
  EXPECT_EQ(Form().cbxSat[0].ListIndex(), 2);
  QComboBox* inputs = List(Form().cbxInFreq);
  ASSERT_TRUE(inputs->isVisibleTo(window));
  ASSERT_GT(inputs->count(), 1);
  EXPECT_EQ(Items(inputs), Form().cbxInFreq.Items());
  Pick(Form().cbxInFreq, inputs->itemText(1));
  EXPECT_EQ(Form().cbxInFreq.ListIndex(), 1);

  const std::string before = ViewText();
  QTest::mouseClick(Widget(Form().cmdAdd), Qt::LeftButton);
  ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
  const std::string after = ViewText();
  EXPECT_NE(after, before);
  EXPECT_EQ(after, WithoutCr(Form().Rtb.Text()));
  const std::size_t ch1 = after.find("Ch1 (");
  ASSERT_NE(ch1, std::string::npos);
  EXPECT_EQ(after.find("Ch1: --"), std::string::npos);
  EXPECT_NE(after.find("Astra 19.2E", ch1), std::string::npos);
  EXPECT_LT(after.find("Astra 19.2E", ch1), after.find("Ch2", ch1));
  // Add moves on to the next output channel.
  EXPECT_EQ(List(Form().cbxUCh)->currentIndex(), 1);

  ClickViewLine("Ch1 (");
  EXPECT_EQ(List(Form().cbxUCh)->currentIndex(), 0);
  EXPECT_EQ(Form().cbxUCh.ListIndex(), 0);
  // The form selected the channel's block; the widget shows that selection.
  EXPECT_TRUE(Form().Rtb.SelText().starts_with("Ch1 ("));
  EXPECT_EQ(
      WithoutCr(Form().Rtb.SelText()),
      window->ListView()->textCursor().selectedText().replace(QChar(0x2029), '\n').toStdString());

  QTest::mouseClick(Widget(Form().cmdRemove), Qt::LeftButton);
  EXPECT_NE(ViewText().find("Ch1: --"), std::string::npos);
  EXPECT_EQ(ViewText(), WithoutCr(Form().Rtb.Text()));
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
}

TEST_F(MainWindowTest, TypingPastingAndDeletingLeaveTheViewAlone) {
  QPlainTextEdit* view = window->ListView();
  const QString text = view->toPlainText();
  const std::string model = Form().Rtb.Text();
  view->setFocus();
  ClickViewLine("Ch2");
  QTest::keyClicks(view, "typed");
  QTest::keyClick(view, Qt::Key_Delete);
  QTest::keyClick(view, Qt::Key_Backspace);
  QTest::keyClick(view, Qt::Key_Return);
  QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
  QApplication::clipboard()->setText("pasted");
  QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(view->toPlainText(), text);
  EXPECT_EQ(Form().Rtb.Text(), model);
  EXPECT_TRUE(view->isReadOnly());
  EXPECT_FALSE(view->acceptDrops());
  EXPECT_FALSE(view->viewport()->acceptDrops());
}

TEST_F(MainWindowTest, F5OnTheViewRefreshesOnce) {
  const std::uint64_t start = Form().Rtb.Revision();
  Form().RefreshChannelList();
  const std::uint64_t perRefresh = Form().Rtb.Revision() - start;
  ASSERT_GT(perRefresh, 0u);
  QTest::keyClick(window->ListView(), Qt::Key_F5);
  EXPECT_EQ(Form().Rtb.Revision() - start, 2 * perRefresh);
}

TEST_F(MainWindowTest, RightClicksOpenTheHelpMenusWithoutPressingTheButton) {
  QTest::mouseClick(Widget(Form().cmdCreate), Qt::RightButton);
  ASSERT_EQ(dialogs.Popups.size(), 1u);
  EXPECT_EQ(dialogs.Popups[0], Entries(Form().mRMHelpMain));
  EXPECT_EQ(Form().mRMHelp.Tag, "MXV316_Kap5.htm");
  EXPECT_TRUE(dialogs.Dialogs.empty());  // the save command did not run

  // On the backgrounds of the frame and the picture, not on a label in them.
  QTest::mouseClick(Widget(Form().frSettings), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(Form().mRMHelp.Tag, "MXV316_Kap4.htm");
  QTest::mouseClick(Widget(Form().Pic), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(Form().mRMHelp.Tag, "MXV316_Kap2.htm");
  EXPECT_EQ(dialogs.Popups.size(), 3u);

  ClickViewLine("Ch3", Qt::RightButton);
  ASSERT_EQ(dialogs.Popups.size(), 4u);
  EXPECT_EQ(dialogs.Popups.back(), Entries(Form().mRMRtbMain));
  EXPECT_TRUE(Form().Rtb.SelText().starts_with("Ch3: --"));
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
}

TEST_F(MainWindowTest, AMenuChoiceRunsItsHandler) {
  QAction* step = window->ActionFor(Form().mRMxv[0]);
  ASSERT_NE(step, nullptr);
  step->trigger();
  EXPECT_TRUE(Form().mRMxv[0].Checked);
  EXPECT_TRUE(step->isChecked());
  EXPECT_FALSE(window->ActionFor(Form().mRMxv[2])->isChecked());
  EXPECT_EQ(window->ListView()->document()->findBlockByNumber(1).text().toStdString(),
            "Frequency steps:  MXV316-22");
}

// Alt and a menu's access key open that menu of the bar, in every language,
// wherever the focus is: no control of the window keeps the key for itself.
TEST_F(MainWindowTest, AltAndAnAccessKeyOpenItsMenuInEveryLanguage) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // The free entry shows for a user-defined satellite on the chosen input.
  Pick(Form().cbxSat[0], "user-defined");
  Pick(Form().cbxLnbSel, "LNB1");
  ASSERT_TRUE(Widget(Form().txtInFreq)->isVisible());
  struct Key {
    const MenuItem* Menu;
    Qt::Key German;
    Qt::Key English;
  };
  const Key keys[] = {{&Form().mFile, Qt::Key_D, Qt::Key_F},
                      {&Form().mRMain, Qt::Key_F, Qt::Key_S},
                      {&Form().mLngMain, Qt::Key_S, Qt::Key_L},
                      {&Form().mAbout, Qt::Key_Question, Qt::Key_Question},
                      {&Form().mAbout, Qt::Key_H, Qt::Key_H}};
  const std::vector<QWidget*> focus = {window->ListView(), List(Form().cbxSat[2]),
                                       Widget(Form().txtInFreq), Widget(Form().cmdAdd)};
  for (int language : {kGerman, kEnglish, kCzech}) {
    window->ActionFor(Form().mLng[language])->trigger();
    for (QWidget* widget : focus) {
      for (const Key& key : keys) {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(widget->hasFocus()) << widget->metaObject()->className();
        QTest::keyClick(widget, language == kGerman ? key.German : key.English, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), window->ActionFor(*key.Menu)->menu())
            << language << " " << key.Menu->Caption << " from "
            << widget->metaObject()->className();
        CloseMenus();
      }
    }
  }
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
}

// F10 leads into the menu bar as on Windows: the first menu highlighted,
// nothing open yet; the arrows and the access keys go on from there, F10 or
// Escape leads back to the control that had the focus.
TEST_F(MainWindowTest, F10GoesToTheMenuBarAndBack) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  window->ActionFor(Form().mLng[kGerman])->trigger();
  QMenuBar* bar = window->menuBar();
  for (QWidget* widget : {static_cast<QWidget*>(List(Form().cbxSat[0])), Widget(Form().cmdAdd),
                          static_cast<QWidget*>(window->ListView())}) {
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), window->ActionFor(Form().mFile))
        << widget->metaObject()->className();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(bar, Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_TRUE(widget->hasFocus()) << widget->metaObject()->className();
  }
  QWidget* view = window->ListView();

  QTest::keyClick(view, Qt::Key_F10);
  EXPECT_EQ(bar->activeAction(), window->ActionFor(Form().mFile));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(bar->hasFocus());
  QTest::keyClick(bar, Qt::Key_Down);
  EXPECT_EQ(QApplication::activePopupWidget(), window->ActionFor(Form().mFile)->menu());
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTest::keyClick(bar, Qt::Key_Escape);
  EXPECT_EQ(bar->activeAction(), nullptr);
  EXPECT_TRUE(view->hasFocus());

  QTest::keyClick(view, Qt::Key_F10);
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(bar->activeAction(), window->ActionFor(Form().mEdit));
  QTest::keyClick(bar, Qt::Key_F10);
  EXPECT_EQ(bar->activeAction(), nullptr);
  EXPECT_TRUE(view->hasFocus());

  QTest::keyClick(view, Qt::Key_F10);
  QTest::keyClick(bar, Qt::Key_S);
  EXPECT_EQ(QApplication::activePopupWidget(), window->ActionFor(Form().mLngMain)->menu());
  CloseMenus();
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
}

TEST_F(MainWindowTest, AFailingHandlerShowsASystemErrorInsteadOfEndingTheProgram) {
  // The scripted dialogs refuse a file dialog nobody scripted by throwing.
  window->ActionFor(Form().mOpen)->trigger();
  ASSERT_FALSE(dialogs.Messages.empty());
  EXPECT_TRUE(dialogs.LastText().starts_with("Systemerror:  ")) << dialogs.LastText();
  EXPECT_EQ(dialogs.Messages.back().Icon, MsgIcon::kError);
  // The window still works.
  Pick(Form().cbxSat[1], "user-defined");
  EXPECT_EQ(Form().cbxSat[1].ListIndex(), 1);
}

TEST_F(MainWindowTest, ClosingRunsTheClosingEventsAndEndsTheProgram) {
  const std::string stream = scratch.Path() + "/scratch/tmpstream.txt";
  ASSERT_TRUE(std::filesystem::exists(stream));
  QTest::keyClick(window, Qt::Key_F1);
  const auto helpWindows = [] {
    int shown = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      shown += top->isVisible() && top->inherits("mxv::HelpWindow");
    return shown;
  };
  ASSERT_TRUE(WaitFor([&] { return helpWindows() == 1; }));
  window->close();
  EXPECT_EQ(helpWindows(), 0);
  EXPECT_FALSE(std::filesystem::exists(stream));
  EXPECT_EQ(w.Composed->ExitCode(), 0);
}

// A plan changed since it was last saved: the close box asks whether to save
// it first, and only Cancel or a save that did not happen keeps the window.
TEST_F(MainWindowTest, ClosingWithAChangedPlanAsksFirst) {
  const std::string stream = scratch.Path() + "/scratch/tmpstream.txt";
  Pick(Form().cbxSat[1], "user-defined");
  const std::string question = Form().GetMessageText(3026);

  dialogs.Answers = {MsgAnswer::kCancel};
  EXPECT_FALSE(window->close());
  EXPECT_EQ(dialogs.LastText(), AsShown(question));
  dialogs.Answers = {MsgAnswer::kYes};
  dialogs.Files = {std::nullopt};
  EXPECT_FALSE(window->close());
  EXPECT_EQ(dialogs.LastText(), AsShown(question));
  // Exit asks the same.
  dialogs.Answers = {MsgAnswer::kCancel};
  window->ActionFor(Form().mEnd)->trigger();
  EXPECT_EQ(dialogs.LastText(), AsShown(question));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(std::filesystem::exists(stream));
  EXPECT_FALSE(w.Composed->ExitCode().has_value());

  WorkFolder files;
  dialogs.Answers = {MsgAnswer::kYes};
  dialogs.Files = {files.Path() + "/kept.cfg"};
  EXPECT_TRUE(window->close());
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3015)));
  EXPECT_NE(files.Read("kept.cfg").find("\r\nName_SAT_1=user-defined\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(stream));
  EXPECT_EQ(w.Composed->ExitCode(), 0);
}

// A device or project file dropped anywhere on the window opens as a file of
// the command line does, after the question a changed plan asks.
TEST_F(MainWindowTest, AFileDroppedOnTheWindowOpens) {
  WorkFolder files;
  files.Write("plan.hex", DefaultStepDeviceFile());
  files.Write("PLAN.OLD", DefaultStepDeviceFile());
  const std::string hex = files.Path() + "/plan.hex";

  // On the list view, which takes no text.
  ASSERT_TRUE(DropOn(window->ListView(), *Files({hex})));
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3013)));
  EXPECT_EQ(Form().State().Plan.Table[0].IfFreq, 1612);
  EXPECT_NE(ViewText().find("LNB1"), std::string::npos);
  EXPECT_TRUE(dialogs.Dialogs.empty());
  EXPECT_EQ(Form().State().LastFileName, "plan.hex");

  // A project, on the free entry box, over a changed plan: No, not saved.
  Form().SaveProjectFile(files.Path() + "/site.Cfg");
  Pick(Form().cbxSat[1], "user-defined");
  dialogs.Messages.clear();
  dialogs.Answers = {MsgAnswer::kNo};
  ASSERT_TRUE(DropOn(Widget(Form().txtInFreq), *Files({files.Path() + "/site.Cfg"})));
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[0].Text, AsShown(Form().GetMessageText(3026)));
  EXPECT_EQ(dialogs.Messages[1].Text, AsShown(Form().GetMessageText(3013)));
  EXPECT_EQ(Form().cbxSat[1].ListIndex(), 0);
  EXPECT_EQ(List(Form().cbxSat[1])->currentIndex(), 0);

  // An old device file on an LNB list; the loaded plan is confirmed (3012).
  dialogs.Messages.clear();
  ASSERT_TRUE(DropOn(List(Form().cbxSat[3]), *Files({files.Path() + "/PLAN.OLD"})));
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[0].Text, AsShown(Form().GetMessageText(3012)));
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3013)));
}

TEST_F(MainWindowTest, OtherDropsAreRefused) {
  WorkFolder files;
  files.Write("notes.txt", "not a plan");
  files.Write("a.hex", DefaultStepDeviceFile());
  files.Write("b.cfg", "");
  auto text = std::make_unique<QMimeData>();
  text->setText(QString::fromStdString(files.Path() + "/a.hex"));
  auto remote = std::make_unique<QMimeData>();
  remote->setUrls({QUrl(QStringLiteral("https://example.org/plan.hex"))});
  const std::pair<const char*, std::unique_ptr<QMimeData>> drops[] = {
      {"AnotherKindOfFile", Files({files.Path() + "/notes.txt"})},
      {"TwoFiles", Files({files.Path() + "/a.hex", files.Path() + "/b.cfg"})},
      {"ANameWithoutItsDot", Files({files.Path() + "/ahex"})},
      {"TextNamingAFile", std::move(text)},
      {"ARemoteFile", std::move(remote)},
  };
  for (const auto& [name, data] : drops) {
    SCOPED_TRACE(name);
    for (QWidget* target : {static_cast<QWidget*>(window->ListView()), Widget(Form().txtInFreq),
                            static_cast<QWidget*>(window)}) {
      EXPECT_FALSE(DropOn(target, *data));
    }
  }
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
  EXPECT_TRUE(ChannelTableIsEmpty(Form().State().Plan.Table));
  EXPECT_EQ(window->ListView()->toPlainText().indexOf(QStringLiteral("not a plan")), -1);
}

TEST_F(MainWindowTest, TheInputListDrivesTheInfoPanelTimer) {
  Pick(Form().cbxSat[0], "Astra 19.2E");
  QComboBox* inputs = List(Form().cbxInFreq);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  inputs->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(WaitFor([&] { return Form().Tmr.Enabled; }));
  inputs->showPopup();
  EXPECT_TRUE(Form().cbxInFreq.DroppedDown);
  ASSERT_TRUE(WaitFor([&] { return window->InfoPanel()->isVisible(); }));
  EXPECT_EQ(window->InfoPanel()->toPlainText().toStdString(), WithoutCr(Form().txtPrgInf.Caption));
  EXPECT_FALSE(Form().txtPrgInf.Caption.empty());
  // The panel follows the keyboard highlight through the open list.
  const int chosen = inputs->currentIndex();
  const std::string first = Form().txtPrgInf.Caption;
  std::vector<std::string> seen{first};
  for (int step = 0; step < 4; ++step) {
    QTest::keyClick(inputs->view(), Qt::Key_Down);
    const int highlighted = inputs->view()->currentIndex().row();
    EXPECT_EQ(Form().cbxInFreq.Highlighted, highlighted);
    ASSERT_TRUE(WaitFor([&] {
      return Form().txtPrgInf.Caption == Form().InfoPanelText(Form().cbxInFreq.Item(highlighted));
    })) << highlighted;
    seen.push_back(Form().txtPrgInf.Caption);
  }
  EXPECT_NE(
      std::find_if(seen.begin(), seen.end(), [&](const std::string& c) { return c != first; }),
      seen.end());
  // Closed without a choice: the selection stays.
  QTest::keyClick(inputs->view(), Qt::Key_Escape);
  EXPECT_FALSE(Form().cbxInFreq.DroppedDown);
  EXPECT_EQ(inputs->currentIndex(), chosen);
  EXPECT_EQ(Form().cbxInFreq.ListIndex(), chosen);
  ASSERT_TRUE(WaitFor([&] { return !window->InfoPanel()->isVisible(); }));
  Widget(Form().cbxUCh)->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(WaitFor([&] { return !Form().Tmr.Enabled; }));
}

TEST_F(MainWindowTest, TheFreeEntryTakesTypingAndEnterRunsAdd) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  Pick(Form().cbxSat[0], "user-defined");
  auto* entry = static_cast<QLineEdit*>(Widget(Form().txtInFreq));
  ASSERT_TRUE(entry->isVisibleTo(window));
  ASSERT_TRUE(entry->isEnabled());
  EXPECT_FALSE(Widget(Form().cbxInFreq)->isVisibleTo(window));
  entry->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(WaitFor([&] { return entry->hasFocus(); }));
  EXPECT_EQ(entry->selectedText().toStdString(), Form().txtInFreq.Caption);  // GotFocus selects all

  QTest::keyClicks(entry, "abc");
  EXPECT_EQ(Form().txtInFreq.Caption, "abc");
  QTest::keyClick(entry, Qt::Key_Return);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3004)));
  EXPECT_TRUE(entry->hasFocus());
  EXPECT_EQ(entry->selectedText(), "abc");  // Enter selects the whole text
}

// Selecting a channel shows its own transponder in the input area, however it
// is selected, so that Add on the untouched selection writes the same entry:
// a listed transponder in the input list, a typed one as the satellite
// frequency it was typed as.
TEST_F(MainWindowTest, SelectingAChannelShowsItsOwnTransponderSoAddChangesNothing) {
  Pick(Form().cbxSat[0], "Astra 19.2E");
  Pick(Form().cbxSatBd[0], "Horizontal High");
  Pick(Form().cbxUCh, List(Form().cbxUCh)->itemText(3));  // Ch 4
  Pick(Form().cbxInFreq, "11836");
  QTest::mouseClick(Widget(Form().cmdAdd), Qt::LeftButton);
  Pick(Form().cbxSat[1], "user-defined");
  Pick(Form().cbxSatBd[1], "Horizontal High");
  Pick(Form().cbxUCh, List(Form().cbxUCh)->itemText(5));  // Ch 6, free: LNB1 is chosen
  Pick(Form().cbxLnbSel, "LNB2");
  auto* typed = static_cast<QLineEdit*>(Widget(Form().txtInFreq));
  typed->selectAll();
  QTest::keyClicks(typed, "11954");
  QTest::mouseClick(Widget(Form().cmdAdd), Qt::LeftButton);
  ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
  const ChannelTable planned = Form().State().Plan.Table;
  const auto entry = [&](int row) { return planned[Form().State().Plan.Map[row].Slot]; };
  ASSERT_EQ(entry(3).SatFreq, 11836);
  ASSERT_EQ(entry(5).SatFreq, 11954);
  ASSERT_EQ(entry(5).IfFreq, 1354);

  const struct {
    const char* Way;
    std::function<void()> Select;
    int Row;
  } ways[] = {
      {"a click on its line", [&] { ClickViewLine("Ch4 ("); }, 3},
      {"the output channel list", [&] { Pick(Form().cbxUCh, List(Form().cbxUCh)->itemText(3)); },
       3},
      {"a click on the line of the channel already selected", [&] { ClickViewLine("Ch4 ("); }, 3},
      {"a typed channel's line", [&] { ClickViewLine("Ch6 ("); }, 5},
      {"the typed channel in the list",
       [&] { Pick(Form().cbxUCh, List(Form().cbxUCh)->itemText(5)); }, 5},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Way);
    // Another choice in the input area first, as a user browsing the list leaves it.
    if (Form().cbxInFreq.Visible) Pick(Form().cbxInFreq, List(Form().cbxInFreq)->itemText(0));
    Form().txtInFreq.Caption = "1000";
    window->Sync();
    way.Select();
    EXPECT_EQ(Form().cbxUCh.ListIndex(), way.Row);
    if (way.Row == 3) {
      EXPECT_EQ(Form().cbxLnbSel.ListIndex(), 0);
      ASSERT_TRUE(List(Form().cbxInFreq)->isVisibleTo(window));
      EXPECT_EQ(List(Form().cbxInFreq)->currentText().toStdString(), "11836");
    } else {
      EXPECT_EQ(Form().cbxLnbSel.ListIndex(), 1);
      ASSERT_TRUE(typed->isVisibleTo(window));
      EXPECT_EQ(typed->text().toStdString(), "11954");
    }
    QTest::mouseClick(Widget(Form().cmdAdd), Qt::LeftButton);
    dialogs.Messages.clear();  // "the last channel" never comes: Ch 4 and 6 are not last
    EXPECT_EQ(Form().State().Plan.Table, planned);
  }
}

// Undo and Redo through the Edit menu's keys: every change of the plan, the
// controls shown exactly as they were, the changed mark (and the title's "*")
// following.
TEST_F(MainWindowTest, UndoAndRedoEveryChangeOfThePlan) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  const auto undo = [&] { QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier); };
  const auto redo = [&] { QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier); };
  const auto redoAlso = [&] {
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  };
  // Nothing to undo at the start: the program's first plan is no change.
  EXPECT_FALSE(window->ActionFor(Form().mUndo)->isEnabled());
  EXPECT_EQ(window->ActionFor(Form().mUndo)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));

  Pick(Form().cbxSat[0], "Astra 19.2E");
  Pick(Form().cbxInFreq, List(Form().cbxInFreq)->itemText(1));
  QTest::mouseClick(Widget(Form().cmdAdd), Qt::LeftButton);
  const Plan added = Form().State().Plan;
  const std::string addedView = ViewText();
  EXPECT_EQ(window->windowTitle().toStdString(), "Tallbrook\u00AE MXV316");
  WorkFolder files;
  dialogs.Files = {files.Path() + "/site"};
  w.Trigger(Form().mSPrj);
  ASSERT_FALSE(Form().PlanChanged());
  // The title names the project, and marks it when the plan changes.
  const std::string saved = "site.cfg \u2013 Tallbrook\u00AE MXV316";
  EXPECT_EQ(window->windowTitle().toStdString(), saved);

  // Remove all, from the view's menu, asks nothing: it can be undone.
  dialogs.Messages.clear();  // the save's "saved"
  dialogs.PopupChoices = {Form().mRMRtbDel.Caption};
  ClickViewLine("Ch1", Qt::RightButton);
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
  ASSERT_TRUE(ChannelTableIsEmpty(Form().State().Plan.Table));
  EXPECT_TRUE(Form().PlanChanged());
  EXPECT_EQ(window->windowTitle().toStdString(), "site.cfg* \u2013 Tallbrook\u00AE MXV316");
  undo();
  EXPECT_EQ(Form().State().Plan, added);
  EXPECT_EQ(ViewText(), addedView);
  EXPECT_FALSE(Form().PlanChanged());  // back at the saved plan
  EXPECT_EQ(window->windowTitle().toStdString(), saved);
  redo();
  EXPECT_TRUE(ChannelTableIsEmpty(Form().State().Plan.Table));
  undo();
  ASSERT_EQ(Form().State().Plan, added);

  // An input's satellite, with the channels it cleared.
  dialogs.Answers = {MsgAnswer::kOk};
  Pick(Form().cbxSat[0], "Hotbird 13.0E");
  ASSERT_TRUE(ChannelTableIsEmpty(Form().State().Plan.Table));
  undo();
  EXPECT_EQ(Form().State().Plan, added);
  EXPECT_EQ(List(Form().cbxSat[0])->currentText().toStdString(), "Astra 19.2E");
  EXPECT_EQ(ViewText(), addedView);

  // A step change with the channel it removed: the step's menu entry follows.
  const int other = Form().State().Plan.Step == 0 ? 1 : 0;
  dialogs.Answers = {MsgAnswer::kYes};
  window->ActionFor(Form().mRMxv[other])->trigger();
  ASSERT_EQ(Form().State().Plan.Step, other);
  undo();
  EXPECT_EQ(Form().State().Plan, added);
  EXPECT_TRUE(window->ActionFor(Form().mRMxv[added.Step])->isChecked());
  EXPECT_FALSE(window->ActionFor(Form().mRMxv[other])->isChecked());
  redoAlso();
  EXPECT_EQ(Form().State().Plan.Step, other);
  EXPECT_TRUE(window->ActionFor(Form().mRMxv[other])->isChecked());
  undo();

  // Every step back to the start, and no further.
  undo();
  undo();
  EXPECT_TRUE(ChannelTableIsEmpty(Form().State().Plan.Table));
  EXPECT_EQ(Form().State().Plan.Inputs[0].Satellite, "unused");
  EXPECT_FALSE(window->ActionFor(Form().mUndo)->isEnabled());
  EXPECT_TRUE(window->ActionFor(Form().mRedo)->isEnabled());
  // A new change forgets what was undone.
  Pick(Form().cbxSat[1], "user-defined");
  EXPECT_FALSE(window->ActionFor(Form().mRedo)->isEnabled());
}

// A click into the entry selects its whole text as Tab does, so typing replaces it.
TEST_F(MainWindowTest, AClickIntoTheFreeEntrySelectsItsText) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  Pick(Form().cbxSat[0], "user-defined");
  auto* entry = static_cast<QLineEdit*>(Widget(Form().txtInFreq));
  Form().txtInFreq.Caption = "1406";
  window->Sync();
  ASSERT_FALSE(entry->hasFocus());
  QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(entry->width() / 2, entry->height() / 2));
  ASSERT_TRUE(WaitFor([&] { return entry->hasFocus(); }));
  EXPECT_EQ(entry->selectedText(), "1406");
  QTest::keyClicks(entry, "1200");
  EXPECT_EQ(Form().txtInFreq.Caption, "1200");
  // A second click, with the focus already there, places the caret as usual.
  QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(entry->width() - 4, entry->height() / 2));
  EXPECT_FALSE(entry->hasSelectedText());
}

// A file from the command line: a good one shows its plan, a refused one its
// message, and the window stays open with an empty plan.
TEST_F(MainWindowTest, OpensAFileFromTheCommandLine) {
  WorkFolder files;
  DeviceFilePlan plan;
  plan.StepValues = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (auto& name : plan.SatelliteNames) name = "unused";
  plan.Channels[0] = {1, 1612};
  // The sum of the bundled default step, so the load accepts the file.
  const RasterRow& row = Form().State().Raster[Form().State().Plan.Step];
  for (int j = 0; j < 9; ++j) plan.StepValues[j] = row.Values[j];
  files.Write("good.hex", EncodeDeviceFile(plan));
  files.Write("short.hex", "too short");

  window->OpenFile(files.Path() + "/short.hex");
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3017)));
  EXPECT_TRUE(ChannelTableIsEmpty(Form().State().Plan.Table));
  EXPECT_TRUE(window->isVisible());

  window->OpenFile(files.Path() + "/good.hex");
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3013)));
  EXPECT_EQ(Form().State().Plan.Table[0].IfFreq, 1612);
  EXPECT_NE(window->ListView()->toPlainText().indexOf("LNB1"), -1);
  EXPECT_TRUE(dialogs.Dialogs.empty());

  // A project file by its name, in any letter case; the loaded plan is not
  // empty, the answer OK to 3012 lets it go.
  Form().SaveProjectFile(files.Path() + "/site.CFG");
  window->OpenFile(files.Path() + "/site.CFG");
  EXPECT_EQ(dialogs.Messages.end()[-2].Text, AsShown(Form().GetMessageText(3012)));
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3013)));
  EXPECT_EQ(Form().State().Plan.Table[0].IfFreq, 1612);
  EXPECT_TRUE(window->ListView()->toPlainText().startsWith("Ch1"));
  EXPECT_TRUE(dialogs.Dialogs.empty());
}

// The menu bar's menus as pictures: white on the window blue, titles as wide
// as twice their caption in blanks; the window and other menus keep their look.
TEST_F(MainWindowTest, MenusShowTheirPicturesInTheMenuColours) {
  QMenuBar* bar = window->menuBar();
  auto* style = dynamic_cast<MenuPictureStyle*>(bar->style());
  ASSERT_NE(style, nullptr);
  EXPECT_NE(window->style(), bar->style());
  for (QAction* title : bar->actions()) {
    ASSERT_NE(title->menu(), nullptr);
    EXPECT_EQ(title->menu()->style(), bar->style()) << title->text().toStdString();
  }
  QMenu popup(window);
  EXPECT_NE(popup.style(), bar->style());

  // A title counts its caption as the form holds it: the design's "&File"
  // with its "&", the language's "File" without the mark the bar adds.
  QStyleOptionMenuItem title;
  title.initFrom(bar);
  title.font = bar->font();
  title.text = QStringLiteral("&File");
  const QFontMetrics metrics(title.font);
  const QSize size = style->sizeFromContents(QStyle::CT_MenuBarItem, &title, {}, nullptr);
  EXPECT_EQ(size.width(),
            metrics.horizontalAdvance(QString(10, QLatin1Char(' '))) + window->PixelsX(105));
  EXPECT_EQ(size.height(), metrics.height() + window->PixelsY(60));
  ASSERT_EQ(Form().mFile.Caption, "File");
  EXPECT_EQ(bar->actionGeometry(window->ActionFor(Form().mFile)).width(),
            metrics.horizontalAdvance(QString(8, QLatin1Char(' '))) + window->PixelsX(105));

  // The bar: blue where no text is, white in the text.
  const QImage image = bar->grab().toImage();
  EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() / 2), QColor(21, 125, 250));
  bool white = false;
  for (int x = 0; x < 40 && !white; ++x)
    for (int y = 0; y < image.height() && !white; ++y)
      white = image.pixelColor(x, y).red() > 200;  // smoothed text edges are not quite white
  EXPECT_TRUE(white);
}

TEST_F(MainWindowTest, AMinimisedWindowKeepsItsLayout) {
  const Control pic = Form().Pic;
  window->showMinimized();
  if (!WaitFor([&] { return window->isMinimized(); }, 500)) {
    GTEST_SKIP() << "the platform does not minimise windows";
  }
  EXPECT_TRUE(Form().Minimized);
  EXPECT_EQ(Form().Pic.Width, pic.Width);
  window->showNormal();
  ASSERT_TRUE(WaitFor([&] { return !window->isMinimized(); }));
  EXPECT_FALSE(Form().Minimized);
  EXPECT_EQ(Widget(Form().Pic)->geometry(), Expected(Form().Pic));
}

// A project file may hold LNB numbers the converter has no input for; the
// window loads it through its menu, shows those entries by number, keeps them
// in a saved project and refuses to write them into a device file.
TEST(MainWindowProjectTest, LoadsAProjectWithInputsTheConverterLacks) {
  BundledWindow w;
  ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w));
  WorkFolder files;
  ScriptedDialogs& dialogs = w.Dialogs;
  MainWindow& window = w.Window();
  FrmMain& form = window.Form();

  const int lnbs[] = {0, 6, 7, 50, 255};
  std::string project =
      "[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=1\r\nMinorVersion=3\r\n"
      "[SATELLITE]\r\n";
  for (int n = 0; n < 6; ++n) {
    project +=
        "Name_SAT_" + std::to_string(n) + "=unused\r\nBand_SAT_" + std::to_string(n) + "=0\r\n";
  }
  project += "Raster=" + std::to_string(form.State().Plan.Step) + "\r\n[DATA]\r\n";
  for (int s = 0; s < 24; ++s) {
    const std::string n = std::to_string(s);
    const int lnb = lnbs[s % 5];
    project += "LNB_" + n + "=" + std::to_string(lnb) + "\r\nFREQ_TP" + n + "=1200\r\nSAT_TP" + n +
               "=" + std::to_string(lnb > 6 ? s % 3 : 0) + "\r\nSFREQ_TP" + n + "=10950\r\n";
  }
  files.Write("inputs.cfg", project);

  dialogs.Files = {files.Path() + "/inputs.cfg"};
  window.ActionFor(form.mLPrj)->trigger();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.LastText(), AsShown(form.GetMessageText(3013)));
  for (int s = 0; s < 24; ++s) EXPECT_EQ(form.State().Plan.Table[s].Lnb, lnbs[s % 5]) << s;
  const std::string view = window.ListView()->toPlainText().toStdString();
  EXPECT_EQ(view, WithoutCr(form.Rtb.Text()));
  for (const char* shown : {"LNB6   unused\t(IF) 1200 MHz - ", "LNB7   \t(IF) 1200 MHz - ",
                            "LNB50   \t(IF) 1200 MHz - ", "LNB255   \t(IF) 1200 MHz - "}) {
    EXPECT_NE(view.find(shown), std::string::npos) << shown;
  }

  // F5 redraws it with the header; every output channel can be chosen.
  QTest::keyClick(window.ListView(), Qt::Key_F5);
  EXPECT_TRUE(window.ListView()->toPlainText().startsWith("File information:"));
  QComboBox* channels = window.ListFor(form.cbxUCh);
  for (int k = channels->count() - 1; k >= 0; --k) {
    channels->setCurrentIndex(k);
    emit channels->activated(k);
    EXPECT_EQ(form.cbxUCh.ListIndex(), k);
  }
  EXPECT_EQ(dialogs.Messages.size(), 1u) << dialogs.LastText();

  // The device file would hold inputs the converter lacks: refused before the dialog.
  dialogs.Files = {files.Path() + "/plan.hex"};
  const std::size_t shown = dialogs.Dialogs.size();
  window.ActionFor(form.mSave)->trigger();
  EXPECT_EQ(dialogs.Dialogs.size(), shown);
  EXPECT_EQ(dialogs.LastText(),
            "System Error:  2025: Error in Main Form\nInvalid LNB number 7 in slot 2.");
  EXPECT_FALSE(files.Exists("plan.hex"));

  // The project keeps the numbers as read (saved as another file); the export
  // writes the view.
  dialogs.Files = {files.Path() + "/again.cfg"};
  window.ActionFor(form.mSPrjAs)->trigger();
  EXPECT_EQ(dialogs.LastText(), AsShown(form.GetMessageText(3015)));
  const std::string saved = files.Read("again.cfg");
  for (int s = 0; s < 24; ++s) {
    const std::string key =
        "\r\nLNB_" + std::to_string(s) + "=" + std::to_string(lnbs[s % 5]) + "\r\n";
    EXPECT_NE(saved.find(key), std::string::npos) << key;
  }
  dialogs.Files = {files.Path() + "/plan.rtf"};
  window.ActionFor(form.mExp)->trigger();
  EXPECT_EQ(dialogs.LastText(), AsShown(form.GetMessageText(3010)));
  EXPECT_NE(files.Read("plan.rtf").find("LNB255 "), std::string::npos);
}

int UsedSlots(const FrmMain& form) {
  int used = 0;
  for (const ChannelEntry& e : form.State().Plan.Table) used += e.InUse() ? 1 : 0;
  return used;
}

TEST_F(MainWindowTest, TheFileMenuHasTheDesktopKeysAndSaveWritesTheProjectItCameFrom) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  const std::pair<const MenuItem*, const char*> keys[] = {
      {&Form().mLPrj, "Ctrl+O"},   {&Form().mSPrj, "Ctrl+S"}, {&Form().mSPrjAs, "Ctrl+Shift+S"},
      {&Form().mPrint2, "Ctrl+P"}, {&Form().mEnd, "Ctrl+Q"},  {&Form().mFindProgramme, "Ctrl+F"}};
  for (const auto& [item, key] : keys)
    EXPECT_EQ(window->ActionFor(*item)->shortcut(), QKeySequence(QString::fromLatin1(key)))
        << item->Name;
  // An entry that opens a dialog says so; Save, with a name, does not ask.
  for (const MenuItem* item : {&Form().mLPrj, &Form().mSPrjAs, &Form().mOpen, &Form().mSave,
                               &Form().mExp, &Form().mPrint2, &Form().mHAbout})
    EXPECT_TRUE(window->ActionFor(*item)->text().endsWith(QChar(0x2026))) << item->Name;
  EXPECT_FALSE(window->ActionFor(Form().mSPrj)->text().endsWith(QChar(0x2026)));

  ASSERT_NO_FATAL_FAILURE(ComposeAPlan(*window));
  WorkFolder files;
  // No name yet: Ctrl+S asks for one, as Save As does.
  dialogs.Files = {files.Path() + "/anlage1"};
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Dialogs.size(), 1u);
  ASSERT_TRUE(files.Exists("anlage1.cfg"));
  // Then it writes that project again without asking.
  dialogs.PopupChoices = {Form().mRMRtbDel.Caption};
  ClickViewLine("Ch1", Qt::RightButton);
  EXPECT_TRUE(Form().PlanChanged());
  QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs.Dialogs.size(), 1u);
  EXPECT_FALSE(Form().PlanChanged());
  EXPECT_EQ(files.Read("anlage1.cfg").find("\r\nLNB_0=1\r\n"), std::string::npos);
  EXPECT_EQ(window->windowTitle().toStdString(), "anlage1.cfg \u2013 Tallbrook\u00AE MXV316");

  // Ctrl+Q asks about a changed plan first; Cancel keeps the program running.
  ASSERT_NO_FATAL_FAILURE(ComposeAPlan(*window));
  dialogs.Messages.clear();
  dialogs.Answers = {MsgAnswer::kCancel};
  QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, AsShown(Form().GetMessageText(kMsgSaveChangedPlan)));
  EXPECT_FALSE(w.Composed->ExitCode());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, TheChannelListTakesUpDownDeleteAndEnter) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  ASSERT_NO_FATAL_FAILURE(ComposeAPlan(*window));
  QPlainTextEdit* view = window->ListView();
  QComboBox* channels = List(Form().cbxUCh);
  ClickViewLine("Ch1");
  ASSERT_EQ(channels->currentIndex(), 0);
  const auto selected = [&] { return view->textCursor().selectedText().toStdString(); };
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(channels->currentIndex(), 1);
  EXPECT_EQ(selected().rfind("Ch2 ", 0), 0u) << selected();
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(channels->currentIndex(), 2);  // "Ch3: --"
  QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Up);  // at the first channel it stays
  EXPECT_EQ(channels->currentIndex(), 0);
  EXPECT_EQ(selected().rfind("Ch1 ", 0), 0u) << selected();
  // What Up and Down select, Add would write again unchanged.
  const Plan before = Form().State().Plan;
  QTest::mouseClick(Widget(Form().cmdAdd), Qt::LeftButton);
  EXPECT_EQ(Form().State().Plan.Table, before.Table);

  ClickViewLine("Ch1");
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(UsedSlots(Form()), 1);
  EXPECT_TRUE(dialogs.Messages.empty()) << dialogs.LastText();
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form().State().Plan.Table, before.Table);

  ClickViewLine("Ch2");
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Widget(Form().cbxInFreq));
  EXPECT_EQ(Form().State().Plan.Table, before.Table);
}

TEST_F(MainWindowTest, RecentProjectsAndTheWindowsPlaceOutliveTheRun) {
  ASSERT_NO_FATAL_FAILURE(ComposeAPlan(*window));
  WorkFolder files;
  // Nothing yet: the submenu is there, but off.
  EXPECT_FALSE(window->ActionFor(Form().mRecentMain)->isEnabled());
  for (const char* name : {"a&b.cfg", "b.cfg"}) {
    dialogs.Files = {files.Path() + "/" + name};
    w.Trigger(Form().mSPrjAs);
  }
  ASSERT_TRUE(window->ActionFor(Form().mRecentMain)->isEnabled());
  // Full paths, as the system writes them.
  const auto shown = [&](const std::string& name) {
    return QDir::toNativeSeparators(QString::fromStdString(files.Path() + "/" + name))
        .toStdString();
  };
  EXPECT_EQ(window->ActionFor(Form().mRecent[0])->text().toStdString(), "&1 " + shown("b.cfg"));
  EXPECT_EQ(window->ActionFor(Form().mRecent[1])->text().toStdString(), "&2 " + shown("a&&b.cfg"));
  std::filesystem::remove(files.Path() + "/a&b.cfg");
  // The place is kept as the window ends: its normal rectangle and its state.
  const QRect normal = window->geometry();
  window->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }));
  w.Composed.reset();
  const std::string kept = "\"WindowPlace\"=\"" + std::to_string(normal.x()) + " " +
                           std::to_string(normal.y()) + " " + std::to_string(normal.width()) + " " +
                           std::to_string(normal.height()) + " 1\"";
  EXPECT_NE(w.Folder.Read("registry.reg").find(kept), std::string::npos)
      << w.Folder.Read("registry.reg");

  // The next start: the window as it was, the list as it was, the missing file marked.
  ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w));
  window = &w.Window();
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(window->ActionFor(Form().mRecent[1])->text().toStdString(),
            "&2 " + shown("a&&b.cfg") + " (not found)");
  w.Trigger(Form().mRecent[0]);
  EXPECT_EQ(UsedSlots(Form()), 2);
  EXPECT_EQ(window->windowTitle().toStdString(), "b.cfg \u2013 Tallbrook\u00AE MXV316");
  EXPECT_EQ(dialogs.Dialogs.size(), 2u);  // opened without a dialog
  w.Trigger(Form().mRecentClear);
  EXPECT_FALSE(window->ActionFor(Form().mRecentMain)->isEnabled());
  w.Composed.reset();
  ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w));
  window = &w.Window();
  EXPECT_FALSE(window->ActionFor(Form().mRecentMain)->isEnabled());
}

// A place on no screen (a monitor unplugged since) is no place: the window
// comes up centred on the screen there is.
TEST(WindowPlaceTest, AWindowOffEveryScreenIsCentred) {
  test::BundledWindow w;
  test::WindowStart start;
  start.MoreRegistryKeys =
      "[HKEY_CURRENT_USER\\SOFTWARE\\Quenby\\MXV_Configtool]\r\n\"WindowPlace\"=\"9000 9000 "
      "640 480 0\"\r\n\r\n";
  ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w, start));
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(free.contains(w.Window().geometry().center(), true));
  EXPECT_LE(std::abs(w.Window().geometry().center().x() - free.center().x()), 1);
}

TEST_F(MainWindowTest, HelpFitsTheScreenAndEscapeClosesIt) {
  w.Trigger(Form().mHHelp);
  QWidget* help = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->inherits("mxv::HelpWindow") && top->isVisible()) help = top;
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_TRUE(help->screen()->availableGeometry().contains(help->geometry()));
  help->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(help));
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !help->isVisible(); }));
}

TEST_F(MainWindowTest, ThePlanCheckOpensBesideLeavingTheInputAreaInView) {
  w.Trigger(Form().mPlanCheck);
  QWidget* check = w.Composed->Shell().PlanCheck();
  ASSERT_NE(check, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(check));
  const QRect free = window->screen()->availableGeometry();
  EXPECT_TRUE(free.contains(check->frameGeometry())) << "within the screen";
  const QRect input = window->InputAreaOnScreen();
  const QRect main = window->frameGeometry();
  const bool room = free.right() - main.right() >= check->frameGeometry().width() ||
                    main.left() - free.left() >= check->frameGeometry().width() ||
                    input.top() - free.top() >= check->frameGeometry().height();
  if (room) {
    EXPECT_FALSE(check->frameGeometry().intersects(input));
  }
}

TEST_F(MainWindowTest, SystemInformationTellsSupportWhatItNeedsAndCopiesIt) {
  w.Trigger(Form().mHAbout);
  AboutDialog* about = w.Composed->Shell().About();
  ASSERT_NE(about, nullptr);
  about->SysInfoButton()->click();
  QDialog* info = w.Composed->Shell().SystemInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  const auto* report = info->findChild<QPlainTextEdit*>(QStringLiteral("report"));
  ASSERT_NE(report, nullptr);
  const std::string text = report->toPlainText().toStdString();
  for (const std::string& part :
       {std::string("MXV316 Configtool ") + std::to_string(ProgramVersion().Major) + ".",
        "Data folder: " + std::string(std::getenv("MXV316_TEST_DATA")),
        std::string("User lists folder: "), std::string("Operating system: "),
        "Qt: " + std::string(qVersion()), std::string("Screen 1: "),
        std::string("Font of the channel list: ") + kListFontFamily})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // No system program is named here: no button for it.
  EXPECT_EQ(info->findChild<QPushButton*>(QStringLiteral("more")), nullptr);
  info->findChild<QPushButton*>(QStringLiteral("copy"))->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), report->toPlainText());
}

// A list imported while the program runs shows at once; the plan keeps its
// transponders although their satellite moved in the listing.
TEST(ListsFolderTest, AListImportedMeanwhileShowsWithoutARestart) {
  test::BundledWindow w;
  WorkFolder own;
  test::WindowStart start;
  // The user's folder and its parent come only with the first import.
  start.UserLists = own.Path() + "/share/lists";
  ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w, start));
  MainWindow& window = w.Window();
  FrmMain& form = window.Form();
  ASSERT_NO_FATAL_FAILURE(ComposeAPlan(window));
  const std::string view = window.ListView()->toPlainText().toStdString();
  const bool couldUndo = window.ActionFor(form.mUndo)->isEnabled();
  QComboBox* satellites = window.ListFor(form.cbxSat[1]);
  const int astraBefore = satellites->findText(QStringLiteral("Astra 19.2E"));

  own.Write("share/lists/AAA Test 1.0E.txt", "10744\tH\t22000\t5/6\tDVB-S QPSK\r\n\tTest One\r\n");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return satellites->findText(QStringLiteral("AAA Test 1.0E")) >= 0; }, 5000));
  const int astra = satellites->findText(QStringLiteral("Astra 19.2E"));
  EXPECT_EQ(astra, astraBefore + 1);
  EXPECT_EQ(form.State().Plan.Table[0].SatIndex, astra);
  EXPECT_EQ(window.ListFor(form.cbxSat[0])->currentText(), QStringLiteral("Astra 19.2E"));
  EXPECT_EQ(window.ListView()->toPlainText().toStdString(), view);
  EXPECT_EQ(window.ActionFor(form.mUndo)->isEnabled(), couldUndo) << "no step of the user's";
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

// The plan check follows every change, Undo and Redo included (chosen from
// the menu: the plan check window, not the main window, has the keys now).
TEST_F(MainWindowTest, ThePlanCheckFollowsUndoAndRedo) {
  w.Trigger(Form().mPlanCheck);
  PlanCheckWindow* check = w.Composed->Shell().PlanCheck();
  ASSERT_NE(check, nullptr);
  const QByteArray empty = check->Svg();
  ASSERT_NO_FATAL_FAILURE(ComposeAPlan(*window));
  const QByteArray planned = check->Svg();
  EXPECT_NE(planned, empty);
  for (int k = 0; k < 3; ++k) w.Trigger(Form().mUndo);
  EXPECT_TRUE(ChannelTableIsEmpty(Form().State().Plan.Table));
  EXPECT_EQ(check->Svg(), empty);
  for (int k = 0; k < 3; ++k) w.Trigger(Form().mRedo);
  EXPECT_EQ(UsedSlots(Form()), 2);
  EXPECT_EQ(check->Svg(), planned);
}

}  // namespace
}  // namespace mxv
