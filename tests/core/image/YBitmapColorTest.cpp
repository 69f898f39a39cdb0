// The colour operations of YBitmap against a naive reference written here from the byte HSV model's
// formulas (no code shared with the library), compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "support/YImageTestSupport.h"

namespace {

// ---- naive reference ----

int R(uint32_t c) { return static_cast<int>((c >> 16) & 255); }
// Pixels are 0xAARRGGBB words. The channels come out as signed ints so that differences such as g
// - b may go negative in the hue formula.
int G(uint32_t c) { return static_cast<int>((c >> 8) & 255); }
int B(uint32_t c) { return static_cast<int>(c & 255); }
// Nothing is masked here: a channel outside 0..255 would spill into its neighbours, so callers
// clamp or scale first.
uint32_t Make(uint32_t alpha, int r, int g, int b) {
  return alpha << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}
// Takes 64 bits because the saturating contrast case multiplies by 1 << 30, which overflows an
// int.
int Clamp(int64_t v) { return static_cast<int>(std::min<int64_t>(255, std::max<int64_t>(0, v))); }

// All three run 0..255; h covers the whole colour circle in 256 steps, and v is the largest
// channel.
struct RefHSV {
  int h, s, v;
};

// Integer divisions truncate toward zero, and the library must match that exactly. Example
// 0x608040: max 128, d = 64, green leads, h = 85 + (64 - 96) * 255 / 384 = 85 - 21 = 64, s = 64 *
// 255 / 128 = 127.
RefHSV RefToHSV(uint32_t c) {
  const int r = R(c), g = G(c), b = B(c);
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // Greys leave early, black among them, so neither d nor mx is zero in the divisions below.
  if (mx == mn) return {0, 0, mx};
  const int d = mx - mn;
  int h;
  // On a tie red wins over green and green over blue: yellow takes this branch and gets hue 42.
  if (r == mx) {
    h = (g - b) * 255 / (6 * d);
  } else if (g == mx) {
    h = 85 + (b - r) * 255 / (6 * d);
  } else {
    h = 170 + (r - g) * 255 / (6 * d);
  }
  // Hue is negative when red leads and blue exceeds green; magenta gives -42, which wraps to 214.
  return {((h % 256) + 256) % 256, d * 255 / mx, mx};
}

uint32_t RefFromHSV(uint32_t alpha, int h, int s, int v) {
  if (s == 0) return Make(alpha, v, v, v);
  // Six sectors of 256 steps: h = 128 gives x = 768, sector 3, f = 0. The largest hue, 255, gives
  // 1530, still sector 5, which the default case handles.
  const int x = 6 * h, sector = x / 256, f = x % 256;
  const int p = ((255 - s) * (v + 1)) / 256;
  const int q = ((255 - ((s + 1) * f) / 256) * (v + 1)) / 256;
  const int t = ((255 - ((s + 1) * (255 - f)) / 256) * (v + 1)) / 256;
  switch (sector) {
    case 0: return Make(alpha, v, t, p);
    case 1: return Make(alpha, q, v, p);
    case 2: return Make(alpha, p, v, t);
    case 3: return Make(alpha, p, q, v);
    case 4: return Make(alpha, t, p, v);
    default: return Make(alpha, v, p, q);
  }
}

// A 16 x 16 picture of many hues, saturations, values and alphas.
YBitmap Picture() {
  YBitmap bitmap(YSize{16, 16});
  // Every channel expression stays within 0..255 as Make needs: x * 17 ends at 255 and y * 16 + x
  // / 2 at 247. Alpha runs from 255 down to 240.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      bitmap.Pixels()[y * 16 + x] = Make(static_cast<uint32_t>(255 - y), x * 17, (x * 7 + y * 29) % 256, y * 16 + x / 2);
  // Cleared so that a test can see whether the operation itself raised the flag.
  bitmap.SetChanged(false);
  return bitmap;
}

// picture with reference applied to every pixel.
YBitmap Expected(const std::function<uint32_t(uint32_t)>& reference) {
  YBitmap expected = Picture();
  // Each reference maps one old pixel to one new pixel, so replacing them in place is fine.
  for (int32_t i = 0; i < 256; ++i) expected.Pixels()[i] = reference(expected.Pixels()[i]);
  return expected;
}

// k is the contrast in 255ths and 127 the fixed point; b is added after scaling, so contrast does
// not amplify it. Value 100 with k = 382, b = 0: -27 * 382 / 255 = -40, giving 87.
uint32_t RefContrast(uint32_t c, int64_t k, int64_t b) {
  auto channel = [&](int value) { return Clamp((value - 127) * k / 255 + 127 + b); };
  return Make(c >> 24, channel(R(c)), channel(G(c)), channel(B(c)));
}

// Hue wraps while saturation and value clamp. ds counts 256ths of a relative change, so -64 keeps
// 192/256 and saturation 200 becomes 150. dh must not be negative, since the remainder could then
// be too.
uint32_t RefHSVShift(uint32_t c, int dh, int ds, int dv) {
  const RefHSV hsv = RefToHSV(c);
  return RefFromHSV(c >> 24, (hsv.h + dh) % 256, Clamp(hsv.s * (ds + 256) / 256), Clamp(hsv.v + dv));
}

uint32_t RefMix(uint32_t p, uint32_t n, int a) {
  // Full weight needs its own path: the blend below has weights that sum to 255 but divides by
  // 256, so 255 would come out as 254.
  if (a == 255) return Make(p >> 24, R(n), G(n), B(n));
  auto mix = [&](int pc, int nc) { return (pc * (255 - a) + nc * a) >> 8; };
  return Make(p >> 24, mix(R(p), R(n)), mix(G(p), G(n)), mix(B(p), B(n)));
}

}  // namespace

