// The painting half of the marker lines (model/graph/YValueMarkerGraph.h): BeforePaint, then per
// marker inside the view's x range the marker line across the plot and its fading side lines.
//
//   PaintValueMarkerGraph(marker, editor, drawer);   // what the editor's painter table runs
//
// The colour is the object's (GetGraphObjectColor), drawn in AlphaBlend; the k-th side line takes
// the colour's alpha A as floor(A / (k + 1)) and is one pixel thick. GUI thread only.
#pragma once

class YDrawer;
class YGraphSurface;
class YValueMarkerGraph;
struct YGraphObjectPainter;

void PaintValueMarkerGraph(YValueMarkerGraph& marker, YGraphSurface& editor, YDrawer& drawer);

// The painter table's entry of YValueMarkerGraph: PaintValueMarkerGraph; input and cursors stay the
// marker's own.
[[nodiscard]] const YGraphObjectPainter& ValueMarkerGraphPainter() noexcept;
