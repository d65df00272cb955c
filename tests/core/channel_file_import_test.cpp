// The channel files of VDR and dvbv5: their readers, and the merge of their
// programme names into a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/transponder_import.h"

namespace mxv {
namespace {

// A VDR line of 13 fields.
std::string Vdr(const std::string& name, const std::string& mhz, const std::string& params,
                const std::string& source, const std::string& rate = "22000") {
  // Only the name, frequency, parameters, source and rate vary. The eight fields that follow are
  // the same fixed PIDs and ids on every line.
  return name + ":" + mhz + ":" + params + ":" + source + ":" + rate +
         ":5101=2:5102=deu@3:5104:0:10301:1:1019:0\n";
}

// Two positions, group lines, a near frequency (11493 for the list's 11494),
// a new transponder, names differing in letter case, "." and empty names,
// control characters, a character Windows-1252 lacks, a terrestrial channel
// and a circular transponder.
const std::string kVdr = ":Group One\n" +
                         Vdr("das erste hd,ARD HD;ARD", "11493", "HC23M5O35S1", "S19.2E") +
                         Vdr("zdf hd;ZDF", "11361", "HC23M5O35S1", "S19.2E") +
                         Vdr("ZDF HD;ZDFvision", "11361", "HC23M5O35S1", "S19.2E") +
                         Vdr(".;Nobody", "11493", "HC23M5O35S1", "S19.2E") +
                         Vdr(";Nobody", "11493", "HC23M5O35S1", "S19.2E") +
                         Vdr("Bad\x1B[31mName;X", "11493", "HC23M5O35S1", "S19.2E") +
                         ":@200 Group Two\n" + Vdr("Neu TV;Neu", "12603", "VC56M2S0", "S19.2E") +
                         Vdr("T\xC3\xA9l\xC3\xA9 5;F", "12603", "VC56M2S0", "S19.2E") +
                         Vdr("Snow \xE2\x98\x83;X", "12603", "VC56M2S0", "S19.2E") +
                         Vdr("Sat.1 HD|Extra;P7S1", "11494", "HC23M5O35S1", "S19.2E") +
                         Vdr("Rai 1;RAI", "11766", "VC23M5S1", "S13E", "27500") +
                         Vdr("Funk;T", "626000", "I955L58T179Q54B0S5O5H6", "T", "27500") +
                         Vdr("Circle TV;C", "11000", "LC34S0", "S19.2E", "27500");

// Builds one dvbv5-scan service block, with FREQUENCY in kHz and a fixed SYMBOL_RATE of 22000000.
// By default it is DVB-S2 8PSK at 2/3.
std::string Block(const std::string& name, const std::string& khz, const std::string& pol,
                  const std::string& fec = "2/3", const std::string& system = "DVBS2",
                  const std::string& modulation = "PSK/8") {
  return "[" + name + "]\n\tSERVICE_ID = 10301\n\tVIDEO_PID = 5101\n\tFREQUENCY = " + khz +
         "\n\tPOLARIZATION = " + pol + "\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = " + fec +
         "\n\tMODULATION = " + modulation + "\n\tDELIVERY_SYSTEM = " + system + "\n\n";
}

// The same services as kVdr at 19.2E, as dvbv5-scan writes them.
const std::string kDvbv5 =
    Block("das erste hd", "11493750", "HORIZONTAL") + Block("zdf hd", "11361000", "HORIZONTAL") +
    Block("ZDF HD", "11361000", "HORIZONTAL") + Block(".", "11493000", "HORIZONTAL") +
    Block("CHANNEL", "11493000", "HORIZONTAL") + Block("Bad\x01Name", "11493000", "HORIZONTAL") +
    Block("Neu TV", "12603000", "VERTICAL", "5/6", "DVBS", "QPSK") +
    Block("T\xC3\xA9l\xC3\xA9 5", "12603000", "VERTICAL", "5/6", "DVBS", "QPSK") +
    Block("Snow \xE2\x98\x83", "12603000", "VERTICAL", "5/6", "DVBS", "QPSK") +
    Block("Sat.1 HD:Extra", "11494000", "HORIZONTAL") + Block("Circle TV", "11000000", "LEFT");

// What either reader makes of its fixture: "MHz POL columns: names".
std::vector<std::string> Described(const ImportSource& s) {
  // Gives one line per transponder in the reader's order, followed by the names of the programmes
  // whose Transponder is that index, in their own order.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.Transponders.size(); ++i) {
    const ImportedTransponder& t = s.Transponders[i];
    // Columns() gives symbol rate, FEC, then system and modulation, for example
    // "22000\t2/3\tDVB-S2 8PSK".
    std::string line =
        std::to_string(t.FrequencyMhz) + " " + t.Polarisation + " " + t.Columns() + ":";
    for (const ImportedProgramme& p : s.Programmes) {
      if (p.Transponder == i) line += " " + p.Name + ";";
    }
    out.push_back(line);
  }
  return out;
}

// Each source is read when the suite is instantiated, and name becomes the test's suffix.
struct ReaderCase {
  const char* name;
  ImportSource source;
  std::vector<std::string> described;
  std::vector<std::string> skipped;  // the start of each reason's text
};

class ChannelFileReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ChannelFileReaderTest, ReadsServicesOfThePosition) {
  const ReaderCase& c = GetParam();
  EXPECT_TRUE(c.source.ChannelFile);
  EXPECT_EQ(Described(c.source), c.described);
  ASSERT_EQ(c.source.Skipped.size(), c.skipped.size())
      << ::testing::PrintToString(c.source.Skipped);
  for (std::size_t i = 0; i < c.skipped.size(); ++i) {
    // Each reason only has to contain the expected text, found by find anywhere in it.
    EXPECT_NE(c.source.Skipped[i].find(c.skipped[i]), std::string::npos) << c.source.Skipped[i];
  }
}

