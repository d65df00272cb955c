/*
 * Tests MergeTransponderList, which turns an ImportSource into the bytes of a list file plus a
 * report. With no existing list it writes a new list sorted by frequency, headed by
 * MergeOptions::NewListComment and ending lines in CR LF. With an existing list it refreshes the
 * matching lines in place, inserts new transponders, and keeps or prunes missing ones depending on
 * MergeOptions::Prune. Comments, free text and line ends stay as they were. The report gives one
 * line per skip reason, then a summary of the counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/transponder_import.h"

namespace mxv {
namespace {

// Symbol rate and system are fixed, so tests vary only frequency, polarisation and FEC, and the
// merged columns read '22000', the FEC, then 'DVB-S2 8PSK'.
ImportedTransponder Tp(int mhz, char pol, std::string fec = "2/3") {
  return {mhz, pol, "22000", std::move(fec), "DVB-S2 8PSK"};
}

ImportSource Source(std::vector<ImportedTransponder> tps, std::vector<std::string> skipped = {}) {
  ImportSource s;
  s.Transponders = std::move(tps);
  s.Skipped = std::move(skipped);
  return s;
}

// Turns each LF into CR LF so one expected text serves both line-end styles.
std::string WithCrlf(const std::string& lf) {
  std::string out;
  for (char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Output is sorted by frequency and then by polarisation, H before V at 11362, and the UTF-8
// comment is written as Windows-1252 bytes.
TEST(MergeTransponderListTest, NewListIsSortedWithItsCommentAndCrlf) {
  MergeOptions options;
  options.NewListComment = "Imported from Astra-19.2E on 2026-12-13, caf\xC3\xA9";
  const MergeResult r = MergeTransponderList(
      std::nullopt, Source({Tp(11362, 'V'), Tp(10744, 'H'), Tp(11362, 'H')}, {"line 3: why"}),
      options);
  EXPECT_EQ(r.ListBytes,
            "# Imported from Astra-19.2E on 2026-12-13, caf\xE9\r\n"
            "10744\tH\t22000\t2/3\tDVB-S2 8PSK\r\n"
            "11362\tH\t22000\t2/3\tDVB-S2 8PSK\r\n"
            "11362\tV\t22000\t2/3\tDVB-S2 8PSK\r\n");
  // Skip reasons come first with a 'skipped: ' prefix, and the summary comes last.
  EXPECT_EQ(r.Report, (std::vector<std::string>{
                          "skipped: line 3: why",
                          "added 3, updated 0, kept 0, pruned 0, skipped 1, programmes 0"}));
}

// The comment names a file, whose name may hold anything: a control
// character in it would end the line early or reach a terminal that shows the
// list, and becomes '?'.
TEST(MergeTransponderListTest, ControlCharactersOfTheCommentBecomeQuestionMarks) {
  MergeOptions options;
  options.NewListComment = "Imported from Sat\x1B[31m\tX\r\nY\x7F on 2026-12-13";
  const MergeResult r = MergeTransponderList(std::nullopt, Source({Tp(10744, 'H')}, {}), options);
  // Each control character, including tab, CR, LF and byte 0x7F, becomes one '?', so CR LF turns
  // into two.
  EXPECT_EQ(r.ListBytes,
            "# Imported from Sat?[31m?X??Y? on 2026-12-13\r\n"
            "10744\tH\t22000\t2/3\tDVB-S2 8PSK\r\n");
}

// A hand-made list: unsorted, with description lines, free text, a separator in
// column 1, comments, a Windows-1252 byte and a line of no transponder.
const std::string kHandMade =
    "# My Astra list\n"
    "11.362\tH\t22000\t3/4\tDVB-S QPSK\tmy note\n"
    "\tDas Erste HD\n"
    "\tZDF HD\n"
    "\t\n"
    "10744\th\tARD \xE9t\xE9\n"
    "\tWDR\n"
    "12000\tV\tstale\n"
    "\tOld\n"
    "11000\tL\tnot linear\n"
    "# trailer\n";

// 12500 H and 11000 V are new, since the list's 11000 line is L and matches nothing. 11362 H and
// 10744 H match lines written as '11.362' and 'h', and 12000 V is absent from the update.
const std::vector<ImportedTransponder> kUpdate = {Tp(12500, 'H'), Tp(11362, 'H'), Tp(10744, 'H'),
                                                  Tp(11000, 'V')};

struct MergeCase {
  const char* name;
  bool prune;
  std::string expected;
  std::string summary;
};

class MergeUpdateTest : public ::testing::TestWithParam<MergeCase> {};

// The comment is set to show that an existing list ignores it, and the LF and CR LF forms must
// merge alike in their own line ends.
TEST_P(MergeUpdateTest, KeepsDescriptionsAndFreeText) {
  MergeOptions options;
  options.Prune = GetParam().prune;
  options.NewListComment = "never written into an existing list";
  for (bool crlf : {false, true}) {
    const std::string existing = crlf ? WithCrlf(kHandMade) : kHandMade;
    const MergeResult r = MergeTransponderList(existing, Source(kUpdate, {"x"}), options);
    EXPECT_EQ(r.ListBytes, crlf ? WithCrlf(GetParam().expected) : GetParam().expected);
    EXPECT_EQ(r.Report.back(), GetParam().summary);
  }
}

// Matching lines keep their first two columns as written and their trailing text, and the imported
// three columns replace the old '22000\t3/4\tDVB-S QPSK'. Description lines stay with their
// transponder. With Prune, 12000 V goes together with '\tOld'; without it, both stay and count as
// kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeUpdateTest,
    ::testing::Values(MergeCase{"Keep", false,
                                "# My Astra list\n"
                                "11000\tV\t22000\t2/3\tDVB-S2 8PSK\n"
                                "11.362\tH\t22000\t2/3\tDVB-S2 8PSK\tmy note\n"
                                "\tDas Erste HD\n"
                                "\tZDF HD\n"
                                "\t\n"
                                "10744\th\t22000\t2/3\tDVB-S2 8PSK\tARD \xE9t\xE9\n"
                                "\tWDR\n"
                                "12000\tV\tstale\n"
                                "\tOld\n"
                                "12500\tH\t22000\t2/3\tDVB-S2 8PSK\n"
                                "11000\tL\tnot linear\n"
                                "# trailer\n",
                                "added 2, updated 2, kept 1, pruned 0, skipped 1, programmes 0"},
                      MergeCase{"Prune", true,
                                "# My Astra list\n"
                                "11000\tV\t22000\t2/3\tDVB-S2 8PSK\n"
                                "11.362\tH\t22000\t2/3\tDVB-S2 8PSK\tmy note\n"
                                "\tDas Erste HD\n"
                                "\tZDF HD\n"
                                "\t\n"
                                "10744\th\t22000\t2/3\tDVB-S2 8PSK\tARD \xE9t\xE9\n"
                                "\tWDR\n"
                                "12500\tH\t22000\t2/3\tDVB-S2 8PSK\n"
                                "11000\tL\tnot linear\n"
                                "# trailer\n",
                                "added 2, updated 2, kept 0, pruned 1, skipped 1, programmes 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Merging a source into its own output changes nothing: all four transponders now match, so they
// count as updated and the bytes are identical.
TEST(MergeTransponderListTest, SecondImportChangesNothing) {
  const ImportSource source = Source(kUpdate);
  const MergeResult first = MergeTransponderList(kHandMade, source, {});
  const MergeResult second = MergeTransponderList(first.ListBytes, source, {});
  EXPECT_EQ(second.ListBytes, first.ListBytes);
  EXPECT_EQ(second.Report.back(), "added 0, updated 4, kept 1, pruned 0, skipped 0, programmes 0");
}

TEST(MergeTransponderListTest, LineEndsAsTheyWere) {
  // A missing final line feed is not added, and new lines are joined with the list's own LF. An
  // empty list has no line end to follow, so CR LF is used.
  const std::vector<std::pair<std::string, std::string>> cases = {
      // no line feed at the end
      {"10744\tH\tx", "10744\tH\t22000\tAUTO\tDVB-S2 8PSK\tx\n11000\tV\t22000\t2/3\tDVB-S2 8PSK"},
      // an empty file is a list without lines; new lines end with CR LF
      {"", "10744\tH\t22000\tAUTO\tDVB-S2 8PSK\r\n11000\tV\t22000\t2/3\tDVB-S2 8PSK\r\n"},
      // only comments: new lines after them, with the list's own line end
      {"# a\n# b\n",
       "# a\n# b\n10744\tH\t22000\tAUTO\tDVB-S2 8PSK\n11000\tV\t22000\t2/3\tDVB-S2 8PSK\n"},
  };
  for (const auto& [existing, expected] : cases) {
    const MergeResult r =
        MergeTransponderList(existing, Source({Tp(10744, 'H', "AUTO"), Tp(11000, 'V')}), {});
    EXPECT_EQ(r.ListBytes, expected) << existing;
  }
}

// Both lines with the same frequency and polarisation are refreshed, each keeping its own text and
// description, yet the summary counts one update for the single imported transponder.
TEST(MergeTransponderListTest, DuplicateLinesInTheListAreAllRefreshed) {
  const MergeResult r = MergeTransponderList("10744\tH\ta\n\tone\n10744\tH\tb\n\ttwo\n",
                                             Source({Tp(10744, 'H')}), {true, ""});
  EXPECT_EQ(
      r.ListBytes,
      "10744\tH\t22000\t2/3\tDVB-S2 8PSK\ta\n\tone\n10744\tH\t22000\t2/3\tDVB-S2 8PSK\tb\n\ttwo\n");
  EXPECT_EQ(r.Report.back(), "added 0, updated 1, kept 0, pruned 0, skipped 0, programmes 0");
}

// Pruning removes the transponder line with both of its description lines, but the comments on
// either side stay with their CR LF.
TEST(MergeTransponderListTest, PruneToNothingKeepsComments) {
  const MergeResult r =
      MergeTransponderList("# c\r\n10744\tH\tx\r\n\tA\r\n\tB\r\n# d\r\n", Source({}), {true, ""});
  EXPECT_EQ(r.ListBytes, "# c\r\n# d\r\n");
  EXPECT_EQ(r.Report.back(), "added 0, updated 0, kept 0, pruned 1, skipped 0, programmes 0");
}

}  // namespace
}  // namespace mxv
