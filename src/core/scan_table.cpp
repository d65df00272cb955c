// dvbv5 scan tables and channel files: [NAME] blocks of KEY = VALUE lines.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/import_reading.h"
#include "core/transponder_import.h"
#include "platform/line_feed.h"

namespace mxv {
namespace {

using import_reading::AllDigits;
using import_reading::Collector;
using import_reading::KiloText;
using import_reading::ParseCount;
using import_reading::RawTransponder;
using import_reading::SameLetters;
using import_reading::Upper;

inline std::uint64_t Word(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

char ScanPolarisation(std::string_view v) {
  v = Trim(v, Blanks::kWhitespace);
  // The names as dvbv5 writes them, in either letter case: as the entries of
  // a table take turns between the two, they are told apart by compares, not
  // by branches. A letter or'ed with 0x20 is its lower case, and no other byte
  // becomes a lower-case letter so.
  if (v.size() >= 8) {
    constexpr std::uint64_t kLower = 0x2020202020202020;
    const std::uint64_t head = Word(v.data()) | kLower;
    const std::uint64_t tail = Word(v.data() + v.size() - 8) | kLower;
    const bool horizontal = v.size() == 10 && head == Word("horizont") && tail == Word("rizontal");
    const bool vertical = v.size() == 8 && head == Word("vertical");
    return static_cast<char>(horizontal * 'H' + vertical * 'V');
  }
  // The length tells the one name a shorter value can be.
  switch (v.size()) {
    case 1: {
      const char c = v[0] >= 'a' && v[0] <= 'z' ? static_cast<char>(v[0] - 'a' + 'A') : v[0];
      return c == 'H' || c == 'V' || c == 'L' || c == 'R' ? c : 0;
    }
    case 4:
      return SameLetters(v, "LEFT") ? 'L' : 0;
    case 5:
      return SameLetters(v, "RIGHT") ? 'R' : 0;
    default:
      return 0;
  }
}

// Which value of a block a key names.
enum class ScanKey {
  kNone,
  kFrequency,
  kPolarisation,
  kSymbolRate,
  kFec,
  kSystem,
  kModulation,
  kServiceId
};

// A [CHANNEL] block as read: views into the source, made into text once the
// block ends, so a line costs no copy.
struct ScanBlock {
  long long Line = 0;
  std::string_view Name;  // between the brackets
  bool ServiceId = false;
  std::string_view Frequency, Polarisation, SymbolRate, Fec;
  std::string_view System, Modulation;  // empty: DVB-S, QPSK
};

// Writes [from, from + n) to to, a-z in upper case.
void PutUpper(const char* from, std::size_t n, char* to) {
  for (std::size_t i = 0; i < n; ++i) {
    const char c = from[i];
    to[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

// The system and the modulation as a list writes them: "DVBS" and "DVBS2" as
// "DVB-S" and "DVB-S2", any other system as it stands; the modulation "PSK/8"
// as receivers write it: "8PSK", and upper case; empty ones as "DVB-S QPSK".
std::string SystemModulationOf(std::string_view system, std::string_view modulation) {
  system = Trim(system, Blanks::kWhitespace);
  modulation = Trim(modulation, Blanks::kWhitespace);
  if (system.empty() || SameLetters(system, "DVBS")) {
    system = "DVB-S";
  } else if (SameLetters(system, "DVBS2")) {
    system = "DVB-S2";
  }
  std::string_view digits;
  if (modulation.empty()) {
    modulation = "QPSK";
  } else {
    std::size_t slash = 0;  // a few bytes: looked for by hand
    while (slash < modulation.size() && modulation[slash] != '/') ++slash;
    if (slash < modulation.size() && AllDigits(modulation.substr(slash + 1))) {
      digits = modulation.substr(slash + 1);
      modulation = modulation.substr(0, slash);
    }
  }
  // Made in one go: the usual columns fit the string's own room, so a block
  // costs no allocation and no more than one copy of them.
  std::string sm(system.size() + 1 + digits.size() + modulation.size(), ' ');
  char* to = sm.data();
  for (const char c : system) *to++ = c;
  ++to;  // the space
  for (const char c : digits) *to++ = c;
  PutUpper(modulation.data(), modulation.size(), to);
  return sm;
}

// The symbol rate and the system and modulation columns of the block before,
// kept with the values they were made from: the blocks of a table mostly
// share them, and a copy costs less than making them again.
struct LastColumns {
  std::optional<std::string_view> RateFrom;
  std::string RateText;
  std::optional<std::pair<std::string_view, std::string_view>> SystemModulationFrom;
  std::string SystemModulationText;

  std::string SymbolRate(std::string_view rate) {
    if (RateFrom != rate) {
      RateFrom = rate;
      RateText = rate.empty() ? std::string() : KiloText(ParseCount(rate));
    }
    return RateText;
  }
  std::string SystemModulation(std::string_view system, std::string_view modulation) {
    if (SystemModulationFrom != std::pair(system, modulation)) {
      SystemModulationFrom = std::pair(system, modulation);
      SystemModulationText = SystemModulationOf(system, modulation);
    }
    return SystemModulationText;
  }
};

RawTransponder RawOf(const ScanBlock& block, LastColumns& last) {
  return RawTransponder{
      "[CHANNEL] at line ",
      block.Line,
      block.Frequency.empty() ? std::nullopt : ParseCount(block.Frequency),
      ScanPolarisation(block.Polarisation),
      last.SymbolRate(block.SymbolRate),
      Upper(block.Fec),
      last.SystemModulation(block.System, block.Modulation),
  };
}

// Within a line: the blanks that a line's ends and a key's or value's ends
// shed. A line feed ends the line before it could be one.
inline bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A name of a key a block uses (of eight bytes or more), as compared: its
// first and its last eight bytes, the letters in lower case and marked with
// 0x20 in the case mask. A byte of the text or'ed with the mask is then the
// pattern's byte where the name has it in either case, and only there.
struct KeyPattern {
  ScanKey Key = ScanKey::kNone;
  std::size_t Size = 0;
  std::array<char, 8> Head{}, HeadCase{}, Tail{}, TailCase{};
};

constexpr KeyPattern PatternOf(std::string_view name, ScanKey key) {
  KeyPattern k;
  k.Key = key;
  k.Size = name.size();
  for (std::size_t i = 0; i < 8; ++i) {
    const auto put = [](char c, char& folded, char& mask) {
      const bool letter = c >= 'A' && c <= 'Z';
      folded = letter ? static_cast<char>(c + 'a' - 'A') : c;
      mask = letter ? 0x20 : 0;
    };
    put(name[i], k.Head[i], k.HeadCase[i]);
    put(name[name.size() - 8 + i], k.Tail[i], k.TailCase[i]);
  }
  return k;
}

// Indexed by kKeyByFirst; the second 'S' name is picked by its second letter.
constexpr std::size_t kSymbolRateSlot = 6;
constexpr std::size_t kServiceIdSlot = 7;
constexpr std::array<KeyPattern, 8> kKeyPatterns{{
    {},
    PatternOf("DELIVERY_SYSTEM", ScanKey::kSystem),
    PatternOf("FREQUENCY", ScanKey::kFrequency),
    PatternOf("INNER_FEC", ScanKey::kFec),
    PatternOf("MODULATION", ScanKey::kModulation),
    PatternOf("POLARIZATION", ScanKey::kPolarisation),
    PatternOf("SYMBOL_RATE", ScanKey::kSymbolRate),
    PatternOf("SERVICE_ID", ScanKey::kServiceId),
}};
// The slot of the name a line's first byte can begin, 0 for none.
constexpr std::array<std::uint8_t, 256> kKeyByFirst = [] {
  std::array<std::uint8_t, 256> first{};
  for (std::size_t i = 1; i <= kSymbolRateSlot; ++i) {
    const std::size_t upper = static_cast<unsigned char>(kKeyPatterns[i].Head[0] - ('a' - 'A'));
    first[upper] = first[upper + ('a' - 'A')] = static_cast<std::uint8_t>(i);
  }
  return first;
}();

// The key of the line at p (its blanks passed), which ends at end, with p
// moved past its '='; kNone for a line of no key a block uses. A key is what
// stands before the first '=', without blanks at its end: as no name holds a
// '=' or ends in a blank, a name followed by blanks and the '=' is the key.
// A line costs a look-up by its first byte and two compares of eight bytes,
// whatever its key and its letter case.
inline ScanKey KeyOf(const char*& p, const char* end) {
  std::size_t slot = kKeyByFirst[static_cast<unsigned char>(*p)];
  if (slot == 0) return ScanKey::kNone;
  if (slot == kSymbolRateSlot && end - p > 1 && (p[1] == 'E' || p[1] == 'e')) {
    slot = kServiceIdSlot;
  }
  const KeyPattern& k = kKeyPatterns[slot];
  // Longer than the name, so that the name's bytes are the line's.
  if (static_cast<std::size_t>(end - p) <= k.Size) return ScanKey::kNone;
  // Both words compared without a branch between them: keys are read by the
  // thousand, and which one a line holds is no pattern a predictor learns.
  const int head = (Word(p) | Word(k.HeadCase.data())) == Word(k.Head.data());
  const int tail = (Word(p + k.Size - 8) | Word(k.TailCase.data())) == Word(k.Tail.data());
  const bool same = (head & tail) != 0;
  if (!same) return ScanKey::kNone;
  const char* q = p + k.Size;
  while (q < end && IsLineBlank(*q)) ++q;
  if (q == end || *q != '=') return ScanKey::kNone;
  p = q + 1;
  return k.Key;
}

// Calls finish with every block, in order; false when the bytes hold none.
// A line is read from its start as far as its kind needs: a key by the names
// a block uses, a line of none not at all past its first letter.
template <typename Finish>
bool ForEachScanBlock(std::string_view bytes, Finish&& finish) {
  std::optional<ScanBlock> block;
  bool anyBlock = false;
  int lineNumber = 0;
  LineFeeds feeds(bytes);
  for (std::string_view line; feeds.NextLine(line);) {
    // The line [p, e).
    const char* p = line.data();
    const char* e = p + line.size();
    ++lineNumber;
    while (p < e && IsLineBlank(*p)) ++p;
    if (p == e) continue;
    if (*p == '[') {
      while (IsLineBlank(e[-1])) --e;  // stops at the '[' at the latest
      // A header when it ends in ']' too; else a line of no key a block uses.
      if (e[-1] == ']') {
        if (block) finish(*block);
        block.emplace();
        block->Line = lineNumber;
        block->Name = std::string_view(p + 1, static_cast<std::size_t>(e - p - 2));
        anyBlock = true;
      }
      continue;
    }
    if (!block) continue;
    const ScanKey key = KeyOf(p, e);
    if (key == ScanKey::kNone) continue;
    while (p < e && IsLineBlank(*p)) ++p;
    while (e > p && IsLineBlank(e[-1])) --e;
    const std::string_view value(p, static_cast<std::size_t>(e - p));
    switch (key) {
      case ScanKey::kFrequency:
        block->Frequency = value;
        break;
      case ScanKey::kPolarisation:
        block->Polarisation = value;
        break;
      case ScanKey::kSymbolRate:
        block->SymbolRate = value;
        break;
      case ScanKey::kFec:
        block->Fec = value;
        break;
      case ScanKey::kSystem:
        block->System = value;
        break;
      case ScanKey::kModulation:
        block->Modulation = value;
        break;
      case ScanKey::kServiceId:
        block->ServiceId = true;
        break;
      case ScanKey::kNone:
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
  LastColumns last;
  const bool anyBlock = ForEachScanBlock(bytes, [&](const ScanBlock& block) {
    RawTransponder raw = RawOf(block, last);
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
  LastColumns last;
  const bool anyBlock = ForEachScanBlock(bytes, [&](const ScanBlock& block) {
    RawTransponder raw = RawOf(block, last);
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
