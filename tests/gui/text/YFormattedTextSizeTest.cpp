// The 50 style metric names: found at their numbers whatever the case, unknown names not at all.
#include "gui/text/YFormattedTextSize.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/YString.h"

namespace {

// Every other letter's case flipped: "XSpaceInYContent" -> "xsPaCeInYcOnTeNt".
std::string MixedCase(const char* name) {
  std::string mixed(name);
  for (size_t i = 0; i < mixed.size(); ++i) {
    char& c = mixed[i];
    if (i % 2 == 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    else if (i % 2 == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return mixed;
}

TEST(YFormattedTextSizeTest, EveryMetricNameIsFoundAtItsNumberInMixedCase) {
  const YKeywordSet<50>& names = YFormattedTextSize::StyleMetricNames();
  ASSERT_EQ(names.Count(), 50);
  for (int32_t i = 0; i < names.Count(); ++i) {
    EXPECT_EQ(names.Find(YString(names.Key(i))), i) << names.Key(i);
    EXPECT_EQ(names.Find(YString::FromUTF8(MixedCase(names.Key(i)))), i) << MixedCase(names.Key(i));
  }
  for (const char* unknown : {"", "XSpaceInYContentX", "XSpaceInYConten", "metric", "50"}) {
    EXPECT_EQ(names.Find(YString(unknown)), -1) << unknown;
  }
}

}  // namespace
