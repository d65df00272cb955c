/*
 * Collects the names of wanted programmes, typed one a line or appended from a programme search
 * run by the form, then asks the form to make a plan from them and shows that plan's picture, a
 * summary and every wish that was not placed. The plan is applied to the main window only when
 * Apply is pressed. result_ is the state the controls share: Make fills it and enables Apply, any
 * change to the names, the keep box or the step drops it and disables Apply again. So Apply always
 * takes a plan made from what the dialog shows now. Follow redraws the texts and the result when
 * the main window's language changes.
 */
#include "qt/plan_from_programmes_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/text.h"
#include "qt/main_window.h"
#include "qt/plan_check_window.h"
#include "ui/frm_main.h"
#include "ui/messages.h"

namespace mxv {
namespace {

QString ToQt(const std::string& utf8) { return QString::fromUtf8(utf8); }

// Names separated by ", ", with none before the first: {"A", "B"} gives "A, B", and no names give
// "".
std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

// The wanted name is always the first value in the message; an ambiguous name also gets its
// candidates, joined, as the second.
std::string WishOutcomeText(const WishResult& wish, int language) {
  auto text = [&](int message, std::vector<std::string> values) {
    values.insert(values.begin(), wish.Wanted);
    return WithValues(GetMessageText(message, language), values);
  };
  switch (wish.Outcome) {
    case WishOutcome::kPlaced:
      return {};
    case WishOutcome::kUnknown:
      return text(kMsgWishUnknown, {});
    case WishOutcome::kAmbiguous:
      return text(kMsgWishAmbiguous, {Joined(wish.Candidates)});
    case WishOutcome::kNoFreeChannel:
      return text(kMsgWishNoFreeChannel, {});
    case WishOutcome::kNoFreeInput:
      return text(kMsgWishNoFreeInput, {});
    case WishOutcome::kOverlap:
      return text(kMsgWishOverlap, {});
    case WishOutcome::kOutOfLnbRange:
      return text(kMsgWishOutOfLnbRange, {});
  }
  // Reached only for an outcome value that no case above names.
  return {};
}

// Splitting goes on while start is at most the length, so the piece after the last newline is read
// too. For "a\n\n b \n" the pieces are "a", "", " b " and a final "", which gives {"a", "b"}.
std::vector<std::string> WantedNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view name =
        Trim(std::string_view(text).substr(start, end - start), Blanks::kWhitespace);
    if (!name.empty()) names.emplace_back(name);
    // When no newline was found, end is the length, and start passes it, which ends the loop.
    start = end + 1;
  }
  return names;
}

