/*
 * Tests the plan checker, its free-room search, the transponder catalogue's reading of lists and
 * the SVG picture of a plan. PlanFixture writes one transponder list into a temporary folder and
 * builds a channel map whose rows show the table's slots in reverse, so channel and slot numbers
 * differ. Subject then fills inputs, labels and slots from a PlanCase and hands the fixture's
 * state to CheckPlan, FindFreeRoom or DrawPlanSvg. The parameterised cases compare each finding's
 * kind, severity, channels and LNB in order, and the first finding's English and German text where
 * a case gives them. Pictures are read back with expat to check well-formedness, texts, fill
 * counts and that no two labels share space.
 */
#include "core/plan_check.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "core/reference_data.h"
#include "core/transponder_catalogue.h"
#include "support/program_run.h"
#include "support/test_folder.h"

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteBytes;

using Kind = PlanFindingKind;
// Short names so the finding tables below stay readable.
constexpr PlanSeverity kError = PlanSeverity::kError;
constexpr PlanSeverity kNote = PlanSeverity::kNote;

// One list for every case: low and high band, both polarisations, a symbol
// rate that is no number, frequencies around the band limit.
const std::string kAstraList =
    "# Astra\r\n"
    "10744\tH\t22000\t5/6\tDVB-S\r\n"
    "\tProgramme\r\n"
    "10758\tV\t22000\r\n"
    "10773\tH\t27500\r\n"
    "10788\tV\tx\r\n"
    "10.803\tV\t20000\r\n"
    "10818\tV\t20000\r\n"
    "11600\tV\t22000\r\n"
    "11700\tV\t22000\r\n"
    "11701\tV\t22000\r\n"
    "12188\tH\t27500\r\n";

// A slot in use: the view's channel (map row + 1), LNB, IF, satellite frequency.
struct Slot {
  // One-based channel as the view shows it; Subject looks up row Channel - 1 to find the table
  // slot.
  int Channel;
  // Written into the entry as an unsigned byte, so values outside 0 to 255 wrap.
  int Lnb;
  // Cast to a 16-bit field; cases use -1 and 32767 to reach the ends of what the entry can hold.
  int IfFreq;
  int SatFreq;
};

// One finding a case expects, compared by kind, severity, channel list and LNB only; the text is
// checked separately.
struct Expected {
  PlanFindingKind Kind;
  PlanSeverity Severity;
  // In ascending order in every case below, as the checker is expected to list them.
  std::vector<int> Channels;
  // 0 where a finding spans several inputs, as the OneTransponderThroughTwoInputs case shows.
  int Lnb;
};

// One parameterised case of CheckPlan.
struct PlanCase {
  // Also names the generated test, so it must be a valid test-name part and unique.
  const char* Name;
  // Index i becomes input i, that is LNB i + 1; inputs not given stay default-constructed.
  std::vector<std::pair<std::string, int>> Inputs;  // satellite, band; the rest "unused"
  std::vector<Slot> Slots;
  // A label such as "--" or "Reserve" makes a row without an output frequency; any other text
  // replaces the default centre frequency.
  std::map<int, std::string> Labels;  // channel -> label, over the default 1010 + 46 (n - 1)
  std::vector<Expected> Findings;
  // Left empty to skip the check; an empty string never equals a finding's text here.
  std::string English = {};  // the first finding's text, when given
  std::string German = {};
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.Name; }

// The table, the map and the inputs of a case; the map's rows show slots in
// reverse, so that channel and slot numbers differ.
class PlanFixture {
 protected:
  // Every test starts with only the list file written here; tests that need another list write it
  // themselves.
  PlanFixture() {
    fs::create_directories(lists_);
    WriteBytes(lists_ / "Astra.txt", kAstraList);
    for (int row = 0; row < kSlotCount; ++row) {
      // Row 0 is labelled 1010 and shows slot kSlotCount - 1, row 1 is labelled 1056 and shows the
      // slot below, and so on.
      map_[row] = MapRow{std::to_string(1010 + 46 * row), kSlotCount - 1 - row};
    }
  }

  // Changes the fixture's own map and table, so a second call on the same fixture keeps what the
  // first wrote; EveryPlanIsWellFormed therefore makes a fresh fixture for each case.
  PlanSubject Subject(const PlanCase& c) {
    // Labels are set before the slots are written, but the slot of a row does not depend on its
    // label.
    for (const auto& [channel, label] : c.Labels) map_[channel - 1].Label = label;
    // Inputs not named by the case keep PlanInput's default, which the cases treat as "unused".
    std::array<PlanInput, kLnbInputs> inputs{};
    for (std::size_t i = 0; i < c.Inputs.size(); ++i) {
      inputs[i] = PlanInput{c.Inputs[i].first, c.Inputs[i].second};
    }
    for (const Slot& s : c.Slots) {
      // Goes through the map, so Ch 1 lands in slot kSlotCount - 1 and not in slot 0.
      ChannelEntry& e = table_[map_[s.Channel - 1].Slot];
      e.Lnb = static_cast<std::uint8_t>(s.Lnb);
      e.IfFreq = static_cast<std::int16_t>(s.IfFreq);
      e.SatFreq = static_cast<std::int16_t>(s.SatFreq);
      // A non-zero satellite index marks the entry as in use; the inputs decide which list the
      // check reads.
      e.SatIndex = 2;
    }
    // The subject is built from the fixture's members, and the tests keep the fixture alive while
    // they use it.
    return PlanSubject{table_, map_, inputs, catalogue_, "MXV316"};
  }

  // Removes the folder, and with it the lists, when the fixture is destroyed.
  TempFolder folder_;
  fs::path lists_ = folder_.Path() / "Channellists";
  // The second list folder is empty, so only the folder written above is searched.
  TransponderCatalogue catalogue_{ListFolders{test::Utf8Of(lists_), ""}};
  ChannelTable table_{};
  ChannelMap map_{};
};

