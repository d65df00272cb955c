/*
 * The Qt widgets that mirror form controls, turning Qt input into the form's terms and emitting
 * signals for the window that connects them. Mouse buttons become the form's button numbers, and
 * keys become codes and characters the form may take before the widget acts. Menu entries are
 * copied onto actions, touching only properties that differ. Focus signals skip the moments a
 * popup or another window holds the focus. The free entry box keeps a handler's selection through
 * the click that gave it the focus.
 */
#include "qt/mirror_widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>

#include "channellist/channel_view.h"
#include "qt/key_codes.h"
#include "qt/menu_look.h"
#include "ui/controls.h"

namespace mxv {

// Any button other than left, right or middle yields 0.
int MouseButtonNumber(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return 0;
  }
}

// A separator leaves caption, check and shortcuts as they were; enabled and visible follow for
// every entry. Each property is set only when it differs, so a sync that changes nothing causes no
// change on the action.
void MirrorMenuItem(const MenuItem& item, QAction& action) {
  if (item.Separator) {
    if (!action.isSeparator()) action.setSeparator(true);
  } else {
    const QString caption = QString::fromUtf8(item.Caption);
    // The text gets its "&" from WithAccessMark (caption "File", keys "f" gives "&File"), while
    // the property keeps the bare caption that a bar title's width counts.
    const QString text = WithAccessMark(caption, QString::fromUtf8(item.AccessKeys));
    if (action.property(kFormCaptionProperty).toString() != caption)
      action.setProperty(kFormCaptionProperty, caption);
    if (action.text() != text) action.setText(text);
    // Only a checked entry shows the check indicator, as classic menus do.
    if (action.isCheckable() != item.Checked) action.setCheckable(item.Checked);
    if (action.isChecked() != item.Checked) action.setChecked(item.Checked);
    // The main shortcut comes first; an empty one is skipped, so the further shortcuts still apply
    // alone.
    QList<QKeySequence> shortcuts;
    if (!item.Shortcut.empty()) shortcuts.push_back(QKeySequence(QString::fromUtf8(item.Shortcut)));
    for (const std::string& more : item.MoreShortcuts)
      shortcuts.push_back(QKeySequence(QString::fromUtf8(more)));
    if (action.shortcuts() != shortcuts) action.setShortcuts(shortcuts);
  }
  if (action.isEnabled() != item.Enabled) action.setEnabled(item.Enabled);
  if (action.isVisible() != item.Visible) action.setVisible(item.Visible);
}

void ClientArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Emitted after the base handler, so listeners read the new size.
  emit Resized();
}

void DropDownList::showPopup() {
  QComboBox::showPopup();
  // Emitted after the base call, once the popup has actually opened; hidePopup does the same for
  // closing.
  emit PopupChanged(true);
}

void DropDownList::hidePopup() {
  QComboBox::hidePopup();
  emit PopupChanged(false);
}

// Opening the list moves the focus to the popup for a moment, and another
// window may take it for a while; the list keeps its focus as far as the form
// is concerned.
void DropDownList::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit FocusChanged(true);
}

void DropDownList::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // A loss while the list's own view is still visible counts as away too.
  const bool away = event->reason() == Qt::PopupFocusReason ||
                    event->reason() == Qt::ActiveWindowFocusReason || view()->isVisible();
  if (!away) emit FocusChanged(false);
}

// Click focus only, not Tab: KeyDown reaches the form only after the area was clicked.
PictureArea::PictureArea(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::ClickFocus); }

void PictureArea::SetPicture(const QString& path) {
  if (path == path_) return;
  path_ = path;
  picture_.Load(path);
  update();
}

void PictureArea::paintEvent(QPaintEvent* /*event*/) {
  const QPixmap& picture = picture_.Pixmap();
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(rect(), picture);
}

