#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/YMatchScore.h"
#include "core/text/YString.h"

namespace {

std::vector<YString> Words(std::initializer_list<const char*> words) {
  std::vector<YString> out;
  for (const char* w : words) out.push_back(YString::FromUTF8(w));
  return out;
}

struct ScoreCase {
  std::vector<YString> a;
  std::vector<YString> b;
  int32_t expected;
};

}  // namespace

TEST(YMatchScoreTest, ScoresWordLists) {
  const ScoreCase cases[] = {
      // Only '1' is equal case-sensitively, so runs decide: 16384 * (3^2 + 2^2 + 1^2).
      {Words({"Band", "1", "Gain"}), Words({"band", "1", "gain"}), 229376},
      {Words({"a", "b"}), Words({"a", "b", "c"}), 2147483646},
      {Words({"a", "b", "c"}), Words({"a", "b"}), 2147483646},
      {Words({}), Words({"a", "b", "c"}), 2147483644},
      {Words({"a", "b", "c"}), Words({}), 2147483644},
      {Words({}), Words({}), 2147483647},
      // Accents are folded even where the case counts.
      {Words({"Gäin", "Low"}), Words({"Gain", "Low"}), 2147483647},
      // No equal words: exact common prefixes only ('Ga' of 'Gain' and 'Gate').
      {Words({"Gain", "X"}), Words({"Gate", "Y"}), 2},
      // The prefix is exact: 'gain' and 'Gate' share nothing.
      {Words({"gain", "X"}), Words({"Gate", "Y"}), 0},
      // A run stops at the first unequal pair and the walk goes on after it.
      {Words({"EQ", "LOW", "x"}), Words({"eq", "low", "y", "eq"}), 16384 * 4 + 16384 + 16384 * 1},
  };
  for (const ScoreCase& c : cases) EXPECT_EQ(GetMatchScore(c.a, c.b), c.expected);
}

TEST(YMatchScoreTest, MixesTextWidths) {
  const YString narrow[] = {YString("Band"), YString("2")};
  const std::vector<YString> wide = Words({"BAND", "2", "Q"});
  ASSERT_TRUE(narrow[0].Is8Bit());
  ASSERT_FALSE(wide[0].Is8Bit());
  // found = 1 ('2'); runs: ('Band','2') against ('BAND','2') = 4, then '2' alone = 1.
  EXPECT_EQ(GetMatchScore(narrow, wide), 16384 * (4 + 1));
}

TEST(YMatchScoreTest, HugeScoresSaturateInsteadOfWrapping) {
  // 300 words against their upper-case twins: no word is equal case-sensitively, and the runs of
  // 300, 299, ... words sum far past 2^31.
  const std::vector<YString> lower(300, YString("w"));
  const std::vector<YString> upper(300, YString("W"));
  EXPECT_EQ(GetMatchScore(lower, upper), 2147483647);
  // One run alone past the limit.
  const std::vector<YString> longLower(400, YString("w"));
  const std::vector<YString> longUpper(401, YString("W"));
  EXPECT_EQ(GetMatchScore(longLower, longUpper), 2147483647);
}
