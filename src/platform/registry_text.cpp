/*
 * Reads and writes registry export text as a Document: a preamble of lines before the first key
 * line, then one Block per distinct key line, each holding Entries that are values or kept raw
 * lines. ParseDocument splits the file into lines, joins wrapped hex lines, sends each line to the
 * preamble or to the current block, and fills two indexes as it goes: BlockOf (key text to block)
 * and KeyLinesWithin (key text to the number of key lines at or below it). Values on lines in the
 * form this code writes are held as their text and parsed only by ValueOf. BlockFor and PutEntry
 * change a Document while keeping both indexes in step, and FormatDocument writes it back with CR
 * LF line ends.
 */
#include "platform/registry_text.h"

#include <algorithm>

#include "platform/cp1252.h"

namespace mxv::registry_file {
namespace {

// ---- text ----

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  // A shorter s fails before substr is reached; only the first prefix.size() bytes are compared,
  // through SameName, so the data tags "dword:", "hex:" and "hex(" match as SameName matches
  // names.
  return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

// -1 marks any other character, which every caller takes as refusal of the whole number.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Walks all eight nibbles from the top; a zero is skipped until a nonzero digit has been written
// or until it falls within the last minDigits digits. LowerHex(5, 2) gives "05", LowerHex(0x2a, 8)
// gives "0000002a", LowerHex(0, 1) gives "0".
std::string LowerHex(std::uint32_t value, int minDigits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int shift = 28; shift >= 0; shift -= 4) {
    const int digit = static_cast<int>((value >> shift) & 0xF);
    if (digit != 0 || !out.empty() || shift < minDigits * 4) out += kDigits[digit];
  }
  return out;
}

// ---- reading the file ----

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  // Each LF ends a line and a CR just before it is dropped, so CR LF and LF files read alike; a
  // final LF adds no empty line, so "a\r\nb\n" gives "a" and "b".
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
  // pos must stand on the opening quote. A missing closing quote gives nullopt and leaves pos as
  // it was.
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
    // A backslash as the last character escapes nothing, so the text never closes.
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
  // pos starts at 1 to step over '@', whose Name stays empty, the key's default value; DataStart
  // indexes into the line itself.
  ValueHead head;
  std::size_t pos = 1;
  if (line.empty() || (line[0] != '@' && line[0] != '"')) return std::nullopt;
  if (line[0] == '"') {
    pos = 0;
    std::optional<std::string> name = ReadQuoted(line, pos);
    if (!name) return std::nullopt;
    head.Name = std::move(*name);
  }
  while (pos < line.size() && IsBlank(line[pos], kRegistryBlanks)) ++pos;
  if (pos == line.size() || line[pos] != '=') return std::nullopt;
  ++pos;
  while (pos < line.size() && IsBlank(line[pos], kRegistryBlanks)) ++pos;
  head.DataStart = pos;
  return head;
}

std::optional<std::uint32_t> ReadHexNumber(std::string_view s) {
  // At most eight digits, so value * 16 can never overflow 32 bits; "2a" gives 42, and an empty
  // text is refused.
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
  list = Trim(list, kRegistryBlanks);
  // "hex:" with nothing after it is a value of zero bytes.
  if (list.empty()) return out;
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(',', start);
    const std::string_view item =
        Trim(list.substr(start, comma == kNone ? kNone : comma - start), kRegistryBlanks);
    // An empty item, as in "1a,,05" or after a trailing comma, fails in ReadHexNumber and makes
    // the whole line unreadable.
    if (item.size() > 2) return std::nullopt;
    const std::optional<std::uint32_t> byte = ReadHexNumber(item);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    if (comma == kNone) return out;
    start = comma + 1;
  }
}

