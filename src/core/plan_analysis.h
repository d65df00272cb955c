#pragma once

#include <array>
#include <cstdint>
#include <optional>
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
  // The name a loaded file gave for a list that is not installed.
  std::string MissingList;
  // A listed satellite whose list is empty or cannot be read.
  bool ListUnreadable = false;
  // The list's transponders (empty without a list).
  const std::vector<ListedTransponder>* Transponders = nullptr;
};

// IFs an LNB delivers.
inline constexpr int kLnbIfMin = 950;
inline constexpr int kLnbIfMax = 2150;
// How far a frequency may lie from a listed transponder to be taken for it (MHz).
inline constexpr int kNearMatchMhz = 2;

// One slot the converter gets: a row of the map whose slot is in use, or whose
// IF is negative (the device file holds it as a number above 32767).
struct UsedChannel {
  int Channel = 0;        // map row + 1
  std::string Label;      // the map row's label
  bool HasOutput = true;  // false under a row without an output frequency ("--", "Reserve")
  double Centre = 0;      // MHz, from the map label; 0 without an output
  std::int64_t CentreUnits = 0;
  ChannelEntry Entry;
  int Input = -1;    // 0..5, -1 when the entry's LNB is no input of the converter
  int SatFreq = 0;   // the satellite frequency the entry means
  int Received = 0;  // what its input delivers at the entry's IF: IF + the input's oscillator
  std::uint32_t SymbolRate = 0;  // kS/s, 0 when unknown
  ListMatch Match = ListMatch::kNoList;
  // Not found: the nearest listed transponder of the input's polarisation
  // within kNearMatchMhz.
  std::optional<ListedTransponder> Near;

  // An IF no device file can hold (it would be read back as a number above 32767).
  bool IfUnwritable() const { return Entry.IfFreq < 0; }
  // Takes part in the checks of a used output channel.
  bool Carried() const { return HasOutput && !IfUnwritable(); }
  bool WidthKnown() const { return SymbolRate > 0; }
  std::int64_t WidthUnits() const { return std::int64_t{SymbolRate} * kUnitsPerSymbolRate; }
};

struct PlanAnalysis {
  std::array<InputPlan, kLnbInputs> Inputs;
  std::vector<UsedChannel> Used;  // by channel
};

PlanAnalysis AnalysePlan(const PlanSubject& plan);

// "Ch N (centre)"; "Ch N (label)" without an output.
std::string ChannelName(const UsedChannel& channel);
// Twice how far two channels' occupied bands overlap, in units (whole, where
// the overlap may be half a unit); 0 or less when they do not (bands that just
// touch).
std::int64_t TwiceOverlapUnits(const UsedChannel& u, const UsedChannel& v);
// The overlap in MHz, as the finding and the picture say it.
inline double OverlapMhz(std::int64_t twiceUnits) {
  return static_cast<double>(twiceUnits) / (2.0 * kUnitsPerMhz);
}
// The output channels whose slot is free, each with the largest symbol rate
// whose occupied band stays inside the output band and overlaps no used
// channel of known width.
std::vector<FreeRoom> FreeChannels(const PlanSubject& plan, const PlanAnalysis& analysis);
// A frequency in MHz with at most three decimals, trailing zeros dropped; a
// decimal comma in German.
std::string FormatMhz(double mhz, int language);

}  // namespace mxv
