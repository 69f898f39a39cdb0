// FillRectangle, the gradient painted through it, and SetPixel, against the shape kit's reference.
#include <gtest/gtest.h>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YShapeReference.h"
#include "support/YImageTestSupport.h"

namespace {

using shape_test::CheckPrimitive;
using shape_test::PrimitiveCase;
using shape_test::RectVisits;
using shape_test::Visits;

// Copy, and AlphaBlend with an opaque colour, go through the bitmap's own fill, which marks it.
bool FillMarks(YDrawMode mode, YColor colour, bool painted) {
  // An empty result expects no mark in any mode. Alpha 255 is the boundary: AlphaBlend at 254
  // takes the blending path and leaves the flag clear, as FillRectangleValues checks with
  // 0xFE102030.
  return painted && (mode == kDrawCopy || (mode == kDrawAlphaBlend && colour >> 24 == 255));
}

// The visits ignore the clip they are handed and list the whole rectangle, including pixels off
// the bitmap, so the cut has to happen when they are folded into the expected image. Swapped
// corners are passed on as they stand, for the drawer and for RectVisits alike.
PrimitiveCase FillCase(YRect rect, YRect cutting, YRect missing) {
  return {
      .call = [rect](YDrawerToYBitmap& d, YColor c, YDrawMode m) { d.FillRectangle(rect, c, m); },
      .visitsFor = [rect](const YRect&) { return RectVisits(rect); },
      .flagSet = FillMarks,
      .rule = shape_test::RefFill,
      .cuttingClip = cutting,
      .missingClip = missing,
  };
}

}  // namespace

