// The scan-line filler behind the drawer's FillTriangle and FillPolygon, and their front ends: one
// instance per draw mode, so the mode is decided once per call. They paint into a target YBitmap
// (a plain raster of the core library), inside its clip rectangle, whole pixels at full coverage.
//
//   YPolygonEdgeArray edges;                         // built by a front end, or by hand
//   FillScanLines<kDrawAlphaBlend>(target, edges, &colour);
//   FillPolygonScanLines<kDrawCopy>(target, points, offset, colour);
//
// The filler sorts the edge list (SortEdgeTable: topY, then x, bottomX, topX), then walks the rows
// from the smallest topY with an active list kept in x order by the same stable sort: each row's
// spans by the non-zero running sum of the edge weights (direction x 2 inside an edge, x 1 on its
// end rows), from ceil(opening x) to floor(closing x), at least one pixel, never left of the last
// span's end + 1. An edge's x on a row is that of its end points' formula (64-bit product,
// truncating division), stepped exactly by quotient and remainder, so nothing accumulates. A span
// whose sum never returns to 0 (an open, hand-built list) closes at the last active edge. The
// filler takes one block for its active list and its sort scratch before the first row, so no row
// allocates: a failed allocation throws std::bad_alloc before any pixel is touched. Every entry
// point takes an optional YPolygonFillScratch: given one, the edge list and that block are the
// scratch's, kept for the next fill, so a fill no larger than one before it allocates nothing.
//
// The front ends form each vertex in 64 bits (integer sums; floating-point sums as doubles,
// truncated toward zero) and take the edges in the order last to first, first to second, ...
// Every vertex within +-kPolygonCoordinateLimit: edges as given. Otherwise the outline is first
// clipped to that square (Sutherland-Hodgman, which keeps the winding number of every point inside
// it; new vertices truncated toward zero), so that 16.16 x values and the rows stepped above the
// clip stay bounded. A floating-point point that is not finite draws nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/containers/YInlineArray.h"
#include "core/containers/YMergeSort.h"
#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/drawers/shapes/YPolygonEdge.h"
#include "gui/drawers/shapes/YPolygonFillScratch.h"
#include "gui/drawers/shapes/YRoundShapePainter.h"

// The square the front ends keep vertices in: the 16.16 form holds x up to +-32767.
inline constexpr int64_t kPolygonCoordinateLimit = 32767;

// Stable sorts of an edge list in place: by topY, then x, bottomX, topX; and by x alone.
void SortEdgeTable(YPolygonEdgeArray& edges);
void SortActiveEdges(YPolygonEdgeArray& edges);

