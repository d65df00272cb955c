/*
 * Tests the readers of reference data. RAS step files hold ten 16-bit numbers, and the tenth
 * becomes the sum of the first nine. MAP files hold 24 rows of a quoted label and a slot. Other
 * tests cover the discovery of step names, and the satellite names and list paths taken from one
 * or two Channellists folders. ReferenceDataTest writes files into a temporary folder and turns a
 * thrown ReferenceDataError into its message, so unusable input is checked by the file path and
 * the "line N" the message must name.
 */
#include "core/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_folder.h"

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteBytes;
using Names = std::vector<std::string>;

// The nine values sum to 450, which every accepted RAS form below must yield in the tenth place.
constexpr RasterRow kTensRow = {{10, 20, 30, 40, 50, 60, 70, 80, 90}, 450};

class ReferenceDataTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteBytes(folder_.Path() / name, bytes);
    // Returns folder_.File(name) rather than the path built here, so messages are searched for the
    // same path string the reader was given.
    return folder_.File(name);
  }
  std::string Folder() const { return folder_.Path().string(); }

  // The message of the ReferenceDataError that reading throws ("" when none).
  template <typename Read>
  std::string ErrorOf(Read read) {
    // Only ReferenceDataError is caught. Any other exception escapes and fails the test, and a
    // read that throws nothing returns "".
    try {
      read();
    } catch (const ReferenceDataError& e) {
      return e.what();
    }
    return "";
  }

  TempFolder folder_;
};

// The sum overwrites the tenth value in place: 10+20+…+90 = 450 replaces the 0, and the call
// returns true.
TEST(StoreRasterSumTest, SumGoesIntoItsOwnPlace) {
  RasterRow row = {{10, 20, 30, 40, 50, 60, 70, 80, 90}, 0};
  EXPECT_TRUE(StoreRasterSum(row));
  EXPECT_EQ(row, kTensRow);
}

// The running sum is checked after every step. 32767+1 = 32768 fails, and so does -32768-1. In
// edge, 32767 plus zeros and then -32767 stays in range and ends at 0, which overwrites the 5.
TEST(StoreRasterSumTest, EveryPartialSumMustFitSixteenBits) {
  RasterRow up = {{32767, 1, 0, 0, 0, 0, 0, 0, 0}, 0};
  EXPECT_FALSE(StoreRasterSum(up));
  RasterRow down = {{-32768, -1, 0, 0, 0, 0, 0, 0, 0}, 0};
  EXPECT_FALSE(StoreRasterSum(down));
  // Back in range at the end is too late: the running sum left it on the way.
  RasterRow detour = {{32767, 1, -1, 0, 0, 0, 0, 0, 0}, 0};
  EXPECT_FALSE(StoreRasterSum(detour));
  RasterRow edge = {{32767, 0, 0, 0, 0, 0, 0, 0, -32767}, 5};
  EXPECT_TRUE(StoreRasterSum(edge));
  EXPECT_EQ(edge.Sum, 0);
}

// Commas and line breaks both separate numbers, and spaces around items and CRs are dropped. A
// last line without a line break is still read. The tenth value is overwritten by the sum, so -7
// becomes 450, and anything after the tenth, even "x", is never parsed.
TEST_F(ReferenceDataTest, RasFileForms) {
  const std::pair<const char*, std::string> cases[] = {
      {"one line", "10,20,30,40,50,60,70,80,90,0\r\n"},
      {"one per line", "10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n70\r\n80\r\n90\r\n0\r\n"},
      {"spaces around items", " 10 , 20 ,30,  40\r\n50,60,70,80,90, 0"},
      {"LF only, no last line end", "10,20,30,40,50\n60,70,80,90,0"},
      {"tenth number is replaced", "10,20,30,40,50,60,70,80,90,-7\r\n"},
      {"numbers after the tenth are not read", "10,20,30,40,50,60,70,80,90,0,99,x\r\n"},
  };
  for (const auto& [what, bytes] : cases) {
    const std::string path = Write("S.ras", bytes);
    RasterRow row{};
    EXPECT_NO_THROW(row = ReadRasFile(path)) << what;
    EXPECT_EQ(row, kTensRow) << what;
  }
}

