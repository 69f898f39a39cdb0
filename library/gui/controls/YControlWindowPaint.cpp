// YControl: the window control's least painting, until the paint dispatch of the window takes over.
#include "gui/controls/YControl.h"
#include "gui/system/YWindowSystem.h"

void YControl::PerformPaintDispatch(YDrawer&) {}

void YControl::InvalidateWhole() { Invalidate(); }

void YControl::PaintAtOnce(YWindowSystem& system) {
  InvalidateWhole();
  const YSize extent = GetEffectiveExtent();
  system.PaintWindow(*this, {0, 0, extent.width, extent.height});
}
