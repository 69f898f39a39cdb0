/*
 * Keeps a position inside an inclusive range of values, together with a page, the amount visible
 * at once, and turns mouse, wheel and keys into moves of that position. HandleEvent passes mouse
 * clicks and drags to the layout style, while wheel and keys are worked out directly.
 * HandleTrackInput relies on the thumb ends that UpdateThumb stored, so these must be current
 * before a click is judged. Moves pass through MoveTo, which repaints and notifies only on a real
 * change, whereas SetRange and LoadState replace range, page and position together. Sums are done
 * in 64 bits so that extreme ranges cannot wrap.
 */
#include "gui/controls/lists/YScrollBar.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YXMLItem.h"
#include "gui/style/YStyle.h"

namespace {

// The keys a scroll bar takes (virtual-key codes).
enum ScrollBarKey : int32_t {
  // The codes from 33 to 40 are contiguous, and the key-up case in HandleEvent depends on that
  // with a single range test.
  kScrollKeyPageUp = 33,
  kScrollKeyPageDown = 34,
  kScrollKeyEnd = 35,
  kScrollKeyHome = 36,
  kScrollKeyLeft = 37,
  kScrollKeyUp = 38,
  kScrollKeyRight = 39,
  kScrollKeyDown = 40,
};

int32_t SaturateScrollValue(int64_t value) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A missing attribute yields current, so a partial saved state changes only what it holds.
int32_t ScrollStateAttribute(const YXMLItem& item, const char* name, int32_t current) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString(name)));
  return attribute != nullptr ? attribute->GetValue().ToInt32() : current;
}

}  // namespace

// Range and page are set in the initialiser list because Clamp reads them for the position. With 0
// to 100 and page 10, a position of 95 becomes 91.
YScrollBar::YScrollBar(YControl* parent, const YString& name, int32_t orientation, int32_t minimum, int32_t maximum,
                       int32_t position, int32_t page)
    : YControl(parent, name), page_(page), minimum_(minimum), maximum_(maximum) {
  SetVertical(orientation != kHorizontal);
  SetFlag(YControlFlag::TabStop, false);
  position_ = Clamp(position);
}

void YScrollBar::SetVertical(bool vertical) noexcept {
  SetControlType(vertical ? kVerticalType : kHorizontalType);
  SetLayoutRatio(vertical ? YSize{0, 100} : YSize{100, 0});
}

// Stores the values as given, with no limits, repaint or notification; the caller answers for
// their consistency.
void YScrollBar::StoreFields(int32_t minimum, int32_t maximum, int32_t position, int32_t page) noexcept {
  minimum_ = minimum;
  maximum_ = maximum;
  position_ = position;
  page_ = page;
}

// True when the range holds more values than one page. For 0 to 99, page 100 gives false (99 <
// 100) and page 99 gives true.
bool YScrollBar::IsScrollable() const noexcept { return int64_t{maximum_} >= int64_t{minimum_} + page_; }

// The last position is the one whose page ends on maximum_, which is maximum_ - page_ + 1. The
// argument is 64 bits wide so that callers can add a page or a step to position_ without overflow.
int32_t YScrollBar::Clamp(int64_t wanted) const noexcept {
  if (wanted < minimum_) return minimum_;
  if (wanted + page_ - 1 > maximum_) return SaturateScrollValue(int64_t{maximum_} - page_ + 1);
  return static_cast<int32_t>(wanted);
}

// A sixteenth of the page, but at least 1: page 100 gives 6, and any page below 32 gives 1.
int32_t YScrollBar::GetSmallStep() const noexcept {
  const int32_t step = page_ / 16;
  return step < 2 ? 1 : step;
}

// Does not limit wanted, so callers clamp first. The position is stored before the handler runs,
// so the handler sees the new value, and setting an unchanged position from within it ends here
// without another notification.
bool YScrollBar::MoveTo(int32_t wanted, bool notify) {
  if (wanted == position_) return false;
  position_ = wanted;
  InvalidateSelf();
  if (notify) ExecuteOnChange(*this);
  return true;
}

