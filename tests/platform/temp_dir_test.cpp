#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/test_env.h"
#include "support/test_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

#ifdef _WIN32
// GetTempPathW takes TMP first.
constexpr const char* kTempVariable = "TMP";
std::string ThisProcess() { return std::to_string(::GetCurrentProcessId()); }
#else
constexpr const char* kTempVariable = "TMPDIR";
std::string ThisProcess() { return std::to_string(::getpid()); }

constexpr uid_t kOtherUser = 65534;  // "nobody"

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The id of a process that has ended (and been reaped).
std::string EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return std::to_string(child);
}
#endif

// Points the system's temporary folder at a fresh folder for one test, with
// no runtime folder of the user's.
class TempDirTest : public ::testing::Test {
 protected:
  std::string Base() const { return test::Utf8Of(base_.Path()) + test::kSeparator; }
  std::string Prefix() const { return ScratchFolderPrefix(Base()); }

  TempFolder base_;
  test::ScopedEnv tmp_{kTempVariable, test::Utf8Of(base_.Path())};
  test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", std::nullopt};
};

TEST_F(TempDirTest, MakesAPrivateFolderOfThisRunAndRemovesItAfterwards) {
  std::string path;
  {
    const ScratchFolder scratch;
    path = scratch.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.rfind(Prefix() + ThisProcess() + "-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 1), test::kSeparator);
    EXPECT_TRUE(fs::is_directory(test::Utf8Path(path)));
#ifndef _WIN32
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
#endif
    // A second run beside it gets a folder of its own.
    const ScratchFolder other;
    EXPECT_NE(other.Path(), path);
    test::WriteBytes(test::Utf8Path(path + "Test.db"), "records");
  }
  EXPECT_FALSE(fs::exists(test::Utf8Path(path)));
}

TEST_F(TempDirTest, NoPrivateFolderMeansNoScratchFolder) {
  const test::ScopedEnv missing{kTempVariable, base_.File("absent")};
  const ScratchFolder scratch;
  EXPECT_EQ(scratch.Path(), "");
}

// Owners, modes, links and process ids are Linux's here: the Windows
// temporary folder is the user's own, and Wine makes no links.
#ifndef _WIN32
TEST_F(TempDirTest, FoldersOfEndedRunsGoAtStart) {
  const std::string ended = Prefix() + EndedProcess() + "-aB3dE9";
  const std::string running = Prefix() + "1-aB3dE9";  // init runs as long as the machine
  const std::string unnamed = Prefix() + "x-aB3dE9";
  for (const std::string& folder : {ended, running, unnamed}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    test::WriteBytes(folder + "/tmpstream.txt", "Ch1: --");
  }
  // A link of the same form is no folder of ours: neither it nor what it names goes.
  TempFolder elsewhere;
  const std::string link = Prefix() + EndedProcess() + "-link00";
  fs::create_directory_symlink(elsewhere.Path(), link);
  test::WriteBytes(elsewhere.Path() / "keep.txt", "keep");

  const ScratchFolder scratch;
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running + "/tmpstream.txt"));
  EXPECT_TRUE(fs::exists(unnamed + "/tmpstream.txt"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::ReadBytes(elsewhere.Path() / "keep.txt"), "keep");
}

// Names another user made first, the old fixed name among them, neither stop
// the run nor send its files elsewhere, and are left alone.
TEST_F(TempDirTest, NamesTakenByAnotherUserAreLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  const std::string fixed = Base() + "mxv316-" + std::to_string(::geteuid());
  const std::string theirs = Prefix() + EndedProcess() + "-aB3dE9";
  for (const std::string& folder : {fixed, theirs}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
  }
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.Path().empty());
  EXPECT_EQ(scratch.Path().rfind(Prefix() + ThisProcess() + "-", 0), 0u);
  EXPECT_EQ(StatOf(scratch.Path()).st_uid, ::geteuid());
  EXPECT_EQ(StatOf(fixed).st_uid, kOtherUser);
  EXPECT_EQ(StatOf(theirs).st_uid, kOtherUser);
  EXPECT_EQ(StatOf(theirs).st_mode & 0777, 0777u);
}

TEST_F(TempDirTest, TakesThePrivateRuntimeFolderOnly) {
  TempFolder runtime;
  const std::string runtimeBase = test::Utf8Of(runtime.Path()) + "/";
  // An own open folder is made private first.
  for (const mode_t mode : {0700, 0755}) {
    ASSERT_EQ(::chmod(runtime.Path().c_str(), mode), 0);
    const test::ScopedEnv set{"XDG_RUNTIME_DIR", test::Utf8Of(runtime.Path())};
    const ScratchFolder scratch;
    EXPECT_EQ(scratch.Path().rfind(ScratchFolderPrefix(runtimeBase), 0), 0u) << scratch.Path();
    EXPECT_EQ(StatOf(runtimeBase).st_mode & 0777, 0700u);
  }
  if (::geteuid() == 0) {
    // Another user's runtime folder is no place for ours: the temporary folder is.
    ASSERT_EQ(::chown(runtime.Path().c_str(), kOtherUser, kOtherUser), 0);
    const test::ScopedEnv set{"XDG_RUNTIME_DIR", test::Utf8Of(runtime.Path())};
    const ScratchFolder scratch;
    EXPECT_EQ(scratch.Path().rfind(Prefix(), 0), 0u) << scratch.Path();
  }
  for (const char* relative : {"", "run/user"}) {
    const test::ScopedEnv set{"XDG_RUNTIME_DIR", std::string(relative)};
    const ScratchFolder scratch;
    EXPECT_EQ(scratch.Path().rfind(Prefix(), 0), 0u) << scratch.Path();
  }
}
#endif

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

#ifndef _WIN32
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
