// The form-position members of clsIni on a real window.
#include "qt/window_geometry.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "qt_app.h"
#include "support/form_fixture.h"

namespace mxv {
namespace {

// One window's place is saved through clsIni and then loaded onto a second window of another size
// and position.
TEST(QtWindowGeometryTest, APositionSavedOnOneWindowIsRestoredOnAnother) {
  test::TestApplication();
  test::WorkFolder folder;
  clsIni ini;
  ini.SetPath(folder.Path() + "/window.cfg");
  ini.SetSection("Window");

  QWidget first;
  first.setGeometry(120, 90, 600, 400);
  first.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
  QtWindowGeometry firstGeometry(first);
  EXPECT_EQ(firstGeometry.WindowState(), WindowGeometry::State::kNormal);
  // PixelWidth gives twips per pixel. An inch is 1440 twips, so at a logical 96 dots per inch a
  // pixel is 15 twips.
  EXPECT_EQ(firstGeometry.PixelWidth(), 1440 / first.logicalDpiX());
  ini.SaveFormPosition(firstGeometry);
  EXPECT_TRUE(ini.Success());

  QWidget second;
  second.setGeometry(10, 10, 300, 200);
  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  QtWindowGeometry secondGeometry(second);
  // A minimum width and height of zero leave the stored size as it is, so the second window takes
  // the first one's place and size exactly.
  ini.LoadFormPosition(secondGeometry, 0, 0);
  EXPECT_EQ(second.geometry(), QRect(120, 90, 600, 400));
}

}  // namespace
}  // namespace mxv
