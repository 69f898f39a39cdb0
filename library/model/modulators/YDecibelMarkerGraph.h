// YDecibelMarkerGraph: a horizontal mark of a modulator's detector graph ("Level Min" and
// "Level Max" of the follower, "On" and "Off" of the envelope) whose value is a level in dB. The
// graph spans -80 dB at the bottom (0) to 0 dB at the top (1):
//
//   YDecibelMarkerGraph mark;
//   mark.ValueToGraph(-40.0);   // 0.5
//   mark.GraphToValue(0.25);    // -60 dB
//
// Levels outside the span map outside 0..1; the editor keeps a dragged mark inside the graph.
// The mark does not own the level it is bound to; the owner keeps it alive as long as the mark.
#pragma once

#include "model/graph/YRangedGraphObject.h"

class YDecibelMarkerGraph : public YGraphMarker {
 public:
  static constexpr double kSpanDecibels = 80.0;

  [[nodiscard]] double ValueToGraph(double decibels) const override { return decibels / kSpanDecibels + 1.0; }
  [[nodiscard]] double GraphToValue(double position) const override { return kSpanDecibels * position - kSpanDecibels; }

  // The level the mark shows, read in place from the owner's variable (a level parameter's bound
  // value), so that the mark follows the parameter without a copy; 0 dB while unbound.
  void BindValue(const double* value) noexcept { value_ = value; }
  [[nodiscard]] const double* GetBoundValue() const noexcept { return value_; }
  [[nodiscard]] double GetValue() const noexcept { return value_ != nullptr ? LoadRelaxed(*value_) : 0.0; }

 private:
  const double* value_ = nullptr;
};
