#include "gui/drawers/YGraphColors.h"

#include <cstdint>

namespace {

YColor WithScaledAlpha(YColor colour, float factor) {
  const float product = static_cast<float>(colour >> 24) * factor;
  // Written so that a NaN product fails the first test: the cast below needs a value in range.
  const uint32_t alpha = !(product > 0.0f) ? 0u : product >= 255.0f ? 255u : static_cast<uint32_t>(product);
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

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
