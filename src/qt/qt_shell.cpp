#include "qt/qt_shell.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTime>
#include <map>

#include "platform/registry_store.h"
#include "qt/about_dialog.h"
#include "qt/document_printer.h"
#include "qt/mirror_widgets.h"
#include "ui/controls.h"

namespace mxv {
namespace {

QString ToQt(const std::string& utf8) { return QString::fromUtf8(utf8); }

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::kError:
      return QMessageBox::Critical;
    case MsgIcon::kQuestion:
      return QMessageBox::Question;
    case MsgIcon::kExclamation:
      return QMessageBox::Warning;
    case MsgIcon::kInformation:
      break;
  }
  return QMessageBox::Information;
}

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::kOkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::kYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::kYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::kOk:
      break;
  }
  return QMessageBox::Ok;
}

// Entries of a pop-up menu, recursively, remembering which action is which entry.
void FillPopup(QMenu& menu, const MenuItem& item, std::map<QAction*, MenuItem*>& entries) {
  for (MenuItem* child : item.Children) {
    if (child->Separator) {
      MirrorMenuItem(*child, *menu.addSeparator());
    } else if (!child->Children.empty()) {
      QMenu* sub = menu.addMenu(ToQt(child->Caption));
      MirrorMenuItem(*child, *sub->menuAction());
      FillPopup(*sub, *child, entries);
    } else {
      QAction* action = menu.addAction(ToQt(child->Caption));
      MirrorMenuItem(*child, *action);
      entries[action] = child;
    }
  }
}

}  // namespace

QStringList DialogNameFilters(const std::string& filter) {
  const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1].trimmed();
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    QStringList patterns = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    }
    pattern = patterns.join(QLatin1Char(' '));
    filters << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return filters;
}

QtShell::QtShell() = default;
QtShell::~QtShell() = default;

QPrinter& QtShell::Printer() {
  // At the screen's resolution a font's size rounds to whole screen pixels:
  // 10 points would print as 9.75.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

MsgAnswer QtShell::MsgBox(const std::string& text, const std::string& caption, MsgIcon icon,
                          MsgButtons buttons) {
  QString shown = ToQt(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(ToQtIcon(icon), ToQt(caption), shown, ToQtButtons(buttons), parent_);
  switch (box.exec()) {
    case QMessageBox::Cancel:
      return MsgAnswer::kCancel;
    case QMessageBox::Yes:
      return MsgAnswer::kYes;
    case QMessageBox::No:
      return MsgAnswer::kNo;
    case QMessageBox::Ok:
      return MsgAnswer::kOk;
    default:
      break;
  }
  // Closed without a button: the box's way of saying no.
  return buttons == MsgButtons::kOk ? MsgAnswer::kOk : MsgAnswer::kCancel;
}

void ConfigureFileDialog(QFileDialog& dialog, const DialogSettings& settings, bool save) {
  dialog.setWindowTitle(ToQt(settings.DialogTitle));
  if (!settings.InitDir.empty()) dialog.setDirectory(ToQt(settings.InitDir));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // The program asks itself before it overwrites a file; the file to open need not exist.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = DialogNameFilters(settings.Filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!settings.FileName.empty()) dialog.selectFile(ToQt(settings.FileName));
}

bool QtShell::ShowFileDialog(DialogSettings& settings, bool save) {
  QFileDialog dialog(parent_);
  ConfigureFileDialog(dialog, settings, save);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  settings.FileName =
      QDir::toNativeSeparators(dialog.selectedFiles().first()).toUtf8().toStdString();
  return true;
}

bool QtShell::ShowOpen(DialogSettings& settings) { return ShowFileDialog(settings, false); }
bool QtShell::ShowSave(DialogSettings& settings) { return ShowFileDialog(settings, true); }

bool QtShell::ShowPrinter(DialogSettings& settings) {
  QPrintDialog dialog(&Printer(), parent_);
  if (!settings.DialogTitle.empty()) dialog.setWindowTitle(ToQt(settings.DialogTitle));
  constexpr int kNoPageNumbers = 8;
  if (settings.Flags & kNoPageNumbers)
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

std::vector<std::string> QtShell::PrinterFontNames() {
  std::vector<std::string> names;
  for (const QString& family : PrintFontFamilies()) names.push_back(family.toUtf8().toStdString());
  return names;
}

std::string QtShell::PrinterFontName() {
  return QApplication::font().family().toUtf8().toStdString();
}

void QtShell::PrintDocument(const PrintJob& job) { PrintPlainDocument(Printer(), job); }

void QtShell::DoEvents() { QCoreApplication::processEvents(); }

// The window gives the focus itself; nothing is left to do here.
void QtShell::SetFocus(const Control& /*control*/) {}

void QtShell::PopupMenu(MenuItem& menu) {
  QMenu popup(parent_);
  std::map<QAction*, MenuItem*> entries;
  FillPopup(popup, menu, entries);
  QAction* chosen = popup.exec(QCursor::pos());
  // The choice runs after the menu has closed, outside its event loop.
  const auto it = entries.find(chosen);
  if (it != entries.end() && it->second->Click) it->second->Click();
}

void QtShell::ShowHelpContents(const std::string& helpFile) { help_.ShowContents(helpFile); }
void QtShell::ShowHelpTopic(const std::string& helpFile, const std::string& topic) {
  help_.ShowTopic(helpFile, topic);
}
void QtShell::CloseAllHelp() { help_.CloseAll(); }

// The box stays open beside the main window; asked again, it comes to the front.
void QtShell::ShowAbout() {
  if (!about_) {
    about_ = new AboutDialog(std::make_unique<FrmAbout>(*this, registry_.get(), programFolder_),
                             parent_);
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

AboutDialog* QtShell::About() const { return about_.data(); }

bool QtShell::StartProgram(const std::string& path) {
  // The program itself, with no arguments and no command shell in between.
  return QProcess::startDetached(QString::fromUtf8(path), {});
}

double QtShell::SecondsSinceMidnight() {
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void QtShell::EndProgram(int exitCode) {
  exitCode_ = exitCode;
  QCoreApplication::exit(exitCode);
}

}  // namespace mxv
