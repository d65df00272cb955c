// Stores a language in a registry file as the window does when the user picks
// one, so that a test can run that write as a program: as another user, or
// under a tracer. Exit 0 when the file took it, 1 when not.
#include <cstdint>
#include <string>

#include "platform/registry_store.h"
#include "storage/mod_registry.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  mxv::FileRegistryStore store(argv[1]);
  const auto index = static_cast<std::int16_t>(std::stoi(argv[2]));
  mxv::SaveLanguage(store, index);
  mxv::FileRegistryStore again(argv[1]);
  return mxv::ReadStoredLanguage(again) == index ? 0 : 1;
}