TEST(YBitmapTest, AdjustBrightnessContrast) {
  YBitmap bitmap = Picture();
  bitmap.AdjustBrightnessContrast(1.0, 0.0);
  // Neutral arguments still count as a change, even though every byte stays the same.
  EXPECT_TRUE(bitmap.IsChanged());
  ExpectSameImage(bitmap, Picture(), 0);

  YBitmap channels(YSize{2, 1});
  channels.Pixels()[0] = 0xFFC8C8C8u;
  channels.Pixels()[1] = 0x20646464u;
  channels.AdjustBrightnessContrast(2.0, 0.0);
  EXPECT_EQ(channels.Pixels()[0], 0xFFFFFFFFu);  // 200 -> 273 -> 255
  EXPECT_EQ(channels.Pixels()[1], 0x20494949u);  // 100 -> 73

  // k and b are the arguments times 255, rounded half to even; 0.5 gives 127.5 and so 128. The k
  // of the 1e300 row is not used, because the loop picks another reference for it.
  struct Case {
    double contrast, brightness;
    int64_t k, b;
  };
  // 1.5 x 255 = 382.5 rounds to the even 382; 0.1 x 255 = 25.5 to 26.
  const Case cases[] = {{1.5, 0.0, 382, 0}, {0.5, 0.1, 128, 26}, {-1.0, -0.2, -255, -51}, {1e300, 0.0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.contrast << " " << c.brightness);
    // Started afresh each round, since the operations would otherwise pile up.
    bitmap = Picture();
    bitmap.AdjustBrightnessContrast(c.contrast, c.brightness);
    if (c.contrast < 1e100) {
      ExpectSameImage(bitmap, Expected([&](uint32_t p) { return RefContrast(p, c.k, c.b); }), 0);
    } else {
      // Saturates: every channel below 127 goes to 0, above to 255, 127 stays.
      ExpectSameImage(bitmap, Expected([](uint32_t p) { return RefContrast(p, 1 << 30, 0); }), 0);
    }
  }
}

