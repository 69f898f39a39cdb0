// The OpenGL drawer's triangles, polylines, polygons and graphs. Everything with a variable number of
// points goes to GL as client arrays built in the drawer's scratch arrays; wide lines are a solid
// core with a one-pixel fringe either side fading to transparent, which is how this drawer smooths them.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/system/YException.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/base/YGraphColors.h"
#include "platform/gui/YGLApi.h"

namespace {

using YGLVertex = YDrawerOpenGL::YGLVertex;

// Bytes R, G, B, A in memory order, and the same colour fully transparent.
uint32_t PolygonRgba(YColor colour) noexcept {
  // Red and blue change places while green and alpha stay: 0xFF102030 becomes 0xFF302010, which a
  // little-endian machine stores as 10 20 30 FF.
  return ((colour >> 16) & 0xFFu) | (colour & 0xFF00u) | ((colour & 0xFFu) << 16) | (colour & 0xFF000000u);
}
// Clears alpha but keeps the colour, so a fringe fades out in the line's own hue instead of
// towards black.
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

int32_t ShiftedCoordinate(int32_t value, int32_t offset) noexcept {
  // Added in 64 bits and clamped, so a point near the limit stays at the edge instead of wrapping
  // round to the opposite side.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + offset, INT32_MIN, INT32_MAX));
}

YGLVertex VertexAt(const YPointF& p, const YPoint& offset) noexcept {
  return {static_cast<float>(p.x + offset.x), static_cast<float>(p.y + offset.y)};
}

// The unit vector from a to b; zero for a zero edge.
void UnitEdge(const YPoint& a, const YPoint& b, double& x, double& y) noexcept {
  x = static_cast<double>(b.x) - a.x;
  y = static_cast<double>(b.y) - a.y;
  const double length = std::sqrt(x * x + y * y);
  if (length > 0) {
    x /= length;
    y /= length;
  } else {
    x = y = 0.0;
  }
}

}  // namespace

// Leaves one normal of length scale per point in normals_, which callers read straight afterwards;
// the next call overwrites them. With fewer than two points the array is left untouched, so
// callers check their count first.
void YDrawerOpenGL::ComputeNormals(const YPointArray& points, double scale) {
  const int32_t n = points.Count();
  if (n < 2) return;
  YGLNormal* N = normals_.Reserve(n);
  // Entry i first holds the segment that arrives at point i, so entry 0 has none yet.
  for (int32_t i = 1; i < n; ++i) N[i] = {points[i].x - points[i - 1].x, points[i].y - points[i - 1].y};
  YVectorKernelTable::NormalizePairs(&N[1].x, &N[1].x, n - 1);
  // The first point has no arriving segment and borrows the direction of the one that leaves it.
  N[0] = N[1];
  // A quarter turn: with y downwards the normal points to the right of the travel.
  YVectorKernelTable::RotatePairsQuarterTurn(&N[0].x, &N[0].x, n);
  // Each joint takes the sum of its two segments' normals, unless they nearly cancel (a reversal).
  // Point i - 1 is replaced only here, after its last read, so every sum sees the turned normals.
  for (int32_t i = 2; i < n; ++i) {
    // A right-angled bend with normals (0, 1) and (1, 0) sums to (1, 1), well over the limit, and
    // is later normalised to about (0.71, 0.71). At a full reversal the sum is near zero and has
    // no usable direction, so the joint keeps its arriving segment's normal.
    const YGLNormal sum{N[i - 1].x + N[i].x, N[i - 1].y + N[i].y};
    if (std::fabs(sum.x) + std::fabs(sum.y) > 0.5) N[i - 1] = sum;
  }
  // Only the inner points 1 to n - 2 can hold sums; both ends are still unit length.
  if (n > 2) YVectorKernelTable::NormalizePairs(&N[1].x, &N[1].x, n - 2);
  if (std::fabs(scale - 1.0) >= 1e-10) {
    for (int32_t i = 0; i < n; ++i) {
      N[i].x *= scale;
      N[i].y *= scale;
    }
  }
}

