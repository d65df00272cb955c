// The operations of the registry module (mod_registry.h) that the program
// never calls. They stay for callers written against the old program's
// interface, and their tests keep them right.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry_store.h"

namespace mxv {

// Stores bytes as a binary value: kept for old callers, tested so it stays right.
void RegistryWriteBinary(RegistryStore& store, int root, const std::string& keyPath,
                         const std::string& valueName, const std::string& text);
// Stores a number as a double word: kept for old callers, tested so it stays right.
void RegistryWriteDword(RegistryStore& store, int root, const std::string& keyPath,
                        const std::string& valueName, std::int32_t value);
// Removes a key without sub-keys: kept for old callers, tested so it stays right.
void RegistryDeleteKey(RegistryStore& store, int root, const std::string& keyPath);
// Removes a value: kept for old callers, tested so it stays right.
void RegistryDeleteValue(RegistryStore& store, int root, const std::string& keyPath,
                         const std::string& valueName);
// Names a value's type: kept for old callers, tested so it stays right. "STRING",
// "DWORD", "BINARY" or "???"; empty when the key or value is missing.
std::string RegistryValueTypeName(RegistryStore& store, int root, const std::string& keyPath,
                                  const std::string& valueName);

}  // namespace mxv
