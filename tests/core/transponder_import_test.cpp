/*
 * Tests reading transponders from two outside formats into an ImportSource that holds the kept
 * transponders and a reason text for each skipped one. The first format is a text scan table of
 * [CHANNEL] blocks with KEY = value lines, the second a satellites.xml file of <sat> elements.
 * DetectSourceFormat picks the reader from the content. ReadScanTable and ReadSatellitesXml round
 * frequencies to MHz, keep only linear polarisation in the Ku band, drop duplicates, and throw
 * ImportError for input they refuse. ParseOrbitalPosition turns a position such as 19.2E into the
 * number used to pick a <sat>. ListNameProblem vets a name before it becomes a list file name.
 */
#include "core/transponder_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mxv {
namespace {

// Builds one complete block with the frequency in kHz. Extra lines go after the standard keys, so
// a key repeated in extra overrides the standard one.
std::string ScanBlock(const std::string& freq, const std::string& pol,
                      const std::string& extra = "") {
  return "[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS2\n\tFREQUENCY = " + freq +
         "\n\tPOLARIZATION = " + pol + "\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = 2/3\n" +
         "\tMODULATION = PSK/8\n\tINVERSION = AUTO\n" + extra + "\n";
}

// Flattens each transponder to 'MHz pol columns' so a whole import compares as one vector.
// Columns() is the tab-separated symbol rate, FEC, and system with modulation that a list line
// carries after frequency and polarisation.
std::vector<std::string> Lines(const ImportSource& s) {
  std::vector<std::string> out;
  for (const auto& t : s.Transponders) {
    out.push_back(std::to_string(t.FrequencyMhz) + " " + t.Polarisation + " " + t.Columns());
  }
  return out;
}

// ---------------------------------------------------------------------------
// Recognising the format from the content.

TEST(DetectSourceFormatTest, ByContent) {
  // A '#' comment may precede the first [CHANNEL], and XML may follow leading blanks. Plain text,
  // a list line and binary bytes match neither format and throw instead of falling back to one.
  EXPECT_EQ(DetectSourceFormat("# x\n[CHANNEL]\nFREQUENCY = 1\n"), SourceFormat::kScanTable);
  EXPECT_EQ(DetectSourceFormat("  <?xml version=\"1.0\"?><satellites/>"),
            SourceFormat::kSatellitesXml);
  EXPECT_EQ(DetectSourceFormat("\xEF\xBB\xBF<satellites/>"), SourceFormat::kSatellitesXml);
  for (const char* bad : {"", "hello\n", "11362\tH\t22000\n", "\x00\x01"}) {
    EXPECT_THROW(DetectSourceFormat(bad), ImportError) << bad;
  }
}

// ---------------------------------------------------------------------------
// dvbv5 scan tables

TEST(ReadScanTableTest, ReadsColumnsAndRoundsToMhz) {
  // 10743500 kHz rounds up to 10744 MHz and a symbol rate of 21999500 to 22000. DVBS with QPSK and
  // DVBS2 with PSK/8 are written as 'DVB-S QPSK' and 'DVB-S2 8PSK'. Keys may be indented by blanks
  // or tabs.
  const std::string table = "# Astra\n" + ScanBlock("11362000", "HORIZONTAL") +
                            "[CHANNEL]\n  DELIVERY_SYSTEM = DVBS\n  FREQUENCY = 10743500\n"
                            "  POLARIZATION = VERTICAL\n  SYMBOL_RATE = 21999500\n"
                            "  INNER_FEC = AUTO\n  MODULATION = QPSK\n";
  const ImportSource s = ReadScanTable(table);
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"11362 H 22000\t2/3\tDVB-S2 8PSK",
                                                "10744 V 22000\tAUTO\tDVB-S QPSK"}));
  EXPECT_TRUE(s.Skipped.empty());
}

