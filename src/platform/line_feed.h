// Finding the lines of a text of short lines. The lists and scan tables hold
// lines of some 20 bytes: a memchr call per line costs more in its call and
// set-up than in its search, and a search that stops at each line's end
// guesses wrong at each of them. The line feeds are found 64 bytes at a time
// instead, and handed out one by one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MXV_LINE_FEED_SSE2 1
#endif

namespace mxv {

class LineFeeds {
 public:
  explicit LineFeeds(std::string_view text) : data_(text.data()), size_(text.size()) {
    if (size_ > 0) mask_ = MaskAt(0);
  }

  // The next line, without its line feed; false after the last. A text's last
  // line feed ends its last line: no empty line follows it.
  bool NextLine(std::string_view& line) {
    if (lineStart_ == data_ + size_) return false;
    const char* const feed = Next();
    line = std::string_view(lineStart_, static_cast<std::size_t>(feed - lineStart_));
    lineStart_ = feed == data_ + size_ ? feed : feed + 1;
    return true;
  }

 private:
  // The next line feed, in order; the text's end when there is none left.
  const char* Next() {
    while (mask_ == 0) {
      chunk_ += 64;
      if (chunk_ >= size_) return data_ + size_;
      mask_ = MaskAt(chunk_);
    }
    const std::size_t at = chunk_ + static_cast<std::size_t>(std::countr_zero(mask_));
    mask_ &= mask_ - 1;
    return data_ + at;
  }

  // A bit for each line feed among the 64 bytes from pos (fewer at the end).
  std::uint64_t MaskAt(std::size_t pos) const {
    const char* const p = data_ + pos;
    if (size_ - pos < 64) {
      std::uint64_t mask = 0;
      for (std::size_t i = 0; i < size_ - pos; ++i) {
        mask |= static_cast<std::uint64_t>(p[i] == '\n') << i;
      }
      return mask;
    }
#ifdef MXV_LINE_FEED_SSE2
    const __m128i feeds = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feeds)));
      mask |= static_cast<std::uint64_t>(bits) << (16 * i);
    }
    return mask;
#else
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7F;
      constexpr std::uint64_t kFeeds = 0x0A0A0A0A0A0A0A0A;
      std::uint64_t mask = 0;
      for (int i = 0; i < 8; ++i) {
        std::uint64_t word;
        std::memcpy(&word, p + 8 * i, sizeof word);
        const std::uint64_t x = word ^ kFeeds;  // a zero byte where a line feed is
        const std::uint64_t zero = ~(((x & kLows) + kLows) | x | kLows);  // 0x80 there, else 0
        // The eight high bits gathered into one byte, the first byte's lowest.
        mask |= (((zero >> 7) * 0x0102040810204080) >> 56) << (8 * i);
      }
      return mask;
    } else {
      std::uint64_t mask = 0;
      for (std::size_t i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(p[i] == '\n') << i;
      return mask;
    }
#endif
  }

  const char* data_;
  std::size_t size_;
  const char* lineStart_ = data_;  // where the line NextLine hands out next starts
  std::size_t chunk_ = 0;          // where the 64 bytes of mask_ start
  std::uint64_t mask_ = 0;
};

}  // namespace mxv
