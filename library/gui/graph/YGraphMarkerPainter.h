// The painting half of the draggable value marks (model/graph/YRangedGraphObject.h: YGraphMarker):
// the line across the plot, the readout while dragged and the name label, a box beside a vertical
// line and an arrow-ended plate on a horizontal one, its text in the contrast colour.
//
//   PaintVerticalMarker(mark, editor, drawer);        // what the editor's table does for a mark
//   const YRect label = mark.labelRect;               // where the next press hits the label
//
// The line is clipped to the plot rectangle (the drawer's clip is given back afterwards). The label
// rectangle is written at every paint and is empty after a paint without a label. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"

class YDrawer;
class YGraphMarker;
class YGraphSurface;
struct YGraphObjectPainter;

// Where a label of text size text goes beside lineRect (x0 = x1 = the line's column and the plot's
// top and bottom for a vertical line; the plot's left and right and y0 = y1 = the line's row for a
// horizontal one), at position (0 start, 1 end, between proportionally) and side (0 centred, -1
// left of / below, other values right of / above the line; a horizontal line with a side other than
// -1, 0 and 1 keeps its rows). A horizontal label's outline is written to polygon (emptied first;
// no points for a middle position with such a side).
[[nodiscard]] YRect ComputeMarkerLabel(YRect lineRect, bool vertical, double position, int8_t side, YSize text,
                                       YInlineAlignedArray<YPoint>& polygon);
// White on a dark fill, black on a light one ((R x 19595 + G x 38469 + B x 7471) >> 23), with the
// fill's alpha.
[[nodiscard]] YColor MarkerTextColor(YColor fill) noexcept;

// The name label beside lineRect (see ComputeMarkerLabel) in the mark's colour, stored in
// mark.labelRect; none, and an empty rectangle stored, without flag kShowsLabel or a name.
void PaintMarkerLabel(YGraphMarker& mark, YDrawer& drawer, YRect lineRect, bool vertical);
// The vertical line at the bound value from the plot's top to its bottom (one pixel, or Scale(3)
// with thickLine), the readout while dragged (with showReadout) and the label. Nothing while
// unbound or when the plot misses the clip.
void PaintVerticalMarker(YGraphMarker& mark, YGraphSurface& editor, YDrawer& drawer);
// The same across the plot at the bound value's row.
void PaintHorizontalMarker(YGraphMarker& mark, YGraphSurface& editor, YDrawer& drawer);
// The one of the two for the mark's kind.
void PaintGraphMarker(YGraphMarker& mark, YGraphSurface& editor, YDrawer& drawer);

// The painter table's entry of every mark kind: PaintGraphMarker; input and cursors stay the mark's.
[[nodiscard]] const YGraphObjectPainter& GraphMarkerPainter() noexcept;
