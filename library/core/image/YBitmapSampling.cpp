// Sampling, the stretch loop and whole-image scaling of YBitmap.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/image/YBilinearRuns.h"
#include "core/image/YBitmap.h"
#include "core/image/YNearestRuns.h"
#include "core/image/YPixelLerp.h"
#include "core/image/YStretchMapping.h"

namespace {

// The Catmull-Rom cubic through p1 (t = 0) and p2 (t = 1), in exactly this evaluation order.
inline float CatmullRom(float p0, float p1, float p2, float p3, float t) noexcept {
  return ((2.0f * p2 + p0 + 0.5f * (-5.0f * p1 - p3 + (p3 - p0 + 3.0f * (p1 - p2)) * t)) * t + 0.5f * (p2 - p0)) * t +
         p1;
}

// 0 at or below 0, 255 at or above 255, else truncated; as a whole number in a float. Written as
// min and max (the value is never not-a-number) so the channels vectorise.
inline float CubicByte(float v) noexcept {
  return static_cast<float>(static_cast<int32_t>(std::min(std::max(v, 0.0f), 255.0f)));
}

inline uint32_t Channel(uint32_t color, int shift) noexcept { return (color >> shift) & 0xFFu; }

}  // namespace

void YBitmap::SampleBilinear(YColor* out, float x, float y) const noexcept {
  const int32_t width = Width(), height = Height();
  if (pixels_ == nullptr || width <= 0 || height <= 0) {
    *out = 0;
    return;
  }
  if (paletted_ == 0 && width >= 2 && height >= 2) {
    *out = PixelBilinear(pixels_, width, height, x, y);
    return;
  }
  x = YStretchMapping::ClampPosition(x, width);
  y = YStretchMapping::ClampPosition(y, height);
  // Positions are now non-negative, so the conversion truncates toward zero as asked.
  int32_t c = static_cast<int32_t>(x);
  int32_t r = static_cast<int32_t>(y);
  if (width >= 2 && c >= width - 1) c = width - 2;
  if (height >= 2 && r >= height - 1) r = height - 2;
  const uint32_t fx = PixelLerpWeight(x - static_cast<float>(c));
  const uint32_t p00 = Pixel(c, r);
  const uint32_t top = width >= 2 ? PixelLerp(p00, Pixel(c + 1, r), fx) : p00;
  if (height < 2) {
    // The single row: the vertical weight is 0 at the only valid position.
    *out = top;
    return;
  }
  const uint32_t p01 = Pixel(c, r + 1);
  const uint32_t bottom = width >= 2 ? PixelLerp(p01, Pixel(c + 1, r + 1), fx) : p01;
  const uint32_t fy = PixelLerpWeight(y - static_cast<float>(r));
  *out = PixelLerp(top, bottom, fy);
}

void YBitmap::SampleBicubic(YColor* out, float x, float y) const noexcept {
  const int32_t width = Width(), height = Height();
  if (pixels_ == nullptr || width <= 0 || height <= 0) {
    *out = 0;
    return;
  }
  x = YStretchMapping::ClampPosition(x, width);
  y = YStretchMapping::ClampPosition(y, height);
  const auto ix = static_cast<int32_t>(x);
  const auto iy = static_cast<int32_t>(y);
  const float tx = std::clamp(x - static_cast<float>(ix), 0.0f, 1.0f);
  const float ty = std::clamp(y - static_cast<float>(iy), 0.0f, 1.0f);
  int32_t columns[4], rows[4];
  for (int32_t k = 0; k < 4; ++k) {
    columns[k] = std::clamp(ix - 1 + k, 0, width - 1);
    rows[k] = std::clamp(iy - 1 + k, 0, height - 1);
  }
  // The four channels side by side in every step, so the compiler can run them as one vector; each
  // lane does exactly the scalar arithmetic.
  float rowValues[4][4];  // [row][channel]
  for (int32_t j = 0; j < 4; ++j) {
    float p[4][4];  // [column][channel]
    for (int32_t k = 0; k < 4; ++k) {
      const uint32_t color = Pixel(columns[k], rows[j]);
      for (int32_t ch = 0; ch < 4; ++ch) p[k][ch] = static_cast<float>(Channel(color, 8 * ch));
    }
    for (int32_t ch = 0; ch < 4; ++ch) rowValues[j][ch] = CubicByte(CatmullRom(p[0][ch], p[1][ch], p[2][ch], p[3][ch], tx));
  }
  uint32_t result = 0;
  for (int32_t ch = 0; ch < 4; ++ch) {
    const float v = CatmullRom(rowValues[0][ch], rowValues[1][ch], rowValues[2][ch], rowValues[3][ch], ty);
    result |= static_cast<uint32_t>(CubicByte(v)) << (8 * ch);
  }
  *out = result;
}

