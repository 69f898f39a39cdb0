/*
 * Uses one clamp for both directions, so the mapping is the identity inside the range.
 */
#include "model/graph/YClampedPositionMarker.h"

#include <algorithm>
#include <cmath>

namespace {

double ClampPosition(double value) {
  // Tested first because std::clamp would let NaN through and send +infinity to the maximum.
  if (!std::isfinite(value)) return YClampedPositionMarker::kMinimum;
  return std::clamp(value, YClampedPositionMarker::kMinimum, YClampedPositionMarker::kMaximum);
}

}  // namespace

double YClampedPositionMarker::ValueToGraph(double value) const { return ClampPosition(value); }

double YClampedPositionMarker::GraphToValue(double position) const { return ClampPosition(position); }
