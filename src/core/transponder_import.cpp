#include "core/transponder_import.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/cp1252.h"
#include "platform/shown_text.h"

namespace mxv {
namespace {

// The longest file name, in bytes, that Linux file systems take.
constexpr std::size_t kMaxFileNameBytes = 255;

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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// By hand: find_first_not_of looks each character up in the set, and the reader
// trims every line of a source.
std::string_view Trim(std::string_view s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && IsBlank(s[first])) ++first;
  while (last > first && IsBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of at most 15 digits, so it never overflows.
std::optional<long long> ParseCount(std::string_view s) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  if (!AllDigits(s) || s.size() > 15) return std::nullopt;
  long long v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return negative ? -v : v;
}

std::string KiloText(std::optional<long long> perSecond) {
  if (!perSecond || *perSecond <= 0) return "";
  return std::to_string((*perSecond + 500) / 1000);
}

// Equal ignoring the letter case of a-z (key is upper case).
bool SameLetters(std::string_view text, std::string_view key) {
  if (text.size() != key.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != key[i]) return false;
  }
  return true;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Checks one entry: usable ones go to the source, the others to its report.
class Collector {
 public:
  explicit Collector(ImportSource& source) : source_(source) {}

  void Add(RawTransponder& raw) {
    const char pol = raw.Polarisation ? raw.Polarisation : '?';
    if (!raw.FrequencyKhz || *raw.FrequencyKhz <= 0) {
      Skip(raw.Where() + ": no frequency");
      return;
    }
    const long long mhz = (*raw.FrequencyKhz + 500) / 1000;
    const auto what = [&] {
      return raw.Where() + " (" + std::to_string(mhz) + " MHz " + pol + ")";
    };
    if (!raw.Polarisation) {
      Skip(what() + ": no polarisation");
    } else if (raw.Polarisation == 'L' || raw.Polarisation == 'R') {
      Skip(what() + ": circular polarisation, the converter's LNBs are linear");
    } else if (mhz < kImportLowestMhz || mhz > kImportHighestMhz) {
      Skip(what() + ": outside the Ku band of the converter's LNBs (10700 to 12750 MHz)");
    } else if (Seen(static_cast<int>(mhz), raw.Polarisation)) {
      Skip(what() + ": duplicate of an earlier entry");
    } else {
      source_.Transponders.push_back({static_cast<int>(mhz), raw.Polarisation,
                                      std::move(raw.SymbolRate), std::move(raw.Fec),
                                      std::move(raw.SystemModulation)});
    }
  }

 private:
  void Skip(std::string text) { source_.Skipped.push_back(std::move(text)); }

  ImportSource& source_;
  // Marks a usable frequency and polarisation; true when it was marked before.
  bool Seen(int mhz, char pol) {
    const auto slot = static_cast<std::size_t>((mhz - kImportLowestMhz) * 2 + (pol == 'V'));
    const bool before = seen_[slot];
    seen_[slot] = true;
    return before;
  }

