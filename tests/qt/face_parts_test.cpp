// The toolkit-side helpers of the window: position mapping, dialog filters,
// dropped files, key codes.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "qt/cr_position_map.h"
#include "qt/dropped_file.h"
#include "qt/key_codes.h"
#include "qt/mirror_widgets.h"
#include "qt/qt_shell.h"
#include "qt/window_arguments.h"
#include "qt/window_font.h"
#include "qt_app.h"
#include "support/form_fixture.h"

namespace mxv {
namespace {

// Bytes holds the model text with its CR bytes, Model is an offset into it, and Widget is the
// matching position in the widget, where CRs are not counted.
struct MapCase {
  std::string Bytes;
  int Model;
  int Widget;
};

TEST(CrPositionMapTest, ModelToWidgetSkipsEveryCr) {
  // Each CR before a model offset lowers its widget position by one: in "abc\r\nde\r\n" offset 4
  // has one CR before it and maps to 3, and the end, offset 9, has two and maps to 7. A lone CR
  // vanishes too, so offset 1 of "\rx" maps to 0.
  const std::vector<MapCase> cases = {
      {"abc\r\nde\r\n", 0, 0}, {"abc\r\nde\r\n", 3, 3}, {"abc\r\nde\r\n", 4, 3},
      {"abc\r\nde\r\n", 5, 4}, {"abc\r\nde\r\n", 9, 7}, {"a\r\r\nb", 5, 3},
      {"\rx", 0, 0},           {"\rx", 1, 0},           {"plain", 5, 5},
  };
  for (const MapCase& c : cases) {
    EXPECT_EQ(CrPositionMap(c.Bytes).ToWidget(c.Model), c.Widget) << c.Bytes << " @" << c.Model;
  }
}

TEST(CrPositionMapTest, WidgetToModelLandsBeforeTheLineEndAndAfterIt) {
  // Going back, a widget line feed lands on the first CR before it: in "a\r\r\nb" widget 1 gives
  // model 1, not 3, while widget 2, the b, gives model 4.
  const std::vector<MapCase> cases = {
      {"abc\r\nde\r\n", 3, 3},  // caret at the end of the line: before CR LF
      {"abc\r\nde\r\n", 5, 4},  // start of the next line: after CR LF
      {"abc\r\nde\r\n", 7, 6}, {"abc\r\nde\r\n", 9, 7}, {"a\r\r\nb", 1, 1}, {"a\r\r\nb", 4, 2},
      {"\rx", 0, 0},           {"\rx", 2, 1},           {"", 0, 0},
  };
  for (const MapCase& c : cases) {
    EXPECT_EQ(CrPositionMap(c.Bytes).ToModel(c.Widget), c.Model) << c.Bytes << " @" << c.Widget;
  }
}

// CRs, including a double CR, a lone line feed and the end of the text, all in one string.
TEST(CrPositionMapTest, RoundTripsEveryPositionThatIsNotACr) {
  const std::string bytes =
      "File information:  \r\nFrequency steps:  MXV316\r\n---\r\r\n\r\nCh1: --\r\n";
  const CrPositionMap map(bytes);
  for (int i = 0; i <= static_cast<int>(bytes.size()); ++i) {
    // A CR has no widget position of its own, so it cannot round-trip.
    if (i < static_cast<int>(bytes.size()) && bytes[i] == '\r') continue;
    // The byte after a CR maps to the same widget position as the CR, and ToModel returns the CR's
    // offset: in "\rx", offset 1 goes to widget 0 and back to 0.
    if (i > 0 && bytes[i - 1] == '\r') continue;  // shown at the same place as the CR
    EXPECT_EQ(map.ToModel(map.ToWidget(i)), i) << i;
  }
}

TEST(DialogNameFiltersTest, PairsBecomeQtFilters) {
  // Input is description|pattern pairs; each becomes "description (patterns)", and "*.*" turns
  // into "*" so names without a dot match too.
  EXPECT_EQ(DialogNameFilters("*.hex (Data-Files)|*.hex|*.* (all Files)|*.*"),
            QStringList({"*.hex (Data-Files) (*.hex)", "*.* (all Files) (*)"}));
  // Patterns separated by ";" are joined with spaces inside the parentheses.
  EXPECT_EQ(DialogNameFilters("Text|*.txt;*.rtf"), QStringList({"Text (*.txt *.rtf)"}));
  EXPECT_TRUE(DialogNameFilters("").isEmpty());
  // A description without its pattern is dropped, not shown as a broken filter.
  EXPECT_EQ(DialogNameFilters("A|*.a|B"), QStringList({"A (*.a)"}));
}

// The dialog shows each description once, and "*.*" lists names without a dot.
TEST(FileDialogTest, FiltersShowTheirDescriptionOnceAndAllFilesListsEveryFile) {
  test::TestApplication();
  test::WorkFolder folder;
  for (const char* name : {"README", "plan.hex", "old.old"}) folder.Write(name, "x");
  DialogSettings settings;
  // The trailing "|" leaves an empty last field, which must not add a fourth filter.
  settings.Filter = "*.hex (Data-Files)|*.hex|*.old (old Data-Files)|*.old|*.* (all Files)|*.*|";
  settings.DialogTitle = "Load";
  settings.InitDir = folder.Path();
  QFileDialog dialog;
  ConfigureFileDialog(dialog, settings, false);
  // The lookup depends on the dialog's internal object names; the ASSERT stops the test if the
  // dialog has no such child.
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  QStringList shown;
  for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
  // The list shows each description as given, without the parenthesised patterns that
  // DialogNameFilters appends.
  EXPECT_EQ(shown,
            QStringList({"*.hex (Data-Files)", "*.old (old Data-Files)", "*.* (all Files)"}));

  // Picks "*.* (all Files)", which must list README even though it has no dot.
  dialog.selectNameFilter(dialog.nameFilters().last());
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(view, nullptr);
  const auto listed = [&] {
    QStringList names;
    QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
      names << model->index(r, 0, view->rootIndex()).data().toString();
    // Sorted so the check does not depend on the order the model lists files in.
    names.sort();
    return names;
  };
  // The dialog reads the folder in the background.
  EXPECT_TRUE(test::WaitFor([&] { return listed().size() == 3; }, 5000))
      << listed().join(",").toStdString();
  EXPECT_EQ(listed(), QStringList({"README", "old.old", "plan.hex"}));
}

// The first argument is the program's own name and is skipped. "--" ends the options, so
// "--odd.hex" and "--version" after it are files. "--data" takes the next argument even when it
// looks like an option, and "--data=/d" is its inline form. An unknown option records an error but
// parsing goes on, so the word after it ends up as the file and a later --help still counts. A
// second file keeps the first and names the extra one in the error.
TEST(WindowArgumentsTest, DataOptionAndOneFile) {
  const struct {
    QStringList Args;
    std::string Data, File, Error;
    bool Help, Version;
  } cases[] = {
      {{"mxv316-config"}, "", "", "", false, false},
      {{"mxv316-config", "plan.hex"}, "", "plan.hex", "", false, false},
      {{"mxv316-config", "--data", "/d", "/x/plan.hex"}, "/d", "/x/plan.hex", "", false, false},
      {{"mxv316-config", "--data=/d"}, "/d", "", "", false, false},
      {{"mxv316-config", "--", "--odd.hex"}, "", "--odd.hex", "", false, false},
      {{"mxv316-config", "--help"}, "", "", "", true, false},
      {{"mxv316-config", "--version"}, "", "", "", false, true},
      {{"mxv316-config", "--", "--version"}, "", "--version", "", false, false},
      {{"mxv316-config", "--data", "--help"}, "--help", "", "", false, false},
      // Found after a wrong argument too: a toolkit option before it.
      {{"mxv316-config", "-platform", "offscreen", "--help"},
       "",
       "offscreen",
       "unknown option -platform",
       true,
       false},
      {{"mxv316-config", "--data"}, "", "", "--data needs a value", false, false},
      {{"mxv316-config", "--lang", "de"}, "", "de", "unknown option --lang", false, false},
      {{"mxv316-config", "a.hex", "b.hex"}, "", "a.hex", "more than one file: b.hex", false, false},
  };
  for (const auto& c : cases) {
    const WindowArguments parsed = ParseWindowArguments(c.Args);
    const std::string trace = c.Args.join(' ').toStdString();
    EXPECT_EQ(parsed.Data, c.Data) << trace;
    EXPECT_EQ(parsed.File, c.File) << trace;
    EXPECT_EQ(parsed.Error, c.Error) << trace;
    EXPECT_EQ(parsed.Help, c.Help) << trace;
    EXPECT_EQ(parsed.Version, c.Version) << trace;
  }
}

// Only a single local URL whose last extension is hex, old or cfg, in any letter case, is
// accepted: "site.cfg.txt" fails on its last extension, and two files, a remote URL or no URL all
// give nothing.
TEST(DroppedFileTest, OneLocalDeviceOrProjectFileInAnyLetterCase) {
  const auto local = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
  const struct {
    const char* Name;
    QList<QUrl> Urls;
    std::optional<std::string> Path;
  } cases[] = {
      {"Device", {local("/plans/MXV316CL.HEX")}, "/plans/MXV316CL.HEX"},
      {"OldDevice", {local("/plans/last.Old")}, "/plans/last.Old"},
      {"Project", {local("/plans/site.cfg")}, "/plans/site.cfg"},
      {"NameInUtf8", {local("/Pläne/Köln.cfg")}, "/Pläne/Köln.cfg"},
      {"AnotherKind", {local("/plans/site.cfg.txt")}, std::nullopt},
      {"NoDot", {local("/plans/hex")}, std::nullopt},
      {"TwoFiles", {local("/plans/a.hex"), local("/plans/b.hex")}, std::nullopt},
      {"Remote", {QUrl(QStringLiteral("https://example.org/a.hex"))}, std::nullopt},
      {"NoFile", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    QMimeData data;
    data.setUrls(c.Urls);
    std::optional<std::string> expected = c.Path;
    if (expected) {
      // The result uses the platform's separators, so on Windows the expected path gets
      // backslashes.
      expected = QDir::toNativeSeparators(QString::fromStdString(*expected)).toStdString();
    }
    EXPECT_EQ(DroppedFile(&data), expected) << c.Name;
  }
  // Plain text that looks like a path carries no URL and is not taken, and a null pointer gives
  // nothing instead of failing.
  QMimeData text;
  text.setText(QStringLiteral("/plans/a.hex"));
  EXPECT_EQ(DroppedFile(&text), std::nullopt);
  EXPECT_EQ(DroppedFile(nullptr), std::nullopt);
}

TEST(KeyCodesTest, ClassicCodes) {
  // Maps Qt keys to the Windows virtual-key codes: letters and digits equal their upper-case ASCII
  // codes, F1 is 112 and F5 116, and an unknown key gives 0.
  const std::vector<std::pair<int, int>> cases = {
      {Qt::Key_F5, 116},  {Qt::Key_F1, 112},      {Qt::Key_Delete, 46}, {Qt::Key_Backspace, 8},
      {Qt::Key_Tab, 9},   {Qt::Key_Escape, 27},   {Qt::Key_Return, 13}, {Qt::Key_A, 65},
      {Qt::Key_Z, 90},    {Qt::Key_0, 48},        {Qt::Key_Left, 37},   {Qt::Key_Down, 40},
      {Qt::Key_Home, 36}, {Qt::Key_PageDown, 34}, {Qt::Key_unknown, 0},
  };
  for (const auto& [qtKey, code] : cases) EXPECT_EQ(VirtualKeyCode(qtKey), code) << qtKey;
  // Modifiers form a bit set, Shift 1, Control 2, Alt 4, so all three together give 1 + 2 + 4 = 7.
  EXPECT_EQ(ShiftState(Qt::NoModifier), 0);
  EXPECT_EQ(ShiftState(Qt::ShiftModifier), 1);
  EXPECT_EQ(ShiftState(Qt::ControlModifier), 2);
  EXPECT_EQ(ShiftState(Qt::AltModifier), 4);
  EXPECT_EQ(ShiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
}

TEST(WrapCaptionTest, BreaksBetweenWordsOnlyWhereNeeded) {
  test::TestApplication();
  const QFontMetrics metrics(QApplication::font());
  // A width wider than the caption leaves it on one line; a width of 1, narrower than any word,
  // puts each word on its own line but never splits a word.
  EXPECT_EQ(WrapCaption("Create Channel List", metrics, 10000), "Create Channel List");
  EXPECT_EQ(WrapCaption("Create Channel List", metrics, 1), "Create\nChannel\nList");
  EXPECT_EQ(WrapCaption("", metrics, 50), "");
}

// A word after a tab starts at the next multiple of eight characters, in the
// view's own font and in any other fixed-pitch font it is given.
TEST(ListViewWidgetTest, TabsStopEveryEightCharacters) {
  test::TestApplication();
  ListViewWidget view;
  view.resize(800, 200);
  const QString lines[] = {QStringLiteral("\tx"), QStringLiteral("abc\tx"),
                           QStringLiteral("1234567\tx"), QStringLiteral("12345678\tx"),
                           QStringLiteral("a\t\tx")};
  // The width of the blank first line, in spaces, where x should start: "12345678\tx" already
  // fills the first stop, so its tab goes on to 16, and in "a\t\tx" the first tab reaches 8 and
  // the second 16.
  const int columns[] = {8, 8, 8, 16, 16};
  // Run again with a second fixed-pitch font at another size, so the tab stops must follow the
  // font that was set.
  for (const QFont& font : {ListFont(), QFont(QStringLiteral("Liberation Mono"), 14)}) {
    view.setFont(font);
    for (std::size_t k = 0; k < std::size(lines); ++k) {
      view.setPlainText(
          QStringLiteral("%1\n%2").arg(QString(columns[k], QLatin1Char(' ')), lines[k]));
      // The end of the line of spaces gives the x pixel position where the x must begin.
      QTextCursor blank(view.document()->findBlockByNumber(0));
      blank.movePosition(QTextCursor::EndOfBlock);
      QTextCursor x(view.document()->findBlockByNumber(1));
      x.movePosition(QTextCursor::EndOfBlock);
      // End of the second line, then one step left: just before the x.
      x.movePosition(QTextCursor::Left);
      // Allows one pixel of difference for rounding in the layout.
      EXPECT_NEAR(view.cursorRect(x).left(), view.cursorRect(blank).left(), 1)
          << lines[k].toStdString() << " in " << font.family().toStdString();
    }
  }
}

}  // namespace
}  // namespace mxv
