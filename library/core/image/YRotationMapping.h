// YRotationMapping: how a rotated blit maps destination pixels back into a turned source rectangle.
// Shared by YBitmap::RotatedCopy and the drawer's per-mode rotated loops, so every mode paints the
// very same pixels from the very same positions:
//
//   YRotationMapping map;
//   if (!map.Map(dest, target, x0, y0, x1, y1, angle)) return;   // dest clipped in place
//   map.ForEach(dest, [&](int32_t x, int32_t y, float u, float v) { src.SampleBilinear(&c, u, v); ... });
//
// The destination rectangle as given maps linearly onto (x0, y0)-(x1, y1) (column left to x0, column
// right to x1, row top to y0, row bottom to y1), and the position is then turned by the angle
// (radians, anticlockwise on screen) about the source rectangle's centre. The unclipped corner is the
// origin, so clipping never moves the picture. A pixel is visited when its position passes the
// inclusive tests x0 <= u <= x1 and y0 <= v <= y1; the edge is not smoothed.
//
// All of it in single precision, multiplied in one fixed order, because the tests' own edge cases
// (which columns of an unrotated picture reach the source edge) depend on the rounding. A destination
// one pixel wide or high draws nothing, as does a position that is not a number (a huge or undefined
// angle). Positions may still fall a rounding step outside the source bitmap (or the source rectangle
// may reach outside it), so the sampler clamps them.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/image/YImageBase.h"
#include "core/image/YRect.h"

struct YRotationMapping {
  // Takes the per-call constants from dest as the caller passed it, then clips dest in place to
  // target's clip rectangle. False when nothing is left to visit.
  bool Map(YRect& dest, const YImageBase& target, float sx0, float sy0, float sx1, float sy1, float angle) noexcept {
    left = dest.left;
    top = dest.top;
    const int64_t right = dest.right, bottom = dest.bottom;
    // One column (row) cannot map onto both x0 and x1: the extent's inverse would be infinite and
    // every position not a number, so nothing is drawn; said here instead of dividing by zero.
    if (right == left || bottom == top) return false;
    s = std::sin(angle);
    c = std::cos(angle);
    if (target.ClipRectToBitmap(dest)) return false;
    x0 = sx0;
    y0 = sy0;
    x1 = sx1;
    y1 = sy1;
    cx = (sx0 + sx1) * 0.5f;
    cy = (sy0 + sy1) * 0.5f;
    spanX = sx1 - sx0;
    spanY = sy1 - sy0;
    offsetX = sx0 - cx;
    offsetY = sy0 - cy;
    inverseW = 1.0f / static_cast<float>(right - left);
    inverseH = 1.0f / static_cast<float>(bottom - top);
    return true;
  }

