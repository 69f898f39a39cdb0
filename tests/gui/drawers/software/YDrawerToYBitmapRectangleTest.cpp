// Rectangle outlines and the span writers that paint their sides, against the shape kit's reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YShapeReference.h"
#include "gui/drawers/shapes/YSpanWriters.h"
#include "support/YImageTestSupport.h"

namespace {

using shape_test::CheckPrimitive;
using shape_test::kKitHeight;
using shape_test::kKitWidth;
using shape_test::OutlineVisits;
using shape_test::PrimitiveCase;

// The extreme corners catch arithmetic that only works for small rectangles: kMax - kMin is 2^32 -
// 1, so a width taken as right - left in int32_t overflows, and an int32_t counter cannot step
// past kMax to end its loop.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Rectangles here include their right and bottom edges, hence the - 1: the window is exactly the
// kit's pixels.
constexpr YRect kKitWindow{0, 0, kKitWidth - 1, kKitHeight - 1};

// Both lambdas capture rect by value because they outlive this call. visitsFor ignores the
// rectangle it is handed and lists the visits against the whole kit window, so the list is the
// same whichever clip is being checked.
PrimitiveCase OutlineCase(YRect rect, YRect cutting, YRect missing) {
  return {
      .call = [rect](YDrawerToYBitmap& d, YColor c, YDrawMode m) { d.Rectangle(rect, c, m); },
      .visitsFor = [rect](const YRect&) { return OutlineVisits(rect, kKitWindow); },
      .cuttingClip = cutting,
      .missingClip = missing,
  };
}

}  // namespace

