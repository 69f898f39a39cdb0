// YInlineObjectArray: per-channel objects that own storage of their own (delay lines, side-chain
// filter memories with their equalizer memory) kept by the two-record rule of the channel stores:
// up to two objects inside the owner, beyond that a heap block whose capacity is the next power of
// two at or above the count. Mono and stereo owners therefore never allocate for the array itself,
// and a count that falls back gives the larger block back.
//
//   YInlineObjectArray<YDelayLine> delays;
//   delays.Resize(channels);   // set-up: new lines empty, dropped lines free their rings
//   delays[1].Process(...);    // audio thread: plain access
//
// YInlineRecordArray is the form for plain records that move as bytes; this one moves objects with
// their move constructors, so an object that points into itself stays valid. T must be default- and
// move-constructible without throwing, so a resize that has its storage cannot fail half way.
// Because the objects may live inside the array, the array is neither copied nor moved. One thread
// at a time; nothing locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "dsp/memory/YAlignedArray.h"

template <class T>
class YInlineObjectArray {
  static_assert(std::is_nothrow_default_constructible_v<T> && std::is_nothrow_move_constructible_v<T>,
                "a resize that has its storage must not fail half way");

 public:
  static constexpr int32_t kInlineCount = 2;

  // The capacity the rule gives n objects: n up to 2 (0 for none), else the next power of two.
  // Throws std::bad_alloc beyond 2^30, as the allocation would.
  static int32_t FittedCapacity(int32_t n) { return FittedArrayCapacity(n > 0 ? n : 0, kInlineCount); }

  YInlineObjectArray() noexcept = default;
  YInlineObjectArray(const YInlineObjectArray&) = delete;
  YInlineObjectArray& operator=(const YInlineObjectArray&) = delete;
  ~YInlineObjectArray() { Resize(0); }

  // n objects (below 0 counts as 0): new ones default-constructed, dropped ones destroyed from the
  // last down; the capacity becomes FittedCapacity(n) (inside the array up to 2). Growing throws
  // std::bad_alloc with the array unchanged; shrinking never throws (when a smaller heap block
  // cannot be had the larger one stays).
  void Resize(int32_t n) {
    if (n < 0) n = 0;
    if (n > count_) {
      const int32_t capacity = FittedCapacity(n);
      if (capacity != capacity_) Relocate(capacity > kInlineCount ? Allocate(capacity) : InlineItems(), capacity);
      for (int32_t i = count_; i < n; ++i) new (&items_[i]) T();
      count_ = n;
      return;
    }
    for (int32_t i = count_ - 1; i >= n; --i) items_[i].~T();
    count_ = n;
    const int32_t capacity = n <= kInlineCount ? n : FittedCapacity(n);
    if (capacity == capacity_) return;
    if (capacity > kInlineCount) {
      T* block = static_cast<T*>(::operator new(Bytes(capacity), kAlignment, std::nothrow));
      if (block != nullptr) Relocate(block, capacity);
    } else {
      Relocate(capacity == 0 ? nullptr : InlineItems(), capacity);
    }
  }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool IsInline() const noexcept { return capacity_ >= 1 && capacity_ <= kInlineCount; }
  T& operator[](int32_t i) noexcept { return items_[i]; }
  const T& operator[](int32_t i) const noexcept { return items_[i]; }
  T* begin() noexcept { return items_; }
  T* end() noexcept { return items_ + count_; }
  const T* begin() const noexcept { return items_; }
  const T* end() const noexcept { return items_ + count_; }

 private:
  static constexpr std::align_val_t kAlignment{alignof(T)};

  static size_t Bytes(int32_t n) noexcept { return sizeof(T) * static_cast<size_t>(n); }
  static T* Allocate(int32_t n) { return static_cast<T*>(::operator new(Bytes(n), kAlignment)); }

  T* InlineItems() noexcept { return reinterpret_cast<T*>(inline_); }

  // The counted objects move into target (null only with no objects); a heap block left behind is
  // freed.
  void Relocate(T* target, int32_t capacity) noexcept {
    T* source = items_;
    const bool fromHeap = capacity_ > kInlineCount;
    if (target != source) {
      for (int32_t i = 0; i < count_; ++i) {
        new (&target[i]) T(std::move(source[i]));
        source[i].~T();
      }
      if (fromHeap) ::operator delete(source, kAlignment);
    }
    items_ = target;
    capacity_ = capacity;
  }

  T* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  alignas(T) unsigned char inline_[kInlineCount * sizeof(T)];
};
