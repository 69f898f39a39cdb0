// The textured style's layout hooks: borders, client rectangles, collapsed and content sizes by
// style kind from the kind table and the looks, inversion while clicked, and dropping the caption
// panel.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/image/YRect.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/style/YStyleFrame.h"
#include "gui/style/YStyleKnob.h"
#include "gui/style/YStyleTracker.h"
#include "gui/style/YTexturedStyle.h"

namespace {

constexpr uint8_t kClickedBit = YStyleStateSet::kPaintClicked;
constexpr int32_t kGeneralBorderMetricX = 24;
constexpr int32_t kGeneralBorderMetricY = 25;

// The knob image's side at the style's size, as the knob painter takes it: its frames are square, so
// a film strip's width is one frame. The loaded size counts, not the bitmap's: away from 100 % the
// loader has already brought the bitmap to the style's size.
int32_t KnobImageSide(const YStyleKnob& look, const YStyle& style) noexcept {
  const YStyleState& normal = look.image.states[YStyleStateSet::kNormal];
  if (normal.images.Count() == 0) return 0;
  const int32_t os = std::max(1, normal.images[0]->settings.oversampling);
  return style.ScaleY(normal.firstImageSize.width / os);
}

void Shift(YRect& rect, int32_t dx, int32_t dy) noexcept {
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
}

}  // namespace

bool YTexturedStyle::IsInverted(const YControl& control, uint8_t state) const {
  // Texts and icons on a bright fill (the flag the painted state set) take the dark forms.
  const bool inverted = YStyle::IsInverted(control, state) != control.HasFlag(YControlFlag::BrightBackground);
  if ((state & kClickedBit) != 0 && GetKindRecord(control.GetControlType()).invertClicked != 0) return !inverted;
  return inverted;
}

YSize YTexturedStyle::GetKindBorders(int32_t kind, int32_t) const {
  const YStyleKindRecord& record = GetKindRecord(kind);
  return {record.borderX, record.borderY};
}

void YTexturedStyle::GetClientRects(const YControl& control, YRect& frame, YRect& content) const {
  const int32_t kind = control.GetControlType();
  bool done = false;
  if (kind == kStyleKindTracker || kind == kStyleKindVTracker) {
    const YStyleTracker& look = kind == kStyleKindTracker ? trackerLook_ : vtrackerLook_;
    const auto* slider = dynamic_cast<const YParameterControl*>(&control);
    if (slider != nullptr && look.enableValueButton != 0 &&
        (slider->GetParameterFlags() & YParameterControl::kSliderStyle) != 0) {
      // The layout reads the control's state only; it writes nothing to it.
      YControl& measured = const_cast<YControl&>(control);
      const YSize size = control.GetSize();
      YRect rect{0, 0, size.width - 1, size.height - 1};
      YSize pointerSize;
      YRect button;
      int32_t start = 0, end = 0;
      LayoutStyleTracker(look, measured, rect, pointerSize, button, start, end, true);
      if (button.right >= button.left && button.bottom >= button.top) {
        frame = button;
        content = button;
        done = true;
      }
    }
  } else if (kind == kStyleKindRotator || kind == kStyleKindKnob) {
    const YStyleKnob& look = GetKnobLookOf(control);
    const int32_t e = KnobImageSide(look, *this);
    const YSize size = control.GetEffectiveExtent();
    const int32_t d = (size.height - e) / 2;
    const YSize borders = GetKindBorders(kind, 0);
    const int32_t sx = ScaleX(borders.width);
    const int32_t sy = ScaleY(borders.height);
    frame = {sx + (look.enableValueButton != 0 ? e - 1 : 0), d + sy, size.width - sx - 1, e + d - 1 - sy};
    content = frame;
    done = true;
  }
  if (!done) {
    YStyle::GetClientRects(control, frame, content);
    if ((kind == kStyleKindButton || kind == kStyleKindCaptionButton) && (control.GetPaintState() & kClickedBit) != 0) {
      const YStyleButton& look = kind == kStyleKindButton ? itemLooks_.button : itemLooks_.captionButton;
      Shift(frame, look.contentMoveX, look.contentMoveY);
      Shift(content, look.contentMoveX, look.contentMoveY);
    }
  }
  const YStyleKindRecord& record = GetKindRecord(kind);
  Shift(frame, record.contentOffsetX, record.contentOffsetY);
  Shift(content, record.contentOffsetX, record.contentOffsetY);
}

