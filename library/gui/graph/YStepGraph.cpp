#include "gui/graph/YStepGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/graph/YGraphEditor.h"
#include "model/generator/YGeneratorShapes.h"
#include "model/generator/YSignalGenerator.h"

namespace {

// Pixels far outside any window still fit an int32 (a deep zoom puts bars millions of pixels off).
int32_t StepPixel(double p) noexcept {
  if (!(p > -1e9)) return -1000000000;
  if (p > 1e9) return 1000000000;
  return static_cast<int32_t>(std::floor(p));
}

YColor StepColourAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | (alpha << 24); }
uint32_t StepAlphaOf(YColor colour) noexcept { return colour >> 24; }

bool StepRangeHasExtent(double minimum, double maximum) noexcept {
  return std::isfinite(minimum) && std::isfinite(maximum) && maximum > minimum;
}

template <class Value>
void StoreSingle(Value& slot, double v) noexcept {
  // Both kinds keep single precision: what the generator's audio side can hold.
  slot = static_cast<Value>(static_cast<float>(v));
}

// The entry under an editor position, or -1.
template <class Value>
int32_t StepEntryAt(const YStepEditTarget<Value>& t, YPoint p) noexcept {
  const YGraphObject::YRange xr = t.object.GetXRange();
  const double x = (t.object.mapping.PixelToX(p.x) - xr.min) / (xr.max - xr.min);
  const double k = x * t.count;
  if (!(k >= 0.0) || k >= t.count) return -1;
  return static_cast<int32_t>(k);
}

template <class Value>
double StepValueAt(const YStepEditTarget<Value>& t, YPoint p) noexcept {
  const YGraphObject::YRange yr = t.object.GetYRange();
  const double y = (t.object.mapping.PixelToY(p.y) - yr.min) / (yr.max - yr.min);
  return t.minimum + y * (t.maximum - t.minimum);
}

template <class Value>
void CommitStepEntry(const YStepEditTarget<Value>& t, YGraphSurface& editor, int32_t index, double v) {
  if (t.beforeStore != nullptr) t.beforeStore(t.object, index);
  StoreSingle(t.values[index], v);
  t.changed.ExecuteImmediately(YStepGraphArgs{nullptr, &t.object, 0, index});
  editor.Invalidate();
}

}  // namespace

template <class Value>
void ResetStepGraphEntry(const YStepEditTarget<Value>& target, YGraphSurface& editor, int32_t index) {
  if (index < 0 || index >= target.count || target.values == nullptr) return;
  CommitStepEntry(target, editor, index, target.base);
}

template <class Value>
int32_t HandleStepGraphEvent(const YStepEditTarget<Value>& t, YGraphSurface& editor, YInputEvent& event) {
  if (event.kind == YInputEvent::kFocusLost) {
    t.state.Clear();
    return 0;
  }
  // The window system hands on whatever contact number it got.
  if (event.contact < 0 || event.contact >= YStepInputState::kPointers) return 0;
  if (t.count < 1 || t.values == nullptr || !StepRangeHasExtent(t.minimum, t.maximum)) return 0;
  YStepPointerState& pointer = t.state.pointers[static_cast<size_t>(event.contact)];
  const YPoint position = editor.ToEditor({event.x, event.y});
  const bool ctrl = (event.modifiers & kKeyModifierControl) != 0;
  const double range = t.maximum - t.minimum;

  switch (event.kind) {
    case YInputEvent::kLeftRelease:
    case YInputEvent::kRightRelease: {
      uint8_t& down = event.kind == YInputEvent::kLeftRelease ? pointer.leftDown : pointer.rightDown;
      if (down == 0) return 0;
      down = 0;
      return 1;
    }
    case YInputEvent::kLeftPress:
      pointer.leftDown = 1;
      pointer.lockedStep = -1;
      t.state.lastPosition = position;
      break;
    case YInputEvent::kMove:
    case YInputEvent::kRightPress:
    case YInputEvent::kRightDoubleClick:
      break;
    default:
      return 0;
  }

  if (event.kind != YInputEvent::kRightPress && event.kind != YInputEvent::kRightDoubleClick &&
      pointer.leftDown != 0) {
    int32_t step = -1;
    if (!ctrl) {
      step = StepEntryAt(t, position);
    } else {
      if (pointer.lockedStep == -1) pointer.lockedStep = StepEntryAt(t, position);
      step = pointer.lockedStep < t.count ? pointer.lockedStep : -1;
    }
    if (step >= 0) {
      double v = 0.0;
      if (!ctrl) {
        v = std::clamp(StepValueAt(t, position), t.minimum, t.maximum);
        if (t.quantization > 1) {
          const double steps = t.quantization - 1;
          const double level = std::nearbyint((v - t.minimum) * steps / range);
          v = level * range / steps + t.minimum;
        }
      } else {
        const int32_t d = t.state.lastPosition.y - position.y;
        if (d == 0) return 1;
        v = std::clamp(static_cast<double>(t.values[step]) + d * 0.001 * range, t.minimum, t.maximum);
        if (position.x != t.state.lastPosition.x || position.y != t.state.lastPosition.y)
          t.state.lastPosition = editor.SetCursorPos(t.state.lastPosition, position, event.contact > 0);
      }
      CommitStepEntry(t, editor, step, v);
      return 1;
    }
  }

  // The right button: a press, a right double click or a move while it is held.
  const bool press = event.kind == YInputEvent::kRightPress;
  if (press) {
    pointer.rightDown = 1;
  } else if (pointer.rightDown == 0 || (event.kind == YInputEvent::kMove && pointer.leftDown != 0) ||
             event.kind == YInputEvent::kLeftPress) {
    return 0;
  }
  const int32_t step = StepEntryAt(t, position);
  if (step < 0) return 1;
  if (!RightClickWantsMenu(event)) {
    ResetStepGraphEntry(t, editor, step);
    return 1;
  }
  // A move over steps only resets; the menu comes with a click, never from a drag.
  if (event.kind == YInputEvent::kMove) return 1;
  auto* control = dynamic_cast<YControl*>(&editor);
  if (control == nullptr) return 1;
  // The flag stays until the release or the focus loss the menu brings, so the editor's own help
  // menu does not follow on the release.
  if (ShowValueMenu(*control) == YValueMenuChoice::DefaultValue) ResetStepGraphEntry(t, editor, step);
  return 1;
}

