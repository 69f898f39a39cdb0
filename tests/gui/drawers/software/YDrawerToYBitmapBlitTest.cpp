// BitBlt and AlphaMask of the software drawer against a reference that paints exactly the destination
// pixels inside destination and clip whose source position lies in the source, by the table of modes.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "gui/drawers/YBlitReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "support/YAllocationCounter.h"

namespace {

using blit_test::FillRandom;
using blit_test::RefBlend;
using blit_test::Snapshot;

// Four draws in ten give an extreme edge, at or 3 short of the int32 limits, so that width and
// offset sums which would overflow 32 bits come up often. The others are uniform over low to high,
// both ends included; low must not exceed high, or the modulus is wrong.
int32_t RandomEdge(std::mt19937& random, int32_t low, int32_t high) {
  switch (random() % 10) {
    case 0: return INT32_MIN;
    case 1: return INT32_MAX;
    case 2: return INT32_MIN + 3;
    case 3: return INT32_MAX - 3;
    default: return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
  }
}

YRect RandomRect(std::mt19937& random) {
  // The edges are inclusive. Braced initialisers are evaluated left to right, so the draws reach
  // the four edges in a fixed order and a seed reproduces the same rectangle.
  YRect r{RandomEdge(random, -12, 30), RandomEdge(random, -12, 30), RandomEdge(random, -12, 40),
          RandomEdge(random, -12, 40)};
  // The draw comes first in the condition, so it is used up whether or not the edges are inverted,
  // and the number of draws per rectangle stays constant. About a quarter of the inverted pairs
  // stay as they are.
  if (random() % 4 != 0 && r.left > r.right) std::swap(r.left, r.right);  // some stay inverted
  if (random() % 4 != 0 && r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Where destination pixel (x, y) reads its source, when it is painted at all.
bool SourceOf(const YRect& dest, const YRect& clip, YPoint pos, int32_t x, int32_t y, int32_t sw, int32_t sh,
              int64_t& sx, int64_t& sy) {
  // Both edges belong to the rectangle, so {0, 0, 1, 0} covers two pixels. An inverted rectangle
  // fails this test for every x or y and so paints nothing.
  if (x < dest.left || x > dest.right || y < dest.top || y > dest.bottom) return false;
  if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return false;
  // The first operand is 64-bit, so the whole sum is: a pos.x of INT32_MAX with a dest.left of
  // INT32_MIN would overflow int32. Example: pos.x -2, dest.left 1 and x 3 give sx 0, the first
  // source column.
  sx = int64_t{pos.x} + x - dest.left;
  sy = int64_t{pos.y} + y - dest.top;
  return sx >= 0 && sy >= 0 && sx < sw && sy < sh;
}

// The input of one random blit. The three parts are drawn independently, so they may miss each
// other altogether, and then the target must stay unchanged.
struct Scene {
  YRect dest;
  YRect clip;
  YPoint pos;
};

Scene RandomScene(std::mt19937& random) {
  Scene s;
  s.dest = RandomRect(random);
  s.clip = RandomRect(random);
  // The range runs past both ends of the small bitmaps and masks used in the sweeps, so positions
  // before, inside and beyond the source all occur.
  s.pos = YPoint{RandomEdge(random, -15, 15), RandomEdge(random, -15, 15)};
  return s;
}

}  // namespace

// Runs 26 modes by 4 alphas by 25 scenes with a fixed seed. All pixels of the target are compared,
// so a stray write outside the painted area fails just as a wrong blend does.
TEST(YDrawerToYBitmapTest, BitBltSweepMatchesTheReference) {
  std::mt19937 random(1);
  YBitmap target, source;
  target.SetSize(23, 17);
  source.SetSize(13, 11);
  YDrawerToYBitmap drawer(target);
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (uint8_t alpha : {0, 1, 128, 255}) {
      for (int trial = 0; trial < 25; ++trial) {
        FillRandom(target, random);
        FillRandom(source, random);
        const Scene scene = RandomScene(random);
        drawer.SetClipRect(scene.clip);
        // The clip is read back, so the reference works with the rectangle the drawer really holds
        // and not with the one asked for, which may reach far outside the target.
        const YRect clip = drawer.GetClipRect();
        // The blit overwrites the target, while the reference needs the old destination pixels
        // both for blending and for those that must stay as they were.
        const std::vector<uint32_t> before = Snapshot(target);
        target.SetChanged(false);
        const YRect asked = scene.dest;
        drawer.BitBlt(asked, &source, scene.pos, alpha, mode);
        EXPECT_EQ(asked, scene.dest);  // the caller's rectangle is not touched
        bool painted = false;
        for (int32_t y = 0; y < target.Height(); ++y) {
          for (int32_t x = 0; x < target.Width(); ++x) {
            const uint32_t d = before[y * target.Width() + x];
            uint32_t expected = d;
            int64_t sx = 0, sy = 0;
            if (SourceOf(scene.dest, clip, scene.pos, x, y, source.Width(), source.Height(), sx, sy)) {
              const uint32_t s = source.Pixels()[sy * source.Width() + sx];
              // Copy takes the source pixel whole, alpha included, and ignores the alpha argument.
              // The other modes get a weight of 0 to 255 made from both alphas: source alpha 255
              // with 128 gives 256 * 128 >> 8 = 128, and 255 with 255 gives 255. Adding 1 is what
              // lets full alpha keep its value.
              expected = mode == kDrawCopy ? s : RefBlend(mode, s, d, static_cast<int>(((s >> 24) + 1) * alpha >> 8));
              painted = true;
            }
            // ASSERT ends the test at the first wrong pixel, which avoids one message per pixel;
            // the message names the scene to reproduce.
            ASSERT_EQ(target.Pixels()[y * target.Width() + x], expected)
                << "mode " << mode << " alpha " << int{alpha} << " trial " << trial << " at " << x << ", " << y;
          }
        }
        // The flag is expected only from a Copy that painted at least one pixel. A Copy clipped
        // away entirely leaves it clear, as do the blended modes even when they alter pixels.
        EXPECT_EQ(target.IsChanged(), mode == kDrawCopy && painted) << "mode " << mode;
      }
    }
  }
}

// The expected pixels are written out by hand here, so this check does not depend on RefBlend.
TEST(YDrawerToYBitmapTest, AlphaZeroAndTheChangeFlag) {
  YBitmap target, source;
  target.SetSize(2, 1);
  source.SetSize(2, 1);
  source.Pixels()[0] = 0x7F123456u;
  source.Pixels()[1] = 0xFF654321u;
  YDrawerToYBitmap drawer(target);
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    target.Pixels()[0] = 0x00AABBCCu;  // transparent
    target.Pixels()[1] = 0x80AABBCCu;
    target.SetChanged(false);
    drawer.BitBlt({0, 0, 1, 0}, &source, {0, 0}, 0, mode);
    uint32_t first = 0x00AABBCCu, second = 0x80AABBCCu;
    // Copy ignores the alpha argument, so even alpha 0 replaces both pixels.
    if (mode == kDrawCopy) first = source.Pixels()[0], second = source.Pixels()[1];
    if (mode == kDrawOverlay || mode == kDrawAverage) first = 0x00123456u;  // source colour, alpha 0
    EXPECT_EQ(target.Pixels()[0], first) << "mode " << mode;
    EXPECT_EQ(target.Pixels()[1], second) << "mode " << mode;
    EXPECT_EQ(target.IsChanged(), mode == kDrawCopy) << "mode " << mode;
  }
}

