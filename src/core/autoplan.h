#pragma once

// From wanted programmes to a plan: which transponders, through which inputs,
// on which output channels, so that the most wanted programmes are carried
// with the fewest channels and then the fewest inputs.

#include <cstdint>
#include <string>
#include <vector>

#include "core/plan.h"

namespace mxv {

// One transponder of a list the planner may take.
struct ProgrammeOffer {
  int Satellite = 0;  // index into AutoplanRequest::Satellites
  std::uint32_t Frequency = 0;
  char Polarisation = 'H';
  std::uint32_t SymbolRate = 0;         // kS/s; 0 when the list does not say
  std::vector<std::string> Programmes;  // UTF-8, as the list names them
};

struct AutoplanRequest {
  // The satellites considered, in listing order, and their places in the
  // satellite listing (what a slot's SatIndex holds).
  std::vector<std::string> Satellites;
  std::vector<int> ListingPlaces;
  std::vector<ProgrammeOffer> Offers;
  std::vector<std::string> Wanted;  // UTF-8
  // The step's map in Base.Map. Without a base plan its inputs are "unused"
  // and its table empty; with one, they stay as they are.
  Plan Base;
};

enum class WishOutcome {
  kPlaced,
  kUnknown,        // no programme holds the name
  kAmbiguous,      // no programme is the name, and those that hold it bear several names
  kNoFreeChannel,  // every output channel the step has is taken
  kNoFreeInput,    // its satellite and band would need a seventh input
  kOverlap,        // no output channel takes its transponder beside the others
  kOutOfLnbRange,  // its transponders lie where no LNB delivers an IF of 950 to 2150 MHz
};

struct WishResult {
  std::string Wanted;  // as given
  WishOutcome Outcome = WishOutcome::kUnknown;
  std::string Programme;                // the name it stands for, when resolved
  std::vector<std::string> Candidates;  // ambiguous: up to five names it may mean
};

// A used output channel of the plan made, as it is reported.
struct PlannedChannel {
  int Channel = 0;  // map row + 1
  std::string Label;
  int Lnb = 0;  // 1..6
  std::string Satellite;
  int Band = 0;
  std::uint32_t Frequency = 0;
  char Polarisation = 'H';
  std::uint32_t SymbolRate = 0;
  std::vector<std::string> Wanted;  // the wanted programmes it carries
};

struct AutoplanResult {
  Plan Made;
  std::vector<WishResult> Wishes;        // in the order wanted
  std::vector<PlannedChannel> Channels;  // every used output channel, in channel order
  int Placed = 0;
  int Transponders = 0;  // used output channels of the whole plan
  int Inputs = 0;        // inputs of the whole plan that are not "unused"
};

// The best plan, exactly: the most wanted names placed; then the fewest output
// channels; then the fewest inputs; ties go the same way every time.
AutoplanResult MakeAutoplan(const AutoplanRequest& request);

// How a wanted name reads the programmes: those equal to it (letter case and
// surrounding blanks aside); else those that hold it, when they bear one name.
struct WishMatch {
  WishOutcome Outcome = WishOutcome::kUnknown;  // kPlaced when it names a programme
  std::string Programme;                        // folded: Windows-1252, upper case
  std::vector<std::string> Candidates;          // UTF-8, up to five
};
WishMatch MatchWish(const std::string& wanted, const std::vector<ProgrammeOffer>& offers);

}  // namespace mxv
