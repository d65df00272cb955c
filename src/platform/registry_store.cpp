#include "platform/registry_store.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/line_search.h"
#include "platform/process_io.h"

#ifdef _WIN32
#include <io.h>

#include "platform/system_registry.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace mxv {
namespace fs = std::filesystem;

namespace {

// Rights that change the registry: set value, create sub-key, create link,
// delete, write DAC, write owner, generic write and generic all.
constexpr std::uint32_t kChangeRights = kKeySetValue | kKeyCreateSubKey | kKeyCreateLink | 0x10000 |
                                        0x40000 | 0x80000 | 0x40000000 | 0x10000000;

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::size_t kNone = std::string::npos;

// ---- the file's content ----

// One line below a key line: a value, or a line that could not be read.
struct Entry {
  bool IsValue = false;
  std::string Name;  // Windows-1252; empty for the default value
  RegistryValue Value;
  // A value line that already stands as it would be written again: the line
  // itself, in the document's bytes. Its value is read from it when asked for.
  std::string_view Written;
  std::string Raw;  // an unreadable line as it stood: its physical lines joined by CR LF
};

// A key line and the lines below it.
struct Block {
  bool Readable = false;
  int Root = 0;
  std::string Path;       // Windows-1252; empty for the root itself
  std::string RawHeader;  // an unreadable key line as it stood
  std::vector<Entry> Entries;
  // Folded value name -> its entry.
  std::unordered_map<std::string, std::size_t> ValueAt;
};

struct Document {
  std::shared_ptr<const std::string> Bytes;  // the file as read, which Written lines lie in
  bool IsStore = true;                       // false: not a registry file, never written
  std::vector<std::string> Preamble;         // unreadable lines before the first key line
  std::vector<Block> Blocks;
  // Indexed as the file is read and kept so by every change: the block of each
  // key (KeyText), and for every key how many key lines lie at or below it.
  std::unordered_map<std::string, std::size_t> BlockOf;
  std::unordered_map<std::string, std::size_t> KeyLinesWithin;
};

// ---- text ----

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

// Key and value names compare as the registry compares them: letter case
// ignored. A table of every byte's capital spares a copy per comparison.
char Folded(char c) { return line_search::FoldedBytes()[static_cast<unsigned char>(c)]; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string LowerHex(std::uint32_t value, int minDigits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const int digit = static_cast<int>((value >> shift) & 0xF);
    if (digit != 0 || !out.empty() || shift < minDigits * 4) out += kDigits[digit];
  }
  return out;
}

// ---- key paths ----

// Names that would break the line they are written in are refused.
bool IsValidName(std::string_view name) {
  return name.find_first_of(std::string_view("\0\r\n", 3)) == kNone;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  if (path.empty()) return parts;
  std::size_t start = 0;
  for (std::size_t sep; (sep = path.find('\\', start)) != kNone; start = sep + 1) {
    parts.push_back(path.substr(start, sep - start));
  }
  parts.push_back(path.substr(start));
  return parts;
}

// Empty (the root), or components separated by single backslashes.
bool IsValidPath(const std::string& path) {
  for (const std::string& part : SplitPath(path)) {
    if (part.empty() || !IsValidName(part)) return false;
  }
  return true;
}

std::string ParentOf(const std::string& path) {
  const std::size_t sep = path.rfind('\\');
  return sep == kNone ? std::string() : path.substr(0, sep);
}

// True when path is ancestor or lies below it; every path lies below the root.
bool IsWithin(const std::string& path, const std::string& ancestor) {
  if (ancestor.empty()) return true;
  if (path.size() < ancestor.size()) return false;
  return SameName(std::string_view(path).substr(0, ancestor.size()), ancestor) &&
         (path.size() == ancestor.size() || path[ancestor.size()] == '\\');
}

// A key as the indexes name it: root number and folded path.
std::string KeyText(int root, std::string_view path) {
  return std::to_string(root) + ":" + UpperCp1252(std::string(path));
}

std::string FoldedName(std::string_view name) { return UpperCp1252(std::string(name)); }

// ---- reading the file ----

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == kNone) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// A quoted text starting at pos, with \\ and \" escapes; pos ends after it.
std::optional<std::string> ReadQuoted(std::string_view s, std::size_t& pos) {
  std::string out;
  for (std::size_t i = pos + 1; i < s.size();) {
    // The characters up to the next quote or backslash, at once.
    std::size_t special = i;
    while (special < s.size() && s[special] != '"' && s[special] != '\\') ++special;
    if (special == s.size()) break;
    out.append(s, i, special - i);
    if (s[special] == '"') {
      pos = special + 1;
      return out;
    }
    if (special + 1 == s.size()) break;
    const char escaped = s[special + 1];
    if (escaped != '\\' && escaped != '"') out += '\\';  // any other escape stays as written
    out += escaped;
    i = special + 2;
  }
  return std::nullopt;
}

struct ValueHead {
  std::string Name;
  std::size_t DataStart = 0;
};

// "Name"= or @= at the start of a line.
std::optional<ValueHead> ReadValueHead(std::string_view line) {
  ValueHead head;
  std::size_t pos = 1;
  if (line.empty() || (line[0] != '@' && line[0] != '"')) return std::nullopt;
  if (line[0] == '"') {
    pos = 0;
    std::optional<std::string> name = ReadQuoted(line, pos);
    if (!name) return std::nullopt;
    head.Name = std::move(*name);
  }
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos == line.size() || line[pos] != '=') return std::nullopt;
  ++pos;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  head.DataStart = pos;
  return head;
}

