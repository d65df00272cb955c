// satellites.xml: the transponders of one <sat>, read with expat.
#include <expat.h>

#include <algorithm>
#include <map>
#include <memory>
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
using import_reading::Upper;

// An absent attribute is passed as "0" and becomes "AUTO", as does any code not in the table, such
// as 10.
std::string XmlFec(std::string_view v) {
  static const std::map<std::string, std::string, std::less<>> kFec = {
      {"0", "AUTO"}, {"1", "1/2"}, {"2", "2/3"}, {"3", "3/4"},  {"4", "5/6"},  {"5", "7/8"},
      {"6", "8/9"},  {"7", "3/5"}, {"8", "4/5"}, {"9", "9/10"}, {"15", "NONE"}};
  const auto it = kFec.find(Trim(v, Blanks::kWhitespace));
  return it != kFec.end() ? it->second : "AUTO";
}

// System "1" means DVB-S2 and any other value DVB-S; an unknown modulation code falls back to
// QPSK. For example, "1" and "2" give "DVB-S2 8PSK".
std::string XmlSystemModulation(std::string_view system, std::string_view modulation) {
  static const std::map<std::string, std::string, std::less<>> kModulation = {
      {"0", "AUTO"},  {"1", "QPSK"},   {"2", "8PSK"},
      {"3", "QAM16"}, {"4", "16APSK"}, {"5", "32APSK"}};
  const std::string sys = Trim(system, Blanks::kWhitespace) == "1" ? "DVB-S2" : "DVB-S";
  const auto it = kModulation.find(Trim(modulation, Blanks::kWhitespace));
  return sys + " " + (it != kModulation.end() ? it->second : std::string("QPSK"));
}

// Returns 0 for an unknown value; a missing attribute is also given 0 by the caller.
char XmlPolarisation(std::string_view v) {
  const std::string_view t = Trim(v, Blanks::kWhitespace);
  if (t == "0") return 'H';
  if (t == "1") return 'V';
  if (t == "2") return 'L';
  if (t == "3") return 'R';
  return 0;
}

// Shared by the two handlers through the parser's user data; Depth counts the elements open at the
// moment.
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

// Expat passes attributes as name and value in turn, ended by a null; the first match wins.
const char* Attribute(const XML_Char** attrs, std::string_view name) {
  for (int i = 0; attrs[i] != nullptr; i += 2) {
    if (name == attrs[i]) return attrs[i + 1];
  }
  return nullptr;
}

// For example, 30.0W is the target -300 and also matches 3300.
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
    // Only the first matching <sat> is taken; later ones at the same position are passed over,
    // though every <sat> sets AnySat.
    if (!s.Found && s.SatDepth < 0 && p && SamePosition(static_cast<int>(*p), s.Target)) {
      s.Found = true;
      s.SatDepth = s.Depth;
      const char* satName = Attribute(attrs, "name");
      s.Source->SatelliteName = satName ? satName : "";
    }
  } else if (element == "transponder" && s.SatDepth >= 0) {
    RawTransponder raw;
    // During a start callback expat's current line is that of the start tag.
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

// The compare comes before the decrement: an end tag sees the depth its start tag was given.
void XMLCALL XmlEnd(void* data, const XML_Char*) {
  auto& s = *static_cast<XmlState*>(data);
  if (s.Depth == s.SatDepth) s.SatDepth = -1;
  --s.Depth;
}

struct ParserDeleter {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

}  // namespace

// For example, "19.2E" gives 192, "0.5w" gives -5 and "19" gives 190; a missing letter counts as
// east.
std::optional<int> ParseOrbitalPosition(const std::string& position) {
  std::string_view s = Trim(position, Blanks::kWhitespace);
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
  // At most three whole digits and exactly one tenth digit, so "19.25" fails.
  if (!AllDigits(whole) || whole.size() > 3 || tenth.size() != 1 || !AllDigits(tenth)) {
    return std::nullopt;
  }
  const int value = std::stoi(std::string(whole)) * 10 + (tenth[0] - '0');
  // Anything above 180.0 degrees fails; 180.0 itself is kept.
  if (value > 1800) return std::nullopt;
  return sign * value;
}

ImportSource ReadSatellitesXml(std::string_view bytes, const std::string& position) {
  const std::optional<int> target = ParseOrbitalPosition(position);
  if (!target) throw ImportError("\"" + position + "\" is not a satellite position such as 19.2E.");
  ImportSource source;
  XmlState state;
  // The deleter frees the parser on every way out, the thrown errors included.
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
    // Pieces of 1 MiB, the last one marked final; the do-while gives even empty input one final
    // call, which ends the parse.
    const std::size_t n = std::min(kPiece, bytes.size() - pos);
    const bool final = pos + n == bytes.size();
    if (XML_Parse(parser.get(), bytes.data() + pos, static_cast<int>(n), final) != XML_STATUS_OK) {
      throw ImportError("The XML source is broken at line " +
                        std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                        XML_ErrorString(XML_GetErrorCode(parser.get())) + ".");
    }
    pos += n;
  } while (pos < bytes.size());
  // The missing-<sat> check comes first, so a file of another kind is named as such rather than as
  // lacking the position.
  if (!state.AnySat)
    throw ImportError("The XML source is not a satellites.xml file: it has no <sat>.");
  if (!state.Found)
    throw ImportError("The satellite position " + position + " is not in the file.");
  return source;
}

}  // namespace mxv
