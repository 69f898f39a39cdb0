/*
 * Keeps a graph object's value-to-pixel transform current and lets a marker be dragged along its
 * axis. A press records the pointer and its distance from the line; moves turn pixels back into an
 * axis position, clamp it and hand it through GraphToValue to MoveTo, which writes the bound value
 * and then notifies. ViewChanged has to run before input arrives, so that the mapping and the
 * clamp ranges match the view.
 */
#include "model/graph/YRangedGraphObject.h"

#include <algorithm>
#include <cmath>

#include "core/system/YPrompts.h"
#include "model/graph/YGraphSurface.h"

// Out of line, so that const objects (a marker kept for its scale alone) can be made.
YRangedGraphObject::YRangedGraphObject() = default;

void YRangedGraphObject::GetRange(double& minX, double& maxX, double& minY, double& maxY) {
  minX = xRange_.min;
  maxX = xRange_.max;
  minY = yRange_.min;
  maxY = yRange_.max;
}

void YRangedGraphObject::ViewChanged(YGraphSurface& editor) {
  // Straight to the ranges' form: this runs for every object on every zoom step and layout.
  UpdateMapping(mapping, xRange_, yRange_, GetFlags(), editor.GetView());
}

YString YGraphMarker::FormatValue(const YGraphValueFormatter& formatter, double value) const {
  if (formatter.format == nullptr) return YString();
  return formatter.format(value, formatter.context);
}

// ---- YGraphMarker ----

namespace {

// A pixel coordinate as an int, or false when it lies beyond any screen (NaN included).
bool PixelOf(double p, int32_t& out) noexcept {
  // The negated comparison also rejects NaN, and the bound keeps the cast within int32_t.
  if (!(std::fabs(p) < 1e9)) return false;
  out = static_cast<int32_t>(p);
  return true;
}

bool UsableRange(YGraphObject::YRange range) noexcept {
  // The reciprocal exposes the unusable cases in one step: min equal to max gives infinity, an
  // infinite extent gives 0, and NaN stays NaN.
  const double inverse = 1.0 / (range.max - range.min);
  return std::isfinite(inverse) && inverse != 0.0;
}

}  // namespace

YGraphMarker::YGraphMarker(YKind kind) noexcept : kind_(kind) { SetAlphaFactor(0.9f); }

YString YGraphMarker::GetValueText(const YGraphSurface& surface, double value) const {
  return IsVertical() ? surface.FormatX(value) : surface.FormatY(value);
}

bool YGraphMarker::MoveTo(double value) {
  if (value_ == nullptr || !std::isfinite(value)) return false;
  const double limited = LimitValue(value);
  if (!std::isfinite(limited)) return false;
  // The write comes before both notifications, so a receiver that calls GetValue reads the new
  // value.
  StoreRelaxed(*value_, limited);
  Changed.ExecuteImmediately(YGraphObjectArgs{nullptr, this, 0});
  OnMoved(limited);
  return true;
}

bool YGraphMarker::UpdateMapping(const YGraphSurface& surface) noexcept {
  // This replaces limits set through SetClampRanges, even when the mapping cannot be formed, so
  // narrower limits have to be set again after every view change.
  clampX_ = GetXRange();
  clampY_ = GetYRange();
  return ::UpdateMapping(mapping, *this, surface);
}

double YGraphMarker::LinePosition() const {
  const double g = ValueToGraph(GetValue());
  return IsVertical() ? mapping.XToPixel(g) : mapping.YToPixel(g);
}

bool YGraphMarker::RangeIsUsable() const noexcept { return UsableRange(IsVertical() ? GetXRange() : GetYRange()); }

bool YGraphMarker::IsOver(const YGraphSurface& surface, YPoint point) const {
  if (labelRect.right >= labelRect.left && labelRect.bottom >= labelRect.top && labelRect.Contains(point)) return true;
  if (!surface.GetHitRect().Contains(point)) return false;
  int32_t line = 0;
  if (!PixelOf(LinePosition(), line)) return false;
  const int64_t distance = int64_t{line} - (IsVertical() ? point.x : point.y);
  const int32_t tolerance = IsVertical() ? surface.ScaleLength(kGrabTolerance) : surface.ScaleLengthY(kGrabTolerance);
  return (distance < 0 ? -distance : distance) < tolerance;
}

