// VDR channels.conf: one service a line,
// "Name,Short;Provider:Frequency:Parameters:Source:SymbolRate:VPID:...".
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/import_reading.h"
#include "core/transponder_import.h"

namespace mxv {
namespace {

using import_reading::AllDigits;
using import_reading::Collector;
using import_reading::ParseCount;
using import_reading::RawTransponder;

// VDR writes every one up to the service id.
constexpr std::size_t kLeastFields = 10;

// Splits at every colon, so a line with k colons gives k + 1 fields. "a:b:" gives "a", "b" and an
// empty last field, and an empty line gives one empty field.
std::vector<std::string_view> SplitColons(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (true) {
    const auto colon = line.find(':', pos);
    fields.push_back(line.substr(pos, colon == std::string_view::npos ? colon : colon - pos));
    if (colon == std::string_view::npos) return fields;
    pos = colon + 1;
  }
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "S19.2E": the position in tenths of a degree east; nullopt for another source.
std::optional<int> SatellitePosition(std::string_view source) {
  // The source must be an 'S' or 's' followed by at least one character. Everything after the
  // letter goes to ParseOrbitalPosition, so "S19.2E" parses "19.2E". Cable or terrestrial sources
  // give nullopt.
  source = Trim(source, Blanks::kWhitespace);
  if (source.size() < 2 || (source[0] != 'S' && source[0] != 's')) return std::nullopt;
  return ParseOrbitalPosition(std::string(source.substr(1)));
}

// Tenths back to text: 192 gives "19.2E" and -50 gives "5.0W".
std::string PositionText(int tenths) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d.%d%c", std::abs(tenths) / 10, std::abs(tenths) % 10,
                tenths < 0 ? 'W' : 'E');
  return buf;
}

// VDR's FEC number: "34" is 3/4, "910" 9/10, 0 none, 999 automatic.
std::string VdrFec(std::string_view digits) {
  // Two digits are numerator and denominator ("23" gives "2/3"). Three digits ending in "10" give
  // tenths ("910" gives "9/10"). Anything else, including empty digits and "999", gives AUTO.
  if (digits == "0") return "NONE";
  if (digits.size() == 2) return std::string(1, digits[0]) + "/" + digits[1];
  if (digits.size() == 3 && digits.substr(1) == "10") return std::string(1, digits[0]) + "/10";
  return "AUTO";
}

// Codes other than 2, 5, 6 and 7, and an empty code, give AUTO.
std::string VdrModulation(std::string_view digits) {
  if (digits == "2") return "QPSK";
  if (digits == "5") return "8PSK";
  if (digits == "6") return "16APSK";
  if (digits == "7") return "32APSK";
  return "AUTO";
}

// The transponder of a channel line's frequency and parameters.
RawTransponder RawOf(const std::vector<std::string_view>& fields, long long lineNumber) {
  // Needs at least five fields; callers pass only lines that IsVdrChannelLine accepted, which have
  // ten or more.
  RawTransponder raw;
  raw.WhereLine = lineNumber;
  // MHz as VDR writes it; some tools write kHz or Hz.
  if (auto f = ParseCount(fields[1]); f && *f > 0) {
    // The unit is guessed from the size. 11494 (below 100000) is MHz and becomes 11494000 kHz.
    // Values from 100000 up to 99999999 are taken as kHz. 11494000000 is Hz and is divided down to
    // 11494000.
    raw.FrequencyKhz = *f < 100000 ? *f * 1000 : *f < 100000000 ? *f : *f / 1000;
  }
  if (auto rate = ParseCount(fields[4]); rate && *rate > 0) raw.SymbolRate = std::to_string(*rate);
  std::string fec = "AUTO", system = "DVB-S", modulation = "QPSK";
  const std::string_view params = fields[2];
  // The parameters are letters, each followed by its digits. A non-digit ends the digits and
  // starts the next parameter. "HC34M5S1" gives polarisation H, FEC 3/4, 8PSK and DVB-S2; missing
  // parameters keep the defaults above.
  for (std::size_t i = 0; i < params.size();) {
    // Clearing bit 0x20 upper-cases ASCII letters. Other characters may change too, but they match
    // no case below and are passed over.
    const char letter = static_cast<char>(params[i] & ~0x20);  // upper case
    std::size_t j = i + 1;
    while (j < params.size() && params[j] >= '0' && params[j] <= '9') ++j;
    const std::string_view digits = params.substr(i + 1, j - i - 1);
    switch (letter) {
      case 'H':
      case 'V':
      case 'L':
      case 'R':
        // If several polarisation letters appear, the last one wins.
        raw.Polarisation = letter;
        break;
      case 'S':
        system = digits == "1" ? "DVB-S2" : "DVB-S";
        break;
      case 'M':
        modulation = VdrModulation(digits);
        break;
      case 'C':
        fec = VdrFec(digits);
        break;
      default:
        break;
    }
    i = j;
  }
  raw.Fec = fec;
  raw.SystemModulation = system + " " + modulation;
  return raw;
}

// The name of a channel line's first field: before the provider (";") and
// the short name (","); VDR writes a colon of a name as "|".
std::string_view NameField(std::string_view field) {
  // "ZDF,ZDF;ZDFvision" gives "ZDF".
  field = field.substr(0, field.find(';'));
  return field.substr(0, field.find(','));
}

template <typename Visit>
void ForEachLine(std::string_view bytes, Visit&& visit) {
  // Lines are numbered from 1, and a CR before the LF is dropped. A last line without a newline is
  // still visited, while a final newline adds no empty line, because the loop stops when pos
  // reaches the end.
  std::size_t pos = 0;
  long long lineNumber = 0;
  while (pos < bytes.size()) {
    const auto end = std::min(bytes.find('\n', pos), bytes.size());
    std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    visit(++lineNumber, line);
  }
}

}  // namespace