std::optional<std::uint32_t> ReadHexNumber(std::string_view s) {
  if (s.empty() || s.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : s) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// "1a,05": bytes of one or two hex digits, separated by commas.
std::optional<std::string> ReadHexBytes(std::string_view list) {
  std::string out;
  list = Trim(list);
  if (list.empty()) return out;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    const std::string_view item = Trim(list.substr(start, comma == kNone ? kNone : comma - start));
    if (item.size() > 2) return std::nullopt;
    const std::optional<std::uint32_t> byte = ReadHexNumber(item);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    if (comma == kNone) return out;
    start = comma + 1;
  }
}

std::optional<RegistryValue> ReadData(std::string_view data) {
  if (data.empty()) return std::nullopt;
  if (data[0] == '"') {
    std::size_t pos = 0;
    std::optional<std::string> text = ReadQuoted(data, pos);
    if (!text || pos != data.size()) return std::nullopt;
    return RegistryValue{kRegString, std::move(*text)};
  }
  if (StartsWithNoCase(data, "dword:")) {
    const std::optional<std::uint32_t> number = ReadHexNumber(data.substr(6));
    if (!number) return std::nullopt;
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((*number >> (8 * i)) & 0xFF);
    return RegistryValue{kRegDword, bytes};
  }
  std::uint32_t type = kRegBinary;
  std::string_view list;
  if (StartsWithNoCase(data, "hex:")) {
    list = data.substr(4);
  } else if (StartsWithNoCase(data, "hex(")) {
    const std::size_t close = data.find("):");
    if (close == kNone) return std::nullopt;
    const std::optional<std::uint32_t> number = ReadHexNumber(data.substr(4, close - 4));
    if (!number) return std::nullopt;
    type = *number;
    list = data.substr(close + 2);
  } else {
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadHexBytes(list);
  if (!bytes) return std::nullopt;
  return RegistryValue{type, std::move(*bytes)};
}

// A string value line as it would be written again: "name"="text", name not
// empty, both quoted with \\ and \" as their only escapes, and no NUL in the
// text. Its name, or nullopt for any other line.
std::optional<std::string> WrittenStringName(std::string_view line) {
  // The quoted text from pos on; pos ends after it.
  const auto quoted = [line](std::size_t& pos, std::string* out) {
    for (std::size_t i = pos + 1; i < line.size();) {
      std::size_t special = i;
      while (special < line.size() && line[special] != '"' && line[special] != '\\' &&
             line[special] != '\0') {
        ++special;
      }
      if (out) out->append(line, i, special - i);
      if (special == line.size() || line[special] == '\0') return false;
      if (line[special] == '"') {
        pos = special + 1;
        return true;
      }
      if (special + 1 == line.size() || (line[special + 1] != '\\' && line[special + 1] != '"')) {
        return false;
      }
      if (out) *out += line[special + 1];
      i = special + 2;
    }
    return false;
  };
  std::string name;
  std::size_t pos = 0;
  if (line.empty() || line[0] != '"' || !quoted(pos, &name) || name.empty()) return std::nullopt;
  if (line.substr(pos, 2) != "=\"") return std::nullopt;
  ++pos;
  if (!quoted(pos, nullptr) || pos != line.size()) return std::nullopt;
  return name;
}

std::optional<Entry> ReadValueLine(std::string_view line) {
  std::optional<ValueHead> head = ReadValueHead(line);
  if (!head) return std::nullopt;
  std::optional<RegistryValue> value = ReadData(TrimRight(line.substr(head->DataStart)));
  if (!value) return std::nullopt;
  Entry entry;
  entry.IsValue = true;
  entry.Name = std::move(head->Name);
  entry.Value = std::move(*value);
  return entry;
}

// The registry editor wraps long hex data: a backslash at the end of a hex
// value line joins the next line to it.
bool GoesOn(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.back() != '\\') return false;
  const std::optional<ValueHead> head = ReadValueHead(line);
  return head && StartsWithNoCase(line.substr(head->DataStart), "hex");
}

// A blank line or a key line is never taken in by the line before it.
bool CanContinue(std::string_view next) {
  next = Trim(next);
  return !next.empty() && next[0] != '[';
}

// [ROOT] or [ROOT\path]
std::optional<std::pair<int, std::string>> ReadKeyLine(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  const std::string_view inner = line.substr(1, line.size() - 2);
  const std::size_t sep = inner.find('\\');
  for (int root = 0; root < kRegistryRootCount; ++root) {
    if (!SameName(inner.substr(0, sep), kRegistryRootNames[root])) continue;
    std::string path = sep == kNone ? std::string() : std::string(inner.substr(sep + 1));
    if (sep != kNone && path.empty()) return std::nullopt;
    if (!IsValidPath(path)) return std::nullopt;
    return std::make_pair(root, std::move(path));
  }
  return std::nullopt;
}

int FindBlock(const Document& doc, int root, const std::string& path) {
  const auto it = doc.BlockOf.find(KeyText(root, path));
  return it == doc.BlockOf.end() ? -1 : static_cast<int>(it->second);
}

