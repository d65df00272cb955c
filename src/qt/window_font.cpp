#include "qt/window_font.h"

#include <QString>

namespace mxv {
namespace {

constexpr const char* kClassicSans = "MS Sans Serif";

QFont FamilyFont(const QString& family, double pointSize) {
  // Where the narrow family is missing (Windows), its metric twin stands in.
  static const bool substituted = [] {
    QFont::insertSubstitution(QString::fromLatin1(kWindowFontFamily),
                              QStringLiteral("Arial Narrow"));
    return true;
  }();
  (void)substituted;
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  if (pointSize > 0) font.setPointSizeF(pointSize);
  return font;
}

}  // namespace

QFont WindowFont() {
  return FamilyFont(QString::fromLatin1(kWindowFontFamily), kWindowFontPointSize);
}

QFont ControlFont(const std::string& name, double pointSize) {
  const QString family =
      name == kClassicSans ? QString::fromLatin1(kWindowFontFamily) : QString::fromUtf8(name);
  return FamilyFont(family, pointSize);
}

}  // namespace mxv
