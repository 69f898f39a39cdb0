// YInlineRecordArray: an array of plain records that keeps up to two records inside the owner and
// moves to a heap block beyond two (per-channel filter histories, band states, reader frames). One
// template over the record type and the kind of heap block; the members in use:
//
//   YInlineRecordArray4<T> ... YInlineRecordArray32<T>   records of 4, 24 or 32 bytes, 32-byte-aligned block
//   YInlineRecordArray48<T>, YInlineRecordArray64<T>     records of 48 or 64 bytes, plain heap block
//   YInlineRecordArray232<T>                              records of 232 bytes holding an inline array of
//                                                         their own (see RepointInlineStorage below)
//
//   YInlineRecordArray64<YChannelHistory> states;
//   states.SetCountZeroed(channels);   // set-up: may allocate above two channels
//   states[1].section[0].Y1 ...        // audio thread: plain access
//
// Records are moved as bytes. A record type that points into itself declares
// `void RepointInlineStorage() noexcept`, which the array calls on every counted record after each
// move of the records (into the owner, into a new block, or by a reallocation), so the inner pointer
// never refers to the storage the record left. SetCapacity never changes the count: the caller keeps
// the count within the capacity. Because the records may live inside the array, it is neither
// copied nor moved. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YAlignedArray.h"

// Where the records live beyond two.
enum class YRecordHeap : uint8_t { Plain, Aligned32 };

template <class T>
concept YSelfPointingRecord = requires(T& record) {
  { record.RepointInlineStorage() } noexcept;
};

template <class T, YRecordHeap Heap>
class YInlineRecordArray {
  static_assert(std::is_trivially_copyable_v<T>, "records are moved as bytes");
  static_assert(Heap == YRecordHeap::Aligned32 ? alignof(T) <= YSignalKit::kAlignment
                                                : alignof(T) <= alignof(std::max_align_t),
                "the heap block has the record's alignment");

 public:
  static constexpr int32_t kInlineCount = 2;

  YInlineRecordArray() noexcept = default;
  YInlineRecordArray(const YInlineRecordArray&) = delete;
  YInlineRecordArray& operator=(const YInlineRecordArray&) = delete;
  ~YInlineRecordArray() {
    if (capacity_ > kInlineCount) FreeBlock(items_);
  }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool IsInline() const noexcept { return capacity_ >= 1 && capacity_ <= kInlineCount; }
  T* Items() const noexcept { return items_; }
  T& operator[](int32_t i) const noexcept { return items_[i]; }
  void SetCount(int32_t count) noexcept { count_ = count; }

  // Capacity c: 0 frees a heap block and leaves no storage (null); above 2 the records move into a
  // heap block (or the block is reallocated); 2 or less copies the first c records back inline and
  // frees the block. On a failed allocation std::bad_alloc is thrown and the array is unchanged.
  void SetCapacity(int32_t c) {
    if (c <= 0) {
      if (capacity_ > kInlineCount) FreeBlock(items_);
      items_ = nullptr;
      capacity_ = 0;
      return;
    }
    if (c <= kInlineCount) {
      if (capacity_ > kInlineCount) {
        T* block = items_;
        std::memcpy(static_cast<void*>(inline_), static_cast<const void*>(block), Bytes(c));
        FreeBlock(block);
        items_ = InlineItems();
        capacity_ = c;
        Repoint();
        return;
      }
      items_ = InlineItems();
      capacity_ = c;
      return;
    }
    T* block;
    if (capacity_ > kInlineCount) {
      block = ReallocateBlock(items_, capacity_, c);
    } else {
      block = AllocateBlock(c);
      if (capacity_ > 0) std::memcpy(static_cast<void*>(block), static_cast<const void*>(inline_), Bytes(capacity_));
    }
    items_ = block;
    capacity_ = c;
    Repoint();
  }

