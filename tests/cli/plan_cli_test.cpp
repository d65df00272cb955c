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
  int Band;
};

// A slot of a project: device slot, LNB, IF, satellite index, satellite frequency.
struct ProjectSlot {
  int Slot;
  int Lnb;
  int IfFreq;
  int SatIndex;
  int SatFreq;
};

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
    for (int i = 0; i < 24; ++i) narrow.push_back({std::to_string(1000 + 20 * i), i});
    AddStep("Narrow", "1,2,3,4,5,6,7,8,9,0\r\n", narrow);
    AddSatellite("Astra",
                 "10744\tH\t22000\t5/6\tDVB-S\r\n\tProgramme One\r\n"
                 "10758\tV\t22000\r\n11700\tV\t22000\r\n11778\tV\t27500\r\n12188\tH\t27500\r\n");
    program.Write("clean.cfg", Project({{"Astra", 0}, {"Astra", 1}},
                                       {{0, 1, 1008, 2, 10758}, {1, 2, 994, 2, 10744}}));
    program.Write("band.cfg", Project({{"Astra", 2}}, {{0, 1, 1950, 2, 11700}}));
    program.Write("notes.cfg", Project({{"user-defined", 1}}, {{3, 1, 1612, 1, 11362}}));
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
    args.back() = File(args.back());
    const CliRun r = Cli(args);
    const std::string trace = ::testing::PrintToString(c.Args);
    EXPECT_EQ(r.Code, c.Code) << trace;
    EXPECT_EQ(r.Out, c.Out) << trace;
    EXPECT_EQ(r.Err, "") << trace;
  }
}

// A device file's plan, with the step its sum names or the one chosen.
TEST_F(PlanCliTest, ChecksDeviceFiles) {
  ASSERT_EQ(Cli({"convert", "--stamp", "1", File("clean.cfg"), File("clean.hex")}).Code, kExitOk);
  // Options may follow the file.
  CliRun r = Cli({"--lang", "en", "plan", File("clean.hex")});
  EXPECT_EQ(r.Code, kExitOk) << r.Err;
  EXPECT_EQ(r.Out, "errors 0, notes 0\n");
  r = Cli({"--lang", "en", "plan", File("clean.hex"), "--step", "Narrow"});
  EXPECT_EQ(r.Code, kExitPlanError) << r.Err;
  EXPECT_EQ(r.Out, std::string(kOverlapLine) + "errors 1, notes 0\n");
}

TEST_F(PlanCliTest, RefusedFileExitsWith1) {
  program.Write("short.hex", std::string(10, '\0'));
  for (const char* name : {"bad.cfg", "short.hex", "missing.hex", "missing.cfg"}) {
    const CliRun r = Cli({"plan", File(name)});
    EXPECT_EQ(r.Code, kExitFailure) << name;
    EXPECT_EQ(r.Out, "") << name;
    EXPECT_NE(r.Err, "") << name;
  }
}

TEST_F(PlanCliTest, WrongUsageExitsWith2) {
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
  program.Write("plan.svg", std::string(100000, 'x'));
  const CliRun r = Cli(
      {"--lang", "de", "plan", "--step", "Narrow", "--svg", File("plan.svg"), File("clean.cfg")});
  EXPECT_EQ(r.Code, kExitPlanError) << r.Err;
  ASSERT_TRUE(Load(0));
  form->LoadProjectFile(File("clean.cfg"));
  form->mRMxv_Click(1);
  const std::string svg = program.Read("plan.svg");
  EXPECT_EQ(svg, form->CurrentPlanSvg());
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("Überlappung 9,7 MHz"), std::string::npos);

  // A picture that cannot be written: the findings are printed, the exit is 1.
  fs::create_directory(File("folder.svg"));
  const CliRun failed = Cli({"plan", "--svg", File("folder.svg"), File("clean.cfg")});
  EXPECT_EQ(failed.Code, kExitFailure);
  EXPECT_EQ(failed.Out, "errors 0, notes 0\n");
  EXPECT_NE(failed.Err.find("folder.svg"), std::string::npos) << failed.Err;
}

// The bundled reference data with the sample plan of the README's picture.
TEST_F(PlanCliTest, BundledSamplePlanHasNoFinding) {
  const char* data = std::getenv("MXV316_TEST_DATA");
  ASSERT_NE(data, nullptr);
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

// The real program's exit code and output.
TEST_F(PlanCliTest, RealProgramExitsWith3OnAnError) {
  const ProgramRun run = RunProgram(
      MXV316_CLI_PATH,
      {"--data", program.Path(), "--lang", "en", "plan", "--step", "Narrow", File("clean.cfg")});
  EXPECT_EQ(run.Code, kExitPlanError) << run.Err;
  EXPECT_EQ(run.Out, std::string(kOverlapLine) + "errors 1, notes 0\n");
}

}  // namespace
}  // namespace mxv::test
