// The scan-line filler, triangles, polygons and graphs against the tests' own reference filler:
// the edge table sorted stably, each row's x from the end points in 64 bits, the active list kept
// by a stable insertion sort row after row, spans by the running sum; plus a winding-number check
// on random outlines that shares nothing with either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "gui/drawers/shapes/YBitmapPolygon.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/drawers/shapes/YPolygonEdge.h"
#include "gui/drawers/YShapeReference.h"
#include "support/YAllocationCounter.h"
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include "support/YHeapPeak.h"
#endif
#include "support/YImageTestSupport.h"

namespace polygon_test {

using shape_test::CheckPrimitive;
using shape_test::ExpectedImage;
using shape_test::PrimitiveCase;
using shape_test::Visit;
using shape_test::Visits;

// kIntMin and kIntMax are the extreme vertices and offsets for the far-vertex cases, where a
// vertex plus its offset leaves int32.
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
// Right and bottom are inclusive, as in the other clips here, so the last column and row are the
// size less one.
constexpr YRect kKitClip{0, 0, shape_test::kKitWidth - 1, shape_test::kKitHeight - 1};

// 64-bit coordinates, so that an int32 point plus an int32 offset, at most about 2^32 in size, is
// held exactly.
struct RefPoint {
  int64_t x, y;
};
using Outline = std::vector<RefPoint>;

// Rounds toward minus infinity, where plain division would round toward zero: -1 over 65536 gives
// -((1 + 65535) / 65536) = -1, not 0. The divisor must be positive. The ceiling is had from it as
// -FloorDiv(-n, d).
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// The edges of the closed outline: last to first, then each point to the next; horizontal ones
// left out; the upper end first, direction -1 where the outline runs up.
std::vector<YPolygonEdge> RefEdges(const Outline& v) {
  std::vector<YPolygonEdge> edges;
  // An empty outline never enters the loop, so the modulo by its size is not reached. A single
  // point is its own predecessor and gives no edge; two points give the same edge twice, once down
  // and once up.
  for (size_t i = 0; i < v.size(); ++i) {
    const RefPoint a = v[(i + v.size() - 1) % v.size()], b = v[i];
    // RefFill divides by an edge's height, so a horizontal edge must not get into the table. Its
    // pixels are not lost: the neighbouring edges include their end rows and the span between them
    // covers the row.
    if (a.y == b.y) continue;
    const RefPoint& top = a.y < b.y ? a : b;
    const RefPoint& bottom = a.y < b.y ? b : a;
    // The running x is 16.16 fixed point in an int32. 32767 * 65536 = 2147418112 still fits and
    // 32768 * 65536 does not, which is why RefPolygon cuts larger outlines first.
    edges.push_back({static_cast<int32_t>(top.x * 65536), static_cast<int32_t>(top.x), static_cast<int32_t>(top.y),
                     static_cast<int32_t>(bottom.x), static_cast<int32_t>(bottom.y), a.y < b.y ? 1 : -1});
  }
  return edges;
}

// Weights are doubled, so an end row counts as half a crossing. Where a right side bends at a
// vertex, the left edge gives -2 and the two edges meeting there +1 each: the sum is 0 only after
// both. With full weights the first would close the span and the second would open another.
int RefWeight(const YPolygonEdge& e, int64_t y) { return (y == e.topY || y == e.bottomY ? 1 : 2) * e.direction; }

// The reference filler: visits in paint order inside clip.
Visits RefFill(std::vector<YPolygonEdge> table, const YRect& clip) {
  // The table is taken by value because it is sorted here; the caller's list keeps its outline
  // order.
  Visits visits;
  if (table.empty()) return visits;
  // Edges are put in the order they become active, then by x. Edges equal in all four keys keep
  // the order of the outline, which the stable sort guarantees.
  std::stable_sort(table.begin(), table.end(), [](const YPolygonEdge& a, const YPolygonEdge& b) {
    return std::tie(a.topY, a.x, a.bottomX, a.topX) < std::tie(b.topY, b.x, b.bottomX, b.topX);
  });
  size_t next = 0;
  // The walk starts at the topmost edge even when that lies above the clip. Rows above clip.top
  // are stepped through without painting, so the active list is right when the first visible row
  // comes.
  int64_t y = table[0].topY;
  std::vector<YPolygonEdge> active;
  while (next < table.size() && table[next].topY == y) active.push_back(table[next++]);
  // The walk also ends at the first row with no active edge, so an edge starting below such a gap
  // would not be reached. A closed outline has no gap: some edge touches each row between its top
  // and its bottom.
  while (!active.empty() && y <= clip.bottom) {
    if (y >= clip.top) {
      // minStart is the first column of this row not yet taken. It only moves right, so no pixel
      // is visited twice even where spans touch.
      int64_t minStart = clip.left;
      for (size_t k = 0; k < active.size();) {
        // A span starts at the first pixel centre at or right of the opening edge: 10.25 rounds up
        // to 11.
        const int64_t xs = std::max(-FloorDiv(-int64_t{active[k].x}, 65536), minStart);
        // The active list is sorted by x, so later spans on this row cannot start further left and
        // the row is finished.
        if (xs > clip.right) break;
        size_t c = k;
        // The edge at k opens a span, which closes at the edge c where the running sum is back at
        // 0 or, failing that, at the last active edge. Edges in between are passed over, so a part
        // wound twice is painted once.
        int sum = RefWeight(active[k], y);
        while (sum != 0 && c + 1 < active.size()) sum += RefWeight(active[++c], y);
        // The end rounds down, so a closing edge at 10.75 gives pixel 10.
        int64_t xe = FloorDiv(active[c].x, 65536);
        // A span ending left of the clip has to be dropped here. The clamp in the other branch
        // lifts the end to at least xs, and would paint column clip.left for it.
        if (xe < clip.left) {
          minStart = xs;
        } else {
          // The end is cut at the clip's right side and then raised to xs, so a visible span has
          // at least one pixel: an opening at 10.25 and a closing at 10.75 give 11 and 10, and
          // pixel 11 is painted.
          xe = std::max(std::min<int64_t>(xe, clip.right), xs);
          for (int64_t x = xs; x <= xe; ++x) visits.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), 255});
          // In the bow-tie, two edges meet at x = 5 on row 5. The first span takes 0 to 5, the
          // second would start at 5 again and is pushed to 6, so the row has 11 visits and not 12.
          minStart = xe + 1;
        }
        // The closing edge belongs to the span just handled; the next one opens at the edge after
        // it.
        k = c + 1;
      }
    }
    std::vector<YPolygonEdge> kept;
    for (YPolygonEdge e : active) {
      // An edge is dropped only after its bottom row was painted, so bottom rows are included: the
      // square from 0 to 10 has 11 rows.
      if (y >= e.bottomY) continue;
      const int64_t dy = int64_t{e.bottomY} - e.topY;
      // Each row is computed from the end points, not by adding a step, so no rounding error
      // builds up and the last row lands exactly on bottomX. From (2, 0) to (5, 6), row 1 gives
      // 131072 + 3 * 1 * 65536 / 6 = 163840, which is 2.5. Multiplying before dividing needs the
      // 64 bits.
      e.x = static_cast<int32_t>(int64_t{e.topX} * 65536 + (int64_t{e.bottomX} - e.topX) * (y + 1 - e.topY) * 65536 / dy);
      kept.push_back(e);
    }
    while (next < table.size() && table[next].topY == y + 1) kept.push_back(table[next++]);
    // Crossing edges change places from one row to the next, so the list is sorted again after
    // every step. New edges were appended behind the old ones and stay behind those of equal x.
    for (size_t i = 1; i < kept.size(); ++i) {
      const YPolygonEdge e = kept[i];
      size_t j = i;
      // The comparison must stay strict. Moving past an edge of equal x would reverse the two, and
      // their order decides which of them opens a span and which closes it.
      for (; j > 0 && kept[j - 1].x > e.x; --j) kept[j] = kept[j - 1];
      kept[j] = e;
    }
    active = kept;
    ++y;
  }
  return visits;
}

