#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <system_error>

#include "platform/app_error.h"
#include "platform/cp1252.h"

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
#endif

namespace mxv {
namespace fs = std::filesystem;

namespace {

// A name as an NTFS folder compares it: in Windows-1252, letters upper-cased.
std::string FoldedName(const std::string& utf8) { return UpperCp1252(Utf8ToCp1252(utf8)); }

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/' || c == '\\';
#endif
}

AppError FileError(int err, const std::string& path) {
  return AppError(ErrorNumberFromErrno(err), "File", path + ": " + std::strerror(err));
}

#ifdef _WIN32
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

fs::file_type TypeOfHandle(HANDLE handle) {
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return fs::file_type::regular;
    case FILE_TYPE_PIPE:
      return fs::file_type::fifo;
    default:
      return fs::file_type::character;
  }
}

// The file system's status misses what is not on a disk: a device (NUL, CON,
// COM1, in any folder and with any extension) or a pipe counts as missing
// there. The name itself, opened without access, tells what it is.
fs::file_status StatusOf(const std::string& path, std::error_code& ec) {
  fs::file_status status = fs::status(ToFsPath(path), ec);
  if (fs::exists(status)) return status;
  const HANDLE h = ::CreateFileW(WideFromUtf8(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return status;
  const fs::file_type type = TypeOfHandle(h);
  ::CloseHandle(h);
  if (type == fs::file_type::regular) return status;
  ec.clear();
  return fs::file_status(type);
}

// Attributes the user gives a file on Windows, kept by its replacement; a
// read-only file is never replaced, and the archive mark comes with new content.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
#else
fs::file_status StatusOf(const std::string& path, std::error_code& ec) {
  return fs::status(ToFsPath(path), ec);
}
#endif

}  // namespace

fs::path ToFsPath(const std::string& utf8Path) {
  return fs::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

std::string FromFsPath(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (IsSeparator(folder.back())) return folder + name;
  return folder + static_cast<char>(fs::path::preferred_separator) + name;
}

std::string FolderOf(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  }
  return {};
}

std::string FileNameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

std::string CurrentFolder() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? std::string() : FromFsPath(here);
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::exists(ToFsPath(path), ec) && !ec;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  const std::string p = FoldedName(pattern);
  const std::string n = FoldedName(name);
  // Iterative glob with backtracking to the last star.
  std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::vector<std::string> ListDirectory(const std::string& folder, const std::string& pattern,
                                       bool includeFolders) {
  std::vector<std::string> names;
#ifdef _WIN32
  // Every long name, matched here: the system's own match of "*.txt" would
  // also take "a.txtx" through its 8.3 short name.
  WIN32_FIND_DATAW entry;
  const std::wstring all = WideFromUtf8(JoinPath(folder.empty() ? "." : folder, "*"));
  const HANDLE find =
      ::FindFirstFileExW(all.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view wide = entry.cFileName;
      if (wide == L"." || wide == L"..") continue;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !includeFolders) continue;
      std::string name = Utf8FromWide(wide);
      if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
  }
#else
  std::error_code ec;
  fs::directory_iterator it(ToFsPath(folder.empty() ? "." : folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    const bool isDir = it->is_directory(typeEc);
    if (isDir && !includeFolders) continue;
    if (!isDir && !it->is_regular_file(typeEc)) continue;
    std::string name = FromFsPath(it->path().filename());
    if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
  }
#endif
  std::sort(names.begin(), names.end(), ListedBefore);
  return names;
}

bool ListedBefore(const std::string& a, const std::string& b) {
  // std::string compares its bytes as unsigned char: "É" (0xC9) before "Ë" (0xCB).
  const std::string ua = FoldedName(a), ub = FoldedName(b);
  return ua != ub ? ua < ub : a < b;
}

std::string ReadFileBytes(const std::string& path) {
  File file = File::Open(path, File::Mode::kRead);
  return file.ReadAll();
}

#ifdef _WIN32

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  // A link to a file: the file it names is replaced and the link stays.
  std::error_code ec;
  std::string target = path;
  if (fs::is_symlink(fs::symlink_status(ToFsPath(path), ec))) {
    const fs::path resolved = fs::canonical(ToFsPath(path), ec);
    if (!ec) target = FromFsPath(resolved);
  }
  const fs::file_status old = StatusOf(target, ec);
  if (!ec && fs::exists(old) && !fs::is_regular_file(old)) throw NotRegularFileError(path, old);
  const std::wstring wideTarget = WideFromUtf8(target);
  const DWORD oldAttributes =
      fs::is_regular_file(old) ? ::GetFileAttributesW(wideTarget.c_str()) : INVALID_FILE_ATTRIBUTES;
  if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_READONLY)) {
    throw FileError(EACCES, path);
  }

  std::string tmp;
  File out = File::CreateBeside(target, path, tmp);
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

