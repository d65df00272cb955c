#include "core/channel_table.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/channel_map.h"
#include "core/plan.h"
#include "platform/app_error.h"

namespace mxv {
namespace {

constexpr int kAnyBand = -1;

struct FrequencyCase {
  const char* text;
  int band;  // kAnyBand: the result must not depend on the band
  std::optional<ResolvedFrequency> expected;
};

constexpr std::nullopt_t kOutOfRange = std::nullopt;

ResolvedFrequency Freq(int ifFreq, int satFreq) {
  return {static_cast<std::int16_t>(ifFreq), static_cast<std::int16_t>(satFreq)};
}

std::string Show(const std::optional<ResolvedFrequency>& r) {
  if (!r) return "out of range";
  return "IF " + std::to_string(r->IfFreq) + ", SAT " + std::to_string(r->SatFreq);
}

TEST(ResolveInputFrequencyTest, FrequencyCases) {
  const FrequencyCase cases[] = {
      {"949", kAnyBand, kOutOfRange},
      {"950", 0, Freq(950, 10700)},
      {"950", 1, Freq(950, 10700)},
      {"950", 2, Freq(950, 11550)},
      {"950", 3, Freq(950, 11550)},
      {"2200", 3, Freq(2200, 12800)},
      {"2201", kAnyBand, kOutOfRange},
      {"10699", kAnyBand, kOutOfRange},
      {"10700", kAnyBand, Freq(950, 10700)},
      {"11700", 3, Freq(1950, 11700)},
      {"11701", 0, Freq(1101, 11701)},
      {"12800", kAnyBand, Freq(2200, 12800)},
      {"12801", kAnyBand, kOutOfRange},
      {"11.778", kAnyBand, Freq(1178, 11778)},
      {"11,778", kAnyBand, Freq(1178, 11778)},
      {"", kAnyBand, kOutOfRange},
      {"-1200", kAnyBand, kOutOfRange},
  };
  for (const FrequencyCase& c : cases) {
    const int first = c.band == kAnyBand ? 0 : c.band;
    const int last = c.band == kAnyBand ? 3 : c.band;
    for (int band = first; band <= last; ++band) {
      EXPECT_EQ(Show(ResolveInputFrequency(c.text, band)), Show(c.expected))
          << "input \"" << c.text << "\", band " << band;
    }
  }
}

TEST(ResolveInputFrequencyTest, TextThatIsNoNumberIsATypeMismatch) {
  try {
    ResolveInputFrequency("abc", 0);
    FAIL() << "no error for \"abc\"";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), kErrTypeMismatch);
  }
}

// The text shown for an entry reads back as that entry: a satellite frequency
// typed on a high-band input, an IF typed on a low-band one, and a device
// file's pair that no text gives back shows its satellite frequency.
TEST(InputTextOfTest, ReadsBackAsTheEntry) {
  const struct {
    std::int16_t IfFreq, SatFreq;
    int Band;
    const char* Text;
  } cases[] = {
      {1354, 11954, 3, "11954"},
      {1236, 10986, 0, "10986"},
      {1000, 12000, 0, "12000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    ChannelEntry entry{1, c.IfFreq, c.SatFreq, 1, static_cast<std::int16_t>(c.Band)};
    EXPECT_EQ(InputTextOf(entry, c.Band), c.Text);
  }
}

TEST(IsNumericTextTest, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"1200", true}, {"11.778", true}, {" 950 ", true}, {"abc", false},
      {"", false},    {"12a", false},   {"-5", true},
  };
  for (const auto& [text, numeric] : cases) EXPECT_EQ(IsNumericText(text), numeric) << text;
}

TEST(SatFreqFromIfTest, OscillatorFollowsTheBand) {
  EXPECT_EQ(SatFreqFromIf(1200, 0), 10950);
  EXPECT_EQ(SatFreqFromIf(1200, 1), 10950);
  EXPECT_EQ(SatFreqFromIf(1200, 2), 11800);
  EXPECT_EQ(SatFreqFromIf(1200, 3), 11800);
}

TEST(SatFreqFromIfTest, FitsOnlyWithinTheSixteenBitField) {
  EXPECT_TRUE(SatFreqFitsIf(32767 - 9750, 1));
  EXPECT_FALSE(SatFreqFitsIf(32767 - 9750 + 1, 1));
  EXPECT_TRUE(SatFreqFitsIf(32767 - 10600, 2));
  EXPECT_FALSE(SatFreqFitsIf(32767 - 10600 + 1, 3));
}

