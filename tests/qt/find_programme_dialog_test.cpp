// The programme search in the window as the program composes it: Ctrl+F
// opens it, the hits follow the typing, Enter and a double click put a hit on
// the selected output channel.
#include "qt/find_programme_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "bundled_window.h"
#include "core/channel_table.h"
#include "qt/mirror_widgets.h"
#include "qt/qt_shell.h"

namespace mxv::test {
namespace {

class FindProgrammeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartWindowOnBundledData(w)); }

  FrmMain& Form() { return w.Window().Form(); }

  // Ctrl+F in the main window, as the user presses it.
  FindProgrammeDialog* Open() {
    w.Window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w.Window()));
    QTest::keyClick(&w.Window(), Qt::Key_F, Qt::ControlModifier);
    FindProgrammeDialog* dialog = w.Composed->Shell().FindProgramme();
    if (dialog == nullptr) {
      ADD_FAILURE() << "Ctrl+F opened no search";
      return nullptr;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    return dialog;
  }

  void Type(FindProgrammeDialog& dialog, const QString& text) {
    dialog.TextBox()->clear();
    QTest::keyClicks(dialog.TextBox(), text);
  }

  // The rows as shown, their columns joined by "|".
  static std::vector<std::string> Rows(const FindProgrammeDialog& dialog) {
    std::vector<std::string> rows;
    const QTreeWidget& list = *dialog.HitList();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      QStringList columns;
      for (int c = 0; c < list.columnCount(); ++c) columns << list.topLevelItem(i)->text(c);
      rows.push_back(columns.join(QLatin1Char('|')).toStdString());
    }
    return rows;
  }
  // The form's own search, as rows.
  std::vector<std::string> FormRows(const std::string& text) {
    std::vector<std::string> rows;
    for (const ProgrammeHit& h : Form().FindProgrammes(text).Hits) {
      const ListedTransponder& t = h.Transponder;
      rows.push_back(h.Satellite + "|" + std::to_string(t.Frequency) + "|" + t.Polarisation + "|" +
                     (t.SymbolRate ? std::to_string(t.SymbolRate) : "") + "|" + BandName(h.Band) +
                     "|" + h.Programme);
    }
    return rows;
  }
  static std::vector<std::string> Headers(const FindProgrammeDialog& dialog) {
    std::vector<std::string> headers;
    const QTreeWidgetItem& header = *dialog.HitList()->headerItem();
    for (int c = 0; c < header.columnCount(); ++c) headers.push_back(header.text(c).toStdString());
    return headers;
  }

  const ChannelEntry& Entry(int row) {
    const Plan& plan = Form().State().Plan;
    return plan.Table[plan.Map[row].Slot];
  }
  std::string ShownSatellite(int lnb) {
    return w.Window().ListFor(Form().cbxSat[lnb])->currentText().toStdString();
  }

  BundledWindow w;
};

TEST_F(FindProgrammeDialogTest, CtrlFOpensItAndTheHitsFollowTheTyping) {
  FindProgrammeDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Beside the main window, which goes on taking input; ready to be typed in.
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Find programme");
  EXPECT_EQ(Headers(*dialog), (std::vector<std::string>{"Satellite", "Frequency", "Pol.",
                                                        "Symbol rate", "Band", "Programme"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->TextBox()->hasFocus(); }));
  EXPECT_TRUE(Rows(*dialog).empty());

  // Each key narrows the hits; letter case aside.
  QTest::keyClicks(dialog->TextBox(), "d");
  const std::size_t afterOne = Rows(*dialog).size();
  EXPECT_EQ(Rows(*dialog), FormRows("d"));
  QTest::keyClicks(dialog->TextBox(), "AS ERS");
  EXPECT_LT(Rows(*dialog).size(), afterOne);
  EXPECT_EQ(Rows(*dialog), FormRows("das ers"));
  const std::vector<std::string> rows = Rows(*dialog);
  EXPECT_NE(
      std::find(rows.begin(), rows.end(), "Astra 19.2E|11836|H|27500|Horizontal High|Das Erste"),
      rows.end());
  EXPECT_EQ(dialog->Count()->text().toStdString(),
            "Programmes found: " + std::to_string(rows.size()));
  EXPECT_EQ(dialog->HitList()->currentItem(), dialog->HitList()->topLevelItem(0));

  // Blanks around the text do not count; no text, no hits.
  Type(*dialog, "  zdfNEO ");
  EXPECT_EQ(Rows(*dialog),
            std::vector<std::string>{"Astra 19.2E|11954|H|27500|Horizontal High|ZDFneo"});
  dialog->TextBox()->clear();
  EXPECT_TRUE(Rows(*dialog).empty());
  EXPECT_EQ(dialog->Count()->text(), QString());

  // It speaks the window's language; asked again, the same one comes to the front.
  w.Trigger(Form().mLng[0]);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Programm suchen");
  EXPECT_EQ(Headers(*dialog)[5], "Programm");
  EXPECT_EQ(Open(), dialog);
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

TEST_F(FindProgrammeDialogTest, EnterAndDoubleClickPutAHitOnTheSelectedChannel) {
  w.Window().ListFor(Form().cbxUCh)->setCurrentIndex(0);
  emit w.Window().ListFor(Form().cbxUCh)->activated(0);
  FindProgrammeDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);

  // Enter in the text box: the first hit, through the first unused input.
  Type(*dialog, "ZDFneo");
  QTest::keyClick(dialog->TextBox(), Qt::Key_Return);
  EXPECT_EQ(Entry(0), (ChannelEntry{1, 11954 - kHighBandOscillator, 11954, 2, 3}));
  EXPECT_EQ(ShownSatellite(0), "Astra 19.2E");
  EXPECT_TRUE(dialog->isVisible());  // open for the next one
  EXPECT_EQ(Form().cbxUCh.ListIndex(), 1);

  // The arrow key in the text box moves to the next hit; Enter on the list
  // takes it, through the input that already receives it.
  Type(*dialog, "das erste");
  ASSERT_EQ(Rows(*dialog).size(), 3u);
  ASSERT_EQ(Rows(*dialog)[1], "Astra 19.2E|11836|H|27500|Horizontal High|Das Erste");
  QTest::keyClick(dialog->TextBox(), Qt::Key_Down);
  EXPECT_EQ(dialog->HitList()->currentItem(), dialog->HitList()->topLevelItem(1));
  QTest::keyClick(dialog->HitList(), Qt::Key_Enter);
  EXPECT_EQ(Entry(1), (ChannelEntry{1, 11836 - kHighBandOscillator, 11836, 2, 3}));
  EXPECT_EQ(ShownSatellite(1), "unused");

  // A double click on Hotbird's: the next unused input is set to it.
  ASSERT_EQ(Rows(*dialog)[2], "Hotbird 13.0E|12111|V|27500|Vertical High|Das Erste");
  QTreeWidget* list = dialog->HitList();
  const QRect row = list->visualItemRect(list->topLevelItem(2));
  // As the system delivers one: a click, then the second press as a double click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(Entry(2), (ChannelEntry{2, 12111 - kHighBandOscillator, 12111, 4, 2}));
  EXPECT_EQ(ShownSatellite(1), "Hotbird 13.0E");
  EXPECT_EQ(Form().cbxUCh.ListIndex(), 3);
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

}  // namespace
}  // namespace mxv::test
