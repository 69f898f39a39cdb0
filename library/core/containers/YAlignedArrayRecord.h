// YAlignedArrayRecord: the three fields by which an aligned heap array is held, and its release.
#pragma once

#include <cstdint>

// An aligned heap array as its users hold it: data (32-byte aligned, from the aligned heap),
// elements allocated, elements in use.
struct YAlignedArrayRecord {
  void* data = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
};

// Releases the block when there is one (data null, capacity 0); count becomes 0 in every case.
void FreeAlignedArray(YAlignedArrayRecord& array) noexcept;
template <class T>
void FreeAlignedArray(T*& data, int32_t& capacity, int32_t& count) noexcept;
void FreeAlignedArrayBlock(void* data) noexcept;

template <class T>
void FreeAlignedArray(T*& data, int32_t& capacity, int32_t& count) noexcept {
  if (data != nullptr) {
    FreeAlignedArrayBlock(const_cast<void*>(static_cast<const void*>(data)));
    data = nullptr;
    capacity = 0;
  }
  count = 0;
}
