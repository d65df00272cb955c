// The plan picture's drawing from its SVG text: what it draws where, its
// hatching included, and what it refuses.
#include "qt/svg_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <string>

#include "qt_app.h"

namespace mxv::test {
namespace {

// Undrawn pixels stay white, so the checks can tell where the drawing put ink.
QImage Drawn(const SvgDrawing& drawing, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  drawing.Render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// Drops the alpha byte, so pixels compare with plain 0xRRGGBB values.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// QRect's right() and bottom() are inclusive, hence <=: QRect(20, 20, 60, 60) covers 20 to 79.
std::set<QRgb> ColoursIn(const QImage& image, const QRect& area) {
  std::set<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(At(image, x, y));
  return colours;
}

TEST(SvgDrawingTest, DrawsTheShapesWhereTheViewBoxPutsThem) {
  TestApplication();
  const SvgDrawing drawing(QByteArrayLiteral(
      R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 100 50">
<title>a &amp; b</title>
<rect x="10" y="10" width="20" height="10" fill="#ff0000"/>
<rect x="50" y="10" width="20" height="10" fill="none" stroke="#0000ff" stroke-width="2"/>
<line x1="0" y1="40" x2="100" y2="40" stroke="#00ff00" stroke-width="2"/>
<circle cx="90" cy="10" r="4" fill="#000"/>
<path d="M10 30h10v5M40 30l5 0" stroke="#000" stroke-width="1" fill="none"/>
</svg>)svg"));
  ASSERT_TRUE(drawing.IsValid());
  // The viewBox is 100 by 50 units and the size 200 by 100, so every unit is two pixels.
  EXPECT_EQ(drawing.ViewBox(), QRectF(0, 0, 100, 50));
  EXPECT_EQ(drawing.DefaultSize(), QSize(200, 100));
  const QImage image = Drawn(drawing, QSize(200, 100));
  // The red rect spans units 10 to 30 by 10 to 20, pixels 20 to 60 by 20 to 40; (40, 30) is inside
  // it.
  EXPECT_EQ(At(image, 40, 30), 0xFF0000u) << "filled, at twice its units";
  EXPECT_EQ(At(image, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(At(image, 120, 30), 0xFFFFFFu) << "a rectangle without fill stays open";
  // The open rect starts at unit 50, pixel 100, where its stroke runs; (120, 30) lies inside it.
  EXPECT_EQ(At(image, 100, 30), 0x0000FFu) << "its outline";
  EXPECT_EQ(At(image, 60, 80), 0x00FF00u);
  EXPECT_EQ(At(image, 180, 20), 0x000000u);
  // M10 30 h10 draws to (20, 30); pixel (30, 60) is unit (15, 30). Then v5 goes down to (20, 35),
  // crossing unit (20, 33), which is pixel (40, 66).
  EXPECT_EQ(At(image, 30, 60), 0x000000u) << "the path's h";
  EXPECT_EQ(At(image, 40, 66), 0x000000u) << "the path's relative v";
  // The second piece, M40 30 l5 0, spans units 40 to 45; pixel 88 is unit 44.
  EXPECT_EQ(At(image, 88, 60), 0x000000u) << "a second piece after M";
}

// Each input's pattern: its ground colour and its marks, turned as the
// pattern says; Qt's SVG Tiny renderer left such shapes empty.
TEST(SvgDrawingTest, FillsWithPatterns) {
  TestApplication();
  const SvgDrawing drawing(QByteArrayLiteral(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<defs>
<pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10" patternTransform="rotate(45)"><rect width="10" height="10" fill="#4e79a7"/><line x1="0" y1="0" x2="0" y2="10" stroke="#000" stroke-width="3"/></pattern>
</defs>
<rect x="0" y="0" width="100" height="100" fill="url(#p)"/>
</svg>)svg"));
  ASSERT_TRUE(drawing.IsValid());
  const QImage image = Drawn(drawing, QSize(100, 100));
  // An inner square, kept off the edges where the tiles start.
  const std::set<QRgb> colours = ColoursIn(image, QRect(20, 20, 60, 60));
  EXPECT_TRUE(colours.count(0x4e79a7u)) << "the ground";
  EXPECT_TRUE(colours.count(0x000000u)) << "the marks";
  EXPECT_FALSE(colours.count(0xFFFFFFu)) << "nothing left empty";
  // Turned by 45 degrees: the marks run diagonally, so a row crosses them at
  // their spacing along it (10 / cos 45 = 14 units), not every 10.
  int marks = 0;
  bool inMark = false;
  // Counts each light-to-dark change along row 50, one per mark crossed; about 100 / 14 gives 7,
  // and partial marks at the ends allow 6 to 8.
  for (int x = 0; x < 100; ++x) {
    const bool dark = At(image, x, 50) == 0x000000u;
    if (dark && !inMark) ++marks;
    inMark = dark;
  }
  EXPECT_GE(marks, 6);
  EXPECT_LE(marks, 8);
}

TEST(SvgDrawingTest, TextStandsByItsAnchor) {
  TestApplication();
  // The horizontal ink extent of MMMM anchored at x = 150; grey below 128 ignores the faint
  // anti-aliased fringe.
  const auto inkRange = [](const QByteArray& anchor) {
    const SvgDrawing drawing(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"40\" "
        "viewBox=\"0 0 300 40\" font-family=\"Liberation Sans, Arial, sans-serif\">"
        "<text x=\"150\" y=\"30\" font-size=\"20\" text-anchor=\"" +
        anchor + "\">MMMM</text></svg>");
    const QImage image = Drawn(drawing, QSize(300, 40));
    // Set so that a drawing with no ink leaves right below left, which the ASSERT below catches.
    int left = 300, right = -1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return std::pair{left, right};
  };
  const auto [startLeft, startRight] = inkRange("start");
  const auto [middleLeft, middleRight] = inkRange("middle");
  const auto [endLeft, endRight] = inkRange("end");
  ASSERT_GT(startRight, startLeft) << "the text is drawn";
  // start puts the ink's left edge at x, middle its centre, end its right edge; 4 px leave room
  // for the glyphs' side bearings.
  EXPECT_NEAR(startLeft, 150, 4);
  EXPECT_NEAR((middleLeft + middleRight) / 2.0, 150, 4);
  EXPECT_NEAR(endRight, 150, 4);
}

TEST(SvgDrawingTest, RefusesWhatIsNoPicture) {
  TestApplication();
  // Empty text, text that is not XML, an unclosed element, a root that is not svg, and an svg
  // without a size.
  for (const char* text :
       {"", "not xml", "<svg width=\"10\" height=\"10\"><rect></svg>",
        "<html width=\"10\" height=\"10\"/>", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"}) {
    const SvgDrawing drawing{QByteArray(text)};
    EXPECT_FALSE(drawing.IsValid()) << text;
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawing.Render(painter, QRectF(0, 0, 10, 10));  // draws nothing, and does not fail
  }
}

}  // namespace
}  // namespace mxv::test
