/*
 * Opens a CHM archive through chmlib and answers questions about it. Open runs in a fixed order:
 * the archive checks on the platform file, then chm_open, then the compressed-section check, then
 * the "#SYSTEM" record, whose fields fill the title, default topic, contents file and language.
 * Read depends on the stored section length to refuse compressed objects that reach outside it.
 * DefaultTopic and ContentsFile fall back to scanning the names FileNames lists, and Contents
 * hands the contents file's text to ParseSitemap.
 */
#include "help/help_file.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "help/help_archive.h"
#include "help/help_text.h"
#include "platform/files.h"

namespace mxv {
namespace {

using help_archive::ArchiveHoldsTogether;
using help_archive::CheckCompressedSection;
using help_text::EndsWithNoCase;
using help_text::EqualNoCase;
using help_text::IsSpace;

// The text up to the first zero byte: strings in "#SYSTEM" end in one.
std::string UpToZero(std::string_view bytes) {
  return std::string(bytes.substr(0, bytes.find('\0')));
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
  // The first four bytes are the version, which is skipped.
  std::size_t pos = 4;
  while (pos + 4 <= bytes.size()) {
    const unsigned code =
        static_cast<unsigned char>(bytes[pos]) | static_cast<unsigned char>(bytes[pos + 1]) << 8;
    const std::size_t length = static_cast<unsigned char>(bytes[pos + 2]) |
                               static_cast<unsigned char>(bytes[pos + 3]) << 8;
    pos += 4;
    // Written as a subtraction so that a large length cannot overflow; pos never exceeds the size
    // here, because the header just fit. A truncated record ends the parse, keeping the fields
    // read so far.
    if (length > bytes.size() - pos) break;
    const std::string_view record = bytes.substr(pos, length);
    const std::string value = UpToZero(record);
    pos += length;
    // A repeated code overwrites the earlier value.
    if (code == 0) info.ContentsFile = value;
    if (code == 2) info.DefaultTopic = value;
    if (code == 3) info.Title = value;
    // Record 4 begins with the language identifier of the compiled file.
    if (code == 4 && record.size() >= 4) {
      info.Language = 0;
      // The four bytes are little-endian, so they are gathered from the last byte down: 07 04 00
      // 00 gives 0x407.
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
    // Any line whose key matches counts, whatever section it lies in, and the first match wins;
    // the key is trimmed only at its end.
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
  // The search stops after at most CHM_MAX_PATHLEN bytes, so the scan stays bounded even without a
  // terminator.
  const char* end = std::find(unit->path, unit->path + CHM_MAX_PATHLEN, '\0');
  const std::string_view path(unit->path, static_cast<std::size_t>(end - unit->path));
  // Internal objects: "::DataSpace/...", "/#SYSTEM", "/$WWKeywordLinks/...", folders.
  if (path.size() < 2 || path[0] != '/' || path[1] == '#' || path[1] == '$' || path.back() == '/')
    return CHM_ENUMERATOR_CONTINUE;
  names->emplace_back(path);
  return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

std::unique_ptr<HelpFile> HelpFile::Open(const std::string& path) {
  {
    // The platform's open refuses a folder, pipe or device before it opens
    // anything; chmlib, which opens by name, only gets a file checked here.
    File archive = File::Open(path, File::Mode::kRead);
    // The inner block closes the platform file before chmlib opens the same path by name.
    if (!ArchiveHoldsTogether(archive)) return nullptr;
  }
  // UTF-8 everywhere: the Windows build's chmlib opens the name as UTF-8
  // (cmake/chmlib_windows.h), elsewhere a name is its bytes.
  chmFile* file = chm_open(path.c_str());
  if (file == nullptr) return nullptr;
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<HelpFile> help(new HelpFile(file));
  // When the check fails, compressed objects become unreadable, but uncompressed ones can still be
  // read.
  help->compressedLength_ = CheckCompressedSection(file);
  // Without a "#SYSTEM" object the fields stay empty or 0, and the getters fall back to scanning.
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
  // Names longer than chmlib's path limit are refused before chmlib sees them.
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
  // An empty object is returned without calling chmlib.
  if (bytes.empty()) return bytes;
  const LONGINT64 got =
      chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                          static_cast<LONGINT64>(bytes.size()));
  if (got <= 0) return std::nullopt;
  // The size shrinks to what arrived, and min keeps it within the buffer if chmlib reports more.
  bytes.resize(static_cast<std::size_t>(std::min<LONGINT64>(got, bytes.size())));
  return bytes;
}

std::string HelpFile::DefaultTopic() const {
  if (!defaultTopic_.empty()) return ResolveHelpPath("/", defaultTopic_);
  // The name list is fetched once and reused by all three fallbacks.
  const std::vector<std::string> names = FileNames();
  for (const std::string& name : names) {
    // Project files are tried in archive order; the first with a non-empty topic wins, resolved
    // against the root like a "#SYSTEM" topic.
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

// Decoded on every call from the raw Windows-1252 bytes kept from "#SYSTEM".
std::string HelpFile::Title() const { return DecodeHtmlText(title_); }

std::uint32_t HelpFile::Language() const { return language_; }

std::vector<HelpContentsEntry> HelpFile::Contents() const {
  const std::string file = ContentsFile();
  if (file.empty()) return {};
  const std::optional<std::string> text = Read(file);
  // A contents file that is named but cannot be read gives an empty table.
  return text ? ParseSitemap(*text) : std::vector<HelpContentsEntry>{};
}

}  // namespace mxv
