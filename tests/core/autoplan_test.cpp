/*
 * Tests the automatic channel planner: MatchWish turns a wanted name into one programme, a list of
 * candidates or an unknown, and MakeAutoplan chooses transponders, LNB inputs and output rows for
 * the wishes, giving a reason for each name it leaves out. Rows and Request build a 24-row channel
 * map and a request whose satellites get listing places counted from kFirstListedSatellite.
 * BruteForce tries every subset of transponders on every assignment of rows and is compared with
 * MakeAutoplan on a thousand seeded random cases. The score puts names placed first, then fewer
 * channels, then fewer inputs. Each random plan also goes through CheckPlan against channel lists
 * written to a temporary folder, and it must raise no error.
 */
#include "core/autoplan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "core/plan_analysis.h"
#include "core/plan_check.h"
#include "core/reference_data.h"
#include "core/transponder_catalogue.h"
#include "support/test_folder.h"

namespace mxv::test {
namespace {

namespace fs = std::filesystem;

// Builds one offer: the programmes of one transponder, with the satellite given as an index into
// the request's Satellites.
ProgrammeOffer Offer(int satellite, std::uint32_t frequency, char polarisation,
                     std::uint32_t symbolRate, std::vector<std::string> programmes) {
  return ProgrammeOffer{satellite, frequency, polarisation, symbolRate, std::move(programmes)};
}

// ---- which programmes a wanted name means ------------------------------------

TEST(MatchWishTest, EqualFirstThenOneNameThatHoldsIt) {
  // ZDF HD is offered on two satellites and seven names hold "Sport", so the cases can show that a
  // name offered twice counts once and that the candidate list is cut short.
  const std::vector<ProgrammeOffer> offers = {
      Offer(0, 10744, 'H', 22000, {"Das Erste HD", "ZDF HD", "Zdf Info"}),
      Offer(0, 11836, 'H', 27500, {"Das Erste", "ARTE", "ORF Sport"}),
      Offer(1, 12188, 'H', 27500,
            {"ZDF HD", "Sky Sport 1", "Sky Sport 2", "Sky Sport 3", "Sky Sport 4", "Sky Sport 5",
             "Sky Sport 6"}),
      Offer(1, 12226, 'V', 27500, {"Ärzte TV", "Fußball"}),
  };
  // Programme holds the folded form: upper case, blanks trimmed, one byte per letter (C4 for Ä).
  // Candidates keep the offers' own spelling, and the cases expect at most five of them, although
  // six names hold "Sky Sport" and seven hold "Sport".
  const struct {
    std::string Wanted;
    WishOutcome Outcome;
    std::string Programme;  // folded
    std::vector<std::string> Candidates;
  } cases[] = {
      {"Das Erste", WishOutcome::kPlaced, "DAS ERSTE", {}},
      {"  das erste \t", WishOutcome::kPlaced, "DAS ERSTE", {}},
      {"zdf hd", WishOutcome::kPlaced, "ZDF HD", {}},
      {"arte", WishOutcome::kPlaced, "ARTE", {}},
      {"\xC3\xA4rzte tv", WishOutcome::kPlaced, "\xC4RZTE TV", {}},  // ä for Ä
      {"Erste HD", WishOutcome::kPlaced, "DAS ERSTE HD", {}},        // one name holds it
      {"zdf", WishOutcome::kAmbiguous, "", {"ZDF HD", "Zdf Info"}},
      {"Sky Sport",
       WishOutcome::kAmbiguous,
       "",
       {"Sky Sport 1", "Sky Sport 2", "Sky Sport 3", "Sky Sport 4", "Sky Sport 5"}},
      {"Sport",
       WishOutcome::kAmbiguous,
       "",
       {"ORF Sport", "Sky Sport 1", "Sky Sport 2", "Sky Sport 3", "Sky Sport 4"}},
      {"Kabel Eins", WishOutcome::kUnknown, "", {}},
      {"   ", WishOutcome::kUnknown, "", {}},
  };
  // An exact folded match wins over containment, so "Das Erste" is placed even though "Das Erste
  // HD" also holds it. "zdf" equals no name and two names hold it, so it is ambiguous.
  for (const auto& c : cases) {
    const WishMatch m = MatchWish(c.Wanted, offers);
    EXPECT_EQ(m.Outcome, c.Outcome) << c.Wanted;
    EXPECT_EQ(m.Programme, c.Programme) << c.Wanted;
    EXPECT_EQ(m.Candidates, c.Candidates) << c.Wanted;
  }
}

// ---- the plan ------------------------------------------------------------------

// 24 rows from 1010 MHz, 46 MHz apart, slot = row; rows beyond `usable` have no output.
ChannelMap Rows(int usable = kSlotCount, int first = 1010, int spacing = 46) {
  ChannelMap map;
  for (int row = 0; row < kSlotCount; ++row) {
    // The label is the output frequency in MHz as text, and the slot is the row's own index. With
    // the defaults, row 5 is labelled 1240 (1010 + 5 * 46), and every row from usable on gets
    // "--".
    map[row] = MapRow{row < usable ? std::to_string(first + spacing * row) : "--", row};
  }
  return map;
}

AutoplanRequest Request(std::vector<std::string> satellites, std::vector<ProgrammeOffer> offers,
                        std::vector<std::string> wanted, const ChannelMap& map) {
  AutoplanRequest r;
  for (std::size_t s = 0; s < satellites.size(); ++s)
    r.ListingPlaces.push_back(kFirstListedSatellite + static_cast<int>(s));
  r.Satellites = std::move(satellites);
  r.Offers = std::move(offers);
  r.Wanted = std::move(wanted);
  r.Base.Map = map;
  return r;
}

// ZDF is offered on two transponders and placed on one, and two wished names share 11836, so five
// names need only four channels. The two Astra transponders in the high band share one input.
TEST(AutoplanTest, OneChannelPerTransponderAndInputsBySatelliteAndBand) {
  const AutoplanRequest request =
      Request({"Astra", "Hotbird"},
              {Offer(0, 11836, 'H', 27500, {"Das Erste HD", "arte HD"}),
               Offer(0, 10744, 'H', 22000, {"ZDF"}), Offer(0, 11361, 'H', 22000, {"ZDF"}),
               Offer(1, 11034, 'V', 27500, {"TRT 1"}), Offer(0, 12188, 'H', 27500, {"RTL"})},
              {"Das Erste HD", "ZDF", "arte HD", "TRT 1", "RTL"}, Rows());
  const AutoplanResult result = MakeAutoplan(request);
  EXPECT_EQ(result.Placed, 5);
  EXPECT_EQ(result.Transponders, 4);  // Das Erste HD and arte HD share one
  EXPECT_EQ(result.Inputs, 3);        // Astra HL, Astra HH, Hotbird VL
  // Band numbers add 1 for horizontal and 2 for the high band above 11700 MHz, as in BruteForce:
  // 10744 H gives 1 and 11836 H gives 3.
  EXPECT_EQ(result.Made.Inputs[0], (PlanInput{"Astra", 1}));
  EXPECT_EQ(result.Made.Inputs[1], (PlanInput{"Astra", 3}));
  EXPECT_EQ(result.Made.Inputs[2], (PlanInput{"Hotbird", 0}));
  EXPECT_EQ(result.Made.Inputs[3], (PlanInput{"unused", 0}));
  for (const WishResult& w : result.Wishes) EXPECT_EQ(w.Outcome, WishOutcome::kPlaced) << w.Wanted;
  ASSERT_EQ(result.Channels.size(), 4u);
  // By input, then frequency, on the rows in turn.
  EXPECT_EQ(result.Made.Table[0], (ChannelEntry{1, 994, 10744, 2, 1}));
  // The first field is the input counted from 1. The second is the satellite frequency less 9750
  // or 10600 MHz: 11836 - 10600 = 1236, and for the row above, 10744 - 9750 = 994.
  EXPECT_EQ(result.Made.Table[1], (ChannelEntry{2, 1236, 11836, 2, 3}));
  EXPECT_EQ(result.Made.Table[2], (ChannelEntry{2, 1588, 12188, 2, 3}));
  EXPECT_EQ(result.Made.Table[3], (ChannelEntry{3, 1284, 11034, 3, 0}));
  EXPECT_EQ(result.Channels[1].Wanted, (std::vector<std::string>{"Das Erste HD", "arte HD"}));
  // The label comes from the map row, not from the channel's own frequency: the second channel
  // takes row 1, 1010 + 46 = 1056, rather than its intermediate 1236.
  EXPECT_EQ(result.Channels[1].Label, "1056");
  EXPECT_EQ(result.Channels[1].SymbolRate, 27500u);
}

// Eight names lie on in-range transponders, one name each, and they fall into seven satellite
// bands while only six inputs exist, so one band must go. Names that do not resolve, or that lie
// beyond the LNB's range, get their own outcomes.
TEST(AutoplanTest, SaysWhyANameIsLeftOut) {
  // Seven bands wanted: one input too many; the smallest wish is left out.
  std::vector<ProgrammeOffer> offers;
  std::vector<std::string> wanted;
  // With polarisation V for even b and H for odd b, these give one band each: 10744 V low, 10758 H
  // low, 11914 V high, 12051 H high.
  const std::uint32_t frequencies[] = {10744, 10758, 11914, 12051};
  for (int s = 0; s < 2; ++s) {
    for (int b = 0; b < 4; ++b) {
      // Satellite B has no Horizontal High, which leaves 4 + 3 = 7 bands.
      if (s == 1 && b == 3) continue;
      const std::string name = "S" + std::to_string(s) + "B" + std::to_string(b);
      offers.push_back(Offer(s, frequencies[b], b % 2 ? 'H' : 'V', 22000, {name}));
      wanted.push_back(name);
    }
  }
  // 10744 H falls in A's Horizontal Low band beside S0B1 at 10758 H, so that band carries two
  // names and is kept.
  offers.push_back(Offer(0, 10744, 'H', 22000, {"S0B0 extra"}));
  wanted.push_back("S0B0 extra");
  // 13000 - 10600 = 2400 MHz, above the 2150 limit that BruteForce also applies.
  offers.push_back(Offer(0, 13000, 'V', 22000, {"Too high"}));
  // "Nowhere" is offered nowhere. "S0" equals no name but several S0B names hold it.
  wanted.insert(wanted.end(), {"Too high", "Nowhere", "S0"});
  const AutoplanResult result = MakeAutoplan(Request({"A", "B"}, offers, wanted, Rows()));
  EXPECT_EQ(result.Inputs, 6);
  EXPECT_EQ(result.Placed, 7);
  std::map<std::string, WishOutcome> outcome;
  for (const WishResult& w : result.Wishes) outcome[w.Wanted] = w.Outcome;
  EXPECT_EQ(outcome["Too high"], WishOutcome::kOutOfLnbRange);
  EXPECT_EQ(outcome["Nowhere"], WishOutcome::kUnknown);
  EXPECT_EQ(outcome["S0"], WishOutcome::kAmbiguous);
  // A's Horizontal Low carries two names; of the bands with one, B's Vertical
  // High is left out (the last of the ties in listing order).
  EXPECT_EQ(outcome["S0B0 extra"], WishOutcome::kPlaced);
  EXPECT_EQ(outcome["S1B2"], WishOutcome::kNoFreeInput);
  int noInput = 0;
  for (const auto& [name, o] : outcome) noInput += o == WishOutcome::kNoFreeInput;
  EXPECT_EQ(noInput, 1);

  // Two output channels only.
  const AutoplanResult two = MakeAutoplan(Request({"A", "B"}, offers, wanted, Rows(2)));
  EXPECT_EQ(two.Transponders, 2);
  EXPECT_EQ(two.Placed, 2);  // one name per transponder
  int noChannel = 0;
  for (const WishResult& w : two.Wishes) noChannel += w.Outcome == WishOutcome::kNoFreeChannel;
  // Eight names could be placed, but with two channels only two are, so the other six have no free
  // channel.
  EXPECT_EQ(noChannel, 6);
}

// The width is 1.35 times the symbol rate: 45000 kS/s gives 60.75 MHz and 22000 gives 29.7 MHz.
// Two channels fit when their centres are at least half of each width, added together, apart.
TEST(AutoplanTest, WideTranspondersAreKeptApart) {
  // 45000 kS/s takes 60.75 MHz: two of them need rows 61 MHz apart.
  const std::vector<ProgrammeOffer> offers = {Offer(0, 10758, 'V', 45000, {"Wide 1"}),
                                              Offer(0, 10818, 'V', 45000, {"Wide 2"}),
                                              Offer(0, 10878, 'V', 22000, {"Narrow"})};
  const AutoplanResult three =
      MakeAutoplan(Request({"A"}, offers, {"Wide 1", "Wide 2", "Narrow"}, Rows(3)));
  // On rows 1010, 1056 and 1102, the wide pair takes 1010 and 1102, which are 92 MHz apart. The
  // narrow one sits at 1056, 46 MHz from each, which covers 30.375 + 14.85 = 45.225.
  EXPECT_EQ(three.Placed, 3);
  // The narrow one between the two wide ones.
  EXPECT_EQ(three.Made.Table[1].SatFreq, 10878);
  const AutoplanResult two = MakeAutoplan(Request({"A"}, offers, {"Wide 1", "Wide 2"}, Rows(2)));
  EXPECT_EQ(two.Placed, 1);
  // Rows 1010 and 1056 are only 46 MHz apart, less than the 60.75 MHz the two wide channels need.
  // The first wish is kept and the second is refused for overlap.
  EXPECT_EQ(two.Wishes[1].Outcome, WishOutcome::kOverlap);
}

// The base's inputs and channels stay exactly as they are, and new choices go only to free inputs
// and rows. Placed, Transponders and Inputs include what the base already carries.
TEST(AutoplanTest, ABaseKeepsItsInputsAndChannels) {
  AutoplanRequest request =
      Request({"Astra", "Hotbird"},
              {Offer(0, 11836, 'H', 27500, {"Das Erste HD"}), Offer(0, 10744, 'H', 22000, {"ZDF"}),
               Offer(1, 11034, 'V', 27500, {"TRT 1"})},
              {"Das Erste HD", "ZDF", "TRT 1"}, Rows());
  request.Base.Inputs[0] = PlanInput{"user-defined", 0};
  request.Base.Inputs[2] = PlanInput{"Astra", 1};
  // Row 0 holds a base channel on the user-defined input that no wish asks for, and it is kept.
  request.Base.Table[0] = ChannelEntry{1, 1200, 10950, 1, 0};
  // The base's 2086 is 11836 - 9750, through Astra's band-1 input, which is input 3. Only ZDF and
  // TRT 1 are added.
  request.Base.Table[1] = ChannelEntry{3, 2086, 11836, 2, 1};  // Das Erste HD already
  const AutoplanResult result = MakeAutoplan(request);
  EXPECT_EQ(result.Placed, 3);
  EXPECT_EQ(result.Made.Inputs[0], request.Base.Inputs[0]);
  EXPECT_EQ(result.Made.Inputs[2], request.Base.Inputs[2]);
  EXPECT_EQ(result.Made.Inputs[1], (PlanInput{"Hotbird", 0}));  // the first unused input
  EXPECT_EQ(result.Made.Table[0], request.Base.Table[0]);
  EXPECT_EQ(result.Made.Table[1], request.Base.Table[1]);
  // ZDF through the base's Astra HL input, TRT 1 through the new one, on free rows.
  EXPECT_EQ(result.Made.Table[2], (ChannelEntry{2, 1284, 11034, 3, 0}));
  // ZDF at 10744 H goes through the base's Astra band-1 input (number 3), so no second Astra input
  // is opened.
  EXPECT_EQ(result.Made.Table[3], (ChannelEntry{3, 994, 10744, 2, 1}));
  EXPECT_EQ(result.Transponders, 4);
  EXPECT_EQ(result.Inputs, 3);
}

// ---- exact: against every choice on small random cases ----------------------

struct Best {
  // Placed starts at -1, so the empty choice, which scores 0, always replaces the initial value.
  int Placed = -1, Channels = 0, Inputs = 0;
  // Tuples compare from left to right, so more names placed wins first. The counts are negated so
  // that fewer channels, and then fewer inputs, score higher.
  auto Key() const { return std::tuple(Placed, -Channels, -Inputs); }
};

// Every subset of the transponders, every placement of it: the best score.
Best BruteForce(const AutoplanRequest& r) {
  // One distinct transponder: W is its width in the units of the row centres, and Group is
  // satellite * 4 + band, one group per LNB input.
  struct T {
    int Sat;
    std::uint32_t F;
    char P;
    std::int64_t W;
    std::set<std::string> Names;  // folded as MatchWish gives them
    int Group;
  };
  std::map<std::tuple<int, std::uint32_t, char>, T> byKey;
  for (const ProgrammeOffer& o : r.Offers) {
    T& t = byKey[{o.Satellite, o.Frequency, o.Polarisation}];
    t.Sat = o.Satellite;
    t.F = o.Frequency;
    t.P = o.Polarisation;
    // The first nonzero symbol rate among the offers for this key sets the width. A rate of 0
    // leaves W at 0, so a later offer can still set it.
    if (t.W == 0) t.W = static_cast<std::int64_t>(o.SymbolRate) * kUnitsPerSymbolRate;
    // Programme names are folded through MatchWish so that they compare with the folded wishes.
    for (const std::string& p : o.Programmes) t.Names.insert(MatchWish(p, r.Offers).Programme);
    const int band = (o.Frequency > 11700 ? 2 : 0) + (o.Polarisation == 'H' ? 1 : 0);
    t.Group = o.Satellite * 4 + band;
  }
  std::vector<T> all;
  for (auto& [key, t] : byKey) {
    const int band = t.Group % 4;
    // The intermediate frequency must lie in 950..2150 MHz. For example, 12800 in the high band
    // gives 2200 and is dropped.
    const long long ifFreq = static_cast<long long>(t.F) - (band >= 2 ? 10600 : 9750);
    if (ifFreq >= 950 && ifFreq <= 2150) all.push_back(t);
  }
  std::vector<std::string> wanted;
  for (const std::string& w : r.Wanted) {
    const WishMatch m = MatchWish(w, r.Offers);
    // Ambiguous and unknown wishes become empty strings, which are skipped when scoring.
    wanted.push_back(m.Outcome == WishOutcome::kPlaced ? m.Programme : std::string());
  }
  std::vector<std::int64_t> centres;
  // Only rows that pass IsApplicable give a centre, taken from the label's leading number.
  for (const MapRow& row : r.Base.Map)
    if (IsApplicable(row)) centres.push_back(std::llround(LeadingNumber(row.Label) * kUnitsPerMhz));
  int budget = kLnbInputs;
  // Inputs the base already uses reduce the budget. With two base inputs taken, six become four.
  for (const PlanInput& in : r.Base.Inputs) budget -= in.Satellite != kUnused;
  Best best;
  const std::size_t n = all.size();
  // Bit i of subset chooses transponder i. With at most nine offers per round, there are at most
  // 512 subsets.
  for (std::uint32_t subset = 0; subset < (1u << n); ++subset) {
    std::vector<const T*> chosen;
    std::set<int> groups;
    for (std::size_t i = 0; i < n; ++i) {
      if (subset & (1u << i)) {
        chosen.push_back(&all[i]);
        groups.insert(all[i].Group);
      }
    }
    // A choice with more bands than free inputs, or more transponders than rows, is skipped.
    if (static_cast<int>(groups.size()) > budget || chosen.size() > centres.size()) continue;
    // Some rows for them, in any order.
    std::vector<int> rows(centres.size());
    // Every permutation of all the rows is tried, and its first chosen.size() entries give the
    // rows, so every assignment is covered, some of them more than once.
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = static_cast<int>(k);
    bool placed = false;
    do {
      bool ok = true;
      for (std::size_t a = 0; a < chosen.size() && ok; ++a) {
        const std::int64_t c = centres[rows[a]];
        const std::int64_t w = chosen[a]->W;
        // Both edges of the channel must stay within 950..2200 MHz. Doubling both sides keeps the
        // half widths in integers.
        ok = 2 * c - w >= 2 * 950 * kUnitsPerMhz && 2 * c + w <= 2 * 2200 * kUnitsPerMhz;
        // Each earlier pair is checked as w_a + w_b <= 2 * distance, the same rule as in the
        // wide-transponder test.
        for (std::size_t b = 0; b < a && ok; ++b)
          ok = w + chosen[b]->W <= 2 * std::abs(c - centres[rows[b]]);
      }
      placed = ok;
    } while (!placed && std::next_permutation(rows.begin(), rows.end()));
    if (!placed) continue;
    Best score{0, static_cast<int>(chosen.size()), static_cast<int>(groups.size())};
    for (const std::string& w : wanted) {
      if (w.empty()) continue;
      // A wish counts once, however many chosen transponders carry it.
      score.Placed += std::any_of(chosen.begin(), chosen.end(),
                                  [&](const T* t) { return t->Names.count(w) > 0; });
    }
    // Only a strictly better score replaces the best, so among equal scores the first subset is
    // kept. Only the scores are compared with the planner, never the plans.
    if (best.Key() < score.Key()) best = score;
  }
  return best;
}

TEST(AutoplanExactTest, NoChoiceIsBetterThanThePlansOnSmallRandomCases) {
  // The fixed seed makes every run draw the same thousand cases.
  std::mt19937 random(20261214);
  // A rate of 0 and the 60000 rate add zero-width and very wide channels to the mix.
  const std::uint32_t symbolRates[] = {0, 22000, 27500, 30000, 45000, 60000};
  // 11680 and 11720 lie on either side of the 11700 MHz band split, and 12800 falls outside the
  // intermediate range.
  const std::uint32_t frequencies[] = {10714, 10744, 11023, 11362, 11680,
                                       11720, 11914, 12188, 12603, 12800};
  TempFolder folder;
  const fs::path lists = folder.Path() / "Channellists";
  fs::create_directories(lists);
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    const int satellites = 1 + static_cast<int>(random() % 3);
    std::vector<std::string> names;
    for (int s = 0; s < satellites; ++s) names.push_back("Sat" + std::to_string(s));
    std::vector<ProgrammeOffer> offers;
    const int count = 3 + static_cast<int>(random() % 7);
    for (int i = 0; i < count; ++i) {
      ProgrammeOffer o;
      o.Satellite = static_cast<int>(random() % satellites);
      o.Frequency = frequencies[random() % std::size(frequencies)];
      o.Polarisation = random() % 2 ? 'H' : 'V';
      o.SymbolRate = symbolRates[random() % std::size(symbolRates)];
      const int programmes = 1 + static_cast<int>(random() % 3);
      for (int p = 0; p < programmes; ++p)
        o.Programmes.push_back("P" + std::to_string(random() % 7));
      offers.push_back(o);
    }
    std::vector<std::string> wanted;
    // The wishes are in lower case, so the match must fold letter case.
    for (int w = 0; w < 1 + static_cast<int>(random() % 6); ++w)
      wanted.push_back("p" + std::to_string(random() % 8));  // P7 is nowhere
    const int usable = 1 + static_cast<int>(random() % 5);
    const int spacing = 20 + static_cast<int>(random() % 40);
    AutoplanRequest request = Request(names, offers, wanted, Rows(usable, 1000, spacing));
    // Inputs taken by the base, so that the six inputs bind.
    const int taken = static_cast<int>(random() % 6);
    // Base inputs are taken from index 5 downwards, so when any are taken, input 0 stays free.
    for (int k = 0; k < taken; ++k) request.Base.Inputs[5 - k] = PlanInput{"user-defined", 0};

    const AutoplanResult result = MakeAutoplan(request);
    const Best brute = BruteForce(request);
    // The brute force counts inputs and channels of its own choice only.
    Best made{result.Placed, result.Transponders, result.Inputs - taken};
    // The planner must equal the brute force on the whole key. One name too few, or one channel or
    // input too many, fails the round.
    ASSERT_EQ(made.Key(), brute.Key())
        << "placed " << made.Placed << "/" << brute.Placed << ", channels " << made.Channels << "/"
        << brute.Channels << ", inputs " << made.Inputs << "/" << brute.Inputs;
    // The same request, the same plan.
    EXPECT_EQ(MakeAutoplan(request).Made.Table, result.Made.Table);

    // And the plan check finds no error in it.
    for (const auto& entry : fs::directory_iterator(lists)) fs::remove(entry.path());
    // The folder is emptied first, because a round with fewer satellites would otherwise still
    // find an earlier round's lists. Each satellite's offers become one list of frequency,
    // polarisation and symbol rate lines ending in CR LF.
    std::map<int, std::string> listText;
    for (const ProgrammeOffer& o : offers) {
      listText[o.Satellite] += std::to_string(o.Frequency) + "\t" + o.Polarisation + "\t" +
                               std::to_string(o.SymbolRate) + "\r\n";
    }
    for (const auto& [s, text] : listText) WriteBytes(lists / (names[s] + ".txt"), text);
    // The catalogue reads these lists, so CheckPlan sees the same transponders the planner was
    // offered.
    TransponderCatalogue catalogue(ListFolders{Utf8Of(lists), ""});
    std::vector<PlanFinding> findings = CheckPlan(
        PlanSubject{result.Made.Table, result.Made.Map, result.Made.Inputs, catalogue, ""});
    // Warnings are allowed; only kError findings fail, and each is printed with its English text.
    for (const PlanFinding& f : findings) {
      EXPECT_NE(f.Severity, PlanSeverity::kError) << f.English;
    }
  }
}

}  // namespace
}  // namespace mxv::test
