// PatBlt of the software drawer: the tile phase, clipping, Copy's alpha, and every mode against a
// reference that finds each pixel's tile pixel by a remainder of its own.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/YBlitReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YAllocationCounter.h"

namespace {

using blit_test::FillRandom;
using blit_test::RefBlend;
using blit_test::Snapshot;

// The alpha of 0x80 differs from the opaque tile pixels, so a mode that wrongly stored the
// pattern's alpha in the target would show. The blue of 0x30 also differs from the blue of 0 in
// TileColour, so an unpainted pixel can't pass for a painted one.
constexpr uint32_t kFill = 0x80102030u;

// Opaque, red 10 x + 1 and green 10 y + 1: a pixel names its own position.
uint32_t TileColour(int x, int y) {
  // Pixel (2, 1) gives 0xFF150B00. Each channel has 8 bits, so x and y must stay at or below 25
  // (251) for positions to remain distinct.
  return 0xFF000000u | (static_cast<uint32_t>(10 * x + 1) << 16) | (static_cast<uint32_t>(10 * y + 1) << 8);
}

void MakePattern(YBitmap& pattern, int32_t width, int32_t height) {
  pattern.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pattern.Pixels()[y * width + x] = TileColour(x, y);
  }
}

// C++ rounds division toward zero, so a plain % is negative left of the origin: -5 % 4 is -1, and
// adding 4 before the second % gives 3. n must be positive.
int64_t Mod(int64_t a, int64_t n) { return ((a % n) + n) % n; }

