// Rows of samples for the stretched blits: the row's index and pointer are found once, the columns
// then cost one position, one index and the reads.
#include <algorithm>

#include "core/image/YBitmap.h"
#include "core/image/YStretchMapping.h"

namespace {

inline float SpanPosition(int32_t first, int32_t i, float step, float start) noexcept {
  return static_cast<float>(first + i) * step + start;
}

}  // namespace

void YBitmap::SampleNearestSpan(uint32_t* out, int32_t count, int32_t first, float step, float start,
                                float y) const noexcept {
  const int32_t width = Width(), height = Height();
  if (pixels_ == nullptr || width <= 0 || height <= 0) {
    std::fill_n(out, std::max(count, 0), 0u);
    return;
  }
  const int32_t row = YStretchMapping::NearestIndex(y, height);
  if (paletted_ != 0) {
    const uint8_t* indices = IndexPlane() + int64_t{row} * width;
    for (int32_t i = 0; i < count; ++i)
      out[i] = pixels_[indices[YStretchMapping::NearestIndex(SpanPosition(first, i, step, start), width)]];
    return;
  }
  const uint32_t* pixels = pixels_ + int64_t{row} * width;
  for (int32_t i = 0; i < count; ++i)
    out[i] = pixels[YStretchMapping::NearestIndex(SpanPosition(first, i, step, start), width)];
}

void YBitmap::SampleBicubicSpan(uint32_t* out, int32_t count, int32_t first, float step, float start,
                                float y) const noexcept {
  // The 4 x 4 neighbourhood dominates; nothing of it is shared between columns.
  for (int32_t i = 0; i < count; ++i) {
    YColor c;
    SampleBicubic(&c, SpanPosition(first, i, step, start), y);
    out[i] = c;
  }
}
