/*
 * Checks the blend arithmetic on single pixels, first with results worked out by hand and then
 * against the reference RefBlend. Most tests go through ApplyPixel, which picks the operator for a
 * run-time mode and passes the weight in directly, so no alpha scaling is involved. The last test
 * calls the named operators on a small bitmap instead, where the weight has to be derived from
 * alpha bytes before the same reference applies.
 */
#include "gui/drawers/software/YBlitOperators.h"

#include <gtest/gtest.h>

#include <random>

#include "core/image/YBitmap.h"
#include "gui/drawers/YBlitReference.h"

namespace {

// WithDrawMode turns the run-time mode into the constant m.value, which the template argument
// needs. For a mode it does not run, the result stays 0.
uint32_t ApplyPixel(YDrawMode mode, uint32_t s, uint32_t d, int w) {
  uint32_t out = 0;
  WithDrawMode(mode, [&](auto m) { out = BlitOperator<m.value>(s, d, w); });
  return out;
}

// One channel through the mode's operator: s and d in all three channels, destination alpha 200.
int Apply(YDrawMode mode, int s, int d, int w = 255) {
  // The multiplication copies the value into the three colour bytes: 200 (0xC8) becomes
  // 0x00C8C8C8. The alpha byte stays 0, which is harmless because the weight is a separate
  // argument.
  const uint32_t grey = static_cast<uint32_t>(s) * 0x010101u;
  const uint32_t dest = 0xC8000000u | static_cast<uint32_t>(d) * 0x010101u;
  // Reads bits 16 to 23 only; the other two channels are not looked at here.
  return static_cast<int>((ApplyPixel(mode, grey, dest, w) >> 16) & 255);
}

}  // namespace

TEST(YBlitOperatorTest, TableCases) {
  const struct {
    YDrawMode mode;
    int s, d, w, expected;
  } cases[] = {
      {kDrawAlphaBlend, 200, 100, 128, 149},  // w = ((255 + 1) x 128) >> 8
      {kDrawAlphaBlend, 255, 255, 128, 254},  // the mix divides by 256
      {kDrawCombine, 200, 64, 255, 100},
      {kDrawCombine, 100, 200, 255, 188},
      {kDrawModulateScreen, 200, 100, 255, 133},
      {kDrawScreenModulate, 200, 100, 255, 164},
      {kDrawDifference, 50, 80, 255, 0},  // floored, not the absolute difference
      {kDrawIncContrast, 255, 140, 255, 140},
      {kDrawIncContrast, 0, 140, 255, 255},
      {kDrawIncContrast, 0, 100, 255, 0},
      {kDrawDecContrast, 0, 200, 255, 127},
      {kDrawDecContrast, 100, 50, 255, 97},
      {kDrawLightenByContrast, 128, 100, 255, 200},
      {kDrawDarkenByContrast, 128, 100, 255, 0},
      {kDrawAdd, 100, 50, 0, 50},
      {kDrawSubtract, 255, 10, 255, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Apply(c.mode, c.s, c.d, c.w), c.expected) << "mode " << c.mode << " s " << c.s << " d " << c.d;
  }
}

TEST(YBlitOperatorTest, AlphaBlendKeepsDestinationAlpha) {
  // Each channel is (100 x 127 + 200 x 128) >> 8 = 149, or 0x95, while the top byte 0x37 comes
  // through unchanged.
  EXPECT_EQ(ApplyPixel(kDrawAlphaBlend, 0xFFC8C8C8u, 0x37646464u, 128), 0x37959595u);
}

TEST(YBlitOperatorTest, LightenAndDarkenKeepTheHue) {
  // Black lightened by (10, 20, 30) becomes the grey of the largest source channel.
  EXPECT_EQ(ApplyPixel(kDrawLighten, 0xFF0A141Eu, 0xFF000000u, 255), 0xFF1E1E1Eu);
  // A white source darkens nothing.
  for (uint32_t d : {0xFF123456u, 0x80FFFFFFu, 0x00000000u, 0xFF00FF01u}) {
    EXPECT_EQ(ApplyPixel(kDrawDarken, 0xFFFFFFFFu, d, 255), d);
  }
}

