#include "platform/local_date.h"

#include <ctime>

namespace mxv {

namespace {

std::tm LocalTime(std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  return local;
}

}  // namespace

CalendarDate LocalDate(std::chrono::system_clock::time_point now) {
  const std::tm local = LocalTime(now);
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

double LocalSecondsSinceMidnight(std::chrono::system_clock::time_point now) {
  // to_time_t may round; take whole seconds down and keep what is left as the fraction.
  const auto whole = std::chrono::floor<std::chrono::seconds>(now);
  const std::tm local = LocalTime(whole);
  const std::chrono::duration<double> fraction = now - whole;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction.count();
}

}  // namespace mxv