// Whether the kernel would follow this link for this user where link
// protection is on: in a world-writable sticky folder only a link of the user
// or of the folder's owner is followed, so that nobody can point another
// user's save at a file of their choice.
bool MayFollowLink(const std::string& link, const struct stat& linkStat) {
  const std::string folder = FolderOf(link);
  struct stat dir {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return true;
  const bool sharedSticky = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !sharedSticky || linkStat.st_uid == ::geteuid() || linkStat.st_uid == dir.st_uid;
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
    if (!MayFollowLink(current, st)) {
      throw AppError(kErrPermissionDenied, "File",
                     path + ": " + std::strerror(EACCES) +
                         " (a link of another user in a shared folder is not followed)");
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

void WriteAllAt(int fd, const std::string& bytes, const std::string& shownName) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError(n < 0 ? errno : ENOSPC, shownName);
    done += static_cast<std::size_t>(n);
  }
}

std::string ReadAllAt(int fd, const std::string& shownName) {
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(errno, shownName);
    if (n == 0) return bytes;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
}

void SyncTo(int fd, const std::string& shownName) {
  if (::fsync(fd) != 0) throw FileError(errno, shownName);
}

// Replaces the content of the file itself, where a new file renamed over it
// would lose something. The new bytes go over the old ones before the file
// is cut to length, so a full disk meets the longer part only; any failure
// writes the old bytes back before it is reported.
void WriteInPlace(const std::string& target, const std::string& shownName,
                  const std::string& bytes) {
  Descriptor fd(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) throw FileError(errno, shownName);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) throw FileError(errno, shownName);
  if (!S_ISREG(st.st_mode))
    throw NotRegularFileError(shownName, fs::file_status(fs::file_type::unknown));
  const std::string old = ReadAllAt(fd.Get(), shownName);
  // A setuid program planted for others to save into stays no program of theirs.
  if (st.st_mode & (S_ISUID | S_ISGID)) ::fchmod(fd.Get(), st.st_mode & 0777);
  try {
    WriteAllAt(fd.Get(), bytes, shownName);
    if (::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0) {
      throw FileError(errno, shownName);
    }
    SyncTo(fd.Get(), shownName);
  } catch (const AppError&) {
    try {
      WriteAllAt(fd.Get(), old, shownName);
    } catch (const AppError&) {
    }
    if (::ftruncate(fd.Get(), static_cast<off_t>(old.size())) == 0) ::fsync(fd.Get());
    throw;
  }
  if (fd.Close() != 0) throw FileError(errno, shownName);
}

