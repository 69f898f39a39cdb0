#include "gui/drawers/shapes/YPolygonFillScratch.h"

#include <new>

YPolygonFillScratch::~YPolygonFillScratch() { ::operator delete(block_); }

void* YPolygonFillScratch::Block(size_t bytes) {
  if (bytes <= blockBytes_) return block_;
  // Twice the old size at least, so an outline that grows a little at each paint settles quickly.
  const size_t grown = blockBytes_ > bytes / 2 ? 2 * blockBytes_ : bytes;
  void* const fresh = ::operator new(grown);
  ::operator delete(block_);
  block_ = fresh;
  blockBytes_ = grown;
  return block_;
}
