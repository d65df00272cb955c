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
      ExpectRefused([&] { CheckSaveTarget(path); }, path, c.Why);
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
      EXPECT_EQ(CheckSaveTarget(path), path);
      WriteFileAtomically(path, "new");
      EXPECT_EQ(ReadBytes(path), "new");
      EXPECT_EQ(LStat(path).st_uid, c.EntryOwner);
    }
    EXPECT_EQ(ListDirectory(folder, "*.*").size(), c.What == Entry::kPipe ? 0u : 1u);
  }
}

#ifdef __linux__
// ---------------------------------------------------------------------------
// Access lists and attributes

// An access list as the kernel keeps it in its attribute: version 2, then
// entries of tag, rights and id, little-endian, sorted by tag and id.
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                        kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

struct AclEntry {
  std::uint16_t Tag;
  std::uint16_t Rights;
  std::uint32_t Id;
};

std::string AclBytes(const std::vector<AclEntry>& entries) {
  std::string bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.Tag, 2);
    put(e.Rights, 2);
    put(e.Id, 4);
  }
  return bytes;
}

// A named user may read and write; so may the group, through the mask.
const std::string kFileAcl = AclBytes({{kUserObj, 6, kNoId},
                                       {kUser, 6, kOtherUser},
                                       {kGroupObj, 4, kNoId},
                                       {kMask, 6, kNoId},
                                       {kOther, 0, kNoId}});

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

std::optional<std::string> Attribute(const std::string& path, const char* name) {
  char value[4096];
  const ssize_t n = ::lgetxattr(path.c_str(), name, value, sizeof value);
  if (n < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(n));
}

// False (and the test skipped) where the file system takes no such attribute.
bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  if (::lsetxattr(path.c_str(), name, value.data(), value.size(), 0) == 0) return true;
  EXPECT_TRUE(errno == ENOTSUP) << name << ": " << std::strerror(errno);
  return false;
}

TEST(SaveSafetyTest, TheOldFilesAccessListAndAttributesStay) {
  const struct {
    const char* Name;
    // Gives the folder and the old file what they have; false to skip.
    std::function<bool(const std::string& folder, const std::string& file)> Setup;
    mode_t Mode;  // of the file before and after
    std::optional<std::string> Acl;
    std::optional<std::string> UserAttribute;
  } cases[] = {
      {"an access list with a named user",
       [](const std::string&, const std::string& file) {
         // The list's mask becomes the mode's group bits: 0640 turns 0660.
         return SetAttribute(file, kAccessAcl, kFileAcl);
       },
       0660, kFileAcl, std::nullopt},
      {"a user attribute",
       [](const std::string&, const std::string& file) {
         return SetAttribute(file, "user.origin", "scan of the roof dish");
       },
       0640, std::nullopt, "scan of the roof dish"},
      {"a folder's default list, which the old file never took",
       [](const std::string& folder, const std::string&) {
         return SetAttribute(folder, kDefaultAcl, kFileAcl);
       },
       0640, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder work;
    const std::string folder = work.File("shared");
    fs::create_directory(folder);
    const std::string file = folder + "/plan.cfg";
    WriteBytes(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    if (!c.Setup(folder, file)) GTEST_SKIP() << "the file system takes no such attribute";
    ASSERT_EQ(LStat(file).st_mode & 07777, c.Mode);

    WriteFileAtomically(file, "new");
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(LStat(file).st_mode & 07777, c.Mode);
    EXPECT_EQ(Attribute(file, kAccessAcl), c.Acl);
    EXPECT_EQ(Attribute(file, "user.origin"), c.UserAttribute);
  }
}

// An attribute the saver cannot read cannot go to a new file: the old file
// is written in place instead, which a file its owner may not read refuses.
// Either way it keeps the attribute.
[[noreturn]] void SaveAsTheOtherUser(const std::string& file) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) {
    ::_exit(99);
  }
  try {
    WriteFileAtomically(file, "new");
  } catch (const AppError& e) {
    ::_exit(e.Number());
  }
  ::_exit(0);
}

TEST(SaveSafetyTest, AnAttributeThatCannotBeCarriedIsNotDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "playing another user takes root";
  TempFolder work;
  const std::string folder = work.File("own");
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
  const std::string file = folder + "/plan.cfg";
  WriteBytes(file, "old");
  if (!SetAttribute(file, "user.origin", "kept")) GTEST_SKIP() << "no user attributes here";
  ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0200), 0);  // its owner may write it, not read it
  EXPECT_EXIT(SaveAsTheOtherUser(file), ::testing::ExitedWithCode(kErrPermissionDenied), "");
  EXPECT_EQ(Attribute(file, "user.origin"), "kept");
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(ListDirectory(folder, "*.*"), std::vector<std::string>{"plan.cfg"});
}
#endif

// ---------------------------------------------------------------------------
// Nothing read of what is refused

// A file of the given length whose bytes are holes but for a few at either
// end: it costs no disk, yet reading it costs its length.
void MakeSparseFile(const std::string& path, off_t length, const std::string& head) {
  WriteBytes(path, head);
  ASSERT_EQ(::truncate(path.c_str(), length), 0);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "end", 3, length - 3), 3);
  ::close(fd);
}

// The bytes this process has read so far, from any file; nullopt where the
// system does not tell.
std::optional<std::uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