// Cuts the page to the range first, because the last allowed position depends on it. For 0 to 9
// with position 8, page 4 gives position 6, and page 20 is cut to 10 and gives position 0. An
// empty range, such as 0 to -1, ends with page 1 at the minimum.
void YScrollBar::StoreClamped(int32_t minimum, int32_t maximum, int32_t position, int32_t page) noexcept {
  const int64_t span = int64_t{maximum} - minimum + 1;
  const int64_t cut = std::max<int64_t>(std::min<int64_t>(page, span), 1);
  const int64_t placed = std::max<int64_t>(std::min<int64_t>(position, int64_t{maximum} - cut + 1), minimum);
  minimum_ = minimum;
  maximum_ = maximum;
  page_ = SaturateScrollValue(cut);
  position_ = SaturateScrollValue(placed);
}

// kHideWhenIdle decides whether an idle bar disappears or is only disabled.
void YScrollBar::ShowActivity(bool active) {
  if ((flags_ & kHideWhenIdle) != 0)
    SetVisible(active);
  else
    SetEnabled(active);
}

// With notify set the handler runs even if no value changed, unlike in MoveTo.
void YScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify) {
  StoreClamped(minimum, maximum, position, page);
  ShowActivity(IsScrollable());
  InvalidateSelf();
  if (notify) ExecuteOnChange(*this);
}

void YScrollBar::ResetAndDisable(bool notify) {
  StoreFields(0, 100, 0, 100);
  // The bar is active while the handler runs and is switched off last, whatever the handler did.
  // The switch is explicit because IsScrollable would be true for these values (100 >= 0 + 100).
  ShowActivity(true);
  InvalidateSelf();
  if (notify) ExecuteOnChange(*this);
  ShowActivity(false);
}

// Brings the values from first up to, but not including, end into view. With page 10 at position
// 0, values 12 to 15 need only a move to 5, which puts their end at the page's end. If first lies
// before the position, or the values fill a page or more, the page starts at first instead.
void YScrollBar::EnsureVisible(int32_t first, int32_t end, bool notify) {
  if (position_ <= first && int64_t{position_} + page_ >= end) return;
  const bool fromFirst = position_ > first || int64_t{page_} <= int64_t{end} - first;
  MoveTo(Clamp(fromFirst ? int64_t{first} : int64_t{end} - page_), notify);
}

void YScrollBar::PageBack(bool notify) { MoveTo(Clamp(int64_t{position_} - page_), notify); }
void YScrollBar::PageForward(bool notify) { MoveTo(Clamp(int64_t{position_} + page_), notify); }
bool YScrollBar::SetPosition(int32_t position, bool notify) { return MoveTo(Clamp(position), notify); }

// Arrives at the same value as Clamp(minimum_), including the case where the page is longer than
// the range.
void YScrollBar::ScrollToStart(bool notify) {
  const int64_t last = int64_t{maximum_} - page_ + 1;
  MoveTo(SaturateScrollValue(int64_t{maximum_} < int64_t{minimum_} + page_ - 1 ? last : minimum_), notify);
}

// For 0 to 100 with page 10 this is 91, the start of the last full page; an empty range goes to
// the minimum.
void YScrollBar::ScrollToEnd(bool notify) {
  MoveTo(SaturateScrollValue(maximum_ >= minimum_ ? int64_t{maximum_} - page_ + 1 : minimum_), notify);
}

// ---- thumb and track ----

int32_t YScrollBar::GetLength() const noexcept {
  const YSize extent = GetEffectiveExtent();
  return IsHorizontal() ? extent.width : extent.height;
}

int32_t YScrollBar::GetCrossLength() const noexcept {
  const YSize extent = GetEffectiveExtent();
  return IsHorizontal() ? extent.height : extent.width;
}

// A pointer outside the bar counts as its nearest end, so a drag that leaves the bar still reaches
// the limits. A bar without length gives 0.
int32_t YScrollBar::AxisCoordinate(YPoint point) const noexcept {
  const int32_t c = IsHorizontal() ? point.x : point.y;
  return std::clamp(c, 0, std::max(GetLength() - 1, 0));
}

