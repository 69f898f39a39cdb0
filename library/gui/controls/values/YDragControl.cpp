#include "gui/controls/values/YDragControl.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/system/YTeardownTrace.h"
#include "gui/style/YStyle.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

namespace {

constexpr uint8_t kCaptionCentredSingleLine = kTextAlignCenter | kTextAlignVCenter | kTextAlignSingleLine;

void SetHelpTexts(YXMLItem& item, const char* name, const char* description) {
  item.SetAttribute(YHashedName(YString("control")), YVariant(YString(description)));
  item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString(name)));
}

}  // namespace

YDragControl::YDragControl(YControl* parent, const YString& name, YValueSettingBase* value, bool owned)
    : YParameterControl(parent, name, value, owned) {
  SetParameterFlags(GetParameterFlags() | kHorizontalBar);
  dragStep_ = DragStepForValue(value);
}

YDragControl::YDragControl(YControl* parent, const YString& name, YParameter* value, int32_t flag)
    : YParameterControl(parent, name, value != nullptr ? value->GetSetting() : nullptr, false),
      value_(value),
      flag_(flag),
      dragStep_(DragStepFor(value)) {
  SetParameterFlags(GetParameterFlags() | kHorizontalBar);
}

YDragControl::~YDragControl() { TraceTeardown("YDragControl"); }

// A value's step count of 0, 1 or 2 is continuous (a MultiParameter's count starts at 1, and 2
// only quantizes its texts: hosts see it continuous as well).
int32_t YDragControl::DragStepForCount(int32_t steps) noexcept {
  return steps <= 2 ? 1 : DragStepForItems(steps);
}

// A list or integer value's items are real values from two on.
int32_t YDragControl::DragStepForItems(int32_t items) noexcept {
  if (items < 2) return 1;
  const int32_t step = 1000 / items;
  return step >= 2 ? step : 1;
}

int32_t YDragControl::DragStepFor(const YParameter* value) noexcept {
  return DragStepForCount(value != nullptr ? value->GetStepCount() : 0);
}

int32_t YDragControl::DragStepForValue(const YValueSettingBase* value) {
  if (value == nullptr) return 1;
  if (const auto* setting = dynamic_cast<const YValueSetting*>(value)) return DragStepForCount(setting->GetStepCount());
  return DragStepForItems(value->GetIndexCount());
}

int32_t YDragControl::GetWheelSteps() const noexcept {
  // A notch moves as far as a drag of four pixels (16 quarter pixels), and at least one step.
  constexpr int32_t kNotchUnits = 16;
  if (dragStep_ > 1) return std::max(1, kNotchUnits / dragStep_);
  return kNotchUnits * ((dragFlags_ & kCoarseDoubles) != 0 ? 2 : 4);
}

void YDragControl::StepValue(int32_t steps) {
  if (steps == 0) return;
  // A value of n steps (a number value that quantizes to n positions) moves by whole positions:
  // its own nudge is a 4000th of the range, which the quantized display would swallow. Values of
  // more than 500 steps drag like continuous ones (a drag step of 1) and nudge.
  const auto* setting = dynamic_cast<const YValueSetting*>(GetValueObject());
  const int32_t n = setting != nullptr ? setting->GetStepCount() : 0;
  if (n >= 3 && dragStep_ >= 2) {
    const double intervals = n - 1;
    const double at = std::nearbyint(setting->GetNormalizedQuantized() * intervals);
    SetNormalized(std::clamp(at + steps, 0.0, intervals) / intervals, false);
    return;
  }
  StepBy(steps, false);
}

bool YDragControl::IsOnValueText(YPoint point) {
  (void)point;
  return false;
}

void YDragControl::EndDrag() { dragFlags_ &= static_cast<uint8_t>(~kDragging); }

void YDragControl::BeginDrag(YPoint point) {
  dragFlags_ |= kDragging;
  dragStart_ = point;
  remainder_ = 0;
  warped_ = false;
  if (GetValueObject() != nullptr) savedPosition_ = GetValueObject()->GetNormalized();
}

