// Takes arbitrary bytes as the registry file: reads the stored language and a
// few values, then stores a language into the file. The store must change only
// what the language rules allow, and writing the same again must change nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/registry_store.h"
#include "storage/mod_registry.h"
#include "storage/unused_registry_members.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
  int Root;
  const char* Key;
  const char* Value;
};

// Values beside the language, which a save must leave as they are.
constexpr Sample kSamples[] = {
    {mxv::kHkeyLocalMachine, mxv::SettingsKeyPath, "Other"},
    {mxv::kHkeyLocalMachine, "SOFTWARE\\Quenby", "Language"},
    {mxv::kHkeyLocalMachine, "SOFTWARE", ""},
    {mxv::kHkeyCurrentUser, "Software\\Test", "V"},
    {mxv::kHkeyLocalMachine, "", "Language"},
};

std::vector<std::string> ReadSamples(mxv::RegistryStore& store) {
  std::vector<std::string> texts;
  for (const Sample& s : kSamples) {
    texts.push_back(mxv::RegistryReadText(store, s.Root, s.Key, s.Value) + "|" +
                    mxv::RegistryValueTypeName(store, s.Root, s.Key, s.Value));
  }
  return texts;
}

// Optional sign and digits, as the store's reader counts a whole number; very
// long numbers stop growing there too.
bool IsWholeNumber(std::string_view text, long long& value) {
  const std::size_t start = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  if (start == text.size()) return false;
  value = 0;
  for (std::size_t k = start; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    value = std::min(value * 10 + (text[k] - '0'), 1LL << 40);
  }
  if (text[0] == '-') value = -value;
  return true;
}

// The file's first line is "REGEDIT4" (or there is no content at all).
bool LooksLikeStore(std::string_view bytes) {
  if (bytes.empty()) return true;
  std::string_view first = bytes.substr(0, bytes.find('\n'));
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ' || first.back() == '\t')) {
    first.remove_suffix(1);
  }
  while (!first.empty() &&
         (first.front() == ' ' || first.front() == '\t' || first.front() == '\r')) {
    first.remove_prefix(1);
  }
  if (first.size() != 8) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    const char c = first[i];
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper != "REGEDIT4"[i]) return false;
  }
  return true;
}

// One private folder for the whole run, removed at its end.
class StoreFolder {
 public:
  StoreFolder() {
    std::random_device rd;
    folder_ = fs::temp_directory_path() /
              ("mxv316-registry-fuzz-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(folder_);
  }
  ~StoreFolder() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string File() const { return (folder_ / "registry.reg").string(); }

 private:
  fs::path folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  static const StoreFolder folder;
  const std::string file = folder.File();
  mxv::WriteFileAtomically(file, bytes);
  mxv::FileRegistryStore store(file);

  const std::int16_t language = mxv::ReadStoredLanguage(store);
  const bool keyExists =
      mxv::RegistryKeyExists(store, mxv::kHkeyLocalMachine, mxv::SettingsKeyPath);
  const bool valueExists =
      mxv::RegistryValueExists(store, mxv::kHkeyLocalMachine, mxv::SettingsKeyPath, "Language");
  const std::string stored =
      mxv::RegistryReadText(store, mxv::kHkeyLocalMachine, mxv::SettingsKeyPath, "Language");
  const std::vector<std::string> samples = ReadSamples(store);
  long long number = 0;
  const bool whole = IsWholeNumber(stored, number);
  if (language !=
      ((keyExists && valueExists && whole && number >= -32768 && number <= 32767) ? number : 1)) {
    std::abort();
  }
  if (mxv::ReadFileBytes(file) != bytes) std::abort();  // reading writes nothing

  const std::int16_t index = static_cast<std::int16_t>(size % 3);
  mxv::SaveLanguage(store, index);
  const std::string after = mxv::ReadFileBytes(file);
  const bool leftAlone = keyExists && (!valueExists || (whole && number == index));
  if (leftAlone || !LooksLikeStore(bytes)) {
    if (after != bytes) std::abort();
    return 0;
  }
  // The language is stored; nothing else changed.
  if (after == bytes || mxv::ReadStoredLanguage(store) != index) std::abort();
  if (ReadSamples(store) != samples) std::abort();
  // The same again writes nothing; a value written again rewrites the file unchanged.
  mxv::SaveLanguage(store, index);
  if (mxv::ReadFileBytes(file) != after) std::abort();
  mxv::RegistryWriteString(store, mxv::kHkeyLocalMachine, mxv::SettingsKeyPath, "Language",
                           std::to_string(index));
  if (mxv::ReadFileBytes(file) != after) std::abort();
  return 0;
}
