#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "support/not_a_file.h"
#include "support/test_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#endif

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::Utf8Path;
using test::WriteBytes;
using Names = std::vector<std::string>;

class FilesTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name, const std::string& bytes = "x") {
    WriteBytes(folder_.Path() / Utf8Path(name), bytes);
  }
  std::string Folder() const { return folder_.Path().string(); }

  TempFolder folder_;
};

TEST_F(FilesTest, ListingIsSortedByUpperCasedWholeName) {
  for (const char* name : {"MXV316.ras", "b.ras", "_x.ras", "MXV316-22.ras", "a.RAS"}) Touch(name);
  // "-" sorts before "." and "_" after the upper-cased letters, as NTFS lists them.
  EXPECT_EQ(ListDirectory(Folder(), "*.ras"),
            (Names{"a.RAS", "b.ras", "MXV316-22.ras", "MXV316.ras", "_x.ras"}));
}

TEST_F(FilesTest, ListingFoldsEveryWindows1252Letter) {
  // Names are UTF-8 inside the program; the fold and the order are Windows-1252's.
  for (const char* name : {"\xC3\x8B"
                           "a.txt",
                           "\xC3\xA9z.txt",
                           "\xC3\xA9"
                           "a.txt",
                           "\xC5\xA1"
                           "b.txt",
                           "\xC5\xA0"
                           "a.txt",
                           "Z.txt", "\xC3\xBF.txt"})
    Touch(name);
  // Š/š (0x8A) < Ÿ/ÿ (0x9F) < É/é (0xC9) < Ë (0xCB); Z before all of them.
  EXPECT_EQ(ListDirectory(Folder(), "*.txt"), (Names{"Z.txt",
                                                     "\xC5\xA0"
                                                     "a.txt",
                                                     "\xC5\xA1"
                                                     "b.txt",
                                                     "\xC3\xBF.txt",
                                                     "\xC3\xA9"
                                                     "a.txt",
                                                     "\xC3\xA9z.txt",
                                                     "\xC3\x8B"
                                                     "a.txt"}));
  EXPECT_TRUE(WildcardMatch("\xC3\x89*.TXT", "\xC3\xA9z.txt"));
}

// Only the long names count: Windows' own match of "*.txt" also takes a longer
// extension through the 8.3 short name ("FILE~1.TXT" of "file.txtx").
TEST_F(FilesTest, ListingMatchesTheLongNamesOnly) {
  for (const char* name : {"a.txt", "file.txtx", "long name.html", "MXV316-22.ras.old"})
    Touch(name);
  const struct {
    const char* Pattern;
    Names Listed;
  } cases[] = {{"*.txt", {"a.txt"}},
               {"*.htm", {}},
               {"*.ras", {}},
               {"FILE~1.TXT", {}},
               {"*.txt?", {"file.txtx"}},
               {"*.*", {"a.txt", "file.txtx", "long name.html", "MXV316-22.ras.old"}}};
  for (const auto& c : cases) EXPECT_EQ(ListDirectory(Folder(), c.Pattern), c.Listed) << c.Pattern;
}

TEST_F(FilesTest, WildcardIgnoresLetterCase) {
  Touch("a.RAS");
  Touch("A.map");
  Touch("notes.txt");
  EXPECT_EQ(ListDirectory(Folder(), "*.ras"), (Names{"a.RAS"}));
  EXPECT_EQ(ListDirectory(Folder(), "*.MAP"), (Names{"A.map"}));
}

TEST_F(FilesTest, StarDotStarListsEveryFileAndFoldersOnlyWhenAsked) {
  Touch("README");
  Touch("b.txt");
  Touch("a.txt.bak");
  fs::create_directory(folder_.Path() / "sub.ras");
  fs::create_directory(folder_.Path() / "Channellists");
  EXPECT_EQ(ListDirectory(Folder(), "*.*"), (Names{"a.txt.bak", "b.txt", "README"}));
  EXPECT_EQ(ListDirectory(Folder(), "*.ras"), Names{});
  EXPECT_EQ(ListDirectory(Folder(), "*.*", true),
            (Names{"a.txt.bak", "b.txt", "Channellists", "README", "sub.ras"}));
  EXPECT_EQ(ListDirectory(Folder(), "*.ras", true), (Names{"sub.ras"}));
}

