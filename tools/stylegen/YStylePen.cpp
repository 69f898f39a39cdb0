/*
 * Turns outlines given in picture units into polygons in canvas pixels and composites them in the
 * pen's colour. Discs, rings, arcs and rectangles build their point lists directly, and strokes
 * are put together from quads and discs. Each list passes through Map once and ends in FillMapped,
 * which marks the covered pixels on a scratch layer, then blends or erases those pixels on the
 * canvas. The layer is all zero between shapes, and every fill relies on that.
 */
#include "YStylePen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gui/drawers/software/YBlitOperators.h"

namespace {

// Steps of a full turn for discs and arcs: fine enough that no facet shows after halving twice.
constexpr int kTurnSteps = 96;

double Radians(double degrees) noexcept { return degrees * std::numbers::pi / 180.0; }

YPointF OnCircle(YPointF centre, double radius, double angle) noexcept {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

}  // namespace

// The canvas must keep this size while the pen lives: FillMapped walks both bitmaps with one
// index. The layer starts at zero because any non-zero pixel counts as covered.
YStylePen::YStylePen(YBitmap& canvas, double factor) : canvas_(canvas), factor_(factor) {
  layer_.SetSize(canvas.Width(), canvas.Height());
  layer_.Fill(0);
}

// With factor 4, x from 0 to 1 becomes -0.5 to 3.5, which holds the pixel centres 0, 1, 2 and 3.
YPointF YStylePen::Map(YPointF point) const noexcept {
  // The drawer's polygons cover the pixels whose centres lie inside; a pixel's centre is its
  // integer position, so the continuous plane moves by half a pixel.
  return {point.x * factor_ - 0.5, point.y * factor_ - 0.5};
}

void YStylePen::FillMapped(const YPointArray& points) {
  if (points.Count() < 3) return;
  // The drawer's polygon covers whole pixels; it marks them on the layer, which then goes over the
  // canvas in the pen's colour (an alpha-blended fill would keep the canvas's own alpha).
  drawer_.FillPolygon(points, 0xFFFFFFFFu, kDrawCopy, YPoint{});
  uint32_t* layer = layer_.Pixels();
  uint32_t* canvas = canvas_.Pixels();
  const int64_t count = int64_t{canvas_.Width()} * canvas_.Height();
  const uint32_t sa = colour_ >> 24;
  for (int64_t i = 0; i < count; ++i) {
    if (layer[i] == 0) continue;
    // Reset before either branch below can leave the iteration, or the mark would show up in the
    // next shape.
    layer[i] = 0;
    if (erasing_) {
      canvas[i] = 0;
      continue;
    }
    const uint32_t d = canvas[i];
    // Source-over with colours not premultiplied: 0x80FFFFFF on 0xFF000000 gives da 127, a 255 and
    // channels of 128. The sum never exceeds 255, so it fits the top byte.
    const uint32_t da = (d >> 24) * (255 - sa) / 255;
    const uint32_t a = sa + da;
    // Both alphas are zero here, and the division below needs a non-zero a.
    if (a == 0) continue;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t sc = (colour_ >> shift) & 0xFF;
      const uint32_t dc = (d >> shift) & 0xFF;
      out |= ((sc * sa + dc * da + a / 2) / a) << shift;
    }
    canvas[i] = out;
  }
}

void YStylePen::Polygon(const std::vector<YPointF>& points) {
  YPointArray mapped;
  for (const YPointF& p : points) mapped.Add(Map(p));
  FillMapped(mapped);
}

void YStylePen::Disc(YPointF centre, double radius) {
  if (radius <= 0) return;
  YPointArray mapped;
  for (int i = 0; i < kTurnSteps; ++i) {
    mapped.Add(Map(OnCircle(centre, radius, 2.0 * std::numbers::pi * i / kTurnSteps)));
  }
  FillMapped(mapped);
}

