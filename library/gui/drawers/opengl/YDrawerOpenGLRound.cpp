// The OpenGL drawer's round shapes: outlines as line loops with one vertex per pixel of radius a
// quarter; fills up to radius 64 from masks made once per radius (their textures cached by
// AlphaMask), larger ones built in the scratch arrays.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/image/YAlphaMask.h"
#include "core/system/YException.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/shapes/YBitmapCircle.h"
#include "platform/gui/YGLApi.h"

namespace {

constexpr int32_t kMaskedRadii = 64;

void OrderRoundCorners(YRect& rectangle) noexcept {
  if (rectangle.right < rectangle.left) std::swap(rectangle.left, rectangle.right);
  if (rectangle.bottom < rectangle.top) std::swap(rectangle.top, rectangle.bottom);
}

// Bytes R, G, B, A in memory order.
uint32_t RgbaBytes(YColor colour) noexcept {
  return ((colour >> 16) & 0xFFu) | (colour & 0xFF00u) | ((colour & 0xFFu) << 16) | (colour & 0xFF000000u);
}

}  // namespace

void YDrawerOpenGL::PrepareArcTable(double x, int32_t n, YArcForm form) {
  double* p = arcP_.Reserve(n);
  double* q = arcQ_.Reserve(n);
  const double step = (3.14159265358979323846 / 2) / (n + 1);
  for (int32_t k = 1; k <= n; ++k) {
    const double s = std::sin(k * step);
    const double c = std::cos(k * step);
    if (form == YArcForm::Circle) {
      p[k - 1] = x * s;
      q[k - 1] = x * c;
    } else {
      p[k - 1] = x * (1.0 - c);
      q[k - 1] = x * (1.0 - s);
    }
  }
}

const YAlphaMask* YDrawerOpenGL::GetCornerMask(int32_t radius) const noexcept {
  if (cornerMasks_ == nullptr || radius < 1 || radius > kMaskedRadii) return nullptr;
  const YAlphaMask& mask = cornerMasks_[radius - 1];
  return mask.Width() > 0 && mask.Height() > 0 ? &mask : nullptr;
}

const YAlphaMask* YDrawerOpenGL::GetDiscMask(int32_t radius) const noexcept {
  if (discMasks_ == nullptr || radius < 1 || radius > kMaskedRadii) return nullptr;
  const YAlphaMask& mask = discMasks_[radius - 1];
  return mask.Width() > 0 && mask.Height() > 0 ? &mask : nullptr;
}

void YDrawerOpenGL::RoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) {
  OrderRoundCorners(rectangle);
  YGuarded("YDrawerOpenGL::RoundRectangle", [&] {
    const YRect d = rectangle;
    const int64_t limit = std::min(int64_t{d.right} - d.left, int64_t{d.bottom} - d.top) / 2;
    const int32_t r = static_cast<int32_t>(std::min<int64_t>(radius, limit));
    if (r < 1) {
      Rectangle(d, colour, mode);
      return;
    }
    YGLApi& gl = BeginGLPaint(colour, mode);
    gl.LineWidth(1.0f);
    PrepareArcTable(r, r, YArcForm::Corner);
    const double* P = arcP_.Data();
    const double* Q = arcQ_.Data();
    const int32_t count = 4 * r + 8;
    YGLVertex* v = vertices_.Reserve(count);
    const double L = d.left, T = d.top, R = d.right, B = d.bottom;
    int32_t i = 0;
    const auto put = [&](double x, double y) { v[i++] = {static_cast<float>(x), static_cast<float>(y)}; };
    put(L + r, T);
    put(R - r, T);
    for (int32_t k = 0; k < r; ++k) put(R - Q[k], T + P[k]);
    put(R, T + r);
    put(R, B - r);
    for (int32_t k = 0; k < r; ++k) put(R - P[k], B - Q[k]);
    put(R - r, B);
    put(L + r, B);
    for (int32_t k = 0; k < r; ++k) put(L + Q[k], B - P[k]);
    put(L, B - r);
    put(L, T + r);
    for (int32_t k = 0; k < r; ++k) put(L + P[k], T + Q[k]);
    gl.VertexPointer(&v[0].x, 0);
    gl.DrawArrays(YGLPrimitive::LineLoop, count);
  });
}