// The list's name with each band index: 0 Vertical Low, 1 Horizontal Low, 2 Vertical High, 3
// Horizontal High.
const std::pair<std::string, int> kAstraVL{"Astra", 0}, kAstraHL{"Astra", 1}, kAstraVH{"Astra", 2},
    kAstraHH{"Astra", 3};

class PlanCheckTest : public PlanFixture, public ::testing::TestWithParam<PlanCase> {};

// The checker's list must match the case's list in count and order, not just as a set.
TEST_P(PlanCheckTest, FindsWhatThePlanHolds) {
  const PlanCase& c = GetParam();
  const std::vector<PlanFinding> findings = CheckPlan(Subject(c));
  std::vector<std::string> got, wanted;
  for (const PlanFinding& f : findings) {
    // The English text is appended after the tuple so a failure shows it, while the prefix
    // comparison below ignores it.
    got.push_back(::testing::PrintToString(std::tuple(
                      static_cast<int>(f.Kind), static_cast<int>(f.Severity), f.Channels, f.Lnb)) +
                  " " + f.English);
  }
  for (const Expected& e : c.Findings) {
    wanted.push_back(::testing::PrintToString(
        std::tuple(static_cast<int>(e.Kind), static_cast<int>(e.Severity), e.Channels, e.Lnb)));
  }
  // Asserts so that the loop below never indexes past either list.
  ASSERT_EQ(got.size(), wanted.size()) << ::testing::PrintToString(got);
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Compares only the length of the expected tuple; for example "(1, 0, { 1, 2 }, 0)" must open
    // the line "(1, 0, { 1, 2 }, 0) Ch 1 ...".
    EXPECT_EQ(got[i].substr(0, wanted[i].size()), wanted[i]) << got[i];
  }
  if (!c.English.empty()) {
    EXPECT_EQ(findings.front().English, c.English);
    // Language 1 is English and language 2 falls back to English, so both must give the same text.
    EXPECT_EQ(findings.front().Text(1), c.English);
    EXPECT_EQ(findings.front().Text(2), c.English);  // Czech shows English
  }
  if (!c.German.empty()) {
    EXPECT_EQ(findings.front().German, c.German);
    // Language 0 is German.
    EXPECT_EQ(findings.front().Text(0), c.German);
  }
}

