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
  const fs::file_status old = fs::status(ToFsPath(target), ec);
  if (!ec && fs::exists(old) && !fs::is_regular_file(old)) throw NotRegularFileError(path, old);

  std::string tmp;
  File out = File::CreateBeside(target, path, tmp);
  try {
    out.Write(bytes);
    out.Close();
    // The replacement keeps the permissions the user gave the old file.
    if (fs::is_regular_file(old)) fs::permissions(ToFsPath(tmp), old.permissions(), ec);
    fs::rename(ToFsPath(tmp), ToFsPath(target), ec);
    if (ec) throw AppError(ErrorNumberFromErrno(ec.value()), "File", path + ": " + ec.message());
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
    const fs::file_status status = fs::status(ToFsPath(path), ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
      throw NotRegularFileError(shownName, status);
    }
  }
#ifdef _WIN32
  (void)noFollow;
  int flags = mode == Mode::kRead            ? _O_RDONLY
              : mode == Mode::kWriteTruncate ? (_O_WRONLY | _O_CREAT | _O_TRUNC)
              : mode == Mode::kCreateNew     ? (_O_WRONLY | _O_CREAT | _O_EXCL)
                                             : (_O_RDWR | _O_CREAT);
  flags |= _O_BINARY | _O_NOINHERIT;
  const int fd = ::_wopen(ToFsPath(path).c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) throw FileError(errno, shownName);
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

void File::Seek(std::int64_t offset) {
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) throw FileError(errno, path_);
}

std::int64_t File::Size() {
  const long here = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  const long size = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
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