TEST(ChannelTableTest, EmptyOnlyWhenEveryFieldIsZero) {
  ChannelTable table{};
  EXPECT_TRUE(ChannelTableIsEmpty(table));
  table[23].BandIndex = 2;
  EXPECT_FALSE(ChannelTableIsEmpty(table));
  ClearChannelTable(table);
  EXPECT_TRUE(ChannelTableIsEmpty(table));
  // Negative values must not cancel out to "empty".
  table[0].SatIndex = -1;
  EXPECT_FALSE(ChannelTableIsEmpty(table));
  table[0].SatIndex = 0;
  table[3].IfFreq = -5;
  table[4].SatFreq = 5;
  EXPECT_FALSE(ChannelTableIsEmpty(table));
}

TEST(ChannelTableTest, ClearChannelTableZeroesAllFiveFields) {
  ChannelTable table{};
  for (ChannelEntry& e : table) e = ChannelEntry{3, 1200, 10950, 2, 1};
  ClearChannelTable(table);
  for (const ChannelEntry& e : table) EXPECT_EQ(e, ChannelEntry{});
}

TEST(ChannelTableTest, BandName) {
  EXPECT_EQ(BandName(0), "Vertical Low");
  EXPECT_EQ(BandName(1), "Horizontal Low");
  EXPECT_EQ(BandName(2), "Vertical High");
  EXPECT_EQ(BandName(3), "Horizontal High");
  EXPECT_EQ(BandName(4), "");
  EXPECT_EQ(BandName(-1), "");
}

