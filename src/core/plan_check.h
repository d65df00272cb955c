#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/channel_map.h"
#include "core/channel_table.h"
#include "core/plan.h"

namespace mxv {

class TransponderCatalogue;

// What can be wrong with a channel plan, checked before it reaches the converter.
enum class PlanFindingKind {
  kOverlap,             // two output channels whose occupied bands overlap
  kSameTransponder,     // two slots of one LNB input with the same IF
  kWrongBand,           // the satellite frequency lies in the other band than the input's
  kWrongPolarisation,   // the list holds the frequency with the other polarisation only
  kNotInList,           // the input's list holds no transponder at the frequency
  kUnusedInput,         // the slot's LNB input is set to "unused"
  kOutsideOutputRange,  // an occupied band reaching below 950 or above 2200 MHz
  kWidthUnknown,        // no symbol rate: the slot takes part in no overlap check
  kNoOutput,            // a used slot under a row without an output frequency
  kIfOutOfRange,        // an IF no LNB delivers (950..2150), or no device file holds
  kIfMismatch,          // the IF is not the satellite frequency less the input's oscillator
  kListMissing,         // an input's list is not installed, empty or unreadable
};

enum class PlanSeverity { kError, kNote };

// The language numbers of the language menu: 0 German, 1 English, 2 Czech.
inline constexpr int kPlanLanguageGerman = 0;

struct PlanFinding {
  PlanFindingKind Kind = PlanFindingKind::kOverlap;
  PlanSeverity Severity = PlanSeverity::kError;
  // Output channel numbers as the view shows them ("Ch N": map row + 1),
  // ascending; none for a finding about an input alone.
  std::vector<int> Channels;
  // The LNB input 1..6 every channel of the finding uses; 0 when they differ.
  int Lnb = 0;
  // The whole text, beginning with the channels as "Ch N (centre)" (or the
  // input as "LNBn") and a colon (UTF-8).
  std::string German, English;

  // German for German, English for every other language (Czech shows English).
  const std::string& Text(int language) const {
    return language == kPlanLanguageGerman ? German : English;
  }
};

// Everything the check and the picture read. The catalogue is not const: it
// reads and indexes a list the first time it is asked for it.
struct PlanSubject {
  const ChannelTable& Table;
  const ChannelMap& Map;  // the current step's map
  std::array<PlanInput, kLnbInputs> Inputs;
  TransponderCatalogue& Catalogue;
  std::string StepName;  // for the picture's title; may be empty
};

// Every finding of the plan: the inputs' first, then in the order of the
// output channels (by the first channel of each finding; errors before notes
// of the same channel). A list that cannot be read counts as no list.
std::vector<PlanFinding> CheckPlan(const PlanSubject& plan);

// The output channels that take another transponder, each with the largest
// symbol rate (kS/s) that fits beside the used ones: "Ch N (centre)" and the rate.
struct FreeRoom {
  int Channel = 0;
  std::string Name;
  std::uint32_t MaxSymbolRate = 0;
};
std::vector<FreeRoom> FindFreeRoom(const PlanSubject& plan);

// The plan as a picture: an SVG document (UTF-8, with its XML declaration), its
// texts in the language given. findings: what CheckPlan found for the same plan.
std::string DrawPlanSvg(const PlanSubject& plan, const std::vector<PlanFinding>& findings,
                        int language);

// The occupied width in MHz of a transponder of symbol rate symbolRate kS/s
// (roll-off 0.35).
double OccupiedWidth(int symbolRate);

}  // namespace mxv