TEST(ReadScanTableTest, MissingOrEmptyColumnsTakeTheDefaults) {
  // The last of a repeated key counts; an empty system or modulation is none.
  const ImportSource s = ReadScanTable(
      "[CHANNEL]\nFREQUENCY = 11000000\nPOLARIZATION = H\n"
      "[CHANNEL]\nfrequency=11100000\npolarization=v\ndelivery_system=\nmodulation=\n"
      "inner_fec=auto\nsymbol_rate=\n"
      "[CHANNEL]\nFREQUENCY = 1\nFREQUENCY = 11200000\nPOLARIZATION = V\nMODULATION = APSK/16\n");
  // Missing or empty keys leave symbol rate and FEC empty but give 'DVB-S QPSK'. Keys and the
  // values H and v are accepted in lower case. The out-of-band 'FREQUENCY = 1' is overridden
  // before it could cause a skip.
  EXPECT_EQ(Lines(s),
            (std::vector<std::string>{"11000 H \t\tDVB-S QPSK", "11100 V \tAUTO\tDVB-S QPSK",
                                      "11200 V \t\tDVB-S 16APSK"}));
}

struct SkipCase {
  const char* name;
  std::string block;
  std::string reason;
};

class ScanSkipTest : public ::testing::TestWithParam<SkipCase> {};

// Every case comes after one good block, so exactly one transponder and one skip are expected, and
// the reason must point at the block by its [CHANNEL] line.
TEST_P(ScanSkipTest, SkipsAndSaysWhy) {
  const ImportSource s = ReadScanTable(ScanBlock("11362000", "HORIZONTAL") + GetParam().block);
  ASSERT_EQ(s.Transponders.size(), 1u);
  ASSERT_EQ(s.Skipped.size(), 1u);
  EXPECT_NE(s.Skipped[0].find(GetParam().reason), std::string::npos) << s.Skipped[0];
  EXPECT_NE(s.Skipped[0].find("[CHANNEL] at line"), std::string::npos) << s.Skipped[0];
}

