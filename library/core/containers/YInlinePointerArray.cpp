/*
 * Applies the arrays' shared shrink rule: 5 pointers get capacity 8.
 */
#include "core/containers/YInlinePointerArray.h"

int32_t InlinePointerCapacityFor(int32_t count) noexcept { return yarray_detail::ShrunkCapacity(count); }
