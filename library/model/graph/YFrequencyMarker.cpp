/*
 * Places log10 frequencies linearly on graph positions 0 to 1 and back, converting to hertz only
 * for text.
 */
#include "model/graph/YFrequencyMarker.h"

#include <algorithm>
#include <cmath>

#include "core/text/YValueText.h"

double YFrequencyMarker::ValueToGraph(double value) const {
  // NaN would pass through std::clamp unchanged, so it is sent to the low end.
  if (std::isnan(value)) return 0.0;
  // 1 kHz is value 3, so it lies at (3 - 1.301) / 3, about 0.566.
  return std::clamp((value - kLowestValue) / (kHighestValue - kLowestValue), 0.0, 1.0);
}

double YFrequencyMarker::GraphToValue(double position) const {
  if (std::isnan(position)) position = 0.0;
  return kLowestValue + std::clamp(position, 0.0, 1.0) * (kHighestValue - kLowestValue);
}

YString YFrequencyMarker::FormatValue(const YGraphValueFormatter&, double value) const { return ValueText(value); }

YString YFrequencyMarker::GetValueText(const YGraphSurface&, double value) const { return ValueText(value); }

YString YFrequencyMarker::ValueText(double value) { return FormatFrequency(std::pow(10.0, value)); }