  std::vector<bool> seen_ = std::vector<bool>((kImportHighestMhz - kImportLowestMhz + 1) * 2);
};

// ---------------------------------------------------------------------------
// dvbv5 scan tables

char ScanPolarisation(std::string_view v) {
  v = Trim(v);
  if (SameLetters(v, "HORIZONTAL") || SameLetters(v, "H")) return 'H';
  if (SameLetters(v, "VERTICAL") || SameLetters(v, "V")) return 'V';
  if (SameLetters(v, "LEFT") || SameLetters(v, "L")) return 'L';
  if (SameLetters(v, "RIGHT") || SameLetters(v, "R")) return 'R';
  return 0;
}

std::string ScanSystem(std::string_view v) {
  const std::string u = Upper(Trim(v));
  if (u == "DVBS") return "DVB-S";
  if (u == "DVBS2") return "DVB-S2";
  return std::string(Trim(v));
}

// "PSK/8" as receivers write it: "8PSK".
std::string ScanModulation(std::string_view v) {
  const std::string u = Upper(Trim(v));
  const auto slash = u.find('/');
  if (slash != std::string::npos && AllDigits(std::string_view(u).substr(slash + 1))) {
    return u.substr(slash + 1) + u.substr(0, slash);
  }
  return u;
}

// A [CHANNEL] block as read: views into the source, made into text once the
// block ends, so a line costs no copy.
struct ScanBlock {
  long long Line = 0;
  std::string_view Frequency, Polarisation, SymbolRate, Fec;
  std::string_view System, Modulation;  // empty: DVB-S, QPSK
};

void FinishScanBlock(std::optional<ScanBlock>& block, Collector& collector) {
  if (!block) return;
  RawTransponder raw;
  raw.WherePrefix = "[CHANNEL] at line ";
  raw.WhereLine = block->Line;
  if (!block->Frequency.empty()) raw.FrequencyKhz = ParseCount(block->Frequency);
  raw.Polarisation = ScanPolarisation(block->Polarisation);
  if (!block->SymbolRate.empty()) raw.SymbolRate = KiloText(ParseCount(block->SymbolRate));
  raw.Fec = Upper(block->Fec);
  raw.SystemModulation = block->System.empty() ? std::string("DVB-S") : ScanSystem(block->System);
  raw.SystemModulation += ' ';
  raw.SystemModulation +=
      block->Modulation.empty() ? std::string("QPSK") : ScanModulation(block->Modulation);
  collector.Add(raw);
  block.reset();
}

// ---------------------------------------------------------------------------
// satellites.xml

std::string XmlFec(std::string_view v) {
  static const std::map<std::string, std::string, std::less<>> kFec = {
      {"0", "AUTO"}, {"1", "1/2"}, {"2", "2/3"}, {"3", "3/4"},  {"4", "5/6"},  {"5", "7/8"},
      {"6", "8/9"},  {"7", "3/5"}, {"8", "4/5"}, {"9", "9/10"}, {"15", "NONE"}};
  const auto it = kFec.find(Trim(v));
  return it != kFec.end() ? it->second : "AUTO";
}

std::string XmlSystemModulation(std::string_view system, std::string_view modulation) {
  static const std::map<std::string, std::string, std::less<>> kModulation = {
      {"0", "AUTO"},  {"1", "QPSK"},   {"2", "8PSK"},
      {"3", "QAM16"}, {"4", "16APSK"}, {"5", "32APSK"}};
  const std::string sys = Trim(system) == "1" ? "DVB-S2" : "DVB-S";
  const auto it = kModulation.find(Trim(modulation));
  return sys + " " + (it != kModulation.end() ? it->second : std::string("QPSK"));
}

char XmlPolarisation(std::string_view v) {
  const std::string_view t = Trim(v);
  if (t == "0") return 'H';
  if (t == "1") return 'V';
  if (t == "2") return 'L';
  if (t == "3") return 'R';
  return 0;
}

struct XmlState {
  XML_Parser Parser = nullptr;
  int Target = 0;
  int Depth = 0;
  int SatDepth = -1;   // depth of the chosen <sat> while inside it
  bool Found = false;  // the chosen <sat> was seen (only the first one counts)
  bool AnySat = false;
  ImportSource* Source = nullptr;
  std::unique_ptr<Collector> Out;
};

const char* Attribute(const XML_Char** attrs, std::string_view name) {
  for (int i = 0; attrs[i] != nullptr; i += 2) {
    if (name == attrs[i]) return attrs[i + 1];
  }
  return nullptr;
}

bool SamePosition(int a, int target) {
  // Some files write a west position as 3600 minus its tenths.
  return a == target || (target < 0 && a == 3600 + target);
}

void XMLCALL XmlStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto& s = *static_cast<XmlState*>(data);
  ++s.Depth;
  const std::string_view element(name);
  if (element == "sat") {
    s.AnySat = true;
    const char* position = Attribute(attrs, "position");
    const auto p = position ? ParseCount(position) : std::nullopt;
    if (!s.Found && s.SatDepth < 0 && p && SamePosition(static_cast<int>(*p), s.Target)) {
      s.Found = true;
      s.SatDepth = s.Depth;
      const char* satName = Attribute(attrs, "name");
      s.Source->SatelliteName = satName ? satName : "";
    }
  } else if (element == "transponder" && s.SatDepth >= 0) {
    RawTransponder raw;
    raw.WhereLine = static_cast<long long>(XML_GetCurrentLineNumber(s.Parser));
    const char* v = Attribute(attrs, "frequency");
    if (v) raw.FrequencyKhz = ParseCount(v);
    v = Attribute(attrs, "polarization");
    raw.Polarisation = v ? XmlPolarisation(v) : 0;
    v = Attribute(attrs, "symbol_rate");
    raw.SymbolRate = v ? KiloText(ParseCount(v)) : "";
    v = Attribute(attrs, "fec_inner");
    raw.Fec = XmlFec(v ? v : "0");
    const char* system = Attribute(attrs, "system");
    const char* modulation = Attribute(attrs, "modulation");
    raw.SystemModulation =
        XmlSystemModulation(system ? system : "0", modulation ? modulation : "1");
    s.Out->Add(raw);
  }
}

void XMLCALL XmlEnd(void* data, const XML_Char*) {
  auto& s = *static_cast<XmlState*>(data);
  if (s.Depth == s.SatDepth) s.SatDepth = -1;
  --s.Depth;
}

struct ParserDeleter {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

// ---------------------------------------------------------------------------
// The merge

struct ListLine {
  std::string_view Raw;  // without the line feed; a CR stays
  bool Transponder = false;
  std::pair<int, char> Key{};
};

bool EndsWithCr(std::string_view s) { return !s.empty() && s.back() == '\r'; }

// A transponder line as the catalogue reads it, with H or V.
void Classify(ListLine& line) {
  std::string_view c = line.Raw;
  if (EndsWithCr(line.Raw)) c.remove_suffix(1);
  if (c.empty() || c[0] == '#' || c[0] == '\t') return;
  const auto tab = c.find('\t');
  if (tab == std::string_view::npos) return;
  const std::string_view pol = c.substr(tab + 1, c.find('\t', tab + 1) - tab - 1);
  if (pol.size() != 1 || !(SameLetters(pol, "H") || SameLetters(pol, "V"))) return;
  int value = 0;
  int digits = 0;
  for (char ch : c.substr(0, tab)) {
    if (ch == '.' || ch == ',') continue;
    if (ch < '0' || ch > '9' || ++digits > 9) return;
    value = value * 10 + (ch - '0');
  }
  if (digits == 0) return;
  line.Transponder = true;
  line.Key = {value, SameLetters(pol, "H") ? 'H' : 'V'};
}

void AppendColumns(std::string& out, const ImportedTransponder& t) {
  out.append(t.SymbolRate).append(1, '\t').append(t.Fec).append(1, '\t').append(t.SystemModulation);
}

// Appends a transponder line with its imported columns refreshed and the rest kept.
void AppendRefreshed(std::string& out, std::string_view raw, const ImportedTransponder& t) {
  const bool cr = EndsWithCr(raw);
  const std::string_view body = raw.substr(0, raw.size() - (cr ? 1 : 0));
  // The end of the column that starts at from: its tab or the end of the line.
  const auto columnEnd = [body](std::size_t from) {
    return std::min(body.find('\t', from), body.size());
  };
  const std::size_t afterPol = columnEnd(columnEnd(0) + 1);
  std::size_t keepFrom = afterPol;  // the kept free text, with its leading tab
  // An imported line has the system in its fifth column: those three columns are
  // replaced. A hand-made one gets the imported columns ahead of its own free text.
  if (afterPol < body.size()) {
    const std::size_t afterRate = columnEnd(afterPol + 1);
    const std::size_t afterFec = afterRate < body.size() ? columnEnd(afterRate + 1) : body.size();
    if (afterFec < body.size() && body.substr(afterFec + 1).starts_with("DVB-S")) {
      keepFrom = columnEnd(afterFec + 1);
    }
  }
  out.append(body.substr(0, afterPol)).append(1, '\t');
  AppendColumns(out, t);
  out.append(body.substr(keepFrom));
  if (cr) out += '\r';
}

void AppendNew(std::string& out, const ImportedTransponder& t, bool cr) {
  char frequency[16];
  const auto end = std::to_chars(frequency, frequency + sizeof frequency, t.FrequencyMhz).ptr;
  out.append(frequency, end).append(1, '\t').append(1, t.Polarisation).append(1, '\t');
  AppendColumns(out, t);
  if (cr) out += '\r';
}

// The source's transponders by frequency and polarisation: every usable one lies
// in the Ku band, so a slot per MHz and polarisation finds one without a search.
class KuSlots {
 public:
  static constexpr std::size_t kCount = (kImportHighestMhz - kImportLowestMhz + 1) * 2;
  static std::optional<std::size_t> Slot(std::pair<int, char> key) {
    if (key.first < kImportLowestMhz || key.first > kImportHighestMhz) return std::nullopt;
    return static_cast<std::size_t>((key.first - kImportLowestMhz) * 2 + (key.second == 'V'));
  }
  static std::pair<int, char> Key(std::size_t slot) {
    return {kImportLowestMhz + static_cast<int>(slot / 2), slot % 2 ? 'V' : 'H'};
  }
};

}  // namespace

std::string ImportedTransponder::Columns() const {
  std::string out;
  AppendColumns(out, *this);
  return out;
}

SourceFormat DetectSourceFormat(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::string_view t = Trim(bytes);
  if (!t.empty() && t[0] == '<') return SourceFormat::kSatellitesXml;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto end = std::min(bytes.find('\n', pos), bytes.size());
    const std::string_view line = Trim(bytes.substr(pos, end - pos));
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
      return SourceFormat::kScanTable;
    pos = end + 1;
  }
  throw ImportError("The source is neither a dvbv5 scan table nor a satellites.xml file.");
}