// The outline cut to the square +-32767, one side after another; a new vertex on a side gets the
// other coordinate of the exact crossing, truncated toward zero.
Outline RefClipToSquare(Outline v) {
  constexpr int64_t L = 32767;
  // The sides come in the order left, right, top, bottom. Each pass works on the outline the pass
  // before it left, which may already be empty.
  for (int side = 0; side < 4; ++side) {
    const bool onX = side < 2;
    const int64_t limit = side % 2 == 0 ? -L : L;
    const auto inside = [&](const RefPoint& p) {
      const int64_t u = onX ? p.x : p.y;
      return side % 2 == 0 ? u >= limit : u <= limit;
    };
    const auto cross = [&](const RefPoint& a, const RefPoint& b) {
      // Coordinates may reach about 2^32 and their differences 2^33, so the products need up to 66
      // bits. The names u and v stand for the coordinate being limited and the other one,
      // whichever axis is cut.
      const __int128 au = onX ? a.x : a.y, bu = onX ? b.x : b.y, av = onX ? a.y : a.x, bv = onX ? b.y : b.x;
      // v = av + (bv - av) (limit - au) / (bu - au), as one fraction.
      __int128 num = av * (bu - au) + (bv - av) * (limit - au), den = bu - au;
      // den is not 0: cross is called only with one end inside and the other outside, so the two
      // differ in the limited coordinate.
      if (den < 0) num = -num, den = -den;
      // The whole coordinate is truncated, not the distance from a. From (0, 0) to (40000, 13) the
      // crossing at 32767 is 425971 / 40000 = 10.6, so 10; with -13 it is -10.
      const auto w = static_cast<int64_t>(num / den);
      return onX ? RefPoint{limit, w} : RefPoint{w, limit};
    };
    Outline out;
    for (size_t i = 0; i < v.size(); ++i) {
      const RefPoint a = v[(i + v.size() - 1) % v.size()], b = v[i];
      // The crossing goes in before b. An edge that enters the square adds the crossing and then
      // b, one that leaves adds just the crossing, so the outline's order and direction are kept.
      if (inside(b) != inside(a)) out.push_back(inside(a) ? cross(a, b) : cross(b, a));
      if (inside(b)) out.push_back(b);
    }
    v = out;
  }
  return v;
}

// An outline with all coordinates within +-32767 is filled untouched; a single vertex beyond sends
// the whole outline through the clipping. Rounded crossings can shift an edge slightly, so the
// choice affects pixels.
Visits RefPolygon(const Outline& v, const YRect& clip) {
  for (const RefPoint& p : v) {
    if (std::llabs(p.x) > 32767 || std::llabs(p.y) > 32767) return RefFill(RefEdges(RefClipToSquare(v)), clip);
  }
  return RefFill(RefEdges(v), clip);
}

Outline Moved(const std::vector<YPoint>& points, YPoint offset) {
  Outline v;
  // Widening before adding keeps kIntMax plus kIntMax exact.
  for (const YPoint& p : points) v.push_back({int64_t{p.x} + offset.x, int64_t{p.y} + offset.y});
  return v;
}
Outline Truncated(const std::vector<YPointF>& points, YPoint offset) {
  Outline v;
  for (const YPointF& p : points) {
    // The offset is added before truncating, and the order shows: -0.5 + 10 = 9.5 becomes 9, while
    // truncating first would give 0 + 10 = 10. Truncation is toward zero, so -0.7 becomes 0.
    v.push_back({static_cast<int64_t>(offset.x + p.x), static_cast<int64_t>(offset.y + p.y)});
  }
  return v;
}

void SetPoints(YInlineAlignedArray<YPoint>& array, const std::vector<YPoint>& points) {
  // Room is reserved first because the points are written by index before the count is set.
  array.SetCapacity(static_cast<int32_t>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) array[static_cast<int32_t>(i)] = points[i];
  array.SetCount(static_cast<int32_t>(points.size()));
}
void SetPoints(YPointArray& array, const std::vector<YPointF>& points) {
  // Emptying the array first lets the same array be filled again with other points.
  array.Truncate(0);
  for (const YPointF& p : points) array.Add(p);
}

// The edge list of an outline as the filler takes it.
void SetEdges(YPolygonEdgeArray& array, const std::vector<YPolygonEdge>& edges) {
  array.Clear();
  for (const YPolygonEdge& e : edges) array.Append(e);
}

// Calls the scan-line filler directly, without FillPolygon, so that edge lists no outline would
// give can be tried. WithDrawMode turns the runtime mode into a type, whose value picks the
// template instance.
void RunFiller(YDrawerToYBitmap& d, const std::vector<YPolygonEdge>& edges, YColor c, YDrawMode mode) {
  YPolygonEdgeArray list;
  SetEdges(list, edges);
  WithDrawMode(mode, [&](auto m) { FillScanLines<decltype(m)::value>(d.GetBitmap(), list, &c); });
}

// Pixels per row of a visit list (a pixel visited twice counts twice).
std::vector<int> PerRow(const Visits& visits, int32_t rows) {
  // A visit's row is used as an index unchecked, so the visits must have been cut to a clip with
  // no row outside 0 to rows - 1.
  std::vector<int> counts(static_cast<size_t>(rows), 0);
  for (const Visit& v : visits) ++counts[static_cast<size_t>(v.y)];
  return counts;
}
int Count(const Visits& visits, int32_t x, int32_t y) {
  return static_cast<int>(std::count_if(visits.begin(), visits.end(), [&](const Visit& v) { return v.x == x && v.y == y; }));
}

