/*
 * Draws the meter curves and the time cursor of a graph, clipped to the graph's rectangle. The
 * graph code reaches them through two constant painter tables, whose entries cast the general
 * object to its real type and call the matching paint function. Each function first leaves early
 * when nothing would be visible, then takes the object's colour and scales its alpha for each
 * pass.
 */
#include "gui/meters/YTimeGraphPainters.h"

#include <algorithm>
#include <cmath>

#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/graph/YGraphEditor.h"
#include "model/meters/YMeterGraphCurve.h"

namespace {

// Alphas this small would draw nothing: the pass is skipped.
constexpr float kLeastAlpha = 1e-10f;

// The cast is unchecked, so this table may be used only for YMeterGraphCurve objects.
void PaintCurveObject(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  PaintMeterGraphCurve(static_cast<YMeterGraphCurve&>(object), editor, drawer);
}

void PaintCursorObject(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  PaintTimeGraphCursor(static_cast<YTimeGraphCursor&>(object), editor, drawer);
}

}  // namespace

// Only the top byte changes: alpha 255 with factor 0.5 gives 127, as the fraction is cut off.
// Factors above 1 saturate at 255, while negative ones and NaN give 0.
YColor ScaleColorAlpha(YColor colour, float factor) noexcept {
  const double f = std::isnan(factor) ? 0.0 : factor;
  const auto alpha = static_cast<uint32_t>(std::clamp((colour >> 24) * f, 0.0, 255.0));
  return (colour & 0xFFFFFFu) | (alpha << 24);
}

// Fill, line and markers are painted in that order, so each lies on top of the one before.
void PaintMeterGraphCurve(YMeterGraphCurve& curve, YGraphEditor& editor, YDrawer& drawer) {
  const YRect graph = editor.GetGraphRect();
  if (Intersect(graph, drawer.GetClipRect()).IsEmpty()) return;
  YDrawerClipGuard clip(drawer, graph);
  if (clip.IsEmpty()) return;
  // Must run before the point lists are read, as it computes them for this rectangle; it comes
  // after the clip tests so that an unseen curve costs no computation.
  if (curve.ComputePoints(graph) == 0) return;
  const YColor colour = GetGraphObjectColor(curve, drawer);
  // The option alone isn't enough: without second points the curve is filled down to its baseline
  // instead of between two curves.
  const bool second = (curve.GetCurveOptions() & YMeterGraphCurve::kSecondCurve) != 0 && curve.GetSecondPoints().Count() > 0;
  YPointArray& points = curve.GetPoints();
  if (curve.GetFillAlpha() > kLeastAlpha) {
    const YColor fill = ScaleColorAlpha(colour, curve.GetFillAlpha());
    if (second) {
      drawer.PaintHorizontalIntervalGraph(points, curve.GetSecondPoints(), fill, kDrawAlphaBlend, YPoint{0, 0});
    } else {
      YGraphColors colours(fill, fill);
      drawer.PaintHorizontalGraph(points, curve.GetBaselineRow(), colours, kDrawAlphaBlend, YPoint{0, 0});
    }
  }
  if (curve.GetLineAlpha() > kLeastAlpha) {
    // A width of 1 or less stays one pixel at any scale; only wider lines are scaled.
    const int32_t width = curve.GetLineWidth() > 1 ? drawer.Scale(curve.GetLineWidth()) : 1;
    const YLineStyle pen{ScaleColorAlpha(colour, curve.GetLineAlpha()), width, kDrawAlphaBlend};
    drawer.PaintHorizontalPolyLine(points, pen, YPoint{0, 0});
    if (second) drawer.PaintHorizontalPolyLine(curve.GetSecondPoints(), pen, YPoint{0, 0});
  }
  if (curve.GetMarkerAlpha() > 0.0f && curve.GetMarkerSize() > 0) {
    const YColor mark = ScaleColorAlpha(colour, curve.GetMarkerAlpha());
    // Halving is done in integers, so a scaled size of 1 would give radius 0; the lower limit
    // keeps such markers visible.
    const int32_t radius = std::max(drawer.Scale(curve.GetMarkerSize()) / 2, 1);
    const YPointArray& markers = curve.GetMarkers();
    for (int32_t i = 0; i < markers.Count(); ++i) {
      const YPointF& p = markers.Items()[i];
      drawer.FillCircle(YPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)}, radius, mark, kDrawAlphaBlend);
    }
  }
}

void PaintTimeGraphCursor(YTimeGraphCursor& cursor, YGraphEditor& editor, YDrawer& drawer) {
  const YRect graph = editor.GetGraphRect();
  const YRect band = cursor.GetBand(graph, drawer.GetMetric(5));
  // The band can be empty, and then neither clip nor colour is needed.
  if (band.IsEmpty() || Intersect(band, drawer.GetClipRect()).IsEmpty()) return;
  YDrawerClipGuard clip(drawer, graph);
  if (clip.IsEmpty()) return;
  const YColor colour = GetGraphObjectColor(cursor, drawer);
  const YColor from = (colour & 0xFFFFFFu) | (YColor{YTimeGraphCursor::BandAlpha(static_cast<uint8_t>(colour >> 24))} << 24);
  // The far end keeps the same colour with alpha 0, so the band fades out without changing its
  // hue.
  drawer.FillRectangleGradient(band, from, colour & 0xFFFFFFu, 1, kDrawAlphaBlend);
}

// One table shared by all callers, built on first use, so the returned reference stays valid.
const YGraphObjectPainter& MeterGraphCurvePainter() noexcept {
  static const YGraphObjectPainter painter{&PaintCurveObject, nullptr, nullptr};
  return painter;
}

const YGraphObjectPainter& TimeGraphCursorPainter() noexcept {
  static const YGraphObjectPainter painter{&PaintCursorObject, nullptr, nullptr};
  return painter;
}