// Both fixtures skip the same five services, in file order: the "." name, the empty one (CHANNEL
// in dvbv5), the control character, the character Windows-1252 lacks, and the circular
// transponder.
const std::vector<std::string> kSkipped = {
    ": no programme name", ": no programme name", ": its programme name holds a control character",
    ": its programme name has characters that Windows-1252 lacks",
    "(11000 MHz L): circular polarisation"};

// For 19.2E the VDR reader keeps 11493 and 11494 apart and takes the name before the first comma.
// It turns "|" into ":" and writes Télé 5 as Windows-1252 bytes. The 13E and terrestrial lines are
// left out with no reason given.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelFileReaderTest,
    ::testing::Values(
        ReaderCase{"Vdr",
                   ReadVdrChannels(kVdr, "19.2E"),
                   {"11493 H 22000\t2/3\tDVB-S2 8PSK: das erste hd;",
                    "11361 H 22000\t2/3\tDVB-S2 8PSK: zdf hd; ZDF HD;",
                    "12603 V 22000\t5/6\tDVB-S QPSK: Neu TV; T\xE9l\xE9 5;",
                    "11494 H 22000\t2/3\tDVB-S2 8PSK: Sat.1 HD:Extra;"},
                   kSkipped},
        ReaderCase{"VdrOtherPosition",
                   ReadVdrChannels(kVdr, "13.0E"),
                   {"11766 V 27500\t2/3\tDVB-S2 8PSK: Rai 1;"},
                   {}},
        ReaderCase{"VdrOnePositionNeedsNoChoice",
                   ReadVdrChannels(":g\n" + Vdr("A;P", "10744", "vC910M2S0", "S19.2E", "27500") +
                                       Vdr("B", "11000", "R", "S19.2E") +
                                       Vdr("C", "11954000", "h", "S19.2E"),
                                   ""),
                   {"10744 V 27500\t9/10\tDVB-S QPSK: A;", "11954 H 22000\tAUTO\tDVB-S QPSK: C;"},
                   {"line 3 (11000 MHz R): circular"}},
        ReaderCase{"Dvbv5",
                   ReadDvbv5Channels(kDvbv5),
                   {"11494 H 22000\t2/3\tDVB-S2 8PSK: das erste hd; Sat.1 HD:Extra;",
                    "11361 H 22000\t2/3\tDVB-S2 8PSK: zdf hd; ZDF HD;",
                    "12603 V 22000\t5/6\tDVB-S QPSK: Neu TV; T\xE9l\xE9 5;"},
                   kSkipped}),
    [](const auto& info) { return std::string(info.param.name); });

