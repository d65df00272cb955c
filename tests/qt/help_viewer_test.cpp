// The help files the build compiles, shown in the viewer.
#include "qt/help_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "bundled_window.h"
#include "platform/shown_text.h"
#include "qt/main_window.h"
#include "qt/qt_shell.h"
#include "qt_app.h"
#include "support/form_fixture.h"
#include "support/not_a_file.h"

namespace mxv {
namespace {

// The folder the build puts the help files in (beside the executables).
std::string HelpPath(const std::string& language) {
  return std::string(MXV316_HELP_DIR) + "/MXV316Config_" + language + ".chm";
}

const std::vector<std::string> kLanguages = {"de", "en", "cz"};

// A word that stands on a page, in that page's language.
struct PageWord {
  std::string Language;
  std::string Topic;  // empty for the start page
  std::string Word;   // UTF-8
};

const std::vector<PageWord> kPageWords = {
    {"de", "", "Konfigurationsprogramm"},        {"en", "", "Configuration Tool"},
    {"cz", "", "Konfigurační program"},          {"de", "MXV316_Kap2.htm", "Oszillator"},
    {"en", "MXV316_Kap2.htm", "oscillator"},     {"cz", "MXV316_Kap2.htm", "oscilátor"},
    {"de", "MXV316_Kap4.htm", "Kontextmenü"},    {"en", "MXV316_Kap4.htm", "context menu"},
    {"cz", "MXV316_Kap4.htm", "Místní nabídka"}, {"de", "MXV316_Kap5.htm", "Gerätedatei"},
    {"en", "MXV316_Kap5.htm", "device file"},    {"cz", "MXV316_Kap5.htm", "převodník"},
};

QString PageText(HelpWindow& window) { return window.Browser().toPlainText(); }

int TreeEntries(QTreeWidget& tree) {
  int count = 0;
  for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) ++count;
  return count;
}

std::vector<HelpWindow*> VisibleHelpWindows() {
  std::vector<HelpWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<HelpWindow*>(widget);
    if (window != nullptr && window->isVisible()) windows.push_back(window);
  }
  return windows;
}

// Deleting closed windows is left to the event loop; this runs it.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// --- the viewer -------------------------------------------------------------------

TEST(HelpViewerTest, ContentsShowsTheStartPageAndTheContentsTree) {
  test::TestApplication();
  QtHelpViewer viewer;
  for (const PageWord& page : kPageWords) {
    if (!page.Topic.empty()) continue;
    viewer.ShowContents(HelpPath(page.Language));
    ASSERT_EQ(viewer.Windows().size(), 1u);
    HelpWindow& window = *viewer.Windows()[0];
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.CurrentPage(), "/index.htm");
    EXPECT_TRUE(PageText(window).contains(QString::fromStdString(page.Word))) << page.Language;
    EXPECT_EQ(TreeEntries(window.ContentsTree()), 8) << page.Language;
    EXPECT_FALSE(window.ContentsTree().isHidden());
    viewer.CloseAll();
  }
}

std::vector<std::string> ToolBarTexts(HelpWindow& window) {
  std::vector<std::string> texts;
  for (const QToolBar* bar : window.findChildren<QToolBar*>())
    for (const QAction* action : bar->actions()) texts.push_back(action->text().toStdString());
  return texts;
}

// The toolbar speaks the help file's language, which the file names itself;
// a file that cannot be read is taken by its name.
TEST(HelpViewerTest, TheToolbarSpeaksTheLanguageOfTheHelpFile) {
  test::TestApplication();
  test::WorkFolder folder;
  const std::vector<std::string> german = {"Zur\u00FCck", "Vorw\u00E4rts", "Inhalt"};
  const std::vector<std::string> english = {"Back", "Forward", "Contents"};
  std::filesystem::copy_file(HelpPath("de"), folder.Path() + "/Hilfe.chm");
  std::filesystem::copy_file(HelpPath("en"), folder.Path() + "/Help_de.chm");
  struct Case {
    std::string Path;
    std::vector<std::string> Texts;
  };
  const Case cases[] = {{HelpPath("de"), german},
                        {HelpPath("en"), english},
                        {HelpPath("cz"), english},
                        {folder.Path() + "/Hilfe.chm", german},
                        {folder.Path() + "/Help_de.chm", english},
                        {folder.Path() + "/MXV316Config_de.chm", german},  // missing
                        {folder.Path() + "/MXV316Config_en.chm", english}};
  for (const Case& c : cases) {
    QtHelpViewer viewer;
    viewer.ShowContents(c.Path);
    ASSERT_EQ(viewer.Windows().size(), 1u);
    EXPECT_EQ(ToolBarTexts(*viewer.Windows()[0]), c.Texts) << c.Path;
  }
}

