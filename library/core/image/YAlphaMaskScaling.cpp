// The stretch loop and whole-mask scaling of YAlphaMask, and its coloured bitmap.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/image/YStretchMapping.h"

namespace {

// The truncating interpolation of two coverage values, taken modulo 256 as the byte store does.
inline int32_t TruncByte(float v) noexcept { return static_cast<int32_t>(v) & 0xFF; }

}  // namespace

// Overwrites the mapped part of this mask with coverage resampled from src and weighted by alpha,
// with no blending into the old bytes. Qualities 1 and 2 both interpolate between four source
// bytes, while 0 picks the nearest one.
void YAlphaMask::StretchFrom(YRect& dest, const YAlphaMask& src, float x0, float y0, float x1, float y1, uint8_t alpha,
                             int32_t quality) noexcept {
  if (mask_ == nullptr || src.mask_ == nullptr) return;
  YStretchMapping map;
  // The loops below index without a bounds test, so they rely on dest lying inside the mask from
  // here on.
  if (!map.Map(dest, GetClipRect(), src.Size(), x0, y0, x1, y1)) return;
  const int32_t width = src.Width(), height = src.Height();
  // Interpolation needs two columns and two rows, so a thinner source takes the nearest path
  // whatever the quality, even an unknown one.
  const bool small = width < 2 || height < 2;
  if (!small && quality != 0 && quality != 1 && quality != 2) return;
  // The coverage is about to change: a coloured bitmap or run list made from it would be stale.
  DropDerived();
  const uint8_t* from = src.mask_;
  const int64_t stride = Width();
  auto loop = [&](auto sample) {
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      const float v = map.V(y, dest);
      uint8_t* row = mask_ + y * stride;
      for (int32_t x = dest.left; x <= dest.right; ++x) {
        const uint32_t value = sample(map.U(x, dest), v);
        // Alpha 255 keeps each value: (255 * (128 + 1)) >> 8 is 128. Alpha 128 turns 255 into 128.
        row[x] = static_cast<uint8_t>((alpha * (value + 1)) >> 8);
      }
    }
  };
  if (small || quality == 0) {
    loop([&](float u, float v) -> uint32_t {
      return from[int64_t{YStretchMapping::NearestIndex(v, height)} * width + YStretchMapping::NearestIndex(u, width)];
    });
    return;
  }
  loop([&](float u, float v) -> uint32_t {
    u = YStretchMapping::ClampPosition(u, width);
    v = YStretchMapping::ClampPosition(v, height);
    // Stopping at width - 2 keeps the right neighbour in the row: in a source 4 wide, u = 3 gives
    // c = 2 and fx = 1, which reads column 3.
    const int32_t c = std::min(static_cast<int32_t>(u), width - 2);
    const int32_t r = std::min(static_cast<int32_t>(v), height - 2);
    const float fx = u - static_cast<float>(c), fy = v - static_cast<float>(r);
    const uint8_t* upper = from + int64_t{r} * width + c;
    const uint8_t* lower = upper + width;
    const int32_t top = TruncByte((1.0f - fx) * static_cast<float>(upper[0]) + fx * static_cast<float>(upper[1]));
    const int32_t bottom = TruncByte((1.0f - fx) * static_cast<float>(lower[0]) + fx * static_cast<float>(lower[1]));
    return static_cast<uint32_t>(TruncByte(static_cast<float>(bottom - top) * fy + static_cast<float>(top)));
  });
}

// Moves the buffer instead of copying it. from must be another mask, since this one's buffer is
// released first, and its size is read before its header is reset.
void YAlphaMask::TakeCoverageFrom(YAlphaMask& from) noexcept {
  ReleaseMask();
  DropDerived();
  mask_ = from.mask_;
  from.mask_ = nullptr;
  SetSizeAndFullClip(from.Width(), from.Height());
  from.ResetHeader();
  SetChanged(true);
}

void YAlphaMask::CreateScaled(const YAlphaMask& src, YSize size, int32_t quality) {
  if (&src == this) {
    // Create frees this mask before the stretch would read it.
    YAlphaMask scaled;
    scaled.CreateScaled(*this, size, quality);
    return TakeCoverageFrom(scaled);
  }
  Create(size);
  if (mask_ != nullptr) {
    const size_t bytes = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
    // Equal sizes are copied byte for byte, so quality has no effect here.
    if (src.Size() == size) {
      std::memcpy(mask_, src.mask_, bytes);
    } else {
      // Create leaves the bytes undefined; what the stretch does not reach (an empty source, an
      // unknown quality) reads as uncovered.
      std::memset(mask_, 0, bytes);
      // A widening stretch never uses nearest sampling by request: 16 to 32 columns at quality 0
      // runs as 1, while 32 to 16 stays at 0. Height is not considered.
      const int32_t effective = src.Width() < size.width && quality < 2 ? 1 : quality;
      YRect dest{0, 0, Width() - 1, Height() - 1};
      StretchFrom(dest, src, 0.0f, 0.0f, static_cast<float>(src.Width() - 1), static_cast<float>(src.Height() - 1), 255,
                  effective);
    }
  }
  SetChanged(true);
}

// The old coverage stays in place until the scaled copy is complete. An equal size returns early,
// leaving the clip and derived objects alone.
void YAlphaMask::Resize(YSize size, int32_t quality) {
  if (size == Size()) return;
  YAlphaMask scaled;
  scaled.CreateScaled(*this, size, quality);
  TakeCoverageFrom(scaled);
}

YBitmap* YAlphaMask::GetColoredBitmap(const YColor& color) {
  // One colour is cached at a time; a change of coverage must go through DropDerived, or this
  // returns the old picture.
  if (coloredBitmap_ != nullptr && coloredBitmapColor_ == color) return coloredBitmap_;
  auto bitmap = std::make_unique<YBitmap>(Size());
  if (uint32_t* pixels = bitmap->Pixels(); pixels != nullptr) {
    const uint32_t rgb = color & 0x00FFFFFFu;
    const uint32_t weight = (color >> 24) + 1;
    const int64_t count = int64_t{Width()} * Height();
    // The colour's alpha scales the coverage and the RGB stays unmultiplied: alpha 0x80 gives
    // weight 129, and full coverage yields (129 * 255) >> 8 = 128.
    for (int64_t i = 0; i < count; ++i) pixels[i] = rgb | ((weight * mask_[i]) >> 8) << 24;
  }
  SetColoredBitmap(bitmap.get(), color);
  return bitmap.release();
}
