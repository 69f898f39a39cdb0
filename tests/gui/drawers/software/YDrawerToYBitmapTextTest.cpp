// AlignedTextOut of the software drawer against the layout's own glyphs painted by the table of modes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/font/YFontFace.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "gui/drawers/YBlitReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YRobotoTestFont.h"

using blit_test::Snapshot;

namespace {


// The layout's glyphs painted one by one, in layout order, each mask pixel inside the clip combined
// by the table at w = ((colour alpha + 1) x coverage) >> 8. Copy writes only the covered pixels of a
// glyph with a run list (the glyph cache builds one for every mask it keeps).
std::vector<uint32_t> ExpectedGlyphs(const YBitmap& target, const YFont& font, const YRect& rect, const YString& text,
                                     uint32_t flags, uint32_t colour, YDrawMode mode) {
  std::vector<uint32_t> pixels = Snapshot(target);
  const YRect clip = target.GetClipRect();
  YPlainTextSource source(text, &font);
  YTextLayout layout;
  layout.Start(rect, source, flags);
  YTextLayout::Item item;
  while (layout.NextGlyph(item)) {
    if (item.mask == nullptr) continue;
    int32_t runs = 0;
    const bool spans = item.mask->GetRunList(runs) != nullptr;
    for (int32_t my = 0; my < item.mask->Height(); ++my) {
      for (int32_t mx = 0; mx < item.mask->Width(); ++mx) {
        const int32_t x = item.maskX + mx, y = item.maskY + my;
        if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) continue;
        const int v = item.mask->Mask()[my * item.mask->Width() + mx];
        if (mode == kDrawCopy && spans && v == 0) continue;
        uint32_t& d = pixels[y * target.Width() + x];
        d = blit_test::RefBlend(mode, colour, d, static_cast<int>((((colour >> 24) + 1) * v) >> 8));
      }
    }
  }
  return pixels;
}

int64_t CountChanged(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int64_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

YString gReported;
void Record(const YString& text) { gReported = text; }
int gLookupsLeft = 0;
void ThrowAfterLookups(char16_t) {
  if (gLookupsLeft-- == 0) throw std::runtime_error("glyph");
}

}  // namespace

TEST(YDrawerToYBitmapTest, TextInEveryModeMatchesTheGlyphMasks) {
  YRobotoTestFont test(13.0);
  std::mt19937 random(3);
  YBitmap target;
  target.SetSize(40, 24);
  YDrawerToYBitmap drawer(target);
  const YRect rect{2, 1, 38, 22};
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (uint32_t colour : {0xFFFFFFFFu, 0x80C03010u}) {
      for (int i = 0; i < 40 * 24; ++i) target.Pixels()[i] = (i % 7 == 0 ? 0 : 0xFF000000u) | (random() & 0xFFFFFF);
      drawer.SetClipRect({0, 0, 39, 23});
      drawer.SetClipRect({5, 0, 30, 20});  // cuts the glyphs
      const std::vector<uint32_t> expected = ExpectedGlyphs(target, test.font, rect, YString("Hg"), 0, colour, mode);
      target.SetChanged(false);
      drawer.AlignedTextOut(&test.font, rect, YString("Hg"), 0, colour, mode);
      EXPECT_EQ(Snapshot(target), expected) << "mode " << mode;
      EXPECT_FALSE(target.IsChanged());
    }
  }
}

TEST(YDrawerToYBitmapTest, TextCoverageWeightsTheColour) {
  YRobotoTestFont test(13.0);
  YBitmap target;
  target.SetSize(40, 24);
  target.Fill(0xFF000000u);
  YDrawerToYBitmap drawer(target);
  const YRect rect{2, 1, 38, 22};
  // White over black takes the coverage itself: (255 x v) >> 8, so coverage 128 gives 127 (255
  // stays exact). One glyph, so no two mask rectangles overlap.
  YBitmap coverage;
  coverage.SetSize(40, 24);
  coverage.Fill(0);
  YDrawerToYBitmap copy(coverage);
  copy.AlignedTextOut(&test.font, rect, YString("g"), 0, 0xFFFFFFFFu, kDrawCopy);
  drawer.AlignedTextOut(&test.font, rect, YString("g"), 0, 0xFFFFFFFFu, kDrawAlphaBlend);
  int64_t glyphPixels = 0;
  for (int i = 0; i < 40 * 24; ++i) {
    const uint32_t v = coverage.Pixels()[i] >> 24;
    glyphPixels += v != 0;
    const uint32_t level = v == 255 ? 255 : (255 * v) >> 8;
    EXPECT_EQ(target.Pixels()[i], 0xFF000000u | (level * 0x010101u)) << "coverage " << v;
  }
  EXPECT_GT(glyphPixels, 20);
}

