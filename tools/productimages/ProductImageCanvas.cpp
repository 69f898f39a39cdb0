/*
 * Each shape factory pairs a distance function with a bounding box; Fill and Shadow walk the
 * pixels of that box, turn the distance at each pixel centre into a coverage and hand it to Blend,
 * where colours are composited. Text gathers its glyph strokes into one such shape and goes
 * through the same Fill. Paste goes round Blend and overwrites pixels. The clip rows are state
 * shared by Fill, Shadow and Paste, so they have to be set before the painting they are to limit.
 * Colours stay doubles until ToPixels, so stacked layers gather no byte rounding.
 */
#include "ProductImageCanvas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

namespace {

double Clamp01(double v) noexcept { return v < 0 ? 0 : (v > 1 ? 1 : v); }

struct Point {
  double x, y;
};
using Stroke = std::vector<Point>;

// Capitals on a 4 x 6 grid, y down; each glyph is a few polylines. The few small letters units
// need ("kHz", "dB", "ms", "2x") stand on the same base line, their x-height 3.5 of the 6.
const std::map<char, std::vector<Stroke>>& Glyphs() {
  // Built on the first call and shared by all canvases from then on. A stroke draws nothing with
  // fewer than two points, which is why the full stop is a segment 0.1 high and not a single
  // point.
  static const std::map<char, std::vector<Stroke>> glyphs = {
      {'A', {{{0, 6}, {0, 2}, {2, 0}, {4, 2}, {4, 6}}, {{0, 3.5}, {4, 3.5}}}},
      {'B', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
      {'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
      {'D', {{{0, 0}, {0, 6}, {2.5, 6}, {4, 4.5}, {4, 1.5}, {2.5, 0}, {0, 0}}}},
      {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
      {'F', {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
      {'G', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.5}, {2.5, 3.5}}}},
      {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
      {'I', {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
      {'J', {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
      {'K', {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.5}}, {{1.3, 2.7}, {4, 6}}}},
      {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
      {'M', {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}}},
      {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
      {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
      {'P', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
      {'Q', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}, {{2.5, 4.5}, {4, 6}}}},
      {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
      {'S', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
      {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
      {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
      {'V', {{{0, 0}, {2, 6}, {4, 0}}}},
      {'W', {{{0, 0}, {1, 6}, {2, 3}, {3, 6}, {4, 0}}}},
      {'X', {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
      {'Y', {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
      {'Z', {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
      {'0', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
      {'1', {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
      {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
      {'3', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1.5, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
      {'4', {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
      {'5', {{{4, 0}, {0, 0}, {0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
      {'6', {{{3.5, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
      {'7', {{{0, 0}, {4, 0}, {1.5, 6}}}},
      {'8', {{{1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}},
             {{1, 3}, {0, 2}, {0, 1}, {1, 0}}}},
      {'9', {{{4, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0.5, 6}}}},
      {'/', {{{0, 6}, {4, 0}}}},
      {'-', {{{0.5, 3}, {3.5, 3}}}},
      {'+', {{{0.5, 3}, {3.5, 3}}, {{2, 1.5}, {2, 4.5}}}},
      {'.', {{{2, 5.9}, {2, 6}}}},
      {'>', {{{0.5, 1}, {3.5, 3}, {0.5, 5}}}},
      {'<', {{{3.5, 1}, {0.5, 3}, {3.5, 5}}}},
      {'d', {{{4, 0}, {4, 6}}, {{4, 3.4}, {3.1, 2.5}, {1, 2.5}, {0, 3.5}, {0, 5}, {1, 6}, {3.1, 6}, {4, 5.1}}}},
      {'k', {{{0, 0}, {0, 6}}, {{3.6, 2.5}, {0, 4.8}}, {{1.3, 4}, {3.8, 6}}}},
      {'m', {{{0, 6}, {0, 2.5}}, {{0, 3.3}, {0.7, 2.5}, {1.4, 2.5}, {2, 3.2}, {2, 6}},
             {{2, 3.2}, {2.6, 2.5}, {3.3, 2.5}, {4, 3.3}, {4, 6}}}},
      {'s', {{{3.6, 3}, {3, 2.5}, {1, 2.5}, {0.4, 3.1}, {0.4, 3.7}, {1, 4.2}, {3, 4.3}, {3.6, 4.8}, {3.6, 5.4},
              {3, 6}, {1, 6}, {0.4, 5.5}}}},
      {'x', {{{0.4, 2.5}, {3.6, 6}}, {{3.6, 2.5}, {0.4, 6}}}},
      {'z', {{{0.4, 2.5}, {3.6, 2.5}, {0.4, 6}, {3.6, 6}}}},
  };
  return glyphs;
}

// Projects the point on the line and holds the foot between the two ends. For the segment (0, 0)
// to (10, 0), the point (3, 4) gives t = 0.3 and distance 4; the point (13, 4) gives t = 1.3, held
// to 1, and distance 5 from the end. A segment of no length takes t = 0 and measures to its one
// point, avoiding a division by zero.
double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) noexcept {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

// Alpha is mixed along with the colour. t is not clamped, so values outside 0 ... 1 extrapolate.
Rgba Mix(const Rgba& a, const Rgba& b, double t) noexcept {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A factor above 1 lightens until a channel saturates: 0.8 times 1.5 is held to 1, which can shift
// the hue.
Rgba Shade(const Rgba& c, double factor) noexcept {
  return Rgba{Clamp01(c.r * factor), Clamp01(c.g * factor), Clamp01(c.b * factor), c.a};
}

// Red sits in the high byte: 0xFF8000 gives r = 1, g = 128 / 255, b = 0. Bits above the lowest 24
// are ignored.
Rgba Hex(uint32_t rgb, double alpha) noexcept {
  return Rgba{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Starts fully transparent with the clip open to the whole height.
ProductImageCanvas::ProductImageCanvas(int32_t width, int32_t height)
    : width_(width), height_(height), clipBottom_(height), pixels_(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0}) {}

ProductImageCanvas::Shape ProductImageCanvas::Circle(double cx, double cy, double radius) {
  return Shape{[=](double x, double y) { return std::hypot(x - cx, y - cy) - radius; },
               Box{cx - radius, cy - radius, cx + radius, cy + radius}};
}

ProductImageCanvas::Shape ProductImageCanvas::Ring(double cx, double cy, double radius, double thickness) {
  // radius is the middle of the band: radius 10 and thickness 4 cover 8 to 12 from the centre, so
  // the box needs the outer 12.
  const double outer = radius + thickness / 2;
  return Shape{[=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - thickness / 2; },
               Box{cx - outer, cy - outer, cx + outer, cy + outer}};
}

ProductImageCanvas::Shape ProductImageCanvas::RoundRect(double left, double top, double right, double bottom,
                                                        double radius) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  // The half sides of the inner rectangle whose corners are the centres of the rounding arcs;
  // radius must not exceed half the shorter side, or they turn negative.
  const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  return Shape{[=](double x, double y) {
                 const double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
                 const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
                 // The first term measures outside the inner rectangle, the second inside it; one
                 // of them is 0 at each point. For 20 x 10 with radius 2 the half sides are 8 and
                 // 3: the middle of the right edge gives 2 + 0 - 2 = 0, the centre 0 - 3 - 2 = -5,
                 // its distance to the top edge.
                 return outside + std::min(std::max(qx, qy), 0.0) - radius;
               },
               Box{left, top, right, bottom}};
}

ProductImageCanvas::Shape ProductImageCanvas::Segment(double x0, double y0, double x1, double y1, double thickness) {
  const double h = thickness / 2;
  // Distance to the nearest point of the segment gives round ends, which reach h beyond both end
  // points; the box is widened to hold them.
  return Shape{[=](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1) - h; },
               Box{std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h}};
}

// x and y must lie inside the picture, since the index is not checked here; the callers limit
// their loops first.
void ProductImageCanvas::Blend(int32_t x, int32_t y, const Rgba& colour, double coverage) noexcept {
  const double a = Clamp01(colour.a * coverage);
  if (a <= 0) return;
  Rgba& p = pixels_[static_cast<size_t>(y) * width_ + x];
  const double out = a + p.a * (1 - a);
  if (out <= 0) return;
  // What shows through of the old pixel. Dividing by the new alpha keeps the stored colour
  // straight: white at 0.5 over opaque black gives grey 0.5 with alpha 1, while over an empty
  // pixel it stays white with alpha 0.5, not darkened by the black stored there.
  const double keep = p.a * (1 - a);
  p.r = (colour.r * a + p.r * keep) / out;
  p.g = (colour.g * a + p.g * keep) / out;
  p.b = (colour.b * a + p.b * keep) / out;
  p.a = out;
}

void ProductImageCanvas::ClipRows(int32_t top, int32_t bottom) noexcept {
  clipTop_ = std::clamp(top, 0, height_);
  // Held against the top just set, so a bottom above it gives an empty range in which nothing is
  // painted, never a reversed one.
  clipBottom_ = std::clamp(bottom, clipTop_, height_);
}

void ProductImageCanvas::Fill(const Shape& shape, const Shader& shader) {
  // One pixel beyond the box on each side: an edge on a pixel boundary still covers half of it.
  const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(shape.box.left)) - 1);
  const int32_t y0 = std::max(clipTop_, static_cast<int32_t>(std::floor(shape.box.top)) - 1);
  const int32_t x1 = std::min(width_, static_cast<int32_t>(std::ceil(shape.box.right)) + 1);
  const int32_t y1 = std::min(clipBottom_, static_cast<int32_t>(std::ceil(shape.box.bottom)) + 1);
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // A pixel whose centre lies on the edge is half covered, and one whose centre is half a
      // pixel inside is full: distance -0.2 gives 0.7. The shader runs only for pixels with some
      // coverage.
      const double coverage = Clamp01(0.5 - shape.distance(px, py));
      if (coverage > 0) Blend(x, y, shader(px, py), coverage);
    }
  }
}

void ProductImageCanvas::Fill(const Shape& shape, const Rgba& colour) {
  Fill(shape, [&](double, double) { return colour; });
}

void ProductImageCanvas::Shadow(const Shape& shape, double softness, double opacity, double dx, double dy) {
  // The box is moved by the offset and widened by softness, as far as the halo reaches.
  const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(shape.box.left + dx - softness)) - 1);
  const int32_t y0 = std::max(clipTop_, static_cast<int32_t>(std::floor(shape.box.top + dy - softness)) - 1);
  const int32_t x1 = std::min(width_, static_cast<int32_t>(std::ceil(shape.box.right + dx + softness)) + 1);
  const int32_t y1 = std::min(clipBottom_, static_cast<int32_t>(std::ceil(shape.box.bottom + dy + softness)) + 1);
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      // Moving the sample point back by the offset moves the shadow forward by it, without
      // building a second shape.
      const double d = shape.distance(x + 0.5 - dx, y + 0.5 - dy);
      // Falls from 1 at softness inside the edge through 0.5 on it to 0 at softness outside, so
      // softness must be above 0.
      const double t = Clamp01(0.5 - d / (2 * softness));
      // Smoothstep flattens both ends of the ramp, so that the halo fades without a visible rim; t
      // = 0.25 becomes about 0.16.
      const double coverage = t * t * (3 - 2 * t);
      if (coverage > 0) Blend(x, y, Rgba{0, 0, 0, opacity}, coverage);
    }
  }
}

double ProductImageCanvas::TextWidth(const std::string& text, double height, double condense) {
  const double unit = height / 6 * condense;
  // A character takes 5 units, 4 of glyph and 1 of gap, and the last gap is dropped: "GAIN" at
  // height 12 has units of 2 and is (4 x 5 - 1) x 2 = 38 wide.
  return text.empty() ? 0 : (static_cast<double>(text.size()) * 5 - 1) * unit;
}

void ProductImageCanvas::Text(const std::string& text, double x, double y, double height, double stroke,
                              const Rgba& colour, Align align, double condense) {
  // condense narrows only the horizontal unit; heights and the stroke's thickness stay as given.
  const double unit = height / 6, across = unit * condense;
  const double width = TextWidth(text, height, condense);
  double left = x;
  if (align == Align::kCenter) left = x - width / 2;
  if (align == Align::kRight) left = x - width;
  std::vector<std::array<double, 4>> segments;
  for (size_t i = 0; i < text.size(); ++i) {
    // A small letter without a glyph of its own is drawn as its capital.
    auto found = Glyphs().find(text[i]);
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    if (found == Glyphs().end()) found = Glyphs().find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
    // A character without any glyph, such as a space, still keeps its cell, because the origin
    // follows from the index. This agrees with TextWidth, which counts every char.
    if (found == Glyphs().end()) continue;
    const double origin = left + static_cast<double>(i) * 5 * across;
    for (const Stroke& line : found->second) {
      for (size_t k = 0; k + 1 < line.size(); ++k) {
        segments.push_back({origin + line[k].x * across, y + line[k].y * unit, origin + line[k + 1].x * across,
                            y + line[k + 1].y * unit});
      }
    }
  }
  // Text that draws nothing, such as spaces alone, leaves no label either.
  if (segments.empty()) return;
  const double h = stroke / 2;
  // All strokes form one shape whose distance is that to the nearest segment. Filling them one by
  // one would blend joints and crossings twice and darken them under translucent ink.
  Shape shape{[segments, h](double px, double py) {
                double best = 1e9;
                for (const auto& s : segments) best = std::min(best, SegmentDistance(px, py, s[0], s[1], s[2], s[3]));
                return best - h;
              },
              Box{left - h, y - h, left + width + h, y + height + h}};
  Fill(shape, colour);
  // left is the aligned edge, not the x passed in. The label is recorded even if the clip rows hid
  // the text.
  labels_.push_back(Label{text, left, y, width, height, stroke, colour});
}

void ProductImageCanvas::Paste(const ProductImageCanvas& other, int32_t x, int32_t y) {
  // Labels are moved by the paste position but not clipped, unlike the pixels below.
  for (Label label : other.labels_) {
    label.left += x;
    label.top += y;
    labels_.push_back(label);
  }
  for (int32_t row = 0; row < other.height_; ++row) {
    // The clip rows lie within the picture, so this test also keeps the row index valid; columns
    // have no clip and are held against the width.
    if (y + row < clipTop_ || y + row >= clipBottom_) continue;
    for (int32_t column = 0; column < other.width_; ++column) {
      if (x + column < 0 || x + column >= width_) continue;
      // A plain copy, alpha included: transparent pixels of other erase what was here.
      pixels_[static_cast<size_t>(y + row) * width_ + x + column] =
          other.pixels_[static_cast<size_t>(row) * other.width_ + column];
    }
  }
}

std::vector<uint32_t> ProductImageCanvas::ToPixels() const {
  std::vector<uint32_t> out(pixels_.size());
  for (size_t i = 0; i < pixels_.size(); ++i) {
    const Rgba& p = pixels_[i];
    // Clamping comes before rounding so that no value spills into the neighbouring byte. Opaque
    // 0xFF8000 packs to 0xFFFF8000.
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0)); };
    out[i] = byte(p.b) | byte(p.g) << 8 | byte(p.r) << 16 | byte(p.a) << 24;
  }
  return out;
}