bool YDragControl::IsListValue() const noexcept {
  return GetValueObject() != nullptr && GetMaximumObject() == nullptr && GetValueObject()->GetListFlag() != 0;
}

void YDragControl::ChooseOrEnter() {
  if (dragStep_ >= 2 && IsListValue() && (GetParameterFlags() & kChooseFromList) != 0) {
    ShowValueChooser();
  } else {
    ShowValueEntry(false);
  }
}

// ---- input ----

int32_t YDragControl::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  const uint8_t keys = event.modifiers & (kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift);
  const bool ctrl = (keys & kKeyModifierControl) != 0;
  const bool alt = (keys & kKeyModifierAlt) != 0;
  const bool shift = (keys & kKeyModifierShift) != 0;
  const bool typed = (GetParameterFlags() & kTextEntry) != 0;
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      EndDrag();
      if (alt) {
        Tap(true, false);
      } else if ((dragFlags_ & (kClickChooses | kClickSteps)) != 0) {
      } else if (typed && (shift || IsOnValueText(point))) {
      } else {
        BeginDrag(point);
      }
      return 1;
    case YInputEvent::kRightPress:
    case YInputEvent::kRightDoubleClick:
      EndDrag();
      if (keys == kKeyModifierAlt) {
        Tap(true, true);
        return 1;
      }
      if (keys == kKeyModifierControl && (dragFlags_ & kClickSteps) != 0) {
        StepItem(-1);
        return 1;
      }
      break;
    case YInputEvent::kMiddlePress:
      dragFlags_ |= kDragging;
      dragStart_ = point;
      warped_ = false;
      return 1;
    case YInputEvent::kLeftRelease:
      if (!HasFlag(YControlFlag::MousePressed)) return 1;
      if (IsDragging()) {
        EndDrag();
      } else if (alt) {
        Tap(false, false);
      } else if ((dragFlags_ & kClickSteps) != 0 && !ctrl) {
        StepItem(1);
      } else if ((dragFlags_ & kClickChooses) != 0) {
        if (IsListValue()) ShowValueChooser();
      } else if (typed && (shift || IsOnValueText(point))) {
        ChooseOrEnter();
      }
      return 1;
    case YInputEvent::kRightRelease:
      if (alt) {
        if (GetMaximumObject() != nullptr) Tap(false, true);
      } else {
        (void)ResetOrMenu(&event);
      }
      return 1;
    case YInputEvent::kMiddleRelease:
      EndDrag();
      return 1;
    case YInputEvent::kLeftDoubleClick:
      EndDrag();
      if (alt) {
        Tap(true, false);
      } else if ((dragFlags_ & kClickChooses) != 0) {
      } else if (DoubleClicked.GetCallbackCount() > 0) {
        // The owner gave the double click a meaning of its own (the oscillator's Shape knob opens
        // its signal type menu): no value entry opens over it, and the dial, which lies outside
        // the frame area that the base posts clicks for, tells the listeners too.
        if (!GetFrameArea().Contains(point)) {
          DoubleClicked.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, event.x, event.y, 0, event.modifiers});
        }
      } else if (typed) {
        ChooseOrEnter();
      } else {
        BeginDrag(point);
      }
      return 1;
    case YInputEvent::kMove:
      if (!IsDragging()) break;
      DragTo(event, point);
      return 1;
    case YInputEvent::kWheel:
      if (keys != 0) break;
      if (event.wheelDelta != 0) {
        const int32_t notches = std::abs(event.wheelDelta) < 120 ? (event.wheelDelta > 0 ? 1 : -1) : event.wheelDelta / 120;
        StepValue(static_cast<int32_t>(std::clamp<int64_t>(int64_t{notches} * GetWheelSteps(), INT32_MIN, INT32_MAX)));
      }
      return 1;
    case YInputEvent::kLeave:
    case YInputEvent::kFocusLost:
      EndDrag();
      break;
    case YInputEvent::kKeyDown:
    case YInputEvent::kKeyUp:
      if (HandleKey(event, event.kind == YInputEvent::kKeyDown) != 0) return 1;
      break;
    default:
      break;
  }
  return YControl::HandleEvent(event);
}

