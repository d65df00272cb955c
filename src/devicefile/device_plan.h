#pragma once

// Between the device file and the Plan: what a plan writes, and the one
// acceptance of a file that every loader (the window, the command line) uses.

#include <string>
#include <string_view>
#include <vector>

#include "core/plan.h"
#include "core/reference_data.h"
#include "devicefile/device_file.h"

namespace mxv {

inline constexpr int kErrNoStep = 2024;
inline constexpr int kErrBadDeviceFile = 2025;

// The file of a plan at its step's values, with a stamp of 0..4095.
DeviceFilePlan DeviceFilePlanOf(const Plan& plan, const RasterRow& step, int stamp);

// The bytes of that file. Throws AppError 2025 (source "Main Form") for a
// plan no device file can hold.
std::string EncodePlanFile(const Plan& plan, const RasterRow& step, int stamp);

// The slots whose satellite frequency, derived as a load derives it (a free
// slot by the first input's band), would not fit its 16-bit field.
std::vector<int> SlotsOutOfRange(const DeviceFileContent& content);

// The steps (places in the listing) whose sum is the file's, in listing order.
std::vector<int> MatchingSteps(int stepSum, const RasterTable& steps);

// A device file a load takes: what it holds and the steps that match it; a
// load selects them in turn, the last one staying.
struct AcceptedDeviceFile {
  DeviceFileContent Content;
  std::vector<int> Steps;
};

// Decodes the bytes and accepts them as the load does, or throws AppError
// (source "Main Form/Open"): 2025 for bytes that do not decode, 6 for a
// satellite frequency out of range, 2024 when no step matches.
AcceptedDeviceFile AcceptDeviceFile(std::string_view bytes, const RasterTable& steps);

// The inputs and slots a file gives a plan, by the satellite listing: a name
// the listing lacks is user-defined; a slot takes its satellite and band from
// its input, a free slot from the first. The step and the map stay.
void ApplyDeviceFile(Plan& plan, const DeviceFileContent& content,
                     const std::vector<std::string>& satelliteNames);

}  // namespace mxv
