// find: the programmes of the transponder lists whose names hold a text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli_in_process.h"
#include "support/form_fixture.h"
#include "support/program_run.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// Windows-1252 lists: out of frequency order, with an equal frequency, a
// transponder without a symbol rate, one written "11.778", a name with a tab
// inside, a programme under a comment (no transponder's), Ä and ä.
constexpr const char* kAstra =
    "# Astra 19.2E\r\n"
    "12188\tH\t27500\t3/4\tDVB-S\r\n"
    "\tRTL Television\r\n"
    "\tSuper RTL\r\n"
    "10744\tH\t22000\t5/6\tDVB-S\r\n"
    "\tDas Erste\r\n"
    "\tM\xC4RCHEN TV\r\n"
    "11700\tV\t22000\r\n"
    "\tZDF\r\n"
    "12188\tV\t27500\r\n"
    "\trtl nitro\r\n"
    "11.778\tV\t\r\n"
    "\tZDFneo\tHD\r\n"
    "# a comment\r\n"
    "\tOrphan RTL\r\n";
constexpr const char* kHotbird =
    "11013\tH\t27500\n"
    "\tRTL Italia\n"
    "10992\tV\t27500\n"
    "\tm\xE4rchen kanal\n"
    "\tRAI 1\n";

const std::string kRtlTelevision =
    "Astra 19.2E\t12188\tH\t27500\tHorizontal High\tRTL Television\n";
const std::string kSuperRtl = "Astra 19.2E\t12188\tH\t27500\tHorizontal High\tSuper RTL\n";
const std::string kRtlNitro = "Astra 19.2E\t12188\tV\t27500\tVertical High\trtl nitro\n";
const std::string kDasErste = "Astra 19.2E\t10744\tH\t22000\tHorizontal Low\tDas Erste\n";
const std::string kMaerchenTv = "Astra 19.2E\t10744\tH\t22000\tHorizontal Low\tM\u00C4RCHEN TV\n";
const std::string kZdf = "Astra 19.2E\t11700\tV\t22000\tVertical Low\tZDF\n";
const std::string kZdfNeo = "Astra 19.2E\t11778\tV\t\tVertical High\tZDFneo HD\n";
const std::string kRtlItalia = "Hotbird 13.0E\t11013\tH\t27500\tHorizontal Low\tRTL Italia\n";
const std::string kMaerchenKanal =
    "Hotbird 13.0E\t10992\tV\t27500\tVertical Low\tm\u00E4rchen kanal\n";

class FindCliTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    AddSatellite("Hotbird 13.0E", kHotbird);
    AddSatellite("Astra 19.2E", kAstra);
  }

  CliRun Cli(std::vector<std::string> args) { return RunCliOn(program.Path(), std::move(args)); }
};

TEST_F(FindCliTest, PrintsEveryProgrammeThatHoldsATextByListingThenFrequency) {
  const struct {
    std::vector<std::string> Args;
    int Code;
    std::string Out;
  } cases[] = {
      // Letter case aside; equal frequencies in list order; the Hotbird list after Astra's.
      {{"find", "rtl"}, kExitOk, kRtlTelevision + kSuperRtl + kRtlNitro + kRtlItalia},
      {{"find", "RtL tElEvIsIoN"}, kExitOk, kRtlTelevision},
      // By frequency, not in list order.
      {{"find", "rtl", "zdf"},
       kExitOk,
       kZdf + kZdfNeo + kRtlTelevision + kSuperRtl + kRtlNitro + kRtlItalia},
      // Windows-1252 letters: ä finds Ä and ä, Ä finds both too.
      {{"find", "m\u00E4rchen"}, kExitOk, kMaerchenTv + kMaerchenKanal},
      {{"find", "M\u00C4RCHEN"}, kExitOk, kMaerchenTv + kMaerchenKanal},
      // Any of several texts, each hit once; no symbol rate leaves its column empty.
      {{"find", "zdf", "Erste", "ZDFneo"}, kExitOk, kDasErste + kZdf + kZdfNeo},
      // The tab inside a name is a space.
      {{"find", "neo HD"}, kExitOk, kZdfNeo},
      // Only the lists asked for, in listing order, each once, the name in any case.
      {{"find", "--sat", "Hotbird 13.0E", "rtl"}, kExitOk, kRtlItalia},
      {{"find", "--sat", "hotbird 13.0e", "--sat", "Astra 19.2E", "--sat", "Hotbird 13.0E",
        "m\u00E4rchen"},
       kExitOk,
       kMaerchenTv + kMaerchenKanal},
      // No hit: exit 3 and nothing printed; a programme under no transponder is none.
      {{"find", "Arte"}, kExitNoHit, ""},
      {{"find", "Orphan"}, kExitNoHit, ""},
      {{"find", "--sat", "Hotbird 13.0E", "Erste"}, kExitNoHit, ""},
      // A character Windows-1252 lacks is in no list.
      {{"find", "\u65E5"}, kExitNoHit, ""},
  };
  for (const auto& c : cases) {
    const std::string trace = ::testing::PrintToString(c.Args);
    const CliRun r = Cli(c.Args);
    EXPECT_EQ(r.Code, c.Code) << trace << r.Err;
    EXPECT_EQ(r.Out, c.Out) << trace;
    EXPECT_EQ(r.Err, "") << trace;
  }
}

