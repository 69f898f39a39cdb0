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
// The same for ranges and zoom flags held outside a graph object (an equalizer's band list).
bool UpdateMapping(YGraphMapping& mapping, YGraphObject::YRange x, YGraphObject::YRange y, uint8_t flags,
                   const YGraphView& view) noexcept;

// The same for a meter series graph; returns the plot's bottom - top, its height in pixels.
int32_t UpdateMeterSeriesMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphView& view) noexcept;
int32_t UpdateMeterSeriesMapping(YGraphMapping& mapping, const YRangedGraphObject& object,
                                 const YGraphSurface& surface) noexcept;