int32_t YDragControl::HandleKey(YInputEvent& event, bool down) {
  constexpr int32_t kBackspace = 8, kEscape = 27;
  const int32_t key = event.keyCode;
  if (key == kBackspace || key == kEscape) {
    if (!IsDragging()) return 0;
    if (down) SetNormalized(savedPosition_, false);
    return 1;
  }
  return HandleNavigationKey(event, down, false);
}

// Quarter pixels in screen units, carried over between moves so that slow drags still step.
void YDragControl::DragTo(const YInputEvent& event, YPoint point) {
  const bool touch = event.contact > 0;
  // After a warp the pointer itself is read: a display server still delivers the moves made
  // before it had warped (their positions lie off the start point, and counting them would add
  // their distance a second time), and merging queued moves may swallow a move made just before
  // the warp landed. The pointer holds all of that; events only tell that it moved.
  if (warped_ && !touch) {
    const YPoint window = GetCursorPosInWindow();
    const YPoint origin = GetWindowOrigin();
    point = {window.x - origin.x, window.y - origin.y};
  }
  const bool horizontal = (dragFlags_ & kHorizontalDrag) != 0;
  const int32_t distance = horizontal ? point.x - dragStart_.x : dragStart_.y - point.y;
  const double scale = GetScreenScale();
  const int64_t units = std::llround(distance * 4.0 / scale) + remainder_;
  remainder_ = static_cast<int32_t>(units % dragStep_);
  int64_t steps = units / dragStep_;
  const bool fine = (event.modifiers & kKeyModifierControl) != 0 || HasFlag(YControlFlag::MiddlePressed) ||
                    (event.modifiers & kKeyModifierMiddleButton) != 0;
  if (!fine && dragStep_ == 1) steps *= (dragFlags_ & kCoarseDoubles) != 0 ? 2 : 4;
  if (steps != 0) StepValue(static_cast<int32_t>(std::clamp<int64_t>(steps, INT32_MIN, INT32_MAX)));
  // The distance since the last applied point is counted either way: a warp that lands keeps the
  // start point, one refused (or not tried) moves the start point to where the pointer is.
  if (point.x == dragStart_.x && point.y == dragStart_.y) return;
  const YPoint start = SetCursorPos(dragStart_, point, touch);
  warped_ = !touch && start.x == dragStart_.x && start.y == dragStart_.y;
  dragStart_ = start;
}

int32_t YDragControl::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  (void)cursor;
  constexpr int32_t kLink = 4, kHollow = 13, kArrowLeftRight = 12, kArrowUpDown = 11;
  if ((dragFlags_ & (kClickChooses | kClickSteps)) != 0) return kLink;
  if (ShowsTextEntryCursor(IsOnValueText(point))) return kLink;
  if (IsDragging()) return kHollow;
  return (dragFlags_ & kHorizontalDrag) != 0 ? kArrowLeftRight : kArrowUpDown;
}

void YDragControl::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  AppendDragHelp(item);
  if ((GetParameterFlags() & kTextEntry) != 0)
    line("<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> "
         "lets you edit the value as text. You can use the virtual keyboard or type on your computer keyboard. In "
         "some cases this shows a menu with all possible values instead.");
  line("<control>Alt + press then release</control> measures the time between the press and the release and "
       "applies it as time/frequency tap. Usable only for certain values of course.");
}

// ---- knob ----

YKnob::YKnob(YControl* parent, const YString& name, YValueSettingBase* value, bool owned)
    : YDragControl(parent, name, value, owned) {
  Setup();
}