// 3800000 and 12751000 kHz fall outside the band, while 10700 and 12750 MHz are kept (next test),
// so both band ends are inclusive. 11361600 kHz rounds to 11362 MHz H, the same as the good block,
// and so counts as a duplicate. A frequency that isn't all digits counts as none, and so does an
// unknown polarisation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanSkipTest,
    ::testing::Values(
        SkipCase{"Left", ScanBlock("11000000", "LEFT"), "circular polarisation"},
        SkipCase{"Right", ScanBlock("11000000", "RIGHT"), "circular polarisation"},
        SkipCase{"BelowKu", ScanBlock("3800000", "HORIZONTAL"), "outside the Ku band"},
        SkipCase{"AboveKu", ScanBlock("12751000", "VERTICAL"), "outside the Ku band"},
        SkipCase{"NoFrequency", "[CHANNEL]\n\tPOLARIZATION = VERTICAL\n", "no frequency"},
        SkipCase{"BadFrequency", ScanBlock("11x", "VERTICAL"), "no frequency"},
        SkipCase{"NoPolarisation", "[CHANNEL]\n\tFREQUENCY = 11000000\n", "no polarisation"},
        SkipCase{"BadPolarisation", ScanBlock("11000000", "SIDEWAYS"), "no polarisation"},
        SkipCase{"Duplicate", ScanBlock("11361600", "HORIZONTAL"), "duplicate"},
        // A control character in a value that reaches the list would end its
        // column or line there, or act on a terminal that shows the list.
        SkipCase{"EscapeInFec", ScanBlock("11000000", "VERTICAL", "\tINNER_FEC = 2/3\x1B[31m\n"),
                 "(11000 MHz V): its FEC holds a control character"},
        SkipCase{"CarriageReturnInFec",
                 ScanBlock("11000000", "VERTICAL", "\tINNER_FEC = 2/3\r5/6\n"),
                 "its FEC holds a control character"},
        SkipCase{
            "NulInFec",
            ScanBlock("11000000", "VERTICAL", "\tINNER_FEC = 2/" + std::string(1, '\0') + "3\n"),
            "its FEC holds a control character"},
        SkipCase{"TabInModulation", ScanBlock("11000000", "VERTICAL", "\tMODULATION = PSK\t/8\n"),
                 "its system or modulation holds a control character"},
        SkipCase{"DeleteInSystem",
                 ScanBlock("11000000", "VERTICAL", "\tDELIVERY_SYSTEM = DVBS2\x7F\n"),
                 "its system or modulation holds a control character"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadScanTableTest, KuBandEndsAreUsable) {
  const ImportSource s =
      ReadScanTable(ScanBlock("10700000", "VERTICAL") + ScanBlock("12750000", "VERTICAL"));
  EXPECT_EQ(s.Transponders.size(), 2u);
}

// KEY = value lines without any [CHANNEL] header are refused as a whole rather than giving an
// empty source.
TEST(ReadScanTableTest, RefusesATextWithoutChannels) {
  EXPECT_THROW(ReadScanTable("# only a comment\nFREQUENCY = 11000000\n"), ImportError);
}

// ---------------------------------------------------------------------------
// satellites.xml

const std::string kXml = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<satellites>
  <sat name="Hot Bird (13.0E)" flags="0" position="130">
    <transponder frequency="10719000" symbol_rate="27500000" polarization="1" fec_inner="4" system="0" modulation="1"/>
  </sat>
  <sat name="Astra 1KR/1L (19.2E)" flags="1" position="192">
    <transponder frequency="11361750" symbol_rate="22000000" polarization="0" fec_inner="2" system="1" modulation="2"/>
    <transponder frequency="10729000" symbol_rate="22000000" polarization="1" fec_inner="2" system="1" modulation="4"/>
    <transponder frequency="11000000" symbol_rate="22000000" polarization="2" fec_inner="2" system="1" modulation="2"/>
    <transponder frequency="4000000" symbol_rate="22000000" polarization="0" fec_inner="2" system="1" modulation="2"/>
    <transponder symbol_rate="22000000" polarization="0"/>
    <transponder frequency="11500000"/>
    <transponder frequency="11362000" symbol_rate="22000000" polarization="0"/>
  </sat>
  <sat name="Thor (0.8W)" flags="0" position="-8">
    <transponder frequency="10778000" symbol_rate="30000000" polarization="0" fec_inner="9" system="1" modulation="5"/>
  </sat>
</satellites>
)xml";

// Only the <sat> whose position is 192 is read. 11361750 kHz rounds to 11362, transponders keep
// file order, and the later 11362000 with polarization 0 becomes the duplicate. Polarization 0
// gives H, 1 gives V and 2 is skipped as circular. The five skips come in file order, and each
// message starts with 'line ' to name where the element stands.
TEST(ReadSatellitesXmlTest, ReadsTheChosenSatellite) {
  const ImportSource s = ReadSatellitesXml(kXml, "19.2E");
  EXPECT_EQ(s.SatelliteName, "Astra 1KR/1L (19.2E)");
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"11362 H 22000\t2/3\tDVB-S2 8PSK",
                                                "10729 V 22000\t2/3\tDVB-S2 16APSK"}));
  ASSERT_EQ(s.Skipped.size(), 5u);
  const std::vector<std::string> reasons = {"circular", "outside the Ku band", "no frequency",
                                            "no polarisation", "duplicate"};
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    EXPECT_NE(s.Skipped[i].find(reasons[i]), std::string::npos) << s.Skipped[i];
    EXPECT_EQ(s.Skipped[i].rfind("line ", 0), 0u) << s.Skipped[i];
  }
}

// A west position matches both as the negative tenths, -8 for 0.8W, and as 3600 minus them, 3592,
// and w in lower case is accepted.
TEST(ReadSatellitesXmlTest, WestPositions) {
  EXPECT_EQ(ReadSatellitesXml(kXml, "0.8W").Transponders.at(0).Columns(),
            "30000\t9/10\tDVB-S2 32APSK");
  const std::string xml3590 =
      R"xml(<satellites><sat name="W" position="3592"><transponder frequency="11000000" polarization="0"/></sat></satellites>)xml";
  EXPECT_EQ(ReadSatellitesXml(xml3590, "0.8w").Transponders.size(), 1u);
}

