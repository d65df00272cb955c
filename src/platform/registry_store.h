#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mxv {

// Root numbers: root n is the system's predefined key 0x80000000 + n.
enum RegistryRoot : int {
  kHkeyClassesRoot = 0,
  kHkeyCurrentUser = 1,
  kHkeyLocalMachine = 2,
  kHkeyUsers = 3,
  kHkeyPerformanceData = 4,
  kHkeyCurrentConfig = 5,
  kHkeyDynData = 6,
};
inline constexpr int kRegistryRootCount = 7;
// The roots as registry export files name them, by root number.
inline constexpr const char* kRegistryRootNames[kRegistryRootCount] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// Value types; any other number is kept as it is.
inline constexpr std::uint32_t kRegString = 1;
inline constexpr std::uint32_t kRegExpandString = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiString = 7;

// Key rights, as the system numbers them.
inline constexpr std::uint32_t kKeyQueryValue = 0x1;
inline constexpr std::uint32_t kKeySetValue = 0x2;
inline constexpr std::uint32_t kKeyCreateSubKey = 0x4;
inline constexpr std::uint32_t kKeyEnumerateSubKeys = 0x8;
inline constexpr std::uint32_t kKeyNotify = 0x10;
inline constexpr std::uint32_t kKeyCreateLink = 0x20;

struct RegistryValue {
  std::uint32_t Type = 0;
  std::string Data;  // the stored bytes; texts are Windows-1252 bytes

  bool operator==(const RegistryValue&) const = default;
};

// An open key of a registry store, closed when dropped. Key and value names
// are UTF-8 text; the store compares them without regard to letter case. Every
// call fails (empty result, false or null) when the key is gone, the key was
// opened without the right the call needs, or the store cannot be changed.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // Needs query-value rights. An empty name is the key's default value.
  virtual std::optional<RegistryValue> QueryValue(const std::string& name) = 0;
  // Needs set-value rights; replaces a value of that name.
  virtual bool SetValue(const std::string& name, const RegistryValue& value) = 0;
  // Needs set-value rights.
  virtual bool DeleteValue(const std::string& name) = 0;
  // Needs create-sub-key rights. Creates the sub-key (name may hold several
  // backslash-separated components) or opens it when it exists.
  virtual std::unique_ptr<RegistryKey> CreateSubKey(const std::string& name,
                                                    std::uint32_t access) = 0;
};

// Calls of one reading or saving of a setting, which belong together. While
// one lives, its store may answer them from one reading of its content; every
// change still reaches the store at once. Dropped, it ends.
class RegistrySession {
 public:
  virtual ~RegistrySession() = default;
};

// The registry as the program sees it: keys addressed by root number and a
// backslash-separated path. A system registry and the registry file below
// both implement it.
class RegistryStore {
 public:
  virtual ~RegistryStore() = default;
  virtual std::unique_ptr<RegistrySession> StartSession() = 0;
  // Null when the root number is unknown, the key is missing or the rights
  // asked for are refused. An empty path opens the root itself.
  virtual std::unique_ptr<RegistryKey> OpenKey(int root, const std::string& path,
                                               std::uint32_t access) = 0;
  // Deletes a key that has no sub-keys; false otherwise.
  virtual bool DeleteKey(int root, const std::string& path) = 0;
};

// The whole registry in one text file in the format of registry export files:
// "REGEDIT4", then a [ROOT\path] line per key, each followed by its value lines
// ("Name"="text", "Name"=dword:0000002a, "Name"=hex:1a,05, "Name"=hex(n):...),
// Windows-1252, CR LF line ends on write, LF accepted on read.
//
// Every call reads the file again, except within a session, whose calls are
// answered from the file as its first call read it; every change reads the
// file afresh and replaces it in one step. Reading costs time in proportion to
// the file: the key lines are indexed once per reading, and a key's values as
// the names asked for need them. A missing file is an empty registry in which
// only the roots exist. The file reads as the registry editor would import it:
// a key exists when it or one of its sub-keys has a key line, a key named twice
// is one key, and of a value named twice in a key the last one counts. Lines
// that cannot be read (and comments) are skipped when reading and kept as they
// stand, in their key, when the file is rewritten.
//
// A store the user cannot write (read-only file, or a folder where no file can
// be created), a file that cannot be read, or one that does not begin with
// "REGEDIT4" refuses every right to change it, as the system registry does to
// a user without rights: opening with such a right fails and nothing is ever
// written.
class FileRegistryStore : public RegistryStore {
 public:
  explicit FileRegistryStore(std::string path);
  ~FileRegistryStore() override;

  std::unique_ptr<RegistrySession> StartSession() override;
  std::unique_ptr<RegistryKey> OpenKey(int root, const std::string& path,
                                       std::uint32_t access) override;
  bool DeleteKey(int root, const std::string& path) override;

  const std::string& Path() const;

  // The file's path and, within a session, the file as read; shared with the
  // keys opened, which may outlive the store.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The registry file of this user: the environment variable MXV316_REGISTRY when
// set, else mxv316/registry.reg in the user's configuration folder
// (XDG_CONFIG_HOME, else $HOME/.config). Empty when neither is known.
std::string RegistryFilePath();

// The registry the program keeps its settings in: on Windows the system
// registry, unless MXV316_REGISTRY names a registry file; elsewhere the
// registry file above.
std::unique_ptr<RegistryStore> OpenProgramRegistry();

}  // namespace mxv
