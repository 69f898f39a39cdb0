// The shape pixel operators and the rectangle fill's inline loops against the reference, the draw
// modes' edge cases and the mode names.
#include <gtest/gtest.h>

#include <random>

#include "core/image/YBitmap.h"
#include "core/system/YColorConversion.h"
#include "core/text/YKeywordSet.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YShapeReference.h"

namespace {

using shape_test::GridPixel;
using shape_test::RefFill;
using shape_test::RefPaint;

using PaintFn = void (*)(const YColor&, YBitmap&, int32_t, int32_t, uint8_t) noexcept;

// The named operator of each mode; Copy (12) has none.
PaintFn Operator(int mode) {
  static const PaintFn table[27] = {
      nullptr,
      PaintPixelAlphaBlend,
      PaintPixelCombine,
      PaintPixelModulate,
      PaintPixelScreen,
      PaintPixelModulateScreen,
      PaintPixelScreenModulate,
      PaintPixelColor,
      PaintPixelColorWithSaturation,
      PaintPixelColorMulSaturation,
      PaintPixelCopyS,
      PaintPixelCopyV,
      nullptr,
      PaintPixelOverlay,
      PaintPixelInvert,
      PaintPixelAdd,
      PaintPixelSubtract,
      PaintPixelAverage,
      PaintPixelMin,
      PaintPixelMax,
      PaintPixelLighten,
      PaintPixelDarken,
      PaintPixelDifference,
      PaintPixelIncContrast,
      PaintPixelDecContrast,
      PaintPixelLightenByContrast,
      PaintPixelDarkenByContrast,
  };
  return mode >= 0 && mode <= 26 ? table[mode] : nullptr;
}

// One pixel through the mode's operator (Copy through the inline arithmetic the loops use).
uint32_t ThroughOperator(int mode, uint32_t colour, uint32_t dest, int coverage) {
  if (mode == kDrawCopy) {
    return BlitOperator<kDrawCopy>(colour, dest, static_cast<int32_t>((((colour >> 24) + 1) * coverage) >> 8));
  }
  static YBitmap pixel(YSize{1, 1});
  pixel.Pixels()[0] = dest;
  Operator(mode)(colour, pixel, 0, 0, static_cast<uint8_t>(coverage));
  return pixel.Pixels()[0];
}

// The destinations through the drawer's FillRectangle as a 1 x N strip.
std::vector<uint32_t> ThroughFill(int mode, uint32_t colour, const std::vector<uint32_t>& dests) {
  YBitmap strip(YSize{static_cast<int32_t>(dests.size()), 1});
  std::copy(dests.begin(), dests.end(), strip.Pixels());
  YDrawerToYBitmap drawer(strip);
  drawer.FillRectangle({0, 0, static_cast<int32_t>(dests.size()) - 1, 0}, colour, mode);
  return std::vector<uint32_t>(strip.Pixels(), strip.Pixels() + dests.size());
}

// 36 grid pixels: every value in the alpha byte against six channel patterns.
std::vector<uint32_t> GridSample() {
  std::vector<uint32_t> sample;
  for (int64_t i = 0; i < 36; ++i) sample.push_back(GridPixel(i * 37));
  return sample;
}

}  // namespace

TEST(YShapeOperatorTest, GridPixelsAtEveryCoverage) {
  const std::vector<uint32_t> grid = GridSample();
  for (int mode = 1; mode <= 26; ++mode) {
    int failures = 0;
    for (uint32_t colour : grid) {
      for (uint32_t dest : grid) {
        for (int coverage = 0; coverage < 256 && failures < 3; ++coverage) {
          const uint32_t got = ThroughOperator(mode, colour, dest, coverage);
          const uint32_t want = RefPaint(mode, colour, dest, coverage);
          if (got != want) {
            ++failures;
            ADD_FAILURE() << "mode " << mode << " colour " << std::hex << colour << " dest " << dest << std::dec
                          << " coverage " << coverage << ": " << std::hex << got << " != " << want;
          }
        }
      }
      const std::vector<uint32_t> filled = ThroughFill(mode, colour, grid);
      for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_EQ(filled[i], RefFill(mode, colour, grid[i], 255))
            << "fill mode " << mode << " colour " << std::hex << colour << " dest " << grid[i];
      }
    }
  }
}

