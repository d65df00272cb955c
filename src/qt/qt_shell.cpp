#include "qt/qt_shell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QSysInfo>
#include <QTime>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/registry_store.h"
#include "qt/about_dialog.h"
#include "qt/document_printer.h"
#include "qt/find_programme_dialog.h"
#include "qt/main_window.h"
#include "qt/mirror_widgets.h"
#include "qt/modal_dialogs.h"
#include "qt/plan_check_window.h"
#include "qt/plan_from_programmes_dialog.h"
#include "qt/window_font.h"
#include "qt/window_place.h"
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
  switch (ShownButtons(buttons)) {
    case MsgButtons::kOkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::kYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::kYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default:
      break;
  }
  return QMessageBox::Ok;
}

// The box's default button: the first of its buttons, unless the question
// names the one that keeps everything as it is.
QMessageBox::StandardButton DefaultButton(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::kYesNoDefaultNo:
    case MsgButtons::kYesNoCancelDefaultNo:
      return QMessageBox::No;
    case MsgButtons::kOkCancelDefaultCancel:
      return QMessageBox::Cancel;
    default:
      break;
  }
  return QMessageBox::NoButton;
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

// A box as wide as its title needs, so that the title bar shows it whole: the
// window manager cuts a title that is wider than the box. Room is left for the
// title bar's icon and buttons.
void WidenForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  const QFontMetrics metrics(box.font());
  const int wanted = metrics.horizontalAdvance(box.windowTitle()) * 5 / 4 + 8 * metrics.height();
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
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

namespace {

// Where a dialog's frame goes so that the dialog, of the given size without
// its frame, sits in the middle of the window. Its frame is its own once the
// window system has told it, else taken to be as large as the window's.
QPoint CentredOn(const QWidget& window, const QWidget& dialog, const QSize& size) {
  QSize frame = dialog.frameGeometry().size() - dialog.geometry().size();
  if (frame.isNull()) frame = window.frameGeometry().size() - window.geometry().size();
  QRect placed(QPoint(0, 0), size + frame);
  placed.moveCenter(window.frameGeometry().center());
  if (const QScreen* screen = window.screen()) {
    const QRect free = screen->availableGeometry();
    placed.moveLeft(std::clamp(placed.left(), free.left(),
                               std::max(free.left(), free.right() - placed.width())));
    placed.moveTop(std::clamp(placed.top(), free.top(),
                              std::max(free.top(), free.bottom() - placed.height())));
  }
  return placed.topLeft();
}

// A dialog takes its final size only as it opens (a message box in its own
// show event): placed again at every size it takes until it is on the screen.
class CentreWhileOpening : public QObject {
 public:
  CentreWhileOpening(QWidget& dialog, const QWidget& window) : QObject(&dialog), window_(window) {
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Expose ||
        (dialog->windowHandle() != nullptr && dialog->windowHandle()->isExposed())) {
      dialog->removeEventFilter(this);
      return false;
    }
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
      dialog->move(CentredOn(window_, *dialog, dialog->size()));
    }
    return false;
  }

 private:
  const QWidget& window_;
};

}  // namespace

void PlaceBeside(QWidget& window, const MainWindow& main) {
  const QScreen* screen = main.screen();
  if (screen == nullptr) return;
  // Its frame is not there yet: the main window's tells how large it will be.
  const QSize frame = main.frameGeometry().size() - main.geometry().size();
  const QSize size = window.frameGeometry().size() + frame;
  const QRect place = BesidePlace(main.frameGeometry(), main.InputAreaOnScreen(), size,
                                  screen->availableGeometry());
  window.move(place.topLeft());
  // A screen smaller than the window: it shrinks to the screen.
  if (place.size() != size) window.resize(place.size() - frame);
}

void CentreOnWindow(QWidget& dialog, const QWidget* parent) {
  if (parent == nullptr) return;
  const QWidget* window = parent->window();
  // Where it would be in the size it asks for, until it has its own.
  dialog.move(CentredOn(*window, dialog,
                        dialog.testAttribute(Qt::WA_Resized) ? dialog.size() : dialog.sizeHint()));
  new CentreWhileOpening(dialog, *window);
}

