#pragma once

#include <array>
#include <string>

namespace mxv {

inline constexpr int kSlotCount = 24;

// One row of a frequency step's channel map: the label it is listed under and
// the device slot it shows.
struct MapRow {
  std::string Label;
  int Slot = 0;
  bool operator==(const MapRow&) const = default;
};

using ChannelMap = std::array<MapRow, kSlotCount>;

// Listed in the output-channel list and the view: neither "--" nor nine spaces.
bool IsUsable(const MapRow& row);
// Accepts channels: the number at the start of the label is not 0.
bool IsApplicable(const MapRow& row);
// The number at the start of a text, leading blanks skipped; 0 when there is none.
double LeadingNumber(const std::string& text);

}  // namespace mxv
