// YInlineArray: an array of plain records whose first N elements live inside the array object.
//
// Small collections (up to 32 points of a graph, up to 8 segments of an envelope) need no heap at
// all; past N elements the array moves to a 32-byte-aligned heap block for vector processing.
//
//   capacity 0        items null
//   capacity 1 ... N  items points at the inline storage
//   capacity above N  items points at an aligned heap block of capacity elements
//
// Elements are plain records moved as bytes (T must be trivially copyable). SetCapacity never
// changes count: the caller keeps count within the capacity. Because items may point into the
// object itself, the array is neither copied nor moved. One thread at a time. With Aligned false the
// heap block is a plain one (std::malloc family), for records that no vector code reads.
//
//   YPointArray points;
//   points.SetCapacity(2);                       // inline, no allocation
//   points.Items()[0] = {0.0, 1.0};
//   points.SetCount(1);
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/containers/YPointerArray.h"
#include "platform/YAlignedHeap.h"

template <class T, int32_t N, bool Aligned = true>
class YInlineArray {
  static_assert(std::is_trivially_copyable_v<T>, "inline array elements are moved as bytes");
  static_assert(N >= 1);

 public:
  static constexpr int32_t kInlineCount = N;
  // Appends grow one by one below this count, then by doubling.
  static constexpr int32_t kGrowthThreshold = N > 2 ? N : 2;

  YInlineArray() noexcept = default;
  YInlineArray(const YInlineArray&) = delete;
  YInlineArray& operator=(const YInlineArray&) = delete;
  ~YInlineArray() {
    if (capacity_ > N) FreeBlock(items_);
  }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  T* Items() const noexcept { return items_; }
  T& operator[](int32_t index) const noexcept { return items_[index]; }
  bool IsInline() const noexcept { return capacity_ >= 1 && capacity_ <= N; }
  // The caller's count of elements in use, within the capacity.
  void SetCount(int32_t count) noexcept { count_ = count; }

  // Appends one element. The capacity follows the count one by one up to N (at least 2), then
  // doubles (yarray_detail::GrownCapacity). Throws std::bad_alloc with the array unchanged.
  void Add(const T& item) {
    // From 2^30 elements the doubled capacity leaves the 32-bit range.
    if (count_ >= 0x40000000) throw std::bad_alloc();
    const int32_t capacity = yarray_detail::GrownCapacity(count_, capacity_, kGrowthThreshold);
    if (capacity != capacity_) SetCapacity(capacity);
    items_[count_++] = item;
  }
  // The count becomes n (never below 0; the caller keeps n at most the count) and, when that
  // changes it, the capacity becomes n up to N, else the smallest power of two not below n. Throws
  // std::bad_alloc (the count already set) only when the heap block cannot be resized.
  void Truncate(int32_t n) {
    const int32_t count = n < 0 ? 0 : n;
    if (count == count_) return;
    count_ = count;
    // An unchanged capacity keeps its block: a resize to the same size is still a heap call, and
    // painters truncate their scratch arrays on every paint.
    const int32_t wanted = yarray_detail::ShrunkCapacity(count, N);
    if (wanted != capacity_) SetCapacity(wanted);
  }

  // Removes the element at index, the later ones moving down. With YShrink::Yes the capacity then
  // becomes the count for counts 0 to 2, else the smallest power of two not below it (when that
  // differs). Throws "Index out of range." (code 0) before any change; std::bad_alloc only when a
  // shrunk heap block cannot be resized (the element already removed).
  void RemoveAt(int32_t index, YShrink shrink) {
    if (index < 0 || index >= count_) yarray_detail::ThrowIndexOutOfRange();
    std::memmove(static_cast<void*>(items_ + index), items_ + index + 1, static_cast<size_t>(count_ - index - 1) * sizeof(T));
    --count_;
    if (shrink == YShrink::No) return;
    const int32_t wanted = yarray_detail::ShrunkCapacity(count_);
    if (wanted != capacity_) SetCapacity(wanted);
  }

  // Frees the elements' storage (a heap block) and empties the array: no storage, capacity and count
  // 0.
  void Free() noexcept {
    if (capacity_ > N) FreeBlock(items_);
    items_ = nullptr;
    capacity_ = 0;
    count_ = 0;
  }

  // Moves the elements between the inline storage and a heap block as the new capacity requires;
  // on a failed allocation std::bad_alloc is thrown and the array is unchanged.
  void SetCapacity(int32_t capacity) {
    if (capacity <= 0) {
      if (capacity_ > N) FreeBlock(items_);
      items_ = nullptr;
      capacity_ = 0;
    } else if (capacity <= N) {
      if (capacity_ > N) {
        T* block = items_;
        std::memcpy(static_cast<void*>(inline_), block, static_cast<size_t>(capacity) * sizeof(T));
        FreeBlock(block);
      }
      items_ = inline_;
      capacity_ = capacity;
    } else if (capacity_ >= 1 && capacity_ <= N) {
      T* block = static_cast<T*>(AllocateBlock(nullptr, static_cast<size_t>(capacity) * sizeof(T)));
      std::memcpy(static_cast<void*>(block), inline_, static_cast<size_t>(capacity_) * sizeof(T));
      items_ = block;
      capacity_ = capacity;
    } else {
      items_ = static_cast<T*>(AllocateBlock(capacity_ > N ? items_ : nullptr, static_cast<size_t>(capacity) * sizeof(T)));
      capacity_ = capacity;
    }
  }

 private:
  static void* AllocateBlock(void* block, size_t bytes) {
    if constexpr (Aligned) {
      return block != nullptr ? AlignedReallocate(block, bytes) : AlignedAllocate(bytes);
    } else {
      void* grown = std::realloc(block, bytes);
      if (grown == nullptr) throw std::bad_alloc();
      return grown;
    }
  }
  static void FreeBlock(void* block) noexcept {
    if constexpr (Aligned) {
      AlignedFree(block);
    } else {
      std::free(block);
    }
  }

  T* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  T inline_[N];
};

// A point of a graph (also a 64-bit key with a 32-bit counter, read through the same two doubles'
// bytes by the lock's reader entries).
struct YPointF {
  double x;
  double y;
};

using YPointArray = YInlineArray<YPointF, 32>;

// The 8-byte items (integer points and the like) that drawers read as one block: 32 inline, then a
// 32-byte-aligned heap block.
template <class T>
using YInlineAlignedArray = YInlineArray<T, 32>;

// Per-channel flags and other short byte strings: up to 8 bytes inside the owner, larger ones in a
// 32-byte-aligned heap block.
using YInlineByteArray = YInlineArray<uint8_t, 8>;
