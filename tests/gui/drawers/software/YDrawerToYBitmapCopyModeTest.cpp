// The bitmap drawer's AlphaBlend blits (plain and stretched, every sampling) against the blend rule
// written out here, and its Copy-mode text. With CORVANE_LINE_PREVIEW_PNG set, the text and the
// anti-aliased lines (drawer, bitmap and mask forms) are also written to that file for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/image/YStretchMapping.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "gui/drawers/YBlitReference.h"
#include "gui/drawers/software/YBitmapStretchBlit.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YImageTestSupport.h"
#include "support/YRobotoTestFont.h"

namespace copy_mode_test {

using blit_test::Snapshot;

// Source over target at c = ((source alpha + 1) x global alpha) >> 8: c = 0 keeps the target, 255
// takes the source's blue, green and red, else each mixes (t x (255 - c) + s x c) >> 8; the
// target's alpha byte is never written.
uint32_t AlphaBlendRule(uint32_t target, uint32_t source, uint32_t global) {
  const uint32_t c = (((source >> 24) + 1) * global) >> 8;
  if (c == 0) return target;
  if (c == 255) return (target & 0xFF000000u) | (source & 0xFFFFFFu);
  uint32_t out = target & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t t = (target >> shift) & 255, s = (source >> shift) & 255;
    out |= ((t * (255 - c) + s * c) >> 8) << shift;
  }
  return out;
}

TEST(YDrawerToYBitmapTest, AlphaBlendBitBltFollowsTheBlendRuleOverTheWholeAlphaGrid) {
  // Source alpha along the row, global alpha per call: all 256 x 256 pairs.
  YBitmap source(YSize{256, 1}), target(YSize{256, 1});
  for (uint32_t a = 0; a < 256; ++a) source.Pixels()[a] = a << 24 | 0xE0 << 16 | 0x31 << 8 | 0x7B;
  YDrawerToYBitmap drawer(target);
  for (uint32_t global = 0; global < 256; ++global) {
    target.Fill(0x5A2C90D4u);
    drawer.BitBlt({0, 0, 255, 0}, &source, {0, 0}, static_cast<uint8_t>(global), kDrawAlphaBlend);
    for (uint32_t a = 0; a < 256; ++a) {
      ASSERT_EQ(target.Pixels()[a], AlphaBlendRule(0x5A2C90D4u, source.Pixels()[a], global))
          << "source alpha " << a << ", global alpha " << global;
    }
  }
  // Global alpha 255: opaque source pixels are copied exactly (the target's alpha kept), transparent
  // ones leave the target alone.
  std::mt19937 random(33156);
  YBitmap mixed(YSize{16, 16}), under(YSize{16, 16});
  for (int i = 0; i < 256; ++i) mixed.Pixels()[i] = (random() & 0xFFFFFFu) | (i % 2 == 0 ? 0xFF000000u : 0u);
  blit_test::FillRandom(under, random);
  const std::vector<uint32_t> before = Snapshot(under);
  YDrawerToYBitmap onto(under);
  onto.BitBlt({0, 0, 15, 15}, &mixed, {0, 0}, 255, kDrawAlphaBlend);
  for (int i = 0; i < 256; ++i) {
    const uint32_t want = i % 2 == 0 ? (before[i] & 0xFF000000u) | (mixed.Pixels()[i] & 0xFFFFFFu) : before[i];
    EXPECT_EQ(under.Pixels()[i], want) << i;
  }
}

