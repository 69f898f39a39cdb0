// Saturating narrowing to int32 of lengths and positions formed in 64 bits or in floating point
// (text layout, control layout): absurd rectangles or descriptions give a clamped value, never an
// overflow.
//
//   size_.width = Clamp32(int64_t{a} + b);                     // INT32_MAX at most
//   const int32_t w = Clamp32(std::round(length / scale));     // NaN gives 0
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

inline int32_t Clamp32(int64_t value) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Truncated toward zero inside the range.
inline int32_t Clamp32(double value) noexcept {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(value);
}