TEST(YDrawerToYBitmapTest, TextWithColourAlphaZero) {
  YRobotoTestFont test(13.0);
  YBitmap target;
  target.SetSize(40, 24);
  YDrawerToYBitmap drawer(target);
  const YRect rect{2, 1, 38, 22};
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    target.Fill(0xFF336699u);
    const std::vector<uint32_t> before = Snapshot(target);
    const std::vector<uint32_t> expected = ExpectedGlyphs(target, test.font, rect, YString("Hg"), 0, 0x00FFFFFFu, mode);
    drawer.AlignedTextOut(&test.font, rect, YString("Hg"), 0, 0x00FFFFFFu, mode);
    EXPECT_EQ(Snapshot(target), expected) << "mode " << mode;
    if (mode != kDrawCopy) {
      EXPECT_EQ(Snapshot(target), before) << "mode " << mode;
      continue;
    }
    // Copy writes the colour with alpha 0 over each glyph's covered pixels.
    int64_t written = 0;
    const std::vector<uint32_t> after = Snapshot(target);
    for (uint32_t p : after) {
      EXPECT_TRUE(p == 0xFF336699u || p == 0x00FFFFFFu);
      written += p == 0x00FFFFFFu;
    }
    EXPECT_GT(written, 20);
  }
}

TEST(YDrawerToYBitmapTest, TextEdgeCases) {
  YRobotoTestFont test(13.0);
  YBitmap target;
  target.SetSize(60, 30);
  YDrawerToYBitmap drawer(target);
  const std::vector<uint32_t> white(60 * 30, 0xFFFFFFFFu);
  // A glyph without a mask changes nothing, also in Copy.
  drawer.AlignedTextOut(&test.font, {0, 0, 59, 29}, YString("   "), 0, 0xFF000000u, kDrawCopy);
  EXPECT_EQ(Snapshot(target), white);
  // No face, no font, modes 0 and 27 draw nothing.
  YFont empty;
  drawer.AlignedTextOut(&empty, {0, 0, 59, 29}, YString("Hg"), 0, 0xFF000000u, kDrawAlphaBlend);
  drawer.AlignedTextOut(nullptr, {0, 0, 59, 29}, YString("Hg"), 0, 0xFF000000u, kDrawAlphaBlend);
  drawer.AlignedTextOut(&test.font, {0, 0, 59, 29}, YString("Hg"), 0, 0xFF000000u, 0);
  drawer.AlignedTextOut(&test.font, {0, 0, 59, 29}, YString("Hg"), 0, 0xFF000000u, 27);
  EXPECT_EQ(Snapshot(target), white);
  // A rectangle narrower than the line: laid out at full width, cut only by the clip.
  drawer.AlignedTextOut(&test.font, {2, 2, 4, 28}, YString("HHHH"), kTextSingleLine, 0xFF000000u, kDrawAlphaBlend);
  int32_t rightmost = -1;
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      if (target.Pixels()[y * 60 + x] != 0xFFFFFFFFu) rightmost = std::max(rightmost, x);
    }
  }
  EXPECT_GT(rightmost, 20);
  // A rectangle lower than one line still shows the first line.
  target.Fill(0xFFFFFFFFu);
  drawer.AlignedTextOut(&test.font, {2, 2, 50, 3}, YString("H\nH"), 0, 0xFF000000u, kDrawAlphaBlend);
  const std::vector<uint32_t> expected = ExpectedGlyphs(YBitmap(YSize{60, 30}), test.font, {2, 2, 50, 3},
                                                        YString("H\nH"), 0, 0xFF000000u, kDrawAlphaBlend);
  EXPECT_EQ(Snapshot(target), expected);
  EXPECT_GT(CountChanged(Snapshot(target), white), 10);
}

// A foreign exception from a glyph look-up is reported under the operation's name; the glyphs
// painted before it stay.
TEST(YDrawerToYBitmapTest, TextReportsForeignExceptions) {
  YRobotoTestFont test(13.0);
  YBitmap target;
  target.SetSize(40, 24);
  YDrawerToYBitmap drawer(target);
  const YRect rect{2, 1, 38, 22};
  // How many look-ups the whole text takes.
  gLookupsLeft = 1 << 30;
  SetGlyphLookupHook(ThrowAfterLookups);
  drawer.AlignedTextOut(&test.font, rect, YString("Hg"), 0, 0xFF000000u, kDrawAlphaBlend);
  const int lookups = (1 << 30) - gLookupsLeft;
  ASSERT_GT(lookups, 0);
  target.Fill(0xFFFFFFFFu);
  gLookupsLeft = lookups - 1;  // the last one throws
  const YSystemExceptionHook old = SetSystemExceptionHook(Record);
  gReported = YString();
  drawer.AlignedTextOut(&test.font, rect, YString("Hg"), 0, 0xFF000000u, kDrawAlphaBlend);
  SetSystemExceptionHook(old);
  SetGlyphLookupHook(nullptr);
  EXPECT_EQ(gReported, YString("SYSTEM EXCEPTION! YDrawerToYBitmap::AlignedTextOut"));
  EXPECT_GT(CountChanged(Snapshot(target), std::vector<uint32_t>(40 * 24, 0xFFFFFFFFu)), 10);
}