// Positions come out in tenths of a degree, with at most one decimal digit and at most 180. A
// missing letter means east, either letter case works, and west is negative. A sign, a second
// decimal or a dot without a digit gives nullopt.
TEST(ParseOrbitalPositionTest, Table) {
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"19.2E", 192},         {"19.2e", 192},      {"5W", -50},
      {"0.8W", -8},           {"13", 130},         {"180.0E", 1800},
      {"", std::nullopt},     {"E", std::nullopt}, {"19.25E", std::nullopt},
      {"181E", std::nullopt}, {"x", std::nullopt}, {"-5", std::nullopt},
      {"1.E", std::nullopt}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ParseOrbitalPosition(text), expected) << text;
}

// Each case throws ImportError: a position missing from the file, an unreadable position, XML that
// is not well formed, and a file without any <sat>.
TEST(ReadSatellitesXmlTest, Refusals) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {kXml, "28.2E"},                                         // position not in the file
      {kXml, "north"},                                         // not a position
      {"<satellites><sat position=\"192\">", "19.2E"},         // unclosed
      {"<satellites><sat position=\"192\"/></sat>", "19.2E"},  // mismatched tag
      {"<a/>", "19.2E"},                                       // no <sat> at all
      {"", "19.2E"}};
  for (const auto& [xml, position] : cases) {
    EXPECT_THROW(ReadSatellitesXml(xml, position), ImportError) << xml << " " << position;
  }
}

// Entity a is 10 characters, and each of e0 to e8 repeats the previous one ten times, so e8 would
// expand to 10^10 characters in the name attribute. The reader must throw ImportError instead of
// expanding it.
TEST(ReadSatellitesXmlTest, EntityExpansionIsBounded) {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\">";
  std::string prev = "a";
  for (int i = 0; i < 9; ++i) {
    const std::string name = "e" + std::to_string(i);
    xml += "<!ENTITY " + name + " \"";
    for (int k = 0; k < 10; ++k) xml += "&" + prev + ";";
    xml += "\">";
    prev = name;
  }
  xml += "]><satellites><sat name=\"&" + prev + ";\" position=\"192\"/></satellites>";
  EXPECT_THROW(ReadSatellitesXml(xml, "19.2E"), ImportError);
}

// Sources whose tokens are a megabyte long: the report lines and the refusals
// name where and why, never the token.
TEST(ImportSourceTest, LongTokensGiveReportsAndMessagesOfBoundedLength) {
  // Each case may either parse or throw. If it parses, every skip line and merge report line must
  // stay under 200 bytes; if it throws, the message must. Only the length is checked.
  const std::string mega(1 << 20, '9');
  const std::string word(1 << 20, 'w');
  struct Case {
    const char* What;
    std::string Bytes;
    const char* Position;  // satellites.xml: the --sat position; nullptr for a scan table
  };
  const std::vector<Case> cases = {
      {"scan table frequency", ScanBlock(mega, "HORIZONTAL"), nullptr},
      {"scan table polarisation", ScanBlock("11362000", word), nullptr},
      {"scan table key and value", "[CHANNEL]\n\t" + word + " = " + word + "\n", nullptr},
      {"scan table block name", "[" + word + "]\n\tFREQUENCY = 11362000\n", nullptr},
      {"satellites.xml frequency",
       "<satellites><sat name=\"S\" position=\"192\"><transponder frequency=\"" + mega +
           "\" polarization=\"0\"/></sat></satellites>",
       "19.2E"},
      {"satellites.xml position",
       "<satellites><sat name=\"S\" position=\"" + mega + "\"/></satellites>", "19.2E"},
      {"satellites.xml broken in a long attribute",
       "<satellites><sat name=\"" + word + "<\"/></satellites>", "19.2E"},
  };
  for (const Case& c : cases) {
    try {
      const ImportSource source =
          c.Position ? ReadSatellitesXml(c.Bytes, c.Position) : ReadScanTable(c.Bytes);
      for (const std::string& line : source.Skipped) EXPECT_LT(line.size(), 200u) << c.What;
      // Merging into no existing list repeats the skip reasons in its report, so the report's
      // lengths are checked as well.
      const MergeResult merged = MergeTransponderList(std::nullopt, source, {});
      for (const std::string& line : merged.Report) EXPECT_LT(line.size(), 200u) << c.What;
    } catch (const ImportError& e) {
      EXPECT_LT(std::string(e.what()).size(), 200u) << c.What;
    }
  }
}