// With 22000 kS/s a band is 29.7 MHz wide, half of it 14.85 MHz; the Overlap case puts centres at
// 1000 and 1020, giving 985.15 to 1014.85 and 1005.15 to 1034.85, which overlap by 1014.85 -
// 1005.15 = 9.7 MHz. Bands of 20000 kS/s are 27 MHz wide, so centres 27 MHz apart only touch and
// 26.99 apart overlap by 0.01. IfMismatch: 1010 + 9750 = 10760, while 10758 - 9750 = 1008.
// WrongBand: an IF of 1950 on a high band gives 1950 + 10600 = 12550.
const std::vector<PlanCase> kPlanCases = {
    PlanCase{"EmptyPlan", {kAstraVL}, {}, {}, {}},
    PlanCase{"CleanPlan",
             {kAstraVL, kAstraHL},
             {{1, 1, 1008, 10758}, {2, 2, 994, 10744}, {3, 2, 1023, 10773}},
             {},
             {}},
    // 1000 +- 14.85 against 1020 +- 14.85.
    PlanCase{"Overlap",
             {kAstraVL, kAstraHL},
             {{1, 1, 1008, 10758}, {2, 2, 994, 10744}},
             {{1, "1000"}, {2, "1020"}},
             {{Kind::kOverlap, kError, {1, 2}, 0}},
             "Ch 1 (1000), Ch 2 (1020): their occupied bands overlap by 9.7 MHz (985.15 to "
             "1014.85 MHz and 1005.15 to 1034.85 MHz)",
             "Ch 1 (1000), Ch 2 (1020): ihre belegten Bänder überlappen sich um 9,7 MHz "
             "(985,15 bis 1014,85 MHz und 1005,15 bis 1034,85 MHz)"},
    // Two 27 MHz bands 27 MHz apart meet at 1013.5 MHz.
    PlanCase{"BandsThatTouchDoNotOverlap",
             {kAstraVL},
             {{1, 1, 1053, 10803}, {2, 1, 1068, 10818}},
             {{1, "1000"}, {2, "1027"}},
             {}},
    PlanCase{"BandsOverlappingBy10kHz",
             {kAstraVL},
             {{1, 1, 1053, 10803}, {2, 1, 1068, 10818}},
             {{1, "1000"}, {2, "1026.99"}},
             {{Kind::kOverlap, kError, {1, 2}, 1}},
             "Ch 1 (1000), Ch 2 (1026.99): their occupied bands overlap by 0.01 MHz (986.5 "
             "to 1013.5 MHz and 1013.49 to 1040.49 MHz)"},
    PlanCase{"AChannelOfUnknownWidthOverlapsNothing",
             {kAstraVL},
             {{1, 1, 1038, 10788}, {2, 1, 1008, 10758}},
             {{1, "1000"}, {2, "1001"}},
             {{Kind::kWidthUnknown, kNote, {1}, 1}},
             "Ch 1 (1000): no symbol rate for 10788 MHz, the width is unknown: not checked "
             "for overlaps",
             "Ch 1 (1000): keine Symbolrate für 10788 MHz, die Breite ist unbekannt: nicht "
             "auf Überlappung geprüft"},
    PlanCase{
        "SameTransponderTwiceOnOneInput",
        {kAstraVL, kAstraVL},
        {{5, 1, 1008, 10758}, {2, 1, 1008, 10758}, {9, 2, 1008, 10758}},
        {},
        {{Kind::kSameTransponder, kNote, {2, 5}, 1}, {Kind::kSameTransponder, kNote, {2, 5, 9}, 0}},
        "Ch 2 (1056), Ch 5 (1194): carry the same transponder (LNB1, IF 1008 MHz)",
        "Ch 2 (1056), Ch 5 (1194): tragen denselben Transponder (LNB1, ZF 1008 MHz)"},
    PlanCase{"SameTransponderThreeTimes",
             {kAstraVL},
             {{7, 1, 1008, 10758}, {3, 1, 1008, 10758}, {11, 1, 1008, 10758}},
             {},
             {{Kind::kSameTransponder, kNote, {3, 7, 11}, 1}}},
    // Typed as 11700 for a high-band input: the low oscillator made the IF.
    PlanCase{"LowBandFrequencyOnAHighBandInput",
             {kAstraVH},
             {{1, 1, 1950, 11700}},
             {},
             {{Kind::kWrongBand, kError, {1}, 1}},
             "Ch 1 (1010): 11700 MHz lies in the low band, but LNB1 is set to Vertical "
             "High: at IF 1950 MHz the converter receives 12550 MHz instead",
             "Ch 1 (1010): 11700 MHz liegt im Low-Band, LNB1 ist aber auf Vertical High "
             "gestellt: bei der ZF 1950 MHz empfängt der Umsetzer stattdessen 12550 MHz"},
    PlanCase{"11700IsLowBand", {kAstraVL}, {{1, 1, 1950, 11700}}, {}, {}},
    PlanCase{"11701IsHighBand",
             {kAstraVL},
             {{1, 1, 1101, 11701}},
             {},
             {{Kind::kWrongBand, kError, {1}, 1}},
             "Ch 1 (1010): 11701 MHz lies in the high band, but LNB1 is set to Vertical "
             "Low: at IF 1101 MHz the converter receives 10851 MHz instead"},
    // A high-band LNB delivers 11550 to 11700 MHz too: no fault.
    PlanCase{"TopOfTheLowBandFromAHighBandInput", {kAstraVH}, {{1, 1, 1000, 11600}}, {}, {}},
    PlanCase{"FrequencyListedWithTheOtherPolarisationOnly",
             {kAstraVL},
             {{1, 1, 994, 10744}},
             {},
             {{Kind::kWrongPolarisation, kError, {1}, 1}},
             "Ch 1 (1010): Astra lists 10744 MHz with horizontal polarisation only, but "
             "LNB1 is set to Vertical Low",
             "Ch 1 (1010): Astra führt 10744 MHz nur mit horizontaler Polarisation, LNB1 ist "
             "aber auf Vertical Low gestellt"},
    PlanCase{"HighBandPolarisation",
             {kAstraVH},
             {{1, 1, 1588, 12188}},
             {},
             {{Kind::kWrongPolarisation, kError, {1}, 1}}},
    PlanCase{"TypedFrequencyNotInTheList",
             {kAstraHL},
             {{1, 1, 1000, 10750}},
             {},
             {{Kind::kNotInList, kNote, {1}, 1}, {Kind::kWidthUnknown, kNote, {1}, 1}},
             "Ch 1 (1010): Astra lists no transponder at 10750 MHz with horizontal "
             "polarisation",
             "Ch 1 (1010): Astra führt keinen Transponder bei 10750 MHz mit horizontaler "
             "Polarisation"},
    PlanCase{"UnusedInput",
             {kAstraVL, {"unused", 0}},
             {{1, 1, 1008, 10758}, {2, 2, 1008, 10758}},
             {},
             {{Kind::kUnusedInput, kError, {2}, 2}},
             "Ch 2 (1056): LNB2 is set to \"unused\": the channel carries nothing",
             "Ch 2 (1056): LNB2 ist auf \"unused\" gestellt: der Kanal bleibt leer"},
    PlanCase{"InputTheConverterLacks",
             {kAstraVL},
             {{3, 7, 1008, 10758}},
             {},
             {{Kind::kUnusedInput, kError, {3}, 0}},
             "Ch 3 (1102): the converter has no input LNB7: the channel carries nothing"},
    // 22000 kS/s take 29.7 MHz, 27500 kS/s 37.125 MHz.
    PlanCase{"BandReachingBelow950",
             {kAstraHL},
             {{1, 1, 1023, 10773}},
             {{1, "960"}},
             {{Kind::kOutsideOutputRange, kError, {1}, 1}},
             "Ch 1 (960): the occupied band 941.438 to 978.563 MHz reaches below 950 MHz",
             "Ch 1 (960): das belegte Band 941,438 bis 978,563 MHz reicht unter 950 MHz"},
    PlanCase{"BandEndingAt950And2200",
             {kAstraVL},
             {{1, 1, 1008, 10758}, {24, 1, 1950, 11700}},
             {{1, "964.85"}, {24, "2185.15"}},
             {}},
    PlanCase{"BandReachingAbove2200",
             {kAstraVL},
             {{24, 1, 1950, 11700}},
             {{24, "2185.2"}},
             {{Kind::kOutsideOutputRange, kError, {24}, 1}},
             "Ch 24 (2185.2): the occupied band 2170.35 to 2200.05 MHz reaches above 2200 "
             "MHz"},
    PlanCase{"UserDefinedInputHasNoWidth",
             {{"user-defined", 1}},
             {{1, 1, 1612, 11362}},
             {},
             {{Kind::kWidthUnknown, kNote, {1}, 1}}},
    PlanCase{"CentreOfUnknownWidthOutsideTheBand",
             {{"user-defined", 1}},
             {{1, 1, 1612, 11362}},
             {{1, "2250"}},
             {{Kind::kOutsideOutputRange, kError, {1}, 1}, {Kind::kWidthUnknown, kNote, {1}, 1}},
             "Ch 1 (2250): the centre 2250 MHz lies above 2200 MHz"},
    PlanCase{"SatelliteWithoutAList",
             {{"Nowhere", 0}},
             {{1, 1, 1008, 10758}},
             {},
             {{Kind::kListMissing, kNote, {}, 1}, {Kind::kWidthUnknown, kNote, {1}, 1}},
             "LNB1: the list of \"Nowhere\" is empty or cannot be read",
             "LNB1: die Liste von \"Nowhere\" ist leer oder nicht lesbar"},
    // The converter is given what a row without an output holds, and puts it
    // out nowhere: that alone is said, whatever its input.
    PlanCase{"RowsWithoutAChannel",
             {{"unused", 0}, kAstraVL},
             {{1, 1, 1008, 10758}, {2, 2, 1008, 10758}, {3, 2, 1008, 10758}},
             {{1, "--"}, {2, "Reserve"}},
             {{Kind::kNoOutput, kError, {1}, 1}, {Kind::kNoOutput, kError, {2}, 2}},
             "Ch 1 (--): this row has no output frequency: the converter is given the "
             "transponder but puts it out on no channel",
             "Ch 1 (--): diese Zeile hat keine Ausgangsfrequenz: der Umsetzer erhält den "
             "Transponder, gibt ihn aber auf keinem Kanal aus"},
    // What the device file gets for the IF.
    PlanCase{"IfThatNoDeviceFileHolds",
             {kAstraVL},
             {{1, 1, -1, 10758}},
             {},
             {{Kind::kIfOutOfRange, kError, {1}, 1}},
             "Ch 1 (1010): the IF -1 MHz lies outside 0 to 65535 MHz, which the device file holds",
             "Ch 1 (1010): die ZF -1 MHz liegt außerhalb von 0 bis 65535 MHz, die die Gerätedatei "
             "aufnimmt"},
    PlanCase{"IfThatNoLnbDelivers",
             {kAstraVL},
             {{1, 1, 5000, 10758}, {2, 1, 32767, 10758}, {3, 1, 949, 10699}},
             {},
             {{Kind::kIfOutOfRange, kError, {1}, 1},
              {Kind::kIfOutOfRange, kError, {2}, 1},
              {Kind::kIfOutOfRange, kError, {3}, 1},
              {Kind::kNotInList, kNote, {3}, 1},
              {Kind::kWidthUnknown, kNote, {3}, 1}},
             "Ch 1 (1010): the IF 5000 MHz lies outside 950 to 2150 MHz, which an LNB delivers"},
    PlanCase{
        "IfThatIsNotTheFrequencys",
        {kAstraVL, kAstraHH},
        {{1, 1, 1010, 10758}, {3, 2, 1588, 12188}, {5, 1, 2100, 11900}},
        {},
        {{Kind::kIfMismatch, kError, {1}, 1},
         {Kind::kWrongBand, kError, {5}, 1},
         {Kind::kNotInList, kNote, {5}, 1},
         {Kind::kWidthUnknown, kNote, {5}, 1}},
        "Ch 1 (1010): the IF 1010 MHz does not fit 10758 MHz: at this IF LNB1 (Vertical Low, "
        "oscillator 9750 MHz) delivers 10760 MHz, the IF of 10758 MHz is 1008 MHz",
        "Ch 1 (1010): die ZF 1010 MHz passt nicht zu 10758 MHz: LNB1 (Vertical Low, Oszillator "
        "9750 MHz) liefert bei dieser ZF 10760 MHz, für 10758 MHz ist die ZF 1008 MHz"},
    // A frequency a little off the list's names the transponder meant.
    PlanCase{"NearATransponderOfTheList",
             {kAstraVL},
             {{1, 1, 1010, 10760}, {3, 1, 1006, 10756}, {5, 1, 1033, 10783}},
             {},
             {{Kind::kNotInList, kNote, {1}, 1},
              {Kind::kWidthUnknown, kNote, {1}, 1},
              {Kind::kNotInList, kNote, {3}, 1},
              {Kind::kWidthUnknown, kNote, {3}, 1},
              {Kind::kNotInList, kNote, {5}, 1},
              {Kind::kWidthUnknown, kNote, {5}, 1}},
             "Ch 1 (1010): 10760 MHz: the list has 10758 V 22000",
             "Ch 1 (1010): 10760 MHz: die Liste hat 10758 V 22000"},
    PlanCase{"OneTransponderThroughTwoInputs",
             {kAstraVL, kAstraVL, {"unused", 0}},
             {{1, 1, 1008, 10758}, {3, 2, 1008, 10758}, {5, 3, 1008, 10758}, {7, 3, 1008, 10758}},
             {},
             {{Kind::kSameTransponder, kNote, {1, 3}, 0},
              {Kind::kUnusedInput, kError, {5}, 3},
              {Kind::kUnusedInput, kError, {7}, 3}},
             "Ch 1 (1010), Ch 3 (1102): carry the same transponder (Astra, 10758 MHz V) through "
             "LNB1 and LNB2",
             "Ch 1 (1010), Ch 3 (1102): tragen denselben Transponder (Astra, 10758 MHz V) über "
             "LNB1 und LNB2"},
    // In the order of the output channels, errors first within one.
    PlanCase{"OrderOfTheFindings",
             {kAstraVL, {"unused", 0}},
             {{4, 1, 1053, 10803},
              {3, 2, 1008, 10758},
              {1, 1, 1038, 10788},
              {5, 1, 1068, 10818},
              {8, 1, 994, 10744}},
             {{4, "1200"}, {5, "1220"}},
             {{Kind::kWidthUnknown, kNote, {1}, 1},
              {Kind::kUnusedInput, kError, {3}, 2},
              {Kind::kOverlap, kError, {4, 5}, 1},
              {Kind::kWrongPolarisation, kError, {8}, 1}}}};

