// YDateTime: the date-time record of file times, and its single count of microseconds with which
// the preset manager tells whether a file has changed.
#pragma once

#include <cstdint>

struct YDateTime {
  int8_t hour = 0;
  int8_t minute = 0;
  int8_t second = 0;
  int32_t microsecond = 0;  // 0 to 999999
  int16_t year = 1980;
  int8_t month = 1;  // 1 to 12
  int8_t day = 1;    // 1 to 31

  // Microseconds since 0001-01-01 00:00:00 in the proleptic Gregorian calendar, so two records
  // compare by time as their counts compare. A month below 1 counts as January, above 12 as
  // December; a year of 0 or less is a common year; the day is used as it is.
  [[nodiscard]] int64_t ToMicroseconds() const noexcept;
};