// A key line counts for its key and every key above it.
void CountKeyLine(Document& doc, int root, const std::string& path, int step) {
  std::size_t end = 0;
  do {
    end = path.find('\\', end + 1);
    std::size_t& count = doc.KeyLinesWithin[KeyText(root, std::string_view(path).substr(0, end))];
    count = static_cast<std::size_t>(static_cast<long long>(count) + step);
  } while (end != kNone);
}

// The blocks' places after blocks were inserted or removed.
void IndexBlocks(Document& doc) {
  doc.BlockOf.clear();
  for (std::size_t i = 0; i < doc.Blocks.size(); ++i) {
    const Block& b = doc.Blocks[i];
    if (b.Readable) doc.BlockOf.emplace(KeyText(b.Root, b.Path), i);
  }
}

void IndexValues(Block& block) {
  block.ValueAt.clear();
  for (std::size_t i = 0; i < block.Entries.size(); ++i) {
    const Entry& e = block.Entries[i];
    if (e.IsValue) block.ValueAt.emplace(FoldedName(e.Name), i);
  }
}

// A key exists when it or a sub-key has a key line; the roots always exist.
bool KeyExists(const Document& doc, int root, const std::string& path) {
  if (path.empty()) return true;
  const auto it = doc.KeyLinesWithin.find(KeyText(root, path));
  return it != doc.KeyLinesWithin.end() && it->second > 0;
}

bool HasSubKeys(const Document& doc, int root, const std::string& path) {
  const auto it = doc.KeyLinesWithin.find(KeyText(root, path));
  const std::size_t own = FindBlock(doc, root, path) >= 0 ? 1 : 0;
  return it != doc.KeyLinesWithin.end() && it->second > own;
}

RegistryValue ValueOf(const Entry& entry) {
  if (entry.Written.empty()) return entry.Value;
  return ReadValueLine(entry.Written)->Value;
}

// A value named again replaces the earlier one in its place.
void PutEntry(Block& block, Entry entry) {
  const auto [it, added] = block.ValueAt.try_emplace(FoldedName(entry.Name), block.Entries.size());
  if (!added) {
    Entry& earlier = block.Entries[it->second];
    earlier.Value = ValueOf(entry);
    earlier.Written = {};  // written again with its own name
    return;
  }
  block.Entries.push_back(std::move(entry));
}

// The block that the lines after a key line belong to; a key named again is the earlier one.
int AddKeyLine(Document& doc, std::string_view line, std::string_view raw) {
  Block block;
  if (std::optional<std::pair<int, std::string>> key = ReadKeyLine(line)) {
    const int found = FindBlock(doc, key->first, key->second);
    if (found >= 0) return found;
    block.Readable = true;
    block.Root = key->first;
    block.Path = std::move(key->second);
    doc.BlockOf.emplace(KeyText(block.Root, block.Path), doc.Blocks.size());
    CountKeyLine(doc, block.Root, block.Path, 1);
  } else {
    block.RawHeader = raw;
  }
  doc.Blocks.push_back(std::move(block));
  return static_cast<int>(doc.Blocks.size()) - 1;
}

Document ParseDocument(std::string file) {
  Document doc;
  doc.Bytes = std::make_shared<const std::string>(std::move(file));
  const std::string_view bytes = *doc.Bytes;
  if (bytes.empty()) return doc;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  if (!SameName(Trim(lines[0]), kHeader)) {
    doc.IsStore = false;
    return doc;
  }
  int current = -1;  // the block of the lines read; none before the first key line
  std::string joined;
  std::string joinedRaw;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view logical = lines[i];
    std::string_view raw = lines[i];
    if (GoesOn(logical) && i + 1 < lines.size() && CanContinue(lines[i + 1])) {
      joined.assign(logical);
      joinedRaw.assign(raw);
      while (GoesOn(joined) && i + 1 < lines.size() && CanContinue(lines[i + 1])) {
        joined.resize(TrimRight(joined).size() - 1);
        joined += TrimLeft(lines[++i]);
        joinedRaw.append("\r\n").append(lines[i]);
      }
      logical = joined;
      raw = joinedRaw;
    }
    const std::string_view line = Trim(logical);
    if (line.empty()) continue;
    if (line[0] == '[') {
      current = AddKeyLine(doc, line, raw);
      continue;
    }
    if (current < 0) {
      doc.Preamble.emplace_back(raw);
      continue;
    }
    Block& block = doc.Blocks[static_cast<std::size_t>(current)];
    // Most lines of a file this program wrote stand as they will be written
    // again: their values are not taken apart.
    if (block.Readable && logical.data() != joined.data()) {
      if (std::optional<std::string> name = WrittenStringName(line)) {
        Entry written;
        written.IsValue = true;
        written.Name = std::move(*name);
        written.Written = line;
        PutEntry(block, std::move(written));
        continue;
      }
    }
    std::optional<Entry> value = block.Readable ? ReadValueLine(line) : std::nullopt;
    if (value) {
      PutEntry(block, std::move(*value));
    } else {
      Entry kept;
      kept.Raw = raw;
      block.Entries.push_back(std::move(kept));
    }
  }
  return doc;
}

// ---- writing the file ----

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    std::size_t special = i;
    while (special < text.size() && text[special] != '"' && text[special] != '\\') ++special;
    out.append(text, i, special - i);
    if (special == text.size()) break;
    out += '\\';
    out += text[special];
    i = special + 1;
  }
  out += '"';
}

