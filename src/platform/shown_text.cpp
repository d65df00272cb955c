#include "platform/shown_text.h"

#include "platform/cp1252.h"

namespace mxv {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the character at pos: its lead byte and the continuation
// bytes that lead byte announces, as far as they are there.
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t announced = lead >= 0xF0 && lead <= 0xF7   ? 4
                                : lead >= 0xE0 && lead <= 0xEF ? 3
                                : lead >= 0xC0 && lead <= 0xDF ? 2
                                                               : 1;
  std::size_t length = 1;
  while (length < announced && pos + length < text.size() &&
         IsContinuation(static_cast<unsigned char>(text[pos + length]))) {
    ++length;
  }
  return length;
}

}  // namespace

std::string ShownText(std::string_view utf8) {
  std::size_t pos = 0;
  for (std::size_t characters = 0; pos < utf8.size(); ++characters) {
    if (characters == kShownTextLength) {
      return std::string(utf8.substr(0, pos)) + std::string(kEllipsis);
    }
    pos += CharacterLength(utf8, pos);
  }
  return std::string(utf8);
}

std::string ShownCp1252Text(std::string_view bytes) {
  // One byte is one character: one more than is shown tells that there is more.
  return ShownText(Cp1252ToUtf8(bytes.substr(0, kShownTextLength + 1)));
}

}  // namespace mxv