void YDrawerOpenGL::FillTriangle(YPoint p1, YPoint p2, YPoint p3, YColor colour, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::FillTriangle", [&] {
    YGLApi& gl = BeginGLPaint(colour, mode);
    double abx, aby, bcx, bcy, cax, cay;
    // A zero edge gives a zero vector, so coinciding corners add no shift instead of dividing by
    // zero.
    UnitEdge(p1, p2, abx, aby);
    UnitEdge(p2, p3, bcx, bcy);
    UnitEdge(p3, p1, cax, cay);
    // Each corner moves out along its bisector, so the smoothed edges cover the triangle's pixels.
    gl.Begin(YGLPrimitive::Triangles);
    // The edge arriving at a corner minus the edge leaving it points outwards for either winding.
    // With corners (0, 0), (10, 0) and (0, 10), the first gets 0.5 * ((0, -1) - (1, 0)) and moves
    // to (-0.5, -0.5).
    gl.Vertex2f(static_cast<float>(p1.x + 0.5 * (cax - abx)), static_cast<float>(p1.y + 0.5 * (cay - aby)));
    gl.Vertex2f(static_cast<float>(p2.x + 0.5 * (abx - bcx)), static_cast<float>(p2.y + 0.5 * (aby - bcy)));
    gl.Vertex2f(static_cast<float>(p3.x + 0.5 * (bcx - cax)), static_cast<float>(p3.y + 0.5 * (bcy - cay)));
    gl.End();
  });
}

void YDrawerOpenGL::PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& style, const YPoint& offset) {
  if (points.Count() < 3) return;
  YGuarded("YDrawerOpenGL::PolyLine", [&] {
    YGLApi& gl = BeginGLPaint(style.colour, style.mode);
    gl.LineWidth(GLPenWidth(style));
    gl.Begin(YGLPrimitive::LineStrip);
    for (int32_t i = 0; i < points.Count(); ++i)
      gl.Vertex2i(ShiftedCoordinate(points[i].x, offset.x), ShiftedCoordinate(points[i].y, offset.y));
    gl.End();
  });
}

// Thin lines go to GL as a line strip. Wider ones are built from three triangle strips along the
// normals: a fringe on each side, then the solid core.
void YDrawerOpenGL::PolyLineF(const YPointArray& points, const YLineStyle& style, const YPoint& offset) {
  const int32_t n = points.Count();
  if (n < 3) return;
  YGuarded("YDrawerOpenGL::PolyLineF", [&] {
    YGLApi& gl = GetOpenGLProcess().Api();
    RefreshScissor();
    // Width 1 has to leave here: the core's half width d below would be zero, and e divides by it.
    if (style.width <= 1) {
      SetColor(style.colour);
      SetBlendForDrawMode(style.mode);
      gl.LineWidth(GLPenWidth(style));
      YGLVertex* v = vertices_.Reserve(n);
      for (int32_t i = 0; i < n; ++i) v[i] = VertexAt(points[i], offset);
      gl.VertexPointer(&v[0].x, 0);
      gl.DrawArrays(YGLPrimitive::LineStrip, n);
      return;
    }
    SetBlendForDrawMode(style.mode);
    YGLVertex* v = vertices_.Reserve(2 * n);
    uint32_t* c = colours_.Reserve(2 * n);
    // The normals are scaled to the core's half width d, and e is the factor that carries them on
    // to the fringe's outer rim. For width 3, d is 1 and the rim lies 2 pixels out, so e is 2; for
    // width 2 they are 0.5 and 3.
    const double d = style.width / 2.0 - 0.5;
    ComputeNormals(points, d);
    const YGLNormal* N = normals_.Data();
    const double e = (style.width / 2.0 + 0.5) / d;
    const uint32_t solid = PolygonRgba(style.colour);
    for (int32_t i = 0; i < n; ++i) {
      // Even entries are the transparent rim and odd ones the solid edge, matching the outer and
      // inner vertices that strip writes.
      c[2 * i] = solid & kRgbMask;
      c[2 * i + 1] = solid;
    }
    gl.EnableClientArray(YGLClientArray::Color);
    gl.ColorPointer(c);
    gl.VertexPointer(&v[0].x, 0);
    // Refills the same vertex array for each pass. That works because DrawArrays has read the
    // client memory by the time it returns.
    const auto strip = [&](double outer, double inner) {
      for (int32_t i = 0; i < n; ++i) {
        const double x = points[i].x + offset.x;
        const double y = points[i].y + offset.y;
        v[2 * i] = {static_cast<float>(x + outer * N[i].x), static_cast<float>(y + outer * N[i].y)};
        v[2 * i + 1] = {static_cast<float>(x + inner * N[i].x), static_cast<float>(y + inner * N[i].y)};
      }
      gl.DrawArrays(YGLPrimitive::TriangleStrip, 2 * n);
    };
    // The fringes end at factors 1 and -1, exactly where the core begins, so a translucent colour
    // is not blended twice along the seam.
    strip(e, 1.0);
    strip(-e, -1.0);
    // The core uses the current colour, so the colour array must be off first. GL leaves the
    // current colour undefined after drawing with that array, hence the SetColor that follows.
    gl.DisableClientArray(YGLClientArray::Color);
    SetColor(style.colour);
    strip(1.0, -1.0);
  });
}

