// YPolygonFillScratch: the room a polygon fill works in, kept by its owner (the software drawer)
// from fill to fill, so that once it has held an outline no later fill of at most as many edges
// allocates: the edge list the front ends build (emptied before each fill, its block kept) and the
// scan-line filler's block (edge states, active list, sort scratch). Both grow to the largest
// outline filled so far and shrink only when the scratch goes.
//
//   YPolygonFillScratch scratch;                                        // one per drawer
//   FillPolygonScanLines<kDrawCopy>(target, points, offset, colour, &scratch);
//   FillPolygonScanLines<kDrawCopy>(target, points, offset, colour, &scratch);  // allocates nothing
//
// One fill at a time: the thread that owns the drawer.
#pragma once

#include <cstddef>

#include "gui/drawers/shapes/YPolygonEdge.h"

class YPolygonFillScratch {
 public:
  YPolygonFillScratch() noexcept = default;
  YPolygonFillScratch(const YPolygonFillScratch&) = delete;
  YPolygonFillScratch& operator=(const YPolygonFillScratch&) = delete;
  ~YPolygonFillScratch();

  // The edge list, emptied; its block stays for the appends.
  YPolygonEdgeArray& EmptyEdges() noexcept {
    edges_.Empty();
    return edges_;
  }
  // At least bytes of storage aligned for any scalar type, taken from operator new: the block of
  // the last call when it is large enough, otherwise a fresh one (nothing of the old one kept).
  // Throws std::bad_alloc with the old block kept.
  void* Block(size_t bytes);
  size_t BlockSize() const noexcept { return blockBytes_; }

 private:
  YPolygonEdgeArray edges_;
  void* block_ = nullptr;
  size_t blockBytes_ = 0;
};
