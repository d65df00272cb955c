#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/channel_table.h"

namespace mxv {

// One LNB input: the satellite it receives and the band.
struct PlanInput {
  std::string Satellite = "unused";  // "unused", "user-defined" or a list's name
  int Band = 0;                      // index in kBandNames, 0..3
  bool operator==(const PlanInput&) const = default;
};

// The channel plan a user composes, without a toolkit: the window shows one,
// the command line loads, checks and writes one, the file formats read and
// write it. It is the only copy; controls show it.
struct Plan {
  std::array<PlanInput, kLnbInputs> Inputs{};
  int Step = 0;      // the frequency step, by its place in the listing of steps
  ChannelMap Map{};  // that step's 24 rows
  ChannelTable Table{};
  // A device file's identification, the changed mark after an edit, or "".
  std::string FileInfoText;
};

inline constexpr int kSatUnused = 0;
inline constexpr int kSatUserDefined = 1;
// Entries of the satellite listing from here on are transponder lists.
inline constexpr int kFirstListedSatellite = 2;

// The place of a satellite in the listing ("unused", "user-defined", then the
// lists): the first entry that is the name, letter case counting, and
// "user-defined" for a name the listing lacks (a list removed since, a
// missing key).
int SatelliteIndexOf(const std::vector<std::string>& satelliteNames, const std::string& name);

// The name at that place; "" when the listing has none.
std::string SatelliteAt(const std::vector<std::string>& satelliteNames, int index);

// The place of input lnb's satellite (0..5) in the listing.
int InputSatelliteIndex(const Plan& plan, const std::vector<std::string>& satelliteNames, int lnb);

// Choosing a step frees the slots under its rows that take no channel: their
// entries keep only their satellite and band indexes.
void ClearUnmappedEntries(ChannelTable& table, const ChannelMap& map);

}  // namespace mxv
