/*
 * Paints two-colour gradients and decodes the type number that describes them. FillGradient turns
 * the type into colour order, direction and mirroring; mirrored types go through
 * FillDoubleGradient, which cuts the rectangle in two and reverses the colours in the second half.
 * FillGradientBands lays down rectangles one pixel thick, each in a single mixed colour: direction
 * 1 changes from column to column, other values from row to row. Right and bottom edges are
 * inclusive.
 */
#include <algorithm>

#include "gui/drawers/base/YDrawer.h"

namespace {

// t of 0 and 255 give the end colours exactly; between them each byte, alpha included, is mixed.
YColor MixGradient(YColor first, YColor second, int64_t t) {
  // The weights add up to 255 but the shift divides by 256, so mixing loses a little: byte 255
  // mixed with 255 at t 100 gives 65025 >> 8 = 254. The end colours therefore bypass it.
  if (t == 255) return second;
  if (t == 0) return first;
  YColor out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int64_t a = (first >> shift) & 255u, b = (second >> shift) & 255u;
    out |= static_cast<YColor>(((b * t + a * (255 - t)) >> 8) & 255) << shift;
  }
  return out;
}

}  // namespace

void YDrawer::FillGradientBands(const YRect& rectangle, const YColor& first, const YColor& second, int32_t direction,
                                YDrawMode mode) {
  const int32_t L = rectangle.left, T = rectangle.top, R = rectangle.right, B = rectangle.bottom;
  if (R < L || B < T) return;
  const YRect clip = GetClipRect();
  const YColor from = first, to = second;
  // In 64 bits: 255 x position overflows 32 bits for rectangles far off the target.
  if (direction == 1) {
    // At least 1, so a single column does not divide by zero; it gets t 0 and the first colour.
    const int64_t d = int64_t{R} - L < 2 ? 1 : int64_t{R} - L;
    // The clip only shortens the loop; t is still measured from L, so a partly hidden gradient
    // keeps its colours in place.
    const int32_t last = std::min(R, clip.right);
    for (int32_t x = std::max(L, clip.left); x <= last; ++x) {
      FillRectangle(YRect{x, T, x, B}, MixGradient(from, to, (255 * int64_t{x} - 255 * int64_t{L}) / d), mode);
      // Stepping past INT32_MAX would overflow.
      if (x == INT32_MAX) break;
    }
  } else {
    const int64_t d = int64_t{B} - T < 2 ? 1 : int64_t{B} - T;
    const int32_t last = std::min(B, clip.bottom);
    for (int32_t y = std::max(T, clip.top); y <= last; ++y) {
      FillRectangle(YRect{L, y, R, y}, MixGradient(from, to, (255 * int64_t{y} - 255 * int64_t{T}) / d), mode);
      if (y == INT32_MAX) break;
    }
  }
}

void YDrawer::FillGradient(const YRect& rectangle, const YColor& first, const YColor& second, int32_t gradientType,
                           YDrawMode mode) {
  // Types 0-7: bit 0 swaps the colours, bit 1 mirrors the band about the middle, bit 2 turns it from
  // vertical (2) to horizontal (1); any other type draws nothing.
  if (gradientType < 0 || gradientType > 7) return;
  const bool swapped = (gradientType & 1) != 0;
  const YColor a = swapped ? second : first, b = swapped ? first : second;
  const int32_t direction = (gradientType & 4) != 0 ? 1 : 2;
  if ((gradientType & 2) != 0) {
    FillDoubleGradient(rectangle, a, b, direction, mode);
  } else {
    FillRectangleGradient(YRect{rectangle.left, rectangle.top, rectangle.right, rectangle.bottom}, a, b, direction, mode);
  }
}

void YDrawer::FillDoubleGradient(const YRect& rectangle, const YColor& first, const YColor& second,
                                 int32_t direction, YDrawMode mode) {
  const int32_t L = rectangle.left, T = rectangle.top, R = rectangle.right, B = rectangle.bottom;
  const YColor a = first, b = second;
  if (direction == 2) {
    // The middle row belongs to the first half: rows 0 to 10 split into 0 to 5 and 6 to 10, so no
    // row is painted twice.
    const int32_t h = static_cast<int32_t>((int64_t{T} + B) / 2);
    FillRectangleGradient(YRect{L, T, R, h}, a, b, 2, mode);
    FillRectangleGradient(YRect{L, h + 1, R, B}, b, a, 2, mode);
  } else {
    const int32_t v = static_cast<int32_t>((int64_t{L} + R) / 2);
    FillRectangleGradient(YRect{L, T, v, B}, a, b, direction, mode);
    FillRectangleGradient(YRect{v + 1, T, R, B}, b, a, direction, mode);
  }
}
