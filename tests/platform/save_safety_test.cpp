// Saving hands nothing to other users. Other users are played by giving files
// to "nobody" (65534), which takes root; those cases skip otherwise.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "platform/registry_store.h"
#include "support/test_folder.h"

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

constexpr uid_t kOtherUser = 65534;  // "nobody"

struct stat LStat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

void ExpectRefused(const std::function<void()>& save, const std::string& path,
                   const std::string& why) {
  try {
    save();
    ADD_FAILURE() << "not refused";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), kErrPermissionDenied);
    EXPECT_EQ(e.Description(), path + ": Permission denied (" + why + ")");
  }
}

// ---------------------------------------------------------------------------
// What another user planted in a shared folder

enum class Entry { kFile, kPipe, kLink };

TEST(SaveSafetyTest, NothingPlantedInASharedFolderIsWrittenInto) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
  const char* const kFileWhy = "a file of another user in a shared folder is not written into";
  const char* const kLinkWhy = "a link of another user in a shared folder is not followed";
  const struct {
    const char* Name;
    mode_t FolderMode;
    uid_t FolderOwner;
    Entry What;
    std::string EntryName;
    uid_t EntryOwner;
    const char* Why;  // null: saved
  } cases[] = {
      {"another user's file in a sticky folder for all", 01777, 0, Entry::kFile, "plan.cfg",
       kOtherUser, kFileWhy},
      {"another user's pipe there", 01777, 0, Entry::kPipe, "plan.cfg", kOtherUser, kFileWhy},
      // A backslash is a character of the link's name, not a separator.
      {"another user's link named with a backslash", 01777, 0, Entry::kLink, "a\\1.svg", kOtherUser,
       kLinkWhy},
      {"another user's link with a plain name", 01777, 0, Entry::kLink, "a1.svg", kOtherUser,
       kLinkWhy},
      {"a file of the folder's owner", 01777, kOtherUser, Entry::kFile, "plan.cfg", kOtherUser,
       nullptr},
      {"an own file", 01777, kOtherUser, Entry::kFile, "plan.cfg", 0, nullptr},
      {"another user's file in a folder for all without the sticky bit", 0777, 0, Entry::kFile,
       "plan.cfg", kOtherUser, nullptr},
      {"another user's file in a sticky folder only its owner writes", 01755, 0, Entry::kFile,
       "plan.cfg", kOtherUser, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder work;
    const std::string folder = work.File("shared");
    fs::create_directory(folder);
    const std::string path = folder + "/" + c.EntryName;
    const std::string victim = work.File("victim.svg");
    WriteBytes(victim, "old");
    switch (c.What) {
      case Entry::kFile:
        WriteBytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        break;
      case Entry::kPipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        break;
      case Entry::kLink:
        fs::create_symlink(victim, path);
        break;
    }
    ASSERT_EQ(::lchown(path.c_str(), c.EntryOwner, c.EntryOwner), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.FolderOwner, c.FolderOwner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.FolderMode), 0);
    if (c.Why) {
      ExpectRefused([&] { WriteFileAtomically(path, "new"); }, path, c.Why);
      switch (c.What) {
        case Entry::kFile:
          EXPECT_EQ(ReadBytes(path), "old");
          break;
        case Entry::kPipe:
          EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
          break;
        case Entry::kLink:
          EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path)));
          break;
      }
      EXPECT_EQ(ReadBytes(victim), "old");
    } else {
      WriteFileAtomically(path, "new");
      EXPECT_EQ(ReadBytes(path), "new");
      EXPECT_EQ(LStat(path).st_uid, c.EntryOwner);
    }
    EXPECT_EQ(ListDirectory(folder, "*.*").size(), c.What == Entry::kPipe ? 0u : 1u);
  }
}

}  // namespace
}  // namespace mxv

#endif