struct UnusableCase {
  const char* what;
  std::string bytes;
  const char* line;  // the line the message must name
};

TEST_F(ReferenceDataTest, UnusableRasFileNamesFileAndLine) {
  const UnusableCase cases[] = {
      {"fewer than ten numbers", "10,20,30\r\n40,50\r\n", "line 2"},
      {"number above 16 bits", "10,20\r\n30,32768,50,60,70,80,90,0\r\n", "line 2"},
      {"number below 16 bits", "-32769,20,30,40,50,60,70,80,90,0\r\n", "line 1"},
      {"not a number", "10,20,30\r\n40,5x0,60,70,80,90,0\r\n", "line 2"},
      {"empty item", "10,,30,40,50,60,70,80,90,0\r\n", "line 1"},
      {"partial sum above 16 bits", "30000\r\n3000\r\n0,0,0,0,0,0,0,0\r\n", "line 2"},
  };
  for (const UnusableCase& c : cases) {
    const std::string path = Write("Step.ras", c.bytes);
    const std::string message = ErrorOf([&] { ReadRasFile(path); });
    EXPECT_NE(message.find(path), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.line), std::string::npos) << c.what << ": " << message;
  }
}

TEST_F(ReferenceDataTest, MissingRasFileMessage) {
  EXPECT_EQ(ErrorOf([&] { ReadRasFile(folder_.File("absent.ras")); }),
            "RAS-File not found.\r\nProgramm will be terminated.");
}

// 24 map rows "label",slot with the given rows replaced.
std::string MapText(const std::vector<std::pair<int, std::string>>& replaced = {}) {
  // Row i gets label 1000+10*i and slot 23-i, so row 21 is "1210",2 and every default slot lies in
  // 0..23.
  std::vector<std::string> rows;
  for (int i = 0; i < 24; ++i) {
    rows.push_back("\"" + std::to_string(1000 + 10 * i) + "\"," + std::to_string(23 - i));
  }
  for (const auto& [i, row] : replaced) rows[i] = row;
  std::string text;
  for (const std::string& r : rows) text += r + "\r\n";
  return text;
}

TEST_F(ReferenceDataTest, MapFileRows) {
  const std::string path = Write("S.map", MapText({{1, " \"1010\" , 5 "},
                                                   {2, "\"Reserve\",7"},
                                                   {3, "\"Ch, A\",4"},
                                                   {4, "\"0\",0"},
                                                   {5,
                                                    "\"Sat \xB0"
                                                    "C\",6"},  // a Windows-1252 byte in a label
                                                   {22, "\"--\",22"},
                                                   {23, "\"         \",23"}}));
  // Spaces around the fields are trimmed, a comma inside the quotes belongs to the label, and the
  // Windows-1252 byte comes back as a UTF-8 "°". Blanks inside the quotes are kept, so label 23 is
  // nine spaces. Both the all-blank label and "--" are expected to be unusable.
  const ChannelMap map = ReadMapFile(path);
  EXPECT_EQ(map[0].Label, "1000");
  EXPECT_EQ(map[0].Slot, 23);
  EXPECT_EQ(map[1].Label, "1010");
  EXPECT_EQ(map[1].Slot, 5);
  EXPECT_EQ(map[2].Label, "Reserve");
  EXPECT_EQ(map[3].Label, "Ch, A");
  EXPECT_EQ(map[3].Slot, 4);
  EXPECT_EQ(map[4].Label, "0");
  EXPECT_EQ(map[4].Slot, 0);
  EXPECT_EQ(map[5].Label, "Sat °C");
  EXPECT_EQ(map[21].Label, "1210");
  EXPECT_EQ(map[21].Slot, 2);
  EXPECT_EQ(map[22].Label, "--");
  EXPECT_EQ(map[23].Label, "         ");
  EXPECT_EQ(map[23].Slot, 23);
  EXPECT_FALSE(IsUsable(map[22]));
  EXPECT_FALSE(IsUsable(map[23]));
}

