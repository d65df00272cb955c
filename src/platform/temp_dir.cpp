#include "platform/temp_dir.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/files.h"
#include "platform/process_io.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
unsigned long ThisProcess() { return ::GetCurrentProcessId(); }

bool ProcessHasEnded(unsigned long pid) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

// The user's own temporary folder (below the profile, or TMP/TEMP).
std::string ScratchBase() {
  wchar_t base[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) return {};
  return JoinPath(Utf8FromWide(std::wstring_view(base, n)), "");
}

// A new folder of that name; false when the name is taken.
bool MakeFolder(const std::string& path) {
  return ::CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr);
}

std::string UserTag() { return "MXV316-"; }
#else
unsigned long ThisProcess() { return static_cast<unsigned long>(::getpid()); }

bool ProcessHasEnded(unsigned long pid) {
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The runtime folder is the user's own by design; the temporary folder is
// shared, which mkdtemp's unpredictable names make safe.
std::string ScratchBase() {
  const std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime[0] == '/' && IsPrivateFolder(runtime)) {
    return JoinPath(runtime, "");
  }
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  return ec ? std::string() : JoinPath(FromFsPath(temp), "");
}

std::string UserTag() { return "mxv316-" + std::to_string(::geteuid()) + "-"; }
#endif

// The process id a scratch folder's name holds, or 0.
unsigned long ProcessOfName(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  unsigned long pid = 0;
  const auto [end, err] = std::from_chars(first, last, pid);
  if (err != std::errc() || end == first || end == last || *end != '-') return 0;
  return pid;
}

std::string MakeRunFolder(const std::string& base) {
  const std::string stem = ScratchFolderPrefix(base) + std::to_string(ThisProcess()) + "-";
#ifdef _WIN32
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = stem + std::to_string(rd() % 1000000);
    if (MakeFolder(path)) return IsPrivateFolder(path) ? path : std::string();
  }
  return {};
#else
  std::string pattern = stem + "XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return IsPrivateFolder(pattern) ? pattern : std::string();
#endif
}

}  // namespace

std::string ScratchFolderPrefix(const std::string& base) { return JoinPath(base, UserTag()); }

void RemoveEndedScratchFolders(const std::string& base) {
  const std::string prefix = UserTag();
  for (const std::string& name : ListDirectory(base, prefix + "*", true)) {
    const unsigned long pid = ProcessOfName(name, prefix);
    const std::string folder = JoinPath(base, name);
    // Only a real folder of this user's: never a link, nor another user's.
    if (pid == 0 || pid == ThisProcess() || !ProcessHasEnded(pid) || !IsPrivateFolder(folder)) {
      continue;
    }
    std::error_code ec;
    fs::remove_all(ToFsPath(folder), ec);
  }
}

ScratchFolder::ScratchFolder() {
  const std::string base = ScratchBase();
  if (base.empty()) return;
  RemoveEndedScratchFolders(base);
  const std::string folder = MakeRunFolder(base);
  if (!folder.empty()) path_ = JoinPath(folder, "");
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(ToFsPath(path_), ec);
}

#ifdef _WIN32

// The system's temporary folder is the user's own on Windows (below the
// profile, or TMP/TEMP); only a link in the folder's place is refused.
bool IsPrivateFolder(const std::string& folder) {
  const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

#else

bool IsPrivateFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

#endif

}  // namespace mxv
