/*
 * Checks ReplaceRange, which swaps a range of a text for another text, through a table of cases
 * run on both the narrow and the wide form that Make builds, then on a string whose copy must stay
 * unchanged and on one inserted into itself. Results are compared as UTF-8, so the storage form a
 * text ends up in plays no part in the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/YString.h"
#include "core/text/YStringTestSupport.h"

using text_test::Make;

TEST(YStringTest, ReplaceRangeRemovesAndInserts) {
  struct Case {
    const char* text;
    int32_t start, count;
    const char* insert;
    const char* expected;
  };
  const Case cases[] = {
      {"Band 1 - Gain", 0, 6, "Band 2", "Band 2 - Gain"},  // prefix swapped
      {"Band 1 - Gain", 9, 4, "Level", "Band 1 - Level"},  // tail swapped, longer
      {"abc", 1, 1, "", "ac"},                              // pure removal
      {"abc", 1, 0, "XY", "aXYbc"},                          // pure insertion
      {"abc", 3, 0, "d", "abcd"},                            // at the end
      {"abc", -5, 1, "Z", "Zbc"},                            // start clipped to 0
      {"abc", 10, 2, "Z", "abcZ"},                           // start clipped to the end
      {"abc", 1, 99, "", "a"},                               // count clipped
      {"abc", 1, -3, "Q", "aQbc"},                           // negative count removes nothing
      {"", 0, 0, "new", "new"},
      {"abc", 0, 3, "", ""},
  };
  for (bool wide : {false, true}) {
    for (const Case& c : cases) {
      YString s = Make(c.text, wide);
      s.ReplaceRange(c.start, c.count, YString::FromStaticText(c.insert));
      EXPECT_EQ(s.ToUTF8(), c.expected) << c.text << " " << c.start << " " << c.count << " wide " << wide;
    }
  }
}

TEST(YStringTest, ReplaceRangeLeavesSharedCopiesAndSelfInsertIntact) {
  YString original = YString::FromBytes("left right", 10);
  YString copy = original;
  copy.ReplaceRange(0, 4, YString("LEFT"));
  EXPECT_EQ(original.ToUTF8(), "left right");
  EXPECT_EQ(copy.ToUTF8(), "LEFT right");

  YString self = YString::FromBytes("ab", 2);
  // The inserted text is the target itself, so the units put in must be those from before the
  // change: "a" + "ab" + "b" gives "aabb".
  self.ReplaceRange(1, 0, self);
  EXPECT_EQ(self.ToUTF8(), "aabb");
}