PlanFromProgrammesDialog::PlanFromProgrammesDialog(MainWindow& main) : QDialog(&main), main_(main) {
  wantedTitle_ = new QLabel;
  wanted_ = new QPlainTextEdit;
  wanted_->setLineWrapMode(QPlainTextEdit::NoWrap);
  wantedTitle_->setBuddy(wanted_);
  search_ = new QLineEdit;
  search_->setClearButtonEnabled(true);
  hits_ = new QListWidget;
  add_ = new QPushButton;
  // Not auto-default, so a focused button does not become the dialog's default button.
  add_->setAutoDefault(false);
  keep_ = new QCheckBox;
  stepTitle_ = new QLabel;
  step_ = new QComboBox;
  step_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  stepTitle_->setBuddy(step_);
  make_ = new QPushButton;
  make_->setAutoDefault(false);
  apply_ = new QPushButton;
  apply_->setAutoDefault(false);
  // Stays off until Make has made a plan.
  apply_->setEnabled(false);
  close_ = new QPushButton;
  close_->setAutoDefault(false);
  picture_ = new PlanPicture;
  summary_ = new QLabel;
  notPlacedTitle_ = new QLabel;
  notPlaced_ = new QListWidget;
  notPlaced_->setWordWrap(true);

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(search_, 1);
  searchRow->addWidget(add_);
  auto* stepRow = new QHBoxLayout;
  stepRow->addWidget(stepTitle_);
  stepRow->addWidget(step_);
  stepRow->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addWidget(wantedTitle_);
  left->addWidget(wanted_, 2);
  left->addLayout(searchRow);
  left->addWidget(hits_, 1);
  left->addWidget(keep_);
  left->addLayout(stepRow);

  auto* right = new QVBoxLayout;
  right->addWidget(picture_, 3);
  right->addWidget(summary_);
  right->addWidget(notPlacedTitle_);
  right->addWidget(notPlaced_, 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 2);
  columns->addLayout(right, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(make_);
  buttons->addStretch(1);
  buttons->addWidget(apply_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  connect(search_, &QLineEdit::textChanged, this, [this] { Search(); });
  connect(search_, &QLineEdit::returnPressed, this, [this] { AddHit(); });
  connect(hits_, &QListWidget::itemDoubleClicked, this, [this] { AddHit(); });
  connect(add_, &QPushButton::clicked, this, [this] { AddHit(); });
  connect(make_, &QPushButton::clicked, this, [this] { Make(); });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  // A plan made for other names or another step is not what Apply would take.
  auto stale = [this] {
    result_.reset();
    apply_->setEnabled(false);
  };
  connect(wanted_, &QPlainTextEdit::textChanged, this, stale);
  connect(keep_, &QCheckBox::toggled, this, stale);
  connect(step_, &QComboBox::currentIndexChanged, this, stale);

  // Capped at nine tenths of the screen's free area, but never below what the layout needs.
  QSize size(main.PixelsX(11000), main.PixelsY(7500));
  if (const QScreen* screen = main.screen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size.expandedTo(minimumSizeHint()));
  // Sets language_ before any text is looked up. The items FillSteps adds may fire the stale
  // handler, which is harmless while there is no result.
  Retranslate();
  FillSteps();
}

PlanFromProgrammesDialog::~PlanFromProgrammesDialog() = default;

std::string PlanFromProgrammesDialog::Text(int message) const {
  return GetMessageText(message, language_);
}

void PlanFromProgrammesDialog::Follow() {
  // Only a new language redraws. ShowResult rewrites the summary and the not-placed texts in it.
  if (language_ == main_.Form().State().CurrentLanguage) return;
  Retranslate();
  ShowResult();
}

void PlanFromProgrammesDialog::Retranslate() {
  language_ = main_.Form().State().CurrentLanguage;
  // The menu entry's "…" says a dialog follows; the dialog's own title drops it.
  QString title = ToQt(Text(kMsgMenuPlanFromProgrammes));
  // Drops one trailing ellipsis only.
  if (title.endsWith(QChar(0x2026))) title.chop(1);
  setWindowTitle(title);
  wantedTitle_->setText(ToQt(Text(kMsgAutoplanWanted)));
  search_->setPlaceholderText(ToQt(Text(kMsgFindPrompt)));
  add_->setText(ToQt(Text(kMsgAutoplanAdd)));
  keep_->setText(ToQt(Text(kMsgAutoplanKeep)));
  stepTitle_->setText(ToQt(Text(kMsgAutoplanStep)));
  make_->setText(ToQt(Text(kMsgAutoplanMake)));
  apply_->setText(ToQt(Text(kMsgAutoplanApply)));
  close_->setText(ToQt(Text(kMsgCloseButton)));
  notPlacedTitle_->setText(ToQt(Text(kMsgAutoplanNotPlaced)));
}

void PlanFromProgrammesDialog::FillSteps() {
  const AppState& state = main_.Form().State();
  int longest = 0;
  for (const std::string& name : state.StepNames) {
    step_->addItem(ToQt(name));
    // Measured in the combo box's own font.
    longest = std::max(longest, step_->fontMetrics().horizontalAdvance(ToQt(name)));
  }
  step_->setCurrentIndex(state.Plan.Step);
  // Wide enough for the longest name in the style's own text field: some
  // styles' size hint leaves a few pixels less room than the name needs.
  QStyleOptionComboBox option;
  option.initFrom(step_);
  option.subControls = QStyle::SC_All;
  // The width of 400 is only a probe. The whole box minus its edit field is the room the style
  // takes for frame and arrow. Example: with a field of 370 and a longest name of 120, the minimum
  // width is 120 + 30 + 4 = 154.
  option.rect = QRect(0, 0, 400, step_->sizeHint().height());
  const QRect field = step_->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, step_);
  step_->setMinimumWidth(longest + option.rect.width() - field.width() + 4);
}

// The programme names of the form's search, each once.
void PlanFromProgrammesDialog::Search() {
  const std::string text =
      std::string(Trim(search_->text().toUtf8().toStdString(), Blanks::kWhitespace));
  // Blank search text asks the form nothing and clears the hits.
  found_ = text.empty() ? std::vector<ProgrammeHit>() : main_.Form().FindProgrammes(text).Hits;
  hits_->clear();
  for (const ProgrammeHit& hit : found_) {
    const QString name = ToQt(hit.Programme);
    // One programme can come in several hits; it is listed once.
    if (hits_->findItems(name, Qt::MatchExactly).isEmpty()) hits_->addItem(name);
  }
  // The first hit is made current, so Return or Add has an item to take.
  if (hits_->count() > 0) hits_->setCurrentRow(0);
}

void PlanFromProgrammesDialog::AddHit() {
  const QListWidgetItem* item = hits_->currentItem();
  if (item == nullptr) return;
  const QString text = wanted_->toPlainText();
  // A newline is put in only when the text has one line unfinished. Setting the text counts as an
  // edit, so it drops any result.
  wanted_->setPlainText(text.isEmpty() || text.endsWith(QLatin1Char('\n'))
                            ? text + item->text()
                            : text + QLatin1Char('\n') + item->text());
}

void PlanFromProgrammesDialog::Make() {
  const std::vector<std::string> wanted = WantedNames(wanted_->toPlainText().toStdString());
  // Replaces any earlier result. Apply is enabled even when no wish was placed.
  result_ = main_.Form().PlanFromProgrammes(wanted, keep_->isChecked(), step_->currentIndex());
  apply_->setEnabled(true);
  ShowResult();
}

void PlanFromProgrammesDialog::ShowResult() {
  notPlaced_->clear();
  // Without a result only the texts are cleared; the picture keeps what it last showed.
  if (!result_) {
    summary_->clear();
    return;
  }
  const AutoplanResult& r = *result_;
  svg_ = QByteArray::fromStdString(main_.Form().PlanSvgOf(r.Made));
  picture_->Load(svg_);
  // Values in order: placed wishes, all wishes, transponders, inputs.
  summary_->setText(ToQt(WithValues(Text(kMsgAutoplanSummary),
                                    {std::to_string(r.Placed), std::to_string(r.Wishes.size()),
                                     std::to_string(r.Transponders), std::to_string(r.Inputs)})));
  for (const WishResult& wish : r.Wishes) {
    if (wish.Outcome != WishOutcome::kPlaced)
      notPlaced_->addItem(ToQt(WishOutcomeText(wish, language_)));
  }
}

void PlanFromProgrammesDialog::Apply() {
  if (!result_) return;
  // A copy: the form's messages let events run, which may drop the result.
  const Plan made = result_->Made;
  main_.RunFormEvent([this, made] { main_.Form().ApplyPlanFromProgrammes(made); });
  close();
}

}  // namespace mxv
