// check: what a device file holds and whether the tool accepts it.
#include <cstdint>
#include <cstdio>

#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/plan_session.h"
#include "core/reference_data.h"
#include "devicefile/device_file.h"
#include "devicefile/device_plan.h"
#include "platform/app_error.h"
#include "platform/program_folder.h"

namespace mxv::cli {
namespace {

std::string Hex(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFF);
  return buf;
}

// A text taken from the file, in double quotes, so that any byte keeps the
// output one line per field: backslash, quote and control bytes are escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The name of the step the load command would leave selected (the last one
// whose sum matches), or "" when none does.
std::string MatchingStep(const std::string& folder, int stepSum) {
  const std::vector<std::string> names = ListStepNames(folder);
  RasterTable steps;
  for (const std::string& name : names) steps.push_back(ReadRasFile(RasPath(folder, name)));
  const std::vector<int> matching = MatchingSteps(stepSum, steps);
  return matching.empty() ? std::string() : names[matching.back()];
}

}  // namespace

// Prints what a device file holds, one "Key: value" line per field, then one
// "Problem:" line per reason the load command or the checksum refuses it.
int RunCheck(const Options& o, const Io& io) {
  std::ostream& out = io.Out;
  std::ostream& err = io.Err;
  const std::string folder = ResolveProgramFolder(o.Data, io.Argv0);
  const std::string& path = o.Files[0];
  std::string bytes;
  std::int64_t size = 0;
  try {
    bytes = ReadDeviceFileBytes(path, &size);
  } catch (const AppError& e) {
    err << e.Number() << ": " << e.Description() << "\n";
    return kExitFailure;
  }
  out << "File: " << path << "\n";
  out << "Size: " << size << " bytes\n";
  if (bytes.empty()) {
    out << "Problem: Wrong file size " << size << " bytes, expected " << kDeviceFileSize << ".\n";
    out << "Result: refused\n";
    return kExitFailure;
  }
  const DecodeResult decoded = DecodeDeviceFile(bytes);
  if (decoded.Problem != DeviceFileProblem::kNone) {
    out << "Problem: " << decoded.Message << "\n";
    out << "Result: refused\n";
    return kExitFailure;
  }
  const DeviceFileContent& c = decoded.Content;
  std::vector<std::string> problems;
  out << "Identification: " << Quoted(c.Identification) << "\n";
  out << "Version: " << int(c.Version.Major) << "." << int(c.Version.Minor) << "."
      << int(c.Version.Revision) << "\n";
  out << "Stamp: " << (c.Stamp >= 0 ? std::to_string(c.Stamp) : std::string("none")) << "\n";
  for (int k = 0; k < kLnbInputCount; ++k) {
    out << "LNB" << k + 1 << ": " << BandName(c.BandIndexes[k]) << " "
        << Quoted(c.SatelliteNames[k]) << "\n";
  }
  for (int s = 0; s < kChannelSlotCount; ++s) {
    const DeviceChannelItem& item = c.Channels[s];
    out << "Slot " << s << ": ";
    if (item.Lnb == 0) {
      out << "free";
      if (item.IfFreq != 0) out << " IF " << item.IfFreq << " MHz";
    } else {
      out << "LNB" << int(item.Lnb) << " IF " << item.IfFreq << " MHz";
    }
    out << "\n";
  }
  for (const int s : SlotsOutOfRange(c)) {
    problems.push_back("satellite frequency of slot " + std::to_string(s) + " out of range");
  }
  out << "Step values:";
  for (std::int16_t v : c.StepValues) out << " " << v;
  out << "\nStep sum: " << c.StepSum << "\n";
  std::string match;
  try {
    match = MatchingStep(folder, c.StepSum);
  } catch (const ReferenceDataError& e) {
    err << WithLf(e.what()) << "\n";
    return kExitFailure;
  }
  out << "Matching step: " << (match.empty() ? std::string("none") : Quoted(match)) << "\n";
  if (match.empty()) problems.push_back("no frequency step matches the step sum");
  out << "Checksum: " << Hex(c.Checksum);
  if (c.ChecksumOk) {
    out << " ok\n";
  } else {
    out << " wrong, expected " << Hex(c.ExpectedChecksum) << "\n";
    problems.push_back("checksum wrong");
  }
  for (const std::string& p : problems) out << "Problem: " << p << "\n";
  out << "Result: " << (problems.empty() ? "accepted" : "refused") << "\n";
  return problems.empty() ? kExitOk : kExitFailure;
}

}  // namespace mxv::cli
