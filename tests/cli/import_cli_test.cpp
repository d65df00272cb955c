/*
 * Drives the mxv316 command-line import end to end on a temporary program folder. Each test writes
 * a source (dvbv5 scan table, satellites.xml, dvbv5 channel file or VDR channels.conf). It runs
 * the CLI in process through RunCliOn, or as a separate program through RunProgram, then checks
 * the exit code, the printed report and the bytes of the list under Channellists. ImportCliTest
 * sets up one step and the hand-made list Astra before every test, so each refusal case can prove
 * that Astra.txt is still the only list and still holds kAstra. The view command, reading a device
 * file built with EncodeDeviceFile, confirms that an imported list is found.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_app.h"
#include "cli_in_process.h"
#include "devicefile/device_file.h"
#include "support/form_fixture.h"
#include "support/program_run.h"
#include "support/test_env.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// Returns one dvbv5 [CHANNEL] block of nine lines: the header, seven keys and a blank line.
// FREQUENCY is in kHz and the symbol rate is fixed at 22000000, and the list shows both in MHz and
// kS/s, so Block("10719000", "HORIZONTAL", "5/6") becomes 10719 H 22000 5/6 DVB-S2 8PSK.
std::string Block(const std::string& khz, const std::string& pol, const std::string& fec = "2/3") {
  return "[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS2\n\tFREQUENCY = " + khz +
         "\n\tPOLARIZATION = " + pol + "\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = " + fec +
         "\n\tMODULATION = PSK/8\n\tINVERSION = AUTO\n\n";
}

// One satellite at position 192 with two transponders; its sat name holds a '/'.
const std::string kXml = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<satellites>
  <sat name="Astra 1KR/1L (19.2E)" flags="1" position="192">
    <transponder frequency="11362000" symbol_rate="22000000" polarization="0" fec_inner="2" system="1" modulation="2"/>
    <transponder frequency="10744000" symbol_rate="22000000" polarization="0" fec_inner="4" system="0" modulation="1"/>
  </sat>
</satellites>
)xml";

// A program folder with step MXV316 and the hand-made list Astra.
class ImportCliTest : public FormTest {
 protected:
  // Runs before each test: every check of ListNames below relies on Astra.txt being the only list
  // the folder starts with.
  void SetUp() override {
    AddDefaultStep();
    AddSatellite("Astra", kAstra);
  }

  // Runs the CLI in this process against the program folder; the returned CliRun holds the exit
  // Code, Out and Err.
  CliRun Cli(std::vector<std::string> args) { return RunCliOn(program.Path(), std::move(args)); }
  std::string File(const std::string& name) const {
    return (fs::path(program.Path()) / name).string();
  }
  // Reads a list as bytes, so the CRLF line ends and the comment line are compared exactly.
  std::string List(const std::string& name) const {
    return program.Read("Channellists/" + name + ".txt");
  }
  // Sorted so the comparisons do not depend on the order the file system yields; a file of any
  // name left in Channellists shows up here.
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(File("Channellists")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // 10744 carries two programme lines that an update must keep. 12000 has a non-numeric third
  // field and a programme, which makes it the entry that --prune removes and a plain import keeps.
  static inline const std::string kAstra =
      "# Astra, by hand\r\n10744\tH\t22000\t5/6\tDVB-S QPSK\r\n\tProgramme One\r\n"
      "\tProgramme Two\r\n12000\tV\tgone\r\n\tOld\r\n";
};

TEST_F(ImportCliTest, NewListFromAScanTableIsLoadedAndDescribed) {
  program.Write("Hot Bird-13.0E", "# Hot Bird\n" + Block("11727000", "VERTICAL") +
                                      Block("10719000", "HORIZONTAL", "5/6") +
                                      Block("11000000", "LEFT"));
  const CliRun r = Cli({"import", File("Hot Bird-13.0E")});
  ASSERT_EQ(r.Code, kExitOk) << r.Err;
  const std::string list = List("Hot Bird-13.0E");
  // Without --name, the list takes its name from the source's file name; only the start of the
  // comment line is checked.
  EXPECT_TRUE(list.starts_with("# Imported from Hot Bird-13.0E on ")) << list;
  // Transponders come out sorted by frequency, 10719 before 11727, although the source has them
  // the other way round.
  EXPECT_TRUE(
      list.ends_with("\r\n10719\tH\t22000\t5/6\tDVB-S2 8PSK\r\n"
                     "11727\tV\t22000\t2/3\tDVB-S2 8PSK\r\n"))
      << list;
  EXPECT_NE(r.Out.find("new list"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\nskipped: [CHANNEL] at line 20 (11000 MHz L): circular"),
            std::string::npos)
      << r.Out;
  EXPECT_TRUE(r.Out.ends_with("\nadded 2, updated 0, kept 0, pruned 0, skipped 1, programmes 0\n"))
      << r.Out;

  // The program lists the new satellite and describes its transponder.
  DeviceFilePlan plan;
  plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  for (auto& name : plan.SatelliteNames) name = "unused";
  plan.SatelliteNames[0] = "Hot Bird-13.0E";
  plan.BandIndexes = {1, 0, 0, 0, 0, 0};
  // The device file's first channel carries IF 10719 − 9750 = 969 MHz, the low-band oscillator
  // subtracted, so the view must find and describe the imported transponder.
  plan.Channels[0] = {1, 10719 - 9750};
  program.Write("plan.hex", EncodeDeviceFile(plan));
  const CliRun view = Cli({"view", File("plan.hex")});
  ASSERT_EQ(view.Code, kExitOk) << view.Err;
  EXPECT_NE(view.Out.find("10719\tH\t22000\t5/6\tDVB-S2 8PSK"), std::string::npos) << view.Out;
}

// A table with nothing the converter can take (C band, circular) makes no
// empty satellite; its skipped entries are still reported.
TEST_F(ImportCliTest, NoUsableTransponderWritesNoList) {
  // 3840000 kHz is 3840 MHz, outside the Ku band, and LEFT is circular, so both blocks are skipped
  // and no empty list is made.
  program.Write("Cband", Block("3840000", "HORIZONTAL") + Block("11000000", "LEFT"));
  const CliRun r = Cli({"import", File("Cband")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_NE(r.Out.find("(no usable transponder, nothing written)"), std::string::npos) << r.Out;
  EXPECT_TRUE(r.Out.ends_with("added 0, updated 0, kept 0, pruned 0, skipped 2, programmes 0\n"))
      << r.Out;
  EXPECT_FALSE(program.Exists("Channellists/Cband.txt"));
}

TEST_F(ImportCliTest, UpdateKeepsDescriptionsPruneAndDryRun) {
  // Both source blocks are DVB-S2 2/3 at H. 10744 already exists in kAstra with other values,
  // while 11362 does not.
  program.Write("src", Block("11362000", "HORIZONTAL") + Block("10744000", "HORIZONTAL"));
  struct Case {
    std::vector<std::string> options;
    std::string list;
    std::string summary;
  };
  // An update rewrites the transponder line but keeps the comment line and the programme lines
  // below it.
  const std::string updated10744 =
      "# Astra, by hand\r\n10744\tH\t22000\t2/3\tDVB-S2 8PSK\r\n\tProgramme One\r\n"
      "\tProgramme Two\r\n";
  // The cases run in order on the same folder. The two dry runs leave kAstra untouched and the
  // third adds 11362 for real. The fourth therefore finds both transponders present (updated 2,
  // added 0), and --prune drops 12000, which the source lacks.
  const std::vector<Case> cases = {
      {{"--dry-run"}, kAstra, "added 1, updated 1, kept 1, pruned 0, skipped 0, programmes 0"},
      {{"--dry-run", "--prune"},
       kAstra,
       "added 1, updated 1, kept 0, pruned 1, skipped 0, programmes 0"},
      {{},
       updated10744 + "11362\tH\t22000\t2/3\tDVB-S2 8PSK\r\n" + "12000\tV\tgone\r\n\tOld\r\n",
       "added 1, updated 1, kept 1, pruned 0, skipped 0, programmes 0"},
      {{"--prune"},
       updated10744 + "11362\tH\t22000\t2/3\tDVB-S2 8PSK\r\n",
       "added 0, updated 2, kept 0, pruned 1, skipped 0, programmes 0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"import", "--name", "Astra"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(File("src"));
    const CliRun r = Cli(args);
    SCOPED_TRACE(::testing::PrintToString(c.options));
    ASSERT_EQ(r.Code, kExitOk) << r.Err;
    EXPECT_EQ(List("Astra"), c.list);
    EXPECT_TRUE(r.Out.ends_with(c.summary + "\n")) << r.Out;
    // The dry-run notice must appear exactly when the first option is --dry-run; size() guards the
    // empty option list of the third case.
    EXPECT_EQ(r.Out.find("dry run") != std::string::npos,
              c.options.size() && c.options[0] == "--dry-run");
  }
}

TEST_F(ImportCliTest, SatellitesXmlNeedsAPositionAndANameThatCanBeAFile) {
  program.Write("satellites.xml", kXml);
  // Refused because the sat's own name contains a '/' and no --name is given; the message points
  // at --name.
  const CliRun refused = Cli({"import", "--sat", "19.2E", File("satellites.xml")});
  EXPECT_EQ(refused.Code, kExitFailure);
  EXPECT_NE(refused.Err.find("--name"), std::string::npos) << refused.Err;
  const CliRun r =
      Cli({"import", "--sat", "19.2E", "--name", "Astra 19.2E", File("satellites.xml")});
  ASSERT_EQ(r.Code, kExitOk) << r.Err;
  const std::string list = List("Astra 19.2E");
  // The comment line names the chosen position after the source's file name.
  EXPECT_TRUE(list.starts_with("# Imported from satellites.xml (19.2E) on ")) << list;
  EXPECT_TRUE(
      list.ends_with("\r\n10744\tH\t22000\t5/6\tDVB-S QPSK\r\n"
                     "11362\tH\t22000\t2/3\tDVB-S2 8PSK\r\n"))
      << list;
}

// Each case must exit 1, print nothing on standard output and leave the folder as SetUp made it:
// only Astra.txt, still holding kAstra.
TEST_F(ImportCliTest, RefusalsChangeNothing) {
  program.Write("satellites.xml", kXml);
  program.Write("broken.xml", "<satellites><sat position=\"192\">");
  // A bare list line with no header of any known format, so format detection fails.
  program.Write("text", "11362\tH\t22000\n");
  program.Write("table", Block("11362000", "HORIZONTAL"));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{File("text")}, "none of a dvbv5 scan table, a dvbv5 channel file, a VDR channels.conf"},
      {{"--sat", "19.2E", File("broken.xml")}, "broken at line 1"},
      {{"--sat", "28.2E", File("satellites.xml")}, "28.2E is not in the file"},
      {{"--sat", "east", File("satellites.xml")}, "not a satellite position"},
      {{File("satellites.xml")}, "needs --sat POSITION"},
      {{"--sat", "19.2E", File("table")},
       "--sat chooses a satellite of a satellites.xml file or a channel file"},
      {{File("missing")}, File("missing")},
      {{File("Channellists")}, "is a folder"},
      {{"--name", "a/b", File("table")}, "path separator"},
      {{"--name", "..\\Astra", File("table")}, "path separator"},
      {{"--name", "../Astra", File("table")}, "path separator"},
      {{"--name", "Snow \xE2\x98\x83", File("table")}, "Windows-1252"},
      {{"--name", "", File("table")}, "empty"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun r = Cli(args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(r.Code, kExitFailure);
    EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(ListNames(), std::vector<std::string>{"Astra.txt"});
    EXPECT_EQ(List("Astra"), kAstra);
  }
}

// Each of these is a usage error and prints the import usage line: a missing or extra source,
// --name without a value, import-only options given to view or check, and the unknown --crlf.
TEST_F(ImportCliTest, WrongUsageExitsWith2) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"import"},
                                             {"import", "a", "b"},
                                             {"import", "--name"},
                                             {"view", "--prune"},
                                             {"check", "--dry-run", "x"},
                                             {"import", "--crlf", "x"}}) {
    const CliRun r = Cli(args);
    EXPECT_EQ(r.Code, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_NE(r.Err.find("import [--name NAME] [--sat POSITION] [--prune] [--dry-run] SOURCE"),
              std::string::npos)
        << r.Err;
  }
}

#ifndef _WIN32
// A full disk, made by a file size limit, which Windows does not have.
TEST_F(ImportCliTest, AFailedWriteKeepsTheOldList) {
  // Runs as a separate process with RunProgram's third argument set, under which saving the list
  // fails.
  program.Write("src", Block("11362000", "HORIZONTAL"));
  const ProgramRun r = RunProgram(
      MXV316_CLI_PATH, {"--data", program.Path(), "import", "--name", "Astra", File("src")}, true);
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_NE(r.Err.find("61: "), std::string::npos) << r.Err;
  // The failed save must leave the old bytes and no second file in Channellists.
  EXPECT_EQ(List("Astra"), kAstra);
  EXPECT_EQ(ListNames(), std::vector<std::string>{"Astra.txt"});
}
#endif

#ifndef _WIN32
// Beside its data the program runs as an installed one does: without --data an
// import goes into the user's own lists (XDG_DATA_HOME), a bundled list is
// updated from what it holds and stays as it was, and from then on the user's
// list is the one that is read. With --data it goes into that folder, and a
// list of the user's that hides it is named.
TEST_F(ImportCliTest, WithoutDataTheImportGoesIntoTheUsersOwnLists) {
  const WorkFolder user;
  // For this test only, XDG_DATA_HOME points at an empty folder and MXV316_DATA_DIR is unset. The
  // program then finds its bundled lists beside the binary and the user's own lists under
  // XDG_DATA_HOME/mxv316.
  const test::ScopedEnv xdg("XDG_DATA_HOME", user.Path());
  const test::ScopedEnv data("MXV316_DATA_DIR", std::nullopt);
  const fs::path cliFolder = fs::path(MXV316_CLI_PATH).parent_path();
  const fs::path bundled = cliFolder / "Channellists" / "Astra 19.2E.txt";
  ASSERT_TRUE(fs::exists(bundled)) << "the build puts the bundled data beside the program";
  const std::string bundledBytes = test::ReadBytes(bundled);
  const fs::path own = fs::path(user.Path()) / "mxv316" / "Channellists" / "Astra 19.2E.txt";

  program.Write("src", Block("12552000", "VERTICAL"));
  const ProgramRun r =
      RunProgram(MXV316_CLI_PATH, {"import", "--name", "Astra 19.2E", File("src")});
  ASSERT_EQ(r.Code, kExitOk) << r.Err;
  // rfind(x, 0) == 0 tests that the output starts with the user's list path followed by ":
  // update".
  EXPECT_EQ(r.Out.rfind(own.string() + ": update\n", 0), 0u) << r.Out;
  EXPECT_EQ(test::ReadBytes(bundled), bundledBytes);
  const std::string mine = test::ReadBytes(own);
  EXPECT_NE(mine.find("12552\tV\t22000"), std::string::npos) << mine;
  // The user's copy starts from the bundled list, so a programme of the bundled list sits
  // alongside the new transponder.
  EXPECT_NE(mine.find("\tSky Sport News\r\n"), std::string::npos) << "the bundled list's own";

  // The same source again changes nothing: reported as an update of the user's list.
  const ProgramRun again =
      RunProgram(MXV316_CLI_PATH, {"import", "--name", "Astra 19.2E", File("src")});
  ASSERT_EQ(again.Code, kExitOk) << again.Err;
  // Importing the same source again must leave the user's list byte-identical.
  EXPECT_EQ(test::ReadBytes(own), mine);

  // Into a named data folder, which the user's list of that name hides.
  program.Write("Channellists/Astra 19.2E.txt", "10744\tH\t22000\r\n");
  // The --data folder now holds its own Astra 19.2E list, which the user's list of that name
  // hides. The import still writes into the --data folder and notes the hiding list on standard
  // error.
  const ProgramRun named = RunProgram(
      MXV316_CLI_PATH, {"--data", program.Path(), "import", "--name", "Astra 19.2E", File("src")});
  ASSERT_EQ(named.Code, kExitOk) << named.Err;
  EXPECT_NE(List("Astra 19.2E").find("12552\tV"), std::string::npos);
  EXPECT_NE(named.Err.find("note: " + own.string() + " stands in for this list"), std::string::npos)
      << named.Err;
}
#endif

// Nothing a source, its file's name or an argument holds reaches the terminal
// or a list as a control character: a value that holds one is skipped and
// reported, a name shows it as '?'.
TEST_F(ImportCliTest, ControlCharactersReachNeitherTheTerminalNorAList) {
  const std::string red = "\x1B[31m";
  // The first block's FEC ends in an ANSI escape and the second's in DEL (0x7F). Only the third,
  // 11000 V, is clean, so every list made ends with it.
  const std::string table = Block("11362000", "HORIZONTAL", "2/3" + red) +
                            Block("10744000", "HORIZONTAL", "5/6\x7F") +
                            Block("11000000", "VERTICAL");
  program.Write("table", table);
  // Windows refuses a control character in a file name: that case is POSIX's.
#ifndef _WIN32
  program.Write("Sat" + red, table);
  // Where a file name cannot hold the escape, the case whose source is named with it is skipped in
  // the loop below.
  constexpr bool kNamesHoldControls = true;
#else
  constexpr bool kNamesHoldControls = false;
#endif
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    std::string Shown;  // in the program's output
    const char* List;   // the list made, if any
    std::string Comment;
  } cases[] = {
      {"values of the source",
       {"import", "--name", "Clean", File("table")},
       "(11362 MHz H): its FEC holds a control character",
       "Clean",
       "# Imported from table on "},
      {"the source's file name",
       {"import", "--name", "Named", File("Sat" + red)},
       "skipped 2, programmes 0",
       "Named",
       "# Imported from Sat?[31m on "},
      {"a list name",
       {"import", "--name", "Red" + red, File("table")},
       "\"Red?[31m\"",
       nullptr,
       ""},
      {"a missing source", {"import", File("gone" + red)}, "gone?[31m", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Skips the case whose source file could not be written on this platform.
    if (!kNamesHoldControls && c.Args.back().ends_with("Sat" + red)) continue;
    const CliRun r = Cli(c.Args);
    const std::string printed = r.Out + r.Err;
    EXPECT_NE(printed.find(c.Shown), std::string::npos) << printed;
    // No ESC, DEL or CR may reach the output; with ESC shown as '?', "[31m" remains as plain text,
    // which is what Shown expects.
    EXPECT_EQ(printed.find_first_of("\x1B\x7F\r"), std::string::npos) << printed;
    if (!c.List) continue;
    const std::string list = List(c.List);
    EXPECT_TRUE(list.starts_with(c.Comment)) << list;
    // The list keeps its CRLF ends, so only ESC and DEL are looked for here.
    EXPECT_EQ(list.find_first_of("\x1B\x7F"), std::string::npos) << list;
    EXPECT_TRUE(list.ends_with("\r\n11000\tV\t22000\t2/3\tDVB-S2 8PSK\r\n")) << list;
  }
}

// A VDR channels.conf of two positions and the same 19.2E services as dvbv5
// writes them: 11493 is the list's 11494, 12603 is new, "zdf hd" and "ZDF HD"
// are one name, "." and an escape sequence are no names.
std::string VdrLine(const std::string& name, const std::string& mhz, const std::string& params,
                    const std::string& source) {
  // One channels.conf line made of name;provider, frequency in MHz, parameter string and source
  // position, then symbol rate 22000 and fields that are the same on every line.
  return name + ":" + mhz + ":" + params + ":" + source + ":22000:5101=2:5102:5104:0:1:1:1:0\n";
}

// Two group lines and two positions, 19.2E and 13E. one.conf cuts the text before Rai 1, leaving
// 19.2E alone, while the full file needs --sat to choose.
const std::string kVdrConf = ":Astra\n" +
                             VdrLine("Das Erste HD;ARD", "11493", "HC23M5S1", "S19.2E") +
                             VdrLine("zdf hd;ZDF", "11494", "HC23M5S1", "S19.2E") +
                             VdrLine("ZDF HD;ZDF", "11494", "HC23M5S1", "S19.2E") +
                             VdrLine(".;x", "11494", "HC23M5S1", "S19.2E") +
                             VdrLine("Red\x1B[31m;x", "11494", "HC23M5S1", "S19.2E") +
                             ":Hot Bird\n" + VdrLine("Neu TV;Neu", "12603", "VC56M2S0", "S19.2E") +
                             VdrLine("Rai 1;RAI", "11766", "VC23M5S1", "S13E");

// A dvbv5 service block; the system picks the FEC and modulation, so DVBS gives 5/6 QPSK and
// anything else gives 2/3 PSK/8.
std::string ServiceBlock(const std::string& name, const std::string& khz, const std::string& pol,
                         const std::string& system) {
  return "[" + name + "]\n\tSERVICE_ID = 1\n\tFREQUENCY = " + khz + "\n\tPOLARIZATION = " + pol +
         "\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = " + (system == "DVBS" ? "5/6" : "2/3") +
         "\n\tMODULATION = " + (system == "DVBS" ? "QPSK" : "PSK/8") +
         "\n\tDELIVERY_SYSTEM = " + system + "\n\n";
}

const std::string kDvbv5Channels = ServiceBlock("Das Erste HD", "11493000", "HORIZONTAL", "DVBS2") +
                                   ServiceBlock("zdf hd", "11494000", "HORIZONTAL", "DVBS2") +
                                   ServiceBlock("ZDF HD", "11494000", "HORIZONTAL", "DVBS2") +
                                   ServiceBlock(".", "11494000", "HORIZONTAL", "DVBS2") +
                                   ServiceBlock("Red\x1B[31m", "11494000", "HORIZONTAL", "DVBS2") +
                                   ServiceBlock("Neu TV", "12603000", "VERTICAL", "DVBS");

const std::string kAstra192 =
    "# Astra 19.2E\r\n11494\tH\t22000\t2/3\tDVB-S2 8PSK\tnote\r\n\tDAS ERSTE HD\r\n"
    "12188\tH\t27500\t3/4\tDVB-S QPSK\r\n";
// 11494 keeps its note and DAS ERSTE HD, which Das Erste HD at 11493 matches. zdf hd joins as the
// first spelling of that name. 12603 is added with Neu TV, and 12188, absent from every source,
// stays.
const std::string kAstra192Merged =
    "# Astra 19.2E\r\n11494\tH\t22000\t2/3\tDVB-S2 8PSK\tnote\r\n\tDAS ERSTE HD\r\n"
    "\tzdf hd\r\n12188\tH\t27500\t3/4\tDVB-S QPSK\r\n"
    "12603\tV\t22000\t5/6\tDVB-S QPSK\r\n\tNeu TV\r\n";

// The programmes of a channel file join the list whose name ends in the
// position (--sat, or the one position of a VDR file), or the list --name
// names; the same file again changes nothing.
TEST_F(ImportCliTest, ChannelFilesAddProgrammesToTheListOfTheirPosition) {
  // The user's lists go to an empty folder, so none of them stands in for a list of the data
  // folder.
  const WorkFolder user;
  const test::ScopedEnv xdg("XDG_DATA_HOME", user.Path());
  program.Write("channels.conf", kVdrConf);
  program.Write("one.conf", kVdrConf.substr(0, kVdrConf.find("Rai 1")));
  program.Write("dvb_channel.conf", kDvbv5Channels);
  const struct {
    const char* Name;
    std::vector<std::string> Args;
  } cases[] = {
      {"VDR at --sat", {"--sat", "19.2E", File("channels.conf")}},
      {"VDR of one position", {File("one.conf")}},
      {"VDR into a named list", {"--sat", "19.2e", "--name", "Astra 19.2E", File("channels.conf")}},
      {"dvbv5 at --sat", {"--sat", "19.2E", File("dvb_channel.conf")}},
      {"dvbv5 into a named list", {"--name", "Astra 19.2E", File("dvb_channel.conf")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Resets the list to kAstra192 before each case, so every case starts from the same list and
    // its second run tests repetition only.
    AddSatellite("Astra 19.2E", kAstra192);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const CliRun r = Cli(args);
    ASSERT_EQ(r.Code, kExitOk) << r.Err;
    EXPECT_EQ(List("Astra 19.2E"), kAstra192Merged);
    EXPECT_NE(r.Out.find("Astra 19.2E.txt: update\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(": no programme name\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(": its programme name holds a control character\n"), std::string::npos)
        << r.Out;
    EXPECT_EQ(r.Out.find('\x1B'), std::string::npos) << r.Out;
    // added 1 is 12603 and kept 2 are 11494 and 12188. skipped 2 are the "." and escape-sequence
    // names, and programmes 2 are zdf hd and Neu TV.
    EXPECT_TRUE(
        r.Out.ends_with("\nadded 1, updated 0, kept 2, pruned 0, skipped 2, programmes 2\n"))
        << r.Out;
    const CliRun again = Cli(args);
    ASSERT_EQ(again.Code, kExitOk) << again.Err;
    EXPECT_EQ(List("Astra 19.2E"), kAstra192Merged);
    // Repeating the import finds every transponder and programme already present: kept 3,
    // programmes 0.
    EXPECT_TRUE(
        again.Out.ends_with("\nadded 0, updated 0, kept 3, pruned 0, skipped 2, programmes 0\n"))
        << again.Out;
    // No list is created for the source; only the two set up exist.
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Astra 19.2E.txt", "Astra.txt"}));
  }
}

TEST_F(ImportCliTest, ChannelFileRefusalsChangeNothing) {
  const WorkFolder user;
  const test::ScopedEnv xdg("XDG_DATA_HOME", user.Path());
  AddSatellite("Astra 19.2E", kAstra192);
  AddSatellite("Astra 19.2E copy", kAstra192);
  program.Write("channels.conf", kVdrConf);
  program.Write("dvb_channel.conf", kDvbv5Channels);
  // A group line alone holds no channel, so the file matches no known format.
  program.Write("bad.conf", ":group only\n");
  // 13E is read as 13.0E, a dvbv5 channel file without --sat or --name has no position to choose a
  // list by, and --prune is refused for channel files.
  const struct {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{File("channels.conf")},
       "several satellite positions (13.0E, 19.2E): choose one with --sat"},
      {{"--sat", "28.2E", File("channels.conf")}, "28.2E is not in the file"},
      {{"--sat", "east", File("channels.conf")}, "\"east\" is not a satellite position"},
      {{"--sat", "east", File("dvb_channel.conf")}, "\"east\" is not a satellite position"},
      {{"--sat", "13E", File("channels.conf")},
       "No list's name ends in 13.0E: give the list a name with --name NAME"},
      {{File("dvb_channel.conf")}, "choose the list with --name NAME or --sat POSITION"},
      {{"--sat", "19.2E", "--prune", File("channels.conf")}, "--prune takes a scan table"},
      {{"--name", "a/b", File("dvb_channel.conf")}, "path separator"},
      {{File("bad.conf")}, "none of a dvbv5 scan table"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliRun r = Cli(args);
    EXPECT_EQ(r.Code, kExitFailure);
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(List("Astra 19.2E"), kAstra192);
    EXPECT_EQ(ListNames(),
              (std::vector<std::string>{"Astra 19.2E copy.txt", "Astra 19.2E.txt", "Astra.txt"}));
  }
  // Two lists' names end in the position: the name must choose.
  AddSatellite("Astra-19.2E", kAstra192);
  // Astra-19.2E also ends in 19.2E while "Astra 19.2E copy" does not, so only now is the choice
  // ambiguous.
  const CliRun r = Cli({"import", "--sat", "19.2E", File("channels.conf")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_NE(r.Err.find("Several lists' names end in 19.2E: choose one with --name NAME"),
            std::string::npos)
      << r.Err;
  EXPECT_EQ(List("Astra 19.2E"), kAstra192);
}

#ifndef _WIN32
// Two imports into one list at once, each adding transponders of its own:
// every one of them is in the list afterwards, none lost to the other's save.
TEST_F(ImportCliTest, TwoImportsIntoOneListAtOnceLoseNothing) {
  // Two forked children, one per polarisation, each run 15 imports into the same new list Race.
  // Each source holds one transponder at 10800 + i MHz, so the 30 entries are all distinct.
  constexpr int kRuns = 15;
  const struct {
    const char* Name;
    const char* Polarisation;
    char Letter;
  } importers[] = {{"h", "HORIZONTAL", 'H'}, {"v", "VERTICAL", 'V'}};
  for (const auto& importer : importers) {
    for (int i = 0; i < kRuns; ++i) {
      program.Write(importer.Name + std::to_string(i),
                    Block(std::to_string(10800000 + i * 1000), importer.Polarisation));
    }
  }
  std::vector<pid_t> children;
  for (const auto& importer : importers) {
    // The child runs the in-process CLI and leaves with ::_exit, which skips atexit handlers and
    // static destructors, so it reports only through its exit status.
    const pid_t child = ::fork();
    if (child == 0) {
      for (int i = 0; i < kRuns; ++i) {
        const CliRun r = Cli({"import", "--name", "Race", File(importer.Name + std::to_string(i))});
        if (r.Code != kExitOk) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // Each child must have exited normally with 0, meaning all 15 of its imports succeeded.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const std::string list = List("Race");
  for (const auto& importer : importers) {
    for (int i = 0; i < kRuns; ++i) {
      // The leading newline anchors the frequency at the start of a line: i = 3 with H gives
      // "\n10803\tH\t".
      const std::string line = "\n" + std::to_string(10800 + i) + "\t" + importer.Letter + "\t";
      EXPECT_NE(list.find(line), std::string::npos) << line.substr(1) << list;
    }
  }
}
#endif

}  // namespace
}  // namespace mxv::test