  // Zeroes every word of the counted records, then frees the storage: no records, no capacity.
  void Clear() noexcept {
    if (count_ > 0) std::memset(static_cast<void*>(items_), 0, Bytes(count_));
    SetCapacity(0);
    count_ = 0;
  }

  // count records, every one zeroed (kept and new alike); the capacity becomes the count.
  void SetCountZeroed(int32_t count) {
    if (count < 0) count = 0;
    if (count != capacity_) SetCapacity(count);
    count_ = count;
    if (count > 0) std::memset(static_cast<void*>(items_), 0, Bytes(count));
  }

  // count records, every one zeroed (kept and new alike); the capacity follows the two-record rule
  // of the channel stores: the count up to 2, else the next power of two at or above it, so mono and
  // stereo stay inside the owner and a count that falls back gives the larger block back. Throws
  // std::bad_alloc with the array unchanged.
  void SetCountZeroedFitted(int32_t count) {
    if (count < 0) count = 0;
    const int32_t capacity = FittedArrayCapacity(count, kInlineCount);
    if (capacity != capacity_) SetCapacity(capacity);
    count_ = count;
    if (count > 0) std::memset(static_cast<void*>(items_), 0, Bytes(count));
  }

 private:
  static size_t Bytes(int32_t n) { return static_cast<size_t>(n) * sizeof(T); }

  static T* AllocateBlock(int32_t n) {
    if constexpr (Heap == YRecordHeap::Aligned32) {
      return static_cast<T*>(YSignalKit::Allocate(static_cast<int64_t>(Bytes(n))));
    } else {
      void* block = std::malloc(Bytes(n));
      if (block == nullptr) throw std::bad_alloc();
      return static_cast<T*>(block);
    }
  }
  static T* ReallocateBlock(T* block, int32_t oldCount, int32_t newCount) {
    if constexpr (Heap == YRecordHeap::Aligned32) {
      return static_cast<T*>(YSignalKit::Reallocate(block, static_cast<int64_t>(Bytes(oldCount)),
                                                    static_cast<int64_t>(Bytes(newCount))));
    } else {
      void* fresh = std::realloc(block, Bytes(newCount));
      if (fresh == nullptr) throw std::bad_alloc();
      return static_cast<T*>(fresh);
    }
  }
  static void FreeBlock(T* block) noexcept {
    if constexpr (Heap == YRecordHeap::Aligned32) {
      YSignalKit::Free(block);
    } else {
      std::free(block);
    }
  }

  // After the records moved, records that point into themselves point at their new place.
  void Repoint() noexcept {
    if constexpr (YSelfPointingRecord<T>) {
      const int32_t n = count_ < capacity_ ? count_ : capacity_;
      for (int32_t i = 0; i < n; ++i) items_[i].RepointInlineStorage();
    }
  }

  T* InlineItems() noexcept { return reinterpret_cast<T*>(inline_); }

  T* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  alignas(T) unsigned char inline_[kInlineCount * sizeof(T)];
};

// The members in use, by record size.
template <class T>
  requires(sizeof(T) == 4)
using YInlineRecordArray4 = YInlineRecordArray<T, YRecordHeap::Aligned32>;
template <class T>
  requires(sizeof(T) == 24)
using YInlineRecordArray24 = YInlineRecordArray<T, YRecordHeap::Aligned32>;
template <class T>
  requires(sizeof(T) == 32)
using YInlineRecordArray32 = YInlineRecordArray<T, YRecordHeap::Aligned32>;
template <class T>
  requires(sizeof(T) == 48)
using YInlineRecordArray48 = YInlineRecordArray<T, YRecordHeap::Plain>;
template <class T>
  requires(sizeof(T) == 64)
using YInlineRecordArray64 = YInlineRecordArray<T, YRecordHeap::Plain>;
template <class T>
  requires(sizeof(T) == 232 && YSelfPointingRecord<T>)
using YInlineRecordArray232 = YInlineRecordArray<T, YRecordHeap::Plain>;
