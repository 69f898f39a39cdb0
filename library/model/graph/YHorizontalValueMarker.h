// YHorizontalValueMarker: a horizontal mark at a value of the graph's own y axis (no scale of its
// own), such as the marks of the meters panel. Its readout is the editor's y-value text.
//
//   YHorizontalValueMarker mark;
//   mark.BindValue(&threshold);
//   mark.SetRanges({0.0, 1.0}, {-60.0, 0.0});
//
// Threads: the GUI thread; the bound value is a relaxed atomic cell.
#pragma once

#include "model/graph/YRangedGraphObject.h"

class YHorizontalValueMarker : public YGraphMarker {
 public:
  YHorizontalValueMarker() noexcept : YGraphMarker(YKind::Horizontal) {}
};
