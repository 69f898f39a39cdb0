/*
 * Draws graph markers: a straight line across the plot at the marker's position and, if wanted, a
 * plate with its name. The public paint functions and the painter table all lead to PaintLine,
 * which draws the line, sets the readout during a drag and passes a one-pixel line rectangle to
 * PaintMarkerLabel. That asks ComputeMarkerLabel for the plate's geometry, fills it and keeps the
 * rectangle in the marker's labelRect, where {0, 0, -1, -1} stands for no plate.
 */
#include "gui/graph/YGraphMarkerPainter.h"

#include <cmath>

#include "core/font/YFont.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/graph/YGraphEditor.h"
#include "model/graph/YRangedGraphObject.h"

namespace {

constexpr uint8_t kLabelTextFlags = 0x19;  // centred both ways, one line

// rint with halves to even, as an int of the pixel range.
int32_t RoundPixel(double v) noexcept {
  // A NaN passes both comparisons and would reach the cast, so callers make sure the value is
  // finite first.
  const double r = std::nearbyint(v);
  return static_cast<int32_t>(r < -1e9 ? -1e9 : r > 1e9 ? 1e9 : r);
}

void Add(YInlineAlignedArray<YPoint>& points, int32_t x, int32_t y) { points.Add(YPoint{x, y}); }

// The plate on a horizontal line: its ends by position and the outline by side.
void HorizontalLabel(YRect& r, double position, int8_t side, YSize text, YInlineAlignedArray<YPoint>& polygon) {
  // The rectangle comes in as the line itself, top equal to bottom. Side -1 hangs the plate below
  // the line, 1 stands it on top, and 0 centres it.
  const int32_t y = r.top;
  if (side == -1) {
    r.bottom = y + text.height + 2;
  } else if (side == 0) {
    r.top = y - (text.height + 2) / 2;
    r.bottom = r.top + text.height + 1;
  } else if (side == 1) {
    r.top = y - (text.height + 2);
  }
  // The slanted ends reach out by half the plate's height. They belong to the polygon only; the
  // rectangle covers the text part.
  const int32_t half = (r.bottom - r.top + 1) / 2;
  const int32_t mid = (r.top + r.bottom) / 2;
  if (position == 0.0) {
    r.right = r.left + text.width + 7;
    Add(polygon, r.left, r.top);
    Add(polygon, r.left, r.bottom);
    if (side == -1) {
      Add(polygon, r.right, r.bottom);
      Add(polygon, r.right + half, r.top);
    } else if (side == 1) {
      Add(polygon, r.right + half, r.bottom);
      Add(polygon, r.right, r.top);
    } else {
      Add(polygon, r.right, r.bottom);
      Add(polygon, r.right + half, mid);
      Add(polygon, r.right, r.top);
    }
  } else if (position == 1.0) {
    r.left = r.right - text.width - 7;
    Add(polygon, r.right, r.top);
    Add(polygon, r.right, r.bottom);
    if (side == -1) {
      Add(polygon, r.left, r.bottom);
      Add(polygon, r.left - half, r.top);
    } else if (side == 1) {
      Add(polygon, r.left - half, r.bottom);
      Add(polygon, r.left, r.top);
    } else {
      Add(polygon, r.left, r.bottom);
      Add(polygon, r.left - half, mid);
      Add(polygon, r.left, r.top);
    }
  } else {
    // Centres the plate at a fraction of the line. On a line from 0 to 399, a text 40 wide at
    // position 0.5 gives left = 0 - 24 + 200 = 176 and right = 224. The old right edge is needed
    // here, so it is replaced afterwards.
    r.left = r.left - (text.width + 8) / 2 + RoundPixel(position * (static_cast<double>(r.right) - r.left + 1));
    r.right = r.left + text.width + 8;
    if (side == -1) {
      Add(polygon, r.left, r.bottom);
      Add(polygon, r.right, r.bottom);
      Add(polygon, r.right + half, r.top);
      Add(polygon, r.left - half, r.top);
    } else if (side == 0) {
      Add(polygon, r.left, r.bottom);
      Add(polygon, r.right, r.bottom);
      Add(polygon, r.right + half, mid);
      Add(polygon, r.right, r.top);
      Add(polygon, r.left, r.top);
      Add(polygon, r.left - half, mid);
    } else if (side == 1) {
      Add(polygon, r.left, r.top);
      Add(polygon, r.right, r.top);
      Add(polygon, r.right + half, r.bottom);
      Add(polygon, r.left - half, r.bottom);
    }
  }
}

// The plate's corners stay far inside the int range whatever the text and plot.
bool SaneGeometry(const YRect& line, YSize text) noexcept {
  auto sane = [](int64_t v) { return v > -0x20000000 && v < 0x20000000; };
  return sane(line.left) && sane(line.right) && sane(line.top) && sane(line.bottom) && sane(text.width) &&
         sane(text.height) && text.width >= 0 && text.height >= 0;
}

YGraphEditor* AsEditor(YGraphSurface& surface) noexcept { return dynamic_cast<YGraphEditor*>(&surface); }

void PaintLine(YGraphMarker& mark, YGraphSurface& editor, YDrawer& drawer, bool vertical) {
  if (!mark.HasValue()) return;
  const YRect plot = editor.GetView().plot;
  // Stays in force to the end of the function, so the name plate is cut to the plot as well.
  YDrawerClipGuard clip(drawer, plot);
  if (clip.IsEmpty()) return;
  const YColor colour = GetGraphObjectColor(mark, drawer);
  const double at = mark.LinePosition();
  const YLineStyle pen{colour, mark.thickLine ? drawer.Scale(3) : 1, kDrawAlphaBlend};
  // Checked before the position is rounded to a pixel; a position that fails gets neither line nor
  // plate, but a drag still shows its readout.
  const bool finite = std::isfinite(at) && std::fabs(at) < 1e9;
  if (finite) {
    if (vertical)
      drawer.LineToF(YPointF{at, static_cast<double>(plot.top)}, YPointF{at, static_cast<double>(plot.bottom)}, pen);
    else
      drawer.LineToF(YPointF{static_cast<double>(plot.left), at}, YPointF{static_cast<double>(plot.right), at}, pen);
  }
  if (mark.IsDragging() && mark.showReadout) {
    const YString text = mark.GetValueText(editor, mark.GetValue());
    // A graph editor takes the text with a colour, and alpha 0 leaves the choice to its
    // DrawReadout; other surfaces take the value instead.
    if (YGraphEditor* graph = AsEditor(editor))
      graph->SetReadout(text, YColor{0});
    else
      editor.SetReadout(text, mark.GetValue());
  }
  if (!finite) {
    mark.labelRect = {0, 0, -1, -1};
    return;
  }
  const int32_t p = RoundPixel(at);
  PaintMarkerLabel(mark, drawer, vertical ? YRect{p, plot.top, p, plot.bottom} : YRect{plot.left, p, plot.right, p},
                   vertical);
}

// The cast is unchecked, so this painter may only be registered for objects that are
// YGraphMarkers.
void PaintEntry(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  PaintGraphMarker(static_cast<YGraphMarker&>(object), editor, drawer);
}

}  // namespace