TEST(YBlitOperatorTest, ModesOutsideTheRangeAreNotRun) {
  for (YDrawMode mode : {-1, 0, 27, 1000}) {
    bool ran = false;
    // Both signs of refusal are checked: the false result and the body left uncalled.
    EXPECT_FALSE(WithDrawMode(mode, [&](auto) { ran = true; }));
    EXPECT_FALSE(ran);
  }
}

// Every mode at random pixels and weights (the ends 0 and 255 often) against the table written out.
TEST(YBlitOperatorTest, EveryModeMatchesTheTable) {
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937 random(89);
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (int i = 0; i < 4000; ++i) {
      const uint32_t s = random();
      uint32_t d = random();
      if (i % 5 == 0) d &= 0x00FFFFFFu;  // transparent destinations for Overlay and Average
      const int pick = static_cast<int>(random() % 4);
      // About a quarter of the cases get weight 0 and a quarter 255; the rest draw from the whole
      // range, which alone would hit each end only once in 256.
      const int w = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<int>(random() % 256);
      ASSERT_EQ(ApplyPixel(mode, s, d, w), blit_test::RefBlend(mode, s, d, w))
          << "mode " << mode << std::hex << " s " << s << " d " << d << std::dec << " w " << w;
    }
  }
}

// The named operators compute the weight from the alpha bytes and write the table's row.
TEST(YBlitOperatorTest, NamedOperators) {
  YBitmap target;
  // Two pixels, so that the blits write at x = 1 and the paints at x = 0, and a wrong column shows
  // up.
  target.SetSize(2, 1);
  const uint32_t dest = 0x80336699u;
  const uint32_t call = 0x80FFFFFFu;
  const uint32_t source = 0xC0A05020u;
  // (193 x 128) >> 8 = 96. The + 1 lets a full source alpha of 255 pass the other factor through
  // unchanged.
  const int blitW = ((0xC0 + 1) * 0x80) >> 8;
  using Blit = void (*)(const YColor&, YBitmap&, int32_t, int32_t, YColor&) noexcept;
  const struct {
    Blit op;
    YDrawMode mode;
  } blits[] = {{BlitPixelCombine, 2},          {BlitPixelScreen, 4},       {BlitPixelModulateScreen, 5},
               {BlitPixelScreenModulate, 6},   {BlitPixelColor, 7},        {BlitPixelColorWithSaturation, 8},
               {BlitPixelColorMulSaturation, 9}};
  for (const auto& b : blits) {
    target.Pixels()[1] = dest;
    // The operator takes this colour by reference and replaces its alpha byte with the weight, so
    // each round needs a fresh copy.
    YColor s = source;
    b.op(call, target, 1, 0, s);
    EXPECT_EQ(s >> 24, static_cast<uint32_t>(blitW));
    EXPECT_EQ(target.Pixels()[1], blit_test::RefBlend(b.mode, source, dest, blitW)) << "mode " << b.mode;
  }
  using Paint = void (*)(const YColor&, YBitmap&, int32_t, int32_t, uint8_t) noexcept;
  const struct {
    Paint op;
    YDrawMode mode;
  } paints[] = {{PaintPixelCombine, 2},         {PaintPixelScreen, 4},           {PaintPixelModulateScreen, 5},
                {PaintPixelScreenModulate, 6},  {PaintPixelColor, 7},            {PaintPixelColorWithSaturation, 8},
                {PaintPixelColorMulSaturation, 9}, {PaintPixelIncContrast, 23}};
  // The coverage 77 takes the place of the call's alpha: (193 x 77) >> 8 = 58.
  const int paintW = ((0xC0 + 1) * 77) >> 8;
  for (const auto& p : paints) {
    target.Pixels()[0] = dest;
    p.op(source, target, 0, 0, 77);
    EXPECT_EQ(target.Pixels()[0], blit_test::RefBlend(p.mode, source, dest, paintW)) << "mode " << p.mode;
  }
  for (YDrawMode mode : {kDrawCopyS, kDrawCopyV}) {
    YColor d = dest;
    // These two take the weight straight from the colour's alpha byte, here 0x5A, with no scaling.
    // They change d in place and return its lowest byte.
    YColor colour = (source & 0x00FFFFFFu) | 0x5A000000u;
    const uint8_t blue = mode == kDrawCopyS ? MixPixelCopyS(d, colour) : MixPixelCopyV(d, colour);
    EXPECT_EQ(d, blit_test::RefBlend(mode, source, dest, 0x5A));
    EXPECT_EQ(blue, d & 255);
  }
}