namespace polygon_detail {

struct Vertex64 {
  int64_t x, y;
};

inline bool EdgeTableBefore(const YPolygonEdge& a, const YPolygonEdge& b) noexcept {
  if (a.topY != b.topY) return a.topY < b.topY;
  if (a.x != b.x) return a.x < b.x;
  if (a.bottomX != b.bottomX) return a.bottomX < b.bottomX;
  return a.topX < b.topX;
}

// The framework's stable merge passes over count records with scratch room for as many.
template <typename Record, bool (*Before)(const Record&, const Record&) noexcept>
void SortRecords(Record* items, int32_t count, Record* scratch) noexcept {
  auto before = [](const Record& right, const Record& left) { return Before(right, left); };
  if (count >= 2) ymergesort_detail::MergePasses(items, scratch, count, before);
}

// An edge in the active list: the record's x, direction and rows, and the exact quotient of its x
// offset from topX x 65536, stepped row by row. x(y) = topX x 65536 + trunc(rise x 65536 x (y -
// topY) / (bottomY - topY)) is the end-point formula; the quotient of |rise| x 65536 x (y - topY)
// and its remainder grow by whole steps, so x comes out bit for bit as the formula's (no error
// accumulates) without a division per row.
struct ActiveEdge {
  int32_t x;
  int32_t direction;
  int32_t topY;
  int32_t bottomY;
  int64_t base;      // topX x 65536
  int64_t quotient;  // |rise| x 65536 x (y - topY) / rows, truncated
  int64_t remainder;
  int64_t stepQuotient, stepRemainder, rows;
  bool negative;     // rise < 0
};

inline ActiveEdge Activate(const YPolygonEdge& e) noexcept {
  const int64_t rise = int64_t{e.bottomX} - e.topX;
  // A hand-built record of one row (or upside down) leaves before its first step: no division by 0.
  const int64_t rows = std::max<int64_t>(int64_t{e.bottomY} - e.topY, 1);
  const int64_t step = (rise < 0 ? -rise : rise) * 65536;
  return {e.x, e.direction, e.topY, e.bottomY, int64_t{e.topX} * 65536, 0, 0, step / rows, step % rows, rows, rise < 0};
}

// One row down; x stored in 32 bits as the formula's sum is.
inline void StepDown(ActiveEdge& e) noexcept {
  e.quotient += e.stepQuotient;
  e.remainder += e.stepRemainder;
  if (e.remainder >= e.rows) {
    e.remainder -= e.rows;
    ++e.quotient;
  }
  e.x = static_cast<int32_t>(e.negative ? e.base - e.quotient : e.base + e.quotient);
}

// The active list back in x order after one row's step. The list holds indexes into the edges'
// states, so sorting moves 4 bytes a record. From row to row only crossing edges change places, so
// an insertion sort (which moves an index only past strictly greater x, so it is stable) does it
// in about one pass; a row with more disorder than a few moves per edge is finished by the merge
// sort. Either way the order is the one stable sort's.
inline void SortActiveRow(const ActiveEdge* edges, int32_t* order, int32_t count, int32_t* scratch) noexcept {
  int64_t budget = 4 * int64_t{count};
  for (int32_t i = 1; i < count; ++i) {
    const int32_t e = order[i];
    const int32_t x = edges[e].x;
    if (edges[order[i - 1]].x <= x) continue;
    int32_t j = i;
    for (; j > 0 && edges[order[j - 1]].x > x; --j) order[j] = order[j - 1];
    order[j] = e;
    budget -= i - j;
    if (budget < 0) {
      auto before = [edges](int32_t right, int32_t left) { return edges[right].x < edges[left].x; };
      ymergesort_detail::MergePasses(order, scratch, count, before);
      return;
    }
  }
}

inline int32_t Weight(const ActiveEdge& e, int64_t y) noexcept {
  return y == e.topY || y == e.bottomY ? e.direction : 2 * e.direction;
}

// The spans of row y over count active edges in x order.
template <YDrawMode Mode>
void PaintRow(round_detail::RoundPainter<Mode>& paint, const ActiveEdge* edges, const int32_t* order, int32_t count,
              int64_t y) noexcept {
  const YRect& clip = paint.Clip();
  int64_t minStart = clip.left;
  int32_t k = 0;
  while (k < count) {
    // ceil and floor of 16.16 values, with sign (arithmetic shifts).
    const int64_t xs = std::max<int64_t>((int64_t{edges[order[k]].x} + 65535) >> 16, minStart);
    if (xs > clip.right) return;
    int32_t sum = Weight(edges[order[k]], y);
    int32_t closing = k;
    while (sum != 0 && closing + 1 < count) sum += Weight(edges[order[++closing]], y);
    int64_t xe = int64_t{edges[order[closing]].x} >> 16;
    if (xe < clip.left) {
      minStart = xs;
    } else {
      xe = std::max<int64_t>(std::min<int64_t>(xe, clip.right), xs);
      paint.Span(y, xs, xe);
      minStart = xe + 1;
    }
    k = closing + 1;
  }
}

}  // namespace polygon_detail