// ---------------------------------------------------------------------------
// List names

TEST(ListNameProblemTest, Table) {
  // An empty result means the name is accepted, and any text is the reason for refusing it.
  // Separators, colons, tabs, '.', '..', invalid byte sequences, and characters the list encoding
  // can't hold are refused.
  for (const char* good : {"Astra-19.2E", "Hot Bird 13.0E", "T\xC3\xBCrksat 42E", "a"}) {
    EXPECT_EQ(ListNameProblem(good), "") << good;
  }
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "../x", "Astra 1KR/1L (19.2E)", "a:b",
                          "a\tb", "\xE2\x82\xAC\xE2\x98\x83",
                          "\xC5\x81\xC3\xB3"
                          "d\xC5\xBA",
                          "bad\xFF"}) {
    EXPECT_NE(ListNameProblem(bad), "") << bad;
  }
}

// A name from a satellites.xml may be of any length: one too long for a file
// name is refused, and every refusal shows only the start of the name.
TEST(ListNameProblemTest, LongNamesAndBoundedMessages) {
  const std::string ellipsis = "\xE2\x80\xA6";
  std::string umlauts;  // ü: two bytes in UTF-8
  // The result is 252 bytes but only 126 characters: too long as a file name, yet short enough to
  // be quoted whole, because the quote is cut by characters rather than bytes.
  for (int i = 0; i < 126; ++i) umlauts += "\xC3\xBC";
  const std::string xml =
      "<satellites><sat name=\"" + std::string(1 << 20, 'S') + "\" position=\"192\"/></satellites>";
  struct Case {
    const char* What;
    std::string Name;
    bool Refused;
    std::string Shown;  // the name as the refusal quotes it
  };
  // 251 bytes is the longest accepted name. A refusal quotes at most 200 characters and then the
  // ellipsis, even when the fault lies past the cut.
  const std::vector<Case> cases = {
      {"251 bytes, the longest", std::string(251, 'a'), false, ""},
      {"252 bytes", std::string(252, 'a'), true, std::string(200, 'a') + ellipsis},
      {"126 two-byte letters", umlauts, true,
       umlauts.substr(0, 2 * 126) /* 126 characters: whole */},
      {"a megabyte from satellites.xml", ReadSatellitesXml(xml, "19.2E").SatelliteName, true,
       std::string(200, 'S') + ellipsis},
      {"long, with a separator", std::string(100000, 'a') + "/", true,
       std::string(200, 'a') + ellipsis},
      {"long, with a character Windows-1252 lacks", std::string(100000, 'b') + "\xE2\x98\x83", true,
       std::string(200, 'b') + ellipsis},
  };
  for (const Case& c : cases) {
    const std::string problem = ListNameProblem(c.Name);
    EXPECT_EQ(!problem.empty(), c.Refused) << c.What;
    if (!c.Refused) continue;
    EXPECT_NE(problem.find("\"" + c.Shown + "\""), std::string::npos) << c.What;
    // The bound allows 200 quoted characters of up to four UTF-8 bytes each, plus the message's
    // fixed wording.
    EXPECT_LT(problem.size(), 4 * 200u + 100u) << c.What;
  }
}

}  // namespace
}  // namespace mxv
