#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "devicefile/device_file.h"

namespace mxv::test {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

inline int At(const std::string& file, std::size_t offset) {
  return static_cast<unsigned char>(file.at(offset));
}

// The plan of the worked example: stamp 815, every input Vertical Low and "unused".
inline DeviceFilePlan ExamplePlan() {
  DeviceFilePlan plan;
  plan.Stamp = 815;
  plan.BandIndexes = {0, 0, 0, 0, 0, 0};
  for (auto& name : plan.SatelliteNames) name = "unused";
  return plan;
}

}  // namespace mxv::test
