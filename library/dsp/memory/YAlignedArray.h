// YAlignedArray: an array of trivially copyable elements that keeps up to eight elements inline and
// uses a 32-byte-aligned heap block beyond that. The capacity is set exactly by Resize; the length is
// the owner's (Resize never changes it), and SetLengthAndFit applies the usual owner policy.
//
// data points to the inline storage while the capacity is 1 to 8, to the owned heap block above 8,
// and is null at capacity 0. Copies and moves point into their own storage, never into the inline
// storage of the object they came from.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"

// The capacity the owners' fit policies give a length of n: n itself up to exactUpTo elements, the
// smallest power of two not below n beyond. A length above 2^30 would need a capacity of 2^31, which
// the 32-bit capacity cannot hold; it throws std::bad_alloc, as a failed allocation of that size
// would, before the caller has changed anything.
inline int32_t FittedArrayCapacity(int32_t n, int32_t exactUpTo) {
  if (n <= exactUpTo) return n;
  if (n > (int32_t{1} << 30)) throw std::bad_alloc();
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
}

// Stretches or squeezes the first oldCount values of values over newCount values in place, by linear
// interpolation: value i is read at the old position i * (oldCount - 1) / (newCount - 1), so the first
// value stays and the last lands on the last. One old value fills them all. Nothing changes for
// oldCount 0 (or below), newCount below 2 or equal counts. The array holds max(oldCount, newCount)
// values: growing works from the end down and squeezing from the start up, so no value is read after
// it has been overwritten.
void ResampleLinear(float* values, int32_t oldCount, int32_t newCount) noexcept;

