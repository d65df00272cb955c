/*
 * Pins down the small helpers the device file code uses: the 12-bit file stamp made from seconds,
 * the modulo-256 byte sum, big-endian word bytes, single bytes, Windows-1252 to UTF-8 text, the
 * file info text and the fixed layout constants. Each test lists inputs with their exact expected
 * outputs, including the values at each range edge and the inputs that must throw
 * std::out_of_range.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "devicefile/device_file.h"
#include "devicefile/device_file_test_util.h"

namespace mxv {
namespace {

using test::Bytes;

TEST(MakeFileStamp, RoundsHalfToEvenAndWrapsEvery4096Seconds) {
  struct Case {
    double Seconds;
    int Stamp;
  };
  // 86399 is 21 * 4096 + 383; 86399.5 rounds to the even 86400, which wraps to 384; 4095.5 rounds
  // to 4096 and wraps to 0; -1 wraps to 4095, so a stamp is never negative.
  const Case cases[] = {
      {0.0, 0},       {0.2, 0},       {0.5, 0},       {0.51, 1},      {1.5, 2},
      {2.5, 2},       {3.49, 3},      {815.0, 815},   {4094.5, 4094}, {4095.0, 4095},
      {4095.4, 4095}, {4095.5, 0},    {4096.0, 0},    {4097.0, 1},    {8191.0, 4095},
      {8192.0, 0},    {86399.0, 383}, {86399.5, 384}, {86400.0, 384}, {-1.0, 4095},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeFileStamp(c.Seconds), c.Stamp) << c.Seconds;
  }
  // NaN and infinity give stamp 0 rather than a value outside 0 to 4095.
  EXPECT_EQ(MakeFileStamp(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(MakeFileStamp(std::numeric_limits<double>::infinity()), 0);
}

TEST(ByteSum, AddsBytesModulo256) {
  EXPECT_EQ(ByteSum(""), 0);
  // 0xFF + 0x02 = 0x101, whose low byte is 1.
  EXPECT_EQ(ByteSum(Bytes({0xFF, 0x02})), 1);
  EXPECT_EQ(ByteSum("MXV"), (0x4D + 0x58 + 0x56) % 256);
  // AddByteSum continues a running sum, so splitting the bytes anywhere gives the same result as
  // one ByteSum over all of them.
  EXPECT_EQ(AddByteSum(0xFF, Bytes({0x01})), 0);
  EXPECT_EQ(AddByteSum(0x10, ""), 0x10);
  EXPECT_EQ(AddByteSum(ByteSum("ab"), "cd"), ByteSum("abcd"));
  // 18 * 0xFF + 0x46 = 0x1234, whose checksum byte is 0xCB.
  const std::string bytes = std::string(18, '\xFF') + Bytes({0x46});
  EXPECT_EQ(ByteSum(bytes) ^ 0xFF, 0xCB);
}

TEST(WordToBytes, BigEndianTwoBytesAndMoreForLargeValues) {
  struct Case {
    int Value;
    std::string Expected;
  };
  // Values down to -32768 come out as 16-bit two's complement; from 65536 up, the value takes as
  // many bytes as it needs, most significant first.
  const Case cases[] = {
      {0, Bytes({0, 0})},           {1612, Bytes({0x06, 0x4C})},
      {255, Bytes({0x00, 0xFF})},   {32767, Bytes({0x7F, 0xFF})},
      {65535, Bytes({0xFF, 0xFF})}, {-1, Bytes({0xFF, 0xFF})},
      {-5, Bytes({0xFF, 0xFB})},    {-32768, Bytes({0x80, 0x00})},
      {65536, Bytes({1, 0, 0})},    {0x12345678, Bytes({0x12, 0x34, 0x56, 0x78})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordToBytes(c.Value), c.Expected) << c.Value;
  }
  // -32769 has no 16-bit form and throws.
  EXPECT_THROW(WordToBytes(-32769), std::out_of_range);
}

TEST(ByteChar, OneByteOfValue0To255) {
  EXPECT_EQ(ByteChar(0), std::string(1, '\0'));
  EXPECT_EQ(ByteChar(13), "\r");
  EXPECT_EQ(ByteChar(255), "\xFF");
  EXPECT_THROW(ByteChar(-1), std::out_of_range);
  EXPECT_THROW(ByteChar(256), std::out_of_range);
}

TEST(BytesToText, TakesSpanPlusOneBytesAsUtf8) {
  const std::string bytes =
      "ab\xFC"
      "cd";
  // The third argument is a span, not a length: (0, 0) takes one byte, (1, 2) takes bytes 1 to 3,
  // and 0xFC turns into the two UTF-8 bytes of ü.
  EXPECT_EQ(BytesToText(bytes, 0, 0), "a");
  EXPECT_EQ(BytesToText(bytes, 1, 2),
            "b\xC3\xBC"
            "c");
  EXPECT_EQ(BytesToText(bytes, 0, 4),
            "ab\xC3\xBC"
            "cd");
  // 0x80 becomes €, while a zero byte stays a zero character.
  EXPECT_EQ(BytesToText(Bytes({0x80, 0}), 0, 1), "\xE2\x82\xAC" + std::string(1, '\0'));
  // Any range ending past the last byte throws: (0, 5) needs six bytes of five, (5, 0) starts at
  // the end, and an empty string has no first byte.
  EXPECT_THROW(BytesToText(bytes, 0, 5), std::out_of_range);
  EXPECT_THROW(BytesToText(bytes, 5, 0), std::out_of_range);
  EXPECT_THROW(BytesToText("", 0, 0), std::out_of_range);
}

TEST(DeviceFileContent, FileInfoTextJoinsIdentificationAndVersion) {
  DeviceFileContent content;
  content.Identification = "MXV316-01 CHL0815REV";
  content.Version = {1, 3, 0};
  // The version parts are printed in decimal and joined with dots directly after the
  // identification, with no space.
  EXPECT_EQ(content.FileInfoText(), "MXV316-01 CHL0815REV1.3.0");
  content.Version = {12, 0, 255};
  EXPECT_EQ(content.FileInfoText(), "MXV316-01 CHL0815REV12.0.255");
}

TEST(DeviceFileLayout, FixedLists) {
  // The reader refuses any file whose size differs from kDeviceFileSize.
  EXPECT_EQ(kDeviceFileSize, 378u);
  EXPECT_EQ(kBlockGroupCounts, (std::array<int, 3>{4, 4, 3}));
  EXPECT_EQ(kRasterItemTags, (std::array<std::uint8_t, 9>{1, 2, 3, 1, 2, 3, 1, 2, 0}));
}

}  // namespace
}  // namespace mxv