TEST_F(FilesTest, MissingFolderListsNothing) {
  EXPECT_EQ(ListDirectory(folder_.File("absent"), "*.*"), Names{});
  Touch("plain");
  EXPECT_EQ(ListDirectory(folder_.File("plain"), "*.*"), Names{});
}

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(WildcardMatchTest, Table) {
  const WildcardCase cases[] = {
      {"*.ras", "MXV316.ras", true},
      {"*.ras", "a.RAS", true},
      {"*.RAS", "a.ras", true},
      {"*.ras", "a.ras.bak", false},
      {"*.ras", "a.rasx", false},
      {"*.ras", "ras", false},
      {"*.ras", ".ras", true},
      {"?.ras", "a.ras", true},
      {"?.ras", "ab.ras", false},
      {"?.ras", ".ras", false},
      {"MXV316*.ras", "mxv316-22.RAS", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcbc", true},
      {"a*b*c", "aXbY", false},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*", "anything", true},
      {"*.txt", "x.TXT", true},
      {"Test.db", "TEST.DB", true},
      {"Test.db", "Test.db2", false},
      {"", "a", false},
  };
  for (const WildcardCase& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST_F(FilesTest, FileExists) {
  Touch("a.hex");
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(FileExists(folder_.File("a.hex")));
  EXPECT_TRUE(FileExists(Folder()));
  EXPECT_TRUE(FileExists(JoinPath(Folder(), "")));
  EXPECT_FALSE(FileExists(folder_.File("b.hex")));
  EXPECT_FALSE(FileExists(folder_.File("absent/a.hex")));
}

struct PathCase {
  const char* path;
  const char* folder;
  const char* name;
};

TEST(PathPartsTest, FolderOfAndFileNameOf) {
  const PathCase cases[] = {
      {"/tmp/x/plan.cfg", "/tmp/x/", "plan.cfg"},
      {"plan.cfg", "", "plan.cfg"},
      {"/tmp/x/", "/tmp/x/", ""},
      {"", "", ""},
#ifdef _WIN32
      {"C:\\Data\\plan.hex", "C:\\Data\\", "plan.hex"},
      {"C:\\", "C:\\", ""},
      {"shared/a\\1.svg", "shared/a\\", "1.svg"},
#else
      // A backslash is a character of a name here, never a separator.
      {"C:\\Data\\plan.hex", "", "C:\\Data\\plan.hex"},
      {"shared/a\\1.svg", "shared/", "a\\1.svg"},
      {"/tmp/x\\/plan.cfg", "/tmp/x\\/", "plan.cfg"},
#endif
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(FolderOf(c.path) + FileNameOf(c.path), c.path);
  }
}

TEST(PathPartsTest, JoinPath) {
  const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
  EXPECT_EQ(JoinPath("", "tmpstream.txt"), "tmpstream.txt");
  EXPECT_EQ(JoinPath("data", "A.ras"), "data" + sep + "A.ras");
  EXPECT_EQ(JoinPath("data/", "A.ras"), "data/A.ras");
#ifdef _WIN32
  EXPECT_EQ(JoinPath("C:\\data\\", "A.ras"), "C:\\data\\A.ras");
#else
  EXPECT_EQ(JoinPath("data\\", "A.ras"), "data\\/A.ras");
#endif
  EXPECT_EQ(JoinPath("data", ""), "data" + sep);
}

TEST_F(FilesTest, ReadFileBytesKeepsEveryByte) {
  const std::string bytes("a\r\n\0\xFF\x80z", 7);
  Touch("raw.bin", bytes);
  EXPECT_EQ(ReadFileBytes(folder_.File("raw.bin")), bytes);
  try {
    ReadFileBytes(folder_.File("absent.bin"));
    FAIL() << "no error for a missing file";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), kErrFileNotFound);
  }
}

TEST_F(FilesTest, WriteFileAtomicallyCreatesAndReplaces) {
  const std::string path = folder_.File("plan.hex");
  WriteFileAtomically(path, std::string("first\0", 6));
  EXPECT_EQ(ReadBytes(path), std::string("first\0", 6));
  WriteFileAtomically(path, "2nd");
  EXPECT_EQ(ReadBytes(path), "2nd");
  EXPECT_EQ(ListDirectory(Folder(), "*.*"), (Names{"plan.hex"}));  // no temporary left
}

// Names as long as a folder entry takes are saved and replaced too: the
// scratch name beside them is cut short, never the target's. (Windows limits
// the whole path first, to 260 units.)
#ifndef _WIN32
TEST_F(FilesTest, WriteFileAtomicallySavesNamesOfFullLength) {
  std::string umlauts;
  for (int i = 0; i < 125; ++i) umlauts += "\xC3\xA4";  // 250 bytes of two-byte characters
  const std::string names[] = {std::string(251, 'a') + ".cfg", std::string(246, 'b') + ".cfg",
                               umlauts + ".cfg"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const std::string path = folder_.File(name);
    WriteFileAtomically(path, "first");
    WriteFileAtomically(path, "second");
    EXPECT_EQ(ReadBytes(Utf8Path(path)), "second");
    EXPECT_EQ(ListDirectory(Folder(), "*.*"), (Names{name}));  // no scratch file left
    fs::remove(Utf8Path(path));
  }
}
#endif

TEST(BesideTempPathTest, CutsOnlyTheNameAndAtAWholeCharacter) {
  const std::string folder = "/some/folder/";
  EXPECT_EQ(BesideTempPath(folder + "plan.hex", 42), folder + "plan.hex.tmp42");
  const std::string full(255, 'n');
  EXPECT_EQ(BesideTempPath(folder + full, 42), folder + std::string(249, 'n') + ".tmp42");
  // 126 two-byte characters: the cut falls inside one and backs off before it.
  std::string wide;
  for (int i = 0; i < 126; ++i) wide += "\xC3\xA4";
  const std::string cut = BesideTempPath(folder + wide, 123456);
  EXPECT_EQ(cut, folder + wide.substr(0, 244) + ".tmp123456");
}

TEST_F(FilesTest, WriteFileAtomicallyKeepsTheOldFilesPermissions) {
  const std::string path = folder_.File("plan.hex");
  WriteFileAtomically(path, "first");
#ifdef _WIN32
  // What a user gives a file on Windows are its attributes (rights are the
  // folder's access list, which the new file inherits alike).
  const std::wstring wide = WideFromUtf8(path);
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  WriteFileAtomically(path, "second");
  EXPECT_EQ(ReadBytes(path), "second");
  EXPECT_EQ(::GetFileAttributesW(wide.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
            DWORD{FILE_ATTRIBUTE_HIDDEN});
#else
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  WriteFileAtomically(path, "second");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
}

TEST_F(FilesTest, WriteIntoMissingFolderFailsWithoutTrace) {
  try {
    WriteFileAtomically(folder_.File("absent/plan.hex"), "x");
    FAIL() << "no error for a missing folder";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), kErrFileNotFound);
  }
  EXPECT_EQ(ListDirectory(Folder(), "*.*", true), Names{});
}

