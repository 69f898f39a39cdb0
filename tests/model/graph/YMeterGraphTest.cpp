// The meter graph's bar and line inside its panel's area, per direction, against hand-computed
// rectangles.
#include "model/graph/YMeterGraph.h"

#include <gtest/gtest.h>

#include "model/parameters/YParameter.h"

namespace {

struct Rect {
  int32_t l, t, r, b;
};
bool Same(const YRect& a, const Rect& b) { return a.left == b.l && a.top == b.t && a.right == b.r && a.bottom == b.b; }

TEST(YMeterGraphTest, TheBarGrowsFromItsFixedEndWithTheLineAtItsMovingEnd) {
  struct Case {
    bool down;
    bool horizontal;
    double value;
    int32_t lineSize;
    Rect bar;
    Rect line;  // l > r: none
  };
  // Area 10 x 100 (vertical) or 100 x 10 (horizontal) at (0, 0).
  const Case cases[] = {
      {false, false, 0.5, 0, {0, 50, 9, 99}, {0, 0, -1, -1}},
      {false, false, 0.5, 2, {0, 49, 9, 99}, {0, 49, 9, 50}},  // 2 + round(0.5 * 98) = 51 rows
      {true, false, 0.5, 2, {0, 0, 9, 50}, {0, 49, 9, 50}},
      {false, true, 1.0, 4, {0, 0, 99, 9}, {96, 0, 99, 9}},
      {true, true, 0.25, 0, {75, 0, 99, 9}, {0, 0, -1, -1}},
      {false, false, 0.0, 3, {0, 97, 9, 99}, {0, 97, 9, 99}},  // an empty meter still shows its line
  };
  YRangeParameterOf<> value;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.down << c.horizontal << " " << c.value << " " << c.lineSize);
    value.GetSetting()->SetNormalized(c.value);
    YMeterGraph meter(c.down, c.horizontal);
    meter.SetSource(&value);
    const YRect area = c.horizontal ? YRect{0, 0, 99, 9} : YRect{0, 0, 9, 99};
    EXPECT_TRUE(Same(meter.GetBarRect(area, c.lineSize), c.bar));
    const YRect line = meter.GetLineRect(area, c.lineSize);
    if (c.line.l > c.line.r) EXPECT_TRUE(line.IsEmpty());
    else EXPECT_TRUE(Same(line, c.line));
  }
  // No source: an empty meter.
  YMeterGraph none;
  EXPECT_EQ(none.GetShownValue(), 0.0);
  EXPECT_TRUE(none.GetBarRect({0, 0, 9, 99}, 0).IsEmpty());
}

}  // namespace
