#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_env.h"
#include "test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

#ifdef _WIN32
// GetTempPathW takes TMP first.
constexpr const char* kTempVariable = "TMP";
const std::string kScratchName = "MXV316";
#else
constexpr const char* kTempVariable = "TMPDIR";
const std::string kScratchName = "mxv316-" + std::to_string(::geteuid());

constexpr uid_t kOtherUser = 65534;  // "nobody"

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}
#endif

// Points the system's temporary folder at a fresh folder for one test.
class TempDirTest : public ::testing::Test {
 protected:
  std::string ScratchPath() const { return base_.File(kScratchName); }

  TempFolder base_;
  test::ScopedEnv tmp_{kTempVariable, test::Utf8Of(base_.Path())};
};

TEST_F(TempDirTest, CreatesAPrivateFolderEndingInASeparator) {
  const std::string dir = GetTempDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir, ScratchPath() + test::kSeparator);
  EXPECT_TRUE(fs::is_directory(ScratchPath()));
#ifndef _WIN32
  const struct stat st = StatOf(ScratchPath());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
#endif
  EXPECT_EQ(GetTempDir(), dir);  // the second call finds the same folder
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
  ASSERT_TRUE(fs::create_directory(Sub("own")));
  EXPECT_TRUE(IsPrivateFolder(Sub("own")));
}

TEST_F(IsPrivateFolderTest, RefusesAFileAndAMissingFolder) {
  test::WriteBytes(Sub("file"), "x");
  EXPECT_FALSE(IsPrivateFolder(Sub("file")));
  EXPECT_FALSE(IsPrivateFolder(Sub("absent")));
}

// Owners, modes and links are Linux's: the Windows temporary folder is the
// user's own, and Wine makes no links.
#ifndef _WIN32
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

TEST_F(IsPrivateFolderTest, OwnOpenFolderIsMadePrivate) {
  ASSERT_EQ(::mkdir(Sub("open").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(Sub("open").c_str(), 0777), 0);
  EXPECT_TRUE(IsPrivateFolder(Sub("open")));
  EXPECT_EQ(StatOf(Sub("open")).st_mode & 0777, 0700u);
}

TEST_F(IsPrivateFolderTest, RefusesALink) {
  ASSERT_EQ(::mkdir(Sub("own").c_str(), 0700), 0);
  fs::create_directory_symlink(Sub("own"), Sub("link"));
  EXPECT_FALSE(IsPrivateFolder(Sub("link")));
}

TEST_F(IsPrivateFolderTest, RefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  ASSERT_EQ(::mkdir(Sub("theirs").c_str(), 0700), 0);
  ASSERT_EQ(::chown(Sub("theirs").c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_FALSE(IsPrivateFolder(Sub("theirs")));
}
#endif

}  // namespace
}  // namespace mxv
