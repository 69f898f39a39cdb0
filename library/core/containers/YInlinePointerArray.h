// YInlinePointerArray: a pointer array whose first two elements live inside the array object.
//
// A sample buffer's channel pointers are nearly always one or two (mono, stereo), so they cost no
// heap at all; a third channel moves them to a 32-byte-aligned heap block. Two ways to size it:
//
//   SetCapacity(n)         exactly n elements (0 frees the heap block, 1 or 2 go back inside)
//   SetCapacityAligned(n)  room for n: inside up to 2, beyond that the next power of two (3 -> 4)
//   Assign(other)          other's count and pointers, with the storage SetCapacityAligned gives
//
// Both keep the first elements and leave the count to the caller; both draw on the same aligned
// heap, so they may be mixed on one array. ClearAligned frees a heap block and sets the count to 0.
// Because the data may point into the object itself, the array is neither copied nor moved. One
// thread at a time.
//
//   YInlinePointerArray<float> channels;
//   channels.SetCapacityAligned(3);   // capacity 4, heap
//   channels.SetCount(3);
//   channels.ClearAligned();          // heap block freed, count 0
#pragma once

#include <cstdint>
#include <cstring>

#include "core/containers/YInlineArray.h"

// The capacity SetCapacityAligned gives for count elements: count itself up to 2 (0 for count <= 0),
// else the next power of two at or above count.
int32_t InlinePointerCapacityFor(int32_t count) noexcept;

template <class T>
class YInlinePointerArray {
 public:
  static constexpr int32_t kInlineCount = 2;

  YInlinePointerArray() noexcept = default;
  YInlinePointerArray(const YInlinePointerArray&) = delete;
  YInlinePointerArray& operator=(const YInlinePointerArray&) = delete;

  int32_t Count() const noexcept { return items_.Count(); }
  int32_t Capacity() const noexcept { return items_.Capacity(); }
  bool IsInline() const noexcept { return items_.IsInline(); }
  T** Items() const noexcept { return items_.Items(); }
  T*& operator[](int32_t index) const noexcept { return items_[index]; }
  // The caller's count of elements in use, within the capacity.
  void SetCount(int32_t count) noexcept { items_.SetCount(count); }

  // Throws std::bad_alloc when the heap block cannot be had; the array is then unchanged.
  void SetCapacity(int32_t capacity) {
    items_.SetCapacity(capacity);
    if (Count() > Capacity()) items_.SetCount(Capacity());
  }
  void SetCapacityAligned(int32_t count) { SetCapacity(InlinePointerCapacityFor(count)); }
  void ClearAligned() noexcept {
    if (Capacity() > kInlineCount) items_.SetCapacity(0);  // freeing allocates nothing
    items_.SetCount(0);
  }
  // Becomes a copy of source: its count, the storage SetCapacityAligned gives that count (freed at
  // 0), the pointers as they are. Throws std::bad_alloc with the array unchanged. source may be
  // this array.
  void Assign(const YInlinePointerArray& source) {
    if (&source == this) return;
    const int32_t count = source.Count();
    const int32_t capacity = InlinePointerCapacityFor(count);
    if (capacity != Capacity()) items_.SetCapacity(capacity);
    if (count > 0) std::memcpy(static_cast<void*>(items_.Items()), source.Items(), static_cast<size_t>(count) * sizeof(T*));
    items_.SetCount(count);
  }

 private:
  YInlineArray<T*, kInlineCount> items_;
};
