/*
 * Maps a Plan onto the device file and a decoded file back onto a Plan. EncodePlanFile builds a
 * DeviceFilePlan, encodes it, and then decodes its own bytes, so a save throws AppError whenever a
 * load would refuse the result. A load calls AcceptDeviceFile, which decodes the bytes, checks
 * every slot's frequency and finds the matching steps, all before ApplyDeviceFile touches the
 * plan. SourceInput gives both directions the same rule for which input's band a slot uses.
 */
#include "devicefile/device_plan.h"

#include <algorithm>
#include <cstdint>

#include "platform/app_error.h"

namespace mxv {
namespace {

// A free slot, and an LNB the converter lacks, go by the first input.
int SourceInput(int lnb) { return std::max(LnbInputIndex(lnb), 0); }

}  // namespace

// Copies the table slot by slot, the step's nine values, each input's satellite name and band, and
// the stamp. Nothing is checked here; EncodeDeviceFile does the checking.
DeviceFilePlan DeviceFilePlanOf(const Plan& plan, const RasterRow& step, int stamp) {
  DeviceFilePlan file;
  for (int s = 0; s < kSlotCount; ++s) {
    file.Channels[s] = DeviceChannelItem{plan.Table[s].Lnb, plan.Table[s].IfFreq};
  }
  for (int j = 0; j < kStepValueCount; ++j) file.StepValues[j] = step.Values[j];
  for (int k = 0; k < kLnbInputs; ++k) {
    file.SatelliteNames[k] = plan.Inputs[k].Satellite;
    file.BandIndexes[k] = plan.Inputs[k].Band;
  }
  file.Stamp = stamp;
  return file;
}

std::string EncodePlanFile(const Plan& plan, const RasterRow& step, int stamp) {
  std::string bytes;
  try {
    bytes = EncodeDeviceFile(DeviceFilePlanOf(plan, step, stamp));
  } catch (const std::exception& e) {
    // Any exception from encoding, such as DevicePlanProblem's refusal or a range error from the
    // byte helpers, becomes a single AppError carrying its text.
    throw AppError(kErrBadDeviceFile, "Main Form", e.what());
  }
  // Never a file this program would refuse to read back.
  const DecodeResult decoded = DecodeDeviceFile(bytes);
  // A refused decode leaves Content at its defaults, so the negative-IfFreq loop below is what
  // names a slot whose word the decoder would refuse.
  std::vector<int> out = SlotsOutOfRange(decoded.Content);
  for (int s = 0; s < kSlotCount; ++s) {
    if (plan.Table[s].IfFreq < 0) out.push_back(s);  // read back as a word above 32767
  }
  if (!out.empty()) {
    // The lowest slot is reported, whether it came from the range check or from the negative
    // check.
    const int s = *std::min_element(out.begin(), out.end());
    throw AppError(kErrOverflow, "Main Form/Save",
                   "Overflow: IF frequency " + std::to_string(plan.Table[s].IfFreq) + " of slot " +
                       std::to_string(s) + " does not fit the device file.");
  }
  // This runs after the overflow check, so a negative IfFreq is reported as an overflow rather
  // than as a bad word.
  if (decoded.Problem != DeviceFileProblem::kNone) {
    throw AppError(kErrBadDeviceFile, "Main Form/Save", decoded.Message);
  }
  return bytes;
}

std::vector<int> SlotsOutOfRange(const DeviceFileContent& content) {
  std::vector<int> slots;
  for (int s = 0; s < kSlotCount; ++s) {
    const DeviceChannelItem& item = content.Channels[s];
    // The band is that of the slot's own input, or of input 0 for a free slot, exactly as
    // ApplyDeviceFile derives it.
    if (!SatFreqFitsIf(item.IfFreq, content.BandIndexes[SourceInput(item.Lnb)])) slots.push_back(s);
  }
  return slots;
}

std::vector<int> MatchingSteps(int stepSum, const RasterTable& steps) {
  std::vector<int> matching;
  for (std::size_t r = 0; r < steps.size(); ++r) {
    if (steps[r].Sum == stepSum) matching.push_back(static_cast<int>(r));
  }
  return matching;
}

AcceptedDeviceFile AcceptDeviceFile(std::string_view bytes, const RasterTable& steps) {
  DecodeResult decoded = DecodeDeviceFile(bytes);
  if (decoded.Problem != DeviceFileProblem::kNone) {
    throw AppError(kErrBadDeviceFile, "Main Form/Open", decoded.Message);
  }
  const DeviceFileContent& content = decoded.Content;
  // Refused before anything changes.
  if (const std::vector<int> out = SlotsOutOfRange(content); !out.empty()) {
    // Reports the lowest failing slot together with the byte offset of its IF word.
    const int s = out.front();
    throw AppError(kErrOverflow, "Main Form/Open",
                   "Overflow: IF frequency " + std::to_string(content.Channels[s].IfFreq) +
                       " of slot " + std::to_string(s) + " at offset " +
                       std::to_string(ChannelWordOffset(s)) + ".");
  }
  AcceptedDeviceFile accepted{std::move(decoded.Content), MatchingSteps(content.StepSum, steps)};
  // No step with this sum means the file's raster is unknown, so the load stops before the plan is
  // changed.
  if (accepted.Steps.empty()) {
    throw AppError(kErrNoStep, "Main Form/Open",
                   "HEX-File didn't meets any frequency raster.\r\nFile-Type not supported. "
                   "Reading aborted.");
  }
  return accepted;
}

void ApplyDeviceFile(Plan& plan, const DeviceFileContent& content,
                     const std::vector<std::string>& satelliteNames) {
  std::array<int, kLnbInputs> satellites{};
  for (int k = 0; k < kLnbInputs; ++k) {
    plan.Inputs[k] = InputNamed(satelliteNames, content.SatelliteNames[k], content.BandIndexes[k]);
    satellites[k] = SatelliteIndexOf(satelliteNames, plan.Inputs[k].Satellite);
  }
  for (int s = 0; s < kSlotCount; ++s) {
    const DeviceChannelItem& item = content.Channels[s];
    const int source = SourceInput(item.Lnb);
    const int band = content.BandIndexes[source];
    ChannelEntry& e = plan.Table[s];
    e.Lnb = item.Lnb;
    e.IfFreq = item.IfFreq;
    // The satellite frequency comes from the IF and the band of the slot's input, the same pairing
    // that SlotsOutOfRange tested.
    e.SatFreq = SatFreqFromIf(item.IfFreq, band);
    e.SatIndex = static_cast<std::int16_t>(satellites[source]);
    e.BandIndex = static_cast<std::int16_t>(band);
  }
  plan.FileInfoText = content.FileInfoText();
}

}  // namespace mxv
