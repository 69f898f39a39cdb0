// YClampedPositionMarker: a vertical mark whose value is a position kept to 0.01 .. 1, the handle
// of one processor of a dynamics module on its transfer graph. It shows the processor's threshold,
// read and written in place in the variable it is bound to (the threshold parameter's setting
// value); a handle the user drags tells its owner through valueChanged, so the owner brings the
// move into effect as it would a change of the value. Both mappings between value and graph keep
// to 0.01 .. 1: a handle can neither be shown nor dragged outside it.
//
//   YClampedPositionMarker handle;
//   handle.BindValue(&threshold);
//   handle.valueChanged.AddCallback(&module, &Module::OnProcessorMoved);
//   handle.MoveTo(handle.GraphToValue(dragged));   // threshold = clamped position, then valueChanged
//
// Threads: the editor moves the handle on the GUI thread; the bound value is a relaxed atomic cell
// the audio thread may read meanwhile. The marker does not own the value.
#pragma once

#include "core/threads/YEvent.h"
#include "model/graph/YRangedGraphObject.h"

class YClampedPositionMarker;

struct YClampedPositionMarkerArgs {
  YClampedPositionMarker* marker;
  double value;  // the new threshold
};

class YClampedPositionMarker : public YGraphMarker {
 public:
  static constexpr double kMinimum = 0.01;
  static constexpr double kMaximum = 1.0;

  // Both clamp to kMinimum .. kMaximum; a non-finite input gives kMinimum.
  [[nodiscard]] double ValueToGraph(double value) const override;
  [[nodiscard]] double GraphToValue(double position) const override;

  // Fired after Changed by every write (MoveTo clamps first) with the value written.
  YEvent<YClampedPositionMarkerArgs> valueChanged;

 protected:
  [[nodiscard]] double LimitValue(double value) const override { return GraphToValue(value); }
  void OnMoved(double value) override { valueChanged.ExecuteImmediately(YClampedPositionMarkerArgs{this, value}); }
};