// Every pixel of target against before: inside destination and clip the tile pixel found by a plain
// remainder from destination's corner (the tile cut to the pattern) combined by the mode, elsewhere
// unchanged.
::testing::AssertionResult MatchesReference(const YBitmap& target, const std::vector<uint32_t>& before,
                                            const YBitmap& pattern, const YRect& tileRect, const YRect& dest,
                                            const YRect& clip, uint8_t alpha, YDrawMode mode) {
  // Rectangles include their right and bottom edges, hence the - 1. A pattern of width 0 gives a
  // right edge of -1 and so an empty tile.
  const YRect tile = Intersect(tileRect, YRect{0, 0, pattern.Width() - 1, pattern.Height() - 1});
  // An empty tile must be ruled out before the loop, because its width or height would be the
  // divisor in Mod.
  const bool draws = !tile.IsEmpty() && mode >= 1 && mode <= 26;
  for (int32_t y = 0; y < target.Height(); ++y) {
    for (int32_t x = 0; x < target.Width(); ++x) {
      const uint32_t d = before[y * target.Width() + x];
      uint32_t expected = d;
      if (draws && dest.Contains({x, y}) && clip.Contains({x, y})) {
        // The offset is taken in 64 bits: with dest.left at INT32_MIN, pixel 0 lies 2147483648
        // columns in, one more than int32 holds. For a tile from 1 to 3 the remainder is 2, so
        // column 3 is expected. The offset starts at dest, not at the clip, so clipping can't
        // shift the pattern.
        const int64_t sx = tile.left + Mod(int64_t{x} - dest.left, tile.Width());
        const int64_t sy = tile.top + Mod(int64_t{y} - dest.top, tile.Height());
        const uint32_t s = pattern.Pixels()[sy * pattern.Width() + sx];
        // The pixel's alpha and the call's alpha are joined first: 0xFF with 255 gives 256 * 255
        // >> 8 = 255, so a fully opaque draw loses nothing, and 0x80 with 128 gives 64.
        expected = RefBlend(mode, s, d, static_cast<int>(((s >> 24) + 1) * alpha >> 8));
      }
      const uint32_t got = target.Pixels()[y * target.Width() + x];
      // Only the first mismatch is reported. The position is written before std::hex, so it stays
      // decimal while the colours are hexadecimal.
      if (got != expected) {
        return ::testing::AssertionFailure() << "at " << x << ", " << y << ": got " << std::hex << got << ", expected "
                                             << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// Which tile column and row each painted pixel shows; AlphaBlend at 255 over kFill.
TEST(YDrawerToYBitmapTest, PatBltTilePhase) {
  const YRect whole{0, 0, 11, 5}, none{0, 0, -1, -1};
  // The columns and rows are worked out by hand, without Mod. With dest.left -5 and a tile 4 wide,
  // target column 0 is 5 pixels in and shows tile column 1; with dest.top -2 and 3 rows, target
  // row 0 shows tile row 2. In the clip case painting starts at x = 3 and therefore at tile column
  // 3, not 0.
  const struct {
    const char* name;
    YRect tile, dest, clip, painted;
    std::vector<int> columns, rows;  // from painted's left (top) on
  } cases[] = {
      {"10 wide with a tile 4 wide", {0, 0, 3, 0}, {0, 0, 9, 0}, whole, {0, 0, 9, 0},
       {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}, {0}},
      {"tile inside the pattern", {2, 1, 4, 2}, {1, 1, 7, 4}, whole, {1, 1, 7, 4}, {2, 3, 4, 2, 3, 4, 2}, {1, 2, 1, 2}},
      {"destination left of and above the bitmap", {0, 0, 3, 2}, {-5, -2, 9, 4}, whole, {0, 0, 9, 4},
       {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, {2, 0, 1, 2, 0}},
      {"clip inside the destination", {0, 0, 3, 2}, {0, 0, 11, 5}, {3, 2, 8, 4}, {3, 2, 8, 4}, {3, 0, 1, 2, 3, 0},
       {2, 0, 1}},
      {"tile larger than the destination", {0, 0, 5, 2}, {2, 1, 4, 2}, whole, {2, 1, 4, 2}, {0, 1, 2}, {0, 1}},
      {"1 x 1 tile fills", {4, 2, 4, 2}, {0, 0, 11, 5}, whole, whole, std::vector<int>(12, 4), std::vector<int>(6, 2)},
      // A tile reaching out of the pattern is cut to it; the phase stays at the destination corner.
      {"tile reaching out of the pattern", {-2, -1, 7, 1}, {0, 0, 11, 3}, whole, {0, 0, 11, 3},
       {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}, {0, 1, 0, 1}},
      {"inverted tile", {3, 0, 1, 2}, {0, 0, 11, 5}, whole, none, {}, {}},
      {"tile outside the pattern", {6, 0, 9, 2}, {0, 0, 11, 5}, whole, none, {}, {}},
  };
  YBitmap pattern, target;
  MakePattern(pattern, 6, 3);
  target.SetSize(12, 6);
  YDrawerToYBitmap drawer(target);
  for (const auto& c : cases) {
    target.Fill(kFill);
    target.SetChanged(false);
    // The clip stays in the drawer from one case to the next, so each case sets its own.
    drawer.SetClipRect(c.clip);
    drawer.PatBlt(c.dest, &pattern, c.tile, 255, kDrawAlphaBlend);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 12; ++x) {
        uint32_t expected = kFill;
        // For the cases that paint nothing this test is false everywhere, so their empty columns
        // and rows are never indexed.
        if (c.painted.Contains({x, y})) {
          // AlphaBlend with an opaque pixel at 255 takes over the tile's colour but keeps the
          // target's alpha, here the 0x80 of kFill.
          expected = 0x80000000u | (TileColour(c.columns[x - c.painted.left], c.rows[y - c.painted.top]) & 0xFFFFFFu);
        }
        EXPECT_EQ(target.Pixels()[y * 12 + x], expected) << c.name << " at " << x << ", " << y;
      }
    }
    EXPECT_FALSE(target.IsChanged()) << c.name;
  }
}

// Copy writes the tile pixel's colour with alpha ((its alpha + 1) x alpha) >> 8, never mixing and
// never marking the bitmap changed; at alpha 0 only Copy, and Overlay and Average on transparent
// pixels, change anything.
TEST(YDrawerToYBitmapTest, PatBltAlpha) {
  YBitmap pattern, target;
  // One opaque, one fully transparent and one half transparent pixel. Copy must write the colour
  // of the transparent one too, with alpha 0, rather than skip it.
  pattern.SetSize(3, 1);
  pattern.Pixels()[0] = 0xFF112233u;
  pattern.Pixels()[1] = 0x00445566u;
  pattern.Pixels()[2] = 0x80778899u;
  target.SetSize(3, 1);
  YDrawerToYBitmap drawer(target);
  const struct {
    uint8_t alpha;
    std::vector<uint32_t> expected;
  } copies[] = {
      {255, {0xFF112233u, 0x00445566u, 0x80778899u}},
      {128, {0x80112233u, 0x00445566u, 0x40778899u}},
  };
  for (const auto& c : copies) {
    // Opaque white appears in no expected value, so a pixel that was skipped or mixed with the
    // target shows up.
    target.Fill(0xFFFFFFFFu);
    target.SetChanged(false);
    drawer.PatBlt({0, 0, 2, 0}, &pattern, {0, 0, 2, 0}, c.alpha, kDrawCopy);
    EXPECT_EQ(Snapshot(target), c.expected) << "alpha " << int{c.alpha};
    EXPECT_FALSE(target.IsChanged());
  }
  // The 1 x 1 tile puts the same opaque pixel on three targets that differ only in alpha, which
  // separates the modes that treat a transparent target specially. The targets are rewritten for
  // each mode because Copy, Overlay and Average change them.
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    target.Pixels()[0] = 0x00AABBCCu;
    target.Pixels()[1] = 0x80AABBCCu;
    target.Pixels()[2] = 0xFFAABBCCu;
    drawer.PatBlt({0, 0, 2, 0}, &pattern, {0, 0, 0, 0}, 0, mode);
    std::vector<uint32_t> expected{0x00AABBCCu, 0x80AABBCCu, 0xFFAABBCCu};
    if (mode == kDrawCopy) expected = {0x00112233u, 0x00112233u, 0x00112233u};
    if (mode == kDrawOverlay || mode == kDrawAverage) expected[0] = 0x00112233u;
    EXPECT_EQ(Snapshot(target), expected) << "mode " << mode;
  }
}

// The target is filled once and compared once after all the calls, so a pixel changed by any of
// them fails the test, though the message won't tell which call did it.
TEST(YDrawerToYBitmapTest, PatBltDrawsNothing) {
  YBitmap pattern, empty, target;
  MakePattern(pattern, 4, 4);
  empty.SetSize(0, 4);
  target.SetSize(5, 5);
  target.Fill(kFill);
  YDrawerToYBitmap drawer(target);
  // 0 and 27 lie directly outside the valid modes 1 to 26.
  for (YDrawMode mode : {0, 27, -1}) drawer.PatBlt({0, 0, 4, 4}, &pattern, {0, 0, 3, 3}, 255, mode);
  // A pattern of width 0 draws nothing, whatever the source rectangle says.
  for (const YRect& tile : {YRect{0, 0, 3, 3}, YRect{0, 0, 0, 0}, YRect{-5, -5, 5, 5}}) {
    drawer.PatBlt({0, 0, 4, 4}, &empty, tile, 255, kDrawCopy);
  }
  drawer.PatBlt({0, 0, 4, 4}, nullptr, {0, 0, 3, 3}, 255, kDrawCopy);
  drawer.PatBlt({3, 0, 2, 4}, &pattern, {0, 0, 3, 3}, 255, kDrawCopy);  // empty destination
  EXPECT_EQ(Snapshot(target), std::vector<uint32_t>(25, kFill));
}

// A clip cutting any side leaves the visible pixels exactly as the unclipped call drew them.
TEST(YDrawerToYBitmapTest, PatBltClipping) {
  // The cut left and top edges fall inside a tile, not on its border: clip.left 5 is 4 pixels from
  // dest.left 1 with a tile 5 wide. A phase wrongly restarted at the clip's corner would therefore
  // give different pixels.
  const struct {
    const char* name;
    YRect clip;
  } cases[] = {{"left", {5, 0, 19, 14}}, {"right", {0, 0, 10, 14}},   {"top", {0, 4, 19, 14}},
               {"bottom", {0, 0, 19, 9}}, {"every side", {4, 3, 15, 11}}};
  std::mt19937 random(9);
  YBitmap pattern, target;
  pattern.SetSize(7, 5);
  FillRandom(pattern, random);
  target.SetSize(20, 15);
  FillRandom(target, random);
  const std::vector<uint32_t> before = Snapshot(target);
  YDrawerToYBitmap drawer(target);
  const YRect dest{1, 2, 18, 13}, tile{1, 1, 5, 3};
  drawer.PatBlt(dest, &pattern, tile, 200, kDrawScreen);
  const std::vector<uint32_t> unclipped = Snapshot(target);
  for (const auto& c : cases) {
    // Screen mixes with what is already there, so each case must start from the same pixels as the
    // unclipped call; drawing over the previous result would blend twice.
    std::copy(before.begin(), before.end(), target.Pixels());
    drawer.SetClipRect(c.clip);
    drawer.PatBlt(dest, &pattern, tile, 200, kDrawScreen);
    drawer.SetClipRect({0, 0, 19, 14});
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 20; ++x) {
        const int at = y * 20 + x;
        EXPECT_EQ(target.Pixels()[at], c.clip.Contains({x, y}) ? unclipped[at] : before[at])
            << c.name << " at " << x << ", " << y;
      }
    }
  }
}

