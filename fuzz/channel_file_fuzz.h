// What the fuzz targets of the channel file readers check after a read: the
// merge into the input taken as a list and into a new list, the bytes it
// would write, and that a second merge of them changes nothing.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "core/transponder_import.h"

namespace channel_file_fuzz {

// Control characters other than TAB, CR and LF: a merge adds none.
inline long ControlBytes(const std::string& s) {
  return std::count_if(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && c != '\t' && c != '\r' && c != '\n') || b == 0x7F;
  });
}

inline void MergeTwice(const std::optional<std::string>& list, const mxv::ImportSource& source) {
  for (bool prune : {false, true}) {
    mxv::MergeOptions options;
    options.Prune = prune;
    const mxv::MergeResult first = mxv::MergeTransponderList(list, source, options);
    if (first.Report.empty()) __builtin_trap();
    if (ControlBytes(first.ListBytes) != (list ? ControlBytes(*list) : 0)) __builtin_trap();
    const mxv::MergeResult second = mxv::MergeTransponderList(first.ListBytes, source, options);
    if (second.ListBytes != first.ListBytes || second.Programmes != 0) __builtin_trap();
  }
}

inline void Check(const std::string& bytes, const mxv::ImportSource& source) {
  MergeTwice(bytes, source);
  MergeTwice(std::nullopt, source);
}

}  // namespace channel_file_fuzz
