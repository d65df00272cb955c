// Every caption and list entry of the main window fits its control whole, in
// each of the form's languages, on the bundled reference data. The controls
// keep the form's twip geometry, so this is a test of the window's font.
//
// The dots per inch come from the environment: CTest runs this program at 96,
// at 144 without scaling (QT_FONT_DPI=144, QT_ENABLE_HIGHDPI_SCALING=0: twice
// the pixels, hinted at their own size) and at 144 scaled (QT_FONT_DPI=144:
// 96 logical dpi at a device pixel ratio of 1.5). Each run measures the window
// as the offscreen platform lays it out there, rather than scaling 96 dpi
// figures, since rounding and hinting do not scale.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bundled_window.h"
#include "core/reference_data.h"
#include "qt/main_window.h"
#include "qt/menu_look.h"
#include "qt/mirror_widgets.h"
#include "qt/plan_check_window.h"
#include "qt/plan_from_programmes_dialog.h"
#include "qt/qt_shell.h"
#include "qt/window_font.h"
#include "qt_app.h"
#include "support/form_fixture.h"
#include "ui/messages.h"

namespace mxv {
namespace {

// The room a closed drop-down list gives its text: the edit field inside the
// frame and beside the arrow, less the pixel the style keeps on either side.
QRect ComboTextRoom(const QComboBox& list) {
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = list.isEditable();
  option.frame = list.hasFrame();
  option.subControls = QStyle::SC_All;
  const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, &list);
  return field.adjusted(1, 0, -1, 0);
}

QRect ButtonTextRoom(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
  if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
  return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

// Collects every text that does not fit, with what it needs and what it has.
class Misfits {
 public:
  void Width(const std::string& where, const QString& text, int need, int room) {
    if (need > room)
      Add(where, text,
          "needs " + std::to_string(need) + " px of width, has " + std::to_string(room));
  }
  void Height(const std::string& where, const QString& text, int need, int room) {
    if (need > room)
      Add(where, text,
          "needs " + std::to_string(need) + " px of height, has " + std::to_string(room));
  }
  bool Empty() const { return all_.empty(); }
  std::string Report() const {
    std::string report;
    for (const std::string& line : all_) report += line + "\n";
    return report;
  }

 private:
  void Add(const std::string& where, const QString& text, const std::string& what) {
    all_.push_back(where + " \"" + text.toStdString() + "\" " + what);
  }
  std::vector<std::string> all_;
};

std::string LanguageName(int language) {
  switch (language) {
    case kGerman:
      return "German";
    case kEnglish:
      return "English";
    default:
      return "Czech";
  }
}

class TextFitTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w));
    window = &w.Window();
    // The language as the user picks it, so captions change on a live window.
    QAction* language = window->ActionFor(Form().mLng[GetParam()]);
    ASSERT_NE(language, nullptr);
    language->trigger();
    ASSERT_TRUE(Form().mLng[GetParam()].Checked);
  }

  FrmMain& Form() { return window->Form(); }

  void Pick(const ComboBox& model, int index) {
    QComboBox* list = window->ListFor(model);
    ASSERT_LT(index, list->count()) << model.Name;
    list->setCurrentIndex(index);
    emit list->activated(index);
  }

  void CheckLabel(const Label& model) {
    const auto* label = static_cast<QLabel*>(window->WidgetFor(model));
    const QRect room = label->contentsRect();
    const QFontMetrics metrics = label->fontMetrics();
    const QString text = label->text();
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      misfits.Width(model.Name, word, metrics.horizontalAdvance(word), room.width());
    }
    // The label draws its text word-wrapped from the top.
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                             static_cast<int>(label->alignment()) | Qt::TextWordWrap, text);
    misfits.Height(model.Name, text, wrapped.height(), room.height());
  }

  void CheckButton(const Button& model) {
    const auto* button = static_cast<QPushButton*>(window->WidgetFor(model));
    const QRect room = ButtonTextRoom(*button);
    const QFontMetrics metrics = button->fontMetrics();
    // The graphical button carries its own line breaks.
    const QString text = button->text();
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      misfits.Width(model.Name, line, metrics.horizontalAdvance(line), room.width());
    }
    misfits.Height(model.Name, text, metrics.boundingRect(room, Qt::AlignCenter, text).height(),
                   room.height());
  }

  void CheckList(const ComboBox& model, const std::string& name) {
    const QComboBox* list = window->ListFor(model);
    const QRect room = ComboTextRoom(*list);
    const QFontMetrics metrics = list->fontMetrics();
    for (int i = 0; i < list->count(); ++i) {
      const QString item = list->itemText(i);
      misfits.Width(name, item, metrics.horizontalAdvance(item), room.width());
    }
    misfits.Height(name, QString(), metrics.height(), room.height());
  }

  test::BundledWindow w;
  MainWindow* window = nullptr;
  Misfits misfits;
};