void YDrawerOpenGL::FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor colour, YDrawMode mode,
                                const YPoint& offset) {
  if (points.Count() < 4) return;
  YGuarded("YDrawerOpenGL::FillPolygon", [&] {
    YGLApi& gl = BeginGLPaint(colour, mode);
    // GL fills this primitive correctly only when the outline is convex.
    gl.Begin(YGLPrimitive::Polygon);
    for (int32_t i = 0; i < points.Count(); ++i)
      gl.Vertex2i(ShiftedCoordinate(points[i].x, offset.x), ShiftedCoordinate(points[i].y, offset.y));
    gl.End();
  });
}

void YDrawerOpenGL::FillPolygon(const YPointArray& points, YColor colour, YDrawMode mode, const YPoint& offset) {
  if (points.Count() < 4) return;
  YGuarded("YDrawerOpenGL::FillPolygon", [&] {
    YGLApi& gl = BeginGLPaint(colour, mode);
    gl.Begin(YGLPrimitive::Polygon);
    for (int32_t i = 0; i < points.Count(); ++i) {
      const YGLVertex v = VertexAt(points[i], offset);
      gl.Vertex2f(v.x, v.y);
    }
    gl.End();
  });
}

// Draws a curve that runs from left to right as a band of vertical spans, one per point, with a
// fringe above and below. Unlike PolyLineF, it thickens along y rather than along the normals.
void YDrawerOpenGL::PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style, const YPoint& offset) {
  const int32_t n = points.Count();
  if (n < 3) return;
  if (style.width <= 1) {
    PolyLineF(points, style, offset);
    return;
  }
  YGuarded("YDrawerOpenGL::PaintHorizontalPolyLine", [&] {
    YGLApi& gl = BeginGLPaint(style.colour, style.mode);
    YGLVertex* band = vertices_.Reserve(2 * n);
    // The fringes need an array of their own because the band is still wanted for the core after
    // both are drawn.
    YGLVertex* fringe = secondVertices_.Reserve(2 * n);
    uint32_t* c = colours_.Reserve(2 * n);
    const float h = static_cast<float>(style.width / 2.0 - 0.5);
    const float ox = static_cast<float>(offset.x);
    const float oy = static_cast<float>(offset.y);
    for (int32_t i = 0; i < n; ++i) {
      const float x = static_cast<float>(points[i].x + ox);
      // Even entries are the upper edge and odd ones the lower; widening and both fringes rely on
      // this.
      band[2 * i] = {x, static_cast<float>(points[i].y + (oy - h))};
      band[2 * i + 1] = {x, static_cast<float>(points[i].y + (oy + h))};
    }
    // On consecutive columns each span takes in its neighbour's, one side a pass, so steep parts
    // keep their thickness across columns.
    if (points[1].x == points[0].x + 1) {
      // Runs width - 1 passes, even ones taking from the left neighbour and odd ones from the
      // right. With width 2 and heights 10 and 20, the spans 9.5 to 10.5 and 19.5 to 20.5 leave
      // the second as 9.5 to 20.5, closing the step.
      for (int32_t k = 2; k <= style.width; ++k) {
        const auto widen = [&](int32_t to, int32_t from) {
          const float low = std::min(band[2 * from].y, band[2 * from + 1].y);
          const float high = std::max(band[2 * from].y, band[2 * from + 1].y);
          band[2 * to].y = std::min(band[2 * to].y, low);
          band[2 * to + 1].y = std::max(band[2 * to + 1].y, high);
        };
        if (k % 2 == 0) {
          // Walking backwards reads each neighbour before this pass has widened it. In the other
          // direction one span would spread along the entire curve; the odd passes walk forwards
          // for the same reason.
          for (int32_t p = n - 2; p >= 0; --p) widen(p + 1, p);
        } else {
          for (int32_t p = 0; p <= n - 2; ++p) widen(p, p + 1);
        }
      }
    }
    // Scale 1 leaves unit normals, which makes the fringes one pixel wide.
    ComputeNormals(points, 1.0);
    const YGLNormal* N = normals_.Data();
    const uint32_t solid = PolygonRgba(style.colour);
    for (int32_t i = 0; i < n; ++i) {
      // Solid comes first here, the reverse of PolyLineF, because each fringe pair starts at the
      // band's edge and goes outwards.
      c[2 * i] = solid;
      c[2 * i + 1] = solid & kRgbMask;
    }
    gl.EnableClientArray(YGLClientArray::Color);
    gl.ColorPointer(c);
    gl.VertexPointer(&fringe[0].x, 0);
    for (int32_t i = 0; i < n; ++i) {
      fringe[2 * i] = band[2 * i];
      // For travel to the right the normal points down, so the upper fringe subtracts it and the
      // lower one adds it. Points running from right to left would fold both fringes into the
      // band.
      fringe[2 * i + 1] = {static_cast<float>(band[2 * i].x - N[i].x), static_cast<float>(band[2 * i].y - N[i].y)};
    }
    gl.DrawArrays(YGLPrimitive::TriangleStrip, 2 * n);
    for (int32_t i = 0; i < n; ++i) {
      fringe[2 * i] = band[2 * i + 1];
      fringe[2 * i + 1] = {static_cast<float>(band[2 * i + 1].x + N[i].x),
                           static_cast<float>(band[2 * i + 1].y + N[i].y)};
    }
    gl.DrawArrays(YGLPrimitive::TriangleStrip, 2 * n);
    gl.DisableClientArray(YGLClientArray::Color);
    SetColor(style.colour);
    gl.VertexPointer(&band[0].x, 0);
    gl.DrawArrays(YGLPrimitive::TriangleStrip, 2 * n);
  });
}