TEST_F(ReferenceDataTest, UnusableMapFileNamesFileAndLine) {
  std::string twentyThree = MapText();
  twentyThree.resize(twentyThree.rfind("\"1230\""));
  const UnusableCase cases[] = {
      {"fewer than 24 rows", twentyThree, "line 23"},
      {"slot 24", MapText({{4, "\"1040\",24"}}), "line 5"},
      {"slot -1", MapText({{0, "\"1000\",-1"}}), "line 1"},
      {"no comma", MapText({{6, "\"1060\" 6"}}), "line 7"},
      {"unterminated label", MapText({{7, "\"1070,7"}}), "line 8"},
      {"slot not a number", MapText({{8, "\"1080\",x"}}), "line 9"},
      {"no slot", MapText({{23, "\"1230\","}}), "line 24"},
  };
  for (const UnusableCase& c : cases) {
    const std::string path = Write("Step.map", c.bytes);
    const std::string message = ErrorOf([&] { ReadMapFile(path); });
    EXPECT_NE(message.find(path), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(c.line), std::string::npos) << c.what << ": " << message;
  }
}

// A token of any length in a damaged step file: the message shows its start
// only, 200 characters and "…", so that it stays short enough to read and draw.
TEST_F(ReferenceDataTest, LongTokenGivesAMessageOfBoundedLength) {
  // A Windows-1252 é is one byte in the file but two bytes in the message, so 200 shown characters
  // take 400 bytes. The bound of the path plus 600 leaves room for that and the ellipsis. A token
  // of exactly 200 characters is quoted whole, without an ellipsis.
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string megabyte(1 << 20, '7');
  std::string accented;  // é: one byte in Windows-1252, two in the message
  for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
    std::string shown;  // the token as the message quotes it
  };
  const std::vector<Case> cases = {
      {"number too long for 16 bits", "S.ras", megabyte + ",1,2,3,4,5,6,7,8,9\r\n",
       std::string(200, '7') + ellipsis},
      {"word among the numbers", "S.ras", "10," + std::string(1 << 20, 'x') + ",30\r\n",
       std::string(200, 'x') + ellipsis},
      {"Windows-1252 letters", "S.ras", "10,20\r\n" + std::string(1 << 20, '\xE9') + "\r\n",
       accented + ellipsis},
      {"token of exactly 200 characters", "S.ras", std::string(200, 'y') + "\r\n",
       std::string(200, 'y')},
      {"slot too long", "S.map", MapText({{3, "\"1030\"," + megabyte}}),
       std::string(200, '7') + ellipsis},
      {"slot of Windows-1252 letters", "S.map",
       MapText({{0, "\"1000\"," + std::string(300, '\xE9')}}), accented + ellipsis},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.file, c.bytes);
    // The file name alone picks the reader, so each case names either "S.ras" or "S.map".
    const bool ras = std::string(c.file) == "S.ras";
    const std::string message =
        ErrorOf([&] { ras ? (void)ReadRasFile(path) : (void)ReadMapFile(path); });
    EXPECT_NE(message.find("\"" + c.shown + "\""), std::string::npos) << c.what;
    EXPECT_LT(message.size(), path.size() + 600) << c.what;
  }
}

TEST_F(ReferenceDataTest, MissingMapFileMessage) {
  EXPECT_EQ(ErrorOf([&] { ReadMapFile(folder_.File("absent.map")); }),
            "MAP-File not found.\r\nProgramm will be terminated.");
}

struct StepsCase {
  const char* what;
  Names files;
  Names names;
  int defaultIndex;
};