// The lambda names each instance after its case, so each case is reported on its own.
INSTANTIATE_TEST_SUITE_P(Rules, PlanCheckTest, ::testing::ValuesIn(kPlanCases),
                         [](const ::testing::TestParamInfo<PlanCase>& info) {
                           // Names must differ between cases, or gtest rejects the instantiation.
                           return std::string(info.param.Name);
                         });

// Uses the fixture's list and map without a parameter.
class PlanInputsTest : public PlanFixture, public ::testing::Test {};

// An input may be user-defined yet still carry a list name; the checker then names that list and
// treats the input as user-defined.
TEST_F(PlanInputsTest, AListThatIsNotInstalledIsNamed) {
  // Ch 1 is fed from LNB2 with the list's IF for 10758 MHz.
  PlanSubject plan = Subject(PlanCase{"", {}, {{1, 2, 1008, 10758}}, {}, {}});
  // Replaces the default input 1, which is LNB2, after Subject has built the subject.
  plan.Inputs[1] = PlanInput{"user-defined", 0, "Astra 28.2E"};
  const std::vector<PlanFinding> findings = CheckPlan(plan);
  // The second finding says the width is unknown, since a user-defined input has no list to give
  // the symbol rate.
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].Kind, Kind::kListMissing);
  EXPECT_TRUE(findings[0].Channels.empty());
  EXPECT_EQ(findings[0].Lnb, 2);
  EXPECT_EQ(findings[0].English,
            "LNB2: the list of \"Astra 28.2E\" is not installed: the input counts as "
            "\"user-defined\"");
  EXPECT_EQ(findings[0].German,
            "LNB2: die Liste von \"Astra 28.2E\" ist nicht installiert: der Eingang gilt als "
            "\"user-defined\"");
  EXPECT_EQ(findings[1].Kind, Kind::kWidthUnknown);
}

