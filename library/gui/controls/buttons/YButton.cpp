/*
 * Turns mouse and Enter input into clicks, and clicks into a state change followed by events. The
 * event handlers record a press in flags_, and a release goes through ReleaseWith to Click, which
 * switches the button, announces the change, and then either queues ButtonClicked or runs it at
 * once and ends the window. The on state lives in the button's own link or in an integer shared by
 * a ring of buttons; IsOn hides the difference from painting and saving. Painting reads the same
 * flags and state, through the base class for a framed button or as one translucent fill for a
 * flat one.
 */
#include "gui/controls/buttons/YButton.h"

#include <algorithm>

#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "core/text/YKeywordSets.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/drawers/base/YDrawer.h"

namespace {

constexpr int32_t kButtonKeyEnter = 13;
constexpr uint8_t kStandardButtonAlignment = kTextAlignVCenter | kTextAlignSingleLine;  // 24
constexpr int32_t kStandardButtonMinimumHeight = 24;
constexpr int32_t kProcessIcon = 113;
constexpr int32_t kCursorLink = 4;
constexpr YColor kSwitchOnColor = 0xFF00FF00;
constexpr YColor kSwitchOffColor = 0xFFFF0000;

// Makes caption (when there is one) the holder's own and centres its box; a caption already
// centred stays shared, which shows the same.
void CentreCaption(YCaptionRef& caption) {
  if (!caption.IsNull() && caption.Get().GetBoxAlignment() == kCaptionBoxCenter) return;
  caption.Edit().SetBoxAlignment(kCaptionBoxCenter);
}

// The highlight tint on the style's own colour: channels stretched so that the strongest is 255 for
// a dark colour, black for a light one.
YColor ContrastTint(YColor colour) noexcept {
  const uint32_t r = (colour >> 16) & 255u, g = (colour >> 8) & 255u, b = colour & 255u;
  const uint32_t t = std::max({r, g, b});
  uint32_t channels[3] = {r, g, b};
  // The colour 0x643200 has 100 as its strongest channel and becomes 0xFF7F00. Black is handled
  // apart, since it would divide by zero, and becomes white.
  for (uint32_t& c : channels) c = t >= 128 ? 0u : t == 0 ? 255u : c * 255u / t;
  return (colour & 0xFF000000u) | channels[0] << 16 | channels[1] << 8 | channels[2];
}

const YHashedName& SwitchedKey() {
  static const YHashedName key(YString::FromStaticText("switched"));
  return key;
}

}  // namespace

YButton::YButton(YControl* parent, const YString& name, const YCaptionRef& caption)
    : YClickableControl(parent, name, caption) {
  InitDefaults();
  SetFlag(YControlFlag::ShowsPressed, true);
  // A virtual call made during the base class's construction cannot reach this class's override,
  // so the first caption is centred by an explicit call here.
  OnCaptionChanged();
}

YButton::YButton(YControl* parent, const YString& name, YStandardButton kind) : YButton(parent, name, YCaptionRef()) {
  static constexpr const char* kTexts[] = {"Ok", "Cancel", "Close", "Yes", "No", "Process"};
  static constexpr int32_t kResults[] = {kModalOk, kModalCancel, kModalCancel, kModalYes, kModalNo, kModalNone};
  const auto index = static_cast<int32_t>(kind);
  // The range check guards both tables against a kind cast from some other integer.
  if (index >= 0 && index < 6) {
    YCaptionRef caption(YString(kTexts[index]), kStandardButtonAlignment);
    if (kind == YStandardButton::Process) {
      caption.Edit().SetIcon(kProcessIcon);
      caption.Edit().SetPictureAlignment(1);
    }
    SetCaption(caption);
    SetModalResult(kResults[index]);
  } else {
    SetCaption(YCaptionRef(YString(), kStandardButtonAlignment));
  }
  const YSize minimum = GetMinimumClientSize();
  // Only raises the height: a minimum already above 24 is kept, and the width is passed through
  // unchanged.
  SetMinimumClientSize({minimum.width, std::max(minimum.height, kStandardButtonMinimumHeight)});
}

