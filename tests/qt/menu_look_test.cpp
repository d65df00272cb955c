// The menu pictures as the screen shows them, at the scales CTest runs this
// program at: 1, and 1.5 and 2 by QT_SCALE_FACTOR, where a line drawn on a
// whole logical row may fall between device rows. Every separator is a line,
// every title's access key is underlined, in German and in English.
#include "qt/menu_look.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>

#include "bundled_window.h"
#include "qt/main_window.h"
#include "support/form_fixture.h"
#include "ui/messages.h"

namespace mxv {
namespace {

// The pictures' white, smoothed edges included; the blue has red 21.
bool IsFore(const QImage& image, int x, int y) { return image.pixelColor(x, y).red() > 160; }

// Whether a row of device pixels from x0 to x1 is all in the pictures' white.
bool ForeRow(const QImage& image, int y, int x0, int x1) {
  if (y < 0 || y >= image.height()) return false;
  for (int x = x0; x <= x1; ++x)
    if (!IsFore(image, x, y)) return false;
  return true;
}

// A logical rectangle in the device pixels of an image grabbed at dpr.
QRect DeviceRect(const QRect& logical, double dpr) {
  const int left = static_cast<int>(std::ceil(logical.left() * dpr));
  const int top = static_cast<int>(std::ceil(logical.top() * dpr));
  const int right = static_cast<int>(std::floor((logical.right() + 1) * dpr)) - 1;
  const int bottom = static_cast<int>(std::floor((logical.bottom() + 1) * dpr)) - 1;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

class MenuLookTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::StartWindowOnBundledData(w));
    window = &w.Window();
    window->ActionFor(Form().mLng[GetParam()])->trigger();
    ASSERT_TRUE(Form().mLng[GetParam()].Checked);
  }

  FrmMain& Form() { return window->Form(); }

  test::BundledWindow w;
  MainWindow* window = nullptr;
};

TEST_P(MenuLookTest, EverySeparatorIsALineAtThisScale) {
  const double dpr = window->devicePixelRatioF();
  if (const char* scale = std::getenv("QT_SCALE_FACTOR")) {
    EXPECT_DOUBLE_EQ(dpr, std::atof(scale)) << "the platform did not take QT_SCALE_FACTOR";
  }
  int separators = 0;
  for (const MenuItem* title : {&Form().mFile, &Form().mAbout}) {
    QMenu* menu = window->ActionFor(*title)->menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(window->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QImage image = menu->grab().toImage();
    ASSERT_DOUBLE_EQ(image.devicePixelRatio(), dpr);
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) continue;
      ++separators;
      const QRect r = DeviceRect(menu->actionGeometry(action), dpr);
      ASSERT_GT(r.height(), 0);
      // A line across the item, inside its rectangle, clear of its edges.
      bool line = false;
      for (int y = r.top(); y <= r.bottom() && !line; ++y)
        line = ForeRow(image, y, r.left() + static_cast<int>(3 * dpr),
                       r.right() - static_cast<int>(3 * dpr));
      EXPECT_TRUE(line) << title->Caption << ", separator at " << r.top() << " of " << r.height()
                        << " device rows";
      EXPECT_FALSE(ForeRow(image, r.top(), r.left() + 3, r.right() - 3))
          << "the line touches the item above";
    }
    menu->close();
  }
  EXPECT_EQ(separators, 5);  // four in File, one in ?
}

TEST_P(MenuLookTest, EveryTitleUnderlinesItsAccessKey) {
  QMenuBar* bar = window->menuBar();
  const double dpr = bar->devicePixelRatioF();
  const QImage image = bar->grab().toImage();
  const QFontMetricsF metrics(bar->font());
  for (const MenuItem* title : {&Form().mFile, &Form().mRMain, &Form().mLngMain, &Form().mAbout}) {
    QAction* action = window->ActionFor(*title);
    const QString text = action->text();
    const qsizetype mark = text.indexOf(QLatin1Char('&'));
    ASSERT_GE(mark, 0) << title->Caption;
    EXPECT_EQ(text.at(mark + 1).toUpper(), QChar(title->AccessKeys.front()).toUpper());
    // The key's place in the picture: its text starts at the title's left.
    const QRect r = bar->actionGeometry(action);
    const double keyLeft = r.left() + metrics.horizontalAdvance(text.left(mark));
    const double keyRight = keyLeft + metrics.horizontalAdvance(text.mid(mark + 1, 1));
    const int x0 = static_cast<int>(std::ceil(keyLeft * dpr)) + 1;
    const int x1 = static_cast<int>(std::floor(keyRight * dpr)) - 2;
    ASSERT_LE(x0, x1) << title->Caption;
    // Below the baseline, above the text's descent.
    const int from = static_cast<int>(std::ceil((r.top() + metrics.ascent()) * dpr));
    const int to = static_cast<int>(std::floor((r.top() + metrics.height()) * dpr));
    bool underline = false;
    for (int y = from; y <= to && !underline; ++y) underline = ForeRow(image, y, x0, x1);
    EXPECT_TRUE(underline) << PictureText(text).toStdString() << " in language " << GetParam();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuLookTest, ::testing::Values(kGerman, kEnglish),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == kGerman ? "German" : "English");
                         });

}  // namespace
}  // namespace mxv