// Every mode's loops, each pixel folded in paint order, so sides painted twice show; the change flag
// stays clear throughout.
TEST(YDrawerToYBitmapTest, RectangleInEveryMode) {
  // A cutting clip need not show any of the outline. For {0, 0, 11, 9} the clip {1, 1, 10, 8} lies
  // just inside all four sides, so nothing may be painted although the rectangle surrounds it.
  // With "limits reversed" the ordered corners are {kMin, kMin, kMax, 9}, which leaves only the
  // bottom side, row 9, in view; the missing clip therefore starts at row 10.
  const struct {
    const char* name;
    YRect rect, cutting, missing;
  } cases[] = {
      {"ordered", {2, 2, 7, 6}, {4, 0, 23, 4}, {9, 0, 23, 15}},
      {"reversed corners", {7, 6, 2, 2}, {0, 3, 6, 15}, {0, 7, 23, 15}},
      {"one row", {3, 4, 8, 4}, {5, 0, 23, 15}, {0, 5, 23, 15}},
      {"two rows", {3, 4, 8, 5}, {0, 5, 6, 15}, {9, 0, 23, 15}},
      {"one column", {5, 2, 5, 7}, {0, 4, 23, 6}, {6, 0, 23, 15}},
      {"one pixel", {4, 4, 4, 4}, {4, 4, 23, 15}, {5, 5, 23, 15}},
      {"1 x N along the kit", {10, 0, 10, 15}, {0, 3, 23, 9}, {11, 0, 23, 15}},
      {"N x 1 along the kit", {0, 12, 23, 12}, {6, 0, 17, 15}, {0, 0, 23, 11}},
      {"on the kit's edges", {0, 0, 23, 15}, {1, 1, 22, 14}, {3, 3, 20, 12}},
      {"enclosing the clip", {0, 0, 11, 9}, {1, 1, 10, 8}, {2, 2, 9, 7}},
      {"cut by the clip", {-3, -2, 4, 3}, {1, 1, 10, 8}, {5, 4, 23, 15}},
      {"the whole int32 plane", {kMin, kMin, kMax, kMax}, {1, 1, 10, 8}, {5, 4, 23, 15}},
      {"rows at the bottom limit", {0, kMax - 1, 5, kMax}, {1, 1, 10, 8}, {5, 4, 23, 15}},
      {"columns at the right limit", {kMax - 1, 0, kMax, 5}, {1, 1, 10, 8}, {5, 4, 23, 15}},
      {"columns through every row", {kMin, 2, 5, kMax}, {3, 0, 8, 15}, {6, 0, 23, 15}},
      {"rows through every column", {3, kMin, kMax, 4}, {0, 2, 23, 9}, {0, 5, 23, 15}},
      {"limits reversed", {kMax, 9, kMin, kMin}, {0, 5, 23, 15}, {0, 10, 23, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckPrimitive(OutlineCase(c.rect, c.cutting, c.missing));
    if (HasFailure()) return;
  }
}

// Add with an amount of 1 per visit turns the picture into a count of visits, worked out by hand.
TEST(YDrawerToYBitmapTest, RectangleVisitsEachSideOnce) {
  // A block of pixels, edges included, that share one visit count. Spans of one case must not
  // overlap, because the expected picture assigns the count and does not add it up.
  struct Span {
    YRect pixels;
    uint32_t visits;
  };
  const YRect wide{0, 0, 15, 11};
  // The top and bottom sides take the corners, and the left and right sides fill only the rows
  // between. One row therefore counts 2, as top and bottom coincide, while two rows count 1, with
  // no row between them. For the column {5, 2, 5, 7}, rows 2 and 7 count 1, and rows 3 to 6 count
  // 2 because left and right coincide there. In the last case the clip hides the top and left
  // sides, leaving row 3 from x = 1 and column 4 above it.
  const struct {
    YRect rect, clip;
    std::vector<Span> expected;
  } cases[] = {
      {{2, 2, 7, 6}, wide, {{{2, 2, 7, 2}, 1}, {{2, 6, 7, 6}, 1}, {{2, 3, 2, 5}, 1}, {{7, 3, 7, 5}, 1}}},
      {{7, 6, 2, 2}, wide, {{{2, 2, 7, 2}, 1}, {{2, 6, 7, 6}, 1}, {{2, 3, 2, 5}, 1}, {{7, 3, 7, 5}, 1}}},
      {{3, 4, 8, 4}, wide, {{{3, 4, 8, 4}, 2}}},
      {{3, 4, 8, 5}, wide, {{{3, 4, 8, 5}, 1}}},
      {{5, 2, 5, 7}, wide, {{{5, 2, 5, 2}, 1}, {{5, 7, 5, 7}, 1}, {{5, 3, 5, 6}, 2}}},
      {{4, 4, 4, 4}, wide, {{{4, 4, 4, 4}, 2}}},
      {{0, 0, 11, 9}, {1, 1, 10, 8}, {}},
      {{-3, -2, 4, 3}, {1, 1, 10, 8}, {{{1, 3, 4, 3}, 1}, {{4, 1, 4, 2}, 1}}},
  };
  for (const auto& c : cases) {
    YBitmap target(YSize{16, 12});
    // Black channels make the sum equal to the count: two visits of 0xFF010101 leave 0xFF020202.
    target.Fill(0xFF000000u);
    YDrawerToYBitmap drawer(target);
    drawer.SetClipRect(c.clip);
    drawer.Rectangle(c.rect, 0xFF010101u, kDrawAdd);
    YBitmap expected(YSize{16, 12});
    expected.Fill(0xFF000000u);
    // Pixels in no span keep the fill, so a stray write outside the clip or inside the outline
    // also fails the comparison.
    for (const Span& s : c.expected) {
      for (int32_t y = s.pixels.top; y <= s.pixels.bottom; ++y) {
        for (int32_t x = s.pixels.left; x <= s.pixels.right; ++x) expected.Pixels()[y * 16 + x] = 0xFF000000u + s.visits * 0x010101u;
      }
    }
    SCOPED_TRACE(::testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
    ExpectSameImage(target, expected, 0);
  }
}

// Checks literal results, independent of the reference blending, including what happens to the
// target's alpha.
TEST(YDrawerToYBitmapTest, RectangleValues) {
  // One expected value serves the whole outline, so each rectangle must visit all its pixels
  // equally often. A single column would not do: its ends are painted once and the rest twice.
  // Inverting 0x102030 gives 0xEFDFCF and inverting again restores it; adding 0x102030 twice to
  // 0x010203 gives 0x214263. In both modes the alpha 0x80 stays.
  const struct {
    const char* name;
    YRect rect;
    YColor colour;
    YDrawMode mode;
    uint32_t dest, expected;
  } cases[] = {
      {"Invert twice over one row", {3, 4, 8, 4}, 0xFF3C9AD2u, kDrawInvert, 0x80102030u, 0x80102030u},
      {"Invert once over two rows", {3, 4, 8, 5}, 0xFF3C9AD2u, kDrawInvert, 0x80102030u, 0x80EFDFCFu},
      {"Add twice over one row", {3, 4, 8, 4}, 0xFF102030u, kDrawAdd, 0x80010203u, 0x80214263u},
      {"Copy at alpha 0", {2, 1, 9, 6}, 0x00C85A14u, kDrawCopy, 0xFF010203u, 0x00C85A14u},
      {"Copy stores the alpha", {2, 1, 9, 6}, 0x7F102030u, kDrawCopy, 0xFF010203u, 0x7F102030u},
      {"AlphaBlend keeps the alpha", {2, 1, 9, 6}, 0xFF102030u, kDrawAlphaBlend, 0x40C0C0C0u, 0x40102030u},
      {"AlphaBlend at alpha 0", {2, 1, 9, 6}, 0x00102030u, kDrawAlphaBlend, 0x00C0C0C0u, 0x00C0C0C0u},
      {"Overlay at alpha 0, transparent", {2, 1, 9, 6}, 0x00102030u, kDrawOverlay, 0x00C0C0C0u, 0x00102030u},
      {"Overlay at alpha 0, visible", {2, 1, 9, 6}, 0x00102030u, kDrawOverlay, 0x01C0C0C0u, 0x01C0C0C0u},
      {"Average at alpha 0, transparent", {2, 1, 9, 6}, 0x00102030u, kDrawAverage, 0x00C0C0C0u, 0x00102030u},
      {"Average at alpha 0, visible", {2, 1, 9, 6}, 0x00102030u, kDrawAverage, 0x01C0C0C0u, 0x01C0C0C0u},
      {"Subtract at alpha 0", {2, 1, 9, 6}, 0x00FFFFFFu, kDrawSubtract, 0x80C0C0C0u, 0x80C0C0C0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap target(YSize{12, 8});
    target.Fill(c.dest);
    // Cleared after the fill, so that the check at the end reflects the Rectangle call alone.
    target.SetChanged(false);
    YDrawerToYBitmap drawer(target);
    drawer.Rectangle(c.rect, c.colour, c.mode);
    YBitmap expected(YSize{12, 8});
    expected.Fill(c.dest);
    // The visits are limited to the bitmap, which the unchecked index relies on. A pixel listed
    // twice does no harm, since the value is assigned.
    for (const auto& v : OutlineVisits(c.rect, expected.GetClipRect())) expected.Pixels()[v.y * 12 + v.x] = c.expected;
    ExpectSameImage(target, expected, 0);
    EXPECT_FALSE(target.IsChanged());
  }
}

// Each writer against its named operator at coverage 255, pixel by pixel, with its ends in either
// order, cut by the clip, on the clip's edge and outside it. Overlay's column is the bitmap's own
// vertical line.
TEST(YDrawerToYBitmapTest, SpanWritersMatchTheirOperators) {
  using Writer = void (*)(YBitmap&, int32_t, int32_t, int32_t, const YColor&);
  using Operator = void (*)(const YColor&, YBitmap&, int32_t, int32_t, uint8_t) noexcept;
  // Vertical writers take (x, y0, y1) and horizontal ones (x0, y, x1). Both have the same C++
  // type, so a wrong flag in this table still compiles and only swaps the axes.
  const struct {
    const char* name;
    Writer writer;
    Operator op;
    bool horizontal;
  } writers[] = {
      {"Modulate", PaintVerticalSpanModulate, PaintPixelModulate, false},
      {"Overlay",
       [](YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) { t.PaintVerticalLine(x, y0, y1, c); },
       PaintPixelOverlay, false},
      {"Invert", PaintVerticalSpanInvert, PaintPixelInvert, false},
      {"Average", PaintVerticalSpanAverage, PaintPixelAverage, false},
      {"Min", PaintVerticalSpanMin, PaintPixelMin, false},
      {"Max", PaintVerticalSpanMax, PaintPixelMax, false},
      {"Difference", PaintVerticalSpanDifference, PaintPixelDifference, false},
      {"DecContrast", PaintVerticalSpanDecContrast, PaintPixelDecContrast, false},
      {"LightenByContrast", PaintVerticalSpanLightenByContrast, PaintPixelLightenByContrast, false},
      {"DarkenByContrast", PaintVerticalSpanDarkenByContrast, PaintPixelDarkenByContrast, false},
      {"horizontal DecContrast", PaintHorizontalSpanDecContrast, PaintPixelDecContrast, true},
  };
  // (across, from, to): the column (row) and its two ends.
  const struct {
    // The same numbers test different edges by direction. {5, 14, -4} shows rows 3 to 12 as a
    // column but columns 2 to 14 as a row. {2, 3, 3} is the clip's top-left pixel as a column, yet
    // lies above the clip as a row. {6, 13, 20} is the reverse: below the clip as a column, and
    // reaching its right edge as a row.
    int32_t across, from, to;
  } spans[] = {{5, 14, -4}, {5, -4, 14}, {2, 3, 3}, {20, kMin, kMax}, {1, 0, 15}, {21, 0, 15}, {6, 13, 20}};
  const YRect clip{2, 3, 20, 12};
  const YBitmap backgrounds[2] = {shape_test::GridBackground(24, 24), shape_test::SeededBackground(24, 24, 3)};
  for (const auto& w : writers) {
    for (const auto& s : spans) {
      for (const YColor colour : {0xFF3C9AD2u, 0x80F01E64u, 0x00C85A14u}) {
        for (const YBitmap& background : backgrounds) {
          SCOPED_TRACE(::testing::Message() << w.name << " at " << s.across << " from " << s.from << " to " << s.to
                                            << " colour " << std::hex << colour);
          YBitmap actual(background);
          actual.SetClipRect(clip);
          actual.SetChanged(false);
          if (w.horizontal) {
            w.writer(actual, s.from, s.across, s.to, colour);  // (x0, y, x1)
          } else {
            w.writer(actual, s.across, s.from, s.to, colour);
          }
          YBitmap expected(background);
          // The loop is held to one pixel beyond the 24-pixel bitmap on either side; otherwise the
          // kMin to kMax span would take 2^32 steps. Nothing visible is lost while the clip lies
          // within the bitmap.
          for (int64_t i = std::max(std::min(s.from, s.to), -1); i <= std::min(std::max(s.from, s.to), 24); ++i) {
            const int32_t x = w.horizontal ? static_cast<int32_t>(i) : s.across;
            const int32_t y = w.horizontal ? s.across : static_cast<int32_t>(i);
            // The clip is set on the actual bitmap only, so the reference has to test it here
            // before calling the operator.
            if (shape_test::Inside(clip, x, y)) w.op(colour, expected, x, y, 255);
          }
          ExpectSameImage(actual, expected, 0);
          EXPECT_FALSE(actual.IsChanged());
          // Stops at the first mismatch, as the table makes 11 x 7 x 3 x 2 = 462 comparisons.
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST(YDrawerToYBitmapTest, RectangleLeavesTargetsWithoutPixelsAlone) {
  shape_test::ExpectTargetsWithoutPixelsLeftAlone([](YDrawerToYBitmap& drawer, YDrawMode mode) {
    drawer.Rectangle({-2, -2, 8, 8}, 0xFF123456u, mode);
    // The remaining calls go straight to the bitmap, so its own outline and the span writers must
    // cope without pixels too, not just the drawer. They take no mode and repeat unchanged for
    // each one.
    YBitmap& target = drawer.GetBitmap();
    target.OutlineRectWithColor({0, 0, 3, 3}, 0xFF123456u);
    PaintVerticalSpanInvert(target, 1, 0, 3, 0xFF123456u);
    PaintHorizontalSpanDecContrast(target, 0, 1, 3, 0xFF123456u);
  });
}