// For a length of 233, arrows of 16 and values 0 to 99 at position 50 with page 10, the track is
// 200 and the thumb runs from 116 to 136. An empty range keeps the fractions 0 and 1, so the thumb
// fills the track.
void YScrollBar::UpdateThumb(int32_t arrowLength, int32_t minimumThumb) {
  double s = 0.0;
  double e = 1.0;
  if (int64_t{maximum_} - minimum_ >= 0) {
    const double n = static_cast<double>(int64_t{maximum_} - minimum_ + 1);
    s = std::clamp(static_cast<double>(int64_t{position_} - minimum_) / n, 0.0, 1.0);
    e = std::clamp(static_cast<double>(int64_t{position_} + page_ - minimum_) / n, 0.0, 1.0);
  }
  // A bar too short for any track keeps a thumb of no extent at the first arrow's end.
  const double track = std::max<double>(static_cast<double>(int64_t{GetLength()} - 2 * int64_t{arrowLength} - 1), 0.0);
  s *= track;
  e *= track;
  // The thumb's last pixel belongs to it, hence the + 1.0. A short thumb grows equally on both
  // sides and is then pushed back inside the track: 0 to 20 with a minimum of 31 becomes -5 to 25
  // and finally 0 to 30. If the track is shorter than the minimum, the thumb fills it.
  if (e - s + 1.0 < minimumThumb) {
    const double grow = (minimumThumb - (e - s + 1.0)) / 2.0;
    e += grow;
    s -= grow;
    if (s < 0.0) {
      e -= s;
      s = 0.0;
    }
    if (e > track) {
      s -= e - track;
      e = track;
    }
    s = std::max(s, 0.0);
  }
  thumbFirst_ = SaturateScrollValue(arrowLength + static_cast<int64_t>(std::nearbyint(s)));
  thumbLast_ = SaturateScrollValue(arrowLength + static_cast<int64_t>(std::nearbyint(e)));
}

void YScrollBar::HandleTrackInput(int32_t arrowLength, const YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  const int32_t length = GetLength();
  if (length <= 0) return;
  // The event is in window coordinates; taking off the origin makes it relative to the bar.
  const int32_t c = AxisCoordinate({event.x - origin.x, event.y - origin.y});
  const bool press = event.kind == YInputEvent::kLeftPress;
  // During a drag the tests for arrows and track are skipped, so the thumb keeps following when
  // the pointer passes over an arrow.
  bool thumb = dragging_ != 0;
  if (!thumb) {
    if (c < arrowLength) {
      if (press) MoveTo(Clamp(int64_t{position_} - GetSmallStep()), true);
      return;
    }
    if (c > length - arrowLength) {
      if (press) MoveTo(Clamp(int64_t{position_} + GetSmallStep()), true);
      return;
    }
    thumb = thumbFirst_ <= c && c <= thumbLast_;
    if (!thumb) {
      dragOffset_ = -1;
      // A press on the track moves one page towards the pointer. Moves and releases there only
      // clear the drag offset.
      if (press) MoveTo(Clamp(int64_t{position_} + (c < thumbFirst_ ? -int64_t{page_} : int64_t{page_})), true);
      return;
    }
  }
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      // Remembers where in the thumb it was gripped, so it does not jump to the pointer on the
      // first move; -1 stands for no grip.
      dragOffset_ = c - thumbFirst_;
      dragging_ = 1;
      break;
    case YInputEvent::kLeftRelease:
      dragOffset_ = -1;
      dragging_ = 0;
      break;
    case YInputEvent::kMove: {
      // A track of one pixel or none has nowhere to drag along: dividing by it is meaningless.
      const int64_t trackLength = int64_t{length} - 2 * int64_t{arrowLength};
      if (dragOffset_ < 0 || trackLength <= 1) break;
      const double units = static_cast<double>(int64_t{maximum_} - minimum_ + 1);
      // Turns pixels back into values. With arrows of 16, a track of 200, values 0 to 99 and a
      // grip offset of 5, the pointer at 121 gives (121 - 16 - 5) * 100 / 200 = 50.
      double wanted = std::trunc(minimum_ + static_cast<double>(c - arrowLength - dragOffset_) * units /
                                                static_cast<double>(trackLength));
      // Clamped while still a double, so that no value outside the range is converted.
      if (wanted < minimum_)
        wanted = minimum_;
      else if (wanted + page_ - 1.0 > maximum_)
        wanted = static_cast<double>(maximum_) - page_ + 1.0;
      MoveTo(SaturateScrollValue(static_cast<int64_t>(wanted)), true);
      break;
    }
    default:
      break;
  }
}

// ---- YControl ----