// Paints the outline of edges (sorted in place by SortEdgeTable, otherwise unchanged) in colour;
// its block from scratch when given.
template <YDrawMode Mode>
void FillScanLines(YBitmap& target, YPolygonEdgeArray& edges, const YColor* colour,
                   YPolygonFillScratch* scratch = nullptr) {
  using namespace polygon_detail;
  const int32_t n = edges.Count();
  if (n == 0 || target.Pixels() == nullptr) return;
  // One block before the first row: the state of every edge (at its place in the sorted table),
  // the active list as indexes in x order and the sort scratch. The states' room first serves
  // the edge table's own sort.
  static_assert(sizeof(ActiveEdge) >= sizeof(YPolygonEdge) && alignof(ActiveEdge) >= alignof(int32_t));
  const size_t indexRecords = (2 * static_cast<size_t>(n) * sizeof(int32_t) + sizeof(ActiveEdge) - 1) / sizeof(ActiveEdge);
  const size_t records = static_cast<size_t>(n) + indexRecords;
  std::unique_ptr<ActiveEdge[]> own;
  ActiveEdge* states = nullptr;
  if (scratch != nullptr) {
    // Operator new's storage holds the (implicit-lifetime) records without constructing them.
    states = static_cast<ActiveEdge*>(scratch->Block(records * sizeof(ActiveEdge)));
  } else {
    own.reset(new ActiveEdge[records]);
    states = own.get();
  }
  int32_t* const order = reinterpret_cast<int32_t*>(states + n);
  int32_t* const sortScratch = order + n;
  const YPolygonEdge* const table = edges.Items();
  SortRecords<YPolygonEdge, EdgeTableBefore>(edges.Items(), n, reinterpret_cast<YPolygonEdge*>(states));
  round_detail::RoundPainter<Mode> paint(target, *colour);
  const YRect clip = paint.Clip();
  int64_t y = table[0].topY;
  int32_t next = 0;
  int32_t count = 0;
  const auto enter = [&] {
    states[next] = Activate(table[next]);
    order[count++] = next++;
  };
  while (next < n && table[next].topY == y) enter();
  while (count > 0 && y <= clip.bottom) {
    if (y >= clip.top) PaintRow(paint, states, order, count, y);
    // Edges ending on this row leave (the rest keep their order), the others move to row y + 1.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
      ActiveEdge& e = states[order[i]];
      if (y >= e.bottomY) continue;
      StepDown(e);
      order[kept++] = order[i];
    }
    count = kept;
    while (next < n && table[next].topY == y + 1) enter();
    SortActiveRow(states, order, count, sortScratch);
    ++y;
  }
}

namespace polygon_detail {

inline bool InsideLimit(int64_t v) noexcept { return v >= -kPolygonCoordinateLimit && v <= kPolygonCoordinateLimit; }

// The edge records of the closed outline through vertex(0) ... vertex(n - 1), every vertex inside
// the limit square: last to first, then first to second and so on; horizontal edges left out.
template <typename VertexAt>
void AppendOutline(YPolygonEdgeArray& edges, int32_t n, VertexAt vertex) {
  if (n <= 0) return;
  Vertex64 previous = vertex(n - 1);
  for (int32_t i = 0; i < n; ++i) {
    const Vertex64 current = vertex(i);
    if (previous.y != current.y) {
      const bool upward = previous.y > current.y;
      const Vertex64& top = upward ? current : previous;
      const Vertex64& bottom = upward ? previous : current;
      const auto tx = static_cast<int32_t>(top.x);
      edges.Append({tx * 65536, tx, static_cast<int32_t>(top.y), static_cast<int32_t>(bottom.x),
                    static_cast<int32_t>(bottom.y), upward ? -1 : 1});
    }
    previous = current;
  }
}

// The outline clipped to the limit square, exactly: integer vertices, new ones truncated toward
// zero from the exact intersection (products of 64-bit differences in 128 bits; vertices within
// +-2^62).
std::vector<Vertex64> ClipToLimit(std::vector<Vertex64> outline);
// The same for floating-point vertices: first cut to +-2^62 in long double where any lies beyond
// it (the one inexact step, far outside every bitmap), then as above. Points must be finite.
std::vector<Vertex64> ClipToLimit(const YPointF* points, int32_t n, double ox, double oy);

template <YDrawMode Mode, typename VertexAt>
void FillOutline(YBitmap& target, int32_t n, VertexAt vertex, const YColor& colour, YPolygonFillScratch* scratch) {
  const YColor copy = colour;
  if (scratch != nullptr) {
    YPolygonEdgeArray& edges = scratch->EmptyEdges();
    AppendOutline(edges, n, vertex);
    FillScanLines<Mode>(target, edges, &copy, scratch);
  } else {
    YPolygonEdgeArray edges;
    AppendOutline(edges, n, vertex);
    FillScanLines<Mode>(target, edges, &copy);
  }
}

template <YDrawMode Mode>
void FillClippedOutline(YBitmap& target, const std::vector<Vertex64>& outline, const YColor& colour,
                        YPolygonFillScratch* scratch) {
  FillOutline<Mode>(target, static_cast<int32_t>(outline.size()), [&](int32_t i) { return outline[i]; }, colour,
                    scratch);
}

// Whether every vertex lies inside the limit square.
template <typename VertexAt>
bool AllInsideLimit(int32_t n, VertexAt vertex) {
  for (int32_t i = 0; i < n; ++i) {
    const Vertex64 v = vertex(i);
    if (!InsideLimit(v.x) || !InsideLimit(v.y)) return false;
  }
  return true;
}

}  // namespace polygon_detail

