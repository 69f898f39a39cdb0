/*
 * Paints vertical marker lines across a graph's plot, each with optional side lines that fade with
 * distance. The editor reaches the paint function through the table at the end, whose entry casts
 * the generic object back to its marker type. The paint maps each marker position from the zoomed
 * x range to a pixel column, then draws in whole or fractional pixels as the marker asks.
 */
#include "gui/graph/YValueMarkerGraphPainter.h"

#include <cmath>
#include <cstdint>

#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/graph/YGraphEditor.h"
#include "model/graph/YGraphSurface.h"
#include "model/graph/YValueMarkerGraph.h"

namespace {

YColor SideLineColour(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | (alpha << 24); }

// The cast is unchecked, so this entry may only serve objects that really are YValueMarkerGraph.
void PaintValueMarkerEntry(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  PaintValueMarkerGraph(static_cast<YValueMarkerGraph&>(object), editor, drawer);
}

}  // namespace

void PaintValueMarkerGraph(YValueMarkerGraph& marker, YGraphSurface& editor, YDrawer& drawer) {
  // Runs before colour, view, widths and count are read, so what a handler changes on the marker
  // shows in this same paint. It also runs when the x range turns out empty.
  marker.BeforePaint.ExecuteImmediately({nullptr, &marker, 0});
  const YColor colour = GetGraphObjectColor(marker, drawer);
  const uint32_t alpha = colour >> 24;
  const YGraphView view = editor.GetView();
  const YRect& plot = view.plot;
  const double minX = view.zoomXMin;
  const double maxX = view.zoomXMax;
  // Written negated so that a NaN bound returns too; an equal pair would divide by zero below.
  if (!(maxX > minX)) return;
  const int32_t thickness = marker.UsesScaledWidth() ? drawer.Scale(3) : 1;
  // A plot from 100 to 500 showing 0 to 10 gives 40 pixels per unit, so position 2.5 lands at x =
  // 200.
  const double pixelsPerUnit = (static_cast<double>(plot.right) - plot.left) * (1.0 / (maxX - minX));
  const int32_t left = marker.GetLeftWidth();
  const int32_t right = marker.GetRightWidth();
  const int32_t count = marker.GetMarkerCount();
  for (int32_t i = 0; i < count; ++i) {
    const double p = marker.GetMarkerPosition(i);
    if (!(p >= minX && p <= maxX)) continue;  // a NaN is outside as well
    const double x = plot.left + (p - minX) * pixelsPerUnit;
    const YLineStyle pen{colour, thickness, kDrawAlphaBlend};
    if (marker.UsesWholePixels()) {
      const int32_t xi = static_cast<int32_t>(std::lround(x));
      drawer.Line({xi, plot.top}, {xi, plot.bottom}, pen);
      // The width counts the marker line itself: 3 draws two side lines, 1 or less none. With
      // alpha 255 they get 127 and 85.
      for (int32_t k = 1; k < left; ++k) {
        const YLineStyle side{SideLineColour(colour, alpha / static_cast<uint32_t>(k + 1)), 1, kDrawAlphaBlend};
        drawer.Line({xi - k, plot.top}, {xi - k, plot.bottom}, side);
      }
      for (int32_t k = 1; k < right; ++k) {
        const YLineStyle side{SideLineColour(colour, alpha / static_cast<uint32_t>(k + 1)), 1, kDrawAlphaBlend};
        drawer.Line({xi + k, plot.top}, {xi + k, plot.bottom}, side);
      }
    } else {
      // Here x keeps its fraction, and the side lines lie whole pixels away from it.
      const double top = plot.top;
      const double bottom = plot.bottom;
      drawer.LineToF(YPointF{x, top}, YPointF{x, bottom}, pen);
      for (int32_t k = 1; k < left; ++k) {
        const YLineStyle side{SideLineColour(colour, alpha / static_cast<uint32_t>(k + 1)), 1, kDrawAlphaBlend};
        drawer.LineToF(YPointF{x - k, top}, YPointF{x - k, bottom}, side);
      }
      for (int32_t k = 1; k < right; ++k) {
        const YLineStyle side{SideLineColour(colour, alpha / static_cast<uint32_t>(k + 1)), 1, kDrawAlphaBlend};
        drawer.LineToF(YPointF{x + k, top}, YPointF{x + k, bottom}, side);
      }
    }
  }
}

const YGraphObjectPainter& ValueMarkerGraphPainter() noexcept {
  static const YGraphObjectPainter painter{&PaintValueMarkerEntry, nullptr, nullptr};
  return painter;
}