TEST(YDrawerToYBitmapTest, BitBltClipping) {
  YBitmap target, source;
  target.SetSize(10, 10);
  source.SetSize(4, 3);
  // Each source pixel carries its index plus 1 as its colour, so a painted pixel tells where it
  // was read from: (2, 0) is 3 and (1, 1) is 6. No colour is 0, so each painted pixel differs from
  // the background.
  for (int i = 0; i < 12; ++i) source.Pixels()[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
  YDrawerToYBitmap drawer(target);
  const struct {
    YRect clip, dest;
    YPoint pos;
    YPoint firstPainted;  // where source pixel firstSource lands
    YPoint firstSource;
    int painted;
  } cases[] = {
      // Left of the clip: the source position moves right by as much.
      {{3, 0, 9, 9}, {1, 0, 4, 0}, {0, 0}, {3, 0}, {2, 0}, 2},
      // A negative source position moves the destination edge instead.
      {{0, 0, 9, 9}, {1, 1, 4, 1}, {-2, 0}, {3, 1}, {0, 0}, 2},
      // A smaller source cuts right and bottom.
      {{0, 0, 9, 9}, {0, 0, 9, 9}, {1, 1}, {0, 0}, {1, 1}, 6},
  };
  // The cases traced: with clip left 3 and dest left 1, columns 3 and 4 read source columns 2 and
  // 3. With position -2, columns 1 and 2 have no source, and 3 and 4 read 0 and 1. From (1, 1) a 4
  // by 3 source has 3 by 2 pixels left, hence 6.
  for (const auto& c : cases) {
    target.Fill(0x80000000u);
    drawer.SetClipRect(c.clip);
    drawer.BitBlt(c.dest, &source, c.pos, 255, kDrawAlphaBlend);
    int painted = 0;
    for (int i = 0; i < 100; ++i) painted += target.Pixels()[i] != 0x80000000u;
    EXPECT_EQ(painted, c.painted);
    // The blend at full weight takes over the source colour but keeps the destination's alpha,
    // 0x80.
    EXPECT_EQ(target.Pixels()[c.firstPainted.y * 10 + c.firstPainted.x],
              0x80000000u | (source.Pixels()[c.firstSource.y * 4 + c.firstSource.x] & 0xFFFFFFu));
  }
}

// The target is not filled first: the expected value relies on SetSize leaving the pixels opaque
// white. Source and mask colour are black, so any drawing would show.
TEST(YDrawerToYBitmapTest, ModesOutsideTheRangeAndNullSourcesDrawNothing) {
  YBitmap target, source;
  target.SetSize(3, 3);
  source.SetSize(3, 3);
  source.Fill(0xFF000000u);
  YAlphaMask mask;
  mask.Create({3, 3});
  mask.Fill(255);
  YDrawerToYBitmap drawer(target);
  // 0 and 27 are the direct neighbours of the valid range 1 to 26.
  for (YDrawMode mode : {0, 27, -5}) {
    target.SetChanged(false);
    drawer.BitBlt({0, 0, 2, 2}, &source, {0, 0}, 255, mode);
    drawer.AlphaMask({0, 0, 2, 2}, &mask, {0, 0}, 0xFF000000u, mode);
    EXPECT_EQ(Snapshot(target), std::vector<uint32_t>(9, 0xFFFFFFFFu));
    EXPECT_FALSE(target.IsChanged());
  }
  // The mode is a valid one here, so the null source alone has to stop the drawing.
  drawer.BitBlt({0, 0, 2, 2}, nullptr, {0, 0}, 255, kDrawCopy);
  drawer.AlphaMask({0, 0, 2, 2}, nullptr, {0, 0}, 0xFF000000u, kDrawCopy);
  EXPECT_EQ(Snapshot(target), std::vector<uint32_t>(9, 0xFFFFFFFFu));
}

// A paletted source is read through its palette; a paletted target is never drawn into.
TEST(YDrawerToYBitmapTest, PalettedBitmaps) {
  YBitmap paletted;
  paletted.SetSizePaletted({2, 1});
  // Entry i is the opaque grey with i in each channel, so index 10 must arrive as 0x0A0A0A and
  // index 200 as 0xC8C8C8. Added to black, the colours come through unchanged.
  for (int i = 0; i < 256; ++i) paletted.Palette()[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010101);
  paletted.Indices()[0] = 10;
  paletted.Indices()[1] = 200;
  YBitmap target;
  target.SetSize(2, 1);
  target.Fill(0xFF000000u);
  YDrawerToYBitmap drawer(target);
  drawer.BitBlt({0, 0, 1, 0}, &paletted, {0, 0}, 255, kDrawAdd);
  EXPECT_EQ(target.Pixels()[0], 0xFF0A0A0Au);
  EXPECT_EQ(target.Pixels()[1], 0xFFC8C8C8u);
  YDrawerToYBitmap onPalette(paletted);
  for (YDrawMode mode = 1; mode <= 26; ++mode) onPalette.BitBlt({0, 0, 1, 0}, &target, {0, 0}, 255, mode);
  EXPECT_EQ(paletted.Indices()[0], 10);
  EXPECT_EQ(paletted.Palette()[10], 0xFF0A0A0Au);
}

// A bitmap blitted onto itself: Copy equals the blit from a snapshot; the blended modes read each
// source pixel just before its destination is written, rows top down and columns left to right.
TEST(YDrawerToYBitmapTest, BlitOntoItself) {
  std::mt19937 random(7);
  YBitmap bitmap;
  bitmap.SetSize(9, 7);
  YDrawerToYBitmap drawer(bitmap);
  const YRect whole{0, 0, 8, 6};
  for (YDrawMode mode : {kDrawCopy, kDrawAlphaBlend, kDrawAdd, kDrawOverlay}) {
    for (int dx : {-1, 1}) {
      for (int dy : {-1, 1}) {
        FillRandom(bitmap, random);
        std::vector<uint32_t> expected = Snapshot(bitmap);
        const std::vector<uint32_t> snapshot = expected;
        // The shift is turned into two overlapping rectangles of 8 by 6 pixels inside the 9 by 7
        // bitmap. For dx 1, columns 1 to 8 read 0 to 7; for dx -1, columns 0 to 7 read 1 to 8.
        const YPoint pos{std::max(0, -dx), std::max(0, -dy)};
        const YRect dest{std::max(0, dx), std::max(0, dy), 8 + std::min(0, dx), 6 + std::min(0, dy)};
        for (int y = dest.top; y <= dest.bottom; ++y) {
          for (int x = dest.left; x <= dest.right; ++x) {
            const int at = (pos.y + y - dest.top) * 9 + pos.x + x - dest.left;
            uint32_t& d = expected[y * 9 + x];
            if (mode == kDrawCopy) {
              d = snapshot[at];
            } else {
              // This reads the array being written, so the loop order matters. With dy 1 the
              // source row above has already been blended and its new values are used; with dy -1
              // the row below is still untouched.
              const uint32_t s = expected[at];
              // With alpha 255 the weight (a + 1) * 255 >> 8 is exactly a for each source alpha a,
              // so the source alpha can be passed directly.
              d = RefBlend(mode, s, d, static_cast<int>(s >> 24));
            }
          }
        }
        drawer.SetClipRect(whole);
        drawer.BitBlt(dest, &bitmap, pos, 255, mode);
        EXPECT_EQ(Snapshot(bitmap), expected) << "mode " << mode << " shift " << dx << ", " << dy;
      }
    }
  }
}

TEST(YDrawerToYBitmapTest, AlphaMaskSweepMatchesTheReference) {
  std::mt19937 random(2);
  YBitmap target;
  target.SetSize(21, 15);
  YAlphaMask mask;
  mask.Create({12, 9});
  // Bytes at and next to the ends of the range, plus the middle, where rounding of the weight is
  // most likely to show.
  const uint8_t bytes[] = {0, 1, 128, 254, 255};
  YDrawerToYBitmap drawer(target);
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (uint32_t colourAlpha : {0u, 128u, 255u}) {
      for (int trial = 0; trial < 25; ++trial) {
        FillRandom(target, random);
        for (int i = 0; i < 12 * 9; ++i) mask.Mask()[i] = bytes[random() % 5];
        const uint32_t colour = (colourAlpha << 24) | (random() & 0xFFFFFF);
        const Scene scene = RandomScene(random);
        drawer.SetClipRect(scene.clip);
        const YRect clip = drawer.GetClipRect();
        const std::vector<uint32_t> before = Snapshot(target);
        target.SetChanged(false);
        drawer.AlphaMask(scene.dest, &mask, scene.pos, colour, mode);
        for (int32_t y = 0; y < target.Height(); ++y) {
          for (int32_t x = 0; x < target.Width(); ++x) {
            const uint32_t d = before[y * target.Width() + x];
            uint32_t expected = d;
            int64_t sx = 0, sy = 0;
            if (SourceOf(scene.dest, clip, scene.pos, x, y, mask.Width(), mask.Height(), sx, sy)) {
              const int v = mask.Mask()[sy * mask.Width() + sx];
              // Copy needs no case of its own here, unlike in the BitBlt sweep: the weight goes
              // through RefBlend and becomes the pixel's alpha. Colour alpha 128 with byte 255
              // gives 129 * 255 >> 8 = 128; colour alpha 0 gives 0 for any byte.
              expected = RefBlend(mode, colour, d, static_cast<int>(((colourAlpha + 1) * v) >> 8));
            }
            ASSERT_EQ(target.Pixels()[y * target.Width() + x], expected)
                << "mode " << mode << " colour alpha " << colourAlpha << " trial " << trial << " at " << x << ", "
                << y;
          }
        }
        // Unlike BitBlt, AlphaMask leaves the change flag clear in Copy as well.
        EXPECT_FALSE(target.IsChanged()) << "mode " << mode;
      }
    }
  }
}

