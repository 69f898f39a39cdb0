/*
 * Checks Shorten: a text that fits is returned unchanged, while a longer one loses its white
 * space, gets capitalised words and has them cut to one common length that fits the maximum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/text/YString.h"

TEST(YStringShortenTest, FitsWordsIntoTheMaximum) {
  struct Case {
    const char* text;
    int32_t maximum;
    const char* expected;
  };
  // "Low Frequency Shelf Gain Left" has words of 3, 9, 5, 4 and 4 letters, 25 in all; a cap of 8
  // shortens just the second and gives 24.
  const Case cases[] = {
      {"Master Bypass", 20, "Master Bypass"},
      {"Master Bypass", 13, "Master Bypass"},
      {"Master Bypass", 12, "MasterBypass"},
      {"Master Bypass", 11, "MasteBypas"},
      {"Master Bypass", 8, "MastBypa"},
      {"Master Bypass", 5, "MaBy"},
      {"Master Bypass", 3, "MB"},
      {"gain", 2, "Ga"},
      {"low cut", 1, "L"},
      {"Low Frequency Shelf Gain Left", 24, "LowFrequencShelfGainLeft"},
      // Only a-z is raised; a run of white space gives empty words, which take no room.
      {"\xe9t\xe9  mix", 6, "\xe9t\xe9Mix"},
      {"  ab cd", 4, "AbCd"},
      {"a b c d e", 2, "AB"},
      {"anything", 0, ""},
  };
  for (const Case& c : cases) {
    YString text;
    text.AssignASCII(c.text);
    YString expected;
    expected.AssignASCII(c.expected);
    const YString shortened = text.Shorten(c.maximum);
    EXPECT_EQ(shortened.ToUTF8(), expected.ToUTF8()) << c.text << " / " << c.maximum;
    EXPECT_LE(shortened.Length(), std::max(c.maximum, 0)) << c.text;
  }
}
