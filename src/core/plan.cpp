#include "core/plan.h"

namespace mxv {

int SatelliteIndexOf(const std::vector<std::string>& satelliteNames, const std::string& name) {
  for (std::size_t i = 0; i < satelliteNames.size(); ++i) {
    if (satelliteNames[i] == name) return static_cast<int>(i);
  }
  return kSatUserDefined;
}

std::string SatelliteAt(const std::vector<std::string>& satelliteNames, int index) {
  if (index < 0 || index >= static_cast<int>(satelliteNames.size())) return {};
  return satelliteNames[index];
}

int InputSatelliteIndex(const Plan& plan, const std::vector<std::string>& satelliteNames, int lnb) {
  return SatelliteIndexOf(satelliteNames, plan.Inputs[lnb].Satellite);
}

void ClearUnmappedEntries(ChannelTable& table, const ChannelMap& map) {
  for (const MapRow& row : map) {
    if (IsApplicable(row) || !SlotInRange(row.Slot)) continue;
    ChannelEntry& e = table[row.Slot];
    e.Lnb = 0;
    e.IfFreq = 0;
    e.SatFreq = 0;
  }
}

}  // namespace mxv
