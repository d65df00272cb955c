/*
 * Tests how satellite transponder lists are sorted into four frequency and polarisation groups,
 * stored, and searched for the description of one transponder. Each list is one text file per
 * satellite in a list folder. A fixture gives each test a temporary folder holding that list
 * folder, a store file and a catalogue over the folder. Tests write list files, then call
 * LoadLnbTransponders to fill the store or DescribeTransponder to get text, and compare the
 * results. Several tests add, change, remove or override list files between calls, because the
 * catalogue must follow the folder as it is at each call.
 */
#include "core/transponder_catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/transponder_store.h"
#include "platform/app_error.h"
#include "support/test_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

using Groups = std::vector<std::vector<std::string>>;

// Holds no gtest base of its own; each test class mixes it with Test or TestWithParam, so plain
// and parameterised tests share one folder setup.
class CatalogueFixture {
 protected:
  CatalogueFixture() { fs::create_directories(lists_); }

  void WriteList(const std::string& satellite, const std::string& bytes) {
    WriteBytes(ListPath(satellite), bytes);
  }
  fs::path ListPath(const std::string& satellite) const {
    // Going through u8string makes a UTF-8 satellite name name the same file on Windows too, where
    // a path built from a narrow string is read in the local code page.
    return lists_ / fs::path(std::u8string(satellite.begin(), satellite.end()) + u8".txt");
  }

  // The store's groups, read the way the input list is filled.
  Groups StoredGroups() const {
    // Casting 0 to 3 to TransponderGroup relies on the enum's four values being exactly these
    // indices, in the order that GroupingCase::expected lists them.
    Groups out(4);
    for (int g = 0; g < 4; ++g) {
      const auto group = static_cast<TransponderGroup>(g);
      // Reading by index up to Count exposes the order inside a group, so tests can check that
      // file order and duplicates survive.
      for (std::int32_t n = 0; n < store_.Count(group); ++n) {
        out[g].push_back(store_.Entry(group, n));
      }
    }
    return out;
  }

  // Members are initialised in declaration order, and lists_, store_ and catalogue_ all read
  // folder_, so folder_ must stay first.
  TempFolder folder_;
  fs::path lists_ = folder_.Path() / "Channellists";
  TransponderStore store_{folder_.File("Test.db")};
  // The second ListFolders entry is left empty here; TheUsersOwnListStandsInForTheBundledOne
  // passes a folder there for the user's own lists.
  TransponderCatalogue catalogue_{ListFolders{lists_.string(), ""}};
};

// ---------------------------------------------------------------------------
// Sorting a list into the four groups.

struct GroupingCase {
  const char* name;
  std::string list;
  Groups expected;  // V0, H0, V22, H22
};

class GroupingTest : public CatalogueFixture, public ::testing::TestWithParam<GroupingCase> {};

// Also compares AnzTP_V0 with the size of the first group, so the store's own counter must agree
// with the entries it hands out.
TEST_P(GroupingTest, LoadsGroupsInFileOrder) {
  WriteList("Astra", GetParam().list);
  catalogue_.LoadLnbTransponders(store_, "Astra");
  EXPECT_EQ(StoredGroups(), GetParam().expected);
  EXPECT_EQ(store_.AnzTP_V0(), static_cast<std::int32_t>(GetParam().expected[0].size()));
}

