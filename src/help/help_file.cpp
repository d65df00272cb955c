#include "help/help_file.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/files.h"

namespace mxv {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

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
    if (i < n && text[i] == '=') {
      ++i;
      skipSpace();
      if (i < n && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i++];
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

const std::string* Attribute(const Tag& tag, std::string_view name) {
  for (const auto& [key, value] : tag.Attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

// --- character references ---------------------------------------------------

void AppendUtf8(std::string& out, std::uint32_t code) {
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
  const std::size_t semicolon = text.find(';', pos);
  if (semicolon == std::string_view::npos || semicolon - pos > 12) return false;
  const std::string_view body = text.substr(pos + 1, semicolon - pos - 1);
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
      code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
    }
    AppendUtf8(out, code);
    pos = semicolon + 1;
    return true;
  }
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
  std::uint32_t Language = 0;
};

// A 4-byte version, then records of a 16-bit code, a 16-bit length and that
// many bytes, all little-endian.
SystemInfo ParseSystem(std::string_view bytes) {
  SystemInfo info;
  std::size_t pos = 4;
  while (pos + 4 <= bytes.size()) {
    const unsigned code =
        static_cast<unsigned char>(bytes[pos]) | static_cast<unsigned char>(bytes[pos + 1]) << 8;
    const std::size_t length = static_cast<unsigned char>(bytes[pos + 2]) |
                               static_cast<unsigned char>(bytes[pos + 3]) << 8;
    pos += 4;
    if (length > bytes.size() - pos) break;
    const std::string_view record = bytes.substr(pos, length);
    const std::string value = UpToZero(record);
    pos += length;
    if (code == 0) info.ContentsFile = value;
    if (code == 2) info.DefaultTopic = value;
    if (code == 3) info.Title = value;
    // Record 4 begins with the language identifier of the compiled file.
    if (code == 4 && record.size() >= 4) {
      info.Language = 0;
      for (int k = 3; k >= 0; --k)
        info.Language = info.Language << 8 | static_cast<unsigned char>(record[k]);
    }
  }
  return info;
}

// "Default topic=..." of a project file's [OPTIONS].
std::string ProjectDefaultTopic(std::string_view project) {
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

int CollectName(chmFile* /*file*/, chmUnitInfo* unit, void* context) {
  auto* names = static_cast<std::vector<std::string>*>(context);
  const char* end = std::find(unit->path, unit->path + CHM_MAX_PATHLEN, '\0');
  const std::string_view path(unit->path, static_cast<std::size_t>(end - unit->path));
  // Internal objects: "::DataSpace/...", "/#SYSTEM", "/$WWKeywordLinks/...", folders.
  if (path.size() < 2 || path[0] != '/' || path[1] == '#' || path[1] == '$' || path.back() == '/')
    return CHM_ENUMERATOR_CONTINUE;
  names->emplace_back(path);
  return CHM_ENUMERATOR_CONTINUE;
}

// --- the compressed section -------------------------------------------------------
//
// chmlib trusts the numbers that describe the compressed section: a window or
// block size of zero divides by zero, and a reset table that points past its
// blocks makes it read more bytes than its buffer holds. So the section is
// checked here first, with chmlib's own limits, and pages inside it are read
// only when it passes.

constexpr char kResetTable[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
    "InstanceData/ResetTable";
constexpr char kControlData[] = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr char kContent[] = "::DataSpace/Storage/MSCompressed/Content";
// The LZX frame: every block of the section decompresses to this many bytes.
constexpr std::uint64_t kBlockLength = 0x8000;
// Help compilers reset the decompression every two blocks; this allows far more.
constexpr std::uint32_t kMaxResetBlocks = 256;
// chmlib reads one compressed block into a buffer this much larger than a block.
constexpr std::uint64_t kCompressedBlockSlack = 6144;

std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint64_t Le64(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint64_t>(Le32(bytes, at + 4)) << 32 | Le32(bytes, at);
}

// An object of the uncompressed section: chmlib only copies its bytes.
std::optional<std::string> ReadStored(chmFile* file, const char* name) {
  chmUnitInfo unit{};
  if (chm_resolve_object(file, name, &unit) != CHM_RESOLVE_SUCCESS ||
      unit.space != CHM_UNCOMPRESSED || unit.length > HelpFile::kMaxObjectSize) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(unit.length), '\0');
  if (bytes.empty()) return bytes;
  const LONGINT64 got =
      chm_retrieve_object(file, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                          static_cast<LONGINT64>(bytes.size()));
  if (got != static_cast<LONGINT64>(bytes.size())) return std::nullopt;
  return bytes;
}

bool IsPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The control data as chmlib reads it: window size and reset interval, in
// units of 32 KB from version 2 on (in 32 bits, as chmlib computes them).
bool ControlDataFits(std::string_view data) {
  if (data.size() < 0x18 || data.substr(4, 4) != "LZXC") return false;
  const std::uint32_t version = Le32(data, 8);
  std::uint32_t resetInterval = Le32(data, 12);
  std::uint32_t windowSize = Le32(data, 16);
  const std::uint32_t windowsPerReset = Le32(data, 20);
  if (version == 2) {
    resetInterval *= 0x8000u;
    windowSize *= 0x8000u;
  }
  // LZX windows are 32 KB to 2 MB.
  if (!IsPowerOfTwo(windowSize) || windowSize < (1u << 15) || windowSize > (1u << 21)) return false;
  if (resetInterval == 0 || resetInterval % (windowSize / 2) != 0) return false;
  // chmlib decompresses from the last reset on every read: far apart resets
  // would make each read decompress the whole section.
  const std::uint32_t resetBlocks = resetInterval / (windowSize / 2) * windowsPerReset;
  return resetBlocks != 0 && resetBlocks <= kMaxResetBlocks;
}

// The reset table: where each block starts in the compressed content. Gives
// the section's uncompressed length, or nothing when the table does not fit.
std::optional<std::uint64_t> ResetTableFits(std::string_view table, std::uint64_t contentLength) {
  if (table.size() < 0x28 || Le32(table, 0) != 2) return std::nullopt;
  const std::uint64_t blocks = Le32(table, 4);
  const std::uint64_t offset = Le32(table, 12);
  const std::uint64_t uncompressed = Le64(table, 16);
  const std::uint64_t compressed = Le64(table, 24);
  if (Le64(table, 32) != kBlockLength || blocks == 0) return std::nullopt;
  if (offset > table.size() || blocks > (table.size() - offset) / 8) return std::nullopt;
  if (uncompressed > blocks * kBlockLength || compressed > contentLength) return std::nullopt;
  for (std::uint64_t block = 0; block < blocks; ++block) {
    const std::uint64_t start = Le64(table, static_cast<std::size_t>(offset + block * 8));
    const std::uint64_t end = block + 1 < blocks
                                  ? Le64(table, static_cast<std::size_t>(offset + block * 8 + 8))
                                  : compressed;
    if (start > end || end > compressed || end - start > kBlockLength + kCompressedBlockSlack) {
      return std::nullopt;
    }
  }
  return uncompressed;
}

// The uncompressed length of the compressed section when it may be read.
std::optional<std::uint64_t> CheckCompressedSection(chmFile* file) {
  chmUnitInfo content{};
  if (chm_resolve_object(file, kContent, &content) != CHM_RESOLVE_SUCCESS ||
      content.space != CHM_UNCOMPRESSED) {
    return std::nullopt;
  }
  const std::optional<std::string> control = ReadStored(file, kControlData);
  const std::optional<std::string> table = ReadStored(file, kResetTable);
  if (!control || !table || !ControlDataFits(*control)) return std::nullopt;
  return ResetTableFits(*table, content.length);
}

// --- the directory ---------------------------------------------------------------
//
// chmlib walks the directory as the file describes it: a chain of listing
// pages that leads back to itself, or an index page that names itself, keeps
// it busy for ever, and an entry that runs past its page makes it read past
// its buffer. So the directory is walked here first, with every page and
// entry checked, and a file that fails is not handed to chmlib at all.

constexpr std::uint64_t kMaxDirectoryBlock = 1u << 16;

class ArchiveBytes {
 public:
  explicit ArchiveBytes(File& file)
      : file_(file), size_(static_cast<std::uint64_t>(std::max<std::int64_t>(0, file.Size()))) {}
  // Exactly length bytes at offset, or nothing.
  std::optional<std::string> At(std::uint64_t offset, std::uint64_t length) {
    if (offset > size_ || length > size_ - offset) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    try {
      file_.Seek(static_cast<std::int64_t>(offset));
      if (file_.Read(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    } catch (const AppError&) {
      return std::nullopt;
    }
    return bytes;
  }

 private:
  File& file_;
  std::uint64_t size_;
};

// chmlib's variable-length number: seven bits a byte, high bit set on all
// but the last. False when it runs past the end.
bool ReadEncodedNumber(std::string_view page, std::size_t& pos, std::size_t end,
                       std::uint64_t& value) {
  value = 0;
  while (pos < end) {
    const auto byte = static_cast<unsigned char>(page[pos++]);
    value = (value << 7) + (byte & 0x7F);
    if (byte < 0x80) return true;
  }
  return false;
}

struct Directory {
  std::uint64_t Offset = 0;      // of block 0
  std::uint64_t DataOffset = 0;  // of the uncompressed section
  std::uint64_t BlockLength = 0;
  std::int32_t IndexRoot = -1;
  std::int32_t IndexHead = -1;
};

struct ListingEntry {
  std::string Name;
  std::uint64_t Section = 0;
  std::uint64_t Start = 0;
  std::uint64_t Length = 0;
};

struct ListingPage {
  std::int32_t Next = -1;
  std::vector<ListingEntry> Entries;
};

// Every entry of a listing page lies within the page, with a name chmlib can
// hold.
std::optional<ListingPage> CheckListingPage(std::string_view page) {
  if (page.size() < 0x14 || page.substr(0, 4) != "PMGL") return std::nullopt;
  const std::uint32_t freeSpace = Le32(page, 4);
  if (freeSpace > page.size() - 0x14) return std::nullopt;
  const std::size_t end = page.size() - freeSpace;
  ListingPage listing;
  listing.Next = static_cast<std::int32_t>(Le32(page, 16));
  std::size_t pos = 0x14;
  while (pos < end) {
    std::uint64_t nameLength = 0;
    if (!ReadEncodedNumber(page, pos, end, nameLength) || nameLength > CHM_MAX_PATHLEN ||
        nameLength > end - pos) {
      return std::nullopt;
    }
    ListingEntry entry;
    entry.Name = std::string(page.substr(pos, static_cast<std::size_t>(nameLength)));
    pos += static_cast<std::size_t>(nameLength);
    if (!ReadEncodedNumber(page, pos, end, entry.Section) ||
        !ReadEncodedNumber(page, pos, end, entry.Start) ||
        !ReadEncodedNumber(page, pos, end, entry.Length)) {
      return std::nullopt;
    }
    listing.Entries.push_back(std::move(entry));
  }
  return listing;
}

// The children of an index page, each checked as chmlib reads them.
std::optional<std::vector<std::uint64_t>> CheckIndexPage(std::string_view page) {
  if (page.size() < 8 || page.substr(0, 4) != "PMGI") return std::nullopt;
  const std::uint32_t freeSpace = Le32(page, 4);
  if (freeSpace > page.size() - 8) return std::nullopt;
  const std::size_t end = page.size() - freeSpace;
  std::vector<std::uint64_t> children;
  std::size_t pos = 8;
  while (pos < end) {
    std::uint64_t nameLength = 0;
    std::uint64_t child = 0;
    if (!ReadEncodedNumber(page, pos, end, nameLength) || nameLength > CHM_MAX_PATHLEN ||
        nameLength > end - pos) {
      return std::nullopt;
    }
    pos += static_cast<std::size_t>(nameLength);
    if (!ReadEncodedNumber(page, pos, end, child)) return std::nullopt;
    children.push_back(child);
  }
  return children;
}

std::optional<Directory> ReadDirectoryHeader(ArchiveBytes& bytes) {
  const std::optional<std::string> itsf = bytes.At(0, 0x58);
  if (!itsf || itsf->substr(0, 4) != "ITSF") return std::nullopt;
  const std::uint64_t directoryOffset = Le64(*itsf, 0x48);
  std::uint64_t dataOffset = directoryOffset + Le64(*itsf, 0x50);
  if (Le32(*itsf, 4) == 3) {
    const std::optional<std::string> v3 = bytes.At(0x58, 8);
    if (!v3) return std::nullopt;
    dataOffset = Le64(*v3, 0);
  }
  const std::optional<std::string> itsp = bytes.At(directoryOffset, 0x54);
  if (!itsp || itsp->substr(0, 4) != "ITSP") return std::nullopt;
  Directory directory;
  const std::uint64_t headerLength = Le32(*itsp, 8);
  directory.BlockLength = Le32(*itsp, 16);
  directory.IndexRoot = static_cast<std::int32_t>(Le32(*itsp, 28));
  directory.IndexHead = static_cast<std::int32_t>(Le32(*itsp, 32));
  if (directory.IndexRoot <= -1) directory.IndexRoot = directory.IndexHead;
  if (directory.BlockLength < 0x14 || directory.BlockLength > kMaxDirectoryBlock) {
    return std::nullopt;
  }
  directory.Offset = directoryOffset + headerLength;
  directory.DataOffset = dataOffset;
  return directory;
}

// Walks the directory as chmlib would: the listing chain from its head, and
// the index tree from its root, each page at most once on a path. Gives the
// entries of the listing pages it met.
std::optional<std::vector<ListingEntry>> WalkDirectory(ArchiveBytes& bytes,
                                                       const Directory& directory) {
  std::vector<ListingEntry> entries;
  auto page = [&](std::int64_t block) -> std::optional<std::string> {
    if (block < 0) return std::nullopt;
    return bytes.At(directory.Offset + static_cast<std::uint64_t>(block) * directory.BlockLength,
                    directory.BlockLength);
  };
  auto list = [&](const std::string& text) -> std::optional<std::int32_t> {
    std::optional<ListingPage> listing = CheckListingPage(text);
    if (!listing) return std::nullopt;
    for (ListingEntry& entry : listing->Entries) entries.push_back(std::move(entry));
    return listing->Next;
  };
  // The listing chain ends at -1 or at a page chmlib cannot fetch.
  std::vector<std::int64_t> seen;
  for (std::int64_t block = directory.IndexHead; block != -1;) {
    if (std::find(seen.begin(), seen.end(), block) != seen.end()) return std::nullopt;
    seen.push_back(block);
    const std::optional<std::string> listing = page(block);
    if (!listing) break;
    const std::optional<std::int32_t> next = list(*listing);
    if (!next) return std::nullopt;
    block = *next;
  }
  // The index tree: depth first; a page on the current path may not come again.
  std::vector<std::int64_t> trail;
  std::vector<std::int64_t> done;
  auto walk = [&](auto&& self, std::int64_t block) -> bool {
    if (std::find(trail.begin(), trail.end(), block) != trail.end()) return false;
    if (std::find(done.begin(), done.end(), block) != done.end()) return true;
    const std::optional<std::string> found = page(block);
    if (!found) return true;  // chmlib gives up on a page it cannot fetch
    if (found->substr(0, 4) == "PMGL") {
      done.push_back(block);
      return list(*found).has_value();
    }
    if (found->substr(0, 4) != "PMGI") return true;
    const std::optional<std::vector<std::uint64_t>> children = CheckIndexPage(*found);
    if (!children || trail.size() > 64) return false;
    trail.push_back(block);
    for (std::uint64_t child : *children) {
      if (!self(self, static_cast<std::int32_t>(child))) return false;
    }
    trail.pop_back();
    done.push_back(block);
    return true;
  };
  if (!walk(walk, directory.IndexRoot)) return std::nullopt;
  return entries;
}

// Whether chmlib may open the file: its directory holds together, the
// description of the compressed section lies outside it, and every control
// data chmlib may take describes a window it can divide by, as chmlib does
// while it opens the file.
bool ArchiveHoldsTogether(File& file) {
  ArchiveBytes bytes(file);
  const std::optional<Directory> directory = ReadDirectoryHeader(bytes);
  if (!directory) return false;
  const std::optional<std::vector<ListingEntry>> entries = WalkDirectory(bytes, *directory);
  if (!entries) return false;
  for (const ListingEntry& entry : *entries) {
    // chmlib reads the section's description while it opens the file, before
    // it knows how to decompress: the description must not be compressed itself.
    const bool description = EqualNoCase(entry.Name, kControlData) ||
                             EqualNoCase(entry.Name, kResetTable) ||
                             EqualNoCase(entry.Name, kContent);
    if (description && entry.Section != CHM_UNCOMPRESSED) return false;
    if (!EqualNoCase(entry.Name, kControlData)) continue;
    if (entry.Start > std::numeric_limits<std::uint64_t>::max() - directory->DataOffset) continue;
    const std::optional<std::string> control =
        bytes.At(directory->DataOffset + entry.Start, std::min<std::uint64_t>(entry.Length, 4096));
    if (control && !ControlDataFits(*control)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<HelpFile> HelpFile::Open(const std::string& path) {
  {
    // The platform's open refuses a folder, pipe or device before it opens
    // anything; chmlib, which opens by name, only gets a file checked here.
    File archive = File::Open(path, File::Mode::kRead);
    if (!ArchiveHoldsTogether(archive)) return nullptr;
  }
  // UTF-8 everywhere: the Windows build's chmlib opens the name as UTF-8
  // (cmake/chmlib_windows.h), elsewhere a name is its bytes.
  chmFile* file = chm_open(path.c_str());
  if (file == nullptr) return nullptr;
  std::unique_ptr<HelpFile> help(new HelpFile(file));
  help->compressedLength_ = CheckCompressedSection(file);
  if (const std::optional<std::string> system = help->Read("/#SYSTEM")) {
    SystemInfo info = ParseSystem(*system);
    help->contentsFile_ = std::move(info.ContentsFile);
    help->defaultTopic_ = std::move(info.DefaultTopic);
    help->title_ = std::move(info.Title);
    help->language_ = info.Language;
  }
  return help;
}

HelpFile::HelpFile(chmFile* file) : file_(file) {}

HelpFile::~HelpFile() { chm_close(file_); }

std::vector<std::string> HelpFile::FileNames() const {
  std::vector<std::string> names;
  chm_enumerate(file_, CHM_ENUMERATE_ALL, CollectName, &names);
  return names;
}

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
  if (unit.length > kMaxObjectSize) return std::nullopt;
  if (unit.space != CHM_UNCOMPRESSED) {
    // Only inside a section that passed the check, and only within it.
    if (!compressedLength_ || unit.start > *compressedLength_ ||
        unit.length > *compressedLength_ - unit.start) {
      return std::nullopt;
    }
  }
  std::string bytes(static_cast<std::size_t>(unit.length), '\0');
  if (bytes.empty()) return bytes;
  const LONGINT64 got =
      chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                          static_cast<LONGINT64>(bytes.size()));
  if (got <= 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(std::min<LONGINT64>(got, bytes.size())));
  return bytes;
}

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

std::string HelpFile::Title() const { return DecodeHtmlText(title_); }

std::uint32_t HelpFile::Language() const { return language_; }

std::vector<HelpContentsEntry> HelpFile::Contents() const {
  const std::string file = ContentsFile();
  if (file.empty()) return {};
  const std::optional<std::string> text = Read(file);
  return text ? ParseSitemap(*text) : std::vector<HelpContentsEntry>{};
}

std::vector<HelpContentsEntry> ParseSitemap(std::string_view text) {
  std::vector<HelpContentsEntry> entries;
  int listDepth = 0;
  bool inSitemap = false;
  bool hasName = false;
  HelpContentsEntry entry;
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    if (text.substr(pos, 4) == "<!--") {  // a comment may hold anything
      const std::size_t end = text.find("-->", pos + 4);
      pos = end == std::string_view::npos ? text.size() : end + 3;
      continue;
    }
    const Tag tag = ReadTag(text, pos);
    if (tag.Name == "ul") {
      ++listDepth;
    } else if (tag.Name == "/ul") {
      listDepth = std::max(0, listDepth - 1);
    } else if (tag.Name == "object") {
      const std::string* type = Attribute(tag, "type");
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
      if (hasName) entries.push_back(std::move(entry));
      inSitemap = false;
      entry = HelpContentsEntry{};
    }
  }
  return entries;
}

std::string DecodeHtmlText(std::string_view text) {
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

std::string ResolveHelpPath(std::string_view basePage, std::string_view link) {
  // "ms-its:file.chm::/page.htm" and "mk:@MSITStore:file.chm::/page.htm".
  if (const std::size_t archive = link.find("::"); archive != std::string_view::npos) {
    link = link.substr(archive + 2);
  }
  link = link.substr(0, std::min(link.find('#'), link.find('?')));
  std::string path(link);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') {
    std::string base(basePage);
    std::replace(base.begin(), base.end(), '\\', '/');
    base = base.substr(0, base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
    path = base + path;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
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
  return resolved.empty() ? "/" : resolved;
}

}  // namespace mxv
