// YGraphMapping: how a graph object's values lie on the editor's plot, and UpdateMapping, which
// brings it in line with the plot rectangle and the zoom. A value v is drawn at pixel
// (v + offset) x scale + origin on each axis; a pixel p maps back to (p - origin) x inverse scale
// - offset. Y grows downwards on screen, so its scale is negative and larger values lie higher.
//
//   YGraphMapping mapping;
//   UpdateMapping(mapping, object, surface);   // the editor's plot rectangle and zoom now
//   const double x = mapping.XToPixel(3.0);
//
// Threads: the GUI thread.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/image/YRect.h"
#include "model/graph/YGraphObject.h"
#include "model/graph/YGraphSurface.h"

class YRangedGraphObject;

struct YGraphMapping {
  YGraphObject::YRange xView{0.0, 1.0};
  YGraphObject::YRange yView{0.0, 1.0};
  double xOffset = 0.0;
  double xOrigin = 0.0;
  double xScale = 1.0;
  double xInverseScale = 1.0;
  double yOffset = 0.0;
  double yOrigin = 0.0;
  double yScale = -1.0;
  double yInverseScale = -1.0;
  double xRangeInverse = 1.0;
  double yRangeInverse = 1.0;

  double XToPixel(double v) const noexcept { return (v + xOffset) * xScale + xOrigin; }
  double YToPixel(double v) const noexcept { return (v + yOffset) * yScale + yOrigin; }
  double PixelToX(double p) const noexcept { return (p - xOrigin) * xInverseScale - xOffset; }
  double PixelToY(double p) const noexcept { return (p - yOrigin) * yInverseScale - yOffset; }
};

// The mapping of object's ranges onto view. x follows the zoom only with
// YGraphObject::kFollowsZoomX in the object's flags (the visible part starts at min + zoomXMin x
// width and spans (zoomXMax - zoomXMin) x width), y only with kFollowsZoomY. An empty or non-finite
// range, a rectangle of zero width or height or a zoom that leaves nothing visible would give
// infinite or undefined scales that reach the hit tests: then mapping keeps what it held and the
// answer is false.
bool UpdateMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphView& view) noexcept;
bool UpdateMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphSurface& surface) noexcept;
// The same for ranges and zoom flags held outside a graph object (an equalizer's band list); inline,
// below.
inline bool UpdateMapping(YGraphMapping& mapping, YGraphObject::YRange x, YGraphObject::YRange y, uint8_t flags,
                          const YGraphView& view) noexcept;

// The same for a meter series graph; returns the plot's bottom - top, its height in pixels.
int32_t UpdateMeterSeriesMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphView& view) noexcept;
int32_t UpdateMeterSeriesMapping(YGraphMapping& mapping, const YRangedGraphObject& object,
                                 const YGraphSurface& surface) noexcept;

namespace graph_mapping_detail {

// One axis: the offset (negated start), the scale and its inverse over pixels from origin to end.
struct AxisMapping {
  double offset;
  double scale;
  double inverse;
};

inline bool MapAxis(YGraphObject::YRange range, bool followsZoom, double zoomMin, double zoomMax, double pixels,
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

}  // namespace graph_mapping_detail

// Inline: every object runs it on every zoom step and layout, and as a call its ranges went in
// through registers, were spilled in 8-byte halves and read back in 16-byte loads that had to
// wait for both halves; here they come straight from the object.
inline bool UpdateMapping(YGraphMapping& mapping, YGraphObject::YRange x, YGraphObject::YRange y, uint8_t flags,
                          const YGraphView& view) noexcept {
  using graph_mapping_detail::AxisMapping;
  using graph_mapping_detail::MapAxis;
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