// Presses that a child ignored (labels) arrive here too; only the background's own count.
void PictureArea::mousePressEvent(QMouseEvent* event) {
  // A null child means the press hit the background itself.
  if (childAt(event->position().toPoint()) == nullptr) {
    emit MouseDown(MouseButtonNumber(event->button()));
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void PictureArea::keyPressEvent(QKeyEvent* event) {
  emit KeyDown(event);
  event->accept();
}

void SettingsFrame::mousePressEvent(QMouseEvent* event) {
  if (childAt(event->position().toPoint()) == nullptr) {
    emit MouseDown(MouseButtonNumber(event->button()));
    event->accept();
    return;
  }
  QGroupBox::mousePressEvent(event);
}

// Only the left button presses the button; right and middle presses go to the form as MouseDown
// without pressing it.
void CommandButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    QPushButton::mousePressEvent(event);
    return;
  }
  emit MouseDown(MouseButtonNumber(event->button()));
  event->accept();
}

FreeEntryBox::FreeEntryBox(QWidget* parent) : QLineEdit(parent) { setAcceptDrops(false); }

void FreeEntryBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() != Qt::PopupFocusReason) emit GotFocus();
  // The press that gave the focus would move the caret next; keep what the
  // handler selected unless the user drags a selection of his own.
  focusByClick_ = event->reason() == Qt::MouseFocusReason;
  dragged_ = false;
  // With no selection the length is 0 and the start is the caret.
  focusSelStart_ = hasSelectedText() ? selectionStart() : cursorPosition();
  focusSelLength_ = static_cast<int>(selectedText().size());
}

void FreeEntryBox::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // The base handler has already moved the caret; this puts the remembered selection back.
  if (focusByClick_) setSelection(focusSelStart_, focusSelLength_);
}

void FreeEntryBox::mouseMoveEvent(QMouseEvent* event) {
  // A drag counts only during the click that gave the focus.
  if (focusByClick_ && (event->buttons() & Qt::LeftButton)) dragged_ = true;
  QLineEdit::mouseMoveEvent(event);
}

void FreeEntryBox::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (focusByClick_ && !dragged_) setSelection(focusSelStart_, focusSelLength_);
  // The restoring applies to that one click; later clicks act normally.
  focusByClick_ = false;
}

ListViewWidget::ListViewWidget(QWidget* parent) : QPlainTextEdit(parent) {
  // Read-only, no drops and no wrapping: text comes only from the form.
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  SetTabColumns();
}

void ListViewWidget::SetTabColumns() {
  // Tab stops kTabColumns average characters wide, recomputed on each font change.
  setTabStopDistance(kTabColumns * QFontMetricsF(font()).averageCharWidth());
}

void ListViewWidget::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) SetTabColumns();
}

void ListViewWidget::keyPressEvent(QKeyEvent* event) {
  const int code = VirtualKeyCode(event->key());
  if (code != kKeyNone) {
    // A code the form replaced (Delete, Backspace, Ctrl+Tab become Escape) does nothing.
    int left = code;
    emit KeyDown(left, ShiftState(event->modifiers()));
    if (left != code) {
      event->accept();
      return;
    }
  }
  const QString text = event->text();
  if (!text.isEmpty()) {
    const int ch = text.at(0).unicode();
    int left = ch;
    emit KeyPress(left);
    // Control characters (Ctrl+C, Ctrl+A) stay with the widget so copying works.
    if (left == 0 && ch >= 32) {
      event->accept();
      return;
    }
  }
  // Keys the form left pass to the editor (caret movement, copying); CaretMoved then lets the form
  // read the new position.
  QPlainTextEdit::keyPressEvent(event);
  event->accept();
  emit CaretMoved();
}

void ListViewWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // Reports the character position under the pointer and leaves the caret where it was.
    emit RightPress(cursorForPosition(event->position().toPoint()).position());
    event->accept();
    return;
  }
  QPlainTextEdit::mousePressEvent(event);
}

void ListViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit LeftClick();
}

// The form pops up its own menu on the right press.
void ListViewWidget::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// Drops and pastes are refused: nothing is ever inserted.
bool ListViewWidget::canInsertFromMimeData(const QMimeData* /*source*/) const { return false; }

void ListViewWidget::insertFromMimeData(const QMimeData* /*source*/) {}

// Greedy word wrap: a word joins the line while the line stays within width. A word wider than
// width still stands whole on its own line, runs of blanks collapse, and an empty caption gives an
// empty string. If "Add new" fits but "Add new list" does not, the result is "Add new\nlist".
QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
      lines << line;
      line = word;
    } else {
      line = candidate;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace mxv
