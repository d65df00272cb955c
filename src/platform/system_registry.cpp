#include "platform/system_registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/cp1252.h"
#include "platform/wide_text.h"

namespace mxv {
namespace {

bool IsText(std::uint32_t type) {
  return type == kRegString || type == kRegExpandString || type == kRegMultiString;
}

// The predefined key of a root number: 0x80000000 + n, widened with its sign as
// the system's own constants are.
HKEY RootKey(int root) {
  return reinterpret_cast<HKEY>(
      static_cast<ULONG_PTR>(static_cast<LONG>(0x80000000u + static_cast<unsigned>(root))));
}

bool KnownRoot(int root) { return root >= 0 && root < kRegistryRootCount; }

class SystemKey : public RegistryKey {
 public:
  explicit SystemKey(HKEY key) : key_(key) {}
  ~SystemKey() override { RegCloseKey(key_); }
  SystemKey(const SystemKey&) = delete;
  SystemKey& operator=(const SystemKey&) = delete;

  std::optional<RegistryValue> QueryValue(const std::string& name) override {
    const std::wstring wname = WideFromUtf8(name);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key_, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return std::nullopt;
    std::vector<BYTE> data;
    LONG rc;
    do {  // the value may grow between the two calls
      data.resize(size + 2);
      size = static_cast<DWORD>(data.size());
      rc = RegQueryValueExW(key_, wname.c_str(), nullptr, &type, data.data(), &size);
    } while (rc == ERROR_MORE_DATA);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    RegistryValue value;
    value.Type = type;
    if (IsText(type)) {
      // One unit, one byte: an odd last byte is no whole unit and is dropped.
      std::wstring units(size / 2, L'\0');
      std::memcpy(units.data(), data.data(), units.size() * 2);
      value.Data = Utf8ToCp1252(Utf8FromWide(units));
    } else {
      value.Data.assign(reinterpret_cast<const char*>(data.data()), size);
    }
    return value;
  }

  bool SetValue(const std::string& name, const RegistryValue& value) override {
    const std::wstring wname = WideFromUtf8(name);
    if (IsText(value.Type)) {
      std::wstring units = WideFromUtf8(Cp1252ToUtf8(value.Data));
      const auto bytes = static_cast<DWORD>(units.size() * 2);
      // The system counts a NUL that follows a text's last character as part of
      // the text; a unit that is no NUL after the data keeps the length as given.
      units += L'\x01';
      return RegSetValueExW(key_, wname.c_str(), 0, value.Type,
                            reinterpret_cast<const BYTE*>(units.data()), bytes) == ERROR_SUCCESS;
    }
    return RegSetValueExW(key_, wname.c_str(), 0, value.Type,
                          reinterpret_cast<const BYTE*>(value.Data.data()),
                          static_cast<DWORD>(value.Data.size())) == ERROR_SUCCESS;
  }

  bool DeleteValue(const std::string& name) override {
    return RegDeleteValueW(key_, WideFromUtf8(name).c_str()) == ERROR_SUCCESS;
  }

  std::unique_ptr<RegistryKey> CreateSubKey(const std::string& name,
                                            std::uint32_t access) override {
    HKEY created = nullptr;
    if (RegCreateKeyExW(key_, WideFromUtf8(name).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        access, nullptr, &created, nullptr) != ERROR_SUCCESS) {
      return nullptr;
    }
    return std::make_unique<SystemKey>(created);
  }

 private:
  HKEY key_;
};

}  // namespace

std::unique_ptr<RegistrySession> SystemRegistryStore::StartSession() {
  return std::make_unique<RegistrySession>();
}

std::unique_ptr<RegistryKey> SystemRegistryStore::OpenKey(int root, const std::string& path,
                                                          std::uint32_t access) {
  if (!KnownRoot(root)) return nullptr;
  HKEY key = nullptr;
  if (RegOpenKeyExW(RootKey(root), WideFromUtf8(path).c_str(), 0, access, &key) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<SystemKey>(key);
}

bool SystemRegistryStore::DeleteKey(int root, const std::string& path) {
  // An empty path would name the root itself, which is never deleted.
  if (!KnownRoot(root) || path.empty()) return false;
  return RegDeleteKeyW(RootKey(root), WideFromUtf8(path).c_str()) == ERROR_SUCCESS;
}

}  // namespace mxv
