// YHarmonicsGraph: the graph object of the oscillator editor's "Magnitudes" and "Phases" editors: one
// bar per harmonic of a signal generator in its harmonics mode, the octaves of the fundamental
// (harmonics 1, 2, 4, 8 ...) highlighted by a background column, a tinted bar and a label reading
// upwards ("Fundamental", "+1 oct", "+2 oct" ...). The levels or phases are drawn with the mouse or
// by touch under the step graph's input rules (HandleStepGraphEvent over floats).
// YHarmonicsGraphs is the editor's record of the two graphs, their editors and the shared
// harmonic-number scale.
//
//   YHarmonicsGraphs graphs;                              // both graphs with their defaults
//   graphs.Magnitudes.values = generator.EditHarmonics.Magnitudes;
//   graphs.Magnitudes.count = &generator.HarmonicCount;
//   magnitudesEditor->AddGraphObject(graphs.Magnitudes, YGraphRangeSource::Object);
//
// Labels are rendered once per harmonic into a cache the graph owns and again only when their text
// changes, so a repaint renders no text. A count is trusted only up to the 256 harmonics the values
// hold. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YStepGraph.h"

class YGraphEditor;

// A rendered label: the turned text's coverage and the text it was rendered from.
class YHarmonicLabelImage : public YAlphaMask {
 public:
  YString text;
};

class YHarmonicsGraph : public YRangedGraphObject {
 public:
  static constexpr int32_t kMaxHarmonics = 256;
  // Harmonics 1, 2, 4 ... 256.
  static constexpr int32_t kOctaveLabels = 9;

  // Colour number 1, own colour white at alpha 0, opacity 1, the default flags, ranges 0..1, and
  // the label cache's room. Throws std::bad_alloc.
  YHarmonicsGraph();
  ~YHarmonicsGraph() override;

  // Bars, octave columns and labels.
  void Paint(YGraphSurface& editor, YDrawer& drawer) override;
  int32_t HandleEvent(YGraphSurface& editor, YInputEvent& event) override;
  int32_t GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) override;
  // The harmonic takes the base value, then HarmonicChanged and a repaint.
  void ResetHarmonic(YGraphSurface& editor, int32_t index);

  // *count limited to 0..256 (0 without a count or values).
  [[nodiscard]] int32_t HarmonicCountUsed() const noexcept;
  // Whether harmonic index (0-based) is an octave of the fundamental, and its label ("" for none).
  [[nodiscard]] static bool IsOctave(int32_t index) noexcept;
  [[nodiscard]] static YString LabelOf(int32_t index);
  // The cached label of harmonic index, or null.
  [[nodiscard]] const YHarmonicLabelImage* FindLabel(int32_t index) const noexcept;
  // Label texts rendered since construction.
  [[nodiscard]] int32_t LabelRenderCount() const noexcept { return labelRenders_; }
  [[nodiscard]] const YStepInputState& InputState() const noexcept { return input_; }

  float* values = nullptr;
  int32_t* count = nullptr;
  double valueMinimum = 0.0;
  double valueMaximum = 1.0;
  double baseValue = 0.0;
  int32_t quantization = 1;
  int32_t barColorNumber = 1;
  int32_t octaveColorNumber = 4;
  uint8_t barOpacity = 220;
  YEvent<YStepGraphArgs> HarmonicChanged;

 private:
  struct YLabelEntry {
    int32_t index;
    std::unique_ptr<YHarmonicLabelImage> image;
  };

  [[nodiscard]] YStepEditTarget<float> Target() noexcept;
  // The cached image of index, made (empty) when missing.
  YHarmonicLabelImage& LabelImage(int32_t index);

  // Sorted by harmonic index.
  std::vector<YLabelEntry> labels_;
  int32_t labelRenders_ = 0;
  YStepInputState input_;
};

// The oscillator editor's two harmonics graphs, their editors (not owned; null until the editor
// makes them) and the harmonic-number scale both editors show along X. Built before the editor's
// controls; a failure while building destroys what was built. Destroyed in reverse: the scale and
// its lock, then the phases, then the magnitudes.
struct YHarmonicsGraphs {
  YHarmonicsGraphs() = default;
  ~YHarmonicsGraphs();
  YHarmonicsGraphs(const YHarmonicsGraphs&) = delete;
  YHarmonicsGraphs& operator=(const YHarmonicsGraphs&) = delete;

  YHarmonicsGraph Magnitudes;
  YHarmonicsGraph Phases;
  YGraphEditor* MagnitudesEditor = nullptr;
  YGraphEditor* PhasesEditor = nullptr;
  YLock ScaleLock;
  YValueList Scale;
};
