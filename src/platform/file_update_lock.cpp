#include "platform/file_update_lock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/paths.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "platform/wide_text.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#endif

namespace mxv {
namespace {

#ifndef _WIN32
namespace fs = std::filesystem;
#endif

// Longer than any save takes: a lock held longer is held by something that
// is no save (another user holding a shared folder's lock for ever), which
// must not stop this one.
constexpr std::chrono::seconds kPatience{15};

}  // namespace

#ifdef _WIN32

FileUpdateLock::FileUpdateLock(const std::string& file) {
  const std::wstring wide = WideFromUtf8(file);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return;
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  // One name for every spelling of the path: its letters upper-cased, as
  // the file system compares them, and hashed, as a name holds no backslash.
  std::wstring upper(full.size(), L'\0');
  if (!full.empty() &&
      ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(full.size()),
                     upper.data(), static_cast<int>(upper.size())) == 0) {
    upper = full;
  }
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const wchar_t c : upper) {
    hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  }
  wchar_t name[64];
  std::swprintf(name, 64, L"Local\\mxv316-update-%016llx", static_cast<unsigned long long>(hash));
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
  if (!mutex) return;
  const DWORD waited = ::WaitForSingleObject(
      mutex, static_cast<DWORD>(std::chrono::milliseconds(kPatience).count()));
  // An abandoned mutex is held all the same: its holder ended during an update.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    ::CloseHandle(mutex);
    return;
  }
  mutex_ = mutex;
}

FileUpdateLock::~FileUpdateLock() {
  if (!mutex_) return;
  ::ReleaseMutex(static_cast<HANDLE>(mutex_));
  ::CloseHandle(static_cast<HANDLE>(mutex_));
}

bool FileUpdateLock::Held() const { return mutex_ != nullptr; }

#else

FileUpdateLock::FileUpdateLock(const std::string& file) {
  // A folder the save has yet to make: the nearest one there is. Its
  // first update and one that starts meanwhile may then lock different
  // folders, but never two updates of a file that is there.
  fs::path folder = ToFsPath(file).parent_path();
  int fd = -1;
  for (;;) {
    if (folder.empty()) folder = ".";
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT || folder == "." || folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  if (fd < 0) return;
  // Asked again and again rather than waited for, so that the wait has an end.
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      folder_ = fd;
      return;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) {
      ::close(fd);
      return;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
}

FileUpdateLock::~FileUpdateLock() {
  // Closing the folder ends the lock.
  if (folder_ >= 0) ::close(folder_);
}

bool FileUpdateLock::Held() const { return folder_ >= 0; }

#endif

}  // namespace mxv
