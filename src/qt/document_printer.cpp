#include "qt/document_printer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include "channellist/channel_view.h"
#include "platform/app_error.h"

namespace mxv {
namespace {

constexpr double kTwipsPerInch = 1440.0;

// Qt takes a tab stop distance in the screen's pixels and scales it by the
// device's resolution over the screen's: measured on a tab of known
// distance rather than assumed.
double TabDistanceScale(const QFont& font, QPaintDevice* device) {
  constexpr double kProbe = 1000;
  QTextOption option;
  option.setTabStopDistance(kProbe);
  QTextLayout probe(QStringLiteral("\t"), font, device);
  probe.setTextOption(option);
  probe.beginLayout();
  const QTextLine line = probe.createLine();
  probe.endLayout();
  const double width = line.isValid() ? line.naturalTextWidth() : 0;
  return width > 0 ? width / kProbe : 1;
}

}  // namespace

void PrintPlainDocument(QPrinter& printer, const PrintJob& job) {
  // Coordinates from the paper's edge, so the margins are the paper's.
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer)) {
    throw AppError(kErrPrinter, "Printer", "The printer could not start the document.");
  }
  const double dpi = printer.resolution();
  const auto toPixels = [dpi](double twips) { return twips / kTwipsPerInch * dpi; };
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const double left = toPixels(job.LeftMargin);
  const double top = toPixels(job.TopMargin);
  const double width = paper.width() - left - toPixels(job.RightMargin);
  const double bottom = paper.height() - toPixels(job.BottomMargin);

  QFont font(QString::fromUtf8(job.FontName));
  font.setPointSizeF(job.FontSize);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(kTabColumns * QFontMetricsF(font, &printer).averageCharWidth() /
                            TabDistanceScale(font, &printer));

  // Lines as the view shows them: it drops every CR, so that a list line's own
  // CR before the view's CR LF ends no extra line.
  QString text = QString::fromUtf8(job.Text);
  text.remove(QLatin1Char('\r'));
  QStringList paragraphs = text.split(QLatin1Char('\n'));
  // A last line end closes the last line; it opens no empty one.
  if (paragraphs.size() > 1 && paragraphs.last().isEmpty()) paragraphs.removeLast();

  double y = top;
  for (const QString& paragraph : paragraphs) {
    QTextLayout layout(paragraph, font, &printer);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, 0));
      if (y + line.height() > bottom && y > top) {
        if (!printer.newPage()) {
          throw AppError(kErrPrinter, "Printer", "The printer could not start a new page.");
        }
        y = top;
      }
      line.draw(&painter, QPointF(left, y));
      y += line.height();
    }
    layout.endLayout();
  }
  if (!painter.end()) {
    throw AppError(kErrPrinter, "Printer", "The printer could not finish the document.");
  }
}

QStringList PrintFontFamilies() {
  QStringList families = QFontDatabase::families();
  const QString courier = QStringLiteral("Courier New");
  if (!families.contains(courier)) {
    const QString mapped = QFontInfo(QFont(courier)).family();
    if (mapped == QLatin1String("Liberation Mono") || mapped == QLatin1String("Cousine")) {
      families.prepend(courier);
    }
  }
  return families;
}

}  // namespace mxv
