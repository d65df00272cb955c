#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr uid_t kOtherUser = 65534;  // "nobody"

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Points the system's temporary folder at a fresh folder for one test.
class TempDirTest : public ::testing::Test {
 protected:
  TempDirTest() {
    if (const char* old = std::getenv("TMPDIR")) oldTmpDir_ = old;
    ::setenv("TMPDIR", base_.Path().c_str(), 1);
  }
  ~TempDirTest() override {
    if (oldTmpDir_) {
      ::setenv("TMPDIR", oldTmpDir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  std::string ScratchPath() const {
    return (base_.Path() / ("mxv316-" + std::to_string(::geteuid()))).string();
  }

  TempFolder base_;
  std::optional<std::string> oldTmpDir_;
};

TEST_F(TempDirTest, CreatesAPrivateFolderEndingInASeparator) {
  const std::string dir = GetTempDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir, ScratchPath() + "/");
  const struct stat st = StatOf(ScratchPath());
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(GetTempDir(), dir);  // the second call finds the same folder
}

TEST_F(TempDirTest, RefusesAPlantedLink) {
  TempFolder elsewhere;
  ::chmod(elsewhere.Path().c_str(), 0700);
  fs::create_directory_symlink(elsewhere.Path(), ScratchPath());
  EXPECT_EQ(GetTempDir(), "");
}

TEST_F(TempDirTest, RefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  ASSERT_EQ(::mkdir(ScratchPath().c_str(), 0700), 0);
  ASSERT_EQ(::chown(ScratchPath().c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(GetTempDir(), "");
}

TEST_F(TempDirTest, PlantedFileIsRefused) {
  test::WriteBytes(ScratchPath(), "not a folder");
  EXPECT_EQ(GetTempDir(), "");
}

class IsPrivateFolderTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  std::string Sub(const std::string& name) const { return folder_.File(name); }
};

TEST_F(IsPrivateFolderTest, OwnPrivateFolder) {
  ASSERT_EQ(::mkdir(Sub("own").c_str(), 0700), 0);
  EXPECT_TRUE(IsPrivateFolder(Sub("own")));
}

TEST_F(IsPrivateFolderTest, OwnOpenFolderIsMadePrivate) {
  ASSERT_EQ(::mkdir(Sub("open").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(Sub("open").c_str(), 0777), 0);
  EXPECT_TRUE(IsPrivateFolder(Sub("open")));
  EXPECT_EQ(StatOf(Sub("open")).st_mode & 0777, 0700u);
}

TEST_F(IsPrivateFolderTest, RefusesLinkFileAndMissingFolder) {
  ASSERT_EQ(::mkdir(Sub("own").c_str(), 0700), 0);
  fs::create_directory_symlink(Sub("own"), Sub("link"));
  test::WriteBytes(Sub("file"), "x");
  EXPECT_FALSE(IsPrivateFolder(Sub("link")));
  EXPECT_FALSE(IsPrivateFolder(Sub("file")));
  EXPECT_FALSE(IsPrivateFolder(Sub("absent")));
}

TEST_F(IsPrivateFolderTest, RefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  ASSERT_EQ(::mkdir(Sub("theirs").c_str(), 0700), 0);
  ASSERT_EQ(::chown(Sub("theirs").c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_FALSE(IsPrivateFolder(Sub("theirs")));
}

}  // namespace
}  // namespace mxv
#endif
