/*
 * Runs each dialog or pop-up menu in its own event loop through exec() and hands back that answer
 * unchanged, so the user is the one who answers.
 */
#include "qt/modal_dialogs.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>

namespace mxv {

int ToolkitDialogs::RunMessageBox(QMessageBox& box) { return box.exec(); }
int ToolkitDialogs::RunFileDialog(QFileDialog& dialog) { return dialog.exec(); }
int ToolkitDialogs::RunPrintDialog(QPrintDialog& dialog) { return dialog.exec(); }
QAction* ToolkitDialogs::RunPopupMenu(QMenu& menu, const QPoint& at) { return menu.exec(at); }

}  // namespace mxv
