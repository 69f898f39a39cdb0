/*
 * Keeps a direction behind a value link, draws it as a line inside a circle and lets the mouse
 * turn it. Descriptions and stored states go through SetVector, which filters, compares and
 * normalises; a drag computes its own unit vector, writes it straight to the link and is the one
 * path that posts Changed. Painting and dragging derive the centre from the client area by the
 * same halving, so the line points at the pointer.
 */
#include "gui/editors/YVector2DEditor.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/text/YFormat.h"
#include "core/text/YShortString.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/style/YStyle.h"

namespace {

YHashedName VectorKey(const char* name) { return YHashedName(YString(name)); }

// A pixel coordinate of the line's end. The component is kept within -1 ... 1 (an outside vector the
// owner wrote may be anything, not a number counting as 0), so the conversion always fits.
int32_t TruncatedEnd(int32_t centre, int32_t radius, double component) noexcept {
  const double unit = std::isnan(component) ? 0.0 : std::clamp(component, -1.0, 1.0);
  // The offset is cut toward zero before the centre is added, so opposite directions reach equally
  // far: with radius 50, 0.75 gives +37 and -0.75 gives -37.
  return static_cast<int32_t>(int64_t{centre} + static_cast<int64_t>(static_cast<double>(radius) * unit));
}

}  // namespace

YVector2DEditor::YVector2DEditor(YControl* parent, const YString& name, const Link& link)
    : YControl(parent, name), set_(link.IsSet()) {
  // A bound link keeps using the caller's vector, which must therefore outlive the control; an
  // unbound one only supplies a start value.
  if (link.IsBound()) {
    vector_ = Link::Bind(*link.GetBinding());
  } else {
    // Without a value the control still shows a defined direction: to the right.
    const YVector2D start = link.IsSet() ? link.Get() : YVector2D{1.0, 0.0};
    vector_ = Link(start);
  }
  SetFlag(YControlFlag::TabStop, true);
  SetControlType(kControlType);
  SetLayoutRatio({0, 0});
  SetLayoutPlacement(0);
}

YVector2D YVector2DEditor::Normalize(double x, double y) noexcept {
  // The zero vector has to leave here, because the scaling below would divide by 0.
  if (x == 0.0 && y == 0.0) return {0.0, 0.0};
  // Scaled first, so that no length overflows: (1e308, 1e308) is a diagonal like (1, 1).
  const double largest = std::max(std::fabs(x), std::fabs(y));
  x /= largest;
  y /= largest;
  // For (3, 4) the scaled pair is (0.75, 1), its length 1.25 and the result (0.6, 0.8).
  const double length = std::hypot(x, y);
  return {x / length, y / length};
}

void YVector2DEditor::SetVector(double x, double y) {
  // Set even when the tolerance test below returns early, since choosing the current direction is
  // also a choice.
  set_ = true;
  const YVector2D old = vector_.Get();
  if (!std::isfinite(x)) x = old.x;
  if (!std::isfinite(y)) y = old.y;
  // The raw input is compared with the stored unit vector, so (3, 4) over (0.6, 0.8) passes as a
  // change and stores the same direction again.
  if (std::fabs(x - old.x) < kTolerance && std::fabs(y - old.y) < kTolerance) return;
  vector_.Set(Normalize(x, y));
  InvalidateSelf();
}

void YVector2DEditor::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  const YXMLAttribute* value = element.FindAttribute(VectorKey("value"));
  // Without the attribute both the vector and the set flag stay as the constructor left them.
  if (value == nullptr) return;
  double x = 0.0, y = 0.0;
  ScanDoublePair(value->GetValue().ToString(), x, y);
  SetVector(x, y);
}

void YVector2DEditor::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  const YStyle* style = GetStyle();
  minimum = style != nullptr ? YSize{style->ScaleX(kMinimumSide), style->ScaleY(kMinimumSide)}
                             : YSize{kMinimumSide, kMinimumSide};
  preferred = minimum;
}

