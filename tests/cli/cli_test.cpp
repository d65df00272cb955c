#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "cli/cli_app.h"
#include "cli_in_process.h"
#include "devicefile/device_file.h"
#include "platform/local_date.h"
#include "platform/program_version.h"
#include "support/form_fixture.h"
#include "support/not_a_file.h"
#include "support/program_run.h"
#include "support/test_env.h"

namespace mxv::test {
namespace {

const std::string kVersionLine = std::string("mxv316-cli ") + kProgramVersion + "\n";

namespace fs = std::filesystem;

std::string Lf(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

std::string EmptyView(const std::string& header1, const std::string& header2,
                      const std::string& step, const char* eol) {
  std::string text = header1 + eol + header2 + step + eol + std::string(77, '-') + eol;
  for (int n = 1; n <= 24; ++n) text += "Ch" + std::to_string(n) + ": --" + eol + eol;
  return text;
}

// A generated program folder: steps Alpha (sum 45) and MXV316 (sum 450), satellite Astra.
class CliTest : public FormTest {
 protected:
  void SetUp() override {
    AddStep("Alpha", "1,2,3,4,5,6,7,8,9,0\r\n", PlainRows());
    AddDefaultStep();
    AddSatellite("Astra", "10744\tH\t22000\t5/6\tDVB-S\r\n\tProgramme One\r\n");
  }

  CliRun Cli(std::vector<std::string> args, bool withData = true) {
    if (withData) return RunCliOn(program.Path(), std::move(args));
    std::ostringstream out, err;
    const int code = RunCli(args, "mxv316-cli", out, err);
    return {code, out.str(), err.str()};
  }

  std::string File(const std::string& name) const {
    return (fs::path(program.Path()) / name).string();
  }

  static DeviceFilePlan Plan() {
    DeviceFilePlan plan;
    plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    for (auto& name : plan.SatelliteNames) name = "unused";
    plan.SatelliteNames[1] = "Astra";
    plan.BandIndexes = {0, 1, 2, 3, 0, 0};
    plan.Channels[0] = {1, 1612};
    plan.Channels[7] = {2, 994};  // 10744 H on Astra
    plan.Stamp = 815;
    return plan;
  }

  // The view the window shows after loading bytes.
  std::string FormView(const std::string& bytes) {
    EXPECT_TRUE(Load());
    form->LoadDeviceFile(bytes);
    return Lf(form->Rtb.Text());
  }
};

TEST_F(CliTest, ViewPrintsTheEmptyPlanWithLfLineEnds) {
  const CliRun r = Cli({"view"});
  EXPECT_EQ(r.Code, kExitOk);
  EXPECT_EQ(r.Out, EmptyView("File information:  ", "Frequency steps:  ", "MXV316", "\n"));
  EXPECT_EQ(r.Err, "");
}

TEST_F(CliTest, CrlfKeepsTheViewsLineEnds) {
  const CliRun r = Cli({"view", "--crlf"});
  EXPECT_EQ(r.Code, kExitOk);
  EXPECT_EQ(r.Out, EmptyView("File information:  ", "Frequency steps:  ", "MXV316", "\r\n"));
}

// Without --lang the stored language counts; the command line never stores one.
TEST_F(CliTest, StoredLanguageIsReadNeverWritten) {
  const std::string store =
      "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby\\MXV_Configtool]\r\n"
      "\"Language\"=\"0\"\r\n\r\n";
  program.Write("registry.reg", store);
  CliRun german, english;
  {
    const test::ScopedEnv registry("MXV316_REGISTRY", File("registry.reg"));
    german = Cli({"view"});
    english = Cli({"--lang", "en", "view"});
  }
  EXPECT_EQ(german.Out.rfind("Datei-Informationen:  \n", 0), 0u) << german.Out;
  EXPECT_EQ(english.Out.rfind("File information:  \n", 0), 0u) << english.Out;
  EXPECT_EQ(program.Read("registry.reg"), store);
}

TEST_F(CliTest, StepAndLanguageOptions) {
  CliRun r = Cli({"view", "--step", "Alpha"});
  EXPECT_EQ(r.Code, kExitOk);
  EXPECT_EQ(r.Out, EmptyView("File information:  ", "Frequency steps:  ", "Alpha", "\n"));

  r = Cli({"--lang", "de", "view"});
  EXPECT_EQ(r.Code, kExitOk);
  EXPECT_EQ(r.Out, EmptyView("Datei-Informationen:  ", "Frequenzraster:  ", "MXV316", "\n"));
}

TEST_F(CliTest, WrongUsageExitsWith2AndShowsTheUsage) {
  const std::vector<std::vector<std::string>> cases = {{"view", "--step", "Nope"},
                                                       {"view", "--bogus"},
                                                       {"frobnicate"},
                                                       {},
                                                       {"convert", "in.hex"},
                                                       {"check"},
                                                       {"--lang", "fr", "view"},
                                                       {"convert", "a", "b", "--stamp", "4096"},
                                                       {"view", "--step"},
                                                       {"check", "--step", "Alpha", "x.hex"},
                                                       {"export", "in.hex"},
                                                       {"export", "--crlf", "in.hex", "o.rtf"}};
  for (const auto& args : cases) {
    const CliRun r = Cli(args);
    EXPECT_EQ(r.Code, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_NE(r.Err.find("usage: mxv316-cli"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
}

// Help and version on standard output, before anything else is read: a data
// folder without reference data does not stop them.
TEST_F(CliTest, HelpAndVersionAnswerOnStandardOutput) {
  WorkFolder empty;
  const struct {
    std::vector<std::string> Args;
    const char* Starts;
  } cases[] = {
      {{"--help"}, "usage: mxv316-cli [--data DIR]"},
      {{"-h"}, "usage: mxv316-cli [--data DIR]"},
      {{"view", "--help"}, "usage: mxv316-cli [--data DIR]"},
      {{"--data", empty.Path(), "--help"}, "usage: mxv316-cli [--data DIR]"},
      {{"--version"}, kVersionLine.c_str()},
      {{"--data", empty.Path(), "check", "--version"}, kVersionLine.c_str()},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.Args);
    const std::string trace = ::testing::PrintToString(c.Args);
    EXPECT_EQ(r.Code, kExitOk) << trace;
    EXPECT_TRUE(r.Out.starts_with(c.Starts)) << trace << ": " << r.Out;
    EXPECT_EQ(r.Err, "") << trace;
  }
  // The help names every command and every option of the usage.
  const std::string help = Cli({"--help"}).Out;
  for (const char* word : {"view", "convert", "export", "check", "plan", "import", "find", "--data",
                           "--lang", "--step", "--crlf", "--stamp", "--svg", "--name", "--sat",
                           "--prune", "--dry-run", "--help", "--version"}) {
    EXPECT_NE(help.find(std::string("\n  ") + word + " "), std::string::npos) << word;
  }
}

TEST_F(CliTest, FatalStartExitsWith1) {
  WorkFolder empty;
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"--data", empty.Path(), "view"}, "mxv316-cli", out, err), kExitFailure);
  EXPECT_NE(err.str().find("RAS-File not found."), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
}

TEST_F(CliTest, ViewOfADeviceFilePrintsItsPlan) {
  const std::string bytes = EncodeDeviceFile(Plan());
  program.Write("plan.hex", bytes);
  const CliRun r = Cli({"view", File("plan.hex")});
  EXPECT_EQ(r.Code, kExitOk);
  EXPECT_EQ(r.Out.substr(0, r.Out.find('\n')),
            "File information:  MXV316-01 CHL0815REV" + std::string(kProgramVersion));
  EXPECT_EQ(r.Out, FormView(bytes));
  EXPECT_EQ(r.Err, "");
}

TEST_F(CliTest, CatalogueFrequencyMissingFromTheList) {
  DeviceFilePlan plan = Plan();
  plan.Channels[7] = {2, 1000};  // 10750 H is not in Astra's list
  const std::string bytes = EncodeDeviceFile(plan);
  program.Write("plan.hex", bytes);
  const CliRun r = Cli({"view", File("plan.hex")});
  EXPECT_EQ(r.Code, kExitOk);
  EXPECT_NE(r.Err.find("Frequency 10750 MHz not found - retry!"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, FormView(bytes));
}

TEST_F(CliTest, ViewOfARefusedFileExitsWith1) {
  program.Write("short.hex", std::string(377, 'x'));
  CliRun r = Cli({"view", File("short.hex")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_EQ(r.Err, "Wrong File, choose another one!\n");
  EXPECT_EQ(r.Out, "");

  std::string bytes = EncodeDeviceFile(Plan());
  bytes[49] = 7;
  program.Write("bad.hex", bytes);
  r = Cli({"view", File("bad.hex")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_EQ(r.Err, "2025: Error in Main Form/Open\nInvalid LNB number 7 at offset 49.\n");
}

TEST_F(CliTest, ConvertWritesWhatTheSaveCommandWrites) {
  DeviceFilePlan plan = Plan();
  plan.Stamp = 1;
  program.Write("in.hex", EncodeDeviceFile(plan));
  program.Write("out.hex", "old");
  const CliRun r = Cli({"convert", "--stamp", "815", File("in.hex"), File("out.hex")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;

  // The window: load in.hex, save with the clock at 815.
  ASSERT_TRUE(Load());
  shell.Files = {File("in.hex"), File("saved.hex")};
  form->mOpen_Click();
  shell.Clock = 815;
  form->mSave_Click();
  ASSERT_EQ(shell.LastText(), "Data saved successfull.");
  EXPECT_EQ(program.Read("out.hex"), program.Read("saved.hex"));
  EXPECT_EQ(program.Read("out.hex").substr(13, 4), "0815");
}

TEST_F(CliTest, ConvertOfARefusedFileWritesNothing) {
  DeviceFilePlan plan = Plan();
  plan.StepValues[0] = 11;  // no step has this sum
  program.Write("in.hex", EncodeDeviceFile(plan));
  const CliRun r = Cli({"convert", File("in.hex"), File("out.hex")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_NE(r.Err.find("2024: Error in Main Form/Open"), std::string::npos) << r.Err;
  EXPECT_FALSE(program.Exists("out.hex"));
}

// Project files wherever a name ends in ".cfg" (any case): all four directions
// of convert give what the window's commands give.
TEST_F(CliTest, ConvertBetweenProjectAndDeviceFiles) {
  program.Write("in.hex", EncodeDeviceFile(Plan()));
  ASSERT_EQ(Cli({"convert", "--stamp", "815", File("in.hex"), File("a.CFG")}).Code, kExitOk);
  const std::string project = program.Read("a.CFG");
  EXPECT_EQ(project.rfind("[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\n", 0), 0u);
  EXPECT_NE(project.find("\r\nName_SAT_1=Astra\r\nBand_SAT_1=1\r\n"), std::string::npos);
  EXPECT_NE(project.find("\r\nLNB_7=2\r\nFREQ_TP7=994\r\n"), std::string::npos) << project;

  // Project to device file: the same bytes as the device file it came from.
  CliRun r = Cli({"convert", "--stamp", "815", File("a.CFG"), File("out.hex")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_EQ(program.Read("out.hex"), program.Read("in.hex"));

  // Project to project rewrites as a save does: the other content stays.
  program.Write("b.cfg", "; site notes\r\n[DATA]\r\nMine=1\r\n");
  r = Cli({"convert", File("a.CFG"), File("b.cfg")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  const std::string rewritten = program.Read("b.cfg");
  EXPECT_EQ(rewritten.rfind("; site notes\r\n[DATA]\r\nMine=1\r\nLNB_0=1\r\n", 0), 0u) << rewritten;

  // The view of a project is the plan without the header, as the window shows it.
  r = Cli({"view", File("a.CFG")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_EQ(r.Out.rfind("Ch1 ", 0), 0u) << r.Out;
}

TEST_F(CliTest, ProjectFailuresPrintTheirMessageAndExit1) {
  program.Write("bad.cfg", "[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=-1\r\n");
  CliRun r = Cli({"view", File("bad.cfg")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_EQ(r.Err,
            "2021: Error in Main Form\nYou are trying to open a too old Config-File.\nThis type of "
            "File is not more supported.\nReading aborted.\n");
  program.Write("in.hex", EncodeDeviceFile(Plan()));
  fs::create_directory(File("dir.cfg"));
  r = Cli({"convert", File("in.hex"), File("dir.cfg")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_EQ(r.Err, "75: Error in File\n" + File("dir.cfg") +
                       ": is a folder, not a fileSaving settings canceled.\n");
}

TEST_F(CliTest, CheckPrintsWhatTheFileHolds) {
  program.Write("plan.hex", EncodeDeviceFile(Plan()));
  const CliRun r = Cli({"check", File("plan.hex")});
  EXPECT_EQ(r.Code, kExitOk);
  std::string expected = "File: " + File("plan.hex") +
                         "\n"
                         "Size: 378 bytes\n"
                         "Identification: \"MXV316-01 CHL0815REV\"\n"
                         "Version: " +
                         std::string(kProgramVersion) +
                         "\n"
                         "Stamp: 815\n"
                         "LNB1: Vertical Low \"unused\"\n"
                         "LNB2: Horizontal Low \"Astra\"\n"
                         "LNB3: Vertical High \"unused\"\n"
                         "LNB4: Horizontal High \"unused\"\n"
                         "LNB5: Vertical Low \"unused\"\n"
                         "LNB6: Vertical Low \"unused\"\n"
                         "Slot 0: LNB1 IF 1612 MHz\n";
  for (int s = 1; s < 24; ++s)
    expected += "Slot " + std::to_string(s) + ": " + (s == 7 ? "LNB2 IF 994 MHz" : "free") + "\n";
  const std::uint8_t checksum = static_cast<std::uint8_t>(EncodeDeviceFile(Plan())[375]);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", checksum);
  expected +=
      "Step values: 10 20 30 40 50 60 70 80 90\n"
      "Step sum: 450\n"
      "Matching step: \"MXV316\"\n"
      "Checksum: " +
      std::string(hex) +
      " ok\n"
      "Result: accepted\n";
  EXPECT_EQ(r.Out, expected);
  EXPECT_EQ(r.Err, "");
}

struct CheckCase {
  const char* Name;
  std::function<std::string()> Bytes;
  const char* Problem;  // the "Problem:" line
};

class CheckRefusalTest : public CliTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckRefusalTest, ExitsWith1AndSaysWhy) {
  program.Write("x.hex", GetParam().Bytes());
  const CliRun r = Cli({"check", File("x.hex")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_NE(r.Out.find(std::string("\nProblem: ") + GetParam().Problem + "\n"), std::string::npos)
      << r.Out;
  EXPECT_EQ(r.Out.substr(r.Out.size() - 16), "Result: refused\n");
}

std::string Good() {
  DeviceFilePlan plan;
  plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  plan.Stamp = 815;
  return EncodeDeviceFile(plan);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckRefusalTest,
                         ::testing::Values(CheckCase{"WrongChecksum",
                                                     [] {
                                                       std::string b = Good();
                                                       b[375] = static_cast<char>(b[375] + 1);
                                                       return b;
                                                     },
                                                     "checksum wrong"},
                                           CheckCase{"WrongSize",
                                                     [] { return Good().substr(0, 377); },
                                                     "Wrong file size 377 bytes, expected 378."},
                                           CheckCase{"BadBandCode",
                                                     [] {
                                                       std::string b = Good();
                                                       b[33] = 9;
                                                       return b;
                                                     },
                                                     "Invalid band code 9 at offset 33."},
                                           CheckCase{"NoMatchingStep",
                                                     [] {
                                                       std::string b = Good();
                                                       b[87] = 11;  // step value 0 becomes 11
                                                       return b;
                                                     },
                                                     "no frequency step matches the step sum"},
                                           CheckCase{"SatelliteFrequencyOverflows",
                                                     [] {
                                                       std::string b = Good();
                                                       b[35] = 7;  // LNB2 Vertical High
                                                       b[53] = 2;  // slot 1 on LNB2
                                                       b[54] = '\x56';
                                                       b[55] = '\x98';  // IF 22168
                                                       return b;
                                                     },
                                                     "satellite frequency of slot 1 out of range"}),
                         [](const auto& info) { return std::string(info.param.Name); });

#ifndef _WIN32
// Windows has no limit on the size of a process's files.
TEST_F(CliTest, FileSizeLimitIsAFullDiskNotTheEnd) {
  // LNB 1 on a listed satellite: its transponders go to the scratch store too.
  DeviceFilePlan plan = Plan();
  plan.SatelliteNames[0] = "Astra";
  program.Write("in.hex", EncodeDeviceFile(plan));
  program.Write("out.hex", "old");
  const ProgramRun r =
      RunProgram(MXV316_CLI_PATH,
                 {"--data", program.Path(), "convert", File("in.hex"), File("out.hex")}, true);
  EXPECT_EQ(r.Code, kExitFailure);
  // The plan's own notes on its inputs may come first; the save's failure ends it.
  const std::string failure =
      "\n61: Error in File\n" + File("out.hex") + ": File too large\nSaving data canceled.\n";
  EXPECT_TRUE(("\n" + r.Err).ends_with(failure)) << r.Err;
  EXPECT_EQ(program.Read("out.hex"), "old");
  for (const auto& entry : fs::directory_iterator(program.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}
#endif

#ifndef _WIN32
// Output that never arrives is a failure, named on standard error: a full
// disk, or a file size limit on the file standard output goes to.
TEST_F(CliTest, AFailedWriteOfStandardOutputFails) {
  program.Write("in.hex", EncodeDeviceFile(Plan()));
  program.Write("source.conf",
                "[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS2\n\tFREQUENCY = 11362000\n"
                "\tPOLARIZATION = HORIZONTAL\n\tSYMBOL_RATE = 22000000\n");
  const std::vector<std::string> commands[] = {
      {"view"},
      {"view", File("in.hex")},
      {"check", File("in.hex")},
      {"import", "--dry-run", "--name", "Fresh", File("source.conf")}};
  for (const auto& command : commands) {
    std::vector<std::string> args{"--data", program.Path()};
    args.insert(args.end(), command.begin(), command.end());
    SCOPED_TRACE(command.front() + " " + command.back());
    const ProgramRun full = RunProgram(MXV316_CLI_PATH, args, false, "/dev/full");
    EXPECT_EQ(full.Code, kExitFailure);
    EXPECT_TRUE(full.Err.ends_with("mxv316-cli: standard output: No space left on device\n"))
        << full.Err;
    const ProgramRun limited = RunProgram(MXV316_CLI_PATH, args, true, File("out.txt"));
    EXPECT_EQ(limited.Code, kExitFailure);
    EXPECT_TRUE(limited.Err.ends_with("mxv316-cli: standard output: File too large\n"))
        << limited.Err;
    // The same command with room for its output succeeds and says nothing of it.
    const ProgramRun room = RunProgram(MXV316_CLI_PATH, args, false, File("out.txt"));
    EXPECT_EQ(room.Code, kExitOk);
    EXPECT_EQ(room.Err.find("standard output"), std::string::npos) << room.Err;
    EXPECT_FALSE(program.Read("out.txt").empty());
  }
  EXPECT_FALSE(program.Exists("Channellists/Fresh.txt"));
}

// Without a private scratch folder the commands work on, and no scratch file
// goes to the current folder instead.
TEST_F(CliTest, NoScratchFolderMeansNoScratchFiles) {
  DeviceFilePlan plan = Plan();
  plan.SatelliteNames[0] = "Astra";
  program.Write("in.hex", EncodeDeviceFile(plan));
  const std::string here = program.Sub("here");
  const fs::path before = fs::current_path();
  fs::current_path(here);
  ProgramRun r;
  {
    const test::ScopedEnv tmp("TMPDIR", program.Path() + "/absent");
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    r = RunProgram(MXV316_CLI_PATH, {"--data", program.Path(), "view", File("in.hex")});
  }
  fs::current_path(before);
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  // The satellite's transponders are offered from memory alone.
  EXPECT_NE(r.Out.find("10744\tH\t22000\t5/6\tDVB-S\n\tProgramme One"), std::string::npos)
      << r.Out << r.Err;
  EXPECT_TRUE(fs::is_empty(here));
}

#endif

// A folder, a pipe or a device is refused at once by every command.
TEST_F(CliTest, PathsThatAreNotRegularFilesAreRefused) {
  fs::create_directory(File("folder.hex"));
  const test::TestPipe pipe(program.Path(), "pipe.hex");
  ASSERT_TRUE(pipe.Made());
  program.Write("in.hex", EncodeDeviceFile(Plan()));
  for (const std::string& path : {File("folder.hex"), pipe.Path(), test::kDevicePath}) {
    const std::string reason =
        path == File("folder.hex") ? ": is a folder, not a file" : ": is not a regular file";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check", path},
                                                 {"view", path},
                                                 {"convert", path, File("o.hex")},
                                                 {"convert", File("in.hex"), path}}) {
      if (args[0] == "convert" && args[2] == path && path == test::kDevicePath) continue;
      std::vector<std::string> all{"--data", program.Path()};
      all.insert(all.end(), args.begin(), args.end());
      const ProgramRun r = RunProgram(MXV316_CLI_PATH, all);
      SCOPED_TRACE(args[0] + " " + path);
      EXPECT_EQ(r.Code, kExitFailure);
      EXPECT_NE(r.Err.find(path + reason), std::string::npos) << r.Err;
    }
  }
  EXPECT_TRUE(pipe.IsPipe());
  EXPECT_FALSE(program.Exists("o.hex"));
}

// The real program writes to standard output the bytes RunCli gives, LF line
// ends and UTF-8 alike, and takes its file names as UTF-8 whatever code page
// the system uses.
TEST_F(CliTest, TheProgramWritesTheViewsBytesAsTheyAre) {
  const std::string name =
      "Pl\xC3\xA4n \xE2\x82\xAC \xC5\xA0\xC3\xA9\xE4\xB8\xAD.hex";  // Plän € Šé中
  program.Write("in.hex", EncodeDeviceFile(Plan()));
  ASSERT_EQ(Cli({"convert", "--stamp", "815", File("in.hex"), File(name)}).Code, kExitOk);
  ASSERT_TRUE(fs::exists(test::Utf8Path(File(name))));
  const std::vector<std::vector<std::string>> commands = {
      {"view"},
      {"view", "--crlf"},
      {"--lang", "de", "view", File(name)},
      {"--lang", "cz", "view", "--crlf", File(name)},
      {"check", File(name)}};
  for (const std::vector<std::string>& args : commands)
    ExpectTheProgramGivesTheSame(MXV316_CLI_PATH, program.Path(), args);
}

// Without --data and MXV316_DATA_DIR the program reads the data beside
// itself, in a folder whose name the system's code page may lack.
TEST_F(CliTest, TheProgramFindsTheDataInItsOwnFolder) {
  const fs::path folder = fs::path(program.Path()) / test::Utf8Path(
                                                         "Pr\xC3\xBC"
                                                         "fung \xE2\x82\xAC\xE4\xB8\xAD");
  fs::create_directories(folder);
  const fs::path cli = fs::path(MXV316_CLI_PATH);
  fs::copy_file(cli, folder / cli.filename());
  for (const char* file : {"Alpha.ras", "Alpha.map", "MXV316.ras", "MXV316.map"})
    fs::copy_file(fs::path(program.Path()) / file, folder / file);
  const test::ScopedEnv noData("MXV316_DATA_DIR", std::nullopt);
  const ProgramRun r =
      RunProgram(test::Utf8Of(folder / cli.filename()), {"view", "--step", "Alpha"});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_EQ(r.Out, EmptyView("File information:  ", "Frequency steps:  ", "Alpha", "\n"));
}

// The clock keeps its fractions, as the window's does, so the stamp rounds alike.
TEST(CliClockTest, SecondsSinceMidnightKeepTheirFraction) {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 12;
  local.tm_hour = 1;
  local.tm_min = 2;
  local.tm_sec = 3;
  local.tm_isdst = -1;
  const auto base = std::chrono::system_clock::from_time_t(std::mktime(&local));
  for (const int ms : {0, 250, 999}) {
    EXPECT_DOUBLE_EQ(LocalSecondsSinceMidnight(base + std::chrono::milliseconds(ms)),
                     3723 + ms / 1000.0);
  }
}

// A programme line or a file name that holds an escape sequence reaches the
// terminal as text: its control characters print as '?', and the view's own
// line ends, CR LF with --crlf, stay byte for byte.
TEST_F(CliTest, ControlCharactersPrintAsQuestionMarks) {
  const std::string red = "\x1B[31m";
  AddSatellite("Astra", "10744\tH\t22000\t5/6\tDVB-S\r\n\tProgramme " + red + "One\x7F\r\n");
  program.Write("plan.hex", EncodeDeviceFile(Plan()));
  ASSERT_TRUE(Load());
  form->LoadDeviceFile(EncodeDeviceFile(Plan()));
  // The view as the window shows it, its line ends CR LF, after the list
  // line's own CR.
  std::string shown = form->Rtb.Text();
  ASSERT_NE(shown.find("Programme " + red + "One\x7F\r\r\n"), std::string::npos) << shown;
  shown.replace(shown.find(red), 1, "?");
  shown.replace(shown.find('\x7F'), 1, "?");
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    std::string Out;
    std::string Err;
  } cases[] = {
      {"a programme line", {"view", File("plan.hex")}, Lf(shown), ""},
      {"the same with CR LF line ends", {"view", "--crlf", File("plan.hex")}, shown, ""},
      {"a file name", {"view", File("plan" + red + ".hex")}, "", "plan?[31m.hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const CliRun inside = Cli(c.Args);
    std::vector<std::string> all{"--data", program.Path()};
    all.insert(all.end(), c.Args.begin(), c.Args.end());
    const ProgramRun real = RunProgram(MXV316_CLI_PATH, all);
    for (const auto& [out, err] :
         {std::pair(inside.Out, inside.Err), std::pair(real.Out, real.Err)}) {
      if (c.Err.empty()) {
        EXPECT_EQ(out, c.Out);
        EXPECT_EQ(err, "");
      } else {
        EXPECT_NE(err.find(c.Err), std::string::npos) << err;
      }
      EXPECT_EQ((out + err).find_first_of("\x1B\x7F"), std::string::npos);
    }
  }
}

TEST_F(CliTest, CheckQuotesUnusualBytes) {
  DeviceFilePlan plan;
  plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  plan.SatelliteNames[0] = "a\"b\\c\nd";
  program.Write("x.hex", EncodeDeviceFile(plan));
  const CliRun r = Cli({"check", File("x.hex")});
  EXPECT_NE(r.Out.find("\nLNB1: Vertical Low \"a\\\"b\\\\c\\x0Ad\"\n"), std::string::npos) << r.Out;
}

// export gives the file the window's export command writes, in each language
// and after each kind of file; an existing file is replaced.
TEST_F(CliTest, ExportWritesWhatTheExportCommandWrites) {
  program.Write("in.hex", EncodeDeviceFile(Plan()));
  ASSERT_EQ(Cli({"convert", "--stamp", "815", File("in.hex"), File("in.cfg")}).Code, kExitOk);
  struct Case {
    std::string Language;
    int FormLanguage;
    std::string In;
    std::vector<std::string> Step;
  };
  const Case cases[] = {{"en", 1, "in.hex", {}},
                        {"de", 0, "in.hex", {}},
                        {"en", 1, "in.cfg", {}},
                        {"en", 1, "in.hex", {"--step", "Alpha"}}};
  for (const Case& c : cases) {
    program.Write("out.rtf", "old");
    std::vector<std::string> args = {"--lang", c.Language, "export"};
    args.insert(args.end(), c.Step.begin(), c.Step.end());
    args.insert(args.end(), {File(c.In), File("out.rtf")});
    const CliRun r = Cli(args);
    EXPECT_EQ(r.Code, kExitOk) << r.Err;
    EXPECT_EQ(r.Out, "");

    // The window: the same load, then the export command with today's date.
    ASSERT_TRUE(Load(c.FormLanguage));
    shell.Date = LocalDate(std::chrono::system_clock::now());
    if (c.In == "in.cfg") {
      shell.Files = {File(c.In)};
      form->mLPrj_Click();
    } else {
      form->LoadDeviceFile(program.Read(c.In));
    }
    if (!c.Step.empty()) form->mRMxv_Click(0);
    shell.Files = {File("window.rtf")};
    form->mExp_Click();
    EXPECT_EQ(program.Read("out.rtf"), program.Read("window.rtf")) << c.In;
    EXPECT_NE(program.Read("out.rtf").find(FormatReportDate(shell.Date)), std::string::npos);
  }
}

TEST_F(CliTest, ExportFailuresPrintTheirMessageAndExit1) {
  program.Write("in.hex", EncodeDeviceFile(Plan()));
  program.Write("dir.rtf/inside", "kept");
  CliRun r = Cli({"export", File("in.hex"), File("dir.rtf")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_EQ(r.Err, "75: Error in File\n" + File("dir.rtf") +
                       ": is a folder, not a file.  Saving channel list canceled.\n");
  EXPECT_EQ(program.Read("dir.rtf/inside"), "kept");
  r = Cli({"export", File("missing.hex"), File("out.rtf")});
  EXPECT_EQ(r.Code, kExitFailure);
  EXPECT_FALSE(program.Exists("out.rtf"));
}

TEST_F(CliTest, BundledDataViewAndRoundTrip) {
  const char* data = std::getenv("MXV316_TEST_DATA");
  ASSERT_NE(data, nullptr);
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"--data", data, "view"}, "mxv316-cli", out, err), kExitOk) << err.str();
  EXPECT_EQ(out.str().substr(0, out.str().find("\n---")),
            "File information:  \nFrequency steps:  MXV316");

  // A blank plan under each bundled step comes back with that step.
  for (const std::string step : {"MXV316", "MXV316-22", "MXV316-W"}) {
    WorkFolder work;
    const std::string in = (fs::path(work.Path()) / "in.hex").string();
    const std::string outFile = (fs::path(work.Path()) / "out.hex").string();
    std::ostringstream o1, e1;
    // The empty view loads nothing; convert needs a file, so write one through the window.
    ScriptedShell s;
    FormOptions options;
    options.ProgramFolder = data;
    options.TempDir = work.Sub("scratch");
    FixedSettingsStore languages;
    FrmMain f(s, languages, options);
    ASSERT_TRUE(f.Form_Load());
    for (std::size_t k = 0; k < f.mRMxv.size(); ++k)
      if (f.mRMxv[k].Caption == step) f.mRMxv_Click(static_cast<int>(k));
    f.WriteDeviceFile(in);
    ASSERT_EQ(
        RunCli({"--data", data, "convert", "--stamp", "815", in, outFile}, "mxv316-cli", o1, e1),
        kExitOk)
        << e1.str();
    std::ostringstream o2, e2;
    EXPECT_EQ(RunCli({"--data", data, "check", outFile}, "mxv316-cli", o2, e2), kExitOk)
        << o2.str();
    EXPECT_NE(o2.str().find("\nMatching step: \"" + step + "\"\n"), std::string::npos) << o2.str();
  }
}

// A project file may hold any LNB number 0..255 in a slot; the converter has
// inputs 1..6 only. Every command reads such a file without harm, and a
// device file, which holds inputs 1..6 only, is refused.
struct LnbNumberCliCase {
  const char* Name;
  int Lnb;
  bool Known;  // an input of the converter, or a free slot
};

class LnbNumberCliTest : public CliTest, public ::testing::WithParamInterface<LnbNumberCliCase> {
 protected:
  // Every input Astra on Horizontal Low, step MXV316; every slot holds lnb at
  // IF 994 (10744 MHz, Astra's transponder), with the satellite indexes 0, 1
  // and 2 in turn, or the given one.
  std::string Project(int lnb, int satIndex = -1) const {
    std::string f =
        "[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=1\r\nMinorVersion=3\r\n"
        "Revision=0\r\n[SATELLITE]\r\n";
    for (int n = 0; n < 6; ++n) {
      f += "Name_SAT_" + std::to_string(n) + "=Astra\r\nBand_SAT_" + std::to_string(n) + "=1\r\n";
    }
    f += "Raster=1\r\n[DATA]\r\n";
    for (int s = 0; s < 24; ++s) {
      const std::string n = std::to_string(s);
      f += "LNB_" + n + "=" + std::to_string(lnb) + "\r\nFREQ_TP" + n + "=994\r\nSAT_TP" + n + "=" +
           std::to_string(satIndex >= 0 ? satIndex : s % 3) + "\r\nSFREQ_TP" + n + "=10744\r\n";
    }
    return f;
  }
};

TEST_P(LnbNumberCliTest, ViewConvertAndExport) {
  const LnbNumberCliCase& c = GetParam();
  const std::string lnb = std::to_string(c.Lnb);
  program.Write("lnb.cfg", Project(c.Lnb));

  std::string view;
  for (int row = 0; row < 24; ++row) {
    const std::string n = std::to_string(row + 1);
    const std::string block = "Ch" + n + " (" + std::to_string(1000 + 50 * row) + "): LNB" + lnb;
    if (c.Lnb == 0) {
      view += "Ch" + n + ": --\n\n";
    } else if (!c.Known) {
      view += block + "   \t(IF) 994 MHz - \n";
    } else {
      // A slot of an input goes with the input's satellite, whatever place
      // in the listing the project kept for it.
      view += block + "   Astra\t\t10744\tH\t22000\t5/6\tDVB-S\n\tProgramme One\n";
    }
  }
  CliRun r = Cli({"view", File("lnb.cfg")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_EQ(r.Out, view);
  // Only the inputs' own notes (no transponder of a band) may come.
  EXPECT_EQ(r.Err.find("Error"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("not found"), std::string::npos) << r.Err;
  // The program itself, as the user starts it: it ends by itself, not by a signal.
  const ProgramRun real =
      RunProgram(MXV316_CLI_PATH, {"--data", program.Path(), "view", File("lnb.cfg")});
  EXPECT_EQ(real.Code, kExitOk) << real.Err;
  EXPECT_EQ(real.Out, view);

  // To a project file: the number as it was read.
  r = Cli({"convert", File("lnb.cfg"), File("again.cfg")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_EQ(program.Read("again.cfg"), c.Lnb == 6 ? Project(c.Lnb, 2) : Project(c.Lnb));

  // To a device file: inputs 1..6 only, as the device file reader takes them.
  r = Cli({"convert", "--stamp", "815", File("lnb.cfg"), File("plan.hex")});
  if (c.Known) {
    EXPECT_EQ(r.Code, kExitOk) << r.Err;
    EXPECT_EQ(program.Read("plan.hex").substr(48, 4),
              std::string("\0", 1) + static_cast<char>(c.Lnb) + std::string("\x03\xE2", 2));
  } else {
    EXPECT_EQ(r.Code, kExitFailure);
    // The inputs' own notes may come first; the refusal ends it.
    EXPECT_TRUE(("\n" + r.Err)
                    .ends_with("\nSystem Error:  2025: Error in Main Form\nInvalid LNB number " +
                               lnb + " in slot 0.\n"))
        << r.Err;
    EXPECT_FALSE(program.Exists("plan.hex"));
  }

  // The export: the view with the report header.
  r = Cli({"export", File("lnb.cfg"), File("plan.rtf")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  const std::string rtf = program.Read("plan.rtf");
  EXPECT_NE(rtf.find(c.Lnb == 0 ? std::string("Ch24: --") : "Ch24 (2150): LNB" + lnb + " "),
            std::string::npos)
      << rtf;
}

INSTANTIATE_TEST_SUITE_P(Table, LnbNumberCliTest,
                         ::testing::Values(LnbNumberCliCase{"Free", 0, true},
                                           LnbNumberCliCase{"LastInput", 6, true},
                                           LnbNumberCliCase{"FirstBeyond", 7, false},
                                           LnbNumberCliCase{"Fifty", 50, false},
                                           LnbNumberCliCase{"ByteMaximum", 255, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace mxv::test
