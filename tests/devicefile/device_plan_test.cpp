/*
 * Runs a plan through the device file and back. DeviceFilePlanOf and EncodeDeviceFile write it
 * with stamp 815, and AcceptDeviceFile decodes the bytes and finds the raster steps whose sum
 * matches. ApplyDeviceFile then loads the content into an empty Plan against a list of satellite
 * names. Refused files must throw AppError with the load's own number and source.
 */
#include "devicefile/device_plan.h"

#include <gtest/gtest.h>

#include "platform/app_error.h"

namespace mxv {
namespace {

RasterRow Step(std::int16_t first) {
  RasterRow row;
  row.Values = {first, 2, 3, 4, 5, 6, 7, 8, 9};
  // StoreRasterSum fills the sum that AcceptDeviceFile matches, so rows built from equal values
  // get equal sums.
  StoreRasterSum(row);
  return row;
}

std::string FileOf(const Plan& plan, const RasterRow& step) {
  return EncodeDeviceFile(DeviceFilePlanOf(plan, step, 815));
}

Plan TwoInputPlan() {
  Plan plan;
  plan.Inputs[0] = PlanInput{"Astra", 3};
  plan.Inputs[1] = PlanInput{"Gone", 0};  // a list this machine lacks
  plan.Table[0] = ChannelEntry{1, 1588, 12188, 2, 3};
  plan.Table[5] = ChannelEntry{2, 1000, 10750, 1, 0};
  return plan;
}

// Every step whose sum matches, in listing order; the inputs by the listing.
TEST(DevicePlanTest, AcceptedFileGivesThePlanAndItsSteps) {
  const RasterTable steps = {Step(1), Step(10), Step(1)};
  const AcceptedDeviceFile accepted = AcceptDeviceFile(FileOf(TwoInputPlan(), steps[0]), steps);
  // Step(10) differs only in its first value, which is enough to change its sum.
  EXPECT_EQ(accepted.Steps, (std::vector<int>{0, 2}));
  Plan loaded;
  ApplyDeviceFile(loaded, accepted.Content, {"unused", "user-defined", "Astra"});
  EXPECT_EQ(loaded.Inputs[0], (PlanInput{"Astra", 3}));
  // A satellite name missing from the list loads as user-defined, with the file's name kept in the
  // third field.
  EXPECT_EQ(loaded.Inputs[1], (PlanInput{"user-defined", 0, "Gone"}));
  EXPECT_EQ(loaded.Table[0], (ChannelEntry{1, 1588, 12188, 2, 3}));
  EXPECT_EQ(loaded.Table[5], (ChannelEntry{2, 1000, 10750, 1, 0}));
  // A free slot takes the first input's satellite and band.
  EXPECT_EQ(loaded.Table[1], (ChannelEntry{0, 0, 10600, 2, 3}));
  EXPECT_EQ(loaded.FileInfoText.substr(0, 13), "MXV316-01 CHL");
}

TEST(DevicePlanTest, RefusalsAreTheLoadsOwnErrors) {
  const RasterTable steps = {Step(1)};
  Plan high = TwoInputPlan();
  high.Table[3] = ChannelEntry{1, 32000, 0, 2, 3};  // 10600 + 32000 leaves 16 bits
  const struct {
    const char* Name;
    std::string Bytes;
    int Number;
  } cases[] = {
      {"short", std::string(377, '\0'), kErrBadDeviceFile},
      {"satellite frequency beyond 16 bits", FileOf(high, steps[0]), kErrOverflow},
      {"no step matches", FileOf(TwoInputPlan(), Step(20)), kErrNoStep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      AcceptDeviceFile(c.Bytes, steps);
      ADD_FAILURE() << "accepted";
    } catch (const AppError& e) {
      EXPECT_EQ(e.Number(), c.Number);
      EXPECT_EQ(e.Source(), "Main Form/Open");
    }
  }
  // The overflow is found per slot: after decoding, only slot 3 is out of range.
  EXPECT_EQ(SlotsOutOfRange(DecodeDeviceFile(FileOf(high, steps[0])).Content), std::vector<int>{3});
}

}  // namespace
}  // namespace mxv
