// The textured style's dispatch by style kind: which look decides a control's inversion and which
// one paints its background and frame; and the focus mark of the controls whose looks have none.
#include <algorithm>
#include <cstdint>

#include "core/image/YRect.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyleFrame.h"
#include "gui/style/YStyleKnob.h"
#include "gui/style/YStyleState.h"
#include "gui/style/YStyleStateSet.h"
#include "gui/style/YStyleTracker.h"
#include "gui/style/YTexturedStyle.h"
#include "model/parameters/YSetting.h"

namespace {

// What a frame covers: the whole extent a collapsed control keeps.
YRect PaintArea(const YControl& control) noexcept {
  // The corners are inclusive: an extent of 100 by 20 gives {0, 0, 99, 19}. Code that needs a
  // height back has to add one to the bottom, as PaintCheckLook does.
  const YSize size = control.GetEffectiveExtent();
  return {0, 0, size.width - 1, size.height - 1};
}

void PaintStates(YStyleStateSet& set, YControl& control, YDrawer& drawer, const YRect& rect) {
  set.Paint(control, drawer, rect, control.GetPaintState(), YStyleImageFit::kResizable);
}

// Dereferences without a test, so callers check for null first.
double Normalized(const YValueSettingBase* value) noexcept { return value->GetNormalizedQuantized(); }

// A parent drawn on a bright background (its shape colour's largest channel below 128) takes the
// scroll bar's dark sets.
bool OnBrightParent(YControl& control) {
  // A control without a parent takes the normal sets.
  YControl* parent = control.GetParent();
  return parent != nullptr && YTexturedStyle::TakesDarkScrollBarSets(parent->GetStyleColor(1));
}

}  // namespace

// The bits above the three channels are ignored, and since only the maximum counts, the order of
// the channels does not matter. 0x7F7F7F has the maximum 127 and gives true; 0x800000 has 128 and
// gives false.
bool YTexturedStyle::TakesDarkScrollBarSets(YColor parentShapeColour) noexcept {
  const uint32_t r = (parentShapeColour >> 16) & 0xFF;
  const uint32_t g = (parentShapeColour >> 8) & 0xFF;
  const uint32_t b = parentShapeColour & 0xFF;
  return std::max({r, g, b}) < 128;
}

// Sets the BrightBackground flag from the state the control's look would paint now, or copies the
// parent's flag when its kind has no look. The copy reads the parent's flag as it stands, so a
// parent has to be updated before its children.
void YTexturedStyle::UpdateInversion(YControl& control) {
  if (control.HasFlag(YControlFlag::BrightBackgroundFixed)) return;
  const int32_t kind = control.GetControlType();
  const YStyleStateSet* set = nullptr;
  // Rotators and knobs have a look for each container type, so theirs cannot come from the kind
  // record.
  if (kind == kStyleKindRotator) {
    set = &GetRotatorLookFor(control.GetContainerType()).valueButton;
  } else if (kind == kStyleKindKnob) {
    set = &GetKnobLookFor(control.GetContainerType()).valueButton;
  } else {
    set = GetKindRecord(kind).lookSet;
  }
  if (set == nullptr) {
    YControl* parent = control.GetParent();
    control.SetFlag(YControlFlag::BrightBackground, parent != nullptr && parent->HasFlag(YControlFlag::BrightBackground));
    return;
  }
  // The flag follows the chosen state, so a change of paint state can change the inversion too.
  const YStyleStateChoice chosen = set->Select(control.GetPaintState());
  UpdateBrightBackgroundFlag(set->states[chosen.state], control);
}