TEST_P(TextFitTest, TheWindowRunsOnItsOwnFontAtTheDotsPerInchAsked) {
  EXPECT_EQ(QFontInfo(window->font()).family().toStdString(), kWindowFontFamily);
  EXPECT_EQ(QFontInfo(window->WidgetFor(Form().lblUTp)->font()).family().toStdString(),
            kWindowFontFamily);
  EXPECT_EQ(QFontInfo(window->ListView()->font()).family().toStdString(), kListFontFamily);
  EXPECT_TRUE(QFontInfo(window->ListView()->font()).fixedPitch());
  const int dpi = static_cast<int>(window->logicalDpiX() * window->devicePixelRatioF() + 0.5);
  if (const char* asked = std::getenv("QT_FONT_DPI")) {
    EXPECT_EQ(dpi, std::atoi(asked)) << "the platform did not take QT_FONT_DPI";
  } else {
    EXPECT_EQ(dpi, 96);
  }
}

TEST_P(TextFitTest, EveryCaptionFitsItsControl) {
  for (int i = 0; i < kLnbCount; ++i) {
    CheckLabel(Form().lblSAT[i]);
    CheckLabel(Form().lblSatBd[i]);
  }
  CheckLabel(Form().lblUTp);
  CheckLabel(Form().lblLnbSel);
  CheckLabel(Form().lblInFreq);
  CheckButton(Form().cmdAdd);
  CheckButton(Form().cmdRemove);
  CheckButton(Form().cmdCreate);

  const auto* frame = static_cast<QGroupBox*>(window->WidgetFor(Form().frSettings));
  misfits.Width("frSettings", frame->title(),
                frame->fontMetrics().horizontalAdvance(frame->title()),
                frame->contentsRect().width());

  EXPECT_TRUE(misfits.Empty()) << LanguageName(GetParam()) << ":\n" << misfits.Report();
}

TEST_P(TextFitTest, TheGraphicalButtonKeepsTheWindowFont) {
  // It shrinks its font only when a word would not fit; none needs that.
  const QWidget* button = window->WidgetFor(Form().cmdCreate);
  EXPECT_EQ(button->font().pointSizeF(), window->font().pointSizeF())
      << static_cast<const QPushButton*>(button)->text().toStdString();
}

TEST_P(TextFitTest, EveryListEntryOfEveryStepAndSatelliteFits) {
  for (int i = 0; i < kLnbCount; ++i) {
    CheckList(Form().cbxSat[i], "cbxSat" + std::to_string(i + 1));
    CheckList(Form().cbxSatBd[i], "cbxSatBd" + std::to_string(i + 1));
  }
  CheckList(Form().cbxLnbSel, "cbxLnbSel");

  ASSERT_FALSE(Form().mRMxv.empty());
  for (const MenuItem& step : Form().mRMxv) {
    QAction* action = window->ActionFor(step);
    ASSERT_NE(action, nullptr) << step.Caption;
    action->trigger();
    ASSERT_TRUE(step.Checked) << step.Caption;
    CheckList(Form().cbxUCh, "cbxUCh of " + step.Caption);
  }

  // The input frequencies of LNB 1 for every satellite with a list and every band.
  Pick(Form().cbxLnbSel, 0);
  const int satellites = window->ListFor(Form().cbxSat[0])->count();
  ASSERT_GT(satellites, 2);
  for (int sat = 2; sat < satellites; ++sat) {
    Pick(Form().cbxSat[0], sat);
    for (int band = 0; band < static_cast<int>(kBandNames.size()); ++band) {
      Pick(Form().cbxSatBd[0], band);
      ASSERT_TRUE(window->ListFor(Form().cbxInFreq)->isVisibleTo(window));
      CheckList(Form().cbxInFreq, "cbxInFreq of " + Form().cbxSat[0].Item(sat) + ", " +
                                      kBandNames[static_cast<std::size_t>(band)]);
    }
  }

  EXPECT_TRUE(misfits.Empty()) << LanguageName(GetParam()) << ":\n" << misfits.Report();
}

