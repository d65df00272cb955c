#pragma once

#include <string>

namespace mxv {

enum Language : int { kGerman = 0, kEnglish = 1, kCzech = 2 };

// The numbered text in the given language: English for English and Czech,
// German for German, the column's fall-back for an unknown number, and the
// empty text for a language outside 0..2.
std::string GetMessageText(int number, int language);

}  // namespace mxv
