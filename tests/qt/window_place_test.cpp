// Where windows go: a stored place among the screens there are now, and a
// tool window beside the main window.
#include "qt/window_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mxv {
namespace {

// Two screens side by side, the right one higher, as a laptop and a monitor.
const QRect kLaptop(0, 0, 1366, 728);
const QRect kMonitor(1366, -300, 1920, 1040);

struct PlaceCase {
  const char* Name;
  std::string Stored;
  QRect Expected;  // invalid: the window stays where the system puts it
};

class StoredPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(StoredPlaceTest, GoesWhereItWasOrIsCentred) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(PlaceOnScreens(ParseWindowPlace(c.Stored), {kLaptop, kMonitor}), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredPlaceTest,
    ::testing::Values(
        PlaceCase{"OnTheSecondScreen", "1500 -200 800 600 0", QRect(1500, -200, 800, 600)},
        PlaceCase{"HalfOffItsScreenMovesIn", "900 100 800 600 0", QRect(566, 100, 800, 600)},
        PlaceCase{"LargerThanItsScreenShrinks", "10 10 2000 900 1", QRect(0, 0, 1366, 728)},
        // The monitor was unplugged: its place is on no screen now.
        PlaceCase{"OffEveryScreenIsCentredOnTheFirst", "4000 4000 800 600 0",
                  QRect(283, 64, 800, 600)},
        PlaceCase{"Garbage", "left top", QRect()},
        PlaceCase{"TrailingWords", "1 2 300 400 0 x", QRect()},
        PlaceCase{"NoSize", "1 2 0 400 0", QRect()}, PlaceCase{"Nothing", "", QRect()}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.Name; });

TEST(StoredPlaceTest, MaximisedIsKept) {
  EXPECT_TRUE(ParseWindowPlace("1 2 300 400 1").Maximised);
  EXPECT_FALSE(ParseWindowPlace("1 2 300 400 0").Maximised);
}

struct BesideCase {
  const char* Name;
  QRect Owner;
  QPoint Expected;  // the tool window's top left
};

class BesideTest : public ::testing::TestWithParam<BesideCase> {};

// A tool window of 400 x 300 beside an owner whose lower 200 pixels are its input area.
TEST_P(BesideTest, LeavesTheInputAreaInView) {
  const BesideCase& c = GetParam();
  const QRect input(c.Owner.left(), c.Owner.bottom() - 199, c.Owner.width(), 200);
  const QRect placed = BesidePlace(c.Owner, input, QSize(400, 300), kLaptop);
  EXPECT_EQ(placed.topLeft(), c.Expected);
  EXPECT_EQ(placed.size(), QSize(400, 300));
  EXPECT_TRUE(kLaptop.contains(placed));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BesideTest,
    ::testing::Values(BesideCase{"RightOfIt", QRect(100, 50, 800, 600), QPoint(900, 50)},
                      BesideCase{"LeftOfIt", QRect(500, 50, 800, 600), QPoint(100, 50)},
                      // No room on either side: above the input area, over the list.
                      BesideCase{"AboveTheInput", QRect(200, 100, 1000, 620), QPoint(200, 220)},
                      // Not even that: at the screen's top, within the screen.
                      BesideCase{"AtTheTop", QRect(200, 0, 1000, 420), QPoint(200, 0)}),
    [](const ::testing::TestParamInfo<BesideCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace mxv
