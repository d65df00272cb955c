#include "platform/temp_dir.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace fs = std::filesystem;

#ifdef _WIN32

// The system's temporary folder is the user's own on Windows (below the
// profile, or TMP/TEMP); only a link in the folder's place is refused.
bool IsPrivateFolder(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string GetTempDir() {
  wchar_t base[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) return {};
  const std::string folder = JoinPath(Utf8FromWide(std::wstring_view(base, n)), "MXV316");
  ::CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
  if (!IsPrivateFolder(folder)) return {};
  return JoinPath(folder, "");
}

#else

bool IsPrivateFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

std::string GetTempDir() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
  const fs::path dir = base / ("mxv316-" + std::to_string(::geteuid()));
  ::mkdir(dir.c_str(), 0700);
  const std::string folder = FromFsPath(dir);
  if (!IsPrivateFolder(folder)) return {};
  return JoinPath(folder, "");
}

#endif

}  // namespace mxv