void YStylePen::Ring(YPointF centre, double radius, double width) {
  const double outer = radius + width / 2;
  const double inner = radius - width / 2;
  if (inner <= 0) {
    Disc(centre, outer);
    return;
  }
  // The outer circle one way and the inner one back: the winding rule leaves the middle out.
  YPointArray mapped;
  // The end index repeats the first point, so each circle closes and the two edges joining the
  // circles run along the same line.
  for (int i = 0; i <= kTurnSteps; ++i) mapped.Add(Map(OnCircle(centre, outer, 2.0 * std::numbers::pi * i / kTurnSteps)));
  for (int i = kTurnSteps; i >= 0; --i) mapped.Add(Map(OnCircle(centre, inner, 2.0 * std::numbers::pi * i / kTurnSteps)));
  FillMapped(mapped);
}

void YStylePen::Segment(YPointF from, YPointF to, double width) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  // Coinciding points have no direction to divide by; in a stroke the discs still cover them.
  if (length <= 0) return;
  const double nx = -dy / length * width / 2;
  const double ny = dx / length * width / 2;
  Polygon({{from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}});
}

void YStylePen::Stroke(const std::vector<YPointF>& points, double width, Caps caps, bool closed) {
  const size_t n = points.size();
  if (n == 0) return;
  for (size_t i = 0; i + 1 < n; ++i) Segment(points[i], points[i + 1], width);
  // With two points the closing segment would only retrace the first.
  if (closed && n > 2) Segment(points[n - 1], points[0], width);
  for (size_t i = 0; i < n; ++i) {
    // Only the ends of an open line depend on caps; other points get a disc to fill the join. A
    // single point with round caps becomes a dot.
    const bool end = !closed && (i == 0 || i + 1 == n);
    if (!end || caps == Caps::kRound) Disc(points[i], width / 2);
  }
}

void YStylePen::Arc(YPointF centre, double radius, double a, double b, double width, Caps caps) {
  const double from = Radians(a);
  const double to = Radians(b);
  // Steps follow the sweep: 180 to 400 degrees is 220 / 360 * 96, rounded up to 59. Angles aren't
  // wrapped, so b may pass 360.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(to - from) / (2.0 * std::numbers::pi) * kTurnSteps)));
  const double outer = radius + width / 2;
  // A width over twice the radius brings the inner edge to the centre, giving a filled sector.
  const double inner = std::max(0.0, radius - width / 2);
  YPointArray mapped;
  for (int i = 0; i <= steps; ++i) mapped.Add(Map(OnCircle(centre, outer, from + (to - from) * i / steps)));
  for (int i = steps; i >= 0; --i) mapped.Add(Map(OnCircle(centre, inner, from + (to - from) * i / steps)));
  FillMapped(mapped);
  if (caps == Caps::kRound) {
    Disc(OnCircle(centre, radius, from), width / 2);
    Disc(OnCircle(centre, radius, to), width / 2);
  }
}

void YStylePen::Rectangle(double left, double top, double right, double bottom) {
  Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

void YStylePen::RoundRectangle(double left, double top, double right, double bottom, double radius) {
  // Keeps opposite corners from overlapping: a 72 x 10 box asked for radius 7 gets 5.
  radius = std::min({radius, (right - left) / 2, (bottom - top) / 2});
  if (radius <= 0) {
    Rectangle(left, top, right, bottom);
    return;
  }
  std::vector<YPointF> points;
  const YPointF corners[4] = {{right - radius, top + radius}, {right - radius, bottom - radius},
                              {left + radius, bottom - radius}, {left + radius, top + radius}};
  for (int c = 0; c < 4; ++c) {
    // Quarter turns start pointing up at the top right corner and go clockwise on screen; the
    // straight sides arise between one corner's last point and the next one's first.
    const double start = -std::numbers::pi / 2 + c * std::numbers::pi / 2;
    for (int i = 0; i <= kTurnSteps / 4; ++i) {
      points.push_back(OnCircle(corners[c], radius, start + (std::numbers::pi / 2) * i / (kTurnSteps / 4)));
    }
  }
  Polygon(points);
}
