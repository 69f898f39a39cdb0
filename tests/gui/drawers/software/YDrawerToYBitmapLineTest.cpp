// Integer and anti-aliased lines, their runs and polylines, against the shape kit's reference: the
// geometry below is the tests' own (the clip steps, the integer walk in closed form, the sampling
// walk), sharing no code with the drawer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YShapeReference.h"
#include "support/YImageTestSupport.h"

namespace {

using shape_test::CheckPrimitive;
using shape_test::PrimitiveCase;
using shape_test::Visit;
using shape_test::Visits;

// Segments between these limits have differences of 2^32 - 1, which an int32 can't hold.
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// 64 bits hold an int32 point plus an int32 offset, and the differences of such sums, without
// wrapping.
struct RefPoint {
  int64_t x, y;
};

// The integer clip: ends ordered by x, moved to the left and right bounds, then to the top and
// bottom ones, each interpolated with truncating division (in 128 bits, exact for any int32 sums).
bool RefClipInt(const YRect& r, RefPoint& p1, RefPoint& p2) {
  if (r.right < r.left || r.bottom < r.top) return false;
  // The swap acts on the caller's points, so the walk that follows runs from left to right
  // whichever way the line was given. Vertical lines keep their direction.
  if (p1.x > p2.x) std::swap(p1, p2);
  const auto code = [&](const RefPoint& p) {
    // One bit per side that the point lies beyond. A bit set in both ends means the whole segment
    // is beyond that side; bounds themselves count as inside.
    return (p.x < r.left ? 1 : 0) | (p.x > r.right ? 2 : 0) | (p.y < r.top ? 4 : 0) | (p.y > r.bottom ? 8 : 0);
  };
  // Returns the other coordinate where the line from (k, c) to (qk, qc) meets the bound b. The
  // divisor can't be 0, since the end being moved is beyond the bound and the other end is not.
  // The product can pass 2^64, hence the 128 bits.
  const auto move = [](int64_t b, int64_t k, int64_t c, int64_t qk, int64_t qc) {
    return c + static_cast<int64_t>(static_cast<__int128>(b - k) * (qc - c) / (qk - k));
  };
  int c1 = code(p1), c2 = code(p2);
  if ((c1 & c2) != 0) return false;
  // After the ordering only p1 can be the end beyond the left, and only p2 the one beyond the
  // right.
  if ((c1 | c2) & 1) p1 = {r.left, move(r.left, p1.x, p1.y, p2.x, p2.y)};
  // Works from p1 as already moved, so its rounding carries over. For (0, 0) to (7, 5) in {2, 1,
  // 5, 4}, p1 becomes (2, 10 / 7 = 1), then p2 becomes (5, 5 + 8 / -5 = 4).
  if ((c1 | c2) & 2) p2 = {r.right, move(r.right, p2.x, p2.y, p1.x, p1.y)};
  // The moves changed both y values, so the codes are taken again. A segment passing a corner of
  // the clip outside it is rejected only now.
  c1 = code(p1);
  c2 = code(p2);
  if ((c1 & c2) != 0) return false;
  if ((c1 | c2) & 4) {
    RefPoint& p = p1.y < r.top ? p1 : p2;
    // A copy of the other end. No end can be both above and below, so the codes stay usable for
    // the bottom step: if bit 8 is also set, it belongs to this other end.
    const RefPoint q = &p == &p1 ? p2 : p1;
    p = {move(r.top, p.y, p.x, q.y, q.x), r.top};
  }
  if ((c1 | c2) & 8) {
    RefPoint& p = p1.y > r.bottom ? p1 : p2;
    const RefPoint q = &p == &p1 ? p2 : p1;
    p = {move(r.bottom, p.y, p.x, q.y, q.x), r.bottom};
  }
  return true;
}

// Division in C++ truncates towards zero, so negative numerators need their own branch: -1 over 4
// gives -((1 + 3) / 4) = -1. The divisor has to be positive.
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// The integer segment's pixels in closed form: at step k the minor offset n = floor((2bk + a) / 2a),
// the error e = 2bk - a - 2an and the split q = trunc(256 (e + a) / 2a); main pixel 255 - |q|,
// its neighbour by the sign of q with |q|; the end pixel solid. Only pixels inside window listed.
Visits RefLineVisits(RefPoint from, RefPoint to, const YRect& clip, const YRect& window) {
  Visits visits;
  // Clipping comes first and rounds the ends, so the walk follows the line between the clipped
  // points, not the given one: (0, 0) to (7, 5) in {2, 1, 5, 4} turns into a pure diagonal of four
  // solid pixels.
  if (!RefClipInt(clip, from, to)) return visits;
  const int64_t dx = to.x - from.x, dy = to.y - from.y;
  // A line at 45 degrees counts as y-major. There n = k and q = 0 at every step, so it has no
  // neighbours.
  const bool xMajor = std::llabs(dx) > std::llabs(dy);
  // A single point has a = 0: the loop doesn't run, nothing is divided by 0, and the end pixel
  // alone is painted.
  const int64_t a = std::llabs(xMajor ? dx : dy), b = std::llabs(xMajor ? dy : dx);
  const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1, minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  // Turns the major and minor coordinates back into x and y. A neighbour may lie one pixel outside
  // the clip, so the window decides what is listed: callers that index pixels directly pass a
  // window within the bitmap.
  const auto add = [&](int64_t along, int64_t across, int coverage) {
    const int64_t x = xMajor ? along : across, y = xMajor ? across : along;
    if (x >= window.left && x <= window.right && y >= window.top && y <= window.bottom) {
      visits.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), coverage});
    }
  };
  const int64_t major0 = xMajor ? from.x : from.y, minor0 = xMajor ? from.y : from.x;
  for (int64_t k = 0; k < a; ++k) {
    // Worked for (0, 0) to (5, 2), a = 5 and b = 2. At k = 1, n = 0 and e = -1, so q = 1024 / 10 =
    // 102: (1, 0) gets 153 and (1, 1) gets 102. At k = 2, n = 1 and e = -7, so q = -512 / 10 =
    // -51: (2, 1) gets 204 and (2, 0) gets 51.
    const int64_t n = FloorDiv(2 * b * k + a, 2 * a);
    const int64_t e = 2 * b * k - a - 2 * a * n;
    // q stays within -128 to 127, as n is the nearest minor offset. An exact half rounds onwards:
    // (0, 0) to (2, 1) gives q = -128 at k = 1, so main pixel (1, 1) gets 127 and (1, 0) behind it
    // gets 128.
    const int64_t q = 256 * (e + a) / (2 * a);
    const int64_t major = major0 + k * majorStep, minor = minor0 + n * minorStep;
    add(major, minor, static_cast<int>(255 - std::llabs(q)));
    // A positive q means the line is already past the main pixel, so the share goes one minor step
    // onwards; a negative one goes a step back.
    if (q != 0) add(major, minor + (q > 0 ? minorStep : -minorStep), static_cast<int>(std::llabs(q)));
  }
  // The loop stops at a - 1, so the end is added here, once and solid. In a polyline the next
  // segment visits this pixel again.
  add(xMajor ? to.x : to.y, xMajor ? to.y : to.x, 255);
  return visits;
}