std::optional<RegistryValue> ReadData(std::string_view data) {
  // The data arrives with trailing blanks removed, and quoted text must reach exactly its end;
  // anything after the closing quote makes the line unreadable.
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
    // Stored least significant byte first: dword:0000002a becomes the bytes 2a 00 00 00, which
    // AppendValueLine turns back the same way.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((*number >> (8 * i)) & 0xFF);
    return RegistryValue{kRegDword, bytes};
  }
  std::uint32_t type = kRegBinary;
  std::string_view list;
  if (StartsWithNoCase(data, "hex:")) {
    list = data.substr(4);
  } else if (StartsWithNoCase(data, "hex(")) {
    // The type is the hex number between "hex(" and "):", so "hex(7):" gives type 7,
    // kRegMultiString.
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
  // No blanks may stand around '=', as AppendValueLine writes none; a line such as "a" = "b" takes
  // the full reading path instead.
  if (line.substr(pos, 2) != "=\"") return std::nullopt;
  ++pos;
  // The text must close at the end of the line, which arrives trimmed.
  if (!quoted(pos, nullptr) || pos != line.size()) return std::nullopt;
  return name;
}

// The registry editor wraps long hex data: a backslash at the end of a hex
// value line joins the next line to it.
bool GoesOn(std::string_view line) {
  // Only hex data wraps; a string value whose text ends in a backslash does not take in the next
  // line.
  line = Trim(line, kRegistryBlanks);
  if (line.empty() || line.back() != '\\') return false;
  const std::optional<ValueHead> head = ReadValueHead(line);
  return head && StartsWithNoCase(line.substr(head->DataStart), "hex");
}

// A blank line or a key line is never taken in by the line before it.
bool CanContinue(std::string_view next) {
  next = Trim(next, kRegistryBlanks);
  return !next.empty() && next[0] != '[';
}