TEST(YDrawerToYBitmapTest, PatBltSweepMatchesTheReference) {
  std::mt19937 random(4);
  // Both ends are included: between(-1, 6) adds a remainder of 0 to 7 to -1. low must not exceed
  // high.
  auto between = [&](int32_t low, int32_t high) {
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
  };
  YBitmap target;
  target.SetSize(23, 17);
  YDrawerToYBitmap drawer(target);
  for (YDrawMode mode = 1; mode <= 26; ++mode) {
    for (uint8_t alpha : {0, 1, 128, 255}) {
      for (int trial = 0; trial < 12; ++trial) {
        YBitmap pattern;
        pattern.SetSize(between(1, 8), between(1, 6));
        FillRandom(pattern, random);
        FillRandom(target, random);
        // The ranges overlap, so a destination can reach past any side of the 23 x 17 target or be
        // inverted, such as left 15 with right -2.
        const YRect dest{between(-9, 15), between(-9, 12), between(-2, 30), between(-2, 25)};
        // left may equal the pattern's width, one past its last column, which leaves nothing of
        // the tile after the cut.
        const int32_t left = between(-2, pattern.Width()), top = between(-2, pattern.Height());
        // An offset of -1 puts right just before left and makes the tile empty.
        const YRect tile{left, top, left + between(-1, 6), top + between(-1, 5)};
        drawer.SetClipRect(random() % 2 == 0 ? YRect{0, 0, 22, 16}
                                             : YRect{between(0, 10), between(0, 8), between(5, 22), between(4, 16)});
        const std::vector<uint32_t> before = Snapshot(target);
        drawer.PatBlt(dest, &pattern, tile, alpha, mode);
        // The reference gets the clip the drawer reports, so both work from the same rectangle.
        // The assertion ends the whole sweep at its first failure.
        ASSERT_TRUE(MatchesReference(target, before, pattern, tile, dest, drawer.GetClipRect(), alpha, mode))
            << "mode " << mode << " alpha " << int{alpha} << " trial " << trial;
      }
    }
  }
}