TEST(DiscoverFrequencyStepsTest, Table) {
  const StepsCase cases[] = {
      {"default listed second", {"A.ras", "MXV316.ras"}, {"A", "MXV316"}, 1},
      {"no step file", {"notes.txt"}, {"MXV316"}, 0},
      {"upper-case ending skipped", {"x.RAS", "MXV316.ras", "a.ras"}, {"a", "MXV316"}, 1},
      {"only an upper-case ending", {"x.RAS"}, {"MXV316"}, 0},
      {"default listed first", {"MXV316.ras", "Z.ras"}, {"MXV316", "Z"}, 0},
      {"no default", {"B.ras", "A.ras"}, {"A", "B"}, 0},
      {"listing order", {"MXV316.ras", "MXV316-22.ras"}, {"MXV316-22", "MXV316"}, 1},
      {"name compared exactly", {"mxv316.ras", "A.ras"}, {"A", "mxv316"}, 0},
  };
  // Only files ending in lower-case ".ras" count, and names lose that ending. Names are sorted by
  // the whole file name, so "MXV316-22.ras" comes before "MXV316.ras" because '-' sorts before
  // '.', and "a" comes after "MXV316". DefaultIndex is the place of exactly "MXV316", or 0 if it
  // is absent. "MXV316" is supplied only when no step file is found at all, not when other steps
  // exist, as the "no default" case shows.
  for (const StepsCase& c : cases) {
    TempFolder folder;
    for (const std::string& f : c.files) WriteBytes(folder.Path() / f, "0");
    const FrequencySteps steps = DiscoverFrequencySteps(folder.Path().string());
    EXPECT_EQ(steps.Names, c.names) << c.what;
    EXPECT_EQ(steps.DefaultIndex, c.defaultIndex) << c.what;
  }
}

// Unlike DiscoverFrequencySteps, an empty folder gives an empty list here. A directory named
// "dir.ras" is not taken as a step.
TEST_F(ReferenceDataTest, ListStepNamesAddsNoDefault) {
  EXPECT_EQ(ListStepNames(Folder()), Names{});
  Write("b.ras", "");
  Write("A.ras", "");
  fs::create_directory(folder_.Path() / "dir.ras");
  EXPECT_EQ(ListStepNames(Folder()), (Names{"A", "b"}));
}

TEST_F(ReferenceDataTest, SatelliteNamesFromChannellists) {
  const fs::path lists = folder_.Path() / "Channellists";
  fs::create_directory(lists);
  for (const char* f :
       {"Hotbird.txt", "a.txt.bak", "B.TXT", "eutelsat.txt", "Astra 19.2E.txt", "readme"}) {
    WriteBytes(lists / f, "");
  }
  fs::create_directory(lists / "sub.txt");
  // The reserved names come first, then the names of regular files ending in lower-case ".txt",
  // sorted without regard to case. "B.TXT", "a.txt.bak", "readme" and the folder "sub.txt" are
  // left out.
  EXPECT_EQ(ReadSatelliteNames(ListFoldersOf(Folder(), "")),
            (Names{"unused", "user-defined", "Astra 19.2E", "eutelsat", "Hotbird"}));
}

#ifndef _WIN32
// A name goes into one line of a project file: a list whose name holds a line
// break or another control character would write lines of its own there, so
// it is not offered. Windows file names cannot hold such characters.
TEST_F(ReferenceDataTest, SatelliteNamesWithControlCharactersAreLeftOut) {
  const fs::path lists = folder_.Path() / "Channellists";
  fs::create_directory(lists);
  const struct {
    std::string file;
    bool offered;
  } cases[] = {
      {"X\n[DATA]\nLNB_0=6\nY.txt", false},
      {"Carriage\rReturn.txt", false},
      {"Tab\tName.txt", false},
      {std::string("Nul") + '\x01' + ".txt", false},
      {"Escape\x1B.txt", false},
      {"Delete\x7F.txt", false},
      {"Unit\x1F.txt", false},
      {"Astra 19.2E.txt", true},
      {"T\xC3\xBCrksat 42E.txt", true},  // UTF-8 text is no control character
      {"Tilde~.txt", true},
  };
  for (const auto& c : cases) {
    WriteBytes(lists / test::Utf8Path(c.file), "10744\tH\t22000\r\n");
    ASSERT_TRUE(fs::exists(lists / test::Utf8Path(c.file))) << c.file;
  }
  const Names names = ReadSatelliteNames(ListFoldersOf(Folder(), ""));
  for (const auto& c : cases) {
    // Drops the ".txt" ending to get the name that would be offered.
    const std::string name = c.file.substr(0, c.file.size() - 4);
    EXPECT_EQ(std::count(names.begin(), names.end(), name), c.offered ? 1 : 0) << c.file;
  }
  // Five names: the two reserved ones plus the three offered lists.
  EXPECT_EQ(names.size(), 5u);
}
#endif

