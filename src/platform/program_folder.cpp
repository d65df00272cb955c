/*
 * Works out the folders the program reads and writes. ResolveProgramFolder tries, in order, the
 * given option, MXV316_DATA_DIR, the executable's folder and share/mxv316 beside it; a candidate
 * folder counts only when it lists a .ras file. ExecutableFolder asks the OS first and falls back
 * to argv0, then the current folder. UserListsFolder builds the per-user list folder from the
 * platform's data location.
 */
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/process_io.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include "platform/wide_text.h"
#endif

namespace mxv {
namespace fs = std::filesystem;

std::string ExecutableFolder(const char* argv0) {
  std::error_code ec;
#ifdef _WIN32
  // The module's own file name; a long path needs more than MAX_PATH units.
  std::wstring buffer(MAX_PATH, L'\0');
  // A result equal to the buffer size means the name was cut off, so the buffer doubles until the
  // name fits or the buffer reaches 32768 units.
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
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
  // For example, "bin/mxv" run from /home/u makes /home/u/bin/mxv, whose folder is /home/u/bin.
  if (argv0 && *argv0) {
    const fs::path abs = fs::absolute(ToFsPath(argv0), ec);
    if (!ec) return FromFsPath(abs.parent_path());
  }
  return FromFsPath(fs::current_path(ec));
}

namespace {

bool HoldsAStep(const std::string& folder) { return !ListDirectory(folder, "*.ras").empty(); }

}  // namespace

std::string ResolveProgramFolder(const std::string& dataOption, const char* argv0) {
  if (!dataOption.empty()) return dataOption;
  if (std::string env = EnvironmentValue("MXV316_DATA_DIR"); !env.empty()) return env;
  const std::string exe = ExecutableFolder(argv0);
  if (HoldsAStep(exe)) return exe;
  // For an executable in /usr/bin this is /usr/share/mxv316.
  const std::string installed = FromFsPath(ToFsPath(exe).parent_path() / "share" / "mxv316");
  if (HoldsAStep(installed)) return installed;
  // Neither: the messages about missing steps name the executable's folder.
  return exe;
}

bool ProgramFolderIsChosen(const std::string& dataOption) {
  // Mirrors the first two steps of ResolveProgramFolder, so both agree on what counts as chosen.
  return !dataOption.empty() || !EnvironmentValue("MXV316_DATA_DIR").empty();
}

std::string UserListsFolder() {
#ifdef _WIN32
  PWSTR roaming = nullptr;
  std::string base;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)))
    base = Utf8FromWide(roaming);
  ::CoTaskMemFree(roaming);
  if (base.empty()) return {};
  return FromFsPath(ToFsPath(base) / "mxv316" / "Channellists");
#else
  // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG rules say.
  fs::path base = ToFsPath(EnvironmentValue("XDG_DATA_HOME"));
  // An empty XDG_DATA_HOME is not absolute either, so it also falls back to HOME.
  if (!base.is_absolute()) {
    const std::string home = EnvironmentValue("HOME");
    if (home.empty()) return {};
    base = ToFsPath(home) / ".local" / "share";
  }
  return FromFsPath(base / "mxv316" / "Channellists");
#endif
}

}  // namespace mxv
