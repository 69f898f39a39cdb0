/*
 * Turns pointer, wheel and key events into changes of one normalized value, or of two when a
 * maximum object exists. A press in HandleEvent sets kHandleDrag or kFineDrag in state_, moves act
 * on that bit and the release clears it; a press that sets neither leaves the release free to open
 * text entry or to end a tap. The style maps positions to values, and the points passed to it have
 * had the window origin subtracted.
 */
#include "gui/controls/values/YTracker.h"

#include <cmath>

#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/style/YStyle.h"
#include "model/parameters/YSetting.h"

YTracker::YTracker(YControl* parent, const YString& name, YValueSettingBase* value, bool ownsValue,
                   YValueSettingBase* maximum, bool ownsMaximum)
    : YParameterControl(parent, name, value, ownsValue, maximum, ownsMaximum) {
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  // Keeps the inherited width share and sets the height share to zero, so spare height is not
  // given to the tracker.
  SetLayoutRatio({GetLayoutRatio().width, 0});
  SetTextMetrics(kTextAlphaMetric, kTextColorizeMetric);
}

// All four edges count as inside: a rectangle from left 10 to right 59 accepts x from 10 through
// 59. Without a style no point is on the text.
bool YTracker::IsOnValueText(YPoint point) {
  YStyle* style = GetStyle();
  if (style == nullptr) return false;
  const YRect r = style->GetTrackerValueButtonRect(*this);
  return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

double YTracker::ValueAt(int32_t x) {
  YStyle* style = GetStyle();
  return style != nullptr ? style->TrackerPositionToValue(*this, x) : 0.0;
}

// Serves the left press, and the left double-click when text entry is off. The tests run in order,
// so Ctrl with Shift starts a fine drag rather than text entry, and Alt returns before savedValue_
// is touched.
void YTracker::PressPath(YPoint point, uint8_t keys) {
  if ((keys & kKeyModifierAlt) != 0) {
    Tap(true, false);
    return;
  }
  // Has to come before the SetNormalized below, which already moves the value to the pointer;
  // HandleKey puts this earlier value back.
  if (GetValueObject() != nullptr) savedValue_ = GetValueObject()->GetNormalized();
  if ((keys & kKeyModifierControl) != 0) {
    state_ |= kFineDrag;
    lastPoint_ = point;
    return;
  }
  // Returns with no drag bit set. The left release takes that absence as the request to open the
  // text entry.
  if ((GetParameterFlags() & kTextEntry) != 0 && ((keys & kKeyModifierShift) != 0 || IsOnValueText(point))) return;
  state_ |= kHandleDrag;
  SetNormalized(ValueAt(point.x), false);
}

// Returns 1 for an event used up here; whatever leaves the switch goes on to YControl.
int32_t YTracker::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  const uint8_t keys = event.modifiers & (kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift);
  const bool alt = (keys & kKeyModifierAlt) != 0;
  const bool editable = (GetParameterFlags() & kTextEntry) != 0;
  // Hit-testing the value text asks the style, so only the presses and releases that need it pay.
  const auto onText = [&] { return editable && ((keys & kKeyModifierShift) != 0 || IsOnValueText(point)); };
  const bool maximum = GetMaximumObject() != nullptr;
  const auto clearFine = [this] { state_ &= static_cast<uint8_t>(~kFineDrag); };
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      clearFine();
      PressPath(point, keys);
      return 1;
    case YInputEvent::kLeftDoubleClick:
      clearFine();
      if (alt) {
        Tap(true, false);
      } else if (!editable) {
        // With no text to edit, the second press of a quick pair acts as a fresh press, so a drag
        // can start from it.
        PressPath(point, keys);
      } else {
        ShowValueEntry(false);
      }
      return 1;
    case YInputEvent::kRightDoubleClick:
      clearFine();
      // Compares the whole modifier set, so Alt together with Ctrl or Shift does not count as a
      // right-button tap, whereas the left button looks at the Alt bit alone.
      if (keys == kKeyModifierAlt) {
        Tap(true, true);
        return 1;
      }
      if (editable) {
        ShowValueEntry(true);
        return 1;
      }
      [[fallthrough]];
    case YInputEvent::kRightPress:
      clearFine();
      if (keys == kKeyModifierAlt) {
        Tap(true, true);
      } else if (onText()) {
      } else if (maximum) {
        state_ = kHandleDrag;
        SetNormalized(ValueAt(point.x), true);
      } else {
        (void)ResetOrMenu(&event);
      }
      return 1;
    case YInputEvent::kMiddlePress:
      // Adds to state_ instead of replacing it. During a handle drag the middle button takes over,
      // since kMove tests the fine bit first, and the handle drag resumes once the middle release
      // clears that bit.
      state_ |= kFineDrag;
      lastPoint_ = point;
      return 1;
    case YInputEvent::kLeftRelease:
      if (!HasFlag(YControlFlag::MousePressed)) return 1;
      // The handle drag is tested first so that a drag which happens to end over the value text
      // does not open the editor.
      if ((state_ & kHandleDrag) != 0) {
        state_ &= static_cast<uint8_t>(~kHandleDrag);
      } else if ((state_ & kFineDrag) == 0 && onText()) {
        ShowValueEntry(false);
      } else if (alt) {
        Tap(false, false);
      }
      clearFine();
      return 1;
    case YInputEvent::kRightRelease:
      // Right drags and the top limit exist only with a maximum object, so without one there is
      // nothing to finish here.
      if (!HasFlag(YControlFlag::RightPressed) || !maximum) return 1;
      clearFine();
      if ((state_ & kHandleDrag) != 0) {
        state_ &= static_cast<uint8_t>(~kHandleDrag);
      } else if (keys == kKeyModifierAlt) {
        Tap(false, true);
      } else if (onText()) {
        ShowValueEntry(true);
      }
      return 1;
    case YInputEvent::kMiddleRelease:
      clearFine();
      return 1;
    case YInputEvent::kMove:
      if ((state_ & kFineDrag) != 0) {
        FineDragTo(event, point);
        return 1;
      }
      if ((state_ & kHandleDrag) != 0) {
        // One handle bit serves both buttons, so the button still held decides which limit follows
        // the pointer.
        if (HasFlag(YControlFlag::MousePressed)) {
          SetNormalized(ValueAt(point.x), false);
        } else if (maximum && HasFlag(YControlFlag::RightPressed)) {
          SetNormalized(ValueAt(point.x), true);
        }
        return 1;
      }
      break;
    case YInputEvent::kWheel:
      if (keys != 0) break;
      StepByWheel(event.wheelDelta);
      return 1;
    case YInputEvent::kKeyDown:
    case YInputEvent::kKeyUp:
      if (HandleKey(event, event.kind == YInputEvent::kKeyDown) != 0) return 1;
      break;
    default:
      break;
  }
  return YControl::HandleEvent(event);
}