// The triangle p1, p2, p3 (edges p3 to p1, p1 to p2, p2 to p3).
template <YDrawMode Mode>
void FillTriangleScanLines(YBitmap& target, const YPoint corners[3], const YColor& colour,
                           YPolygonFillScratch* scratch = nullptr) {
  using namespace polygon_detail;
  const auto vertex = [&](int32_t i) { return Vertex64{corners[i].x, corners[i].y}; };
  if (AllInsideLimit(3, vertex)) {
    FillOutline<Mode>(target, 3, vertex, colour, scratch);
  } else {
    FillClippedOutline<Mode>(target, ClipToLimit({vertex(0), vertex(1), vertex(2)}), colour, scratch);
  }
}

// The polygon through points moved by offset (integer sums in 64 bits).
template <YDrawMode Mode>
void FillPolygonScanLines(YBitmap& target, const YInlineAlignedArray<YPoint>& points, const YPoint& offset,
                          const YColor& colour, YPolygonFillScratch* scratch = nullptr) {
  using namespace polygon_detail;
  const YPoint* const items = points.Items();
  const int32_t n = items == nullptr ? 0 : points.Count();
  if (n <= 0) return;
  const auto vertex = [&](int32_t i) { return Vertex64{int64_t{items[i].x} + offset.x, int64_t{items[i].y} + offset.y}; };
  if (AllInsideLimit(n, vertex)) {
    FillOutline<Mode>(target, n, vertex, colour, scratch);
  } else {
    // Only outlines reaching past the limit square take these vectors.
    std::vector<Vertex64> outline;
    outline.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) outline.push_back(vertex(i));
    FillClippedOutline<Mode>(target, ClipToLimit(std::move(outline)), colour, scratch);
  }
}

// The polygon through points moved by offset: each coordinate the offset's as a double plus the
// point's, truncated toward zero. Any coordinate that is not finite draws nothing.
template <YDrawMode Mode>
void FillPolygonScanLinesF(YBitmap& target, const YPointArray& points, const YPoint& offset, const YColor& colour,
                           YPolygonFillScratch* scratch = nullptr) {
  using namespace polygon_detail;
  const YPointF* const items = points.Items();
  const int32_t n = items == nullptr ? 0 : points.Count();
  if (n <= 0) return;
  const double ox = offset.x, oy = offset.y;
  bool inside = true;
  for (int32_t i = 0; i < n; ++i) {
    const double x = ox + items[i].x, y = oy + items[i].y;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Truncation lands inside the square exactly when the magnitude is below limit + 1.
    inside = inside && std::fabs(x) < kPolygonCoordinateLimit + 1 && std::fabs(y) < kPolygonCoordinateLimit + 1;
  }
  if (inside) {
    FillOutline<Mode>(target, n, [&](int32_t i) {
      return Vertex64{static_cast<int64_t>(ox + items[i].x), static_cast<int64_t>(oy + items[i].y)};
    }, colour, scratch);
  } else {
    FillClippedOutline<Mode>(target, ClipToLimit(items, n, ox, oy), colour, scratch);
  }
}