// The floating-point clip, step by step, in doubles.
bool RefClipF(double l, double t, double r, double b, YPointF& p0, YPointF& p1) {
  // A clip whose left equals its right, or whose top equals its bottom, has no extent in these
  // terms, so one pixel column of clip draws nothing. The integer clip accepts such a rectangle.
  if (r <= l + 1e-10 || b <= t + 1e-10) return false;
  if (p0.x > p1.x) std::swap(p0, p1);
  const auto code = [&](const YPointF& p) {
    return (p.x < l ? 1 : 0) | (p.x > r ? 2 : 0) | (p.y < t ? 4 : 0) | (p.y > b ? 8 : 0);
  };
  int c0 = code(p0), c1 = code(p1);
  if ((c0 & c1) != 0) return false;
  int u = c0 | c1;
  // p0.x lies left of l and p1.x does not, so the divisor is not 0.
  if (u & 1) p0 = {l, p0.y + (p1.y - p0.y) * (l - p0.x) / (p1.x - p0.x)};
  if (u & 2) p1 = {r, p1.y + (p0.y - p1.y) * (p1.x - r) / (p1.x - p0.x)};
  c0 = code(p0);
  c1 = code(p1);
  if ((c0 & c1) != 0) return false;
  u = c0 | c1;
  if (u & 4) {
    YPointF& p = p0.y < t ? p0 : p1;
    // The slope is the same from either end, so one formula serves whichever end p refers to. The
    // new point is built in full before it is assigned, so p.x and p.y are still the old values
    // while it is computed.
    p = {p.x + (t - p.y) * (p1.x - p0.x) / (p1.y - p0.y), t};
  }
  if (u & 8) {
    YPointF& p = p0.y > b ? p0 : p1;
    p = {p.x + (b - p.y) * (p1.x - p0.x) / (p1.y - p0.y), b};
  }
  return true;
}

// The sampling walk: samples one unit apart from the left end (the upper end when nearly vertical),
// each shared among its four pixels by bilinear coverages in the fixed order, 0 left out.
Visits RefLineFVisits(YPointF p0, YPointF p1, const YRect& clip, int* samples = nullptr) {
  Visits visits;
  if (!RefClipF(clip.left, clip.top, clip.right, clip.bottom, p0, p1)) return visits;
  const double dx = p1.x - p0.x, dy = p1.y - p0.y, len = std::sqrt(dx * dx + dy * dy);
  // For a segment of no length the direction becomes (1, 0), so the walk takes one sample and the
  // next x is already past the end.
  const double r = len == 0 ? 0 : 1 / len;
  const double ux = len == 0 ? 1 : r * dx, uy = len == 0 ? dy : r * dy;
  const auto sample = [&](double x, double y) {
    // Counts samples, not visits: one sample can give up to four visits.
    if (samples != nullptr) ++*samples;
    // Truncation matches the floor only from 0 upwards, so clipped coordinates are expected not to
    // be negative.
    const int32_t xi = static_cast<int32_t>(x), yi = static_cast<int32_t>(y);
    // A fraction of 0.5 becomes 127. At y = 5.5 on a whole column the lower pixel gets (256 x 127)
    // >> 8 = 127 and the upper one (256 x 128) >> 8 = 128, while the column to the right gets (1 x
    // 128) >> 8 = 0.
    const int fx = static_cast<int>((x - xi) * 255), fy = static_cast<int>((y - yi) * 255);
    const Visit four[4] = {{xi + 1, yi + 1, ((fx + 1) * fy) >> 8},
                           {xi + 1, yi, ((fx + 1) * (255 - fy)) >> 8},
                           {xi, yi + 1, ((256 - fx) * fy) >> 8},
                           {xi, yi, ((256 - fx) * (255 - fy)) >> 8}};
    for (const Visit& v : four) {
      if (v.coverage != 0) visits.push_back(v);
    }
  };
  // Far too small to change a bound of ordinary size: 6 + e is still 6 in a double. The comparison
  // itself includes the end, so 2 to 6 takes five samples.
  const double e = static_cast<double>(1.2e-38f);
  // Stepping by x needs x to advance; on a vertical line ux is 0 and that loop would never end.
  // Slopes below this limit are walked by y.
  if (ux >= 0.001) {
    for (double x = p0.x, y = p0.y; x <= p1.x + e; x += ux, y += uy) sample(x, y);
  } else {
    // The ends are ordered by x, so the upper one may be either. When it is p1, both steps change
    // sign to walk downwards from there.
    const bool down = p0.y <= p1.y;
    const YPointF s = down ? p0 : p1;
    const double endY = down ? p1.y : p0.y;
    for (double x = s.x, y = s.y; y <= endY + e; x += down ? ux : -ux, y += down ? uy : -uy) sample(x, y);
  }
  return visits;
}

