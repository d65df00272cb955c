/*
 * Checks the Windows-1252 codec against an expected table written here. Every byte decodes to one
 * code point, and encoding that UTF-8 gives back the byte. Text that Windows-1252 cannot hold, or
 * that is not valid UTF-8, must encode to question marks.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace mxv {
namespace {

// Code points of bytes 0x80..0x9F, written out independently of the codec's own
// table; the five undefined bytes keep their C1 value.
constexpr std::array<char32_t, 32> kExpectedHigh = {
    U'€', 0x0081, U'‚',   U'ƒ', U'„',   U'…',   U'†', U'‡',   U'ˆ', U'‰', U'Š',
    U'‹', U'Œ',   0x008D, U'Ž', 0x008F, 0x0090, U'‘', U'’',   U'“', U'”', U'•',
    U'–', U'—',   U'˜',   U'™', U'š',   U'›',   U'œ', 0x009D, U'ž', U'Ÿ'};

char32_t ExpectedCodePoint(int byte) {
  // Outside 0x80..0x9F a byte is its own code point, as in Latin-1.
  return byte >= 0x80 && byte < 0xA0 ? kExpectedHigh[byte - 0x80] : static_cast<char32_t>(byte);
}

// Three bytes suffice, since the highest expected code point, ™, is U+2122.
std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Cp1252Test, EveryByteBothWays) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Utf8(ExpectedCodePoint(b));
    EXPECT_EQ(Cp1252ToUtf8(byte), utf8) << "byte " << b;
    EXPECT_EQ(Utf8ToCp1252(utf8), byte) << "byte " << b;
  }
}

// All 256 bytes, NUL included, go in one string, so neighbouring characters must not disturb each
// other.
TEST(Cp1252Test, AllBytesRoundTripInOneText) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252Test, KnownCharacters) {
  EXPECT_EQ(Cp1252ToUtf8("Tallbrook\xAE MXV316"), "Tallbrook® MXV316");
  // The literal is split where a hex escape is followed by a hex digit, since "\xDFe" would be
  // read as one escape.
  EXPECT_EQ(Utf8ToCp1252("Grüße €5 – ok"),
            "Gr\xFC\xDF"
            "e \x80"
            "5 \x96 ok");
  // Built with length 3 so the NUL stays inside the string.
  EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

struct EncodeCase {
  const char* name;
  std::string utf8;
  std::string expected;
};

TEST(Cp1252Test, LackingOrMalformedBecomesQuestionMark) {
  // A lead byte above F4 is invalid, which leaves its three continuation bytes lone, so all four
  // become question marks; an overlong, surrogate or truncated sequence gives just one.
  const EncodeCase cases[] = {
      {"CJK character", "a中b", "a?b"},
      {"four-byte emoji", "a😀b", "a?b"},
      {"Latin Extended-A", "Ā", "?"},
      {"lone continuation byte", "a\x80z", "a?z"},
      {"invalid lead byte", "\xFF", "?"},
      {"lead byte above F4", "\xF5\x80\x80\x80", "????"},
      {"truncated at the end", "a\xE2\x82", "a?"},
      {"interrupted sequence",
       "\xE2\x82"
       "A",
       "?A"},
      {"overlong NUL", "\xC0\x80", "?"},
      {"overlong A", "\xC1\x81", "?"},
      {"overlong slash, three bytes", "\xE0\x80\xAF", "?"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", "?"},
      {"surrogate", "\xED\xA0\x80", "?"},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace mxv
