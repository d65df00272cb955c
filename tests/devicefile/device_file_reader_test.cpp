/*
 * Tests DecodeDeviceFile against files built by EncodeDeviceFile. Parameterized round trips read
 * each plan back and show that writing it again gives the same 378 bytes. Targeted patches show
 * which header bytes, tags and checksum bytes the reader leaves unchecked. Refusal cases show that
 * the first bad band code, LNB number or word in file order is reported with its offset, value and
 * message. Offsets follow the encoded layout: the 20-byte identification at 0 with the stamp
 * digits at 13 to 16, band codes at odd offsets 33 to 43, four-byte items from 48, 30-byte
 * satellite names from 182, and the checksum at 375.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devicefile/device_file.h"
#include "devicefile/device_file_test_util.h"
#include "platform/program_version.h"

namespace mxv {
namespace {

// What this build writes as a device file's identification and version.
const std::string kFileInfo = std::string("MXV316-01 CHL0815REV") + kProgramVersion;

using test::At;
using test::Bytes;
using test::ExamplePlan;

// ---- Round trips -----------------------------------------------------------

struct RoundTripCase {
  std::string Name;
  DeviceFilePlan Plan;
  // Names as the reader returns them: cut to 30 bytes, trailing spaces dropped, and characters
  // Windows-1252 lacks turned into '?'.
  std::array<std::string, 6> ExpectedNames;  // as the reader gives them back
};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.Name; }

// Starts from ExamplePlan, whose names all read back as "unused", and puts every slot on the same
// band.
RoundTripCase WithBands(std::string name, int band) {
  RoundTripCase c{std::move(name), ExamplePlan(), {}};
  c.Plan.BandIndexes.fill(band);
  c.ExpectedNames.fill("unused");
  return c;
}

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;

  // A default plan, whose six expected names are all empty.
  RoundTripCase blank{"BlankPlan", DeviceFilePlan{}, {}};
  cases.push_back(blank);

  // Every band code 1..24 appears in one of these four.
  cases.push_back(WithBands("AllVerticalLow", 0));
  // A band code is 4 * slot + band + 1, so band 0 gives codes 1, 5, ..., 21 and band 3 gives 4, 8,
  // ..., 24.
  cases.push_back(WithBands("AllHorizontalLow", 1));
  cases.push_back(WithBands("AllVerticalHigh", 2));
  cases.push_back(WithBands("AllHorizontalHigh", 3));

  RoundTripCase slots = WithBands("EverySlotDistinct", 0);
  slots.Plan.BandIndexes = {0, 1, 2, 3, 2, 1};
  for (int s = 0; s < 24; ++s) {
    // LNB numbers run through 0 to 6 and frequencies from 950 to 2353 in steps of 61, so no two
    // slots hold the same item.
    slots.Plan.Channels[s] = {static_cast<std::uint8_t>(s % 7),
                              static_cast<std::int16_t>(950 + 61 * s)};
  }
  slots.Plan.StepValues = {1, 22, 333, 4444, 5555, 6666, 7777, 888, 99};
  // 4095 is the largest stamp the header carries.
  slots.Plan.Stamp = 4095;
  slots.Plan.Version = {7, 0, 12};
  cases.push_back(slots);

  RoundTripCase extremes = WithBands("LargestWords", 3);
  // 32767 is the largest word and 6 the largest LNB number the reader takes.
  extremes.Plan.Channels.fill({6, 32767});
  extremes.Plan.StepValues.fill(32767);
  // Bytes equal to CR and LF inside the data record are data, not line ends.
  extremes.Plan.Channels[3] = {1, 0x0D0A};
  // Stamp 0 is written as the digits 0000.
  extremes.Plan.Stamp = 0;
  cases.push_back(extremes);

  RoundTripCase names = WithBands("NameLengths", 1);
  // Lengths 29, 30 and 31 sit around the 30-byte limit, so the 31st c is cut off; the two trailing
  // spaces of "Hot Bird  " are trimmed, while its inner space stays.
  names.Plan.SatelliteNames = {"",
                               std::string(29, 'a'),
                               std::string(30, 'b'),
                               std::string(31, 'c'),
                               "T\xC3\xBCrksat 42E",
                               "Hot Bird  "};
  names.ExpectedNames = {"",
                         std::string(29, 'a'),
                         std::string(30, 'b'),
                         std::string(30, 'c'),
                         "T\xC3\xBCrksat 42E",
                         "Hot Bird"};
  cases.push_back(names);

  RoundTripCase odd = WithBands("UnusualNameBytes", 2);
  // Ω has no Windows-1252 byte and comes back as '?'; ü takes two UTF-8 bytes but one file byte,
  // so 29 z plus ü fits in 30; leading spaces, a tab and CR LF stay as they are.
  odd.Plan.SatelliteNames = {"  Leading",
                             "Sat \xCE\xA9",
                             "\xE2\x82\xAC uro",
                             "Tab\tEnd\r\n",
                             std::string(29, 'z') + "\xC3\xBC",
                             "\xC2\x81\xC2\x8D"};  // bytes 0x81 0x8D, undefined in Windows-1252
  // The undefined bytes 0x81 and 0x8D read back as U+0081 and U+008D, the code points they were
  // written from.
  odd.ExpectedNames = {"  Leading",
                       "Sat ?",
                       "\xE2\x82\xAC uro",
                       "Tab\tEnd\r\n",
                       std::string(29, 'z') + "\xC3\xBC",
                       "\xC2\x81\xC2\x8D"};
  cases.push_back(odd);

  return cases;
}

class DeviceFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(DeviceFileRoundTrip, ReadsBackWhatWasWritten) {
  const RoundTripCase& c = GetParam();
  const std::string file = EncodeDeviceFile(c.Plan);
  // Every plan, blank or not, encodes to exactly kDeviceFileSize bytes.
  ASSERT_EQ(file.size(), kDeviceFileSize);

  const DecodeResult result = DecodeDeviceFile(file);
  ASSERT_EQ(result.Problem, DeviceFileProblem::kNone) << result.Message;
  EXPECT_TRUE(result.Message.empty());
  const DeviceFileContent& content = result.Content;

  char stamp[5];
  // The stamp is printed as four zero-padded digits, so 7 gives 0007; five chars hold the digits
  // and the terminator.
  std::snprintf(stamp, sizeof stamp, "%04d", c.Plan.Stamp);
  EXPECT_EQ(content.Identification, std::string("MXV316-01 CHL") + stamp + "REV");
  EXPECT_EQ(content.Stamp, c.Plan.Stamp);
  EXPECT_EQ(content.Version, c.Plan.Version);
  EXPECT_EQ(content.FileInfoText(), content.Identification + std::to_string(c.Plan.Version.Major) +
                                        "." + std::to_string(c.Plan.Version.Minor) + "." +
                                        std::to_string(c.Plan.Version.Revision));
  EXPECT_EQ(content.BandIndexes, c.Plan.BandIndexes);
  EXPECT_EQ(content.SatelliteNames, c.ExpectedNames);
  EXPECT_EQ(content.Channels, c.Plan.Channels);
  EXPECT_EQ(content.StepValues, c.Plan.StepValues);
  int sum = 0;
  for (int v : c.Plan.StepValues) sum += v;
  // StepSum is the plain sum of the nine step values.
  EXPECT_EQ(content.StepSum, sum);
  // Checksum is byte 375 as stored, and ChecksumOk says it agrees with what the reader computes
  // over the file.
  EXPECT_EQ(content.Checksum, At(file, 375));
  EXPECT_TRUE(content.ChecksumOk);

  // Written again, what was read gives the very same bytes: cutting and
  // padding names to 30 bytes hides the trailing spaces the reader removed.
  DeviceFilePlan again;
  again.Channels = content.Channels;
  again.StepValues = content.StepValues;
  again.SatelliteNames = content.SatelliteNames;
  again.BandIndexes = content.BandIndexes;
  again.Stamp = content.Stamp;
  again.Version = content.Version;
  EXPECT_EQ(EncodeDeviceFile(again), file);
}

INSTANTIATE_TEST_SUITE_P(Plans, DeviceFileRoundTrip, testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return info.param.Name; });

// With ExamplePlan, the identification and version read back equal kFileInfo, what this build
// writes.
TEST(DeviceFileReader, WorkedExampleFileInfo) {
  DeviceFilePlan plan = ExamplePlan();
  plan.Channels[0] = {1, 1612};
  const DecodeResult result = DecodeDeviceFile(EncodeDeviceFile(plan));
  ASSERT_EQ(result.Problem, DeviceFileProblem::kNone);
  EXPECT_EQ(result.Content.FileInfoText(), kFileInfo);
  EXPECT_EQ(result.Content.Channels[0], (DeviceChannelItem{1, 1612}));
  for (const auto& name : result.Content.SatelliteNames) EXPECT_EQ(name, "unused");
}

// ---- What the reader does not check ----------------------------------------

TEST(DeviceFileReader, IgnoresHeaderFillersTagsAndChecksum) {
  DeviceFilePlan plan = ExamplePlan();
  plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::string file = EncodeDeviceFile(plan);
  // Bytes 0 to 12 no longer hold the MXV316-01 CHL prefix, so the identification keeps the bytes
  // but the stamp becomes -1.
  file.replace(0, 13, "XXXXXXXXXXXXX");
  file[13] = 'A';                  // stamp not four digits
  file[25] = '\x55';               // header zero byte
  file[30] = 'x';                  // header CR
  file[32] = '\x01';               // zero byte ahead of an input code
  // Byte 85 is the tag of the item at 84, whose word at 86 holds StepValues[0].
  file[48 + 4 * 9 + 1] = '\xC8';   // raster tag 200
  // Byte 177 is the tag of the last item; a 7 there goes unchecked, though a 7 at an LNB offset is
  // refused.
  file[48 + 4 * 32 + 1] = '\x07';  // raster tag 7 where an LNB would be refused
  file[48 + 4 * 2] = '\xEE';       // zero byte ahead of an LNB
  // Bytes 374 and 377 are not checked either.
  file[374] = '\x01';
  file[375] = static_cast<char>(At(file, 375) ^ 1);  // wrong checksum
  file[377] = '\0';

  const DecodeResult result = DecodeDeviceFile(file);
  ASSERT_EQ(result.Problem, DeviceFileProblem::kNone) << result.Message;
  EXPECT_EQ(result.Content.Identification, "XXXXXXXXXXXXXA815REV");
  EXPECT_EQ(result.Content.Stamp, -1);
  EXPECT_FALSE(result.Content.ChecksumOk);
  // 10 + 20 + ... + 90 = 450.
  EXPECT_EQ(result.Content.StepSum, 450);
  EXPECT_EQ(result.Content.StepValues, plan.StepValues);
}

TEST(DeviceFileReader, StampNeedsTheWholeHeader) {
  std::string file = EncodeDeviceFile(ExamplePlan());
  // The prefix is compared exactly, so a lower-case m is enough to drop the stamp.
  file[0] = 'm';
  EXPECT_EQ(DecodeDeviceFile(file).Content.Stamp, -1);
  file = EncodeDeviceFile(ExamplePlan());
  file[19] = 'v';
  EXPECT_EQ(DecodeDeviceFile(file).Content.Stamp, -1);
  file = EncodeDeviceFile(ExamplePlan());
  // Stamps run from 0 to 4095, the same range MakeFileStamp gives.
  file.replace(13, 4, "4096");  // four digits but beyond the stamp range
  EXPECT_EQ(DecodeDeviceFile(file).Content.Stamp, -1);
  file.replace(13, 4, "0007");
  EXPECT_EQ(DecodeDeviceFile(file).Content.Stamp, 7);
}

TEST(DeviceFileReader, ChecksumOkFollowsByte375) {
  std::string file = EncodeDeviceFile(ExamplePlan());
  EXPECT_TRUE(DecodeDeviceFile(file).Content.ChecksumOk);
  // Offset 200 lies in the first satellite name, which spans offsets 182 to 211.
  file[200] = 'Q';  // a name byte changes the sum
  EXPECT_FALSE(DecodeDeviceFile(file).Content.ChecksumOk);
}

TEST(DeviceFileReader, NameBytesComeBackAsUtf8) {
  std::string file = EncodeDeviceFile(ExamplePlan());
  // Byte 0xFC is ü in Windows-1252 and is returned as the UTF-8 pair C3 BC; the 23 padding spaces
  // are trimmed.
  file.replace(182, 30, "T\xFCrksat" + std::string(23, ' '));
  const DecodeResult result = DecodeDeviceFile(file);
  ASSERT_EQ(result.Problem, DeviceFileProblem::kNone);
  EXPECT_EQ(result.Content.SatelliteNames[0], "T\xC3\xBCrksat");
}

// ---- Refusals --------------------------------------------------------------

TEST(DeviceFileReader, RefusesAnyOtherSize) {
  // The zero-filled 377- and 379-byte files also get kWrongSize and not a band code error, so the
  // size is checked before any content.
  const std::string good = EncodeDeviceFile(ExamplePlan());
  // A megabyte too: the message names its size, never its bytes.
  for (const std::string& bytes :
       {std::string(), good.substr(0, 377), good + '\n', std::string(377, '\0'),
        std::string(379, '\0'), std::string(1 << 20, 'x')}) {
    const DecodeResult result = DecodeDeviceFile(bytes);
    EXPECT_EQ(result.Problem, DeviceFileProblem::kWrongSize);
    // Value carries the size in bytes.
    EXPECT_EQ(result.Value, static_cast<int>(bytes.size()));
    EXPECT_EQ(result.Message,
              "Wrong file size " + std::to_string(bytes.size()) + " bytes, expected 378.");
  }
}

struct RefusalCase {
  std::string Name;
  // Each pair writes one byte into the ExamplePlan file before decoding; Offset, Value and Message
  // give the problem the reader must report.
  std::vector<std::pair<std::size_t, int>> Patches;  // offset, byte
  DeviceFileProblem Problem;
  std::size_t Offset;
  int Value;
  std::string Message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

class DeviceFileRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(DeviceFileRefusal, ReportsTheFirstProblem) {
  const RefusalCase& c = GetParam();
  std::string file = EncodeDeviceFile(ExamplePlan());
  // Patches are applied in listed order, so a later pair at the same offset would win.
  for (auto [offset, byte] : c.Patches) file[offset] = static_cast<char>(byte);
  const DecodeResult result = DecodeDeviceFile(file);
  EXPECT_EQ(result.Problem, c.Problem);
  EXPECT_EQ(result.Offset, c.Offset);
  EXPECT_EQ(result.Value, c.Value);
  EXPECT_EQ(result.Message, c.Message);
}

using P = DeviceFileProblem;
// Slot i's band code sits at 33 + 2i and must lie in 4i + 1 to 4i + 4, so offset 35 takes 5 to 8
// and offset 43 takes 21 to 24. LNB numbers at 49 + 4k must be 0 to 6, and big-endian words at 50
// + 4k must be below 0x8000, so 0x90 0x01 is 36865. With two bad bytes, the lower offset is
// reported, as with the word at 70 before the LNB at 73.
INSTANTIATE_TEST_SUITE_P(
    Files, DeviceFileRefusal,
    testing::Values(
        RefusalCase{"BandCodeOfAnotherInput",
                    {{35, 27}},
                    P::kBadBandCode,
                    35,
                    27,
                    "Invalid band code 27 at offset 35."},
        RefusalCase{
            "BandCodeZero", {{33, 0}}, P::kBadBandCode, 33, 0, "Invalid band code 0 at offset 33."},
        RefusalCase{"BandCodeOneBelow",
                    {{37, 8}},
                    P::kBadBandCode,
                    37,
                    8,
                    "Invalid band code 8 at offset 37."},
        RefusalCase{"BandCodeOneAbove",
                    {{43, 25}},
                    P::kBadBandCode,
                    43,
                    25,
                    "Invalid band code 25 at offset 43."},
        RefusalCase{"LnbSeven", {{49, 7}}, P::kBadLnb, 49, 7, "Invalid LNB number 7 at offset 49."},
        RefusalCase{"LnbInLastBlock",
                    {{165, 255}},
                    P::kBadLnb,
                    165,
                    255,
                    "Invalid LNB number 255 at offset 165."},
        RefusalCase{"ChannelWord",
                    {{50, 0x80}},
                    P::kBadWord,
                    50,
                    0x8000,
                    "Invalid word 32768 at offset 50."},
        RefusalCase{"ChannelWordMiddleBlock",
                    {{130, 0xFF}, {131, 0xFF}},
                    P::kBadWord,
                    130,
                    0xFFFF,
                    "Invalid word 65535 at offset 130."},
        RefusalCase{"RasterWord",
                    {{86, 0x90}, {87, 0x01}},
                    P::kBadWord,
                    86,
                    0x9001,
                    "Invalid word 36865 at offset 86."},
        RefusalCase{"LastRasterWord",
                    {{178, 0xC0}},
                    P::kBadWord,
                    178,
                    0xC000,
                    "Invalid word 49152 at offset 178."},
        RefusalCase{"BandBeforeLnb",
                    {{53, 9}, {41, 1}},
                    P::kBadBandCode,
                    41,
                    1,
                    "Invalid band code 1 at offset 41."},
        RefusalCase{"LnbBeforeWordOfTheSameItem",
                    {{57, 8}, {58, 0x80}},
                    P::kBadLnb,
                    57,
                    8,
                    "Invalid LNB number 8 at offset 57."},
        RefusalCase{"EarlierWordBeforeLaterLnb",
                    {{70, 0x80}, {73, 9}},
                    P::kBadWord,
                    70,
                    0x8000,
                    "Invalid word 32768 at offset 70."}),
    [](const auto& info) { return info.param.Name; });

// These are the upper edges: band code 4 for slot 0 and 24 for slot 5 both mean band 3, then LNB 6
// and word 0x7FFF.
TEST(DeviceFileReader, AcceptsTheEdgesOfEachRange) {
  std::string file = EncodeDeviceFile(ExamplePlan());
  file[33] = 4;     // LNB1 Horizontal High
  file[43] = 24;    // LNB6 Horizontal High
  file[49] = 6;     // LNB6
  file[50] = 0x7F;  // 32767
  file[51] = '\xFF';
  const DecodeResult result = DecodeDeviceFile(file);
  ASSERT_EQ(result.Problem, DeviceFileProblem::kNone) << result.Message;
  EXPECT_EQ(result.Content.BandIndexes[0], 3);
  EXPECT_EQ(result.Content.BandIndexes[5], 3);
  EXPECT_EQ(result.Content.Channels[0], (DeviceChannelItem{6, 32767}));
}

TEST(DeviceFileReader, NegativeStepValueIsWrittenButNotReadBack) {
  // The writer keeps a negative value as its two's complement; the reader only
  // takes words below 0x8000, so such a file is refused at that word.
  DeviceFilePlan plan = ExamplePlan();
  plan.StepValues[0] = -5;
  const std::string file = EncodeDeviceFile(plan);
  ASSERT_EQ(file.size(), kDeviceFileSize);
  // -5 is written as FF FB at offset 86.
  EXPECT_EQ(file.substr(86, 2), Bytes({0xFF, 0xFB}));
  const DecodeResult result = DecodeDeviceFile(file);
  EXPECT_EQ(result.Problem, DeviceFileProblem::kBadWord);
  EXPECT_EQ(result.Offset, 86u);
  // Value is the raw unsigned word, 0xFFFB = 65531, not -5.
  EXPECT_EQ(result.Value, 0xFFFB);
}

TEST(DeviceFileReader, NegativeIfFrequencyIsWrittenButNotReadBack) {
  DeviceFilePlan plan = ExamplePlan();
  // Channels[23] has its word at offset 166, where -32768 is written as 80 00.
  plan.Channels[23] = {2, -32768};
  const std::string file = EncodeDeviceFile(plan);
  EXPECT_EQ(file.substr(166, 2), Bytes({0x80, 0x00}));
  const DecodeResult result = DecodeDeviceFile(file);
  EXPECT_EQ(result.Problem, DeviceFileProblem::kBadWord);
  EXPECT_EQ(result.Offset, 166u);
  EXPECT_EQ(result.Value, 0x8000);
}

}  // namespace
}  // namespace mxv
