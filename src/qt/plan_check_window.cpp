/*
 * Checks the current plan and shows it in a separate window: an SVG drawing above a list of
 * findings, plus a line giving the free room on the selected output channel. Follow compares a
 * snapshot of the project, the language and the selection with the last one it saw, and redraws
 * only what changed. The same SVG bytes are saved as SVG, PNG or PDF, or printed on the run's
 * printer. Every dialog goes through ModalDialogs, and choosing a finding hands the channel to the
 * main form.
 */
#include "qt/plan_check_window.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "platform/app_error.h"
#include "platform/files.h"
#include "qt/main_window.h"
#include "qt/modal_dialogs.h"
#include "qt/qt_shell.h"
#include "qt/svg_drawing.h"
#include "ui/file_kinds.h"
#include "ui/messages.h"

namespace mxv {
namespace {

QString ToQt(const std::string& utf8) { return QString::fromUtf8(utf8); }

// Description and pattern alternate; the three kinds appear in the same order as kExtensions.
constexpr const char* kPictureFilter =
    "*.svg (SVG picture)|*.svg|*.png (PNG picture)|*.png|*.pdf (PDF document)|*.pdf";
// Their order is the order of PictureFormat: PictureFormatOf casts the index straight to the enum.
constexpr const char* kExtensions[] = {".svg", ".png", ".pdf"};
constexpr const char* kDefaultPictureName = "MXV316-plan.svg";
// A narrower drawing is scaled up to this width; a wider one keeps its own size.
constexpr int kPngMinWidth = 1600;  // pixels: sharp on paper and on a large screen
constexpr double kPageMarginMm = 10;
constexpr int kPdfResolution = 300;

// A drawing that loaded has a view box that is not empty.
QSizeF PictureSize(const SvgDrawing& drawing) { return drawing.ViewBox().size(); }

// The largest rectangle of the picture's proportions inside room, centred
// across and at the top.
QRectF FitInto(const QSizeF& picture, const QRectF& room) {
  // With no proportions to keep, the whole room is used.
  if (picture.isEmpty() || room.isEmpty()) return room;
  // A 200x100 picture in a 100x100 room becomes 100x50 at the top; a 100x200 picture in a 200x200
  // room is placed 50 in from the left.
  const QSizeF size = picture.scaled(room.size(), Qt::KeepAspectRatio);
  return QRectF(room.left() + (room.width() - size.width()) / 2, room.top(), size.width(),
                size.height());
}

QPageLayout::Orientation OrientationFor(const QSizeF& picture) {
  // A square picture prints upright.
  return picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The picture on a page whose painter starts at the paper's edge.
void PaintOnPage(QPainter& painter, const SvgDrawing& drawing, const QRectF& paper,
                 double resolution) {
  // Converts the margin to device pixels: 10 mm at 300 dots an inch is about 118.
  const double margin = kPageMarginMm / 25.4 * resolution;
  drawing.Render(painter,
                 FitInto(PictureSize(drawing), paper.adjusted(margin, margin, -margin, -margin)));
}

}  // namespace

// ---- the picture ----

PlanPicture::PlanPicture(QWidget* parent) : QWidget(parent), drawing_(new SvgDrawing) {
  // The white background also shows when no valid drawing is painted.
  setAutoFillBackground(true);
  QPalette shade = palette();
  shade.setColor(QPalette::Window, Qt::white);
  setPalette(shade);
  setMinimumSize(200, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PlanPicture::~PlanPicture() = default;

void PlanPicture::Load(const QByteArray& svg) {
  drawing_->Load(svg);
  // The size hint depends on the drawing's default size, so the layout must ask again.
  updateGeometry();
  update();
}

QRect PlanPicture::PictureRect() const {
  // Keeps a 4-pixel border clear all round.
  return FitInto(PictureSize(*drawing_), QRectF(rect().adjusted(4, 4, -4, -4))).toAlignedRect();
}

QSize PlanPicture::sizeHint() const {
  const QSize size = drawing_->DefaultSize();
  // Fallback for a drawing that did not load or has no size of its own.
  return size.isEmpty() ? QSize(800, 450) : size;
}

void PlanPicture::paintEvent(QPaintEvent* /*event*/) {
  if (!drawing_->IsValid()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  drawing_->Render(painter, QRectF(PictureRect()));
}

// ---- the picture as a file ----

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  // Matching ignores case, so "Plan.SVG" counts as SVG; the cast to unsigned char keeps tolower
  // defined for bytes above 127.
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (int k = 0; k < 3; ++k) {
    if (lower.ends_with(kExtensions[k])) return static_cast<PictureFormat>(k);
  }
  return std::nullopt;
}

std::string PicturePathFor(const std::string& chosen, const QString& fileType) {
  // A known extension is kept; otherwise the one named in the chosen filter is added, or ".svg" if
  // none matches. For example, "plan" with the PNG filter becomes "plan.png", and "plan.txt"
  // becomes "plan.txt.svg".
  if (PictureFormatOf(chosen)) return chosen;
  for (const char* extension : kExtensions) {
    if (fileType.contains(QLatin1String(extension))) return chosen + extension;
  }
  return chosen + kExtensions[0];
}

std::string PlanPictureBytes(const QByteArray& svg, PictureFormat format) {
  // SVG is written as stored, without redrawing.
  if (format == PictureFormat::kSvg) return svg.toStdString();
  const SvgDrawing drawing(svg);
  if (!drawing.IsValid())
    throw AppError(kErrTypeMismatch, "Plan picture", "The plan picture could not be drawn.");
  const QSizeF size = PictureSize(drawing);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (format == PictureFormat::kPng) {
    // A drawing 800 wide is doubled to 1600; one 2000 wide keeps scale 1.0.
    const double scale = std::max(1.0, kPngMinWidth / size.width());
    QImage image((size * scale).toSize(), QImage::Format_RGB32);
    // The image's memory starts undefined and has no alpha, so it gets a white page before
    // drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.Render(painter, QRectF(image.rect()));
    // Drawing must be finished before the image is encoded.
    painter.end();
    image.save(&buffer, "PNG");
  } else {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    // With zero margins the full page rectangle starts at the paper's edge, which is what
    // PaintOnPage expects before it adds its own margin.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), OrientationFor(size), QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    PaintOnPage(painter, drawing, writer.pageLayout().fullRectPixels(kPdfResolution),
                kPdfResolution);
    // Ending the painter finishes the PDF into the buffer, so the emptiness check below sees the
    // whole document.
    painter.end();
  }
  // An encoder that wrote nothing counts as failure rather than giving an empty file.
  if (bytes.isEmpty())
    throw AppError(kErrTypeMismatch, "Plan picture", "The plan picture could not be made.");
  return bytes.toStdString();
}

// ---- the window ----

PlanCheckWindow::PlanCheckWindow(MainWindow& main, ModalDialogs& dialogs, QPrinter& printer)
    : QWidget(&main, Qt::Window), main_(main), dialogs_(dialogs), printer_(printer) {
  // These are created without a parent; the layouts and the splitter below take them over.
  picture_ = new PlanPicture;
  summary_ = new QLabel;
  free_ = new QLabel;
  free_->setWordWrap(true);
  free_->hide();
  list_ = new QListWidget;
  list_->setWordWrap(true);
  list_->setUniformItemSizes(false);
  save_ = new QPushButton;
  print_ = new QPushButton;
  close_ = new QPushButton;

  auto* findings = new QWidget;
  auto* findingsLayout = new QVBoxLayout(findings);
  findingsLayout->setContentsMargins(0, 0, 0, 0);
  findingsLayout->addWidget(summary_);
  findingsLayout->addWidget(free_);
  findingsLayout->addWidget(list_);
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(picture_);
  splitter->addWidget(findings);
  // The picture gets three fifths of the height and the findings two fifths.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  // Neither part can be dragged down to nothing.
  splitter->setChildrenCollapsible(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save_);
  buttons->addWidget(print_);
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  // A mouse click and keyboard activation both pick the finding's channel.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Choose(item); });
  connect(list_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { Choose(item); });
  connect(save_, &QPushButton::clicked, this, [this] { SavePicture(); });
  connect(print_, &QPushButton::clicked, this, [this] { PrintPicture(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });

  // As large as a picture with its texts readable needs, within the screen.
  QSize size(main.PixelsX(13500), main.PixelsY(10500));
  // At most nine tenths of the screen's free area in each direction.
  if (const QScreen* screen = main.screen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
  // Gives the title, buttons and tooltips their texts in the current language before the first
  // show.
  Retranslate();
}

PlanCheckWindow::~PlanCheckWindow() = default;

std::string PlanCheckWindow::Text(int message) const {
  return GetMessageText(message, main_.Form().State().CurrentLanguage);
}

void PlanCheckWindow::showEvent(QShowEvent* event) {
  // Follow does nothing while hidden, so the window catches up each time it is shown.
  QWidget::showEvent(event);
  Follow();
}

void PlanCheckWindow::Follow() {
  if (!isVisible()) return;
  FrmMain& form = main_.Form();
  Seen now{form.CurrentProjectContent(), form.State().CurrentLanguage, form.cbxUCh.ListIndex()};
  // Nothing changed since the last look: the drawing and list stay as they are.
  if (seen_ == now) return;
  // The first call counts as a language change, so everything is built and translated.
  const bool languageChanged = !seen_ || seen_->Language != now.Language;
  const bool onlySelection = seen_ && seen_->Plan == now.Plan && !languageChanged;
  // Must be stored before ShowFreeRoom, which reads the selected index from seen_.
  seen_ = std::move(now);
  const PlanSubject plan = form.PlanSubjectNow();
  ShowFreeRoom(plan);
  // A new selection alone moves only the free-room line; findings and drawing depend on the plan
  // and language.
  if (onlySelection) return;
  findings_ = CheckPlan(plan);
  // svg_ is kept so that saving and printing use exactly what is shown.
  svg_ = QByteArray::fromStdString(DrawPlanSvg(plan, findings_, seen_->Language));
  picture_->Load(svg_);
  if (languageChanged) Retranslate();
  FillList();
}

void PlanCheckWindow::Retranslate() {
  setWindowTitle(ToQt(Text(kMsgMenuPlanCheck)));
  save_->setText(ToQt(Text(kMsgSavePictureButton)));
  save_->setToolTip(ToQt(Text(kMsgTipSavePicture)));
  print_->setText(ToQt(Text(kMsgPrintButton)));
  print_->setToolTip(ToQt(Text(kMsgTipPrintPicture)));
  close_->setText(ToQt(Text(kMsgCloseButton)));
  list_->setToolTip(ToQt(Text(kMsgTipFindings)));
}

// Each finding with its severity as a word and a sign, and the output channel
// it is chosen by.
void PlanCheckWindow::FillList() {
  const int language = main_.Form().State().CurrentLanguage;
  // The list's signals are held while it is emptied and refilled.
  const QSignalBlocker blocker(list_);
  list_->clear();
  int errors = 0;
  for (const PlanFinding& finding : findings_) {
    const bool error = finding.Severity == PlanSeverity::kError;
    errors += error ? 1 : 0;
    auto* item = new QListWidgetItem(
        style()->standardIcon(error ? QStyle::SP_MessageBoxCritical
                                    : QStyle::SP_MessageBoxInformation),
        ToQt(Text(error ? kMsgFindingError : kMsgFindingNote) + ": " + finding.Text(language)),
        list_);
    // The first channel a finding names, or 0 for none; Choose ignores 0.
    item->setData(Qt::UserRole, finding.Channels.empty() ? 0 : finding.Channels.front());
  }
  if (findings_.empty()) {
    // Channel 0 keeps a click on this placeholder from doing anything.
    auto* item = new QListWidgetItem(ToQt(Text(kMsgNoFindings)), list_);
    item->setData(Qt::UserRole, 0);
  }
  // For example, 5 findings with 2 errors give 3 notes.
  const int notes = static_cast<int>(findings_.size()) - errors;
  summary_->setText(
      ToQt(WithValues(Text(kMsgFindingCounts), {std::to_string(errors), std::to_string(notes)})));
}

// The output channel list shows the step's usable rows in order.
void PlanCheckWindow::ShowFreeRoom(const PlanSubject& plan) {
  int channel = 0;
  // Turns the list index into a 1-based slot by counting only usable rows. With row 0 unusable and
  // rows 1 and 2 usable, index 1 gives row 2 and channel 3. With no match, channel stays 0.
  for (int row = 0, listed = 0; row < kSlotCount && channel == 0; ++row) {
    if (IsUsable(plan.Map[row]) && listed++ == seen_->Selected) channel = row + 1;
  }
  // Only the first room found for the channel is shown; with none, the line is hidden.
  for (const mxv::FreeRoom& room : FindFreeRoom(plan)) {
    if (room.Channel != channel) continue;
    free_->setText(
        ToQt(WithValues(Text(kMsgFreeRoom), {room.Name, std::to_string(room.MaxSymbolRate)})));
    free_->show();
    return;
  }
  free_->hide();
}

// As if the user picked the channel in the main window's list.
void PlanCheckWindow::Choose(QListWidgetItem* item) {
  if (item == nullptr) return;
  const int channel = item->data(Qt::UserRole).toInt();
  // The "no findings" item and findings without a channel do nothing.
  if (channel <= 0) return;
  main_.RunFormEvent([this, channel] {
    FrmMain& form = main_.Form();
    // Converted to a zero-based index and checked against the list, since the list may have
    // changed since it was filled.
    if (channel - 1 < form.cbxUCh.ListCount()) form.SelectOutputChannel(channel - 1);
  });
}

int PlanCheckWindow::Ask(const std::string& text, const std::string& caption, int icon, int buttons,
                         int byDefault) {
  QString shown = ToQt(text);
  // The message box shows line breaks written as a single newline.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), ToQt(caption), shown,
                  static_cast<QMessageBox::StandardButtons>(buttons), this);
  // Zero leaves the box's own default button.
  if (byDefault != 0) box.setDefaultButton(static_cast<QMessageBox::StandardButton>(byDefault));
  CentreOnWindow(box, this);
  // Goes through dialogs_ so that window tests can answer it.
  return dialogs_.RunMessageBox(box);
}

std::string PlanCheckWindow::ChooseFile() {
  const AppState& state = main_.Form().State();
  DialogSettings settings;
  settings.Filter = kPictureFilter;
  settings.DialogTitle = Text(kMsgSavePictureTitle);
  // Starts in the folder of the last picture saved here, else the program's last folder, else the
  // current one.
  settings.InitDir = !lastPath_.empty()          ? FolderOf(lastPath_)
                     : !state.LastFolder.empty() ? state.LastFolder
                                                 : CurrentFolder();
  settings.FileName = lastPath_.empty() ? kDefaultPictureName : FileNameOf(lastPath_);
  // Repeats until a path is settled: No reopens the dialog on the same name, while Cancel or a
  // closed box gives up.
  for (;;) {
    QFileDialog dialog(this);
    ConfigureFileDialog(dialog, settings, true);
    CentreOnWindow(dialog, this);
    if (dialogs_.RunFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return {};
    const std::string path = PicturePathFor(
        QDir::toNativeSeparators(dialog.selectedFiles().first()).toUtf8().toStdString(),
        dialog.selectedNameFilter());
    // A new name needs no question.
    if (!FileExists(path)) return path;
    // Enter keeps the old file; one of another kind is named as such.
    const int answer = Ask(
        ReplaceQuestionFor(path, FileKind::kPlanPicture, main_.Form().State().CurrentLanguage).Text,
        kAppTitle, QMessageBox::Information,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    if (answer == QMessageBox::Yes) return path;
    // Cancel, or closing the box, ends without a path.
    if (answer != QMessageBox::No) return {};
    settings.InitDir = FolderOf(path);
    settings.FileName = FileNameOf(path);
  }
}

void PlanCheckWindow::SavePicture() {
  const std::string path = ChooseFile();
  if (path.empty()) return;
  // Remembered even if writing fails, so the next dialog opens at the same name.
  lastPath_ = path;
  try {
    // Every format goes whole into a new file that then replaces the old one.
    WriteFileAtomically(path, PlanPictureBytes(svg_, *PictureFormatOf(path)));
  } catch (const AppError& e) {
    const FrmMain& form = main_.Form();
    // A failed write is reported and the window stays open.
    Ask(form.FileErrorText(e, kMsgSavingDataCanceled, true), form.Caption + Text(kMsgErrorCaption),
        QMessageBox::Critical, QMessageBox::Ok);
  }
}

// On the printer of the run, the page turned to the picture's shape for this
// print only.
void PlanCheckWindow::PrintPicture() {
  // Nothing to print until a valid drawing has been made.
  const SvgDrawing drawing(svg_);
  if (!drawing.IsValid()) return;
  // Kept so the shared printer keeps its orientation for later prints.
  const QPageLayout::Orientation before = printer_.pageLayout().orientation();
  printer_.setPageOrientation(OrientationFor(PictureSize(drawing)));
  QPrintDialog dialog(&printer_, this);
  // The picture is one page, so no page range is offered.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  CentreOnWindow(dialog, this);
  if (dialogs_.RunPrintDialog(dialog) == QDialog::Accepted) {
    // Full-page mode puts the painter's origin at the paper's edge, as PaintOnPage assumes.
    printer_.setFullPage(true);
    QPainter painter;
    if (painter.begin(&printer_)) {
      PaintOnPage(painter, drawing, printer_.paperRect(QPrinter::DevicePixel),
                  printer_.resolution());
      painter.end();
    } else {
      // The printer could not be started after the dialog was accepted.
      Ask(Text(kMsgPrintCanceled), main_.Form().Caption, QMessageBox::Information, QMessageBox::Ok);
    }
  }
  // Restored whether the dialog was accepted or not.
  printer_.setPageOrientation(before);
}

}  // namespace mxv
