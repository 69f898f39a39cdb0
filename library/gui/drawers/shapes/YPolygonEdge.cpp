#include "gui/drawers/shapes/YPolygonEdge.h"

#include <cstring>
#include <new>

#include "core/system/YException.h"
#include "platform/YAlignedHeap.h"

namespace {

// The smallest power of two at or above n (n at least 1, at most 2^30).
int32_t PowerOfTwoAtLeast(int32_t n) noexcept {
  int32_t capacity = 1;
  while (capacity < n) capacity *= 2;
  return capacity;
}

}  // namespace

YPolygonEdgeArray::~YPolygonEdgeArray() { AlignedFree(items_); }

void YPolygonEdgeArray::Resize(int32_t capacity) {
  if (capacity == capacity_) return;
  if (capacity == 0) {
    AlignedFree(items_);
    items_ = nullptr;
  } else {
    items_ = static_cast<YPolygonEdge*>(AlignedReallocate(items_, static_cast<size_t>(capacity) * sizeof(YPolygonEdge)));
  }
  capacity_ = capacity;
}

void YPolygonEdgeArray::Append(const YPolygonEdge& edge) {
  if (count_ == capacity_) {
    // 2^30 records is the last power of two an int32 capacity holds.
    if (count_ >= (1 << 30)) throw std::bad_alloc();
    Resize(PowerOfTwoAtLeast(count_ + 1));
  }
  items_[count_++] = edge;
}

void YPolygonEdgeArray::Remove(int32_t index) {
  if (index < 0 || index >= count_) throw YException("Index out of range.", 0);
  std::memmove(items_ + index, items_ + index + 1, static_cast<size_t>(count_ - index - 1) * sizeof(YPolygonEdge));
  --count_;
  // A smaller block that cannot be had leaves the larger one in place: the records are all there.
  try {
    Resize(count_ == 0 ? 0 : count_ < 3 ? count_ : PowerOfTwoAtLeast(count_));
  } catch (const std::bad_alloc&) {
  }
}

void YPolygonEdgeArray::Clear() noexcept {
  AlignedFree(items_);
  items_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}
