#pragma once

#include <cstdint>
#include <string>

namespace mxv {

// Numbers in text as the classic run-time converts them.

// Blanks around, a sign, digits, then with groupSeparators "," and "." skipped
// between digits, else one decimal point with its fraction; an optional
// exponent. False when the text is not such a number.
bool ParseClassicNumber(const std::string& text, bool groupSeparators, double* value);

// The whole-number conversions: rounded half to even; a text that is no number
// throws AppError 13 (type mismatch), a number outside the type throws 6
// (overflow). source names the failing part in the error.
std::int16_t ClassicToInt16(const std::string& text, const std::string& source);
std::int32_t ClassicToInt32(const std::string& text, const std::string& source);
std::uint8_t ClassicToByte(const std::string& text, const std::string& source);

// The number at the start of the text (blanks skipped), 0 when there is none.
double ClassicLeadingNumber(const std::string& text);

}  // namespace mxv
