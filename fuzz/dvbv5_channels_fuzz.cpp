// Feeds arbitrary bytes to the reader of dvbv5 channel files and merges what
// it reads into the same bytes taken as a list (channel_file_fuzz.h).

#include <cstddef>
#include <cstdint>
#include <string>

#include "channel_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    (void)mxv::DetectSourceFormat(bytes);
  } catch (const mxv::ImportError&) {
  }
  try {
    channel_file_fuzz::Check(bytes, mxv::ReadDvbv5Channels(bytes));
  } catch (const mxv::ImportError&) {
  }
  return 0;
}
