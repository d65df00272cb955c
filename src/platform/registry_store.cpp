#include "platform/registry_store.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/file_update_lock.h"
#include "platform/files.h"
#include "platform/line_search.h"
#include "platform/process_io.h"
#include "platform/registry_in_place.h"
#include "platform/registry_text.h"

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

using registry_file::Block;
using registry_file::BlockFor;
using registry_file::CountKeyLine;
using registry_file::Document;
using registry_file::Entry;
using registry_file::FindBlock;
using registry_file::FoldedName;
using registry_file::FormatDocument;
using registry_file::HasSubKeys;
using registry_file::IndexBlocks;
using registry_file::IndexValues;
using registry_file::IsValidName;
using registry_file::IsValidPath;
using registry_file::KeyExists;
using registry_file::KeyText;
using registry_file::kHeader;
using registry_file::kNone;
using registry_file::kRegistryBlanks;
using registry_file::ParseDocument;
using registry_file::PutEntry;
using registry_file::ReadKeyLine;
using registry_file::ReadValueLine;
using registry_file::SetInWrittenFile;
using registry_file::SplitPath;
using registry_file::ValueOf;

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

// ---- reading without taking the file apart ----

// A line that ends in a backslash may go on into the next one.
bool HasWrappedLine(std::string_view bytes) {
  for (std::size_t pos = 0;;) {
    const void* found = std::memchr(bytes.data() + pos, '\\', bytes.size() - pos);
    if (!found) return false;
    std::size_t after =
        static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
    while (after < bytes.size() && IsBlank(bytes[after], kRegistryBlanks)) ++after;
    if (after == bytes.size() || bytes[after] == '\n') return true;
    pos = after;
  }
}

// The line at start without its line end, trimmed.
std::string_view TrimmedLine(std::string_view all, std::size_t start, std::size_t& next) {
  next = line_search::LineEndAfter(all, start);
  std::string_view line = all.substr(start, next - start);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return Trim(line, kRegistryBlanks);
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
    if (whole_) return registry_file::KeyExists(*whole_, root, path);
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
      while (start > 0 && IsBlank(all[start - 1], kRegistryBlanks)) --start;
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

// The file a save of the store replaces; nullopt when the save would refuse
// it, which is then neither read nor changed.
std::optional<std::string> SaveTargetOf(const std::string& file) {
  if (file.empty()) return std::nullopt;
  try {
    return CheckSaveTarget(file);
  } catch (const AppError&) {
    return std::nullopt;
  }
}

// Reads the file afresh, applies change and replaces the file when change
// changed it: a session's reading never stands in for another program's change.
// quick(bytes) may change the file's bytes at once, for a file that need not
// be taken apart; it then returns true.
template <typename Change, typename Quick>
bool ChangeFile(State& state, Change change, Quick quick) {
  const std::optional<std::string> target = SaveTargetOf(state.Path);
  if (!target) return false;
  // Another program's change made meanwhile is read, never overwritten.
  const FileUpdateLock lock(*target);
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
  // A store the save would refuse is not even read for a right to change it.
  if ((access & kChangeRights) && !SaveTargetOf(state->Path)) return nullptr;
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
