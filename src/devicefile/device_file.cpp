/*
 * Converts between the 378-byte device file and the plain values of DeviceFilePlan and
 * DeviceFileContent. The file is five CR LF-terminated records laid end to end: a 32-byte header
 * (text, four-digit stamp, "REV", three version bytes, seven zeros), a 16-byte band record, a
 * 134-byte data record of 33 four-byte items, six 32-byte name records, and a trailer holding a
 * zero, the checksum and CR LF. EncodeDeviceFile validates with DevicePlanProblem and then builds
 * each record in turn. DecodeDeviceFile reads fixed offsets that match those records, and
 * kItemLayout ties both directions to the same item order.
 */
#include "devicefile/device_file.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/text.h"

namespace mxv {
namespace {

constexpr std::string_view kHeaderText = "MXV316-01 CHL";
constexpr std::string_view kRevText = "REV";
constexpr std::string_view kCrLf = "\r\n";

// The stamp digits follow the 13-byte header text, so they occupy bytes 13..16, and "REV" occupies
// bytes 17..19.
constexpr std::size_t kStampOffset = 13;
constexpr std::size_t kStampDigits = 4;
constexpr std::size_t kIdentificationSpan = 19;  // bytes 0..19
constexpr std::size_t kVersionOffset = 20;
constexpr std::size_t kHeaderZeroCount = 7;
constexpr std::size_t kBandCodeOffset = 33;  // 33 + 2k
constexpr std::size_t kDataOffset = 48;      // 48 + 4e
constexpr std::size_t kItemSize = 4;
constexpr std::size_t kNameOffset = 182;  // 182 + 32k
// Each name record is 30 name bytes plus CR LF, 32 bytes in all, so name k starts at 182 + 32k:
// the sixth starts at 342 and ends at 373.
constexpr std::size_t kNameRecordSize = kSatelliteNameWidth + kCrLf.size();
constexpr std::size_t kChecksumOffset = 375;
// The header, band, data and name records together fill exactly bytes 0..373, so the zero byte at
// 374 is not part of the sum.
constexpr std::size_t kChecksumCovers = 374;  // bytes 0..373
constexpr int kFirstNegativeWord = 0x8000;

// Where data item e goes: a channel slot or a step value, by running counter.
struct ItemRef {
  bool IsChannel = false;
  int Index = 0;
};

constexpr int kItemCount = kChannelSlotCount + kStepValueCount;

constexpr std::array<ItemRef, kItemCount> MakeItemLayout() {
  std::array<ItemRef, kItemCount> layout{};
  int item = 0, slot = 0, value = 0;
  for (int groups : kBlockGroupCounts) {
    for (int i = 0; i < 3 * (groups - 1); ++i) layout[item++] = {true, slot++};
    for (int i = 0; i < 3; ++i) layout[item++] = {false, value++};
  }
  return layout;
}

constexpr std::array<ItemRef, kItemCount> kItemLayout = MakeItemLayout();
static_assert(kItemLayout[8].IsChannel && !kItemLayout[9].IsChannel && kItemLayout[12].Index == 9);
static_assert(!kItemLayout[32].IsChannel && kItemLayout[32].Index == 8);

}  // namespace

// The size is checked before reading, so only a file of exactly kDeviceFileSize bytes is read. A
// read that returns another count also yields empty text, while size still reports the size first
// measured.
std::string ReadDeviceFileBytes(const std::string& path, std::int64_t* size) {
  File file = File::Open(path, File::Mode::kRead);
  const std::int64_t fileSize = file.Size();
  if (size) *size = fileSize;
  if (fileSize != static_cast<std::int64_t>(kDeviceFileSize)) return {};
  std::string bytes = file.ReadAll();
  return bytes.size() == kDeviceFileSize ? bytes : std::string();
}

// Scans the layout for the channel item of that slot and skips its zero byte and tag byte: slot 9
// is item 12, so the result is 48 + 4·12 + 2 = 98. A slot number that no channel item has gives 0.
std::size_t ChannelWordOffset(int slot) {
  for (int e = 0; e < kItemCount; ++e) {
    if (kItemLayout[e].IsChannel && kItemLayout[e].Index == slot) {
      return kDataOffset + kItemSize * e + 2;
    }
  }
  return 0;
}

namespace {

// Each input owns its own run of kBandCount codes starting at 1: input 2 with band 3 gives 4·2 + 3
// + 1 = 12. DecodeDeviceFile subtracts InputCode(k, 0) to get the band back.
int InputCode(int lnbInput, int bandIndex) { return kBandCount * lnbInput + bandIndex + 1; }

// Writes the last four decimal digits right to left, zero-padded, so 815 gives "0815".
// DevicePlanProblem keeps the stamp within 0..4095 before this runs.
std::string StampDigits(int stamp) {
  std::string digits(kStampDigits, '0');
  for (std::size_t i = kStampDigits; i-- > 0; stamp /= 10)
    digits[i] = static_cast<char>('0' + stamp % 10);
  return digits;
}

std::string HeaderRecord(const DeviceFilePlan& plan) {
  std::string record = std::string(kHeaderText) + StampDigits(plan.Stamp) + std::string(kRevText);
  record +=
      ByteChar(plan.Version.Major) + ByteChar(plan.Version.Minor) + ByteChar(plan.Version.Revision);
  record.append(kHeaderZeroCount, '\0');
  return record + std::string(kCrLf);
}

// Six pairs of a zero byte and an input code, then two zeros and CR LF make 16 bytes, so the code
// of input k lands at 33 + 2k.
std::string BandRecord(const DeviceFilePlan& plan) {
  std::string record;
  for (int k = 0; k < kLnbInputCount; ++k) {
    record += ByteChar(0) + ByteChar(InputCode(k, plan.BandIndexes[k]));
  }
  return record + ByteChar(0) + ByteChar(0) + std::string(kCrLf);
}

// Four bytes: a zero, the tag and the word. Plan values are int16, so WordToBytes always gives
// exactly two bytes here.
std::string DataItem(int tag, int word) { return ByteChar(0) + ByteChar(tag) + WordToBytes(word); }

// Follows kItemLayout, so a channel item's tag byte is its LNB, and a step value's tag byte comes
// from kRasterItemTags.
std::string DataRecord(const DeviceFilePlan& plan) {
  std::string record;
  for (const ItemRef& item : kItemLayout) {
    if (item.IsChannel) {
      const DeviceChannelItem& channel = plan.Channels[item.Index];
      record += DataItem(channel.Lnb, channel.IfFreq);
    } else {
      record += DataItem(kRasterItemTags[item.Index], plan.StepValues[item.Index]);
    }
  }
  return record + std::string(kCrLf);
}

// Windows-1252 uses one byte per character, so the resize either cuts or space-pads the name to
// exactly 30 bytes.
std::string NameRecord(const std::string& name) {
  std::string bytes = Utf8ToCp1252(name);
  bytes.resize(kSatelliteNameWidth, ' ');
  return bytes + std::string(kCrLf);
}

std::uint8_t ByteAt(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

int WordAt(std::string_view bytes, std::size_t offset) {
  return ByteAt(bytes, offset) * 256 + ByteAt(bytes, offset + 1);
}

// The stamp, when bytes 0..19 are the header this writer makes.
int StampOf(std::string_view bytes) {
  if (bytes.substr(0, kHeaderText.size()) != kHeaderText) return -1;
  if (bytes.substr(kStampOffset + kStampDigits, kRevText.size()) != kRevText) return -1;
  int stamp = 0;
  for (char c : bytes.substr(kStampOffset, kStampDigits)) {
    if (c < '0' || c > '9') return -1;
    stamp = stamp * 10 + (c - '0');
  }
  // Four digits can reach 9999, so any value above 4095 is also treated as no stamp.
  return stamp <= kMaxFileStamp ? stamp : -1;
}

DecodeResult Refuse(DeviceFileProblem problem, std::size_t offset, int value, std::string message) {
  DecodeResult result;
  result.Problem = problem;
  result.Offset = offset;
  result.Value = value;
  result.Message = std::move(message);
  return result;
}

std::string AtOffset(std::size_t offset) { return " at offset " + std::to_string(offset) + "."; }

DecodeResult RefuseWord(std::size_t offset, int word) {
  return Refuse(DeviceFileProblem::kBadWord, offset, word,
                "Invalid word " + std::to_string(word) + AtOffset(offset));
}

}  // namespace

// Checks in file order: the stamp in the header, then the band indexes in the band record, then
// the LNB numbers in the data record. Lnb is unsigned, so only its upper bound needs a test.
std::string DevicePlanProblem(const DeviceFilePlan& plan) {
  if (plan.Stamp < 0 || plan.Stamp > kMaxFileStamp) {
    return "Invalid file stamp " + std::to_string(plan.Stamp) + ".";
  }
  for (int k = 0; k < kLnbInputCount; ++k) {
    const int band = plan.BandIndexes[k];
    if (band < 0 || band >= kBandCount) {
      return "Invalid band index " + std::to_string(band) + " of LNB input " +
             std::to_string(k + 1) + ".";
    }
  }
  for (int slot = 0; slot < kChannelSlotCount; ++slot) {
    const int lnb = plan.Channels[slot].Lnb;
    if (lnb > kMaxLnb) {
      return "Invalid LNB number " + std::to_string(lnb) + " in slot " + std::to_string(slot) + ".";
    }
  }
  return {};
}

std::string EncodeDeviceFile(const DeviceFilePlan& plan) {
  if (const std::string problem = DevicePlanProblem(plan); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
  const std::string header = HeaderRecord(plan);
  const std::string bands = BandRecord(plan);
  const std::string data = DataRecord(plan);
  std::string file = header + bands + data;
  // The sum runs over the records in the order they are written, so it covers bytes 0..373, the
  // same span DecodeDeviceFile sums.
  std::uint8_t sum = AddByteSum(ByteSum(header), bands);
  sum = AddByteSum(sum, data);
  for (const std::string& name : plan.SatelliteNames) {
    const std::string record = NameRecord(name);
    sum = AddByteSum(sum, record);
    file += record;
  }
  // The stored checksum is the complement of the byte sum: a sum of 0x3A is written as 0xC5.
  file += ByteChar(0) + ByteChar(sum ^ 0xFF) + std::string(kCrLf);
  return file;
}

DecodeResult DecodeDeviceFile(std::string_view bytes) {
  if (bytes.size() != kDeviceFileSize) {
    // Value is an int, so a size beyond its range is clamped, while the message keeps the full
    // size.
    const int size = bytes.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(bytes.size());
    return Refuse(DeviceFileProblem::kWrongSize, 0, size,
                  "Wrong file size " + std::to_string(bytes.size()) + " bytes, expected " +
                      std::to_string(kDeviceFileSize) + ".");
  }
  DeviceFileContent content;
  content.Identification = BytesToText(bytes, 0, kIdentificationSpan);
  content.Stamp = StampOf(bytes);
  content.Version = {ByteAt(bytes, kVersionOffset), ByteAt(bytes, kVersionOffset + 1),
                     ByteAt(bytes, kVersionOffset + 2)};

  for (int k = 0; k < kLnbInputCount; ++k) {
    const std::size_t offset = kBandCodeOffset + 2 * k;
    const int code = ByteAt(bytes, offset);
    // Input k owns codes 4k + 1 to 4k + 4, and anything outside that run is refused: code 5 at
    // input 0 gives band 4, which is refused.
    const int band = code - InputCode(k, 0);
    if (band < 0 || band >= kBandCount) {
      return Refuse(DeviceFileProblem::kBadBandCode, offset, code,
                    "Invalid band code " + std::to_string(code) + AtOffset(offset));
    }
    content.BandIndexes[k] = band;
  }

  for (int e = 0; e < kItemCount; ++e) {
    const std::size_t offset = kDataOffset + kItemSize * e;
    const ItemRef item = kItemLayout[e];
    const int word = WordAt(bytes, offset + 2);
    if (item.IsChannel) {
      const int lnb = ByteAt(bytes, offset + 1);
      if (lnb > kMaxLnb) {
        return Refuse(DeviceFileProblem::kBadLnb, offset + 1, lnb,
                      "Invalid LNB number " + std::to_string(lnb) + AtOffset(offset + 1));
      }
      // A word of 0x8000 or more would turn negative in the int16 field, so it is refused rather
      // than stored.
      if (word >= kFirstNegativeWord) return RefuseWord(offset + 2, word);
      content.Channels[item.Index] = {static_cast<std::uint8_t>(lnb),
                                      static_cast<std::int16_t>(word)};
    } else {
      if (word >= kFirstNegativeWord) return RefuseWord(offset + 2, word);
      content.StepValues[item.Index] = static_cast<std::int16_t>(word);
      // The sum is taken over the values as read; the raster tag bytes in front of them are never
      // checked.
      content.StepSum += word;
    }
  }

  for (int k = 0; k < kLnbInputCount; ++k) {
    // Reads the 30 name bytes of record k without its CR LF, then drops the trailing spaces that
    // padding added.
    content.SatelliteNames[k] =
        TrimRight(BytesToText(bytes, kNameOffset + kNameRecordSize * k, kSatelliteNameWidth - 1),
                  Blanks::kSpace);
  }
  content.Checksum = ByteAt(bytes, kChecksumOffset);
  // The checksum is only reported here: a mismatch still yields accepted content.
  content.ExpectedChecksum = ByteSum(bytes.substr(0, kChecksumCovers)) ^ 0xFF;
  content.ChecksumOk = content.Checksum == content.ExpectedChecksum;

  DecodeResult result;
  result.Content = std::move(content);
  return result;
}

std::string DeviceFileContent::FileInfoText() const {
  return Identification + std::to_string(Version.Major) + "." + std::to_string(Version.Minor) +
         "." + std::to_string(Version.Revision);
}

int MakeFileStamp(double secondsSinceMidnight) {
  if (!std::isfinite(secondsSinceMidnight)) return 0;
  // Half to even, whatever the floating-point rounding mode is.
  const double whole = std::floor(secondsSinceMidnight);
  const double fraction = secondsSinceMidnight - whole;
  double rounded = whole;
  // Only an odd whole part is rounded up on an exact half, so 2.5 stays 2 and 3.5 becomes 4.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) rounded += 1.0;
  // Same as AND 0xFFF on the two's complement, for any magnitude.
  double stamp = std::fmod(rounded, kMaxFileStamp + 1.0);
  // fmod keeps the sign of its input, so -1 gives -1, which is lifted to 4095. For a positive
  // input, 86399.6 rounds to 86400, which gives 384.
  if (stamp < 0) stamp += kMaxFileStamp + 1.0;
  return static_cast<int>(stamp);
}

std::uint8_t ByteSum(std::string_view bytes) { return AddByteSum(0, bytes); }

std::uint8_t AddByteSum(std::uint8_t start, std::string_view bytes) {
  // The unsigned total may wrap for very long input, but 2^32 is a multiple of 256, so the low
  // byte stays correct.
  unsigned sum = start;
  for (char c : bytes) sum += static_cast<unsigned char>(c);
  return static_cast<std::uint8_t>(sum & 0xFF);
}

std::string WordToBytes(int value) {
  if (value < -32768) throw std::out_of_range("WordToBytes: value below -32768");
  // A negative value is lifted by 0x10000 to its 16-bit pattern, so -1 becomes FF FF. The loop
  // prepends bytes until nothing is left and at least two bytes are present: 5 gives 00 05 and
  // 70000 gives 01 11 70.
  unsigned rest = value < 0 ? static_cast<unsigned>(value + 0x10000) : static_cast<unsigned>(value);
  std::string bytes;
  do {
    bytes.insert(bytes.begin(), static_cast<char>(rest & 0xFF));
    rest >>= 8;
  } while (rest != 0 || bytes.size() < 2);
  return bytes;
}

std::string ByteChar(int value) {
  if (value < 0 || value > 0xFF) throw std::out_of_range("ByteChar: value outside 0..255");
  return std::string(1, static_cast<char>(value));
}

std::string BytesToText(std::string_view bytes, std::size_t first, std::size_t span) {
  // The check uses a subtraction, so first + span is never computed. With 378 bytes and first 0,
  // span 377 passes (all 378 bytes) and span 378 throws.
  if (first >= bytes.size() || span >= bytes.size() - first) {
    throw std::out_of_range("BytesToText: range outside the buffer");
  }
  return Cp1252ToUtf8(bytes.substr(first, span + 1));
}

}  // namespace mxv