// Beside Ch 2 (1056), 29.7 MHz wide: each free channel up to the nearest used
// band or the output band's end, whichever is nearer.
TEST_F(PlanInputsTest, FreeRoomReachesTheNearestBandOrEnd) {
  // Ch 2 is labelled 1056 and in use; Ch 5 is moved to 1080 to sit close to it, and Ch 24 loses
  // its output.
  const PlanSubject plan =
      Subject(PlanCase{"", {kAstraVL}, {{2, 1, 1008, 10758}}, {{24, "--"}, {5, "1080"}}, {}});
  // MaxSymbolRate is in kS/s: the free width divided by the roll-off factor 1.35, so 62.3 MHz
  // gives 46148.
  const std::vector<FreeRoom> free = FindFreeRoom(plan);
  std::map<int, std::uint32_t> rates;
  for (const FreeRoom& f : free) rates[f.Channel] = f.MaxSymbolRate;
  // Of 24 channels, the used Ch 2 and the outputless Ch 24 are left out.
  EXPECT_EQ(rates.size(), 22u);  // neither Ch 2 (used) nor Ch 24 (no output)
  EXPECT_EQ(free.front().Name, "Ch 1 (1010)");
  // Ch 1 at 1010 is 46 MHz from Ch 2's centre, so its band may reach to 1056 - 14.85, which is 2 x
  // 46 - 29.7 wide; the 60 MHz down to 950 would allow more.
  EXPECT_EQ(rates[1], 46148u);  // 2 x 46 - 29.7 = 62.3 MHz, before 2 x 60 to 950
  EXPECT_EQ(rates[3], 46148u);
  // Ch 4 keeps its default label 1148, 92 MHz above Ch 2.
  EXPECT_EQ(rates[4], 114296u);   // 2 x 92 - 29.7 = 154.3 MHz
  EXPECT_EQ(rates[5], 13555u);    // 2 x 24 - 29.7 = 18.3 MHz
  // Ch 23 at 2022 has no used band above it, so the 178 MHz to the band's top limit it: 356 / 1.35
  // = 263.7 MS/s.
  EXPECT_EQ(rates[23], 263703u);  // 2 x (2200 - 2022) = 356 MHz
}

// Width in MHz is the symbol rate in kS/s times 1.35 over 1000: 22000 gives 29.7, 27500 gives
// 37.125.
TEST(OccupiedWidthTest, RollOffOf035) {
  EXPECT_DOUBLE_EQ(OccupiedWidth(22000), 29.7);
  EXPECT_DOUBLE_EQ(OccupiedWidth(27500), 37.125);
  EXPECT_DOUBLE_EQ(OccupiedWidth(0), 0);
}

// ---------------------------------------------------------------------------
// The catalogue's reading for the plan.

class ListedTranspondersTest : public PlanFixture, public ::testing::Test {};

// Each line of the list shows one rule: lower-case polarisation is taken, "27,500" reads as 27500,
// a fourth column is ignored, lines starting with "#" or a tab are skipped, "11.700" reads as
// 11700, a rate that is no number or missing gives 0, polarisation L and lines without
// polarisation or with a non-numeric frequency are dropped, and surrounding spaces are trimmed.
TEST_F(ListedTranspondersTest, ReadsFrequencyPolarisationAndSymbolRateByFrequency) {
  WriteBytes(lists_ / "Mixed.txt",
             "12188\th\t27,500\tx\n"
             "# 10000\tV\t1\n"
             "\t10001\tV\t1\n"
             "11.700\tV\tn/a\r\n"
             "10744\tH\t22000\r\n"
             "10744\tV\t\r\n"
             "10745\tL\t22000\n"
             "10746\n"
             "abc\tH\t22000\n"
             " 10760 \tV\t 30000 \n"
             "10744\tH\t99\n");
  // Frequency, polarisation and symbol rate for each transponder, in the order the catalogue
  // returns them.
  std::vector<std::tuple<std::uint32_t, char, std::uint32_t>> got;
  for (const ListedTransponder& t : catalogue_.Transponders("Mixed")) {
    got.emplace_back(t.Frequency, t.Polarisation, t.SymbolRate);
  }
  // Sorted by frequency; the three entries at 10744 MHz keep the file's order, and the duplicate
  // 10744 H is kept twice.
  const std::vector<std::tuple<std::uint32_t, char, std::uint32_t>> expected = {
      {10744, 'H', 22000}, {10744, 'V', 0}, {10744, 'H', 99},
      {10760, 'V', 30000}, {11700, 'V', 0}, {12188, 'H', 27500}};
  EXPECT_EQ(got, expected);
  // A list with no file gives an empty result rather than an error.
  EXPECT_TRUE(catalogue_.Transponders("Missing").empty());
}

