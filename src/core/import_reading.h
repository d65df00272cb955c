// What the readers of transponder sources (scan_table.cpp, satellites_xml.cpp)
// share: an entry as a source gave it, the checks every entry passes, and the
// text helpers they read with. The merge takes its letter comparison from here.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/transponder_import.h"
#include "platform/cp1252.h"
#include "platform/text.h"

namespace mxv::import_reading {

// One entry of a source before the checks: whatever the source said.
struct RawTransponder {
  // For the report: "line 12", "[CHANNEL] at line 3"; text made only for a skip.
  const char* WherePrefix = "line ";
  long long WhereLine = 0;
  std::string Where() const { return WherePrefix + std::to_string(WhereLine); }
  std::optional<long long> FrequencyKhz;
  char Polarisation = 0;   // 'H', 'V', 'L', 'R' or 0 when missing or unknown
  std::string SymbolRate;  // kS/s
  std::string Fec;
  std::string SystemModulation;
};

// Inline: the readers call these for every line and value of a source.

inline bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of at most 15 digits, so it never overflows.
inline std::optional<long long> ParseCount(std::string_view s) {
  s = Trim(s, Blanks::kWhitespace);
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 15) return std::nullopt;
  long long v = 0;
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight digits at once: frequencies in kHz and rates in S/s have eight.
    if (s.size() >= 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data(), sizeof w);
      // A byte below '0' turns on its high bit in the difference, one above
      // '9' in the sum (or, from 0x80 on, in the difference).
      if (((w + 0x4646464646464646) | (w - 0x3030303030303030)) & 0x8080808080808080) {
        return std::nullopt;
      }
      w -= 0x3030303030303030;
      w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FF;    // two-digit numbers
      w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFF;  // four-digit numbers
      v = static_cast<long long>((w * 10000 + (w >> 32)) & 0xFFFFFFFF);
      i = 8;
    }
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

inline std::string KiloText(std::optional<long long> perSecond) {
  if (!perSecond || *perSecond <= 0) return "";
  // Written to a buffer first: a source has a rate per entry, and the text
  // is then made in one go.
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, (*perSecond + 500) / 1000).ptr;
  return std::string(digits, end);
}

// Equal ignoring the letter case of a-z (key is upper case). Folded without a
// branch per letter: the texts compared are short, and mostly equal.
inline bool SameLetters(std::string_view text, std::string_view key) {
  if (text.size() != key.size()) return false;
  unsigned differ = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const unsigned folded = c - (static_cast<unsigned char>(c - 'a') < 26 ? 'a' - 'A' : 0);
    differ |= folded ^ static_cast<unsigned char>(key[i]);
  }
  return differ == 0;
}

// A byte that is no character of a list's text: a control character (below
// 32, DEL). In a column it would end the column or the line, or reach a
// terminal that shows the list as a command to it.
inline bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

inline bool HoldsControlByte(std::string_view s) {
  for (const char c : s) {
    if (IsControlByte(c)) return true;
  }
  return false;
}

inline std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Checks one entry: usable ones go to the source, the others to its report.
class Collector {
 public:
  // repeats: an entry of a frequency and polarisation seen before is the same
  // transponder (a channel file names one per programme), not a duplicate.
  explicit Collector(ImportSource& source, bool repeats = false)
      : source_(source), repeats_(repeats) {}

  // The index of the entry's transponder in the source; nullopt when skipped.
  std::optional<std::size_t> Add(RawTransponder& raw);

  void Skip(std::string text) { source_.Skipped.push_back(std::move(text)); }

 private:
  ImportSource& source_;
  bool repeats_;
  // The slot of a usable frequency and polarisation: 0 when not seen yet,
  // else its transponder's index plus one.
  std::size_t& Seen(int mhz, char pol) {
    return seen_[static_cast<std::size_t>((mhz - kImportLowestMhz) * 2 + (pol == 'V'))];
  }

  std::vector<std::size_t> seen_ =
      std::vector<std::size_t>((kImportHighestMhz - kImportLowestMhz + 1) * 2);
};

// A programme name of a channel file (UTF-8) in Windows-1252, or why it is
// none: "" for no name, which is skipped like a name that only holds ".".
inline std::optional<std::string> ProgrammeName(std::string_view utf8, std::string& why) {
  const std::string_view name = Trim(utf8, Blanks::kWhitespace);
  if (name.empty() || name == ".") {
    why = "no programme name";
  } else if (HoldsControlByte(name)) {
    why = "its programme name holds a control character";
  } else {
    std::string cp1252 = Utf8ToCp1252(name);
    if (Cp1252ToUtf8(cp1252) == name) return cp1252;
    why = "its programme name has characters that Windows-1252 lacks";
  }
  return std::nullopt;
}

// Whether a file of [NAME] blocks has a SERVICE_ID key, which a channel file
// has for every service and a scan table never (scan_table.cpp).
bool HoldsServiceIds(std::string_view bytes);

// Whether a line is a channel line of a VDR channels.conf (vdr_channels.cpp).
bool IsVdrChannelLine(std::string_view line);

}  // namespace mxv::import_reading
