/*
 * Turns presses into one of n evenly spaced positions, k / (n - 1), or toggles between 0 and 1
 * with a single state, and paints that position as a strip frame or as rectangles. ReadLook lets
 * the knob read the element first, then settles the frame height and the control's size again.
 * HandleEvent finds the target through ItemAt, Stepped or the pointer's place, and left presses
 * reach the setting through Change. Change starts the cross-fade before it stores the value;
 * StepAnimation then counts ticks in animationStep_, and GetPaintedValue turns that count into the
 * value to paint.
 */
#include "gui/skinned/YSkinnedSwitch.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/image/YBitmap.h"
#include "core/image/YImageVariantList.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/system/YTeardownTrace.h"
#include "core/text/YFormat.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/parameters/YSetting.h"

namespace {

// The low byte of an integer attribute, else fallback.

bool SwitchCtrlAlone(const YInputEvent& event) noexcept {
  // Ctrl must be the one held key of these three: Ctrl+Shift fails the comparison, while modifier
  // bits outside the mask do not matter.
  constexpr uint8_t kHeld = kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift;
  return (event.modifiers & kHeld) == kKeyModifierControl;
}

constexpr YColor SwitchColour(YColor colour, uint8_t alpha) noexcept {
  return (colour & 0x00FFFFFFu) | (uint32_t{alpha} << 24);
}

}  // namespace

YSkinnedSwitch::YSkinnedSwitch(YControl* parent, const YString& name, YValueSettingBase* value)
    : YSkinnedKnob(parent, name, value) {
  SetSquareFrames(false);
}

YSkinnedSwitch::~YSkinnedSwitch() {
  TraceTeardown("YSkinnedSwitch");
  // Before anything of the switch goes: a tick under way ends first, no later one starts.
  if (animation_ != nullptr) animation_->Stop();
}

void YSkinnedSwitch::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  YSkinnedKnob::ReadLook(element, registry);
  const int32_t n = GetFrameCount();
  // A "height" of 0 or less made the whole strip the one frame in the knob's reading: that height
  // stays, a control of no height being of no use.
  const int32_t height = ReadIntAttribute(element, "height", 0);
  if (height > 0) {
    SetFrameHeight(height);
  } else {
    // Whole-number division over the states: a last variant 120 pixels high with 3 states gives
    // frames of 40. The max keeps a count of 0 from dividing by zero.
    SetFrameHeight(LastVariantSize(GetImages()).height / std::max(n, 1));
  }
  // Built once the frame height is settled, so the control is one frame high by default. A "size"
  // attribute replaces the control's size alone; the frame height stays.
  YSize size{GetSize().width, GetFrameHeight()};
  if (FindSkinAttribute(element, "size") != nullptr) {
    const YPoint pair = ReadPointAttribute(element, "size", {});
    size = {pair.x, pair.y};
  }
  SetSize(size);

  if (ReadIntAttribute(element, "rectenable", 0) != 0) {
    rectMode_ = 1;
    rectColorOff_ = ParseColorHex(ReadTextAttribute(element, "rectcolor0"));
    rectColorOn_ = ParseColorHex(ReadTextAttribute(element, "rectcolor1"));
    rectFillOff_ = ReadByteAttribute(element, "rectfilled0", 255);
    rectFillOn_ = ReadByteAttribute(element, "rectfilled1", 255);
    rectRadius_ = ReadIntAttribute(element, "rectround", 0);
  }
  GetTextStyle().Load(element);
  spacing_ = ReadIntAttribute(element, "spacing", 0);
  clickSwitch_ = ReadByteAttribute(element, "clickswitch", 1);
  arrows_ = ReadByteAttribute(element, "arrows", 0);
  vertical_ = ReadByteAttribute(element, "vertical", 0);
  alphaOff_ = ReadByteAttribute(element, "alpha0", 255);
  alphaOn_ = ReadByteAttribute(element, "alpha1", 255);
  minClickAlpha_ = ReadByteAttribute(element, "minclickalpha", 0);

  // Built aside, so that an item lacking an attribute leaves the items read before.
  std::vector<YSwitchItem> items;
  YXMLSubitemIterator children(element, YString("item"));
  while (children.Next()) {
    YXMLItem& child = *children.GetCurrent();
    const double value = child.GetRequiredAttribute(YHashedName(YString("value"))).ToDouble();
    const YPoint pos = ScanIntPair(child.GetRequiredAttribute(YHashedName(YString("pos"))).ToString());
    const YPoint extent = ScanIntPair(child.GetRequiredAttribute(YHashedName(YString("size"))).ToString());
    // The corners are inclusive, as ItemAt compares them: pos 10 with size 20 covers 10 to 29. The
    // sum is made in 64 bits so that large attributes do not overflow before the cast.
    items.push_back({value, pos.x, pos.y, static_cast<int32_t>(int64_t{pos.x} + extent.x - 1),
                     static_cast<int32_t>(int64_t{pos.y} + extent.y - 1)});
  }
  items_ = std::move(items);
}

