#include "dsp/memory/YAlignedArray.h"

void ResampleLinear(float* values, int32_t oldCount, int32_t newCount) noexcept {
  if (newCount < 2 || newCount == oldCount || oldCount <= 0) return;
  if (oldCount == 1) {
    for (int32_t i = 1; i < newCount; ++i) values[i] = values[0];
    return;
  }
  const double last = static_cast<double>(newCount - 1);
  const double span = static_cast<double>(oldCount - 1);
  // For 1 <= i <= newCount - 2 the position lies strictly inside [0, oldCount - 1), so both
  // neighbours exist; when squeezing it lies at or after i, when growing strictly before it.
  const auto at = [&](int32_t i) {
    const double a = static_cast<double>(i) * span / last;
    const int32_t j = static_cast<int32_t>(a);
    const double f = a - static_cast<double>(j);
    const double lo = values[j];
    return static_cast<float>(lo + f * (static_cast<double>(values[j + 1]) - lo));
  };
  if (oldCount > newCount) {
    for (int32_t i = 1; i < newCount - 1; ++i) values[i] = at(i);
    values[newCount - 1] = values[oldCount - 1];
  } else {
    values[newCount - 1] = values[oldCount - 1];
    for (int32_t i = newCount - 2; i >= 1; --i) values[i] = at(i);
  }
}
