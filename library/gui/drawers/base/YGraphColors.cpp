/*
 * Holds packed colours with alpha in the top byte and hands them to a graph painter, as a fixed
 * pair or blended by position from a table of stops. Both classes scale alpha through one helper
 * that changes the stored colours, so repeated ScaleAlpha calls multiply up.
 */
#include "gui/drawers/base/YGraphColors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

YColor WithScaledAlpha(YColor colour, float factor) {
  // 0x80FF8000 by 0.3 gives 128 x 0.3 = 38.4, cut to 38, so 0x26FF8000.
  const float product = static_cast<float>(colour >> 24) * factor;
  // Written so that a NaN product fails the first test: the cast below needs a value in range.
  const uint32_t alpha = !(product > 0.0f) ? 0u : product >= 255.0f ? 255u : static_cast<uint32_t>(product);
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

// The alpha bytes here are 0, so the constructor can OR the caller's alpha in.
constexpr YColor kNineStops[YNineStopColorSource::kStopCount] = {
    0x500000u, 0xFF0000u, 0xFF7600u, 0xFFE600u, 0x17B82Fu, 0x02DCF8u, 0x1D0298u, 0x8F2FE6u, 0xB40AEEu};

}  // namespace

bool YGraphColors::IsSingleColor() const { return first_ == second_; }

YColor& YGraphColors::GetFirstColor(YColor& out, float) const {
  out = first_;
  return out;
}

YColor& YGraphColors::GetSecondColor(YColor& out, float) const {
  out = second_;
  return out;
}

void YGraphColors::ScaleAlpha(float factor) {
  first_ = WithScaledAlpha(first_, factor);
  second_ = WithScaledAlpha(second_, factor);
}

YNineStopColorSource::YNineStopColorSource(uint8_t alpha, YColor base) : YGraphColors(0, base) {
  for (int32_t i = 0; i < kStopCount; ++i) stops_[i] = kNineStops[i] | (YColor{alpha} << 24);
  first_ = stops_[0];
}

bool YNineStopColorSource::IsSingleColor() const { return true; }

YColor& YNineStopColorSource::GetFirstColor(YColor& out, float position) const {
  double s = static_cast<double>(position) * kStopCount;
  s = !(s > 0.0) ? 0.0 : (s > kStopCount - 1 ? kStopCount - 1 : s);
  // The cap at 7 keeps stop i + 1 inside the array when s is 8.
  const int32_t i = std::min(static_cast<int32_t>(s), kStopCount - 2);
  const uint32_t w = static_cast<uint32_t>(std::lround((s - i) * 255.0));
  // The two ends return a stop exactly; the blend below weighs by 255 but shifts by 8, so 255 in
  // both stops would give 254.
  if (w == 0) return out = stops_[i];
  if (w >= 255) return out = stops_[i + 1];
  // Position 0.5 gives s 4.5, i 4, w 128; the lowest byte becomes (248 x 128 + 47 x 127) >> 8 =
  // 147.
  YColor mixed = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (stops_[i] >> shift) & 0xFFu;
    const uint32_t b = (stops_[i + 1] >> shift) & 0xFFu;
    mixed |= ((b * w + a * (255u - w)) >> 8) << shift;
  }
  return out = mixed;
}

void YNineStopColorSource::ScaleAlpha(float factor) {
  for (YColor& stop : stops_) stop = WithScaledAlpha(stop, factor);
  first_ = stops_[0];
}