bool YSkinnedSwitch::Paint(YDrawer& drawer) {
  if (rectMode_ == 0) return YSkinnedKnob::Paint(drawer);
  const YSize size = GetSize();
  const int32_t n = StateCount();
  if (n < 1 || size.width < 1 || size.height < 1) return false;
  YValueSettingBase* value = GetValueObject();
  // With no setting, or when drawn by its paint state, the switch has just two positions: 1.0
  // while the state's bit of value 8 is set, else 0.0.
  const double v = value != nullptr && !UsesPaintState() ? value->GetNormalizedQuantized()
                                                          : ((GetPaintState() & 8) != 0 ? 1.0 : 0.0);
  const YPointF scale = GetLookScale();
  const int64_t length = vertical_ != 0 ? size.height : size.width;
  const int64_t sp = SkinRound(spacing_ * scale.x);
  const int32_t radius = SkinRound(rectRadius_ * scale.x);
  const int32_t selected = SkinRound((n - 1) * v);
  for (int32_t i = 0; i < n; ++i) {
    // A single state has no other cell to be told apart from, so its one rectangle covers the
    // control and turns on from 0.5.
    const bool on = n == 1 ? v >= 0.5 : i == selected;
    YRect cell{0, 0, size.width - 1, size.height - 1};
    if (n >= 2) {
      // One spacing is added to the length before dividing and taken off each cell's end, so the
      // last cell ends exactly at the control's edge. Length 100, spacing 4 and 3 states give
      // 0-29, 34-64 and 69-99; the rounding remainder spreads over the cells.
      const auto a = static_cast<int32_t>(i * (length + sp) / n);
      const auto b = static_cast<int32_t>((i + 1) * (length + sp) / n - sp - 1);
      if (vertical_ != 0) {
        cell.top = a;
        cell.bottom = b;
      } else {
        cell.left = a;
        cell.right = b;
      }
    }
    const uint8_t ca = on ? alphaOn_ : alphaOff_;
    const YColor c = on ? rectColorOn_ : rectColorOff_;
    const uint8_t f = on ? rectFillOn_ : rectFillOff_;
    const uint8_t oa = WeightAlpha(c >> 24, ca);
    // The fill byte picks the style: 0 draws the outline alone, 255 the fill alone, and a value
    // between draws a fainter fill with the outline at full cell opacity over it.
    if (f != 0) {
      YRect fill = cell;
      drawer.FillRoundRectangle(fill, radius, SwitchColour(c, WeightAlpha(oa, f)), kDrawAlphaBlend);
    }
    if (f != 255) {
      YRect outline = cell;
      drawer.RoundRectangle(outline, radius, SwitchColour(c, oa), kDrawAlphaBlend);
    }
  }
  return false;
}