ImportSource ReadScanTable(std::string_view bytes) {
  ImportSource source;
  // A [CHANNEL] block takes some 150 bytes, and the Ku band holds at most 4,102
  // distinct transponders: no regrowth on the way, and no more than they need.
  source.Transponders.reserve(std::min<std::size_t>(
      bytes.size() / 128 + 1, (kImportHighestMhz - kImportLowestMhz + 1) * 2));
  Collector collector(source);
  std::optional<ScanBlock> block;
  bool anyBlock = false;
  std::size_t pos = 0;
  int lineNumber = 0;
  while (pos < bytes.size()) {
    const auto end = std::min(bytes.find('\n', pos), bytes.size());
    const std::string_view line = Trim(bytes.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      FinishScanBlock(block, collector);
      block.emplace();
      block->Line = lineNumber;
      anyBlock = true;
      continue;
    }
    if (!block) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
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
        if (SameLetters(key, "MODULATION")) block->Modulation = value;
        break;
      default:
        break;
    }
  }
  FinishScanBlock(block, collector);
  if (!anyBlock)
    throw ImportError("The source is not a dvbv5 scan table: it has no [CHANNEL] block.");
  return source;
}

std::optional<int> ParseOrbitalPosition(const std::string& position) {
  std::string_view s = Trim(position);
  if (s.empty()) return std::nullopt;
  int sign = 1;
  const char last = static_cast<char>(Upper(s.substr(s.size() - 1))[0]);
  if (last == 'E' || last == 'W') {
    sign = last == 'W' ? -1 : 1;
    s.remove_suffix(1);
  }
  const auto dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view tenth = dot == s.npos ? std::string_view("0") : s.substr(dot + 1);
  if (!AllDigits(whole) || whole.size() > 3 || tenth.size() != 1 || !AllDigits(tenth)) {
    return std::nullopt;
  }
  const int value = std::stoi(std::string(whole)) * 10 + (tenth[0] - '0');
  if (value > 1800) return std::nullopt;
  return sign * value;
}

