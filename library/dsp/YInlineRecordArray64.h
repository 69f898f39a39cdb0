// YInlineRecordArray64: an array of 64-byte plain records (per-channel filter histories and the like)
// that keeps two records inside the owner and moves to a heap block beyond two.
//
//   YInlineRecordArray64<YChannelHistory> states;
//   states.SetCountZeroed(channels);   // set-up: may allocate above two channels
//   states[1].section[0].Y1 ...        // audio thread: plain access
//
// SetCapacity never changes the count: the caller keeps the count within the capacity. Because the
// records may live inside the array, it is neither copied nor moved. One thread at a time.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <class T>
class YInlineRecordArray64 {
  static_assert(sizeof(T) == 64, "records of 64 bytes");
  static_assert(std::is_trivially_copyable_v<T>, "records are moved as bytes");
  static_assert(alignof(T) <= alignof(std::max_align_t), "the heap block has the allocator's alignment");

 public:
  static constexpr int32_t kInlineCount = 2;

  YInlineRecordArray64() noexcept = default;
  YInlineRecordArray64(const YInlineRecordArray64&) = delete;
  YInlineRecordArray64& operator=(const YInlineRecordArray64&) = delete;
  ~YInlineRecordArray64() {
    if (capacity_ > kInlineCount) std::free(items_);
  }

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool IsInline() const noexcept { return capacity_ >= 1 && capacity_ <= kInlineCount; }
  T* Items() const noexcept { return items_; }
  T& operator[](int32_t i) const noexcept { return items_[i]; }
  void SetCount(int32_t count) noexcept { count_ = count; }

  // Capacity c: 0 frees a heap block and leaves no storage; above 2 the records move into a heap
  // block (or the block is reallocated), kept; 2 or less copies the first c records back inline and
  // frees the block. On a failed allocation std::bad_alloc is thrown and the array is unchanged.
  void SetCapacity(int32_t c) {
    if (c <= 0) {
      if (capacity_ > kInlineCount) std::free(items_);
      items_ = nullptr;
      capacity_ = 0;
    } else if (c <= kInlineCount) {
      if (capacity_ > kInlineCount) {
        T* block = items_;
        std::memcpy(static_cast<void*>(inline_), block, static_cast<size_t>(c) * sizeof(T));
        std::free(block);
      }
      items_ = reinterpret_cast<T*>(inline_);
      capacity_ = c;
    } else {
      const bool heap = capacity_ > kInlineCount;
      void* block = std::realloc(heap ? static_cast<void*>(items_) : nullptr, static_cast<size_t>(c) * sizeof(T));
      if (block == nullptr) throw std::bad_alloc();
      if (!heap && capacity_ > 0) std::memcpy(block, inline_, static_cast<size_t>(capacity_) * sizeof(T));
      items_ = static_cast<T*>(block);
      capacity_ = c;
    }
  }

  // Zeroes every word of the counted records, then frees the storage: no records, no capacity.
  void Clear() noexcept {
    if (count_ > 0) std::memset(static_cast<void*>(items_), 0, static_cast<size_t>(count_) * sizeof(T));
    SetCapacity(0);
    count_ = 0;
  }

  // count records, every one zeroed (kept and new alike); the capacity becomes the count.
  void SetCountZeroed(int32_t count) {
    if (count < 0) count = 0;
    if (count != capacity_) SetCapacity(count);
    count_ = count;
    if (count > 0) std::memset(static_cast<void*>(items_), 0, static_cast<size_t>(count) * sizeof(T));
  }

 private:
  T* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  alignas(T) unsigned char inline_[kInlineCount * sizeof(T)];
};
