#include "platform/atomic_write.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "platform/app_error.h"
#include "platform/file.h"
#include "platform/file_internal.h"
#include "platform/paths.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/old_content.h"
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace mxv {
namespace fs = std::filesystem;

namespace {

using file_internal::FileError;

#ifdef _WIN32
using file_internal::StatusOf;

// The errno value of a system error, so that both systems share one table of
// classic numbers and one set of texts.
int ErrnoFromSystemError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

// Attributes the user gives a file on Windows, kept by its replacement; a
// read-only file is never replaced, and the archive mark comes with new content.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
#endif

}  // namespace

#ifdef _WIN32

namespace {

struct SaveTargetState {
  std::string Path;  // the file the save replaces
  DWORD OldAttributes = INVALID_FILE_ATTRIBUTES;
};

SaveTargetState CheckedTarget(const std::string& path) {
  // A link to a file: the file it names is replaced and the link stays.
  std::error_code ec;
  SaveTargetState t;
  t.Path = path;
  if (fs::is_symlink(fs::symlink_status(ToFsPath(path), ec))) {
    const fs::path resolved = fs::canonical(ToFsPath(path), ec);
    if (!ec) t.Path = FromFsPath(resolved);
  }
  const fs::file_status old = StatusOf(t.Path, ec);
  if (!ec && fs::exists(old) && !fs::is_regular_file(old)) throw NotRegularFileError(path, old);
  if (fs::is_regular_file(old))
    t.OldAttributes = ::GetFileAttributesW(WideFromUtf8(t.Path).c_str());
  if (t.OldAttributes != INVALID_FILE_ATTRIBUTES && (t.OldAttributes & FILE_ATTRIBUTE_READONLY)) {
    throw FileError(EACCES, path);
  }
  return t;
}

}  // namespace

std::string CheckSaveTarget(const std::string& path) { return CheckedTarget(path).Path; }

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const SaveTargetState t = CheckedTarget(path);
  const std::wstring wideTarget = WideFromUtf8(t.Path);
  const DWORD oldAttributes = t.OldAttributes;

  std::string tmp;
  File out = File::CreateBeside(t.Path, path, tmp);
  try {
    out.Write(bytes);
    out.Sync();
    out.Close();
    const std::wstring wideTmp = WideFromUtf8(tmp);
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & kKeptAttributes)) {
      ::SetFileAttributesW(wideTmp.c_str(),
                           (oldAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE);
    }
    if (!::MoveFileExW(wideTmp.c_str(), wideTarget.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      throw FileError(ErrnoFromSystemError(::GetLastError()), path);
    }
  } catch (...) {
    out = File();
    RemoveFile(tmp);
    throw;
  }
}

#else