void AppendHexList(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    out += LowerHex(static_cast<unsigned char>(bytes[i]), 2);
  }
}

void AppendValueLine(std::string& out, const Entry& entry) {
  if (!entry.Written.empty()) {
    out.append(entry.Written).append("\r\n");
    return;
  }
  const RegistryValue& v = entry.Value;
  if (entry.Name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, entry.Name);
  }
  out += '=';
  // A text with a NUL or a line break cannot stand between quotes.
  if (v.Type == kRegString && std::none_of(v.Data.begin(), v.Data.end(), [](char c) {
        return c == '\0' || c == '\r' || c == '\n';
      })) {
    AppendQuoted(out, v.Data);
  } else if (v.Type == kRegDword && v.Data.size() == 4) {
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(v.Data[i]);
    out.append("dword:").append(LowerHex(number, 8));
  } else {
    out += v.Type == kRegBinary ? "hex:" : "hex(" + LowerHex(v.Type, 1) + "):";
    AppendHexList(out, v.Data);
  }
  out += "\r\n";
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

// A kept line ending in a backslash would take in the line written after it;
// a blank line stops that.
void AppendKeptLine(std::string& out, std::string_view raw) {
  AppendLine(out, raw);
  const std::string_view end = TrimRight(raw);
  if (!end.empty() && end.back() == '\\') out += "\r\n";
}

std::string FormatDocument(const Document& doc) {
  std::string out;
  AppendLine(out, kHeader);
  for (const std::string& raw : doc.Preamble) AppendKeptLine(out, raw);
  out += "\r\n";
  for (const Block& b : doc.Blocks) {
    if (b.Readable) {
      AppendLine(out, "[" + std::string(kRegistryRootNames[b.Root]) +
                          (b.Path.empty() ? "" : "\\" + b.Path) + "]");
    } else {
      AppendLine(out, b.RawHeader);
    }
    for (const Entry& e : b.Entries) {
      if (e.IsValue) {
        AppendValueLine(out, e);
      } else {
        AppendKeptLine(out, e.Raw);
      }
    }
    out += "\r\n";
  }
  return out;
}

// A new key line goes before the key's first sub-key, else after the last key
// line below its nearest ancestor that has one, else at the end.
std::size_t InsertPosition(const Document& doc, int root, const std::string& path) {
  const auto inRoot = [&](const Block& b) { return b.Readable && b.Root == root; };
  for (std::size_t i = 0; i < doc.Blocks.size(); ++i) {
    if (inRoot(doc.Blocks[i]) && IsWithin(doc.Blocks[i].Path, path)) return i;
  }
  for (std::string ancestor = ParentOf(path);; ancestor = ParentOf(ancestor)) {
    std::size_t after = 0;
    for (std::size_t i = 0; i < doc.Blocks.size(); ++i) {
      if (inRoot(doc.Blocks[i]) && IsWithin(doc.Blocks[i].Path, ancestor)) after = i + 1;
    }
    if (after > 0 || ancestor.empty()) return after > 0 ? after : doc.Blocks.size();
  }
}

Block& BlockFor(Document& doc, int root, const std::string& path) {
  const int found = FindBlock(doc, root, path);
  if (found >= 0) return doc.Blocks[static_cast<std::size_t>(found)];
  Block block;
  block.Readable = true;
  block.Root = root;
  block.Path = path;
  const std::size_t at = InsertPosition(doc, root, path);
  doc.Blocks.insert(doc.Blocks.begin() + static_cast<std::ptrdiff_t>(at), std::move(block));
  IndexBlocks(doc);
  CountKeyLine(doc, root, path, 1);
  return doc.Blocks[at];
}

// ---- the file on disk ----

// The file's bytes; false when it is no registry file to change or read: no
// path, or a file that cannot be read. A missing file is an empty registry.
bool LoadBytes(const std::string& file, std::string& bytes) {
  bytes.clear();
  if (file.empty()) return false;
  try {
    bytes = ReadFileBytes(file);
    return true;
  } catch (const AppError& e) {
    // One that cannot be read is never replaced.
    return e.Number() == kErrFileNotFound;
  } catch (const std::exception&) {
    return false;
  }
}

#ifdef _WIN32
bool MayWriteFile(const fs::path& file) { return ::_waccess(file.c_str(), 2) == 0; }
// Folder rights on Windows are access lists; the write itself decides.
bool MayCreateIn(const fs::path&) { return true; }
#else
bool MayWriteFile(const fs::path& file) {
  return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}
bool MayCreateIn(const fs::path& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}
#endif

// The user may replace the file: it is writable (a save changes it in place
// where its folder takes no new file), or it is missing and its folder, or the
// nearest folder that exists, lets a new file be created.
bool CanWrite(const std::string& file) {
  std::error_code ec;
  const fs::path path = ToFsPath(file);
  if (fs::exists(path, ec)) return MayWriteFile(path);
  fs::path folder = path.parent_path();
  while (!folder.empty() && !fs::exists(folder, ec)) {
    if (folder.parent_path() == folder) return false;
    folder = folder.parent_path();
  }
  if (folder.empty()) folder = ".";
  return fs::is_directory(folder, ec) && MayCreateIn(folder);
}