bool YSkinnedSwitch::HitTest(YPoint point) {
  const YSize size = GetSize();
  // Nothing to sample (and no extent to divide by).
  if (size.width < 1 || size.height < 1) return false;
  if (minClickAlpha_ == 0 || rectMode_ != 0 || GetImages().Count() == 0) return true;
  const YBitmap* picture;
  try {
    picture = SelectImageVariant(GetImageList(), size.width, YHalfVariant::Refuse);
  } catch (const YException&) {
    // A strip that does not decode shows nothing to be transparent: the press counts.
    return true;
  }
  if (picture == nullptr || picture->Width() < 1 || picture->Height() < 1) return true;
  const int32_t vw = picture->Width(), vh = picture->Height();
  const int32_t n = StateCount();
  const int32_t fh = vh / std::max(n, 1);
  // With several states the second frame is the one sampled, whichever is showing, so the
  // clickable shape does not change with the value. For a strip 120 high with 3 states, a press at
  // y 0 reads row 40.
  const int32_t start = n >= 2 ? fh : 0;
  // The point is mapped from the control's size to the variant's, since the two can differ; the
  // clamps keep the pixel inside the picture even for a point outside the control.
  const int32_t column = std::clamp(SkinRound((vw - 1.0) * point.x / size.width), 0, vw - 1);
  const int32_t row = std::clamp(start + SkinRound((fh - 1.0) * point.y / size.height), 0, vh - 1);
  return (picture->Pixel(column, row) >> 24) >= minClickAlpha_;
}

const YSwitchItem* YSkinnedSwitch::ItemAt(YPoint point) const noexcept {
  const YPointF scale = GetLookScale();
  // Items are kept unscaled, so the look scale is divided out of the point: at scale 1.5 a press
  // at x 30 is tested as 20. Where items overlap, the first one read wins.
  const int32_t x = SkinRound(point.x / scale.x), y = SkinRound(point.y / scale.y);
  for (const YSwitchItem& item : items_)
    if (x >= item.left && x <= item.right && y >= item.top && y <= item.bottom) return &item;
  return nullptr;
}

// Needs a bound value and at least two states, since it divides by n - 1; HandleEvent has ruled
// out the other cases before it calls. Going back is adding n - 1: from state 0 of 3, (0 + 2) % 3
// is state 2, returned as 1.0.
double YSkinnedSwitch::Stepped(int32_t step) const {
  const int32_t n = StateCount();
  const double p = GetValueObject()->GetNormalized();
  const int64_t current = std::clamp(SkinRound((n - 1) * p), 0, n - 1);
  const int64_t k = (current + step) % n;
  return static_cast<double>(k) / (n - 1);
}

int32_t YSkinnedSwitch::Change(double t) {
  // Has to come before SetNormalized: the fade starts from what is on screen, which is the old
  // value or, for a click during a fade, the value reached so far.
  if (YValueSettingBase* value = GetValueObject(); value != nullptr && IsBlended() && !IsRectMode() && !UsesPaintState())
    StartAnimation(GetPaintedValue(value->GetNormalizedQuantized()));
  SetNormalized(t, false);
  // Looks at the requested position, not at whether it changed: choosing an already selected state
  // above 0.5 fires again.
  if (t > 0.5) onEvent.ExecuteImmediately({nullptr, this, 0}, "YSkinnedSwitch::onEvent");
  return 1;
}

void YSkinnedSwitch::StartAnimation(double from) {
  try {
    if (animation_ == nullptr) animation_ = std::make_unique<YSwitchAnimation>(*this);
    // Start value and count are set before the timer starts, so that the first tick counts from 0.
    animationFrom_ = from;
    animationStep_ = 0;
    animation_->Start(kAnimationPeriodMs);
  } catch (...) {
    // Without a timer the new state shows at once.
    animationStep_ = kAnimationSteps;
  }
}

void YSkinnedSwitch::StepAnimation() {
  // fetch_add returns the count before this tick, so the sixth tick (5 + 1) stops the timer. The
  // repaint below still follows, and it shows the setting's own value.
  if (animationStep_.fetch_add(1) + 1 >= kAnimationSteps && animation_ != nullptr) animation_->Stop();
  InvalidateSelf();
}

