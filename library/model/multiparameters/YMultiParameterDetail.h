// What the sources of model/multiparameters share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/text/YString.h"

namespace ymultiparameter_detail {

// Two values closer than this count as equal.
inline constexpr double kTolerance = 1e-10;

// The index of the first unit at or after start (a negative start counts as 0), or -1.
inline int32_t FindUnit(const YString& text, char16_t unit, int32_t start = 0) noexcept {
  for (int32_t i = std::max(start, 0); i < text.Length(); ++i) {
    if (text.At(i) == unit) return i;
  }
  return -1;
}

}  // namespace ymultiparameter_detail
