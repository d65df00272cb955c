#pragma once

#include <QColor>
#include <QProxyStyle>

class QMenu;
class QMenuBar;

namespace mxv {

// The menu bar's menus drawn as pictures of their texts: white on the window
// blue, each item as high as its text plus extraHeight and as wide as its text
// plus extraWidth, each title as wide as twice its caption length (with its
// "&") in blanks plus extraWidth, the text at the picture's top left with its
// access key underlined. Check marks are drawn beside the pictures;
// separators are a line across the middle of half an item's height, whole
// device pixels at every scale. The bar is left by Alt and by F10 alike.
class MenuPictureStyle : public QProxyStyle {
 public:
  MenuPictureStyle(QColor fore, QColor back, int extraWidth, int extraHeight);

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;

  // Sizes in pixels: they follow the window's resolution.
  void SetExtra(int extraWidth, int extraHeight);

 private:
  void DrawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget,
                    bool inBar) const;

  QColor fore_;
  QColor back_;
  QColor selected_;
  int extraWidth_;
  int extraHeight_;
};

// A caption as its picture shows it: without "&" and without the shortcut.
QString PictureText(const QString& caption);

// An action's text for a caption and its access keys: an "&" before the first
// key's character (found regardless of case) when the caption carries no "&"
// of its own, so that Alt and that character open the menu.
QString WithAccessMark(const QString& caption, const QString& accessKeys);

// The property of a menu-bar action that holds the caption as the form holds
// it, without the access mark the window adds: a title's width counts it.
inline constexpr const char* kFormCaptionProperty = "formCaption";

}  // namespace mxv
