/*
 * Adapts graph objects and surfaces to the inline UpdateMapping over plain ranges, which does the
 * arithmetic for every overload here.
 */
#include "model/graph/YGraphMapping.h"

#include "model/graph/YRangedGraphObject.h"

bool UpdateMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphView& view) noexcept {
  return UpdateMapping(mapping, object.GetXRange(), object.GetYRange(), object.GetFlags(), view);
}

bool UpdateMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphSurface& surface) noexcept {
  return UpdateMapping(mapping, object, surface.GetView());
}

int32_t UpdateMeterSeriesMapping(YGraphMapping& mapping, const YRangedGraphObject& object, const YGraphView& view) noexcept {
  // The answer is dropped: on failure the mapping keeps its earlier contents while the height
  // still comes from the new view.
  UpdateMapping(mapping, object, view);
  return view.plot.bottom - view.plot.top;
}

int32_t UpdateMeterSeriesMapping(YGraphMapping& mapping, const YRangedGraphObject& object,
                                 const YGraphSurface& surface) noexcept {
  return UpdateMeterSeriesMapping(mapping, object, surface.GetView());
}