TEST_F(ListedTranspondersTest, ChangedListIsReadAgain) {
  // The fixture's list holds ten transponder lines; the heading and the programme line are not
  // counted.
  EXPECT_EQ(catalogue_.Transponders("Astra").size(), 10u);
  WriteBytes(lists_ / "Astra.txt", "10744\tH\t22000\r\n10758\tV\t22000\r\n10773\tH\t27500\r\n");
  // Moves the file's time an hour ahead, so it differs from the time at the first read even if the
  // rewrite falls within the same clock tick.
  fs::last_write_time(lists_ / "Astra.txt",
                      fs::last_write_time(lists_ / "Astra.txt") + std::chrono::hours(1));
  EXPECT_EQ(catalogue_.Transponders("Astra").size(), 3u);
}

// ---------------------------------------------------------------------------
// The bundled reference data with the README's sample plan.

TEST(BundledPlanTest, SamplePlanHasNoError) {
  // The folder of the bundled reference data comes from the environment; without it the test fails
  // instead of passing with nothing checked.
  const char* data = std::getenv("MXV316_TEST_DATA");
  ASSERT_NE(data, nullptr);
  // Uses the bundled lists and map file, not the fixture's temporary folder.
  TransponderCatalogue catalogue(ListFoldersOf(data, ""));
  const ChannelMap map = ReadMapFile(MapPath(data, "MXV316"));
  ChannelTable table{};
  // Each IF is the satellite frequency less the low oscillator, for example 11156 - 9750 = 1406.
  table[0] = {1, 1406, 11156, 2, 0};  // Astra 19.2E 11156 V
  table[6] = {2, 994, 10744, 2, 1};   // Astra 19.2E 10744 H
  table[9] = {3, 1242, 10992, 3, 0};  // Hotbird 13.0E 10992 V
  // The six inputs in order; the last three are default and unused, and no slot refers to them.
  const PlanSubject plan{table,
                         map,
                         {PlanInput{"Astra 19.2E", 0}, PlanInput{"Astra 19.2E", 1},
                          PlanInput{"Hotbird 13.0E", 0}, PlanInput{}, PlanInput{}, PlanInput{}},
                         catalogue,
                         "MXV316"};
  const std::vector<PlanFinding> findings = CheckPlan(plan);
  // Prints the first finding's text when the plan is not clean.
  EXPECT_TRUE(findings.empty()) << (findings.empty() ? "" : findings.front().English);
}

// ---------------------------------------------------------------------------
// The picture.

// An SVG document as expat reads it: whether it is well-formed, its texts and
// the fills of its shapes.
struct ParsedSvg {
  // False also when expat stopped early; the other fields then hold only what was read before the
  // error.
  bool WellFormed = false;
  // Expat's message for the error code, empty on success.
  std::string Error;
  // Name of the first start tag seen, the document element.
  std::string Root;
  // Each text element's content, in document order.
  std::vector<std::string> Texts;
  // Counts only rect elements, keyed by the fill attribute's literal value.
  std::map<std::string, int> Fills;  // fill attribute -> shapes
  // The same count for path elements, kept apart from the rects.
  std::map<std::string, int> PathFills;
  // Each text where it is drawn: its box, as wide as its characters at the
  // widest glyphs of a sans-serif font, bold.
  struct Box {
    // The text's content, used to name the pair in a failure message.
    std::string Text;
    // Left to right from the anchor; top is 0.75 of the font size above the baseline y, bottom is
    // the baseline.
    double Left, Right, Top, Bottom;
  };
  // One box per text element, in the same order as Texts.
  std::vector<Box> Boxes;
};

// Reads the whole document in one call; the handlers gather into a local state that the callbacks
// reach through expat's user data pointer.
ParsedSvg ParseSvg(const std::string& svg) {
  // Set while a text element is open: its content so far, position, size and anchor.
  struct State {
    ParsedSvg Out;
    std::string Element;
    // Empty optional outside a text element, so character data between other elements is not
    // collected.
    std::optional<std::string> Text;
    // Not reset between text elements; a text without x, y or font-size keeps the previous values.
    double X = 0, Y = 0, Size = 0;
    std::string Anchor;
  } state;
  // Null encoding lets expat take the encoding from the document.
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        // The lambdas capture nothing, so they convert to the plain function pointers expat takes.
        auto& s = *static_cast<State*>(data);
        // Only the first start tag sets the root, since later ones find it non-empty.
        if (s.Out.Root.empty()) s.Out.Root = name;
        if (std::string(name) == "text") {
          // Starts collecting; the anchor defaults to start as in SVG when no text-anchor is
          // given.
          s.Text = "";
          s.Anchor = "start";
        }
        // Expat passes attributes as a null-terminated array of name, value pairs.
        for (int i = 0; attributes[i]; i += 2) {
          const std::string attribute = attributes[i];
          if (attribute == "fill" && std::string(name) == "rect") ++s.Out.Fills[attributes[i + 1]];
          if (attribute == "fill" && std::string(name) == "path")
            ++s.Out.PathFills[attributes[i + 1]];
          // Position, size and anchor are read only for text elements.
          if (std::string(name) != "text") continue;
          // std::stod throws on a non-numeric value, which fails the test with an exception.
          if (attribute == "x") s.X = std::stod(attributes[i + 1]);
          if (attribute == "y") s.Y = std::stod(attributes[i + 1]);
          if (attribute == "font-size") s.Size = std::stod(attributes[i + 1]);
          if (attribute == "text-anchor") s.Anchor = attributes[i + 1];
        }
      },
      [](void* data, const XML_Char* name) {
        auto& s = *static_cast<State*>(data);
        // A text end without an open text is ignored.
        if (std::string(name) == "text" && s.Text) {
          s.Out.Texts.push_back(*s.Text);
          std::size_t characters = 0;
          // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
          // skipped.
          for (const char c : *s.Text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
          // 0.6 em per character; for example "Ch 1" at size 10 is 24 wide.
          const double width = static_cast<double>(characters) * s.Size * 0.6;
          // For "middle" at x = 100 that gives 88 to 112; "end" puts the right edge at x.
          const double left = s.Anchor == "middle" ? s.X - width / 2
                              : s.Anchor == "end"  ? s.X - width
                                                   : s.X;
          s.Out.Boxes.push_back({*s.Text, left, left + width, s.Y - s.Size * 0.75, s.Y});
          // Closes the text so later character data is not appended to it.
          s.Text.reset();
        }
      });
  // Expat may split one text into several calls, so pieces are appended.
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto& s = *static_cast<State*>(data);
    // Length is in bytes and the data is not null-terminated.
    if (s.Text) s.Text->append(text, static_cast<std::size_t>(length));
  });
  // XML_TRUE marks this as the final chunk, so an unclosed document is an error.
  state.Out.WellFormed =
      XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), XML_TRUE) == XML_STATUS_OK;
  // Read before the parser is freed, while the error code is still available.
  if (!state.Out.WellFormed) state.Out.Error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  // The result is taken out before the local state goes out of scope.
  return state.Out;
}

