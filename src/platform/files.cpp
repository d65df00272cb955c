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
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // std::string compares its bytes as unsigned char: "É" (0xC9) before "Ë" (0xCB).
    const std::string ua = FoldedName(a), ub = FoldedName(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  File file = File::Open(path, File::Mode::kRead);
  return file.ReadAll();
}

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
#ifdef _WIN32
  const std::wstring wideTarget = WideFromUtf8(target);
  const DWORD oldAttributes =
      fs::is_regular_file(old) ? ::GetFileAttributesW(wideTarget.c_str()) : INVALID_FILE_ATTRIBUTES;
  if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_READONLY)) {
    throw FileError(EACCES, path);
  }
#endif

  std::string tmp;
  File out = File::CreateBeside(target, path, tmp);
  try {
    out.Write(bytes);
    out.Close();
#ifdef _WIN32
    const std::wstring wideTmp = WideFromUtf8(tmp);
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & kKeptAttributes)) {
      ::SetFileAttributesW(wideTmp.c_str(),
                           (oldAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE);
    }
    if (!::MoveFileExW(wideTmp.c_str(), wideTarget.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      throw FileError(ErrnoFromSystemError(::GetLastError()), path);
    }
#else
    // The replacement keeps the permissions the user gave the old file.
    if (fs::is_regular_file(old)) fs::permissions(ToFsPath(tmp), old.permissions(), ec);
    fs::rename(ToFsPath(tmp), ToFsPath(target), ec);
    if (ec) throw AppError(ErrorNumberFromErrno(ec.value()), "File", path + ": " + ec.message());
#endif
  } catch (...) {
    out = File();
    RemoveFile(tmp);
    throw;
  }
}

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
  int flags = mode == Mode::kRead            ? (O_RDONLY | O_NONBLOCK)
              : mode == Mode::kWriteTruncate ? (O_WRONLY | O_CREAT | O_TRUNC)
              : mode == Mode::kCreateNew     ? (O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW)
                                             : (O_RDWR | O_CREAT);
  flags |= O_CLOEXEC;
  if (noFollow) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags, mode == Mode::kCreateNew ? 0666 : 0644);
  if (fd < 0) throw FileError(errno == ELOOP ? EACCES : errno, shownName);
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
  char buf[65536];
  std::size_t n;
  while ((n = Read(buf, sizeof buf)) > 0) out.append(buf, n);
  return out;
}

void File::Close() {
  if (!file_) return;
  std::FILE* f = file_;
  file_ = nullptr;
  // A failed flush on close is a failed write: report it (full disk).
  if (std::fclose(f) != 0) throw FileError(errno, path_);
}

}  // namespace mxv
