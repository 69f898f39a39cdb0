#include "model/graph/YRangedGraphObject.h"

#include "model/graph/YGraphSurface.h"

// Out of line, so that const objects (a marker kept for its scale alone) can be made.
YRangedGraphObject::YRangedGraphObject() = default;

void YRangedGraphObject::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = xRange_.min;
  maxX = xRange_.max;
  minY = yRange_.min;
  maxY = yRange_.max;
}

void YRangedGraphObject::ViewChanged(YGraphSurface& editor) {
  // Straight to the ranges' form: this runs for every object on every zoom step and layout.
  UpdateMapping(mapping, xRange_, yRange_, GetFlags(), editor.GetView());
}

YString YGraphMarker::FormatValue(const YGraphValueFormatter& formatter, double value) const {
  if (formatter.format == nullptr) return YString();
  return formatter.format(value, formatter.context);
}