YButton* YButton::YButtonToggle(YControl* parent, const YString& name, const YCaptionRef& caption, bool* state) {
  auto* button = new YButton(parent, name, caption);
  button->SetSwitchable(true);
  // The binding goes both ways: a click writes *state, so the boolean must live as long as the
  // button.
  if (state != nullptr) button->SetSwitchValue(YBoolRef::Bind(*state));
  return button;
}

void YButton::InitDefaults() {
  // Plain assignment also drops the switchable, unswitchable and pressed bits, so switchability
  // has to be set after this call.
  flags_ = kSwitchOnClick;
  flags2_ &= static_cast<uint8_t>(~0x07u);
  SetFlag(YControlFlag::ShowsHover, true);
  // Assigning the link replaces it whole: an earlier binding is dropped and the boolean it pointed
  // to is not written. Receive would have written false into that boolean.
  switched_ = YBoolRef::Assign(false);
  sharedValue_ = nullptr;
  switchedValue_ = 0;
  unswitchedValue_ = -1;
  nextInRing_ = nullptr;
  alternate_ = YBoolRef::Assign(false);
  onLevel_ = 255;
  highlightOpacity_ = 255;
  forcedState_ = -1;
  styleColorIndex_ = -1;
  // Clearing the alpha is enough to mean that no explicit colour is set, because PaintFlat tests
  // only the alpha.
  explicitColor_ &= 0x00FFFFFFu;
  SetModalResult(kModalNone);
  SetControlType(kControlType);
}

// ---- switching ----

void YButton::SetSwitched(bool on) {
  // With a shared value the argument is not read: a button that is off takes the selection, and
  // one that is on either gives it up, if unswitchable, or returns without a repaint.
  if (sharedValue_ != nullptr) {
    if (IsOn()) {
      if (!IsUnswitchable()) return;
      *sharedValue_ = unswitchedValue_;
    } else {
      // The old shared value identifies the button that was on, so this walk must come before the
      // write below. With values 0, 1 and 2 and the integer at 0, switching on the third button
      // repaints the first, then stores 2. The walk ends at a null link or on coming back to this
      // button.
      for (YButton* other = nextInRing_; other != nullptr && other != this; other = other->nextInRing_)
        if (other->switchedValue_ == *sharedValue_) other->InvalidateSelf();
      *sharedValue_ = switchedValue_;
    }
  } else {
    if (switched_.Get() == on) return;
    // Receive writes through a binding, so an owner's boolean changes along with the button.
    switched_.Receive(YBoolRef::Assign(on));
  }
  InvalidateSelf();
}

void YButton::SetSwitchValue(const YBoolRef& value) {
  switched_.Receive(value);
  Invalidate();
}

void YButton::SetAlternateValue(const YBoolRef& value) {
  alternate_.Receive(value);
  Invalidate();
}

void YButton::SetHighlightValue(const YBoolRef& value) {
  highlight_.Receive(value);
  Invalidate();
}

void YButton::SetSwitchedValue(int32_t value) {
  switchedValue_ = value;
  InvalidateSelf();
}

void YButton::SetUnswitchedValue(int32_t value) {
  unswitchedValue_ = value;
  InvalidateSelf();
}

void YButton::BindSharedValue(int32_t* value) {
  // Null returns the button to its own state, which IsOn reads whenever no integer is shared.
  sharedValue_ = value;
  InvalidateSelf();
}

// ---- captions ----

void YButton::OnCaptionChanged() {
  YScopedLock hold(GetCaptionLock());
  if (GetCaptionRef().IsNull() || GetCaptionRef().Get().GetBoxAlignment() != kCaptionBoxCenter)
    MakeCaptionPrivate().SetBoxAlignment(kCaptionBoxCenter);
  // Empty slots are skipped because CentreCaption would edit them, while GetCaption relies on
  // IsNull to pass over a slot without a caption.
  for (YCaptionRef* extra : {&switchedCaption_, &alternateCaption_, &wideCaption_})
    if (!extra->IsNull()) CentreCaption(*extra);
}

void YButton::ReplaceExtraCaption(YCaptionRef& slot, const YCaptionRef& caption) {
  {
    // The inner block releases the caption lock before the repaint is requested.
    YScopedLock hold(GetCaptionLock());
    slot = caption;
    CentreCaption(slot);
  }
  InvalidateSelf();
}

