#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/process_io.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#endif

namespace mxv {
namespace fs = std::filesystem;

std::string ExecutableFolder(const char* argv0) {
  std::error_code ec;
#ifdef _WIN32
  // The module's own file name; a long path needs more than MAX_PATH units.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) break;
    if (n < buffer.size()) {
      buffer.resize(n);
      return FromFsPath(ToFsPath(Utf8FromWide(buffer)).parent_path());
    }
    if (buffer.size() >= 32768) break;
    buffer.resize(buffer.size() * 2);
  }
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
  if (std::string env = EnvironmentValue("MXV316_DATA_DIR"); !env.empty()) return env;
  return ExecutableFolder(argv0);
}

}  // namespace mxv
