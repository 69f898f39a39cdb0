#include "model/graph/YGraphMapping.h"

#include <cmath>

#include "model/graph/YRangedGraphObject.h"

namespace {

// One axis: the offset (negated start), the scale and its inverse over pixels from origin to end.
struct AxisMapping {
  double offset;
  double scale;
  double inverse;
};

bool MapAxis(YGraphObject::YRange range, bool followsZoom, double zoomMin, double zoomMax, double pixels,
             AxisMapping& out) noexcept {
  const double width = range.max - range.min;
  double low = range.min;
  double end = 1.0;
  if (followsZoom) {
    low = range.min + zoomMin * width;
    end = zoomMax;
  }
  const double visible = end * width + (range.min - low);
  const double scale = pixels / visible;
  const double inverse = visible / pixels;
  if (!std::isfinite(scale) || !std::isfinite(inverse) || scale == 0.0 || !std::isfinite(low)) return false;
  out = {-low, scale, inverse};
  return true;
}

}  // namespace

bool UpdateMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphView& view) noexcept {
  return UpdateMapping(mapping, object.GetXRange(), object.GetYRange(), object.GetFlags(), view);
}

bool UpdateMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphSurface& surface) noexcept {
  return UpdateMapping(mapping, object, surface.GetView());
}

bool UpdateMapping(YGraphMapping& mapping, YGraphObject::YRange x, YGraphObject::YRange y, uint8_t flags,
                   const YGraphView& view) noexcept {
  const double xWidth = x.max - x.min;
  const double yHeight = y.max - y.min;
  // Each reciprocal once: it is kept below, and an empty or non-finite span makes it infinite,
  // NaN or 0.
  const double xRangeInverse = 1.0 / xWidth;
  const double yRangeInverse = 1.0 / yHeight;
  if (!std::isfinite(xRangeInverse) || !std::isfinite(yRangeInverse) || xRangeInverse == 0.0 || yRangeInverse == 0.0)
    return false;
  AxisMapping ax{};
  AxisMapping ay{};
  const double pixelsX = static_cast<double>(view.plot.right) - view.plot.left;
  const double pixelsY = static_cast<double>(view.plot.top) - view.plot.bottom;
  if (!MapAxis(x, (flags & YGraphObject::kFollowsZoomX) != 0, view.zoomXMin, view.zoomXMax, pixelsX, ax)) return false;
  if (!MapAxis(y, (flags & YGraphObject::kFollowsZoomY) != 0, view.zoomYMin, view.zoomYMax, pixelsY, ay)) return false;
  mapping.xView = x;
  mapping.yView = y;
  mapping.xOffset = ax.offset;
  mapping.xOrigin = view.plot.left;
  mapping.xScale = ax.scale;
  mapping.xInverseScale = ax.inverse;
  mapping.yOffset = ay.offset;
  mapping.yOrigin = view.plot.bottom;
  mapping.yScale = ay.scale;
  mapping.yInverseScale = ay.inverse;
  mapping.xRangeInverse = xRangeInverse;
  mapping.yRangeInverse = yRangeInverse;
  return true;
}

int32_t UpdateMeterSeriesMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphView& view) noexcept {
  UpdateMapping(mapping, object, view);
  return view.plot.bottom - view.plot.top;
}

int32_t UpdateMeterSeriesMapping(YGraphMapping& mapping, const YRangedGraphObject& object,
                                 const YGraphSurface& surface) noexcept {
  return UpdateMeterSeriesMapping(mapping, object, surface.GetView());
}
