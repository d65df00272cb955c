#pragma once

#include <QFont>
#include <string>

namespace mxv {

// The window's font. The form places its controls in twips for a narrow
// classic system font; a narrow sans keeps every caption and list entry whole
// in that layout. Liberation Sans Narrow (Debian's fonts-liberation) has the
// metrics of Arial Narrow, which stands in for it where it is missing.
// Windows has neither on every machine: there it is Arial, narrowed to Arial
// Narrow's width (82 per cent), which every Windows has.
#ifdef _WIN32
inline constexpr const char* kWindowFontFamily = "Arial";
inline constexpr int kWindowFontStretch = 82;
#else
inline constexpr const char* kWindowFontFamily = "Liberation Sans Narrow";
inline constexpr int kWindowFontStretch = 100;
#endif
inline constexpr double kWindowFontPointSize = 9.0;

QFont WindowFont();

// The menus' font. Menus size themselves to their texts, so they need no
// narrow font, and in one "rn" runs together into "m" at 96 dpi: a sans of
// ordinary width, Liberation Sans (Arial's metrics; Arial where it is missing,
// and on Windows).
#ifdef _WIN32
inline constexpr const char* kMenuFontFamily = "Arial";
#else
inline constexpr const char* kMenuFontFamily = "Liberation Sans";
#endif
inline constexpr double kMenuFontPointSize = 9.0;
QFont MenuFont();

// The channel list view's fixed-pitch font: Debian's default monospace,
// named, so that no alias has to be resolved and every machine shows the same;
// on Windows its own, Courier New, of the same advance at the same size.
#ifdef _WIN32
inline constexpr const char* kListFontFamily = "Courier New";
#else
inline constexpr const char* kListFontFamily = "DejaVu Sans Mono";
#endif
inline constexpr double kListFontPointSize = 9.0;
QFont ListFont();

// Loads the fonts the window needs on a thread of its own, beside the start:
// PrepareFonts() first thing in main() loads the system's font configuration
// while Qt starts; the main window, once made, asks with PrepareFontDatabase()
// for Qt's font database and its families' fallbacks too, and WaitForFonts()
// before its first text is laid out. The thread uses Qt only between those
// two, so it is done long before the application ends.
void PrepareFonts();
void PrepareFontDatabase();
void WaitForFonts();

// The font of a control whose model names one: the form's classic sans is
// the window's family at the model's size.
QFont ControlFont(const std::string& name, double pointSize);

}  // namespace mxv
