// YGLScratchArray: a grow-only, 32-byte-aligned array the OpenGL drawer builds its vertices, colours,
// normals and arc tables in. Reserve(n) raises the capacity to the next power of two when n does not
// fit and the count to n when it is below: the count is a high-water mark, so callers always pass
// their own vertex count on. Steady drawing allocates nothing.
//
//   YGLScratchArray<YGLVertex> vertices;
//   YGLVertex* v = vertices.Reserve(4 * r + 8);   // valid until the next Reserve
//
// T must be trivially copyable: grown storage keeps the old elements. GUI thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template <class T>
class YGLScratchArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  YGLScratchArray() = default;
  ~YGLScratchArray() { Free(); }
  YGLScratchArray(const YGLScratchArray&) = delete;
  YGLScratchArray& operator=(const YGLScratchArray&) = delete;

  // At least n elements (n <= 0: nothing changes). Throws std::bad_alloc, keeping the array as it was.
  T* Reserve(int32_t n) {
    if (n <= count_) return data_;
    if (n > capacity_) {
      int64_t capacity = 1;
      while (capacity < n) capacity <<= 1;
      T* grown = static_cast<T*>(::operator new(static_cast<size_t>(capacity) * sizeof(T), std::align_val_t{32}));
      if (data_ != nullptr) std::memcpy(static_cast<void*>(grown), data_, static_cast<size_t>(count_) * sizeof(T));
      Free();
      data_ = grown;
      capacity_ = static_cast<int32_t>(capacity);
    }
    count_ = n;
    return data_;
  }
  T* Data() const noexcept { return data_; }
  int32_t Capacity() const noexcept { return capacity_; }
  int32_t Count() const noexcept { return count_; }

 private:
  void Free() noexcept {
    if (data_ != nullptr) ::operator delete(static_cast<void*>(data_), std::align_val_t{32});
    data_ = nullptr;
    capacity_ = count_ = 0;
  }

  T* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