// Fills the area between the curve and a horizontal base line with one triangle strip, pairing
// each point with the spot on the base line at the same x.
void YDrawerOpenGL::PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours,
                                         YDrawMode mode, const YPoint& offset) {
  const int32_t n = points.Count();
  if (n < 3) return;
  YGuarded("YDrawerOpenGL::PaintHorizontalGraph", [&] {
    YGLApi& gl = GetOpenGLProcess().Api();
    RefreshScissor();
    YColor fill = 0;
    SetColor(colours.GetSecondColor(fill, 0.0f));
    SetBlendForDrawMode(mode);
    YGLVertex* v = vertices_.Reserve(2 * n);
    uint32_t* c = colours_.Reserve(2 * n);
    // The base line is in the points' own coordinates, so it takes the same vertical offset.
    const float base = static_cast<float>(static_cast<double>(baseLine) + offset.y);
    const bool single = colours.IsSingleColor();
    const float step = 1.0f / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i) {
      // Position is the point's index over n, not its x, and stops short of 1: four points give 0,
      // 0.25, 0.5 and 0.75.
      const float position = static_cast<float>(i) * step;
      v[2 * i] = VertexAt(points[i], offset);
      v[2 * i + 1] = {v[2 * i].x, base};
      YColor colour = 0;
      c[2 * i] = PolygonRgba(colours.GetFirstColor(colour, position));
      // With a single colour both ends of a column match; otherwise it fades from the first colour
      // at the curve to the second at the base line.
      c[2 * i + 1] = PolygonRgba(single ? colours.GetFirstColor(colour, position) : colours.GetSecondColor(colour, position));
    }
    gl.EnableClientArray(YGLClientArray::Color);
    gl.VertexPointer(&v[0].x, 0);
    gl.ColorPointer(c);
    gl.DrawArrays(YGLPrimitive::TriangleStrip, 2 * n);
    gl.DisableClientArray(YGLClientArray::Color);
  });
}

void YDrawerOpenGL::PaintHorizontalIntervalGraph(YPointArray& first, const YPointArray& second, YColor colour,
                                                 YDrawMode mode, const YPoint& offset) {
  // Never more columns than the shorter curve holds: the other's points past its end do not exist.
  const int32_t n = std::min(first.Count(), second.Count());
  if (n < 3) return;
  YGuarded("YDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
    YGLApi& gl = BeginGLPaint(colour, mode);
    YGLVertex* v = vertices_.Reserve(2 * n);
    for (int32_t i = 0; i < n; ++i) {
      // Points are paired by index, not by x, so the filled spans are vertical only where both
      // curves share their columns.
      v[2 * i] = VertexAt(first[i], offset);
      v[2 * i + 1] = VertexAt(second[i], offset);
    }
    gl.VertexPointer(&v[0].x, 0);
    gl.DrawArrays(YGLPrimitive::TriangleStrip, 2 * n);
  });
}