TEST(YBitmapTest, AdjustHSV) {
  YBitmap bitmap = Picture();
  bitmap.AdjustHSV(0.0, 0.0, 0.0);
  EXPECT_TRUE(bitmap.IsChanged());
  // A trip through byte HSV is lossy: the picture's pixel (2, 0), RGB 34, 14, 1, would return as
  // 34, 13, 1. An exact match therefore needs the neutral call to leave pixels unconverted.
  ExpectSameImage(bitmap, Picture(), 0);

  // 0.5 x 255 = 127.5 rounds to 128: red turns to cyan, green to a violet, grey stays.
  YBitmap hues(YSize{3, 1});
  hues.Pixels()[0] = 0xFFFF0000u;
  hues.Pixels()[1] = 0xFF00FF00u;
  hues.Pixels()[2] = 0x80404040u;
  hues.AdjustHSV(0.5, 0.0, 0.0);
  EXPECT_EQ(hues.Pixels()[0], 0xFF00FFFFu);
  // Green has hue 85, and 85 + 128 = 213 gives x = 1278, sector 4, f = 254. There t is 254, hence
  // FE and not FF in red.
  EXPECT_EQ(hues.Pixels()[1], 0xFFFE00FFu);
  EXPECT_EQ(hues.Pixels()[2], 0x80404040u);

  // The bitmap still equals Picture() after the neutral call, so the same expected image serves.
  // The arguments become 128, -64 and 26.
  bitmap.AdjustHSV(0.5, -0.25, 0.1);
  ExpectSameImage(bitmap, Expected([](uint32_t p) { return RefHSVShift(p, 128, -64, 26); }), 0);
}