void YScrollBar::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kVertical(YString::FromStaticText("vertical"));
  static const YHashedName kMinimum(YString::FromStaticText("mmin"));
  static const YHashedName kMaximum(YString::FromStaticText("mmax"));
  static const YHashedName kPage(YString::FromStaticText("pagesize"));
  static const YHashedName kPosition(YString::FromStaticText("position"));
  // GetAttribute() names no attribute, so it has to follow the HasAttribute call that found it. A
  // bar without "vertical" is vertical.
  SetVertical(!element.HasAttribute(kVertical) || element.GetAttribute().ToBool());
  if (element.HasAttribute(kMinimum)) minimum_ = element.GetAttribute().ToInt32();
  if (element.HasAttribute(kMaximum)) maximum_ = element.GetAttribute().ToInt32();
  if (element.HasAttribute(kPage)) page_ = element.GetAttribute().ToInt32();
  // The property is called "position" here, while SaveState and LoadState use "pos".
  if (element.HasAttribute(kPosition)) position_ = element.GetAttribute().ToInt32();
}

int32_t YScrollBar::HandleEvent(YInputEvent& event) {
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kLeftRelease:
      GetLayoutStyle().HandleScrollBarClick(*this, event);
      return 1;
    case YInputEvent::kMove:
      // Without a pressed button a move is only hovering and goes to the base control.
      if (!HasFlag(YControlFlag::MousePressed)) return YControl::HandleEvent(event);
      GetLayoutStyle().HandleScrollBarClick(*this, event);
      return 1;
    case YInputEvent::kWheel: {
      const int32_t d = event.wheelDelta;
      // A full notch is 120, so 180 counts as 1.5 notches; any smaller delta counts as one whole
      // notch in its direction, so fine-grained wheels still move the bar.
      const double notches = std::abs(d) >= 120 ? d / 120.0 : static_cast<double>((d > 0) - (d < 0));
      const int64_t distance = static_cast<int64_t>(std::nearbyint(notches * GetSmallStep()));
      // A positive delta lowers the position of a vertical bar but raises that of a horizontal
      // one.
      MoveTo(Clamp(int64_t{position_} + (IsHorizontal() ? distance : -distance)), true);
      return 1;
    }
    case YInputEvent::kKeyDown:
      switch (event.keyCode) {
        case kScrollKeyPageUp:
          PageBack(true);
          return 1;
        case kScrollKeyPageDown:
          PageForward(true);
          return 1;
        case kScrollKeyEnd:
          ScrollToEnd(true);
          return 1;
        case kScrollKeyHome:
          ScrollToStart(true);
          return 1;
        // Left and Up act alike whatever the orientation, as do Right and Down.
        case kScrollKeyLeft:
        case kScrollKeyUp:
          MoveTo(Clamp(int64_t{position_} - GetSmallStep()), true);
          return 1;
        case kScrollKeyRight:
        case kScrollKeyDown:
          MoveTo(Clamp(int64_t{position_} + GetSmallStep()), true);
          return 1;
        default:
          return YControl::HandleEvent(event);
      }
    // Releases of the keys handled on key-down are consumed too, so the base control does not see
    // a release without its press.
    case YInputEvent::kKeyUp:
      if (event.keyCode >= kScrollKeyPageUp && event.keyCode <= kScrollKeyDown) return 1;
      return YControl::HandleEvent(event);
    default:
      return YControl::HandleEvent(event);
  }
}

int32_t YScrollBar::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  cursor = nullptr;
  return GetLayoutStyle().GetScrollBarCursorKind(*this, point);
}

bool YScrollBar::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  item.SetAttribute(YHashedName(YString("mmin")), YVariant(minimum_));
  item.SetAttribute(YHashedName(YString("mmax")), YVariant(maximum_));
  item.SetAttribute(YHashedName(YString("pos")), YVariant(position_));
  item.SetAttribute(YHashedName(YString("pagesize")), YVariant(page_));
  return true;
}

// All four values are read before any is stored, so the position is limited by the loaded range
// and not by the old one: 400 in a saved 0 to 500 survives in a bar that stood at 0 to 100. The
// change handler is not called.
void YScrollBar::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  const int32_t page = ScrollStateAttribute(item, "pagesize", page_);
  const int32_t position = ScrollStateAttribute(item, "pos", position_);
  const int32_t maximum = ScrollStateAttribute(item, "mmax", maximum_);
  const int32_t minimum = ScrollStateAttribute(item, "mmin", minimum_);
  StoreClamped(minimum, maximum, position, page);
  ShowActivity(IsScrollable());
  InvalidateSelf();
}
