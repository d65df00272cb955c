#include "ui/language_store.h"

#include <cstdint>
#include <stdexcept>

#include "platform/registry_store.h"
#include "storage/mod_registry.h"

namespace mxv {

RegistryLanguageStore::RegistryLanguageStore(std::shared_ptr<RegistryStore> registry)
    : registry_(std::move(registry)) {
  if (!registry_) throw std::invalid_argument("the language store needs a registry store");
}

int RegistryLanguageStore::ReadStoredLanguage() { return mxv::ReadStoredLanguage(*registry_); }

void RegistryLanguageStore::SaveLanguage(int index) {
  mxv::SaveLanguage(*registry_, static_cast<std::int16_t>(index));
}

}  // namespace mxv