void YButton::SetSwitchedCaption(const YCaptionRef& caption) {
  flags_ |= kHasSwitchedCaption;
  ReplaceExtraCaption(switchedCaption_, caption);
}

void YButton::ClearSwitchedCaption() {
  // The caption stays in its slot; without the flag GetCaption no longer chooses it.
  flags_ &= static_cast<uint8_t>(~kHasSwitchedCaption);
  InvalidateSelf();
}

void YButton::SetAlternateCaption(const YCaptionRef& caption) { ReplaceExtraCaption(alternateCaption_, caption); }
void YButton::SetWideCaption(const YCaptionRef& caption) { ReplaceExtraCaption(wideCaption_, caption); }

const YCaptionRef& YButton::GetCaption(YDrawer* drawer, YSize available) {
  // Measuring needs a drawer and a positive width, so GetShownCaption, which passes neither, can
  // never get the wide caption.
  if ((flags_ & kPreferWideCaption) != 0 && drawer != nullptr && available.width > 0 && !wideCaption_.IsNull()) {
    int32_t width = 0, height = 0;
    wideCaption_.Get().GetSize(wideCaption_, *drawer, width, height);
    if (available.width >= width && available.height >= height) return wideCaption_;
  }
  if (alternate_.Get() && !alternateCaption_.IsNull()) return alternateCaption_;
  // This tests the button's own state, not IsOn, so a shared integer alone never brings up the
  // switched caption.
  if ((flags_ & kHasSwitchedCaption) != 0 && switched_.Get() && !switchedCaption_.IsNull()) return switchedCaption_;
  return GetCaptionRef();
}

void YButton::SetDefaultLook(bool on) {
  if (on == HasDefaultLook()) return;
  SetBit(flags2_, kDefaultButton, on);
  InvalidateSelf();
}

// ---- clicking ----

void YButton::Click(YPoint point) {
  constexpr uint8_t kModifierKeys = kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift;
  const uint8_t modifiers = clickModifiers_;
  // Taken and cleared before any callback runs, so a click started from inside one does not
  // inherit these modifiers.
  clickModifiers_ = 0;
  // When SecondClicked has no listener a modified click goes on as an ordinary one, and its
  // modifiers still reach ButtonClicked in the arguments.
  if ((modifiers & kModifierKeys) != 0 && !SecondClicked.IsCertainlyUnheard()) {
    SecondClicked.ExecuteImmediately({nullptr, this, 0});
    return;
  }
  // The state changes before any event goes out, so listeners already read the new value.
  if (IsSwitchable() && (flags_ & kSwitchOnClick) != 0) {
    if (sharedValue_ != nullptr) {
      SetSwitched(true);
    } else {
      switched_.Receive(YBoolRef::Assign(!switched_.Get()));
      InvalidateSelf();
    }
  }
  PostControlChangeEvent(*this);
  const YControlClickArgs args{nullptr, this, point.x, point.y, 0, modifiers};
  // Copied now because the field can no longer be read below if a callback deletes the button.
  const int32_t result = GetModalResult();
  if (result == kModalNone) {
    ButtonClicked.PostPendingEvent(&GetDeferredCallQueue(), args);
    return;
  }
  // A callback may delete the window (a "close" button whose owner drops the dialog at once),
  // and with it this button.
  YControl* const window = GetWindow();
  const YDeletionWatch watch(*window);
  ButtonClicked.ExecuteImmediately(args, "YButton::Click");
  // EndWindow ends a modal loop through the window system and closes an opened window at once,
  // storing the result; it does nothing for a window without a native one.
  if (!watch.IsDeleted()) window->EndWindow(result);
}

bool YButton::Press(YPoint) { return true; }

void YButton::ReleaseAt(YPoint point) {
  const YSize extent = GetEffectiveExtent();
  // The far bounds are exclusive: a button 100 wide accepts x from 0 to 99. A release elsewhere
  // gives no click.
  if (point.x >= 0 && point.y >= 0 && point.x < extent.width && point.y < extent.height) Click(point);
}

void YButton::KeyPress(YPoint) {}

void YButton::KeyRelease(YPoint point) { Click(point); }

// ---- input ----