// Tiles and destinations reaching out of their bitmaps, up to the int32 limits: nothing outside
// either bitmap is read or written (the sanitizer builds watch the reads), the phase stays at the
// destination's corner.
TEST(YDrawerToYBitmapTest, PatBltOutOfRange) {
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  // The last case lies wholly right of the target and must leave it unchanged, while the tile
  // spanning the limits is cut to the full 5 x 4 pattern.
  const struct {
    const char* name;
    YRect tile, dest;
  } cases[] = {
      {"tile past the right edge", {4, 0, 9, 2}, {0, 0, 11, 8}},
      {"tile past the bottom edge", {0, 3, 2, 9}, {0, 0, 11, 8}},
      {"tile starting at the right edge", {5, 0, 7, 2}, {0, 0, 11, 8}},
      {"tile left of and above the pattern", {-4, -3, 1, 1}, {0, 0, 11, 8}},
      {"inverted tile", {3, 2, 1, 0}, {0, 0, 11, 8}},
      {"tile at the limits", {kMin, kMin, kMax, kMax}, {0, 0, 11, 8}},
      {"tile at the maximum", {kMax, kMax, kMax, kMax}, {0, 0, 11, 8}},
      {"destination at the limits", {1, 1, 3, 2}, {kMin, kMin, kMax, kMax}},
      {"destination from the minimum", {0, 0, 4, 3}, {kMin, kMin + 7, 5, 5}},
      {"destination far right", {0, 0, 4, 3}, {kMax - 1, 0, kMax, 3}},
  };
  std::mt19937 random(8);
  YBitmap pattern, target;
  pattern.SetSize(5, 4);
  FillRandom(pattern, random);
  target.SetSize(12, 9);
  YDrawerToYBitmap drawer(target);
  for (const auto& c : cases) {
    for (YDrawMode mode = 1; mode <= 26; ++mode) {
      // New content for each mode keeps one mode's result from becoming the next one's input.
      FillRandom(target, random);
      const std::vector<uint32_t> before = Snapshot(target);
      drawer.PatBlt(c.dest, &pattern, c.tile, 255, mode);
      EXPECT_TRUE(MatchesReference(target, before, pattern, c.tile, c.dest, {0, 0, 11, 8}, 255, mode))
          << c.name << " mode " << mode;
    }
  }
}

