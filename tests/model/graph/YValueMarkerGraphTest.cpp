// The level marker's watched values, range test and fading neighbours.
#include "model/graph/YValueMarkerGraph.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(YValueMarkerGraphTest, ReadsTheBoundValuesInPlace) {
  // The marker reads this array in place, so it has to outlive the binding. The store of 0.75
  // below is seen without binding again.
  std::atomic<double> values[2] = {0.25, 1.5};
  YValueMarkerGraph marker(1, 0.5f);
  EXPECT_EQ(marker.GetColorIndex(), 1);
  EXPECT_EQ(marker.GetAlphaFactor(), 0.5f);
  EXPECT_EQ(marker.GetColor() >> 24, 0u);  // own colour unused
  EXPECT_EQ(marker.GetWatchedCount(), 0);
  EXPECT_EQ(marker.GetWatchedValue(0), 0.0);
  // An unbound value reads as 0, which lies inside 0..1, yet it is not shown: the index has to be
  // valid before the range counts.
  EXPECT_FALSE(marker.IsWatchedValueShown(0));

  marker.BindValues(values, 2);
  EXPECT_EQ(marker.GetWatchedCount(), 2);
  values[0].store(0.75);
  EXPECT_EQ(marker.GetWatchedValue(0), 0.75);
  EXPECT_TRUE(marker.IsWatchedValueShown(0));
  EXPECT_FALSE(marker.IsWatchedValueShown(1));  // outside 0..1
  EXPECT_EQ(marker.GetWatchedValue(2), 0.0);
  EXPECT_FALSE(marker.IsWatchedValueShown(-1));

  // A count of 0 ends the watching even though the pointer is not null.
  marker.BindValues(values, 0);
  EXPECT_EQ(marker.GetWatchedCount(), 0);
}

TEST(YValueMarkerGraphTest, NeighboursFadeByTheirDistance) {
  YValueMarkerGraph marker(1, 0.5f);
  marker.SetNeighbourCount(-3);
  EXPECT_EQ(marker.GetNeighbourCount(), 0);
  marker.SetNeighbourCount(2);
  EXPECT_EQ(marker.GetNeighbourCount(), 2);
  // The alpha is divided by distance + 1: the line itself keeps 0.5, the first neighbour gets 0.5
  // / 2 and the second 0.5 / 3.
  EXPECT_DOUBLE_EQ(YValueMarkerGraph::GetNeighbourAlpha(0.5, 0), 0.5);
  EXPECT_DOUBLE_EQ(YValueMarkerGraph::GetNeighbourAlpha(0.5, 1), 0.25);
  EXPECT_DOUBLE_EQ(YValueMarkerGraph::GetNeighbourAlpha(0.5, 2), 0.5 / 3.0);
}

}  // namespace
