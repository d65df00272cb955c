// The help files the build compiles, read through the reader and shown in the viewer.
#include "qt/help_viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qt/help_file.h"
#include "qt/main_window.h"
#include "qt/qt_shell.h"
#include "qt_app.h"
#include "ui/form_fixture.h"

namespace mxv {
namespace {

// The folder the build puts the help files in (beside the executables).
std::string HelpPath(const std::string& language) {
  return std::string(MXV316_HELP_DIR) + "/MXV316Config_" + language + ".chm";
}

const std::vector<std::string> kLanguages = {"de", "en", "cz"};
const std::vector<std::string> kTopics = {"MXV316_Kap2.htm", "MXV316_Kap4.htm", "MXV316_Kap5.htm"};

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

// --- the reader ---------------------------------------------------------------

TEST(HelpFileTest, EachBuiltFileNamesItsStartPageAndContents) {
  for (const std::string& language : kLanguages) {
    const auto file = HelpFile::Open(HelpPath(language));
    ASSERT_NE(file, nullptr) << language;
    EXPECT_EQ(file->DefaultTopic(), "/index.htm") << language;
    EXPECT_EQ(file->ContentsFile(), "/toc.hhc") << language;
    EXPECT_FALSE(file->Title().empty()) << language;
    const std::vector<HelpContentsEntry> contents = file->Contents();
    ASSERT_EQ(contents.size(), 8u) << language;
    EXPECT_EQ(contents[0].Local, "/index.htm");
    EXPECT_EQ(contents[0].Depth, 0);
    EXPECT_EQ(contents[2].Local, "/MXV316_Kap2.htm");
    EXPECT_EQ(contents[2].Depth, 1);
  }
}

TEST(HelpFileTest, EachBuiltFileHoldsTheThreeTopicsAndThePicture) {
  for (const std::string& language : kLanguages) {
    const auto file = HelpFile::Open(HelpPath(language));
    ASSERT_NE(file, nullptr) << language;
    for (const std::string& topic : kTopics) {
      const auto page = file->Read("/" + topic);
      ASSERT_TRUE(page.has_value()) << language << " " << topic;
      EXPECT_NE(page->find("charset=windows-1252"), std::string::npos) << language << " " << topic;
    }
    // Names inside the file match without regard to case, as the viewer's links may.
    EXPECT_TRUE(file->Contains("/mxv316_kap4.HTM")) << language;
    const auto picture = file->Read("/mxv316_signal_path.png");
    ASSERT_TRUE(picture.has_value()) << language;
    EXPECT_EQ(picture->substr(1, 3), "PNG");
    EXPECT_FALSE(file->Read("/no_such_page.htm").has_value());
  }
}

TEST(HelpFileTest, GermanTitleAndContentsAreDecodedFromWindows1252) {
  const auto file = HelpFile::Open(HelpPath("de"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Contents()[1].Name, "Das Hauptfenster im Überblick");
  const auto czech = HelpFile::Open(HelpPath("cz"));
  ASSERT_NE(czech, nullptr);
  EXPECT_EQ(czech->Contents()[0].Name, "Konfigurační program MXV316");
}

TEST(HelpFileTest, MissingOrForeignFileDoesNotOpen) {
  testing::TempFolder folder;
  folder.Write("plain.chm", "This is no compiled help file at all.");
  folder.Write("empty.chm", "");
  EXPECT_EQ(HelpFile::Open(folder.Path() + "/missing.chm"), nullptr);
  EXPECT_EQ(HelpFile::Open(folder.Path() + "/plain.chm"), nullptr);
  EXPECT_EQ(HelpFile::Open(folder.Path() + "/empty.chm"), nullptr);
}

std::uint32_t Le32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A help file whose description leads chmlib astray (a division by zero, a
// directory that runs in a circle) is refused before chmlib reads it.
TEST(HelpFileTest, DamagedFilesAreRefusedBeforeChmlibReadsThem) {
  testing::TempFolder folder;
  std::ifstream in(HelpPath("en"), std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  ASSERT_GT(original.size(), 0x100u);
  const std::size_t control = original.find("LZXC");
  ASSERT_NE(control, std::string::npos);
  // The listing page the directory starts with: after the ITSP header, at its index head.
  const std::size_t directory = Le32At(original, 0x48);
  ASSERT_EQ(original.substr(directory, 4), "ITSP");
  const std::size_t blocks = directory + Le32At(original, directory + 8);
  const std::size_t blockLength = Le32At(original, directory + 16);
  const std::size_t head = blocks + Le32At(original, directory + 32) * blockLength;
  ASSERT_EQ(original.substr(head, 4), "PMGL");

  struct Damage {
    const char* Name;
    std::size_t At;
    std::uint32_t Value;
  };
  const std::vector<Damage> damages = {
      {"no windows per reset", control + 16, 0},
      {"a reset only every two million blocks", control + 16, 0x100000},
      {"a window of zero", control + 12, 0},
      {"a window that is no power of two", control + 12, 3},
      {"a reset interval of zero", control + 8, 0},
      {"a listing chain that leads back to itself", head + 16,
       static_cast<std::uint32_t>(Le32At(original, directory + 32))},
      {"a listing page with more free space than room", head + 4, 0x7FFFFFFF},
      {"directory blocks of zero bytes", directory + 16, 0},
  };
  for (const Damage& damage : damages) {
    std::string bytes = original;
    PutLe32(bytes, damage.At, damage.Value);
    folder.Write("damaged.chm", bytes);
    EXPECT_EQ(HelpFile::Open(folder.Path() + "/damaged.chm"), nullptr) << damage.Name;
  }
  // A cut file opens or not, but whatever it lets read stays within the file.
  for (std::size_t size : {std::size_t{0x60}, original.size() / 2, original.size() - 1}) {
    folder.Write("cut.chm", original.substr(0, size));
    const auto file = HelpFile::Open(folder.Path() + "/cut.chm");
    if (file == nullptr) continue;
    for (const std::string& name : file->FileNames()) {
      const auto object = file->Read(name);
      if (object) {
        EXPECT_LE(object->size(), original.size()) << size << " " << name;
      }
    }
  }
}

struct SitemapCase {
  std::string Text;
  std::vector<HelpContentsEntry> Entries;
};

TEST(SitemapTest, EntriesCarryNameLocalAndDepth) {
  const std::string item =
      R"(<LI><OBJECT type="text/sitemap"><param name="Name" value="A"><param name="Local" value="a.htm"></OBJECT>)";
  const std::vector<SitemapCase> cases = {
      {"<UL>" + item + "</UL>", {{"A", "/a.htm", 0}}},
      {"<UL>" + item + "<UL>" + item + "</UL>" + item + "</UL>",
       {{"A", "/a.htm", 0}, {"A", "/a.htm", 1}, {"A", "/a.htm", 0}}},
      // Lower case, single quotes, unquoted values, spaces around "=".
      {"<ul><li><object type='text/sitemap'><param name = Name value = 'B &amp; C'>"
       "<param NAME=local VALUE=sub\\b.htm#x></object></ul>",
       {{"B & C", "/sub/b.htm", 0}}},
      // Windows-1252 bytes and character references in the name.
      {"<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"\xDC"
       "bersicht &#269;esky\"><param name=\"Local\" value=\"u.htm\"></OBJECT></UL>",
       {{"Übersicht česky", "/u.htm", 0}}},
      // A folder without a page, the site properties and a comment are no pages.
      {"<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"X\"></OBJECT>"
       "<!-- <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Y\"></OBJECT> -->"
       "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Folder\"></OBJECT></UL>",
       {{"Folder", "", 0}}},
      // Only the first name counts; a quoted ">" does not end the tag.
      {"<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"a > b\">"
       "<param name=\"Name\" value=\"other\"><param name=\"Local\" value=\"c.htm\"></OBJECT></UL>",
       {{"a > b", "/c.htm", 0}}},
      // Unbalanced lists never give a negative depth; broken text gives nothing.
      {"</UL></UL>" + item, {{"A", "/a.htm", 0}}},
      {"<OBJECT type=\"text/sitemap\"><param name=\"Name", {}},
      {"", {}},
  };
  for (const SitemapCase& c : cases) {
    const std::vector<HelpContentsEntry> entries = ParseSitemap(c.Text);
    ASSERT_EQ(entries.size(), c.Entries.size()) << c.Text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].Name, c.Entries[i].Name) << c.Text;
      EXPECT_EQ(entries[i].Local, c.Entries[i].Local) << c.Text;
      EXPECT_EQ(entries[i].Depth, c.Entries[i].Depth) << c.Text;
    }
  }
}

TEST(DecodeHtmlTextTest, Windows1252AndReferencesBecomeUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"Ger\xE4te", "Geräte"},
      {"&amp;&lt;&gt;&quot;", "&<>\""},
      {"p&#345;evodn&#237;k", "převodník"},
      {"&#x10D;&#X10c;", "čČ"},
      {"1&nbsp;MHz", "1\xC2\xA0MHz"},
      {"&unknown; & &; &#;", "&unknown; & &; &#;"},
      {"&#0;&#xD800;&#99999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\x80", "€"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeHtmlText(in), out) << in;
}

TEST(ResolveHelpPathTest, LinksResolveAgainstTheirPage) {
  struct Case {
    std::string Base, Link, Path;
  };
  const std::vector<Case> cases = {
      {"/index.htm", "MXV316_Kap2.htm", "/MXV316_Kap2.htm"},
      {"/index.htm", "MXV316_Kap2.htm#band", "/MXV316_Kap2.htm"},
      {"/sub/a.htm", "b.htm", "/sub/b.htm"},
      {"/sub/a.htm", "../b.htm", "/b.htm"},
      {"/sub/a.htm", "/c.htm", "/c.htm"},
      {"/a.htm", "../../x/./y.htm?q=1", "/x/y.htm"},
      {"/a.htm", "sub\\pic.png", "/sub/pic.png"},
      {"/a.htm", "ms-its:MXV316Config_en.chm::/MXV316_Kap4.htm", "/MXV316_Kap4.htm"},
      {"/a.htm", "mk:@MSITStore:C:\\x.chm::/p.htm", "/p.htm"},
      {"/", "MXV316_Kap5.htm", "/MXV316_Kap5.htm"},
      {"", "", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveHelpPath(c.Base, c.Link), c.Path) << c.Link;
}

// --- the viewer -------------------------------------------------------------------

TEST(HelpViewerTest, ContentsShowsTheStartPageAndTheContentsTree) {
  testing::TestApplication();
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

TEST(HelpViewerTest, EachTopicShowsItsPage) {
  testing::TestApplication();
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
  testing::TestApplication();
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
  EXPECT_TRUE(testing::WaitFor([&] { return window.CurrentPage() == "/MXV316_Kap2.htm"; }));
  EXPECT_TRUE(PageText(window).contains(QStringLiteral("oscillator")));
  // Back leads to the start page again.
  browser.backward();
  EXPECT_EQ(window.CurrentPage(), "/index.htm");
}

TEST(HelpViewerTest, RelativeLinksAndLinksToMissingPages) {
  testing::TestApplication();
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
  testing::TestApplication();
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
  testing::TestApplication();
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
  testing::TestApplication();
  testing::TempFolder folder;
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
  testing::TestApplication();
  testing::TempFolder folder;
  folder.Write("MXV316Config_en.chm", "not a help file");
  QtHelpViewer viewer;
  viewer.ShowContents(folder.Path() + "/MXV316Config_en.chm");
  EXPECT_TRUE(PageText(*viewer.Windows()[0]).contains(QStringLiteral("could not be read")));
}

TEST(HelpViewerTest, MissingTopicShowsANote) {
  testing::TestApplication();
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
  testing::TestApplication();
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
  testing::TestApplication();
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
  testing::TestApplication();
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
  testing::TestApplication();
  QtShell shell;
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

// The whole way: F1 in the main window opens the help through a QtShell, and
// closing the main window closes it.
TEST(QtShellHelpTest, ClosingTheMainWindowClosesTheHelpWindows) {
  testing::TestApplication();
  testing::TempFolder scratch;
  QtShell shell;
  FormOptions options;
  options.ProgramFolder = MXV316_HELP_DIR;  // the build copies the data beside the help files
  options.TempDir = scratch.Sub("scratch");
  MainWindow window(shell, options);
  shell.SetParentWidget(&window);
  ASSERT_TRUE(window.Load());
  window.show();
  window.Form().mHHelp_Click();
  ASSERT_EQ(VisibleHelpWindows().size(), 1u);
  // Whichever language is stored, its help file opens at its start page.
  EXPECT_EQ(VisibleHelpWindows()[0]->CurrentPage(), "/index.htm");
  EXPECT_TRUE(window.isEnabled());
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(VisibleHelpWindows().empty());
}

}  // namespace
}  // namespace mxv
