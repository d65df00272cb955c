/*
 * Holds the registry operations beyond mod_registry.h's set: writing binary and double-word
 * values, deleting keys and values, and naming a value's type. Each one opens its key through the
 * RegistryStore with only the access it needs and, like the module, reports no failure. The two
 * writers first create every key along the path, so that the later open finds it.
 */
#include "storage/unused_registry_members.h"

#include "storage/mod_registry.h"

namespace mxv {
namespace {

void SetBytes(RegistryStore& store, int root, const std::string& keyPath,
              const std::string& valueName, std::uint32_t type, const std::string& bytes) {
  // A key that cannot be opened for setting a value leaves the store as it was.
  if (auto key = store.OpenKey(root, keyPath, kRegistryWriteAccess)) {
    key->SetValue(valueName, RegistryValue{type, bytes});
  }
}

}  // namespace

void RegistryWriteBinary(RegistryStore& store, int root, const std::string& keyPath,
                         const std::string& valueName, const std::string& text) {
  RegistryCreateKeyPath(store, root, keyPath);
  // The length is the text's Windows-1252 byte count, so exactly the text's bytes are written,
  // with no padding and no terminating NUL.
  RegistrySetValue(store, root, keyPath, valueName, kRegBinary, text, RegistryByteCount(text));
}

void RegistryWriteDword(RegistryStore& store, int root, const std::string& keyPath,
                        const std::string& valueName, std::int32_t value) {
  RegistryCreateKeyPath(store, root, keyPath);
  const auto number = static_cast<std::uint32_t>(value);
  std::string bytes;
  // Stored low byte first: -2 becomes 0xFFFFFFFE and is stored as FE FF FF FF.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((number >> (8 * i)) & 0xFF);
  SetBytes(store, root, keyPath, valueName, kRegDword, bytes);
}

void RegistryDeleteKey(RegistryStore& store, int root, const std::string& keyPath) {
  store.DeleteKey(root, keyPath);
}

void RegistryDeleteValue(RegistryStore& store, int root, const std::string& keyPath,
                         const std::string& valueName) {
  if (const auto key = store.OpenKey(root, keyPath, kRegistryWriteAccess)) {
    key->DeleteValue(valueName);
  }
}

std::string RegistryValueTypeName(RegistryStore& store, int root, const std::string& keyPath,
                                  const std::string& valueName) {
  const auto key = store.OpenKey(root, keyPath, kRegistryReadAccess);
  if (!key) return {};
  const std::optional<RegistryValue> value = key->QueryValue(valueName);
  if (!value) return {};
  switch (value->Type) {
    case kRegString:
      return "STRING";
    case kRegDword:
      return "DWORD";
    case kRegBinary:
      return "BINARY";
    default:
      return "???";
  }
}

}  // namespace mxv
