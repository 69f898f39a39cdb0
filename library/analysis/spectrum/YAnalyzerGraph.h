// YAnalyzerGraph: the data half of a graph object that shows a spectrum analyzer's display spectrum
// in a graph editor: it fetches 1024 linear amplitudes, prepares them for drawing (tilt, gain,
// frequency smoothing, band grouping), keeps a decaying peak hold, normalises against a reference
// and gives the views column samplers that read a level array pixel by pixel. YSpectrumGraph is the
// curve graph: bound to one curve slot of a source, or to a stored curve (the comparison).
//
//   YSpectrumGraph graph;
//   graph.BindSource(&analyzer, &analyzer.Source(0), 0);   // the analyzer binds its settings too
//   float largest = graph.Update();                        // GUI thread: fetch and prepare
//   graph.Normalize();                                     // against the common level
//
// Every binding is a pointer into the owner's settings; a null one switches its step off. Painting
// belongs to the views.
//
// Threads: the GUI thread. Nothing allocates after the smoother's first application at a size.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/spectrum/YAnalyzerSource.h"
#include "analysis/spectrum/YSpectralProcessor.h"
#include "analysis/spectrum/YSpectrumSmoother.h"
#include "core/containers/YInlineArray.h"
#include "dsp/memory/YAlignedArray.h"
#include "model/graph/YGraphMapping.h"
#include "model/graph/YRangedGraphObject.h"

// The plot a graph is laid out in, as the editor hands it over: pixel edges and the view ranges.
struct YGraphPlot {
  double left = 0.0;
  double top = 0.0;
  double right = 1.0;
  double bottom = 1.0;
  YGraphObject::YRange viewX{0.0, 1.0};
  YGraphObject::YRange viewY{0.0, 1.0};
};

class YAnalyzerGraph : public YRangedGraphObject {
 public:
  static constexpr int32_t kPoints = YSpectralProcessor::kDisplayPoints;
  // The flags of a new analyzer graph: visible, both ranges from the control.
  static constexpr uint8_t kDefaultFlags = 0x73;
  using Sampler = float (*)(const float* levels, double x, int32_t halfWidth);

  // Pointers into the owner's settings; null switches the step off.
  struct Bindings {
    const double* slope = nullptr;            // "Slope", dB per octave
    const double* gain = nullptr;             // "Gain", dB
    const double* deharmonize = nullptr;      // "Deharmonize"
    YSpectrumSmoother* smoother = nullptr;
    const int32_t* viewType = nullptr;        // "ViewType": 1 thirty bands, 2 ten bands
    const bool* maximizedSmoothing = nullptr; // "MaximizedSmoothing"
    const bool* normalize = nullptr;          // "Normalize"
    const bool* normalizeAbove0 = nullptr;    // "NormalizeAbove0"
    const float* commonLevel = nullptr;       // the views' common reference level
    const bool* useCommonLevel = nullptr;     // "UsePeakMax"
    const double* decay = nullptr;            // "Decay": the hold's decay per update
  };

  // Colour 0xffffff with alpha 0 (the style colour), opacity 1, flags 0x73, arrays zeroed.
  YAnalyzerGraph() noexcept;
  ~YAnalyzerGraph() override = default;

  [[nodiscard]] double GetSlope() const noexcept { return bindings.slope != nullptr ? *bindings.slope : 0.0; }
  [[nodiscard]] double GetGain() const noexcept { return bindings.gain != nullptr ? *bindings.gain : 0.0; }
  [[nodiscard]] double GetDeharmonize() const noexcept {
    return bindings.deharmonize != nullptr ? *bindings.deharmonize : 0.0;
  }
  [[nodiscard]] bool GetNormalize() const noexcept { return bindings.normalize != nullptr && *bindings.normalize; }

  // Tilt (pivot on 20 Hz), gain, smoothing (maximum with "MaximizedSmoothing", else average) and,
  // for view types 1 and 2, 30 or 10 bands each flat at its maximum; on work.
  virtual void ApplyDisplayPipeline();
  // Work divided by the reference (the common level when bound and used, else its own peak): always
  // with "Normalize", else only a reference above 0 dB with "NormalizeAbove0".
  virtual void Normalize() noexcept;
  // kPoints linear amplitudes into out.
  virtual void GetSpectrum(float* out) = 0;
  // Fetches, weights by the analyzer's prefilter, merges into the decaying hold (with a decay
  // binding) and runs the pipeline; returns the largest prepared value.
  virtual float Update();