TEST(YDrawerToYBitmapTest, FillRectangleInEveryMode) {
  const struct {
    const char* name;
    // Bounds are inclusive. The missing clips begin right beside the shape where they can: the
    // ordered rectangle ends at column 12 and its missing clip starts at 13, so painting one
    // column too many shows up.
    YRect rect, cutting, missing;
  } cases[] = {
      {"ordered", {2, 3, 12, 9}, {6, 0, 30, 5}, {13, 0, 23, 15}},
      {"swapped corners", {12, 9, 2, 3}, {6, 0, 30, 5}, {0, 10, 23, 15}},
      {"one pixel", {7, 7, 7, 7}, {7, 7, 9, 9}, {8, 0, 23, 15}},
      {"wholly outside", {30, -5, 40, 2}, {0, 0, 23, 15}, {0, 0, 5, 5}},
      {"partial overlap", {-4, 10, 5, 30}, {0, 12, 3, 13}, {6, 0, 23, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckPrimitive(FillCase(c.rect, c.cutting, c.missing));
    if (HasFailure()) return;
  }
}

// At alpha 254 over 0xC0 the red byte is (192 x 1 + 16 x 254) >> 8 = 16, so the colour looks
// copied and the kept alpha byte 0 is what tells blending from copying. In the Add row blue 0x30 +
// 0xFF stops at 0xFF.
TEST(YDrawerToYBitmapTest, FillRectangleValues) {
  const struct {
    YColor colour;
    YDrawMode mode;
    uint32_t dest, expected;
    bool marked;
  } cases[] = {
      {0xFF102030u, kDrawAlphaBlend, 0x00C0C0C0u, 0xFF102030u, true},   // opaque: the whole colour
      {0xFE102030u, kDrawAlphaBlend, 0x00C0C0C0u, 0x00102030u, false},  // 254: blended, alpha kept
      {0x00C85A14u, kDrawCopy, 0xFF010203u, 0x00C85A14u, true},         // Copy at alpha 0
      {0xFF0000FFu, kDrawAdd, 0x80102030u, 0x801020FFu, false},          // only blue moves
  };
  for (const auto& c : cases) {
    YBitmap target(YSize{4, 4});
    target.Fill(c.dest);
    // Fill marks the bitmap itself, so the flag is cleared here; otherwise the check below would
    // see that mark and not the rectangle's.
    target.SetChanged(false);
    YDrawerToYBitmap drawer(target);
    drawer.FillRectangle({0, 0, 3, 3}, c.colour, c.mode);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(target.Pixels()[i], c.expected) << std::hex << c.colour << " at " << i;
    EXPECT_EQ(target.IsChanged(), c.marked) << std::hex << c.colour;
  }
}

// The middle values fit weights of 128 on the first colour and 127 on the second, over 256: red
// (16 x 128 + 240 x 127) >> 8 = 127, and white to white gives (255 x 255) >> 8 = 254. The ends
// keep their exact colours.
TEST(YDrawerToYBitmapTest, GradientThroughFillRectangle) {
  constexpr YColor kFrom = 0xFF102030u, kTo = 0x80F0E0D0u, kWhite = 0xFFFFFFFFu;
  const struct {
    const char* name;
    YRect rect;
    YColor from, to;
    int32_t direction;
    YDrawMode mode;
    std::vector<YColor> strips;  // one colour per column (direction 1) or row
  } cases[] = {
      {"width 1", {4, 2, 4, 9}, kFrom, kTo, 1, kDrawCopy, {kFrom}},
      {"width 2", {4, 2, 5, 9}, kFrom, kTo, 1, kDrawCopy, {kFrom, kTo}},
      {"white to white, copied", {4, 2, 6, 9}, kWhite, kWhite, 1, kDrawCopy, {kWhite, 0xFEFEFEFEu, kWhite}},
      // The middle column's 254 alpha is blended at weight 254, not stored.
      {"white to white, blended", {4, 2, 6, 9}, kWhite, kWhite, 1, kDrawAlphaBlend, {kWhite, 0xFEFEFEFEu, kWhite}},
      {"direction 0", {1, 1, 8, 3}, kFrom, kTo, 0, kDrawScreen, {kFrom, 0xBF7F7F7Fu, kTo}},
      {"direction 2", {1, 1, 8, 3}, kFrom, kTo, 2, kDrawScreen, {kFrom, 0xBF7F7F7Fu, kTo}},
      {"direction -1, reversed corners", {8, 3, 1, 1}, kFrom, kTo, -1, kDrawScreen, {kFrom, 0xBF7F7F7Fu, kTo}},
  };
  const YBitmap background = shape_test::SeededBackground(12, 12, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap actual(background);
    YDrawerToYBitmap drawer(actual);
    drawer.FillRectangleGradient(c.rect, c.from, c.to, c.direction, c.mode);
    YBitmap expected(background);
    // Ordering the corners puts strip 0 at the left or top even for reversed ones: {8, 3, 1, 1}
    // becomes {1, 1, 8, 3}, and the first colour belongs to row 1.
    const YRect r{std::min(c.rect.left, c.rect.right), std::min(c.rect.top, c.rect.bottom),
                  std::max(c.rect.left, c.rect.right), std::max(c.rect.top, c.rect.bottom)};
    for (size_t i = 0; i < c.strips.size(); ++i) {
      const int32_t at = static_cast<int32_t>(i);
      // Direction 1 runs across the columns; the other values tested, 0, 2 and -1, all run down
      // the rows.
      const YRect strip =
          c.direction == 1 ? YRect{r.left + at, r.top, r.left + at, r.bottom} : YRect{r.left, r.top + at, r.right, r.top + at};
      // Strips don't overlap, so each pixel is folded once, under the same rule as a plain fill of
      // that strip's colour.
      shape_test::Fold(expected, RectVisits(strip), c.strips[i], c.mode, background.GetClipRect(), shape_test::RefFill);
    }
    ExpectSameImage(actual, expected, 0);
  }
}

// The clip {2, 2, 9, 6} includes its bounds: column 9 and row 6 are stored, column 10 and row 7
// are not. The colour has alpha 0 and is still expected whole, so the pixel is overwritten and not
// blended.
TEST(YDrawerToYBitmapTest, SetPixelOnTheClipEdges) {
  const struct {
    YPoint point;
    bool stored;
  } cases[] = {{{9, 4}, true}, {{5, 6}, true}, {{10, 4}, false}, {{5, 7}, false}, {{1, 2}, false}, {{2, 1}, false},
               {{2, 2}, true}};
  for (const auto& c : cases) {
    YBitmap target(YSize{12, 10});
    target.Fill(0x11223344u);
    YDrawerToYBitmap drawer(target);
    drawer.SetClipRect({2, 2, 9, 6});
    target.SetChanged(false);
    drawer.SetPixel(c.point, 0x00ABCDEFu);
    YBitmap expected(YSize{12, 10});
    expected.Fill(0x11223344u);
    if (c.stored) expected.Pixels()[c.point.y * 12 + c.point.x] = 0x00ABCDEFu;
    ExpectSameImage(target, expected, 0);
    // Unlike a Copy fill, SetPixel leaves the changed flag alone even when it stores the pixel.
    EXPECT_FALSE(target.IsChanged());
  }
}

TEST(YDrawerToYBitmapTest, FillPrimitivesLeaveTargetsWithoutPixelsAlone) {
  shape_test::ExpectTargetsWithoutPixelsLeftAlone([](YDrawerToYBitmap& drawer, YDrawMode mode) {
    drawer.FillRectangle({-2, -2, 8, 8}, 0xFF123456u, mode);
    drawer.FillRectangleGradient({-2, -2, 8, 8}, 0xFF123456u, 0x80654321u, 1, mode);
    drawer.SetPixel({1, 1}, 0xFF123456u);
  });
}