bool SaveBytes(const std::string& file, const std::string& bytes) {
  try {
    std::error_code ec;
    const fs::path folder = ToFsPath(file).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    WriteFileAtomically(file, bytes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The value names of a file, each held once per key as the registry compares
// them: open addressing over the names' places in the file, allocated once.
class NameSet {
 public:
  // all: the file, below 4 GiB; names: about how many names it holds.
  NameSet(std::string_view all, std::size_t names) : all_(all) {
    std::size_t size = 16;
    while (size < 2 * names) size *= 2;
    slots_.resize(size);
  }

  // False when the key already holds a name that compares equal.
  bool Insert(std::uint32_t key, std::string_view name) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& slot = slots_[Find(key, name)];
    if (slot.Place != 0) return false;
    slot.Place = static_cast<std::uint32_t>(name.data() - all_.data()) + 1;
    slot.Key = key;
    ++used_;
    return true;
  }

 private:
  struct Slot {
    std::uint32_t Place = 0;  // where the name starts, plus one; 0 for a free slot
    std::uint32_t Key = 0;
  };

  // The name held in a slot ends at its closing quote.
  std::string_view NameAt(const Slot& slot) const {
    const std::string_view held = all_.substr(slot.Place - 1);
    return held.substr(0, held.find('"'));
  }

  // The slot that holds the name, or the free one where it goes.
  std::size_t Find(std::uint32_t key, std::string_view name) const {
    const std::string& fold = line_search::FoldedBytes();
    std::uint64_t h = key;
    for (const char c : name) {
      h = (h << 7 | h >> 57) ^ static_cast<unsigned char>(fold[static_cast<unsigned char>(c)]);
    }
    h *= 0x9E3779B97F4A7C15ull;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h >> 32) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.Place == 0 || (slot.Key == key && SameName(NameAt(slot), name))) return i;
    }
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.Place != 0) slots_[Find(slot.Key, NameAt(slot))] = slot;
    }
  }

  std::string_view all_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// A plain string value line as it is written: "name"="text", with a name of
// neither quotes nor backslashes, \\ and \" as the text's only escapes, and
// no NUL. Its name, or nullopt.
std::optional<std::string_view> PlainWrittenName(std::string_view line) {
  // The next byte from pos on that a quoted text treats apart: its end, an
  // escape, or NUL; eight bytes at a time where none of them is one.
  const auto next = [&line](std::size_t pos) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto holdsZero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    for (; pos + 8 <= line.size(); pos += 8) {
      std::uint64_t word;
      std::memcpy(&word, line.data() + pos, 8);
      if (holdsZero(word) | holdsZero(word ^ ('"' * kOnes)) | holdsZero(word ^ ('\\' * kOnes))) {
        break;
      }
    }
    while (pos < line.size() && line[pos] != '"' && line[pos] != '\\' && line[pos] != '\0') ++pos;
    return pos;
  };
  if (line.size() < 5 || line[0] != '"') return std::nullopt;
  std::size_t pos = next(1);
  if (pos == 1 || line.substr(pos, 3) != "\"=\"") return std::nullopt;
  const std::string_view name = line.substr(1, pos - 1);
  for (pos = next(pos + 3); pos + 1 < line.size(); pos = next(pos + 2)) {
    if (line[pos] != '\\' || (line[pos + 1] != '\\' && line[pos + 1] != '"')) return std::nullopt;
  }
  if (pos + 1 != line.size() || line[pos] != '"') return std::nullopt;
  return name;
}

// A value set into a file that stands exactly as the program writes it (the
// header, then each key line with its plain string values and a blank line,
// no key or value named twice), where the key has a key line of its own: its
// value line is replaced or added after the key's last one, and every other
// byte stays, as taking the file apart and writing it again would leave it.
// False for any other file, which is then taken apart, and left as it was.
bool SetInWrittenFile(std::string& file, int root, const std::string& path, const Entry& value) {
  const std::string_view bytes = file;
  constexpr std::string_view kStart = "REGEDIT4\r\n\r\n";
  if (bytes.substr(0, kStart.size()) != kStart) return false;
  // The next line from pos on, which must end in CR LF; pos moves past it.
  const auto nextLine = [bytes](std::size_t& pos) -> std::optional<std::string_view> {
    const void* lf = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    if (!lf) return std::nullopt;
    const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
    if (end == pos || bytes[end - 1] != '\r') return std::nullopt;
    const std::string_view line = bytes.substr(pos, end - 1 - pos);
    pos = end + 1;
    return line;
  };
  // Places in the file are kept in 32 bits.
  if (bytes.size() >= (std::size_t{1} << 32)) return false;
  std::unordered_set<std::string> keys;
  // Room for a name in every 24 bytes: more than a file of values needs; a
  // set that fills up is made larger.
  NameSet names(bytes, bytes.size() / 24);
  std::size_t cut = kNone;  // the line to replace, or where the new one goes
  std::size_t cutEnd = kNone;
  std::string_view oldName;
  for (std::size_t pos = kStart.size(); pos < bytes.size();) {
    const std::optional<std::string_view> keyLine = nextLine(pos);
    if (!keyLine) return false;
    const std::optional<std::pair<int, std::string>> key = ReadKeyLine(*keyLine);
    if (!key) return false;
    const std::string_view rootName = kRegistryRootNames[key->first];
    // The root as the program writes it, and each key once.
    if (keyLine->substr(1, rootName.size()) != rootName) return false;
    if (!keys.insert(KeyText(key->first, key->second)).second) return false;
    const bool target = key->first == root && SameName(key->second, path);
    const auto keyNumber = static_cast<std::uint32_t>(keys.size());
    for (;;) {
      const std::size_t start = pos;
      const std::optional<std::string_view> line = nextLine(pos);
      if (!line) return false;
      if (line->empty()) {
        if (target && cut == kNone) cut = cutEnd = start;
        break;
      }
      const std::optional<std::string_view> name = PlainWrittenName(*line);
      if (!name || !names.Insert(keyNumber, *name)) return false;
      if (target && SameName(*name, value.Name)) {
        cut = start;
        cutEnd = pos;
        oldName = *name;
      }
    }
  }
  if (cut == kNone) return false;
  Entry line = value;
  // A value named again keeps the name as it stood.
  if (!oldName.empty()) line.Name = std::string(oldName);
  std::string text;
  AppendValueLine(text, line);
  file.replace(cut, cutEnd - cut, text);
  return true;
}

