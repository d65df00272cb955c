// autoplan on the command line: the plan written, the report, the exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_app.h"
#include "cli_in_process.h"
#include "support/form_fixture.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// Step MXV316 (1000 + 50 n); Astra with programmes in both bands, Hotbird with one.
class AutoplanCliTest : public FormTest {
 protected:
  // Channels are numbered from 1000 MHz in steps of 50. Astra has two low-band transponders and
  // one high-band transponder, and Hotbird has one.
  void SetUp() override {
    AddDefaultStep();
    AddSatellite("Astra",
                 "# Astra\r\n"
                 "10744\tH\t22000\t5/6\tDVB-S\r\n\tZDF\r\n\tZDFinfo\r\n"
                 "11494\tH\t22000\r\n\tDas Erste HD\r\n\tarte HD\r\n"
                 "12188\tH\t27500\r\n\tRTL Television\r\n\tSuper RTL\r\n");
    AddSatellite("Hotbird", "11034\tV\t27500\r\n\tTRT 1\r\n\tTRT Haber\r\n");
  }

  CliRun Cli(std::vector<std::string> args) { return RunCliOn(program.Path(), std::move(args)); }
  std::string File(const std::string& name) const {
    return (fs::path(program.Path()) / name).string();
  }
};

// Six wanted entries: three from the file and three from the arguments, with ZDF named twice. Both
// ZDF entries count as placed but share one channel, so 5 of 6 are placed. Astra low, Astra high
// and Hotbird take 3 inputs.
TEST_F(AutoplanCliTest, WritesThePlanAndReportsEachChannelAndName) {
  // The file has a byte order mark, a comment line, a blank line and a padded lower-case name. The
  // report still finds "Super RTL".
  program.Write("wanted.txt",
                "\xEF\xBB\xBF# for the hotel\r\nTRT 1\r\n\r\n  super rtl  \r\nZDF\r\n");
  const CliRun r = Cli({"autoplan", "--out", File("hotel.cfg"), "--wanted", File("wanted.txt"),
                        "Das Erste HD", "Nowhere", "ZDF"});
  // A name that cannot be placed gives kExitPlanError but writes nothing to standard error. Its
  // line goes in the report.
  EXPECT_EQ(r.Code, kExitPlanError) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out,
            "Ch 1 (1000): LNB 1 Astra Horizontal Low 10744 H 22000: ZDF\n"
            "Ch 2 (1050): LNB 1 Astra Horizontal Low 11494 H 22000: Das Erste HD\n"
            "Ch 3 (1100): LNB 2 Astra Horizontal High 12188 H 27500: Super RTL\n"
            "Ch 4 (1150): LNB 3 Hotbird Vertical Low 11034 V 27500: TRT 1\n"
            "not placed: Nowhere: unknown\n"
            "placed 5 of 6, transponders 4, inputs 3\n");
  // The plan written passes the check.
  const CliRun check = Cli({"--lang", "en", "plan", File("hotel.cfg")});
  EXPECT_EQ(check.Code, kExitOk) << check.Out;
  EXPECT_EQ(check.Out, "errors 0, notes 0\n");

  // All placed: exit 0; a device file by its name.
  const CliRun all = Cli({"autoplan", "--out", File("hotel.hex"), "arte hd"});
  EXPECT_EQ(all.Code, kExitOk) << all.Err;
  EXPECT_EQ(all.Out,
            "Ch 1 (1000): LNB 1 Astra Horizontal Low 11494 H 22000: arte HD\n"
            "placed 1 of 1, transponders 1, inputs 1\n");
  // A name ending in .hex gets a device file, which is 378 bytes.
  EXPECT_EQ(fs::file_size(File("hotel.hex")), 378u);
}

// ZDFinfo shares the 10744 H transponder with the base's ZDF and is reported on Ch 1. The totals
// of 2 transponders and 2 inputs include the base's.
TEST_F(AutoplanCliTest, ABaseStaysAndCounts) {
  ASSERT_EQ(Cli({"autoplan", "--out", File("base.cfg"), "ZDF"}).Code, kExitOk);
  const CliRun r = Cli({"autoplan", "--base", File("base.cfg"), "--out", File("more.cfg"),
                        "zdfinfo", "TRT 1", "ambiguous", "TRT"});
  EXPECT_EQ(r.Code, kExitPlanError);
  EXPECT_EQ(r.Out,
            "Ch 1 (1000): LNB 1 Astra Horizontal Low 10744 H 22000: ZDFinfo\n"
            "Ch 2 (1050): LNB 2 Hotbird Vertical Low 11034 V 27500: TRT 1\n"
            "not placed: ambiguous: unknown\n"
            "not placed: TRT: ambiguous (TRT 1, TRT Haber)\n"
            "placed 2 of 4, transponders 2, inputs 2\n");
}

// With --sat only Hotbird's list is searched, so ZDF is unknown.
TEST_F(AutoplanCliTest, SatLimitsTheListsConsidered) {
  const CliRun r = Cli({"autoplan", "--sat", "Hotbird", "--out", File("h.cfg"), "TRT 1", "ZDF"});
  EXPECT_EQ(r.Code, kExitPlanError);
  EXPECT_NE(r.Out.find("not placed: ZDF: unknown\n"), std::string::npos) << r.Out;
}

// Argument faults exit with kExitUsage and file faults with kExitFailure. Each case writes to
// standard error and never creates out.cfg.
TEST_F(AutoplanCliTest, Refusals) {
  const struct {
    std::vector<std::string> Args;
    int Code;
  } cases[] = {
      {{"autoplan", "ZDF"}, kExitUsage},           // no --out
      {{"autoplan", "--out", "OUT"}, kExitUsage},  // nothing wanted
      {{"autoplan", "--out", "OUT", "--step", "Nope", "ZDF"}, kExitUsage},
      {{"autoplan", "--out", "OUT", "--sat", "Nowhere", "ZDF"}, kExitFailure},
      {{"autoplan", "--out", "OUT", "--wanted", "MISSING"}, kExitFailure},
      {{"autoplan", "--out", "OUT", "--base", "MISSING.cfg", "ZDF"}, kExitFailure},
      {{"autoplan", "--out", "FOLDER", "ZDF"}, kExitFailure},
  };
  // A folder named like a project file, so the FOLDER case targets a path that cannot be written
  // as a file.
  fs::create_directory(File("folder.cfg"));
  for (const auto& c : cases) {
    std::vector<std::string> args = c.Args;
    for (std::string& a : args) {
      // Placeholders become paths in the program folder, so every case writes to the same out.cfg
      // that is checked below.
      if (a == "OUT") a = File("out.cfg");
      if (a == "MISSING" || a == "MISSING.cfg") a = File(a);
      if (a == "FOLDER") a = File("folder.cfg");
    }
    const CliRun r = Cli(args);
    EXPECT_EQ(r.Code, c.Code) << ::testing::PrintToString(c.Args) << r.Err;
    EXPECT_NE(r.Err, "") << ::testing::PrintToString(c.Args);
    EXPECT_FALSE(fs::exists(File("out.cfg"))) << ::testing::PrintToString(c.Args);
  }
}

}  // namespace
}  // namespace mxv::test
