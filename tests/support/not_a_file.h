#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <sys/stat.h>
#endif

namespace mxv::test {

// A device, which reads without end or never holds what is written: /dev/zero
// on Linux, NUL (a name that is a device in every folder) on Windows.
#ifdef _WIN32
inline const std::string kDevicePath = "NUL";
#else
inline const std::string kDevicePath = "/dev/zero";
#endif

// A pipe that lives as long as the object: a FIFO folder/name on Linux, a
// named pipe on Windows. Each open of a named pipe takes one waiting instance, so
// there are enough for every open a test makes.
class TestPipe {
 public:
  TestPipe(const std::filesystem::path& folder, const std::string& name) {
#ifdef _WIN32
    (void)folder;
    std::random_device rd;
    path_ = "\\\\.\\pipe\\mxv316-test-" + std::to_string(rd()) + std::to_string(rd()) + "-" + name;
    for (int i = 0; i < 64; ++i) {
      const HANDLE h = ::CreateNamedPipeW(WideFromUtf8(path_).c_str(), PIPE_ACCESS_DUPLEX,
                                          PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 512, 512, 0,
                                          nullptr);
      if (h != INVALID_HANDLE_VALUE) instances_.push_back(h);
    }
#else
    path_ = (folder / name).string();
    ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
#endif
  }
  ~TestPipe() {
#ifdef _WIN32
    for (const HANDLE h : instances_) ::CloseHandle(h);
#endif
  }
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;

  const std::string& Path() const { return path_; }
  bool Made() const {
#ifdef _WIN32
    return !instances_.empty();
#else
    return ok_;
#endif
  }
  // Still a pipe, not replaced by a file.
  bool IsPipe() const {
#ifdef _WIN32
    return Made();
#else
    return std::filesystem::is_fifo(path_);
#endif
  }

 private:
  std::string path_;
#ifdef _WIN32
  std::vector<HANDLE> instances_;
#else
  bool ok_ = false;
#endif
};

}  // namespace mxv::test
