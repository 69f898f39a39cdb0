/*
 * Paints a control by wrapping the window's drawer in a temporary YOffsetDrawer that carries the
 * control's origin, extent, paint state and scaled style. CreateDrawer builds a similar wrapper
 * without an inner drawer, for look-ups alone, and ReleaseDrawer deletes it.
 */
#include "gui/drawers/YPaintDispatcher.h"

#include "gui/controls/YControl.h"
#include "gui/drawers/YOffsetDrawer.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"

namespace {

// The style of the control's window at the window's scale; null outside a module.
YStyle* PaintingStyle(YControl& control) {
  YStyle* style = control.GetStyle();
  // The window is dereferenced only after a style was found.
  return style != nullptr ? style->GetScaledStyle(*control.GetWindow()) : nullptr;
}

}  // namespace

void YPaintDispatcher::ControlChanged(YControl&) {}
void YPaintDispatcher::ControlHidden(YControl&) {}
void YPaintDispatcher::ForgetControl(YControl&) noexcept {}

bool YPaintDispatcher::AddDirtyRect(YControl& control, const YRect& rect) {
  control.AddInvalidRect(rect);
  return true;
}

void YPaintDispatcher::PaintControl(YControl& control, const YRect& rect) {
  if (control.GetPaintKind() == 0) return;
  YWindowSystem* system = control.GetWindowSystem();
  YDrawer* inner = system != nullptr ? system->GetDrawer(*control.GetWindow()) : nullptr;
  if (inner == nullptr) return;
  YOffsetDrawer drawer(inner, control.GetWindowOrigin(), control.GetEffectiveExtent(), &control,
                       control.GetPaintState(), PaintingStyle(control));
  // Set before either paint call, since both draw through this clip.
  drawer.SetClipRect(rect);
  // The collapsed test comes after PaintFrame, so a collapsed control still gets its frame.
  if (control.PaintFrame(drawer) && !control.IsCollapsed()) control.PaintContent(drawer);
}

YOffsetDrawer* YPaintDispatcher::CreateDrawer(YControl& control) {
  return new YOffsetDrawer(nullptr, {}, {}, &control, control.GetPaintState(), PaintingStyle(control));
}

void YPaintDispatcher::ReleaseDrawer(YControl&, YOffsetDrawer* drawer) noexcept { delete drawer; }