// The plan check window: its buttons and its summary whole, every word of a
// finding within the list's width (the list wraps its rows), its title within
// the window, on a plan with findings of several kinds.
TEST_P(TextFitTest, ThePlanCheckWindowsTextsAreWhole) {
  AppState& state = Form().State();
  state.Plan.Table[state.Plan.Map[0].Slot] = ChannelEntry{1, 1200, 10950, 0, 0};  // unused input
  state.Plan.Table[state.Plan.Map[5].Slot] = ChannelEntry{2, 1250, 11000, 0, 0};
  window->RunFormEvent([this] { Form().RefreshChannelList(); });
  QAction* entry = window->ActionFor(Form().mPlanCheck);
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  PlanCheckWindow* plan = w.Composed->Shell().PlanCheck();
  ASSERT_NE(plan, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(plan));
  ASSERT_FALSE(plan->Findings().empty());

  for (QPushButton* button : {plan->SaveButton(), plan->PrintButton(), plan->CloseButton()}) {
    const QString text = button->text();
    const QRect room = ButtonTextRoom(*button);
    misfits.Width("plan check button", text, button->fontMetrics().horizontalAdvance(text),
                  room.width());
    misfits.Height("plan check button", text, button->fontMetrics().height(), room.height());
  }
  const QLabel* summary = plan->Summary();
  misfits.Width("plan check summary", summary->text(),
                summary->fontMetrics().horizontalAdvance(summary->text()),
                summary->contentsRect().width());
  const QListWidget* list = plan->FindingList();
  const int listRoom = list->viewport()->width() -
                       2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) -
                       list->iconSize().width() - 8;
  for (int i = 0; i < list->count(); ++i) {
    for (const QString& word : list->item(i)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
      misfits.Width("plan check finding", word, list->fontMetrics().horizontalAdvance(word),
                    listRoom);
  }
  const QString title = plan->windowTitle();
  misfits.Width("plan check title", title, plan->fontMetrics().horizontalAdvance(title),
                plan->width() / 2);
  EXPECT_EQ(title.toStdString(), GetParam() == kGerman ? "Kanalplan pr\u00FCfen" : "Plan check");
  EXPECT_TRUE(misfits.Empty()) << LanguageName(GetParam()) << ":\n" << misfits.Report();
}