// The reserved names stand alone both when the Channellists folder is missing and when it is
// empty.
TEST_F(ReferenceDataTest, SatelliteNamesWithoutChannellists) {
  EXPECT_EQ(ReadSatelliteNames(ListFoldersOf(Folder(), "")), (Names{"unused", "user-defined"}));
  fs::create_directory(folder_.Path() / "Channellists");
  EXPECT_EQ(ReadSatelliteNames(ListFoldersOf(Folder(), "")), (Names{"unused", "user-defined"}));
}

// An installed data folder is read-only, so the user keeps lists of his own:
// they join the bundled ones in one listing, and a name in both is his.
TEST_F(ReferenceDataTest, TheUsersOwnListsJoinAndOverrideTheBundledOnes) {
  const fs::path bundled = folder_.Path() / "Channellists";
  const fs::path own = folder_.Path() / "user" / "mxv316" / "Channellists";
  fs::create_directories(bundled);
  fs::create_directories(own);
  for (const char* f : {"Astra 19.2E.txt", "Hotbird 13.0E.txt", "eutelsat.txt"})
    WriteBytes(bundled / f, "bundled");
  for (const char* f : {"astra 28.2E.txt", "Hotbird 13.0E.txt", "Zenit.txt", "notes"})
    WriteBytes(own / f, "own");
  fs::create_directory(own / "Eutelsat.txt");  // a folder is no list
  const ListFolders folders = ListFoldersOf(Folder(), own.string());
  // A name found in both folders appears once, and the user's names are sorted together with the
  // bundled ones without regard to case. The user's directory Eutelsat.txt is skipped, so only the
  // bundled "eutelsat" shows.
  EXPECT_EQ(ReadSatelliteNames(folders),
            (Names{"unused", "user-defined", "Astra 19.2E", "astra 28.2E", "eutelsat",
                   "Hotbird 13.0E", "Zenit"}));

  const struct {
    const char* name;
    fs::path file;
  } paths[] = {
      {"Hotbird 13.0E", own / "Hotbird 13.0E.txt"},
      {"Astra 19.2E", bundled / "Astra 19.2E.txt"},
      {"Zenit", own / "Zenit.txt"},
      {"eutelsat", bundled / "eutelsat.txt"},
      {"Missing", bundled / "Missing.txt"},  // a missing list reads as empty
  };
  // ListPath takes the user's file when it exists and the bundled one otherwise. A name in neither
  // folder still gets a path in the bundled folder.
  for (const auto& c : paths) EXPECT_EQ(ListPath(folders, c.name), c.file.string()) << c.name;

  // Without a folder of the user's, or with one that is not there yet.
  const Names bundledOnly{"unused", "user-defined", "Astra 19.2E", "eutelsat", "Hotbird 13.0E"};
  EXPECT_EQ(ReadSatelliteNames(ListFoldersOf(Folder(), "")), bundledOnly);
  // A user folder that does not exist gives the same names as having none.
  EXPECT_EQ(ReadSatelliteNames(ListFoldersOf(Folder(), (folder_.Path() / "none").string())),
            bundledOnly);
  EXPECT_EQ(ListPath(ListFoldersOf(Folder(), ""), "Hotbird 13.0E"),
            (bundled / "Hotbird 13.0E.txt").string());
}

}  // namespace
}  // namespace mxv
