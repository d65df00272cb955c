// Every kind of file the program writes, saved as another user would save it
// into a shared folder: owners, modes, links and hard links as a careful
// editor keeps them. Other users are played with setpriv, so these run as root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "devicefile/device_file.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

enum class Kind { kDevice, kProject, kRtf, kList, kRegistry };

struct KindInfo {
  Kind Which;
  const char* Name;
  const char* Extension;
  std::string OldBytes;  // what the file holds before the save: readable as its kind
};

const KindInfo kKinds[] = {
    {Kind::kDevice, "device file", ".hex", "old device file"},
    {Kind::kProject, "project file", ".cfg", "; old project\r\n"},
    {Kind::kRtf, "RTF export", ".rtf", "{\\rtf1 old}"},
    {Kind::kList, "transponder list", ".txt", "10714\tH\t22000\told\r\n"},
    {Kind::kRegistry, "registry store", ".reg", "REGEDIT4\r\n\r\n"},
};

// The players: an installer who planted or owns the file, the one who saves,
// both in a team group, and root.
struct User {
  uid_t Uid;
  gid_t Gid;
  const char* Name;
};
constexpr gid_t kTeam = 3000;
constexpr User kPlanter{2001, 2001, "planter"};
constexpr User kSaver{2002, 2002, "saver"};
constexpr User kRoot{0, 0, "root"};

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct stat LStat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

void Own(const std::string& path, const User& user, gid_t gid) {
  ASSERT_EQ(::lchown(path.c_str(), user.Uid, gid), 0) << path;
}

class SafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as other users takes root (setpriv)";
    ASSERT_EQ(::chmod(work_.Path().c_str(), 0755), 0);
    // The device file every save starts from: a plan on the bundled data.
    DeviceFilePlan plan;
    plan.StepValues = {1010, 46, 24, 36, 4, 1, 0, 2, 1};
    plan.SatelliteNames[0] = "Astra 19.2E";
    plan.Channels[0] = {1, 1612};
    test::WriteBytes(In(), EncodeDeviceFile(plan));
    test::WriteBytes(Source(),
                     "[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS2\n\tFREQUENCY = 11362000\n"
                     "\tPOLARIZATION = HORIZONTAL\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = 2/3\n");
  }

  std::string In() const { return work_.File("in.hex"); }
  std::string Source() const { return work_.File("source.conf"); }

  // A folder of the test's own whose "Channellists" sub-folder is the shared
  // folder the case saves into (the import writes there).
  std::string Shared(const std::string& name) const {
    const std::string folder = work_.File(name + "/Channellists");
    fs::create_directories(folder);
    ::chmod(work_.File(name).c_str(), 0755);
    return folder;
  }

  // Saves a file of the kind at target as user; the run (exit code 0: saved).
  ProgramRun SaveAs(const KindInfo& kind, const std::string& target, const User& user,
                    const std::vector<std::string>& tracer = {}) const {
    std::vector<std::string> args = tracer;
    args.insert(args.end(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(user.Uid),
                             "--regid=" + std::to_string(user.Gid)});
    args.push_back(user.Uid == 0 ? "--clear-groups" : "--groups=" + std::to_string(kTeam));
    args.push_back("--");
    const std::string cli = MXV316_CLI_PATH;
    const std::string data = Env("MXV316_TEST_DATA");
    switch (kind.Which) {
      case Kind::kDevice:
        args.insert(args.end(), {cli, "--data", data, "convert", "--stamp", "7", In(), target});
        break;
      case Kind::kProject:
        args.insert(args.end(), {cli, "--data", data, "convert", In(), target});
        break;
      case Kind::kRtf:
        args.insert(args.end(), {cli, "--data", data, "export", In(), target});
        break;
      case Kind::kList: {
        // The list's folder is the data folder's "Channellists"; its name the file's.
        const std::string folder = fs::path(target).parent_path().string();
        const std::string name = fs::path(target).stem().string();
        args.insert(args.end(), {cli, "--data", fs::path(folder).parent_path().string(), "import",
                                 "--name", name, Source()});
        break;
      }
      case Kind::kRegistry:
        args.insert(args.end(), {MXV316_SAVE_LANGUAGE_PATH, target, "2"});
        break;
    }
    const std::string program = args.front();
    args.erase(args.begin());
    return RunProgram(program, args);
  }

  // What a save of the kind makes of the old bytes (or of no file), saved by
  // root into a private folder of the test's own.
  std::string Expected(const KindInfo& kind, bool fromNothing) {
    const std::string target =
        Shared(std::string(fromNothing ? "new" : "expected") + kind.Extension) + "/plan" +
        kind.Extension;
    if (!fromNothing) test::WriteBytes(target, kind.OldBytes);
    const ProgramRun run = SaveAs(kind, target, kRoot);
    EXPECT_EQ(run.Code, 0) << kind.Name << ": " << run.Err;
    return test::ReadBytes(target);
  }

  test::TempFolder work_;
};

