// YPolygonEdge and YPolygonEdgeArray: the edge list that carries a filled outline from the triangle
// and polygon front ends to the scan-line filler (YBitmapPolygon.h).
//
//   YPolygonEdgeArray edges;
//   edges.Append({0 * 65536, 0, 0, 10, 10, +1});   // x (16.16), topX, topY, bottomX, bottomY, direction
//   FillScanLines<kDrawCopy>(target, edges, &colour);
//
// One record is one non-horizontal edge: x on the current scan line in 16.16 fixed point, the upper
// and lower end points in whole pixels (topY < bottomY, both rows included) and the direction the
// outline runs along it (+1 downward, -1 upward). The array keeps its records in a 32-byte-aligned
// heap block whose capacity is a power of two (1, 2, 4, ...), grown by appends and fitted again by
// removals; it frees the block when the last record goes, except through Empty, which keeps it for
// the next outline. One thread at a time.
#pragma once

#include <cstdint>

struct YPolygonEdge {
  int32_t x;
  int32_t topX;
  int32_t topY;
  int32_t bottomX;
  int32_t bottomY;
  int32_t direction;
};

class YPolygonEdgeArray {
 public:
  YPolygonEdgeArray() noexcept = default;
  YPolygonEdgeArray(const YPolygonEdgeArray&) = delete;
  YPolygonEdgeArray& operator=(const YPolygonEdgeArray&) = delete;
  ~YPolygonEdgeArray();

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  YPolygonEdge* Items() const noexcept { return items_; }
  YPolygonEdge& operator[](int32_t index) const noexcept { return items_[index]; }

  // Appends one record; a full array first grows to the smallest power of two above the count.
  // Throws std::bad_alloc with the array unchanged.
  void Append(const YPolygonEdge& edge);
  // Removes the record at index, moving the ones after it down by one, then fits the block: the
  // smallest power of two at or above the new count (the count itself below 3), freed at 0. An
  // index outside the array throws YException "Index out of range." (code 0), the array unchanged.
  void Remove(int32_t index);
  // Every record goes and the block is freed.
  void Clear() noexcept;
  // Every record goes; the block stays, so appends up to its capacity allocate nothing.
  void Empty() noexcept { count_ = 0; }

 private:
  void Resize(int32_t capacity);

  YPolygonEdge* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};
