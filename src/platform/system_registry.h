#pragma once

#include "platform/registry_store.h"

namespace mxv {

// The system registry, through its wide-character functions (Windows only).
// Key and value names are UTF-8 in the interface and UTF-16 in the registry.
// Texts (string, expandable string and multi-string values) are Windows-1252
// bytes in the interface and one UTF-16 unit per byte in the registry, without
// an added NUL: what the byte-string registry functions keep on a Windows-1252
// system, whatever code page this system uses. Other values are raw bytes.
// Rights are the system's own: a key opened without a right refuses the calls
// that need it, and a user may lack the right to change a key at all.
class SystemRegistryStore : public RegistryStore {
 public:
  // The system keeps the registry itself: every call asks it.
  std::unique_ptr<RegistrySession> StartSession() override;
  std::unique_ptr<RegistryKey> OpenKey(int root, const std::string& path,
                                       std::uint32_t access) override;
  bool DeleteKey(int root, const std::string& path) override;
};

}  // namespace mxv
