#include "model/graph/YFrequencyMarker.h"

#include <cmath>

bool YFrequencyMarker::MoveTo(double value) {
  if (value_ == nullptr || !std::isfinite(value)) return false;
  StoreRelaxed(*value_, value);
  valueChanged.ExecuteImmediately(YFrequencyMarkerArgs{this, value});
  return true;
}
