// The seek rule of the streams that hold or view all their bytes at once (memory streams, size
// windows, mapped files): the target is clamped into the data, so a seek never leaves it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/streams/YStream.h"
#include "core/system/YException.h"

// base + offset, saturated instead of wrapping; the result is clamped anyway.
inline int64_t SaturatedAdd(int64_t base, int64_t offset) noexcept {
  int64_t result;
  if (__builtin_add_overflow(base, offset, &result)) return offset > 0 ? INT64_MAX : INT64_MIN;
  return result;
}

// Where a seek lands in a stream of size bytes read or written up to position: clamped to 0..size.
// An origin other than the three throws "Invalid seek origin." (code 2).
inline int64_t SeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size) {
  int64_t target;
  switch (origin) {
    case kSeekStart:
      target = offset;
      break;
    case kSeekCurrent:
      target = SaturatedAdd(position, offset);
      break;
    case kSeekEnd:
      target = SaturatedAdd(size, offset);
      break;
    default:
      throw YException(YString("Invalid seek origin."), kErrorInvalidArgument);
  }
  return std::clamp<int64_t>(target, 0, size);
}