  // Calls visit(x, y, u, v) for every pixel of the mapped dest whose turned position (u, v) lies in
  // the source rectangle, rows top down, columns left to right. Each row's visited columns are found
  // first (VisitedColumns), so the pixels between them run without tests; a row whose ends do not
  // map to finite positions takes the tests pixel by pixel, the horizontal one first.
  template <typename Visit>
  void ForEach(const YRect& dest, Visit&& visit) const {
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      const Row row = RowAt(y);
      int32_t first = 0, last = -1;
      if (VisitedColumns(dest, row, first, last)) {
        for (int32_t x = first; x <= last; ++x) {
          const float px = Px(x);
          visit(x, y, U(px, row), V(px, row));
        }
        continue;
      }
      for (int32_t x = dest.left; x <= dest.right; ++x) {
        const float px = Px(x);
        const float u = U(px, row);
        if (!(u >= x0 && u <= x1)) continue;  // written so that not-a-number fails too
        const float v = V(px, row);
        if (!(v >= y0 && v <= y1)) continue;
        visit(x, y, u, v);
      }
    }
  }

  // The same pixels as ForEach, a run of neighbouring columns at a time: visit(y, x, count, u, v)
  // gets the positions of columns x to x + count - 1 of row y in u[0 .. count - 1] and v[...], at most
  // kRun of them. Rows taking the per-pixel tests come one pixel at a time.
  static constexpr int32_t kRun = 256;
  template <typename Visit>
  void ForEachRun(const YRect& dest, Visit&& visit) const {
    float us[kRun], vs[kRun];
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      const Row row = RowAt(y);
      int32_t first = 0, last = -1;
      if (VisitedColumns(dest, row, first, last)) {
        for (int64_t x = first; x <= last; x += kRun) {
          const auto count = static_cast<int32_t>(std::min<int64_t>(kRun, last - x + 1));
          RunPositions(row, static_cast<int32_t>(x), count, us, vs);
          visit(y, static_cast<int32_t>(x), count, static_cast<const float*>(us), static_cast<const float*>(vs));
        }
        continue;
      }
      for (int32_t x = dest.left; x <= dest.right; ++x) {
        const float px = Px(x);
        const float u = U(px, row);
        if (!(u >= x0 && u <= x1)) continue;
        const float v = V(px, row);
        if (!(v >= y0 && v <= y1)) continue;
        visit(y, x, 1, &u, &v);
      }
    }
  }

  // Whether every visited position lies on a picture of width x height (the source rectangle does),
  // so that a sampler need not clamp it.
  bool WithinPicture(int32_t width, int32_t height) const noexcept {
    return x0 >= 0.0f && y0 >= 0.0f && x1 <= static_cast<float>(width - 1) && y1 <= static_cast<float>(height - 1);
  }

  // The per-row terms of the turned position. The position is px c + cx - py s across and
  // px s + cy + py c down, in that order of operations; the products of py are the same whether
  // taken per pixel or once per row.
  struct Row {
    float ps = 0.0f;  // py x s
    float pc = 0.0f;  // py x c
  };
  Row RowAt(int32_t y) const noexcept {
    const float py = static_cast<float>(y - top) * spanY * inverseH + offsetY;
    return Row{py * s, py * c};
  }
  float Px(int32_t x) const noexcept { return static_cast<float>(x - left) * spanX * inverseW + offsetX; }
  float U(float px, const Row& row) const noexcept { return px * c + cx - row.ps; }
  float V(float px, const Row& row) const noexcept { return px * s + cy + row.pc; }

  // us[i] and vs[i] become U and V of column x + i of the row, for i = 0 .. count - 1: four columns
  // at a time with the same single-precision operations in the same order (a column's offset from
  // the origin converts to the same float from 32 bits as from 64), so every position is the one
  // the per-pixel form computes.
  void RunPositions(const Row& row, int32_t x, int32_t count, float* us, float* vs) const noexcept {
    const int64_t offset = x - left;  // at least 0: clipping only moves the edges inward
    int32_t i = 0;
    if (offset >= 0 && offset + count <= INT32_MAX) {
      const __m128 sx = _mm_set1_ps(spanX), iw = _mm_set1_ps(inverseW), ox = _mm_set1_ps(offsetX);
      const __m128 vc = _mm_set1_ps(c), vs4 = _mm_set1_ps(s), vcx = _mm_set1_ps(cx), vcy = _mm_set1_ps(cy);
      const __m128 ps = _mm_set1_ps(row.ps), pc = _mm_set1_ps(row.pc);
      __m128i k = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(offset)), _mm_setr_epi32(0, 1, 2, 3));
      for (; i + 4 <= count; i += 4) {
        const __m128 px = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(k), sx), iw), ox);
        _mm_storeu_ps(us + i, _mm_sub_ps(_mm_add_ps(_mm_mul_ps(px, vc), vcx), ps));
        _mm_storeu_ps(vs + i, _mm_add_ps(_mm_add_ps(_mm_mul_ps(px, vs4), vcy), pc));
        k = _mm_add_epi32(k, _mm_set1_epi32(4));
      }
    }
    for (; i < count; ++i) {
      const float px = Px(x + i);
      us[i] = U(px, row);
      vs[i] = V(px, row);
    }
  }

  // The columns first to last of dest's row whose positions pass x0 <= u <= x1 and y0 <= v <= y1
  // (first > last when none do); false when the row's end positions are not finite, which leaves the
  // tests to each pixel. Every rounding step of the position is monotonic in x, so u and v each rise
  // or fall (or stay) along the row and each test holds on one run of columns: its ends are searched
  // with the very tests the pixels take, so exactly the pixels the per-pixel tests pass are visited.
  // The search starts where the straight line through the end positions crosses the limit, which is
  // within a column or so of the answer. Finite end positions keep every position between them
  // finite.
  bool VisitedColumns(const YRect& dest, const Row& row, int32_t& first, int32_t& last) const noexcept {
    const float pl = Px(dest.left), pr = Px(dest.right);
    const float ul = U(pl, row), ur = U(pr, row), vl = V(pl, row), vr = V(pr, row);
    if (!(std::isfinite(ul) && std::isfinite(ur) && std::isfinite(vl) && std::isfinite(vr))) return false;
    int64_t lo = dest.left, hi = dest.right;
    const double columns = static_cast<double>(dest.right) - dest.left;
    auto bound = [&](float atLeft, float atRight, float low, float high, auto position) {
      // Where the line from atLeft to atRight reaches limit, as a column.
      auto crossing = [&](float limit) {
        const double across = static_cast<double>(atRight) - atLeft;
        if (across == 0.0) return int64_t{dest.left};
        const double t = std::clamp((limit - static_cast<double>(atLeft)) / across, -1.0, 2.0);
        return dest.left + static_cast<int64_t>(std::floor(t * columns + 0.5));
      };
      // rising: low fails before, high after the run; falling: the other way round.
      if (atLeft <= atRight) {
        lo = std::max(lo, FirstHolding(dest.left, dest.right, crossing(low), [&](int32_t x) { return position(x) >= low; }));
        hi = std::min(hi, FirstHolding(dest.left, dest.right, crossing(high), [&](int32_t x) { return position(x) > high; }) - 1);
      } else {
        lo = std::max(lo, FirstHolding(dest.left, dest.right, crossing(high), [&](int32_t x) { return position(x) <= high; }));
        hi = std::min(hi, FirstHolding(dest.left, dest.right, crossing(low), [&](int32_t x) { return position(x) < low; }) - 1);
      }
    };
    bound(ul, ur, x0, x1, [&](int32_t x) { return U(Px(x), row); });
    if (lo <= hi) bound(vl, vr, y0, y1, [&](int32_t x) { return V(Px(x), row); });
    first = static_cast<int32_t>(lo);
    last = static_cast<int32_t>(std::max(hi, lo - 1));
    return true;
  }

  // The first x of a to b at which holds, which fails and then holds along the range; b + 1 when it
  // never holds. The search gallops from guess (steps of 1, 2, 4 ... away from it) until the answer
  // is bracketed, then bisects: a guess off by a column costs two or three tests, a wrong one about
  // twice a plain bisection.
  template <typename Holds>
  static int64_t FirstHolding(int32_t a, int32_t b, int64_t guess, Holds&& holds) noexcept {
    int64_t lo = a, hi = int64_t{b} + 1;  // the answer lies in lo .. hi
    guess = std::clamp(guess, lo, hi);
    if (guess == hi || holds(static_cast<int32_t>(guess))) {
      hi = guess;
      for (int64_t step = 1; hi - step >= lo; step *= 2) {
        const int64_t probe = hi - step;
        if (!holds(static_cast<int32_t>(probe))) {
          lo = probe + 1;
          break;
        }
        hi = probe;
      }
    } else {
      lo = guess + 1;
      for (int64_t step = 1; guess + step <= b; step *= 2) {
        const int64_t probe = guess + step;
        if (holds(static_cast<int32_t>(probe))) {
          hi = probe;
          break;
        }
        lo = probe + 1;
      }
    }
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (holds(static_cast<int32_t>(mid))) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  }

  // The origin: the destination's corner as passed (64 bits, so x - left never overflows).
  int64_t left = 0, top = 0;
  float s = 0.0f, c = 1.0f;
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  float cx = 0.0f, cy = 0.0f;
  float spanX = 0.0f, spanY = 0.0f;
  float offsetX = 0.0f, offsetY = 0.0f;
  float inverseW = 0.0f, inverseH = 0.0f;
};