TEST(YBitmapTest, ChangeSaturationAndInversions) {
  struct Case {
    const char* name;
    std::function<void(YBitmap&)> operation;
    std::function<uint32_t(uint32_t)> reference;
  };
  const Case cases[] = {
      {"ChangeSaturation", [](YBitmap& b) { b.ChangeSaturation(10, 0.5f); },
       [](uint32_t p) {
         const RefHSV hsv = RefToHSV(p);
         // The product is cut to an int before 10 is added: saturation 127 gives 63.5, then 63,
         // then 73.
         return RefFromHSV(p >> 24, hsv.h, Clamp(10 + static_cast<int>(static_cast<float>(hsv.s) * 0.5f)), hsv.v);
       }},
      {"InvertBrightness", [](YBitmap& b) { b.InvertBrightness(); },
       [](uint32_t p) {
         // Value v becomes 255 - v and the channels shrink or grow in proportion: 200, 100, 50
         // turns into 55, 27, 13. Black has no proportions to scale and would divide by zero, so
         // it maps to white.
         const int v = std::max({R(p), G(p), B(p)});
         if (v == 0) return Make(p >> 24, 255, 255, 255);
         return Make(p >> 24, R(p) * (255 - v) / v, G(p) * (255 - v) / v, B(p) * (255 - v) / v);
       }},
      {"InvertColors", [](YBitmap& b) { b.InvertColors(); },
       [](uint32_t p) { return Make(p >> 24, 255 - R(p), 255 - G(p), 255 - B(p)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap bitmap = Picture();
    c.operation(bitmap);
    EXPECT_TRUE(bitmap.IsChanged());
    ExpectSameImage(bitmap, Expected(c.reference), 0);
  }

  YBitmap known(YSize{3, 1});
  known.Pixels()[0] = 0xFF000000u;
  known.Pixels()[1] = 0x80FFFFFFu;
  known.Pixels()[2] = 0xFFFF0000u;
  known.InvertBrightness();
  EXPECT_EQ(known.Pixels()[0], 0xFFFFFFFFu);
  EXPECT_EQ(known.Pixels()[1], 0x80000000u);
  // Pure red has v = 255 just like white, so it also ends black.
  EXPECT_EQ(known.Pixels()[2], 0xFF000000u);
}

TEST(YBitmapTest, ApplyColorAdjustment) {
  struct Case {
    const char* name;
    YColorAdjustment adjustment;
    std::function<uint32_t(uint32_t)> reference;
  };
  // ColorizeEnable keeps its default here, and the contrast of 2.0 is expected to do nothing.
  YColorAdjustment disabled;
  disabled.AdjustContrast = 2.0;
  YColorAdjustment transparentContrast;
  transparentContrast.ColorizeEnable = true;
  // Alpha 0 gives the colour no weight, yet the contrast must still be applied.
  transparentContrast.Colorize = 0x00000000u;
  transparentContrast.AdjustContrast = 1.5;
  YColorAdjustment hueOnly;  // colour 0xC00000C0: hue 170, mixed three quarters in
  hueOnly.ColorizeEnable = true;
  hueOnly.Colorize = 0xC00000C0u;
  // The copy brings ColorizeEnable along; alpha 0xFF then makes the mix a full replacement.
  YColorAdjustment saturationFromColour = hueOnly;
  saturationFromColour.Colorize = 0xFF608040u;  // hue 64, saturation 127
  saturationFromColour.ColorizeSaturation = true;
  saturationFromColour.AdjustBrightness = -0.1;
  saturationFromColour.AdjustHue = 0.25;
  const Case cases[] = {
      {"disabled", disabled, [](uint32_t p) { return p; }},
      {"transparent colour with contrast", transparentContrast, [](uint32_t p) { return RefContrast(p, 382, 0); }},
      {"hue of the colour", hueOnly,
       [](uint32_t p) {
         // Only the hue comes from the colour; saturation and value stay the pixel's own, and the
         // colour's alpha 0xC0 is the mix weight.
         const RefHSV hsv = RefToHSV(p);
         return RefMix(p, RefFromHSV(0, 170, hsv.s, hsv.v), 0xC0);
       }},
      {"saturation of the colour, then brightness and hue", saturationFromColour,
       [](uint32_t p) {
         const uint32_t n = RefFromHSV(0, 64, 127, std::max({R(p), G(p), B(p)}));
         // The order matters because brightness clamps at 0 before the hue turns. -0.1 becomes
         // -25.5 and rounds to the even -26, 0.25 becomes 64, and factor 255 is neutral contrast.
         return RefHSVShift(RefContrast(RefMix(p, n, 255), 255, -26), 64, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap bitmap = Picture();
    bitmap.ApplyColorAdjustment(c.adjustment);
    ExpectSameImage(bitmap, Expected(c.reference), 0);
  }
}

TEST(YBitmapTest, ColourOperationsOnAPalettedBitmapChangeThePaletteOnly) {
  YBitmap bitmap;
  bitmap.SetSizePaletted(YSize{16, 16});
  const YBitmap picture = Picture();
  // The picture's 256 pixels fill the palette exactly. Reversed indices never equal their
  // position, so a rewritten index shows up.
  for (int32_t i = 0; i < 256; ++i) {
    bitmap.Palette()[i] = picture.Pixels()[i];
    bitmap.Indices()[i] = static_cast<uint8_t>(255 - i);
  }
  YColorAdjustment adjustment;
  adjustment.ColorizeEnable = true;
  adjustment.Colorize = 0xFF0000C0u;
  adjustment.ColorizeBrightness = true;
  adjustment.AdjustContrast = 1.5;
  bitmap.ApplyColorAdjustment(adjustment);
  bitmap.InvertColors();

  YBitmap expected = Picture();
  expected.ApplyColorAdjustment(adjustment);  // the 32-bit form is checked against the reference above
  expected.InvertColors();
  ASSERT_TRUE(bitmap.IsPaletted());
  for (int32_t i = 0; i < 256; ++i) {
    EXPECT_EQ(bitmap.Palette()[i], expected.Pixels()[i]) << i;
    EXPECT_EQ(bitmap.Indices()[i], 255 - i);
  }
}
