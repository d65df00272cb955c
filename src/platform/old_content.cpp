#include "platform/old_content.h"

#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/file_internal.h"

namespace mxv {
namespace {

using file_internal::FileError;

constexpr std::size_t kPiece = 1 << 16;

// Reads count bytes at offset; a file cut shorter meanwhile reads zeros past its end.
void ReadAt(int fd, char* out, std::size_t count, std::uint64_t offset,
            const std::string& shownName) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(errno, shownName);
    if (n == 0) {
      std::fill(out + done, out + count, '\0');
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

bool WriteAt(int fd, const char* data, std::size_t count, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd, data + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies length bytes of in from `from` to out at `to`, where out reads zeros
// already: only the parts of in that hold data, so that a hole costs neither
// reading nor disk. A file system that tells no holes has data throughout.
// The errno value of a failure, or 0.
int CopyData(int in, std::uint64_t from, int out, std::uint64_t to, std::uint64_t length) {
  std::vector<char> piece(kPiece);
  const std::uint64_t end = from + length;
  for (std::uint64_t pos = from; pos < end;) {
    off_t data = ::lseek(in, static_cast<off_t>(pos), SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) return 0;  // nothing but a hole up to the end
      data = static_cast<off_t>(pos);
    }
    if (static_cast<std::uint64_t>(data) >= end) return 0;
    off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0 || static_cast<std::uint64_t>(hole) > end) hole = static_cast<off_t>(end);
    for (auto at = static_cast<std::uint64_t>(data); at < static_cast<std::uint64_t>(hole);) {
      const std::size_t want = static_cast<std::size_t>(
          std::min<std::uint64_t>(kPiece, static_cast<std::uint64_t>(hole) - at));
      const ssize_t n = ::pread(in, piece.data(), want, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;  // cut shorter meanwhile: the rest reads zeros
      if (!WriteAt(out, piece.data(), static_cast<std::size_t>(n), to + (at - from))) {
        return errno ? errno : ENOSPC;
      }
      at += static_cast<std::uint64_t>(n);
    }
    pos = static_cast<std::uint64_t>(hole);
  }
  return 0;
}

// A file of no name in the temporary folder, gone when closed; -1 with errno.
int NamelessFile() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = (folder / "mxv316-old-XXXXXX").string();
  const int made = ::mkstemp(name.data());
  if (made < 0) return -1;
  ::unlink(name.c_str());
  ::fcntl(made, F_SETFD, FD_CLOEXEC);
  return made;
}

}  // namespace

OldContent::OldContent(int fd, std::uint64_t newSize, const std::string& shownName)
    : newSize_(newSize) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw FileError(errno, shownName);
  oldSize_ = static_cast<std::uint64_t>(st.st_size);
  head_.resize(static_cast<std::size_t>(std::min(oldSize_, newSize_)));
  ReadAt(fd, head_.data(), head_.size(), 0, shownName);
  if (oldSize_ <= newSize_) return;
  const std::uint64_t tailSize = oldSize_ - newSize_;
  if (tailSize <= kTailInMemory) {
    tail_.resize(static_cast<std::size_t>(tailSize));
    ReadAt(fd, tail_.data(), tail_.size(), newSize_, shownName);
    return;
  }
  // At the same place as in the file, so that its pieces of data and holes
  // keep their bounds; the part before it is a hole.
  tailFile_ = NamelessFile();
  if (tailFile_ < 0) throw FileError(errno, shownName);
  int err = ::ftruncate(tailFile_, static_cast<off_t>(oldSize_)) == 0 ? 0 : errno;
  if (err == 0) err = CopyData(fd, newSize_, tailFile_, newSize_, tailSize);
  if (err != 0) {
    ::close(tailFile_);
    tailFile_ = -1;
    throw FileError(err, shownName);
  }
}

OldContent::~OldContent() {
  if (tailFile_ >= 0) ::close(tailFile_);
}

bool OldContent::PutBack(int fd, std::uint64_t written, bool cut) const {
  bool ok = WriteAt(fd, head_.data(),
                    static_cast<std::size_t>(std::min<std::uint64_t>(written, head_.size())), 0);
  if (cut && oldSize_ > newSize_) {
    // Lengthened from the new length again, the file reads zeros there: the
    // holes of the old content stay holes.
    if (::ftruncate(fd, static_cast<off_t>(newSize_)) != 0 ||
        ::ftruncate(fd, static_cast<off_t>(oldSize_)) != 0) {
      ok = false;
    } else if (tailFile_ >= 0) {
      ok = CopyData(tailFile_, newSize_, fd, newSize_, oldSize_ - newSize_) == 0 && ok;
    } else {
      ok = WriteAt(fd, tail_.data(), tail_.size(), newSize_) && ok;
    }
  }
  ok = ::ftruncate(fd, static_cast<off_t>(oldSize_)) == 0 && ok;
  return ::fsync(fd) == 0 && ok;
}

}  // namespace mxv

#endif
