#include "core/plan_check.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "core/plan_analysis.h"

namespace mxv {
namespace {

constexpr int kGerman = kPlanLanguageGerman;
constexpr int kEnglish = 1;

std::string Mhz(double mhz, int language) { return FormatMhz(mhz, language) + " MHz"; }
std::string Mhz(int mhz) { return std::to_string(mhz) + " MHz"; }

std::string LnbName(int lnb) { return "LNB" + std::to_string(lnb); }

PlanFinding Finding(PlanFindingKind kind, PlanSeverity severity,
                    const std::vector<const UsedChannel*>& channels, std::string german,
                    std::string english) {
  PlanFinding f;
  f.Kind = kind;
  f.Severity = severity;
  std::string names;
  for (const UsedChannel* c : channels) {
    f.Channels.push_back(c->Channel);
    names += (names.empty() ? "" : ", ") + ChannelName(*c);
  }
  const int lnb = channels.front()->Entry.Lnb;
  const bool oneInput = std::all_of(channels.begin(), channels.end(),
                                    [&](const UsedChannel* c) { return c->Entry.Lnb == lnb; });
  f.Lnb = oneInput && LnbInputIndex(lnb) >= 0 ? lnb : 0;
  f.German = names + ": " + std::move(german);
  f.English = names + ": " + std::move(english);
  return f;
}

PlanFinding SlotFinding(PlanFindingKind kind, PlanSeverity severity, const UsedChannel& u,
                        std::string german, std::string english) {
  return Finding(kind, severity, {&u}, std::move(german), std::move(english));
}

// A band's lower and upper edge in MHz.
std::pair<double, double> Edges(const UsedChannel& u) {
  const double half = static_cast<double>(u.WidthUnits()) / (2.0 * kUnitsPerMhz);
  return {u.Centre - half, u.Centre + half};
}

std::string BandText(const UsedChannel& u, int language) {
  const auto [low, high] = Edges(u);
  return FormatMhz(low, language) + (language == kGerman ? " bis " : " to ") + Mhz(high, language);
}

bool InputMissing(const UsedChannel& u, const PlanAnalysis& a, std::vector<PlanFinding>& out) {
  if (u.Input < 0) {
    const std::string lnb = LnbName(u.Entry.Lnb);
    out.push_back(
        SlotFinding(PlanFindingKind::kUnusedInput, PlanSeverity::kError, u,
                    "der Umsetzer hat keinen Eingang " + lnb + ": der Kanal bleibt leer",
                    "the converter has no input " + lnb + ": the channel carries nothing"));
    return true;
  }
  const InputPlan& in = a.Inputs[u.Input];
  if (!in.Unused) return false;
  out.push_back(SlotFinding(
      PlanFindingKind::kUnusedInput, PlanSeverity::kError, u,
      LnbName(in.Number) + " ist auf \"" + in.Satellite + "\" gestellt: der Kanal bleibt leer",
      LnbName(in.Number) + " is set to \"" + in.Satellite + "\": the channel carries nothing"));
  return true;
}

// The converter takes the IF from the LNB: a satellite frequency of the other
// band arrives as IF + this band's oscillator. A high-band LNB also delivers
// the top of the low band (IF 950 to 1100), which is no fault.
void CheckBand(const UsedChannel& u, const InputPlan& in, std::vector<PlanFinding>& out) {
  if (!in.BandKnown) return;
  const bool low = u.SatFreq <= kLowBandTop;
  if (low == in.LowBand || u.Received == u.SatFreq) return;
  const std::string band = BandName(in.Band);
  const std::string lnb = LnbName(in.Number);
  const std::string ifText = Mhz(u.Entry.IfFreq);
  out.push_back(SlotFinding(PlanFindingKind::kWrongBand, PlanSeverity::kError, u,
                            Mhz(u.SatFreq) + " liegt im " + (low ? "Low-Band" : "High-Band") +
                                ", " + lnb + " ist aber auf " + band + " gestellt: bei der ZF " +
                                ifText + " empfängt der Umsetzer stattdessen " + Mhz(u.Received),
                            Mhz(u.SatFreq) + " lies in the " + (low ? "low band" : "high band") +
                                ", but " + lnb + " is set to " + band + ": at IF " + ifText +
                                " the converter receives " + Mhz(u.Received) + " instead"));
}

void CheckList(const UsedChannel& u, const InputPlan& in, std::vector<PlanFinding>& out) {
  const bool vertical = in.Polarisation == 'V';
  if (u.Match == ListMatch::kOtherPolarisation) {
    out.push_back(
        SlotFinding(PlanFindingKind::kWrongPolarisation, PlanSeverity::kError, u,
                    in.Satellite + " führt " + Mhz(u.SatFreq) + " nur mit " +
                        (vertical ? "horizontaler" : "vertikaler") + " Polarisation, " +
                        LnbName(in.Number) + " ist aber auf " + BandName(in.Band) + " gestellt",
                    in.Satellite + " lists " + Mhz(u.SatFreq) + " with " +
                        (vertical ? "horizontal" : "vertical") + " polarisation only, but " +
                        LnbName(in.Number) + " is set to " + BandName(in.Band)));
  } else if (u.Match == ListMatch::kMissing) {
    out.push_back(
        SlotFinding(PlanFindingKind::kNotInList, PlanSeverity::kNote, u,
                    in.Satellite + " führt keinen Transponder bei " + Mhz(u.SatFreq) + " mit " +
                        (vertical ? "vertikaler" : "horizontaler") + " Polarisation",
                    in.Satellite + " lists no transponder at " + Mhz(u.SatFreq) + " with " +
                        (vertical ? "vertical" : "horizontal") + " polarisation"));
  }
}

void CheckWidth(const UsedChannel& u, std::vector<PlanFinding>& out) {
  if (u.WidthKnown()) return;
  out.push_back(SlotFinding(
      PlanFindingKind::kWidthUnknown, PlanSeverity::kNote, u,
      "keine Symbolrate für " + Mhz(u.SatFreq) +
          ", die Breite ist unbekannt: nicht auf Überlappung geprüft",
      "no symbol rate for " + Mhz(u.SatFreq) + ", the width is unknown: not checked for overlaps"));
}

// Outside 950..2200 MHz: the occupied band, or the centre alone when the width
// is unknown.
void CheckOutputRange(const UsedChannel& u, std::vector<PlanFinding>& out) {
  const std::int64_t twiceLow = 2 * u.CentreUnits - u.WidthUnits();
  const std::int64_t twiceHigh = 2 * u.CentreUnits + u.WidthUnits();
  const bool below = twiceLow < 2 * kIfMin * kUnitsPerMhz;
  const bool above = twiceHigh > 2 * kIfMax * kUnitsPerMhz;
  if (!below && !above) return;
  const std::string de = below && above ? "unter 950 und über 2200 MHz"
                         : below        ? "unter 950 MHz"
                                        : "über 2200 MHz";
  const std::string en = below && above ? "below 950 and above 2200 MHz"
                         : below        ? "below 950 MHz"
                                        : "above 2200 MHz";
  if (u.WidthKnown()) {
    out.push_back(SlotFinding(PlanFindingKind::kOutsideOutputRange, PlanSeverity::kError, u,
                              "das belegte Band " + BandText(u, kGerman) + " reicht " + de,
                              "the occupied band " + BandText(u, kEnglish) + " reaches " + en));
  } else {
    out.push_back(SlotFinding(PlanFindingKind::kOutsideOutputRange, PlanSeverity::kError, u,
                              "die Mitte " + Mhz(u.Centre, kGerman) + " liegt " + de,
                              "the centre " + Mhz(u.Centre, kEnglish) + " lies " + en));
  }
}

void CheckSlot(const PlanAnalysis& a, const UsedChannel& u, std::vector<PlanFinding>& out) {
  if (!InputMissing(u, a, out)) {
    const InputPlan& in = a.Inputs[u.Input];
    CheckBand(u, in, out);
    CheckList(u, in, out);
    CheckWidth(u, out);
  }
  CheckOutputRange(u, out);
}

void CheckSameTransponder(const PlanAnalysis& a, std::vector<PlanFinding>& out) {
  std::map<std::pair<int, int>, std::vector<const UsedChannel*>> byTransponder;
  for (const UsedChannel& u : a.Used) byTransponder[{u.Entry.Lnb, u.Entry.IfFreq}].push_back(&u);
  for (const auto& [key, channels] : byTransponder) {
    if (channels.size() < 2) continue;
    const std::string where = LnbName(key.first) + ", ";
    out.push_back(Finding(PlanFindingKind::kSameTransponder, PlanSeverity::kNote, channels,
                          "tragen denselben Transponder (" + where + "ZF " + Mhz(key.second) + ")",
                          "carry the same transponder (" + where + "IF " + Mhz(key.second) + ")"));
  }
}

// Bands that just touch do not overlap; a channel of unknown width takes part
// in no overlap.
void CheckOverlaps(const PlanAnalysis& a, std::vector<PlanFinding>& out) {
  for (std::size_t i = 0; i < a.Used.size(); ++i) {
    const UsedChannel& u = a.Used[i];
    if (!u.WidthKnown() || u.Input < 0) continue;
    for (std::size_t j = i + 1; j < a.Used.size(); ++j) {
      const UsedChannel& v = a.Used[j];
      if (!v.WidthKnown() || v.Input < 0) continue;
      const std::int64_t twiceDistance = 2 * std::abs(u.CentreUnits - v.CentreUnits);
      const std::int64_t widths = u.WidthUnits() + v.WidthUnits();
      if (twiceDistance >= widths) continue;
      const double overlap = static_cast<double>(widths - twiceDistance) / (2.0 * kUnitsPerMhz);
      const std::vector<const UsedChannel*> pair =
          u.Channel < v.Channel ? std::vector{&u, &v} : std::vector{&v, &u};
      out.push_back(
          Finding(PlanFindingKind::kOverlap, PlanSeverity::kError, pair,
                  "ihre belegten Bänder überlappen sich um " + Mhz(overlap, kGerman) + " (" +
                      BandText(*pair[0], kGerman) + " und " + BandText(*pair[1], kGerman) + ")",
                  "their occupied bands overlap by " + Mhz(overlap, kEnglish) + " (" +
                      BandText(*pair[0], kEnglish) + " and " + BandText(*pair[1], kEnglish) + ")"));
    }
  }
}

}  // namespace

double OccupiedWidth(int symbolRate) {
  return static_cast<double>(std::int64_t{symbolRate} * kUnitsPerSymbolRate) / kUnitsPerMhz;
}

std::vector<PlanFinding> CheckPlan(const PlanSubject& plan) {
  const PlanAnalysis a = AnalysePlan(plan);
  std::vector<PlanFinding> out;
  for (const UsedChannel& u : a.Used) CheckSlot(a, u, out);
  CheckSameTransponder(a, out);
  CheckOverlaps(a, out);
  std::stable_sort(out.begin(), out.end(), [](const PlanFinding& x, const PlanFinding& y) {
    return std::tie(x.Channels.front(), x.Severity, x.Kind, x.Channels) <
           std::tie(y.Channels.front(), y.Severity, y.Kind, y.Channels);
  });
  return out;
}

}  // namespace mxv
