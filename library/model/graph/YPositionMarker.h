// YPositionMarker: a vertical mark at a position of the graph's own x axis (no scale of its own),
// such as the position mark of a harmonics generator's sample graph or the "Start" and "End" marks
// of an audio-level analysis. Its readout is the editor's x-value text.
//
//   YPositionMarker start;              // colour index 2
//   start.BindValue(&startSeconds);
//   start.SetName(YString("Start"));
//   start.labelSide = YGraphMarker::kLabelAfter;
//
// Threads: the GUI thread; the bound value is a relaxed atomic cell.
#pragma once

#include "model/graph/YRangedGraphObject.h"

class YPositionMarker : public YGraphMarker {
 public:
  YPositionMarker() noexcept : YGraphMarker(YKind::Vertical) { SetColorIndex(2); }
};
