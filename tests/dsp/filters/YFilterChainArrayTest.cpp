#include "dsp/filters/YFilterChainArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Five chains whose sections all carry derived data (a fused pair each).
void FillWithPairs(YFilterChainArray& chains) {
  for (int32_t i = 0; i < 5; ++i) {
    YFilterChain& chain = chains.Add();
    EXPECT_EQ(chain.SectionCount, YFilterChain::kMaxSections);
    for (YFilterSection& section : chain.Sections) section.AttachPair(nullptr, nullptr);
  }
}

TEST(YFilterChainArrayTest, TruncationFreesTheDroppedChainsDataAndShrinks) {
  YFilterChainArray chains;
  FillWithPairs(chains);
  EXPECT_EQ(chains.Capacity(), 8);
  TruncateFilterCascades(chains, 9, false);
  EXPECT_EQ(chains.Count(), 5) << "a larger count changes nothing";
  TruncateFilterCascades(chains, 3, false);  // the dropped pairs are freed (LSan would see them)
  EXPECT_EQ(chains.Count(), 3);
  EXPECT_EQ(chains.Capacity(), 4);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(chains[i].SectionCount, YFilterChain::kMaxSections);
    EXPECT_NE(chains[i].Sections[0].Pair, nullptr) << "kept chains keep their data";
  }
  TruncateFilterCascades(chains, -2, false);
  EXPECT_EQ(chains.Count(), 0);
  EXPECT_EQ(chains.Capacity(), 0);
}

TEST(YFilterChainArrayTest, ForgettingTruncationLeavesTheDataToTheCaller) {
  YFilterChainArray chains;
  FillWithPairs(chains);
  std::vector<YFilterSectionPair*> taken;
  for (const YFilterSection& section : chains[4].Sections) taken.push_back(section.Pair);
  TruncateFilterCascades(chains, 4, true);
  EXPECT_EQ(chains.Count(), 4);
  EXPECT_EQ(chains.Capacity(), 4);
  for (YFilterSectionPair* pair : taken) delete pair;  // still alive: ASan reports a double free otherwise
}

}  // namespace