// Paints by the control's kind, not its class. Where a case needs a class, a failed cast skips
// that part of the painting. The result is true except for trackers and progress bars, which pass
// on what PaintStyleTracker returns.
bool YTexturedStyle::PaintFrame(YControl& control, YDrawer& drawer) {
  const int32_t kind = control.GetControlType();
  const YRect rect = PaintArea(control);
  const uint8_t flags = control.GetPaintState();
  switch (kind) {
    case kStyleKindWindow: {
      YStyleFrame& frame = *GetStyleFrame(kind);
      PaintStyleFrame(frame, control, drawer, *this, rect, flags);
      // A window the user may resize by its border shows the grip in its lower right corner.
      if (control.HasFlag(YControlFlag::NativeWindow) && control.HasFlag(YControlFlag::ResizableX) &&
          control.HasFlag(YControlFlag::ResizableY)) {
        const YSize size = control.GetEffectiveExtent();
        const int32_t l = std::max(1, frame.body.states[YStyleStateSet::kNormal].shape.lineWidth);
        const int32_t d = l + 1;
        const YStyleKindRecord& record = kinds_[kStyleKindWindow];
        // The grip is a right-angled triangle with its legs on the lines d from the right and
        // bottom edges. Line width 1 and borders 8 and 10 give l = 1, d = 2 and e = max(6, 12) =
        // 12; in a 200 by 100 window the corners are (187, 97), (197, 97) and (197, 87). The
        // minimum l + 5 keeps the legs at least 4 long when borders are thin.
        const int32_t e = std::max(l + 5, std::min(record.borderX, record.borderY) * 15 / 10);
        drawer.FillTriangle({size.width - 1 - e, size.height - 1 - d}, {size.width - 1 - d, size.height - 1 - d},
                            {size.width - 1 - d, size.height - 1 - e}, 0xFF000000, kDrawAlphaBlend);
      }
      return true;
    }
    case kStyleKindPanel:
    case kStyleKindControl:
    case kStyleKindDisplay:
    case kStyleKindEditor:
    case kStyleKindEdit:
    case kStyleKindMenu:
      // The frame pointer is dereferenced untested, so a kind added to this list needs a frame in
      // GetStyleFrame.
      PaintStyleFrame(*GetStyleFrame(kind), control, drawer, *this, rect, flags);
      return true;
    case kStyleKindButton:
      PaintStates(itemLooks_.button.image, control, drawer, rect);
      return true;
    case kStyleKindCaptionButton:
      PaintStates(itemLooks_.captionButton.image, control, drawer, rect);
      return true;
    case kStyleKindCheckBox:
      if (auto* box = dynamic_cast<YCheckBox*>(&control)) PaintCheckLook(*box, drawer, rect);
      return true;
    case kStyleKindTracker:
    case kStyleKindVTracker: {
      auto* slider = dynamic_cast<YParameterControl*>(&control);
      if (slider == nullptr) return true;
      double from = kStyleTrackerNone;
      double to = kStyleTrackerNone;
      const YValueSettingBase* first = slider->GetValueObject();
      const YValueSettingBase* second = slider->GetMaximumObject();
      // Two values give a range, from the first to the second. A single value sets only the end
      // and leaves the start at kStyleTrackerNone; without a first value both stay there, even if
      // a maximum object exists.
      if (first != nullptr && second != nullptr) {
        from = Normalized(first);
        to = Normalized(second);
      } else if (first != nullptr) {
        to = Normalized(first);
      }
      const bool show = (slider->GetParameterFlags() & YParameterControl::kSliderStyle) != 0;
      const bool contentLeft = PaintStyleTracker(kind == kStyleKindTracker ? trackerLook_ : vtrackerLook_, control,
                                                 drawer, from, to, rect, flags, show);
      // The mark is drawn after the tracker so that it lies on top, which is why the result is
      // held until then.
      PaintFocusMark(control, drawer);
      return contentLeft;
    }
    case kStyleKindProgressBar: {
      const auto* bar = dynamic_cast<const YProgressBar*>(&control);
      // The clamp keeps a value outside the bar's range from painting past its ends. A control of
      // another class shows an empty bar.
      const double to = bar != nullptr ? std::clamp(bar->GetNormalized(bar->GetValue()), 0.0, 1.0) : 0.0;
      return PaintStyleTracker(progressBarLook_, control, drawer, 0.0, to, rect, flags, false);
    }
    case kStyleKindRotator:
    case kStyleKindKnob:
      if (auto* knob = dynamic_cast<YKnob*>(&control)) {
        const int32_t container = control.GetContainerType();
        PaintStyleKnob(kind == kStyleKindRotator ? GetRotatorLookFor(container) : GetKnobLookFor(container), *this,
                       drawer, *knob, flags);
        PaintFocusMark(control, drawer);
      }
      return true;
    case kStyleKindHScrollBar:
    case kStyleKindVScrollBar: {
      YStyleScrollBar& look = kind == kStyleKindHScrollBar ? itemLooks_.hScrollBar : itemLooks_.vScrollBar;
      // Decided once, so that track and thumb come from matching sets.
      const bool dark = OnBrightParent(control);
      PaintStates(dark ? look.imageDark : look.image, control, drawer, rect);
      if (auto* bar = dynamic_cast<YScrollBar*>(&control)) {
        int32_t arrow = 0, thumb = 0;
        GetScrollBarLengths(*bar, arrow, thumb);
        // The thumb's first and last positions are read just below, so they must be recomputed
        // from the current lengths before that.
        bar->UpdateThumb(arrow, thumb);
        const YRect at = kind == kStyleKindHScrollBar ? YRect{bar->GetThumbFirst(), 0, bar->GetThumbLast(), rect.bottom}
                                                      : YRect{0, bar->GetThumbFirst(), rect.right, bar->GetThumbLast()};
        // A page that holds the whole range leaves nothing to drag: the track shows alone.
        const bool scrolls = int64_t{bar->GetMaximum()} - bar->GetMinimum() + 1 > int64_t{bar->GetPage()};
        // A range of 0 to 99 has 100 positions: with a page of 100 there is no thumb, with 99
        // there is one. The sum is made in 64 bits because maximum - minimum + 1 can overflow 32
        // bits.
        if (scrolls) PaintStates(dark ? look.locatorDark : look.locator, control, drawer, at);
      }
      return true;
    }
    case kStyleKindSwitcher:
    case kStyleKindValue:
      PaintStates(*valueInUse_, control, drawer, rect);
      // The value text stays inside the borders: the mark can go under it.
      PaintFocusMark(control, drawer);
      return true;
    case kStyleKindSelector:
      PaintStates(*selectorInUse_, control, drawer, rect);
      return true;
    case kStyleKindTabSet:
      PaintStates(itemLooks_.tabSet.image, control, drawer, rect);
      return true;
    case kStyleKindMenuBar:
      PaintStates(itemLooks_.menuBar.image, control, drawer, rect);
      return true;
    // Other kinds get no background or frame here, and still report true.
    default:
      return true;
  }
}

