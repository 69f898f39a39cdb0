// YProcessorMarker: the handle of one processor of a dynamics module on its transfer graph. It
// shows the processor's threshold, read and written in place in the variable it is bound to (the
// threshold parameter's setting value), and a handle the user drags tells its owner through
// valueChanged, so the owner can bring the move into effect as it would a change of the value.
// Both mappings between value and graph keep to the threshold's range 0.01 .. 1: a handle can
// neither be shown nor dragged outside it.
//
//   YProcessorMarker handle;
//   handle.BindValue(&threshold);
//   handle.valueChanged.AddCallback(&module, &Module::OnProcessorMoved);
//   handle.MoveTo(handle.GraphToValue(dragged));   // threshold = clamped position, then valueChanged
//
// Threads: the editor moves the handle on the GUI thread; the bound value is a relaxed atomic cell
// the audio thread may read meanwhile. The marker does not own the value.
#pragma once

#include "core/threads/YEvent.h"
#include "core/threads/YRelaxedCell.h"
#include "model/graph/YRangedGraphObject.h"

class YProcessorMarker;

struct YProcessorMarkerArgs {
  YProcessorMarker* marker;
  double value;  // the new threshold
};

class YProcessorMarker : public YGraphMarker {
 public:
  static constexpr double kMinimum = 0.01;
  static constexpr double kMaximum = 1.0;

  void BindValue(double* value) noexcept { value_ = value; }
  [[nodiscard]] double* GetBoundValue() const noexcept { return value_; }
  [[nodiscard]] bool HasValue() const noexcept { return value_ != nullptr; }
  // The threshold; 0 while unbound.
  [[nodiscard]] double GetValue() const noexcept { return value_ != nullptr ? LoadRelaxed(*value_) : 0.0; }
  // Writes value, clamped to kMinimum .. kMaximum, and calls the valueChanged receivers with it;
  // false (nothing happens) while unbound or for a non-finite value.
  bool MoveTo(double value);

  // Both clamp to kMinimum .. kMaximum; a non-finite input gives kMinimum.
  [[nodiscard]] double ValueToGraph(double value) const override;
  [[nodiscard]] double GraphToValue(double position) const override;

  YEvent<YProcessorMarkerArgs> valueChanged;

 private:
  double* value_ = nullptr;
};
