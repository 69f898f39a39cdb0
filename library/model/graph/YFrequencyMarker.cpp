#include "model/graph/YFrequencyMarker.h"

#include <algorithm>
#include <cmath>

#include "core/text/YValueText.h"

bool YFrequencyMarker::MoveTo(double value) {
  if (value_ == nullptr || !std::isfinite(value)) return false;
  StoreRelaxed(*value_, value);
  valueChanged.ExecuteImmediately(YFrequencyMarkerArgs{this, value});
  return true;
}

double YFrequencyMarker::ValueToGraph(double value) const {
  if (std::isnan(value)) return 0.0;
  return std::clamp((value - kLowestValue) / (kHighestValue - kLowestValue), 0.0, 1.0);
}

double YFrequencyMarker::GraphToValue(double position) const {
  if (std::isnan(position)) position = 0.0;
  return kLowestValue + std::clamp(position, 0.0, 1.0) * (kHighestValue - kLowestValue);
}

YString YFrequencyMarker::FormatValue(const YGraphValueFormatter&, double value) const {
  return FormatFrequency(std::pow(10.0, value));
}
