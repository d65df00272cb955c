#pragma once

#include <QFont>
#include <string>

namespace mxv {

// The window's font. The form places its controls in twips for a narrow
// classic system font; a narrow sans keeps every caption and list entry whole
// in that layout. Liberation Sans Narrow (Debian's fonts-liberation) has the
// metrics of Arial Narrow, which stands in for it where it is missing.
inline constexpr const char* kWindowFontFamily = "Liberation Sans Narrow";
inline constexpr double kWindowFontPointSize = 9.0;

QFont WindowFont();

// The font of a control whose model names one: the form's classic sans is
// the window's family at the model's size.
QFont ControlFont(const std::string& name, double pointSize);

}  // namespace mxv
