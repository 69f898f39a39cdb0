// The equalizer editor's painting halves: the band points with their handles, guides and rings
// (YEqEditorGraph) and the response curves (YEqShapeGraph). Both equalizer instances paint through
// this code; the model halves (model/equalizer) give every length, colour and place, the painters
// only draw them. The editor finds them through StandardGraphPainters().
//
//   editor.AddGraphObject(eq.shapeGraphs[0], YGraphRangeSource::Editor);
//   editor.AddGraphObject(eq.editorGraph, YGraphRangeSource::Object);
//   editor.Invalidate();                               // points and curve at the next paint
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YAlphaMask.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "model/equalizer/YEqEditorGraph.h"

class YDrawer;
class YEqShapeGraph;
class YGraphEditor;
struct YGraphObjectPainter;

// The points, handles, guides, rings and selection rectangle of graph, in draw mode 1 over the
// editor's graph rectangle; nothing without bands. The drawer's clip is restored on every way out.
void PaintEqEditorGraph(YEqEditorGraph& graph, YGraphEditor& editor, YDrawer& drawer);
// A band's guide lines, one pixel thick, from point to the edges of rect that DisplayFlags asks
// for: in guideColour while points are shown, else in bandColour.
void PaintEqEditorGuides(const YEqEditorGraph& graph, YDrawer& drawer, const YRect& rect, YPoint point,
                         YColor guideColour, YColor bandColour);
// Makes mask the ring between radius inner and outer (size 2 outer + 1 square, centred) unless it
// has that width already; true when it was rebuilt.
bool UpdateRingMask(YAlphaMask& mask, int32_t outer, int32_t inner);

// The response of graph's equalizer over the editor's plot: the area between the curve and the
// baseline filled, then the curve stroked anti-aliased. Nothing, not even a synchronisation, when
// the plot lies outside the drawer's clip.
void PaintEqShapeGraph(YEqShapeGraph& graph, YGraphEditor& editor, YDrawer& drawer);

// The painter-table entries of the two kinds.
const YGraphObjectPainter& EqEditorGraphPainter();
const YGraphObjectPainter& EqShapeGraphPainter();
