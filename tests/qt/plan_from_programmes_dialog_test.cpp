// The plan from programmes in the window as the program composes it: opened
// from the File menu, a plan made from typed names with what could not be
// placed, applied to the window as a change, in the window's language.
#include "qt/plan_from_programmes_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "bundled_window.h"
#include "core/channel_table.h"
#include "qt/mirror_widgets.h"
#include "qt/plan_check_window.h"
#include "qt/qt_shell.h"
#include "qt/svg_drawing.h"
#include "ui/messages.h"

namespace mxv::test {
namespace {

// Each test gets a fresh window started on the bundled data. The tests read w.Dialogs.Messages to
// prove that no message box appeared, and queue answers in w.Dialogs.Answers for the boxes they
// expect.
class PlanFromProgrammesDialogTest : public ::testing::Test {
 protected:
  // ASSERT_NO_FATAL_FAILURE ends SetUp, and so the test, when starting the window fails, before
  // any test body touches a window that is not there.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartWindowOnBundledData(w)); }

  FrmMain& Form() { return w.Window().Form(); }

  // File > Plan from programmes…, as the user chooses it.
  PlanFromProgrammesDialog* Open() {
    // The dialog is reached through the menu entry and the shell that holds it, not constructed
    // here, so the menu's wiring is checked as well.
    w.Trigger(Form().mPlanFromProgrammes);
    PlanFromProgrammesDialog* dialog = w.Composed->Shell().PlanFromProgrammes();
    // gtest's ASSERT macros only work in functions returning void, so a missing dialog is recorded
    // with ADD_FAILURE. Callers must check the returned nullptr themselves.
    if (dialog == nullptr) {
      ADD_FAILURE() << "the menu entry opened no dialog";
      return nullptr;
    }
    // Waits until the dialog is shown on screen, so that the QTest key and mouse events that
    // follow reach a visible widget.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    return dialog;
  }