double YSkinnedSwitch::GetPaintedValue(double settingValue) const {
  if (!IsAnimating() || animationStep_.load() >= kAnimationSteps) return settingValue;
  // Linear in the ticks: from 0.0 to 1.0, three of six ticks give 0.5. The count is loaded a
  // second time here; if the last tick falls between the loads, f is 1 and the result is the
  // setting's value.
  const double f = static_cast<double>(animationStep_.load()) / kAnimationSteps;
  return animationFrom_ + (settingValue - animationFrom_) * f;
}

int32_t YSkinnedSwitch::PassOn(YInputEvent& event) {
  if (YControl* sibling = NextSiblingAt({event.x, event.y}, true)) return sibling->SendInputEvent(event, false);
  return YControl::HandleEvent(event);
}

int32_t YSkinnedSwitch::HandleEvent(YInputEvent& event) {
  // A switch drawn by its pressed state changes its picture with the button, not with the value.
  if (UsesPaintState() && (event.kind == YInputEvent::kLeftPress || event.kind == YInputEvent::kLeftRelease)) {
    InvalidateSelf();
  }
  YValueSettingBase* value = GetValueObject();
  const bool press = event.kind == YInputEvent::kLeftPress || event.kind == YInputEvent::kRightPress;
  if (value == nullptr) return press ? 1 : YControl::HandleEvent(event);
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  const YSize size = GetSize();
  const int32_t n = StateCount();

  // One state acts as an on/off button split at 0.5. It has to leave here, because the code below
  // divides by n - 1.
  if (n <= 1) {
    switch (event.kind) {
      case YInputEvent::kLeftPress:
        if (!HitTest(point)) return PassOn(event);
        return Change(value->GetNormalized() >= 0.5 ? 0.0 : 1.0);
      case YInputEvent::kRightPress:
        if (SwitchCtrlAlone(event)) ResetToDefaults();
        return 1;
      case YInputEvent::kLeftRelease:
        return 1;
      default:
        return YControl::HandleEvent(event);
    }
  }

  // The ways to choose a state have a fixed precedence: items, then arrows, then stepping, then
  // the pointer's position. HitTest is asked for stepping alone.
  const bool hasItems = !items_.empty();
  if (event.kind == YInputEvent::kLeftPress) {
    if (hasItems) {
      const YSwitchItem* item = ItemAt(point);
      // An item's value is a state index: 2 of 3 states becomes 1.0. A press outside the items
      // still goes to Change, as -1.0, which cannot fire onEvent.
      return Change(item != nullptr ? item->value / (n - 1) : -1.0);
    }
    if (arrows_ != 0) return Change(Stepped(point.x < size.width / 2 ? n - 1 : 1));
    if (clickSwitch_ != 0) {
      if (!HitTest(point)) return PassOn(event);
      return Change(Stepped(1));
    }
    const double q = vertical_ != 0 ? static_cast<double>(point.y) / std::max(size.height, 1)
                                    : static_cast<double>(point.x) / std::max(size.width, 1);
    // Each state owns an equal share of the extent: with 3 states, x 50 of 100 gives trunc(1.5) =
    // 1, position 0.5. At q = 1.0 the product is 3, which the min brings back to the last state,
    // 2.
    const auto k = std::min(n - 1, static_cast<int32_t>(std::trunc(n * std::clamp(q, 0.0, 1.0))));
    return Change(static_cast<double>(k) / (n - 1));
  }
  if (event.kind == YInputEvent::kRightRelease) {
    if (clickSwitch_ != 0 && arrows_ == 0 && !hasItems) {
      // One back, telling the change but not firing onEvent: stepping back is no switching on.
      SetNormalized(Stepped(n - 1), false);
      return 1;
    }
    if (!RightClickWantsMenu(event)) {
      ResetToDefaults();
      return 1;
    }
  }
  return YControl::HandleEvent(event);
}

int32_t YSkinnedSwitch::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  if (!HitTest(point)) return -1;
  if (items_.empty() || ItemAt(point) != nullptr) return kHandCursor;
  return YControl::GetCursorKind(point, cursor);
}