// ---- reading without taking the file apart ----

// A line that ends in a backslash may go on into the next one.
bool HasWrappedLine(std::string_view bytes) {
  for (std::size_t pos = 0;;) {
    const void* found = std::memchr(bytes.data() + pos, '\\', bytes.size() - pos);
    if (!found) return false;
    std::size_t after =
        static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
    while (after < bytes.size() && IsBlank(bytes[after])) ++after;
    if (after == bytes.size() || bytes[after] == '\n') return true;
    pos = after;
  }
}

// The line at start without its line end, trimmed.
std::string_view TrimmedLine(std::string_view all, std::size_t start, std::size_t& next) {
  next = line_search::LineEndAfter(all, start);
  std::string_view line = all.substr(start, next - start);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return Trim(line);
}

// The file as the calls that read it see it, read as they ask: the key lines
// are indexed at once, and a key's values by the rarest letter of each name
// asked for, from the lines that hold it; after a few letters, or for the
// default value, every value line of the key. A file with a line that may go
// on into the next is taken apart whole instead.
class StoreView {
 public:
  static StoreView Load(const std::string& file) {
    StoreView view;
    if (file.empty()) {
      view.isStore_ = false;
      return view;
    }
    try {
      view.bytes_ = ReadFileBytes(file);
    } catch (const AppError& e) {
      // No file yet is an empty registry; one that cannot be read is never replaced.
      view.isStore_ = e.Number() == kErrFileNotFound;
      return view;
    } catch (const std::exception&) {
      view.isStore_ = false;
      return view;
    }
    if (view.bytes_.empty()) return view;
    std::size_t next = 0;
    if (!SameName(TrimmedLine(view.bytes_, 0, next), kHeader)) {
      view.isStore_ = false;
    } else if (HasWrappedLine(view.bytes_)) {
      view.whole_ = ParseDocument(view.bytes_);
    } else {
      view.IndexKeys(next);
    }
    return view;
  }

  bool IsStore() const { return isStore_; }

  bool KeyExists(int root, const std::string& path) const {
    if (whole_) return mxv::KeyExists(*whole_, root, path);
    return path.empty() || keys_.count(KeyText(root, path)) != 0;
  }

  std::optional<RegistryValue> Query(int root, const std::string& path,
                                     const std::string& name) const {
    const std::string folded = FoldedName(name);
    if (whole_) {
      const int b = FindBlock(*whole_, root, path);
      if (b < 0) return std::nullopt;
      const Block& block = whole_->Blocks[static_cast<std::size_t>(b)];
      const auto it = block.ValueAt.find(folded);
      if (it == block.ValueAt.end()) return std::nullopt;
      return ValueOf(block.Entries[it->second]);
    }
    const std::string key = KeyText(root, path);
    const auto ranges = lines_.find(key);
    if (ranges == lines_.end()) return std::nullopt;
    Values& values = values_[key];
    const std::string_view all = bytes_;
    const bool known = values.Whole || folded.find_first_of(values.Letters) != std::string::npos;
    if (!known && (folded.empty() || values.Letters.size() >= kLettersBeforeAllValues)) {
      for (const auto& [from, to] : ranges->second) {
        for (std::size_t pos = from, next = 0; pos < to; pos = next) {
          if (std::optional<Entry> entry = ReadValueLine(TrimmedLine(all, pos, next))) {
            values.Last[FoldedName(entry->Name)] = std::move(entry->Value);
          }
        }
      }
      values.Whole = true;
    } else if (!known) {
      if (counts_.empty()) counts_ = line_search::SampleCounts(all);
      const char letter = folded[line_search::RarestPlace(folded, counts_)];
      const std::string& variants = line_search::Variants(letter);
      for (const auto& [from, to] : ranges->second) {
        line_search::ForEachLineHolding(
            all, from, to, variants, [&](std::size_t start, std::size_t) {
              std::size_t next = 0;
              std::optional<Entry> entry = ReadValueLine(TrimmedLine(all, start, next));
              // Of a value named twice the last line counts.
              if (entry && entry->Name.find_first_of(variants) != std::string::npos) {
                values.Last[FoldedName(entry->Name)] = std::move(entry->Value);
              }
              return next;
            });
      }
      values.Letters += letter;
    }
    const auto it = values.Last.find(folded);
    if (it == values.Last.end()) return std::nullopt;
    return it->second;
  }

