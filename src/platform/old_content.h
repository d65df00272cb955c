// What a write in place changes of a file, kept to be put back should the
// write fail.
#pragma once

#ifndef _WIN32

#include <cstdint>
#include <string>

namespace mxv {

// The old content a write of a new content over an open file changes: the
// bytes the new ones go over, kept in memory (no more than the new content
// holds), and the part beyond the new length that cutting the file loses,
// in memory up to kTailInMemory bytes and in a temporary file beyond that,
// so that a long file costs no memory of its length. The holes of a sparse
// file stay holes, in the temporary file and when put back.
class OldContent {
 public:
  static constexpr std::uint64_t kTailInMemory = 4 << 20;

  // Reads what writing newSize bytes from the start of the file fd and
  // cutting it to newSize would change. Throws AppError naming shownName.
  OldContent(int fd, std::uint64_t newSize, const std::string& shownName);
  ~OldContent();
  OldContent(const OldContent&) = delete;
  OldContent& operator=(const OldContent&) = delete;

  // Puts the old content back: the first `written` bytes, the part beyond
  // the new length when cut says the file was cut to it, and the old length.
  // False when a write failed (the file is then as far back as it got).
  bool PutBack(int fd, std::uint64_t written, bool cut) const;

  std::uint64_t OldSize() const { return oldSize_; }
  // The bytes kept in memory.
  std::size_t BytesInMemory() const { return head_.size() + tail_.size(); }

 private:
  std::uint64_t oldSize_ = 0;
  std::uint64_t newSize_ = 0;
  std::string head_;   // the old bytes the new ones go over
  std::string tail_;   // the old bytes beyond the new length, when few
  int tailFile_ = -1;  // or a temporary file that holds them
};

}  // namespace mxv

#endif
