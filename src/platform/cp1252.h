#pragma once

#include <string>
#include <string_view>

namespace mxv {

// Windows-1252 <-> UTF-8. Every file boundary goes through these two.
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the C1 controls of the same
// value, so every byte survives a round trip.
std::string Cp1252ToUtf8(std::string_view bytes);

// A character Windows-1252 lacks becomes "?"; malformed UTF-8 bytes too.
std::string Utf8ToCp1252(std::string_view utf8);

// Upper-cases every letter of Windows-1252 in those bytes as an NTFS folder
// folds names: a-z, the accented letters (é as É, ÿ as Ÿ), š, œ and ž. ß and µ
// have no capital in the code page and stay.
std::string UpperCp1252(std::string bytes);

}  // namespace mxv