// A new file beside target, made exclusively and readable by this user
// alone until it is complete; -1 (with errno) when the folder takes none.
int CreateBesideFile(const std::string& target, std::string& tmpPath) {
  std::random_device rd;
  for (int attempt = 0;; ++attempt) {
    tmpPath = target + ".tmp" + std::to_string(rd() % 1000000);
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

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string target = SaveTarget(path);
  struct stat old {};
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) throw FileError(errno, path);
  if (exists && !S_ISREG(old.st_mode)) {
    std::error_code ec;
    throw NotRegularFileError(path, fs::symlink_status(ToFsPath(target), ec));
  }
  if (exists && !MayWrite(target, old)) throw FileError(EACCES, path);
  // A second name of the file would keep the old content.
  if (exists && old.st_nlink > 1) return WriteInPlace(target, path, bytes);

  std::string tmp;
  Descriptor out(CreateBesideFile(target, tmp));
  if (out.Get() < 0) {
    const int err = errno;
    // A folder that takes no new file still lets its writable files change.
    if (exists && (err == EACCES || err == EPERM)) return WriteInPlace(target, path, bytes);
    throw FileError(err, path);
  }
  try {
    WriteAllAt(out.Get(), bytes, path);
    SyncTo(out.Get(), path);
    if (exists && !KeepOwner(out.Get(), old)) {
      // Renamed, the file would change hands: its owner could no longer write it.
      out.Close();
      RemoveFile(tmp);
      tmp.clear();  // gone: a failure below must not remove a later file of that name
      return WriteInPlace(target, path, bytes);
    }
    const mode_t mode = exists ? (old.st_mode & 0777) : NewFileMode();
    if (::fchmod(out.Get(), mode) != 0) throw FileError(errno, path);
    if (out.Close() != 0) throw FileError(errno, path);
    if (::rename(tmp.c_str(), target.c_str()) != 0) throw FileError(errno, path);
  } catch (...) {
    if (!tmp.empty()) RemoveFile(tmp);
    throw;
  }
  SyncFolder(target);
}

#endif

AppError NotRegularFileError(const std::string& path, const fs::file_status& status) {
  return AppError(
      kErrPathAccess, "File",
      path + (fs::is_directory(status) ? ": is a folder, not a file" : ": is not a regular file"));
}

bool RemoveFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(ToFsPath(path), ec) && !ec;
}

void ReportFileSizeLimitAsError() {
#ifndef _WIN32
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kErrFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kErrDiskFull;
    default:
      return kErrPathAccess;
  }
}

File::~File() {
  if (file_) std::fclose(file_);
}

File::File(File&& other) noexcept : file_(other.file_), path_(std::move(other.path_)) {
  other.file_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (file_) std::fclose(file_);
    file_ = other.file_;
    path_ = std::move(other.path_);
    other.file_ = nullptr;
  }
  return *this;
}

File File::Open(const std::string& path, Mode mode, bool noFollow) {
  return OpenAs(path, path, mode, noFollow);
}

File File::OpenAs(const std::string& path, const std::string& shownName, Mode mode, bool noFollow) {
  std::error_code ec;
  // Refused before opening: a pipe would block the open, a device never ends.
  if (mode == Mode::kRead) {
    const fs::file_status status = StatusOf(path, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
      throw NotRegularFileError(shownName, status);
    }
  }
#ifdef _WIN32
  // The scratch folder is the user's own on Windows, where nobody else can
  // plant a link; a look at the name before the open is enough.
  if (noFollow) {
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      throw FileError(EACCES, shownName);
    }
  }
  int flags = mode == Mode::kRead            ? _O_RDONLY
              : mode == Mode::kWriteTruncate ? (_O_WRONLY | _O_CREAT | _O_TRUNC)
              : mode == Mode::kCreateNew     ? (_O_WRONLY | _O_CREAT | _O_EXCL)
                                             : (_O_RDWR | _O_CREAT);
  flags |= _O_BINARY | _O_NOINHERIT;
  const int fd = ::_wopen(WideFromUtf8(path).c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) throw FileError(errno, shownName);
  if (mode == Mode::kRead) {
    // The name may have changed since the check above; the open file decides.
    const fs::file_type type = TypeOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
    if (type != fs::file_type::regular) {
      ::_close(fd);
      throw NotRegularFileError(shownName, fs::file_status(type));
    }
  }