ImportSource ReadSatellitesXml(std::string_view bytes, const std::string& position) {
  const std::optional<int> target = ParseOrbitalPosition(position);
  if (!target) throw ImportError("\"" + position + "\" is not a satellite position such as 19.2E.");
  ImportSource source;
  XmlState state;
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
  if (!parser) throw ImportError("The XML parser could not start.");
  state.Parser = parser.get();
  state.Target = *target;
  state.Source = &source;
  state.Out = std::make_unique<Collector>(source);
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), XmlStart, XmlEnd);
  // XML_Parse takes an int length: feed large input in pieces.
  constexpr std::size_t kPiece = 1 << 20;
  std::size_t pos = 0;
  do {
    const std::size_t n = std::min(kPiece, bytes.size() - pos);
    const bool final = pos + n == bytes.size();
    if (XML_Parse(parser.get(), bytes.data() + pos, static_cast<int>(n), final) != XML_STATUS_OK) {
      throw ImportError("The XML source is broken at line " +
                        std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                        XML_ErrorString(XML_GetErrorCode(parser.get())) + ".");
    }
    pos += n;
  } while (pos < bytes.size());
  if (!state.AnySat)
    throw ImportError("The XML source is not a satellites.xml file: it has no <sat>.");
  if (!state.Found)
    throw ImportError("The satellite position " + position + " is not in the file.");
  return source;
}