// Grows a line's rectangle into its name plate. The polygon is filled for horizontal lines only;
// for vertical ones it stays empty and the rectangle is the plate.
YRect ComputeMarkerLabel(YRect r, bool vertical, double position, int8_t side, YSize text,
                         YInlineAlignedArray<YPoint>& polygon) {
  polygon.SetCount(0);
  if (!SaneGeometry(r, text)) return {0, 0, -1, -1};
  if (!std::isfinite(position)) position = 0.0;
  // Positions outside 0 to 1 are allowed and put the plate beyond the line's ends, up to four line
  // lengths.
  position = std::fmin(std::fmax(position, -4.0), 4.0);
  if (!vertical) {
    HorizontalLabel(r, position, side, text, polygon);
    return r;
  }
  const int32_t x = r.left;
  if (side == 0) {
    r.left = x - (text.width + 2) / 2;
    r.right = r.left + text.width + 1;
  } else if (side == -1) {
    r.left = x - (text.width + 2);
  } else {
    r.right = x + text.width + 2;
  }
  if (position == 0.0) {
    r.bottom = r.top + text.height + 7;
  } else if (position == 1.0) {
    r.top = r.bottom - text.height - 7;
  } else {
    // On a line from 0 to 299, a text 12 high at 0.5 gives top = 150 - 10 = 140 and bottom = 159.
    r.top = r.top + RoundPixel(position * (static_cast<double>(r.bottom) - r.top + 1)) - (text.height + 8) / 2;
    r.bottom = r.top + text.height + 7;
  }
  return r;
}

YColor MarkerTextColor(YColor fill) noexcept {
  const uint32_t r = (fill >> 16) & 0xFF;
  const uint32_t g = (fill >> 8) & 0xFF;
  const uint32_t b = fill & 0xFF;
  // The shift by 23 leaves 1 from half brightness on. Grey 128 just misses it, as the weights add
  // up to 65535, and gets white text; grey 129 gets black.
  const bool light = ((r * 19595 + g * 38469 + b * 7471) >> 23) != 0;
  return (fill & 0xFF000000u) | (light ? 0x000000u : 0xFFFFFFu);
}

void PaintMarkerLabel(YGraphMarker& mark, YDrawer& drawer, YRect lineRect, bool vertical) {
  // Emptied first, so that each early return below leaves no plate recorded.
  mark.labelRect = {0, 0, -1, -1};
  if ((mark.GetFlags() & YGraphMarker::kShowsLabel) == 0 || mark.GetName().IsEmpty()) return;
  const YFont* font = drawer.GetFont(-1);
  const YColor fill = GetGraphObjectColor(mark, drawer);
  const YSize text = font != nullptr ? font->MeasureText(mark.GetName()) : YSize{0, 0};
  YInlineAlignedArray<YPoint> polygon;
  YRect label = ComputeMarkerLabel(lineRect, vertical, mark.labelPosition, mark.labelSide, text, polygon);
  if (label.IsEmpty()) return;
  // The filled area is 2 pixels wider and 1 pixel higher on each side than the rectangle kept in
  // labelRect.
  if (vertical)
    drawer.FillRectangle({label.left - 2, label.top - 1, label.right + 2, label.bottom + 1}, fill, kDrawAlphaBlend);
  else if (polygon.Count() > 0)
    drawer.FillPolygon(polygon, fill, kDrawAlphaBlend, YPoint{0, 0});
  mark.labelRect = label;
  YDrawer::AlignedTextOut(drawer, font, label, mark.GetName(), kLabelTextFlags, MarkerTextColor(fill), kDrawAlphaBlend);
}

void PaintVerticalMarker(YGraphMarker& mark, YGraphSurface& editor, YDrawer& drawer) { PaintLine(mark, editor, drawer, true); }

void PaintHorizontalMarker(YGraphMarker& mark, YGraphSurface& editor, YDrawer& drawer) {
  PaintLine(mark, editor, drawer, false);
}

void PaintGraphMarker(YGraphMarker& mark, YGraphSurface& editor, YDrawer& drawer) {
  PaintLine(mark, editor, drawer, mark.IsVertical());
}

const YGraphObjectPainter& GraphMarkerPainter() noexcept {
  // Built at the first call and shared afterwards, so the returned reference stays valid.
  static const YGraphObjectPainter painter{&PaintEntry, nullptr, nullptr};
  return painter;
}
