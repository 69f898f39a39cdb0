// The graph colour source's base: two colours handed out as they are, alphas scaled on request.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "gui/drawers/YGraphColors.h"

TEST(YGraphColorsTest, HandsOutItsColoursAndScalesTheirAlpha) {
  YGraphColors colours(0x80112233u, 0xFF445566u);
  YColor out = 0;
  EXPECT_EQ(colours.GetFirstColor(out, 0.5f), 0x80112233u);
  EXPECT_EQ(&colours.GetSecondColor(out, 0.0f), &out);
  EXPECT_EQ(out, 0xFF445566u);
  EXPECT_FALSE(colours.IsSingleColor());
  EXPECT_TRUE(YGraphColors(0x01020304u, 0x01020304u).IsSingleColor());

  // Clamped to 0 to 255 and truncated; a NaN factor gives 0 rather than an undefined conversion.
  const struct {
    float factor;
    uint32_t first;
    uint32_t second;
  } cases[] = {
      {0.5f, 64, 127}, {1.0f, 128, 255}, {3.0f, 255, 255}, {-1.0f, 0, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {std::numeric_limits<float>::infinity(), 255, 255},
  };
  for (const auto& c : cases) {
    YGraphColors scaled(0x80112233u, 0xFF445566u);
    scaled.ScaleAlpha(c.factor);
    EXPECT_EQ(scaled.GetFirstColor(out, 0.0f), (c.first << 24) | 0x112233u) << c.factor;
    EXPECT_EQ(scaled.GetSecondColor(out, 0.0f), (c.second << 24) | 0x445566u) << c.factor;
  }
}
