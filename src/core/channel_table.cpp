/*
 * Helpers over the converter's table of 24 output slots and a step's channel map. They check LNB
 * numbers and slot indexes, and clear or test a table. They check or purge one LNB input's entries
 * against a satellite and band, and turn typed frequency text into an IF and downlink pair and
 * back. They also test map row labels. Table entries are reached through a map row's Slot, and
 * rows whose slot is out of range are passed over.
 */
#include "core/channel_table.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/app_error.h"
#include "platform/classic_number.h"

namespace mxv {

int LnbInputIndex(int lnb) { return lnb >= 1 && lnb <= kLnbInputs ? lnb - 1 : -1; }

bool SlotInRange(int slot) { return slot >= 0 && slot < kSlotCount; }

void ClearChannelTable(ChannelTable& table) { table.fill(ChannelEntry{}); }

bool ChannelTableIsEmpty(const ChannelTable& table) {
  for (const ChannelEntry& e : table) {
    if (e.Lnb != 0 || e.IfFreq != 0 || e.SatFreq != 0 || e.SatIndex != 0 || e.BandIndex != 0)
      return false;
  }
  return true;
}

std::string BandName(int bandIndex) {
  static constexpr const char* kNames[] = {"Vertical Low", "Horizontal Low", "Vertical High",
                                           "Horizontal High"};
  return bandIndex >= 0 && bandIndex < 4 ? kNames[bandIndex] : "";
}

// A sat of 0 fits anything. The lnb argument is 0..5 while an entry stores 1..6, hence lnb + 1,
// and entries with SatIndex 0 never clash.
bool LnbEntriesFit(const ChannelTable& table, const ChannelMap& map, int lnb, int sat, int band) {
  if (sat == 0) return true;
  for (const MapRow& row : map) {
    if (!SlotInRange(row.Slot)) continue;
    const ChannelEntry& e = table[row.Slot];
    if (e.Lnb == lnb + 1 && e.SatIndex != 0 && (e.SatIndex != sat || e.BandIndex != band))
      return false;
  }
  return true;
}

// Unlike LnbEntriesFit, an entry with SatIndex 0 is also cleared when it differs from sat or band.
// Slots that no map row shows are left alone.
bool PurgeLnbEntries(ChannelTable& table, const ChannelMap& map, int lnb, int sat, int band) {
  if (sat < 0) return false;
  for (const MapRow& row : map) {
    if (!SlotInRange(row.Slot)) continue;
    ChannelEntry& e = table[row.Slot];
    if (e.Lnb == lnb + 1 && (e.SatIndex != sat || e.BandIndex != band)) e = ChannelEntry{};
  }
  return true;
}

bool IsNumericText(const std::string& text) { return ParseClassicNumber(text, true, nullptr); }

// The satellite frequency text is tried first, then the IF, and the first that reads back to the
// same pair wins. For example, IfFreq 1250 with SatFreq 11000 on band 0 gives "11000", since 11000
// - 9750 = 1250.
std::string InputTextOf(const ChannelEntry& entry, int band) {
  for (const int value : {entry.SatFreq, entry.IfFreq}) {
    const std::string text = std::to_string(value);
    const auto back = ResolveInputFrequency(text, band);
    if (back && back->IfFreq == entry.IfFreq && back->SatFreq == entry.SatFreq) return text;
  }
  return std::to_string(entry.SatFreq);
}

std::optional<ResolvedFrequency> ResolveInputFrequency(const std::string& text, int band) {
  std::string cleaned;
  // Dropping both separators makes "11.700" and "11,700" read as 11700.
  for (char c : text) {
    if (c != ',' && c != '.') cleaned += c;
  }
  // Blank text reads as 0, which then fails the IF range test below.
  if (cleaned.find_first_not_of(" \t") == std::string::npos) cleaned.assign(1, '0');
  double v = 0;
  if (!ParseClassicNumber(cleaned, false, &v)) {
    throw AppError(kErrTypeMismatch, "Main Form", "Type mismatch");
  }
  double ifFreq, sat;
  // Above the IF maximum the value is a downlink. For example, 12000 is in the high band, so its
  // IF is 12000 - 10600 = 1400. Outside both bands the IF equals the value, which is above 2200
  // and so out of range.
  if (v > kIfMax) {
    sat = v;
    if (v >= 10700 && v <= 11700) {
      ifFreq = v - kLowBandOscillator;
    } else if (v > 11700 && v <= 12800) {
      ifFreq = v - kHighBandOscillator;
    } else {
      ifFreq = v;
    }
  } else {
    ifFreq = v;
    // Otherwise the value is an IF, and bands 0 and 1 take the low oscillator: 1200 on band 2
    // gives 11800.
    sat = v + (band < 2 ? kLowBandOscillator : kHighBandOscillator);
  }
  if (ifFreq < kIfMin || ifFreq > kIfMax) return std::nullopt;
  // Round half to even, as the classic conversion does.
  return ResolvedFrequency{static_cast<std::int16_t>(std::nearbyint(ifFreq)),
                           static_cast<std::int16_t>(std::nearbyint(sat))};
}

namespace {
int SatelliteFrequency(int ifFreq, int band) {
  // Bands above 1 are high, the same split as band < 2 in ResolveInputFrequency.
  return ifFreq + (band > 1 ? kHighBandOscillator : kLowBandOscillator);
}
}  // namespace

std::int16_t SatFreqFromIf(int ifFreq, int band) {
  return static_cast<std::int16_t>(SatelliteFrequency(ifFreq, band));
}

bool SatFreqFitsIf(int ifFreq, int band) {
  // The sum is made in int, so an overflowing result is seen before the narrowing in
  // SatFreqFromIf.
  return SatelliteFrequency(ifFreq, band) <= std::numeric_limits<std::int16_t>::max();
}

bool IsUsable(const MapRow& row) { return row.Label != "--" && row.Label != "         "; }

// A label starting with 0, or with no number at all, accepts no channels.
bool IsApplicable(const MapRow& row) { return IsUsable(row) && LeadingNumber(row.Label) != 0; }

double LeadingNumber(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  std::size_t j = i;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
  const std::size_t digitsStart = j;
  // Dots are taken as digits, and strtod stops at the second one: "12.3.4 x" gives 12.3, while "-"
  // or "Ch 5" give 0.
  while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.'))
    ++j;
  if (j == digitsStart) return 0;
  return std::strtod(text.substr(i, j - i).c_str(), nullptr);
}

}  // namespace mxv