TEST(YDrawerToYBitmapTest, AlphaMaskCases) {
  YBitmap target;
  target.SetSize(3, 1);
  YAlphaMask mask;
  mask.Create({3, 1});
  mask.Mask()[0] = 255;
  mask.Mask()[1] = 128;
  mask.Mask()[2] = 0;
  YDrawerToYBitmap drawer(target);
  target.Fill(0x40000000u);
  drawer.AlphaMask({0, 0, 2, 0}, &mask, {0, 0}, 0xFFFFFFFFu, kDrawAlphaBlend);
  // Bytes 255, 128 and 0 turn black into white, 0x7F grey and unchanged black, while the
  // destination's alpha 0x40 stays.
  EXPECT_EQ(Snapshot(target), (std::vector<uint32_t>{0x40FFFFFFu, 0x407F7F7Fu, 0x40000000u}));
  // Copy: the colour with alpha = mask byte over the whole rectangle, also where the byte is 0.
  drawer.AlphaMask({0, 0, 2, 0}, &mask, {0, 0}, 0xFF123456u, kDrawCopy);
  EXPECT_EQ(Snapshot(target), (std::vector<uint32_t>{0xFF123456u, 0x80123456u, 0x00123456u}));
  // Invert ignores the colour.
  target.Fill(0xFF102030u);
  drawer.AlphaMask({0, 0, 2, 0}, &mask, {0, 0}, 0xFF000000u, kDrawInvert);
  const uint32_t inverted = target.Pixels()[0];
  target.Fill(0xFF102030u);
  drawer.AlphaMask({0, 0, 2, 0}, &mask, {0, 0}, 0xFFABCDEFu, kDrawInvert);
  EXPECT_EQ(target.Pixels()[0], inverted);
  // Each channel becomes 255 minus itself: 0x10 to 0xEF, 0x20 to 0xDF, 0x30 to 0xCF.
  EXPECT_EQ(inverted, 0xFFEFDFCFu);
  // Colour alpha 0 changes pixels only in Copy, Overlay and Average (these into transparent pixels).
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    // The pixels are reset for each mode, since Copy and others change them. They cover
    // transparent, half and opaque destinations, because the outcome depends on the destination's
    // alpha.
    target.Pixels()[0] = 0x00AABBCCu;
    target.Pixels()[1] = 0x80AABBCCu;
    target.Pixels()[2] = 0xFFAABBCCu;
    const std::vector<uint32_t> before = Snapshot(target);
    drawer.AlphaMask({0, 0, 2, 0}, &mask, {0, 0}, 0x00112233u, mode);
    const bool changes = mode == kDrawCopy || mode == kDrawOverlay || mode == kDrawAverage;
    EXPECT_EQ(Snapshot(target) != before, changes) << "mode " << mode;
  }
}