// The plan from programmes sizes its controls by their texts: each button,
// the tick, every label and the summary of a plan made whole; the reasons
// wrap, a word never wider than their list.
TEST_P(TextFitTest, ThePlanFromProgrammesTextsAreWhole) {
  QAction* entry = window->ActionFor(Form().mPlanFromProgrammes);
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  PlanFromProgrammesDialog* dialog = w.Composed->Shell().PlanFromProgrammes();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  dialog->WantedBox()->setPlainText(
      QStringLiteral("ZDFneo\nDas Erste\nNowhere Television International\nErste"));
  QTest::mouseClick(dialog->MakeButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog->Result().has_value());
  QApplication::processEvents();

  for (QPushButton* button :
       {dialog->AddButton(), dialog->MakeButton(), dialog->ApplyButton(), dialog->CloseButton()}) {
    const QString text = button->text();
    const QRect room = ButtonTextRoom(*button);
    misfits.Width("plan from programmes button", text,
                  button->fontMetrics().horizontalAdvance(text), room.width());
    misfits.Height("plan from programmes button", text, button->fontMetrics().height(),
                   room.height());
  }
  QStyleOptionButton tick;
  tick.initFrom(dialog->KeepBox());
  const QRect tickRoom = dialog->KeepBox()->style()->subElementRect(QStyle::SE_CheckBoxContents,
                                                                    &tick, dialog->KeepBox());
  misfits.Width("plan from programmes tick", dialog->KeepBox()->text(),
                dialog->KeepBox()->fontMetrics().horizontalAdvance(dialog->KeepBox()->text()),
                tickRoom.width());
  for (const QLabel* label :
       {dialog->WantedTitle(), dialog->StepTitle(), dialog->Summary(), dialog->NotPlacedTitle()}) {
    misfits.Width("plan from programmes label", label->text(),
                  label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width());
  }
  const QComboBox* steps = dialog->StepList();
  for (int k = 0; k < steps->count(); ++k)
    misfits.Width("plan from programmes step", steps->itemText(k),
                  steps->fontMetrics().horizontalAdvance(steps->itemText(k)),
                  ComboTextRoom(*steps).width());
  const QListWidget* reasons = dialog->NotPlacedList();
  ASSERT_EQ(reasons->count(), 2);
  const int reasonRoom = reasons->viewport()->width() -
                         2 * reasons->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 8;
  for (int i = 0; i < reasons->count(); ++i) {
    for (const QString& word : reasons->item(i)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
      misfits.Width("plan from programmes reason", word,
                    reasons->fontMetrics().horizontalAdvance(word), reasonRoom);
  }
  const QString title = dialog->windowTitle();
  misfits.Width("plan from programmes title", title, dialog->fontMetrics().horizontalAdvance(title),
                dialog->width() / 2);
  EXPECT_TRUE(misfits.Empty()) << LanguageName(GetParam()) << ":\n" << misfits.Report();
}

// Every menu caption is drawn whole: a title's text within its picture, an
// entry's text between the check column and its shortcut, every text's height
// within its item. The menus size themselves from these texts, so this is a
// test of the measuring against the drawing, in the menus' font.
TEST_P(TextFitTest, EveryMenuCaptionIsWhole) {
  QMenuBar* bar = window->menuBar();
  EXPECT_EQ(QFontInfo(bar->font()).family().toStdString(), kMenuFontFamily);
  const QFontMetrics barMetrics(bar->font());
  int titles = 0;
  int entries = 0;
  for (QAction* title : bar->actions()) {
    const QString text = PictureText(title->text());
    const QRect room = bar->actionGeometry(title);
    misfits.Width("title", text, barMetrics.horizontalAdvance(text), room.width());
    misfits.Height("title", text, barMetrics.height(), room.height());
    ++titles;
    QMenu* menu = title->menu();
    ASSERT_NE(menu, nullptr) << text.toStdString();
    EXPECT_EQ(QFontInfo(menu->font()).family().toStdString(), kMenuFontFamily);
    for (QAction* entry : menu->actions()) {
      if (entry->isSeparator()) continue;
      const QFontMetrics metrics(entry->font().resolve(menu->font()));
      const QString caption = PictureText(entry->text());
      const QString shortcut = entry->shortcut().toString(QKeySequence::NativeText);
      const QRect item = menu->actionGeometry(entry);
      // The check column is as wide as a line is high; a shortcut stands at
      // the right, half a line in from the edge.
      int need = metrics.height() + metrics.horizontalAdvance(caption);
      if (!shortcut.isEmpty()) need += metrics.height() / 2 + metrics.horizontalAdvance(shortcut);
      misfits.Width(PictureText(title->text()).toStdString(), caption, need, item.width());
      misfits.Height(PictureText(title->text()).toStdString(), caption, metrics.height(),
                     item.height());
      ++entries;
    }
  }
  EXPECT_EQ(titles, 5);
  EXPECT_GE(entries, 7 + 2 + 3 + 3 + 2);  // File, Edit, the bundled steps, Language, ?
  EXPECT_TRUE(misfits.Empty()) << LanguageName(GetParam()) << ":\n" << misfits.Report();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values(kGerman, kEnglish, kCzech),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return LanguageName(info.param);
                         });

}  // namespace
}  // namespace mxv
