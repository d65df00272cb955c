// Feeds arbitrary bytes to both readers of public transponder data, as a dvbv5
// scan table and as satellites.xml at a few positions, and merges what they
// read into the same bytes taken as an existing list, with and without prune.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/transponder_import.h"

namespace {

void Merge(const std::string& bytes, const mxv::ImportSource& source) {
  for (bool prune : {false, true}) {
    mxv::MergeOptions options;
    options.Prune = prune;
    const mxv::MergeResult r = mxv::MergeTransponderList(bytes, source, options);
    if (r.Report.empty()) __builtin_trap();
  }
  (void)mxv::MergeTransponderList(std::nullopt, source, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    (void)mxv::DetectSourceFormat(bytes);
  } catch (const mxv::ImportError&) {
  }
  try {
    Merge(bytes, mxv::ReadScanTable(bytes));
  } catch (const mxv::ImportError&) {
  }
  for (const char* position : {"19.2E", "0.8W", "13"}) {
    try {
      Merge(bytes, mxv::ReadSatellitesXml(bytes, position));
    } catch (const mxv::ImportError&) {
    }
  }
  return 0;
}
