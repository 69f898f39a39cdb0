#include "model/graph/YFrequencyMarker.h"

#include <algorithm>
#include <cmath>

#include "core/system/YPrompts.h"
#include "core/text/YValueText.h"

bool YFrequencyMarker::MoveTo(double value) {
  if (value_ == nullptr || !std::isfinite(value)) return false;
  StoreRelaxed(*value_, value);
  valueChanged.ExecuteImmediately(YFrequencyMarkerArgs{this, value});
  return true;
}

double YFrequencyMarker::ValueToGraph(double value) const {
  if (std::isnan(value)) return 0.0;
  return std::clamp((value - kLowestValue) / (kHighestValue - kLowestValue), 0.0, 1.0);
}

double YFrequencyMarker::GraphToValue(double position) const {
  if (std::isnan(position)) position = 0.0;
  return kLowestValue + std::clamp(position, 0.0, 1.0) * (kHighestValue - kLowestValue);
}

YString YFrequencyMarker::FormatValue(const YGraphValueFormatter&, double value) const { return ValueText(value); }

YString YFrequencyMarker::ValueText(double value) { return FormatFrequency(std::pow(10.0, value)); }

bool YFrequencyMarker::IsOver(const YGraphSurface& surface, YPoint point) const {
  if (labelRect.right >= labelRect.left && labelRect.bottom >= labelRect.top && labelRect.Contains(point)) return true;
  if (!surface.GetHitRect().Contains(point)) return false;
  const double line = LineX();
  return std::isfinite(line) && std::fabs(static_cast<double>(point.x) - line) <= surface.GetGrabDistance();
}

int32_t YFrequencyMarker::GetCursorKind(const YGraphSurface& surface, YPoint point) const {
  if (value_ == nullptr || dragging_ || !IsOver(surface, point)) return YGraphSurface::kCursorNone;
  return YGraphSurface::kCursorResizeHorizontal;
}

bool YFrequencyMarker::HandleInput(YGraphSurface& surface, const YInputEvent& event) {
  if (value_ == nullptr) {
    dragging_ = false;
    return false;
  }
  const YPoint p = surface.ToEditor({event.x, event.y});
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      if (!IsOver(surface, p)) return false;
      dragging_ = true;
      lastX_ = p.x;
      surface.SetReadout(ValueText(GetValue()), GetValue());
      surface.Invalidate();
      return true;
    case YInputEvent::kMove: {
      if (!dragging_) return false;
      double value;
      if ((event.modifiers & kKeyModifierControl) != 0) {
        const double step = 0.0002 * (kHighestValue - kLowestValue);
        value = std::clamp(GetValue() + (static_cast<double>(p.x) - lastX_) * step, kLowestValue, kHighestValue);
      } else {
        value = GraphToValue(mapping.PixelToX(p.x));
      }
      lastX_ = p.x;
      MoveTo(value);
      surface.SetReadout(ValueText(GetValue()), GetValue());
      surface.Invalidate();
      return true;
    }
    case YInputEvent::kLeftRelease:
    case YInputEvent::kFocusLost:
      if (!dragging_) return false;
      dragging_ = false;
      surface.Invalidate();
      return event.kind == YInputEvent::kLeftRelease;
    default:
      return false;
  }
}