// Column 1 loses '.', ',' and the blanks around it, and must then be all digits; a blank inside
// the number, a sign or no digits skips the line. Column 2 must be exactly H, h, V or v ("H " or
// "H\r" fail), while column 3 may be absent. Lines led by '#' or a tab are skipped. 10714 lands
// low and 12188 high, but 11700 lands in no group. '10714,5' becomes 107145, which is high. An
// overlong number keeps its first 20 digits, and leading zeros stay in the stored text.
INSTANTIATE_TEST_SUITE_P(
    Lines, GroupingTest,
    ::testing::Values(
        GroupingCase{"ThreeLines",
                     "10714\tH\t22000\n11700\tV\tx\n12.188\tv\t27500\n",
                     {{}, {"10714"}, {"12188"}, {}}},
        GroupingCase{"CommentAndTabLinesCarryNoTransponder",
                     "#10714\tH\t22000\n\t10729\tH\t22000\n\n10744\tV\tx\n",
                     {{"10744"}, {}, {}, {}}},
        GroupingCase{"CommaSeparator", "10,744\tH\t22000\n", {{}, {"10744"}, {}, {}}},
        GroupingCase{"DecimalCommaMakesItHigh", "10714,5\tH\tx\n", {{}, {}, {}, {"107145"}}},
        GroupingCase{"OrderAndDuplicatesStay",
                     "12100\tH\ta\n10800\tV\tb\n12000\tH\tc\n12100\tH\td\n10700\th\te\n",
                     {{"10800"}, {"10700"}, {}, {"12100", "12000", "12100"}}},
        GroupingCase{"OtherPolarisationsBelongNowhere",
                     "10714\tL\tx\n10729\tHV\tx\n10744\t\tx\n10758\tH \tx\n", Groups(4)},
        GroupingCase{"NonNumericOrMissingColumnsAreSkipped",
                     "Astra 19.2E\tH\tx\n10714\n10729 \tH\tx\n\tH\tx\n.,\tV\tx\n-10744\tV\tx\n"
                     "10758\tV\n",
                     {{"10758"}, {"10729"}, {}, {}}},
        GroupingCase{"BlanksAroundTheNumberAreTrimmed",
                     " 10729\tH\tx\n10714  \tV\tx\n  \tV\tx\n1 0744\tV\tx\n",
                     {{"10714"}, {"10729"}, {}, {}}},
        GroupingCase{"CarriageReturnStaysOnTheLastColumn",
                     "10714\tH\r\n10729\tH\t22000\r\n12188\tV\t27500\r\n",
                     {{}, {"10729"}, {"12188"}, {}}},
        GroupingCase{"LastLineWithoutLineFeedCounts",
                     "10714\tH\tx\n12188\tV",
                     {{}, {"10714"}, {"12188"}, {}}},
        GroupingCase{"HugeNumberIsHigh",
                     "123456789012345678901234\tV\tx\n00010714\tH\tx\n",
                     {{}, {"00010714"}, {"12345678901234567890"}, {}}},
        GroupingCase{"EmptyList", "", Groups(4)}),
    [](const auto& info) { return std::string(info.param.name); });

class CatalogueTest : public CatalogueFixture, public ::testing::Test {};

// Loading a second satellite replaces the groups rather than adding to them, and the store then
// holds one list.
TEST_F(CatalogueTest, LoadReplacesThePreviousSatellite) {
  WriteList("Astra", "10714\tH\tx\n10729\tH\tx\n10744\tH\tx\n");
  WriteList("Hotbird", "12188\tV\tx\n");
  catalogue_.LoadLnbTransponders(store_, "Astra");
  catalogue_.LoadLnbTransponders(store_, "Hotbird");
  EXPECT_EQ(StoredGroups(), (Groups{{}, {}, {"12188"}, {}}));
  EXPECT_EQ(store_.ListCount(), 1);
}

// The second list yields nothing grouped (a comment, and 11700, which belongs to no group), so the
// first satellite's entries must not survive and no store file may remain.
TEST_F(CatalogueTest, ListWithoutGroupedTransponderLeavesNoStoreFile) {
  WriteList("Astra", "10714\tH\tx\n");
  catalogue_.LoadLnbTransponders(store_, "Astra");
  WriteList("Empty", "# nothing here\n11700\tH\tx\n");
  catalogue_.LoadLnbTransponders(store_, "Empty");
  EXPECT_FALSE(fs::exists(store_.Path()));
  EXPECT_EQ(StoredGroups(), Groups(4));
}