QtShell::QtShell(ModalDialogs& dialogs, std::shared_ptr<RegistryStore> registry,
                 std::string programFolder)
    : dialogs_(dialogs), registry_(std::move(registry)), programFolder_(std::move(programFolder)) {}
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
  if (const QMessageBox::StandardButton safe = DefaultButton(buttons);
      safe != QMessageBox::NoButton)
    box.setDefaultButton(safe);
  WidenForTitle(box);
  CentreOnWindow(box, parent_);
  switch (dialogs_.RunMessageBox(box)) {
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
  return ShownButtons(buttons) == MsgButtons::kOk ? MsgAnswer::kOk : MsgAnswer::kCancel;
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
  CentreOnWindow(dialog, parent_);
  if (dialogs_.RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  settings.FileName =
      QDir::toNativeSeparators(dialog.selectedFiles().first()).toUtf8().toStdString();
  return true;
}

bool QtShell::ShowOpen(DialogSettings& settings) { return ShowFileDialog(settings, false); }
bool QtShell::ShowSave(DialogSettings& settings) { return ShowFileDialog(settings, true); }

// The dialog keeps the toolkit's own title: the settings' title is the one of
// the last file dialog, which the form leaves behind.
bool QtShell::ShowPrinter(DialogSettings& settings) {
  QPrintDialog dialog(&Printer(), parent_);
  constexpr int kNoPageNumbers = 8;
  if (settings.Flags & kNoPageNumbers)
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  CentreOnWindow(dialog, parent_);
  return dialogs_.RunPrintDialog(dialog) == QDialog::Accepted;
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
  QAction* chosen = dialogs_.RunPopupMenu(popup, QCursor::pos());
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
    about_ = new AboutDialog(
        std::make_unique<FrmAbout>(*this, registry_.get(), programFolder_, userListsFolder_),
        parent_);
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

AboutDialog* QtShell::About() const { return about_.data(); }

namespace {

QString FontLine(const char* use, const QFont& font) {
  const QFontInfo info(font);
  return QStringLiteral("Font %1: %2 (shown as %3, %4 pt)\n")
      .arg(QLatin1String(use), font.family(), info.family())
      .arg(info.pointSizeF());
}

// The system's side of what support needs: where the program runs and how
// it draws.
QString SystemReport() {
  QString text = QStringLiteral("Operating system: %1 (%2 %3, %4)\n")
                     .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                          QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture());
  text += QStringLiteral("Qt: %1 (built with %2), platform %3\n")
              .arg(QLatin1String(qVersion()), QLatin1String(QT_VERSION_STR),
                   QGuiApplication::platformName());
  int n = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    text += QStringLiteral("Screen %1: %2, %3 x %4 at %5,%6, scale %7, %8 dpi%9\n")
                .arg(++n)
                .arg(screen->name())
                .arg(g.width())
                .arg(g.height())
                .arg(g.x())
                .arg(g.y())
                .arg(screen->devicePixelRatio())
                .arg(screen->logicalDotsPerInch())
                .arg(screen == QGuiApplication::primaryScreen() ? QStringLiteral(", primary")
                                                                : QString());
  }
  // The fonts the window really draws with, and the one a printout asks for.
  text += FontLine("of the window", WindowFont());
  text += FontLine("of the menus", MenuFont());
  text += FontLine("of the channel list", ListFont());
  text += FontLine("of the printout", QFont(QString::fromLatin1(kPrintFontName), kPrintFontSize));
  return text;
}

}  // namespace