// The block that the lines after a key line belong to; a key named again is the earlier one.
int AddKeyLine(Document& doc, std::string_view line, std::string_view raw) {
  // A key line that ReadKeyLine refuses becomes a block with Readable false, whose RawHeader is
  // written back as read and whose lines are never parsed. A new readable block is entered in
  // BlockOf under the index it gets from push_back and counted in KeyLinesWithin.
  Block block;
  if (std::optional<std::pair<int, std::string>> key = ReadKeyLine(line)) {
    const int found = FindBlock(doc, key->first, key->second);
    // The repeated key line itself is not written again; the lines after it join the earlier
    // block, where PutEntry lets the last of a repeated value win.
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

// ---- writing the file ----

void AppendQuoted(std::string& out, std::string_view text) {
  // Escapes only " and \, the two escapes ReadQuoted removes, so a\"b written here reads back as
  // the same text.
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
    // The bytes 1a 05 give "1a,05", two digits each, as ReadHexBytes accepts.
    if (i > 0) out += ',';
    out += LowerHex(static_cast<unsigned char>(bytes[i]), 2);
  }
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

// A kept line ending in a backslash would take in the line written after it;
// a blank line stops that.
void AppendKeptLine(std::string& out, std::string_view raw) {
  AppendLine(out, raw);
  const std::string_view end = TrimRight(raw, kRegistryBlanks);
  // CanContinue never joins a blank line, so the kept line reads back alone.
  if (!end.empty() && end.back() == '\\') out += "\r\n";
}

std::string ParentOf(const std::string& path) {
  // "A\B\C" gives "A\B", "A" gives the root "", and "" stays "".
  const std::size_t sep = path.rfind('\\');
  return sep == kNone ? std::string() : path.substr(0, sep);
}

// True when path is ancestor or lies below it; every path lies below the root.
bool IsWithin(const std::string& path, const std::string& ancestor) {
  // "Soft\App" lies within "Soft" but "Software" does not, because the character after the shared
  // part must be a backslash.
  if (ancestor.empty()) return true;
  if (path.size() < ancestor.size()) return false;
  return SameName(std::string_view(path).substr(0, ancestor.size()), ancestor) &&
         (path.size() == ancestor.size() || path[ancestor.size()] == '\\');
}

// A new key line goes before the key's first sub-key, else after the last key
// line below its nearest ancestor that has one, else at the end.
std::size_t InsertPosition(const Document& doc, int root, const std::string& path) {
  // Unreadable blocks have no root or path and never decide a position.
  const auto inRoot = [&](const Block& b) { return b.Readable && b.Root == root; };
  for (std::size_t i = 0; i < doc.Blocks.size(); ++i) {
    // Placing the key before its first sub-key, or its own line when one exists, keeps every
    // parent line above its children.
    if (inRoot(doc.Blocks[i]) && IsWithin(doc.Blocks[i].Path, path)) return i;
  }
  // Ends at the root at the latest: ParentOf("") is "", and every block of the root lies within
  // it. With blocks A, A\X, B and new key A\Y, ancestor A gives after = 2, so A\Y goes between A\X
  // and B.
  for (std::string ancestor = ParentOf(path);; ancestor = ParentOf(ancestor)) {
    std::size_t after = 0;
    for (std::size_t i = 0; i < doc.Blocks.size(); ++i) {
      if (inRoot(doc.Blocks[i]) && IsWithin(doc.Blocks[i].Path, ancestor)) after = i + 1;
    }
    if (after > 0 || ancestor.empty()) return after > 0 ? after : doc.Blocks.size();
  }
}

}  // namespace

// ---- key paths ----

bool IsValidName(std::string_view name) {
  // The view has length 3 so that the NUL is part of the set.
  return name.find_first_of(std::string_view("\0\r\n", 3)) == kNone;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  // An empty path has no components and passes IsValidPath as the root; "A\" yields a trailing
  // empty component, which IsValidPath refuses.
  if (path.empty()) return parts;
  std::size_t start = 0;
  for (std::size_t sep; (sep = path.find('\\', start)) != kNone; start = sep + 1) {
    parts.push_back(path.substr(start, sep - start));
  }
  parts.push_back(path.substr(start));
  return parts;
}

bool IsValidPath(const std::string& path) {
  for (const std::string& part : SplitPath(path)) {
    if (part.empty() || !IsValidName(part)) return false;
  }
  return true;
}

std::string KeyText(int root, std::string_view path) {
  // Root number, a colon and the path through UpperCp1252, so KeyText(1, "Software\App") starts
  // "1:"; BlockOf and KeyLinesWithin are keyed by this text.
  return std::to_string(root) + ":" + UpperCp1252(std::string(path));
}

std::string FoldedName(std::string_view name) { return UpperCp1252(std::string(name)); }

// ---- reading the file ----

std::optional<Entry> ReadValueLine(std::string_view line) {
  std::optional<ValueHead> head = ReadValueHead(line);
  if (!head) return std::nullopt;
  // The data starts past the blanks after '='; trailing blanks are cut here so that ReadData sees
  // the data alone.
  std::optional<RegistryValue> value =
      ReadData(TrimRight(line.substr(head->DataStart), kRegistryBlanks));
  if (!value) return std::nullopt;
  Entry entry;
  entry.IsValue = true;
  entry.Name = std::move(head->Name);
  entry.Value = std::move(*value);
  return entry;
}

std::optional<std::pair<int, std::string>> ReadKeyLine(std::string_view line) {
  // The text before the first backslash must name a root: "[HKEY_CURRENT_USER]" gives root 1 and
  // an empty path, while "[HKEY_CURRENT_USER\]", an empty component or an unknown root gives
  // nullopt.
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
  // -1 when the key has no key line of its own, even if it exists through a sub-key.
  const auto it = doc.BlockOf.find(KeyText(root, path));
  return it == doc.BlockOf.end() ? -1 : static_cast<int>(it->second);
}

void CountKeyLine(Document& doc, int root, const std::string& path, int step) {
  // Counts the key line once for each ancestor and once for the key: for "A\B" the search from 1
  // finds the backslash, counting "A", then finds none and counts "A\B". An empty path counts only
  // the root.
  std::size_t end = 0;
  do {
    end = path.find('\\', end + 1);
    std::size_t& count = doc.KeyLinesWithin[KeyText(root, std::string_view(path).substr(0, end))];
    // step may be negative; the sum is taken as long long so that a step of -1 lowers the count.
    count = static_cast<std::size_t>(static_cast<long long>(count) + step);
  } while (end != kNone);
}

void IndexBlocks(Document& doc) {
  // Rebuilt from scratch because an insertion shifts the index of every later block; emplace keeps
  // the first block of a repeated key.
  doc.BlockOf.clear();
  for (std::size_t i = 0; i < doc.Blocks.size(); ++i) {
    const Block& b = doc.Blocks[i];
    if (b.Readable) doc.BlockOf.emplace(KeyText(b.Root, b.Path), i);
  }
}

void IndexValues(Block& block) {
  // A repeated value name keeps its earliest entry's index, as PutEntry also does.
  block.ValueAt.clear();
  for (std::size_t i = 0; i < block.Entries.size(); ++i) {
    const Entry& e = block.Entries[i];
    if (e.IsValue) block.ValueAt.emplace(FoldedName(e.Name), i);
  }
}

bool KeyExists(const Document& doc, int root, const std::string& path) {
  // The root always exists; any other key exists while some key line lies at or below it.
  if (path.empty()) return true;
  const auto it = doc.KeyLinesWithin.find(KeyText(root, path));
  return it != doc.KeyLinesWithin.end() && it->second > 0;
}

bool HasSubKeys(const Document& doc, int root, const std::string& path) {
  const auto it = doc.KeyLinesWithin.find(KeyText(root, path));
  // A key with its own line counts 1 for itself, so with lines A and A\B the count for A is 2 and
  // A has sub-keys; with only A\B the count is 1 against 0 and A still has one.
  const std::size_t own = FindBlock(doc, root, path) >= 0 ? 1 : 0;
  return it != doc.KeyLinesWithin.end() && it->second > own;
}

RegistryValue ValueOf(const Entry& entry) {
  // A value held as written text is parsed only here, when it is asked for.
  if (entry.Written.empty()) return entry.Value;
  return ReadValueLine(entry.Written)->Value;
}

void PutEntry(Block& block, Entry entry) {
  // The first entry of a name keeps its place and takes the later value, so the last line of a
  // repeated value counts.
  const auto [it, added] = block.ValueAt.try_emplace(FoldedName(entry.Name), block.Entries.size());
  if (!added) {
    Entry& earlier = block.Entries[it->second];
    earlier.Value = ValueOf(entry);
    earlier.Written = {};  // written again with its own name
    return;
  }
  block.Entries.push_back(std::move(entry));
}

Document ParseDocument(std::string file) {
  Document doc;
  // The file is kept in doc.Bytes, and every line view taken below points into it.
  doc.Bytes = std::make_shared<const std::string>(std::move(file));
  const std::string_view bytes = *doc.Bytes;
  // An empty file yields a document with no blocks, only the roots.
  if (bytes.empty()) return doc;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  // Anything but the header as first line marks the document as no store and reads nothing
  // further.
  if (!SameName(Trim(lines[0], kRegistryBlanks), kHeader)) {
    doc.IsStore = false;
    return doc;
  }
  int current = -1;  // the block of the lines read; none before the first key line
  std::string joined;
  std::string joinedRaw;
  // Starts after the header line, which FormatDocument writes anew.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view logical = lines[i];
    std::string_view raw = lines[i];
    if (GoesOn(logical) && i + 1 < lines.size() && CanContinue(lines[i + 1])) {
      joined.assign(logical);
      joinedRaw.assign(raw);
      while (GoesOn(joined) && i + 1 < lines.size() && CanContinue(lines[i + 1])) {
        // The trailing blanks and the backslash go, and the next line follows without its leading
        // blanks: "hex:1a,\" then "  05" gives "hex:1a,05".
        joined.resize(TrimRight(joined, kRegistryBlanks).size() - 1);
        joined += TrimLeft(lines[++i], kRegistryBlanks);
        // raw keeps the wrapped lines with CR LF between them, so a joined line that cannot be
        // read is written back as it stood.
        joinedRaw.append("\r\n").append(lines[i]);
      }
      logical = joined;
      raw = joinedRaw;
    }
    const std::string_view line = Trim(logical, kRegistryBlanks);
    if (line.empty()) continue;
    if (line[0] == '[') {
      current = AddKeyLine(doc, line, raw);
      continue;
    }
    if (current < 0) {
      // Lines before the first key line belong to no key and are kept in the preamble.
      doc.Preamble.emplace_back(raw);
      continue;
    }
    Block& block = doc.Blocks[static_cast<std::size_t>(current)];
    // Most lines of a file this program wrote stand as they will be written
    // again: their values are not taken apart.
    if (block.Readable && logical.data() != joined.data()) {
      // logical points into the file unless it was joined, and joined lines are hex data, so only
      // single lines are tried; a match keeps the line whole as Written.
      if (std::optional<std::string> name = WrittenStringName(line)) {
        Entry written;
        written.IsValue = true;
        written.Name = std::move(*name);
        written.Written = line;
        PutEntry(block, std::move(written));
        continue;
      }
    }
    // Lines of an unreadable block are never parsed, so all of them are kept as written.
    std::optional<Entry> value = block.Readable ? ReadValueLine(line) : std::nullopt;
    if (value) {
      PutEntry(block, std::move(*value));
    } else {
      // A line that cannot be read stays in its place in the block, as an entry that is no value.
      Entry kept;
      kept.Raw = raw;
      block.Entries.push_back(std::move(kept));
    }
  }
  return doc;
}

