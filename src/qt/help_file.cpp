/*
 * Reads a compiled HTML help archive through chm_lib. Open parses the "/#SYSTEM" object for the
 * contents file, the default topic and the title. When "#SYSTEM" names none of these, DefaultTopic
 * and ContentsFile fall back to scanning the object names that FileNames enumerates. Contents
 * reads the contents file, and ParseSitemap turns its <ul>, <object> and <param> tags into entries
 * with a depth, a decoded name and a page path. DecodeHtmlText turns Windows-1252 text into UTF-8
 * and expands character references, and ResolveHelpPath turns any link into an absolute,
 * normalized path inside the archive.
 */
#include "qt/help_file.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/cp1252.h"

namespace mxv {
namespace {

// Only ASCII letters change; every other byte, Windows-1252 letters included, passes through.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// For example, "/A.HTM" ends with ".htm".
bool EndsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualNoCase(text.substr(text.size() - end.size()), end);
}

// The text up to the first zero byte: strings in "#SYSTEM" end in one.
std::string UpToZero(std::string_view bytes) {
  return std::string(bytes.substr(0, bytes.find('\0')));
}

// --- HTML-ish tags, as the sitemap writes them ------------------------------

struct Tag {
  std::string Name;  // lower case, "/ul" for a closing tag
  std::vector<std::pair<std::string, std::string>> Attributes;  // names in lower case
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Reads the tag that starts at text[pos] == '<'; pos ends after its '>'.
// Quoted values may hold '>'.
Tag ReadTag(std::string_view text, std::size_t& pos) {
  Tag tag;
  std::size_t i = pos + 1;
  const std::size_t n = text.size();
  auto skipSpace = [&] {
    while (i < n && IsSpace(text[i])) ++i;
  };
  auto readName = [&] {
    std::string name;
    // A '/' ends the name only after its first character, so "</ul>" reads as "/ul" and "<br/>" as
    // "br".
    while (i < n && !IsSpace(text[i]) && text[i] != '>' && text[i] != '=' &&
           !(text[i] == '/' && !name.empty())) {
      name += Lower(text[i++]);
    }
    return name;
  };
  tag.Name = readName();
  while (true) {
    skipSpace();
    if (i >= n || text[i] == '>') break;
    // A '/' between attributes, as in a self-closing tag, is skipped.
    if (text[i] == '/') {
      ++i;
      continue;
    }
    std::string name = readName();
    if (name.empty()) {  // a stray '=' or the like
      ++i;
      continue;
    }
    skipSpace();
    std::string value;
    // An attribute without '=' is kept with an empty value.
    if (i < n && text[i] == '=') {
      ++i;
      skipSpace();
      if (i < n && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i++];
        // A quote that never closes takes the value to the end of the text.
        const std::size_t end = std::min(text.find(quote, i), n);
        value = std::string(text.substr(i, end - i));
        i = end < n ? end + 1 : n;
      } else {
        while (i < n && !IsSpace(text[i]) && text[i] != '>') value += text[i++];
      }
    }
    tag.Attributes.emplace_back(std::move(name), std::move(value));
  }
  pos = i < n ? i + 1 : n;
  return tag;
}

// The first attribute of that name wins; the name must be in lower case, since ReadTag lowered the
// stored names.
const std::string* Attribute(const Tag& tag, std::string_view name) {
  for (const auto& [key, value] : tag.Attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

// --- character references ---------------------------------------------------

void AppendUtf8(std::string& out, std::uint32_t code) {
  // Zero, codes above U+10FFFF and surrogates become U+FFFD. For example, 0xE4 is below 0x800 and
  // so gives the bytes 0xC3 0xA4.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

struct NamedReference {
  std::string_view Name;
  std::uint32_t Code;
};

// The named references a help page is likely to use.
constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'},    {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},  {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},      {"auml", 0xE4},
    {"ouml", 0xF6},  {"uuml", 0xFC},    {"Auml", 0xC4},    {"Ouml", 0xD6},     {"Uuml", 0xDC},
    {"szlig", 0xDF}, {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026}, {"euro", 0x20AC},
    {"times", 0xD7}, {"rarr", 0x2192},
};

// Decodes the reference at text[pos] == '&'; pos ends after it. False when
// there is none to decode.
bool DecodeReference(std::string_view text, std::size_t& pos, std::string& out) {
  // A ';' more than 12 characters after the '&' means no reference, and the caller then copies the
  // '&' as text.
  const std::size_t semicolon = text.find(';', pos);
  if (semicolon == std::string_view::npos || semicolon - pos > 12) return false;
  const std::string_view body = text.substr(pos + 1, semicolon - pos - 1);
  // A numeric reference needs '#' and at least one more character; "&#;" is not decoded.
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    std::uint32_t code = 0;
    for (char c : digits) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return false;
      // The value stops growing at 0x110000, so a long run of digits cannot overflow, and
      // AppendUtf8 turns it into U+FFFD. For example, "&#x41;" gives 65, which is "A".
      code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
    }
    AppendUtf8(out, code);
    pos = semicolon + 1;
    return true;
  }
  // Names match with case, so "Auml" and "auml" are different references.
  for (const NamedReference& ref : kNamedReferences) {
    if (ref.Name == body) {
      AppendUtf8(out, ref.Code);
      pos = semicolon + 1;
      return true;
    }
  }
  return false;
}

// --- "#SYSTEM" ----------------------------------------------------------------

struct SystemInfo {
  std::string ContentsFile;
  std::string DefaultTopic;
  std::string Title;
};

// A 4-byte version, then records of a 16-bit code, a 16-bit length and that
// many bytes, all little-endian.
SystemInfo ParseSystem(std::string_view bytes) {
  // Parsing starts at 4, which skips the version.
  SystemInfo info;
  std::size_t pos = 4;
  // A record needs its whole 4-byte header; a shorter tail is ignored.
  while (pos + 4 <= bytes.size()) {
    const unsigned code =
        static_cast<unsigned char>(bytes[pos]) | static_cast<unsigned char>(bytes[pos + 1]) << 8;
    const std::size_t length = static_cast<unsigned char>(bytes[pos + 2]) |
                               static_cast<unsigned char>(bytes[pos + 3]) << 8;
    pos += 4;
    // A record longer than the bytes left ends the parse, and the fields read so far are kept. The
    // comparison is written as a subtraction so that it cannot overflow.
    if (length > bytes.size() - pos) break;
    const std::string value = UpToZero(bytes.substr(pos, length));
    pos += length;
    // Records with other codes are skipped, and a later record with the same code replaces the
    // earlier one.
    if (code == 0) info.ContentsFile = value;
    if (code == 2) info.DefaultTopic = value;
    if (code == 3) info.Title = value;
  }
  return info;
}

// "Default topic=..." of a project file's [OPTIONS].
std::string ProjectDefaultTopic(std::string_view project) {
  // Every line is searched, in any section, and the first matching line wins; IsSpace trims a
  // trailing '\r' from the value.
  std::size_t start = 0;
  while (start < project.size()) {
    std::size_t end = project.find('\n', start);
    if (end == std::string_view::npos) end = project.size();
    std::string_view line = project.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && IsSpace(key.back())) key.remove_suffix(1);
    if (!EqualNoCase(key, "Default topic")) continue;
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    return std::string(value);
  }
  return {};
}

