#include <gtest/gtest.h>

#include <string>

#include "core/text/YString.h"
#include "core/text/YTextSimilarity.h"

namespace {

YString T(const char* text) { return YString::FromUTF8(text); }

}  // namespace

TEST(YTextSimilarityTest, ScoresContainmentAndElseWordRuns) {
  struct Case {
    const char* a;
    const char* b;
    int32_t expected;
  };
  const Case cases[] = {
      {"Low Cut", "low", 3 * 1000 - (7 + 3)},
      {"low", "Low Cut", 3 * 1000 - (3 + 7)},  // a inside b counts the same way
      {"Low Cut", "LOW CUT", 2 * 7 * 1000 - 14},  // both ways
      {"Band 2", "b2", 2},                     // "Band": run 1, "2": run 1
      {"aaa", "aa", 2 * 2 * 1000 - 5},         // overlapping hits count
      {"High Shelf", "xyz", 0},
      {"Peak-12", "eak 1", 0 + 1},             // a word scores its prefix only: "P" is not in b, "1" is
      {"", "low", 0},
      {"Low", "", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextSimilarity(T(c.a), T(c.b)), c.expected) << c.a << " / " << c.b;
}

TEST(YTextSimilarityTest, LongestCommonRunIsBoundedByTheWordAndByTheOtherText) {
  const YString a = T("Bandpass");
  EXPECT_EQ(LongestCommonRun(a, 0, T("a bandwidth"), 8), 4);  // "band", case ignored
  EXPECT_EQ(LongestCommonRun(a, 0, T("a bandwidth"), 2), 2);  // at most n units of a
  EXPECT_EQ(LongestCommonRun(a, 4, T("compass"), 4), 4);      // "pass" at the end of b
  EXPECT_EQ(LongestCommonRun(a, 4, T("pa"), 4), 2);           // stops at b's end
  EXPECT_EQ(LongestCommonRun(a, 0, T("xyz"), 8), 0);
  EXPECT_EQ(LongestCommonRun(a, 0, T("band"), 0), 0);
  EXPECT_EQ(LongestCommonRun(a, 6, T("ss"), 10), 2);          // n beyond a's end is cut to it
}

TEST(YTextSimilarityTest, LongTextsHoldTheScoreInsteadOfWrapping) {
  const YString a = YString::FromUTF8(std::string(4000, 'a'));
  const YString b = YString::FromUTF8(std::string(1000, 'a'));
  EXPECT_EQ(TextSimilarity(a, b), INT32_MAX);
}