template int32_t HandleStepGraphEvent<double>(const YStepEditTarget<double>&, YGraphSurface&, YInputEvent&);
template int32_t HandleStepGraphEvent<float>(const YStepEditTarget<float>&, YGraphSurface&, YInputEvent&);
template void ResetStepGraphEntry<double>(const YStepEditTarget<double>&, YGraphSurface&, int32_t);
template void ResetStepGraphEntry<float>(const YStepEditTarget<float>&, YGraphSurface&, int32_t);

int32_t StepGraphCursorKind(const YStepInputState& state, YGraphSurface& editor) {
  const YStepPointerState& mouse = state.pointers[0];
  if (mouse.leftDown == 0 && mouse.rightDown == 0) return 0;
  return (editor.GetKeyModifiers() & kKeyModifierControl) != 0 ? YGraphSurface::kCursorHidden : 6;
}

// ---- bar layout ----

YStepBarLayout::YStepBarLayout(const YGraphSurface& editor, int32_t count, double minimum, double maximum) noexcept {
  if (count < 1 || !StepRangeHasExtent(minimum, maximum)) return;
  const YGraphView view = editor.GetView();
  const double xSpan = view.zoomXMax - view.zoomXMin;
  const double ySpan = view.zoomYMax - view.zoomYMin;
  if (!(xSpan > 0.0) || !(ySpan > 0.0) || view.plot.IsEmpty()) return;
  const double pixels = (static_cast<double>(view.plot.right) - view.plot.left - 1.0) / xSpan;
  width = pixels / count;
  if (!(width >= 1.0) || !std::isfinite(width)) return;
  plot = view.plot;
  start_ = plot.left + 1.0 - view.zoomXMin * pixels;
  minimum_ = minimum;
  range_ = maximum - minimum;
  zoomYMin_ = view.zoomYMin;
  zoomYSpan_ = ySpan;
  valid = true;
}

YRect YStepBarLayout::Column(int32_t i, int32_t top, int32_t bottom) const noexcept {
  const double x = start_ + i * width;
  return {StepPixel(x), top, StepPixel(x + width) - 1, bottom};
}

int32_t YStepBarLayout::ValueToPixel(double value) const noexcept {
  const double n = (value - minimum_) / range_;
  return StepPixel(std::round(plot.bottom - (plot.bottom - plot.top) * (n - zoomYMin_) / zoomYSpan_));
}

YRect YStepBarLayout::Bar(int32_t i, double from, double to) const noexcept {
  const int32_t a = ValueToPixel(from);
  const int32_t b = ValueToPixel(to);
  YRect r = Column(i, std::min(a, b), std::max(a, b));
  if (width >= 3.0) {
    ++r.left;
    --r.right;
  }
  return r;
}

// ---- YStepGraph ----

int32_t YStepGraph::StepCount() const noexcept {
  if (count == nullptr || values == nullptr) return 0;
  return std::clamp(*count, 0, kMaxSteps);
}