bool IsPage(std::string_view name) {
  return EndsWithNoCase(name, ".htm") || EndsWithNoCase(name, ".html");
}

// The context is the vector that FileNames passes in.
int CollectName(chmFile* /*file*/, chmUnitInfo* unit, void* context) {
  auto* names = static_cast<std::vector<std::string>*>(context);
  // The search for the zero byte is bounded by CHM_MAX_PATHLEN in case the path has none.
  const char* end = std::find(unit->path, unit->path + CHM_MAX_PATHLEN, '\0');
  const std::string_view path(unit->path, static_cast<std::size_t>(end - unit->path));
  // Internal objects: "::DataSpace/...", "/#SYSTEM", "/$WWKeywordLinks/...", folders.
  if (path.size() < 2 || path[0] != '/' || path[1] == '#' || path[1] == '$' || path.back() == '/')
    return CHM_ENUMERATOR_CONTINUE;
  names->emplace_back(path);
  return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

// Returns null when chm_open fails. A missing "#SYSTEM" leaves the three fields empty, so the
// fallbacks below apply.
std::unique_ptr<HelpFile> HelpFile::Open(const std::string& path) {
  chmFile* file = chm_open(path.c_str());
  if (file == nullptr) return nullptr;
  std::unique_ptr<HelpFile> help(new HelpFile(file));
  if (const std::optional<std::string> system = help->Read("/#SYSTEM")) {
    SystemInfo info = ParseSystem(*system);
    help->contentsFile_ = std::move(info.ContentsFile);
    help->defaultTopic_ = std::move(info.DefaultTopic);
    help->title_ = std::move(info.Title);
  }
  return help;
}

HelpFile::HelpFile(chmFile* file) : file_(file) {}

// The HelpFile owns the handle from chm_open and closes it here.
HelpFile::~HelpFile() { chm_close(file_); }

std::vector<std::string> HelpFile::FileNames() const {
  std::vector<std::string> names;
  // Names come in the order chm_enumerate gives them, and the fallbacks below take the first that
  // matches.
  chm_enumerate(file_, CHM_ENUMERATE_ALL, CollectName, &names);
  return names;
}

// A name longer than CHM_MAX_PATHLEN is rejected before any lookup.
bool HelpFile::Contains(const std::string& name) const {
  chmUnitInfo unit{};
  return name.size() <= CHM_MAX_PATHLEN &&
         chm_resolve_object(file_, name.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

std::optional<std::string> HelpFile::Read(const std::string& name) const {
  chmUnitInfo unit{};
  if (name.size() > CHM_MAX_PATHLEN ||
      chm_resolve_object(file_, name.c_str(), &unit) != CHM_RESOLVE_SUCCESS) {
    return std::nullopt;
  }
  // An object larger than kMaxObjectSize is refused before any memory is allocated.
  if (unit.length > kMaxObjectSize) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(unit.length), '\0');
  // An empty object is returned as an empty string without reading it.
  if (bytes.empty()) return bytes;
  const LONGINT64 got =
      chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                          static_cast<LONGINT64>(bytes.size()));
  // A failed read gives nullopt, and a short read cuts the bytes to what arrived.
  if (got <= 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(std::min<LONGINT64>(got, bytes.size())));
  return bytes;
}

// The order is the "#SYSTEM" topic, then a ".hhp" project's "Default topic", then "/index.htm" or
// "/index.html", then the first page. Names from FileNames are already absolute.
std::string HelpFile::DefaultTopic() const {
  if (!defaultTopic_.empty()) return ResolveHelpPath("/", defaultTopic_);
  const std::vector<std::string> names = FileNames();
  for (const std::string& name : names) {
    if (!EndsWithNoCase(name, ".hhp")) continue;
    if (const std::optional<std::string> project = Read(name)) {
      const std::string topic = ProjectDefaultTopic(*project);
      if (!topic.empty()) return ResolveHelpPath("/", topic);
    }
  }
  for (const std::string& name : names) {
    if (EqualNoCase(name, "/index.htm") || EqualNoCase(name, "/index.html")) return name;
  }
  for (const std::string& name : names) {
    if (IsPage(name)) return name;
  }
  return {};
}

std::string HelpFile::ContentsFile() const {
  if (!contentsFile_.empty()) return ResolveHelpPath("/", contentsFile_);
  for (const std::string& name : FileNames()) {
    if (EndsWithNoCase(name, ".hhc")) return name;
  }
  return {};
}

// The title is decoded anew on each call.
std::string HelpFile::Title() const { return DecodeHtmlText(title_); }

std::vector<HelpContentsEntry> HelpFile::Contents() const {
  const std::string file = ContentsFile();
  if (file.empty()) return {};
  const std::optional<std::string> text = Read(file);
  return text ? ParseSitemap(*text) : std::vector<HelpContentsEntry>{};
}

// An entry's depth is the list depth minus one, so entries in the first <ul> get 0 and those in a
// <ul> nested in it get 1.
std::vector<HelpContentsEntry> ParseSitemap(std::string_view text) {
  std::vector<HelpContentsEntry> entries;
  int listDepth = 0;
  bool inSitemap = false;
  bool hasName = false;
  HelpContentsEntry entry;
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    // A comment that never closes ends the parse.
    if (text.substr(pos, 4) == "<!--") {  // a comment may hold anything
      const std::size_t end = text.find("-->", pos + 4);
      pos = end == std::string_view::npos ? text.size() : end + 3;
      continue;
    }
    const Tag tag = ReadTag(text, pos);
    if (tag.Name == "ul") {
      ++listDepth;
    } else if (tag.Name == "/ul") {
      // A closing tag without an opening one never takes the depth below 0.
      listDepth = std::max(0, listDepth - 1);
    } else if (tag.Name == "object") {
      const std::string* type = Attribute(tag, "type");
      // An object of any other type turns inSitemap off, so its params are ignored.
      inSitemap = type != nullptr && EqualNoCase(*type, "text/sitemap");
      hasName = false;
      entry = HelpContentsEntry{};
      entry.Depth = std::max(0, listDepth - 1);
    } else if (tag.Name == "param" && inSitemap) {
      const std::string* name = Attribute(tag, "name");
      const std::string* value = Attribute(tag, "value");
      if (name == nullptr || value == nullptr) continue;
      // The first "Name" is the entry's title; later ones name alternatives.
      if (EqualNoCase(*name, "Name") && !hasName) {
        entry.Name = DecodeHtmlText(*value);
        hasName = true;
      } else if (EqualNoCase(*name, "Local") && entry.Local.empty()) {
        entry.Local = ResolveHelpPath("/", DecodeHtmlText(*value));
      }
    } else if (tag.Name == "/object" && inSitemap) {
      // An entry without a Name is dropped; one without a Local is kept with an empty page.
      if (hasName) entries.push_back(std::move(entry));
      inSitemap = false;
      entry = HelpContentsEntry{};
    }
  }
  return entries;
}