// Every title of the contents shows whole beside the page, in bold as the
// page shown is, without scrolling the contents sideways.
TEST(HelpViewerTest, TheContentsShowEveryTitleWhole) {
  test::TestApplication();
  for (const std::string& language : kLanguages) {
    QtHelpViewer viewer;
    viewer.ShowContents(HelpPath(language));
    HelpWindow& window = *viewer.Windows()[0];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeWidget& tree = window.ContentsTree();
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
      QFont bold = (*it)->font(0);
      bold.setBold(true);
      const QString title = (*it)->text(0);
      const QRect room = tree.visualItemRect(*it);
      EXPECT_LE(QFontMetrics(bold).horizontalAdvance(title), room.width() - 4)
          << language << ": " << title.toStdString();
      EXPECT_LE(room.right(), tree.viewport()->width()) << language << ": " << title.toStdString();
    }
    EXPECT_FALSE(tree.horizontalScrollBar()->isVisible()) << language;
  }
}

TEST(HelpViewerTest, EachTopicShowsItsPage) {
  test::TestApplication();
  QtHelpViewer viewer;
  for (const PageWord& page : kPageWords) {
    if (page.Topic.empty()) continue;
    viewer.ShowTopic(HelpPath(page.Language), page.Topic);
    ASSERT_EQ(viewer.Windows().size(), 1u);
    HelpWindow& window = *viewer.Windows()[0];
    EXPECT_EQ(window.CurrentPage(), "/" + page.Topic);
    EXPECT_TRUE(PageText(window).contains(QString::fromStdString(page.Word)))
        << page.Language << " " << page.Topic;
    // The contents tree marks the page shown.
    ASSERT_NE(window.ContentsTree().currentItem(), nullptr);
    EXPECT_EQ(window.ContentsTree().currentItem()->data(0, Qt::UserRole).toString(),
              QString::fromStdString("/" + page.Topic));
    EXPECT_GT(TreeEntries(window.ContentsTree()), 0);
    viewer.CloseAll();
  }
}

TEST(HelpViewerTest, ClickOnALinkFollowsIt) {
  test::TestApplication();
  QtHelpViewer viewer;
  viewer.ShowContents(HelpPath("en"));
  HelpWindow& window = *viewer.Windows()[0];
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  HelpBrowser& browser = window.Browser();
  // The link "LNB inputs" in the list of chapters (the words come before in plain text).
  QTextCursor found = browser.document()->find(QStringLiteral("LNB inputs"));
  while (!found.isNull() && !found.charFormat().isAnchor()) {
    found = browser.document()->find(QStringLiteral("LNB inputs"), found);
  }
  ASSERT_FALSE(found.isNull());
  QTextCursor middle(browser.document());
  middle.setPosition(found.selectionStart() + 3);
  browser.setTextCursor(middle);
  browser.ensureCursorVisible();
  const QPoint point = browser.cursorRect(middle).center();
  QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, point);
  EXPECT_TRUE(test::WaitFor([&] { return window.CurrentPage() == "/MXV316_Kap2.htm"; }));
  EXPECT_TRUE(PageText(window).contains(QStringLiteral("oscillator")));
  // Back leads to the start page again.
  browser.backward();
  EXPECT_EQ(window.CurrentPage(), "/index.htm");
}

TEST(HelpViewerTest, RelativeLinksAndLinksToMissingPages) {
  test::TestApplication();
  QtHelpViewer viewer;
  viewer.ShowTopic(HelpPath("de"), "MXV316_Kap2.htm");
  HelpWindow& window = *viewer.Windows()[0];
  emit window.Browser().anchorClicked(QUrl(QStringLiteral("MXV316_Kap4.htm#x")));
  EXPECT_EQ(window.CurrentPage(), "/MXV316_Kap4.htm");
  emit window.Browser().anchorClicked(QUrl(QStringLiteral("gibt_es_nicht.htm")));
  EXPECT_EQ(window.CurrentPage(), "");
  EXPECT_TRUE(PageText(window).contains(QStringLiteral("ist nicht in der Hilfedatei")));
  // A scheme that is neither a page nor the web leads nowhere.
  window.ShowContents();
  emit window.Browser().anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
  EXPECT_EQ(window.CurrentPage(), "/index.htm");
}