// The stretched AlphaBlend against the mapping's own positions, each sampled by the bitmap's
// per-position samplers (nearest: the nearest pixel, halves to even), then the blend rule. A
// source one pixel wide or high is always sampled nearest.
TEST(YDrawerToYBitmapTest, AlphaBlendStretchBltSamplesAndBlendsLikeThePerPixelReference) {
  std::mt19937 random(1560);
  struct Scale {
    const char* name;
    YSize source;
    YRect dest;
  };
  const Scale scales[] = {
      {"enlarged 2.5 x", {12, 10}, {3, 2, 32, 26}},
      {"reduced to 0.6", {40, 30}, {1, 1, 24, 18}},
      {"nearly unscaled", {21, 17}, {-3, 4, 18, 21}},
      {"one column", {1, 9}, {0, 0, 9, 20}},
      {"one row", {9, 1}, {0, 0, 20, 9}},
  };
  for (const Scale& scale : scales) {
    for (const int32_t sampling : {YBitmap::kQualityNearest, YBitmap::kQualityBilinear, YBitmap::kQualityBicubic}) {
      SCOPED_TRACE(testing::Message() << scale.name << ", sampling " << sampling);
      YBitmap source(scale.source), target(YSize{34, 28});
      blit_test::FillRandom(source, random);
      blit_test::FillRandom(target, random);
      target.SetClipRect({2, 1, 30, 25});
      const std::vector<uint32_t> before = Snapshot(target);
      const float x0 = scale.source.width > 1 ? 0.25f : 0.0f, y0 = scale.source.height > 1 ? 0.5f : 0.0f;
      const float x1 = static_cast<float>(scale.source.width) - 1.0f;
      const float y1 = std::max(0.0f, static_cast<float>(scale.source.height) - 1.25f);
      const uint32_t global = 0xC8000000u;
      YRect dest = scale.dest;
      PaintStretched<kDrawAlphaBlend>(target, dest, source, x0, y0, x1, y1, global, sampling);

      YStretchMapping map;
      YRect mapped = scale.dest;
      std::vector<uint32_t> expected = before;
      if (map.Map(mapped, target.GetClipRect(), source.Size(), x0, y0, x1, y1)) {
        const bool small = scale.source.width < 2 || scale.source.height < 2;
        for (int32_t y = mapped.top; y <= mapped.bottom; ++y) {
          for (int32_t x = mapped.left; x <= mapped.right; ++x) {
            const float u = map.U(x, mapped), v = map.V(y, mapped);
            YColor s = 0;
            if (small || sampling == YBitmap::kQualityNearest) {
              s = source.Pixels()[YStretchMapping::NearestIndex(v, source.Height()) * source.Width() +
                                  YStretchMapping::NearestIndex(u, source.Width())];
            } else if (sampling == YBitmap::kQualityBilinear) {
              source.SampleBilinear(&s, u, v);
            } else {
              source.SampleBicubic(&s, u, v);
            }
            uint32_t& e = expected[static_cast<size_t>(y) * 34 + x];
            e = AlphaBlendRule(e, s, global >> 24);
          }
        }
      }
      EXPECT_EQ(dest, mapped);
      EXPECT_EQ(Snapshot(target), expected);
      EXPECT_NE(Snapshot(target), before);
    }
  }
}

// Copy mode writes the glyphs' coverage as the colour's alpha over what was there: the same text
// again gives the same pixels, the clip cuts a glyph, and a font without a face changes nothing.
TEST(YDrawerToYBitmapTest, CopyModeText) {
  YRobotoTestFont roboto(-16.0);
  YBitmap once(YSize{80, 30}), twice(YSize{80, 30});
  once.Fill(0xFF203040u);
  twice.Fill(0xFF203040u);
  YDrawerToYBitmap a(once), b(twice);
  a.AlignedTextOut(&roboto.font, {2, 2, 77, 27}, YString("Gain 4"), 0, 0xC0F0E0D0u, kDrawCopy);
  b.AlignedTextOut(&roboto.font, {2, 2, 77, 27}, YString("Gain 4"), 0, 0xC0F0E0D0u, kDrawCopy);
  b.AlignedTextOut(&roboto.font, {2, 2, 77, 27}, YString("Gain 4"), 0, 0xC0F0E0D0u, kDrawCopy);
  EXPECT_EQ(Snapshot(once), Snapshot(twice));
  const std::vector<uint32_t> drawn = Snapshot(once);
  int64_t written = 0;
  for (const uint32_t p : drawn) written += p != 0xFF203040u;
  EXPECT_GT(written, 60);
  // Covered pixels carry the colour at ((A + 1) x coverage) >> 8; the glyphs' empty pixels stay.
  for (const uint32_t p : drawn) {
    if (p != 0xFF203040u) {
      EXPECT_EQ(p & 0xFFFFFFu, 0xF0E0D0u);
      EXPECT_LE(p >> 24, 0xC0u);
    }
  }

  // A clip through the text: outside it nothing changes, inside it the pixels are the unclipped ones.
  YBitmap cut(YSize{80, 30});
  cut.Fill(0xFF203040u);
  YDrawerToYBitmap c(cut);
  c.SetClipRect({0, 0, 20, 12});
  c.AlignedTextOut(&roboto.font, {2, 2, 77, 27}, YString("Gain 4"), 0, 0xC0F0E0D0u, kDrawCopy);
  int64_t inside = 0;
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 80; ++x) {
      const uint32_t got = cut.Pixels()[y * 80 + x];
      if (x <= 20 && y <= 12) {
        EXPECT_EQ(got, once.Pixels()[y * 80 + x]) << x << "," << y;
        inside += got != 0xFF203040u;
      } else {
        EXPECT_EQ(got, 0xFF203040u) << x << "," << y;
      }
    }
  }
  EXPECT_GT(inside, 5);

  // A font whose stream was not a font, and one never loaded: nothing drawn.
  YFont failed;
  YMemoryStream junk;
  junk.Write("not a font at all", 17);
  junk.Seek(0, kSeekStart);
  try {
    failed.SelectFromStream(junk, false, false, -16.0, 0.0);
  } catch (const YException&) {
  }
  YFont never;
  YBitmap untouched(YSize{80, 30});
  untouched.Fill(0xFF203040u);
  YDrawerToYBitmap d(untouched);
  d.AlignedTextOut(&failed, {2, 2, 77, 27}, YString("Gain"), 0, 0xFFFFFFFFu, kDrawCopy);
  d.AlignedTextOut(&never, {2, 2, 77, 27}, YString("Gain"), 0, 0xFFFFFFFFu, kDrawCopy);
  EXPECT_EQ(Snapshot(untouched), std::vector<uint32_t>(80 * 30, 0xFF203040u));
}

