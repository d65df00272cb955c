// Every DVB-S scan table of the installed dtv-scan-tables package, imported into
// a data folder without lists, gives a list that the program loads and whose
// first transponder the view describes.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_app.h"
#include "devicefile/device_file.h"
#include "support/form_fixture.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// The package's folder, as the system the test runs on names it.
constexpr const char* kScanTables = MXV316_SCAN_TABLES;

struct CliResult {
  int Code;
  std::string Out;
  std::string Err;
};

class ScanTablesTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    fs::create_directory(fs::path(program.Path()) / "Channellists");
  }
  CliResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data", program.Path()});
    std::ostringstream out, err;
    const int code = RunCli(args, "mxv316-cli", out, err);
    return {code, out.str(), err.str()};
  }
};

// The first transponder line of a list: frequency and polarisation.
std::pair<int, char> FirstTransponder(const std::string& list) {
  std::istringstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '\t') continue;
    return {std::stoi(line.substr(0, line.find('\t'))), line[line.find('\t') + 1]};
  }
  return {0, '?'};
}

TEST_F(ScanTablesTest, EveryKuBandTableImportsAndDescribesItsFirstTransponder) {
  ASSERT_TRUE(fs::is_directory(kScanTables))
      << kScanTables << " is missing: install dtv-scan-tables (scripts/install-deps.sh)";
  int kuTables = 0;
  for (const auto& entry : fs::directory_iterator(kScanTables)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const CliResult imported = Cli({"import", entry.path().string()});
    ASSERT_EQ(imported.Code, kExitOk) << imported.Err;
    const auto [mhz, pol] = FirstTransponder(program.Read("Channellists/" + name + ".txt"));
    if (mhz == 0) continue;  // nothing in the Ku band of linear LNBs
    ++kuTables;
    ASSERT_GE(mhz, 10700);
    ASSERT_LE(mhz, 12750);
    const bool high = mhz >= 11700;
    DeviceFilePlan plan;
    plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    for (auto& n : plan.SatelliteNames) n = "unused";
    plan.SatelliteNames[0] = name;
    plan.BandIndexes = {(pol == 'H' ? 1 : 0) + (high ? 2 : 0), 0, 0, 0, 0, 0};
    plan.Channels[0] = {1, static_cast<std::int16_t>(mhz - (high ? 10600 : 9750))};
    program.Write("plan.hex", EncodeDeviceFile(plan));
    const CliResult view = Cli({"view", (fs::path(program.Path()) / "plan.hex").string()});
    ASSERT_EQ(view.Code, kExitOk) << view.Err;
    const std::string described = name + "\t\t" + std::to_string(mhz) + "\t" + pol + "\t";
    EXPECT_NE(view.Out.find(described), std::string::npos) << view.Out;
    EXPECT_EQ(view.Out.find("not found"), std::string::npos) << view.Out;
  }
  EXPECT_GT(kuTables, 100);
}

}  // namespace
}  // namespace mxv::test