// One case: the shared folder's mode, what is at the target before the save
// (made by Setup, which may own and link), who saves, and what must hold after.
struct Case {
  const char* Name;
  mode_t FolderMode;
  // Makes what the save meets at target; returns the file whose content the
  // save must change or keep (target itself, or what a link names).
  std::function<std::string(const std::string& target, const std::string& old)> Setup;
  User Saver;
  bool Saved;
  std::function<void(const std::string& target, const std::string& file)> After;
  bool New = false;  // the save makes the file: there is no old content to keep
};

std::string PlainFile(const std::string& target, const std::string& old, const User& owner,
                      gid_t gid, mode_t mode) {
  test::WriteBytes(target, old);
  Own(target, owner, gid);
  EXPECT_EQ(::chmod(target.c_str(), mode), 0);
  return target;
}

void Mode(const std::string& file, mode_t mode) {
  EXPECT_EQ(LStat(file).st_mode & 07777, mode) << file;
}

void Owner(const std::string& file, uid_t uid, gid_t gid) {
  const struct stat st = LStat(file);
  EXPECT_EQ(st.st_uid, uid) << file;
  EXPECT_EQ(st.st_gid, gid) << file;
}

const Case kCases[] = {
    {"SetuidAndSetgidOfAnOwnFileAreDropped", 0777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kSaver, kSaver.Gid, 06755);
     },
     kSaver, true, [](const std::string&, const std::string& f) { Mode(f, 0755); }},
    // A folder for all without the sticky bit: another user's file there is
    // written into, its setuid bit dropped.
    {"AnotherUsersSetuidProgramIsNoProgramOfTheSaver", 0777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kPlanter, kPlanter.Gid, 04777);
     },
     kSaver, true,
     [](const std::string&, const std::string& f) {
       EXPECT_EQ(LStat(f).st_mode & 06000, 0u);
       Owner(f, kPlanter.Uid, kPlanter.Gid);
     }},
    {"RootSavingIntoASetuidProgramKeepsItsOwnerWithoutTheBits", 0777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kPlanter, kPlanter.Gid, 04755);
     },
     kRoot, true,
     [](const std::string&, const std::string& f) {
       Mode(f, 0755);
       Owner(f, kPlanter.Uid, kPlanter.Gid);
     }},
    // In a sticky folder for all, as the kernel opens no such file for
    // creation: nobody takes in what another user saves there.
    {"AFilePlantedInAStickyFolderIsRefused", 01777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kPlanter, kPlanter.Gid, 04777);
     },
     kSaver, false,
     [](const std::string&, const std::string& f) {
       Mode(f, 04777);
       Owner(f, kPlanter.Uid, kPlanter.Gid);
     }},
    {"AFilePlantedInAStickyFolderIsRefusedToRootToo", 01777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kPlanter, kTeam, 0666);
     },
     kRoot, false, [](const std::string&, const std::string& f) { Mode(f, 0666); }},
    {"ALinkPlantedInAStickyFolderIsRefused", 01777,
     [](const std::string& t, const std::string& old) {
       const std::string victim = fs::path(t).parent_path().parent_path() / "victim";
       PlainFile(victim, old, kSaver, kSaver.Gid, 0644);
       fs::create_symlink(victim, t);
       Own(t, kPlanter, kPlanter.Gid);
       return victim;
     },
     kSaver, false,
     [](const std::string& t, const std::string&) { EXPECT_TRUE(fs::is_symlink(t)); }},
    {"AnOwnLinkInAStickyFolderIsFollowed", 01777,
     [](const std::string& t, const std::string& old) {
       const std::string real = fs::path(t).parent_path().parent_path() / "real";
       PlainFile(real, old, kSaver, kSaver.Gid, 0640);
       fs::create_symlink(real, t);
       Own(t, kSaver, kSaver.Gid);
       return real;
     },
     kSaver, true,
     [](const std::string& t, const std::string& f) {
       EXPECT_TRUE(fs::is_symlink(t));
       Mode(f, 0640);
     }},
    {"ADanglingLinkCreatesTheFileItNames", 0777,
     [](const std::string& t, const std::string&) {
       const std::string named = fs::path(t).parent_path() / "named";
       fs::create_symlink("named", t);
       Own(t, kSaver, kSaver.Gid);
       return named;
     },
     kSaver, true,
     [](const std::string& t, const std::string& f) {
       EXPECT_TRUE(fs::is_symlink(t));
       Mode(f, 0644);  // 0666 less the umask the test runs with
     },
     true},
    {"AGroupFileOfAnotherUserKeepsItsOwnerAndGroup", 0777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kPlanter, kTeam, 0660);
     },
     kSaver, true,
     [](const std::string&, const std::string& f) {
       Owner(f, kPlanter.Uid, kTeam);
       Mode(f, 0660);
     }},
    {"AnOwnFileKeepsItsTeamGroup", 0777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kSaver, kTeam, 0640);
     },
     kSaver, true,
     [](const std::string&, const std::string& f) {
       Owner(f, kSaver.Uid, kTeam);
       Mode(f, 0640);
     }},
    {"RootKeepsTheOwnerAndGroup", 0777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kPlanter, kTeam, 0664);
     },
     kRoot, true, [](const std::string&, const std::string& f) { Owner(f, kPlanter.Uid, kTeam); }},
    {"AWriteProtectedFileIsRefused", 0777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kSaver, kSaver.Gid, 0444);
     },
     kSaver, false, [](const std::string&, const std::string& f) { Mode(f, 0444); }},
    {"AWriteProtectedFileIsRefusedToRootToo", 0777,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kSaver, kSaver.Gid, 0444);
     },
     kRoot, false, [](const std::string&, const std::string& f) { Mode(f, 0444); }},
    {"AWritableFileInAFolderThatTakesNoNewFile", 0555,
     [](const std::string& t, const std::string& old) {
       return PlainFile(t, old, kPlanter, kPlanter.Gid, 0666);
     },
     kSaver, true,
     [](const std::string&, const std::string& f) {
       Mode(f, 0666);
       Owner(f, kPlanter.Uid, kPlanter.Gid);
     }},
    {"BothNamesOfAHardLinkShowTheNewContent", 0777,
     [](const std::string& t, const std::string& old) {
       PlainFile(t, old, kSaver, kSaver.Gid, 0644);
       fs::create_hard_link(t, fs::path(t).parent_path() / "second name");
       return fs::path(t).parent_path() / "second name";
     },
     kSaver, true, [](const std::string&, const std::string&) {}},
};

