// YOscillatorViewer: the waveform display of the oscillator editor. It draws one period of the
// generator's shape, rendered from the edit settings (so an edit shows before it is committed), as a
// filled curve around a centre line, marks the playback position and names the custom sample's
// depth when one is mixed in. With a phase bound, a left drag moves the phase (one control width is a
// full period, the pointer held in place), a double click resets it and the wheel nudges it.
//
//   auto* viewer = new YOscillatorViewer(panel, YString("Viewer"));
//   viewer->SetGenerator(generator);
//   viewer->SetPhase(&generator->EditSettings.Phase);
//   viewer->Changed.AddCallback(owner, &YOwner::OnPhaseChanged);   // run at once after each step
//
// GUI thread only; the viewer renders into its own table, never touching the published wavetable.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "gui/controls/base/YControl.h"

class YSignalGenerator;

class YOscillatorViewer : public YControl {
 public:
  static constexpr int32_t kControlType = 1;  // "nobackground"
  static constexpr int32_t kMinimumHeight = 92;
  static constexpr int32_t kTableSize = 8192;
  static constexpr double kWheelStep = 0.01;
  // Depths at or below this show no text.
  static constexpr double kDepthThreshold = 1e-8;

  YOscillatorViewer(YControl* parent, const YString& name);

  void SetGenerator(YSignalGenerator* generator) noexcept { generator_ = generator; }
  YSignalGenerator* GetGenerator() const noexcept { return generator_; }
  // The value dragging edits (null: not editable, the base cursor).
  void SetPhase(double* phase) noexcept { phase_ = phase; }
  double* GetPhase() const noexcept { return phase_; }
  // Passed on to RenderWaveformPeriod: 0 reads the shape plainly.
  void SetWaveformMode(int32_t mode, double amount) noexcept {
    waveformMode_ = mode;
    modeAmount_ = amount;
  }
  bool IsDragging() const noexcept { return dragging_; }
  // The polyline of the last paint (window-independent control coordinates).
  const YPointArray& GetCurvePoints() const noexcept { return points_; }

  // Width 1; height 92 at the style's scale.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  void PaintContent(YDrawer& drawer) override;
  int32_t HandleEvent(YInputEvent& event) override;
  // 13 (no pointer) while dragging, 12 (left-right arrow) with a phase bound, else the base's.
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;

  // The text under the curve for a custom sample depth: "Custom sample depth: 50.0%", or empty at
  // kDepthThreshold and below (and for a depth that is not a number).
  static YString DepthText(double depth);
  // The column of the position mark for a content span from left to right, or -1 for none: a
  // negative or non-finite position draws no mark, one above 1 wraps to its fraction.
  static int32_t PositionColumn(int32_t left, int32_t right, double position) noexcept;

 private:
  void SetPhaseValue(double value);

  // The table the kernels read through: its first field is the address of point 0 of the copy.
  const float* tableHolder_ = nullptr;
  YSignalGenerator* generator_ = nullptr;
  YPoint dragReference_{};
  bool dragging_ = false;
  YPointArray points_;
  double* phase_ = nullptr;
  int32_t waveformMode_ = 0;
  double modeAmount_ = 0.0;
  // The last point of the period, the 8192 points, then the first two again.
  alignas(32) float table_[kTableSize + 3] = {};
};