YStepEditTarget<double> YStepGraph::Target() noexcept {
  return {*this, input_, values, StepCount(), valueMinimum, valueMaximum, quantization, baseValue, StepChanged,
          &ApplySelectedType};
}

void YStepGraph::ApplySelectedType(YRangedGraphObject& object, int32_t index) {
  auto& self = static_cast<YStepGraph&>(object);
  if (self.generator == nullptr || self.selectedType < 0) return;
  self.generator->StepTypes[index] = std::min(self.selectedType, kStepShapeCount - 1);
  self.generator->ListChanged[static_cast<int32_t>(YGeneratorList::StepShapes)].ExecuteImmediately(
      YGeneratorListEventArgs{nullptr, self.generator, index, 0});
}

int32_t YStepGraph::HandleEvent(YGraphSurface& editor, YInputEvent& event) {
  return HandleStepGraphEvent(Target(), editor, event);
}

int32_t YStepGraph::GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) {
  (void)point;
  (void)cursor;
  return StepGraphCursorKind(input_, editor);
}

void YStepGraph::ResetStep(YGraphSurface& editor, int32_t index) {
  ResetStepGraphEntry(Target(), editor, index);
}

void YStepGraph::Paint(YGraphSurface& editor, YDrawer& drawer) {
  const int32_t n = StepCount();
  const YStepBarLayout layout(editor, n, valueMinimum, valueMaximum);
  if (!layout.valid) return;
  const YDrawerClipGuard guard(drawer, layout.plot);
  if (guard.IsEmpty()) return;
  const YRect clip = drawer.GetClipRect();
  YColor colour = 0;
  drawer.GetColor(colour, barColorNumber);
  colour = StepColourAlpha(colour, ((StepAlphaOf(colour) + 1) * barOpacity) >> 8);
  for (int32_t i = 0; i < n; ++i) {
    const YRect bar = layout.Bar(i, baseValue, values[i]);
    if (bar.right < clip.left || bar.left > clip.right) continue;
    drawer.FillRectangle(bar, colour, kDrawAlphaBlend);
  }
}

// ---- YStepSequenceGraph ----

void YStepSequenceGraph::Paint(YGraphSurface& editor, YDrawer& drawer) {
  if (generator == nullptr) {
    YStepGraph::Paint(editor, drawer);
    return;
  }
  generator->RenderSteps(generator->EditSettings, period_.data(), 1.0);
  const YGraphView view = editor.GetView();
  const YRect& plot = view.plot;
  const double ySpan = view.zoomYMax - view.zoomYMin;
  if (!(ySpan > 0.0)) return;
  const YDrawerClipGuard guard(drawer, plot);
  if (guard.IsEmpty()) return;
  const YRect clip = drawer.GetClipRect();

  const YColor colour = GetGraphObjectColor(*this, drawer);
  const int32_t columns = clip.right - clip.left + 1;
  if (points_.Capacity() < columns)
    points_.SetCapacity(std::max<int32_t>(YPointArray::kInlineCount,
                                          static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(columns)))));
  points_.SetCount(columns);
  const int64_t plotWidth = int64_t{plot.right} - plot.left + 1;
  const double height = static_cast<double>(plot.bottom) - plot.top;
  int64_t last = -1;
  double sample = 0.0;
  for (int32_t c = 0; c < columns; ++c) {
    const int32_t j = clip.left + c;
    const int64_t k = std::min<int64_t>(((int64_t{j} - plot.left) * kPeriod) / plotWidth, kPeriod - 1);
    if (last < 0) {
      sample = period_[static_cast<size_t>(k)];
    } else if (k != last) {
      float m = period_[static_cast<size_t>(last + 1)];
      for (int64_t s = last + 2; s <= k; ++s) m = std::max(m, period_[static_cast<size_t>(s)]);
      sample = m;
    }
    last = k;
    const double s = std::clamp(std::isnan(sample) ? 0.0 : sample, -1.0, 1.0);
    points_[c] = {static_cast<double>(j), plot.bottom - height * ((s + 1.0) * 0.5 - view.zoomYMin) / ySpan};
  }
  const double zero = std::round(height * (view.zoomYMin - 0.5) / ySpan + plot.bottom);
  const int32_t baseLine = static_cast<int32_t>(std::clamp(zero, -1e9, 1e9));
  const YColor fill = StepColourAlpha(colour, ((StepAlphaOf(colour) + 1) * 100) >> 8);
  YGraphColors colours(fill, fill);
  drawer.PaintHorizontalGraph(points_, baseLine, colours, kDrawAlphaBlend, YPoint{});
  drawer.PaintHorizontalPolyLine(points_, YLineStyle{colour, drawer.Scale(2), kDrawAlphaBlend}, YPoint{});
}
