#include "core/plan_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/reference_data.h"
#include "platform/app_error.h"

namespace mxv {
namespace {

// Labels beyond this are nonsense, but must not overflow the units.
constexpr double kCentreLimit = 1e9;

InputPlan ReadInput(int i, const PlanInput& input) {
  InputPlan in;
  in.Number = i + 1;
  in.Satellite = input.Satellite;
  in.Band = input.Band;
  in.Unused = input.Satellite == kUnused;
  in.UserDefined = input.Satellite == kUserDefined;
  in.BandKnown = input.Band >= 0 && input.Band < 4;
  // As the frequency rules read a band: below 2 low, else high.
  in.LowBand = input.Band < 2;
  in.Oscillator = in.LowBand ? kLowBandOscillator : kHighBandOscillator;
  in.Polarisation = input.Band % 2 == 0 ? 'V' : 'H';
  return in;
}

// The satellite's list, read once per check even when several inputs share it;
// an unreadable list counts as none.
const std::vector<ListedTransponder>* ListOf(
    TransponderCatalogue& catalogue, const std::string& satellite,
    std::map<std::string, const std::vector<ListedTransponder>*>& lists) {
  const auto known = lists.find(satellite);
  if (known != lists.end()) return known->second;
  const std::vector<ListedTransponder>* list = nullptr;
  try {
    list = &catalogue.Transponders(satellite);
    if (list->empty()) list = nullptr;
  } catch (const AppError&) {
    list = nullptr;
  }
  lists.emplace(satellite, list);
  return list;
}

// Where the input's list holds the channel's satellite frequency, and the
// symbol rate of the transponder meant.
void MatchList(const InputPlan& in, UsedChannel& u) {
  if (in.Unused || !in.Transponders || !in.BandKnown) return;
  const std::vector<ListedTransponder>& list = *in.Transponders;
  const auto [first, last] = std::equal_range(
      list.begin(), list.end(), ListedTransponder{static_cast<std::uint32_t>(u.SatFreq), 'H', 0},
      [](const ListedTransponder& a, const ListedTransponder& b) {
        return a.Frequency < b.Frequency;
      });
  const auto same = std::find_if(
      first, last, [&](const ListedTransponder& t) { return t.Polarisation == in.Polarisation; });
  if (same != last) {
    u.Match = ListMatch::kFound;
    u.SymbolRate = same->SymbolRate;
  } else if (first != last) {
    u.Match = ListMatch::kOtherPolarisation;
    u.SymbolRate = first->SymbolRate;
  } else {
    u.Match = ListMatch::kMissing;
  }
}

}  // namespace

PlanAnalysis AnalysePlan(const PlanSubject& plan) {
  PlanAnalysis a;
  std::map<std::string, const std::vector<ListedTransponder>*> lists;
  for (int i = 0; i < kLnbInputs; ++i) {
    InputPlan& in = a.Inputs[i];
    in = ReadInput(i, plan.Inputs[i]);
    if (!in.Unused && !in.UserDefined)
      in.Transponders = ListOf(plan.Catalogue, in.Satellite, lists);
  }
  for (int row = 0; row < kSlotCount; ++row) {
    const MapRow& mapRow = plan.Map[row];
    if (!IsApplicable(mapRow) || !SlotInRange(mapRow.Slot)) continue;
    const ChannelEntry& e = plan.Table[mapRow.Slot];
    if (!e.InUse()) continue;
    UsedChannel u;
    u.Channel = row + 1;
    u.Centre = std::clamp(LeadingNumber(mapRow.Label), -kCentreLimit, kCentreLimit);
    u.CentreUnits = std::llround(u.Centre * kUnitsPerMhz);
    u.Entry = e;
    u.Input = LnbInputIndex(e.Lnb);
    const InputPlan* in = u.Input >= 0 ? &a.Inputs[u.Input] : nullptr;
    u.Received = e.IfFreq + (in ? in->Oscillator : kLowBandOscillator);
    u.SatFreq = e.SatFreq > 0 ? e.SatFreq : u.Received;
    if (in) MatchList(*in, u);
    a.Used.push_back(u);
  }
  return a;
}

std::string ChannelName(const UsedChannel& channel) {
  return "Ch " + std::to_string(channel.Channel) + " (" + FormatMhz(channel.Centre, 1) + ")";
}

std::string FormatMhz(double mhz, int language) {
  const long long thousandths = std::llround(mhz * 1000);
  const unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(thousandths));
  std::string text = (thousandths < 0 ? "-" : "") + std::to_string(magnitude / 1000);
  unsigned long long fraction = magnitude % 1000;
  if (fraction == 0) return text;
  std::string digits = std::to_string(fraction);
  digits.insert(0, 3 - digits.size(), '0');
  digits.erase(digits.find_last_not_of('0') + 1);
  return text + (language == kPlanLanguageGerman ? "," : ".") + digits;
}

}  // namespace mxv