void YBitmap::StretchCopy(YRect& dest, const YBitmap& src, float x0, float y0, float x1, float y1,
                          const YColor& alphaSource, int32_t quality) noexcept {
  if (paletted_ != 0 || pixels_ == nullptr || src.pixels_ == nullptr) return;
  YStretchMapping map;
  if (!map.Map(dest, GetClipRect(), src.Size(), x0, y0, x1, y1)) return;
  const bool small = src.Width() < 2 || src.Height() < 2;
  if (!small && quality != kQualityNearest && quality != kQualityBilinear && quality != kQualityBicubic) return;
  const uint32_t alpha = alphaSource >> 24;
  const int64_t stride = Width();
  // The sampling is decided once; each kind has its own loops. The row samplers write straight into
  // the row; alpha 255 keeps every sample's alpha, so the scaling pass is skipped then.
  const int32_t count = dest.right - dest.left + 1;
  auto loop = [&](auto sampleRow) {
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      uint32_t* row = pixels_ + y * stride + dest.left;
      sampleRow(row, map.V(y, dest));
      if (alpha != 255) {
        for (int32_t i = 0; i < count; ++i) row[i] = ScaleAlpha(row[i], alpha);
      }
    }
  };
  if (small || quality == kQualityNearest) {
    ForEachNearestRun(src, map, dest, [&](int32_t y, int32_t x, int32_t n, const uint32_t* samples, bool repeated) {
      uint32_t* row = pixels_ + y * stride + x;
      if (alpha == 255) {
        std::memcpy(row, samples, static_cast<size_t>(n) * sizeof(uint32_t));
      } else if (repeated) {
        // The row above took the same samples at the same alpha.
        std::memcpy(row, row - stride, static_cast<size_t>(n) * sizeof(uint32_t));
      } else {
        for (int32_t i = 0; i < n; ++i) row[i] = ScaleAlpha(samples[i], alpha);
      }
    });
  } else if (quality == kQualityBilinear) {
    ForEachBilinearRun(src, map, dest, [&](int32_t y, int32_t x, int32_t n, const uint32_t* samples) {
      uint32_t* row = pixels_ + y * stride + x;
      if (alpha == 255) {
        std::memcpy(row, samples, static_cast<size_t>(n) * sizeof(uint32_t));
      } else {
        for (int32_t i = 0; i < n; ++i) row[i] = ScaleAlpha(samples[i], alpha);
      }
    });
  } else {
    loop([&](uint32_t* row, float v) { src.SampleBicubicSpan(row, count, 0, map.kx, map.x0, v); });
  }
}

void YBitmap::TakePixelsFrom(YBitmap& from) noexcept {
  Free();
  pixels_ = from.pixels_;
  paletted_ = from.paletted_;
  gdiBitmap_ = from.gdiBitmap_;
  gdiBitmapWithAlpha_ = from.gdiBitmapWithAlpha_;
  SetSizeAndFullClip(from.Width(), from.Height());
  from.ResetFields();
  SetChanged(true);
}