TEST_F(FilesTest, WriteOverAFolderFailsAndLeavesItAlone) {
  fs::create_directory(folder_.Path() / "plan.hex");
  Touch("plan.hex/inside.txt", "keep");
  try {
    WriteFileAtomically(folder_.File("plan.hex"), "x");
    FAIL() << "a folder was written over";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), kErrPathAccess);
    EXPECT_EQ(e.Description(), folder_.File("plan.hex") + ": is a folder, not a file");
  }
  EXPECT_EQ(ReadBytes(folder_.Path() / "plan.hex" / "inside.txt"), "keep");
  EXPECT_EQ(ListDirectory(Folder(), "*.*", true), (Names{"plan.hex"}));
}

TEST_F(FilesTest, WriteFailureNamesTheChosenFile) {
  const std::string path = folder_.File("absent/plan.hex");
  try {
    WriteFileAtomically(path, "x");
    FAIL() << "no error for a missing folder";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Description().rfind(path + ": ", 0), 0u) << e.Description();
  }
}

TEST_F(FilesTest, CreateNewNeverTouchesAnExistingFile) {
  Touch("plan.hex.tmp1", "someone else's");
  EXPECT_THROW(File::Open(folder_.File("plan.hex.tmp1"), File::Mode::kCreateNew), AppError);
  EXPECT_EQ(ReadBytes(folder_.Path() / "plan.hex.tmp1"), "someone else's");
}

