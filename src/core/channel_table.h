#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/channel_map.h"

namespace mxv {

// One output slot of the converter.
struct ChannelEntry {
  std::uint8_t Lnb = 0;       // 1..6, 0 = free
  std::int16_t IfFreq = 0;    // MHz at the LNB output
  std::int16_t SatFreq = 0;   // MHz downlink
  std::int16_t SatIndex = 0;  // index in SatelliteNames when the entry was made
  std::int16_t BandIndex = 0;

  bool InUse() const { return Lnb != 0 && IfFreq > 0; }
  bool operator==(const ChannelEntry&) const = default;
};

// Indexed by device slot, never by list position.
using ChannelTable = std::array<ChannelEntry, kSlotCount>;

inline constexpr int kLowBandOscillator = 9750;
inline constexpr int kHighBandOscillator = 10600;
inline constexpr int kIfMin = 950;
inline constexpr int kIfMax = 2200;

// The converter's LNB inputs, numbered 1..6 in an entry's Lnb.
inline constexpr int kLnbInputs = 6;

// The input index 0..5 of an entry's LNB number; -1 for a free slot's 0 and for
// any number the converter has no input for, which a project file may hold.
int LnbInputIndex(int lnb);
// Whether slot indexes a ChannelTable entry.
bool SlotInRange(int slot);

void ClearChannelTable(ChannelTable& table);
bool ChannelTableIsEmpty(const ChannelTable& table);
std::string BandName(int bandIndex);

// True when no entry of LNB input lnb (0..5) clashes with satellite sat and band.
bool LnbEntriesFit(const ChannelTable& table, const ChannelMap& map, int lnb, int sat, int band);
// Clears the entries of LNB input lnb that do not match; false when sat < 0
// (nothing done; the caller then skips its refresh).
bool PurgeLnbEntries(ChannelTable& table, const ChannelMap& map, int lnb, int sat, int band);

struct ResolvedFrequency {
  std::int16_t IfFreq = 0;
  std::int16_t SatFreq = 0;
};

// The text as the Add command reads it: "," and "." are digit-group separators.
// Empty means 0. Returns nullopt for "out of range"; throws AppError 13 when the
// text is not a number at all.
std::optional<ResolvedFrequency> ResolveInputFrequency(const std::string& text, int band);

// The text that the Add command reads back as this entry of an input of `band`:
// its satellite frequency, else its IF; the satellite frequency when neither
// does (a device file's own pair).
std::string InputTextOf(const ChannelEntry& entry, int band);

// The test the Add command makes before it reads the input text.
bool IsNumericText(const std::string& text);

// SatFreq of an IF read from a device file, by the band of the entry's LNB.
std::int16_t SatFreqFromIf(int ifFreq, int band);
// Whether that satellite frequency fits its signed 16-bit field.
bool SatFreqFitsIf(int ifFreq, int band);

}  // namespace mxv