TEST(ChannelTableTest, LnbInputIndexKnowsOnlyTheSixInputs) {
  const struct {
    int lnb;
    int index;
  } cases[] = {{0, -1}, {1, 0}, {6, 5}, {7, -1}, {50, -1}, {255, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(LnbInputIndex(c.lnb), c.index) << c.lnb;
}

// A map whose rows show the slots in reverse, so row and slot never coincide.
ChannelMap ReversedMap() {
  ChannelMap map{};
  for (int row = 0; row < kSlotCount; ++row) map[row] = {std::to_string(1000 + row), 23 - row};
  return map;
}

class LnbEntriesTest : public ::testing::Test {
 protected:
  LnbEntriesTest() {
    table_[3] = {3, 1200, 10950, 2, 0};   // LNB 3, satellite 2, band 0
    table_[9] = {3, 1300, 11050, 2, 0};   // LNB 3, satellite 2, band 0
    table_[12] = {1, 1100, 11700, 5, 3};  // another LNB
    table_[14] = {4, 1000, 10750, 7, 2};  // another LNB
  }
  ChannelTable table_{};
  ChannelMap map_ = ReversedMap();
};

struct FitCase {
  int lnb, sat, band;
  bool fits;
};

TEST_F(LnbEntriesTest, Fit) {
  const FitCase cases[] = {
      {2, 3, 0, false}, {2, 2, 1, false}, {2, 2, 0, true}, {2, 0, 1, true},
      {0, 5, 3, true},  {0, 5, 2, false}, {5, 9, 3, true},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(LnbEntriesFit(table_, map_, c.lnb, c.sat, c.band), c.fits)
        << "(" << c.lnb << ", " << c.sat << ", " << c.band << ")";
  }
}

TEST_F(LnbEntriesTest, EntriesWithoutSatelliteNeverClash) {
  table_[5] = {3, 1400, 11150, 0, 3};  // read from a device file while "unused"
  EXPECT_TRUE(LnbEntriesFit(table_, map_, 2, 2, 0));
}

TEST_F(LnbEntriesTest, OnlySlotsTheMapShowsCount) {
  map_[20].Slot = 0;  // the row that showed slot 3 now shows slot 0
  EXPECT_FALSE(LnbEntriesFit(table_, map_, 2, 2, 1));  // slot 9 still shown
  map_[14].Slot = 0;                                   // and the one that showed slot 9
  EXPECT_TRUE(LnbEntriesFit(table_, map_, 2, 2, 1));
}

TEST_F(LnbEntriesTest, PurgeClearsEverythingElseOfThatLnb) {
  table_[4] = {3, 1250, 11000, 3, 0};  // satellite 3, band 0: kept
  table_[5] = {3, 1400, 11150, 0, 0};  // no satellite: cleared too
  table_[6] = {3, 1500, 12100, 3, 2};  // satellite 3, other band: cleared
  const ChannelTable before = table_;
  EXPECT_TRUE(PurgeLnbEntries(table_, map_, 2, 3, 0));
  for (int slot : {3, 5, 6, 9}) EXPECT_EQ(table_[slot], ChannelEntry{}) << "slot " << slot;
  for (int slot : {4, 12, 14}) EXPECT_EQ(table_[slot], before[slot]) << "slot " << slot;
}

// A row whose slot is outside the table shows nothing, so it can neither
// clash nor be cleared.
TEST_F(LnbEntriesTest, RowsWithoutASlotOfTheTableAreLeftOut) {
  map_[20].Slot = kSlotCount;
  map_[14].Slot = -1;
  EXPECT_TRUE(LnbEntriesFit(table_, map_, 2, 2, 1));
  const ChannelTable before = table_;
  EXPECT_TRUE(PurgeLnbEntries(table_, map_, 2, 2, 1));
  EXPECT_EQ(table_, before);
}

TEST_F(LnbEntriesTest, PurgeWithNegativeSatelliteDoesNothing) {
  const ChannelTable before = table_;
  EXPECT_FALSE(PurgeLnbEntries(table_, map_, 2, -1, 0));
  EXPECT_EQ(table_, before);
}

struct LabelCase {
  const char* label;
  bool usable;
  bool applicable;
  double leadingNumber;
};

TEST(MapRowTest, UsableApplicableAndLeadingNumber) {
  const LabelCase cases[] = {
      {"1210", true, true, 1210},   {"--", false, false, 0},  {"         ", false, false, 0},
      {"Reserve", true, false, 0},  {" 12a", true, true, 12}, {"0", true, false, 0},
      {"        ", true, false, 0}, {"", true, false, 0},     {"-- ", true, false, 0},
      {"0950", true, true, 950},
  };
  for (const LabelCase& c : cases) {
    const MapRow row{c.label, 0};
    EXPECT_EQ(IsUsable(row), c.usable) << "\"" << c.label << "\"";
    EXPECT_EQ(IsApplicable(row), c.applicable) << "\"" << c.label << "\"";
    EXPECT_EQ(LeadingNumber(c.label), c.leadingNumber) << "\"" << c.label << "\"";
  }
}

// A list added and another removed while the plan is open: inputs follow by
// name, a gone list leaves its input user-defined with its name kept, a list
// now installed is taken, and every slot points at its satellite's new place.
TEST(FollowListingTest, EveryPlaceFollowsItsName) {
  const std::vector<std::string> before = {"unused", "user-defined", "Astra 19.2E", "Hotbird 13.0E",
                                           "Thor 0.8W"};
  const std::vector<std::string> after = {"unused", "user-defined", "Astra 19.2E", "Astra 28.2E",
                                          "Thor 0.8W"};
  std::array<PlanInput, kLnbInputs> inputs{};
  inputs[0] = {"Astra 19.2E", 1};
  inputs[1] = {"Hotbird 13.0E", 2};                // removed
  inputs[2] = {"user-defined", 3, "Astra 28.2E"};  // installed now
  inputs[3] = {"Thor 0.8W", 0};
  ChannelTable table{};
  table[0] = {1, 1200, 11700, 2, 1};
  table[1] = {2, 1300, 11800, 3, 2};
  table[2] = {3, 1400, 12000, 1, 3};
  table[3] = {4, 1000, 10700, 4, 0};
  table[4] = {0, 0, 0, 4, 0};  // a free slot keeps its satellite by name
  table[5] = {0, 0, 0, 3, 0};  // whose list is gone: user-defined
  FollowListing(inputs, table, before, after);
  EXPECT_EQ(inputs[0], (PlanInput{"Astra 19.2E", 1}));
  EXPECT_EQ(inputs[1], (PlanInput{"user-defined", 2, "Hotbird 13.0E"}));
  EXPECT_EQ(inputs[2], (PlanInput{"Astra 28.2E", 3}));
  EXPECT_EQ(inputs[3], (PlanInput{"Thor 0.8W", 0}));
  const int expected[] = {2, 1, 3, 4, 4, 1};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(table[s].SatIndex, expected[s]) << s;
  EXPECT_EQ(table[1].SatFreq, 11800);  // the rest as it was

  // And back: nothing is lost on the way.
  FollowListing(inputs, table, after, before);
  EXPECT_EQ(inputs[1], (PlanInput{"Hotbird 13.0E", 2}));
  EXPECT_EQ(inputs[2], (PlanInput{"user-defined", 3, "Astra 28.2E"}));
  EXPECT_EQ(table[1].SatIndex, 3);
}

}  // namespace
}  // namespace mxv
