// YSpectrumAnalyzerEditor: the graph editor that shows a spectrum analyzer, the GUI side of
// YSpectrumAnalyzerView (analysis/spectrum/YSpectrumAnalyzer.h). It carries the analyzer's graphs
// (the eight curve graphs, the comparison graph and, beneath them, the sonogram), a frequency axis
// from 20 Hz to 20 kHz and the level axes the analyzer's display settings describe: each starts at
// "ResolutiondB" and is labelled from the analyzer's level values ("dB") up to 0 dB. The axis and
// grid colours are the analyzer's.
//
//   auto* view = new YSpectrumAnalyzerEditor(window, YString("Analyzer"));
//   view->ShowAnalyzer(analyzer);        // attaches the view and adds the analyzer's graphs
//   analyzer.ApplyDisplaySettings();     // level axes, colours, then a repaint
//
// Before it draws, every paint fires ViewEvent, on which the analyzer brings its graphs up to
// date. Lifetimes: the view detaches from its analyzer when it goes; an analyzer deleted first tells
// the view, which then forgets it (its graphs leave the editor with it).
// GUI thread, except that the analyzer's settings steps may reach the view's scale and colour
// operations from its set-up thread: those only fill the scales (under their locks) and ask for a
// repaint.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YGraphEditor.h"

class YSpectrumAnalyzerEditor : public YGraphEditor, public YSpectrumAnalyzerView {
 public:
  static constexpr int32_t kLowestFrequency = 20;
  static constexpr int32_t kHighestFrequency = 20000;
  static constexpr double kInitialLevelStart = -30.0;

  // A frequency scale on the X axis, level scales from kInitialLevelStart on both value axes.
  YSpectrumAnalyzerEditor(YControl* parent, const YString& name);
  ~YSpectrumAnalyzerEditor() override;

  // Attaches the view to analyzer (one analyzer per view; a second call changes nothing) and adds
  // its graphs in painting order: the curve graphs and the comparison first (painted last), the
  // sonogram last (painted first, beneath them). Throws YException when a graph is shown by
  // another editor already.
  void ShowAnalyzer(YSpectrumAnalyzer& analyzer);
  [[nodiscard]] YSpectrumAnalyzer* GetAnalyzer() const noexcept { return analyzer_; }

  [[nodiscard]] const YValueList& FrequencyScale() const noexcept { return frequencyScale_; }
  // axis 0: the left value axis, 1: the right one.
  [[nodiscard]] const YValueList& LevelScale(int32_t axis) const noexcept { return levels_[Side(axis)].scale; }
  [[nodiscard]] double LevelAxisStart(int32_t axis) const noexcept { return levels_[Side(axis)].start; }

  // ---- YSpectrumAnalyzerView ----
  // The axis' level range runs from decibels (below 0; anything else is ignored) to 0 dB; its scale
  // is laid out again from the values it holds.
  void SetLevelAxisStart(int32_t axis, double decibels) override;
  // The values (dB, from the start up to 0) become the axis' scale, each labelled "v dB".
  void AttachLevelValues(int32_t axis, const YSpectrumLevelValues& values) override;
  // The axis colour and the grid colour.
  void SetColors(uint32_t first, uint32_t second) override;
  // A repaint.
  void Refresh() override;
  // The sonogram's picture is freed (its tiles); the next paint colours the rows again.
  void ReleaseSonogramImage() override;
  void SetHorizontalRange(double from, double to) override;
  void SetLabelFormat(int32_t slot, YViewLabelFormat format) override;
  void OnAnalyzerDeleted(YSpectrumAnalyzer& analyzer) noexcept override;

  // ---- YControl ----
  // ViewEvent, then the graph editor's paint.
  void PaintContent(YDrawer& drawer) override;

 private:
  struct YLevelAxis {
    double start = kInitialLevelStart;
    std::vector<double> values;
    YValueList scale;
  };
  static size_t Side(int32_t axis) noexcept { return axis == 1 ? 1u : 0u; }
  static YAxis AxisOf(int32_t axis) noexcept { return axis == 1 ? YAxis::RightY : YAxis::Y; }
  static YString FormatThrough(double value, const void* context);
  void RebuildLevelScale(int32_t axis);

  YSpectrumAnalyzer* analyzer_ = nullptr;
  YValueList frequencyScale_;
  std::array<YLevelAxis, 2> levels_;
  // The analyzer's label formats, reached through the editor's formatters.
  std::array<YViewLabelFormat, 3> formats_{};
};
