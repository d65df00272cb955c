// dvbv5 scan tables and channel files: [NAME] blocks of KEY = VALUE lines.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/import_reading.h"
#include "core/transponder_import.h"

namespace mxv {
namespace {

using import_reading::AllDigits;
using import_reading::Collector;
using import_reading::KiloText;
using import_reading::ParseCount;
using import_reading::RawTransponder;
using import_reading::SameLetters;
using import_reading::Upper;

char ScanPolarisation(std::string_view v) {
  v = Trim(v, Blanks::kWhitespace);
  if (SameLetters(v, "HORIZONTAL") || SameLetters(v, "H")) return 'H';
  if (SameLetters(v, "VERTICAL") || SameLetters(v, "V")) return 'V';
  if (SameLetters(v, "LEFT") || SameLetters(v, "L")) return 'L';
  if (SameLetters(v, "RIGHT") || SameLetters(v, "R")) return 'R';
  return 0;
}

// "DVBS" and "DVBS2" as lists write them; anything else as it stands.
void AppendScanSystem(std::string_view v, std::string& out) {
  v = Trim(v, Blanks::kWhitespace);
  if (SameLetters(v, "DVBS")) {
    out += "DVB-S";
  } else if (SameLetters(v, "DVBS2")) {
    out += "DVB-S2";
  } else {
    out += v;
  }
}

// "PSK/8" as receivers write it: "8PSK"; upper case.
void AppendScanModulation(std::string_view v, std::string& out) {
  v = Trim(v, Blanks::kWhitespace);
  const auto slash = v.find('/');
  if (slash != std::string_view::npos && AllDigits(v.substr(slash + 1))) {
    out += v.substr(slash + 1);
    v = v.substr(0, slash);
  }
  const std::size_t from = out.size();
  out += v;
  for (std::size_t i = from; i < out.size(); ++i) {
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
  }
}

// A [CHANNEL] block as read: views into the source, made into text once the
// block ends, so a line costs no copy.
struct ScanBlock {
  long long Line = 0;
  std::string_view Name;  // between the brackets
  bool ServiceId = false;
  std::string_view Frequency, Polarisation, SymbolRate, Fec;
  std::string_view System, Modulation;  // empty: DVB-S, QPSK
};

RawTransponder RawOf(const ScanBlock& block) {
  RawTransponder raw;
  raw.WherePrefix = "[CHANNEL] at line ";
  raw.WhereLine = block.Line;
  if (!block.Frequency.empty()) raw.FrequencyKhz = ParseCount(block.Frequency);
  raw.Polarisation = ScanPolarisation(block.Polarisation);
  if (!block.SymbolRate.empty()) raw.SymbolRate = KiloText(ParseCount(block.SymbolRate));
  raw.Fec = Upper(block.Fec);
  // Built in place: a block costs no text but its own columns.
  std::string& sm = raw.SystemModulation;
  sm.reserve(block.System.size() + block.Modulation.size() + 8);
  if (block.System.empty()) {
    sm = "DVB-S";
  } else {
    AppendScanSystem(block.System, sm);
  }
  sm += ' ';
  if (block.Modulation.empty()) {
    sm += "QPSK";
  } else {
    AppendScanModulation(block.Modulation, sm);
  }
  return raw;
}

// Calls finish with every block, in order; false when the bytes hold none.
template <typename Finish>
bool ForEachScanBlock(std::string_view bytes, Finish&& finish) {
  std::optional<ScanBlock> block;
  bool anyBlock = false;
  std::size_t pos = 0;
  int lineNumber = 0;
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  while (pos < size) {
    const void* lf = std::memchr(data + pos, '\n', size - pos);
    const std::size_t end =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : size;
    std::size_t first = pos;
    while (first < end && IsBlank(data[first], Blanks::kWhitespace)) ++first;
    std::size_t last = end;
    while (last > first && IsBlank(data[last - 1], Blanks::kWhitespace)) --last;
    const std::string_view line(data + first, last - first);
    pos = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      if (block) finish(*block);
      block.emplace();
      block->Line = lineNumber;
      block->Name = line.substr(1, line.size() >= 2 ? line.size() - 2 : 0);
      anyBlock = true;
      continue;
    }
    if (!block) continue;
    // Keys are short: the '=' is looked for by hand.
    std::size_t eq = 0;
    while (eq < line.size() && line[eq] != '=') ++eq;
    if (eq == line.size()) continue;
    const std::string_view key = TrimRight(line.substr(0, eq), Blanks::kWhitespace);
    const std::string_view value = TrimLeft(line.substr(eq + 1), Blanks::kWhitespace);
    // The key's length picks the one or two names it can be.
    switch (key.size()) {
      case 9:
        if (SameLetters(key, "FREQUENCY")) {
          block->Frequency = value;
        } else if (SameLetters(key, "INNER_FEC")) {
          block->Fec = value;
        }
        break;
      case 12:
        if (SameLetters(key, "POLARIZATION")) block->Polarisation = value;
        break;
      case 11:
        if (SameLetters(key, "SYMBOL_RATE")) block->SymbolRate = value;
        break;
      case 15:
        if (SameLetters(key, "DELIVERY_SYSTEM")) block->System = value;
        break;
      case 10:
        if (SameLetters(key, "MODULATION")) {
          block->Modulation = value;
        } else if (SameLetters(key, "SERVICE_ID")) {
          block->ServiceId = true;
        }
        break;
      default:
        break;
    }
  }
  if (block) finish(*block);
  return anyBlock;
}

}  // namespace

ImportSource ReadScanTable(std::string_view bytes) {
  ImportSource source;
  // A [CHANNEL] block takes some 150 bytes, and the Ku band holds at most 4,102
  // distinct transponders: no regrowth on the way, and no more than they need.
  source.Transponders.reserve(std::min<std::size_t>(
      bytes.size() / 128 + 1, (kImportHighestMhz - kImportLowestMhz + 1) * 2));
  Collector collector(source);
  const bool anyBlock = ForEachScanBlock(bytes, [&](const ScanBlock& block) {
    RawTransponder raw = RawOf(block);
    collector.Add(raw);
  });
  if (!anyBlock)
    throw ImportError("The source is not a dvbv5 scan table: it has no [CHANNEL] block.");
  return source;
}

ImportSource ReadDvbv5Channels(std::string_view bytes) {
  ImportSource source;
  source.ChannelFile = true;
  Collector collector(source, true);
  const bool anyBlock = ForEachScanBlock(bytes, [&](const ScanBlock& block) {
    RawTransponder raw = RawOf(block);
    raw.WherePrefix = "block at line ";
    // dvbv5-scan writes a service without a name as [CHANNEL].
    std::string why = "no programme name";
    std::optional<std::string> name;
    if (!SameLetters(block.Name, "CHANNEL")) name = import_reading::ProgrammeName(block.Name, why);
    if (!name) {
      collector.Skip(raw.Where() + ": " + why);
      return;
    }
    if (const auto t = collector.Add(raw)) source.Programmes.push_back({*t, std::move(*name)});
  });
  if (!anyBlock)
    throw ImportError("The source is not a dvbv5 channel file: it has no [NAME] block.");
  return source;
}

bool import_reading::HoldsServiceIds(std::string_view bytes) {
  bool any = false;
  ForEachScanBlock(bytes, [&](const ScanBlock& block) { any = any || block.ServiceId; });
  return any;
}

}  // namespace mxv
