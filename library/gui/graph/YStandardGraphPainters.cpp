#include "gui/graph/YStandardGraphPainters.h"

#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YEqEditorGraphPainter.h"
#include "gui/graph/YGraphAreaSetPainter.h"
#include "model/equalizer/YEqEditorGraph.h"
#include "model/equalizer/YEqShapeGraph.h"
#include "model/graph/YFrequencyMarker.h"
#include "model/graph/YGraphArea.h"
#include "analysis/spectrum/YAnalyzerGraph.h"
#include "analysis/spectrum/YSonogram.h"
#include "gui/graph/YSonogramPicture.h"
#include "gui/graph/YSpectrumGraphPainter.h"
#include "gui/graph/YGraphMarkerPainter.h"
#include "gui/graph/YValueMarkerGraphPainter.h"
#include "gui/meters/YTimeGraphPainters.h"
#include "model/graph/YClampedPositionMarker.h"
#include "model/graph/YHorizontalValueMarker.h"
#include "model/graph/YLevelMarker.h"
#include "model/graph/YPositionMarker.h"
#include "model/graph/YValueMarkerGraph.h"
#include "model/meters/YMeterGraphCurve.h"

// One line per kind, kept in the order the kinds were added.
std::vector<YGraphPainterEntry> StandardGraphPainters() {
  std::vector<YGraphPainterEntry> entries;
  entries.push_back({typeid(YEqEditorGraph), &EqEditorGraphPainter()});
  entries.push_back({typeid(YEqShapeGraph), &EqShapeGraphPainter()});
  entries.push_back({typeid(YGraphAreaSet), &GraphAreaSetPainter()});
  entries.push_back({typeid(YFrequencyMarker), &GraphMarkerPainter()});
  entries.push_back({typeid(YSpectrumGraph), &YSpectrumGraphPainter::Entry()});
  entries.push_back({typeid(Sonogram), &YSonogramPicture::Entry()});
  entries.push_back({typeid(YPositionMarker), &GraphMarkerPainter()});
  entries.push_back({typeid(YClampedPositionMarker), &GraphMarkerPainter()});
  entries.push_back({typeid(YLevelMarker), &GraphMarkerPainter()});
  entries.push_back({typeid(YHorizontalValueMarker), &GraphMarkerPainter()});
  entries.push_back({typeid(YMeterGraphCurve), &MeterGraphCurvePainter()});
  entries.push_back({typeid(YTimeGraphCursor), &TimeGraphCursorPainter()});
  entries.push_back({typeid(YValueMarkerGraph), &ValueMarkerGraphPainter()});
  return entries;
}
