#pragma once

#include <cstdint>
#include <string>

#include "platform/registry_store.h"

namespace mxv {

// The key of the stored language under HKEY_LOCAL_MACHINE, value "Language".
inline constexpr const char* SettingsKeyPath = "SOFTWARE\\Quenby\\MXV_Configtool";

// Access masks: the tests and the reader ask for query value, set value,
// create sub-key, enumerate sub-keys, notify and create link; a value write
// for set value only; a sub-key creation for create sub-key only, on the parent.
inline constexpr std::uint32_t kRegistryReadAccess = 0x3F;
inline constexpr std::uint32_t kRegistryWriteAccess = 0x2;
inline constexpr std::uint32_t kRegistryCreateAccess = 0x4;

// Every operation opens and closes its keys as it goes and reports no failure:
// a key or value that cannot be opened, created or written counts as missing or
// stays as it was. Texts are UTF-8; they reach the store as Windows-1252 bytes.

// The stored language index; 1 (English) when none is stored, or when the
// stored text is not a whole number that fits in 16 bits.
std::int16_t ReadStoredLanguage(RegistryStore& store);
// Stores the language index unless the key exists without the value, or the
// stored number already equals it. Creates the key when it is missing.
void SaveLanguage(RegistryStore& store, std::int16_t index);

bool RegistryKeyExists(RegistryStore& store, int root, const std::string& keyPath);
bool RegistryValueExists(RegistryStore& store, int root, const std::string& keyPath,
                         const std::string& valueName);
// Strings: the text before the first NUL (of a multi-string the first string,
// an expandable string unexpanded); binary: "1A 05 "; double-word: signed
// decimal; empty when the key or value is missing or of another type.
std::string RegistryReadText(RegistryStore& store, int root, const std::string& keyPath,
                             const std::string& valueName);
// An empty parent path creates the sub-key under the root itself.
void RegistryCreateSubKey(RegistryStore& store, int root, const std::string& parentPath,
                          const std::string& subKeyName);
// Creates every key along the path, from the left.
void RegistryCreateKeyPath(RegistryStore& store, int root, const std::string& keyPath);
// Sets the value to exactly byteLength bytes of data: a shorter length cuts
// the text, a longer one fills up with NUL bytes. A negative length, or one
// beyond kRegistryMaxValueBytes, writes nothing.
void RegistrySetValue(RegistryStore& store, int root, const std::string& keyPath,
                      const std::string& valueName, std::int32_t type, const std::string& data,
                      std::int32_t byteLength);
inline constexpr std::int32_t kRegistryMaxValueBytes = 1 << 20;
// A string value (type 1) of the text's length, without a terminating NUL.
void RegistryWriteString(RegistryStore& store, int root, const std::string& keyPath,
                         const std::string& valueName, const std::string& text);
// A text's length as the store holds it: its Windows-1252 bytes, at most the
// largest 32-bit count; the string and binary writes give a value this length.
std::int32_t RegistryByteCount(const std::string& utf8);
// Returns the part of text before the first separator and leaves in text what
// follows it; without a separator returns all of text and leaves it empty.
std::string CutAtSeparator(std::string& text, const std::string& separator);

// The module's operations that the program never calls: unused_registry_members.h.

}  // namespace mxv