// A five-pointed star through every second corner of a pentagon around (12, 8).
const std::vector<YPoint> kStar = {{12, 0}, {19, 14}, {3, 5}, {21, 5}, {5, 14}};
// Corners count as painted on all four sides, so this square covers 11 * 11 = 121 pixels, not 100.
const std::vector<YPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// One hand-built edge list. The reference is checked against pixels and more, which were worked
// out by hand, before the drawer's filler is compared with the reference.
struct FillerCase {
  const char* name;
  std::vector<YPolygonEdge> edges;
  // A negative number leaves the count unchecked.
  int pixels;                                  // inside the whole kit clip
  std::function<void(const Visits&)> more;     // the worked details of the case
};

TEST(YDrawerToYBitmapTest, ScanLineFillerOnHandBuiltEdgeLists) {
  // 9,000 edges of a random walk that stays near the picture: the heap scratch of a long list.
  std::vector<YPolygonEdge> walk;
  {
    // The fixed seed makes the walk the same in every run.
    std::mt19937 random(5);
    Outline v;
    RefPoint p{12, 8};
    for (int i = 0; i < 9000; ++i) {
      // The remainder is widened to a signed type before 3 is taken off; in unsigned arithmetic a
      // step to the left would wrap. The limits let the walk leave the picture by a few pixels on
      // every side, so clipping is exercised too.
      p.x = std::clamp<int64_t>(p.x + static_cast<int64_t>(random() % 7) - 3, -4, 27);
      p.y = std::clamp<int64_t>(p.y + static_cast<int64_t>(random() % 5) - 2, -3, 18);
      v.push_back(p);
    }
    walk = RefEdges(v);
  }
  // Counts follow from inclusive edges. The case past the right spans columns 20 to 40 on rows 2
  // to 6, of which columns 20 to 23 are in the picture: 4 * 5 = 20 pixels.
  const FillerCase cases[] = {
      {"none", {}, 0, nullptr},
      {"square", RefEdges(Moved(kSquare, {})), 121, nullptr},
      {"triangle", RefEdges({{0, 0}, {10, 10}, {0, 10}}), 66,
       [](const Visits& v) {
         // Row y runs from column 0 to the diagonal at x = y, so it has y + 1 pixels; 1 + 2 + ...
         // + 11 = 66.
         const std::vector<int> rows = PerRow(v, 16);
         for (int y = 0; y <= 10; ++y) EXPECT_EQ(rows[static_cast<size_t>(y)], y + 1) << "row " << y;
       }},
      {"top vertex", RefEdges({{6, 2}, {10, 8}, {2, 8}}), -1,
       [](const Visits& v) {
         // Both edges start on this row with weights +1 and -1, so the sum is 0 at once and the
         // span is the vertex itself.
         EXPECT_EQ(PerRow(v, 16)[2], 1);
         EXPECT_EQ(Count(v, 6, 2), 1);
       }},
      // Opening edge at 10.25 and closing at 10.75 on row 1: exactly pixel 11.
      {"sliver",
       {{static_cast<int32_t>(10.25 * 65536), 10, 1, 10, 3, -1}, {static_cast<int32_t>(10.75 * 65536), 10, 1, 10, 3, 1}},
       -1,
       [](const Visits& v) {
         EXPECT_EQ(PerRow(v, 16)[1], 1);
         EXPECT_EQ(Count(v, 11, 1), 1);
       }},
      {"star", RefEdges(Moved(kStar, {})), -1, [](const Visits& v) { EXPECT_EQ(Count(v, 12, 8), 1); }},
      {"bow-tie", RefEdges({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), -1,
       [](const Visits& v) {
         EXPECT_EQ(PerRow(v, 16)[5], 11);
         EXPECT_EQ(Count(v, 5, 5), 1);
         std::vector<int32_t> row5;
         for (const Visit& p : v) if (p.y == 5) row5.push_back(p.x);
         EXPECT_EQ(row5, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
       }},
      {"above", RefEdges({{2, -9}, {9, -9}, {5, -1}}), 0, nullptr},
      {"below", RefEdges({{2, 16}, {9, 16}, {5, 30}}), 0, nullptr},
      {"left", RefEdges({{-9, 2}, {-1, 2}, {-5, 9}}), 0, nullptr},
      {"past the right", RefEdges({{20, 2}, {40, 2}, {40, 6}, {20, 6}}), 20, nullptr},
      {"9,000 edges", walk, -1, nullptr},
  };
  for (const FillerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Visits full = RefFill(c.edges, kKitClip);
    if (c.pixels >= 0) {
      EXPECT_EQ(static_cast<int>(full.size()), c.pixels);
    }
    if (c.more) c.more(full);
    // The reference must visit a pixel at most once, or a blending mode would apply the colour to
    // it twice.
    for (const Visit& v : full) EXPECT_EQ(Count(full, v.x, v.y), 1) << v.x << "," << v.y;
    // The reference is handed over as a function of the clip, not as a fixed list, because the
    // visits have to be worked out anew for each clip tried.
    CheckPrimitive({
        .call = [&](YDrawerToYBitmap& d, YColor colour, YDrawMode mode) { RunFiller(d, c.edges, colour, mode); },
        .visitsFor = [&](const YRect& clip) { return RefFill(c.edges, clip); },
        .cuttingClip = {3, 2, 9, 6},
        .missingClip = {22, 14, 23, 15},
    });
    // Stops at the first failing case, so the report ends with the one that broke.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, ScanLineFillerClipsModesAndOpenLists) {
  const std::vector<YPolygonEdge> square = RefEdges(Moved(kSquare, {}));
  YBitmap background = shape_test::SeededBackground(24, 16, 3);
  // An empty clip: nothing.
  {
    YBitmap target(background);
    YDrawerToYBitmap d(target);
    // The rectangle lies wholly outside the 24 by 16 bitmap, so nothing remains of it to paint.
    d.SetClipRect({30, 30, 40, 40});
    RunFiller(d, square, 0xFF102030u, kDrawCopy);
    ExpectSameImage(target, background, 0);
  }
  // Copy stores alpha 128; AlphaBlend at alpha 0 changes nothing, at 255 keeps each pixel's alpha.
  {
    YBitmap target(background);
    YDrawerToYBitmap d(target);
    RunFiller(d, square, 0x80102030u, kDrawCopy);
    // Pixels are stored row by row, so column 5 of row 5 in a bitmap 24 wide is at 5 * 24 + 5. It
    // holds the colour with its alpha, unblended.
    EXPECT_EQ(target.Pixels()[5 * 24 + 5], 0x80102030u);
    YBitmap blended(background);
    YDrawerToYBitmap b(blended);
    RunFiller(b, square, 0x00102030u, kDrawAlphaBlend);
    ExpectSameImage(blended, background, 0);
    // This second blend goes onto the same bitmap, which is still equal to the background only
    // because the blend at alpha 0 left it alone.
    RunFiller(b, square, 0xFF102030u, kDrawAlphaBlend);
    // The first and last index are opposite corners of the square, which must be painted as well
    // as its middle.
    for (int32_t i : {0, 5 * 24 + 5, 10 * 24 + 10}) {
      EXPECT_EQ(blended.Pixels()[i], (background.Pixels()[i] & 0xFF000000u) | 0x102030u);
    }
  }
  // Open lists, their sums never back at 0: each span closes at the last active edge, nothing is
  // read past the list (the sanitized build watches).
  const std::vector<YPolygonEdge> open[] = {
      {{3 * 65536, 3, 2, 3, 9, 1}},
      {{2 * 65536, 2, 1, 2, 8, 1}, {6 * 65536, 6, 1, 6, 8, 1}, {9 * 65536, 9, 3, 12, 5, -1}},
  };
  // The lone edge closes its own span, one pixel on each of rows 2 to 9. In the second list rows 1
  // and 2 run from 2 to 6; on row 4 the weights 2 + 2 - 2 leave 2, so the span runs on to the last
  // edge at 10.5 and covers 2 to 10.
  for (const auto& edges : open) {
    const Visits visits = RefFill(edges, kKitClip);
    // Without this, a reference that painted nothing would agree with a filler that painted
    // nothing.
    EXPECT_FALSE(visits.empty());
    CheckPrimitive({
        .call = [&](YDrawerToYBitmap& d, YColor colour, YDrawMode mode) { RunFiller(d, edges, colour, mode); },
        .visitsFor = [&](const YRect& clip) { return RefFill(edges, clip); },
        .cuttingClip = {4, 0, 8, 5},
        .missingClip = {15, 10, 20, 14},
    });
  }
}

// One call of a public fill method and the outline it should amount to. The two are given
// separately, so a reversed or repeated point list can be held against the plain outline.
struct ShapeCase {
  const char* name;
  std::function<void(YDrawerToYBitmap&, YColor, YDrawMode)> call;
  Outline outline;  // what the reference fills (after moving and truncating)
  int pixels;       // in the whole kit clip; -1: not counted
  std::function<void(const Visits&)> more;
};

// Checks the reference against the hand-worked numbers first, then the drawer's call against the
// reference under several clips.
void CheckShapes(const std::vector<ShapeCase>& cases) {
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Visits full = RefPolygon(c.outline, kKitClip);
    if (c.pixels >= 0) {
      EXPECT_EQ(static_cast<int>(full.size()), c.pixels);
    }
    if (c.more) c.more(full);
    CheckPrimitive({
        .call = c.call,
        .visitsFor = [&](const YRect& clip) { return RefPolygon(c.outline, clip); },
        .cuttingClip = {4, 3, 7, 9},
        .missingClip = {20, 13, 23, 15},
    });
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, FillTriangleMatchesTheReference) {
  const auto triangle = [](YPoint a, YPoint b, YPoint c) {
    // The corners are captured by value, since the function returned outlives this call's
    // parameters.
    return [=](YDrawerToYBitmap& d, YColor colour, YDrawMode mode) { d.FillTriangle(a, b, c, colour, mode); };
  };
  // Expects one pixel per row, at the listed columns. From (1, 1) to (6, 8) x grows by 5/7 a row:
  // 1, 1.71, 2.43, 3.14, 3.86, 4.57, 5.29, 6. Both edges lie on that line and the start rounds up,
  // which gives 1, 2, 3, 4, 4, 5, 6, 6.
  const auto columns = [](std::vector<int32_t> xs, int32_t firstRow) {
    return [=](const Visits& v) {
      // ASSERT leaves the lambda on a wrong size, before the loop could index past the shorter
      // list.
      ASSERT_EQ(v.size(), xs.size());
      for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(v[i].x, xs[i]) << "row " << v[i].y;
      EXPECT_EQ(v.front().y, firstRow);
    };
  };
  // The 25 pixels of the first triangle are 7, 5, 5, 3, 3, 1 and 1 on rows 0 to 6: row 1 lies
  // between 2.5 and 7.5, so it paints columns 3 to 7.
  CheckShapes({
      {"(2, 0) (8, 0) (5, 6)", triangle({2, 0}, {8, 0}, {5, 6}), {{2, 0}, {8, 0}, {5, 6}}, 25,
       [](const Visits& v) {
         EXPECT_EQ(PerRow(v, 16)[0], 7);
         EXPECT_EQ(Count(v, 5, 6), 1);
       }},
      {"reversed", triangle({5, 6}, {8, 0}, {2, 0}), {{2, 0}, {8, 0}, {5, 6}}, 25, nullptr},
      {"flat", triangle({0, 3}, {9, 3}, {4, 3}), {{0, 3}, {9, 3}, {4, 3}}, 0, nullptr},
      {"one point", triangle({4, 4}, {4, 4}, {4, 4}), {{4, 4}}, 0, nullptr},
      {"two equal corners", triangle({1, 1}, {1, 1}, {6, 8}), {{1, 1}, {1, 1}, {6, 8}}, 8,
       columns({1, 2, 3, 4, 4, 5, 6, 6}, 1)},
      {"vertical", triangle({3, 0}, {3, 5}, {3, 9}), {{3, 0}, {3, 5}, {3, 9}}, 10, columns({3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 0)},
      {"across the clip", triangle({-6, -4}, {30, 3}, {8, 25}), {{-6, -4}, {30, 3}, {8, 25}}, -1, nullptr},
  });
}

TEST(YDrawerToYBitmapTest, FillPolygonMatchesTheReference) {
  // The array named empty gets no points and serves the case without any. The functions built
  // below refer to these arrays and do not copy them, so the arrays must outlive them.
  static YInlineAlignedArray<YPoint> square, star, vertical, flat, single, empty, diagonal, repeated, reversed;
  SetPoints(square, kSquare);
  SetPoints(star, kStar);
  SetPoints(vertical, {{0, 0}, {0, 10}});
  SetPoints(flat, {{0, 0}, {10, 0}});
  SetPoints(single, {{4, 4}});
  // On row 5 the long edge upward weighs -2 and the two short ones that meet there +1 each, so the
  // middle point neither splits the span nor paints twice.
  SetPoints(diagonal, {{0, 0}, {5, 5}, {10, 10}});
  // The repeated point only adds an edge of no length, which is left out like a horizontal one.
  SetPoints(repeated, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  SetPoints(reversed, {{0, 10}, {10, 10}, {10, 0}, {0, 0}});
  const auto polygon = [](const YInlineAlignedArray<YPoint>& points, YPoint offset) {
    return [&points, offset](YDrawerToYBitmap& d, YColor colour, YDrawMode mode) {
      d.FillPolygon(points, colour, mode, offset);
    };
  };
  static YPointArray squareF, truncatedF, negativeF, offsetF, flatF;
  SetPoints(squareF, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  SetPoints(truncatedF, {{2.9, 7.99}, {9.5, 0.2}, {12.1, 11.7}});
  // -0.7 must become 0: rounding down would move the first vertex to (-1, -1).
  SetPoints(negativeF, {{-0.7, -0.7}, {8.4, 2.2}, {3.3, 9.9}});
  // With the offset (10, 10) the first vertex is 9.5 and becomes 9; -6.5 becomes 3.5 and then 3.
  // Truncating before the move would give 10 and 4.
  SetPoints(offsetF, {{-0.5, -0.5}, {4.5, -6.5}, {-6.5, 3.9}});
  // All three y truncate to 3, so every edge is horizontal and nothing is painted, although the
  // points differ in y.
  SetPoints(flatF, {{0, 3.1}, {9, 3.5}, {4, 3.9}});
  const auto polygonF = [](const YPointArray& points, YPoint offset) {
    return [&points, offset](YDrawerToYBitmap& d, YColor colour, YDrawMode mode) {
      d.FillPolygon(points, colour, mode, offset);
    };
  };
  CheckShapes({
      {"square", polygon(square, {0, 0}), Moved(kSquare, {}), 121, nullptr},
      {"square at (5, 3)", polygon(square, {5, 3}), Moved(kSquare, {5, 3}), 121,
       [](const Visits& v) {
         for (const Visit& p : v) EXPECT_TRUE(p.x >= 5 && p.x <= 15 && p.y >= 3 && p.y <= 13);
       }},
      {"reversed", polygon(reversed, {0, 0}), Moved(kSquare, {}), 121, nullptr},
      {"first point repeated", polygon(repeated, {0, 0}), Moved(kSquare, {}), 121, nullptr},
      {"star", polygon(star, {0, 0}), Moved(kStar, {}), -1, [](const Visits& v) { EXPECT_EQ(Count(v, 12, 8), 1); }},
      {"two points down", polygon(vertical, {0, 0}), {{0, 0}, {0, 10}}, 11, nullptr},
      {"two points across", polygon(flat, {0, 0}), {{0, 0}, {10, 0}}, 0, nullptr},
      {"one point", polygon(single, {0, 0}), {{4, 4}}, 0, nullptr},
      {"none", polygon(empty, {0, 0}), {}, 0, nullptr},
      {"collinear", polygon(diagonal, {0, 0}), {{0, 0}, {5, 5}, {10, 10}}, 11,
       [](const Visits& v) {
         for (const Visit& p : v) EXPECT_EQ(p.x, p.y);
       }},
      {"floats", polygonF(squareF, {0, 0}), Moved(kSquare, {}), 121, nullptr},
      {"floats truncated", polygonF(truncatedF, {0, 0}), {{2, 7}, {9, 0}, {12, 11}}, -1, nullptr},
      {"floats toward zero", polygonF(negativeF, {0, 0}), {{0, 0}, {8, 2}, {3, 9}}, -1, nullptr},
      {"offset before truncation", polygonF(offsetF, {10, 10}), {{9, 9}, {14, 3}, {3, 13}}, -1, nullptr},
      {"floats on one row", polygonF(flatF, {0, 0}), {{0, 3}, {9, 3}, {4, 3}}, 0, nullptr},
  });
  // The first vertex of the float cases as the Part's examples give it.
  EXPECT_EQ(Truncated({{2.9, 7.99}}, {0, 0})[0].x, 2);
  EXPECT_EQ(Truncated({{-0.5, -0.5}}, {10, 10})[0].y, 9);
}

// Every pixel centre of non-zero winding is painted; every centre of winding 0 more than one pixel
// from all edges is not; and the picture is the reference filler's.
TEST(YDrawerToYBitmapTest, FillPolygonFollowsTheWindingNumberOnRandomOutlines) {
  std::mt19937 random(11);
  constexpr int32_t W = 48, H = 32;
  for (int round = 0; round < 200; ++round) {
    // 3 to 12 vertices, placed up to 5 pixels beyond the picture on each side, so outlines cross
    // themselves and the border.
    const int n = 3 + static_cast<int>(random() % 10);
    std::vector<YPoint> points;
    for (int i = 0; i < n; ++i) {
      points.push_back({static_cast<int32_t>(random() % (W + 10)) - 5, static_cast<int32_t>(random() % (H + 10)) - 5});
    }
    YInlineAlignedArray<YPoint> array;
    SetPoints(array, points);
    YBitmap blank(YSize{W, H});
    YRect all{0, 0, W - 1, H - 1};
    // The bitmap must start as all zeros, because a painted pixel is recognised further down by
    // being non-zero.
    blank.FillRect(all, 0);
    YBitmap target(blank);
    YDrawerToYBitmap d(target);
    d.FillPolygon(array, 0xFFFFFFFFu, kDrawCopy, {0, 0});
    const Outline v = Moved(points, {});
    ExpectSameImage(target, ExpectedImage(blank, RefPolygon(v, all), 0xFFFFFFFFu, 12, all), 0);
    for (int64_t py = 0; py < H; ++py) {
      for (int64_t px = 0; px < W; ++px) {
        int winding = 0;
        bool onEdge = false;
        double nearest = 1e30;
        for (size_t i = 0; i < v.size(); ++i) {
          const RefPoint a = v[i], b = v[(i + 1) % v.size()];
          // For an edge running down, a positive value means that the edge passes right of the
          // point; for one running up, a negative value means the same. The integers are exact, so
          // 0 means exactly on the edge's line.
          const int64_t cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
          // Being on the line is not enough: the point must also lie within the box of the two
          // ends to be on the edge itself.
          if (cross == 0 && px >= std::min(a.x, b.x) && px <= std::max(a.x, b.x) && py >= std::min(a.y, b.y) &&
              py <= std::max(a.y, b.y)) {
            onEdge = true;
          }
          // Counts the edges crossed to the right of the point, +1 downward and -1 upward. The
          // upper end is included and the lower end is not, so a vertex on this row counts once
          // where the outline passes through and horizontal edges count nowhere.
          if (a.y <= py && b.y > py && cross > 0) ++winding;
          if (a.y > py && b.y <= py && cross < 0) --winding;
          const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
          const double len = dx * dx + dy * dy;
          // t is the place of the nearest point along the edge, held between its two ends. An edge
          // of no length uses its single point, which avoids dividing by 0.
          const double t = len == 0 ? 0 : std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len, 0.0, 1.0);
          nearest = std::min(nearest, std::hypot(static_cast<double>(px - a.x) - t * dx, static_cast<double>(py - a.y) - t * dy));
        }
        const bool painted = target.Pixels()[py * W + px] != 0;
        // Centres on an edge are left out here, since the winding number is not defined there.
        if (!onEdge && winding != 0) {
          EXPECT_TRUE(painted) << "round " << round << " at " << px << "," << py;
        }
        // Ends are rounded and a span has at least one pixel, so a centre close to an edge may be
        // painted from outside. Only those more than one pixel away must stay clear.
        if (winding == 0 && nearest > 1.0) {
          EXPECT_FALSE(painted) << "round " << round << " at " << px << "," << py;
        }
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

// Vertices far outside the 16.16 range, also past int32 with the offset: the outline is clipped to
// the square +-32767 first, and paints what the reference paints of the clipped outline.
TEST(YDrawerToYBitmapTest, FillPolygonClipsFarVerticesToTheFixedPointRange) {
  // The offsets matter as much as the points: kIntMax moved by kIntMax is about 2^32, so the sum
  // has to be formed in more than 32 bits.
  const struct {
    std::vector<YPoint> points;
    YPoint offset;
  } cases[] = {
      {{{3, 2}, {1000000, 7}, {-5, 1000000}}, {0, 0}},
      {{{-1000000, -1000000}, {1000000, -999990}, {12, 1000000}}, {0, 0}},
      {{{kIntMax, 3}, {kIntMin, 9}, {5, kIntMax}}, {0, 0}},
      {{{kIntMax, kIntMin}, {kIntMax, kIntMax}, {kIntMin, 5}}, {kIntMax, -3}},
      {{{kIntMin, kIntMin}, {10, kIntMin}, {kIntMax, kIntMax}, {-20, 12}}, {kIntMin, kIntMax}},
      {{{7, -2147483000}, {-40000, 6}, {40000, 13}}, {4, -6}},
  };
  for (const auto& c : cases) {
    YInlineAlignedArray<YPoint> array;
    SetPoints(array, c.points);
    const Outline v = Moved(c.points, c.offset);
    CheckPrimitive({
        .call = [&](YDrawerToYBitmap& d, YColor colour, YDrawMode mode) { d.FillPolygon(array, colour, mode, c.offset); },
        .visitsFor = [&](const YRect& clip) { return RefPolygon(v, clip); },
        .cuttingClip = {4, 3, 7, 9},
        .missingClip = {20, 13, 23, 15},
    });
    // The same through the floating-point overload, and as a triangle where it is one.
    YPointArray arrayF;
    std::vector<YPointF> pointsF;
    // Every int32 is exact as a double, so both overloads get the same outline and must paint the
    // same picture.
    for (const YPoint& p : c.points) pointsF.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    SetPoints(arrayF, pointsF);
    YBitmap expected(YSize{24, 16});
    YDrawerToYBitmap e(expected);
    e.FillPolygon(array, 0xFF0000FFu, kDrawCopy, c.offset);
    YBitmap actual(YSize{24, 16});
    YDrawerToYBitmap a(actual);
    a.FillPolygon(arrayF, 0xFF0000FFu, kDrawCopy, c.offset);
    ExpectSameImage(actual, expected, 0);
    // FillTriangle takes no offset, so only the unmoved cases with three points can be repeated
    // through it.
    if (c.points.size() == 3 && c.offset.x == 0 && c.offset.y == 0) {
      YBitmap triangle(YSize{24, 16});
      YDrawerToYBitmap t(triangle);
      t.FillTriangle(c.points[0], c.points[1], c.points[2], 0xFF0000FFu, kDrawCopy);
      ExpectSameImage(triangle, expected, 0);
    }
    if (::testing::Test::HasFailure()) return;
  }
  // Beyond what 64-bit arithmetic holds: the quadrant's corner seen from a triangle 1e300 wide.
  YPointArray huge;
  // These coordinates do not fit into an int64. Within the picture the left edge stays practically
  // at x = 0 and the long side is far off, so all 24 * 16 pixels must be painted.
  SetPoints(huge, {{0, 0}, {1e300, 0}, {-3, 1e300}});
  YBitmap target(YSize{24, 16});
  YDrawerToYBitmap d(target);
  d.FillPolygon(huge, 0xFF0000FFu, kDrawCopy, {0, 0});
  YBitmap whole(YSize{24, 16});
  YRect all{0, 0, 23, 15};
  whole.FillRect(all, 0xFF0000FFu);
  ExpectSameImage(target, whole, 0);
}

TEST(YDrawerToYBitmapTest, FillPolygonOfPointsThatAreNotFiniteDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const YPointF bad[] = {{nan, 2}, {3, nan}, {inf, 2}, {3, -inf}, {nan, inf}};
  for (const YPointF& p : bad) {
    // The bad point takes each of the three places in turn, so a check that looked only at the
    // first or last vertex would fail.
    for (int at = 0; at < 3; ++at) {
      std::vector<YPointF> points = {{1, 1}, {12, 3}, {4, 11}};
      points[static_cast<size_t>(at)] = p;
      YPointArray array;
      SetPoints(array, points);
      YBitmap background = shape_test::SeededBackground(24, 16, 9);
      YBitmap target(background);
      YDrawerToYBitmap d(target);
      d.FillPolygon(array, 0xFF0000FFu, kDrawCopy, {0, 0});
      // Copy and blend, with and without an offset, must both leave the bitmap as it was; one
      // comparison after the two calls covers them.
      d.FillPolygon(array, 0xFF0000FFu, kDrawAlphaBlend, {5, 5});
      ExpectSameImage(target, background, 0);
    }
  }
}

// Shared by the tests that install the hook. It keeps only the last report, so a test clears it
// before the call it wants to watch.
YString gPolygonReport;
void RecordPolygonReport(const YString& text) { gPolygonReport = text; }

TEST(YDrawerToYBitmapTest, FillPolygonThatCannotAllocateDrawsNothingAndReports) {
  YInlineAlignedArray<YPoint> square;
  SetPoints(square, kSquare);
  YBitmap background = shape_test::SeededBackground(24, 16, 4);
  YBitmap target(background);
  YDrawerToYBitmap d(target);
  // The previous hook is kept and put back before the checks, so other tests do not report into
  // this one.
  const YSystemExceptionHook old = SetSystemExceptionHook(RecordPolygonReport);
  gPolygonReport = YString();
  // Failure is switched on only around the fill, because the test's own strings and bitmaps need
  // the heap as well. The drawer is new, so this fill has to allocate; a drawer that had filled
  // before could manage without.
  test_support::FailAllocationAfter(0);
  d.FillPolygon(square, 0xFF0000FFu, kDrawCopy, {0, 0});
  test_support::FailAllocationAfter(-1);
  SetSystemExceptionHook(old);
  ExpectSameImage(target, background, 0);
  EXPECT_EQ(gPolygonReport, YString("SYSTEM EXCEPTION! YDrawerToYBitmap::FillPolygon"));
}

// Heap calls of body: operator new calls, and whether it asked the C library for any block (the
// edge list's aligned heap goes there directly). The sanitizer builds carry no heap probe: there
// only operator new is seen.
struct HeapUse {
  int64_t newCalls = 0;
  int64_t largestRequest = 0;
};
// Runs body once, inside both counters where both exist.
HeapUse MeasureHeapUse(const std::function<void()>& body) {
  HeapUse use;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // largestRequest stays 0 in this branch, so a check that it is 0 says nothing in these builds
  // and newCalls alone carries the test.
  use.newCalls = test_support::CountAllocations(body);
#else
  // The heap probe runs inside the counted function, so both figures describe the same single run.
  use.newCalls = test_support::CountAllocations([&] { use.largestRequest = test_support::LargestHeapRequest(body); });
#endif
  return use;
}

// Every fill path keeps its edge list and the filler's block in the drawer: the first fill of a
// drawer allocates, the same fill again allocates nothing, and so does a smaller outline after a
// larger one; the reused room paints what a fresh drawer paints.
TEST(YDrawerToYBitmapTest, FillsAfterTheFirstOfADrawerAllocateNothing) {
  YInlineAlignedArray<YPoint> star, square;
  SetPoints(star, kStar);
  SetPoints(square, kSquare);
  YPointArray starF, curve, lower;
  SetPoints(starF, {{12.5, 0}, {19.2, 14}, {3, 5.5}, {21, 5}, {5.7, 14.9}});
  SetPoints(curve, {{0, 3}, {4, 1}, {9, 6}, {15, 2}, {23, 7}});
  SetPoints(lower, {{0, 12}, {8, 15}, {23, 11}});
  struct FillCase {
    const char* name;
    std::function<void(YDrawerToYBitmap&)> fill;
  };
  const FillCase cases[] = {
      {"triangle", [](YDrawerToYBitmap& d) { d.FillTriangle({1, 1}, {20, 4}, {6, 14}, 0x80FF0000u, kDrawAlphaBlend); }},
      {"integer polygon", [&](YDrawerToYBitmap& d) { d.FillPolygon(star, 0x8000FF00u, kDrawAlphaBlend, {1, 0}); }},
      {"float polygon", [&](YDrawerToYBitmap& d) { d.FillPolygon(starF, 0x800000FFu, kDrawAlphaBlend, {0, 1}); }},
      {"graph", [&](YDrawerToYBitmap& d) { d.PaintHorizontalGraph(curve, 14, YGraphColors(0, 0x80FFFF00u), kDrawAlphaBlend, {0, 0}); }},
      {"interval graph", [&](YDrawerToYBitmap& d) { d.PaintHorizontalIntervalGraph(curve, lower, 0x80FF00FFu, kDrawAlphaBlend, {0, 0}); }},
  };
  const auto fillSmaller = [&](YDrawerToYBitmap& d) { d.FillPolygon(square, 0xFF00FFFFu, kDrawCopy, {6, 2}); };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    const YBitmap background = shape_test::SeededBackground(24, 16, 6);
    YBitmap target(background), expected(background);
    {
      // Each fill by a drawer of its own: nothing reused.
      YDrawerToYBitmap first(expected), second(expected), third(expected);
      // The same three fills in the same order as the drawer under test makes them. Most of them
      // blend, so the result depends on order and number.
      c.fill(first);
      c.fill(second);
      fillSmaller(third);
    }
    YDrawerToYBitmap d(target);
    // The first fill must be seen to allocate; otherwise the zeros below could come from a counter
    // that sees nothing.
    EXPECT_GT(MeasureHeapUse([&] { c.fill(d); }).newCalls, 0);
    const HeapUse again = MeasureHeapUse([&] { c.fill(d); });
    EXPECT_EQ(again.newCalls, 0);
    EXPECT_EQ(again.largestRequest, 0);
    // A smaller outline has to fit in the room left by the larger one, and must not paint edges
    // remaining from it.
    const HeapUse smaller = MeasureHeapUse([&] { fillSmaller(d); });
    EXPECT_EQ(smaller.newCalls, 0);
    EXPECT_EQ(smaller.largestRequest, 0);
    ExpectSameImage(target, expected, 0);
  }
}

// One graph call with the polygon it stands for. baseLine is used only when interval is false,
// second only when it is true.
struct GraphCase {
  const char* name;
  std::vector<YPointF> curve;
  std::vector<YPointF> second;  // the interval graph's lower curve; empty with interval false
  bool interval;
  int32_t baseLine;
  YPoint offset;
  int pixels;
  std::function<void(const Visits&)> more;
};

TEST(YDrawerToYBitmapTest, HorizontalGraphsFillThroughTheFloatPolygon) {
  const auto box = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return [=](const Visits& v) {
      for (const Visit& p : v) EXPECT_TRUE(p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) << p.x << "," << p.y;
    };
  };
  // Curve and base rows are both included: columns 0 to 10 on rows 5 to 10 make 66. In the case
  // crossing the base, row 4 holds edges at 0, 2 and 4 with weights -1, +2 and -1, so it is one
  // span of 5 pixels and the total is 17.
  const GraphCase cases[] = {
      {"flat curve above the base", {{0, 5}, {10, 5}}, {}, false, 10, {0, 0}, 66, box(0, 5, 10, 10)},
      {"base above the curve", {{0, 8}, {6, 8}}, {}, false, 2, {0, 0}, 49, box(0, 2, 6, 8)},
      {"crossing the base", {{0, 0}, {4, 8}}, {}, false, 4, {0, 0}, 17,
       [](const Visits& v) { EXPECT_EQ(PerRow(v, 16)[4], 5); }},
      {"moved", {{0, 5}, {10, 5}}, {}, false, 10, {3, -2}, 66, box(3, 3, 13, 8)},
      {"one point", {{4, 5}}, {}, false, 10, {0, 0}, 0, nullptr},
      {"band", {{0, 1}, {3, 0}, {6, 2}}, {{0, 5}, {3, 6}, {6, 4}}, true, 0, {0, 0}, 33,
       [](const Visits& v) {
         // Row 0 holds just the peak of the upper curve and row 6 just the lowest point of the
         // lower one, so each has a single pixel.
         EXPECT_EQ(PerRow(v, 16)[0], 1);
         EXPECT_EQ(Count(v, 3, 0), 1);
         EXPECT_EQ(PerRow(v, 16)[6], 1);
         EXPECT_EQ(Count(v, 3, 6), 1);
       }},
      {"band closed by the chord", {{0, 1}, {6, 9}, {12, 3}}, {}, true, 0, {0, 0}, -1, nullptr},
      {"band of one point", {{4, 5}}, {{0, 5}, {3, 6}}, true, 0, {0, 0}, 0, nullptr},
  };
  for (const GraphCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The polygon the fill sees, moved and truncated.
    std::vector<YPointF> closed = c.curve;
    if (c.curve.size() >= 2) {
      if (c.interval) {
        // The second curve goes in backwards, so the outline runs out along one curve and returns
        // along the other. In the given order the two connecting sides would cross.
        closed.insert(closed.end(), c.second.rbegin(), c.second.rend());
      } else {
        // The base corner under the last point comes first, then the one under the first point,
        // which keeps the outline going round.
        closed.push_back({c.curve.back().x, static_cast<double>(c.baseLine)});
        closed.push_back({c.curve.front().x, static_cast<double>(c.baseLine)});
      }
    } else {
      // Fewer than two curve points draw nothing, whatever the second curve holds, so the expected
      // outline is empty.
      closed.clear();
    }
    // The base line is moved together with the curve: base 10 with an offset of -2 ends on row 8.
    const Outline outline = Truncated(closed, c.offset);
    const Visits full = RefPolygon(outline, kKitClip);
    if (c.pixels >= 0) {
      EXPECT_EQ(static_cast<int>(full.size()), c.pixels);
    }
    if (c.more) c.more(full);
    YPointArray points, second;
    SetPoints(points, c.curve);
    SetPoints(second, c.second);
    // The graph methods append to the caller's array while they fill and cut it back afterwards,
    // so both the count and the values are compared.
    const auto unchanged = [&](const YPointArray& array, const std::vector<YPointF>& given) {
      ASSERT_EQ(array.Count(), static_cast<int32_t>(given.size()));
      for (size_t i = 0; i < given.size(); ++i) {
        EXPECT_EQ(array[static_cast<int32_t>(i)].x, given[i].x);
        EXPECT_EQ(array[static_cast<int32_t>(i)].y, given[i].y);
      }
    };
    CheckPrimitive({
        .call =
            [&](YDrawerToYBitmap& d, YColor colour, YDrawMode mode) {
              if (c.interval) {
                d.PaintHorizontalIntervalGraph(points, second, colour, mode, c.offset);
              } else {
                // The fill takes the second colour; the first is another.
                const YGraphColors colours(colour ^ 0x00FFFFFFu, colour);
                d.PaintHorizontalGraph(points, c.baseLine, colours, mode, c.offset);
              }
              // Checked after every call, because the next one draws from the same arrays and
              // would build on any point left behind.
              unchanged(points, c.curve);
              unchanged(second, c.second);
            },
        .visitsFor = [&](const YRect& clip) { return RefPolygon(outline, clip); },
        .cuttingClip = {2, 3, 5, 7},
        .missingClip = {20, 13, 23, 15},
    });
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(YDrawerToYBitmapTest, PaintHorizontalPolyLineIsPolyLineF) {
  YPointArray curve;
  SetPoints(curve, {{0.5, 3.25}, {4.75, 9.5}, {9.0, 1.0}, {15.5, 12.75}, {22.0, 6.0}});
  const YBitmap background = shape_test::SeededBackground(24, 16, 8);
  for (YDrawMode mode = -1; mode <= 27; ++mode) {
    // The mode is part of the style, so each mode needs a style of its own.
    const YLineStyle style{0xA0C83C64u, 1, mode};
    YBitmap viaGraph(background), viaLine(background);
    YDrawerToYBitmap g(viaGraph), l(viaLine);
    // Both current points start equal, so the comparison after drawing shows whether the two calls
    // leave it at the same x.
    viaGraph.CurrentPointF() = viaLine.CurrentPointF() = YPointF{0, 0};
    g.PaintHorizontalPolyLine(curve, style, {1, -2});
    l.PolyLineF(curve, style, {1, -2});
    ExpectSameImage(viaGraph, viaLine, 0);
    EXPECT_EQ(viaGraph.CurrentPointF().x, viaLine.CurrentPointF().x);
  }
}

// A drawer whose floating-point FillPolygon throws: the graphs still cut the array back.
class YThrowingFillDrawer : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  using YDrawerToYBitmap::FillPolygon;
  // Chooses what is thrown: a YException when false, a standard exception when true. The graph
  // methods report only the second.
  bool foreign = false;
  int calls = 0;
  void FillPolygon(const YPointArray& points, YColor, YDrawMode, const YPoint&) override {
    ++calls;
    // Recorded before the throw, while the appended points are still in the array.
    seen = points.Count();
    if (foreign) throw std::runtime_error("fill");
    throw YException("fill failed");
  }
  int32_t seen = 0;
};

TEST(YDrawerToYBitmapTest, HorizontalGraphsCutTheirArrayBackWhenTheFillThrows) {
  YBitmap target(YSize{24, 16});
  YThrowingFillDrawer d(target);
  const YSystemExceptionHook old = SetSystemExceptionHook(RecordPolygonReport);
  // Both kinds of exception must leave the curve as it was; they differ in whether a report is
  // made.
  for (const bool foreign : {false, true}) {
    d.foreign = foreign;
    // 40 points: past the inline room, so the appended points move the array to a bigger block.
    YPointArray curve, lower;
    for (int i = 0; i < 40; ++i) curve.Add({static_cast<double>(i), static_cast<double>(i % 7)});
    for (int i = 0; i < 3; ++i) lower.Add({static_cast<double>(i), 12.0});
    gPolygonReport = YString();
    EXPECT_NO_THROW(d.PaintHorizontalGraph(curve, 14, YGraphColors(1, 2), kDrawCopy, {0, 0}));
    // 40 curve points and the two base corners.
    EXPECT_EQ(d.seen, 42);
    EXPECT_EQ(curve.Count(), 40);
    // Neither exception gets out of the call. A YException is swallowed silently, so the text
    // stays as cleared above; any other kind is reported under the method's name.
    EXPECT_EQ(gPolygonReport, foreign ? YString("SYSTEM EXCEPTION! YDrawerToYBitmap::PaintHorizontalGraph") : YString());
    EXPECT_NO_THROW(d.PaintHorizontalIntervalGraph(curve, lower, 0xFF000000u, kDrawCopy, {0, 0}));
    // 40 curve points and the 3 of the lower curve. That the sum starts from 40 again also shows
    // that the first call left nothing behind.
    EXPECT_EQ(d.seen, 43);
    EXPECT_EQ(curve.Count(), 40);
    // The last point must still have its value after the array has moved to a bigger block and
    // been cut back.
    EXPECT_EQ(curve[39].x, 39.0);
    EXPECT_EQ(gPolygonReport,
              foreign ? YString("SYSTEM EXCEPTION! YDrawerToYBitmap::PaintHorizontalIntervalGraph") : YString());
  }
  SetSystemExceptionHook(old);
}

}  // namespace polygon_test
