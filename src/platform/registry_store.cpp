#include "platform/registry_store.h"

#include <exception>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/files.h"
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
  std::string Raw;  // an unreadable line as it stood: its physical lines joined by CR LF
};

// A key line and the lines below it.
struct Block {
  bool Readable = false;
  int Root = 0;
  std::string Path;       // Windows-1252; empty for the root itself
  std::string RawHeader;  // an unreadable key line as it stood
  std::vector<Entry> Entries;
};

struct Document {
  bool IsStore = true;                // false: not a registry file, never written
  std::vector<std::string> Preamble;  // unreadable lines before the first key line
  std::vector<Block> Blocks;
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
char Folded(char c) {
  static const std::string kCapitals = [] {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    return UpperCp1252(bytes);
  }();
  return kCapitals[static_cast<unsigned char>(c)];
}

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

// ---- reading the file ----

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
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
  for (std::size_t i = pos + 1; i < s.size(); ++i) {
    if (s[i] == '"') {
      pos = i + 1;
      return out;
    }
    if (s[i] == '\\') {
      if (++i == s.size()) break;
      if (s[i] != '\\' && s[i] != '"') out += '\\';  // any other escape stays as written
    }
    out += s[i];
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

std::optional<Entry> ReadValueLine(std::string_view line) {
  const std::optional<ValueHead> head = ReadValueHead(line);
  if (!head) return std::nullopt;
  std::optional<RegistryValue> value = ReadData(TrimRight(line.substr(head->DataStart)));
  if (!value) return std::nullopt;
  Entry entry;
  entry.IsValue = true;
  entry.Name = head->Name;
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
  for (std::size_t i = 0; i < doc.Blocks.size(); ++i) {
    const Block& b = doc.Blocks[i];
    if (b.Readable && b.Root == root && SameName(b.Path, path)) return static_cast<int>(i);
  }
  return -1;
}

// A key exists when it or a sub-key has a key line; the roots always exist.
bool KeyExists(const Document& doc, int root, const std::string& path) {
  if (path.empty()) return true;
  for (const Block& b : doc.Blocks) {
    if (b.Readable && b.Root == root && IsWithin(b.Path, path)) return true;
  }
  return false;
}

bool HasSubKeys(const Document& doc, int root, const std::string& path) {
  for (const Block& b : doc.Blocks) {
    if (b.Readable && b.Root == root && IsWithin(b.Path, path) && !SameName(b.Path, path)) {
      return true;
    }
  }
  return false;
}

// A value named again replaces the earlier one in its place.
void PutEntry(Block& block, Entry entry) {
  for (Entry& e : block.Entries) {
    if (e.IsValue && SameName(e.Name, entry.Name)) {
      e.Value = std::move(entry.Value);
      return;
    }
  }
  block.Entries.push_back(std::move(entry));
}

// The block that the lines after a key line belong to; a key named again is the earlier one.
int AddKeyLine(Document& doc, std::string_view line, const std::string& raw) {
  Block block;
  if (std::optional<std::pair<int, std::string>> key = ReadKeyLine(line)) {
    const int found = FindBlock(doc, key->first, key->second);
    if (found >= 0) return found;
    block.Readable = true;
    block.Root = key->first;
    block.Path = std::move(key->second);
  } else {
    block.RawHeader = raw;
  }
  doc.Blocks.push_back(std::move(block));
  return static_cast<int>(doc.Blocks.size()) - 1;
}

Document ParseDocument(std::string_view bytes) {
  Document doc;
  if (bytes.empty()) return doc;
  const std::vector<std::string> lines = SplitLines(bytes);
  if (!SameName(Trim(lines[0]), kHeader)) {
    doc.IsStore = false;
    return doc;
  }
  int current = -1;  // the block of the lines read; none before the first key line
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string logical = lines[i];
    std::string raw = lines[i];
    while (GoesOn(logical) && i + 1 < lines.size() && CanContinue(lines[i + 1])) {
      logical = std::string(TrimRight(logical));
      logical.pop_back();
      logical += TrimLeft(lines[++i]);
      raw += "\r\n" + lines[i];
    }
    const std::string_view line = Trim(logical);
    if (line.empty()) continue;
    if (line[0] == '[') {
      current = AddKeyLine(doc, line, raw);
      continue;
    }
    if (current < 0) {
      doc.Preamble.push_back(raw);
      continue;
    }
    Block& block = doc.Blocks[static_cast<std::size_t>(current)];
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

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string HexList(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    out += LowerHex(static_cast<unsigned char>(bytes[i]), 2);
  }
  return out;
}

std::string ValueLine(const Entry& entry) {
  const RegistryValue& v = entry.Value;
  std::string line = (entry.Name.empty() ? std::string("@") : Quote(entry.Name)) + "=";
  // A text with a NUL or a line break cannot stand between quotes.
  if (v.Type == kRegString && v.Data.find_first_of(std::string_view("\0\r\n", 3)) == kNone) {
    return line + Quote(v.Data);
  }
  if (v.Type == kRegDword && v.Data.size() == 4) {
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(v.Data[i]);
    return line + "dword:" + LowerHex(number, 8);
  }
  if (v.Type == kRegBinary) return line + "hex:" + HexList(v.Data);
  return line + "hex(" + LowerHex(v.Type, 1) + "):" + HexList(v.Data);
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
        AppendLine(out, ValueLine(e));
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
  return *doc.Blocks.insert(doc.Blocks.begin() + static_cast<std::ptrdiff_t>(at), block);
}

// ---- the file on disk ----

Document LoadDocument(const std::string& file) {
  Document doc;
  if (file.empty()) {
    doc.IsStore = false;
    return doc;
  }
  try {
    return ParseDocument(ReadFileBytes(file));
  } catch (const AppError& e) {
    // No file yet is an empty registry; one that cannot be read is never replaced.
    doc.IsStore = e.Number() == kErrFileNotFound;
  } catch (const std::exception&) {
    doc.IsStore = false;
  }
  return doc;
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

bool SaveDocument(const std::string& file, const Document& doc) {
  try {
    std::error_code ec;
    const fs::path folder = ToFsPath(file).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    WriteFileAtomically(file, FormatDocument(doc));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

enum class Outcome { kFailed, kUnchanged, kChanged };

// Reads the file, applies change and replaces the file when change changed it.
template <typename Change>
bool ChangeFile(const std::string& file, Change change) {
  Document doc = LoadDocument(file);
  if (!doc.IsStore || !CanWrite(file)) return false;
  switch (change(doc)) {
    case Outcome::kFailed:
      return false;
    case Outcome::kUnchanged:
      return true;
    case Outcome::kChanged:
      break;
  }
  return SaveDocument(file, doc);
}

std::unique_ptr<RegistryKey> OpenIn(const std::string& file, int root, const std::string& path,
                                    std::uint32_t access);

class FileRegistryKey : public RegistryKey {
 public:
  FileRegistryKey(std::string file, int root, std::string path, std::uint32_t access)
      : file_(std::move(file)), root_(root), path_(std::move(path)), access_(access) {}

  std::optional<RegistryValue> QueryValue(const std::string& name) override {
    if (!(access_ & kKeyQueryValue)) return std::nullopt;
    const Document doc = LoadDocument(file_);
    const int b = FindBlock(doc, root_, path_);
    if (b < 0) return std::nullopt;
    const std::string wanted = Utf8ToCp1252(name);
    for (const Entry& e : doc.Blocks[static_cast<std::size_t>(b)].Entries) {
      if (e.IsValue && SameName(e.Name, wanted)) return e.Value;
    }
    return std::nullopt;
  }

  bool SetValue(const std::string& name, const RegistryValue& value) override {
    const std::string n = Utf8ToCp1252(name);
    if (!(access_ & kKeySetValue) || !IsValidName(n)) return false;
    return ChangeFile(file_, [&](Document& doc) {
      if (!KeyExists(doc, root_, path_)) return Outcome::kFailed;
      Entry entry;
      entry.IsValue = true;
      entry.Name = n;
      entry.Value = value;
      PutEntry(BlockFor(doc, root_, path_), std::move(entry));
      return Outcome::kChanged;
    });
  }

  bool DeleteValue(const std::string& name) override {
    if (!(access_ & kKeySetValue)) return false;
    const std::string n = Utf8ToCp1252(name);
    return ChangeFile(file_, [&](Document& doc) {
      const int b = FindBlock(doc, root_, path_);
      if (b < 0) return Outcome::kFailed;
      std::vector<Entry>& entries = doc.Blocks[static_cast<std::size_t>(b)].Entries;
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->IsValue && SameName(it->Name, n)) {
          entries.erase(it);
          return Outcome::kChanged;
        }
      }
      return Outcome::kFailed;
    });
  }

  std::unique_ptr<RegistryKey> CreateSubKey(const std::string& name,
                                            std::uint32_t access) override {
    const std::string n = Utf8ToCp1252(name);
    if (!(access_ & kKeyCreateSubKey) || !IsValidPath(n)) return nullptr;
    const std::string full = n.empty() ? path_ : path_.empty() ? n : path_ + "\\" + n;
    const bool created = ChangeFile(file_, [&](Document& doc) {
      if (!KeyExists(doc, root_, path_)) return Outcome::kFailed;
      Outcome outcome = Outcome::kUnchanged;
      std::string prefix = path_;
      for (const std::string& part : SplitPath(n)) {
        prefix = prefix.empty() ? part : prefix + "\\" + part;
        if (!KeyExists(doc, root_, prefix)) {
          BlockFor(doc, root_, prefix);
          outcome = Outcome::kChanged;
        }
      }
      return outcome;
    });
    return created ? OpenIn(file_, root_, full, access) : nullptr;
  }

 private:
  std::string file_;
  int root_;
  std::string path_;  // Windows-1252
  std::uint32_t access_;
};

std::unique_ptr<RegistryKey> OpenIn(const std::string& file, int root, const std::string& path,
                                    std::uint32_t access) {
  if (root < 0 || root >= kRegistryRootCount || !IsValidPath(path)) return nullptr;
  const Document doc = LoadDocument(file);
  if ((access & kChangeRights) && !(doc.IsStore && CanWrite(file))) return nullptr;
  if (!KeyExists(doc, root, path)) return nullptr;
  return std::make_unique<FileRegistryKey>(file, root, path, access);
}


}  // namespace

std::unique_ptr<RegistryKey> FileRegistryStore::OpenKey(int root, const std::string& path,
                                                        std::uint32_t access) {
  return OpenIn(path_, root, Utf8ToCp1252(path), access);
}

bool FileRegistryStore::DeleteKey(int root, const std::string& path) {
  const std::string p = Utf8ToCp1252(path);
  if (root < 0 || root >= kRegistryRootCount || p.empty() || !IsValidPath(p)) return false;
  return ChangeFile(path_, [&](Document& doc) {
    const int b = FindBlock(doc, root, p);
    if (b < 0 || HasSubKeys(doc, root, p)) return Outcome::kFailed;
    doc.Blocks.erase(doc.Blocks.begin() + b);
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