TEST(YDrawerToYBitmapTest, AlphaMaskClipping) {
  YBitmap target;
  target.SetSize(10, 10);
  YAlphaMask mask;
  mask.Create({4, 3});
  // Bytes 1 to 12 identify the mask position. Copy with an opaque colour stores the byte as the
  // pixel's alpha, so the top byte shows which one was read, and a painted pixel is never 0.
  for (int i = 0; i < 12; ++i) mask.Mask()[i] = static_cast<uint8_t>(i + 1);
  YDrawerToYBitmap drawer(target);
  const struct {
    YRect clip, dest;
    YPoint pos;
    YPoint firstPainted;
    // The mask byte expected at firstPainted, which is its index plus 1: position (1, 1) in a mask
    // 4 wide is index 5, so 6.
    int firstByte;
    int painted;
  } cases[] = {
      {{3, 0, 9, 9}, {1, 0, 4, 0}, {0, 0}, {3, 0}, 3, 2},    // left of the clip: mask position moves right
      {{0, 0, 9, 9}, {1, 1, 4, 1}, {-2, 0}, {3, 1}, 1, 2},   // negative mask position: the edge moves in
      {{0, 0, 9, 9}, {0, 0, 9, 9}, {1, 1}, {0, 0}, 6, 6},    // smaller mask: right and bottom cut
  };
  for (const auto& c : cases) {
    target.Fill(0);
    drawer.SetClipRect(c.clip);
    drawer.AlphaMask(c.dest, &mask, c.pos, 0xFFFFFFFFu, kDrawCopy);
    int painted = 0;
    for (int i = 0; i < 100; ++i) painted += target.Pixels()[i] != 0;
    EXPECT_EQ(painted, c.painted);
    EXPECT_EQ(target.Pixels()[c.firstPainted.y * 10 + c.firstPainted.x] >> 24, static_cast<uint32_t>(c.firstByte));
  }
}