void YVector2DEditor::PaintContent(YDrawer& drawer) {
  YColor colour = 0;
  drawer.GetColor(colour, 1);
  // Scales the alpha by 120/256: 255 becomes 120 and 0 stays 0.
  const uint32_t alpha = ((((colour >> 24) + 1) * 120) >> 8) & 0x7F;
  const YColor faint = (colour & 0x00FFFFFFu) | alpha << 24;
  const YRect& area = GetClientArea();
  const int32_t cx = static_cast<int32_t>((int64_t{area.left} + area.right) / 2);
  const int32_t cy = static_cast<int32_t>((int64_t{area.top} + area.bottom) / 2);
  // The edges are inclusive, hence the + 1: 0 to 100 is 101 pixels and gives radius 50. An
  // inverted area ends up with radius 0.
  const int64_t side = std::min(int64_t{area.right} - area.left + 1, int64_t{area.bottom} - area.top + 1);
  const int32_t radius = static_cast<int32_t>(std::max<int64_t>(side, 0) / 2);
  drawer.FillCircle({cx, cy}, kDotRadius, faint, kDrawAlphaBlend);
  drawer.Circle({cx, cy}, radius, faint, kDrawAlphaBlend);
  const YVector2D v = vector_.Get();
  YLineStyle line;
  line.colour = colour;
  line.width = 1;
  line.mode = kDrawAlphaBlend;
  drawer.Line({cx, cy}, {TruncatedEnd(cx, radius, v.x), TruncatedEnd(cy, radius, v.y)}, line);
}

int32_t YVector2DEditor::HandleEvent(YInputEvent& event) {
  if (event.kind != YInputEvent::kLeftPress && event.kind != YInputEvent::kMove) return YControl::HandleEvent(event);
  InvalidateSelf();
  if (!HasFlag(YControlFlag::MousePressed)) return 1;
  const YRect& area = GetClientArea();
  const YPoint origin = GetWindowOrigin();
  const int64_t cx = (int64_t{area.left} + area.right) / 2;
  const int64_t cy = (int64_t{area.top} + area.bottom) / 2;
  // The event position is in window coordinates and the client area is relative to the control, so
  // the control's origin is taken off too. The 64-bit arithmetic keeps the differences from
  // overflowing.
  const auto dx = static_cast<double>(int64_t{event.x} - cx - origin.x);
  const auto dy = static_cast<double>(int64_t{event.y} - cy - origin.y);
  const double squared = dx * dx + dy * dy;
  // An offset of (30, 40) has the square 2500, so f is 1/50 and the vector (0.6, 0.8). A pointer
  // exactly on the centre stores (0, 0), and no line length is left to draw.
  const double f = squared != 0.0 ? 1.0 / std::sqrt(squared) : 1.0;
  vector_.Set({dx * f, dy * f});
  set_ = true;
  InvalidateSelf();
  // Posted after the vector is stored, and for every handled drag step, even one that leaves the
  // direction unchanged.
  Changed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
  return 1;
}

void YVector2DEditor::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(VectorKey("controlname"), YVariant(YString("Vector editor")));
  item.SetAttribute(VectorKey("control"),
                    YVariant(YString("Vector editor is a simple control used to specify a 2D vector.")));
  item.AppendSubitem(YString("controlitem"))
      .SetValue(YVariant(
          YString("<control>Click and drag using the left mouse button</control> to set the vector direction.")));
}

bool YVector2DEditor::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  const YVector2D v = vector_.Get();
  item.SetAttribute(VectorKey("x"), YVariant(v.x));
  item.SetAttribute(VectorKey("y"), YVariant(v.y));
  return true;
}

void YVector2DEditor::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  const YVector2D current = vector_.Get();
  // Starting from the current components lets a partial state load: with (0, 1) current and only x
  // = 1 stored, SetVector receives (1, 1) and keeps about (0.707, 0.707).
  double x = current.x, y = current.y;
  // A component that is missing, or no finite number, keeps the current one.
  if (const YXMLAttribute* stored = item.FindAttribute(VectorKey("y"))) stored->GetValue().ToFiniteDouble(y);
  if (const YXMLAttribute* stored = item.FindAttribute(VectorKey("x"))) stored->GetValue().ToFiniteDouble(x);
  SetVector(x, y);
}
