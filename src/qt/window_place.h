#pragma once

#include <QRect>
#include <string>
#include <vector>

class QWidget;

namespace mxv {

// Where a window was: its normal rectangle (logical pixels of the whole
// desktop) and whether it was maximised.
struct WindowPlace {
  QRect Normal;
  bool Maximised = false;
};

// "left top width height maximised", as the settings keep it.
std::string WindowPlaceText(const QWidget& window);
// nullopt-like: an invalid Normal when the text is not a place.
WindowPlace ParseWindowPlace(const std::string& text);

// Where a window of the stored place goes among the screens' available
// areas: where it was when one screen holds its centre (moved and shrunk to
// lie within that screen), else centred on the first screen. An unreadable
// place gives an invalid rectangle: the window stays where it is.
QRect PlaceOnScreens(const WindowPlace& place, const std::vector<QRect>& screens);

// Restores a stored place before the window is shown, in at least the
// minimum size (the window's own minimum is set only once it is shown).
void RestoreWindowPlace(QWidget& window, const std::string& text, const QSize& minimum);

// Where a tool window of the size goes beside the owner's rectangle: right of
// it, else left of it, where the screen leaves room for it whole; else above
// the area that must stay visible (the owner's lower part, where its input
// is), else at the screen's top, always within the screen.
QRect BesidePlace(const QRect& owner, const QRect& keepVisible, const QSize& size,
                  const QRect& screen);

// The size and place of a window of the wanted size within the screen.
QRect FitOnScreen(const QRect& wanted, const QRect& screen);

}  // namespace mxv