// The preview: copy-mode text over a pattern, the drawer's sub-pixel lines, the bitmap's own line
// into a transparent strip, and a mask of added lines and discs painted in one colour.
TEST(YDrawerToYBitmapTest, CopyModeTextAndAntialiasedLinesPreview) {
  const char* out = std::getenv("CORVANE_LINE_PREVIEW_PNG");
  YRobotoTestFont roboto(-18.0);
  YBitmap picture(YSize{320, 200});
  picture.Fill(0xFF1E2430u);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 320; ++x)
      if (((x / 8) + (y / 8)) % 2 == 0) picture.Pixels()[y * 320 + x] = 0xFF3A4458u;
  YDrawerToYBitmap drawer(picture);
  drawer.AlignedTextOut(&roboto.font, {6, 4, 313, 36}, YString("Copy mode: Gain 4.5 dB"), 8, 0xFFFFD070u, kDrawCopy);
  const YLineStyle pen{0xFF80E0FFu, 1, kDrawAlphaBlend};
  for (int i = 0; i < 12; ++i) {
    const double t = i / 11.0;
    drawer.LineToF(YPointF{8.0, 48.0 + 0.5 * i}, YPointF{150.0, 48.0 + 60.0 * t + 0.25 * i}, pen);
  }
  YBitmap strip(YSize{150, 70});
  strip.Fill(0);
  for (int i = 0; i < 10; ++i) {
    YPointF p{4.0 + 14.3 * i, 65.0}, q{20.0 + 12.7 * i, 5.5};
    strip.DrawAntialiasedLine(p, q, 0xFFFF8060u);
  }
  drawer.BitBlt({160, 45, 309, 114}, &strip, {0, 0}, 255, kDrawAlphaBlend);
  YAlphaMask icon;
  icon.Create(YSize{48, 48});
  icon.Fill(0);
  double px = 2.0, py = 44.0;
  for (int i = 1; i <= 12; ++i) {
    const double x = 2.0 + 44.0 * i / 12.0, y = 44.0 - 40.0 * (1.0 - std::exp(-3.0 * i / 12.0)) / (1.0 - std::exp(-3.0));
    icon.AddLine(px, py, x, y, 255);
    px = x;
    py = y;
  }
  icon.AddDisc(2, 44, 2, 255);
  icon.AddDisc(46, 4, 2, 255);
  icon.AddLine(3, 45, 13.5, 45, 128);
  icon.BuildRunList();
  for (int32_t k = 0; k < 2; ++k) {
    YRect where{8 + 52 * k, 120, 8 + 52 * k + 47, 167};
    drawer.AlphaMask(where, &icon, {0, 0}, k == 0 ? 0xFFFFFFFFu : 0xFF70FF90u, k == 0 ? kDrawAlphaBlend : kDrawCopy);
  }
  const std::vector<uint32_t> painted = Snapshot(picture);
  int64_t lit = 0;
  for (const uint32_t p : painted) lit += p != 0xFF1E2430u && p != 0xFF3A4458u;
  EXPECT_GT(lit, 1000);
  if (out == nullptr) return;
  WriteImagePNG(picture, out);
  // And the upper left quarter four times enlarged, pixel for pixel, to see the edges.
  YBitmap zoom(YSize{640, 400});
  for (int32_t y = 0; y < 400; ++y)
    for (int32_t x = 0; x < 640; ++x) zoom.Pixels()[y * 640 + x] = picture.Pixels()[(y / 4) * 320 + x / 4];
  WriteImagePNG(zoom, std::string(out) + ".zoom.png");
}

}  // namespace copy_mode_test