#ifdef _WIN32
// A read-only file is not replaced on Windows (its attribute says so to every
// program); the failure leaves it as it was.
TEST_F(FilesTest, FailedWriteLeavesTheOldFileIntact) {
  const std::string path = folder_.File("plan.hex");
  Touch("plan.hex", "old contents");
  const std::wstring wide = WideFromUtf8(path);
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    WriteFileAtomically(path, "new");
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), kErrPermissionDenied);
    EXPECT_EQ(e.Description(), path + ": Permission denied");
  }
  ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(ListDirectory(Folder(), "*.*"), (Names{"plan.hex"}));
}
#else
// Tries the write in a child that has no right to write the folder: as root it
// first drops to the "nobody" user, since root may write anywhere.
[[noreturn]] void WriteAsUnprivileged(const std::string& path) {
  if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(99);
  try {
    WriteFileAtomically(path, "new");
  } catch (const AppError& e) {
    ::_exit(e.Number());
  }
  ::_exit(0);
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileIntact) {
  const std::string path = folder_.File("plan.hex");
  Touch("plan.hex", "old contents");
  ASSERT_EQ(::chmod(Folder().c_str(), 0555), 0);
  EXPECT_EXIT(WriteAsUnprivileged(path), ::testing::ExitedWithCode(kErrPermissionDenied), "");
  ::chmod(Folder().c_str(), 0755);
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(ListDirectory(Folder(), "*.*"), (Names{"plan.hex"}));
}
#endif

// What is not a regular file is refused at once, by read and by write; a link to
// a regular file is an ordinary path.
TEST_F(FilesTest, PathsThatAreNotRegularFilesAreRefused) {
  fs::create_directory(folder_.Path() / "folder");
  const test::TestPipe pipe(folder_.Path(), "pipe");
  ASSERT_TRUE(pipe.Made());
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/null";
#endif
  const struct {
    std::string Path;
    std::string Reason;
  } cases[] = {{folder_.File("folder"), ": is a folder, not a file"},
               {pipe.Path(), ": is not a regular file"},
               {device, ": is not a regular file"}};
  for (const auto& c : cases) {
    for (const bool write : {false, true}) {
      if (write && c.Path == device) continue;  // a system file: never tried for writing
      SCOPED_TRACE(c.Path + (write ? " (write)" : " (read)"));
      try {
        if (write) {
          WriteFileAtomically(c.Path, "x");
        } else {
          ReadFileBytes(c.Path);
        }
        ADD_FAILURE() << "not refused";
      } catch (const AppError& e) {
        EXPECT_EQ(e.Number(), kErrPathAccess);
        EXPECT_EQ(e.Description(), c.Path + c.Reason);
      }
    }
  }
  EXPECT_TRUE(pipe.IsPipe());
  EXPECT_EQ(ListDirectory(Folder(), "*.*", true), (Names{"folder"}));
}

TEST_F(FilesTest, OpenWithoutFollowingWritesAPlainFile) {
  const std::string path = folder_.File("tmpstream.txt");
  {
    File f = File::Open(path, File::Mode::kWriteTruncate, true);
    f.Write("Ch1: --\r\n");
    f.Close();
  }
  EXPECT_EQ(ReadBytes(path), "Ch1: --\r\n");
}

// Links are Linux's here: Wine makes no symbolic links, and on Windows making
// one takes a privilege most users lack.
#ifndef _WIN32
TEST_F(FilesTest, OpenWithoutFollowingRefusesALink) {
  const std::string target = folder_.File("target.txt");
  const std::string link = folder_.File("tmpstream.txt");
  Touch("target.txt", "secret");
  fs::create_symlink(target, link);
  for (File::Mode mode : {File::Mode::kRead, File::Mode::kWriteTruncate, File::Mode::kReadWrite}) {
    try {
      File::Open(link, mode, true);
      ADD_FAILURE() << "link followed, mode " << static_cast<int>(mode);
    } catch (const AppError& e) {
      EXPECT_EQ(e.Number(), kErrPermissionDenied);
    }
  }
  EXPECT_EQ(ReadBytes(target), "secret");
  // Without the flag the link is an ordinary path.
  EXPECT_EQ(File::Open(link, File::Mode::kRead).ReadAll(), "secret");
}

TEST_F(FilesTest, WriteThroughALinkReplacesTheFileAndKeepsTheLink) {
  Touch("real.hex", "old");
  fs::create_symlink(folder_.File("real.hex"), folder_.File("link.hex"));
  EXPECT_EQ(ReadFileBytes(folder_.File("link.hex")), "old");
  WriteFileAtomically(folder_.File("link.hex"), "new");
  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "link.hex"));
  EXPECT_EQ(ReadBytes(folder_.Path() / "real.hex"), "new");
  EXPECT_EQ(ListDirectory(Folder(), "*.*"), (Names{"link.hex", "real.hex"}));
}