void YButton::RefreshAppearance() {
  // UpdateAppearance clears the pressed bits unless this flag is set, so a press just recorded
  // would be lost if the repaint led there.
  refreshing_ = true;
  InvalidateAndUpdate();
  refreshing_ = false;
}

void YButton::UpdateAppearance() {
  YClickableControl::UpdateAppearance();
  if (!refreshing_) flags_ &= static_cast<uint8_t>(~(kMousePressed | kKeyPressed));
}

int32_t YButton::HandleEvent(YInputEvent& event) {
  // Events carry window coordinates; the handlers and the click arguments use the button's own.
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kLeftDoubleClick: {
      const uint8_t held = event.modifiers & (kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift);
      if (held == (kKeyModifierControl | kKeyModifierAlt)) return 1;
      // The bit is set before Press runs, so an override already sees the button as pressed;
      // answering false disarms it again.
      flags_ |= kMousePressed;
      if (!Press(point)) flags_ &= static_cast<uint8_t>(~kMousePressed);
      InvalidateSelf();
      return 1;
    }
    case YInputEvent::kLeftRelease:
      // A release with no armed press, such as one after a refused Press, is consumed without a
      // click.
      if ((flags_ & kMousePressed) != 0) {
        Unpress(kMousePressed);
        ReleaseWith(&YButton::ReleaseAt, point, event.modifiers);
      }
      return 1;
    case YInputEvent::kKeyDown:
      if (event.keyCode != kButtonKeyEnter) break;
      flags_ |= kKeyPressed;
      RefreshAppearance();
      KeyPress(point);
      return 1;
    case YInputEvent::kKeyUp:
      if (event.keyCode != kButtonKeyEnter) break;
      if ((flags_ & kKeyPressed) != 0) Unpress(kKeyPressed);
      ReleaseWith(&YButton::KeyRelease, point, event.modifiers);
      return 1;
    default: break;
  }
  return YClickableControl::HandleEvent(event);
}

int32_t YButton::HandleWindowEvent(YInputEvent& event) {
  if (event.keyCode != kButtonKeyEnter || (event.kind != YInputEvent::kKeyDown && event.kind != YInputEvent::kKeyUp))
    return YClickableControl::HandleWindowEvent(event);
  // Only Enter gets this far, as other input has already gone to the base class.
  if (!IsEnabled() || !IsShown()) return 0;
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  if (event.kind == YInputEvent::kKeyDown) {
    KeyPress(point);
    flags_ |= kKeyPressed;
    RefreshAppearance();
    return 1;
  }
  Unpress(kKeyPressed);
  ReleaseWith(&YButton::KeyRelease, point, event.modifiers);
  return 1;
}

void YButton::Unpress(uint8_t pressedBit) {
  flags_ &= static_cast<uint8_t>(~pressedBit);
  RefreshAppearance();
}

void YButton::ReleaseWith(void (YButton::*release)(YPoint), YPoint point, uint8_t modifiers) {
  clickModifiers_ = modifiers;
  (this->*release)(point);
  clickModifiers_ = 0;
}

int32_t YButton::GetCursorKind(YPoint, YStyleCursor*&) { return kCursorLink; }

// ---- painting ----

uint8_t YButton::GetPaintState() const noexcept {
  // The mask keeps bit 8 free for this class: a base state of 4 on a button that is on gives 12.
  uint8_t state = YClickableControl::GetPaintState() & 0x07;
  if (IsOn() || (flags_ & (kMousePressed | kKeyPressed)) != 0) state |= 8;
  return state;
}

bool YButton::PaintFrame(YDrawer& drawer) {
  if (GetControlType() == kFlatControlType) return PaintFlat(drawer);
  // Set at each paint, so the colour also follows a shared integer that another button changed.
  if (IsSwitchable() && IsColoredByState()) SetBackgroundColor(IsOn() ? kSwitchOnColor : kSwitchOffColor);
  return YClickableControl::PaintFrame(drawer);
}