// The position is written with an upper-case E or W. With an empty request it is the file's only
// position, so "S0.8W" gives "0.8W". A dvbv5 file gives none.
TEST(ChannelFileReaderTest, PositionOfTheServices) {
  EXPECT_EQ(ReadVdrChannels(kVdr, "19.2e").Position, "19.2E");
  EXPECT_EQ(ReadVdrChannels(Vdr("A", "11000", "H", "S0.8W"), "").Position, "0.8W");
  EXPECT_EQ(ReadDvbv5Channels(kDvbv5).Position, "");
}

// Each refusal is an ImportError whose message contains the expected text. With two positions and
// none chosen, the message lists both, with 13E written as 13.0E.
TEST(ChannelFileReaderTest, RefusesWhatItCannotRead) {
  const struct {
    const char* what;
    std::string bytes;
    std::string position;
    std::string message;
  } cases[] = {
      {"several positions", kVdr, "", "several satellite positions (13.0E, 19.2E): choose one"},
      {"not in the file", kVdr, "28.2E", "28.2E is not in the file"},
      {"not a position", kVdr, "east", "\"east\" is not a satellite position"},
      {"no channel line", ":group\n# x\n", "", "no channel line"},
      {"no satellite", Vdr("Funk", "626000", "I999", "T"), "", "no satellite channel"},
  };
  for (const auto& c : cases) {
    try {
      (void)ReadVdrChannels(c.bytes, c.position);
      ADD_FAILURE() << c.what << ": read";
    } catch (const ImportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << e.what();
    }
  }
  // A dvbv5 text with no bracketed service block is refused as well.
  EXPECT_THROW(ReadDvbv5Channels("SERVICE_ID = 1\n"), ImportError);
}

// The format is told from the content: a leading blank line still reads as VDR, and a bracketed
// block that names no service is a scan table.
TEST(DetectSourceFormatTest, ChannelFilesByContent) {
  EXPECT_EQ(DetectSourceFormat(kVdr), SourceFormat::kVdrChannels);
  EXPECT_EQ(DetectSourceFormat("\r\n" + Vdr("A", "11000", "H", "S19.2E")),
            SourceFormat::kVdrChannels);
  EXPECT_EQ(DetectSourceFormat(kDvbv5), SourceFormat::kDvbv5Channels);
  // A scan table names no service.
  EXPECT_EQ(DetectSourceFormat("[CHANNEL]\n\tFREQUENCY = 11000000\n\tPOLARIZATION = H\n"),
            SourceFormat::kScanTable);
  // Too few fields, or a frequency that is no number, is no channel line.
  for (const char* bad : {"A:11000:H:S19.2E:22000\n", "A:x:H:S19.2E:22000:0:0:0:0:1:1:1:0\n",
                          ":A:11000:H:S19.2E:22000:0:0:0:0:1:1:1:0\n"}) {
    // A line with five fields, a frequency of x, or a leading ":" (which makes it a group line) is
    // no channel line, so each text is refused.
    EXPECT_THROW(DetectSourceFormat(bad), ImportError) << bad;
  }
}

// ---------------------------------------------------------------------------
// The merge of programme names