// A paletted pattern is read through its palette; a paletted target is never drawn into.
TEST(YDrawerToYBitmapTest, PatBltPalettedBitmaps) {
  YBitmap paletted;
  paletted.SetSizePaletted({2, 1});
  // Entry i is the opaque grey with i in all three channels, so index 10 reads as 0xFF0A0A0A and
  // 200 as 0xFFC8C8C8.
  for (int i = 0; i < 256; ++i) paletted.Palette()[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010101);
  paletted.Indices()[0] = 10;
  paletted.Indices()[1] = 200;
  YBitmap target;
  target.SetSize(3, 1);
  // On black, Add yields the pattern's own colour. The third pixel repeats index 10 because the
  // tile is 2 wide.
  target.Fill(0xFF000000u);
  YDrawerToYBitmap drawer(target);
  drawer.PatBlt({0, 0, 2, 0}, &paletted, {0, 0, 1, 0}, 255, kDrawAdd);
  EXPECT_EQ(Snapshot(target), (std::vector<uint32_t>{0xFF0A0A0Au, 0xFFC8C8C8u, 0xFF0A0A0Au}));
  YDrawerToYBitmap onPalette(paletted);
  for (YDrawMode mode = 1; mode <= 26; ++mode) onPalette.PatBlt({0, 0, 1, 0}, &target, {0, 0, 2, 0}, 255, mode);
  EXPECT_EQ(paletted.Indices()[0], 10);
  EXPECT_EQ(paletted.Palette()[10], 0xFF0A0A0Au);
}

TEST(YDrawerToYBitmapTest, PatBltDoesNotAllocate) {
  YBitmap target, pattern;
  target.SetSize(64, 64);
  pattern.SetSize(16, 8);
  YDrawerToYBitmap drawer(target);
  // The bitmaps and the drawer are set up outside the counted function, so only allocations made
  // during the PatBlt calls count. The modes run from 0 to 27 to include the refused ones, and the
  // destination overhangs the target on all four sides so that clipping is covered too.
  const int64_t count = test_support::CountAllocations([&] {
    for (YDrawMode mode = 0; mode <= 27; ++mode) drawer.PatBlt({-3, -3, 70, 70}, &pattern, {1, 2, 14, 5}, 200, mode);
  });
  EXPECT_EQ(count, 0);
}
