#include "platform/old_content.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "support/test_folder.h"

namespace mxv {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

void PutAt(int fd, const std::string& bytes, off_t at) {
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
}

// A write in place that failed at some point: how far its new bytes got and
// whether the file was cut to the new length. Whatever it did, the old
// content comes back byte for byte, the holes of a sparse file as holes; and
// memory holds no more of it than the new content is long, with a part
// beyond the new length up to a few megabytes.
TEST(OldContentTest, PutsBackWhatAFailedWriteChanged) {
  constexpr std::uint64_t kMb = 1 << 20;
  const struct {
    const char* Name;
    std::uint64_t OldSize;
    bool Sparse;  // holes but for a few pieces of data
    std::uint64_t NewSize;
    std::uint64_t Written;
    bool Cut;
    std::size_t InMemory;
  } cases[] = {
      {"the new content longer, failed on the way", 1000, false, 5000, 3000, false, 1000},
      {"the new content longer, failed after the cut", 1000, false, 5000, 5000, true, 1000},
      {"a little shorter, failed after the cut", 3 * kMb, false, kMb, kMb, true, 3 * kMb},
      {"much shorter, failed on the way", 40 * kMb, true, 1000, 500, false, 1000},
      {"much shorter, failed after the cut", 40 * kMb, true, 1000, 1000, true, 1000},
      {"an empty new content, failed after the cut", 6 * kMb, false, 0, 0, true, 0},
      {"no old content", 0, false, 1000, 1000, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder work;
    const std::string path = work.File("plan.cfg");
    if (c.Sparse) {
      WriteBytes(path, "start");
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.OldSize)), 0);
    } else {
      WriteBytes(path, RandomBytes(static_cast<std::size_t>(c.OldSize), 1));
    }
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    if (c.Sparse) {
      PutAt(fd, RandomBytes(65536, 2), static_cast<off_t>(20 * kMb));
      PutAt(fd, "end", static_cast<off_t>(c.OldSize - 3));
    }
    const std::string old = ReadBytes(path);
    struct stat before {};
    ASSERT_EQ(::fstat(fd, &before), 0);

    const OldContent kept(fd, c.NewSize, path);
    EXPECT_EQ(kept.OldSize(), c.OldSize);
    EXPECT_EQ(kept.BytesInMemory(), c.InMemory);
    PutAt(fd, std::string(static_cast<std::size_t>(c.Written), 'n'), 0);
    if (c.Cut) {
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.NewSize)), 0);
    }
    EXPECT_TRUE(kept.PutBack(fd, c.Written, c.Cut));

    struct stat after {};
    ASSERT_EQ(::fstat(fd, &after), 0);
    ::close(fd);
    EXPECT_TRUE(ReadBytes(path) == old);
    EXPECT_LE(after.st_blocks, before.st_blocks + 16);
  }
}

}  // namespace
}  // namespace mxv

#endif