TEST(HelpViewerTest, ContentsEntryOpensItsPage) {
  test::TestApplication();
  QtHelpViewer viewer;
  viewer.ShowContents(HelpPath("cz"));
  HelpWindow& window = *viewer.Windows()[0];
  QTreeWidgetItem* chapter5 = nullptr;
  for (QTreeWidgetItemIterator it(&window.ContentsTree()); *it != nullptr; ++it) {
    if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("/MXV316_Kap5.htm"))
      chapter5 = *it;
  }
  ASSERT_NE(chapter5, nullptr);
  EXPECT_EQ(chapter5->text(0), QStringLiteral("Vytvoření souboru pro převodník"));
  window.ContentsTree().setCurrentItem(chapter5);
  EXPECT_EQ(window.CurrentPage(), "/MXV316_Kap5.htm");
  EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Vytvoření souboru")));
}

TEST(HelpViewerTest, PictureAndStyleSheetLoadFromTheHelpFile) {
  test::TestApplication();
  QtHelpViewer viewer;
  viewer.ShowContents(HelpPath("en"));
  HelpBrowser& browser = viewer.Windows()[0]->Browser();
  const QVariant image = browser.loadResource(QTextDocument::ImageResource,
                                              QUrl(QStringLiteral("mxv316_signal_path.png")));
  ASSERT_EQ(image.userType(), QMetaType::QImage);
  EXPECT_EQ(image.value<QImage>().size(), QSize(520, 230));
  const QVariant css =
      browser.loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("help.css")));
  EXPECT_TRUE(css.toString().contains(QStringLiteral("#157dfa")));
  // The page's picture is in the document as it is shown.
  const QVariant shown = browser.document()->resource(
      QTextDocument::ImageResource, QUrl(QStringLiteral("mxv316_signal_path.png")));
  EXPECT_FALSE(shown.isNull());
  // Nothing comes from the network.
  EXPECT_FALSE(browser
                   .loadResource(QTextDocument::ImageResource,
                                 QUrl(QStringLiteral("http://example.invalid/x.png")))
                   .isValid());
}

TEST(HelpViewerTest, MissingFileShowsANote) {
  test::TestApplication();
  test::WorkFolder folder;
  const std::string missing = folder.Path() + "/MXV316Config_en.chm";
  QtHelpViewer viewer;
  viewer.ShowContents(missing);
  ASSERT_EQ(viewer.Windows().size(), 1u);
  HelpWindow& window = *viewer.Windows()[0];
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(PageText(window).contains(QStringLiteral("was not found")));
  EXPECT_TRUE(PageText(window).contains(QString::fromStdString(missing)));
  EXPECT_TRUE(window.ContentsTree().isHidden());
  viewer.ShowTopic(missing, "MXV316_Kap2.htm");
  EXPECT_TRUE(PageText(window).contains(QStringLiteral("was not found")));
  // The German file's note is German.
  viewer.ShowContents(folder.Path() + "/MXV316Config_de.chm");
  ASSERT_EQ(viewer.Windows().size(), 2u);
  for (HelpWindow* shown : viewer.Windows()) {
    if (shown == &window) continue;
    EXPECT_TRUE(PageText(*shown).contains(QStringLiteral("wurde nicht gefunden")));
  }
}

TEST(HelpViewerTest, UnreadableFileShowsANote) {
  test::TestApplication();
  test::WorkFolder folder;
  folder.Write("MXV316Config_en.chm", "not a help file");
  QtHelpViewer viewer;
  viewer.ShowContents(folder.Path() + "/MXV316Config_en.chm");
  EXPECT_TRUE(PageText(*viewer.Windows()[0]).contains(QStringLiteral("could not be read")));
}

// A link whose page name is a whole screen long: the note shows its start.
TEST(HelpViewerTest, LinkToALongMissingPageGivesANoteOfBoundedLength) {
  test::TestApplication();
  QtHelpViewer viewer;
  viewer.ShowContents(HelpPath("en"));
  HelpWindow& window = *viewer.Windows()[0];
  struct Case {
    const char* What;
    std::string Name;  // of the page, UTF-8
  };
  const std::vector<Case> cases = {
      {"letters", std::string(100000, 'a')},
      {"two-byte letters",
       [] {
         std::string name;
         for (int i = 0; i < 50000; ++i) name += "\xC3\xA9";  // é
         return name;
       }()},
  };
  for (const Case& c : cases) {
    emit window.Browser().anchorClicked(QUrl(QString::fromStdString(c.Name + ".htm")));
    EXPECT_EQ(window.CurrentPage(), "") << c.What;
    const QString text = PageText(window);
    // The page as the note names it: "/" and the first characters of the name.
    const QString start = QString::fromStdString(ShownText("/" + c.Name));
    EXPECT_TRUE(text.contains(start)) << c.What;
    EXPECT_TRUE(start.endsWith(QStringLiteral("\u2026"))) << c.What;
    EXPECT_LT(text.size(), 600) << c.What;
  }
}

