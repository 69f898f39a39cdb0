/*
 * Shifts between the internal number and the shown one, adding 1 for texts and subtracting 1 from
 * typed numbers.
 */
#include "plugin/parameters/YOneBasedIntParameter.h"

#include <cmath>

YString YOneBasedIntSetting::FormatNormalized(double position) const {
  // NaN and infinities count as position 0; other positions are clamped into 0 .. 1.
  if (!std::isfinite(position)) position = 0.0;
  return FormatValueOf(OneBased(ValueAt(std::fmin(std::fmax(position, 0.0), 1.0))));
}

bool YOneBasedIntSetting::ParseText(const YString& text) {
  int64_t value = 0;
  if (!ReadText(text, value)) return false;
  return SetValue(value - 1);
}

double YOneBasedIntSetting::ParseNormalized(const YString& text) const {
  int64_t value = 0;
  if (!ReadText(text, value)) return 0.0;
  return PositionOf(static_cast<double>(value - 1));
}

YShortString YOneBasedIntSetting::GetIndexText(int32_t index) const {
  // Adding in 64 bits keeps index plus minimum from overflowing before the narrowing.
  return YShortString(FormatValueOf(OneBased(static_cast<int32_t>(static_cast<int64_t>(index) + GetMinimum()))));
}