YSize YTexturedStyle::GetFrameExtent(const YControl& control) const {
  const int32_t kind = control.GetControlType();
  const YStyleCaption* caption = GetCaptionRecord(kind, control.GetCaptionType());
  const int32_t by = GetKindBorders(kind, 1).height;
  YSize extent{0, 2 * by};
  if (caption != nullptr)
    extent.height = caption->captionHeight + (caption->backgroundUnderCaption != 0 ? 0 : by);
  if (auto* record = dynamic_cast<YCaptionPanelRecord*>(control.GetTaggedValue(kCaptionPanelTag))) {
    YCaptionPanel& panel = record->GetPanel();
    panel.UpdateLayoutTree();
    extent.width = panel.GetMinimumSize().width;
  }
  return extent;
}

YSize YTexturedStyle::GetSizeForContent(const YControl& control, YSize contentSize, int32_t variant) const {
  const int32_t kind = control.GetControlType();
  const int32_t w = contentSize.width;
  const int32_t h = contentSize.height;
  switch (kind) {
    case kStyleKindRotator:
    case kStyleKindKnob: {
      const YStyleKnob& look = GetKnobLookOf(control);
      const YSize borders = GetKindBorders(kind, 0);
      const int32_t bx = ScaleX(borders.width);
      const int32_t by = ScaleY(borders.height);
      const int32_t e = KnobImageSide(look, *this);
      const int32_t width = look.enableValueButton != 0 ? w + e + 2 * bx : std::max(w + 2 * bx, e);
      return {width, std::max(h + 2 * by, e)};
    }
    case kStyleKindHScrollBar:
    case kStyleKindVScrollBar: {
      const YStyleScrollBar& look = kind == kStyleKindHScrollBar ? itemLooks_.hScrollBar : itemLooks_.vScrollBar;
      const YStyleShapeSettings& shape = look.image.states[YStyleStateSet::kNormal].shape;
      const int32_t s = look.scrollBarSize;
      return {std::max(w, std::max(s, shape.width)), std::max(h, std::max(s, shape.height))};
    }
    case kStyleKindProgressBar: {
      const bool general = control.HasFlag(YControlFlag::GeneralBorders);
      auto& self = const_cast<YTexturedStyle&>(*this);  // the metrics are read, never changed
      const YSize borders = general ? YSize{self.GetMetric(kGeneralBorderMetricX), self.GetMetric(kGeneralBorderMetricY)}
                                    : GetKindBorders(kind, variant);
      const int32_t width = w + 2 * borders.width;
      const int32_t height = control.GetCaptionType() != 0
                                 ? h + borders.height + GetCaptionHeight(kind, control.GetCaptionType(), general)
                                 : h + 2 * borders.height;
      const YStyleShapeSettings& shape = progressBarLook_.image.states[YStyleStateSet::kNormal].shape;
      return {std::max(width, shape.width), std::max(height, shape.height)};
    }
    default:
      return YStyle::GetSizeForContent(control, contentSize, variant);
  }
}

void YTexturedStyle::DetachCaptionPanel(YControl& control) noexcept {
  auto* record = dynamic_cast<YCaptionPanelRecord*>(control.GetTaggedValue(kCaptionPanelTag));
  if (record == nullptr) {
    control.ClearTaggedValue(kCaptionPanelTag);
    return;
  }
  // The strip's buttons, last first: each drops the block the style hung on it.
  std::vector<YControl*> buttons;
  try {
    std::vector<YControl*> pending{&record->GetPanel()};
    while (!pending.empty()) {
      YControl* c = pending.back();
      pending.pop_back();
      for (YControl* child : c->GetChildren()) {
        buttons.push_back(child);
        pending.push_back(child);
      }
    }
  } catch (...) {
    buttons.clear();  // without memory for the list the blocks go with their buttons
  }
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) (*it)->ClearTaggedValue(kStyleBlockTag);
  // The record leaves first: it disconnects from the strip's events while the strip still exists.
  YCaptionPanel* panel = &record->GetPanel();
  control.ClearTaggedValue(kCaptionPanelTag);
  delete panel;
}
