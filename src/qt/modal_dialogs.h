#pragma once

class QAction;
class QFileDialog;
class QMenu;
class QMessageBox;
class QPoint;
class QPrintDialog;

namespace mxv {

// The toolkit's modal dialogs, each run where the user answers it. The
// program runs them as they are; the window tests answer them here, at the
// outermost edge, with everything before the answer (the dialog's texts,
// buttons, filters, parent) built by the program itself.
class ModalDialogs {
 public:
  virtual ~ModalDialogs() = default;

  // Each returns what the dialog's exec() returns: the button of a message
  // box, Accepted or Rejected for a file or printer dialog.
  virtual int RunMessageBox(QMessageBox& box) = 0;
  virtual int RunFileDialog(QFileDialog& dialog) = 0;
  virtual int RunPrintDialog(QPrintDialog& dialog) = 0;
  // The entry chosen in a pop-up menu, nullptr for none.
  virtual QAction* RunPopupMenu(QMenu& menu, const QPoint& at) = 0;
};

// The user answers: each dialog's own event loop.
class ToolkitDialogs final : public ModalDialogs {
 public:
  int RunMessageBox(QMessageBox& box) override;
  int RunFileDialog(QFileDialog& dialog) override;
  int RunPrintDialog(QPrintDialog& dialog) override;
  QAction* RunPopupMenu(QMenu& menu, const QPoint& at) override;
};

}  // namespace mxv
