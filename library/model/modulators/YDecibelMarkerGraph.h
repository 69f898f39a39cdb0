// YDecibelMarkerGraph: a horizontal mark of a modulator's detector graph ("Level Min" and
// "Level Max" of the follower, "On" and "Off" of the envelope) whose value is a level in dB. The
// graph spans -80 dB at the bottom (0) to 0 dB at the top (1):
//
//   YDecibelMarkerGraph mark;
//   mark.ValueToGraph(-40.0);   // 0.5
//   mark.GraphToValue(0.25);    // -60 dB
//
// Levels outside the span map outside 0..1; the editor keeps a dragged mark inside the graph.
#pragma once

#include "model/graph/YGraphObject.h"

class YDecibelMarkerGraph : public YGraphMarker {
 public:
  static constexpr double kSpanDecibels = 80.0;

  [[nodiscard]] double ValueToGraph(double decibels) const override { return decibels / kSpanDecibels + 1.0; }
  [[nodiscard]] double GraphToValue(double position) const override { return kSpanDecibels * position - kSpanDecibels; }
};
