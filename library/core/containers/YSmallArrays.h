// Small-buffer arrays of the two record kinds that are almost always few: the named values of an
// expression's variable table (16 inline, heap blocks aligned to 32 bytes) and per-block records
// (2 inline, plain heap blocks). The Reserve functions set the capacity to exactly n: entries past n
// are dropped (the count shrinks with them), new ones are left uninitialised.
//
//   YNamedValueSlots slots;
//   ReserveSmallArray24(slots, 3);    // inline, no allocation
//   ReserveSmallArray24(slots, 40);   // the 3 entries move to an aligned heap block
//   ReserveSmallArray24(slots, 0);    // heap block freed
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"

// A value an expression reads: through a pointer to someone else's double (bound) or its own.
struct YNamedValueSlot {
  const double* pointer;
  double value;
  int32_t bound;  // 1: read *pointer; 0: read value
};

using YNamedValueSlots = YInlineArray<YNamedValueSlot, 16>;

template <class T>
using YBlockRecordArray = YInlineArray<T, 2, false>;

inline void ReserveSmallArray24(YNamedValueSlots& slots, int32_t n) {
  slots.SetCapacity(n);
  if (slots.Count() > slots.Capacity()) slots.SetCount(slots.Capacity());
}

template <class T>
void ReserveSmallArray520(YBlockRecordArray<T>& records, int32_t n) {
  records.SetCapacity(n);
  if (records.Count() > records.Capacity()) records.SetCount(records.Capacity());
}
