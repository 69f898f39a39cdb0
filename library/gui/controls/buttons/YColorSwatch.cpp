/*
 * Paints a colour area and, when there is something to show, a caption over it. ShowsCaption
 * decides both the minimum size and whether the base paints, so the two stay in step. The colour
 * is resolved afresh at each paint from the fields the owner set.
 */
#include "gui/controls/buttons/YColorSwatch.h"

#include "core/system/YClamp32.h"
#include "gui/drawers/base/YDrawer.h"

namespace {
constexpr uint8_t kSwatchCaptionAlignment = kTextAlignVCenter | kTextAlignSingleLine;  // 24
constexpr int32_t kSwatchCursorLink = 4;
}  // namespace

YColorSwatch::YColorSwatch(YControl* parent, const YString& name)
    : YCaptionControl(parent, name, YCaptionRef(YString(), kSwatchCaptionAlignment)) {
  SetFlag(YControlFlag::TabStop, false);
  SetFlag(YControlFlag::Passive, true);
  SetControlType(kControlType);
}

// A picture is enough by itself; text counts only when it is not empty.
bool YColorSwatch::ShowsCaption() const {
  const YCaptionRef& caption = GetCaptionRef();
  if (caption.IsNull()) return false;
  const uint16_t flags = caption.Get().GetFlags();
  return (flags & kCaptionHasPicture) != 0 || ((flags & kCaptionHasText) != 0 && !caption.GetText().IsEmpty());
}

void YColorSwatch::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  if (!ShowsCaption()) {
    minimum = {1, 1};
    preferred = minimum;
    return;
  }
  YCaptionControl::GetMinimumContentSize(minimum, preferred);
}

void YColorSwatch::PaintContent(YDrawer& drawer) {
  SetFlag(YControlFlag::Inverted, false);
  const YRect& client = GetClientArea();
  // Computed in 64 bits so that a large inset cannot overflow before clamping. Edges 10 and 30
  // with inset 12 give 22 and 18, hence the emptiness test before filling.
  YRect area{Clamp32(int64_t{client.left} + inset_), Clamp32(int64_t{client.top} + inset_),
             Clamp32(int64_t{client.right} - inset_), Clamp32(int64_t{client.bottom} - inset_)};
  YColor colour = color_;
  if ((colour >> 24) == 0) drawer.GetColor(colour, colorIndex_);
  YColor styleColour = 0;
  drawer.GetColor(styleColour, 1);
  // Adding 1 keeps full opacity intact: alpha 255 with opacity 255 gives (256 * 255) >> 8 = 255.
  // Opacity 128 gives 128.
  const uint32_t a1 = (((colour >> 24) + 1) * static_cast<uint32_t>(fillOpacity_ & 0xFF)) >> 8;
  const uint32_t alpha = (((a1 + 1) * (styleColour >> 24)) >> 8) & 0xFF;
  const YColor fill = (colour & 0x00FFFFFFu) | alpha << 24;
  if (!area.IsEmpty()) {
    if (cornerRadius_ != 0)
      drawer.FillRoundRectangle(area, cornerRadius_, fill, kDrawAlphaBlend);
    else
      drawer.FillRectangle(area, fill, kDrawAlphaBlend);
  }
  if (ShowsCaption()) YCaptionControl::PaintContent(drawer);
}

int32_t YColorSwatch::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  if ((swatchFlags_ & kClickable) != 0) return kSwatchCursorLink;
  return YCaptionControl::GetCursorKind(point, cursor);
}