 private:
  // Different letters a key's values are looked for by before all of them are read.
  static constexpr std::size_t kLettersBeforeAllValues = 4;

  // The values of a key read so far: every one whose name holds one of Letters,
  // or all of them.
  struct Values {
    std::string Letters;
    bool Whole = false;
    std::unordered_map<std::string, RegistryValue> Last;  // folded name -> value
  };

  // Every key line from pos on: which keys exist, and which lines belong to
  // each key (a key named twice is one key).
  void IndexKeys(std::size_t pos) {
    const std::string_view all = bytes_;
    std::string current;
    bool readable = false;
    std::size_t body = pos;
    while (pos < all.size()) {
      const void* found = std::memchr(all.data() + pos, '[', all.size() - pos);
      if (!found) break;
      const std::size_t bracket =
          static_cast<std::size_t>(static_cast<const char*>(found) - all.data());
      std::size_t start = bracket;
      while (start > 0 && IsBlank(all[start - 1])) --start;
      if (start > 0 && all[start - 1] != '\n') {
        pos = bracket + 1;  // a "[" inside a line
        continue;
      }
      if (readable) lines_[current].emplace_back(body, start);
      std::size_t next = 0;
      const std::optional<std::pair<int, std::string>> key =
          ReadKeyLine(TrimmedLine(all, start, next));
      readable = key.has_value();
      if (readable) {
        current = KeyText(key->first, key->second);
        std::size_t end = 0;
        do {
          end = key->second.find('\\', end + 1);
          keys_.insert(KeyText(key->first, std::string_view(key->second).substr(0, end)));
        } while (end != kNone);
      }
      body = pos = next;
    }
    if (readable) lines_[current].emplace_back(body, all.size());
  }

  bool isStore_ = true;
  std::string bytes_;
  std::optional<Document> whole_;
  std::unordered_set<std::string> keys_;  // every key at or above a key line
  // Key -> where its lines lie: from after its key line to the next key line.
  std::unordered_map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> lines_;
  mutable std::vector<std::uint32_t> counts_;
  mutable std::unordered_map<std::string, Values> values_;
};

}  // namespace

struct FileRegistryStore::State {
  std::string Path;
  int Sessions = 0;
  // Within a session: the file as its first call read it, until a change.
  std::shared_ptr<const StoreView> Snapshot;
};

namespace {

using State = FileRegistryStore::State;

std::shared_ptr<const StoreView> ViewOf(State& state) {
  if (state.Snapshot) return state.Snapshot;
  auto view = std::make_shared<const StoreView>(StoreView::Load(state.Path));
  if (state.Sessions > 0) state.Snapshot = view;
  return view;
}

enum class Outcome { kFailed, kUnchanged, kChanged };

// Reads the file afresh, applies change and replaces the file when change
// changed it: a session's reading never stands in for another program's change.
// quick(bytes) may change the file's bytes at once, for a file that need not
// be taken apart; it then returns true.
template <typename Change, typename Quick>
bool ChangeFile(State& state, Change change, Quick quick) {
  std::string bytes;
  if (!LoadBytes(state.Path, bytes) || !CanWrite(state.Path)) return false;
  if (quick(bytes)) {
    state.Snapshot.reset();
    return SaveBytes(state.Path, bytes);
  }
  Document doc = ParseDocument(std::move(bytes));
  if (!doc.IsStore) return false;
  switch (change(doc)) {
    case Outcome::kFailed:
      return false;
    case Outcome::kUnchanged:
      return true;
    case Outcome::kChanged:
      break;
  }
  // Whether the write succeeds or not, the session reads the file again.
  state.Snapshot.reset();
  return SaveBytes(state.Path, FormatDocument(doc));
}

template <typename Change>
bool ChangeFile(State& state, Change change) {
  return ChangeFile(state, change, [](std::string&) { return false; });
}

class FileSession : public RegistrySession {
 public:
  explicit FileSession(std::shared_ptr<State> state) : state_(std::move(state)) {
    ++state_->Sessions;
  }
  ~FileSession() override {
    if (--state_->Sessions == 0) state_->Snapshot.reset();
  }
  FileSession(const FileSession&) = delete;
  FileSession& operator=(const FileSession&) = delete;

 private:
  std::shared_ptr<State> state_;
};

std::unique_ptr<RegistryKey> OpenIn(const std::shared_ptr<State>& state, int root,
                                    const std::string& path, std::uint32_t access);

class FileRegistryKey : public RegistryKey {
 public:
  FileRegistryKey(std::shared_ptr<State> state, int root, std::string path, std::uint32_t access)
      : state_(std::move(state)), root_(root), path_(std::move(path)), access_(access) {}

  std::optional<RegistryValue> QueryValue(const std::string& name) override {
    if (!(access_ & kKeyQueryValue)) return std::nullopt;
    return ViewOf(*state_)->Query(root_, path_, Utf8ToCp1252(name));
  }

  bool SetValue(const std::string& name, const RegistryValue& value) override {
    const std::string n = Utf8ToCp1252(name);
    if (!(access_ & kKeySetValue) || !IsValidName(n)) return false;
    Entry entry;
    entry.IsValue = true;
    entry.Name = n;
    entry.Value = value;
    return ChangeFile(
        *state_,
        [&](Document& doc) {
          if (!KeyExists(doc, root_, path_)) return Outcome::kFailed;
          PutEntry(BlockFor(doc, root_, path_), entry);
          return Outcome::kChanged;
        },
        [&](std::string& bytes) { return SetInWrittenFile(bytes, root_, path_, entry); });
  }

