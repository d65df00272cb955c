#pragma once

// The converter's 378-byte device data file: a codec between bytes and plain
// values, plus the size-checked read both loaders share. It knows nothing of
// forms or the channel table; the save and load commands map their state onto
// DeviceFilePlan and DeviceFileContent.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/program_version.h"

namespace mxv {

inline constexpr std::size_t kDeviceFileSize = 378;

// Three blocks of 4, 4 and 3 groups of three items; the last group of each
// block carries three step values, the others carry channel slots.
inline constexpr std::array<int, 3> kBlockGroupCounts = {4, 4, 3};

// The byte written ahead of step value 0..8, where a channel item has its LNB.
inline constexpr std::array<std::uint8_t, 9> kRasterItemTags = {1, 2, 3, 1, 2, 3, 1, 2, 0};

inline constexpr int kChannelSlotCount = 24;
inline constexpr int kStepValueCount = 9;
inline constexpr int kLnbInputCount = 6;
inline constexpr int kMaxLnb = 6;                       // 0 marks a free slot
inline constexpr int kBandCount = 4;                    // Vertical Low .. Horizontal High
inline constexpr std::size_t kSatelliteNameWidth = 30;  // bytes on disk
inline constexpr int kMaxFileStamp = 0xFFF;

// One channel slot as the file stores it.
struct DeviceChannelItem {
  std::uint8_t Lnb = 0;  // 1..6, 0 for a free slot
  std::int16_t IfFreq = 0;
  bool operator==(const DeviceChannelItem&) const = default;
};

struct ProgramVersion {
  std::uint8_t Major = kProgramMajor, Minor = kProgramMinor, Revision = kProgramRevision;
  bool operator==(const ProgramVersion&) const = default;
};

// Everything the writer needs.
struct DeviceFilePlan {
  std::array<DeviceChannelItem, kChannelSlotCount> Channels{};  // by slot number 0..23
  std::array<std::int16_t, kStepValueCount> StepValues{};       // current step, positions 0..8
  std::array<std::string, kLnbInputCount> SatelliteNames{};     // satellite selector text, UTF-8
  std::array<int, kLnbInputCount> BandIndexes{};                // 0..3 per LNB input
  int Stamp = 0;                                                // 0..4095
  ProgramVersion Version;
};

// Why EncodeDeviceFile refuses the plan, as a fixed English text that names
// the value and where it is (the first problem in file order), or empty when
// the plan can be written.
std::string DevicePlanProblem(const DeviceFilePlan& plan);

// Returns exactly kDeviceFileSize bytes, checksum included. Names are written
// as Windows-1252 (missing characters become "?"), cut or space-padded to 30
// bytes. A negative step value or IF frequency is written as its two's
// complement, which DecodeDeviceFile refuses.
// Throws std::invalid_argument, with DevicePlanProblem's text, for a stamp
// outside 0..4095, a band index outside 0..3 or an LNB above 6: the result
// would not be a valid device file.
std::string EncodeDeviceFile(const DeviceFilePlan& plan);

// Everything the reader takes from a file.
struct DeviceFileContent {
  std::string Identification;  // bytes 0..19 (header text with stamp), UTF-8
  int Stamp = -1;              // bytes 13..16 when bytes 0..19 are a well-formed header, else -1
  ProgramVersion Version;      // bytes 20..22
  std::array<int, kLnbInputCount> BandIndexes{};
  std::array<std::string, kLnbInputCount> SatelliteNames{};  // trailing spaces removed, UTF-8
  std::array<DeviceChannelItem, kChannelSlotCount> Channels{};
  std::array<std::int16_t, kStepValueCount> StepValues{};
  int StepSum = 0;            // the nine step values added up, to match against a step's stored sum
  std::uint8_t Checksum = 0;  // byte 375 as stored
  std::uint8_t ExpectedChecksum = 0;  // what byte 375 should be for the bytes before it
  bool ChecksumOk = false;            // whether byte 375 matches the bytes before it

  // Identification + major "." minor "." revision, e.g. "MXV316-01 CHL0815REV1.3.0".
  std::string FileInfoText() const;
};

enum class DeviceFileProblem { kNone, kWrongSize, kBadBandCode, kBadLnb, kBadWord };

struct DecodeResult {
  DeviceFileProblem Problem = DeviceFileProblem::kNone;
  std::size_t Offset = 0;     // byte offset of the refused value (0 for kWrongSize)
  int Value = 0;              // the refused value (the file size for kWrongSize)
  std::string Message;        // fixed English text for the refusal, empty when accepted
  DeviceFileContent Content;  // valid only when Problem == kNone
};

// Accepts any 378-byte file whose band codes, LNB bytes and words are usable;
// header text, zero bytes, CR LFs, raster tags and checksum are not checked.
// Reports the first problem in file order.
DecodeResult DecodeDeviceFile(std::string_view bytes);

// The whole file at path when it has the device file's size, else an empty
// text; size (when given) gets the file's size. A file of another size is not
// read, however big, so a huge or endless file is refused at once. Throws
// AppError when the file cannot be opened.
std::string ReadDeviceFileBytes(const std::string& path, std::int64_t* size = nullptr);

// Byte offset of the IF word of channel slot 0..23 in the file.
std::size_t ChannelWordOffset(int slot);

// Whole seconds since midnight, rounded half to even, AND 0xFFF: 0..4095.
int MakeFileStamp(double secondsSinceMidnight);

// Sum of the byte values, modulo 256.
std::uint8_t ByteSum(std::string_view bytes);
std::uint8_t AddByteSum(std::uint8_t start, std::string_view bytes);

// Big-endian, most significant byte first, at least two bytes: exactly two for
// -32768..65535 (negative values as 16-bit two's complement), more for larger
// values. Throws std::out_of_range below -32768.
std::string WordToBytes(int value);

// One byte of value 0..255. Throws std::out_of_range otherwise.
std::string ByteChar(int value);

// The span + 1 bytes first..first + span as UTF-8 text.
// Throws std::out_of_range when they do not lie within bytes.
std::string BytesToText(std::string_view bytes, std::size_t first, std::size_t span);

}  // namespace mxv
