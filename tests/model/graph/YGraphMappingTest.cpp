// The value-to-pixel mapping of a graph object: ranges, zoom following and refused degenerate cases.
#include <gtest/gtest.h>

#include <limits>

#include "model/graph/YGraphMapping.h"
#include "model/graph/YRangedGraphObject.h"

namespace {

// The object the mapping reads, set up in place (graph objects are not copied).
struct MakeObject : YRangedGraphObject {
  MakeObject(YRange x, YRange y, uint8_t flags) {
    SetRanges(x, y);
    SetFlags(flags);
  }
};

TEST(YGraphMappingTest, MapsTheRangesOntoThePlot) {
  const YGraphView view{{0, 0, 999, 299}, 0.25, 0.75, 0.5, 1.0};
  // An axis that follows the zoom shows only its visible part: x from 1 + 0.25 x 3 = 1.75 to 1 +
  // 0.75 x 3 = 3.25, y from -24 + 0.5 x 48 = 0 to 24. Without the flag the view's zoom is ignored
  // and the full range fills the plot.
  const struct {
    uint8_t flags;
    double xLeft, xRight;   // values at the left and right edges
    double yBottom, yTop;   // and at the bottom and top
  } cases[] = {
      {0, 1.0, 4.0, -24.0, 24.0},
      {YGraphObject::kFollowsZoomX, 1.75, 3.25, -24.0, 24.0},
      {YGraphObject::kFollowsZoomY, 1.0, 4.0, 0.0, 24.0},
      {YGraphObject::kFollowsZoomX | YGraphObject::kFollowsZoomY, 1.75, 3.25, 0.0, 24.0},
  };
  for (const auto& c : cases) {
    const MakeObject object({1.0, 4.0}, {-24.0, 24.0}, c.flags);
    YGraphMapping m;
    ASSERT_TRUE(UpdateMapping(m, object, view)) << int(c.flags);
    EXPECT_NEAR(m.XToPixel(c.xLeft), 0.0, 1e-9) << int(c.flags);
    EXPECT_NEAR(m.XToPixel(c.xRight), 999.0, 1e-9) << int(c.flags);
    EXPECT_NEAR(m.YToPixel(c.yBottom), 299.0, 1e-9) << int(c.flags);
    EXPECT_NEAR(m.YToPixel(c.yTop), 0.0, 1e-9) << int(c.flags);
    EXPECT_NEAR(m.PixelToX(m.XToPixel(2.5)), 2.5, 1e-12);
    EXPECT_NEAR(m.PixelToY(m.YToPixel(6.0)), 6.0, 1e-12);
    // Pixel rows grow downwards while values grow upwards.
    EXPECT_LT(m.yScale, 0.0);
    // The inverses come from the object's full ranges, 4 - 1 = 3 and 24 + 24 = 48, so they are the
    // same with and without zoom.
    EXPECT_DOUBLE_EQ(m.xRangeInverse, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(m.yRangeInverse, 1.0 / 48.0);
  }
  YGraphMapping m;
  EXPECT_EQ(UpdateMeterSeriesMapping(m, MakeObject({0.0, 1.0}, {0.0, 1.0}, 0), view), 299);
}

TEST(YGraphMappingTest, DegenerateRangesAndRectanglesKeepThePreviousMapping) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const YGraphView good{{0, 0, 999, 299}};
  // Each row spoils one input only, so a refusal has a single cause.
  const struct {
    YGraphObject::YRange x;
    YGraphObject::YRange y;
    YGraphView view;
  } cases[] = {
      {{2.0, 2.0}, {0.0, 1.0}, good},                      // xMin = xMax
      {{0.0, 1.0}, {5.0, 5.0}, good},                      // yMin = yMax
      {{0.0, 1.0}, {0.0, 1.0}, {{10, 0, 10, 299}}},        // left = right
      {{0.0, 1.0}, {0.0, 1.0}, {{0, 50, 999, 50}}},        // top = bottom
      {{nan, 1.0}, {0.0, 1.0}, good},
      {{0.0, 1.0}, {0.0, 1.0}, {{0, 0, 999, 299}, 0.5, 0.5, 0.0, 1.0}},  // nothing visible
  };
  for (const auto& c : cases) {
    YGraphMapping m;
    // A good mapping goes in first, so that there are real values for the refusal to leave alone.
    ASSERT_TRUE(UpdateMapping(m, MakeObject({1.0, 4.0}, {-24.0, 24.0}, YGraphObject::kFollowsZoomX), good));
    const YGraphMapping before = m;
    // The flag matters for the last row: an empty zoom window counts only for an object that
    // follows the zoom.
    EXPECT_FALSE(UpdateMapping(m, MakeObject(c.x, c.y, YGraphObject::kFollowsZoomX), c.view));
    // Both axes are compared, because one bad axis must hold back the other too: with x at {2, 2},
    // y still has the scale of -24 to 24, not of 0 to 1.
    EXPECT_EQ(m.xScale, before.xScale);
    EXPECT_EQ(m.xOffset, before.xOffset);
    EXPECT_EQ(m.yScale, before.yScale);
    EXPECT_EQ(m.yInverseScale, before.yInverseScale);
    EXPECT_EQ(m.xView.max, before.xView.max);
  }
}

}  // namespace