TEST(YShapeOperatorTest, RandomCases) {
  constexpr int kCases = 1 << 18;
  constexpr int kStrip = 256;
  std::mt19937 random(2026);
  for (int mode = 1; mode <= 26; ++mode) {
    int failures = 0;
    for (int i = 0; i < kCases && failures < 3; ++i) {
      const uint32_t colour = random(), dest = random();
      const int coverage = static_cast<int>(random() & 255);
      const uint32_t got = ThroughOperator(mode, colour, dest, coverage);
      const uint32_t want = RefPaint(mode, colour, dest, coverage);
      if (got != want) {
        ++failures;
        ADD_FAILURE() << "mode " << mode << " colour " << std::hex << colour << " dest " << dest << std::dec
                      << " coverage " << coverage;
      }
    }
    // The fill's loops at full coverage: kCases destinations in strips of one colour each.
    std::vector<uint32_t> dests(kStrip);
    for (int strip = 0; strip < kCases / kStrip && failures < 3; ++strip) {
      const uint32_t colour = random();
      for (uint32_t& d : dests) d = random();
      const std::vector<uint32_t> filled = ThroughFill(mode, colour, dests);
      for (int i = 0; i < kStrip; ++i) {
        if (filled[i] != RefFill(mode, colour, dests[i], 255)) {
          ++failures;
          ADD_FAILURE() << "fill mode " << mode << " colour " << std::hex << colour << " dest " << dests[i];
          break;
        }
      }
    }
  }
}

