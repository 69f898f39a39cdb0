// Exact searches and insertion of YString, over every pairing of 8-bit and 16-bit texts.
#include <gtest/gtest.h>

#include <string>

#include "core/text/YString.h"
#include "core/text/YStringTestSupport.h"

using text_test::FindCase;
using text_test::Make;

TEST(YStringTest, FindAndReverseFindAreExactInAllWidths) {
  const FindCase cases[] = {
      {"abcABC", "B", 0, 4, -1},  // case counts
      {"abcABC", "b", 0, 1, -1},
      {"abcABC", "b", 4, -1, 1},
      {"abab", "ab", 1, 2, 0},
      {"abab", "ab", 2, 2, 2},
      {"abab", "ab", 100, -1, 2},  // a start past the end: nothing forwards, the last one backwards
      {"abab", "ab", -3, 0, -1},
      {"abc", "abcd", 0, -1, -1},
      {"abc", "", 1, 1, 1},
      {"abc", "", 9, 3, 3},
      {"", "", 0, 0, 0},
      {"x\xE9y\xE9", "\xE9", 0, 1, -1},
      {"x\xE9y\xE9", "\xE9", 3, 3, 3},
      {"x\xE9y", "\xC9", 0, -1, -1},
  };
  text_test::ExpectFinds(cases, &YString::Find, &YString::ReverseFind);
  // A unit above 255 is not the byte of its low value.
  const char16_t wideUnit[] = {0x1E9, 0};
  EXPECT_EQ(YString("x\xE9").Find(YString::FromUnits(wideUnit, 1)), -1);
}

TEST(YStringTest, InsertClipsTheIndex) {
  struct Case {
    const char* text;
    int32_t index;
    const char* inserted;
    const char* expected;
  };
  const Case cases[] = {
      {"Gain", 0, "Band 2 ", "Band 2 Gain"}, {"Low Gain", 4, "Band 2 ", "Low Band 2 Gain"},
      {"ab", 2, "c", "abc"},                {"ab", 50, "c", "abc"},
      {"ab", -4, "c", "cab"},               {"", 3, "x", "x"},
      {"ab", 1, "", "ab"},
  };
  for (const Case& c : cases) {
    for (int widths = 0; widths < 4; ++widths) {
      YString text = Make(c.text, widths & 1);
      text.Insert(c.index, Make(c.inserted, widths & 2));
      EXPECT_EQ(text, YString::FromStaticText(c.expected)) << c.text << " at " << c.index << " widths " << widths;
    }
  }
}