  bool DeleteValue(const std::string& name) override {
    if (!(access_ & kKeySetValue)) return false;
    const std::string n = Utf8ToCp1252(name);
    return ChangeFile(*state_, [&](Document& doc) {
      const int b = FindBlock(doc, root_, path_);
      if (b < 0) return Outcome::kFailed;
      Block& block = doc.Blocks[static_cast<std::size_t>(b)];
      const auto it = block.ValueAt.find(FoldedName(n));
      if (it == block.ValueAt.end()) return Outcome::kFailed;
      block.Entries.erase(block.Entries.begin() + static_cast<std::ptrdiff_t>(it->second));
      IndexValues(block);
      return Outcome::kChanged;
    });
  }

  std::unique_ptr<RegistryKey> CreateSubKey(const std::string& name,
                                            std::uint32_t access) override {
    const std::string n = Utf8ToCp1252(name);
    if (!(access_ & kKeyCreateSubKey) || !IsValidPath(n)) return nullptr;
    const std::string full = n.empty() ? path_ : path_.empty() ? n : path_ + "\\" + n;
    // Keys that all exist are not created again: the file as read tells, and
    // only a key to create takes the file apart.
    const auto view = ViewOf(*state_);
    bool exists = view->IsStore() && view->KeyExists(root_, path_);
    std::string prefix = path_;
    for (const std::string& part : SplitPath(n)) {
      prefix = prefix.empty() ? part : prefix + "\\" + part;
      exists = exists && view->KeyExists(root_, prefix);
    }
    const bool created =
        (exists && CanWrite(state_->Path)) || ChangeFile(*state_, [&](Document& doc) {
          if (!KeyExists(doc, root_, path_)) return Outcome::kFailed;
          Outcome outcome = Outcome::kUnchanged;
          std::string at = path_;
          for (const std::string& part : SplitPath(n)) {
            at = at.empty() ? part : at + "\\" + part;
            if (!KeyExists(doc, root_, at)) {
              BlockFor(doc, root_, at);
              outcome = Outcome::kChanged;
            }
          }
          return outcome;
        });
    return created ? OpenIn(state_, root_, full, access) : nullptr;
  }

 private:
  std::shared_ptr<State> state_;
  int root_;
  std::string path_;  // Windows-1252
  std::uint32_t access_;
};

std::unique_ptr<RegistryKey> OpenIn(const std::shared_ptr<State>& state, int root,
                                    const std::string& path, std::uint32_t access) {
  if (root < 0 || root >= kRegistryRootCount || !IsValidPath(path)) return nullptr;
  const auto view = ViewOf(*state);
  if ((access & kChangeRights) && !(view->IsStore() && CanWrite(state->Path))) return nullptr;
  if (!view->KeyExists(root, path)) return nullptr;
  return std::make_unique<FileRegistryKey>(state, root, path, access);
}

}  // namespace

FileRegistryStore::FileRegistryStore(std::string path) : state_(std::make_shared<State>()) {
  state_->Path = std::move(path);
}

FileRegistryStore::~FileRegistryStore() = default;

const std::string& FileRegistryStore::Path() const { return state_->Path; }

std::unique_ptr<RegistrySession> FileRegistryStore::StartSession() {
  return std::make_unique<FileSession>(state_);
}

std::unique_ptr<RegistryKey> FileRegistryStore::OpenKey(int root, const std::string& path,
                                                        std::uint32_t access) {
  return OpenIn(state_, root, Utf8ToCp1252(path), access);
}

bool FileRegistryStore::DeleteKey(int root, const std::string& path) {
  const std::string p = Utf8ToCp1252(path);
  if (root < 0 || root >= kRegistryRootCount || p.empty() || !IsValidPath(p)) return false;
  return ChangeFile(*state_, [&](Document& doc) {
    const int b = FindBlock(doc, root, p);
    if (b < 0 || HasSubKeys(doc, root, p)) return Outcome::kFailed;
    doc.Blocks.erase(doc.Blocks.begin() + b);
    IndexBlocks(doc);
    CountKeyLine(doc, root, p, -1);
    return Outcome::kChanged;
  });
}

std::string RegistryFilePath() {
  if (std::string path = EnvironmentValue("MXV316_REGISTRY"); !path.empty()) return path;
  std::string config = EnvironmentValue("XDG_CONFIG_HOME");
  // The base-directory rules ignore a relative configuration folder.
  if (!ToFsPath(config).is_absolute()) config.clear();
  if (config.empty()) {
    const std::string home = EnvironmentValue("HOME");
    if (!home.empty()) config = JoinPath(home, ".config");
  }
  if (config.empty()) return {};
  return JoinPath(JoinPath(config, "mxv316"), "registry.reg");
}

std::unique_ptr<RegistryStore> OpenProgramRegistry() {
#ifdef _WIN32
  // The registry file only when asked for by name: tests, and a program that
  // must leave the system registry alone.
  if (EnvironmentValue("MXV316_REGISTRY").empty()) return std::make_unique<SystemRegistryStore>();
#endif
  return std::make_unique<FileRegistryStore>(RegistryFilePath());
}

}  // namespace mxv
