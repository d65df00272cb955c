#pragma once

#include "storage/cls_ini.h"

class QWidget;

namespace mxv {

// A top-level widget as the form-position members of clsIni see it: its
// normal position and size in twips, its state, and the screen it is on.
class QtWindowGeometry : public WindowGeometry {
 public:
  explicit QtWindowGeometry(QWidget& window) : window_(window) {}

  State WindowState() const override;
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void Move(int left, int top, int width, int height) override;
  void Maximize() override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  int PixelWidth() const override;
  int PixelHeight() const override;

 private:
  int ToTwipsX(int pixels) const;
  int ToTwipsY(int pixels) const;
  int ToPixelsX(int twips) const;
  int ToPixelsY(int twips) const;

  QWidget& window_;
};

}  // namespace mxv