// Matches whole texts only, not substrings.
bool HasText(const ParsedSvg& svg, const std::string& text) {
  return std::find(svg.Texts.begin(), svg.Texts.end(), text) != svg.Texts.end();
}

// Fixture for the picture; Busy describes a plan with something to draw on several inputs.
class PlanPictureTest : public PlanFixture, public ::testing::Test {
 protected:
  // An overlap (channels 4 and 5), an error on channel 3 (unused input), a
  // channel of unknown width and a satellite whose name needs escaping.
  PlanCase Busy() const {
    // The third input's name holds characters that XML reserves and bytes beyond ASCII, so the
    // picture parses only if the name is written out escaped.
    return PlanCase{"Busy",
                    {kAstraVL, {"unused", 0}, {"A&B <\"x\"> \xC3\xA9\xFF", 1}, kAstraHH},
                    {{4, 1, 1053, 10803},
                     {3, 2, 1008, 10758},
                     {1, 1, 1038, 10788},
                     {5, 1, 1068, 10818},
                     {7, 3, 1000, 10750},
                     {8, 4, 1588, 12188}},
                    {{4, "1200"}, {5, "1220"}},
                    {}};
  }
};

// Language 1, English.
TEST_F(PlanPictureTest, IsWellFormedSvgWithTheChannelsAndTheOverlap) {
  // The findings passed in are the checker's own, so the picture's counts follow CheckPlan.
  const PlanSubject plan = Subject(Busy());
  const std::string svg = DrawPlanSvg(plan, CheckPlan(plan), 1);
  // rfind with position 0 checks that the declaration opens the document.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  const ParsedSvg parsed = ParseSvg(svg);
  // Asserts so that nothing is read from a document that failed to parse.
  ASSERT_TRUE(parsed.WellFormed) << parsed.Error;
  EXPECT_EQ(parsed.Root, "svg");
  for (const char* text : {"Channel plan, frequency step MXV316", "errors 2, notes 3", "LNB inputs",
                           "Output band 950 to 2200 MHz", "overlap 7 MHz", "Ch 1", "Ch 3 !",
                           "Ch 4 !", "Ch 5 !", "Ch 7", "Ch 8", "Ch 2", "Ch 24", "not used",
                           "LNB3: A&B <\"x\"> \xC3\xA9?, Horizontal Low"}) {
    // Every expected text must appear as a whole text element, matched exactly.
    EXPECT_TRUE(HasText(parsed, text)) << text << " in " << ::testing::PrintToString(parsed.Texts);
  }
  // Used channels as blocks on their input row and on the output band, in
  // their input's hatching, besides the input's own mark and its legend; the
  // overlap once on the band and once in the legend.
  EXPECT_EQ(parsed.Fills.at("url(#lnb1)"), 2 * 3 + 2);
  // LNB2 feeds only Ch 3.
  EXPECT_EQ(parsed.Fills.at("url(#lnb2)"), 2 * 1 + 2);
  // Ch 4 and Ch 5 each have 27 MHz bands around 1200 and 1220, which overlap by 1213.5 - 1206.5 =
  // 7 MHz; that overlap is drawn once on the band and once in the legend.
  EXPECT_EQ(parsed.Fills.at("url(#overlap)"), 1 + 1);
}

// The same findings drawn in German and Czech; Czech texts fall back to English.
TEST_F(PlanPictureTest, SpeaksTheLanguageGiven) {
  const PlanSubject plan = Subject(Busy());
  const std::vector<PlanFinding> findings = CheckPlan(plan);
  // Language 0 is German.
  const ParsedSvg german = ParseSvg(DrawPlanSvg(plan, findings, 0));
  // Language 2 is Czech; only its overlap label is checked.
  const ParsedSvg czech = ParseSvg(DrawPlanSvg(plan, findings, 2));
  // Only the German document is asserted well-formed; the Czech one is checked just through its
  // text.
  ASSERT_TRUE(german.WellFormed) << german.Error;
  for (const char* text :
       {"Kanalplan, Frequenzraster MXV316", "Fehler 2, Hinweise 3", "LNB-Eingänge",
        "Ausgangsband 950 bis 2200 MHz", "Überlappung 7 MHz", "nicht benutzt"}) {
    // Matched as whole texts, with non-ASCII characters as UTF-8.
    EXPECT_TRUE(HasText(german, text)) << text;
  }
  // Czech shows the English label.
  EXPECT_TRUE(HasText(czech, "overlap 7 MHz"));
}

// Crowded: four channels of one input within 15 MHz, the output channels 10
// MHz apart, each overlapping the next, and a fifth whose IF no LNB delivers.
PlanCase Crowded() {
  // Labels 1000 to 1030 sit 10 MHz apart, closer than one band's width; Ch 6's IF of 5000 is
  // beyond any LNB; Ch 24 loses its output.
  return PlanCase{"Crowded",
                  {kAstraVL},
                  {{1, 1, 1008, 10758},
                   {2, 1, 994, 10744},
                   {3, 1, 1023, 10773},
                   {4, 1, 1008, 10758},
                   {6, 1, 5000, 14750},
                   {24, 1, 1008, 10758}},
                  {{1, "1000"}, {2, "1010"}, {3, "1020"}, {4, "1030"}, {24, "--"}},
                  {}};
}

