/*
 * Tests how channel lists become programmes and how programmes are searched. SearchFixture writes
 * each satellite's list as "<name>.txt" into a temporary Channellists folder and builds one
 * TransponderCatalogue over that folder. Programmes and Find read back through the catalogue and
 * flatten the results into plain values, so gtest can compare whole vectors. The cases pin down
 * which lines count as programmes, the order of hits, letter case across Windows-1252 text,
 * unreadable lists and lookups in a satellite listing.
 */
#include "core/programme_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_folder.h"

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteBytes;

// A programme as the tests compare them: name (UTF-8), frequency,
// polarisation, symbol rate.
struct Programme {
  std::string Name;
  std::uint32_t Frequency;
  char Polarisation;
  std::uint32_t SymbolRate;
  bool operator==(const Programme&) const = default;
};

// gtest finds this function by argument-dependent lookup, so a failed comparison prints each
// programme on one line instead of as raw bytes.
void PrintTo(const Programme& p, std::ostream* os) {
  *os << p.Name << " " << p.Frequency << p.Polarisation << " " << p.SymbolRate;
}

class SearchFixture {
 protected:
  SearchFixture() { fs::create_directories(lists_); }

  // Building the path from a std::u8string makes std::filesystem read the name's bytes as UTF-8,
  // whatever the platform's narrow encoding is.
  void WriteList(const std::string& satellite, const std::string& bytes) {
    WriteBytes(lists_ / fs::path(std::u8string(satellite.begin(), satellite.end()) + u8".txt"),
               bytes);
  }

  std::vector<Programme> Programmes(const std::string& satellite) {
    std::vector<Programme> out;
    for (const ListedProgramme& p : catalogue_.Programmes(satellite)) {
      const ListedTransponder& t = p.Transponder;
      out.push_back({std::string(p.Name), t.Frequency, t.Polarisation, t.SymbolRate});
    }
    return out;
  }

  // Each hit as "satellite|frequency|band|programme".
  std::vector<std::string> Find(const std::vector<std::string>& satellites,
                                const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const ProgrammeHit& h : FindProgrammes(catalogue_, satellites, texts).Hits) {
      out.push_back(h.Satellite + "|" + std::to_string(h.Transponder.Frequency) + "|" +
                    std::to_string(h.Band) + "|" + h.Programme);
    }
    return out;
  }

  // Members are initialised in declaration order, so folder_ must exist before lists_ takes its
  // path, and lists_ must exist before catalogue_ is given it. The constructor body creates the
  // folder only after the catalogue is built, but before any test writes a list.
  TempFolder folder_;
  fs::path lists_ = folder_.Path() / "Channellists";
  TransponderCatalogue catalogue_{ListFolders{lists_.string(), ""}};
};

// ---------------------------------------------------------------------------
// The programme lines of a list.

struct ProgrammesCase {
  const char* name;
  std::string list;
  std::vector<Programme> expected;
};

class ProgrammesTest : public SearchFixture, public ::testing::TestWithParam<ProgrammesCase> {};

TEST_P(ProgrammesTest, AreTheTabLedLinesBelowATransponder) {
  WriteList("Astra", GetParam().list);
  EXPECT_EQ(Programmes("Astra"), GetParam().expected);
}

