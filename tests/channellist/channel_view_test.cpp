/*
 * Tests the plain-text channel view. ViewHeader builds the two labelled header lines and the
 * dashed rule, WriteChannelLine writes one output row, and TempStreamPath with DeleteTempStream
 * handles the scratch file. The fixture stands in for the window: a ChannelMap that gives each of
 * the 24 rows a label and a slot, six LNB input selectors showing a satellite, four satellite
 * names, and a describer that records every request. Each test sets up the table and the map, then
 * compares the exact text written, including the CRLF line ends.
 */
#include "channellist/channel_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/test_folder.h"

namespace mxv {
namespace {

using test::TempFolder;

// Seventy-seven dashes and a CRLF; the expected header always ends with this.
const std::string kRule = std::string(77, '-') + "\r\n";

// Answers like the catalogue: user-defined satellites get the fixed text, the
// others a catalogue line with a continuation line. Records what it was asked.
class FakeDescriber : public TransponderDescriber {
 public:
  // Records each request as "satellite@frequency", so tests can check both which entries were
  // described and in what order.
  std::string DescribeTransponder(const std::string& freq,
                                  const std::string& satelliteName) override {
    asked.push_back(satelliteName + "@" + freq);
    if (satelliteName == "user-defined") {
      return "--user defined-- Transponder frequency " + freq + " MHz --";
    }
    return satelliteName + "\t\t" + freq + " H 27500 3/4\r\n\t\tProgramme\r\n";
  }
  std::vector<std::string> asked;
};

// The window side of the view: six LNB inputs whose selectors show a satellite.
class ChannelViewTest : public ::testing::Test {
 protected:
  // Labels start as "1000" to "1023", which are usable labels, so every row writes something
  // unless a test changes it.
  ChannelViewTest() {
    // Rows show the slots in reverse, so a row number is never its slot.
    for (int row = 0; row < kSlotCount; ++row) map_[row] = {std::to_string(1000 + row), 23 - row};
  }

  std::string Line(int row) {
    std::string out;
    WriteChannelLine(row, out, Source());
    return out;
  }
  std::string View(const std::string& fileInfo, const std::string& step) {
    std::string out = ViewHeader("File information:  ", fileInfo, "Frequency steps:  ", step);
    for (int row = 0; row < kSlotCount; ++row) WriteChannelLine(row, out, Source());
    return out;
  }
  // Both lambdas call HasInput, so any lookup with an input index outside 0..5 fails the test. The
  // satellite lookup returns a name only for indexes 0 to 3 and gives the empty text otherwise.
  ViewSource Source() {
    return ViewSource{
        table_, map_, [this](int lnb) { return HasInput(lnb) ? shown_[lnb] : std::string(); },
        [](int lnb, int sat) {
          return HasInput(lnb) && sat >= 0 && sat < 4 ? kSatellites[sat] : std::string();
        },
        describer_};
  }
  // The window has six inputs; asking it for another one is a fault.
  static bool HasInput(int lnb) {
    // An entry's LNB number counts from 1, so a correct view only ever asks for indexes 0 to 5.
    if (lnb >= 0 && lnb < 6) return true;
    ADD_FAILURE() << "the view asked for LNB input index " << lnb;
    return false;
  }
  ChannelEntry& SlotOfRow(int row) { return table_[map_[row].Slot]; }

