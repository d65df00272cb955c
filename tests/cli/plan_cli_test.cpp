/*
 * Tests the plan command and the step checks of convert, export and view through the CLI. Each
 * test writes MXV316CONFIG projects with Project and runs RunCliOn on a folder holding the steps
 * MXV316 and Narrow and the list Astra. It then compares the exit code, standard output and
 * standard error exactly. Findings print one per line, then a count of errors and notes; an error
 * finding gives kExitPlanError, a refused input kExitFailure and wrong usage kExitUsage.
 * StepChangeCliTest adds the gapped step Short to check what a step drops.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cli/cli_app.h"
#include "cli_in_process.h"
#include "support/form_fixture.h"
#include "support/program_run.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// An input of a project: satellite and band.
struct ProjectInput {
  std::string Satellite;
  // Written as Band_SAT_n; band 2 shows as Vertical High in the findings and the view below.
  int Band;
};

// A slot of a project: device slot, LNB, IF, satellite index, satellite frequency.
struct ProjectSlot {
  // 0-based; slot s appears in findings as Ch s+1, so slot 3 is Ch 4.
  int Slot;
  // 1-based input index: a slot with Lnb 1 uses the first ProjectInput and is reported as LNB1.
  int Lnb;
  int IfFreq;
  int SatIndex;
  int SatFreq;
};

// Builds the project text with CRLF ends: always six satellite inputs, the unused ones named
// "unused" with band 0, then 24 slots whose missing entries are all zero. A later entry for the
// same slot wins.
std::string Project(const std::vector<ProjectInput>& inputs,
                    const std::vector<ProjectSlot>& slots) {
  std::string f =
      "[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=1\r\nMinorVersion=3\r\n"
      "Revision=0\r\n[SATELLITE]\r\n";
  for (int n = 0; n < 6; ++n) {
    const ProjectInput in =
        n < static_cast<int>(inputs.size()) ? inputs[n] : ProjectInput{"unused", 0};
    f += "Name_SAT_" + std::to_string(n) + "=" + in.Satellite + "\r\nBand_SAT_" +
         std::to_string(n) + "=" + std::to_string(in.Band) + "\r\n";
  }
  // Raster=0 keeps the first step, MXV316; a test below replaces it to pick another.
  f += "Raster=0\r\n[DATA]\r\n";
  for (int s = 0; s < 24; ++s) {
    ProjectSlot slot{s, 0, 0, 0, 0};
    for (const ProjectSlot& given : slots) {
      if (given.Slot == s) slot = given;
    }
    const std::string n = std::to_string(s);
    f += "LNB_" + n + "=" + std::to_string(slot.Lnb) + "\r\nFREQ_TP" + n + "=" +
         std::to_string(slot.IfFreq) + "\r\nSAT_TP" + n + "=" + std::to_string(slot.SatIndex) +
         "\r\nSFREQ_TP" + n + "=" + std::to_string(slot.SatFreq) + "\r\n";
  }
  return f;
}

// Steps MXV316 (channels 50 MHz apart) and Narrow (20 MHz apart, where 22000 kS/s
// overlap); the satellite Astra (index 2).
class PlanCliTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    std::vector<std::pair<std::string, int>> narrow;
    // Narrow's rows are 20 MHz apart from 1000 MHz, so neighbours carrying 22000 kS/s, 29.7 MHz
    // wide, overlap.
    for (int i = 0; i < 24; ++i) narrow.push_back({std::to_string(1000 + 20 * i), i});
    AddStep("Narrow", "1,2,3,4,5,6,7,8,9,0\r\n", narrow);
    AddSatellite("Astra",
                 "10744\tH\t22000\t5/6\tDVB-S\r\n\tProgramme One\r\n"
                 "10758\tV\t22000\r\n11700\tV\t22000\r\n11778\tV\t27500\r\n12188\tH\t27500\r\n");
    // The IFs follow frequency − 9750 MHz (10758 gives 1008, 10744 gives 994) and both
    // transponders are in the list, so clean.cfg has no finding under MXV316.
    program.Write("clean.cfg", Project({{"Astra", 0}, {"Astra", 1}},
                                       {{0, 1, 1008, 2, 10758}, {1, 2, 994, 2, 10744}}));
    // 11700 on a Vertical High input: the converter receives 1950 + 10600 = 12550 MHz, which is
    // the error band.cfg must give.
    program.Write("band.cfg", Project({{"Astra", 2}}, {{0, 1, 1950, 2, 11700}}));
    // Slot 3 is Ch 4 at 1150 MHz; 11362 has no entry in the list, so only a note results.
    program.Write("notes.cfg", Project({{"user-defined", 1}}, {{3, 1, 1612, 1, 11362}}));
    // A negative major version, which loading must refuse.
    program.Write("bad.cfg", "[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=-1\r\n");
  }

  CliRun Cli(std::vector<std::string> args) { return RunCliOn(program.Path(), std::move(args)); }

  std::string File(const std::string& name) const {
    return (fs::path(program.Path()) / name).string();
  }
};

constexpr const char* kOverlapLine =
    "error: Ch 1 (1000), Ch 2 (1020): their occupied bands overlap by 9.7 MHz (985.15 to "
    "1014.85 MHz and 1005.15 to 1034.85 MHz)\n";

TEST_F(PlanCliTest, PrintsTheFindingsAndTheirCounts) {
  // --lang cz must give the same English text as en. de changes the wording and uses decimal
  // commas, but the count line stays in English.
  const struct {
    std::vector<std::string> Args;  // the project's name last
    int Code;
    std::string Out;
  } cases[] = {
      {{"--lang", "en", "plan", "clean.cfg"}, kExitOk, "errors 0, notes 0\n"},
      {{"--lang", "en", "plan", "--step", "Narrow", "clean.cfg"},
       kExitPlanError,
       std::string(kOverlapLine) + "errors 1, notes 0\n"},
      {{"--lang", "cz", "plan", "--step", "Narrow", "clean.cfg"},
       kExitPlanError,
       std::string(kOverlapLine) + "errors 1, notes 0\n"},
      {{"--lang", "de", "plan", "--step", "Narrow", "clean.cfg"},
       kExitPlanError,
       "error: Ch 1 (1000), Ch 2 (1020): ihre belegten Bänder überlappen sich um 9,7 MHz "
       "(985,15 bis 1014,85 MHz und 1005,15 bis 1034,85 MHz)\nerrors 1, notes 0\n"},
      {{"--lang", "en", "plan", "band.cfg"},
       kExitPlanError,
       "error: Ch 1 (1000): 11700 MHz lies in the low band, but LNB1 is set to Vertical High: "
       "at IF 1950 MHz the converter receives 12550 MHz instead\nerrors 1, notes 0\n"},
      {{"--lang", "en", "plan", "notes.cfg"},
       kExitOk,
       "note: Ch 4 (1150): no symbol rate for 11362 MHz, the width is unknown: not checked for "
       "overlaps\nerrors 0, notes 1\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.Args;
    // Only the last argument is a file name, made absolute here.
    args.back() = File(args.back());
    const CliRun r = Cli(args);
    const std::string trace = ::testing::PrintToString(c.Args);
    EXPECT_EQ(r.Code, c.Code) << trace;
    EXPECT_EQ(r.Out, c.Out) << trace;
    // Findings go to standard output; standard error stays empty even on a plan error.
    EXPECT_EQ(r.Err, "") << trace;
  }
}

// A device file's plan, with the step its sum names or the one chosen.
TEST_F(PlanCliTest, ChecksDeviceFiles) {
  // Converts clean.cfg first, so plan reads a device file and takes its step from the file unless
  // --step is given.
  ASSERT_EQ(Cli({"convert", "--stamp", "1", File("clean.cfg"), File("clean.hex")}).Code, kExitOk);
  // Options may follow the file.
  CliRun r = Cli({"--lang", "en", "plan", File("clean.hex")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_EQ(r.Out, "errors 0, notes 0\n");
  // --step given after the file overrides the file's step, and Narrow brings back the overlap.
  r = Cli({"--lang", "en", "plan", File("clean.hex"), "--step", "Narrow"});
  EXPECT_EQ(r.Code, kExitPlanError) << r.Err;
  EXPECT_EQ(r.Out, std::string(kOverlapLine) + "errors 1, notes 0\n");
}

TEST_F(PlanCliTest, RefusedFileExitsWith1) {
  // Ten zero bytes, too short for a device file.
  program.Write("short.hex", std::string(10, '\0'));
  for (const char* name : {"bad.cfg", "short.hex", "missing.hex", "missing.cfg"}) {
    const CliRun r = Cli({"plan", File(name)});
    EXPECT_EQ(r.Code, kExitFailure) << name;
    EXPECT_EQ(r.Out, "") << name;
    EXPECT_NE(r.Err, "") << name;
  }
}

TEST_F(PlanCliTest, WrongUsageExitsWith2) {
  // Usage errors include an unknown step name, --svg without a file, and --svg on commands that do
  // not take it.
  const std::vector<std::vector<std::string>> cases = {
      {"plan"},
      {"plan", "a.cfg", "b.cfg"},
      {"plan", "--svg"},
      {"plan", "--step", "Nope", File("clean.cfg")},
      {"plan", "--crlf", "a.cfg"},
      {"view", "--svg", "x.svg"},
      {"check", "--svg", "x.svg", "a.hex"}};
  for (const auto& args : cases) {
    const CliRun r = Cli(args);
    EXPECT_EQ(r.Code, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_NE(r.Err.find("usage: mxv316-cli"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
}

// The picture the window draws for the same plan, replacing what was there.
TEST_F(PlanCliTest, SvgWritesThePlanPicture) {
  // Prefilled with 100000 bytes, so the equality below fails if the write only overwrites the
  // start instead of replacing the file.
  program.Write("plan.svg", std::string(100000, 'x'));
  const CliRun r = Cli(
      {"--lang", "de", "plan", "--step", "Narrow", "--svg", File("plan.svg"), File("clean.cfg")});
  EXPECT_EQ(r.Code, kExitPlanError) << r.Err;
  // The form loads the same project and, after mRMxv_Click(1), must draw exactly the bytes the CLI
  // wrote; the German label shows that --lang de reached the picture.
  ASSERT_TRUE(Load(0));
  form->LoadProjectFile(File("clean.cfg"));
  form->mRMxv_Click(1);
  const std::string svg = program.Read("plan.svg");
  EXPECT_EQ(svg, form->CurrentPlanSvg());
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("Überlappung 9,7 MHz"), std::string::npos);

  // A picture that cannot be written: the findings are printed, the exit is 1.
  fs::create_directory(File("folder.svg"));
  // A folder in place of the SVG cannot be written. The findings still print and the error names
  // the path, and the exit is 1 although the plan is clean.
  const CliRun failed = Cli({"plan", "--svg", File("folder.svg"), File("clean.cfg")});
  EXPECT_EQ(failed.Code, kExitFailure);
  EXPECT_EQ(failed.Out, "errors 0, notes 0\n");
  EXPECT_NE(failed.Err.find("folder.svg"), std::string::npos) << failed.Err;
}

// The bundled reference data with the sample plan of the README's picture.
TEST_F(PlanCliTest, BundledSamplePlanHasNoFinding) {
  // The bundled data folder comes from MXV316_TEST_DATA. RunCli is called directly because Cli
  // would point --data at the fixture's folder.
  const char* data = std::getenv("MXV316_TEST_DATA");
  ASSERT_NE(data, nullptr);
  // The IFs follow frequency − 9750: 11156 gives 1406, 10744 gives 994 and 10992 gives 1242, on Ch
  // 1, 7 and 10.
  program.Write("sample.cfg",
                Project({{"Astra 19.2E", 0}, {"Astra 19.2E", 1}, {"Hotbird 13.0E", 0}},
                        {{0, 1, 1406, 2, 11156}, {6, 2, 994, 2, 10744}, {9, 3, 1242, 4, 10992}}));
  std::ostringstream out, err;
  const int code =
      RunCli({"--data", data, "--lang", "en", "plan", File("sample.cfg")}, "mxv316-cli", out, err);
  EXPECT_EQ(code, kExitOk);
  EXPECT_EQ(out.str(), "errors 0, notes 0\n");
  EXPECT_EQ(err.str(), "");
}

// A step without an output for slots 22 and 23 ("--" rows, as MXV316-22's),
// listed after MXV316 and Narrow.
class StepChangeCliTest : public PlanCliTest {
 protected:
  void SetUp() override {
    PlanCliTest::SetUp();
    std::vector<std::pair<std::string, int>> gapped;
    // Rows 22 and 23 get "--" instead of an output; the rest are 50 MHz apart like MXV316.
    for (int i = 0; i < 24; ++i)
      gapped.push_back({i < 22 ? std::to_string(1000 + 50 * i) : "--", i});
    AddStep("Short", "1,2,3,4,5,6,7,8,9,0\r\n", gapped);
    // Slot 23 sits on a row that Short leaves without output, so switching full.cfg to Short drops
    // Ch 24.
    program.Write("full.cfg",
                  Project({{"Astra", 1}}, {{0, 1, 994, 2, 10744}, {23, 1, 994, 2, 10744}}));
  }
};

// Changing the step never drops a channel without saying so.
TEST_F(StepChangeCliTest, NamesOrRefusesWhatTheStepDrops) {
  const std::string dropped = "Ch 24 (2150)";
  const struct {
    std::vector<std::string> Args;  // "IN" and "OUT" stand for full.cfg and the output
    int Code;
    std::string Err;  // what standard error holds
    bool Written;
  } cases[] = {
      {{"convert", "--step", "Short", "IN", "OUT"},
       kExitFailure,
       "mxv316-cli: the frequency step Short has no output for " + dropped +
           "; --drop-unmapped removes them\n",
       false},
      {{"export", "--step", "Short", "IN", "OUT"},
       kExitFailure,
       "mxv316-cli: the frequency step Short has no output for " + dropped +
           "; --drop-unmapped removes them\n",
       false},
      {{"convert", "--step", "Short", "--drop-unmapped", "IN", "OUT"},
       kExitOk,
       "mxv316-cli: the frequency step Short removes " + dropped + "\n",
       true},
      {{"export", "--drop-unmapped", "--step", "Short", "IN", "OUT"},
       kExitOk,
       "mxv316-cli: the frequency step Short removes " + dropped + "\n",
       true},
      {{"view", "--step", "Short", "IN"},
       kExitOk,
       "mxv316-cli: the frequency step Short removes " + dropped + "\n",
       false},
      // The file's own step drops nothing.
      {{"convert", "--step", "MXV316", "IN", "OUT"}, kExitOk, "", true},
  };
  for (const auto& c : cases) {
    // Each case removes its output first, so the existence check reflects only this run; export
    // writes RTF, convert a project.
    const std::string out = File(c.Args[0] == "export" ? "out.rtf" : "out.cfg");
    fs::remove(out);
    std::vector<std::string> args = c.Args;
    // Replaces the IN and OUT markers with real paths and leaves every other argument as it is.
    for (std::string& a : args) a = a == "IN" ? File("full.cfg") : a == "OUT" ? out : a;
    const CliRun r = Cli(args);
    const std::string trace = ::testing::PrintToString(c.Args);
    EXPECT_EQ(r.Code, c.Code) << trace << r.Err;
    EXPECT_EQ(r.Err, c.Err) << trace;
    EXPECT_EQ(fs::exists(out), c.Written) << trace;
  }
  // What was kept and what was dropped.
  ASSERT_EQ(
      Cli({"convert", "--step", "Short", "--drop-unmapped", File("full.cfg"), File("dropped.cfg")})
          .Code,
      kExitOk);
  // Slot 0 survives the drop while slot 23 is zeroed, with both LNB and IF set to 0.
  EXPECT_NE(program.Read("dropped.cfg").find("LNB_0=1\r\nFREQ_TP0=994"), std::string::npos);
  EXPECT_NE(program.Read("dropped.cfg").find("LNB_23=0\r\nFREQ_TP23=0"), std::string::npos);

  // The check keeps the channel and says what the converter would get.
  const CliRun plan = Cli({"--lang", "en", "plan", "--step", "Short", File("full.cfg")});
  // plan does not drop the channel: it reports Ch 24, shown as "--", as an error instead.
  EXPECT_EQ(plan.Code, kExitPlanError);
  EXPECT_EQ(plan.Out,
            "error: Ch 24 (--): this row has no output frequency: the converter is given the "
            "transponder but puts it out on no channel\nerrors 1, notes 0\n");
  EXPECT_EQ(plan.Err, "");
}

// A project whose slot sits under a row without output, as saved: the check
// sees the slot the device file gets.
TEST_F(StepChangeCliTest, ASlotWithoutOutputIsAnError) {
  std::string project = Project({{"Astra", 1}}, {{22, 1, 994, 2, 10744}});
  // "Raster=0" is eight characters; Raster=2 selects Short, the third listed step, under which
  // slot 22 (Ch 23) has no output.
  project.replace(project.find("Raster=0"), 8, "Raster=2");
  program.Write("gap.cfg", project);
  const CliRun r = Cli({"--lang", "en", "plan", File("gap.cfg")});
  EXPECT_EQ(r.Code, kExitPlanError);
  EXPECT_EQ(r.Out,
            "error: Ch 23 (--): this row has no output frequency: the converter is given the "
            "transponder but puts it out on no channel\nerrors 1, notes 0\n");
}

// The IF as the device file gets it.
TEST_F(PlanCliTest, IfsTheDeviceFileCannotHoldAreRefused) {
  // Every IF gives a plan error, but convert refuses only 32767 and -1. Each file that is written
  // must read back with view. 996 is 2 MHz off the 994 that 10744 − 9750 gives.
  const struct {
    int IfFreq;
    bool Converted;
    std::string Finding;
  } cases[] = {
      {32767, false, "error: Ch 1 (1000): the IF 32767 MHz lies outside 950 to 2150 MHz"},
      {-1, false, "error: Ch 1 (1000): the IF -1 MHz lies outside 0 to 65535 MHz"},
      {5000, true, "error: Ch 1 (1000): the IF 5000 MHz lies outside 950 to 2150 MHz"},
      {996, true, "error: Ch 1 (1000): the IF 996 MHz does not fit 10744 MHz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.IfFreq);
    program.Write("if.cfg", Project({{"Astra", 1}}, {{0, 1, c.IfFreq, 2, 10744}}));
    const CliRun plan = Cli({"--lang", "en", "plan", File("if.cfg")});
    EXPECT_EQ(plan.Code, kExitPlanError);
    EXPECT_NE(plan.Out.find(c.Finding), std::string::npos) << plan.Out;
    // Removed first, so the existence check sees only this conversion.
    fs::remove(File("if.hex"));
    const CliRun convert = Cli({"convert", File("if.cfg"), File("if.hex")});
    EXPECT_EQ(convert.Code, c.Converted ? kExitOk : kExitFailure) << convert.Err;
    EXPECT_EQ(fs::exists(File("if.hex")), c.Converted);
    // What is written reads back.
    if (c.Converted) {
      EXPECT_EQ(Cli({"view", File("if.hex")}).Code, kExitOk);
    }
  }
}

TEST_F(PlanCliTest, FreeListsTheRoomOfEachFreeChannel) {
  // Ch 2 at 1050 ends at 1064.85 MHz, leaving Ch 3 35.15 MHz per side: 70.3 / 1.35 gives 52074
  // kS/s. Ch 4 has 85.15 MHz per side: 170.3 / 1.35 gives 126148 kS/s.
  const CliRun r = Cli({"--lang", "de", "plan", "--free", File("clean.cfg")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  // Ch 1 and 2 hold 22000 kS/s (29.7 MHz); Ch 3 is 50 MHz from Ch 2.
  EXPECT_EQ(r.Out.substr(0, r.Out.find('\n', r.Out.find("Ch 4")) + 1),
            "free: Ch 3 (1100): up to 52074 kS/s\nfree: Ch 4 (1150): up to 126148 kS/s\n");
  EXPECT_TRUE(r.Out.ends_with("free: Ch 24 (2150): up to 74074 kS/s\nerrors 0, notes 0\n"))
      << r.Out;
  // Without --free, no free lines appear.
  EXPECT_EQ(Cli({"plan", File("clean.cfg")}).Out.find("free:"), std::string::npos);
}

// What a list says about a slot, and one transponder through two inputs.
TEST_F(PlanCliTest, NamesTheTransponderMeantAndOneReachedTwice) {
  // Ch 1 asks for 10743, 1 MHz off the list's 10744. Ch 3 and Ch 5 reach 10744 H through inputs 1
  // and 2, and input 3 names a list that is not installed.
  program.Write("near.cfg",
                Project({{"Astra", 1}, {"Astra", 1}, {"Astra 28.2E", 0}},
                        {{0, 1, 993, 2, 10743}, {2, 1, 994, 2, 10744}, {4, 2, 994, 2, 10744}}));
  const CliRun r = Cli({"--lang", "en", "plan", File("near.cfg")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_EQ(r.Out,
            "note: LNB3: the list of \"Astra 28.2E\" is not installed: the input counts as "
            "\"user-defined\"\n"
            "note: Ch 1 (1000): 10743 MHz: the list has 10744 H 22000\n"
            "note: Ch 1 (1000): no symbol rate for 10743 MHz, the width is unknown: not checked "
            "for overlaps\n"
            "note: Ch 3 (1100), Ch 5 (1200): carry the same transponder (Astra, 10744 MHz H) "
            "through LNB1 and LNB2\n"
            "errors 0, notes 4\n");
  EXPECT_EQ(r.Err, "");
}

// A user-defined slot of a project shows its input's band, as its device file does.
TEST_F(PlanCliTest, UserDefinedSlotsShowTheirInputsBand) {
  // Band 2 shows as Vertical High; 12050 − 10600 = 1450 is the IF given.
  program.Write("vh.cfg", Project({{"user-defined", 2}}, {{0, 1, 1450, 1, 12050}}));
  ASSERT_EQ(Cli({"convert", "--stamp", "1", File("vh.cfg"), File("vh.hex")}).Code, kExitOk);
  // The project and its converted device file must describe the slot the same way.
  for (const char* name : {"vh.cfg", "vh.hex"}) {
    const CliRun r = Cli({"view", File(name)});
    EXPECT_NE(r.Out.find("Transponder frequency 12050 MHz --  Vertical High"), std::string::npos)
        << name << r.Out;
  }
}

// The real program's exit code and output.
TEST_F(PlanCliTest, RealProgramExitsWith3OnAnError) {
  // Runs the built binary as a separate process, so the exit status checked is the process's own
  // rather than RunCli's return value.
  const ProgramRun run = RunProgram(
      MXV316_CLI_PATH,
      {"--data", program.Path(), "--lang", "en", "plan", "--step", "Narrow", File("clean.cfg")});
  EXPECT_EQ(run.Code, kExitPlanError) << run.Err;
  EXPECT_EQ(run.Out, std::string(kOverlapLine) + "errors 1, notes 0\n");
}

}  // namespace
}  // namespace mxv::test
