#include "platform/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace mxv {
namespace fs = std::filesystem;

std::string ExecutableFolder(const char* argv0) {
  std::error_code ec;
#ifdef _WIN32
  wchar_t buffer[32768];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  if (n > 0 && n < 32768) return FromFsPath(fs::path(buffer).parent_path());
#else
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return FromFsPath(self.parent_path());
#endif
  if (argv0 && *argv0) {
    const fs::path abs = fs::absolute(ToFsPath(argv0), ec);
    if (!ec) return FromFsPath(abs.parent_path());
  }
  return FromFsPath(fs::current_path(ec));
}

std::string ResolveProgramFolder(const std::string& dataOption, const char* argv0) {
  if (!dataOption.empty()) return dataOption;
  if (const char* env = std::getenv("MXV316_DATA_DIR"); env && *env) return env;
  return ExecutableFolder(argv0);
}

}  // namespace mxv
