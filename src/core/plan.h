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
  // The name a loaded file gave, when no list of that name is installed (the
  // input then shows "user-defined"); "" otherwise.
  std::string MissingList = {};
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
  bool operator==(const Plan&) const = default;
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

// An input as a loaded file names it: the listing's satellite of that name,
// else "user-defined" with the name kept as the missing list.
PlanInput InputNamed(const std::vector<std::string>& satelliteNames, const std::string& name,
                     int band);

// After the listing of satellites changed while the plan was open (a list
// was added or removed): each input is named again as a loaded file names it
// (a list now missing leaves its input user-defined with the name kept, a
// missing list now installed is taken), each slot of an input 1..6 takes its
// input's place, and any other slot's place follows its satellite's name.
void FollowListing(std::array<PlanInput, kLnbInputs>& inputs, ChannelTable& table,
                   const std::vector<std::string>& oldNames,
                   const std::vector<std::string>& newNames);

// The name at that place; "" when the listing has none.
std::string SatelliteAt(const std::vector<std::string>& satelliteNames, int index);

// The place of input lnb's satellite (0..5) in the listing.
int InputSatelliteIndex(const Plan& plan, const std::vector<std::string>& satelliteNames, int lnb);

// The used channels a step's map has no output for, which choosing it would
// clear: "Ch N (label)" each, by the row the plan's map shows the slot under
// (the new map's row where it has none), in the order of the slots' rows.
std::vector<std::string> ChannelsDroppedBy(const Plan& plan, const ChannelMap& newMap);

// Choosing a step frees the slots under its rows that take no channel: their
// entries keep only their satellite and band indexes.
void ClearUnmappedEntries(ChannelTable& table, const ChannelMap& map);

}  // namespace mxv