TEST(YShapeOperatorTest, EdgeCases) {
  const struct {
    int mode;
    uint32_t colour, dest;
    int coverage;
    uint32_t expected;
  } cases[] = {
      {0, 0xFF102030u, 0x40C0C0C0u, 255, 0x40C0C0C0u},   // None draws nothing
      {27, 0xFF102030u, 0x40C0C0C0u, 255, 0x40C0C0C0u},  // nor does a mode past the last
      {1, 0xFF102030u, 0x40C0C0C0u, 255, 0x40102030u},   // opaque: the colour, destination alpha kept
      {1, 0xFFC8C8C8u, 0x37646464u, 128, 0x37959595u},   // weight 128: (100 x 127 + 200 x 128) >> 8
      {12, 0x00C85A14u, 0xFF010203u, 255, 0x00C85A14u},  // Copy at alpha 0 still writes
      {13, 0x00C85A14u, 0x00010203u, 255, 0x00C85A14u},  // Overlay on a transparent pixel
      {17, 0x00C85A14u, 0x00010203u, 77, 0x00C85A14u},   // Average on a transparent pixel
      {13, 0x00C85A14u, 0x01010203u, 255, 0x01010203u},
      {2, 0xFFC9C9C9u, 0xFF7F7F7Fu, 255, 0xFFC8C8C8u},   // Combine at 127: the multiply branch
      {2, 0xFFC9C9C9u, 0xFF808080u, 255, 0xFFC9C9C9u},   // at 128: the screen branch
      {5, 0xFFC8C8C8u, 0xFF000000u, 255, 0xFF000000u},   // ModulateScreen over 0: the multiply
      {5, 0xFFC8C8C8u, 0xFFFFFFFFu, 255, 0xFFFFFFFFu},   // over 255: the screen
      {6, 0xFFC8C8C8u, 0xFF000000u, 255, 0xFFC8C8C8u},   // ScreenModulate over 0: the screen
      {6, 0xFFC8C8C8u, 0xFFFFFFFFu, 255, 0xFFC8C8C8u},   // over 255: the multiply
      {7, 0xFFFF0000u, 0xFF808080u, 255, 0xFF808080u},   // Color over grey stays grey
      {11, 0xFF0000C8u, 0xFF400000u, 255, 0xFFC80000u},  // CopyV takes only the colour's value
      {13, 0x64FF8040u, 0x00123456u, 255, 0x64FF8040u},  // Overlay at weight 100 onto alpha 0
      {13, 0x64FF8040u, 0x64FF8040u, 255, 0xC8FE7F3Fu},  // and again: alpha 200
      {15, 0xFFC8C8C8u, 0xFF646464u, 255, 0xFFFFFFFFu},  // Add saturates
      {15, 0xFF323232u, 0xFF646464u, 255, 0xFF969696u},  // and adds ((s + 1) x 255) >> 8 = s
      {16, 0xFFC8C8C8u, 0xFF646464u, 255, 0xFF000000u},  // Subtract floors
      {16, 0xFF323232u, 0xFF646464u, 255, 0xFF323232u},
      {20, 0xFF1E140Au, 0xFF000000u, 255, 0xFF1E1E1Eu},  // Lighten on black: a grey
      {20, 0xFF1E140Au, 0xFF000000u, 128, 0xFF0F0F0Fu},
      {21, 0xFF1E140Au, 0xFF000000u, 255, 0xFF000000u},  // Darken on black stays black
      {22, 0xFF323232u, 0xFF505050u, 255, 0xFF000000u},  // Difference with s < d
      {23, 0xFFFFFFFFu, 0xFF8C8C8Cu, 255, 0xFF8C8C8Cu},  // IncContrast s 255 at w 255: unchanged
      {23, 0xFFFFFFFFu, 0xFF8C8C00u, 128, 0xFF8B8B00u},  // at w 128 non-zero channels drop by one
      {23, 0xFF000000u, 0xFF878778u, 255, 0xFFFFFF08u},  // s 0: 135 to 255, 120 to 8
      {24, 0xFF000000u, 0xFF00C8FFu, 255, 0xFF7F7F7Fu},  // DecContrast s 0: flat 127
      {25, 0xFFFFFFFFu, 0xFF0064C8u, 255, 0xFFFFFFFFu},  // LightenByContrast s 255
      {26, 0xFF000000u, 0xFF0064C8u, 255, 0xFF000000u},  // DarkenByContrast s 0
      // The same rules as the rounded shapes state them.
      {20, 0xFFFFFFFFu, 0xFF28140Au, 255, 0xFFFF7F3Fu},
      {24, 0xFF808080u, 0xFF646464u, 255, 0xFF727272u},  // 100, s 128: 114 (truncated, not floored)
      {25, 0xFF7F7F7Fu, 0xFF646464u, 255, 0xFFC7C7C7u},  // 199
      {25, 0xFF7F7F7Fu, 0xFF646464u, 128, 0xFF858585u},  // 133
      {26, 0xFF808080u, 0xFFC8C8C8u, 255, 0xFF919191u},  // 145
      {26, 0xFF808080u, 0xFF646464u, 255, 0xFF000000u},
      {14, 0xFF000000u, 0xFF646464u, 128, 0xFF7F7F7Fu},  // Invert at 128: 100 to 127
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " colour " << std::hex << c.colour << " dest "
                                      << c.dest << std::dec << " coverage " << c.coverage);
    EXPECT_EQ(RefPaint(c.mode, c.colour, c.dest, c.coverage), c.expected);
    if (IsDrawingMode(c.mode)) {
      EXPECT_EQ(ThroughOperator(c.mode, c.colour, c.dest, c.coverage), c.expected);
    }
    if (c.coverage == 255) {
      EXPECT_EQ(ThroughFill(c.mode, c.colour, {c.dest})[0], RefFill(c.mode, c.colour, c.dest, 255));
    }
  }
}

