#include "platform/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace fs = std::filesystem;

bool IsPrivateFolder(const std::string& folder) {
#ifdef _WIN32
  std::error_code ec;
  return fs::is_directory(ToFsPath(folder), ec) && !fs::is_symlink(ToFsPath(folder), ec);
#else
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
#endif
}

std::string GetTempDir() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
#ifdef _WIN32
  const fs::path dir = base / "MXV316";
  fs::create_directory(dir, ec);
#else
  const fs::path dir = base / ("mxv316-" + std::to_string(::geteuid()));
  ::mkdir(dir.c_str(), 0700);
#endif
  const std::string folder = FromFsPath(dir);
  if (!IsPrivateFolder(folder)) return {};
  return JoinPath(folder, "");
}

}  // namespace mxv
