/*
 * Turns the source's normalized value into two pixel rectangles inside a given area, the bar and
 * the line at its moving end. GetLineRect works from GetBarRect's result, so the two fit together
 * only when called with the same area and line size.
 */
#include "model/graph/YMeterGraph.h"

#include <algorithm>
#include <cmath>

#include "model/parameters/YParameter.h"

double YMeterGraph::GetShownValue() const noexcept {
  if (source_ == nullptr) return 0.0;
  const double v = source_->GetNormalized();
  // std::clamp would let a NaN through, so finiteness is tested first.
  return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

YRect YMeterGraph::GetBarRect(const YRect& area, int32_t lineSize) const noexcept {
  const int64_t span = horizontal_ ? int64_t{area.right} - area.left + 1 : int64_t{area.bottom} - area.top + 1;
  if (span <= 0) return {area.left, area.top, area.left - 1, area.top - 1};
  // Limiting the line to the span keeps span - line from going negative. Rows 0 to 99 with a line
  // of 2 at value 0.5 give 49 + 2 = 51 filled, so an upward bar covers rows 49 to 99.
  const int64_t line = std::clamp<int64_t>(lineSize, 0, span);
  // The line rides on top of the value's extent, so a full meter still shows all of it.
  const int64_t filled = std::min<int64_t>(span, std::llround(GetShownValue() * static_cast<double>(span - line)) + line);
  YRect bar = area;
  // Which end is fixed: a "down" meter hangs from the top (vertical) or from the right (horizontal).
  if (horizontal_) {
    if (down_) bar.left = static_cast<int32_t>(int64_t{area.right} - filled + 1);
    else bar.right = static_cast<int32_t>(int64_t{area.left} + filled - 1);
  } else {
    if (down_) bar.bottom = static_cast<int32_t>(int64_t{area.top} + filled - 1);
    else bar.top = static_cast<int32_t>(int64_t{area.bottom} - filled + 1);
  }
  return bar;
}

YRect YMeterGraph::GetLineRect(const YRect& area, int32_t lineSize) const noexcept {
  if (lineSize <= 0) return {area.left, area.top, area.left - 1, area.top - 1};
  const YRect bar = GetBarRect(area, lineSize);
  YRect line = bar;
  if (horizontal_) {
    // The min and max below keep the line inside a bar that is shorter than lineSize.
    if (down_) line.right = std::min(bar.right, static_cast<int32_t>(int64_t{bar.left} + lineSize - 1));
    else line.left = std::max(bar.left, static_cast<int32_t>(int64_t{bar.right} - lineSize + 1));
  } else {
    if (down_) line.top = std::max(bar.top, static_cast<int32_t>(int64_t{bar.bottom} - lineSize + 1));
    else line.bottom = std::min(bar.bottom, static_cast<int32_t>(int64_t{bar.top} + lineSize - 1));
  }
  return line;
}
