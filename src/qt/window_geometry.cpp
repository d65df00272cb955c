/*
 * Adapts a Qt top-level widget to the WindowGeometry interface, which works in twips. Every
 * position, size and screen measure is converted from the widget's logical pixels through its
 * logical DPI, and Move converts back the same way. Left, Top, Width and Height read the normal
 * geometry, so a maximised or minimised window still reports the place it returns to.
 */
#include "qt/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace mxv {
namespace {

constexpr double kTwipsPerInch = 1440.0;

QRect ScreenOf(const QWidget& window) {
  // Uses the primary screen when the widget has none yet, and a fixed rectangle when there is no
  // screen at all.
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

WindowGeometry::State QtWindowGeometry::WindowState() const {
  if (window_.isMinimized()) return State::kMinimized;
  if (window_.isMaximized()) return State::kMaximized;
  return State::kNormal;
}

// The position and size of the window in its normal state, frame included, as
// the form measures its window.
int QtWindowGeometry::Left() const { return ToTwipsX(window_.normalGeometry().x()); }
int QtWindowGeometry::Top() const { return ToTwipsY(window_.normalGeometry().y()); }
int QtWindowGeometry::Width() const { return ToTwipsX(window_.normalGeometry().width()); }
int QtWindowGeometry::Height() const { return ToTwipsY(window_.normalGeometry().height()); }

void QtWindowGeometry::Move(int left, int top, int width, int height) {
  window_.setGeometry(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
}

void QtWindowGeometry::Maximize() { window_.showMaximized(); }

int QtWindowGeometry::ScreenWidth() const { return ToTwipsX(ScreenOf(window_).width()); }
int QtWindowGeometry::ScreenHeight() const { return ToTwipsY(ScreenOf(window_).height()); }
// One screen pixel expressed in twips: at 96 dpi that is 1440 / 96 = 15.
int QtWindowGeometry::PixelWidth() const { return ToTwipsX(1); }
int QtWindowGeometry::PixelHeight() const { return ToTwipsY(1); }

int QtWindowGeometry::ToTwipsX(int pixels) const {
  // Rounds to the nearest twip: at 96 dpi, 100 pixels give 100 * 1440 / 96 = 1500.
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / window_.logicalDpiX()));
}
int QtWindowGeometry::ToTwipsY(int pixels) const {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / window_.logicalDpiY()));
}
int QtWindowGeometry::ToPixelsX(int twips) const {
  // The inverse, also rounded: 1500 twips at 96 dpi give 1500 * 96 / 1440 = 100 pixels.
  return static_cast<int>(std::lround(twips * window_.logicalDpiX() / kTwipsPerInch));
}
int QtWindowGeometry::ToPixelsY(int twips) const {
  return static_cast<int>(std::lround(twips * window_.logicalDpiY() / kTwipsPerInch));
}

}  // namespace mxv
