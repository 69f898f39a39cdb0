#include "gui/graph/YGraphAreaSetPainter.h"

#include <algorithm>
#include <vector>

#include "core/font/YFont.h"
#include "core/threads/YLock.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/graph/YGraphEditor.h"
#include "model/graph/YGraphArea.h"
#include "model/graph/YGraphAreaLayout.h"

namespace {

constexpr int32_t kAreaFont = 3;
// Horizontal and vertical centring.
constexpr uint8_t kAreaTextCentred = 9;

int32_t AreaTextWidth(const YString& text, const void* context) {
  return static_cast<const YFont*>(context)->GetTextWidth(text);
}

void PaintAreasObject(YGraphObject& object, YGraphEditor& editor, YDrawer& drawer) {
  PaintGraphAreaSet(static_cast<YGraphAreaSet&>(object), editor, drawer);
}

}  // namespace

void PaintGraphAreaSet(YGraphAreaSet& areas, YGraphEditor& editor, YDrawer& drawer) {
  YScopedLock hold(areas.Lock);
  if (areas.Count() == 0) return;
  YDrawerClipGuard clip(drawer, editor.GetGraphRect());
  if (clip.IsEmpty()) return;
  const YFont* font = drawer.GetFont(kAreaFont);
  YColor styleColour = 0;
  drawer.GetColor(styleColour, 1);
  std::vector<YGraphAreaPlacement> placed(static_cast<size_t>(areas.Count()));
  const YTextWidth width{font != nullptr ? &AreaTextWidth : nullptr, font};
  const int32_t n = LayoutGraphAreas(areas, editor, styleColour, width, placed.data(), areas.Count());
  for (int32_t i = 0; i < n; ++i) {
    YGraphAreaPlacement& p = placed[static_cast<size_t>(i)];
    drawer.FillRectangle(p.rect, p.fill, kDrawAlphaBlend);
    drawer.Rectangle(p.rect, p.outline, kDrawAlphaBlend);
    if (font != nullptr && !p.text.IsEmpty()) YDrawer::AlignedTextOut(drawer, font, p.textRect, p.text, kAreaTextCentred, p.contrast, kDrawAlphaBlend);
  }
}

const YGraphObjectPainter& GraphAreaSetPainter() {
  static const YGraphObjectPainter painter{&PaintAreasObject, nullptr, nullptr};
  return painter;
}