// Groups reads the list directly, with no LoadLnbTransponders call and no store involved.
TEST_F(CatalogueTest, GroupsAreTheStoredOnes) {
  WriteList("Astra", "10714\tH\tx\n12188\tV\tx\n");
  const TransponderGroups& groups = catalogue_.Groups("Astra");
  EXPECT_EQ(groups[1], std::vector<std::string>{"10714"});
  EXPECT_EQ(groups[2], std::vector<std::string>{"12188"});
}

// ---------------------------------------------------------------------------
// Describing a transponder.

struct DescribeCase {
  const char* name;
  std::string list;
  std::string freq;
  std::string text;
  bool found;
};

class DescribeTest : public CatalogueFixture, public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeTest, GivesTheTransponderAndItsDescription) {
  WriteList("Astra", GetParam().list);
  const auto d = catalogue_.DescribeTransponder(GetParam().freq, "Astra");
  EXPECT_EQ(d.Text, GetParam().text);
  EXPECT_EQ(d.Found, GetParam().found);
}

// Two transponders, each followed by tab-led programme lines; the second block ends at the end of
// the file rather than at another transponder line.
const std::string kTwoProgrammes =
    "10714\tH\t22000\t5/6\n\tDas Erste\n\tZDF\n10729\tV\t22000\t2/3\n\tArte\n";

