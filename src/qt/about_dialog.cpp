/*
 * Builds a Qt dialog from a FrmAbout model that the dialog owns. The constructor runs the model's
 * Form_Load, then creates a widget for each picture box, label and button, placed by turning the
 * model's twips into pixels at the screen's logical resolution. Buttons and closing forward to the
 * model's click handlers. labels_ pairs each model label with its widget for LabelFor, and
 * paintEvent draws the model's two separator lines.
 */
#include "qt/about_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

namespace mxv {
namespace {

// 1440 twips make an inch: at 96 dpi, 1440 twips become 96 pixels.
constexpr double kTwipsPerInch = 1440.0;

QString ToQt(const std::string& utf8) {
  QString text = QString::fromUtf8(utf8);
  // Model texts may end lines with CR LF; only the LF is kept as the line end.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// The low byte is red and the third byte blue: 0x0000FF gives pure red.
QColor FromBgr(BgrColor bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace

AboutDialog::AboutDialog(std::unique_ptr<FrmAbout> model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)) {
  // A fixed dialog frame without minimise and maximise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  FrmAbout& m = *model_;
  // Must run before any field is read: caption, size, position and every control's place come from
  // it.
  m.Form_Load();
  setWindowTitle(ToQt(m.Caption));
  setFixedSize(PixelsX(m.Width), PixelsY(m.Height));
  move(PixelsX(m.Left), PixelsY(m.Top));

  for (const PictureBox* box : {&m.picIcon, &m.Pic}) {
    auto* picture = new QLabel(this);
    Place(picture, *box);
    const QPixmap pixmap(QString::fromUtf8(box->PicturePath));
    // The logo is stretched to its box; the icon keeps its own size.
    if (!pixmap.isNull()) {
      picture->setPixmap(
          box == &m.Pic
              ? pixmap.scaled(picture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              : pixmap.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
  }
  for (const Label* label :
       {&m.lblTitle, &m.lblVersion, &m.lblDescription, &m.lblCopyRight, &m.lblDisclaimer}) {
    auto* widget = new QLabel(ToQt(label->Caption), this);
    widget->setWordWrap(true);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(widget, *label);
    // LabelFor finds widgets through these pairs, so the title font below depends on this step.
    labels_.emplace_back(label, widget);
  }
  QFont title = font();
  // The title is one and a half times the dialog's own font size, in bold.
  title.setPointSizeF(title.pointSizeF() * 1.5);
  title.setBold(true);
  LabelFor(m.lblTitle)->setFont(title);

  ok_ = new QPushButton(ToQt(m.cmdOK.Caption), this);
  Place(ok_, m.cmdOK);
  ok_->setDefault(true);
  sysInfo_ = new QPushButton(ToQt(m.cmdSysInfo.Caption), this);
  Place(sysInfo_, m.cmdSysInfo);
  // OK is the default and the cancel button: Enter and Esc close the box too.
  connect(ok_, &QPushButton::clicked, this, [this] {
    model_->cmdOK_Click();
    close();
  });
  // Esc or the title bar's close button rejects the dialog, and that too reaches the model as OK.
  connect(this, &QDialog::rejected, this, [this] { model_->cmdOK_Click(); });
  connect(sysInfo_, &QPushButton::clicked, this, [this] { model_->cmdSysInfo_Click(); });
}

AboutDialog::~AboutDialog() = default;

// Matches by the model label's address; nullptr for a label this dialog did not place.
QLabel* AboutDialog::LabelFor(const Label& label) const {
  for (const auto& [model, widget] : labels_) {
    if (model == &label) return widget;
  }
  return nullptr;
}

int AboutDialog::PixelsX(int twips) const {
  // Rounded to the nearest pixel: 100 twips at 96 dpi give 6.67, so 7.
  return static_cast<int>(std::lround(twips * logicalDpiX() / kTwipsPerInch));
}
int AboutDialog::PixelsY(int twips) const {
  return static_cast<int>(std::lround(twips * logicalDpiY() / kTwipsPerInch));
}

void AboutDialog::Place(QWidget* widget, const Control& control) {
  widget->setGeometry(PixelsX(control.Left), PixelsY(control.Top), PixelsX(control.Width),
                      PixelsY(control.Height));
}

// The sunken separator: a grey line with a white one just below.
void AboutDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  // Line1[1] is drawn first, so Line1[0] lies over it wherever the two meet.
  for (const LineControl& line : {model_->Line1[1], model_->Line1[0]}) {
    painter.setPen(QPen(FromBgr(line.Color), line.BorderWidth));
    painter.drawLine(PixelsX(line.X1), PixelsY(line.Y1), PixelsX(line.X2), PixelsY(line.Y2));
  }
}

}  // namespace mxv