TEST(HelpViewerTest, MissingTopicShowsANote) {
  test::TestApplication();
  QtHelpViewer viewer;
  viewer.ShowTopic(HelpPath("en"), "MXV316_Kap9.htm");
  HelpWindow& window = *viewer.Windows()[0];
  EXPECT_TRUE(PageText(window).contains(
      QStringLiteral("The page MXV316_Kap9.htm is not in the help file")));
  // The note offers the way to the contents, and the tree is still there.
  EXPECT_TRUE(window.Browser().toHtml().contains(QStringLiteral("chm:/index.htm")));
  EXPECT_EQ(TreeEntries(window.ContentsTree()), 8);
  window.ShowTopic("MXV316_Kap4.htm");
  EXPECT_EQ(window.CurrentPage(), "/MXV316_Kap4.htm");
}

TEST(HelpViewerTest, OneWindowPerHelpFileReusedWhileOpen) {
  test::TestApplication();
  QtHelpViewer viewer;
  viewer.ShowContents(HelpPath("en"));
  HelpWindow* first = viewer.Windows()[0];
  viewer.ShowTopic(HelpPath("en"), "MXV316_Kap5.htm");
  ASSERT_EQ(viewer.Windows().size(), 1u);
  EXPECT_EQ(viewer.Windows()[0], first);
  EXPECT_EQ(first->CurrentPage(), "/MXV316_Kap5.htm");
  // After a language switch the other file gets its own window; the first stays.
  viewer.ShowContents(HelpPath("de"));
  EXPECT_EQ(viewer.Windows().size(), 2u);
  EXPECT_EQ(first->CurrentPage(), "/MXV316_Kap5.htm");
  // A window the user closed is opened anew.
  first->close();
  RunDeferredDeletes();
  viewer.ShowContents(HelpPath("en"));
  EXPECT_EQ(viewer.Windows().size(), 2u);
}

TEST(HelpViewerTest, HelpWindowsNeverBlockTheMainWindow) {
  test::TestApplication();
  QWidget main;
  main.show();
  QtHelpViewer viewer;
  viewer.ShowContents(HelpPath("en"));
  HelpWindow& window = *viewer.Windows()[0];
  EXPECT_FALSE(window.isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(window.isWindow());
  EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));
  EXPECT_TRUE(main.isEnabled());
}

TEST(HelpViewerTest, CloseAllClosesEveryWindow) {
  test::TestApplication();
  QtHelpViewer viewer;
  for (const std::string& language : kLanguages) viewer.ShowContents(HelpPath(language));
  EXPECT_EQ(viewer.Windows().size(), 3u);
  EXPECT_EQ(VisibleHelpWindows().size(), 3u);
  viewer.CloseAll();
  EXPECT_TRUE(VisibleHelpWindows().empty());
  RunDeferredDeletes();
  EXPECT_TRUE(viewer.Windows().empty());
  viewer.CloseAll();  // nothing left to close
}

// Closing the main window runs Form_QueryUnload, which asks the shell to close
// every help window.
TEST(QtShellHelpTest, CloseAllHelpClosesTheViewerWindows) {
  test::TestApplication();
  test::ScriptedDialogs dialogs;
  QtShell shell(dialogs, nullptr, "");
  shell.ShowHelpContents(HelpPath("en"));
  shell.ShowHelpTopic(HelpPath("cz"), "MXV316_Kap4.htm");
  ASSERT_EQ(VisibleHelpWindows().size(), 2u);
  shell.CloseAllHelp();
  EXPECT_TRUE(VisibleHelpWindows().empty());
  RunDeferredDeletes();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_EQ(qobject_cast<HelpWindow*>(widget), nullptr);
  }
}

// The whole way: F1 in the main window as the program composes it opens the
// help, and closing the main window closes it.
TEST(QtShellHelpTest, ClosingTheMainWindowClosesTheHelpWindows) {
  test::BundledWindow w;
  // The build copies the data beside the help files.
  test::WindowStart start;
  start.ProgramFolder = MXV316_HELP_DIR;
  ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w, start));
  MainWindow& window = w.Window();
  QTest::keyClick(&window, Qt::Key_F1);
  ASSERT_EQ(VisibleHelpWindows().size(), 1u);
  // Whichever language is stored, its help file opens at its start page.
  EXPECT_EQ(VisibleHelpWindows()[0]->CurrentPage(), "/index.htm");
  // The help window shows the program's icon, as the main window does.
  const QImage icon = window.windowIcon().pixmap(32).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(VisibleHelpWindows()[0]->windowIcon().pixmap(32).toImage(), icon);
  EXPECT_TRUE(window.isEnabled());
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(VisibleHelpWindows().empty());
  EXPECT_EQ(w.Composed->ExitCode(), 0);
}

