#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/plan_check.h"
#include "core/transponder_catalogue.h"

namespace mxv {

// Frequencies of the plan check in units of 10 Hz, so that centres in MHz
// and widths of symbol rate x 1.35 are whole numbers and compare exactly.
inline constexpr std::int64_t kUnitsPerMhz = 100000;
// Occupied width in units of one kS/s of symbol rate (1.35 kHz).
inline constexpr std::int64_t kUnitsPerSymbolRate = 135;
// Satellite frequencies up to this one belong to the low band.
inline constexpr int kLowBandTop = 11700;

// How the input's list holds a slot's satellite frequency.
enum class ListMatch {
  kNoList,             // the input has no list: "unused", "user-defined", or an empty list
  kFound,              // with the input's polarisation
  kOtherPolarisation,  // with the other polarisation only
  kMissing,            // not at all
};

// One LNB input as the check reads it.
struct InputPlan {
  int Number = 0;  // 1..6
  std::string Satellite;
  int Band = 0;
  bool Unused = false;
  bool UserDefined = false;
  bool BandKnown = false;  // Band is 0..3
  bool LowBand = true;
  char Polarisation = 'V';
  int Oscillator = kLowBandOscillator;
  // The list's transponders (empty without a list).
  const std::vector<ListedTransponder>* Transponders = nullptr;
};

// One used output channel: an applicable row of the map whose slot is in use.
struct UsedChannel {
  int Channel = 0;    // map row + 1
  double Centre = 0;  // MHz, from the map label
  std::int64_t CentreUnits = 0;
  ChannelEntry Entry;
  int Input = -1;    // 0..5, -1 when the entry's LNB is no input of the converter
  int SatFreq = 0;   // the satellite frequency the entry means
  int Received = 0;  // what its input delivers at the entry's IF: IF + the input's oscillator
  std::uint32_t SymbolRate = 0;  // kS/s, 0 when unknown
  ListMatch Match = ListMatch::kNoList;

  bool WidthKnown() const { return SymbolRate > 0; }
  std::int64_t WidthUnits() const { return std::int64_t{SymbolRate} * kUnitsPerSymbolRate; }
};

struct PlanAnalysis {
  std::array<InputPlan, kLnbInputs> Inputs;
  std::vector<UsedChannel> Used;  // by channel
};

PlanAnalysis AnalysePlan(const PlanSubject& plan);

// "Ch N (centre)".
std::string ChannelName(const UsedChannel& channel);
// A frequency in MHz with at most three decimals, trailing zeros dropped; a
// decimal comma in German.
std::string FormatMhz(double mhz, int language);

}  // namespace mxv
