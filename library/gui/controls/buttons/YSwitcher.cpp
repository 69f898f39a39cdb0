/*
 * Steps a value object from arrow buttons, keys and the wheel, and opens its chooser or menu from
 * clicks. Arrows and keys go through StepOnce and the wheel through NudgeBy; both end in Finish,
 * which refreshes and runs the change event only if the value moved. HandleEvent returns 1 for
 * what it consumes and passes the rest to the base class.
 */
#include "gui/controls/buttons/YSwitcher.h"

#include <cstdlib>

#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/layout/YSideLayout.h"
#include "model/parameters/YSetting.h"

namespace {
constexpr int32_t kSwitcherCursorLink = 4;
constexpr int32_t kRightArrowIcon = 8;
constexpr int32_t kLeftArrowIcon = 9;

YRepeaterButton* MakeArrow(YSwitcher& owner, const char* name, int32_t icon,
                           void (YSwitcher::*click)(const YControlClickArgs&)) {
  auto* button = new YRepeaterButton(&owner, YString(name), YCaptionRef::FromIcon(icon, 0));
  button->SetControlType(YButton::kFlatControlType);
  button->SetFlag(YControlFlag::UseParentHelp, true);
  // A held arrow repeats by clicking again, so every repeat steps the value through this same
  // callback.
  button->ButtonClicked.AddCallback(&owner, click);
  (new YSideLayout(owner, YSideLayout::kRight))->AddControl(*button);
  return button;
}
}  // namespace

YSwitcher::YSwitcher(YControl* parent, const YString& name, YValueSettingBase* value, bool ownsValue, bool withButtons)
    : YParameterControl(parent, name, value, ownsValue) {
  SetFlag(YControlFlag::TabStop, true);
  SetControlType(kControlType);
  SetTextMetrics(kTextAlphaMetric, kTextColorizeMetric);
  SetLayoutRatio({GetLayoutRatio().width, 0});
  // Both arrow pointers stay null from here on, which ButtonsShown relies on.
  if (!withButtons) return;
  right_ = MakeArrow(*this, "Right", kRightArrowIcon, &YSwitcher::OnRightClick);
  left_ = MakeArrow(*this, "Left", kLeftArrowIcon, &YSwitcher::OnLeftClick);
}

// The control is refreshed before the handlers run. An unchanged value, such as a step that had no
// effect, causes neither.
void YSwitcher::Finish(bool changed) {
  if (!changed) return;
  Actualise();
  ExecuteOnChange(*this);
}

void YSwitcher::StepOnce(int32_t n) {
  if (YValueSettingBase* value = GetValueObject()) Finish(value->Step(n, 0));
}

void YSwitcher::NudgeBy(int32_t n) {
  if (YValueSettingBase* value = GetValueObject()) Finish(value->Nudge(n));
}

void YSwitcher::OnRightClick(const YControlClickArgs&) { StepOnce(1); }
void YSwitcher::OnLeftClick(const YControlClickArgs&) { StepOnce(-1); }

// Testing the right arrow is enough to know whether arrows were made, as the constructor creates
// both or none.
bool YSwitcher::ButtonsShown() const { return right_ != nullptr && right_->HasFlag(YControlFlag::Visible); }

void YSwitcher::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("Switcher")));
  item.SetAttribute(YHashedName(YString("control")),
                    YVariant(YString("Switcher is an alternative to a tracker or knob control, but it has a limited set "
                                     "of values.")));
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control>Left mouse button</control> shows a menu with list of all possible values. This function might be "
       "unavailable in certain cases when the number of possible values is too high.");
  line("<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> to "
       "select the default value.");
  line("<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in the control and "
       "<control>mouse-wheel</control> increase or decrease the value.");
}

int32_t YSwitcher::HandleEvent(YInputEvent& event) {
  constexpr int32_t kEnter = 13, kUp = 38, kDown = 40;
  // Event positions are relative to the window, so the origin is taken off before the hit test: x
  // 130 with an origin of 100 tests as 30.
  const YPoint origin = GetWindowOrigin();
  const bool inside = GetClientArea().Contains({event.x - origin.x, event.y - origin.y});
  const bool hasValue = GetValueObject() != nullptr;
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kLeftDoubleClick:
      // The press is only claimed here; the chooser waits for the release. With arrows shown but
      // no value, both go to the base class instead.
      if (inside && (!ButtonsShown() || hasValue)) return 1;
      break;
    case YInputEvent::kLeftRelease:
      if (!inside || (ButtonsShown() && !hasValue)) break;
      ShowValueChooser();
      return 1;
    case YInputEvent::kRightRelease:
      if (!inside) break;
      // The reset ran the change event and the refresh already; the menu tells its own choice.
      (void)ResetOrMenu(&event);
      return 1;
    case YInputEvent::kWheel: {
      // A wheel turn with any of these modifiers held is left to the base class.
      if ((event.modifiers & (kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift)) != 0) break;
      const int32_t d = event.wheelDelta;
      // Whole notches count in full and the remainder is dropped: 240 gives 2 and -300 gives -2. A
      // smaller movement still counts as one step, so 30 gives 1.
      const int32_t n = std::abs(d) >= 120 ? d / 120 : (d > 0 ? 1 : d < 0 ? -1 : 0);
      if (n != 0) NudgeBy(n);
      // Consumed even when the delta is 0 or there is no value to move.
      return 1;
    }
    case YInputEvent::kKeyDown:
      if (event.keyCode == kEnter) {
        if (!hasValue) break;
        ShowValueChooser();
        return 1;
      }
      if (event.keyCode == kUp || event.keyCode == kDown) {
        // Without a value StepOnce does nothing, yet the key is still consumed, unlike Enter
        // above.
        StepOnce(event.keyCode == kUp ? 1 : -1);
        return 1;
      }
      break;
    case YInputEvent::kKeyUp:
      // Claims the same keys as the key-down case, so the base class does not receive a release
      // whose press was handled here.
      if ((event.keyCode == kEnter && hasValue) || event.keyCode == kUp || event.keyCode == kDown) return 1;
      break;
    default:
      break;
  }
  return YParameterControl::HandleEvent(event);
}

int32_t YSwitcher::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  if (GetValueObject() != nullptr) return kSwitcherCursorLink;
  return YParameterControl::GetCursorKind(point, cursor);
}