// Inclusive bounds of the kit's whole bitmap, used as the window so that neighbours beyond a
// smaller clip are still listed.
YRect KitWindow() { return {0, 0, shape_test::kKitWidth - 1, shape_test::kKitHeight - 1}; }

// The clip shapes the geometry and the window only bounds the list. Neighbours outside the clip
// therefore remain among the visits and have to be cut when they are folded, which the clip edge
// case below relies on.
PrimitiveCase LineCase(YPoint from, YPoint to, YRect cutting, YRect missing) {
  return {
      .call = [=](YDrawerToYBitmap& d, YColor c, YDrawMode m) { d.Line(from, to, YLineStyle{c, 1, m}); },
      .visitsFor = [=](const YRect& clip) { return RefLineVisits({from.x, from.y}, {to.x, to.y}, clip, KitWindow()); },
      .cuttingClip = cutting,
      .missingClip = missing,
  };
}

// No window is needed here: a sample on the right or bottom bound has a fraction of 0, so the
// pixels beyond it get at most (1 x 255) >> 8 = 0 and are left out.
PrimitiveCase LineFCase(YPointF from, YPointF to, YRect cutting, YRect missing) {
  return {
      .call = [=](YDrawerToYBitmap& d, YColor c, YDrawMode m) { d.LineToF(from, to, YLineStyle{c, 1, m}); },
      .visitsFor = [=](const YRect& clip) { return RefLineFVisits(from, to, clip); },
      .cuttingClip = cutting,
      .missingClip = missing,
  };
}

// Mode 12 with opaque black over 0x11223344: each painted pixel's alpha is its coverage.
struct Painted {
  // The alpha equals the coverage because the colour is opaque: ((255 + 1) x coverage) >> 8 is the
  // coverage itself.
  int32_t x, y, alpha;
};

// Later entries overwrite earlier ones, as Copy does, so a joint listed twice is fine. Pixels are
// indexed without a bounds check, so the entries must lie inside the bitmap; pixels not listed
// must keep the background.
void ExpectCopied(const YBitmap& actual, const std::vector<Painted>& painted) {
  YBitmap expected(actual.Size());
  expected.Fill(0x11223344u);
  for (const Painted& p : painted) expected.Pixels()[p.y * expected.Width() + p.x] = static_cast<uint32_t>(p.alpha) << 24;
  ExpectSameImage(actual, expected, 0);
}

}  // namespace

