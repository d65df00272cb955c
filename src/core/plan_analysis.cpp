#include "core/plan_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/reference_data.h"
#include "platform/app_error.h"
#include "platform/text.h"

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
  in.MissingList = input.MissingList;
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
  if (u.Match == ListMatch::kFound) return;
  // The list is sorted by frequency: the candidates lie around the place found.
  const auto low = std::lower_bound(
      list.begin(), list.end(), static_cast<std::uint32_t>(std::max(u.SatFreq - kNearMatchMhz, 0)),
      [](const ListedTransponder& t, std::uint32_t f) { return t.Frequency < f; });
  for (auto t = low;
       t != list.end() && t->Frequency <= static_cast<std::uint32_t>(u.SatFreq) + kNearMatchMhz;
       ++t) {
    if (t->Polarisation != in.Polarisation || t->Frequency == static_cast<std::uint32_t>(u.SatFreq))
      continue;
    const auto distance = [&](const ListedTransponder& x) {
      return std::abs(static_cast<long long>(x.Frequency) - u.SatFreq);
    };
    if (!u.Near || distance(*t) < distance(*u.Near)) u.Near = *t;
  }
}

double CentreOf(const MapRow& row) {
  return std::clamp(LeadingNumber(row.Label), -kCentreLimit, kCentreLimit);
}

// Whether the slot is shown under an output channel of the map as well.
bool HasOutputRow(const ChannelMap& map, int slot) {
  return std::any_of(map.begin(), map.end(),
                     [slot](const MapRow& r) { return r.Slot == slot && IsApplicable(r); });
}

}  // namespace

PlanAnalysis AnalysePlan(const PlanSubject& plan) {
  PlanAnalysis a;
  std::map<std::string, const std::vector<ListedTransponder>*> lists;
  for (int i = 0; i < kLnbInputs; ++i) {
    InputPlan& in = a.Inputs[i];
    in = ReadInput(i, plan.Inputs[i]);
    if (!in.Unused && !in.UserDefined) {
      in.Transponders = ListOf(plan.Catalogue, in.Satellite, lists);
      in.ListUnreadable = in.Transponders == nullptr;
    }
  }
  for (int row = 0; row < kSlotCount; ++row) {
    const MapRow& mapRow = plan.Map[row];
    if (!SlotInRange(mapRow.Slot)) continue;
    const ChannelEntry& e = plan.Table[mapRow.Slot];
    if (!e.InUse() && e.IfFreq >= 0) continue;
    UsedChannel u;
    u.Channel = row + 1;
    u.Label = mapRow.Label;
    u.HasOutput = IsApplicable(mapRow);
    // The device file carries the slot all the same; it is reported once,
    // under its output channel when it has one.
    if (!u.HasOutput && HasOutputRow(plan.Map, mapRow.Slot)) continue;
    u.Centre = u.HasOutput ? CentreOf(mapRow) : 0;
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
  const std::string label = channel.HasOutput ? FormatMhz(channel.Centre, 1)
                                              : std::string(Trim(channel.Label, Blanks::kSpace));
  return "Ch " + std::to_string(channel.Channel) + " (" + label + ")";
}

std::int64_t TwiceOverlapUnits(const UsedChannel& u, const UsedChannel& v) {
  return u.WidthUnits() + v.WidthUnits() - 2 * std::abs(u.CentreUnits - v.CentreUnits);
}

std::vector<FreeRoom> FreeChannels(const PlanSubject& plan, const PlanAnalysis& analysis) {
  std::vector<FreeRoom> free;
  for (int row = 0; row < kSlotCount; ++row) {
    const MapRow& mapRow = plan.Map[row];
    if (!IsApplicable(mapRow) || !SlotInRange(mapRow.Slot)) continue;
    if (std::any_of(analysis.Used.begin(), analysis.Used.end(),
                    [row](const UsedChannel& u) { return u.Channel == row + 1; }))
      continue;
    UsedChannel c;
    c.Channel = row + 1;
    c.Label = mapRow.Label;
    c.Centre = CentreOf(mapRow);
    c.CentreUnits = std::llround(c.Centre * kUnitsPerMhz);
    // Twice the half width the band may take, in units: to each end of the
    // output band, and to each used band of known width (touching is no overlap).
    std::int64_t room = std::min(2 * (c.CentreUnits - kIfMin * kUnitsPerMhz),
                                 2 * (kIfMax * kUnitsPerMhz - c.CentreUnits));
    for (const UsedChannel& u : analysis.Used) {
      if (!u.Carried() || !u.WidthKnown()) continue;
      room = std::min(room, 2 * std::abs(c.CentreUnits - u.CentreUnits) - u.WidthUnits());
    }
    const std::int64_t rate = std::max<std::int64_t>(room, 0) / kUnitsPerSymbolRate;
    free.push_back(FreeRoom{c.Channel, ChannelName(c),
                            static_cast<std::uint32_t>(std::min<std::int64_t>(rate, UINT32_MAX))});
  }
  return free;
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
