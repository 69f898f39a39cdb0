#include "core/containers/YInlinePointerArray.h"

int32_t InlinePointerCapacityFor(int32_t count) noexcept {
  if (count <= YInlinePointerArray<void>::kInlineCount) return count > 0 ? count : 0;
  uint32_t capacity = 4;
  // Counts beyond 2^30 have no power of two in int32: they get exactly what they ask for.
  if (count > (1 << 30)) return count;
  while (capacity < static_cast<uint32_t>(count)) capacity <<= 1;
  return static_cast<int32_t>(capacity);
}