std::string DecodeHtmlText(std::string_view text) {
  // The whole text is converted from Windows-1252 first, so the UTF-8 a reference produces is not
  // converted a second time.
  const std::string utf8 = Cp1252ToUtf8(text);
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (utf8[pos] == '&' && DecodeReference(utf8, pos, out)) continue;
    out += utf8[pos++];
  }
  return out;
}

// For example, base "/dir/page.htm" with link "..\img\a.gif#x" is cut to "..\img\a.gif", gets
// forward slashes, becomes "/dir/../img/a.gif" and resolves to "/img/a.gif".
std::string ResolveHelpPath(std::string_view basePage, std::string_view link) {
  // "ms-its:file.chm::/page.htm" and "mk:@MSITStore:file.chm::/page.htm".
  if (const std::size_t archive = link.find("::"); archive != std::string_view::npos) {
    link = link.substr(archive + 2);
  }
  // Whichever of '#' or '?' comes first cuts the link; with neither, the whole link stays.
  link = link.substr(0, std::min(link.find('#'), link.find('?')));
  std::string path(link);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') {
    std::string base(basePage);
    std::replace(base.begin(), base.end(), '\\', '/');
    // The base keeps everything up to its last '/', and nothing at all if it has none.
    base = base.substr(0, base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
    path = base + path;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Using <= handles the part after the last '/'. Empty parts from "//" are skipped, and a ".."
  // above the root is ignored.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string resolved;
  for (const std::string& part : parts) resolved += "/" + part;
  // A path that normalizes to nothing becomes "/".
  return resolved.empty() ? "/" : resolved;
}

}  // namespace mxv
