/*
 * Checks a channel plan and returns findings, each with a severity, a kind, the channels concerned
 * and a German and an English text. CheckPlan runs AnalysePlan once and hands the same
 * PlanAnalysis to every check: notes on input lists first, then the per-slot checks of CheckSlot,
 * then repeated transponders and overlapping bands across slots. Every check appends to one
 * vector, which is finally stable-sorted so that each channel's findings sit together.
 * FindFreeRoom shares the analysis step but reports the room left on free output channels instead.
 */
#include "core/plan_check.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "core/plan_analysis.h"

namespace mxv {
namespace {

constexpr int kGerman = kPlanLanguageGerman;
// Only its difference from kGerman matters: FormatMhz and BandText choose the German decimal comma
// and " bis " on equality with kPlanLanguageGerman alone, and the English forms otherwise.
constexpr int kEnglish = 1;

// The double form keeps up to three decimals with the language's decimal mark; the int form is for
// whole IFs and satellite frequencies and needs no language.
std::string Mhz(double mhz, int language) { return FormatMhz(mhz, language) + " MHz"; }
std::string Mhz(int mhz) { return std::to_string(mhz) + " MHz"; }

std::string LnbName(int lnb) { return "LNB" + std::to_string(lnb); }

// "LNB1, LNB2 and LNB4" of inputs 0..5.
std::string LnbNames(const std::set<int>& inputs, const char* lastJoin) {
  // The set yields inputs in ascending order, and lastJoin goes only before the last name: {0, 1,
  // 3} with " and " gives "LNB1, LNB2 and LNB4", and a single input gives "LNB1".
  std::string names;
  for (auto i = inputs.begin(); i != inputs.end(); ++i) {
    if (i != inputs.begin()) names += std::next(i) == inputs.end() ? lastJoin : ", ";
    names += LnbName(*i + 1);
  }
  return names;
}

// The channels must not be empty, since the first one's LNB is read. The finding names an LNB only
// when every channel's entry has the same LNB and that LNB is an input of the converter; otherwise
// Lnb is 0. Both texts start with the channel names joined by ", ".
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
  // Example: 27500 kS/s is 27500 × 135 = 3,712,500 units, or 37.125 MHz, so a centre of 1200 MHz
  // spans 1181.4375 to 1218.5625 MHz before FormatMhz rounds to three decimals.
  const double half = static_cast<double>(u.WidthUnits()) / (2.0 * kUnitsPerMhz);
  return {u.Centre - half, u.Centre + half};
}

std::string BandText(const UsedChannel& u, int language) {
  const auto [low, high] = Edges(u);
  return FormatMhz(low, language) + (language == kGerman ? " bis " : " to ") + Mhz(high, language);
}

bool InputMissing(const UsedChannel& u, const PlanAnalysis& a, std::vector<PlanFinding>& out) {
  // Returns true after adding an error when the slot has no usable input; the caller then skips
  // every check that reads the input. An entry LNB outside the converter's inputs is named by its
  // raw number.
  if (u.Input < 0) {
    const std::string lnb = LnbName(u.Entry.Lnb);
    out.push_back(
        SlotFinding(PlanFindingKind::kUnusedInput, PlanSeverity::kError, u,
                    "der Umsetzer hat keinen Eingang " + lnb + ": der Kanal bleibt leer",
                    "the converter has no input " + lnb + ": the channel carries nothing"));
    return true;
  }
  const InputPlan& in = a.Inputs[u.Input];
  // Only "unused" delivers nothing; a "user-defined" input passes here.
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
  // A satellite frequency in the input's own band is CheckIfMatch's case. Received equal to
  // SatFreq means this input does deliver the wanted frequency at that IF, as for the top of the
  // low band on a high-band LNB. It also holds when the entry names no satellite frequency, since
  // AnalysePlan then takes Received as SatFreq.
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
  // Only a failed list match gives a finding; kFound and kNoList pass silently. The texts name the
  // polarisation the list does have, the opposite of the input's.
  if (u.Match == ListMatch::kOtherPolarisation) {
    out.push_back(
        SlotFinding(PlanFindingKind::kWrongPolarisation, PlanSeverity::kError, u,
                    in.Satellite + " führt " + Mhz(u.SatFreq) + " nur mit " +
                        (vertical ? "horizontaler" : "vertikaler") + " Polarisation, " +
                        LnbName(in.Number) + " ist aber auf " + BandName(in.Band) + " gestellt",
                    in.Satellite + " lists " + Mhz(u.SatFreq) + " with " +
                        (vertical ? "horizontal" : "vertical") + " polarisation only, but " +
                        LnbName(in.Number) + " is set to " + BandName(in.Band)));
  } else if (u.Match == ListMatch::kMissing && u.Near) {
    // The nearest listed transponder of the input's polarisation, written as frequency,
    // polarisation letter and, when known, symbol rate, such as "11494 H 22000"; a symbol rate of
    // 0 is left out.
    const ListedTransponder& t = *u.Near;
    const std::string listed = std::to_string(t.Frequency) + " " + t.Polarisation +
                               (t.SymbolRate > 0 ? " " + std::to_string(t.SymbolRate) : "");
    out.push_back(SlotFinding(PlanFindingKind::kNotInList, PlanSeverity::kNote, u,
                              Mhz(u.SatFreq) + ": die Liste hat " + listed,
                              Mhz(u.SatFreq) + ": the list has " + listed));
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
  // SymbolRate stays 0 unless a listed transponder supplied one, and such a slot is then left out
  // of CheckOverlaps and of the limits FreeChannels sets on free room.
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
  // The edges are compared doubled so that half-unit widths stay whole: a centre of 960 MHz at
  // 27500 kS/s gives twiceLow = 192,000,000 − 3,712,500 = 188,287,500, a lower edge of 941.4375
  // MHz. With unknown width WidthUnits is 0 and both ends are the centre itself.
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

// What the device file gets for the slot's IF, against what an LNB delivers
// and what the slot's satellite frequency needs.
bool CheckIfRange(const UsedChannel& u, std::vector<PlanFinding>& out) {
  const std::string ifText = Mhz(u.Entry.IfFreq);
  // Only a negative IF counts as unwritable here, since the device file would read it back as a
  // number above 32767.
  if (u.IfUnwritable()) {
    out.push_back(SlotFinding(
        PlanFindingKind::kIfOutOfRange, PlanSeverity::kError, u,
        "die ZF " + ifText + " liegt außerhalb von 0 bis 65535 MHz, die die Gerätedatei aufnimmt",
        "the IF " + ifText + " lies outside 0 to 65535 MHz, which the device file holds"));
    return false;
  }
  // Returns true only for an IF an LNB can deliver; both failures return false after adding their
  // error.
  if (u.Entry.IfFreq >= kLnbIfMin && u.Entry.IfFreq <= kLnbIfMax) return true;
  out.push_back(
      SlotFinding(PlanFindingKind::kIfOutOfRange, PlanSeverity::kError, u,
                  "die ZF " + ifText + " liegt außerhalb von 950 bis 2150 MHz, die ein LNB liefert",
                  "the IF " + ifText + " lies outside 950 to 2150 MHz, which an LNB delivers"));
  return false;
}

// In the input's own band, the IF must be the satellite frequency less the
// input's oscillator (the other band is CheckBand's).
void CheckIfMatch(const UsedChannel& u, const InputPlan& in, std::vector<PlanFinding>& out) {
  // Skips the other band, which CheckBand reports, and IFs that already deliver SatFreq. The IF
  // the message asks for is SatFreq less the input's oscillator.
  if (!in.BandKnown || u.Received == u.SatFreq) return;
  if ((u.SatFreq <= kLowBandTop) != in.LowBand) return;
  const std::string lnb = LnbName(in.Number);
  const std::string ifText = Mhz(u.Entry.IfFreq);
  const std::string oscillator = Mhz(in.Oscillator);
  out.push_back(SlotFinding(PlanFindingKind::kIfMismatch, PlanSeverity::kError, u,
                            "die ZF " + ifText + " passt nicht zu " + Mhz(u.SatFreq) + ": " + lnb +
                                " (" + BandName(in.Band) + ", Oszillator " + oscillator +
                                ") liefert bei dieser ZF " + Mhz(u.Received) + ", für " +
                                Mhz(u.SatFreq) + " ist die ZF " + Mhz(u.SatFreq - in.Oscillator),
                            "the IF " + ifText + " does not fit " + Mhz(u.SatFreq) +
                                ": at this IF " + lnb + " (" + BandName(in.Band) + ", oscillator " +
                                oscillator + ") delivers " + Mhz(u.Received) + ", the IF of " +
                                Mhz(u.SatFreq) + " is " + Mhz(u.SatFreq - in.Oscillator)));
}

void CheckNoOutput(const UsedChannel& u, std::vector<PlanFinding>& out) {
  out.push_back(SlotFinding(
      PlanFindingKind::kNoOutput, PlanSeverity::kError, u,
      "diese Zeile hat keine Ausgangsfrequenz: der Umsetzer erhält den Transponder, gibt ihn aber "
      "auf keinem Kanal aus",
      "this row has no output frequency: the converter is given the transponder but puts it out "
      "on no channel"));
}

void CheckSlot(const PlanAnalysis& a, const UsedChannel& u, std::vector<PlanFinding>& out) {
  // Order matters: a slot without output gets its own error first; an unwritable IF then gets only
  // the range error, as its received frequency means nothing; rows without output stop there; and
  // only a slot with a usable input gets the IF, band, list and width checks. The output range is
  // checked even when the input is missing.
  if (!u.HasOutput) CheckNoOutput(u, out);
  if (u.IfUnwritable()) {
    CheckIfRange(u, out);
    return;
  }
  if (!u.HasOutput) return;
  if (!InputMissing(u, a, out)) {
    const InputPlan& in = a.Inputs[u.Input];
    // The IF match is tested only inside the LNB range, so one bad IF does not yield two errors.
    if (CheckIfRange(u, out)) CheckIfMatch(u, in, out);
    CheckBand(u, in, out);
    CheckList(u, in, out);
    CheckWidth(u, out);
  }
  CheckOutputRange(u, out);
}

// An input whose list the check cannot read: its channels go unchecked against it.
void CheckInputLists(const PlanAnalysis& a, std::vector<PlanFinding>& out) {
  for (const InputPlan& in : a.Inputs) {
    std::string german, english;
    // Findings about an input carry no channels and set Lnb to the input's number, 1..6. A missing
    // list takes precedence over an unreadable one for the same input.
    if (!in.MissingList.empty()) {
      german = "die Liste von \"" + in.MissingList +
               "\" ist nicht installiert: der Eingang gilt als \"user-defined\"";
      english = "the list of \"" + in.MissingList +
                "\" is not installed: the input counts as \"user-defined\"";
    } else if (in.ListUnreadable) {
      german = "die Liste von \"" + in.Satellite + "\" ist leer oder nicht lesbar";
      english = "the list of \"" + in.Satellite + "\" is empty or cannot be read";
    } else {
      continue;
    }
    PlanFinding f;
    f.Kind = PlanFindingKind::kListMissing;
    f.Severity = PlanSeverity::kNote;
    f.Lnb = in.Number;
    f.German = LnbName(in.Number) + ": " + german;
    f.English = LnbName(in.Number) + ": " + english;
    out.push_back(std::move(f));
  }
}

// A slot whose input carries nothing, or that has no output, carries no
// transponder twice.
bool CarriesTransponder(const PlanAnalysis& a, const UsedChannel& u) {
  // "user-defined" inputs count; only "unused" inputs and slots whose LNB is no input are
  // excluded.
  return u.Carried() && u.Input >= 0 && !a.Inputs[u.Input].Unused;
}

void CheckSameTransponder(const PlanAnalysis& a, std::vector<PlanFinding>& out) {
  // Slots fed the same IF from the same LNB receive the same signal, whatever satellite frequency
  // their entries name; the key is the entry's LNB and IF.
  std::map<std::pair<int, int>, std::vector<const UsedChannel*>> byTransponder;
  // Through two inputs of one satellite: the same frequency and polarisation.
  std::map<std::tuple<std::string, char, int>, std::vector<const UsedChannel*>> bySatellite;
  for (const UsedChannel& u : a.Used) {
    if (!CarriesTransponder(a, u)) continue;
    byTransponder[{u.Entry.Lnb, u.Entry.IfFreq}].push_back(&u);
    const InputPlan& in = a.Inputs[u.Input];
    // Only inputs naming a list take part, since two "user-defined" inputs need not receive the
    // same satellite; the band must be known for the polarisation to mean anything.
    if (!in.UserDefined && in.BandKnown)
      bySatellite[{in.Satellite, in.Polarisation, u.SatFreq}].push_back(&u);
  }
  for (const auto& [key, channels] : byTransponder) {
    if (channels.size() < 2) continue;
    const std::string where = LnbName(key.first) + ", ";
    out.push_back(Finding(PlanFindingKind::kSameTransponder, PlanSeverity::kNote, channels,
                          "tragen denselben Transponder (" + where + "ZF " + Mhz(key.second) + ")",
                          "carry the same transponder (" + where + "IF " + Mhz(key.second) + ")"));
  }
  for (auto& [key, channels] : bySatellite) {
    std::set<int> inputs;
    for (const UsedChannel* c : channels) inputs.insert(c->Input);
    // Repeats within one input are left to the first grouping; this one reports only when two or
    // more inputs are involved, so Finding sets Lnb to 0.
    if (inputs.size() < 2) continue;
    std::sort(channels.begin(), channels.end(),
              [](const UsedChannel* x, const UsedChannel* y) { return x->Channel < y->Channel; });
    const auto& [satellite, polarisation, freq] = key;
    const std::string what = satellite + ", " + Mhz(freq) + " " + polarisation;
    const std::string german = LnbNames(inputs, " und "), english = LnbNames(inputs, " and ");
    out.push_back(Finding(PlanFindingKind::kSameTransponder, PlanSeverity::kNote, channels,
                          "tragen denselben Transponder (" + what + ") über " + german,
                          "carry the same transponder (" + what + ") through " + english));
  }
}

// Bands that just touch do not overlap; a channel of unknown width takes part
// in no overlap.
void CheckOverlaps(const PlanAnalysis& a, std::vector<PlanFinding>& out) {
  for (std::size_t i = 0; i < a.Used.size(); ++i) {
    const UsedChannel& u = a.Used[i];
    // Each unordered pair is tested once, as j starts after i, skipping channels without known
    // width, without an input or not carried. Unlike CarriesTransponder, an "unused" input does
    // not exclude a channel here.
    if (!u.WidthKnown() || u.Input < 0 || !u.Carried()) continue;
    for (std::size_t j = i + 1; j < a.Used.size(); ++j) {
      const UsedChannel& v = a.Used[j];
      if (!v.WidthKnown() || v.Input < 0 || !v.Carried()) continue;
      // Example: two channels of 27500 kS/s centred at 1200 and 1230 MHz give 2 × 3,712,500 − 2 ×
      // 3,000,000 = 1,425,000, which OverlapMhz turns into 7.125 MHz; a result of 0 means the
      // bands just touch.
      const std::int64_t units = TwiceOverlapUnits(u, v);
      if (units <= 0) continue;
      const double overlap = OverlapMhz(units);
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
  // Width in MHz of a symbol rate in kS/s: 27500 × 135 / 100000 = 37.125. The product is taken in
  // 64 bits so that large rates cannot overflow an int.
  return static_cast<double>(std::int64_t{symbolRate} * kUnitsPerSymbolRate) / kUnitsPerMhz;
}

std::vector<PlanFinding> CheckPlan(const PlanSubject& plan) {
  const PlanAnalysis a = AnalysePlan(plan);
  std::vector<PlanFinding> out;
  CheckInputLists(a, out);
  for (const UsedChannel& u : a.Used) CheckSlot(a, u, out);
  CheckSameTransponder(a, out);
  CheckOverlaps(a, out);
  // A finding about an input alone goes before the channels'.
  const auto first = [](const PlanFinding& f) {
    return f.Channels.empty() ? 0 : f.Channels.front();
  };
  // Sort key: first channel, 0 for input findings so that they lead, then severity, kind and the
  // whole channel list. stable_sort keeps emission order among equal keys, so input-list notes of
  // one kind stay in input order.
  std::stable_sort(out.begin(), out.end(), [&](const PlanFinding& x, const PlanFinding& y) {
    return std::tuple(first(x), x.Severity, x.Kind, x.Channels) <
           std::tuple(first(y), y.Severity, y.Kind, y.Channels);
  });
  return out;
}

std::vector<FreeRoom> FindFreeRoom(const PlanSubject& plan) {
  // The analysis runs afresh here, apart from any CheckPlan call on the same plan.
  return FreeChannels(plan, AnalysePlan(plan));
}

}  // namespace mxv
