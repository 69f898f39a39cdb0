/*
 * Turns a child control's state into the pixels a layout sets aside for it. The ratio measure
 * passes on the size the control works out itself, while the natural measure combines minimum,
 * current and collapsed size here and adds the border last, through PlusBorders.
 */
#include "gui/layout/YSizeMeasure.h"

#include <algorithm>
#include <cstdint>

#include "gui/controls/base/YControl.h"

namespace {

// Saturating, as YControl::GetLayoutMeasureSize: huge sizes from a description never wrap.
int32_t PlusBorders(int32_t length, int32_t border) noexcept {
  // Summed in 64 bits, so the clamp sees the true total: length 100 with border 3 gives 106, and
  // INT32_MAX with border 1 stays INT32_MAX.
  const int64_t total = int64_t{length} + 2 * int64_t{border};
  return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

}  // namespace

// constinit sets both measures up at compile time, so initialisers of other globals can already
// use them.
constinit const YRatioSizeMeasure gRatioSizeMeasure;
constinit const YNaturalSizeMeasure gNaturalSizeMeasure;

int32_t YRatioSizeMeasure::GetWidth(const YControl& control) const noexcept {
  return control.GetLayoutMeasureSize().width;
}

int32_t YRatioSizeMeasure::GetHeight(const YControl& control) const noexcept {
  return control.GetLayoutMeasureSize().height;
}

int32_t YNaturalSizeMeasure::GetWidth(const YControl& control) const noexcept {
  const int32_t border = control.GetEffectiveLayoutBorder().width;
  const int32_t minimum = control.GetMinimumSize().width;
  // The current size is ignored here: minimum 20, size 80 and border 2 claim 24, not 84.
  if (control.HasFlag(YControlFlag::Plastic)) return PlusBorders(minimum, border);
  int32_t width = control.GetSize().width;
  if (control.IsCollapsed()) width = std::max(width, control.GetCollapsedSize().width);
  return PlusBorders(std::max(minimum, width), border);
}

int32_t YNaturalSizeMeasure::GetHeight(const YControl& control) const noexcept {
  const int32_t border = control.GetEffectiveLayoutBorder().height;
  const bool collapsed = control.IsCollapsed();
  // A collapsed control drops its minimum height, which would otherwise hold the row open: minimum
  // 60, collapsed height 18 and border 2 claim 22.
  const int32_t minimum = collapsed ? 0 : control.GetMinimumSize().height;
  if (control.HasFlag(YControlFlag::Plastic)) return PlusBorders(minimum, border);
  const int32_t height = collapsed ? control.GetCollapsedSize().height : control.GetSize().height;
  return PlusBorders(std::max(minimum, height), border);
}