bool YButton::PaintFlat(YDrawer& drawer) {
  if (highlightOpacity_ == 0) return true;
  const uint8_t state = GetPaintState();
  const bool down = (state & 8) != 0;
  if (onLevel_ == 255) SetFlag(YControlFlag::Background, down);
  // Runs after the line above and so overrides it: a forced state of 1 sets the background flag,
  // or clears it when Inverted is set.
  if (forcedState_ >= 0) SetFlag(YControlFlag::Background, ((forcedState_ & 1) != 0) != HasFlag(YControlFlag::Inverted));
  YColor colour = explicitColor_;
  // Only the fallback to style colour 1 gets the contrast tint; an explicit or indexed colour is
  // used as given.
  const bool plain = (colour >> 24) == 0 && styleColorIndex_ == -1;
  if ((colour >> 24) == 0) drawer.GetColor(colour, styleColorIndex_ != -1 ? styleColorIndex_ : 1);
  const uint32_t alpha = colour >> 24;
  uint32_t a = 0;
  if (down) {
    if (onLevel_ == 0) return true;
    // Adding 1 before the shift by 8 lets 255 act as a full factor. An alpha of 255 at level 255
    // stays 255 here, and the scaling by 230 below makes it 230.
    a = ((alpha + 1) * onLevel_) >> 8;
    if (plain) colour = ContrastTint(colour);
    a = (a * 230 + 230) >> 8;
  } else if ((state & 4) != 0) {
    a = ((alpha + 1) * 30) >> 8;
  }
  // With full opacity a hover alpha of 30 stays 30, and at 128 it becomes 15. A button neither
  // down nor hovered has a = 0, which always yields 0 here, so nothing is drawn.
  const uint32_t final = (((a + 1) * highlightOpacity_) >> 8) & 255u;
  if (final == 0) return true;
  const YSize size = GetSize();
  drawer.FillRectangle({0, 0, size.width - 1, size.height - 1}, (colour & 0x00FFFFFFu) | final << 24, kDrawAlphaBlend);
  return true;
}

// ---- description and state ----

void YButton::ReadProperties(YXMLItem& element) {
  YClickableControl::ReadProperties(element);
  // GetAttribute takes no name and reads what HasAttribute last found, so each value() must
  // directly follow its own has().
  const auto has = [&element](const char* name) { return element.HasAttribute(YHashedName(YString::FromStaticText(name))); };
  const auto value = [&element]() { return element.GetAttribute(); };
  if (element.HasAttribute(YHashedName(YString())) && value().ToInt32() != 0) MakeDefaultButton();
  if (has("switchable")) SetSwitchable(value().ToBool());
  if (has("unswitchable")) SetUnswitchable(value().ToBool());
  if (has("buttoncolored")) SetColoredByState(value().ToBool());
  if (has("switched")) {
    const bool on = value().ToBool();
    if (sharedValue_ != nullptr) {
      if (on) SetSwitched(true);
    } else if (switched_.Get() != on) {
      // Set writes the variable in force and leaves the binding as it is.
      switched_.Set(on);
      InvalidateSelf();
    }
  }
  if (has("switchedvalue")) SetSwitchedValue(value().ToInt32());
  if (has("unswitchedvalue")) SetUnswitchedValue(value().ToInt32());
  // A negative search result becomes 0, which is kModalNone, so the button then ends no window.
  if (has("modalvalue")) SetModalResult(std::max(gModalValueKeywords.Find(value().ToString()), 0));
  if (has("showbackground")) SetFramed(value().ToBool());
}

bool YButton::SaveState(YXMLItem& item) {
  const bool stored = YClickableControl::SaveState(item);
  // A plain push button has no state to add and passes on the base's answer.
  if (sharedValue_ == nullptr && !IsSwitchable()) return stored;
  item.SetAttribute(SwitchedKey(), YVariant(static_cast<int32_t>(IsOn() ? 1 : 0)));
  return true;
}

void YButton::LoadState(YXMLItem& item) {
  YClickableControl::LoadState(item);
  const bool present = item.HasAttribute(SwitchedKey());
  if (sharedValue_ != nullptr) {
    // A stored 0 is ignored here: in a group saved as 0, 1, 0 only the second button acts on the
    // shared integer.
    if (present && item.GetAttribute().ToInt32() != 0) SetSwitched(true);
  } else if (IsSwitchable() && present) {
    const bool on = item.GetAttribute().ToInt32() != 0;
    if (on != switched_.Get()) {
      switched_.Set(on);
      InvalidateSelf();
    }
  }
}
