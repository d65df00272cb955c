/*
 * Checks EncodeDeviceFile byte by byte against a layout written out here. The layout is a 32-byte
 * header with stamp and version, six input codes, a data record of 33 four-byte items, six 32-byte
 * names, a zero byte, a checksum and CR LF. Each item is two big-endian 16-bit words: an LNB
 * number or tag, then a value. Each test changes a few fields of ExamplePlan. Plans with
 * out-of-range values must throw std::invalid_argument whose text equals DevicePlanProblem's.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "devicefile/device_file.h"
#include "devicefile/device_file_test_util.h"
#include "platform/program_version.h"

namespace mxv {
namespace {

using test::At;
using test::Bytes;
using test::ExamplePlan;

// Item index of slot s and of step value j in the data record, written out
// by hand so that the test does not share the writer's layout code.
constexpr int kSlotItem[24] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  12, 13, 14,
                               15, 16, 17, 18, 19, 20, 24, 25, 26, 27, 28, 29};
// The items run nine slots, three step values, nine slots, three step values, six slots, three
// step values: 33 items in all.
constexpr int kStepItem[9] = {9, 10, 11, 21, 22, 23, 30, 31, 32};

// The record starts after the 32-byte header and the 16-byte band block, so step value 0, item 9,
// lies at 84.
std::size_t ItemOffset(int item) { return 48 + 4 * static_cast<std::size_t>(item); }

TEST(DeviceFileWriter, WorkedExampleToTheByte) {
  DeviceFilePlan plan = ExamplePlan();
  plan.Channels[0] = {1, 1612};
  plan.Channels[5] = {2, 0};
  plan.StepValues = {100, 200, 300, 400, 500, 600, 700, 800, 900};

  const std::string header =
      "MXV316-01 CHL0815REV" +
      Bytes({kProgramMajor, kProgramMinor, kProgramRevision, 0, 0, 0, 0, 0, 0, 0, 13, 10});
  // Input k with band index b gets code 4k + b + 1, so all bands 0 give 1, 5, 9, 13, 17, 21.
  const std::string bands = Bytes({0, 1, 0, 5, 0, 9, 0, 13, 0, 17, 0, 21, 0, 0, 13, 10});
  // Offsets in this string count from the record's start, 48 less than in the file.
  std::string data(132, '\0');
  data.replace(0, 4, Bytes({0, 1, 0x06, 0x4C}));   // slot 0
  data.replace(20, 4, Bytes({0, 2, 0, 0}));        // slot 5
  data.replace(36, 4, Bytes({0, 1, 0x00, 0x64}));  // step value 0 = 100
  data.replace(40, 4, Bytes({0, 2, 0x00, 0xC8}));
  data.replace(44, 4, Bytes({0, 3, 0x01, 0x2C}));
  data.replace(84, 4, Bytes({0, 1, 0x01, 0x90}));  // step value 3 = 400
  data.replace(88, 4, Bytes({0, 2, 0x01, 0xF4}));
  data.replace(92, 4, Bytes({0, 3, 0x02, 0x58}));
  data.replace(120, 4, Bytes({0, 1, 0x02, 0xBC}));  // step value 6 = 700
  data.replace(124, 4, Bytes({0, 2, 0x03, 0x20}));
  // The last step value carries tag 0, not the next of 1, 2, 3.
  data.replace(128, 4, Bytes({0, 0, 0x03, 0x84}));  // step value 8 = 900, tag 0
  data += "\r\n";
  std::string names;
  for (int k = 0; k < 6; ++k) names += "unused" + std::string(24, ' ') + "\r\n";
  std::string expected = header + bands + data + names + Bytes({0});
  unsigned sum = 0;
  for (char c : expected) sum += static_cast<unsigned char>(c);
  // The checksum is the complement of the low byte of the sum of all earlier bytes; a low byte of
  // 0x3A gives 0xC5.
  expected += Bytes({static_cast<int>((sum & 0xFF) ^ 0xFF), 13, 10});

  const std::string file = EncodeDeviceFile(plan);
  // 32 + 16 + 134 for the record with CR LF + 192 for the names + zero byte + checksum + CR LF =
  // 378.
  ASSERT_EQ(file.size(), 378u);
  EXPECT_EQ(file.substr(0, 32), header);
  EXPECT_EQ(file.substr(32, 16), bands);
  EXPECT_EQ(file.substr(48, 4), Bytes({0x00, 0x01, 0x06, 0x4C}));
  EXPECT_EQ(file.substr(182, 32), "unused                        \r\n");
  EXPECT_EQ(file, expected);
}

TEST(DeviceFileWriter, ChecksumMakesTheByteSumFF) {
  DeviceFilePlan plan = ExamplePlan();
  plan.SatelliteNames[2] = "Astra 19.2E";
  plan.Channels[23] = {6, 2150};
  plan.StepValues[4] = 4711;
  const std::string file = EncodeDeviceFile(plan);
  ASSERT_EQ(file.size(), 378u);
  EXPECT_EQ(At(file, 374), 0);
  unsigned sum = 0;
  for (std::size_t i = 0; i <= 375; ++i) sum += At(file, i);
  // Adding the checksum brings the low byte to 0xFF, whatever the content.
  EXPECT_EQ(sum % 256, 0xFFu);
  EXPECT_EQ(file.substr(376), "\r\n");
}

TEST(DeviceFileWriter, EverySlotAndStepValueGoesToItsItem) {
  DeviceFilePlan plan = ExamplePlan();
  for (int s = 0; s < 24; ++s) {
    // Both value bytes equal s and the LNB number stays at most 6, so a misplaced slot shows at
    // once.
    plan.Channels[s] = {static_cast<std::uint8_t>(s % 7),
                        static_cast<std::int16_t>(0x0100 * s + s)};
  }
  // The low byte j tells the step values apart.
  for (int j = 0; j < 9; ++j) plan.StepValues[j] = static_cast<std::int16_t>(0x7000 + j);
  const std::string file = EncodeDeviceFile(plan);
  for (int s = 0; s < 24; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    EXPECT_EQ(file.substr(ItemOffset(kSlotItem[s]), 4), Bytes({0, s % 7, s, s}));
  }
  constexpr int kTags[9] = {1, 2, 3, 1, 2, 3, 1, 2, 0};
  for (int j = 0; j < 9; ++j) {
    SCOPED_TRACE("step value " + std::to_string(j));
    EXPECT_EQ(file.substr(ItemOffset(kStepItem[j]), 4), Bytes({0, kTags[j], 0x70, j}));
  }
  EXPECT_EQ(file.substr(180, 2), "\r\n");
}

TEST(DeviceFileWriter, InputCodesRunFrom1To24) {
  DeviceFilePlan plan = ExamplePlan();
  plan.BandIndexes = {3, 2, 1, 0, 3, 2};
  const std::string file = EncodeDeviceFile(plan);
  EXPECT_EQ(file.substr(32, 12), Bytes({0, 4, 0, 7, 0, 10, 0, 13, 0, 20, 0, 23}));
  plan.BandIndexes = {3, 3, 3, 3, 3, 3};
  // The highest code, input 5 with band 3, is 20 + 3 + 1 = 24, the low byte of the sixth word.
  EXPECT_EQ(At(EncodeDeviceFile(plan), 43), 24);
}

TEST(DeviceFileWriter, StampAndVersionInTheHeader) {
  DeviceFilePlan plan = ExamplePlan();
  plan.Stamp = 0;
  // The stamp is written as four zero-padded decimal digits.
  EXPECT_EQ(EncodeDeviceFile(plan).substr(0, 20), "MXV316-01 CHL0000REV");
  plan.Stamp = 4095;
  plan.Version = {2, 10, 255};
  const std::string file = EncodeDeviceFile(plan);
  EXPECT_EQ(file.substr(0, 20), "MXV316-01 CHL4095REV");
  EXPECT_EQ(file.substr(20, 3), Bytes({2, 10, 255}));
}

TEST(DeviceFileWriter, NamesAreCutOrPaddedToThirtyWindows1252Bytes) {
  DeviceFilePlan plan = ExamplePlan();
  // Each name is converted to Windows-1252 before it is cut or padded to 30 bytes.
  plan.SatelliteNames = {"",
                         std::string(31, 'L'),
                         "T\xC3\xBCrksat 42E",               // "Türksat 42E"
                         std::string(29, 'A') + "\xC3\xBC",  // 30 bytes on disk
                         "Sat \xCE\xA9",                     // Greek omega: not in Windows-1252
                         "\xE2\x82\xAC"};                    // euro sign
  const std::string file = EncodeDeviceFile(plan);
  ASSERT_EQ(file.size(), 378u);
  EXPECT_EQ(file.substr(182, 32), std::string(30, ' ') + "\r\n");
  EXPECT_EQ(file.substr(214, 32), std::string(30, 'L') + "\r\n");
  EXPECT_EQ(file.substr(246, 32), "T\xFCrksat 42E" + std::string(19, ' ') + "\r\n");
  // This name is 31 bytes of UTF-8 but 30 after conversion, so nothing is cut.
  EXPECT_EQ(file.substr(278, 32), std::string(29, 'A') + "\xFC\r\n");
  EXPECT_EQ(file.substr(310, 32), "Sat ?" + std::string(25, ' ') + "\r\n");
  EXPECT_EQ(file.substr(342, 32), "\x80" + std::string(29, ' ') + "\r\n");
}

TEST(DeviceFileWriter, NegativeWordsAreWrittenAsTwosComplement) {
  DeviceFilePlan plan = ExamplePlan();
  plan.StepValues[0] = -5;
  plan.Channels[9] = {3, -1};
  const std::string file = EncodeDeviceFile(plan);
  ASSERT_EQ(file.size(), 378u);
  EXPECT_EQ(file.substr(84, 4), Bytes({0, 1, 0xFF, 0xFB}));
  // Slot 9 is item 12, at 48 + 48 = 96, and -1 is FF FF.
  EXPECT_EQ(file.substr(96, 4), Bytes({0, 3, 0xFF, 0xFF}));
}

TEST(DeviceFileWriter, RefusesPlansNoReaderCouldLoad) {
  const auto refuses = [](auto change) {
    DeviceFilePlan plan = ExamplePlan();
    change(plan);
    EXPECT_THROW(EncodeDeviceFile(plan), std::invalid_argument);
  };
  // Each change goes one past a bound: band indexes 0 to 3, LNB numbers up to 6, stamps 0 to 4095.
  refuses([](DeviceFilePlan& p) { p.BandIndexes[3] = 4; });
  refuses([](DeviceFilePlan& p) { p.BandIndexes[0] = -1; });
  refuses([](DeviceFilePlan& p) { p.Channels[17].Lnb = 7; });
  refuses([](DeviceFilePlan& p) { p.Stamp = 4096; });
  refuses([](DeviceFilePlan& p) { p.Stamp = -1; });
}

// The refusal names the value and where it is, the first in file order, as
// the reader's refusals do.
TEST(DeviceFileWriter, PlanProblemNamesTheValueAndWhereItIs) {
  const struct {
    const char* what;
    std::function<void(DeviceFilePlan&)> change;
    std::string problem;
  } cases[] = {
      {"good plan", [](DeviceFilePlan&) {}, ""},
      {"last input", [](DeviceFilePlan& p) { p.Channels[23].Lnb = 6; }, ""},
      {"LNB 7", [](DeviceFilePlan& p) { p.Channels[17].Lnb = 7; },
       "Invalid LNB number 7 in slot 17."},
      {"LNB 255, free slot",
       [](DeviceFilePlan& p) {
         // A free slot's LNB number is still checked.
         p.Channels[0] = {255, 0};
       },
       "Invalid LNB number 255 in slot 0."},
      {"first of two",
       [](DeviceFilePlan& p) {
         p.Channels[20].Lnb = 50;
         // Slot 3 comes first in the record, so it is named even though it is set second.
         p.Channels[3].Lnb = 200;
       },
       "Invalid LNB number 200 in slot 3."},
      {"band", [](DeviceFilePlan& p) { p.BandIndexes[3] = 4; },
       "Invalid band index 4 of LNB input 4."},
      {"band before LNB",
       [](DeviceFilePlan& p) {
         p.Channels[0].Lnb = 9;
         // The band block precedes the data record, so this wins over slot 0; inputs are counted
         // from 1 in the text, slots from 0.
         p.BandIndexes[5] = -1;
       },
       "Invalid band index -1 of LNB input 6."},
      {"stamp", [](DeviceFilePlan& p) { p.Stamp = 4096; }, "Invalid file stamp 4096."},
  };
  for (const auto& c : cases) {
    DeviceFilePlan plan = ExamplePlan();
    c.change(plan);
    EXPECT_EQ(DevicePlanProblem(plan), c.problem) << c.what;
    // A plan without a problem must also encode to the full size.
    if (c.problem.empty()) {
      EXPECT_EQ(EncodeDeviceFile(plan).size(), kDeviceFileSize) << c.what;
      continue;
    }
    try {
      EncodeDeviceFile(plan);
      ADD_FAILURE() << c.what << ": encoded";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.problem) << c.what;
    }
  }
}

}  // namespace
}  // namespace mxv