TEST(YDrawerToYBitmapTest, LineInEveryMode) {
  const struct {
    const char* name;
    YPoint from, to;
    // The int32 anti-diagonal runs along x + y = -1, so it meets no pixel of the bitmap under any
    // clip, while the other diagonal crosses both the bitmap and its cutting clip. A difference
    // that wrapped in 32 bits would change either result.
    YRect cutting, missing;
  } cases[] = {
      {"shallow", {0, 0}, {5, 2}, {2, 0, 23, 1}, {6, 0, 23, 15}},
      {"shallow reversed", {5, 2}, {0, 0}, {2, 0, 23, 1}, {6, 0, 23, 15}},
      {"halfway", {0, 0}, {2, 1}, {1, 0, 23, 15}, {3, 0, 23, 15}},
      {"steep", {0, 0}, {1, 3}, {0, 1, 0, 15}, {2, 0, 23, 15}},
      {"one point", {3, 3}, {3, 3}, {3, 3, 3, 3}, {4, 0, 23, 15}},
      {"horizontal", {-4, 7}, {30, 7}, {5, 0, 12, 15}, {0, 8, 23, 15}},
      {"vertical upward", {9, 20}, {9, -3}, {0, 4, 23, 10}, {10, 0, 23, 15}},
      {"45 degrees", {1, 14}, {14, 1}, {3, 3, 12, 12}, {0, 0, 4, 4}},
      {"across the kit", {-3, 2}, {27, 13}, {2, 1, 5, 4}, {0, 14, 23, 15}},
      {"neighbours on the clip edge", {0, 4}, {23, 6}, {0, 5, 23, 12}, {0, 8, 23, 15}},
      {"int32 corners", {kIntMin, kIntMin}, {kIntMax, kIntMax}, {1, 1, 10, 8}, {12, 0, 23, 10}},
      {"int32 anti-diagonal", {kIntMin, kIntMax}, {kIntMax, kIntMin}, {1, 1, 10, 8}, {0, 0, 10, 8}},
      {"int32 ends, shallow", {kIntMin, 3}, {kIntMax, 12}, {8, 1, 20, 14}, {0, 0, 23, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckPrimitive(LineCase(c.from, c.to, c.cutting, c.missing));
    if (HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, LineCoveragesOfWorkedSegments) {
  // Serves both directions, since the clip orders the ends by x before the walk. Two entries in
  // one column add up to 255.
  const std::vector<Painted> shallow = {{0, 0, 255}, {1, 0, 153}, {1, 1, 102}, {2, 1, 204}, {2, 0, 51},
                                        {3, 1, 204}, {3, 2, 51},  {4, 2, 153}, {4, 1, 102}, {5, 2, 255}};
  const YRect wide{0, 0, 11, 7};
  const struct {
    YPoint from, to;
    YRect clip;
    std::vector<Painted> painted;
  } cases[] = {
      {{0, 0}, {5, 2}, wide, shallow},
      {{5, 2}, {0, 0}, wide, shallow},
      {{0, 0}, {2, 1}, wide, {{0, 0, 255}, {1, 1, 127}, {1, 0, 128}, {2, 1, 255}}},
      {{0, 0}, {1, 3}, wide, {{0, 0, 255}, {0, 1, 170}, {1, 1, 85}, {1, 2, 170}, {0, 2, 85}, {1, 3, 255}}},
      {{3, 3}, {3, 3}, wide, {{3, 3, 255}}},
      {{0, 0}, {7, 5}, {2, 1, 5, 4}, {{2, 1, 255}, {3, 2, 255}, {4, 3, 255}, {5, 4, 255}}},
  };
  for (const auto& c : cases) {
    YBitmap target(YSize{12, 8});
    target.Fill(0x11223344u);
    YDrawerToYBitmap drawer(target);
    // The clip goes to the drawer alone. In the last case its rounding changes the slope, so the
    // expected pixels are those of the diagonal from (2, 1) to (5, 4).
    drawer.SetClipRect(c.clip);
    drawer.Line(c.from, c.to, YLineStyle{0xFF000000u, 1, kDrawCopy});
    SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
    ExpectCopied(target, c.painted);
  }
}

// The large offsets tell wide sums from wrapped ones. -10 plus the smallest int32 lies far to the
// left, and the segment ends at x = -1, so nothing is painted; wrapped, the first point would land
// far to the right and the line would cross the bitmap.
TEST(YDrawerToYBitmapTest, PolyLineInEveryModeAndAtTheLimits) {
  const struct {
    const char* name;
    std::vector<YPoint> points;
    YPoint offset;
  } cases[] = {
      {"corner", {{0, 0}, {4, 0}, {4, 3}}, {0, 0}},
      {"repeated point, offset", {{0, 0}, {4, 0}, {4, 0}, {4, 3}}, {2, 1}},
      {"closed", {{3, 3}, {18, 5}, {9, 13}, {3, 3}}, {0, 0}},
      {"offset past int32", {{10, 3}, {kIntMin, 5}}, {kIntMax, 0}},
      {"offset below int32", {{-10, 3}, {kIntMax, 9}}, {kIntMin, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckPrimitive({
        .call =
            [&](YDrawerToYBitmap& d, YColor colour, YDrawMode m) {
              YInlineAlignedArray<YPoint> points;
              // Capacity is set before the elements are written and the count after them.
              points.SetCapacity(static_cast<int32_t>(c.points.size()));
              for (size_t i = 0; i < c.points.size(); ++i) points[static_cast<int32_t>(i)] = c.points[i];
              points.SetCount(static_cast<int32_t>(c.points.size()));
              d.PolyLine(points, YLineStyle{colour, 1, m}, c.offset);
            },
        .visitsFor =
            [&](const YRect& clip) {
              Visits all;
              // Widened before the addition, so the sum is taken in 64 bits.
              RefPoint previous{int64_t{c.points[0].x} + c.offset.x, int64_t{c.points[0].y} + c.offset.y};
              for (size_t i = 1; i < c.points.size(); ++i) {
                const RefPoint p{int64_t{c.points[i].x} + c.offset.x, int64_t{c.points[i].y} + c.offset.y};
                // A repeated point adds no segment. Without this, RefLineVisits would return its
                // solid end pixel once more and a blending mode would act on it again.
                if (p.x == previous.x && p.y == previous.y) continue;
                const Visits segment = RefLineVisits(previous, p, clip, KitWindow());
                // Segments are kept in order and joints are not merged: the shared pixel is the
                // end of one and the start of the next, and blending modes act on it twice.
                all.insert(all.end(), segment.begin(), segment.end());
                previous = p;
              }
              return all;
            },
        .cuttingClip = {2, 1, 12, 9},
        .missingClip = {19, 0, 23, 15},
    });
    if (HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, PolyLineJointsAndCurrentPoint) {
  YBitmap target(YSize{10, 8});
  target.Fill(0xFF000000u);
  YDrawerToYBitmap drawer(target);
  // Alpha 128 over black gives (255 x 128) >> 8 = 127, or 0x7F. A second pass gives (127 x 127 +
  // 255 x 128) >> 8 = 190, or 0xBE, so the number of visits can be read from the pixel.
  const YLineStyle half{0x80FFFFFFu, 1, kDrawAlphaBlend};
  YInlineAlignedArray<YPoint> points;
  // Room for the longest list below; set only changes the elements and the count.
  points.SetCapacity(4);
  const auto set = [&](std::vector<YPoint> list) {
    for (size_t i = 0; i < list.size(); ++i) points[static_cast<int32_t>(i)] = list[i];
    points.SetCount(static_cast<int32_t>(list.size()));
  };
  set({{0, 0}, {4, 0}, {4, 3}});
  drawer.PolyLine(points, half, {0, 0});
  YBitmap expected(YSize{10, 8});
  expected.Fill(0xFF000000u);
  for (const YPoint p : {YPoint{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {4, 2}, {4, 3}}) expected.Pixels()[p.y * 10 + p.x] = 0xFF7F7F7Fu;
  expected.Pixels()[4] = 0xFFBEBEBEu;  // the joint, painted twice: 190
  ExpectSameImage(target, expected, 0);
  // The current point becomes the last point with the offset applied; the offset here is 0, and
  // the next call ends at (6, 4) for an offset of (2, 1).
  EXPECT_EQ(target.CurrentPoint(), (YPoint{4, 3}));

  set({{0, 0}, {4, 0}, {4, 0}, {4, 3}});
  YBitmap moved(YSize{10, 8});
  moved.Fill(0xFF000000u);
  YDrawerToYBitmap movedDrawer(moved);
  movedDrawer.PolyLine(points, half, {2, 1});
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      // The same picture moved by the offset. The repeated (4, 0) must not add a third pass, or
      // the joint would be brighter than 190.
      const uint32_t want = x >= 2 && y >= 1 ? expected.Pixel(x - 2, y - 1) : 0xFF000000u;
      EXPECT_EQ(moved.Pixel(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(moved.CurrentPoint(), (YPoint{6, 4}));

  // Three calls follow that must paint nothing but differ in the current point: a single point
  // leaves it, two equal points move it, and mode kDrawNone leaves it.
  const YBitmap before(moved);
  set({{7, 7}});
  movedDrawer.PolyLine(points, half, {0, 0});
  EXPECT_EQ(moved.CurrentPoint(), (YPoint{6, 4}));
  set({{1, 5}, {1, 5}});
  movedDrawer.PolyLine(points, half, {0, 0});
  EXPECT_EQ(moved.CurrentPoint(), (YPoint{1, 5}));
  set({{1, 1}, {5, 5}});
  movedDrawer.PolyLine(points, YLineStyle{0xFFFFFFFFu, 1, kDrawNone}, {0, 0});
  EXPECT_EQ(moved.CurrentPoint(), (YPoint{1, 5}));
  ExpectSameImage(moved, before, 0);
  // PolyLine takes no part in the count that LineTo keeps.
  EXPECT_EQ(movedDrawer.GetLineToCount(), 0);
}

// The run of calls: counted one by one, the first only recording its point, a mode outside 1 to 26
// drawing nothing and keeping the point; the width changes nothing.
TEST(YDrawerToYBitmapTest, LineToRun) {
  for (const int32_t width : {0, 1, 10}) {
    SCOPED_TRACE(width);
    YBitmap target(YSize{12, 8});
    target.Fill(0x11223344u);
    YDrawerToYBitmap drawer(target);
    const YLineStyle pen{0xFF000000u, width, kDrawCopy};
    drawer.LineTo({1, 1}, pen);
    // Going to the same point again still counts as a call.
    drawer.LineTo({1, 1}, pen);
    drawer.LineTo({5, 1}, pen);
    // Counted, but the point stays at (5, 1), so the next line starts there and not at (5, 4).
    drawer.LineTo({5, 4}, YLineStyle{0xFF000000u, width, kDrawNone});
    EXPECT_EQ(target.CurrentPoint(), (YPoint{5, 1}));
    drawer.LineTo({8, 2}, pen);
    EXPECT_EQ(drawer.GetLineToCount(), 5);
    EXPECT_EQ(target.CurrentPoint(), (YPoint{8, 2}));
    std::vector<Painted> painted;
    // Window and clip are both the whole bitmap, which keeps the entries within the range
    // ExpectCopied can index.
    for (const auto& v : RefLineVisits({1, 1}, {5, 1}, target.GetClipRect(), target.GetClipRect())) painted.push_back({v.x, v.y, v.coverage});
    for (const auto& v : RefLineVisits({5, 1}, {8, 2}, target.GetClipRect(), target.GetClipRect())) painted.push_back({v.x, v.y, v.coverage});
    // Five pixels for the flat segment and six for the sloped one: two solid ends and two steps of
    // two pixels. The joint (5, 1) is in both.
    ASSERT_EQ(painted.size(), 5u + 6u);
    ExpectCopied(target, painted);

    const YBitmap before(target);
    // Without arguments the call resets the count, so the next call of the run only records its
    // point again.
    drawer.LineToF();
    EXPECT_EQ(drawer.GetLineToCount(), 0);
    drawer.LineTo({8, 2}, pen);
    drawer.LineToF();
    // First call after a reset: the current point moves to (2, 6) and no line is drawn from (8,
    // 2).
    drawer.LineTo({2, 6}, pen);
    EXPECT_EQ(target.CurrentPoint(), (YPoint{2, 6}));
    EXPECT_EQ(drawer.GetLineToCount(), 1);
    ExpectSameImage(target, before, 0);
    // The current points take the points as given, not as clipped.
    drawer.LineTo({50, -7}, pen);
    EXPECT_EQ(target.CurrentPoint(), (YPoint{50, -7}));
    drawer.LineToF(YPointF{-3.5, 50.25}, pen);
    drawer.LineToF(YPointF{30.75, -2.5}, pen);
    EXPECT_EQ(target.CurrentPointF().x, 30.75);
    EXPECT_EQ(target.CurrentPointF().y, -2.5);
  }
}

// Both kinds of call count in one run, each continuing from its own point: on a fresh bitmap both
// points start at (0, 0).
TEST(YDrawerToYBitmapTest, LineToAndLineToFShareTheRun) {
  const YLineStyle pen{0xFF000000u, 1, kDrawCopy};
  YBitmap target(YSize{12, 8});
  target.Fill(0x11223344u);
  YDrawerToYBitmap drawer(target);
  drawer.LineToF(YPointF{9.0, 2.0}, pen);  // only records currentPointF
  drawer.LineTo({5, 3}, pen);              // from the fresh (0, 0)
  drawer.LineTo({7, 3}, pen);
  YBitmap second(YSize{12, 8});
  second.Fill(0x11223344u);
  YDrawerToYBitmap secondDrawer(second);
  secondDrawer.LineTo({2, 2}, pen);
  secondDrawer.LineTo({6, 2}, pen);
  secondDrawer.LineToF(YPointF{9.0, 5.0}, pen);  // from the fresh currentPointF (0, 0)
  EXPECT_EQ(drawer.GetLineToCount(), 3);
  EXPECT_EQ(secondDrawer.GetLineToCount(), 3);

  YBitmap expected(YSize{12, 8});
  expected.Fill(0x11223344u);
  shape_test::Fold(expected, RefLineVisits({0, 0}, {5, 3}, expected.GetClipRect(), expected.GetClipRect()), 0xFF000000u, kDrawCopy, expected.GetClipRect());
  shape_test::Fold(expected, RefLineVisits({5, 3}, {7, 3}, expected.GetClipRect(), expected.GetClipRect()), 0xFF000000u, kDrawCopy, expected.GetClipRect());
  ExpectSameImage(target, expected, 0);
  // The integer calls in between moved only the integer point.
  EXPECT_EQ(target.CurrentPointF().x, 9.0);

  YBitmap expectedSecond(YSize{12, 8});
  expectedSecond.Fill(0x11223344u);
  const YRect all = expectedSecond.GetClipRect();
  shape_test::Fold(expectedSecond, RefLineVisits({2, 2}, {6, 2}, all, all), 0xFF000000u, kDrawCopy, all);
  // Folded after the integer segment, in drawing order. The two lines cross in row 2, where Copy
  // keeps the later coverage.
  shape_test::Fold(expectedSecond, RefLineFVisits({0, 0}, {9, 5}, all), 0xFF000000u, kDrawCopy, all);
  ExpectSameImage(second, expectedSecond, 0);
}

TEST(YDrawerToYBitmapTest, LineToFInEveryMode) {
  const struct {
    const char* name;
    YPointF from, to;
    // A segment of 0.05 columns over 13 rows has ux of about 0.0038, so it is still stepped by x.
    // The 80-row one in the next test has 0.000625 and is stepped by y.
    YRect cutting, missing;
  } cases[] = {
      {"on pixel centres", {2, 5}, {6, 5}, {4, 0, 23, 15}, {0, 6, 23, 15}},
      {"reversed", {6, 5}, {2, 5}, {4, 0, 23, 15}, {0, 6, 23, 15}},
      {"between rows", {2, 5.5}, {6, 5.5}, {0, 6, 23, 15}, {0, 7, 23, 15}},
      {"between columns", {2.5, 5}, {6.5, 5}, {3, 0, 6, 15}, {8, 0, 23, 15}},
      {"one sample", {3, 3}, {3, 3}, {3, 3, 23, 15}, {4, 4, 23, 15}},
      {"clipped at the left", {-10, 5}, {5, 5}, {0, 0, 3, 15}, {6, 0, 23, 15}},
      {"nearly vertical", {10, 14}, {10.05, 1}, {0, 4, 23, 9}, {12, 0, 23, 15}},
      {"slanted", {1.3, 2.7}, {20.2, 13.9}, {2, 1, 12, 9}, {0, 0, 23, 1}},
      {"one column of clip", {5, 1}, {5, 9}, {5, 0, 5, 15}, {0, 0, 23, 0}},
      {"steep upward", {7.25, 14.5}, {9.75, 0.5}, {0, 3, 23, 10}, {11, 0, 23, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckPrimitive(LineFCase(c.from, c.to, c.cutting, c.missing));
    if (HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, LineToFCoveragesOfWorkedSegments) {
  // Opaque black in AlphaBlend over opaque white: B = G = R = 255 - weight.
  const auto grey = [](int v) { return 0xFF000000u | static_cast<uint32_t>(v) * 0x010101u; };
  const struct {
    const char* name;
    YPointF from, to;
    YRect clip;
    // Pixels not listed must stay white. In the half-column case an inner pixel is hit by two
    // samples, first at weight 127 and then at 128: 255 becomes 127, then (127 x 127) >> 8 = 63.
    std::vector<std::pair<YPoint, uint32_t>> changed;
  } cases[] = {
      {"row", {2, 5}, {6, 5}, {0, 0, 99, 99}, {{{2, 5}, grey(0)}, {{3, 5}, grey(0)}, {{4, 5}, grey(0)}, {{5, 5}, grey(0)}, {{6, 5}, grey(0)}}},
      {"reversed", {6, 5}, {2, 5}, {0, 0, 99, 99}, {{{2, 5}, grey(0)}, {{3, 5}, grey(0)}, {{4, 5}, grey(0)}, {{5, 5}, grey(0)}, {{6, 5}, grey(0)}}},
      {"half a row down", {2, 5.5}, {6, 5.5}, {0, 0, 99, 99},
       {{{2, 5}, grey(126)}, {{3, 5}, grey(126)}, {{4, 5}, grey(126)}, {{5, 5}, grey(126)}, {{6, 5}, grey(126)},
        {{2, 6}, grey(127)}, {{3, 6}, grey(127)}, {{4, 6}, grey(127)}, {{5, 6}, grey(127)}, {{6, 6}, grey(127)}}},
      {"half a column right", {2.5, 5}, {6.5, 5}, {0, 0, 99, 99},
       {{{2, 5}, grey(126)}, {{3, 5}, grey(63)}, {{4, 5}, grey(63)}, {{5, 5}, grey(63)}, {{6, 5}, grey(63)}, {{7, 5}, grey(127)}}},
      {"one sample", {3, 3}, {3, 3}, {0, 0, 99, 99}, {{{3, 3}, grey(0)}}},
      {"clipped", {-10, 5}, {5, 5}, {0, 0, 99, 99},
       {{{0, 5}, grey(0)}, {{1, 5}, grey(0)}, {{2, 5}, grey(0)}, {{3, 5}, grey(0)}, {{4, 5}, grey(0)}, {{5, 5}, grey(0)}}},
      {"one column of clip", {5, 1}, {5, 9}, {5, 0, 5, 99}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YBitmap target(YSize{100, 100});
    target.Fill(0xFFFFFFFFu);
    YDrawerToYBitmap drawer(target);
    drawer.SetClipRect(c.clip);
    drawer.LineToF(c.from, c.to, YLineStyle{0xFF000000u, 1, kDrawAlphaBlend});
    YBitmap expected(YSize{100, 100});
    expected.Fill(0xFFFFFFFFu);
    for (const auto& [p, value] : c.changed) expected.Pixels()[p.y * 100 + p.x] = value;
    ExpectSameImage(target, expected, 0);
  }

  // Copy: the alpha is the coverage. Nearly vertical: walked down from the upper end.
  YBitmap copied(YSize{100, 100});
  copied.Fill(0xFFFFFFFFu);
  YDrawerToYBitmap drawer(copied);
  drawer.LineToF({2, 5.5}, {6, 5.5}, YLineStyle{0xFF000000u, 1, kDrawCopy});
  EXPECT_EQ(copied.Pixel(4, 5), 0x80000000u);
  EXPECT_EQ(copied.Pixel(4, 6), 0x7F000000u);
  // At the first sample, (10.05, 10), the fraction is 12 of 255: column 10 gets (244 x 255) >> 8 =
  // 243 and column 11 gets (13 x 255) >> 8 = 12. Starting at the lower end would put other values
  // in row 10.
  drawer.LineToF({10, 90}, {10.05, 10}, YLineStyle{0xFF000000u, 1, kDrawCopy});
  EXPECT_EQ(copied.Pixel(10, 10), 0xF3000000u);  // 243
  EXPECT_EQ(copied.Pixel(11, 10), 0x0C000000u);  // 12
  int samples = 0;
  RefLineFVisits({10, 90}, {10.05, 10}, copied.GetClipRect(), &samples);
  // Steps of just under one row from y = 10 to 90, both ends included.
  EXPECT_EQ(samples, 81);
}

TEST(YDrawerToYBitmapTest, LineToFRunAndPolyLineF) {
  const YLineStyle pen{0xFF000000u, 1, kDrawCopy};
  YBitmap target(YSize{40, 40});
  target.Fill(0x11223344u);
  YDrawerToYBitmap drawer(target);
  drawer.LineToF();
  drawer.LineToF(YPointF{10, 10}, pen);
  const YBitmap untouched(target);
  drawer.LineToF(YPointF{20, 10}, pen);
  drawer.LineToF(YPointF{20, 10.00000000001}, pen);  // within 1e-10: nothing
  drawer.LineToF(YPointF{20, 20}, pen);
  // Mode 27 is past the last one: the call is counted, giving five, but draws nothing and leaves
  // the point at (20, 20).
  drawer.LineToF(YPointF{30, 30}, YLineStyle{0xFF000000u, 1, 27});
  EXPECT_EQ(drawer.GetLineToCount(), 5);
  EXPECT_EQ(target.CurrentPointF().x, 20.0);
  EXPECT_EQ(target.CurrentPointF().y, 20.0);
  YBitmap expected(untouched);
  shape_test::Fold(expected, RefLineFVisits({10, 10}, {20, 10}, expected.GetClipRect()), 0xFF000000u, kDrawCopy, expected.GetClipRect());
  shape_test::Fold(expected, RefLineFVisits({20, 10}, {20, 20}, expected.GetClipRect()), 0xFF000000u, kDrawCopy, expected.GetClipRect());
  ExpectSameImage(target, expected, 0);
  drawer.LineToF();
  const YBitmap before(target);
  // The reset made this a first call again, so no line runs from (20, 20) to (30, 30).
  drawer.LineToF(YPointF{30, 30}, pen);
  ExpectSameImage(target, before, 0);
  EXPECT_EQ(drawer.GetLineToCount(), 1);

  // PolyLineF: one segment from (5, 5) to (15, 5); the count is left alone.
  YBitmap poly(YSize{40, 40});
  poly.Fill(0x11223344u);
  YDrawerToYBitmap polyDrawer(poly);
  YPointArray points;
  points.SetCapacity(3);
  points[0] = {0, 0};
  points[1] = {0, 0};
  points[2] = {10, 0};
  points.SetCount(3);
  polyDrawer.PolyLineF(points, pen, {5, 5});
  YBitmap polyExpected(YSize{40, 40});
  polyExpected.Fill(0x11223344u);
  shape_test::Fold(polyExpected, RefLineFVisits({5, 5}, {15, 5}, poly.GetClipRect()), 0xFF000000u, kDrawCopy, poly.GetClipRect());
  ExpectSameImage(poly, polyExpected, 0);
  // The last point plus the offset, in the bitmap's floating-point position.
  EXPECT_EQ(poly.CurrentPointF().x, 15.0);
  EXPECT_EQ(poly.CurrentPointF().y, 5.0);
  EXPECT_EQ(polyDrawer.GetLineToCount(), 0);
  // One point or none makes no segment: neither the picture nor the current point changes.
  for (const int32_t count : {1, 0}) {
    points.SetCount(count);
    polyDrawer.PolyLineF(points, pen, {5, 5});
    EXPECT_EQ(poly.CurrentPointF().x, 15.0);
    ExpectSameImage(poly, polyExpected, 0);
  }
}

// Ends that are not finite or lie far beyond the double range's comfort: every call returns, nothing
// outside the clip changes, and the run goes on drawing from its next point.
TEST(YDrawerToYBitmapTest, LineToFWithHostileEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const YPointF hostile[] = {{nan, 5}, {5, nan}, {inf, 5}, {-inf, -inf}, {5, inf}, {1e300, 1e300}, {-1e300, 7}, {3, -1e300}};
  const YRect clip{2, 2, 13, 9};
  const YLineStyle pen{0xFF000000u, 1, kDrawAlphaBlend};
  for (const YPointF& bad : hostile) {
    SCOPED_TRACE(::testing::Message() << bad.x << "," << bad.y);
    YBitmap target(YSize{16, 12});
    target.Fill(0xFFFFFFFFu);
    YDrawerToYBitmap drawer(target);
    drawer.SetClipRect(clip);
    drawer.LineToF(bad, YPointF{6, 6}, pen);
    // Tried as either end, since the clip swaps ends by comparison and a comparison with NaN is
    // false.
    drawer.LineToF(YPointF{6, 6}, bad, pen);
    YPointArray points;
    points.SetCapacity(3);
    points[0] = {4, 4};
    points[1] = bad;
    points[2] = {8, 4};
    points.SetCount(3);
    drawer.PolyLineF(points, pen, {0, 0});
    drawer.LineToF(YPointF{3, 3}, pen);
    drawer.LineToF(bad, pen);
    // Gives the run a finite point again after the bad one.
    drawer.LineToF(YPointF{9, 8}, pen);
    // Taken before the last segment because the reference doesn't say what the calls with a bad
    // end paint inside the clip. Only the segment from (9, 8) to (12, 8) is compared exactly.
    const YBitmap beforeLast(target);
    drawer.LineToF(YPointF{12, 8}, pen);
    // Four single-point calls. The two-point form and PolyLineF are not counted, so they don't
    // disturb the run.
    EXPECT_EQ(drawer.GetLineToCount(), 4);
    for (int32_t y = 0; y < 12; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        if (!clip.Contains({x, y})) {
          EXPECT_EQ(target.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
        }
      }
    }
    YBitmap expected(beforeLast);
    shape_test::Fold(expected, RefLineFVisits({9, 8}, {12, 8}, clip), 0xFF000000u, kDrawAlphaBlend, clip);
    ExpectSameImage(target, expected, 0);
  }
}

// Seeded segments of every slope and length, some reaching far outside, each on its own picture.
TEST(YDrawerToYBitmapTest, LineMatchesTheClosedFormOnSeededSegments) {
  // A fixed seed gives the same segments on every run, and the trace names the one that fails.
  std::mt19937 random(7);
  // The near range passes the 64 x 48 picture on all sides, so many segments need clipping; the
  // far one makes the clip interpolate over millions of pixels.
  std::uniform_int_distribution<int32_t> near(-20, 83), far(-3000000, 3000000);
  const YRect clip{3, 2, 60, 45};
  const YBitmap background = shape_test::SeededBackground(64, 48, 11);
  for (int i = 0; i < 300; ++i) {
    // Every fifth segment has a far second end; its first end stays near.
    const bool wide = i % 5 == 0;
    const YPoint from{near(random), near(random)};
    const YPoint to = wide ? YPoint{far(random), far(random)} : YPoint{near(random), near(random)};
    SCOPED_TRACE(::testing::Message() << from.x << "," << from.y << " to " << to.x << "," << to.y);
    YBitmap actual(background);
    YDrawerToYBitmap drawer(actual);
    drawer.SetClipRect(clip);
    // Add accumulates, so a pixel visited twice or skipped changes the result where Copy could
    // hide it.
    drawer.Line(from, to, YLineStyle{0xC0102030u, 1, kDrawAdd});
    // The clip also serves as the window, so neighbours beyond its edge are dropped from the list
    // at once.
    const Visits visits = RefLineVisits({from.x, from.y}, {to.x, to.y}, clip, clip);
    ExpectSameImage(actual, shape_test::ExpectedImage(background, visits, 0xC0102030u, kDrawAdd, clip), 0);
    if (HasFailure()) return;
  }
}