// A new file gets 0666 less the umask, as any program's; the old file's mode
// counts without setuid, setgid and sticky.
TEST_F(FilesTest, ModesOfNewAndReplacedFiles) {
  const struct {
    mode_t Umask;
    std::optional<mode_t> Old;
    mode_t After;
  } cases[] = {{022, std::nullopt, 0644}, {077, std::nullopt, 0600}, {002, std::nullopt, 0664},
               {022, 0600, 0600},         {077, 0664, 0664},         {022, 07755, 0755}};
  const mode_t before = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Umask) + " " + std::to_string(c.Old.value_or(0)));
    const std::string path = folder_.File("plan.cfg");
    RemoveFile(path);
    if (c.Old) {
      Touch("plan.cfg", "old");
      ASSERT_EQ(::chmod(path.c_str(), *c.Old), 0);
    }
    ::umask(c.Umask);
    WriteFileAtomically(path, "new");
    ::umask(022);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.After);
    EXPECT_EQ(ReadBytes(path), "new");
  }
  ::umask(before);
}

// A loop of links is a loop, and stays one.
TEST_F(FilesTest, ALinkLoopIsReportedAsALoop) {
  fs::create_symlink("b.cfg", folder_.File("a.cfg"));
  fs::create_symlink("a.cfg", folder_.File("b.cfg"));
  try {
    WriteFileAtomically(folder_.File("a.cfg"), "x");
    ADD_FAILURE() << "a loop was written";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), kErrPathAccess);
    EXPECT_EQ(e.Description(), folder_.File("a.cfg") + ": Too many levels of symbolic links");
  }
  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "a.cfg"));
}

// A save killed at any moment leaves the old or the new content whole, on both
// ways of saving: a new file renamed over the old, and (for a file with a
// second name) the file written in place.
std::string Version(int n) {
  char head[16];
  std::snprintf(head, sizeof head, "v%08d:", n);
  return head + std::string(378 - 10, static_cast<char>('a' + n % 26));
}

bool IsWholeVersion(const std::string& bytes) {
  int n = 0;
  return bytes.size() == 378 && std::sscanf(bytes.c_str(), "v%08d:", &n) == 1 &&
         bytes == Version(n);
}

TEST_F(FilesTest, AKilledSaveLeavesOneWholeContent) {
  std::mt19937 random(42);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "renamed");
    const std::string path = folder_.File(inPlace ? "linked.hex" : "plan.hex");
    WriteFileAtomically(path, Version(0));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (inPlace) fs::create_hard_link(path, folder_.File("second.hex"));
    for (int run = 0; run < 25; ++run) {
      const pid_t child = ::fork();
      if (child == 0) {
        for (int n = 1;; ++n) WriteFileAtomically(path, Version(n));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 5000));
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      EXPECT_TRUE(IsWholeVersion(ReadBytes(path))) << ReadBytes(path).substr(0, 12);
      if (inPlace) {
        EXPECT_EQ(ReadBytes(folder_.File("second.hex")), ReadBytes(path));
      }
    }
  }
  // What a killed save left beside the file is never more open than the file:
  // private while it is written, the file's own mode just before the rename.
  for (const auto& entry : fs::directory_iterator(folder_.Path())) {
    if (entry.path().filename().string().find(".tmp") == std::string::npos) continue;
    struct stat st {};
    ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777 & ~0640u, 0u) << entry.path();
  }
}

// Under a file size limit the write fails as a full disk, names the chosen
// file and leaves neither the limit's signal nor a temporary file behind.
// Windows has no such limit.
[[noreturn]] void WriteUnderFileSizeLimit(const std::string& path) {
  ReportFileSizeLimitAsError();
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 0;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  try {
    WriteFileAtomically(path, std::string(378, 'x'));
  } catch (const AppError& e) {
    ::_exit(e.Description().rfind(path + ": ", 0) == 0 ? e.Number() : 1);
  }
  ::_exit(0);
}

TEST_F(FilesTest, FileSizeLimitIsAFullDisk) {
  const std::string path = folder_.File("plan.hex");
  Touch("plan.hex", "old contents");
  EXPECT_EXIT(WriteUnderFileSizeLimit(path), ::testing::ExitedWithCode(kErrDiskFull), "");
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(ListDirectory(Folder(), "*.*"), (Names{"plan.hex"}));
}

#endif

}  // namespace
}  // namespace mxv