// Both languages, since text lengths differ between them.
TEST_F(PlanPictureTest, LabelsNeverPrintOverEachOther) {
  const PlanSubject plan = Subject(Crowded());
  const std::vector<PlanFinding> findings = CheckPlan(plan);
  // Language 0 is German and 1 is English.
  for (const int language : {0, 1}) {
    const ParsedSvg svg = ParseSvg(DrawPlanSvg(plan, findings, language));
    ASSERT_TRUE(svg.WellFormed) << svg.Error;
    // Each unordered pair once.
    for (std::size_t i = 0; i < svg.Boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < svg.Boxes.size(); ++j) {
        const ParsedSvg::Box& a = svg.Boxes[i];
        const ParsedSvg::Box& b = svg.Boxes[j];
        // Boxes that only touch count as apart; any overlap on both axes fails.
        const bool apart =
            a.Right <= b.Left || b.Right <= a.Left || a.Bottom <= b.Top || b.Bottom <= a.Top;
        EXPECT_TRUE(apart) << "\"" << a.Text << "\" and \"" << b.Text << "\"";
      }
    }
  }
}

// The picture says an overlap's amount as its finding does (an amount that
// finds no room beside the others is left out).
TEST_F(PlanPictureTest, OverlapsAreTheFindingsAmounts) {
  // Uses the Crowded plan, whose close channels give several overlaps.
  const PlanSubject plan = Subject(Crowded());
  const std::vector<PlanFinding> findings = CheckPlan(plan);
  const ParsedSvg svg = ParseSvg(DrawPlanSvg(plan, findings, 1));
  // Amounts from the findings, as the labels the picture would show, for example "overlap 9.7
  // MHz".
  std::set<std::string> said;
  for (const PlanFinding& f : findings) {
    if (f.Kind != Kind::kOverlap) continue;
    // 11 is the length of "overlap by "; the amount runs from there to the next " MHz".
    const std::size_t at = f.English.find("overlap by ") + 11;
    said.insert("overlap " + f.English.substr(at, f.English.find(" MHz", at) - at) + " MHz");
  }
  int shown = 0;
  for (const std::string& text : svg.Texts) {
    // Texts not opening with "overlap " are not overlap labels and are skipped.
    if (!text.starts_with("overlap ")) continue;
    ++shown;
    // Each label shown must match some finding's amount; a label may be missing, but not differ.
    EXPECT_TRUE(said.count(text)) << text;
  }
  // At least two overlap labels must find room.
  EXPECT_GE(shown, 2);
}

// A block whose IF lies off its input's row is marked at the row's end; a
// slot without an output is named.
TEST_F(PlanPictureTest, MarksWhatLiesOffTheRowAndWhatHasNoOutput) {
  // Ch 6's IF of 5000 MHz lies far above the LNB's range.
  const PlanSubject plan = Subject(Crowded());
  const std::vector<PlanFinding> findings = CheckPlan(plan);
  const ParsedSvg svg = ParseSvg(DrawPlanSvg(plan, findings, 1));
  // Only one path uses this fill: the mark for Ch 6 at the row's end.
  EXPECT_EQ(svg.PathFills.at("#d62728"), 1);  // Ch 6's IF of 5000 MHz, to the right
  // The "!" marks a channel with an error.
  EXPECT_TRUE(HasText(svg, "Ch 6 !"));
  EXPECT_TRUE(HasText(svg,
                      "Without an output (the converter puts them out nowhere): Ch 24 (--) LNB1"));
  // The same list in German, language 0.
  const ParsedSvg german = ParseSvg(DrawPlanSvg(plan, findings, 0));
  EXPECT_TRUE(HasText(german,
                      "Ohne Ausgangskanal (der Umsetzer gibt sie nicht aus): Ch 24 (--) LNB1"));
}

// Every plan of the table, in both languages.
TEST(PlanPictureTableTest, EveryPlanIsWellFormed) {
  // Exposes the fixture's protected Subject to a plain test, so a new fixture can be made per
  // case.
  struct FreshPlan : PlanFixture {
    using PlanFixture::Subject;
  };
  // Each case gets a new fixture, because Subject leaves labels and slots behind in the one it is
  // called on.
  for (const PlanCase& c : kPlanCases) {
    FreshPlan fresh;
    const PlanSubject plan = fresh.Subject(c);
    // German and English only; Czech shares the English texts.
    for (int language : {0, 1}) {
      // Each case is drawn with its own findings.
      const ParsedSvg parsed = ParseSvg(DrawPlanSvg(plan, CheckPlan(plan), language));
      // Names the case whose picture failed to parse.
      EXPECT_TRUE(parsed.WellFormed) << c.Name << ": " << parsed.Error;
    }
  }
}

#ifdef MXV_RSVG_CONVERT
// Built only when the build names an rsvg-convert program; it renders the picture to PNG and
// checks that the tool accepted it without any message.
TEST_F(PlanPictureTest, RendersWithRsvgConvert) {
  const PlanSubject plan = Subject(Busy());
  for (int language : {0, 1}) {
    // Both files live in the fixture's temporary folder and are overwritten for the second
    // language.
    const std::string svgPath = folder_.File("plan.svg");
    const std::string pngPath = folder_.File("plan.png");
    WriteBytes(test::Utf8Path(svgPath), DrawPlanSvg(plan, CheckPlan(plan), language));
    // Run as an external program; its exit code and error output are checked.
    const test::ProgramRun run =
        test::RunProgram(MXV_RSVG_CONVERT, {"--format=png", "--output", pngPath, svgPath});
    EXPECT_EQ(run.Code, 0) << run.Err;
    // Warnings also count as failures, not just a non-zero exit.
    EXPECT_EQ(run.Err, "");
    const std::string png = test::ReadBytes(test::Utf8Path(pngPath));
    // A PNG file starts with an 8-byte signature, so a shorter file cannot be one.
    ASSERT_GT(png.size(), 8u);
    // Bytes 1 to 3 of the PNG signature spell "PNG".
    EXPECT_EQ(png.substr(1, 3), "PNG");
  }
}
#endif

}  // namespace
}  // namespace mxv