// Paints the background over the whole control, then either the caption set for the current state
// or, without one, the mark.
void YTexturedStyle::PaintCheckLook(YCheckBox& box, YDrawer& drawer, const YRect& rect) {
  YStyleCheckBox& look = box.HasRadioLook() || box.GetRadioGroup() != nullptr ? itemLooks_.radioButton : itemLooks_.checkBox;
  PaintStates(look.image, box, drawer, rect);
  const int32_t bx = look.image.borderX;
  // The mark's column is the check look's, also for radio buttons: both line up in one column.
  const int32_t w = itemLooks_.checkBox.on.states[YStyleStateSet::kNormal].shape.width;
  const int32_t check = box.GetState();
  if (const YCaptionRef* caption = box.GetStateCaption(check)) {
    int32_t cw = 0, ch = 0;
    caption->Get().GetSize(*caption, drawer, cw, ch);
    caption->Get().Paint(*caption, drawer, {bx, 0, bx + std::max(w, cw), rect.bottom}, nullptr, 255);
    return;
  }
  // States other than 1 and 2 count as off.
  YStyleStateSet& mark = check == 1 ? look.on : check == 2 ? look.grayed : look.off;
  // Size and place come from the normal state whichever state is painted, so the mark does not
  // jump when the control is hovered or pressed.
  const YStyleState& normal = mark.states[YStyleStateSet::kNormal];
  const int32_t mw = normal.shape.width;
  // A mark with a value source is square, its width serving as its height.
  const int32_t mh = normal.valueSource != nullptr ? normal.shape.width : normal.shape.height;
  // Centres the mark in the column that starts at bx, with an odd pixel going to the left: w = 14,
  // mw = 11 and bx = 3 give x0 = 5, so the mark covers 5 to 15 of the column 3 to 16. Vertically
  // the odd pixel goes below: height 20 and mh = 11 give y0 = 4.
  const int32_t x0 = (w - mw + 2 * bx + 1) / 2;
  const int32_t y0 = (rect.bottom + 1 - mh) / 2;
  mark.Paint(box, drawer, {x0, y0, x0 + mw - 1, y0 + mh - 1}, box.GetPaintState(), YStyleImageFit::kFitted);
}

// Outlines the whole control with the check box look's focused state, so it has to be called after
// the control's own look is painted.
void YTexturedStyle::PaintFocusMark(YControl& control, YDrawer& drawer) {
  const uint8_t flags = control.GetPaintState();
  // A menu's list shows where the keys act by its selector row.
  if ((flags & YStyleStateSet::kPaintFocused) == 0 || control.GetControlType() == kStyleKindMenu) return;
  // An inactive window keeps its focused control, but the keys go elsewhere: no mark then.
  const YControl* window = control.GetWindow();
  if (window == nullptr || !window->HasFlag(YControlFlag::WindowActive)) return;
  const YStyleStateSet& look = itemLooks_.checkBox.image;
  const YStyleState& focused = look.states[YStyleStateSet::kFocused];
  // Without a loaded focused state there is no outline to borrow.
  if (focused.loaded == 0) return;
  // The outline is the focused state's, but the opacity is that of the state selected for the
  // current flags, which may be another one.
  YStyleState::PaintOutline(focused, control, drawer, PaintArea(control), look.Select(flags).opacity);
}
