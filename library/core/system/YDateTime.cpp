/*
 * Reduces a calendar date and time to one microsecond count by summing whole days, then seconds.
 */
#include "core/system/YDateTime.h"

namespace {

// Row 1 serves leap years: March starts after 60 days instead of 59.
constexpr int64_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

bool IsLeapYear(int64_t year) noexcept {
  return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

}  // namespace

int64_t YDateTime::ToMicroseconds() const noexcept {
  const int monthIndex = month > 12 ? 11 : (month < 2 ? 0 : month - 1);
  // C++ division truncates toward zero, as the count is defined for years before 1.
  const int64_t yearsBefore = static_cast<int64_t>(year) - 1;
  // The quotients add earlier years' leap days: 2000-03-01 gives 729635 + 499 - 19 + 4 + 60 =
  // 730179.
  const int64_t days = 365 * yearsBefore + yearsBefore / 4 - yearsBefore / 100 + yearsBefore / 400 +
                       kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][monthIndex] + day - 1;
  const int64_t seconds = static_cast<int64_t>(hour) * 3600 + minute * 60 + second;
  return days * 86'400'000'000 + seconds * 1'000'000 + microsecond;
}