void YDrawerOpenGL::FillRoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) {
  OrderRoundCorners(rectangle);
  YGuarded("YDrawerOpenGL::FillRoundRectangle", [&] {
    const YRect d = rectangle;
    const int64_t width = int64_t{d.right} - d.left + 1;
    const int64_t height = int64_t{d.bottom} - d.top + 1;
    const int32_t r = static_cast<int32_t>(std::min<int64_t>(radius, (std::min(width, height) - 1) / 2));
    if (r < 1) {
      FillRectangle(d, colour, mode);
      return;
    }
    const int32_t L = d.left, T = d.top, R = d.right, B = d.bottom;
    if (r <= kMaskedRadii) {
      if (cornerMasks_ == nullptr) cornerMasks_ = std::make_unique<YAlphaMask[]>(kMaskedRadii);
      YAlphaMask& mask = cornerMasks_[r - 1];
      if (mask.Width() == 0 || mask.Height() == 0) {
        mask.Create(YSize{2 * r, 2 * r});
        mask.Fill(0);
        mask.FillRoundRectangle(YRect{0, 0, 2 * r - 1, 2 * r - 1}, r, 255);
      }
      AlphaMask(YRect{L, T, L + r - 1, T + r - 1}, &mask, YPoint{0, 0}, colour, mode);
      AlphaMask(YRect{L, B - r + 1, L + r - 1, B}, &mask, YPoint{0, r}, colour, mode);
      AlphaMask(YRect{R - r + 1, T, R, T + r - 1}, &mask, YPoint{r, 0}, colour, mode);
      AlphaMask(YRect{R - r + 1, B - r + 1, R, B}, &mask, YPoint{r, r}, colour, mode);
      FillRectangle(YRect{L + r, T, R - r, T + r - 1}, colour, mode);
      FillRectangle(YRect{L + r, B - r + 1, R - r, B}, colour, mode);
      FillRectangle(YRect{L, T + r, R, B - r}, colour, mode);
      return;
    }
    YGLApi& gl = BeginGLPaint(colour, mode);
    PrepareArcTable(r, r, YArcForm::Corner);
    const double* P = arcP_.Data();
    const double* Q = arcQ_.Data();
    const int32_t count = 4 * r + 4;
    YGLVertex* v = vertices_.Reserve(count);
    const double l = L - 0.5, t = T - 0.5, rr = R + 0.5, b = B + 0.5;
    int32_t i = 0;
    const auto put = [&](double x, double y) { v[i++] = {static_cast<float>(x), static_cast<float>(y)}; };
    put(l, t + r);
    put(l, b - r);
    for (int32_t k = 0; k < r; ++k) {
      put(l + P[k], t + Q[k]);
      put(l + P[k], b - Q[k]);
    }
    for (int32_t k = 0; k < r; ++k) {
      put(rr - Q[k], t + P[k]);
      put(rr - Q[k], b - P[k]);
    }
    put(rr, t + r);
    put(rr, b - r);
    gl.VertexPointer(&v[0].x, 0);
    gl.DrawArrays(YGLPrimitive::TriangleStrip, count);
  });
}