TEST_F(SafeSaveTest, EveryKindOfWriteInEveryCase) {
  ::umask(022);
  for (const KindInfo& kind : kKinds) {
    const std::string replaced = Expected(kind, false);
    const std::string made = Expected(kind, true);
    for (const Case& c : kCases) {
      const std::string& expected = c.New ? made : replaced;
      SCOPED_TRACE(std::string(kind.Name) + ", " + c.Name);
      const std::string folder = Shared(std::string(c.Name) + kind.Extension);
      ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
      const std::string target = folder + "/plan" + kind.Extension;
      const std::string file = c.Setup(target, kind.OldBytes);
      ASSERT_EQ(::chmod(folder.c_str(), c.FolderMode), 0);
      const ProgramRun run = SaveAs(kind, target, c.Saver);
      ::chmod(folder.c_str(), 0777);
      if (c.Saved) {
        EXPECT_EQ(run.Code, 0) << run.Err;
        EXPECT_EQ(test::ReadBytes(file), expected);
        EXPECT_EQ(test::ReadBytes(target), expected);
      } else {
        EXPECT_NE(run.Code, 0);
        EXPECT_EQ(test::ReadBytes(file), kind.OldBytes);
        // The program's own failure names the chosen file and the refusal.
        if (kind.Which != Kind::kRegistry) {
          EXPECT_NE(run.Err.find(target), std::string::npos) << run.Err;
          EXPECT_NE(run.Err.find("70"), std::string::npos) << run.Err;
        }
      }
      c.After(target, file);
      // Nothing of the save is left beside the file.
      for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
      }
    }
  }
}