// Text is the satellite name, two tabs, the matching line, then its description lines, each ending
// in CR LF (a CR already in the file stays, giving CR CR LF). A line matches when the digits among
// its first six characters equal the frequency exactly: '12 34 5678' gives 1234, '010714' misses
// 10714, and '10714,5' gives 10714, so it misses 107145. A tab-led line shorter than three
// characters is written and ends the block, and an empty or untabbed line ends it unwritten.
// Description lines drop tabs after the third.
INSTANTIATE_TEST_SUITE_P(
    Lists, DescribeTest,
    ::testing::Values(
        DescribeCase{"TwoProgrammeLines", kTwoProgrammes, "10714",
                     "Astra\t\t10714\tH\t22000\t5/6\r\n\tDas Erste\r\n\tZDF\r\n", true},
        DescribeCase{"LastTransponderAtEndOfFile", kTwoProgrammes, "10729",
                     "Astra\t\t10729\tV\t22000\t2/3\r\n\tArte\r\n", true},
        DescribeCase{"DigitGroupSeparator", "10,744\tH\t22000\n", "10744",
                     "Astra\t\t10,744\tH\t22000\r\n", true},
        DescribeCase{"DecimalCommaIsNotFound", "10714,5\tH\tx\n", "107145",
                     "--frequency 107145 MHz not found--\r\n", false},
        DescribeCase{"FirstMatchWins", "10714\tH\tfirst\n\tA\n10714\tV\tsecond\n\tB\n", "10714",
                     "Astra\t\t10714\tH\tfirst\r\n\tA\r\n", true},
        DescribeCase{"CommentAndTabLinesAreNotTransponders", "#10714\tH\n\t10714\tH\n10714\tV\tx\n",
                     "10714", "Astra\t\t10714\tV\tx\r\n", true},
        DescribeCase{"ShortTabLineEndsTheDescription", "10714\tH\tx\n\tAB\n\t\n\tCD\n", "10714",
                     "Astra\t\t10714\tH\tx\r\n\tAB\r\n\t\r\n", true},
        DescribeCase{"TwoCharacterLineEndsTheDescription", "10714\tH\tx\n\tA\n\tB\n", "10714",
                     "Astra\t\t10714\tH\tx\r\n\tA\r\n", true},
        DescribeCase{"EmptyLineEndsTheDescription", "10714\tH\tx\n\tAB\n\n\tCD\n", "10714",
                     "Astra\t\t10714\tH\tx\r\n\tAB\r\n", true},
        DescribeCase{"FromTheFourthTabOnTabsAreDropped", "10714\tH\tx\ty\tz\n\ta\tb\tc\td\te\n",
                     "10714", "Astra\t\t10714\tH\tx\ty\tz\r\n\ta\tb\tcde\r\n", true},
        DescribeCase{"CarriageReturnsStay", "10714\tH\t22000\r\n\tZDF\r\n\t\r\n\tX\r\n", "10714",
                     "Astra\t\t10714\tH\t22000\r\r\n\tZDF\r\r\n\t\r\r\n", true},
        DescribeCase{"OnlyTheFirstSixCharactersCount", "12 34 5678\tH\tx\n", "1234",
                     "Astra\t\t12 34 5678\tH\tx\r\n", true},
        DescribeCase{"AnyOtherLineIsLookedAtToo", "10714 see below\n", "10714",
                     "Astra\t\t10714 see below\r\n", true},
        DescribeCase{"LeadingZerosCount", "010714\tH\tx\n", "10714",
                     "--frequency 10714 MHz not found--\r\n", false},
        DescribeCase{"NoMatch", kTwoProgrammes, "11000", "--frequency 11000 MHz not found--\r\n",
                     false},
        DescribeCase{"NonDigitFrequency", kTwoProgrammes, "10714 ",
                     "--frequency 10714  MHz not found--\r\n", false},
        DescribeCase{"EmptyFrequencyMatchesNothing", "Astra\tlist\n", "",
                     "--frequency  MHz not found--\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The name user-defined is answered without any list file: the text has no CR LF, and Found is
// true.
TEST_F(CatalogueTest, UserDefinedNeedsNoList) {
  const auto d = catalogue_.DescribeTransponder("11362", "user-defined");
  EXPECT_EQ(d.Text, "--user defined-- Transponder frequency 11362 MHz --");
  EXPECT_TRUE(d.Found);
  EXPECT_FALSE(fs::exists(ListPath("user-defined")));
}

// List bytes are read as Windows-1252 and come out as UTF-8 in Text, while the satellite name,
// already UTF-8, is used unchanged both for the file name and at the start of Text.
TEST_F(CatalogueTest, Windows1252BytesBecomeUtf8) {
  const std::string name = "T\xC3\xBCrksat 42.0E";  // "Türksat", UTF-8 inside and as file name
  WriteList(name,
            "11\xB7"
            "958\tV\t\x84"
            "Fu\xDF"
            "ball\x93\n\tProSieben \xC4\xD6\xDC\n");
  const auto d = catalogue_.DescribeTransponder("11958", name);
  EXPECT_TRUE(d.Found);
  EXPECT_EQ(d.Text, name +
                        "\t\t11\xC2\xB7"
                        "958\tV\t\xE2\x80\x9E"
                        "Fu\xC3\x9F"
                        "ball\xE2\x80\x9C\r\n"
                        "\tProSieben \xC3\x84\xC3\x96\xC3\x9C\r\n");
}

// Once the file is gone, the earlier successful read must not be served again, and neither call
// may create the missing file.
TEST_F(CatalogueTest, MissingListIsEmptyAndNotCreated) {
  WriteList("Astra", "10714\tH\tx\n");
  catalogue_.LoadLnbTransponders(store_, "Astra");
  ASSERT_TRUE(catalogue_.DescribeTransponder("10714", "Astra").Found);

  fs::remove(ListPath("Astra"));  // removed while the program runs
  catalogue_.LoadLnbTransponders(store_, "Astra");
  EXPECT_EQ(StoredGroups(), Groups(4));
  EXPECT_FALSE(fs::exists(store_.Path()));
  const auto d = catalogue_.DescribeTransponder("10714", "Astra");
  EXPECT_FALSE(d.Found);
  EXPECT_EQ(d.Text, "--frequency 10714 MHz not found--\r\n");
  EXPECT_FALSE(fs::exists(ListPath("Astra")));
  EXPECT_FALSE(catalogue_.DescribeTransponder("10714", "Nowhere").Found);
  EXPECT_FALSE(fs::exists(ListPath("Nowhere")));
}

// Every file the folder lists is a satellite, whatever its name: the empty
// name of ".txt" and names with characters that are special elsewhere; ":"
// and "\\" only where a file name may hold them (not on Windows).
TEST_F(CatalogueTest, EveryListedNameIsUsable) {
#ifdef _WIN32
  const std::vector<std::string> names = {"", "Sat;1", "Sat #1 (%1)", "Sat 1."};
#else
  const std::vector<std::string> names = {"", "Sat;1", "Sat #1 (%1)", "Sat:1", "Sat\\1"};
#endif
  for (const std::string& name : names) {
    // Puts the quoted name into any failure message, which is what tells the empty name apart.
    SCOPED_TRACE("\"" + name + "\"");
    // All names share one list folder and one store, so each load must replace what the previous
    // name left.
    WriteList(name, " 10714 \tH\tx\n\tProgramme\n");
    catalogue_.LoadLnbTransponders(store_, name);
    EXPECT_EQ(StoredGroups(), (Groups{{}, {"10714"}, {}, {}}));
    // The input list and the description agree on the blanks around the number.
    EXPECT_EQ(catalogue_.DescribeTransponder("10714", name).Text,
              name + "\t\t 10714 \tH\tx\r\n\tProgramme\r\n");
  }
}

// A change of write time alone, and later of size alone, must each make the list be read again.
// The first rewrite keeps the byte count, since 'old' and 'new' are the same length.
TEST_F(CatalogueTest, ChangedListIsReadAgain) {
  WriteList("Astra", "10714\tH\told\n");
  ASSERT_EQ(catalogue_.DescribeTransponder("10714", "Astra").Text, "Astra\t\t10714\tH\told\r\n");
  catalogue_.LoadLnbTransponders(store_, "Astra");
  const auto before = fs::last_write_time(ListPath("Astra"));

  // Same size, later time.
  WriteList("Astra", "10714\tV\tnew\n");
  // The time is set explicitly, two seconds later, so it differs however quickly the rewrite
  // followed the first write.
  fs::last_write_time(ListPath("Astra"), before + std::chrono::seconds(2));
  EXPECT_EQ(catalogue_.DescribeTransponder("10714", "Astra").Text, "Astra\t\t10714\tV\tnew\r\n");
  catalogue_.LoadLnbTransponders(store_, "Astra");
  EXPECT_EQ(StoredGroups(), (Groups{{"10714"}, {}, {}, {}}));

  // Other size, same time as before.
  WriteList("Astra", "12188\tH\tx\n\tZDF\n");
  // Resetting the same time as the last edit leaves the size as the only sign that the file
  // changed.
  fs::last_write_time(ListPath("Astra"), before + std::chrono::seconds(2));
  EXPECT_FALSE(catalogue_.DescribeTransponder("10714", "Astra").Found);
  EXPECT_EQ(catalogue_.DescribeTransponder("12188", "Astra").Text,
            "Astra\t\t12188\tH\tx\r\n\tZDF\r\n");
}

// A lookup that found no file must not be remembered as a miss; the file written afterwards is
// read on the next call.
TEST_F(CatalogueTest, ListThatAppearsLaterIsRead) {
  EXPECT_FALSE(catalogue_.DescribeTransponder("10714", "Astra").Found);
  WriteList("Astra", "10714\tH\tx\n");
  EXPECT_TRUE(catalogue_.DescribeTransponder("10714", "Astra").Found);
  catalogue_.LoadLnbTransponders(store_, "Astra");
  EXPECT_EQ(store_.AnzTP_H0(), 1);
}

// The user's own list stands in for the bundled one of the same name from the
// moment it is there, and the bundled one is back once it is gone.
TEST_F(CatalogueTest, TheUsersOwnListStandsInForTheBundledOne) {
  // The own folder does not exist yet, so at first only the bundled list can answer.
  const fs::path own = folder_.Path() / "own";
  TransponderCatalogue catalogue{ListFolders{lists_.string(), own.string()}};
  WriteList("Astra", "10714\tH\tbundled\n");
  EXPECT_EQ(catalogue.DescribeTransponder("10714", "Astra").Text, "Astra\t\t10714\tH\tbundled\r\n");

  fs::create_directories(own);
  WriteBytes(own / "Astra.txt", "10714\tV\tmine\n11953\tH\tmine too\n");
  EXPECT_EQ(catalogue.DescribeTransponder("10714", "Astra").Text, "Astra\t\t10714\tV\tmine\r\n");
  catalogue.LoadLnbTransponders(store_, "Astra");
  EXPECT_EQ(StoredGroups(), (Groups{{"10714"}, {}, {}, {"11953"}}));

  // With the own file removed, lookups fall back to the bundled list.
  fs::remove(own / "Astra.txt");
  EXPECT_EQ(catalogue.DescribeTransponder("10714", "Astra").Text, "Astra\t\t10714\tH\tbundled\r\n");
}

// A directory named like a list counts as no list, giving a not-found result rather than an error,
// whereas a list file that exists but can't be read makes LoadLnbTransponders throw AppError.
TEST_F(CatalogueTest, UnreadableListIsAnError) {
  WriteList("Astra", "10714\tH\tx\n");
  fs::create_directory(lists_ / "Folder.txt");  // a folder by that name is no list
  EXPECT_FALSE(catalogue_.DescribeTransponder("10714", "Folder").Found);
#ifdef _WIN32
  // Another program holds the list open and shares it with nobody.
  const HANDLE held =
      ::CreateFileW(ListPath("Astra").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_THROW(catalogue_.LoadLnbTransponders(store_, "Astra"), AppError);
  ::CloseHandle(held);
#else
  fs::permissions(ListPath("Astra"), fs::perms::none);
  // The throw is only checked when removing the permissions really stopped the read.
  if (ReadBytes(ListPath("Astra")).empty()) {  // root reads anyway
    EXPECT_THROW(catalogue_.LoadLnbTransponders(store_, "Astra"), AppError);
  }
#endif
}

// ---------------------------------------------------------------------------
// Helpers.

TEST(DigitsOnlyTest, KeepsDigitsInOrder) {
  // Only the ASCII digits 0 to 9 survive, in order and with leading zeros; separators, blanks,
  // letters and non-ASCII bytes all go, and empty input gives empty output.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"10,744", "10744"},
      {"1.2 3\t4x", "1234"},
      {"abc", ""},
      {"\xC2\xB9"
       "2",
       "2"},
      {"0012", "0012"},
  };
  for (const auto& [text, digits] : cases) EXPECT_EQ(DigitsOnly(text), digits) << text;
}

// Each call returns the text up to the next LF and moves pos past it. A CR before the LF stays,
// and tabs after the third are removed, so '\t\t\t\t\tx' gives '\t\t\tx'. At the end pos stays at
// size and calls return "", so only pos tells the end apart from an empty line.
TEST(ReadDescriptionLineTest, ReadsLineByLineDroppingLaterTabs) {
  const std::string bytes = "\tA\tB\tC\tD\tE\r\nsecond\n\n\t\t\t\t\tx";
  std::size_t pos = 0;
  EXPECT_EQ(ReadDescriptionLine(bytes, pos), "\tA\tB\tCDE\r");
  EXPECT_EQ(ReadDescriptionLine(bytes, pos), "second");
  EXPECT_EQ(ReadDescriptionLine(bytes, pos), "");
  EXPECT_EQ(ReadDescriptionLine(bytes, pos), "\t\t\tx");
  EXPECT_EQ(pos, bytes.size());
  EXPECT_EQ(ReadDescriptionLine(bytes, pos), "");
  EXPECT_EQ(pos, bytes.size());
}

}  // namespace
}  // namespace mxv
