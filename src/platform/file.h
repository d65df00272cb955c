// An open file, and the errors of file calls as classic run-time error numbers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/app_error.h"

namespace mxv {

// Whole-file read as raw bytes; throws AppError (53, 70, 75).
std::string ReadFileBytes(const std::string& path);

// The refusal of a path that exists but is not a regular file (75).
AppError NotRegularFileError(const std::string& path, const std::filesystem::file_status& status);

// An open file, closed on every path. Errors throw AppError with a classic number.
class File {
 public:
  enum class Mode {
    kRead,           // existing file, read only
    kWriteTruncate,  // created or emptied, write only
    kReadWrite,      // created when missing, read and write
    kCreateNew,      // created, write only; fails when the name exists (never a link)
  };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // noFollow refuses a symbolic link in the last path component (scratch files).
  // kRead refuses at once a folder, pipe, device or anything but a regular file
  // (a link to a regular file is fine).
  static File Open(const std::string& path, Mode mode, bool noFollow = false);
  // As Open, but failures name shownName (the file the user chose).
  static File OpenAs(const std::string& path, const std::string& shownName, Mode mode,
                     bool noFollow = false);
#ifdef _WIN32
  // A new, empty file beside target under an unused name (in tmpPath); an
  // existing file is never opened, truncated or removed. Failures name shownName.
  static File CreateBeside(const std::string& target, const std::string& shownName,
                           std::string& tmpPath);
#endif

  bool IsOpen() const { return file_ != nullptr; }
  std::size_t Read(void* buffer, std::size_t count);
  void Write(const void* data, std::size_t count);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  void Seek(std::int64_t offset);
  std::int64_t Size();
  std::string ReadAll();
  // What was written reaches the disk, not only the system's cache.
  void Sync();
  void Close();

 private:
  explicit File(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  std::FILE* file_ = nullptr;
  std::string path_;
};

// A write past the process's file-size limit fails with "disk full" instead of
// ending the process by the limit's signal. Each program calls this first.
void ReportFileSizeLimitAsError();

// Maps an errno value to the classic run-time error number.
int ErrorNumberFromErrno(int err);

}  // namespace mxv
