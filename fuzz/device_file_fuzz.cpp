// Decodes arbitrary bytes; whatever is accepted must survive being written
// and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "devicefile/device_file.h"

namespace {

// Builds an encoding plan from decoded content. StepSum is not copied, so the encoder must produce
// it again for the comparison in SameValues to hold.
mxv::DeviceFilePlan PlanFrom(const mxv::DeviceFileContent& content) {
  mxv::DeviceFilePlan plan;
  plan.Channels = content.Channels;
  plan.StepValues = content.StepValues;
  plan.SatelliteNames = content.SatelliteNames;
  plan.BandIndexes = content.BandIndexes;
  // A negative stamp becomes 0 before encoding (for example, -1 gives 0). Such content skips the
  // header comparison further down.
  plan.Stamp = content.Stamp >= 0 ? content.Stamp : 0;
  plan.Version = content.Version;
  return plan;
}

// Stamp, Identification and ChecksumOk are left out here because they are checked separately after
// the second decode.
bool SameValues(const mxv::DeviceFileContent& a, const mxv::DeviceFileContent& b) {
  return a.Version == b.Version && a.BandIndexes == b.BandIndexes &&
         a.SatelliteNames == b.SatelliteNames && a.Channels == b.Channels &&
         a.StepValues == b.StepValues && a.StepSum == b.StepSum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const mxv::DecodeResult first = mxv::DecodeDeviceFile(bytes);
  // A refused input must still carry a message, and no round trip is tried.
  if (first.Problem != mxv::DeviceFileProblem::kNone) {
    if (first.Message.empty()) std::abort();
    return 0;
  }
  const std::string file = mxv::EncodeDeviceFile(PlanFrom(first.Content));
  // Whatever length the input had, the re-encoded file must be exactly kDeviceFileSize bytes.
  if (file.size() != mxv::kDeviceFileSize) std::abort();
  const mxv::DecodeResult second = mxv::DecodeDeviceFile(file);
  if (second.Problem != mxv::DeviceFileProblem::kNone) std::abort();
  const mxv::DeviceFileContent& again = second.Content;
  // Only the second decode must have a good checksum. The first decode is accepted without
  // checking it.
  if (!SameValues(first.Content, again) || !again.ChecksumOk) std::abort();
  // A well-formed header comes back as it was.
  if (first.Content.Stamp >= 0 && (again.Stamp != first.Content.Stamp ||
                                   again.Identification != first.Content.Identification)) {
    std::abort();
  }
  return 0;
}
