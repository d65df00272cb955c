#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "qt/modal_dialogs.h"
#include "ui/shell.h"

namespace mxv::test {

// The toolkit's modal dialogs answered from queues instead of by a user; what
// each dialog showed is recorded as the program built it.
class ScriptedDialogs : public ModalDialogs {
 public:
  struct ShownMessage {
    std::string Text;  // as the box shows it (line ends LF)
    std::string Caption;
    MsgIcon Icon;
    MsgButtons Buttons;
    QStringList ButtonTexts;  // as the toolkit labels them, in the current language
    QPoint Centre;            // of the box, on the screen
    QPoint WindowCentre;      // of the window it belongs to
  };
  struct ShownFileDialog {
    std::string Title;
    QStringList Filters;
    bool Save;
    QStringList ButtonTexts;
    std::string Suggested;  // the file name the dialog offered
  };

  // Answers for the next message boxes; an unscripted box answers OK or Yes.
  std::deque<MsgAnswer> Answers;
  // Paths for the next file dialogs; nullopt = the user cancels. An
  // unscripted file dialog throws, as a test that did not expect one fails.
  std::deque<std::optional<std::string>> Files;
  // The printer dialog prints into this PDF file; nullopt = the user cancels.
  std::optional<std::string> PrintTo;
  // The entry to choose in the next pop-up menus (its text); none = Escape.
  std::deque<std::string> PopupChoices;

  std::vector<ShownMessage> Messages;
  std::vector<ShownFileDialog> Dialogs;
  std::vector<std::string> PrintDialogTitles;
  std::vector<QStringList> Popups;  // the entries of each pop-up menu

  std::string LastText() const { return Messages.empty() ? "" : Messages.back().Text; }

  int RunMessageBox(QMessageBox& box) override {
    // Shown for a moment, without waiting, to see where and how big it opens;
    // the focus goes back where it was, as after a box the user closed.
    QWidget* const focus = QApplication::focusWidget();
    box.show();
    QCoreApplication::processEvents();
    ShownMessage shown{box.text().toStdString(),
                       box.windowTitle().toStdString(),
                       IconOf(box),
                       ButtonsOf(box),
                       {},
                       box.frameGeometry().center(),
                       {}};
    box.hide();
    if (focus != nullptr) {
      QApplication::setActiveWindow(focus->window());
      focus->setFocus(Qt::OtherFocusReason);
    }
    for (QAbstractButton* button : box.buttons()) shown.ButtonTexts << button->text();
    if (const QWidget* parent = box.parentWidget()) {
      shown.WindowCentre = parent->window()->frameGeometry().center();
    }
    Messages.push_back(shown);
    MsgAnswer answer = Affirmative(shown.Buttons);
    if (!Answers.empty()) {
      answer = Answers.front();
      Answers.pop_front();
    }
    switch (answer) {
      case MsgAnswer::kYes:
        return QMessageBox::Yes;
      case MsgAnswer::kNo:
        return QMessageBox::No;
      case MsgAnswer::kCancel:
        return QMessageBox::Cancel;
      case MsgAnswer::kOk:
        break;
    }
    return QMessageBox::Ok;
  }

  int RunFileDialog(QFileDialog& dialog) override {
    ShownFileDialog shown{dialog.windowTitle().toStdString(),
                          dialog.nameFilters(),
                          dialog.acceptMode() == QFileDialog::AcceptSave,
                          {},
                          {}};
    // Without a name, a dialog's selection is its folder.
    if (!dialog.selectedFiles().isEmpty() && !QFileInfo(dialog.selectedFiles().first()).isDir())
      shown.Suggested = QFileInfo(dialog.selectedFiles().first()).fileName().toStdString();
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      if (!button->text().isEmpty()) shown.ButtonTexts << button->text();
    }
    Dialogs.push_back(shown);
    if (Files.empty()) throw std::logic_error("unscripted file dialog: " + shown.Title);
    const std::optional<std::string> file = Files.front();
    Files.pop_front();
    if (!file) return QDialog::Rejected;
    dialog.selectFile(QString::fromStdString(*file));
    return QDialog::Accepted;
  }

  int RunPrintDialog(QPrintDialog& dialog) override {
    PrintDialogTitles.push_back(dialog.windowTitle().toStdString());
    if (!PrintTo) return QDialog::Rejected;
    QPrinter& printer = *dialog.printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(*PrintTo));
    printer.setPageSize(QPageSize(QPageSize::A4));
    return QDialog::Accepted;
  }

  QAction* RunPopupMenu(QMenu& menu, const QPoint&) override {
    QStringList entries;
    for (QAction* action : menu.actions()) entries << action->text();
    Popups.push_back(entries);
    if (PopupChoices.empty()) return nullptr;
    const QString choice = QString::fromStdString(PopupChoices.front());
    PopupChoices.pop_front();
    for (QAction* action : menu.actions()) {
      if (action->text() == choice) return action;
    }
    throw std::logic_error("no pop-up entry " + choice.toStdString());
  }

 private:
  static MsgIcon IconOf(const QMessageBox& box) {
    switch (box.icon()) {
      case QMessageBox::Critical:
        return MsgIcon::kError;
      case QMessageBox::Question:
        return MsgIcon::kQuestion;
      case QMessageBox::Warning:
        return MsgIcon::kExclamation;
      default:
        return MsgIcon::kInformation;
    }
  }
  // The box's buttons and the default it really has.
  static MsgButtons ButtonsOf(const QMessageBox& box) {
    const QMessageBox::StandardButtons b = box.standardButtons();
    const QAbstractButton* byDefault = box.defaultButton();
    const bool defaultNo = byDefault != nullptr && byDefault == box.button(QMessageBox::No);
    const bool defaultCancel = byDefault != nullptr && byDefault == box.button(QMessageBox::Cancel);
    if (b & QMessageBox::Yes) {
      if (b & QMessageBox::Cancel)
        return defaultNo ? MsgButtons::kYesNoCancelDefaultNo : MsgButtons::kYesNoCancel;
      return defaultNo ? MsgButtons::kYesNoDefaultNo : MsgButtons::kYesNo;
    }
    if (b & QMessageBox::Cancel)
      return defaultCancel ? MsgButtons::kOkCancelDefaultCancel : MsgButtons::kOkCancel;
    return MsgButtons::kOk;
  }
};

// A message as the box shows it: CR LF line ends become LF.
inline std::string AsShown(std::string text) {
  for (std::size_t p; (p = text.find("\r\n")) != std::string::npos;) text.erase(p, 1);
  return text;
}

}  // namespace mxv::test
