#include "gui/drawers/base/YPaintDispatcher.h"

#include "core/system/YClamp32.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"

namespace {

// The style the control's window paints with; null outside a module.
YStyle* WindowStyle(YControl& control) {
  YStyle* style = control.GetStyle();
  return style != nullptr ? style->GetStyleForWindow(*control.GetWindow()) : nullptr;
}

constexpr int32_t kControlTypeNoBackground = 1;

// A window's own background colour when it has one, else the style's background main colour; always
// opaque, so text and anti-aliased edges blended onto the window end opaque in the presented
// pixels.
YColor WindowBackground(const YControl& window, const YStyle* style) noexcept {
  YColor colour = window.GetBackgroundColor();
  if ((colour >> 24) == 0) colour = style != nullptr ? style->GetMainColor(0) : 0;
  return colour | 0xFF000000u;
}

uint8_t TextShadowAlpha(YControl& control, YStyle* style) {
  return style != nullptr && control.HasFlag(YControlFlag::TextShadow) ? style->GetTextShadowAlpha(control) : 0;
}

}  // namespace

void YPaintDispatcher::AppearanceChanged(YControl&) {}
void YPaintDispatcher::VisibilityChanged(YControl&) {}
void YPaintDispatcher::LayoutChanged(YControl&) noexcept {}

bool YPaintDispatcher::AddDirtyRect(YControl& control, const YRect& rect) {
  if (control.HoldsInvalidRect(rect)) return false;
  control.AddInvalidRect(rect);
  if (propagate_) {
    YControl& window = *control.GetWindow();
    const YPoint o = control.GetWindowOrigin();
    const YRect moved{Clamp32(int64_t{rect.left} + o.x), Clamp32(int64_t{rect.top} + o.y),
                      Clamp32(int64_t{rect.right} + o.x), Clamp32(int64_t{rect.bottom} + o.y)};
    const YRect cut = Intersect(moved, window.GetVisibleRect());
    if (!window.HoldsInvalidRect(cut)) window.AddInvalidRect(cut);
  }
  return true;
}

void YPaintDispatcher::PaintControl(YControl& control, const YRect& rect) {
  if (control.GetPaintKind() == 0) return;
  YWindowSystem* system = control.GetWindowSystem();
  YDrawer* inner = system != nullptr ? system->GetDrawer(*control.GetWindow()) : nullptr;
  if (inner == nullptr) return;
  YStyle* style = WindowStyle(control);
  YOffsetDrawer drawer(inner, control.GetWindowOrigin(), control.GetEffectiveExtent(), &control,
                       control.GetPaintState(), style, TextShadowAlpha(control, style));
  drawer.SetClipRect(rect);
  // The window's background goes down first: whatever its controls leave unpainted, or paint with
  // partial alpha, lies on it.
  if (control.IsWindow() && control.GetControlType() != kControlTypeNoBackground)
    drawer.FillRectangle(rect, WindowBackground(control, style), kDrawCopy);
  if (control.PaintFrame(drawer) && !control.IsCollapsed()) control.PaintContent(drawer);
}

YOffsetDrawer* YPaintDispatcher::CreateDrawer(YControl& control) {
  YStyle* style = WindowStyle(control);
  return new YOffsetDrawer(nullptr, {}, {}, &control, control.GetPaintState(), style,
                           TextShadowAlpha(control, style));
}

void YPaintDispatcher::ReleaseDrawer(YControl&, YOffsetDrawer* drawer) noexcept { delete drawer; }
