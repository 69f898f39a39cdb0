/*
 * Paints one period of a generator's waveform and, when a phase value is bound, turns mouse input
 * into changes of that value. A paint renders the edit settings into the viewer's own table,
 * resamples the table to one value per pixel column and draws fill and outline from the same
 * points. Drag, double click and wheel write through the bound pointer, then ask for a repaint and
 * run the change callbacks.
 */
#include "gui/editors/YOscillatorViewer.h"

#include <algorithm>
#include <cmath>

#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/text/YValueText.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/synthesis/YWaveformPeriod.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/style/YStyle.h"
#include "model/generator/YSignalGenerator.h"

namespace {

YColor WithAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | (alpha & 0xFFu) << 24; }

constexpr int32_t kCursorHidden = 13;
constexpr int32_t kCursorLeftRight = 12;
constexpr int32_t kMargin = 5;

}  // namespace

YOscillatorViewer::YOscillatorViewer(YControl* parent, const YString& name) : YControl(parent, name) {
  // Point 0 of the period sits at index 1, which leaves room for a copy of the last point before
  // it.
  tableHolder_ = table_ + 1;
  SetControlType(kControlType);
  SetFlag(YControlFlag::TabStop, false);
}

void YOscillatorViewer::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  const YStyle* style = GetStyle();
  minimum = {1, style != nullptr ? style->ScaleY(kMinimumHeight) : kMinimumHeight};
  preferred = minimum;
}

YString YOscillatorViewer::DepthText(double depth) {
  if (!(depth > kDepthThreshold)) return YString();
  YString text("Custom sample depth: ");
  text += FormatPercent(depth);
  return text;
}

int32_t YOscillatorViewer::PositionColumn(int32_t left, int32_t right, double position) noexcept {
  // A position that is no finite number has no column to round to: no mark.
  if (!std::isfinite(position) || position < 0.0) return -1;
  // Exactly 1.0 is left alone and marks the right end, while 1.25 becomes 0.25.
  if (position > 1.0) position -= std::floor(position);
  // The 9 matches the curve width in PaintContent, so mark and curve share columns: with left 0
  // and right 109 the span is 100, and position 0.5 lands on column 5 + 50 = 55.
  const double span = static_cast<double>(int64_t{right} - left - 9);
  return static_cast<int32_t>(int64_t{left} + kMargin + static_cast<int64_t>(std::lround(span * position)));
}

void YOscillatorViewer::PaintContent(YDrawer& drawer) {
  const YRect& area = GetClientArea();
  const int32_t l = area.left, t = area.top, r = area.right, b = area.bottom;
  if (r < l || b < t) return;
  YColor c = 0;
  drawer.GetColor(c, 1);
  const uint32_t a = c >> 24;

  const int32_t mid = static_cast<int32_t>((int64_t{t} + b) / 2);
  YLineStyle centre;
  // The alphas are fractions of the style colour's own alpha: an opaque 255 gives 256 * 5 / 16 =
  // 80.
  centre.colour = WithAlpha(c, ((a + 1) * 5) / 16);
  centre.width = 1;
  centre.mode = kDrawAlphaBlend;
  drawer.Line({l + kMargin, mid}, {r - kMargin, mid}, centre);

  if (generator_ != nullptr) {
    generator_->RenderPreview(table_ + 1);
    // The guard points repeat values that the preview has just replaced, so they are renewed after
    // it; stale ones would not fit the new shape where the period joins.
    table_[0] = table_[kTableSize];
    table_[kTableSize + 1] = table_[1];
    table_[kTableSize + 2] = table_[2];
  }

  // These limits keep n and g at 1 or more, so the division by n below is valid.
  if (generator_ != nullptr && int64_t{r} - l - 1 >= 9 && int64_t{b} - t - 1 >= 10) {
    const int32_t n = r - l - 9;
    points_.SetCapacity(n);
    points_.SetCount(n);
    YBlockScratch<1024> scratch(n);
    float* samples = scratch.Get();
    RenderWaveformPeriod(&tableHolder_, waveformMode_, samples, 0.0, 1.0 / n, modeAmount_, 0.0, n, false);
    // With t = 0 and b = 109, g is 50 and h is 54: a sample of 1 is drawn at row 4 and a sample of
    // -1 at row 104.
    const int32_t g = (b - t - 9) / 2;
    const int32_t h = b - kMargin - g;
    for (int32_t i = 0; i < n; ++i) {
      points_[i] = {static_cast<double>(l + kMargin + i), h - static_cast<double>(samples[i]) * g};
    }
    const YColor fill = WithAlpha(c, ((a + 1) * 100) / 256);
    YGraphColors colours(fill, fill);
    drawer.PaintHorizontalGraph(points_, mid, colours, kDrawAlphaBlend, YPoint{});
    YLineStyle outline;
    outline.colour = c;
    outline.width = drawer.Scale(3);
    outline.mode = kDrawAlphaBlend;
    drawer.PaintHorizontalPolyLine(points_, outline, YPoint{});
  }

  if (generator_ == nullptr) return;
  if (YSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed)) {
    const int32_t x = PositionColumn(l, r, generator_->HighlightPosition);
    if (x >= 0) {
      const uint32_t d = ((a + 1) * 200) / 256;
      const int32_t top = std::min(t + 1, b - 1), bottom = std::max(t + 1, b - 1);
      drawer.FillRectangle({x, top, x, bottom}, WithAlpha(c, ((d + 1) * 100) / 256), kDrawAlphaBlend);
    }
  }
  const YString text = DepthText(generator_->EditSettings.CustomSampleDepth);
  if (!text.IsEmpty()) {
    YColor textColour = 0;
    drawer.GetColor(textColour, 2);
    YRect box{l + 1, t + 1, r - 1, b - 1};
    YDrawer::AlignedTextOut(drawer, drawer.GetFont(0), box, text, 4, textColour, kDrawAlphaBlend);
  }
}