  ChannelTable table_{};
  ChannelMap map_{};
  // What each input selector shows, indexed by LNB number minus one. For example, an entry on LNB3
  // shows "Astra" from shown_[2].
  std::string shown_[6] = {"unused", "unused", "Astra", "user-defined", "unused", "unused"};
  static constexpr const char* kSatellites[4] = {"unused", "user-defined", "Astra", "Hotbird"};
  FakeDescriber describer_;
};

TEST_F(ChannelViewTest, HeaderLines) {
  EXPECT_EQ(ViewHeader("File information:  ", "   ***", "Frequency steps:  ", "MXV316"),
            "File information:     ***\r\nFrequency steps:  MXV316\r\n" + kRule);
  EXPECT_EQ(ViewHeader("File information:  ", "", "Frequency steps:  ", ""),
            "File information:  \r\nFrequency steps:  \r\n" + kRule);
}

struct LineCase {
  const char* what;
  int row;
  const char* label;
  ChannelEntry entry;
  std::string expected;
};

// Checks every kind of row. A free row (no LNB, or an IF of 0 or below) writes "ChN: --" plus an
// empty line, or nothing under a "--" or nine-space label. Satellite 0 writes the selector text
// and the IF. A user-defined satellite writes the described text plus its polarization and band. A
// catalogue satellite writes the describer's two lines. Inputs above 6 write only the LNB number
// and the IF.
TEST_F(ChannelViewTest, WriteChannelLine) {
  const LineCase cases[] = {
      {"free usable row", 4, "1900", {}, "Ch5: --\r\n\r\n"},
      {"free under --", 4, "--", {}, ""},
      {"free under nine spaces", 4, "         ", {}, ""},
      {"LNB set, IF 0", 10, "1500", {2, 0, 9750, 2, 0}, "Ch11: --\r\n\r\n"},
      {"LNB set, IF negative", 10, "1500", {2, -5, 9745, 2, 0}, "Ch11: --\r\n\r\n"},
      {"IF set, no LNB", 10, "1500", {0, 1200, 10950, 2, 0}, "Ch11: --\r\n\r\n"},
      {"no satellite",
       2,
       "1680",
       {2, 1200, 10950, 0, 0},
       "Ch3 (1680): LNB2   unused\t(IF) 1200 MHz - \r\n"},
      {"no satellite, selector shows another",
       2,
       "1680",
       {3, 1200, 10950, 0, 0},
       "Ch3 (1680): LNB3   Astra\t(IF) 1200 MHz - \r\n"},
      {"user-defined",
       0,
       "1210",
       {1, 1612, 11362, 1, 1},
       "Ch1 (1210): LNB1   --user defined-- Transponder frequency 11362 MHz --  Horizontal "
       "Low\r\n"},
      {"user-defined, band out of range",
       0,
       "1210",
       {1, 1612, 11362, 1, 7},
       "Ch1 (1210): LNB1   --user defined-- Transponder frequency 11362 MHz --  \r\n"},
      {"catalogue satellite",
       6,
       "1234",
       {4, 1100, 11950, 3, 2},
       "Ch7 (1234): LNB4   Hotbird\t\t11950 H 27500 3/4\r\n\t\tProgramme\r\n"},
      {"catalogue satellite under --", 6, "--", {4, 1100, 11950, 3, 2}, ""},
      {"catalogue satellite under nine spaces", 6, "         ", {4, 1100, 11950, 2, 2}, ""},
      {"no satellite under --",
       8,
       "--",
       {2, 1200, 10950, 0, 0},
       "Ch9 (--): LNB2   unused\t(IF) 1200 MHz - \r\n"},
      {"user-defined under nine spaces",
       23,
       "         ",
       {6, 1000, 11600, 1, 2},
       "Ch24 (         ): LNB6   --user defined-- Transponder frequency 11600 MHz --  Vertical "
       "High\r\n"},
      {"word label",
       12,
       "Reserve",
       {1, 1000, 10750, 2, 0},
       "Ch13 (Reserve): LNB1   Astra\t\t10750 H 27500 3/4\r\n\t\tProgramme\r\n"},
      {"the last input",
       2,
       "1680",
       {6, 1200, 10950, 0, 0},
       "Ch3 (1680): LNB6   unused\t(IF) 1200 MHz - \r\n"},
      // Numbers a project file may hold for an input the converter lacks: the
      // number and the IF, no satellite, whatever the satellite index says.
      {"input 7 without satellite",
       2,
       "1680",
       {7, 1200, 10950, 0, 0},
       "Ch3 (1680): LNB7   \t(IF) 1200 MHz - \r\n"},
      {"input 255 user-defined",
       0,
       "1210",
       {255, 1612, 11362, 1, 1},
       "Ch1 (1210): LNB255   \t(IF) 1612 MHz - \r\n"},
      {"input 50 catalogue satellite",
       6,
       "1234",
       {50, 1100, 11950, 3, 2},
       "Ch7 (1234): LNB50   \t(IF) 1100 MHz - \r\n"},
      {"input 50 catalogue satellite under --",
       6,
       "--",
       {50, 1100, 11950, 3, 2},
       "Ch7 (--): LNB50   \t(IF) 1100 MHz - \r\n"},
      {"input 7, IF 0", 10, "1500", {7, 0, 9750, 2, 0}, "Ch11: --\r\n\r\n"},
      {"input 128, satellite index beyond the list",
       6,
       "1234",
       {128, 1100, 11950, 300, 0},
       "Ch7 (1234): LNB128   \t(IF) 1100 MHz - \r\n"},
  };
  // Each case starts from an empty table and restores its row's label afterwards, so no case sees
  // what an earlier case left behind.
  for (const LineCase& c : cases) {
    table_ = {};
    map_[c.row].Label = c.label;
    SlotOfRow(c.row) = c.entry;
    EXPECT_EQ(Line(c.row), c.expected) << c.what;
    map_[c.row].Label = std::to_string(1000 + c.row);
  }
}

// Only rows 0 and 1 should reach the describer. Row 2 has satellite 0, row 3 sits under "--", and
// rows 4 and 5 use inputs the converter lacks. The expected list also fixes the order of the
// requests as row order.
TEST_F(ChannelViewTest, DescriberIsAskedForTheSatelliteOfTheEntry) {
  SlotOfRow(0) = {3, 1100, 11950, 3, 2};
  SlotOfRow(1) = {1, 1612, 11362, 1, 1};
  SlotOfRow(2) = {2, 1200, 10950, 0, 0};
  map_[3].Label = "--";
  SlotOfRow(3) = {2, 1200, 10950, 2, 0};
  // Inputs the converter lacks have no satellite to describe.
  SlotOfRow(4) = {7, 1100, 11950, 2, 0};
  SlotOfRow(5) = {255, 1612, 11362, 1, 1};
  for (int row = 0; row < 6; ++row) Line(row);
  EXPECT_EQ(describer_.asked, (std::vector<std::string>{"Hotbird@11950", "user-defined@11362"}));
}

// Every slot is filled, so the empty output can only come from rows -1 and 24 or from slots -1, 24
// and 1000 lying outside the table.
TEST_F(ChannelViewTest, RowsAndSlotsOutsideTheTableWriteNothing) {
  for (ChannelEntry& e : table_) e = {1, 1200, 10950, 0, 0};
  EXPECT_EQ(Line(-1), "");
  EXPECT_EQ(Line(kSlotCount), "");
  for (const int slot : {-1, kSlotCount, 1000}) {
    map_[3].Slot = slot;
    EXPECT_EQ(Line(3), "") << slot;
  }
}

// Maps rows 0 to 2 straight onto slots 0 to 2. Slot 2 has a transponder frequency of 0 and still
// writes its IF line, because satellite 0 prints only the selector and the IF. Row 3 keeps its
// fixture slot 20, which is empty, so it writes "Ch4: --".
TEST_F(ChannelViewTest, WorkedExample) {
  map_[0] = {"1210", 0};
  map_[1] = {"1420", 1};
  map_[2] = {"1680", 2};
  table_[0] = {1, 1612, 11362, 1, 1};
  table_[2] = {2, 1200, 0, 0, 0};
  const std::string expectedStart =
      "File information:     ***\r\n"
      "Frequency steps:  MXV316\r\n" +
      kRule +
      "Ch1 (1210): LNB1   --user defined-- Transponder frequency 11362 MHz --  Horizontal Low\r\n"
      "Ch2: --\r\n"
      "\r\n"
      "Ch3 (1680): LNB2   unused\t(IF) 1200 MHz - \r\n";
  const std::string view = View(kChangedMark, "MXV316");
  EXPECT_EQ(view.substr(0, expectedStart.size()), expectedStart);
  const std::string next = "Ch4: --\r\n\r\nCh5";
  EXPECT_EQ(view.substr(expectedStart.size(), next.size()), next);
}

// With the whole table empty and every label usable, all 24 rows write the free-row text.
TEST_F(ChannelViewTest, EmptyTableWithUsableRows) {
  std::string expected = "File information:  \r\nFrequency steps:  MXV316\r\n" + kRule;
  for (int n = 1; n <= 24; ++n) expected += "Ch" + std::to_string(n) + ": --\r\n\r\n";
  EXPECT_EQ(View("", "MXV316"), expected);
}

// Rows 6, 23 and 24 disappear without the numbers being shifted, so Ch5 is followed by Ch7. The
// tail check confirms that Ch22 is the last text in the view.
TEST_F(ChannelViewTest, UnusableRowsLeaveGapsInTheNumbering) {
  map_[22].Label = "--";
  map_[23].Label = "--";
  map_[5].Label = "         ";
  std::string expected = "File information:  \r\nFrequency steps:  S\r\n" + kRule;
  for (int n = 1; n <= 22; ++n) {
    if (n != 6) expected += "Ch" + std::to_string(n) + ": --\r\n\r\n";
  }
  const std::string view = View("", "S");
  EXPECT_EQ(view, expected);
  const std::string tail = "\nCh22: --\r\n\r\n";
  EXPECT_EQ(view.substr(view.size() - tail.size()), tail);
}

// The folder path is joined with an empty last part, so the expected scratch path is the folder
// plus "tmpstream.txt". The second delete call checks that a missing file is no error.
TEST(DeleteTempStreamTest, RemovesTheScratchFileWhenThere) {
  TempFolder folder;
  const std::string dir = JoinPath(folder.Path().string(), "");
  EXPECT_EQ(TempStreamPath(dir), dir + "tmpstream.txt");
  test::WriteBytes(TempStreamPath(dir), "old view");
  DeleteTempStream(dir);
  EXPECT_FALSE(FileExists(TempStreamPath(dir)));
  EXPECT_NO_THROW(DeleteTempStream(dir));  // nothing there: no error
}

}  // namespace
}  // namespace mxv
