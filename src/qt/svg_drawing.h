#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class QPainter;

namespace mxv {

// The plan picture drawn from its SVG text with a QPainter, on the screen, in
// the PNG and PDF files and on paper. The text is the core's own
// (DrawPlanSvg): rectangles, lines, circles, paths of straight lines and
// texts, filled with colours or with the patterns that hatch each input, on
// one view box. This draws those and ignores every other element, so it
// needs nothing beyond Qt's widgets (the static Windows build has no SVG
// module) and draws the hatching, which Qt's SVG Tiny renderer left empty.
class SvgDrawing {
 public:
  SvgDrawing() = default;
  explicit SvgDrawing(const QByteArray& svg) { Load(svg); }

  // False, and nothing to draw, where the text is not well-formed SVG with a
  // size.
  bool Load(const QByteArray& svg);
  bool IsValid() const { return valid_; }
  // The drawing's own coordinates, and its size in pixels at 96 dpi.
  QRectF ViewBox() const { return viewBox_; }
  QSize DefaultSize() const { return size_; }
  // The view box stretched onto target.
  void Render(QPainter& painter, const QRectF& target) const;

  // A paint: none, a colour, or a pattern by its id.
  struct Paint {
    bool None = false;
    QColor Colour = Qt::black;
    QString Pattern;
  };
  struct Shape {
    enum class Kind { kRect, kLine, kCircle, kPath, kText } Type = Kind::kRect;
    std::vector<double> Numbers;  // rect x y w h; line x1 y1 x2 y2; circle cx cy r; text x y
    std::vector<std::vector<QPointF>> Lines;  // a path's pieces
    Paint Fill;
    Paint Stroke{true, Qt::black, {}};
    double StrokeWidth = 1;
    std::vector<double> Dashes;
    QString Text;
    double FontSize = 16;
    bool Bold = false;
    int Anchor = -1;  // text-anchor: -1 start, 0 middle, 1 end
  };
  struct Pattern {
    QSizeF Tile;
    double Turn = 0;  // degrees
    std::vector<Shape> Shapes;
  };

 private:
  bool valid_ = false;
  QRectF viewBox_;
  QSize size_;
  QStringList families_;
  std::vector<Shape> shapes_;
  std::map<QString, Pattern> patterns_;
};

}  // namespace mxv
