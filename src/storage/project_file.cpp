#include "storage/project_file.h"

#include <cmath>

#include "platform/app_error.h"
#include "platform/classic_number.h"
#include "platform/cp1252.h"
#include "platform/file.h"
#include "platform/profile_file.h"
#include "platform/program_version.h"
#include "storage/cls_ini.h"

namespace mxv {
namespace {

constexpr const char* kSource = "MXV316_Configtool";
constexpr int kBands = 4;
// The run-time's own numbers for a selection the lists cannot take.
constexpr int kErrSubscript = 9;
constexpr int kErrInvalidProperty = 380;

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

ProjectContent ProjectContentOf(const Plan& plan) {
  ProjectContent content;
  content.Inputs = plan.Inputs;
  content.Step = plan.Step;
  content.Slots = plan.Table;
  for (ChannelEntry& e : content.Slots) e.BandIndex = 0;
  return content;
}

bool IsProjectPath(const std::string& path) {
  return path.size() >= 4 && UpperCp1252(path.substr(path.size() - 4)) == ".CFG";
}

ProjectContent ReadProjectFile(const std::string& path,
                               const std::vector<std::string>& satelliteNames, int stepCount) {
  // A file that is not there, is no file or cannot be read is said to be so,
  // not taken for a file of another kind.
  File::Open(path, File::Mode::kRead).Close();
  clsIni ini;
  ini.SetPath(path);
  const auto read = [&ini](const std::string& key) {
    ini.SetKey(key);
    return ini.Value();
  };
  ProjectContent content;

  ini.SetSection("VERSION-CONTROL");
  if (read("ConfigName") != kProjectConfigName) {
    throw AppError(kErrWrongConfig, "Main Form",
                   "Wrong Config-File-Format. File-Type not supported.\r\nReading aborted.");
  }
  for (const char* key : {"MajorVersion", "MinorVersion"}) {
    if (ClassicToInt16(read(key), kSource) < 0) {
      throw AppError(kErrOldConfig, "Main Form",
                     "You are trying to open a too old Config-File.\r\nThis type of File is not "
                     "more supported.\r\nReading aborted.");
    }
  }

  ini.SetSection("SATELLITE");
  for (int n = 0; n < kLnbInputs; ++n) {
    const std::string name = read(Numbered("Name_SAT_", n));
    const int band = ClassicToInt16(read(Numbered("Band_SAT_", n)), kSource);
    if (band < 0 || band >= kBands) {
      throw AppError(kErrInvalidProperty, kSource, "Invalid property value");
    }
    content.Inputs[n] = InputNamed(satelliteNames, name, band);
  }
  const double step = std::nearbyint(ClassicLeadingNumber(read("Raster")));
  if (!(step >= 0 && step < static_cast<double>(stepCount))) {
    throw AppError(kErrSubscript, kSource, "Subscript out of range");
  }
  content.Step = static_cast<int>(step);

  ini.SetSection("DATA");
  for (int s = 0; s < kSlotCount; ++s) {
    ChannelEntry& e = content.Slots[s];
    e.Lnb = ClassicToByte(read(Numbered("LNB_", s)), kSource);
    e.IfFreq = ClassicToInt16(read(Numbered("FREQ_TP", s)), kSource);
    e.SatIndex = ClassicToInt16(read(Numbered("SAT_TP", s)), kSource);
    e.SatFreq = ClassicToInt16(read(Numbered("SFREQ_TP", s)), kSource);
    // A slot goes with its input: the input's name, not the satellite's
    // place in the listing when the project was saved, which lists added
    // since have moved. No project keeps a band per slot: the input's.
    const int input = LnbInputIndex(e.Lnb);
    if (input < 0) continue;
    e.SatIndex = static_cast<std::int16_t>(
        SatelliteIndexOf(satelliteNames, content.Inputs[input].Satellite));
    e.BandIndex = static_cast<std::int16_t>(content.Inputs[input].Band);
  }
  return content;
}

void WriteProjectFile(const std::string& path, const ProjectContent& content) {
  // The keys go into the file's current content in memory, with the profile
  // functions' own rules, and the file is replaced once: a failure keeps the
  // old file whole, and a refused write is reported, not taken for success.
  ChangeProfileFile(path, [&content](ProfileText& file) {
    std::string section;
    const auto put = [&](const std::string& key, const std::string& value) {
      file.Write(section, key, Utf8ToCp1252(value));
    };
    section = "VERSION-CONTROL";
    put("ConfigName", kProjectConfigName);
    put("MajorVersion", std::to_string(kProgramMajor));
    put("MinorVersion", std::to_string(kProgramMinor));
    put("Revision", std::to_string(kProgramRevision));
    section = "SATELLITE";
    for (int n = 0; n < kLnbInputs; ++n) {
      put(Numbered("Name_SAT_", n), content.Inputs[n].Satellite);
      put(Numbered("Band_SAT_", n), std::to_string(content.Inputs[n].Band));
    }
    if (content.Step >= 0) put("Raster", std::to_string(content.Step));
    section = "DATA";
    for (int s = 0; s < kSlotCount; ++s) {
      const ChannelEntry& e = content.Slots[s];
      put(Numbered("LNB_", s), std::to_string(e.Lnb));
      put(Numbered("FREQ_TP", s), std::to_string(e.IfFreq));
      put(Numbered("SAT_TP", s), std::to_string(e.SatIndex));
      put(Numbered("SFREQ_TP", s), std::to_string(e.SatFreq));
    }
  });
}

}  // namespace mxv
