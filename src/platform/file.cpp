#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <system_error>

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
#endif

namespace mxv {
namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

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

}  // namespace
#endif

namespace file_internal {

AppError FileError(int err, const std::string& path) {
  return AppError(ErrorNumberFromErrno(err), "File", path + ": " + std::strerror(err));
}

#ifdef _WIN32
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
#else
fs::file_status StatusOf(const std::string& path, std::error_code& ec) {
  return fs::status(ToFsPath(path), ec);
}
#endif

}  // namespace file_internal

namespace {

using file_internal::FileError;
using file_internal::StatusOf;

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  File file = File::Open(path, File::Mode::kRead);
  return file.ReadAll();
}

AppError NotRegularFileError(const std::string& path, const fs::file_status& status) {
  return AppError(
      kErrPathAccess, "File",
      path + (fs::is_directory(status) ? ": is a folder, not a file" : ": is not a regular file"));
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
    tmpPath = BesideTempPath(target, rd() % 1000000);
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
  // Read straight into it: a bounce buffer would copy every byte once more.
  const std::int64_t size = Size();
  std::size_t have = 0;
  std::size_t room = size > 0 ? static_cast<std::size_t>(size) + 1 : 65536;
  for (;;) {
    out.resize(have + room);
    const std::size_t n = Read(out.data() + have, room);
    have += n;
    if (n < room) break;
    room = std::max<std::size_t>(have, 65536);  // it grew since: double
  }
  out.resize(have);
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
