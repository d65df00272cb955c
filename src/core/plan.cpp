/*
 * Keeps a plan's inputs and channel table tied to satellites of a satellite listing by name.
 * SatelliteIndexOf finds a name's index, and InputNamed builds an input from a name, keeping in
 * MissingList a name the listing lacks. FollowListing uses that name to find the satellite again
 * when the listing changes. ChannelsDroppedBy names the used channels that a new map would no
 * longer show, and ClearUnmappedEntries then frees those slots.
 */
#include "core/plan.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace mxv {

int SatelliteIndexOf(const std::vector<std::string>& satelliteNames, const std::string& name) {
  for (std::size_t i = 0; i < satelliteNames.size(); ++i) {
    if (satelliteNames[i] == name) return static_cast<int>(i);
  }
  return kSatUserDefined;
}

PlanInput InputNamed(const std::vector<std::string>& satelliteNames, const std::string& name,
                     int band) {
  // Satellite gets the listing's name at that index, or empty when the index is outside the
  // listing. A non-blank name that differs from it is kept in MissingList.
  const int index = SatelliteIndexOf(satelliteNames, name);
  PlanInput input{SatelliteAt(satelliteNames, index), band};
  const bool named = name.find_first_not_of(' ') != std::string::npos;
  if (index == kSatUserDefined && named && name != input.Satellite) input.MissingList = name;
  return input;
}

void FollowListing(std::array<PlanInput, kLnbInputs>& inputs, ChannelTable& table,
                   const std::vector<std::string>& oldNames,
                   const std::vector<std::string>& newNames) {
  // Inputs are renamed first, because the entries below read their new satellite.
  for (PlanInput& input : inputs) {
    const std::string name = input.MissingList.empty() ? input.Satellite : input.MissingList;
    input = InputNamed(newNames, name, input.Band);
  }
  for (ChannelEntry& entry : table) {
    int index = -1;
    // An entry on a valid input takes its input's new index. Any other entry maps its old index by
    // name, and only a non-negative index is written.
    if (entry.Lnb >= 1 && entry.Lnb <= kLnbInputs) {
      index = SatelliteIndexOf(newNames, inputs[entry.Lnb - 1].Satellite);
    } else if (entry.SatIndex >= 0 && entry.SatIndex < static_cast<int>(oldNames.size())) {
      const auto at = std::find(newNames.begin(), newNames.end(), oldNames[entry.SatIndex]);
      index = at == newNames.end() ? kSatUserDefined : static_cast<int>(at - newNames.begin());
    }
    if (index >= 0) entry.SatIndex = static_cast<std::int16_t>(index);
  }
}

std::string SatelliteAt(const std::vector<std::string>& satelliteNames, int index) {
  if (index < 0 || index >= static_cast<int>(satelliteNames.size())) return {};
  return satelliteNames[index];
}

int InputSatelliteIndex(const Plan& plan, const std::vector<std::string>& satelliteNames, int lnb) {
  return SatelliteIndexOf(satelliteNames, plan.Inputs[lnb].Satellite);
}

// The result covers slots that hold an in-use entry but have no applicable row in the new map.
// Each is named by the row that shows it in the plan's map, else by the new row, and listed in row
// order.
std::vector<std::string> ChannelsDroppedBy(const Plan& plan, const ChannelMap& newMap) {
  const auto rowOf = [](const ChannelMap& map, int slot) {
    for (int row = 0; row < kSlotCount; ++row) {
      if (map[row].Slot == slot && IsApplicable(map[row])) return row;
    }
    return -1;
  };
  std::vector<std::pair<int, std::string>> dropped;  // by row of the plan's map
  for (int row = 0; row < kSlotCount; ++row) {
    const MapRow& newRow = newMap[row];
    if (IsApplicable(newRow) || !SlotInRange(newRow.Slot)) continue;
    // Another applicable row of the new map still showing the slot keeps the channel.
    if (!plan.Table[newRow.Slot].InUse() || rowOf(newMap, newRow.Slot) >= 0) continue;
    const int shown = rowOf(plan.Map, newRow.Slot);
    const int named = shown >= 0 ? shown : row;
    const MapRow& label = shown >= 0 ? plan.Map[shown] : newRow;
    dropped.emplace_back(named, "Ch " + std::to_string(named + 1) + " (" +
                                    std::string(Trim(label.Label, Blanks::kSpace)) + ")");
  }
  std::stable_sort(dropped.begin(), dropped.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  // Several rows naming the same slot give equal names; after the stable sort these sit together,
  // so only one is kept.
  for (auto& [row, name] : dropped) {
    if (names.empty() || names.back() != name) names.push_back(std::move(name));
  }
  return names;
}

void ClearUnmappedEntries(ChannelTable& table, const ChannelMap& map) {
  for (const MapRow& row : map) {
    if (IsApplicable(row) || !SlotInRange(row.Slot)) continue;
    ChannelEntry& e = table[row.Slot];
    // SatIndex and BandIndex are kept; only the LNB and both frequencies are cleared.
    e.Lnb = 0;
    e.IfFreq = 0;
    e.SatFreq = 0;
  }
}

}  // namespace mxv
