// YSpectrumGraphPainter: how a graph editor paints an analyzer's spectrum graph (YSpectrumGraph,
// analysis/spectrum/YAnalyzerGraph.h): the prepared display spectrum as a curve (an area down to the
// base line and a line over it) or, for "ViewType" 1 and 2, as 30 or 10 bars; labels with frequency
// and note at the four strongest peaks; and strips of level colours stacked from the bottom of the
// plot. The graph editor finds it in its painter table by the graph's type.
//
//   analyzer.UpdateViews();                     // fills each shown graph's work array
//   editor.PaintContent(drawer);                // reaches YSpectrumGraphPainter::Paint per graph
//
// Levels are decibels between the analyzer's display floor ("ResolutiondB"; -80 dB without an
// analyzer) and 0 dB, mapped to 0 .. 1 over the plot height. A plot without width (right = left), a
// view range without extent or a plot without rows draws nothing: every column position divides by
// them. Nothing allocates once the curve's point array has grown to the plot width.
// GUI thread only.
#pragma once

#include <cstdint>

#include "analysis/spectrum/YAnalyzerGraph.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/system/YColorConversion.h"
#include "model/graph/YGraphSurface.h"

class YDrawer;
class YGraphEditor;
struct YGraphObjectPainter;

class YSpectrumGraphPainter {
 public:
  static constexpr int32_t kMaxPeakLabels = 4;
  // The level floor of a graph without an analyzer, dB.
  static constexpr double kDefaultFloor = -80.0;
  // Strip height before the drawer's scaling, pixels.
  static constexpr int32_t kStripHeight = 10;

  // The painter table's entry for YSpectrumGraph.
  [[nodiscard]] static const YGraphObjectPainter& Entry() noexcept;

  // The whole paint in the editor's plot and view range; the second form takes them from view
  // (a plot that is not the editor's, for callers that lay graphs out themselves).
  static void Paint(YSpectrumGraph& graph, YGraphEditor& editor, YDrawer& drawer);
  static void Paint(YSpectrumGraph& graph, YGraphEditor& editor, const YGraphView& view, YDrawer& drawer);

  // The analyzer's plot record of a view: its plot rectangle and zoom window.
  [[nodiscard]] static YGraphPlot PlotOf(const YGraphView& view) noexcept;

  // The colour the graph draws in: its own while that has an alpha, else the style colour of its
  // colour number, the alpha weighted by the opacity (at least 1).
  [[nodiscard]] static YColor CurveColor(const YAnalyzerGraph& graph, YDrawer& drawer);
  // The level colour map of the graph's analyzer (the defaults without one).
  [[nodiscard]] static const YLevelColors& LevelColors(const YAnalyzerGraph& graph) noexcept;
  // The display floor the graph's levels start at: the analyzer's, or kDefaultFloor; a floor that
  // is not below 0 dB counts as kDefaultFloor.
  [[nodiscard]] static double DisplayFloor(const YAnalyzerGraph& graph) noexcept;
  // The frequency of display point i (0 .. 1023): the analyzer's display axis once it is set up,
  // else 20 Hz to 20 kHz log-spaced.
  [[nodiscard]] static double PointFrequency(const YAnalyzerGraph& graph, int32_t i) noexcept;
  // The graph's level array from its work array: decibels, then 0 .. 1 from floor to 0 dB.
  static void ComputeLevels(YAnalyzerGraph& graph) noexcept;

  // The display points (at most kMaxPeakLabels, strongest first) that get labels: levels above a
  // tenth of the largest and above both neighbours on either side; equal levels keep index order.
  // Returns the count (0 for silence or a flat spectrum).
  static int32_t FindPeaks(const float* levels, int32_t (&out)[kMaxPeakLabels]) noexcept;
};