std::string WithCrlf(const std::string& lf) {
  // Turns every LF into CR LF, so the merge can be checked to keep a list's line ends.
  std::string out;
  for (char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// A comment header, tab-indented names, a lower-case h and an extra note column, all of which must
// come through the merge as written.
const std::string kList =
    "# Astra 19.2E, by hand\n"
    "11494\tH\t22000\t2/3\tDVB-S2 8PSK\n"
    "\tDas Erste HD\n"
    "\tarte HD\n"
    "# a comment\n"
    "11362\th\t27500\t3/4\tDVB-S QPSK\tnote\n"
    "12188\tH\t27500\t3/4\tDVB-S QPSK\n";

// Both 11493 and 11494 go to the list's 11494, where Das Erste HD already stands in another letter
// case, so only Sat.1 HD:Extra is added. 11361 goes to 11362, 1 MHz away, taking zdf hd but not
// ZDF HD. 12603 is near nothing and becomes a new line.
const std::string kMerged =
    "# Astra 19.2E, by hand\n"
    "11494\tH\t22000\t2/3\tDVB-S2 8PSK\n"
    "\tDas Erste HD\n"
    "\tarte HD\n"
    "\tSat.1 HD:Extra\n"
    "# a comment\n"
    "11362\th\t27500\t3/4\tDVB-S QPSK\tnote\n"
    "\tzdf hd\n"
    "12188\tH\t27500\t3/4\tDVB-S QPSK\n"
    "12603\tV\t22000\t5/6\tDVB-S QPSK\n"
    "\tNeu TV\n"
    "\tT\xE9l\xE9 5\n";

// Both readers must give the same bytes. The report counts transponders added and kept, the five
// skipped services and the names added.
TEST(MergeProgrammesTest, NamesJoinTheNearestTransponderAndASecondImportChangesNothing) {
  for (const auto& [what, source] : {std::pair{"VDR", ReadVdrChannels(kVdr, "19.2E")},
                                     std::pair{"dvbv5", ReadDvbv5Channels(kDvbv5)}}) {
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(std::string(what) + (crlf ? " CR LF" : " LF"));
      // --prune is no business of a channel file: it only adds.
      MergeOptions options;
      // Prune is set on purpose, and "pruned 0" in both reports is what this checks.
      options.Prune = true;
      const MergeResult first =
          MergeTransponderList(crlf ? WithCrlf(kList) : kList, source, options);
      // The merged bytes keep LF or CR LF, as the list had them.
      EXPECT_EQ(first.ListBytes, crlf ? WithCrlf(kMerged) : kMerged);
      EXPECT_EQ(first.Report.back(),
                "added 1, updated 0, kept 3, pruned 0, skipped 5, programmes 4");
      EXPECT_EQ(first.Programmes, 4);
      // Fed the merged list again, the merge adds nothing and reports 0 programmes.
      const MergeResult second = MergeTransponderList(first.ListBytes, source, options);
      EXPECT_EQ(second.ListBytes, first.ListBytes);
      EXPECT_EQ(second.Report.back(),
                "added 0, updated 0, kept 4, pruned 0, skipped 5, programmes 0");
    }
  }
}

// ONE repeats One in another letter case, the blank name and the one holding a CR are refused, so
// only One, Two and Edge can be added.
TEST(MergeProgrammesTest, WhereTheNamesGo) {
  ImportSource source;
  source.ChannelFile = true;
  source.Transponders = {{11000, 'H', "22000", "2/3", "DVB-S2 8PSK"},
                         {11002, 'V', "22000", "2/3", "DVB-S2 8PSK"},
                         {10700, 'H', "22000", "2/3", "DVB-S2 8PSK"}};
  source.Programmes = {{0, "One"}, {1, "Two"}, {0, "ONE"}, {2, "Edge"}, {0, " "}, {0, "Bad\r"}};
  // In each of these expectations, a new transponder line stands before the first existing line of
  // higher frequency, or at the end. A list without a final line end keeps none.
  const struct {
    const char* what;
    std::optional<std::string> existing;
    std::string expected;
  } cases[] = {
      {"a new list", std::nullopt, ""},
      {"no line end at the end", "11001\tH\tx",
       "10700\tH\t22000\t2/3\tDVB-S2 8PSK\n\tEdge\n11001\tH\tx\n\tOne\n"
       "11002\tV\t22000\t2/3\tDVB-S2 8PSK\n\tTwo"},
      // Of two lines as near, the lower; of two lines of one frequency, the first.
      {"the nearest line, lower first",
       "10999\tH\ta\n11001\tH\tb\n11000\tV\tc\n\tTWO\n10698\tH\n10698\tH\n",
       "10999\tH\ta\n\tOne\n11001\tH\tb\n11000\tV\tc\n\tTWO\n10698\tH\n\tEdge\n10698\tH\n"},
      {"other polarisation and 3 MHz off are not near", "11003\tH\n10997\tH\n11000\tV\n",
       "10700\tH\t22000\t2/3\tDVB-S2 8PSK\n\tEdge\n11000\tH\t22000\t2/3\tDVB-S2 8PSK\n\tOne\n"
       "11003\tH\n10997\tH\n11000\tV\n\tTwo\n"},
      {"existing names, with blanks and letter case aside", "11000\tH\n\t one \r\n\tedge\n",
       "10700\tH\t22000\t2/3\tDVB-S2 8PSK\n\tEdge\n11000\tH\n\t one \r\n\tedge\n"
       "11002\tV\t22000\t2/3\tDVB-S2 8PSK\n\tTwo\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A near line means the same polarisation and at most 2 MHz away: 11000 goes to 10999 rather
    // than 11001, and Edge goes to the first of the two 10698 lines. A name blocks only the line
    // it stands under, so TWO under 11000 V keeps Two out, but edge under 11000 H does not stop
    // Edge. " one " matches One with blanks and case aside.
    const MergeResult r = MergeTransponderList(c.existing, source, {});
    // A new list is written with CR LF, and only its end is compared.
    if (!c.existing) {
      EXPECT_TRUE(r.ListBytes.ends_with(
          "\r\n10700\tH\t22000\t2/3\tDVB-S2 8PSK\r\n\tEdge\r\n11000\tH\t22000\t2/3\tDVB-S2 "
          "8PSK\r\n\tOne\r\n11002\tV\t22000\t2/3\tDVB-S2 8PSK\r\n\tTwo\r\n"))
          << r.ListBytes;
      continue;
    }
    EXPECT_EQ(r.ListBytes, c.expected);
    // In every case, merging the result again gives the same bytes.
    EXPECT_EQ(MergeTransponderList(r.ListBytes, source, {}).ListBytes, r.ListBytes);
  }
}

// 11001 has the list's 11003 within 2 MHz, but 11000, which nothing in the
// list is near, becomes a new line nearer to it: the names of both go there,
// where the next import finds them.
TEST(MergeProgrammesTest, ANewLineNearerThanTheListsTakesTheNames) {
  ImportSource source;
  source.ChannelFile = true;
  source.Transponders = {{11000, 'H', "22000", "2/3", "DVB-S2 8PSK"},
                         {11001, 'H', "22000", "2/3", "DVB-S2 8PSK"}};
  source.Programmes = {{0, "A"}, {1, "B"}};
  const MergeResult first = MergeTransponderList("11003\tH\n", source, {});
  // The new 11000 line stands before 11003 and carries A and then B, leaving 11003 with no names.
  EXPECT_EQ(first.ListBytes, "11000\tH\t22000\t2/3\tDVB-S2 8PSK\n\tA\n\tB\n11003\tH\n");
  EXPECT_EQ(MergeTransponderList(first.ListBytes, source, {}).ListBytes, first.ListBytes);
}

// Positions are in tenths of a degree, with west negative: 192 is 19.2E and -8 is 0.8W. Endings
// such as " 19.2E", "-13.0E" and "(0.8W)" match, but "Channel 13" does not match 130.
TEST(ListAtPositionTest, TheListWhoseNameEndsInThePosition) {
  const std::vector<std::string> names = {"unused",         "user-defined", "Astra 19.2E",
                                          "Hot Bird-13.0E", "Thor (0.8W)",  "Channel 13",
                                          "Astra 23.5E",    "Astra 23.5e"};
  EXPECT_EQ(ListAtPosition(names, 192), "Astra 19.2E");
  EXPECT_EQ(ListAtPosition(names, 130), "Hot Bird-13.0E");
  EXPECT_EQ(ListAtPosition(names, -8), "Thor (0.8W)");
  EXPECT_EQ(ListAtPosition(names, 282), std::nullopt);
  std::vector<std::string> matches;
  // Two names that differ only in letter case both end in 23.5E, so the answer is none, and both
  // matches come back through the optional pointer.
  EXPECT_EQ(ListAtPosition(names, 235, &matches), std::nullopt);
  EXPECT_EQ(matches, (std::vector<std::string>{"Astra 23.5E", "Astra 23.5e"}));
}

}  // namespace
}  // namespace mxv
