/*
 * Reads the plan's SVG text into lists of shapes and then draws them with a QPainter. Load walks
 * the XML elements in order: the root svg gives the view box, the pixel size and the font
 * families, each pattern element collects the shapes inside it, and every other shape goes to the
 * drawing itself. Render maps the view box onto the target and hands each shape to a Painting.
 * Painting turns a pattern paint into an image brush by drawing that pattern's shapes into a tile.
 * Painting keeps references to the drawing's patterns and families, so the drawing must outlive
 * it.
 */
#include "qt/svg_drawing.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace mxv {
namespace {

using Shape = SvgDrawing::Shape;
using Paint = SvgDrawing::Paint;

// A pattern's tile is drawn this many times finer than its own units, so that
// it stays sharp where the picture is enlarged (PNG, print).
constexpr double kTileScale = 8;

// An attribute that is missing, does not parse or is not finite gives `otherwise`; for example
// width="abc" gives 0.
double Number(const QXmlStreamAttributes& attributes, const char* name, double otherwise = 0) {
  bool ok = false;
  const double value = attributes.value(QLatin1String(name)).toDouble(&ok);
  return ok && std::isfinite(value) ? value : otherwise;
}

// Takes every number in the text whatever separates them, so viewBox "0,0 200 100" and "0 0 200
// 100" both give {0, 0, 200, 100}.
std::vector<double> Numbers(QStringView text) {
  std::vector<double> numbers;
  static const QRegularExpression kNumber(QStringLiteral(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
  for (auto it = kNumber.globalMatch(text); it.hasNext();) {
    const double value = it.next().captured().toDouble();
    if (std::isfinite(value)) numbers.push_back(value);
  }
  return numbers;
}

// An empty attribute keeps the given default and scales its alpha by the opacity. "none" gives no
// paint. "url(#hatch)" gives the pattern id "hatch", since mid(5, 11 - 6) drops "url(#" and ")",
// and a pattern ignores the opacity. An unreadable colour falls back to black.
Paint PaintOf(QStringView text, double opacity, Paint otherwise) {
  const QString value = text.toString().trimmed();
  if (value.isEmpty()) {
    otherwise.Colour.setAlphaF(otherwise.Colour.alphaF() * opacity);
    return otherwise;
  }
  Paint paint;
  if (value == QLatin1String("none")) {
    paint.None = true;
  } else if (value.startsWith(QLatin1String("url(#")) && value.endsWith(QLatin1Char(')'))) {
    paint.Pattern = value.mid(5, value.size() - 6);
  } else {
    paint.Colour = QColor::fromString(value);
    if (!paint.Colour.isValid()) paint.Colour = Qt::black;
    paint.Colour.setAlphaF(std::clamp(opacity, 0.0, 1.0));
  }
  return paint;
}

// A path of straight lines: M, L, H, V and Z, absolute and relative.
std::vector<std::vector<QPointF>> PathLines(QStringView d) {
  // Each M starts a new polyline. `pending` gathers numbers until the current command has enough
  // of them, so "M0 0 L10 0 10 10 Z" gives one line (0,0) (10,0) (10,10) (0,0).
  std::vector<std::vector<QPointF>> lines;
  static const QRegularExpression kPart(
      QStringLiteral(R"(([MmLlHhVvZz])|([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?))"));
  QChar command;
  std::vector<double> pending;
  QPointF at, start;
  // `final` only lets a Z run without numbers; other commands need a full set of 1 or 2 numbers
  // each time.
  auto run = [&](bool final) {
    const QChar c = command.toUpper();
    const bool relative = command.isLower();
    const std::size_t arity = (c == QLatin1Char('H') || c == QLatin1Char('V')) ? 1 : 2;
    while (pending.size() >= arity || (final && c == QLatin1Char('Z'))) {
      if (c == QLatin1Char('Z')) {
        // Z closes the current line by repeating its start point. A Z before any M adds nothing
        // but still moves the current point.
        if (!lines.empty() && !lines.back().empty()) lines.back().push_back(start);
        at = start;
        pending.clear();
        // With no command, numbers after a Z are skipped until the next letter.
        command = QChar();
        break;
      }
      QPointF next = at;
      if (c == QLatin1Char('H')) {
        next.setX(pending[0] + (relative ? at.x() : 0));
      } else if (c == QLatin1Char('V')) {
        next.setY(pending[0] + (relative ? at.y() : 0));
      } else {
        next = QPointF(pending[0], pending[1]) + (relative ? at : QPointF());
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(arity));
      if (c == QLatin1Char('M')) {
        lines.push_back({next});
        start = next;
        // Pairs after a move become line segments, relative or absolute as the move was.
        command = relative ? QLatin1Char('l') : QLatin1Char('L');  // further pairs are lines
      } else if (!lines.empty()) {
        lines.back().push_back(next);
      }
      at = next;
    }
  };
  for (auto it = kPart.globalMatch(d); it.hasNext();) {
    const QRegularExpressionMatch part = it.next();
    if (part.capturedLength(1) > 0) {
      run(true);
      command = part.captured(1).at(0);
      // Numbers left over from the previous command, too few to complete it, are dropped here.
      pending.clear();
      // Z takes no numbers, so it is run as soon as it is read.
      if (command.toUpper() == QLatin1Char('Z')) run(true);
    } else if (!command.isNull()) {
      pending.push_back(part.captured(2).toDouble());
      run(false);
    }
  }
  return lines;
}

// The shape an element stands for, where it is one of ours.
bool ReadShape(QXmlStreamReader& xml, Shape& shape) {
  // Missing coordinates read as 0. Numbers always gets the count its kind needs (4, 4, 3 or 2),
  // which Draw indexes without checking.
  const QStringView name = xml.name();
  const QXmlStreamAttributes a = xml.attributes();
  if (name == QLatin1String("rect")) {
    shape.Type = Shape::Kind::kRect;
    shape.Numbers = {Number(a, "x"), Number(a, "y"), Number(a, "width"), Number(a, "height")};
  } else if (name == QLatin1String("line")) {
    shape.Type = Shape::Kind::kLine;
    shape.Numbers = {Number(a, "x1"), Number(a, "y1"), Number(a, "x2"), Number(a, "y2")};
  } else if (name == QLatin1String("circle")) {
    shape.Type = Shape::Kind::kCircle;
    shape.Numbers = {Number(a, "cx"), Number(a, "cy"), Number(a, "r")};
  } else if (name == QLatin1String("path")) {
    shape.Type = Shape::Kind::kPath;
    shape.Lines = PathLines(a.value(QLatin1String("d")));
  } else if (name == QLatin1String("text")) {
    shape.Type = Shape::Kind::kText;
    shape.Numbers = {Number(a, "x"), Number(a, "y")};
  } else {
    return false;
  }
  // SVG's defaults: filled black, not stroked (a text too).
  shape.Fill = PaintOf(a.value(QLatin1String("fill")), Number(a, "fill-opacity", 1), Paint{});
  shape.Stroke = PaintOf(a.value(QLatin1String("stroke")), Number(a, "stroke-opacity", 1),
                         Paint{true, Qt::black, {}});
  // A negative width becomes 0, which PenOf treats as no stroke.
  shape.StrokeWidth = std::max(0.0, Number(a, "stroke-width", 1));
  shape.Dashes = Numbers(a.value(QLatin1String("stroke-dasharray")));
  shape.FontSize = std::max(0.0, Number(a, "font-size", 16));
  shape.Bold = a.value(QLatin1String("font-weight")) == QLatin1String("bold");
  const QStringView anchor = a.value(QLatin1String("text-anchor"));
  // Any other value, or none at all, anchors at the start (-1).
  shape.Anchor = anchor == QLatin1String("middle") ? 0 : anchor == QLatin1String("end") ? 1 : -1;
  // readElementText reads up to the element's end tag, so Load has to correct its depth count.
  if (shape.Type == Shape::Kind::kText) shape.Text = xml.readElementText();
  return true;
}

QFont TextFont(const QStringList& families, const Shape& shape) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  // Outlines as designed: the drawing is scaled, and hinting does not scale.
  font.setHintingPreference(QFont::PreferNoHinting);
  // The rounded size is at least 1 pixel; a size of 0.4 gives 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(shape.FontSize))));
  font.setBold(shape.Bold);
  return font;
}

// Draws shapes on one painter with the drawing's patterns and font families, held by reference.
class Painting {
 public:
  Painting(QPainter& painter, const std::map<QString, SvgDrawing::Pattern>& patterns,
           const QStringList& families)
      : painter_(painter), patterns_(patterns), families_(families) {}

  // Pen and brush are set from the shape before every draw, so nothing carries over from the
  // previous shape.
  void Draw(const Shape& shape) {
    painter_.setPen(PenOf(shape));
    painter_.setBrush(BrushOf(shape.Fill));
    const std::vector<double>& n = shape.Numbers;
    switch (shape.Type) {
      case Shape::Kind::kRect:
        // A rectangle needs a positive width and height, and a circle a positive radius, or
        // nothing is drawn.
        if (n[2] > 0 && n[3] > 0) painter_.drawRect(QRectF(n[0], n[1], n[2], n[3]));
        break;
      case Shape::Kind::kLine:
        painter_.drawLine(QPointF(n[0], n[1]), QPointF(n[2], n[3]));
        break;
      case Shape::Kind::kCircle:
        if (n[2] > 0) painter_.drawEllipse(QPointF(n[0], n[1]), n[2], n[2]);
        break;
      case Shape::Kind::kPath: {
        QPainterPath path;
        for (const std::vector<QPointF>& line : shape.Lines) {
          if (line.empty()) continue;
          path.moveTo(line.front());
          for (std::size_t k = 1; k < line.size(); ++k) path.lineTo(line[k]);
        }
        // Without a fill each polyline stays open. With a fill it is filled first and stroked
        // after, so the stroke lies on top.
        if (shape.Fill.None) {
          painter_.drawPath(path);  // open lines, as drawn
        } else {
          painter_.fillPath(path, painter_.brush());
          painter_.strokePath(path, painter_.pen());
        }
        break;
      }
      case Shape::Kind::kText: {
        if (shape.Text.isEmpty() || shape.FontSize <= 0) break;
        const QFont font = TextFont(families_, shape);
        double x = n[0];
        // The text is shifted left by its advance width: by half for middle, by all of it for end.
        // A 40-wide text at x=100 starts at 80 or at 60.
        if (shape.Anchor >= 0) {
          const double width = QFontMetricsF(font).horizontalAdvance(shape.Text);
          x -= shape.Anchor == 0 ? width / 2 : width;
        }
        painter_.setFont(font);
        // Text is painted with its fill, used as a cosmetic pen, since PenOf gives texts no
        // stroke.
        painter_.setPen(shape.Fill.None ? Qt::NoPen : QPen(BrushOf(shape.Fill), 0));
        painter_.drawText(QPointF(x, n[1]), shape.Text);
        break;
      }
    }
  }

 private:
  // Flat caps and mitre joins keep the ends and corners where the coordinates put them.
  QPen PenOf(const Shape& shape) const {
    if (shape.Stroke.None || shape.StrokeWidth <= 0 || shape.Type == Shape::Kind::kText)
      return Qt::NoPen;
    QPen pen(BrushOf(shape.Stroke), shape.StrokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (!shape.Dashes.empty()) {
      // Qt counts dashes in pen widths, SVG in the drawing's units.
      QList<qreal> dashes;
      // Each dash is divided by the stroke width: "4 2" at width 2 becomes 2 1. Zero or negative
      // dashes are raised to 0.01.
      for (double d : shape.Dashes) dashes << std::max(d, 0.01) / shape.StrokeWidth;
      // An odd list is repeated, so "3" becomes 3 3.
      if (dashes.size() % 2 == 1) dashes << dashes;
      pen.setDashPattern(dashes);
    }
    return pen;
  }

  QBrush BrushOf(const Paint& paint) const {
    if (paint.None) return Qt::NoBrush;
    if (paint.Pattern.isEmpty()) return QBrush(paint.Colour);
    const auto found = patterns_.find(paint.Pattern);
    // An unknown pattern id or a tile without an area gives no brush rather than a colour.
    if (found == patterns_.end() || found->second.Tile.isEmpty()) return Qt::NoBrush;
    return PatternBrush(found->second);
  }

  QBrush PatternBrush(const SvgDrawing::Pattern& pattern) const {
    // A 4 by 4 tile becomes a 32 by 32 image, at least 1 by 1.
    const QSize pixels = (pattern.Tile * kTileScale).toSize().expandedTo(QSize(1, 1));
    QImage tile(pixels, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
      // The inner painter ends with this block, before the tile image is copied into the brush.
      QPainter inside(&tile);
      inside.setRenderHint(QPainter::Antialiasing);
      inside.scale(kTileScale, kTileScale);
      Painting painting(inside, {}, families_);
      for (const Shape& shape : pattern.Shapes) painting.Draw(shape);
    }
    QBrush brush(tile);
    // Scaling by 1/kTileScale brings the fine tile back to drawing units, and the pattern's turn
    // is applied to the brush.
    brush.setTransform(QTransform().rotate(pattern.Turn).scale(1 / kTileScale, 1 / kTileScale));
    return brush;
  }

  QPainter& painter_;
  const std::map<QString, SvgDrawing::Pattern>& patterns_;
  const QStringList& families_;
};

}  // namespace

bool SvgDrawing::Load(const QByteArray& svg) {
  *this = SvgDrawing();
  QXmlStreamReader xml(svg);
  Pattern* pattern = nullptr;
  QString patternId;
  int depth = 0, patternDepth = -1;
  bool root = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement) {
      // `patternDepth` is the depth outside the pattern. A pattern opened at depth 2 stores 1, and
      // its end tag takes depth back to 1, which ends the collecting.
      if (--depth == patternDepth) {
        pattern = nullptr;
        patternDepth = -1;
      }
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    ++depth;
    const QXmlStreamAttributes a = xml.attributes();
    if (!root) {
      // The first element must be svg, or the load fails at once without resetting here.
      if (xml.name() != QLatin1String("svg")) return false;
      root = true;
      const std::vector<double> box = Numbers(a.value(QLatin1String("viewBox")));
      const double width = Number(a, "width"), height = Number(a, "height");
      viewBox_ = box.size() == 4 ? QRectF(box[0], box[1], box[2], box[3])
                                 : QRectF(0, 0, width, height);
      size_ = QSizeF(width > 0 ? width : viewBox_.width(), height > 0 ? height : viewBox_.height())
                  .toSize();
      for (const QString& family :
           a.value(QLatin1String("font-family")).toString().split(QLatin1Char(',')))
        if (!family.trimmed().isEmpty()) families_ << family.trimmed();
      continue;
    }
    if (xml.name() == QLatin1String("pattern")) {
      // A repeated id reuses the same entry, so its tile is replaced and its shapes are appended.
      Pattern& made = patterns_[a.value(QLatin1String("id")).toString()];
      made.Tile = QSizeF(Number(a, "width"), Number(a, "height"));
      static const QRegularExpression kTurn(QStringLiteral(R"(rotate\(\s*([-+]?[\d.]+))"));
      const QRegularExpressionMatch turn =
          kTurn.match(a.value(QLatin1String("patternTransform")));
      if (turn.hasMatch()) made.Turn = turn.captured(1).toDouble();
      pattern = &made;
      // Shapes read until this pattern's end tag go to the pattern.
      patternDepth = depth - 1;
      continue;
    }
    Shape shape;
    if (ReadShape(xml, shape)) {
      if (shape.Type == Shape::Kind::kText) --depth;  // its end was read with its text
      (pattern != nullptr ? pattern->Shapes : shapes_).push_back(std::move(shape));
    }
  }
  // A view box without an area fails here, which keeps Render from dividing by zero.
  if (xml.hasError() || !root || viewBox_.isEmpty() || size_.isEmpty()) {
    *this = SvgDrawing();
    return false;
  }
  valid_ = true;
  return true;
}

void SvgDrawing::Render(QPainter& painter, const QRectF& target) const {
  if (!valid_ || target.isEmpty()) return;
  painter.save();
  painter.translate(target.topLeft());
  // The axes are scaled separately, so the aspect ratio is not kept: a 200 by 100 box on a 400 by
  // 300 target scales by 2 and 3.
  painter.scale(target.width() / viewBox_.width(), target.height() / viewBox_.height());
  painter.translate(-viewBox_.topLeft());
  // Shapes outside the view box are clipped, and save and restore give the caller's painter state
  // back.
  painter.setClipRect(viewBox_, Qt::IntersectClip);
  Painting painting(painter, patterns_, families_);
  for (const Shape& shape : shapes_) painting.Draw(shape);
  painter.restore();
}

}  // namespace mxv
