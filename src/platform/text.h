#pragma once

// The small text tools every reader shares. Each reader names the blanks it
// trims: the formats differ in what they take for a blank.

#include <string>
#include <string_view>

#include "platform/line_search.h"

namespace mxv {

enum class Blanks {
  kSpace,       // a device file's padded names, a list's columns
  kSpaceTab,    // profile files, the classic number rules
  kSpaceTabCr,  // lines whose CR may stay after an LF split
  kWhitespace,  // space, tab, CR and LF
};

// Inline: the readers call it for every byte they look at.
constexpr bool IsBlank(char c, Blanks blanks) {
  switch (blanks) {
    case Blanks::kSpace:
      return c == ' ';
    case Blanks::kSpaceTab:
      return c == ' ' || c == '\t';
    case Blanks::kSpaceTabCr:
      return c == ' ' || c == '\t' || c == '\r';
    case Blanks::kWhitespace:
      return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  }
  return false;
}

inline std::string_view TrimLeft(std::string_view s, Blanks blanks) {
  std::size_t first = 0;
  while (first < s.size() && IsBlank(s[first], blanks)) ++first;
  return s.substr(first);
}

inline std::string_view TrimRight(std::string_view s, Blanks blanks) {
  std::size_t last = s.size();
  while (last > 0 && IsBlank(s[last - 1], blanks)) --last;
  return s.substr(0, last);
}

inline std::string_view Trim(std::string_view s, Blanks blanks) {
  return TrimLeft(TrimRight(s, blanks), blanks);
}

// Whether two names are the same with letter case aside, as Windows-1252
// upper-cases them (é as É): section, key and value names. A table of every
// byte's capital spares a copy per comparison.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::string& fold = line_search::FoldedBytes();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])])
      return false;
  }
  return true;
}

}  // namespace mxv
