// The painting half of the equalizer graph's named frequency areas behind the curve
// (YGraphAreaSet): LayoutGraphAreas (model/graph) places them, this only draws. The editor finds it
// through StandardGraphPainters().
//
//   editor.AddGraphObject(eq.areaGraph, YGraphRangeSource::Editor);   // rows from its MaximizeRows, InvertRows, Alpha
//
// GUI thread only.
#pragma once

class YDrawer;
class YGraphAreaSet;
class YGraphEditor;
struct YGraphObjectPainter;

// Under the set's Lock, clipped to the editor's graph rectangle: every enabled area filled in its
// colour, outlined and named in its contrast colour (font 3), in list order.
void PaintGraphAreaSet(YGraphAreaSet& areas, YGraphEditor& editor, YDrawer& drawer);
const YGraphObjectPainter& GraphAreaSetPainter();