void QtShell::ShowSystemInfo(const std::string& programReport,
                             const std::function<void()>& moreProgram) {
  delete systemInfo_.data();
  auto* dialog = new QDialog(about_ ? static_cast<QWidget*>(about_.data()) : parent_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("System Information"));
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QPlainTextEdit(dialog);
  text->setObjectName(QStringLiteral("report"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  const QString report = QString::fromUtf8(programReport) + SystemReport();
  text->setPlainText(report);
  // Every line whole, where the screen is wide enough for it.
  const QFontMetrics metrics(text->font());
  int widest = 0;
  const QStringList lines = report.split(QLatin1Char('\n'));
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  const int margins = 2 * text->frameWidth() +
                      2 * static_cast<int>(std::ceil(text->document()->documentMargin())) +
                      text->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
  QSize wanted(widest + margins,
               metrics.lineSpacing() * (static_cast<int>(lines.size()) + 1) + margins);
  if (const QScreen* screen = (parent_ != nullptr ? parent_->screen() : nullptr))
    wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
  text->setMinimumSize(wanted);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("copy"));
  QObject::connect(copy, &QPushButton::clicked, dialog,
                   [text] { QGuiApplication::clipboard()->setText(text->toPlainText()); });
  if (moreProgram) {
    QPushButton* more =
        buttons->addButton(QStringLiteral("&More\u2026"), QDialogButtonBox::ActionRole);
    more->setObjectName(QStringLiteral("more"));
    QObject::connect(more, &QPushButton::clicked, dialog, [moreProgram] { moreProgram(); });
  }
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setText(QStringLiteral("Close"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  systemInfo_ = dialog;
  CentreOnWindow(*dialog, dialog->parentWidget());
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

QDialog* QtShell::SystemInfo() const { return systemInfo_.data(); }

// One plan check for the run, beside the main window; asked again, it comes to
// the front as it is.
void QtShell::ShowPlanCheck() {
  // Only the main window's menu asks for it: without one, the composition is wrong.
  if (main_ == nullptr) throw std::logic_error("the plan check needs the main window");
  if (!planCheck_) {
    planCheck_ = new PlanCheckWindow(*main_, dialogs_, Printer());
    main_->SetPlanCheck(planCheck_);
    // The first time beside the main window; later where the user left it.
    PlaceBeside(*planCheck_, *main_);
  }
  planCheck_->show();
  planCheck_->raise();
  planCheck_->activateWindow();
}

PlanCheckWindow* QtShell::PlanCheck() const { return planCheck_.data(); }

// One programme search for the run, beside the main window; asked again, it
// comes to the front with its text ready to be typed over.
void QtShell::ShowFindProgramme() {
  if (main_ == nullptr) throw std::logic_error("the programme search needs the main window");
  if (!findProgramme_) {
    findProgramme_ = new FindProgrammeDialog(*main_);
    main_->SetFindProgramme(findProgramme_);
    PlaceBeside(*findProgramme_, *main_);
  }
  findProgramme_->show();
  findProgramme_->raise();
  findProgramme_->activateWindow();
  findProgramme_->TextBox()->setFocus(Qt::ShortcutFocusReason);
  findProgramme_->TextBox()->selectAll();
}

FindProgrammeDialog* QtShell::FindProgramme() const { return findProgramme_.data(); }

// Modal, so that the plan it starts from stays the window's until it is
// applied or closed; shown rather than run, so that no nested loop waits.
void QtShell::ShowPlanFromProgrammes() {
  if (main_ == nullptr) throw std::logic_error("the plan from programmes needs the main window");
  if (!planFromProgrammes_) {
    planFromProgrammes_ = new PlanFromProgrammesDialog(*main_);
    planFromProgrammes_->setAttribute(Qt::WA_DeleteOnClose);
    planFromProgrammes_->setWindowModality(Qt::ApplicationModal);
    main_->SetPlanFromProgrammes(planFromProgrammes_);
  }
  planFromProgrammes_->show();
  planFromProgrammes_->raise();
  planFromProgrammes_->activateWindow();
}

PlanFromProgrammesDialog* QtShell::PlanFromProgrammes() const { return planFromProgrammes_.data(); }

bool QtShell::StartProgram(const std::string& path) {
  // The program itself, with no arguments and no command shell in between.
  return QProcess::startDetached(QString::fromUtf8(path), {});
}

double QtShell::SecondsSinceMidnight() {
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

CalendarDate QtShell::Today() { return LocalDate(std::chrono::system_clock::now()); }

void QtShell::EndProgram(int exitCode) {
  exitCode_ = exitCode;
  QCoreApplication::exit(exitCode);
}

}  // namespace mxv