  // The names typed one a line, as the user types them.
  static void TypeNames(PlanFromProgrammesDialog& dialog, const std::vector<QString>& names) {
    // Clearing first makes each call replace the names rather than add to them. The stale-plan
    // check in the second test depends on this.
    dialog.WantedBox()->clear();
    for (const QString& name : names) {
      QTest::keyClicks(dialog.WantedBox(), name);
      // Return ends every name, including an empty one. For example, {"ZDFneo"} leaves the box
      // holding "ZDFneo" followed by a newline, and a "" entry adds only a blank line.
      QTest::keyClick(dialog.WantedBox(), Qt::Key_Return);
    }
  }
  static void Click(QAbstractButton* button) {
    // A mouse click on a disabled button does nothing, so the test would otherwise carry on
    // silently. The failure names the button by its text.
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The not-placed rows in the order the list shows them, as strings for whole-vector comparison.
  static std::vector<std::string> NotPlaced(const PlanFromProgrammesDialog& dialog) {
    std::vector<std::string> rows;
    for (int i = 0; i < dialog.NotPlacedList()->count(); ++i)
      rows.push_back(dialog.NotPlacedList()->item(i)->text().toStdString());
    return rows;
  }

  // The channels the plan uses, by their frequencies on the satellite, sorted.
  std::vector<int> PlannedFrequencies() {
    std::vector<int> frequencies;
    for (const ChannelEntry& entry : Form().State().Plan.Table) {
      // Only entries in use count, so empty slots of the table are left out.
      if (entry.InUse()) frequencies.push_back(entry.SatFreq);
    }
    // Sorting makes the result independent of which table slots the plan chose. For example, 11954
    // in slot 0 and 11836 in slot 3 still give {11836, 11954}.
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
  }
  std::string ShownSatellite(int lnb) {
    // Read from the combo box widget rather than from the state, so it checks what the user sees
    // for LNB index lnb, counted from 0.
    return w.Window().ListFor(Form().cbxSat[lnb])->currentText().toStdString();
  }
  // The main window's channel list as plain text. Tests search it for frequencies and satellite
  // names.
  std::string ShownChannelList() { return w.Window().ListView()->toPlainText().toStdString(); }

  BundledWindow w;
};

TEST_F(PlanFromProgrammesDialogTest, TheFileMenuOpensItWithTheCurrentStep) {
  PlanFromProgrammesDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // The plan it starts from stays the window's while it is open.
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Plan from programmes");
  const AppState& state = Form().State();
  // The step list mirrors state.StepNames one to one, and its selection is the window's current
  // plan step.
  ASSERT_EQ(dialog->StepList()->count(), static_cast<int>(state.StepNames.size()));
  for (int k = 0; k < dialog->StepList()->count(); ++k)
    EXPECT_EQ(dialog->StepList()->itemText(k).toStdString(), state.StepNames[k]);
  EXPECT_EQ(dialog->StepList()->currentIndex(), state.Plan.Step);
  EXPECT_FALSE(dialog->KeepBox()->isChecked());
  EXPECT_EQ(dialog->KeepBox()->text().toStdString(), "Keep the current plan");
  // Apply stays disabled until a plan has been made.
  EXPECT_FALSE(dialog->ApplyButton()->isEnabled());
  EXPECT_EQ(dialog->MakeButton()->text().toStdString(), "Make plan");
  EXPECT_EQ(dialog->ApplyButton()->text().toStdString(), "Apply");

  // Closing without Apply must leave the window's plan unchanged and raise no question.
  Click(dialog->CloseButton());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(Form().PlanChanged());
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

TEST_F(PlanFromProgrammesDialogTest, MakePlanShowsTheCountsAndWhyNamesWereNotPlaced) {
  // Snapshot taken before opening, compared after Make to show that making a plan alone does not
  // touch the window.
  const ProjectContent before = Form().CurrentProjectContent();
  PlanFromProgrammesDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Five lines give four wishes: the blanks around "das erste" are trimmed and the empty line is
  // skipped. Wishes[1] is therefore the trimmed second name.
  TypeNames(*dialog, {"ZDFneo", "  das erste ", "", "Nowhere TV", "Erste"});
  Click(dialog->MakeButton());

  ASSERT_TRUE(dialog->Result().has_value());
  const AutoplanResult& made = *dialog->Result();
  ASSERT_EQ(made.Wishes.size(), 4u);  // the empty line is no name
  EXPECT_EQ(made.Wishes[1].Wanted, "das erste");
  // Both on Astra's horizontal high band: one input, two output channels.
  EXPECT_EQ(dialog->Summary()->text().toStdString(), "placed 2 of 4, transponders 2, inputs 1");
  // Only the names not placed are listed, in typed order, each with its reason.
  EXPECT_EQ(NotPlaced(*dialog),
            (std::vector<std::string>{"Nowhere TV: no programme of that name",
                                      "Erste: ambiguous, it may be Das Erste HD, Das Erste"}));
  EXPECT_TRUE(dialog->Picture()->Drawing().IsValid());
  EXPECT_TRUE(dialog->ApplyButton()->isEnabled());
  // Making changes nothing in the window.
  EXPECT_EQ(Form().CurrentProjectContent(), before);
  EXPECT_FALSE(Form().PlanChanged());

  // Other names make the plan stale: nothing to apply until it is made again.
  TypeNames(*dialog, {"ZDFneo"});
  EXPECT_FALSE(dialog->ApplyButton()->isEnabled());
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

TEST_F(PlanFromProgrammesDialogTest, TheSearchAddsAHitAsALine) {
  PlanFromProgrammesDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  TypeNames(*dialog, {"ZDFneo"});
  // The hit list narrows as the search is typed: "erste h" leaves only "Das Erste HD".
  QTest::keyClicks(dialog->SearchBox(), "erste h");
  ASSERT_EQ(dialog->HitList()->count(), 1);
  EXPECT_EQ(dialog->HitList()->item(0)->text().toStdString(), "Das Erste HD");
  Click(dialog->AddButton());
  EXPECT_EQ(dialog->WantedBox()->toPlainText().toStdString(), "ZDFneo\nDas Erste HD");
  // A name found on two satellites is one hit; a double click adds one.
  dialog->SearchBox()->clear();
  QTest::keyClicks(dialog->SearchBox(), "das erste");
  QListWidget* hits = dialog->HitList();
  ASSERT_EQ(hits->count(), 2);
  EXPECT_EQ(hits->item(0)->text().toStdString(), "Das Erste HD");
  ASSERT_EQ(hits->item(1)->text().toStdString(), "Das Erste");
  const QPoint second = hits->visualItemRect(hits->item(1)).center();
  // The single click selects the row and the double click adds it. Exactly one "Das Erste" line is
  // expected afterwards.
  QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, second);
  QTest::mouseDClick(hits->viewport(), Qt::LeftButton, {}, second);
  // WantedNames is used so that line endings and trailing blank lines in the box do not affect the
  // comparison.
  EXPECT_EQ(WantedNames(dialog->WantedBox()->toPlainText().toStdString()),
            (std::vector<std::string>{"ZDFneo", "Das Erste HD", "Das Erste"}));
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PlanFromProgrammesDialogTest, ApplyChangesTheWindowsPlanAsAChange) {
  // A QPointer becomes null if the dialog is deleted after Apply. The check after Apply accepts
  // either a deleted or a hidden dialog.
  QPointer<PlanFromProgrammesDialog> dialog = Open();
  ASSERT_NE(dialog, nullptr);
  TypeNames(*dialog, {"ZDFneo", "Das Erste"});
  Click(dialog->MakeButton());
  // The made plan is copied before Apply, since the dialog may be gone afterwards.
  const Plan made = dialog->Result()->Made;
  Click(dialog->ApplyButton());

  // The dialog is done; the window's controls show the plan made.
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
  EXPECT_EQ(Form().State().Plan.Table, made.Table);
  EXPECT_EQ(Form().State().Plan.Inputs, made.Inputs);
  EXPECT_EQ(ShownSatellite(0), "Astra 19.2E");
  // The made plan needs a single input on Astra, so the second LNB shows "unused".
  EXPECT_EQ(ShownSatellite(1), "unused");
  EXPECT_EQ(PlannedFrequencies(), (std::vector<int>{11836, 11954}));
  const std::string list = ShownChannelList();
  EXPECT_NE(list.find("11836"), std::string::npos) << list;
  EXPECT_NE(list.find("11954"), std::string::npos) << list;
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();

  // A change like any other: leaving asks whether to save it.
  EXPECT_TRUE(Form().PlanChanged());
  // The queued Cancel answers the leave question that mEnd raises, so the window must stay open.
  w.Dialogs.Answers.push_back(MsgAnswer::kCancel);
  w.Trigger(Form().mEnd);
  ASSERT_EQ(w.Dialogs.Messages.size(), 1u);
  EXPECT_NE(w.Dialogs.LastText().find("Save them as a project?"), std::string::npos)
      << w.Dialogs.LastText();
  EXPECT_TRUE(w.Window().isVisible());
}

// With the tick, a channel already planned stays beside the new ones; without
// it, the plan holds only what was wanted.
struct KeepCase {
  bool Keep;
  // Kept sorted so it compares directly with PlannedFrequencies.
  std::vector<int> Planned;  // sorted
  int Inputs;
};

// Lets gtest describe a failing parameter as "kept" or "replaced" instead of dumping its bytes.
void PrintTo(const KeepCase& c, std::ostream* os) { *os << (c.Keep ? "kept" : "replaced"); }

// Derives from the fixture, so each parameter starts on its own fresh window.
class KeepTest : public PlanFromProgrammesDialogTest,
                 public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepTest, KeepTheCurrentPlanKeepsAnExistingChannel) {
  const KeepCase& c = GetParam();
  // Hotbird's Das Erste on the first output channel, as the search box puts it.
  const ProgrammeSearch search = Form().FindProgrammes("das erste");
  const auto hotbird = std::find_if(search.Hits.begin(), search.Hits.end(), [](const auto& h) {
    return h.Satellite == "Hotbird 13.0E" && h.Programme == "Das Erste";
  });
  ASSERT_NE(hotbird, search.Hits.end());
  // Adds the Hotbird hit through the form's own add path, run as a form event. 12111 is then the
  // only planned frequency.
  w.Window().RunFormEvent([&] { Form().AddFoundProgramme(*hotbird); });
  ASSERT_EQ(PlannedFrequencies(), std::vector<int>{12111});

  PlanFromProgrammesDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  TypeNames(*dialog, {"ZDFneo"});
  // Space toggles the check box as a user would. The box starts unchecked, so one press checks it.
  if (c.Keep) QTest::keyClick(dialog->KeepBox(), Qt::Key_Space);
  EXPECT_EQ(dialog->KeepBox()->isChecked(), c.Keep);
  Click(dialog->MakeButton());
  // With the tick, the kept Hotbird channel and the new one give 2 transponders on 2 inputs.
  // Without it, the summary shows 1 transponder on 1 input.
  EXPECT_EQ(dialog->Summary()->text().toStdString(), "placed 1 of 1, transponders " +
                                                         std::to_string(c.Planned.size()) +
                                                         ", inputs " + std::to_string(c.Inputs));
  Click(dialog->ApplyButton());

  EXPECT_EQ(PlannedFrequencies(), c.Planned);
  const std::string list = ShownChannelList();
  // The Hotbird satellite appears in the channel list only when the plan was kept.
  EXPECT_EQ(list.find("Hotbird 13.0E") != std::string::npos, c.Keep) << list;
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
}

INSTANTIATE_TEST_SUITE_P(Ticks, KeepTest,
                         ::testing::Values(KeepCase{true, {11954, 12111}, 2},
                                           KeepCase{false, {11954}, 1}),
                         [](const auto& info) { return info.param.Keep ? "Kept" : "Replaced"; });

TEST_F(PlanFromProgrammesDialogTest, GermanTexts) {
  // German is chosen before opening, so the dialog is created with German texts.
  w.Trigger(Form().mLng[0]);
  PlanFromProgrammesDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Plan aus Programmen");
  EXPECT_EQ(dialog->KeepBox()->text().toStdString(), "Aktuellen Plan behalten");
  EXPECT_EQ(dialog->MakeButton()->text().toStdString(), "Plan erstellen");
  EXPECT_EQ(dialog->ApplyButton()->text().toStdString(), "\u00DCbernehmen");
  EXPECT_EQ(dialog->CloseButton()->text().toStdString(), "Schlie\u00DFen");
  EXPECT_EQ(dialog->StepTitle()->text().toStdString(), "Frequenzraster:");
  TypeNames(*dialog, {"ZDFneo", "Nowhere TV", "Erste"});
  Click(dialog->MakeButton());
  EXPECT_EQ(dialog->Summary()->text().toStdString(),
            "platziert 1 von 3, Transponder 1, Eing\u00E4nge 1");
  EXPECT_EQ(
      NotPlaced(*dialog),
      (std::vector<std::string>{"Nowhere TV: kein Programm dieses Namens",
                                "Erste: mehrdeutig, m\u00F6glich sind Das Erste HD, Das Erste"}));
  // Back to English while it is open: it follows the window.
  w.Window().RunFormEvent([&] { Form().mLng_Click(kEnglish); });
  EXPECT_EQ(dialog->MakeButton()->text().toStdString(), "Make plan");
  EXPECT_EQ(dialog->Summary()->text().toStdString(), "placed 1 of 3, transponders 1, inputs 1");
  EXPECT_EQ(NotPlaced(*dialog)[0], "Nowhere TV: no programme of that name");
}

// Every reason a name may not be placed, in each language; Czech reads English.
struct ReasonCase {
  WishOutcome Outcome;
  const char* English;
  const char* German;
};

// For kPlaced the English text is empty, so that parameter prints as nothing.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.English; }

class ReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ReasonTest, SaysWhyInTheLanguage) {
  const ReasonCase& c = GetParam();
  WishResult wish;
  wish.Wanted = "Arte";
  // Built directly, without a window. Candidates are filled only for the ambiguous case and are
  // listed in the order given.
  wish.Outcome = c.Outcome;
  if (c.Outcome == WishOutcome::kAmbiguous) wish.Candidates = {"Arte HD", "Arte DE"};
  EXPECT_EQ(WishOutcomeText(wish, kEnglish), c.English);
  // Czech has no texts of its own here, so it yields the English ones.
  EXPECT_EQ(WishOutcomeText(wish, kCzech), c.English);
  EXPECT_EQ(WishOutcomeText(wish, kGerman), c.German);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReasonTest,
    ::testing::Values(
        ReasonCase{WishOutcome::kPlaced, "", ""},
        ReasonCase{WishOutcome::kUnknown, "Arte: no programme of that name",
                   "Arte: kein Programm dieses Namens"},
        ReasonCase{WishOutcome::kAmbiguous, "Arte: ambiguous, it may be Arte HD, Arte DE",
                   "Arte: mehrdeutig, m\u00F6glich sind Arte HD, Arte DE"},
        ReasonCase{WishOutcome::kNoFreeChannel, "Arte: no free output channel",
                   "Arte: kein freier Ausgangskanal"},
        ReasonCase{WishOutcome::kNoFreeInput, "Arte: no free input", "Arte: kein freier Eingang"},
        ReasonCase{WishOutcome::kOverlap, "Arte: does not fit without overlap",
                   "Arte: passt nicht ohne \u00DCberlappung"},
        ReasonCase{WishOutcome::kOutOfLnbRange, "Arte: no LNB delivers it",
                   "Arte: kein LNB liefert es"}),
    [](const auto& info) {
      // gtest parameter names may hold only letters, digits and underscores. The English texts
      // contain other characters and one is empty, so the enum's number is used instead.
      return "Outcome" + std::to_string(static_cast<int>(info.param.Outcome));
    });

// Pasted text: one name a line, whatever the line ends, blanks around dropped.
TEST(WantedNamesTest, OneNameALine) {
  // CRLF and LF line ends, an empty line, and a leading tab are all handled: three trimmed names
  // remain. Blank-only lines give no names at all.
  EXPECT_EQ(WantedNames(" ZDF \r\n\r\nDas Erste\n\tArte HD"),
            (std::vector<std::string>{"ZDF", "Das Erste", "Arte HD"}));
  EXPECT_TRUE(WantedNames("\n \n").empty());
}

}  // namespace
}  // namespace mxv::test
