// What the readers of transponder sources (scan_table.cpp, satellites_xml.cpp)
// share: an entry as a source gave it, the checks every entry passes, and the
// text helpers they read with. The merge takes its letter comparison from here.
#pragma once

#include <algorithm>
#include <cstddef>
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
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

inline std::string KiloText(std::optional<long long> perSecond) {
  if (!perSecond || *perSecond <= 0) return "";
  return std::to_string((*perSecond + 500) / 1000);
}

// Equal ignoring the letter case of a-z (key is upper case).
inline bool SameLetters(std::string_view text, std::string_view key) {
  if (text.size() != key.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != key[i]) return false;
  }
  return true;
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