int32_t YGraphMarker::GetCursorKind(const YGraphSurface& surface, YPoint point) const {
  if (value_ == nullptr) return YGraphSurface::kCursorNone;
  const int32_t arrows = IsVertical() ? YGraphSurface::kCursorResizeHorizontal : YGraphSurface::kCursorResizeVertical;
  if (IsDragging()) return (surface.GetKeyModifiers() & kKeyModifierControl) != 0 ? YGraphSurface::kCursorHidden : arrows;
  return IsOver(surface, point) ? arrows : YGraphSurface::kCursorNone;
}

int32_t YGraphMarker::GetCursorKind(YGraphSurface& editor, YPoint point, YStyleCursor*& cursor) {
  (void)cursor;
  return GetCursorKind(static_cast<const YGraphSurface&>(editor), point);
}

int32_t YGraphMarker::HandleEvent(YGraphSurface& editor, YInputEvent& event) { return HandleInput(editor, event) ? 1 : 0; }

bool YGraphMarker::HandleInput(YGraphSurface& surface, const YInputEvent& event) {
  if (value_ == nullptr) {
    dragPointer_ = -1;
    return false;
  }
  const YPoint p = surface.ToEditor({event.x, event.y});
  const bool vertical = IsVertical();
  switch (event.kind) {
    case YInputEvent::kLeftPress: {
      if (!IsOver(surface, p)) return false;
      const double line = std::nearbyint(LinePosition());
      int32_t rounded = 0;
      // The label can be pressed while the line lies beyond any screen; the pointer then stands in
      // for the line and the offset becomes 0.
      if (!PixelOf(line, rounded)) rounded = vertical ? p.x : p.y;
      dragAnchor_ = p;
      // A line at 100 pressed at 97 stores 3, so a move to 150 asks for pixel 153 and the line
      // does not jump under the pointer.
      grabOffset_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{rounded} - (vertical ? p.x : p.y), -0x40000000, 0x40000000));
      dragPointer_ = event.contact;
      surface.Invalidate();
      return true;
    }
    case YInputEvent::kLeftRelease:
      // The release of a second pointer must not end the drag of the one that pressed.
      if (!IsDragging() || event.contact != dragPointer_) return false;
      dragPointer_ = -1;
      surface.Invalidate();
      return true;
    case YInputEvent::kFocusLost:
      dragPointer_ = -1;
      return false;
    case YInputEvent::kMove: {
      if (!IsDragging() || event.contact != dragPointer_) return false;
      const YRange clamp = vertical ? clampX_ : clampY_;
      double g;
      if ((event.modifiers & kKeyModifierControl) != 0) {
        // Moving right (up) raises the value; the pointer goes back where the step began, so the
        // drag can go on past the screen's edge.
        const double pixels = vertical ? static_cast<double>(p.x) - dragAnchor_.x : static_cast<double>(dragAnchor_.y) - p.y;
        // Each step starts from the current value, so steps add up: 10 pixels change the axis
        // position by 0.002.
        g = ValueToGraph(GetValue()) + pixels * kFineStep;
        if (p.x != dragAnchor_.x || p.y != dragAnchor_.y) dragAnchor_ = surface.SetCursorPos(dragAnchor_, p, event.contact != 0);
      } else {
        const double pixel = static_cast<double>(vertical ? p.x : p.y) + grabOffset_;
        g = vertical ? mapping.PixelToX(pixel) : mapping.PixelToY(pixel);
        // Following the pointer here means that pressing Control in mid-drag starts the fine steps
        // without a jump.
        dragAnchor_ = p;
      }
      // An empty range has no place to drag to: nothing reaches the bound value (an audio
      // parameter) then, finite or not.
      if (RangeIsUsable() && UsableRange(clamp) && std::isfinite(g)) {
        // std::clamp needs its lower bound first, while a range may run from high to low.
        g = std::clamp(g, std::min(clamp.min, clamp.max), std::max(clamp.min, clamp.max));
        // The value is read back because LimitValue may have changed what was written.
        if (MoveTo(GraphToValue(g)) && showReadout) surface.SetReadout(GetValueText(surface, GetValue()), GetValue());
      }
      surface.Invalidate();
      return true;
    }
    default:
      return false;
  }
}
