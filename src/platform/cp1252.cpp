/*
 * Converts between Windows-1252 bytes and UTF-8, and upper-cases Windows-1252 bytes. Both
 * conversions copy runs of ASCII unchanged and treat every other byte or sequence on its own.
 * Decoding maps 0x80..0x9F through kHigh and 0xA0..0xFF to the code point of the same value.
 * Encoding decodes one UTF-8 sequence and finds its byte by the reverse lookup in ByteOf.
 */
#include "platform/cp1252.h"

#include <array>
#include <cstdint>

namespace mxv {
namespace {

// Code points of bytes 0x80..0x9F; the undefined ones keep their C1 value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes at most suffice, as every code point given here is a byte value or a kHigh entry,
// all below 0x10000.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int ByteOf(char32_t cp) {
  // 0xA0..0xFF keep their value, so U+00E9 gives 0xE9. Other code points are searched in kHigh,
  // and one found at index i gives byte 0x80 + i. Anything else, U+FFFD included, becomes "?".
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  }
  return '?';
}

// Decodes one UTF-8 sequence at pos; returns U+FFFD (mapped to "?") for bad input.
char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos++]);
  if (b0 < 0x80) return b0;
  // A lone continuation byte (0x80..0xBF) gives -1 and so U+FFFD.
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0 || b0 > 0xF4) return 0xFFFD;
  // Keeps the payload bits of the lead byte: 0x1F for two-byte forms, 0x0F for three, 0x07 for
  // four.
  char32_t cp = b0 & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (pos >= s.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(s[pos]);
    // pos is left on the bad byte, so the next call decodes it afresh instead of swallowing it.
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
    ++pos;
  }
  // An overlong form is malformed too: "\xC0\xAF" must not become "/".
  constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  return cp < kShortest[extra] ? 0xFFFD : cp;
}

// The end of the run of ASCII bytes from pos on: they are the same in both.
std::size_t AsciiRunEnd(std::string_view s, std::size_t pos) {
  while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  return pos;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    const std::size_t run = AsciiRunEnd(bytes, pos);
    out.append(bytes, pos, run - pos);
    if (run == bytes.size()) break;
    // pos is set to the non-ASCII byte, and the loop's increment steps past it.
    const auto b = static_cast<unsigned char>(bytes[pos = run]);
    // For example, 0xE9 gives U+00E9, written as C3 A9.
    AppendUtf8(out, b < 0xA0 ? kHigh[b - 0x80] : b);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t run = AsciiRunEnd(utf8, pos);
    out.append(utf8, pos, run - pos);
    // NextCodePoint advances pos past the whole sequence itself.
    if ((pos = run) == utf8.size()) break;
    out += static_cast<char>(ByteOf(NextCodePoint(utf8, pos)));
  }
  return out;
}

std::string UpperCp1252(std::string bytes) {
  for (char& c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    int upper = u;
    // Lower-case letters sit 0x20 above their capitals, so 0xE9 becomes 0xC9; 0xF7 is not a letter
    // and is skipped.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
      upper = u - 0x20;
    } else if (u == 0x9A || u == 0x9C || u == 0x9E) {  // š œ ž
      // 0x9A becomes 0x8A, and likewise for 0x9C and 0x9E.
      upper = u - 0x10;
    } else if (u == 0xFF) {  // ÿ
      upper = 0x9F;
    }
    c = static_cast<char>(upper);
  }
  return bytes;
}

}  // namespace mxv