  // 20 log10(max(x, 1e-10)) of kPoints values in place: the floor is -200 dB.
  static void ConvertToDecibels(float* values) noexcept;

  // Lays the graph into plot: each axis from the view range when the graph follows the zoom on it
  // (flags 0x20, 0x40), else 0 .. 1. The object's own ranges go back to 0 .. 1.
  void MapCoordinates(const YGraphPlot& plot) noexcept;
  [[nodiscard]] const YGraphMapping& Mapping() const noexcept { return mapping_; }

  // Column samplers of a level array at x 0 .. 1 (i = (int)(x * 1023) within 0 .. 1022).
  static float SampleInterpolated(const float* levels, double x, int32_t halfWidth) noexcept;
  static float SamplePair(const float* levels, double x, int32_t halfWidth) noexcept;
  static float SampleMaximum(const float* levels, double x, int32_t halfWidth) noexcept;
  // Picks the sampler for a plot width pixels wide showing xMin .. xMax: p display points per pixel,
  // interpolated up to 1, the pair up to 3, else the maximum over (int)p / 2 either side.
  void ChooseSampler(double xMin, double xMax, double width) noexcept;
  [[nodiscard]] Sampler GetSampler() const noexcept { return sampler_; }
  [[nodiscard]] int32_t GetSamplerHalfWidth() const noexcept { return samplerHalfWidth_; }
  [[nodiscard]] float Sample(double x) const noexcept { return sampler_(levels.data(), x, samplerHalfWidth_); }

  Bindings bindings;
  // The peak-label and colour-value options the views paint with.
  bool peaks = false;                // labels at the strongest peaks
  bool showColorValues = false;      // a strip of level colours...
  bool showColorValuesFill = false;  // ...or the level colours over the whole plot
  int32_t colorValuesIndex = 0;      // the strip's place, 0 at the bottom of the plot
  // The analyzer whose prefilter weights the fetched spectra (and that computes them); may be null.
  YSpectralProcessor* analyzer = nullptr;
  std::array<float, kPoints> work{};
  std::array<float, kPoints> levels{};
  std::array<float, kPoints> hold{};

 private:
  YGraphMapping mapping_;
  Sampler sampler_ = &SampleInterpolated;
  int32_t samplerHalfWidth_ = -1;
};

// The curve graph: the analyzer's eight (graph 2k + s shows slot k of source s), its comparison
// graph and the extra sources' graphs. The analyzer's display settings fill the drawing data, the
// display options and the graph object's colour (alpha 0: style colour 1) and opacity.
class YSpectrumGraph final : public YAnalyzerGraph {
 public:
  // Shows curve slot of source, computed by analyzer (source-bound).
  void BindSource(YSpectralProcessor* owner, YAnalyzerSource* source, int32_t slot) noexcept;
  // Shows a stored curve of kPoints floats (array-bound); the source binding is dropped.
  void BindCurve(const float* curve) noexcept;
  // Source-bound: the analyzer's display spectrum with the bound deharmonize amount; array-bound:
  // a copy; unbound: zeros.
  void GetSpectrum(float* out) override;

  [[nodiscard]] YAnalyzerSource* GetSource() const noexcept { return source_; }
  [[nodiscard]] int32_t GetSlot() const noexcept { return slot_; }

  // ---- drawing data ----
  float line = 1.0f;      // "Line"
  int32_t lineWidth = 2;  // "LineWidth"
  float fill = 0.3f;      // "Fill"
  float baseValue = 0.0f;
  int32_t barCount = 0;
  bool rainbowEnabled = false;  // "RainbowEnabled"
  float rainbowAlpha = 1.0f;    // "RainbowAlpha"

  // Updated and drawn only while set.
  bool shown = false;

  // The views' peak marks (positions and levels, few: inline) and the drawn curve's points (one per
  // pixel column, kept from paint to paint).
  YInlineArray<float, 32> peakPositions;
  YInlineArray<float, 32> peakLevels;
  YPointArray curvePoints;

 private:
  YAnalyzerSource* source_ = nullptr;
  int32_t slot_ = 0;
  const float* curve_ = nullptr;
};
