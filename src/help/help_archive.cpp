#include "help/help_archive.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "help/help_file.h"
#include "help/help_text.h"
#include "platform/app_error.h"
#include "platform/file.h"

namespace mxv::help_archive {
namespace {

using help_text::EqualNoCase;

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace mxv::help_archive
