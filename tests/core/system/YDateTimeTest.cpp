/*
 * Checks the conversion of a calendar record to a count of microseconds from 1 January of year 1.
 * Known dates pin the absolute values, while leap years and out-of-range months and days are
 * tested by comparing or subtracting two converted records.
 */
#include "core/system/YDateTime.h"

#include <gtest/gtest.h>

namespace {

// The fields are narrow integers, hence the casts. The out-of-range values used below, such as
// month -3 or day 32, fit into int8_t and reach the conversion unchanged.
YDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0) {
  YDateTime t;
  t.year = static_cast<int16_t>(year);
  t.month = static_cast<int8_t>(month);
  t.day = static_cast<int8_t>(day);
  t.hour = static_cast<int8_t>(hour);
  t.minute = static_cast<int8_t>(minute);
  t.second = static_cast<int8_t>(second);
  t.microsecond = microsecond;
  return t;
}

// 24 * 60 * 60 seconds of 1,000,000 microseconds each.
constexpr int64_t kDay = 86'400'000'000;

}  // namespace

TEST(YDateTimeTest, MicrosecondsCountFromTheFirstDayOfYearOne) {
  struct Case {
    YDateTime time;
    int64_t expected;
  };
  const Case cases[] = {
      {Make(1, 1, 1), 0},
      {Make(1, 1, 1, 23, 59, 59, 999999), kDay - 1},
      {Make(1980, 1, 1), 62'451'129'600'000'000},
      {Make(2000, 3, 1, 12, 30, 15, 250000), 63'087'510'615'250'000},
      {Make(1970, 1, 1), 62'135'596'800'000'000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.time.ToMicroseconds(), c.expected) << c.time.year;
  EXPECT_EQ(YDateTime().ToMicroseconds(), 62'451'129'600'000'000);  // the "no time yet" record
}

TEST(YDateTimeTest, LeapYearsFollowTheGregorianRules) {
  // The distance from 1 February to 1 March, in whole days, is the length of February.
  auto februaryLength = [](int year) { return (Make(year, 3, 1).ToMicroseconds() - Make(year, 2, 1).ToMicroseconds()) / kDay; };
  EXPECT_EQ(februaryLength(2000), 29);
  EXPECT_EQ(februaryLength(2024), 29);
  EXPECT_EQ(februaryLength(1900), 28);
  EXPECT_EQ(februaryLength(2023), 28);
  EXPECT_EQ(februaryLength(0), 28);  // year 0 counts as a common year
  // Year 0 starts 365 days before the origin, and January and February add 31 + 28 = 59, so 1
  // March lies at -306 days.
  EXPECT_EQ(Make(0, 3, 1).ToMicroseconds(), (-365 + 59) * kDay);
}

TEST(YDateTimeTest, MonthsOutsideTheYearAreClampedAndTheDayIsUsedAsItIs) {
  EXPECT_EQ(Make(2001, 0, 5).ToMicroseconds(), Make(2001, 1, 5).ToMicroseconds());
  EXPECT_EQ(Make(2001, -3, 5).ToMicroseconds(), Make(2001, 1, 5).ToMicroseconds());
  EXPECT_EQ(Make(2001, 13, 5).ToMicroseconds(), Make(2001, 12, 5).ToMicroseconds());
  // The day isn't clamped as the month is: day 32 of January simply counts on into 1 February.
  EXPECT_EQ(Make(2001, 1, 32).ToMicroseconds(), Make(2001, 2, 1).ToMicroseconds());
  EXPECT_LT(Make(2001, 12, 31, 23, 59, 59, 999999).ToMicroseconds(), Make(2002, 1, 1).ToMicroseconds());
}