void YBitmap::ScaleFrom(const YBitmap& src, YSize size, int32_t quality) {
  if (&src == this) {
    // Every path below frees or resizes this bitmap before reading src.
    YBitmap scaled;
    scaled.ScaleFrom(*this, size, quality);
    return TakePixelsFrom(scaled);
  }
  if (src.Size() == size) {
    Free();
    CopyFrom(src);
  } else if (size == YSize{src.Width() / 2, src.Height() / 2}) {
    HalveFrom(src);
  } else {
    SetSize(size);
    SetClipRect(YRect{0, 0, Width() - 1, Height() - 1});
    // Enlarging never takes the nearest pixel.
    const int32_t effective = size.width > src.Width() && quality < kQualityBicubic ? kQualityBilinear : quality;
    YRect dest{0, 0, Width() - 1, Height() - 1};
    StretchCopy(dest, src, 0.0f, 0.0f, static_cast<float>(src.Width() - 1), static_cast<float>(src.Height() - 1),
                0xFFFFFFFFu, effective);
  }
  SetChanged(true);
}

void YBitmap::Resize(YSize size, int32_t quality) {
  if (size == Size()) return;
  YBitmap scaled;
  scaled.ScaleFrom(*this, size, quality);
  TakePixelsFrom(scaled);
}

void YBitmap::HalveFrom(const YBitmap& src) {
  if (&src == this) {
    YBitmap halved;
    halved.HalveFrom(*this);
    return TakePixelsFrom(halved);
  }
  const int32_t width = src.Width() / 2, height = src.Height() / 2;
  if (width < 1 || height < 1 || src.pixels_ == nullptr) {
    Free();
    return SetChanged(true);
  }
  const int64_t srcStride = src.Width();
  if (src.paletted_ != 0) {
    SetSizePaletted(YSize{width, height});
    SetClipRect(YRect{0, 0, width - 1, height - 1});
    std::memcpy(pixels_, src.pixels_, kPaletteSize * sizeof(uint32_t));
    const uint8_t* from = src.IndexPlane();
    uint8_t* to = IndexPlane();
    for (int32_t j = 0; j < height; ++j) {
      const uint8_t* row = from + 2 * j * srcStride;
      for (int32_t i = 0; i < width; ++i) to[int64_t{j} * width + i] = row[2 * i];
    }
    return SetChanged(true);
  }
  SetSize(YSize{width, height});
  SetClipRect(YRect{0, 0, width - 1, height - 1});
  for (int32_t j = 0; j < height; ++j) {
    const uint32_t* upper = src.pixels_ + 2 * j * srcStride;
    const uint32_t* lower = upper + srcStride;
    uint32_t* to = pixels_ + int64_t{j} * width;
    for (int32_t i = 0; i < width; ++i) {
      const uint32_t p[4] = {upper[2 * i], upper[2 * i + 1], lower[2 * i], lower[2 * i + 1]};
      if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 255) {
        // All opaque: the plain average, two channels per lane (each lane's sum stays below 2^10).
        const uint32_t low = ((p[0] & 0x00FF00FFu) + (p[1] & 0x00FF00FFu) + (p[2] & 0x00FF00FFu) + (p[3] & 0x00FF00FFu));
        const uint32_t high = (((p[0] >> 8) & 0x00FF00FFu) + ((p[1] >> 8) & 0x00FF00FFu) + ((p[2] >> 8) & 0x00FF00FFu) +
                               ((p[3] >> 8) & 0x00FF00FFu));
        to[i] = ((low >> 2) & 0x00FF00FFu) | (((high >> 2) & 0x00FF00FFu) << 8);
      } else if ((p[0] | p[1] | p[2] | p[3]) >> 24 == 0) {
        to[i] = p[0] & 0x00FFFFFFu;
      } else {
        // Colours weighted by alpha: a transparent pixel's colour does not pull the average.
        uint32_t alphaSum = 0, sums[3] = {0, 0, 0};
        for (uint32_t c : p) {
          const uint32_t a = c >> 24;
          alphaSum += a;
          for (int ch = 0; ch < 3; ++ch) sums[ch] += Channel(c, 8 * ch) * a;
        }
        to[i] = (sums[0] / alphaSum) | (sums[1] / alphaSum) << 8 | (sums[2] / alphaSum) << 16 | (alphaSum >> 2) << 24;
      }
    }
  }
  SetChanged(true);
}
