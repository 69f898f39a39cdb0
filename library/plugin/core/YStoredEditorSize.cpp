// The stored editor size brought onto the editor window.
#include "plugin/core/YStoredEditorSize.h"

#include <climits>
#include <cmath>

#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/style/YStyle.h"
#include "gui/system/YPrimaryWorkArea.h"

void YStoredEditorSize::ApplyTo(YPluginWindowBase& editor, bool growOnly) {
  // Returns before pending_ is cleared, so a pending size that is not positive stays pending.
  if (width_ <= 0 || height_ <= 0) return;
  double scale = 1.0;
  if (YStyle* style = editor.GetStyle()) {
    scale = style->GetStyleForWindow(editor)->GetScale();
  }
  // A broken scale must not turn a stored size into garbage.
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  const auto toPixels = [scale](int32_t length) {
    const double scaled = std::round(length * scale);
    // Saturates before the cast, because converting a double beyond the int32_t range is
    // undefined. A length of 333 at a scale of 1.5 gives 499.5 and becomes 500.
    return scaled >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(scaled);
  };
  int32_t width = toPixels(width_);
  int32_t height = toPixels(height_);
  if (growOnly) {
    const YSize now = editor.GetSize();
    if (width < now.width) width = now.width;
    if (height < now.height) height = now.height;
  }
  // The cut follows the growOnly step, so the work area wins over the window's present size; an
  // empty area cuts nothing.
  const YRect area = GetPrimaryWorkArea(&editor);
  if (!area.IsEmpty()) {
    if (width > area.Width()) width = static_cast<int32_t>(area.Width());
    if (height > area.Height()) height = static_cast<int32_t>(area.Height());
  }
  editor.SetRequestedSize(YSize{width, height});
  pending_ = false;
}
