/*
 * Tests the RTF writer. RtfDocument wraps the text in a fixed ASCII prologue, which names the font
 * and gives the size and tab width, and a closing brace. Line ends, braces, backslashes and tabs
 * become RTF control words, and every byte outside printable ASCII becomes a hex escape. SaveFile
 * on the list control writes this document to a path.
 */
#include "channellist/rtf_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "channellist/list_view_control.h"
#include "platform/app_error.h"
#include "support/test_folder.h"

namespace mxv {
namespace {

constexpr const char* kPrologue =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab960{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier "
    "New;}}\r\n"
    "\\pard\\plain\\f0\\fs20 ";

TEST(RtfWriterTest, BodyOfEachText) {
  struct Case {
    std::string Text;
    std::string Body;
  };
  // Each kind of line end, CR LF, a lone LF or a lone CR, becomes \par followed by CR LF. Hex
  // escapes use lowercase digits, and "\tab" takes a trailing space so the next letter is not read
  // as part of it.
  const Case cases[] = {
      {"", ""},
      {"Ch1: --", "Ch1: --"},
      {"a\r\nb\r\n", "a\\par\r\nb\\par\r\n"},
      {"a\nb", "a\\par\r\nb"},
      {"a\rb", "a\\par\r\nb"},
      {"\r\n\r\n", "\\par\r\n\\par\r\n"},
      {"{x}\\y", "\\{x\\}\\\\y"},
      {"a\tb", "a\\tab b"},
      {"\xFC\xAE\xE9\x80", "\\'fc\\'ae\\'e9\\'80"},  // ü ® é €
      {"\x01\x7F", "\\'01\\'7f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RtfDocument(c.Text, "Courier New", 10), kPrologue + c.Body + "}\r\n") << c.Text;
  }
}

TEST(RtfWriterTest, DocumentIsAsciiWhateverTheText) {
  std::string all;
  // Every byte from 1 to 255, each of which must come out below 0x80.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  for (char c : RtfDocument(all, "Courier New", 10)) {
    EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  }
}

TEST(RtfWriterTest, FontNameAndSizeAsGiven) {
  const std::string doc = RtfDocument("x", "Arial", 12);
  EXPECT_NE(doc.find("\\fcharset0 Arial;}"), std::string::npos);
  // The RTF font size is in half points, so 12 gives \fs24.
  EXPECT_NE(doc.find("\\fs24 x"), std::string::npos);
}

// Eight characters of Courier New (3/5 em) in twips, in the header, whatever the size.
TEST(RtfWriterTest, TabStopsEightCharactersApart) {
  // One em at size 10 is 200 twips, 3/5 of that is 120, and eight characters make 960. Size 12
  // gives 240 × 0.6 × 8 = 1152.
  const std::pair<int, std::string> cases[] = {{10, "960"}, {12, "1152"}, {9, "864"}, {5, "480"}};
  for (const auto& [size, twips] : cases) {
    const std::string doc = RtfDocument("a\tb", "Courier New", size);
    EXPECT_EQ(doc.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab" + twips + "{\\fonttbl", 0), 0u)
        << size << ": " << doc;
  }
}

TEST(ListViewSaveFileTest, WritesTheContentAsRtfAndReplacesAnOldFile) {
  test::TempFolder folder;
  const std::string path = folder.File("list.rtf");
  test::WriteBytes(path, "old");
  ListViewControl rtb;
  rtb.SetText("Ch1: Astra \xC2\xAE gr\xC3\xBC\xC3\x9F\r\n");
  rtb.SaveFile(path);
  // The UTF-8 content comes out as one \' escape per character: three characters give three
  // escapes. The old "old" bytes are gone, and the text in the control is unchanged.
  EXPECT_EQ(test::ReadBytes(path),
            std::string(kPrologue) + "Ch1: Astra \\'ae gr\\'fc\\'df\\par\r\n}\r\n");
  EXPECT_EQ(rtb.Text(), "Ch1: Astra \xC2\xAE gr\xC3\xBC\xC3\x9F\r\n");
}

// The target is a folder. Saving must throw an error whose description holds that path and must
// leave the folder in place.
TEST(ListViewSaveFileTest, AFailureNamesThePathAndKeepsTheOldFile) {
  test::TempFolder folder;
  ListViewControl rtb;
  rtb.SetText("x");
  const std::string inFolder = folder.File("sub");
  std::filesystem::create_directory(inFolder);
  try {
    rtb.SaveFile(inFolder);
    FAIL() << "a folder was written over";
  } catch (const AppError& e) {
    EXPECT_NE(e.Description().find(inFolder), std::string::npos) << e.Description();
  }
  EXPECT_TRUE(std::filesystem::is_directory(inFolder));
}

}  // namespace
}  // namespace mxv