template <typename T>
class YAlignedArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

 public:
  static constexpr int32_t kInlineCapacity = 8;
  static constexpr int32_t kAlignment = 32;

  YAlignedArray() noexcept = default;
  explicit YAlignedArray(int32_t capacity) { Resize(capacity); }

  YAlignedArray(const YAlignedArray& other) : length_(other.length_) {
    if (other.capacity_ > kInlineCapacity) {
      data_ = YSignalKit::AllocateArray<T>(other.capacity_);
    } else if (other.capacity_ > 0) {
      data_ = InlineData();
    }
    capacity_ = other.capacity_;
    CopyElements(data_, other.data_, capacity_);
  }

  YAlignedArray(YAlignedArray&& other) noexcept { TakeFrom(other); }

  YAlignedArray& operator=(const YAlignedArray& other) {
    if (this != &other) {
      YAlignedArray copy(other);
      ReleaseStorage();
      TakeFrom(copy);
    }
    return *this;
  }

  YAlignedArray& operator=(YAlignedArray&& other) noexcept {
    if (this != &other) {
      ReleaseStorage();
      TakeFrom(other);
    }
    return *this;
  }

  ~YAlignedArray() { ReleaseStorage(); }

  // Sets the capacity to exactly n elements, keeping the first min(old, n); the length is unchanged.
  void Resize(int32_t n) {
    if (n < 0) throw YException("Invalid aligned array capacity.", kErrorInvalidArgument);
    const int32_t c = capacity_;
    if (n == c) return;
    if (n == 0) {
      ReleaseStorage();
    } else if (n <= kInlineCapacity) {
      if (c > kInlineCapacity) {
        T* heap = data_;
        CopyElements(InlineData(), heap, n);
        YSignalKit::Free(heap);
      }
      data_ = InlineData();
    } else if (c >= 1 && c <= kInlineCapacity) {
      T* heap = YSignalKit::AllocateArray<T>(n);
      CopyElements(heap, InlineData(), c);
      data_ = heap;
    } else {
      data_ = static_cast<T*>(YSignalKit::Reallocate(data_, Bytes(c), Bytes(n)));
    }
    capacity_ = n;
  }

  // The owners' policy for a length of n: the capacity becomes n up to 8 and the smallest power of
  // two not below n beyond; growing resizes only when the capacity is below that, shrinking whenever
  // it differs. Elements between the old and the new length are cleared. A length whose capacity
  // cannot be had (above 2^30, or out of memory) throws std::bad_alloc and leaves the array as it was.
  void SetLengthAndFit(int32_t n) {
    if (n < 0) throw YException("Invalid aligned array length.", kErrorInvalidArgument);
    const int32_t target = FittedArrayCapacity(n, kInlineCapacity);
    if (n > length_) {
      if (capacity_ < target) Resize(target);
      std::memset(static_cast<void*>(data_ + length_), 0, static_cast<size_t>(n - length_) * sizeof(T));
    } else if (capacity_ != target) {
      Resize(target);
    }
    length_ = n;
  }

  // As SetLengthAndFit, but the old values are stretched (or squeezed) in time over the new length
  // with ResampleLinear instead of being cut or padded with zeros. Float arrays only.
  void ResizeStretched(int32_t n)
    requires std::is_same_v<T, float>
  {
    const int32_t k = length_;
    if (n > k) {
      SetLengthAndFit(n);
      ResampleLinear(data_, k, n);
    } else if (n < k) {
      if (n < 0) throw YException("Invalid aligned array length.", kErrorInvalidArgument);
      ResampleLinear(data_, k, n);
      SetLengthAndFit(n);
    }
  }

  // Becomes a copy of other's counted elements: the length is other's, the capacity that length up
  // to 2 and the next power of two beyond (storage freed at 0), reallocated only when it changes.
  // Throws std::bad_alloc with the array unchanged. other may be this array.
  void Assign(const YAlignedArray& other) {
    if (this == &other) return;
    const int32_t n = other.length_;
    const int32_t target = FittedArrayCapacity(n, 2);
    if (target != capacity_) {
      YAlignedArray fresh(target);  // may throw: nothing changed yet
      ReleaseStorage();
      TakeFrom(fresh);
    }
    CopyElements(data_, other.data_, n);
    length_ = n;
  }

  T* GetData() noexcept { return data_; }
  const T* GetData() const noexcept { return data_; }
  int32_t GetCapacity() const noexcept { return capacity_; }
  int32_t GetLength() const noexcept { return length_; }
  // The owner keeps the length within the capacity.
  void SetLength(int32_t length) {
    if (length < 0 || length > capacity_) throw YException("Invalid aligned array length.", kErrorInvalidArgument);
    length_ = length;
  }
  bool UsesInlineStorage() const noexcept { return data_ == InlineData(); }

  T& operator[](int32_t i) noexcept { return data_[i]; }
  const T& operator[](int32_t i) const noexcept { return data_[i]; }

 private:
  static int64_t Bytes(int32_t n) { return static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T)); }
  static void CopyElements(T* dst, const T* src, int32_t n) {
    if (n > 0) std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), static_cast<size_t>(Bytes(n)));
  }

  T* InlineData() noexcept { return reinterpret_cast<T*>(inline_); }
  const T* InlineData() const noexcept { return reinterpret_cast<const T*>(inline_); }

  void ReleaseStorage() noexcept {
    if (capacity_ > kInlineCapacity) YSignalKit::Free(data_);
    data_ = nullptr;
    capacity_ = 0;
  }

  // Takes other's elements (its heap block itself, or a copy of its inline elements into ours) and
  // leaves it empty. Expects this array to hold no storage.
  void TakeFrom(YAlignedArray& other) noexcept {
    length_ = other.length_;
    capacity_ = other.capacity_;
    if (other.capacity_ > kInlineCapacity) {
      data_ = other.data_;
    } else if (other.capacity_ > 0) {
      data_ = InlineData();
      CopyElements(data_, other.data_, other.capacity_);
    } else {
      data_ = nullptr;
    }
    other.data_ = nullptr;
    other.capacity_ = 0;
    other.length_ = 0;
  }

  T* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
  alignas(kAlignment > alignof(T) ? kAlignment : alignof(T)) unsigned char inline_[kInlineCapacity * sizeof(T)];
};