// A loop of links is reported as a loop, not as a refusal, and stays a loop.
TEST_F(SafeSaveTest, ALinkLoopIsReportedAsALoop) {
  for (const KindInfo& kind : kKinds) {
    if (kind.Which == Kind::kRegistry) continue;  // the store says no more than "not stored"
    SCOPED_TRACE(kind.Name);
    const std::string folder = Shared(std::string("loop") + kind.Extension);
    const std::string target = folder + "/plan" + kind.Extension;
    fs::create_symlink("other", target);
    fs::create_symlink("plan" + std::string(kind.Extension), folder + "/other");
    const ProgramRun run = SaveAs(kind, target, kRoot);
    EXPECT_NE(run.Code, 0);
    EXPECT_NE(run.Err.find(target + ": Too many levels of symbolic links"), std::string::npos)
        << run.Err;
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_TRUE(fs::is_symlink(folder + "/other"));
  }
}

// The new file is made readable by its saver alone and gets the old file's
// mode only when it is complete; a new file gets 0666 less the umask.
TEST_F(SafeSaveTest, TheNewFileIsPrivateUntilComplete) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  // The leak checker of a sanitizer build cannot work under a tracer.
  const test::ScopedEnv noLeakCheck("ASAN_OPTIONS", std::string("detect_leaks=0"));
  for (const KindInfo& kind : kKinds) {
    SCOPED_TRACE(kind.Name);
    const std::string folder = Shared(std::string("private") + kind.Extension);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string target = folder + "/plan" + kind.Extension;
    PlainFile(target, kind.OldBytes, kSaver, kSaver.Gid, 0604);
    const std::string log = work_.File(std::string("trace") + kind.Extension);
    const ProgramRun run = SaveAs(kind, target, kSaver,
                                  {"/usr/bin/strace", "-f", "-qq", "-o", log, "-e",
                                   "trace=open,openat,creat,fchmod,chmod,fchmodat,rename"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const std::string trace = test::ReadBytes(log);
    // open of the temporary file beside the target, then its final mode.
    const std::regex create(
        "\"" + std::regex_replace(target, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        R"(\.tmp[0-9]+", ([A-Z_|]+), (0[0-7]+)\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(trace, m, create)) << trace;
    EXPECT_NE(m[1].str().find("O_EXCL"), std::string::npos) << m[1];
    EXPECT_EQ(m[2].str(), "0600");
    const std::size_t created = static_cast<std::size_t>(m.position(0));
    const std::size_t widened = trace.find("fchmod(", created);
    const std::size_t renamed = trace.find("rename(", created);
    ASSERT_NE(widened, std::string::npos) << trace;
    EXPECT_NE(trace.find("0604)", widened), std::string::npos) << trace.substr(widened, 80);
    EXPECT_LT(widened, renamed);
    Mode(target, 0604);
  }
}

}  // namespace
}  // namespace mxv::test

#endif