TEST_F(FindCliTest, WrongUsageAndFailures) {
  WorkFolder empty;
  const struct {
    std::vector<std::string> Args;
    int Code;
    const char* Says;
  } cases[] = {
      {{"find", "--sat", "Nowhere", "rtl"}, kExitUsage, "unknown satellite: Nowhere"},
      {{"find", "--sat", "unused", "rtl"}, kExitUsage, "unknown satellite: unused"},
      {{"find", "--sat", "user-defined", "rtl"}, kExitUsage, "unknown satellite: user-defined"},
      {{"find", "rtl", ""}, kExitUsage, "an empty TEXT"},
      {{"find"}, kExitUsage, "wrong number of files for find"},
      {{"find", "--sat"}, kExitUsage, "--sat needs a value"},
      {{"find", "--step", "MXV316", "rtl"}, kExitUsage, "unknown option: --step"},
      // Reference data missing.
      {{"--data", empty.Path(), "find", "rtl"}, kExitFailure, "RAS-File not found."},
  };
  for (const auto& c : cases) {
    const std::string trace = ::testing::PrintToString(c.Args);
    const CliRun r = Cli(c.Args);
    EXPECT_EQ(r.Code, c.Code) << trace;
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << trace << ": " << r.Err;
    EXPECT_EQ(r.Err.find("usage: mxv316-cli") != std::string::npos, c.Code == kExitUsage) << trace;
    EXPECT_EQ(r.Out, "") << trace;
  }
}

// A list that is listed but cannot be read fails the search when it was named;
// among all lists it is reported and the others are searched.
TEST_F(FindCliTest, AListThatCannotBeRead) {
#ifdef _WIN32
  GTEST_SKIP() << "a listed file that cannot be read is made with /proc here";
#else
  // A regular file that fails every read, even for root.
  fs::create_symlink("/proc/self/mem", fs::path(program.Path()) / "Channellists" / "Broken.txt");
  const CliRun named = Cli({"find", "--sat", "Broken", "--sat", "Hotbird 13.0E", "rtl"});
  EXPECT_EQ(named.Code, kExitFailure);
  EXPECT_EQ(named.Out, kRtlItalia);
  EXPECT_TRUE(named.Err.starts_with("mxv316-cli: the list of Broken cannot be read: "))
      << named.Err;

  const CliRun all = Cli({"find", "rtl"});
  EXPECT_EQ(all.Code, kExitOk);
  EXPECT_EQ(all.Out, kRtlTelevision + kSuperRtl + kRtlNitro + kRtlItalia);
  EXPECT_EQ(all.Err, named.Err);
  EXPECT_EQ(Cli({"find", "Arte"}).Code, kExitNoHit);
#endif
}

// The program itself writes the hits as UTF-8 bytes, as the other commands do,
// and takes its TEXT as the system passes it.
TEST_F(FindCliTest, TheProgramPrintsTheSameBytes) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"find", "m\u00E4rchen"}, {"find", "Arte"}})
    ExpectTheProgramGivesTheSame(MXV316_CLI_PATH, program.Path(), args);
}

}  // namespace
}  // namespace mxv::test
