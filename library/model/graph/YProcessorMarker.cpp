/*
 * Holds a threshold to its limits: MoveTo stores the clamped value before it calls the receivers,
 * and both axis mappings use the same clamp.
 */
#include "model/graph/YProcessorMarker.h"

#include <algorithm>
#include <cmath>

namespace {

double ClampThreshold(double value) {
  if (!std::isfinite(value)) return YProcessorMarker::kMinimum;
  return std::clamp(value, YProcessorMarker::kMinimum, YProcessorMarker::kMaximum);
}

}  // namespace

bool YProcessorMarker::MoveTo(double value) {
  // Non-finite input is refused here because ClampThreshold would turn it into 0.01 and overwrite
  // the threshold.
  if (value_ == nullptr || !std::isfinite(value)) return false;
  const double clamped = ClampThreshold(value);
  StoreRelaxed(*value_, clamped);
  valueChanged.ExecuteImmediately(YProcessorMarkerArgs{this, clamped});
  return true;
}

double YProcessorMarker::ValueToGraph(double value) const { return ClampThreshold(value); }

double YProcessorMarker::GraphToValue(double position) const { return ClampThreshold(position); }
