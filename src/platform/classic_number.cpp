/*
 * Converts text to numbers by the classic rules: ScanNumber copies only the accepted characters
 * into a plain string that strtod then reads. ParseClassicNumber requires that scan to use up the
 * whole trimmed text. ToWhole builds on it to round and range-check for the three whole-number
 * conversions. ClassicLeadingNumber drops every blank and takes whatever number begins what
 * remains.
 */
#include "platform/classic_number.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/app_error.h"
#include "platform/text.h"

namespace mxv {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads sign, mantissa and exponent from s at i into number; returns whether
// any digit of the mantissa was there.
bool ScanNumber(const std::string& s, std::size_t& i, bool groupSeparators, std::string& number) {
  // The sign is taken only in front; a second sign or one after digits ends the scan.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool any = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsDigit(c)) {
      number += c;
      any = true;
    } else if (groupSeparators && (c == ',' || c == '.')) {
      continue;
    } else if (!groupSeparators && c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
  }
  if (!any) return false;
  // An exponent counts only with digits: for "12e" i stays on the "e", so ParseClassicNumber fails
  // while ClassicLeadingNumber still returns 12.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    bool expDigits = false;
    while (j < s.size() && IsDigit(s[j])) {
      exp += s[j++];
      expDigits = true;
    }
    if (expDigits) {
      number += exp;
      i = j;
    }
  }
  return true;
}

double ToWhole(const std::string& text, double low, double high, const std::string& source) {
  double v = 0;
  if (!ParseClassicNumber(text, false, &v))
    throw AppError(kErrTypeMismatch, source, "Type mismatch");
  // Rounding comes before the range check: 2.5 gives 2 and 3.5 gives 4, and for Int16 32767.4
  // passes while 32767.5 rounds to 32768 and overflows.
  v = std::nearbyint(v);  // half to even, the default rounding mode
  if (!(v >= low && v <= high)) throw AppError(kErrOverflow, source, "Overflow");
  return v;
}

}  // namespace

bool ParseClassicNumber(const std::string& text, bool groupSeparators, double* value) {
  const std::string s(Trim(text, Blanks::kSpaceTab));
  std::size_t i = 0;
  std::string number;
  if (!ScanNumber(s, i, groupSeparators, number) || i != s.size()) return false;
  if (value) *value = std::strtod(number.c_str(), nullptr);
  return true;
}

std::int16_t ClassicToInt16(const std::string& text, const std::string& source) {
  return static_cast<std::int16_t>(ToWhole(text, -32768, 32767, source));
}

std::int32_t ClassicToInt32(const std::string& text, const std::string& source) {
  return static_cast<std::int32_t>(ToWhole(text, -2147483648.0, 2147483647.0, source));
}

std::uint8_t ClassicToByte(const std::string& text, const std::string& source) {
  return static_cast<std::uint8_t>(ToWhole(text, 0, 255, source));
}

double ClassicLeadingNumber(const std::string& text) {
  std::string s;
  for (char c : text) {
    // Blanks inside the number are dropped too, so "1 2.5x" reads as 12.5.
    if (c != ' ' && c != '\t') s += c;  // blanks anywhere are skipped
  }
  std::size_t i = 0;
  std::string number;
  if (!ScanNumber(s, i, false, number)) return 0;
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace mxv