// ---- writing the file ----

void AppendValueLine(std::string& out, const Entry& entry) {
  // A value still held as its line is written back unchanged.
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
    // Rebuilds the number from byte 3 down to byte 0, the reverse of ReadData's byte order.
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(v.Data[i]);
    out.append("dword:").append(LowerHex(number, 8));
  } else {
    // A string that cannot stand between quotes, any other type, or a dword whose data is not four
    // bytes is written as a hex list: type 1 gives "hex(1):", type 3 gives "hex:".
    out += v.Type == kRegBinary ? "hex:" : "hex(" + LowerHex(v.Type, 1) + "):";
    AppendHexList(out, v.Data);
  }
  out += "\r\n";
}

std::string FormatDocument(const Document& doc) {
  std::string out;
  // The header, the preamble, a blank line, then each block's key line, its entries and a blank
  // line after each block.
  AppendLine(out, kHeader);
  for (const std::string& raw : doc.Preamble) AppendKeptLine(out, raw);
  out += "\r\n";
  for (const Block& b : doc.Blocks) {
    if (b.Readable) {
      // A readable block's key line is rebuilt from the root's name and the path as first read or
      // given.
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

Block& BlockFor(Document& doc, int root, const std::string& path) {
  // An existing block is returned as it is; a new one goes where InsertPosition puts it.
  const int found = FindBlock(doc, root, path);
  if (found >= 0) return doc.Blocks[static_cast<std::size_t>(found)];
  Block block;
  block.Readable = true;
  block.Root = root;
  block.Path = path;
  const std::size_t at = InsertPosition(doc, root, path);
  doc.Blocks.insert(doc.Blocks.begin() + static_cast<std::ptrdiff_t>(at), std::move(block));
  // The insertion shifts later blocks, so BlockOf must be rebuilt before the new key is counted.
  IndexBlocks(doc);
  CountKeyLine(doc, root, path, 1);
  // The reference stays valid only until doc.Blocks next changes.
  return doc.Blocks[at];
}

}  // namespace mxv::registry_file
