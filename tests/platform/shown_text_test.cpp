/*
 * Checks how text is cut for display: ShownText keeps the first 200 characters, counting whole
 * UTF-8 sequences and each malformed byte as one, and appends the three-byte kEllipsis only when
 * something was dropped. ShownCp1252Text first turns each Windows-1252 byte into UTF-8 and then
 * cuts the same way. Each test is a table of input and expected output, checked in one loop that
 * names the failing case.
 */
#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mxv {
namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

// Builds n copies of text back to back, so 1 << 20 copies of a one-byte string give the megabyte
// inputs; n of zero or less gives an empty string.
std::string Times(int n, const std::string& text) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// What only labels a failure message; Text is the input and Shown the exact expected output.
struct ShownCase {
  const char* What;
  std::string Text;
  std::string Shown;
};

TEST(ShownTextTest, CutAfterTwoHundredCharactersNeverInsideOne) {
  const std::vector<ShownCase> cases = {
      {"empty", "", ""},
      {"short", "RAS", "RAS"},
      {"exactly the length", Times(200, "a"), Times(200, "a")},
      {"one more", Times(201, "a"), Times(200, "a") + kEllipsis},
      {"a megabyte", Times(1 << 20, "7"), Times(200, "7") + kEllipsis},
      // Characters count, not bytes: 200 two-byte letters are 400 bytes and whole.
      {"two-byte letters, exactly", Times(200, "\xC3\xA9"), Times(200, "\xC3\xA9")},
      {"two-byte letters, more", Times(300, "\xC3\xA9"), Times(200, "\xC3\xA9") + kEllipsis},
      {"three-byte letter last", Times(199, "a") + "\xE2\x82\xAC" + "b",
       Times(199, "a") + "\xE2\x82\xAC" + kEllipsis},
      {"four-byte letters", Times(250, "\xF0\x9F\x93\xA1"),
       Times(200, "\xF0\x9F\x93\xA1") + kEllipsis},
      {"letter across the cut", Times(200, "a") + "\xC3\xA9", Times(200, "a") + kEllipsis},
      // Malformed bytes count one each, so they cannot make the text long.
      {"continuation bytes only", Times(1000, "\x80"), Times(200, "\x80") + kEllipsis},
      {"sequence cut short at the end", Times(199, "a") + "\xE2\x82", Times(199, "a") + "\xE2\x82"},
      {"lead byte without its continuation",
       Times(100,
             "\xE2"
             "a"),
       Times(100,
             "\xE2"
             "a")},
      {"lead bytes", Times(300, "\xFF"), Times(200, "\xFF") + kEllipsis},
  };
  for (const ShownCase& c : cases) {
    const std::string shown = ShownText(c.Text);
    EXPECT_EQ(shown, c.Shown) << c.What;
    // Upper bound that holds whatever the input: at most 200 kept characters of at most four bytes
    // each, plus the marker, so 4 * 200 + 3 = 803 bytes even for the megabyte case.
    EXPECT_LE(shown.size(), 4 * kShownTextLength + kEllipsis.size()) << c.What;
  }
}

TEST(ShownTextTest, Windows1252BytesAreShownAsUtf8AndCutTheSameWay) {
  const std::vector<ShownCase> cases = {
      {"empty", "", ""},
      {"plain", "1010x", "1010x"},
      {"euro sign", "\x80", "\xE2\x82\xAC"},
      {"exactly the length", Times(200, "\xE9"), Times(200, "\xC3\xA9")},
      {"a megabyte of accented letters", Times(1 << 20, "\xE9"),
       Times(200, "\xC3\xA9") + kEllipsis},
      {"ellipsis byte itself", Times(201, "\x85"), Times(200, kEllipsis) + kEllipsis},
  };
  // In the last case each input byte becomes the same three bytes as the marker, yet only 200 of
  // them are kept before the real marker, so the cut counts source characters, not output bytes.
  for (const ShownCase& c : cases) EXPECT_EQ(ShownCp1252Text(c.Text), c.Shown) << c.What;
}

}  // namespace
}  // namespace mxv