// Needs a bound phase, which the callers check. The phase stops at one full period either way
// instead of wrapping.
void YOscillatorViewer::SetPhaseValue(double value) {
  *phase_ = std::clamp(value, -1.0, 1.0);
  InvalidateSelf();
  ExecuteOnChange(*this);
}

int32_t YOscillatorViewer::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  const YPoint position{event.x - origin.x, event.y - origin.y};
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      if (phase_ == nullptr) {
        dragging_ = false;
        break;
      }
      dragging_ = true;
      dragReference_ = position;
      return 1;
    case YInputEvent::kLeftRelease:
      if (phase_ == nullptr) break;
      dragging_ = false;
      return 1;
    case YInputEvent::kLeftDoubleClick:
      if (phase_ == nullptr) break;
      *phase_ = 0.0;
      InvalidateSelf();
      ExecuteOnChange(*this);
      return 1;
    case YInputEvent::kMove: {
      if (!dragging_ || phase_ == nullptr) break;
      const YRect& area = GetClientArea();
      const double width = static_cast<double>(std::max<int64_t>(int64_t{area.right} - area.left + 1, 1));
      SetPhaseValue(*phase_ + static_cast<double>(position.x - dragReference_.x) / width);
      // The phase change above is measured from dragReference_, so the reference is renewed after
      // a move; otherwise the next event would add the same distance again. In a control 200
      // pixels wide, a move of 50 adds 0.25.
      if (position.x != dragReference_.x || position.y != dragReference_.y) {
        // Touch input has no pointer to put back.
        dragReference_ = SetCursorPos(dragReference_, position, event.contact != 0);
      }
      return 1;
    }
    case YInputEvent::kWheel: {
      if (phase_ == nullptr) break;
      if ((event.modifiers & (kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift)) != 0) break;
      const int32_t delta = event.wheelDelta;
      // A delta of 240 gives 2 steps; one smaller than a notch, such as 30 or -30, still gives one
      // step by its sign, and 0 gives none.
      const int32_t steps = std::abs(delta) > 119 ? delta / 120 : (delta > 0) - (delta < 0);
      SetPhaseValue(*phase_ + steps * kWheelStep);
      return 1;
    }
    default:
      break;
  }
  return YControl::HandleEvent(event);
}

int32_t YOscillatorViewer::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  if (dragging_) return kCursorHidden;
  if (phase_ != nullptr) return kCursorLeftRight;
  return YControl::GetCursorKind(point, cursor);
}
