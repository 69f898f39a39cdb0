// The level marker: one line per channel whose detector level lies inside the view, its alpha,
// the faded colour, and nothing without channels.
#include "model/graph/YLevelMarkerGraph.h"

#include <gtest/gtest.h>

namespace {

TEST(YLevelMarkerTest, PlacesOneLinePerChannelInsideTheView) {
  YLevelFollowerStateArray states;
  YLevelMarkerGraph marker;
  EXPECT_FLOAT_EQ(marker.GetAlphaFactor(), 1.0f);
  const YLevelMarkerGraphView view{0.0, 1.0, 100.0, 300.0};
  double xs[4] = {};
  EXPECT_EQ(marker.ComputeLinePositions(view, xs, 4), 0);  // unbound
  marker.Bind(nullptr, &states);
  EXPECT_EQ(marker.ComputeLinePositions(view, xs, 4), 0);  // no channels

  states.Resize(4);
  const double powers[4] = {0.25, 4.0, 0.0, 1.0};  // levels 0.5, 2 (outside), 0, 1
  for (int32_t c = 0; c < 4; ++c) states[c].Average = powers[c];
  ASSERT_EQ(marker.ComputeLinePositions(view, xs, 4), 3);
  EXPECT_DOUBLE_EQ(xs[0], 200.0);
  EXPECT_DOUBLE_EQ(xs[1], 100.0);
  EXPECT_DOUBLE_EQ(xs[2], 300.0);
  EXPECT_EQ(marker.ComputeLinePositions(view, xs, 2), 2);  // capacity kept

  const YLevelMarkerGraphView narrow{0.6, 0.9, 0.0, 30.0};
  EXPECT_EQ(marker.ComputeLinePositions(narrow, xs, 4), 0);
  const YLevelMarkerGraphView empty{0.5, 0.5, 0.0, 30.0};
  EXPECT_EQ(marker.ComputeLinePositions(empty, xs, 4), 0);
}

TEST(YLevelMarkerTest, FadedColourScalesOnlyTheAlpha) {
  EXPECT_EQ(YLevelMarkerGraph::FadeColor(0xFF123456u), 0x64123456u);  // (255 x 100 + 100) / 256 = 100
  EXPECT_EQ(YLevelMarkerGraph::FadeColor(0x00ABCDEFu), 0x00ABCDEFu);
  EXPECT_EQ(YLevelMarkerGraph::FadeColor(0x80000000u), 0x32000000u);  // (128 x 100 + 100) / 256 = 50
}

}  // namespace