YKnob::YKnob(YControl* parent, const YString& name, YParameter* value, int32_t flag)
    : YDragControl(parent, name, value, flag) {
  Setup();
}

void YKnob::Setup() {
  label_.Edit();
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  SetLayoutRatio({100, 0});
  knobOptions_ |= kOptionKnob;
}

void YKnob::SetCaption(const YCaptionRef& caption) {
  {
    YScopedLock hold(GetCaptionLock());
    ReplaceCaption(caption);
    MakeCaptionPrivate().SetAlignment(kCaptionCentredSingleLine);
  }
  InvalidateSelf();
}

void YKnob::SetLabel(const YCaptionRef& label) {
  {
    YScopedLock hold(GetCaptionLock());
    label_ = label;
    OnCaptionChanged();
    label_.Edit().SetAlignment(kCaptionCentredSingleLine);
  }
  InvalidateSelf();
}

void YKnob::ReadProperties(YXMLItem& element) {
  YParameterControl::ReadProperties(element);
  const YXMLAttribute* text = element.FindAttribute(YHashedName(YString("label")));
  if (text != nullptr) SetLabel(YCaptionRef(text->GetValue().ToString(), kTextAlignVCenter | kTextAlignSingleLine));
}

void YKnob::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  YStyle* style = GetStyle();
  YSize size;
  if (style != nullptr) style->GetKnobTextSize(*this, size.width, size.height);
  minimum = size;
  preferred = size;
}

bool YKnob::IsOnValueText(YPoint point) {
  // The style places the value text: its client area lies beside the dial.
  const YRect& client = GetClientArea();
  return point.x >= client.left && point.x <= client.right && point.y >= client.top && point.y <= client.bottom;
}

void YKnob::GetHelp(YXMLItem& item) {
  YDragControl::GetHelp(item);
  SetHelpTexts(item, "Knob", "Knob simulates physical knobs used to edit various values.");
}

// ---- value button ----

YValueButton::YValueButton(YControl* parent, const YString& name, YValueSettingBase* value, bool owned)
    : YDragControl(parent, name, value, owned) {
  Setup();
}

YValueButton::YValueButton(YControl* parent, const YString& name, YParameter* value, int32_t flag)
    : YDragControl(parent, name, value, flag) {
  Setup();
}

void YValueButton::Setup() {
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  SetLayoutRatio({GetLayoutRatio().width, 0});
  SetValueBarAlpha(-1);
  SetTextMetrics(kTextAlphaMetric, kTextColorizeMetric);
  SetOpacity(180);
  SetDisplayField(0xFFFF);
  SetDisplayStyles({kTextAlphaMetric, kTextColorizeMetric});
  SetCaptionAlpha(180);
}

void YValueButton::GetHelp(YXMLItem& item) {
  YDragControl::GetHelp(item);
  SetHelpTexts(item, "Value button",
               "Value button is an alternative to the knobs and its main advantage is that it is very small. In some "
               "cases the button simply serves as a clickable item and a menu is shown when clicked. However the mouse "
               "wheel and other controls still do work.");
}

// ---- vertical slider ----

YVerticalSlider::YVerticalSlider(YControl* parent, const YString& name, YValueSettingBase* value, bool owned)
    : YDragControl(parent, name, value, owned) {
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  SetLayoutRatio({0, GetLayoutRatio().height});
  SetDragStep(1);
  SetMinimumClientSize({GetMinimumClientSize().width, kMinimumClientHeight});
}

bool YVerticalSlider::IsOnValueText(YPoint point) {
  YStyle* style = GetStyle();
  if (style == nullptr) return false;
  const YRect r = style->GetVTrackerValueButtonRect(*this);
  return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

void YVerticalSlider::GetHelp(YXMLItem& item) {
  YDragControl::GetHelp(item);
  SetHelpTexts(item, "Vertical slider",
               "Vertical slider is used in special cases, where the value has vertical meaning. It's operated the same "
               "way as knobs and value buttons, mainly using vertical dragging.");
}
