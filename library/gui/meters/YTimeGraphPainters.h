// The time graph's painters: a meters panel's curves (YMeterGraphCurve) and the static graph's
// write cursor (YTimeGraphCursor), both model objects drawn here through the graph editor's
// painter table (gui/graph/YStandardGraphPainters.cpp lists them).
//
//   series.AttachToGraph(*timeGraph);   // painted by PaintMeterGraphCurve from then on
//   timeGraph->AddGraphObject(panel.GetTimeGraphCursor(), YGraphRangeSource::Editor);
//
// Both paint inside the editor's graph area only and give the drawer's clip back on every way
// out. GUI thread.
#pragma once

#include "core/system/YColorConversion.h"

class YDrawer;
class YGraphEditor;
class YMeterGraphCurve;
class YTimeGraphCursor;
struct YGraphObjectPainter;

// The curve's points (YMeterGraphCurve::ComputePoints) in its colour (its own while that has an
// alpha, else the style colour of its number; alpha 1 ... 255): the area down to the baseline row,
// or between the two curves, at the fill alpha; the line at the line alpha, the line width scaled
// when above 1; a disc of the scaled marker size at every marker. Nothing without values.
void PaintMeterGraphCurve(YMeterGraphCurve& curve, YGraphEditor& editor, YDrawer& drawer);
// A band over the graph area's height from the cursor column minus the drawer's metric 5 up to
// the column, a left-to-right gradient from the colour at BandAlpha of its alpha to transparent.
void PaintTimeGraphCursor(YTimeGraphCursor& cursor, YGraphEditor& editor, YDrawer& drawer);
// The colour with its alpha multiplied by factor (clamped to 0 ... 255; NaN gives 0).
[[nodiscard]] YColor ScaleColorAlpha(YColor colour, float factor) noexcept;

[[nodiscard]] const YGraphObjectPainter& MeterGraphCurvePainter() noexcept;
[[nodiscard]] const YGraphObjectPainter& TimeGraphCursorPainter() noexcept;