#else
  int flags = mode == Mode::kRead ? (O_RDONLY | O_NONBLOCK)
              : mode == Mode::kWriteTruncate ? (O_WRONLY | O_CREAT | O_TRUNC)
              : mode == Mode::kCreateNew ? (O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW)
                                         : (O_RDWR | O_CREAT);
  flags |= O_CLOEXEC;
  if (noFollow) flags |= O_NOFOLLOW;
  // Scratch files are this user's alone; every other write goes through
  // WriteFileAtomically, which gives a new file its final mode when complete.
  const int fd = ::open(path.c_str(), flags, 0600);
  // The link that O_NOFOLLOW met is refused; a loop of links stays a loop.
  if (fd < 0) throw FileError(errno == ELOOP && noFollow ? EACCES : errno, shownName);
  if (mode == Mode::kRead) {
    // The path may have changed since the check above; the open file decides.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      throw NotRegularFileError(shownName, fs::status(ToFsPath(path), ec));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
#endif
  const char* fmode = mode == Mode::kRead ? "rb" : mode == Mode::kReadWrite ? "r+b" : "wb";
#ifdef _WIN32
  std::FILE* f = ::_fdopen(fd, fmode);
#else
  std::FILE* f = ::fdopen(fd, fmode);
#endif
  if (!f) {
    const int err = errno;
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
    throw FileError(err, shownName);
  }
  return File(f, shownName);
}

#ifdef _WIN32
File File::CreateBeside(const std::string& target, const std::string& shownName,
                        std::string& tmpPath) {
  std::random_device rd;
  for (int attempt = 0;; ++attempt) {
    tmpPath = target + ".tmp" + std::to_string(rd() % 1000000);
    try {
      return OpenAs(tmpPath, shownName, Mode::kCreateNew, true);
    } catch (const AppError&) {
      // Another file of that name: never touch it, take the next name.
      std::error_code ec;
      const bool taken = fs::exists(fs::symlink_status(ToFsPath(tmpPath), ec));
      tmpPath.clear();
      if (!taken || attempt >= 100) throw;
    }
  }
}

#endif

std::size_t File::Read(void* buffer, std::size_t count) {
  const std::size_t n = std::fread(buffer, 1, count, file_);
  if (n < count && std::ferror(file_)) throw FileError(errno, path_);
  return n;
}

void File::Write(const void* data, std::size_t count) {
  if (count == 0) return;
  if (std::fwrite(data, 1, count, file_) != count) throw FileError(errno, path_);
}

namespace {

// A long has 32 bits on Windows; these take 64-bit offsets on both systems.
int SeekTo(std::FILE* file, std::int64_t offset, int origin) {
#ifdef _WIN32
  return ::_fseeki64(file, offset, origin);
#else
  return ::fseeko(file, offset, origin);
#endif
}

std::int64_t Position(std::FILE* file) {
#ifdef _WIN32
  return ::_ftelli64(file);
#else
  return ::ftello(file);
#endif
}

}  // namespace

void File::Seek(std::int64_t offset) {
  if (SeekTo(file_, offset, SEEK_SET) != 0) throw FileError(errno, path_);
}

std::int64_t File::Size() {
  const std::int64_t here = Position(file_);
  SeekTo(file_, 0, SEEK_END);
  const std::int64_t size = Position(file_);
  SeekTo(file_, here, SEEK_SET);
  return size;
}

std::string File::ReadAll() {
  std::string out;
  // Room for the whole file at once: a growing string would copy megabytes
  // again and again. The size is a hint; a file that grows is read to its end.
  const std::int64_t size = Size();
  if (size > 0) out.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  std::size_t n;
  while ((n = Read(buf, sizeof buf)) > 0) out.append(buf, n);
  return out;
}

void File::Sync() {
  if (std::fflush(file_) != 0) throw FileError(errno, path_);
#ifdef _WIN32
  if (::_commit(::_fileno(file_)) != 0) throw FileError(errno, path_);
#else
  if (::fsync(::fileno(file_)) != 0) throw FileError(errno, path_);
#endif
}

void File::Close() {
  if (!file_) return;
  std::FILE* f = file_;
  file_ = nullptr;
  // A failed flush on close is a failed write: report it (full disk).
  if (std::fclose(f) != 0) throw FileError(errno, path_);
}

}  // namespace mxv
