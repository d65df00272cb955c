/*
 * Stores and restores a window's place as a text of five numbers, and keeps windows on the
 * screens. ParseWindowPlace reads the text that WindowPlaceText writes. PlaceOnScreens picks a
 * screen and FitOnScreen pulls the rectangle inside it. RestoreWindowPlace drives these with the
 * live list of screens, and BesidePlace sets a tool window next to its owner, ending with the same
 * fit.
 */
#include "qt/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <sstream>

namespace mxv {

std::string WindowPlaceText(const QWidget& window) {
  // A window never shown in its normal state has an invalid normal geometry, so its current
  // geometry stands in.
  const QRect r = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         " " + std::to_string(r.height()) + " " + (window.isMaximized() ? "1" : "0");
}

WindowPlace ParseWindowPlace(const std::string& text) {
  std::istringstream in(text);
  long long x = 0, y = 0, w = 0, h = 0;
  int maximised = 0;
  if (!(in >> x >> y >> w >> h >> maximised)) return {};
  in >> std::ws;
  // Any text left after the five numbers rejects the whole place, e.g. "10 20 300 200 0 x".
  if (!in.eof()) return {};
  // Beyond any desktop: a damaged setting, not a place.
  constexpr long long kFar = 1 << 20;
  if (w <= 0 || h <= 0 || w > kFar || h > kFar || x < -kFar || x > kFar || y < -kFar || y > kFar)
    return {};
  WindowPlace place;
  place.Normal =
      QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
  place.Maximised = maximised != 0;
  return place;
}

QRect FitOnScreen(const QRect& wanted, const QRect& screen) {
  // Shrinks first, then moves. A 2000-wide rectangle on a 1920-wide screen becomes 1920 wide and
  // is shifted until its right edge meets the screen's. Left and top are checked last, so they
  // win.
  QRect r(wanted.topLeft(), wanted.size().boundedTo(screen.size()));
  if (r.right() > screen.right()) r.moveRight(screen.right());
  if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
  if (r.left() < screen.left()) r.moveLeft(screen.left());
  if (r.top() < screen.top()) r.moveTop(screen.top());
  return r;
}

QRect PlaceOnScreens(const WindowPlace& place, const std::vector<QRect>& screens) {
  if (!place.Normal.isValid() || screens.empty()) return {};
  for (const QRect& screen : screens) {
    // The first screen that holds the centre wins, so the primary screen, which RestoreWindowPlace
    // lists first, takes precedence where screens overlap.
    if (screen.contains(place.Normal.center())) return FitOnScreen(place.Normal, screen);
  }
  const QRect& first = screens.front();
  QRect r(QPoint(), place.Normal.size().boundedTo(first.size()));
  r.moveCenter(first.center());
  return FitOnScreen(r, first);
}

void RestoreWindowPlace(QWidget& window, const std::string& text, const QSize& minimum) {
  WindowPlace place = ParseWindowPlace(text);
  // Never smaller than the window may be: it is placed in the size it takes.
  if (place.Normal.isValid()) place.Normal.setSize(place.Normal.size().expandedTo(minimum));
  std::vector<QRect> screens;
  // The primary screen first: a window that fits on no screen goes there.
  if (const QScreen* primary = QGuiApplication::primaryScreen())
    screens.push_back(primary->availableGeometry());
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != QGuiApplication::primaryScreen()) screens.push_back(screen->availableGeometry());
  }
  const QRect r = PlaceOnScreens(place, screens);
  if (!r.isValid()) return;
  QRect client = r;
  // Fitting may have shrunk the rectangle below the minimum; it is enlarged again here, so the
  // window may overhang the screen rather than be smaller than allowed.
  client.setSize(client.size().expandedTo(minimum));
  window.setGeometry(client);
  // ORs in the maximised flag, keeping the window's other state flags.
  if (place.Maximised) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

QRect BesidePlace(const QRect& owner, const QRect& keepVisible, const QSize& size,
                  const QRect& screen) {
  const QSize fitted = size.boundedTo(screen.size());
  QRect r(QPoint(), fitted);
  // QRect's right() is left + width - 1, hence the +1 and -1 offsets. An owner whose right edge is
  // 799 on a screen ending at 1919 leaves 1120 pixels, so a 400-wide window goes at x 800.
  if (screen.right() - owner.right() >= fitted.width()) {
    r.moveTopLeft(QPoint(owner.right() + 1, owner.top()));
  } else if (owner.left() - screen.left() >= fitted.width()) {
    r.moveTopRight(QPoint(owner.left() - 1, owner.top()));
  } else if (keepVisible.top() - screen.top() >= fitted.height()) {
    r.moveBottomLeft(QPoint(owner.left(), keepVisible.top() - 1));
  } else {
    r.moveTopLeft(QPoint(owner.left(), screen.top()));
  }
  return FitOnScreen(r, screen);
}

}  // namespace mxv