TEST(YShapeOperatorTest, ColourAlphaZeroChangesOnlyCopyOverlayAndAverage) {
  const uint32_t colour = 0x00C85A14u;
  for (int mode = 1; mode <= 26; ++mode) {
    for (uint32_t dest : {0x00102030u, 0x80102030u}) {
      for (int coverage : {128, 255}) {
        const bool replaced = mode == kDrawCopy || ((mode == kDrawOverlay || mode == kDrawAverage) && dest >> 24 == 0);
        EXPECT_EQ(ThroughOperator(mode, colour, dest, coverage), replaced ? colour : dest)
            << "mode " << mode << " dest " << std::hex << dest;
      }
    }
  }
}

TEST(YShapeOperatorTest, BlitOperatorsAtCallAlphaEnds) {
  using BlitFn = void (*)(const YColor&, YBitmap&, int32_t, int32_t, YColor&) noexcept;
  const struct {
    int mode;
    BlitFn fn;
  } operators[] = {
      {2, BlitPixelCombine},        {4, BlitPixelScreen},
      {5, BlitPixelModulateScreen}, {6, BlitPixelScreenModulate},
      {7, BlitPixelColor},          {8, BlitPixelColorWithSaturation},
      {9, BlitPixelColorMulSaturation},
  };
  const uint32_t dest = 0x9A4080C0u, source = 0xFF20A0E0u;
  for (const auto& o : operators) {
    YBitmap pixel(YSize{1, 1});
    pixel.Pixels()[0] = dest;
    YColor copy = source;
    o.fn(0xFF000000u, pixel, 0, 0, copy);  // weight 255
    EXPECT_EQ(pixel.Pixels()[0], blit_test::RefBlend(o.mode, source, dest, 255)) << o.mode;
    EXPECT_EQ(copy, source) << o.mode;
    pixel.Pixels()[0] = dest;
    copy = source;
    o.fn(0x00FFFFFFu, pixel, 0, 0, copy);  // weight 0
    EXPECT_EQ(pixel.Pixels()[0], dest) << o.mode;
    EXPECT_EQ(copy, source & 0xFFFFFFu) << o.mode;
  }
}

TEST(YShapeOperatorTest, HSVConversionsPinned) {
  const struct {
    uint32_t rgb;
    uint8_t h, s, v;
  } forward[] = {
      {0xFF00FF00u, 85, 255, 255},  // pure green
      {0xFFFF0000u, 0, 255, 255},
      {0xFF0000FFu, 170, 255, 255},
      {0xFF808080u, 0, 0, 128},
      {0xFFFF00FFu, 214, 255, 255},  // magenta: the red case wraps below 0
      {0xFF402010u, 14, 191, 64},
  };
  for (const auto& c : forward) {
    uint8_t h = 0, s = 0, v = 0;
    ConvertRGBToHSV(c.rgb, h, s, v);
    EXPECT_EQ(h, c.h) << std::hex << c.rgb;
    EXPECT_EQ(s, c.s) << std::hex << c.rgb;
    EXPECT_EQ(v, c.v) << std::hex << c.rgb;
  }
  // Pure green back from (85, 255, 255) keeps one unit of red; the alpha byte stays.
  uint32_t back = 0x12000000u;
  ConvertHSVToRGB(back, 85, 255, 255);
  EXPECT_EQ(back, 0x1201FF00u);
  ConvertHSVToRGB(back, 0, 0, 77);
  EXPECT_EQ(back, 0x124D4D4Du);
}

TEST(YShapeOperatorTest, ModeNames) {
  const struct {
    const char* text;
    int32_t mode;
  } cases[] = {{"alphablend", 1}, {"DarkenByContrast", 26}, {"None", 0}, {"COPY", 12}, {"Copy2", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(DrawModeNames().Find(YString(c.text)), c.mode) << c.text;
  EXPECT_STREQ(DrawModeNames().Key(kDrawColorMulSaturation), "ColorMulSaturation");
}
