// YSaturatorCurveGraph: the saturator-limiter's transfer display, the static curve of the module's
// waveshaper (output level against input level), as the numbers the painting turns into drawer
// calls: per pixel column a curve point (or, split, the positive and the negative half), the
// baseline of the filled area, or the rectangles and gradient positions of a bar display.
//
//   YSaturatorCurveGraph& graph = module.transferGraph;
//   graph.UpdateMapping(view);              // the control's plot rectangle (and ranges)
//   graph.ComputeColumns(clip);             // refreshes the curve, fills UpperPoints (LowerPoints)
//   graph.ComputeBars(4, bars);             // with BarCount 4
//
// Without the range flags (kFollowsZoomX, kFollowsZoomY; both set at construction) input 0..1 runs
// from the plot's left to its right and output 0..1 from its bottom to its top.
//
// Threads: the GUI thread. The module's mode and amount are read through relaxed atomics while the
// audio thread may change them, so one repaint may mix an old and a new value; the display writes
// nothing back.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/containers/YInlineArray.h"
#include "core/image/YRect.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "model/graph/YGraphObject.h"
#include "model/graph/YGraphSurface.h"

class YFXSaturatorLimiter;

// One bar of the bar display: its rectangle (inclusive, from the curve's level down to the
// baseline), the level it shows (0..1) and its position in the gradient.
struct YSaturatorCurveBar {
  YRect rect;
  double level = 0.0;
  double gradientPosition = 0.0;
};

class YSaturatorCurveGraph : public YGraphObject {
 public:
  // CurveFlags bits.
  static constexpr uint8_t kSplit = 0x01;         // the positive and the negative half apart
  static constexpr uint8_t kAdjustColour = 0x02;  // the drawer adjusts the colour
  // The pixels between two bars.
  static constexpr int32_t kBarGap = 2;
  // The gradient of the bar and gradient displays, left to right (0xAARRGGBB, alpha replaced).
  static constexpr std::array<uint32_t, 9> kGradientColours = {0xff500000, 0xffff0000, 0xffff7600,
                                                               0xffffe600, 0xff17b82f, 0xff02dcf8,
                                                               0xff1d0298, 0xff8f2fe6, 0xffb40aee};

  // Both range flags set; the shaper at type 0, amount 0, normalising, not anti-aliased.
  YSaturatorCurveGraph();
  ~YSaturatorCurveGraph() override;

  // Copies the owner's curve type and amount into Shaper (normalising, not anti-aliased), mix 1,
  // even weight 0. Without an owner the shaper keeps its set-up.
  void RefreshCurve();
  // The mapping from view's plot rectangle (left L, top T, right R, bottom B) and, where the flags
  // ask for them, its zoom ranges (else 0..1). An area or range of zero extent leaves the mapping
  // invalid (IsMappingValid false): no columns and no bars until a later update succeeds.
  void UpdateMapping(const YGraphView& view) noexcept;
  [[nodiscard]] bool IsMappingValid() const noexcept { return mappingValid_; }
  [[nodiscard]] const YRect& GetArea() const noexcept { return area_; }
  [[nodiscard]] double ToPixelY(double v) const noexcept { return (v + YOffset) * YScale + YOrigin; }
  [[nodiscard]] double PixelToX(double p) const noexcept { return (p - XOrigin) * XInverseScale - XOffset; }

  // Refreshes the curve and fills one point per pixel column of the area inside clip (inclusive
  // columns): UpperPoints with (P, the clamped curve's pixel), and with kSplit LowerPoints with the
  // negative half (-y clamped to 0..1) while UpperPoints takes the positive half. Returns the
  // column count (0 for an empty visible area or an invalid mapping). Throws std::bad_alloc with
  // the counts 0 only when a wider area needs more storage.
  int32_t ComputeColumns(const YRect& clip);
  // The filled area's baseline: (y offset + FillBase) x y scale + y origin, to the nearest pixel.
  [[nodiscard]] int32_t GetBaseline() const noexcept;
  // Refreshes the curve and writes n bars across the area: equal slots of (R - L) / n pixels, each
  // bar its slot less kBarGap on the right, bar i (from 1) at the curve of (i - 0.5) / n clamped to
  // 0..1, gradient position (i - 1) / n. Returns the bars written (0 for n < 1 or an invalid
  // mapping); bars keeps its storage between calls.
  int32_t ComputeBars(int32_t n, std::vector<YSaturatorCurveBar>& bars);
  // The curve at input x (the shaper as refreshed last).
  [[nodiscard]] double CurveAt(double x) const noexcept;

  // The edge colour's alpha of a bar filled with alpha fillAlpha (0..255).
  [[nodiscard]] static int32_t BarEdgeAlpha(int32_t fillAlpha) noexcept { return (fillAlpha * 100 + 100) / 256; }
  // The gradient's colours for the graph alpha graphAlpha: each alpha min(255, graphAlpha x 255 x
  // GradientAlpha).
  [[nodiscard]] std::array<uint32_t, 9> GetGradientColours(float graphAlpha) const noexcept;

  YFXSaturatorLimiter* Owner = nullptr;
  YWaveshaper Shaper;
  // The mapping (written by UpdateMapping): a value v lies at (v + offset) x scale + origin.
  double XOffset = 0.0;
  double XScale = 1.0;
  double XInverseScale = 1.0;
  double XOrigin = 0.0;
  double YOffset = 0.0;
  double YScale = -1.0;
  double YInverseScale = -1.0;
  double YOrigin = 0.0;
  YPointArray UpperPoints;
  YPointArray LowerPoints;
  float LineAlpha = 1.0f;
  int32_t LineWidth = 2;
  float FillAlpha = 0.3f;
  uint8_t CurveFlags = 0;
  double FillBase = 0.0;
  int32_t BarCount = 0;
  bool Gradient = false;
  float GradientAlpha = 1.0f;

 private:
  // Capacity for n columns: 32 inline, else the power of two not below n; changed only when n
  // exceeds the capacity or falls below half of it.
  static void FitColumns(YPointArray& points, int32_t n);

  YRect area_;
  bool mappingValid_ = false;
};
