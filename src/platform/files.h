#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_error.h"

namespace mxv {

// Paths are UTF-8 text inside the program; these turn them into the OS form.
std::filesystem::path ToFsPath(const std::string& utf8Path);
std::string FromFsPath(const std::filesystem::path& path);

// folder + separator + name; an empty folder gives the name alone (current folder).
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder part of a path up to and including its last separator ("" when none).
std::string FolderOf(const std::string& path);
// What follows the folder part.
std::string FileNameOf(const std::string& path);

// The process's current folder, without a trailing separator ("" when unknown).
std::string CurrentFolder();

// False for an empty path; true when a file or folder of that name exists. Never throws.
bool FileExists(const std::string& path);

// Names in folder that match pattern ("*" and "?", letter case ignored; "*.*"
// matches every name), sorted by the whole name compared after upper-casing, as
// an NTFS folder lists itself. Folders are listed only when asked for. A missing
// or unreadable folder lists nothing.
std::vector<std::string> ListDirectory(const std::string& folder, const std::string& pattern,
                                       bool includeFolders = false);
// The order of ListDirectory: true when a comes before b.
bool ListedBefore(const std::string& a, const std::string& b);
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Whole-file read as raw bytes; throws AppError (53, 70, 75).
std::string ReadFileBytes(const std::string& path);

// Replaces the file at path with bytes, as a careful editor saves: a new file
// beside it, readable by this user alone until complete, flushed to the disk,
// given the old file's permission bits (without setuid, setgid and sticky) and
// owner, then renamed over it; where a rename would lose something (a second
// hard link, an owner or group this user cannot give, a folder that takes no
// new file) the file is written in place, its old bytes restored on failure.
// A file this user may not write is refused (70) and stays as it was. A link
// to a file replaces the file and keeps the link, but a link another user
// planted in a shared sticky folder is refused, as the kernel refuses to
// follow it; a dangling link creates the file it names. A folder, pipe or
// device is refused. Success means every byte reached the disk. Every failure
// text names path. Throws AppError.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// The refusal of a path that exists but is not a regular file (75).
AppError NotRegularFileError(const std::string& path, const std::filesystem::file_status& status);

// Removes a file; false when it was not there or could not be removed.
bool RemoveFile(const std::string& path);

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
