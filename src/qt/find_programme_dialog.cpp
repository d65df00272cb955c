/*
 * Runs the non-modal programme search: each edit of the text box trims the text, passes it to the
 * main window's form search and refills the six-column hit list. The results stay in hits_, and
 * each row stores its index into hits_ under Qt::UserRole so that Choose can map a row back to its
 * hit. Choose passes that hit to the form through RunFormEvent. The texts follow the form's
 * current language, and language_ records the one last applied so that Follow retranslates and
 * searches again only when it differs.
 */
#include "qt/find_programme_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/channel_table.h"
#include "platform/text.h"
#include "qt/main_window.h"
#include "ui/messages.h"

namespace mxv {
namespace {

QString ToQt(const std::string& utf8) { return QString::fromUtf8(utf8); }

bool IsEnter(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

// The widgets are created without a parent; adding them to the layouts below gives them this
// dialog as parent.
FindProgrammeDialog::FindProgrammeDialog(MainWindow& main) : QDialog(&main), main_(main) {
  text_ = new QLineEdit;
  text_->setClearButtonEnabled(true);
  list_ = new QTreeWidget;
  // The columns are satellite, frequency, polarisation, symbol rate, band and programme, in the
  // order Search fills them.
  list_->setColumnCount(6);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Only the programme column stretches; Search sizes the others to their contents.
  list_->header()->setStretchLastSection(true);
  count_ = new QLabel;
  close_ = new QPushButton;
  // Enter chooses a hit; it never closes the dialog through a default button.
  close_->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(count_, 1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  connect(text_, &QLineEdit::textChanged, this, [this] { Search(); });
  // Enter in the text box picks the list's current row, which the arrow keys move through
  // eventFilter, so typing never has to leave the box.
  connect(text_, &QLineEdit::returnPressed, this, [this] { Choose(list_->currentItem()); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { Choose(item); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  // Both filters let eventFilter see key presses before the text box or the list handles them.
  text_->installEventFilter(this);
  list_->installEventFilter(this);

  // The size is worked out in the main window's own units and then held to nine tenths of the
  // screen's free area, so the dialog fits on a small screen.
  QSize size(main.PixelsX(9000), main.PixelsY(6000));
  if (const QScreen* screen = main.screen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
  // Retranslate replaces the initial language_ of -1 with the form's current language.
  Retranslate();
}

FindProgrammeDialog::~FindProgrammeDialog() = default;

void FindProgrammeDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Follow();
}

void FindProgrammeDialog::Follow() {
  // A hidden dialog is left alone, and showEvent catches up once it is shown again.
  if (!isVisible() || language_ == main_.Form().State().CurrentLanguage) return;
  Retranslate();
  Search();
}

bool FindProgrammeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  // Enter in the list is consumed here, so it picks a hit and goes no further.
  if (watched == list_ && IsEnter(key)) {
    Choose(list_->currentItem());
    return true;
  }
  if (watched == text_) {
    switch (key.key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The same key event goes to the list, which moves its current row as if it had focus;
        // returning true keeps the event from the text box.
        QCoreApplication::sendEvent(list_, event);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FindProgrammeDialog::Retranslate() {
  language_ = main_.Form().State().CurrentLanguage;
  setWindowTitle(ToQt(GetMessageText(kMsgMenuFindProgramme, language_)));
  // One message holds every column header, separated by '|'.
  list_->setHeaderLabels(ToQt(GetMessageText(kMsgFindColumns, language_)).split(QLatin1Char('|')));
  text_->setPlaceholderText(ToQt(GetMessageText(kMsgFindPrompt, language_)));
  text_->setToolTip(ToQt(GetMessageText(kMsgTipFindText, language_)));
  list_->setToolTip(ToQt(GetMessageText(kMsgTipFindHits, language_)));
  close_->setText(ToQt(GetMessageText(kMsgCloseButton, language_)));
}

// The form's search of the text without the blanks around it, each hit a row.
void FindProgrammeDialog::Search() {
  const std::string text =
      std::string(Trim(text_->text().toUtf8().toStdString(), Blanks::kWhitespace));
  // An empty text clears the hits without asking the form to search.
  hits_ = text.empty() ? std::vector<ProgrammeHit>() : main_.Form().FindProgrammes(text).Hits;
  list_->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(hits_.size()));
  for (std::size_t k = 0; k < hits_.size(); ++k) {
    const ProgrammeHit& hit = hits_[k];
    const ListedTransponder& t = hit.Transponder;
    auto* row = new QTreeWidgetItem({ToQt(hit.Satellite), QString::number(t.Frequency),
                                     QString(QLatin1Char(t.Polarisation)),
                                     t.SymbolRate > 0 ? QString::number(t.SymbolRate) : QString(),
                                     ToQt(BandName(hit.Band)), ToQt(hit.Programme)});
    // The row keeps its position in hits_, which Choose reads back.
    row->setData(0, Qt::UserRole, static_cast<int>(k));
    rows.append(row);
  }
  list_->addTopLevelItems(rows);
  // The first hit becomes current, so Enter right after typing picks it.
  if (!rows.isEmpty()) list_->setCurrentItem(rows.front());
  // The condition column + 1 < columnCount skips the last column, which stretches.
  for (int column = 0; column + 1 < list_->columnCount(); ++column)
    list_->resizeColumnToContents(column);
  // The label stays blank for an empty text; for 3 hits the count message gets "3" as its first
  // value.
  count_->setText(text.empty() ? QString()
                               : ToQt(WithValues(GetMessageText(kMsgFindCount, language_),
                                                 {std::to_string(hits_.size())})));
}

void FindProgrammeDialog::Choose(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const int k = item->data(0, Qt::UserRole).toInt();
  // An index outside hits_ is ignored, so a stale or foreign row does nothing.
  if (k < 0 || k >= static_cast<int>(hits_.size())) return;
  // A copy: a message of the form lets events run.
  const ProgrammeHit hit = hits_[static_cast<std::size_t>(k)];
  // The lambda holds its own copy of the hit, so it does not depend on hits_ staying unchanged
  // while the event runs.
  main_.RunFormEvent([this, hit] { main_.Form().AddFoundProgramme(hit); });
}

}  // namespace mxv
