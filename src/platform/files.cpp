#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "platform/app_error.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace fs = std::filesystem;

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(const std::string& s) {
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
  return out;
}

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

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::exists(ToFsPath(path), ec) && !ec;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  const std::string p = Upper(pattern);
  const std::string n = Upper(name);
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
    const std::string ua = Upper(a), ub = Upper(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  File file = File::Open(path, File::Mode::kRead);
  return file.ReadAll();
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::random_device rd;
  const std::string tmp = path + ".tmp" + std::to_string(rd() % 1000000);
  try {
    File out = File::Open(tmp, File::Mode::kWriteTruncate, true);
    out.Write(bytes);
    out.Close();
    std::error_code ec;
    // The replacement keeps the permissions the user gave the old file.
    const fs::file_status old = fs::status(ToFsPath(path), ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(ToFsPath(tmp), old.permissions(), ec);
    fs::rename(ToFsPath(tmp), ToFsPath(path), ec);
    if (ec) throw AppError(ErrorNumberFromErrno(ec.value()), "File", path + ": " + ec.message());
  } catch (...) {
    RemoveFile(tmp);
    throw;
  }
}

bool RemoveFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(ToFsPath(path), ec) && !ec;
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
#ifdef _WIN32
  (void)noFollow;
  const wchar_t* wmode = mode == Mode::kRead            ? L"rb"
                         : mode == Mode::kWriteTruncate ? L"wb"
                                                        : L"r+b";
  std::FILE* f = _wfopen(ToFsPath(path).c_str(), wmode);
  if (!f && mode == Mode::kReadWrite) f = _wfopen(ToFsPath(path).c_str(), L"w+b");
  if (!f) throw FileError(errno, path);
  return File(f, path);
#else
  int flags = mode == Mode::kRead            ? O_RDONLY
              : mode == Mode::kWriteTruncate ? (O_WRONLY | O_CREAT | O_TRUNC)
                                             : (O_RDWR | O_CREAT);
  flags |= O_CLOEXEC;
  if (noFollow) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) throw FileError(errno == ELOOP ? EACCES : errno, path);
  std::FILE* f = ::fdopen(fd, mode == Mode::kRead            ? "rb"
                              : mode == Mode::kWriteTruncate ? "wb"
                                                             : "r+b");
  if (!f) {
    const int err = errno;
    ::close(fd);
    throw FileError(err, path);
  }
  return File(f, path);
#endif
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
