// YStepGraph: a graph object that shows a short row of values (a step sequence) as one bar per
// step and lets the user draw it with the mouse or by touch; YStepSequenceGraph, the step sequence
// editor's object, shows instead the waveform a signal generator renders from the steps. The input
// rules (absolute drawing, the Ctrl fine adjustment on a locked step with the pointer held in place,
// the right-button reset or value menu, state per pointer) are shared with the harmonics graph
// through HandleStepGraphEvent.
//
//   YStepSequenceGraph graph;
//   graph.values = generator.EditSettings.StepValues;      // the owner's 32 values
//   graph.count = &generator.StepItemCount;
//   graph.generator = &generator;                          // waveform, step types
//   graph.StepChanged.AddCallback(this, &Owner::OnStep);   // {null, &graph, 0, step}
//   editor->AddGraphObject(graph, YGraphRangeSource::Object);
//
// The values, the count and the generator belong to the owner and must outlive the graph's use.
// A count is trusted only up to the 32 steps the values hold, and a value range of no extent
// (maximum not above minimum) draws and edits nothing. GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YRect.h"
#include "core/threads/YEvent.h"
#include "model/graph/YRangedGraphObject.h"

class YSignalGenerator;

// The change record of the step and harmonics graphs: the first 8 bytes belong to the event queue.
struct YStepGraphArgs {
  void* queue;
  YRangedGraphObject* object;
  int32_t reserved;
  int32_t index;  // the step or harmonic that changed
};

// The input state of one pointer: the mouse (0) or a touch point (1 to 15).
struct YStepPointerState {
  uint8_t leftDown = 0;
  uint8_t rightDown = 0;
  int32_t lockedStep = -1;  // the step the Ctrl adjustment works on; -1 none
};

struct YStepInputState {
  static constexpr int32_t kPointers = 16;
  std::array<YStepPointerState, kPointers> pointers{};
  // Where the last left press or fine adjustment left the pointer, in editor coordinates.
  YPoint lastPosition{};

  void Clear() noexcept { *this = YStepInputState{}; }
};

// What the shared input needs of a graph of one bar per entry of an array of Value.
template <class Value>
struct YStepEditTarget {
  YRangedGraphObject& object;
  YStepInputState& state;
  Value* values;
  int32_t count;  // already limited to what values holds
  double minimum;
  double maximum;
  int32_t quantization;
  double base;  // what a reset entry takes
  YEvent<YStepGraphArgs>& changed;
  // Called before an edited or reset entry is stored (the step graph's step type); may be null.
  void (*beforeStore)(YRangedGraphObject& object, int32_t index) = nullptr;
};

// The input rules of the step and harmonics graphs: 1 when the event was used, else 0. Left press
// and moves draw the value under the pointer (quantized when quantization is above 1), Ctrl adds
// (last y - y) x 0.001 x range on the step locked at the first Ctrl move and puts the pointer back;
// the right button resets the entry or opens the value menu by RightClickWantsMenu; focus lost
// clears every pointer. A count below 1, a range of no extent or a pointer outside 0..15 is not
// handled.
template <class Value>
int32_t HandleStepGraphEvent(const YStepEditTarget<Value>& target, YGraphSurface& editor, YInputEvent& event);
extern template int32_t HandleStepGraphEvent<double>(const YStepEditTarget<double>&, YGraphSurface&, YInputEvent&);
extern template int32_t HandleStepGraphEvent<float>(const YStepEditTarget<float>&, YGraphSurface&, YInputEvent&);
// The entry takes the base value (through beforeStore first), the change event runs, the editor
// repaints.
template <class Value>
void ResetStepGraphEntry(const YStepEditTarget<Value>& target, YGraphSurface& editor, int32_t index);
extern template void ResetStepGraphEntry<double>(const YStepEditTarget<double>&, YGraphSurface&, int32_t);
extern template void ResetStepGraphEntry<float>(const YStepEditTarget<float>&, YGraphSurface&, int32_t);
// 13 (hidden pointer) while the mouse holds a button and Ctrl is held, 6 (arrow) while it holds one
// without Ctrl, else 0.
[[nodiscard]] int32_t StepGraphCursorKind(const YStepInputState& state, YGraphSurface& editor);

// The pixel geometry the bar graphs share: the view's bar width and the placement of entries and
// values in the plot. Valid is false when nothing is to be drawn (no entries, no range, bars below
// one pixel).
struct YStepBarLayout {
  YStepBarLayout(const YGraphSurface& editor, int32_t count, double minimum, double maximum) noexcept;

  bool valid = false;
  YRect plot{};
  double width = 0.0;  // of one bar, in pixels
  // The bar column of entry i (inclusive), and its bar between the pixels of two values, one pixel
  // narrower each side from 3 pixels of width.
  [[nodiscard]] YRect Column(int32_t i, int32_t top, int32_t bottom) const noexcept;
  [[nodiscard]] YRect Bar(int32_t i, double from, double to) const noexcept;
  [[nodiscard]] int32_t ValueToPixel(double value) const noexcept;

 private:
  double start_ = 0.0;  // the pixel of entry 0's left edge
  double minimum_ = 0.0;
  double range_ = 1.0;
  double zoomYMin_ = 0.0;
  double zoomYSpan_ = 1.0;
};

class YStepGraph : public YRangedGraphObject {
 public:
  static constexpr int32_t kMaxSteps = 32;

  YStepGraph() = default;
  ~YStepGraph() override = default;

  // The bars, alpha-blended in the bar colour at the bar opacity.
  void Paint(YGraphSurface& editor, YDrawer& drawer) override;
  int32_t HandleEvent(YGraphSurface& editor, YInputEvent& event) override;
  int32_t GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) override;
  // The step takes the base value (and the selected type with a generator), then StepChanged.
  void ResetStep(YGraphSurface& editor, int32_t index);

  // The count of steps used: *count limited to 0..32 (0 without a count or values).
  [[nodiscard]] int32_t StepCount() const noexcept;
  [[nodiscard]] const YStepInputState& InputState() const noexcept { return input_; }

  double* values = nullptr;
  int32_t* count = nullptr;
  YSignalGenerator* generator = nullptr;
  // -1 none; 0 to 36: the step type every edited or reset step takes (with a generator).
  int32_t selectedType = -1;
  double valueMinimum = -1.0;
  double valueMaximum = 1.0;
  double baseValue = 0.0;
  // Value levels; 1 or less is continuous.
  int32_t quantization = 1;
  int32_t barColorNumber = 1;
  uint8_t barOpacity = 220;
  YEvent<YStepGraphArgs> StepChanged;

 protected:
  [[nodiscard]] YStepEditTarget<double> Target() noexcept;

 private:
  static void ApplySelectedType(YRangedGraphObject& object, int32_t index);

  YStepInputState input_;
};

class YStepSequenceGraph : public YStepGraph {
 public:
  static constexpr int32_t kPeriod = 8192;

  // With a generator the rendered period, one point per column (the column's largest sample),
  // filled towards the zero line and drawn as a line; without one the bars.
  void Paint(YGraphSurface& editor, YDrawer& drawer) override;

  // The period and the points of the last paint.
  [[nodiscard]] const float* RenderedPeriod() const noexcept { return period_.data(); }
  [[nodiscard]] const YPointArray& CurvePoints() const noexcept { return points_; }

 private:
  std::array<float, kPeriod> period_{};
  YPointArray points_;
};
