#pragma once

#include <chrono>

namespace mxv {

struct CalendarDate {
  int Year = 0;
  int Month = 0;  // 1 to 12
  int Day = 0;    // 1 to 31
};

// The local calendar date at a moment.
CalendarDate LocalDate(std::chrono::system_clock::time_point now);

// Local seconds since midnight at a moment, with their fraction, so a file
// stamp made from it rounds as the window's clock does.
double LocalSecondsSinceMidnight(std::chrono::system_clock::time_point now);

}  // namespace mxv
