// The graph colour source's base: two colours handed out as they are, alphas scaled on request.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "gui/drawers/base/YGraphColors.h"

TEST(YGraphColorsTest, HandsOutItsColoursAndScalesTheirAlpha) {
  YGraphColors colours(0x80112233u, 0xFF445566u);
  YColor out = 0;
  EXPECT_EQ(colours.GetFirstColor(out, 0.5f), 0x80112233u);
  // The address is compared because the getter returns the caller's own variable, not a reference
  // into the source.
  EXPECT_EQ(&colours.GetSecondColor(out, 0.0f), &out);
  EXPECT_EQ(out, 0xFF445566u);
  EXPECT_FALSE(colours.IsSingleColor());
  EXPECT_TRUE(YGraphColors(0x01020304u, 0x01020304u).IsSingleColor());

  // Clamped to 0 to 255 and truncated; a NaN factor gives 0 rather than an undefined conversion.
  const struct {
    float factor;
    // Expected alphas, starting from 0x80 (128) and 0xFF (255). Factor 0.5 gives 64 and 127.5, cut
    // to 127; factor 3 gives 384 and 765, both held at 255.
    uint32_t first;
    uint32_t second;
  } cases[] = {
      {0.5f, 64, 127}, {1.0f, 128, 255}, {3.0f, 255, 255}, {-1.0f, 0, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {std::numeric_limits<float>::infinity(), 255, 255},
  };
  for (const auto& c : cases) {
    // A new source for each factor, since ScaleAlpha changes the stored colours and the factors
    // would otherwise multiply up.
    YGraphColors scaled(0x80112233u, 0xFF445566u);
    scaled.ScaleAlpha(c.factor);
    EXPECT_EQ(scaled.GetFirstColor(out, 0.0f), (c.first << 24) | 0x112233u) << c.factor;
    EXPECT_EQ(scaled.GetSecondColor(out, 0.0f), (c.second << 24) | 0x445566u) << c.factor;
  }
}

TEST(YNineStopColorSourceTest, RunsThroughItsStops) {
  YNineStopColorSource source(0xC0, 0x40102030u);
  YColor out = 0;
  EXPECT_TRUE(source.IsSingleColor());
  // 0.5: s = 4.5, between stops 4 and 5 with w = 128.
  const YColor s4 = source.Stop(4);
  const YColor s5 = source.Stop(5);
  YColor expected = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    // The weights 128 and 127 add up to 255 while the shift divides by 256, so an alpha of 192 in
    // both stops blends to 191.
    expected |= ((((s5 >> shift) & 0xFFu) * 128u + ((s4 >> shift) & 0xFFu) * 127u) >> 8) << shift;
  }
  EXPECT_EQ(source.GetFirstColor(out, 0.5f), expected);
  const struct {
    float position;
    int32_t stop;
  } cases[] = {{0.0f, 0}, {-1.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1.0f / 9.0f, 1},
               {8.0f / 9.0f, 8}, {0.95f, 8}, {2.0f, 8}};
  // Position times nine picks the stop: 1/9 gives stop 1, and 0.95 gives 8.55, which stays at the
  // last stop, 8. On a stop the colour is exact, without the blend's rounding loss.
  for (const auto& c : cases) EXPECT_EQ(source.GetFirstColor(out, c.position), source.Stop(c.stop)) << c.position;
  EXPECT_EQ(source.Stop(0), 0xC0500000u);
  EXPECT_EQ(source.Stop(8), 0xC0B40AEEu);
  EXPECT_EQ(source.GetSecondColor(out, 0.3f), 0x40102030u);

  source.ScaleAlpha(0.5f);
  // 0xC0 is 192, and half of it is 96, or 0x60; the other three bytes stay.
  EXPECT_EQ(source.Stop(3), 0x60FFE600u);
  EXPECT_EQ(source.GetSecondColor(out, 0.0f), 0x40102030u);  // the base keeps its alpha
}