// Takes the last word of each name, after one trailing ')' is removed. Words are split at a space,
// '-', '_' or '(', so "Astra (19.2E)" yields "19.2E". A name with none of these is taken whole.
// The word must end in E or W. matches receives every hit, but a name is returned only when
// exactly one matches.
std::optional<std::string> ListAtPosition(const std::vector<std::string>& names, int tenths,
                                          std::vector<std::string>* matches) {
  std::vector<std::string> found;
  for (const std::string& name : names) {
    std::string_view last(name);
    if (last.ends_with(')')) last.remove_suffix(1);
    last = last.substr(last.find_last_of(" -_(") + 1);
    if (last.empty() ||
        (last.back() != 'E' && last.back() != 'W' && last.back() != 'e' && last.back() != 'w')) {
      continue;
    }
    if (ParseOrbitalPosition(std::string(last)) == tenths) found.push_back(name);
  }
  if (matches) *matches = found;
  if (found.size() != 1) return std::nullopt;
  return found[0];
}

// Empty, group (":") and comment ("#") lines are refused. The colon count is checked before
// splitting so that fields 1, 3 and 4 exist. Frequency and symbol rate must be digits once
// trimmed, and the source must start with an ASCII letter.
bool import_reading::IsVdrChannelLine(std::string_view line) {
  if (line.empty() || line[0] == ':' || line[0] == '#') return false;
  if (static_cast<std::size_t>(std::count(line.begin(), line.end(), ':')) + 1 < kLeastFields)
    return false;
  const std::vector<std::string_view> fields = SplitColons(line);
  const std::string_view source = Trim(fields[3], Blanks::kWhitespace);
  return AllDigits(Trim(fields[1], Blanks::kWhitespace)) && !source.empty() &&
         IsLetter(source[0]) && AllDigits(Trim(fields[4], Blanks::kWhitespace));
}

// Makes two passes over the bytes. The first gathers the satellite positions of all channel lines
// and picks the target. A given position must parse and occur in the file; otherwise the file must
// hold exactly one position. The second pass collects the services at the target.
ImportSource ReadVdrChannels(std::string_view bytes, const std::string& position) {
  std::optional<int> target;
  if (!position.empty()) {
    target = ParseOrbitalPosition(position);
    if (!target)
      throw ImportError("\"" + position + "\" is not a satellite position such as 19.2E.");
  }
  // The positions the file holds, for the choice and for the message.
  std::set<int> positions;
  bool anyChannel = false;
  ForEachLine(bytes, [&](long long, std::string_view line) {
    if (!import_reading::IsVdrChannelLine(line)) return;
    anyChannel = true;
    if (const auto p = SatellitePosition(SplitColons(line)[3])) positions.insert(*p);
  });
  if (!anyChannel)
    throw ImportError("The source is not a VDR channels.conf: it has no channel line.");
  if (positions.empty()) throw ImportError("The VDR channels.conf holds no satellite channel.");
  if (!target) {
    if (positions.size() > 1) {
      std::string held;
      for (int p : positions) held += (held.empty() ? "" : ", ") + PositionText(p);
      throw ImportError("The VDR channels.conf holds several satellite positions (" + held +
                        "): choose one with --sat POSITION.");
    }
    target = *positions.begin();
  } else if (!positions.contains(*target)) {
    throw ImportError("The satellite position " + position + " is not in the file.");
  }

  ImportSource source;
  source.ChannelFile = true;
  // The position is rewritten from tenths, so the text is uniform whatever the caller typed.
  source.Position = PositionText(*target);
  Collector collector(source, true);
  ForEachLine(bytes, [&](long long lineNumber, std::string_view line) {
    const std::string_view trimmed = Trim(line, Blanks::kWhitespace);
    // Group lines (":Name") and comments name no service.
    if (trimmed.empty() || trimmed[0] == ':' || trimmed[0] == '#') return;
    // Unlike group and comment lines, other lines that fail the check are reported with their line
    // number.
    if (!import_reading::IsVdrChannelLine(line)) {
      collector.Skip("line " + std::to_string(lineNumber) + ": not a channel line");
      return;
    }
    const std::vector<std::string_view> fields = SplitColons(line);
    // Lines at other positions, or from non-satellite sources (nullopt), are passed over silently.
    if (SatellitePosition(fields[3]) != target) return;
    RawTransponder raw = RawOf(fields, lineNumber);
    std::string name(NameField(fields[0]));
    // Restores the colons that VDR wrote as "|".
    std::replace(name.begin(), name.end(), '|', ':');
    std::string why;
    std::optional<std::string> cp1252 = import_reading::ProgrammeName(name, why);
    if (!cp1252) {
      collector.Skip(raw.Where() + ": " + why);
      return;
    }
    // A programme is recorded only when the collector yields a transponder for the line.
    if (const auto t = collector.Add(raw)) source.Programmes.push_back({*t, std::move(*cp1252)});
  });
  return source;
}

}  // namespace mxv