TEST(YDrawerToYBitmapTest, BlitsDoNotAllocate) {
  YBitmap target, source;
  target.SetSize(64, 64);
  source.SetSize(64, 64);
  YAlphaMask mask;
  mask.Create({64, 64});
  mask.Fill(100);
  YDrawerToYBitmap drawer(target);
  // Bitmaps, mask and drawer are built before counting starts, so only the drawing calls count.
  // The modes include the invalid 0 and 27, and the first two rectangles overhang the target on
  // all sides, so clipping is measured too.
  const int64_t count = test_support::CountAllocations([&] {
    for (YDrawMode mode = 0; mode <= 27; ++mode) {
      drawer.BitBlt({-3, -3, 70, 70}, &source, {1, 2}, 200, mode);
      drawer.AlphaMask({-3, -3, 70, 70}, &mask, {1, 2}, 0xC0808080u, mode);
      drawer.BitBltByValue({0, 0, 5, 5}, &source, {0, 0}, 255, mode);
      drawer.AlphaMaskByValue({0, 0, 5, 5}, &mask, {0, 0}, 0xFF000000u, mode);
    }
  });
  EXPECT_EQ(count, 0);
}

TEST(YDrawerToYBitmapTest, WithoutAStyleTheLookUpsAreTheBaseStyles) {
  YBitmap target;
  target.SetSize(4, 4);
  YDrawerToYBitmap drawer(target);
  // A default style serves as the yardstick for a drawer that was given none.
  YStyle base;
  // Every drawing operation and every look-up is built: nothing throws.
  ASSERT_NE(drawer.GetStyleIcon(0), nullptr);  // the base style's built-in icon at 13 pixels
  // Both pointers are dereferenced, so the null check on the drawer's icon has to be an ASSERT,
  // which stops the test first.
  EXPECT_EQ(drawer.GetStyleIcon(0)->Size(), base.GetStandardIcon(0)->Size());
  EXPECT_EQ(drawer.GetMetric(16), base.GetMetric(16));
  EXPECT_EQ(drawer.GetWidth(), 4);
  EXPECT_EQ(drawer.Scale(100), 100);
}
