// YLevelMarker: a horizontal mark at a level in dB on a modulator's graph ("Level Min" and
// "Level Max" of a follower, "On" and "Off" of an envelope). The graph spans -80 dB at the bottom
// (0) to 0 dB at the top (1); its readout is the editor's y-value text.
//
//   YLevelMarker mark;                 // colour index 2, label at the line's left end
//   mark.BindValue(&levelDecibels);
//   mark.ValueToGraph(-40.0);          // 0.5
//   mark.GraphToValue(0.25);           // -60 dB
//
// Levels outside the span map outside 0..1; a drag keeps the mark inside the graph's range.
// Threads: the GUI thread; the bound value is a relaxed atomic cell.
#pragma once

#include "model/graph/YRangedGraphObject.h"

class YLevelMarker : public YGraphMarker {
 public:
  static constexpr double kSpanDecibels = 80.0;

  YLevelMarker() noexcept : YGraphMarker(YKind::Horizontal) { SetColorIndex(2); }

  [[nodiscard]] double ValueToGraph(double decibels) const override { return decibels * 0.0125 + 1.0; }
  [[nodiscard]] double GraphToValue(double position) const override { return position * kSpanDecibels - kSpanDecibels; }
};