namespace {

// An open descriptor, closed on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // A failed close can be the first report of a failed write (network folders).
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit

// Whether an entry of this owner was planted by another user: it lies in a
// world-writable sticky folder (as /tmp) and belongs neither to this user nor
// to the folder's owner. There the kernel follows no such link and opens no
// such file or pipe for creation, so that nobody can point another user's
// save at a file of their choice or take in what it writes.
bool PlantedByAnother(const std::string& entry, uid_t owner) {
  const std::string folder = FolderOf(entry);
  struct stat dir {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
  const bool sharedSticky = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return sharedSticky && owner != ::geteuid() && owner != dir.st_uid;
}

AppError PlantedError(const std::string& path, const char* why) {
  return AppError(kErrPermissionDenied, "File",
                  path + ": " + std::strerror(EACCES) + " (" + why + ")");
}

std::string LinkText(const std::string& link, const struct stat& linkStat,
                     const std::string& shownName) {
  std::string text(static_cast<std::size_t>(linkStat.st_size > 0 ? linkStat.st_size : 255) + 1,
                   '\0');
  for (;;) {
    const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
    if (n < 0) throw FileError(errno, shownName);
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// The file a save of path replaces: path itself, or the file its links name
// (a dangling link names the file the save creates). Links are resolved here,
// where the kernel's own protection does not reach, so its rule is applied.
std::string SaveTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    if (hops == kMaxLinkHops) throw FileError(ELOOP, path);
    if (PlantedByAnother(current, st.st_uid)) {
      throw PlantedError(path, "a link of another user in a shared folder is not followed");
    }
    const std::string text = LinkText(current, st, path);
    current = !text.empty() && text[0] == '/' ? text : FolderOf(current) + text;
  }
}

// Whether this user may change the file: root only where a write bit says so,
// as an editor asks before it writes a write-protected file.
bool MayWrite(const std::string& target, const struct stat& st) {
  if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

// The mode a new file gets: 0666 less the umask, read without changing it.
mode_t NewFileMode() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return 0666 & ~static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// done counts the bytes written, also when a failure ends the write.
void WriteAllAt(int fd, const std::string& bytes, const std::string& shownName,
                std::uint64_t& done) {
  done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError(n < 0 ? errno : ENOSPC, shownName);
    done += static_cast<std::uint64_t>(n);
  }
}

void WriteAllAt(int fd, const std::string& bytes, const std::string& shownName) {
  std::uint64_t done = 0;
  WriteAllAt(fd, bytes, shownName, done);
}

void SyncTo(int fd, const std::string& shownName) {
  if (::fsync(fd) != 0) throw FileError(errno, shownName);
}

// Replaces the content of the file itself, where a new file renamed over it
// would lose something. The new bytes go over the old ones before the file
// is cut to length, so a full disk meets the longer part only; any failure
// writes the old bytes back before it is reported. Of the old content only
// what the write changes is kept, a long file's part beyond the new length
// outside memory.
void WriteInPlace(const std::string& target, const std::string& shownName,
                  const std::string& bytes) {
  Descriptor fd(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) throw FileError(errno, shownName);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) throw FileError(errno, shownName);
  if (!S_ISREG(st.st_mode))
    throw NotRegularFileError(shownName, fs::file_status(fs::file_type::unknown));
  const OldContent old(fd.Get(), bytes.size(), shownName);
  // A setuid program planted for others to save into stays no program of theirs.
  if (st.st_mode & (S_ISUID | S_ISGID)) ::fchmod(fd.Get(), st.st_mode & 0777);
  std::uint64_t written = 0;
  bool cut = false;
  try {
    WriteAllAt(fd.Get(), bytes, shownName, written);
    if (::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0) {
      throw FileError(errno, shownName);
    }
    cut = true;
    SyncTo(fd.Get(), shownName);
  } catch (const AppError&) {
    old.PutBack(fd.Get(), written, cut);
    throw;
  }
  if (fd.Close() != 0) throw FileError(errno, shownName);
}

// A new file beside target, made exclusively and readable by this user
// alone until it is complete; -1 (with errno) when the folder takes none.
int CreateBesideFile(const std::string& target, std::string& tmpPath) {
  std::random_device rd;
  for (int attempt = 0;; ++attempt) {
    tmpPath = BesideTempPath(target, rd() % 1000000);
    const int fd =
        ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Another file of that name: never touch it, take the next name.
    if (errno != EEXIST || attempt >= 100) {
      const int err = errno;
      tmpPath.clear();
      errno = err;
      return -1;
    }
  }
}

// Gives the new file the old one's owner and group; false when this user cannot.
bool KeepOwner(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

void SyncFolder(const std::string& file) {
  const std::string folder = FolderOf(file);
  Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A file system without folder flushes has made the entry as durable as it can.
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

#ifdef __linux__
constexpr char kAccessList[] = "system.posix_acl_access";

// The value of an attribute of file (never a link); false when it cannot be read.
bool AttributeValue(const std::string& file, const char* name, std::string& value) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = ::lgetxattr(file.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t n = ::lgetxattr(file.c_str(), name, value.data(), value.size());
    if (n >= 0) {
      value.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;  // grown meanwhile: asked again
  }
  return false;
}

// The names of file's attributes, each ending in a zero byte; false when
// they cannot be listed. A file system without attributes lists none.
bool AttributeNames(const std::string& file, std::string& names) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = ::llistxattr(file.c_str(), nullptr, 0);
    names.clear();
    if (size < 0) return errno == ENOTSUP;
    names.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t n = ::llistxattr(file.c_str(), names.data(), names.size());
    if (n >= 0) {
      names.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Gives the new file (fd, its mode already set) the old file's access list
// and user attributes; the list comes last, as setting it sets the mode's
// group bits to its mask. The new file keeps no access list the old one
// lacked (one taken from the folder's default list would give rights the old
// file did not). False when one cannot be read or given: the old file is then
// written in place instead, as it is the one that keeps them.
bool CarryAttributes(const std::string& old, int fd) {
  std::string names;
  if (!AttributeNames(old, names)) return false;
  bool hasList = false;
  std::string value;
  for (std::size_t pos = 0; pos < names.size();) {
    const char* name = names.c_str() + pos;
    const std::string_view view(name);
    pos += view.size() + 1;
    if (view == kAccessList) {
      hasList = true;
    } else if (view.starts_with("user.")) {
      if (!AttributeValue(old, name, value) ||
          ::fsetxattr(fd, name, value.data(), value.size(), 0) != 0) {
        return false;
      }
    }
  }
  if (hasList) {
    return AttributeValue(old, kAccessList, value) &&
           ::fsetxattr(fd, kAccessList, value.data(), value.size(), 0) == 0;
  }
  return ::fremovexattr(fd, kAccessList) == 0 || errno == ENODATA || errno == ENOTSUP;
}
#else
bool CarryAttributes(const std::string&, int) { return true; }
#endif

struct SaveTargetState {
  std::string Path;  // the file the save replaces
  bool Exists = false;
  struct stat Old {};
};

// Everything that refuses a save, decided before the file is opened.
SaveTargetState CheckedTarget(const std::string& path) {
  SaveTargetState t;
  t.Path = SaveTarget(path);
  t.Exists = ::lstat(t.Path.c_str(), &t.Old) == 0;
  if (!t.Exists) {
    if (errno != ENOENT) throw FileError(errno, path);
    return t;
  }
  if ((S_ISREG(t.Old.st_mode) || S_ISFIFO(t.Old.st_mode)) &&
      PlantedByAnother(t.Path, t.Old.st_uid)) {
    throw PlantedError(path, "a file of another user in a shared folder is not written into");
  }
  if (!S_ISREG(t.Old.st_mode)) {
    std::error_code ec;
    throw NotRegularFileError(path, fs::symlink_status(ToFsPath(t.Path), ec));
  }
  if (!MayWrite(t.Path, t.Old)) throw FileError(EACCES, path);
  return t;
}

}  // namespace

std::string CheckSaveTarget(const std::string& path) { return CheckedTarget(path).Path; }

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const SaveTargetState t = CheckedTarget(path);
  const std::string& target = t.Path;
  // A second name of the file would keep the old content.
  if (t.Exists && t.Old.st_nlink > 1) return WriteInPlace(target, path, bytes);

  std::string tmp;
  Descriptor out(CreateBesideFile(target, tmp));
  if (out.Get() < 0) {
    const int err = errno;
    // A folder that takes no new file still lets its writable files change.
    if (t.Exists && (err == EACCES || err == EPERM)) return WriteInPlace(target, path, bytes);
    throw FileError(err, path);
  }
  // The new file would lose what the old one has: the old one takes the bytes.
  const auto inPlaceInstead = [&] {
    out.Close();
    RemoveFile(tmp);
    tmp.clear();  // gone: a failure below must not remove a later file of that name
    WriteInPlace(target, path, bytes);
  };
  try {
    WriteAllAt(out.Get(), bytes, path);
    SyncTo(out.Get(), path);
    // Renamed, the file would change hands: its owner could no longer write it.
    if (t.Exists && !KeepOwner(out.Get(), t.Old)) return inPlaceInstead();
    const mode_t mode = t.Exists ? (t.Old.st_mode & 0777) : NewFileMode();
    if (::fchmod(out.Get(), mode) != 0) throw FileError(errno, path);
    if (t.Exists && !CarryAttributes(target, out.Get())) return inPlaceInstead();
    if (out.Close() != 0) throw FileError(errno, path);
    if (::rename(tmp.c_str(), target.c_str()) != 0) throw FileError(errno, path);
  } catch (...) {
    if (!tmp.empty()) RemoveFile(tmp);
    throw;
  }
  SyncFolder(target);
}

#endif

}  // namespace mxv
