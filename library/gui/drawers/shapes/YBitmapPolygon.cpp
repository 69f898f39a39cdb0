#include "gui/drawers/shapes/YBitmapPolygon.h"

#include <cmath>

void SortEdgeTable(YPolygonEdgeArray& edges) {
  auto before = [](const YPolygonEdge& right, const YPolygonEdge& left) {
    return polygon_detail::EdgeTableBefore(right, left);
  };
  MergeSortArray(edges.Items(), edges.Count(), before);
}

void SortActiveEdges(YPolygonEdgeArray& edges) {
  auto before = [](const YPolygonEdge& right, const YPolygonEdge& left) { return right.x < left.x; };
  MergeSortArray(edges.Items(), edges.Count(), before);
}

namespace polygon_detail {

namespace {

// One Sutherland-Hodgman pass: the outline cut to the half-plane where along(v) x sign <= limit.
// A vertex on the line counts as inside. Cross(a, b) gives the point where edge a-b meets the line.
template <typename Vertex, typename Along, typename Cross>
std::vector<Vertex> CutOutline(const std::vector<Vertex>& in, Along along, Cross cross) {
  std::vector<Vertex> out;
  if (in.empty()) return out;
  out.reserve(in.size() + 4);
  Vertex previous = in.back();
  bool previousInside = along(previous);
  for (const Vertex& current : in) {
    const bool currentInside = along(current);
    if (currentInside != previousInside) out.push_back(previousInside ? cross(previous, current) : cross(current, previous));
    if (currentInside) out.push_back(current);
    previous = current;
    previousInside = currentInside;
  }
  return out;
}

// Where the edge from inside point a to outside point b meets the line u = limit (u the x or the
// y coordinate), the other coordinate truncated toward zero from its exact value.
Vertex64 CrossExactly(const Vertex64& a, const Vertex64& b, bool onX, int64_t limit) {
  const int64_t au = onX ? a.x : a.y, bu = onX ? b.x : b.y;
  const int64_t av = onX ? a.y : a.x, bv = onX ? b.y : b.x;
  __int128 den = static_cast<__int128>(bu) - au;
  __int128 num = static_cast<__int128>(av) * den + (static_cast<__int128>(bv) - av) * (static_cast<__int128>(limit) - au);
  if (den < 0) {
    den = -den;
    num = -num;
  }
  const auto v = static_cast<int64_t>(num / den);
  return onX ? Vertex64{limit, v} : Vertex64{v, limit};
}

struct VertexL {
  long double x, y;
};

VertexL CrossL(const VertexL& a, const VertexL& b, bool onX, long double limit) {
  const long double au = onX ? a.x : a.y, bu = onX ? b.x : b.y;
  const long double av = onX ? a.y : a.x, bv = onX ? b.y : b.x;
  const long double v = av + (bv - av) * ((limit - au) / (bu - au));
  return onX ? VertexL{limit, v} : VertexL{v, limit};
}

// The four passes of the square of half-side limit, left, right, top, bottom.
template <typename Vertex, typename Coord, typename Cross>
std::vector<Vertex> CutToSquare(std::vector<Vertex> outline, Coord limit, Cross cross) {
  outline = CutOutline(outline, [&](const Vertex& v) { return v.x >= -limit; },
                       [&](const Vertex& a, const Vertex& b) { return cross(a, b, true, -limit); });
  outline = CutOutline(outline, [&](const Vertex& v) { return v.x <= limit; },
                       [&](const Vertex& a, const Vertex& b) { return cross(a, b, true, limit); });
  outline = CutOutline(outline, [&](const Vertex& v) { return v.y >= -limit; },
                       [&](const Vertex& a, const Vertex& b) { return cross(a, b, false, -limit); });
  outline = CutOutline(outline, [&](const Vertex& v) { return v.y <= limit; },
                       [&](const Vertex& a, const Vertex& b) { return cross(a, b, false, limit); });
  return outline;
}

// Beyond this, differences of two coordinates and their products leave the 128-bit range.
constexpr double kExactRange = 4611686018427387904.0;  // 2^62

}  // namespace

std::vector<Vertex64> ClipToLimit(std::vector<Vertex64> outline) {
  return CutToSquare(std::move(outline), kPolygonCoordinateLimit, CrossExactly);
}

std::vector<Vertex64> ClipToLimit(const YPointF* points, int32_t n, double ox, double oy) {
  bool exact = true;
  for (int32_t i = 0; i < n; ++i) {
    exact = exact && std::fabs(ox + points[i].x) < kExactRange && std::fabs(oy + points[i].y) < kExactRange;
  }
  std::vector<Vertex64> outline;
  outline.reserve(static_cast<size_t>(n));
  if (exact) {
    for (int32_t i = 0; i < n; ++i) {
      outline.push_back({static_cast<int64_t>(ox + points[i].x), static_cast<int64_t>(oy + points[i].y)});
    }
  } else {
    std::vector<VertexL> wide;
    wide.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) wide.push_back({static_cast<long double>(ox + points[i].x), static_cast<long double>(oy + points[i].y)});
    // Long double holds the differences and products of any two finite doubles.
    wide = CutToSquare(std::move(wide), static_cast<long double>(kExactRange) / 2, CrossL);
    for (const VertexL& v : wide) outline.push_back({static_cast<int64_t>(v.x), static_cast<int64_t>(v.y)});
  }
  return ClipToLimit(std::move(outline));
}

}  // namespace polygon_detail