// Traced cases: in the first, the lower-case 'h' is read as 'H' and the fourth column is ignored.
// In the second, the CR and the spaces around a name are dropped; every leading tab is removed but
// the inner tab stays. In the third, a line of only blanks and tabs ends the block, so "Two" is
// lost, and the tab-only line under 10758 loses "Three". In the fifth, only "11.778\tV" has both a
// number and H or V; it gives 11778 with symbol rate 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgrammesTest,
    ::testing::Values(
        ProgrammesCase{
            "InFileOrderUnderTheirTransponder",
            "12188\tV\t27500\n\tOne\n\tTwo\n10744\th\t22000\t5/6\n\tThree\n",
            {{"One", 12188, 'V', 27500}, {"Two", 12188, 'V', 27500}, {"Three", 10744, 'H', 22000}}},
        ProgrammesCase{"BlanksAroundTheNameGoTabsInsideStay",
                       "10744\tH\t22000\r\n\t  Das Erste \r\n\t\tZDFneo\tHD\r\n",
                       {{"Das Erste", 10744, 'H', 22000}, {"ZDFneo\tHD", 10744, 'H', 22000}}},
        ProgrammesCase{"ABlankLineEndsTheBlock",
                       "10744\tH\t22000\n\tOne\n\t \t\r\n\tTwo\n10758\tV\t22000\n\t\n"
                       "\tThree\n",
                       {{"One", 10744, 'H', 22000}}},
        ProgrammesCase{"ACommentOrAnEmptyLineEndsTheBlock",
                       "10744\tH\t22000\n\tOne\n# note\n\tTwo\n10758\tV\t22000\n\tThree\n\n"
                       "\tFour\n",
                       {{"One", 10744, 'H', 22000}, {"Three", 10758, 'V', 22000}}},
        ProgrammesCase{"OnlyUnderLinesWithAFrequencyAndAPolarisation",
                       "Astra 19.2E\tH\tx\n\tOne\n10744\tL\t22000\n\tTwo\n10758\n\tThree\n"
                       "11.778\tV\n\tFour\n",
                       {{"Four", 11778, 'V', 0}}},
        ProgrammesCase{"BeforeAnyTransponder", "\tOne\n10744\tH\t22000\n", {}},
        ProgrammesCase{
            "LastLineWithoutLineFeed", "10744\tH\t22000\n\tOne", {{"One", 10744, 'H', 22000}}},
        ProgrammesCase{"EmptyList", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class SearchTest : public SearchFixture, public ::testing::Test {};

// The same catalogue returns the rewritten list's transponder and name, so results follow the file
// on disk. The bands follow the rule tested below: 10744 H gives 1 and 12188 V gives 2. A
// satellite that has no list gives no hits.
TEST_F(SearchTest, ProgrammesFollowAChangedList) {
  WriteList("Astra", "10744\tH\t22000\n\tOne\n");
  EXPECT_EQ(Find({"Astra"}, {"one"}), std::vector<std::string>{"Astra|10744|1|One"});
  WriteList("Astra", "12188\tV\t27500\n\tOne again\n");
  EXPECT_EQ(Find({"Astra"}, {"one"}), std::vector<std::string>{"Astra|12188|2|One again"});
  EXPECT_TRUE(Find({"Missing"}, {"one"}).empty());
}

// ---------------------------------------------------------------------------
// The search.

TEST(BandOfTransponderTest, LowBandUpTo11700) {
  const struct {
    std::uint32_t Frequency;
    char Polarisation;
    int Band;
  } cases[] = {{10700, 'V', 0}, {10744, 'H', 1}, {11700, 'V', 0}, {11700, 'H', 1},
               {11701, 'V', 2}, {12188, 'H', 3}, {0, 'H', 1},     {99999, 'V', 2}};
  // The table fits a band of 2 when the frequency is above 11700, plus 1 for H. So 11700 H gives
  // 1, 11701 V gives 2 and 12188 H gives 3. The values 0 and 99999 get bands by the same rule.
  for (const auto& c : cases) {
    EXPECT_EQ(BandOfTransponder({c.Frequency, c.Polarisation, 0}), c.Band)
        << c.Frequency << c.Polarisation;
  }
}

// Windows-1252 lists with letters of both cases beyond ASCII.
constexpr const char* kAstra =
    "12188\tH\t27500\n\tRTL Television\n\tSuper RTL\n"
    "10744\tH\t22000\n\tM\xC4RCHEN TV\n\tCaf\xE9 Cr\xE8me\n\tStra\xDF"
    "e Eins\n"
    "12188\tV\t27500\n\trtl nitro\n\tWas?\n"
    "11700\tV\t22000\n\tZDF\tHD\n";
constexpr const char* kHotbird = "10992\tV\t27500\n\tm\xE4rchen kanal\n\tRTL Italia\n";

// Lists are written in Windows-1252 but hits are compared as UTF-8, so names come back converted.
// Hits follow the given satellite order, then rise by frequency within a satellite, with ties in
// file order, whatever order the texts come in. "ZDF HD" at 11700 comes before the 12188 names
// although it is written last, and the 12188 H names come before "rtl nitro" on 12188 V. In a hit,
// the inner tab of ZDF's name shows as a space.
TEST_F(SearchTest, FindsByAnyTextLetterCaseAsideInTheGivenOrderThenByFrequency) {
  WriteList("Astra", kAstra);
  WriteList("Hotbird", kHotbird);
  const std::vector<std::string> both = {"Astra", "Hotbird"};
  const struct {
    std::vector<std::string> Satellites;
    std::vector<std::string> Texts;
    std::vector<std::string> Hits;
  } cases[] = {
      {both,
       {"rtl"},
       {"Astra|12188|3|RTL Television", "Astra|12188|3|Super RTL", "Astra|12188|2|rtl nitro",
        "Hotbird|10992|0|RTL Italia"}},
      // By frequency, not in list order; equal frequencies in list order.
      {both,
       {"zdf", "rtl"},
       {"Astra|11700|0|ZDF HD", "Astra|12188|3|RTL Television", "Astra|12188|3|Super RTL",
        "Astra|12188|2|rtl nitro", "Hotbird|10992|0|RTL Italia"}},
      {{"Hotbird", "Astra"},
       {"italia", "TELEVISION"},
       {"Hotbird|10992|0|RTL Italia", "Astra|12188|3|RTL Television"}},
      {both,
       {"M\u00C4rchen"},
       {"Astra|10744|1|M\u00C4RCHEN TV", "Hotbird|10992|0|m\u00E4rchen kanal"}},
      {both, {"CAF\u00C9 CR\u00C8ME"}, {"Astra|10744|1|Caf\u00E9 Cr\u00E8me"}},
      // ß has no capital in the code page: it is no "SS".
      {both, {"STRASSE"}, {}},
      {both, {"stra\u00DF"}, {"Astra|10744|1|Stra\u00DFe Eins"}},
      // A hit that holds two texts comes once; a text holds across an inner tab.
      {both,
       {"rtl", "super"},
       {"Astra|12188|3|RTL Television", "Astra|12188|3|Super RTL", "Astra|12188|2|rtl nitro",
        "Hotbird|10992|0|RTL Italia"}},
      {both, {"zdf hd"}, {"Astra|11700|0|ZDF HD"}},
      // An empty text holds nothing; "?" is a character like any other, but a
      // character the code page lacks is in no list.
      {both, {""}, {}},
      {both, {"", "nitro"}, {"Astra|12188|2|rtl nitro"}},
      {both, {"?"}, {"Astra|12188|2|Was?"}},
      {both, {"Was\u65E5"}, {}},
      {{}, {"rtl"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Find(c.Satellites, c.Texts), c.Hits) << ::testing::PrintToString(c.Texts);
  }
}

// Broken comes first in the request, yet its failure is collected in Unreadable with a non-empty
// reason. Hotbird is still searched and its one hit is returned.
TEST_F(SearchTest, AListThatCannotBeReadIsReportedAndTheOthersSearched) {
  WriteList("Hotbird", kHotbird);
#ifdef _WIN32
  GTEST_SKIP() << "a listed file that cannot be read is made with /proc here";
#else
  // A regular file that fails every read, even for root.
  fs::create_symlink("/proc/self/mem", lists_ / "Broken.txt");
  const ProgrammeSearch search = FindProgrammes(catalogue_, {"Broken", "Hotbird"}, {"rtl"});
  ASSERT_EQ(search.Unreadable.size(), 1u);
  EXPECT_EQ(search.Unreadable[0].Satellite, "Broken");
  EXPECT_FALSE(search.Unreadable[0].Reason.empty());
  ASSERT_EQ(search.Hits.size(), 1u);
  EXPECT_EQ(search.Hits[0].Programme, "RTL Italia");
#endif
}

// ListedSatellites drops the two reserved names and keeps the rest in listing order.
// ListedSatelliteNamed gives an index into the full listing. An exact match wins ("astra 19.2e"
// gives 3); otherwise the first match without regard to case counts ("ASTRA 19.2E" gives 2), and
// this folding covers letters beyond ASCII too. The reserved names, the prefix "Astra" and "" all
// give -1, even though "unused" sits at index 0.
TEST(ListedSatellitesTest, NamesAndPlaces) {
  const std::vector<std::string> listing = {"unused",      "user-defined",  "Astra 19.2E",
                                            "astra 19.2e", "Hotbird 13.0E", "\u00C9toile"};
  EXPECT_EQ(ListedSatellites(listing), (std::vector<std::string>{"Astra 19.2E", "astra 19.2e",
                                                                 "Hotbird 13.0E", "\u00C9toile"}));
  EXPECT_TRUE(ListedSatellites({"unused", "user-defined"}).empty());
  const std::pair<std::string, int> cases[] = {
      {"Astra 19.2E", 2},   {"astra 19.2e", 3}, {"ASTRA 19.2E", 2},
      {"hotbird 13.0e", 4}, {"\u00E9toile", 5}, {"unused", -1},
      {"user-defined", -1}, {"Astra", -1},      {"", -1},
  };
  for (const auto& [name, place] : cases)
    EXPECT_EQ(ListedSatelliteNamed(listing, name), place) << name;
}

}  // namespace
}  // namespace mxv
