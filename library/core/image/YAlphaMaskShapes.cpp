// The mask's stored shapes: the rounded rectangle of the OpenGL drawer's corner masks and the disc
// of its disc masks. Both store, never blend, and test every byte against the clip rectangle. Then
// the added shapes of the envelope menu's icons, a line and a disc, which add with saturation.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/image/YAlphaMask.h"
#include "core/image/YAntialiasedLineWalk.h"

namespace {

// A writer of single bytes inside the clip.
struct YMaskStore {
  uint8_t* bytes;
  int64_t width;
  YRect clip;
  void operator()(int64_t x, int64_t y, uint8_t value) const noexcept {
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    bytes[y * width + x] = value;
  }
};

YMaskStore StoreOf(YAlphaMask& mask, uint8_t* bytes) noexcept {
  const YRect whole{0, 0, mask.Width() - 1, mask.Height() - 1};
  return {bytes, mask.Width(), Intersect(mask.GetClipRect(), whole)};
}

// The coverage byte of a pixel at distance from the centre of a shape of radius: full up to radius,
// fading to 0 at radius + 1, weighted by value + 1.
uint8_t ShapeCoverage(float distance, float radius, uint8_t value) noexcept {
  const float c = std::max(0.0f, std::min(1.0f, radius + 1.0f - distance));
  return static_cast<uint8_t>(((int32_t{value} + 1) * static_cast<int32_t>(std::lround(255.0f * c))) / 256);
}

float MaskDistance(float dx, float dy) noexcept { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

void YAlphaMask::FillRoundRectangle(const YRect& rect, int32_t radius, uint8_t value) noexcept {
  if (Mask() == nullptr || rect.right < rect.left || rect.bottom < rect.top) return;
  const YMaskStore put = StoreOf(*this, Mask());
  const int64_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  const int64_t rad = std::min<int64_t>({radius, (R - L) / 2, (B - T) / 2});
  const auto span = [&](int64_t y, int64_t from, int64_t to, uint8_t v) {
    for (int64_t x = std::max(from, int64_t{put.clip.left}); x <= std::min(to, int64_t{put.clip.right}); ++x)
      put(x, y, v);
  };
  if (rad <= 0) {
    for (int64_t y = T; y <= B; ++y) span(y, L, R, value);
    return;
  }
  const int64_t u = L + rad;
  const int64_t w = R - rad;
  for (int64_t y = T; y <= T + rad - 1; ++y) span(y, u, w - 1, value);
  for (int64_t y = B - rad; y <= B; ++y) span(y, u, w - 1, value);
  for (int64_t y = T + rad; y <= B - rad - 1; ++y) span(y, L, R, value);
  const float fr = static_cast<float>(rad);
  const auto halfWidth = [&](int64_t dy) {
    const float a = std::fabs(static_cast<float>(dy)) - 0.5f;
    return static_cast<int64_t>(std::floor(std::sqrt(std::max(0.0f, fr * fr - a * a)) + 0.99f));
  };
  // The top and bottom rows: every corner pixel shaded.
  const int64_t n = halfWidth(rad);
  for (const int64_t dy : {-rad, rad}) {
    const int64_t y = dy < 0 ? T : B;
    for (int64_t x = u - n; x <= u - 1; ++x)
      put(x, y, ShapeCoverage(MaskDistance(static_cast<float>(x - u), static_cast<float>(dy)), fr, value));
    for (int64_t x = w; x <= w + n; ++x)
      put(x, y, ShapeCoverage(MaskDistance(static_cast<float>(x - w), static_cast<float>(dy)), fr, value));
  }
  // The other corner rows: only the outermost pixel shaded.
  const auto cornerRow = [&](int64_t y, int64_t dy) {
    const int64_t s = halfWidth(dy);
    const uint8_t edge = ShapeCoverage(MaskDistance(static_cast<float>(s), static_cast<float>(dy)), fr, value);
    put(u - s, y, edge);
    put(w + s, y, edge);
    span(y, u - s + 1, u - 1, value);
    span(y, w, w + s - 1, value);
  };
  for (int64_t dy = -rad + 1; dy <= -1; ++dy) cornerRow(T + rad + dy, dy);
  for (int64_t dy = 0; dy <= rad - 1; ++dy) cornerRow(B - rad + dy, dy);
}

void YAlphaMask::FillCircle(YPoint centre, int32_t radius, uint8_t value) noexcept {
  if (Mask() == nullptr || radius < 1) return;
  const YMaskStore put = StoreOf(*this, Mask());
  const int64_t cx = centre.x, cy = centre.y, r = radius;
  if (cx + r < put.clip.left || cx - r > put.clip.right || cy + r < put.clip.top || cy - r > put.clip.bottom) return;
  const float fr = static_cast<float>(radius);
  const uint8_t inner = static_cast<uint8_t>(((int32_t{value} + 1) * 255) / 256);
  // Only the rows and columns inside the clip are walked: every byte outside would be dropped by the
  // store anyway, and a disc far larger than the mask (a radius up to 2^31 - 1) then costs what its
  // visible part costs instead of billions of rows.
  const int64_t firstRow = std::max<int64_t>(-r, put.clip.top - cy);
  const int64_t lastRow = std::min<int64_t>(r, put.clip.bottom - cy);
  const int64_t left = put.clip.left, right = put.clip.right;
  for (int64_t dy = firstRow; dy <= lastRow; ++dy) {
    const double a = std::fabs(static_cast<double>(dy)) - 0.5;
    const int64_t s = static_cast<int64_t>(std::floor(std::sqrt(std::max(0.0, static_cast<double>(r * r) - a * a)) + 0.5));
    const int64_t y = cy + dy;
    const auto shade = [&](int64_t x) {
      put(x, y, ShapeCoverage(MaskDistance(static_cast<float>(x - cx), static_cast<float>(dy)), fr, value));
    };
    if (dy == -r || dy == r) {
      for (int64_t x = std::max(cx - s, left); x <= std::min(cx + s, right); ++x) shade(x);
      continue;
    }
    shade(cx - s);
    shade(cx + s);
    for (int64_t x = std::max(cx - s + 1, left); x <= std::min(cx + s - 1, right); ++x) put(x, y, inner);
  }
}

// ---- added shapes: the anti-aliased line and disc of the envelope menu's icons ----

namespace {

inline void AddSaturated(uint8_t& byte, uint32_t value) noexcept {
  byte = static_cast<uint8_t>(std::min<uint32_t>(255u, byte + value));
}

struct YMaskAddSink {
  uint8_t* bytes;
  int64_t stride;
  uint32_t alpha1;
  bool touched = false;
  void Cover(int64_t index, uint32_t weight) noexcept {
    AddSaturated(bytes[index], ((weight >> 8) * alpha1) >> 8);
    touched = true;
  }
};

}  // namespace

void YAlphaMask::AddLine(double x0, double y0, double x1, double y1, uint8_t alpha) noexcept {
  if (Mask() == nullptr) return;
  const YMaskStore put = StoreOf(*this, Mask());
  YPointF from{x0, y0}, to{x1, y1};
  YMaskAddSink sink{Mask(), Width(), uint32_t{alpha} + 1};
  WalkAntialiasedLine(put.clip, from, to, sink);
  if (sink.touched) DropDerived();
}

void YAlphaMask::AddDisc(int32_t cx, int32_t cy, int32_t radius, uint8_t alpha) noexcept {
  if (Mask() == nullptr || radius < 0) return;
  const YMaskStore put = StoreOf(*this, Mask());
  const YRect& clip = put.clip;
  // 64-bit throughout: the disc's square and the squared radius leave the int32 range.
  const int64_t x = cx, y = cy, r = radius;
  if (x + r < clip.left || x - r > clip.right || y + r < clip.top || y - r > clip.bottom) return;
  const int64_t firstRow = std::max<int64_t>(-r, clip.top - y);
  const int64_t lastRow = std::min<int64_t>(r, clip.bottom - y);
  if (firstRow > lastRow) return;
  const float fr = static_cast<float>(radius);
  const uint32_t alpha1 = uint32_t{alpha} + 1;
  const uint32_t full = (255u * alpha1) >> 8;
  uint8_t* const bytes = Mask();
  const int64_t stride = Width();
  const auto add = [&](int64_t dx, int64_t dy, uint32_t value) { AddSaturated(bytes[(y + dy) * stride + x + dx], value); };
  const auto shade = [&](int64_t dx, int64_t dy) {
    const float c = std::max(0.0f, std::min(1.0f, fr - MaskDistance(static_cast<float>(dx), static_cast<float>(dy)) + 1.0f));
    add(dx, dy, (static_cast<uint32_t>(std::lround(c * 255.0f)) * alpha1) >> 8);
  };
  for (int64_t dy = firstRow; dy <= lastRow; ++dy) {
    const float a = std::fabs(static_cast<float>(dy)) - 0.5f;
    const float square = fr * fr - a * a;
    const auto w = square > 0.0f ? static_cast<int64_t>(std::sqrt(square) + 0.5f) : int64_t{0};
    const int64_t firstColumn = std::max<int64_t>(-w, clip.left - x);
    const int64_t lastColumn = std::min<int64_t>(w, clip.right - x);
    if (firstColumn > lastColumn) continue;
    if ((dy == firstRow && dy < 0) || dy == lastRow) {
      for (int64_t dx = firstColumn; dx <= lastColumn; ++dx) shade(dx, dy);
      continue;
    }
    if (-w >= firstColumn) shade(-w, dy);
    if (w != -w && w <= lastColumn) shade(w, dy);
    for (int64_t dx = std::max(-w + 1, firstColumn); dx <= std::min(w - 1, lastColumn); ++dx) add(dx, dy, full);
  }
  DropDerived();
}