std::string ListNameProblem(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return "The list name is empty or not a name.";
  // The name may come from the source file: the message shows only its start.
  const std::string shown = "The list name \"" + ShownText(name) + "\"";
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

MergeResult MergeTransponderList(const std::optional<std::string>& existing,
                                 const ImportSource& source, const MergeOptions& options) {
  MergeResult result;
  std::string newListComment;
  bool crlf = true;
  bool finalEol = true;
  if (existing && !existing->empty()) {
    const std::string& bytes = *existing;
    const auto firstLf = bytes.find('\n');
    crlf = firstLf != std::string::npos && firstLf > 0 && bytes[firstLf - 1] == '\r';
    finalEol = bytes.back() == '\n';
  } else if (!existing) {
    newListComment = "# " + Utf8ToCp1252(options.NewListComment) + "\r";
  }
  // The list's lines, visited in order and never held: a list of millions of
  // lines costs no entry for each. A new list has the comment line alone.
  const auto forEachLine = [&](auto&& visit) {
    if (!existing) {
      visit(std::size_t{0}, ListLine{newListComment});
      return;
    }
    const std::string_view bytes = *existing;
    std::size_t pos = 0;
    for (std::size_t i = 0; pos < bytes.size(); ++i) {
      const auto end = std::min(bytes.find('\n', pos), bytes.size());
      ListLine line{bytes.substr(pos, end - pos)};
      Classify(line);
      visit(i, line);
      pos = end + 1;
    }
  };

  // The reader keeps one entry per frequency and polarisation; should a caller
  // hand in more, the last one wins.
  std::vector<const ImportedTransponder*> wanted(KuSlots::kCount);
  for (const ImportedTransponder& t : source.Transponders) {
    if (const auto slot = KuSlots::Slot({t.FrequencyMhz, t.Polarisation})) wanted[*slot] = &t;
  }
  const auto wantedFor = [&](const ListLine& line) -> const ImportedTransponder* {
    if (!line.Transponder) return nullptr;
    const auto slot = KuSlots::Slot(line.Key);
    return slot ? wanted[*slot] : nullptr;
  };
  // Whether a line goes: a pruned transponder line and the description lines
  // after it. Called for every line in order.
  bool removing = false;
  const auto removed = [&](const ListLine& line) {
    if (line.Transponder) {
      removing = options.Prune && wantedFor(line) == nullptr;
    } else if (!line.Raw.starts_with('\t')) {
      removing = false;
    }
    return removing;
  };

  std::size_t lineCount = 0;
  std::vector<bool> matched(KuSlots::kCount);
  forEachLine([&](std::size_t, const ListLine& line) {
    ++lineCount;
    if (!line.Transponder) return;
    if (wantedFor(line)) {
      const std::size_t slot = *KuSlots::Slot(line.Key);
      if (!matched[slot]) ++result.Updated;
      matched[slot] = true;
    } else if (options.Prune) {
      ++result.Pruned;
    } else {
      ++result.Kept;
    }
  });

  // New lines go before the first remaining transponder line that sorts after
  // them, else after the last transponder line and its description lines.
  // Visited in line order, the first remaining line above a new key is its
  // place; the new keys still without one are always those from some key on.
  struct Insert {
    std::size_t At = 0;  // the new line goes ahead of that line
    const ImportedTransponder* Transponder = nullptr;
  };
  std::vector<Insert> inserts;
  std::vector<std::pair<int, char>> newKeys;
  for (std::size_t slot = 0; slot < KuSlots::kCount; ++slot) {
    if (!wanted[slot] || matched[slot]) continue;
    inserts.push_back({lineCount, wanted[slot]});
    newKeys.push_back(KuSlots::Key(slot));
    ++result.Added;
  }
  std::size_t placed = 0;
  std::size_t afterLast = lineCount;
  bool inLastRun = false;  // within the description lines of a remaining transponder line
  removing = false;
  forEachLine([&](std::size_t i, const ListLine& line) {
    const bool gone = removed(line);
    if (line.Transponder && !gone) {
      for (; placed < newKeys.size() && newKeys[placed] < line.Key; ++placed)
        inserts[placed].At = i;
      afterLast = i + 1;
      inLastRun = true;
    } else if (inLastRun && line.Raw.starts_with('\t')) {
      afterLast = i + 1;
    } else {
      inLastRun = false;
    }
  });
  for (; placed < inserts.size(); ++placed) inserts[placed].At = afterLast;

  // The bytes, written once: kept lines as they are, refreshed lines with their
  // new columns, new lines in their places (in line order, as made).
  std::string& out = result.ListBytes;
  out.reserve((existing ? existing->size() : 0) + newListComment.size() + inserts.size() * 48 + 64);
  bool first = true;
  const auto lineEnd = [&] {
    if (!first) out += '\n';
    first = false;
  };
  auto next = inserts.begin();
  const auto insertUpTo = [&](std::size_t i) {
    for (; next != inserts.end() && next->At == i; ++next) {
      lineEnd();
      AppendNew(out, *next->Transponder, crlf);
    }
  };
  removing = false;
  forEachLine([&](std::size_t i, const ListLine& line) {
    insertUpTo(i);
    if (removed(line)) return;
    lineEnd();
    if (const ImportedTransponder* t = wantedFor(line)) {
      AppendRefreshed(out, line.Raw, *t);
    } else {
      out.append(line.Raw);
    }
  });
  insertUpTo(lineCount);
  if (!first && finalEol) out += '\n';

  result.Skipped = static_cast<int>(source.Skipped.size());
  for (const std::string& s : source.Skipped) result.Report.push_back("skipped: " + s);
  result.Report.push_back("added " + std::to_string(result.Added) + ", updated " +
                          std::to_string(result.Updated) + ", kept " + std::to_string(result.Kept) +
                          ", pruned " + std::to_string(result.Pruned) + ", skipped " +
                          std::to_string(result.Skipped));
  return result;
}

}  // namespace mxv