int32_t YTracker::HandleKey(YInputEvent& event, bool down) {
  constexpr int32_t kBackspace = 8, kEscape = 27;
  const int32_t key = event.keyCode;
  const bool top = (event.modifiers & kKeyModifierAlt) != 0 && GetMaximumObject() != nullptr;
  if (key == kBackspace || key == kEscape) {
    // The key release is reported as used during a fine drag only. On key down with no drag
    // running, 0 lets the base have the key.
    if (!down) return (state_ & kFineDrag) != 0 ? 1 : 0;
    if (state_ == 0) return 0;
    SetNormalized(savedValue_, top);
    return 1;
  }
  return HandleNavigationKey(event, down, top);
}

// Vertical distance in quarter pixels of the screen, one step each; the pointer is held in place.
void YTracker::FineDragTo(const YInputEvent& event, YPoint point) {
  // Dividing by the screen scale keeps the feel equal across scales: moving up 10 pixels gives 40
  // steps at scale 1 and 20 at scale 2. Up is positive because y grows downwards.
  const double scale = GetScreenScale();
  const int64_t steps = std::llround((lastPoint_.y - point.y) * 4.0 / scale);
  const bool top = (event.modifiers & kKeyModifierAlt) != 0 && GetMaximumObject() != nullptr;
  if (steps != 0) StepBy(static_cast<int32_t>(std::clamp<int64_t>(steps, INT32_MIN, INT32_MAX)), top);
  // The point SetCursorPos returns becomes the new reference, so the next move measures its own
  // distance and not the sum since the press.
  if (point.x != lastPoint_.x || point.y != lastPoint_.y) lastPoint_ = SetCursorPos(lastPoint_, point, event.contact > 0);
}

int32_t YTracker::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  constexpr int32_t kArrow = 0, kLink = 4, kHollow = 13;
  // The text test precedes the drag tests, so the link cursor wins even while a drag bit is set.
  if (ShowsTextEntryCursor(IsOnValueText(point))) return kLink;
  if ((state_ & kFineDrag) != 0) return kHollow;
  if ((state_ & kHandleDrag) != 0) return kArrow;
  return YControl::GetCursorKind(point, cursor);
}

void YTracker::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString("control")),
                    YVariant(YString("Slider is an alternative to knob control, which is used by dragging the handle "
                                     "horizontally. This way it is quicker to set the value roughly, but fine tuning is "
                                     "needed to get higher accuracy.")));
  const bool editable = (GetParameterFlags() & kTextEntry) != 0;
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  const char* const kMoreExactly =
      "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
      "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the ";
  const char* const kRestore =
      "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during dragging.";
  // The two forms of the control get separate texts: the plain one returns early, and the lines
  // below speak of a bottom and a top limit.
  if (GetMaximumObject() == nullptr) {
    item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("Tracker")));
    AppendDragHelp(item);
    if (editable)
      line("<control>Shift + left mouse button or double-click</control> lets you edit the value as text. You can use "
           "the virtual keyboard or type on your computer keyboard.");
    line("<control>Alt + press then release</control> measures the time between the press and the release and "
         "applies it as a time/frequency tap. Usable only for certain values of course.");
    return;
  }
  item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("Interval tracker")));
  line("<control>Click and drag using the left mouse button</control> to change the bottom limit.");
  if (editable)
    line("<control>Shift + left mouse button or double-click</control> lets you edit the bottom value as text. You can "
         "use the virtual keyboard or type on your computer keyboard.");
  line("<control>Click and drag using the right mouse button</control> to change the top limit.");
  if (editable)
    line("<control>Shift + right mouse button or double-click</control> lets you edit the top value as text. You can "
         "use the virtual keyboard or type on your computer keyboard.");
  line((YString(kMoreExactly) + YString("bottom limit more precisely.")).ToUTF8().c_str());
  line(kRestore);
  line("<control>Home key</control> configures the minimal possible value, conversely <control>End key</control> sets "
       "the maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the top limit.");
  line("<control>Alt + press then release</control> measures the time between the press and the release and applies "
       "it as time/frequency tap. Usable only for certain values of course.");
}