namespace {

// The 4r + 4 vertices of the circle of radius on the centre, clockwise from the top, from the arc
// table of that radius (circle form).
void PutCircleRing(YDrawerOpenGL::YGLVertex* v, int32_t stride, double cx, double cy, double radius, int32_t r,
                   const double* P, const double* Q) {
  int32_t i = 0;
  const auto put = [&](double x, double y) {
    v[i] = {static_cast<float>(x), static_cast<float>(y)};
    i += stride;
  };
  put(cx, cy - radius);
  for (int32_t k = 0; k < r; ++k) put(cx + P[k], cy - Q[k]);
  put(cx + radius, cy);
  for (int32_t k = 0; k < r; ++k) put(cx + Q[k], cy + P[k]);
  put(cx, cy + radius);
  for (int32_t k = 0; k < r; ++k) put(cx - P[k], cy + Q[k]);
  put(cx - radius, cy);
  for (int32_t k = 0; k < r; ++k) put(cx - Q[k], cy - P[k]);
}

// The software drawer's rule for both circle shapes: nothing for a negative radius, one beyond
// kCircleMaxRadius or a centre whose bounding square leaves int32. It also keeps the vertex counts
// (8r + 10 at most) and the mask rectangle's corners inside int32.
bool CircleDrawable(YPoint centre, int32_t radius) noexcept {
  return radius >= 0 && circle_detail::CircleInRange(centre.x, centre.y, radius);
}

}  // namespace

void YDrawerOpenGL::Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::Circle", [&] {
    if (!CircleDrawable(centre, radius)) return;
    if (radius < 1) {
      SetPixel(centre, colour);
      return;
    }
    YGLApi& gl = BeginGLPaint(colour, mode);
    gl.LineWidth(1.0f);
    PrepareArcTable(radius, radius, YArcForm::Circle);
    const int32_t count = 4 * radius + 4;
    YGLVertex* v = vertices_.Reserve(count);
    PutCircleRing(v, 1, centre.x, centre.y, radius, radius, arcP_.Data(), arcQ_.Data());
    gl.VertexPointer(&v[0].x, 0);
    gl.DrawArrays(YGLPrimitive::LineLoop, count);
  });
}

void YDrawerOpenGL::FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::FillCircle", [&] {
    if (!CircleDrawable(centre, radius)) return;
    if (radius < 1) {
      SetPixel(centre, colour);
      return;
    }
    const int32_t r = radius;
    if (r <= kMaskedRadii) {
      if (discMasks_ == nullptr) discMasks_ = std::make_unique<YAlphaMask[]>(kMaskedRadii);
      YAlphaMask& mask = discMasks_[r - 1];
      if (mask.Width() == 0 || mask.Height() == 0) {
        mask.Create(YSize{2 * r + 1, 2 * r + 1});
        mask.Fill(0);
        mask.FillCircle(YPoint{r, r}, r, 255);
      }
      AlphaMask(YRect{centre.x - r, centre.y - r, centre.x + r, centre.y + r}, &mask, YPoint{0, 0}, colour, mode);
      return;
    }
    YGLApi& gl = BeginGLPaint(colour, mode);
    const double inner = r - 0.5;
    const double outer = r + 0.5;
    PrepareArcTable(inner, r, YArcForm::Circle);
    const int32_t ring = 4 * r + 4;
    const int32_t count = 8 * r + 10;
    YGLVertex* v = vertices_.Reserve(count);
    double* P = arcP_.Data();
    double* Q = arcQ_.Data();
    PutCircleRing(v, 2, centre.x, centre.y, inner, r, P, Q);
    const double grow = outer / inner;
    for (int32_t k = 0; k < r; ++k) {
      P[k] *= grow;
      Q[k] *= grow;
    }
    PutCircleRing(v + 1, 2, centre.x, centre.y, outer, r, P, Q);
    v[count - 2] = v[0];
    v[count - 1] = v[1];
    uint32_t* c = colours_.Reserve(count);
    const uint32_t solid = RgbaBytes(colour);
    for (int32_t i = 0; i < count; i += 2) {
      c[i] = solid;
      c[i + 1] = solid & 0x00FFFFFFu;
    }
    // The solid disc from the inner ring alone, then the rim fading to the outer one.
    gl.VertexPointer(&v[0].x, 2 * static_cast<int32_t>(sizeof(YGLVertex)));
    gl.DrawArrays(YGLPrimitive::Polygon, ring);
    gl.EnableClientArray(YGLClientArray::Color);
    gl.VertexPointer(&v[0].x, 0);
    gl.ColorPointer(c);
    gl.DrawArrays(YGLPrimitive::TriangleStrip, count);
    gl.DisableClientArray(YGLClientArray::Color);
  });
}
