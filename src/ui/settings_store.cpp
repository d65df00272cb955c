/*
 * Stores the window's settings in a shared RegistryStore. The language goes through the helper
 * functions, while the recent projects (in values RecentProject1..8) and the window place go under
 * the per-user key at SettingsKeyPath. Reads drop text that could not survive a round trip through
 * Windows-1252, and writes are skipped when the value already holds the same text.
 */
#include "ui/settings_store.h"

#include <cstdint>
#include <stdexcept>

#include "platform/cp1252.h"
#include "platform/registry_store.h"
#include "storage/mod_registry.h"

namespace mxv {
namespace {

constexpr const char* kRecentValue = "RecentProject";  // 1 to 8
constexpr const char* kWindowPlaceValue = "WindowPlace";

// Text the store can hold as it stands: Windows-1252 without control
// characters. A path beyond that would come back as another path.
bool Storable(const std::string& text) {
  // Empty text counts as not storable, so unset values are skipped on read. An empty window place
  // is never written either.
  if (text.empty() || Cp1252ToUtf8(Utf8ToCp1252(text)) != text) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

}  // namespace

RegistrySettingsStore::RegistrySettingsStore(std::shared_ptr<RegistryStore> registry)
    : registry_(std::move(registry)) {
  // Every method dereferences registry_, so a null pointer is rejected here, once, when the object
  // is built.
  if (!registry_) throw std::invalid_argument("the settings store needs a registry store");
}

int RegistrySettingsStore::ReadStoredLanguage() { return mxv::ReadStoredLanguage(*registry_); }

void RegistrySettingsStore::SaveLanguage(int index) {
  // The index is narrowed to a 16-bit integer before it is stored.
  mxv::SaveLanguage(*registry_, static_cast<std::int16_t>(index));
}

std::vector<std::string> RegistrySettingsStore::ReadRecentProjects() {
  const std::unique_ptr<RegistrySession> session = registry_->StartSession();
  std::vector<std::string> paths;
  // Reads the slots in order from 1 to 8 and drops the unusable ones, so gaps close up. For
  // example, an empty slot 2 makes slot 3 the second path.
  for (std::size_t n = 1; n <= kRecentProjects; ++n) {
    std::string path = RegistryReadText(*registry_, kHkeyCurrentUser, SettingsKeyPath,
                                        kRecentValue + std::to_string(n));
    if (Storable(path)) paths.push_back(std::move(path));
  }
  return paths;
}

void RegistrySettingsStore::SaveRecentProjects(const std::vector<std::string>& paths) {
  const std::unique_ptr<RegistrySession> session = registry_->StartSession();
  std::vector<std::string> kept;
  for (const std::string& path : paths) {
    // Keeps the first eight storable paths in their given order. An unstorable path gives its
    // place to the next one.
    if (kept.size() < kRecentProjects && Storable(path)) kept.push_back(path);
  }
  // Writes all eight slots every time, putting the empty text in slots past the kept paths, so a
  // shorter list clears the older tail. Slots that already match are not written.
  for (std::size_t n = 1; n <= kRecentProjects; ++n) {
    const std::string name = kRecentValue + std::to_string(n);
    const std::string text = n <= kept.size() ? kept[n - 1] : std::string();
    if (RegistryReadText(*registry_, kHkeyCurrentUser, SettingsKeyPath, name) == text) continue;
    RegistryWriteString(*registry_, kHkeyCurrentUser, SettingsKeyPath, name, text);
  }
}

std::string RegistrySettingsStore::ReadWindowPlace() {
  return RegistryReadText(*registry_, kHkeyCurrentUser, SettingsKeyPath, kWindowPlaceValue);
}

void RegistrySettingsStore::SaveWindowPlace(const std::string& place) {
  // Unstorable or unchanged places cause no write.
  if (!Storable(place) || ReadWindowPlace() == place) return;
  RegistryWriteString(*registry_, kHkeyCurrentUser, SettingsKeyPath, kWindowPlaceValue, place);
}

}  // namespace mxv
