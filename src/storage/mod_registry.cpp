/*
 * Reads and writes the stored language index in the registry store, and supplies the small
 * registry helpers it uses. These check that keys and values exist, read values as text, create
 * keys along a backslash path, and write strings in Windows-1252. ReadStoredLanguage and
 * SaveLanguage each hold one session from the store across all their look-ups and writes.
 */
#include "storage/mod_registry.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/cp1252.h"

namespace mxv {

namespace {

constexpr const char* kLanguageValue = "Language";

// Optional sign and decimal digits; anything else is not a whole number. Very
// long numbers stop growing: they fit no 16 bits and equal no index anyway.
std::optional<std::int64_t> WholeNumber(const std::string& text) {
  // "+7" gives 7 and "-3" gives -3; "", "-" and "12a" give nullopt.
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  if (i == text.size()) return std::nullopt;
  constexpr std::int64_t kHuge = std::int64_t{1} << 40;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Clamping at 2^40 keeps value * 10 from overflowing. A 30-digit text stays at 2^40 and later
    // fails the 16-bit range check.
    value = std::min(value * 10 + (text[i] - '0'), kHuge);
  }
  return negative ? -value : value;
}

std::string StoredLanguageText(RegistryStore& store) {
  return RegistryReadText(store, kHkeyLocalMachine, SettingsKeyPath, kLanguageValue);
}

}  // namespace

std::int32_t RegistryByteCount(const std::string& utf8) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(Utf8ToCp1252(utf8).size(), std::numeric_limits<std::int32_t>::max()));
}

std::int16_t ReadStoredLanguage(RegistryStore& store) {
  // Its three look-ups are one reading of the store.
  const std::unique_ptr<RegistrySession> session = store.StartSession();
  // A missing key, a missing value, a non-number or a number outside 16 bits all give index 1;
  // "70000" exceeds 32767 and gives 1.
  if (RegistryKeyExists(store, kHkeyLocalMachine, SettingsKeyPath) &&
      RegistryValueExists(store, kHkeyLocalMachine, SettingsKeyPath, kLanguageValue)) {
    const std::optional<std::int64_t> index = WholeNumber(StoredLanguageText(store));
    if (index && *index >= std::numeric_limits<std::int16_t>::min() &&
        *index <= std::numeric_limits<std::int16_t>::max()) {
      return static_cast<std::int16_t>(*index);
    }
  }
  return 1;
}

void SaveLanguage(RegistryStore& store, std::int16_t index) {
  const std::unique_ptr<RegistrySession> session = store.StartSession();
  if (RegistryKeyExists(store, kHkeyLocalMachine, SettingsKeyPath)) {
    // A key that exists without the value is left alone.
    if (!RegistryValueExists(store, kHkeyLocalMachine, SettingsKeyPath, kLanguageValue)) return;
    // Only an equal stored number skips the write. A value that is not a number compares as
    // nullopt, which is unequal, so it is overwritten.
    if (WholeNumber(StoredLanguageText(store)) == index) return;
  } else {
    // When the key is missing, its two parent levels are created first; RegistryWriteString then
    // creates the full path again before it writes.
    RegistryCreateSubKey(store, kHkeyLocalMachine, "SOFTWARE", "Quenby");
    RegistryCreateSubKey(store, kHkeyLocalMachine, "SOFTWARE\\Quenby", "MXV_Configtool");
  }
  RegistryWriteString(store, kHkeyLocalMachine, SettingsKeyPath, kLanguageValue,
                      std::to_string(index));
}

bool RegistryKeyExists(RegistryStore& store, int root, const std::string& keyPath) {
  // A key counts as existing when it can be opened with read access.
  return store.OpenKey(root, keyPath, kRegistryReadAccess) != nullptr;
}

bool RegistryValueExists(RegistryStore& store, int root, const std::string& keyPath,
                         const std::string& valueName) {
  const auto key = store.OpenKey(root, keyPath, kRegistryReadAccess);
  return key && key->QueryValue(valueName).has_value();
}

