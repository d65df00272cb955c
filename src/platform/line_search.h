// Finding the lines of a text file that can hold a name, by the name's rarest
// letter: memchr runs from one place of the letter (in either case) to the
// next, and only the lines it stops in are looked at. The profile file and the
// registry file find their sections, keys and values this way. Letters fold as
// UpperCp1252 folds them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp1252.h"

namespace mxv::line_search {

inline constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

// Every byte as UpperCp1252 folds it. Folding a folded byte leaves it as it is.
inline const std::string& FoldedBytes() {
  static const std::string folded = [] {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    return UpperCp1252(bytes);
  }();
  return folded;
}

// The bytes that fold to the folded byte: a letter in both cases, any other byte alone.
inline const std::string& Variants(char folded) {
  static const std::vector<std::string> variants = [] {
    std::vector<std::string> all(256);
    const std::string& fold = FoldedBytes();
    for (int b = 0; b < 256; ++b) {
      all[static_cast<unsigned char>(fold[static_cast<std::size_t>(b)])] += static_cast<char>(b);
    }
    return all;
  }();
  return variants[static_cast<unsigned char>(folded)];
}

// How often each byte occurs in the first 64 KiB: enough to tell a file's
// rare letters from its common ones.
inline std::vector<std::uint32_t> SampleCounts(std::string_view bytes) {
  std::vector<std::uint32_t> counts(256, 0);
  for (const char c : bytes.substr(0, std::size_t{1} << 16))
    ++counts[static_cast<unsigned char>(c)];
  return counts;
}

// The place in the folded name of its rarest byte; of bytes as rare, one
// without a second case, which costs one search less. folded is not empty.
inline std::size_t RarestPlace(std::string_view folded, const std::vector<std::uint32_t>& counts) {
  std::size_t rarest = 0;
  std::pair<std::uint64_t, std::size_t> fewest{~std::uint64_t{0}, 0};
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const std::string& variants = Variants(folded[i]);
    std::uint64_t count = 0;
    for (const char b : variants) count += counts[static_cast<unsigned char>(b)];
    if (std::make_pair(count, variants.size()) < fewest) {
      fewest = {count, variants.size()};
      rarest = i;
    }
  }
  return rarest;
}

// Calls goOn = visit(lineStart, place) for every line in [from, to) that holds
// one of the bytes, in file order, and goes on at goOn (at least past place).
// from is the start of a line.
template <typename Visit>
void ForEachLineHolding(std::string_view all, std::size_t from, std::size_t to,
                        const std::string& bytes, Visit visit) {
  if (bytes.empty()) return;
  const char* const data = all.data();
  std::vector<std::size_t> next(bytes.size());
  const auto seek = [&](std::size_t k, std::size_t pos) {
    const void* hit = pos < to ? std::memchr(data + pos, bytes[k], to - pos) : nullptr;
    next[k] = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : kNoPlace;
  };
  for (std::size_t k = 0; k < bytes.size(); ++k) seek(k, from);
  for (;;) {
    const std::size_t place = *std::min_element(next.begin(), next.end());
    if (place == kNoPlace) return;
    std::size_t start = place;
    while (start > from && data[start - 1] != '\n') --start;
    const std::size_t goOn = std::max<std::size_t>(visit(start, place), place + 1);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      if (next[k] < goOn) seek(k, goOn);
    }
  }
}

// Where the line holding pos ends, after its line feed (or at the end).
inline std::size_t LineEndAfter(std::string_view all, std::size_t pos) {
  const void* lf = std::memchr(all.data() + pos, '\n', all.size() - pos);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - all.data()) + 1 : all.size();
}

}  // namespace mxv::line_search
