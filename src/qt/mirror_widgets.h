#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "qt/picture_file.h"

class QAction;

namespace mxv {

struct MenuItem;

// The classic mouse button number (1 left, 2 right, 4 middle), 0 for others.
int MouseButtonNumber(Qt::MouseButton button);

// Copies a menu entry's caption (with the mark of its access key), check
// mark, state and shortcut into an action.
void MirrorMenuItem(const MenuItem& item, QAction& action);

// The window's client area; tells the window when its size changed.
class ClientArea : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 signals:
  void Resized();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// A drop-down list (no typed text) that reports focus and its open list.
class DropDownList : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void showPopup() override;
  void hidePopup() override;

 signals:
  void FocusChanged(bool gained);
  void PopupChanged(bool open);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// The picture area: draws its picture stretched and reports mouse presses on
// its own background and keys that reach it.
class PictureArea : public QWidget {
  Q_OBJECT
 public:
  explicit PictureArea(QWidget* parent = nullptr);
  void SetPicture(const QString& path);

 signals:
  void MouseDown(int button);
  void KeyDown(QKeyEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString path_;
  PictureFile picture_;
};

// A frame that reports mouse presses on its own background.
class SettingsFrame : public QGroupBox {
  Q_OBJECT
 public:
  using QGroupBox::QGroupBox;

 signals:
  void MouseDown(int button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A button that reports a right press instead of being pressed by it.
class CommandButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

 signals:
  void MouseDown(int button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The free frequency entry; reports getting the focus. The selection the
// focus handler made survives the click that gave the focus. It takes no
// drops: a file dropped on it goes to the window.
class FreeEntryBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit FreeEntryBox(QWidget* parent = nullptr);

 signals:
  void GotFocus();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool focusByClick_ = false;
  bool dragged_ = false;
  int focusSelStart_ = 0;
  int focusSelLength_ = 0;
};

// The channel list view: read-only text whose keys, clicks and right presses
// go to the form; nothing typed, pasted, dropped or undone changes the text.
// A file dropped on it goes to the window.
// Its tabs stop every eight characters of its font, as a terminal's, the
// exported document's and the printout's do.
class ListViewWidget : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit ListViewWidget(QWidget* parent = nullptr);

 signals:
  // The receiver leaves the key code as the form left it (connected directly).
  void KeyDown(int& keyCode, int shift);
  // The receiver leaves the character code as the form left it (0 = discarded).
  void KeyPress(int& keyAscii);
  // After a key the widget handled itself (the caret may have moved).
  void CaretMoved();
  void LeftClick();
  void RightPress(int widgetPosition);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void SetTabColumns();
};

// Breaks a caption into lines that fit width (a multi-line button face).
QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int width);

}  // namespace mxv