// Every update that reads its file before it saves it refuses a planted file
// without reading a byte of it: a long one would cost the user its length in
// memory and time, only for the save to be refused.
TEST(SaveSafetyTest, AnUpdateReadsNothingOfAFileItWouldRefuse) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
  if (!BytesReadSoFar()) GTEST_SKIP() << "the system does not tell the bytes read";
  constexpr off_t kLength = off_t{64} << 20;
  const struct {
    const char* Name;
    const char* Extension;
    std::function<bool(const std::string& path)> Update;  // true: it changed the file
  } cases[] = {
      {"project file", ".cfg",
       [](const std::string& path) {
         ExpectRefused(
             [&] { ChangeProfileFile(path, [](ProfileText& p) { p.Write("S", "k", "1"); }); }, path,
             "a file of another user in a shared folder is not written into");
         return false;
       }},
      {"registry store, a key opened to change it", ".reg",
       [](const std::string& path) {
         FileRegistryStore store(path);
         return store.OpenKey(kHkeyLocalMachine, "", kKeySetValue) != nullptr;
       }},
      {"registry store, a key deleted", ".reg",
       [](const std::string& path) {
         FileRegistryStore store(path);
         return store.DeleteKey(kHkeyLocalMachine, "SOFTWARE");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder work;
    const std::string folder = work.File("shared");
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const std::string path = folder + "/planted" + c.Extension;
    MakeSparseFile(path, kLength, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n");
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::uint64_t before = *BytesReadSoFar();
    EXPECT_FALSE(c.Update(path));
    EXPECT_LT(*BytesReadSoFar() - before, std::uint64_t{1} << 20);
    EXPECT_EQ(LStat(path).st_size, kLength);
  }
}

// ---------------------------------------------------------------------------
// Writing in place

// A file with a second name is written in place; of its old content only
// what the write changes is kept, so a long file costs no memory of its
// length. Run in a child, whose peak memory is its own.
[[noreturn]] void WriteInPlaceAndMeasure(const std::string& path) {
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  try {
    WriteFileAtomically(path, "new content");
  } catch (const AppError&) {
    ::_exit(2);
  }
  ::getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is in kilobytes.
  ::_exit(after.ru_maxrss - before.ru_maxrss < 32 * 1024 ? 0 : 1);
}

TEST(SaveSafetyTest, WritingALongFileInPlaceKeepsLittleOfItInMemory) {
  TempFolder work;
  const std::string path = work.File("plan.cfg");
  MakeSparseFile(path, off_t{256} << 20, "old");
  fs::create_hard_link(path, work.File("second name.cfg"));
  EXPECT_EXIT(WriteInPlaceAndMeasure(path), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadBytes(path), "new content");
  EXPECT_EQ(ReadBytes(work.File("second name.cfg")), "new content");
}

// A write in place that fails (here at a file size limit, the disk full)
// leaves the old content whole, however long.
[[noreturn]] void WriteUnderALimit(const std::string& path, std::size_t length) {
  ReportFileSizeLimitAsError();
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 1 << 20;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  try {
    WriteFileAtomically(path, std::string(length, 'n'));
  } catch (const AppError& e) {
    ::_exit(e.Number());
  }
  ::_exit(0);
}

TEST(SaveSafetyTest, AFailedWriteInPlaceLeavesALongFileWhole) {
  std::mt19937 random(7);
  std::string old(9 << 20, '\0');
  for (char& c : old) c = static_cast<char>(random());
  for (const std::size_t length : {std::size_t{2} << 20, std::size_t{12} << 20}) {
    SCOPED_TRACE(length);
    TempFolder work;
    const std::string path = work.File("plan.cfg");
    WriteBytes(path, old);
    fs::create_hard_link(path, work.File("second name.cfg"));
    EXPECT_EXIT(WriteUnderALimit(path, length), ::testing::ExitedWithCode(kErrDiskFull), "");
    EXPECT_TRUE(ReadBytes(path) == old);
  }
}

// ---------------------------------------------------------------------------
// One update at a time

// Two programs each make many changes of their own to one file at once:
// every change is there afterwards, none lost to the other's save.
TEST(SaveSafetyTest, TwoUpdatersAtOnceLoseNoChange) {
  constexpr int kChanges = 40;
  const std::string kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n";
  const struct {
    const char* Name;
    std::string File;
    std::function<void(const std::string& path, const std::string& name)> Change;
    std::function<bool(const std::string& path, const std::string& name)> Has;
  } cases[] = {
      {"project file", "[S]\r\n",
       [](const std::string& path, const std::string& name) {
         ChangeProfileFile(path, [&](ProfileText& p) { p.Write("S", name, "1"); });
       },
       [](const std::string& path, const std::string& name) {
         return LoadProfileFile(path).Read("S", name) == "1";
       }},
      {"registry store", "REGEDIT4\r\n\r\n" + kKey + "\r\n",
       [](const std::string& path, const std::string& name) {
         FileRegistryStore store(path);
         const auto key = store.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kKeySetValue);
         if (!key || !key->SetValue(name, {kRegString, "1"})) ::_exit(3);
       },
       [](const std::string& path, const std::string& name) {
         FileRegistryStore store(path);
         const auto key = store.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kKeyQueryValue);
         return key && key->QueryValue(name) == RegistryValue{kRegString, "1"};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder work;
    const std::string path = work.File("shared.file");
    WriteBytes(path, c.File);
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
      const pid_t child = ::fork();
      if (child == 0) {
        try {
          for (int i = 0; i < kChanges; ++i) c.Change(path, prefix + std::to_string(i));
        } catch (const AppError&) {
          ::_exit(2);
        }
        ::_exit(0);
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    int lost = 0;
    for (const char* prefix : {"a", "b"}) {
      for (int i = 0; i < kChanges; ++i) lost += c.Has(path, prefix + std::to_string(i)) ? 0 : 1;
    }
    EXPECT_EQ(lost, 0);
  }
}

}  // namespace
}  // namespace mxv

#endif
