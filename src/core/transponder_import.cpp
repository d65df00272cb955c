/*
 * Turns raw transponder entries of an import source into usable ones, tells which of the four
 * source formats a text is, and checks a list name before it becomes a file name. Collector::Add
 * rounds the frequency to whole MHz and skips any entry it cannot use, writing one reason line for
 * each. It returns the index of the kept transponder, or, when repeats are taken, the index of the
 * earlier entry with the same MHz and polarisation. DetectSourceFormat goes by the content alone.
 */
#include "core/transponder_import.h"

#include <algorithm>
#include <string_view>

#include "core/import_reading.h"
#include "platform/cp1252.h"
#include "platform/shown_text.h"

namespace mxv {
namespace {

// The longest file name, in bytes, that Linux file systems take.
constexpr std::size_t kMaxFileNameBytes = 255;

}  // namespace

namespace import_reading {

std::optional<std::size_t> Collector::Add(RawTransponder& raw) {
  const char pol = raw.Polarisation ? raw.Polarisation : '?';
  if (!raw.FrequencyKhz || *raw.FrequencyKhz <= 0) {
    Skip(raw.Where() + ": no frequency");
    return std::nullopt;
  }
  // Rounds half up to the nearest MHz: 11719500 kHz gives 11720 and 11719499 gives 11719. The
  // value is positive here, so the division never rounds toward zero the wrong way.
  const long long mhz = (*raw.FrequencyKhz + 500) / 1000;
  const auto what = [&] { return raw.Where() + " (" + std::to_string(mhz) + " MHz " + pol + ")"; };
  if (!raw.Polarisation) {
    Skip(what() + ": no polarisation");
  } else if (raw.Polarisation == 'L' || raw.Polarisation == 'R') {
    Skip(what() + ": circular polarisation, the converter's LNBs are linear");
  } else if (mhz < kImportLowestMhz || mhz > kImportHighestMhz) {
    Skip(what() + ": outside the Ku band of the converter's LNBs (10700 to 12750 MHz)");
  } else if (HoldsControlByte(raw.Fec)) {
    Skip(what() + ": its FEC holds a control character");
  } else if (HoldsControlByte(raw.SystemModulation)) {
    Skip(what() + ": its system or modulation holds a control character");
  } else if (std::size_t& seen = Seen(static_cast<int>(mhz), raw.Polarisation); seen != 0) {
    // The Seen slot holds the kept entry's index plus one, and 0 for none. With repeats_ set, a
    // repeat maps to that earlier entry instead of being skipped.
    if (repeats_) return seen - 1;
    Skip(what() + ": duplicate of an earlier entry");
  } else {
    source_.Transponders.push_back({static_cast<int>(mhz), raw.Polarisation,
                                    std::move(raw.SymbolRate), std::move(raw.Fec),
                                    std::move(raw.SystemModulation)});
    // seen is a reference into Seen, so this marks the pair for later entries; size() is one past
    // the new index.
    seen = source_.Transponders.size();
    return seen - 1;
  }
  return std::nullopt;
}

}  // namespace import_reading

SourceFormat DetectSourceFormat(std::string_view bytes) {
  // A UTF-8 byte order mark is dropped so a leading '<' is still found.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::string_view t = Trim(bytes, Blanks::kWhitespace);
  if (!t.empty() && t[0] == '<') return SourceFormat::kSatellitesXml;
  bool vdr = false;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto end = std::min(bytes.find('\n', pos), bytes.size());
    const std::string_view line = Trim(bytes.substr(pos, end - pos), Blanks::kWhitespace);
    // The first bracketed line settles the format as one of the two block formats, whatever VDR
    // lines came before it.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      return import_reading::HoldsServiceIds(bytes) ? SourceFormat::kDvbv5Channels
                                                    : SourceFormat::kScanTable;
    }
    vdr = vdr || import_reading::IsVdrChannelLine(line);
    pos = end + 1;
  }
  if (vdr) return SourceFormat::kVdrChannels;
  throw ImportError(
      "The source is none of a dvbv5 scan table, a dvbv5 channel file, a VDR channels.conf and "
      "a satellites.xml file.");
}

std::string ListNameProblem(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return "The list name is empty or not a name.";
  // The name may come from the source file: the message shows only its start.
  const std::string shown = "The list name \"" + ShownText(name) + "\"";
  // If a round trip through Windows-1252 changes the name, some character of it has no
  // Windows-1252 byte.
  if (Cp1252ToUtf8(Utf8ToCp1252(name)) != name) {
    return shown + " has characters that Windows-1252 lacks.";
  }
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F ||
        std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
      return shown + " holds a path separator or a character that a file name cannot hold.";
    }
  }
  // "NAME.txt" in UTF-8, as Linux names it, within the 255 bytes of a file name.
  if (name.size() > kMaxFileNameBytes - 4) {
    return shown + " is longer than a file name can be.";
  }
  return "";
}

}  // namespace mxv
