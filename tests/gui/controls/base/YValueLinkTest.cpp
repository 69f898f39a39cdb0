// Value links beyond the boolean: copies appended to a list of links, and what an assignment tells.
#include "gui/controls/base/YValueLink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(YValueLinkTest, AppendCopiesKeepsOwnValuesOwnAndSharedOnesShared) {
  std::vector<YValueLink<double>> links;
  AppendCopies(links, 3, YValueLink<double>::Assign(0.25));
  EXPECT_EQ(links.capacity(), 4u);
  ASSERT_EQ(links.size(), 3u);
  for (const YValueLink<double>& link : links) {
    EXPECT_FALSE(link.IsBound());
    EXPECT_EQ(link.Get(), 0.25);
  }
  links[0].Set(1.0);
  EXPECT_EQ(links[1].Get(), 0.25);  // each its own
  double shared = 2.0;
  AppendCopies(links, 2, YValueLink<double>::Bind(shared));
  EXPECT_EQ(links.capacity(), 8u);
  EXPECT_EQ(links[4].GetBinding(), &shared);
  EXPECT_FALSE(links[0].IsBound());  // the move to the larger storage kept the own values own
  EXPECT_EQ(links[0].Get(), 1.0);
  AppendCopies(links, -3, YValueLink<double>());
  EXPECT_EQ(links.size(), 2u);
  AppendCopies(links, -5, YValueLink<double>());
  EXPECT_TRUE(links.empty());  // never below empty
}

TEST(YValueLinkTest, ReceiveTellsWhetherTheVariableInUseOrItsValueChanged) {
  int shared = 3;
  YValueLink<int> link(1);
  EXPECT_TRUE(link.Receive(YValueLink<int>::Bind(shared)));
  EXPECT_FALSE(link.Receive(YValueLink<int>::Bind(shared)));
  EXPECT_FALSE(link.Receive(YValueLink<int>::Assign(3)));
  EXPECT_TRUE(link.Receive(YValueLink<int>::Assign(4)));
  EXPECT_EQ(shared, 4);
  EXPECT_TRUE(link.Receive(YValueLink<int>::Unbind()));
  EXPECT_FALSE(link.Receive(YValueLink<int>::Unbind()));
  EXPECT_EQ(link.Get(), 4);
}

}  // namespace