std::string RegistryReadText(RegistryStore& store, int root, const std::string& keyPath,
                             const std::string& valueName) {
  const auto key = store.OpenKey(root, keyPath, kRegistryReadAccess);
  if (!key) return {};
  const std::optional<RegistryValue> value = key->QueryValue(valueName);
  if (!value) return {};
  const std::string& data = value->Data;
  switch (value->Type) {
    case kRegString:
    case kRegExpandString:
    case kRegMultiString:
      // String types end at the first NUL, so a multi-string gives only its first string; its
      // bytes are converted from Windows-1252.
      return Cp1252ToUtf8(data.substr(0, data.find('\0')));
    case kRegBinary: {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      std::string text;
      for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte becomes two uppercase hex digits and a space, so the bytes 0A FF give "0A FF "
        // with a trailing space.
        text += {kDigits[byte >> 4], kDigits[byte & 0xF], ' '};
      }
      return text;
    }
    case kRegDword: {
      // The first four bytes, lowest first; missing ones count as zero.
      std::uint32_t number = 0;
      // Little-endian: the bytes 01 02 give 0x0201 = 513. The result is read as signed, so FF FF
      // FF FF gives "-1".
      for (std::size_t i = std::min<std::size_t>(data.size(), 4); i > 0; --i) {
        number = (number << 8) | static_cast<unsigned char>(data[i - 1]);
      }
      return std::to_string(static_cast<std::int32_t>(number));
    }
    default:
      return {};
  }
}

void RegistryCreateSubKey(RegistryStore& store, int root, const std::string& parentPath,
                          const std::string& subKeyName) {
  // If the parent cannot be opened for creation, nothing happens; the handle of the new key is
  // dropped at once.
  if (const auto parent = store.OpenKey(root, parentPath, kRegistryCreateAccess)) {
    parent->CreateSubKey(subKeyName, kRegistryReadAccess);
  }
}

void RegistryCreateKeyPath(RegistryStore& store, int root, const std::string& keyPath) {
  // "A\\B\\C" creates A under the root's empty path, then B under "A", and last C under "A\\B".
  std::string rest = keyPath;
  std::string prefix;
  while (rest.find('\\') != std::string::npos) {
    const std::string component = CutAtSeparator(rest, "\\");
    RegistryCreateSubKey(store, root, prefix, component);
    if (!prefix.empty()) prefix += '\\';
    prefix += component;
  }
  RegistryCreateSubKey(store, root, prefix, rest);
}

void RegistrySetValue(RegistryStore& store, int root, const std::string& keyPath,
                      const std::string& valueName, std::int32_t type, const std::string& data,
                      std::int32_t byteLength) {
  const auto key = store.OpenKey(root, keyPath, kRegistryWriteAccess);
  // An unopenable key or a length outside 0 to the maximum writes nothing. Otherwise the bytes are
  // padded with NULs or cut to exactly byteLength.
  if (!key || byteLength < 0 || byteLength > kRegistryMaxValueBytes) return;
  std::string bytes = Utf8ToCp1252(data);
  bytes.resize(static_cast<std::size_t>(byteLength), '\0');
  key->SetValue(valueName, RegistryValue{static_cast<std::uint32_t>(type), bytes});
}

void RegistryWriteString(RegistryStore& store, int root, const std::string& keyPath,
                         const std::string& valueName, const std::string& text) {
  RegistryCreateKeyPath(store, root, keyPath);
  // The length is the Windows-1252 byte count, so the stored string has no terminating NUL.
  RegistrySetValue(store, root, keyPath, valueName, kRegString, text, RegistryByteCount(text));
}

// Returns the text before the first separator and removes it, separator included, from text.
// "A\\B" returns "A" and leaves "B". Without a separator it returns everything and leaves text
// empty.
std::string CutAtSeparator(std::string& text, const std::string& separator) {
  const std::size_t at = text.find(separator);
  std::string before;
  if (at == std::string::npos) {
    before.swap(text);
  } else {
    before = text.substr(0, at);
    text.erase(0, at + separator.size());
  }
  return before;
}

}  // namespace mxv