// Opens a pipe for writing again and again, so that a reader that waits in its
// open of the pipe is let go (and finds the pipe empty): such a reader fails
// the test instead of hanging it. The writer's own open never waits, without a
// reader it gives way at once. For anything but a pipe it does nothing.
class PipeRelease {
 public:
  explicit PipeRelease(const std::string& path) : path_(path) {
#ifndef _WIN32
    if (!std::filesystem::is_fifo(std::filesystem::symlink_status(path_))) return;
    thread_ = std::thread([this] {
      while (!done_) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          released_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
#endif
  }
  ~PipeRelease() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  PipeRelease(const PipeRelease&) = delete;
  PipeRelease& operator=(const PipeRelease&) = delete;

  // Whether a reader had the pipe open.
  bool Released() const { return released_; }

 private:
  std::string path_;
  std::atomic<bool> done_{false};
  std::atomic<bool> released_{false};
  std::thread thread_;
};

// A help file that is no file (a folder, a pipe, a link to a device) is refused
// with a note, as a missing one is, through F1 of the window as the program
// composes it; nothing waits on the pipe, and the main window stays usable.
TEST(QtShellHelpTest, HelpFileThatIsNoFileShowsANoteAndNothingWaits) {
  test::TestApplication();
  const char* data = std::getenv("MXV316_TEST_DATA");
  ASSERT_NE(data, nullptr) << "MXV316_TEST_DATA is not set";
  struct Case {
    const char* What;
    int Language;  // stored: 0 German, 1 English
    std::function<void(const std::filesystem::path&)> Make;
    const char* Note;
  };
  const char* const kEnglishNote = "is a folder, pipe or device, not a file";
  const char* const kGermanNote = "ist ein Ordner, eine Pipe oder ein Gerät, keine Datei";
  const auto makeFolder = [](const std::filesystem::path& p) {
    std::filesystem::create_directory(p);
  };
  std::vector<Case> cases = {
      {"folder", 1, makeFolder, kEnglishNote},
      {"folder, German", 0, makeFolder, kGermanNote},
  };
#ifndef _WIN32
  // A FIFO stays in its folder when the object that made it goes.
  const auto makePipe = [](const std::filesystem::path& path) {
    const test::TestPipe pipe(path.parent_path(), path.filename().string());
    ASSERT_TRUE(pipe.Made());
  };
  cases.push_back({"pipe", 1, makePipe, kEnglishNote});
  cases.push_back({"pipe, German", 0, makePipe, kGermanNote});
  cases.push_back({"link to a device", 1,
                   [](const std::filesystem::path& p) {
                     std::filesystem::create_symlink(test::kDevicePath, p);
                   },
                   kEnglishNote});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    test::WorkFolder folder;
    const std::filesystem::path program =
        std::filesystem::path(folder.Sub("program")).parent_path();
    std::filesystem::copy(data, program, std::filesystem::copy_options::recursive);
    const std::filesystem::path help =
        program / (c.Language == 0 ? "MXV316Config_de.chm" : "MXV316Config_en.chm");
    c.Make(help);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(help)));
    const PipeRelease release(help.string());

    test::BundledWindow w;
    test::WindowStart start;
    start.StoredLanguage = c.Language;
    start.ProgramFolder = program.string();
    ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w, start));
    MainWindow& window = w.Window();
    window.ActionFor(window.Form().mHHelp)->trigger();
    ASSERT_EQ(VisibleHelpWindows().size(), 1u);
    HelpWindow& helpWindow = *VisibleHelpWindows()[0];
    EXPECT_TRUE(PageText(helpWindow).contains(QString::fromUtf8(c.Note)))
        << PageText(helpWindow).toStdString();
    EXPECT_TRUE(PageText(helpWindow).contains(QString::fromStdString(help.string())));
    EXPECT_TRUE(helpWindow.ContentsTree().isHidden());
    // A page asked for later gets the same note; the main window was never blocked.
    window.Form().ShowHelpTopic("MXV316_Kap2.htm");
    EXPECT_TRUE(PageText(helpWindow).contains(QString::fromUtf8(c.Note)));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(release.Released());
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(VisibleHelpWindows().empty());
    RunDeferredDeletes();
  }
}

}  // namespace
}  // namespace mxv
