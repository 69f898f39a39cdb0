/*
 * Draws a row of piano keys and lets the user mark, hover, scroll and zoom them. Painting computes
 * an upper and a lower rectangle for each key, and mouse input is matched against those stored
 * rectangles, so hit tests answer for the last completed layout. Which keys count as marked comes
 * from a per-key flag array when there is one, else from the single selected key. The scroll
 * position is kept in unzoomed units, by the zoom bar when the piano has one and otherwise in the
 * piano itself; the zoom factor is applied only when positions become pixels. Setters, clicks and
 * scrolling change this state and request a repaint, which then reads it again.
 */
#include "gui/controls/values/YPiano.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/settings/YXMLItem.h"
#include "core/text/YNumberText.h"
#include "core/system/YClamp32.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"

namespace {

// One octave in 112 units: where each key's upper part ends, where the white keys' lower part ends
// at that key, and which keys are black.
constexpr int32_t kPianoUpperEnd[12] = {9, 19, 27, 37, 46, 55, 65, 73, 83, 91, 101, 110};
// A black key repeats the end of the white key before it, because it has no lower part. C ends at
// 15, C sharp passes 15 on, and D therefore starts its lower part right after it.
constexpr int32_t kPianoLowerEnd[12] = {15, 15, 31, 31, 46, 62, 62, 78, 78, 94, 94, 110};
constexpr bool kPianoBlack[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
constexpr int32_t kPianoSemitoneE = 4;
constexpr int32_t kPianoSemitoneB = 11;
constexpr int32_t kPianoWheelNotch = 120;
// Counted in unzoomed units, so one notch moves the picture by 20 times the zoom in pixels.
constexpr int32_t kPianoWheelStep = 20;
constexpr uint8_t kPianoCentredLabel = kTextAlignCenter | kTextAlignVCenter;  // 9
constexpr uint8_t kPianoLeftLabel = kTextAlignVCenter;                         // 8

// Colours keep alpha in the top byte, then red, green and blue.
uint32_t PianoRed(YColor c) noexcept { return (c >> 16) & 0xFF; }
uint32_t PianoGreen(YColor c) noexcept { return (c >> 8) & 0xFF; }
uint32_t PianoBlue(YColor c) noexcept { return c & 0xFF; }
uint32_t PianoAlpha(YColor c) noexcept { return c >> 24; }
YColor PianoPack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) noexcept { return a << 24 | r << 16 | g << 8 | b; }

// Each component scaled so the largest becomes t (all t for black).
YColor PianoScaleToLargest(YColor c, uint32_t t, uint32_t alpha) noexcept {
  const uint32_t h = std::max({PianoRed(c), PianoGreen(c), PianoBlue(c)});
  // Black has no largest component to divide by, so it turns into a grey of level t.
  if (h == 0) return PianoPack(alpha, t, t, t);
  return PianoPack(alpha, PianoRed(c) * t / h, PianoGreen(c) * t / h, PianoBlue(c) * t / h);
}

// Raises the largest component by 20 and keeps the hue: (100, 50, 0) becomes (120, 60, 0).
// Limiting it to 235 first keeps the result within 255, and black becomes grey 20.
YColor PianoBrighten(YColor c) noexcept {
  const uint32_t h = std::max({PianoRed(c), PianoGreen(c), PianoBlue(c)});
  return PianoScaleToLargest(c, std::min(h, 235u) + 20, PianoAlpha(c));
}

// Lowers the largest component by 40 in proportion: (100, 50, 0) becomes (60, 30, 0). The test for
// less than 40 is needed because the unsigned subtraction would wrap to a huge value.
YColor PianoDarken(YColor c) noexcept {
  const uint32_t h = std::max({PianoRed(c), PianoGreen(c), PianoBlue(c)});
  return PianoScaleToLargest(c, h < 40 ? 0 : h - 40, PianoAlpha(c));
}

// A black key's version of a chosen colour: 0.6 of each component.
YColor PianoDimmed(YColor c) noexcept {
  const auto part = [](uint32_t v) { return static_cast<uint32_t>(std::min(static_cast<float>(v) * 0.6f, 255.0f)); };
  return PianoPack(PianoAlpha(c), part(PianoRed(c)), part(PianoGreen(c)), part(PianoBlue(c)));
}

// What is drawn: the alpha weighted by that of style colour 1.
YColor PianoWeighted(YColor c, uint32_t baseAlpha) noexcept {
  // Adding 1 lets an opaque colour take the base alpha exactly: 256 * 200 >> 8 is 200, where 255 *
  // 200 >> 8 would give 199.
  return (c & 0x00FFFFFFu) | (((PianoAlpha(c) + 1) * baseAlpha) >> 8) << 24;
}

// Rounds halves upward, also below zero: 2.5 gives 3 and -0.5 gives 0. Neighbouring edges thus
// round the same way on both sides of the origin, and the clamp keeps the conversion to 32 bits
// defined.
int32_t PianoRound(double x) noexcept {
  const double r = std::floor(x + 0.5);
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

}  // namespace

// The type picks how keys that do not fit are handled: 0 stretches the keyboard to the width, 1
// adds a scroll button at each side, 2 adds a zoom bar, and 3 adds a zoom bar with its two zoom
// buttons.
YPiano::YPiano(YControl* parent, const YString& name, int32_t type) : YControl(parent, name), type_(type) {
  SetControlType(kControlType);
  if (type == 0) flags_ |= kFitToWidth;
  if (type == 2 || type == 3) {
    flags_ |= kHasZoomBar;
    auto* bar = new YZoomer(this, YString("Zoomer"), YZoomer::kHorizontal, 0.0, 1.0,
                            static_cast<uint8_t>(type == 3 ? YZoomer::kZoomInButton | YZoomer::kZoomOutButton : 0), 1e-8);
    bar->SetZoomDelegation(true);
    bar->Changed.AddCallback(this, &YPiano::OnZoomBarChanged);
    bar->ZoomInEvent.AddCallback(this, &YPiano::OnZoomIn);
    bar->ZoomOutEvent.AddCallback(this, &YPiano::OnZoomOut);
    (new YSideLayout(*this, YSideLayout::kBottom))->AddControlNoSpace(*bar);
    zoomBar_ = bar;
  }
  // Both buttons share one handler; the sign of the step stored with each gives the direction. The
  // step is scaled here, once, so the handler adds it to the scroll position as it stands.
  if (type == 1) {
    const struct {
      int32_t icon;
      int32_t side;
      int32_t step;
      YRepeaterButton** button;
    } arrows[] = {{kLeftIcon, YSideLayout::kLeft, -ScaleX(kScrollButtonStep), &leftButton_},
                  {kRightIcon, YSideLayout::kRight, ScaleX(kScrollButtonStep), &rightButton_}};
    for (const auto& arrow : arrows) {
      auto* button = new YRepeaterButton(this, YString(), YCaptionRef::FromIcon(arrow.icon, 0));
      button->SetTaggedValue(kScrollStepTag, new YTaggedNumber(arrow.step), YObjectKind::Owned);
      button->ButtonClicked.AddCallback(this, &YPiano::OnScrollButton);
      // As wide as its icon, measured now: its strip may be arranged before a size pass reaches it.
      button->SizeFromContent();
      button->UpdateLayoutTree();
      (new YSideLayout(*this, arrow.side))->AddControlNoSpace(*button);
      *arrow.button = button;
    }
  }
}

// The children (zoom bar, buttons) go with the base; none may call back into this part.
YPiano::~YPiano() { DisconnectAll(); }

// ---- model ----

void YPiano::SetOctaveLabelsShown(bool shown) noexcept {
  flags_ = shown ? static_cast<uint8_t>(flags_ | kOctaveLabels) : static_cast<uint8_t>(flags_ & ~kOctaveLabels);
}

void YPiano::SetKeepSelectedKeyInView(bool keep) noexcept {
  flags_ = keep ? static_cast<uint8_t>(flags_ | kKeepSelectedKeyInView)
                : static_cast<uint8_t>(flags_ & ~kKeepSelectedKeyInView);
}

// A link that Receive does not report as a change causes neither a repaint nor a scroll.
void YPiano::BindSelectedKey(const YValueLink<int32_t>& link, bool scrollIntoView) {
  if (!selectedKey_.Receive(link)) return;
  InvalidateSelf();
  if (scrollIntoView) ScrollKeyIntoView(selectedKey_.Get());
}

// Clamped on reading, since the linked value may hold a number outside the zoom range. Code that
// divides or multiplies by the zoom goes through here rather than reading zoom_ directly.
int32_t YPiano::GetOctaveZoom() const noexcept { return std::clamp(zoom_.Get(), kMinimumZoom, kMaximumZoom); }

// The data pointer has to be taken after the move, as it points into the vector now held. An empty
// vector gives null, which for the marks means falling back to the single selected key.
void YPiano::Store(YKeyFlags& flags, std::vector<uint8_t>&& owned) noexcept {
  flags.owned = std::move(owned);
  flags.data = flags.owned.empty() ? nullptr : flags.owned.data();
  flags.count = static_cast<int32_t>(std::min<size_t>(flags.owned.size(), INT32_MAX));
}

// Releases an array held before and keeps only the pointer, so the caller's array must outlive its
// use here. A null pointer or a count below 1 leaves no flags at all.
void YPiano::Borrow(YKeyFlags& flags, uint8_t* data, int32_t count) noexcept {
  flags.owned.clear();
  flags.owned.shrink_to_fit();
  flags.data = data != nullptr && count > 0 ? data : nullptr;
  flags.count = flags.data != nullptr ? count : 0;
}

// A key beyond the end of the array counts as not set, so the array may be shorter than the
// keyboard.
bool YPiano::IsSet(const YKeyFlags& flags, int32_t key) noexcept {
  return flags.data != nullptr && key >= 0 && key < flags.count && flags.data[key] != 0;
}

// Derives the two ownership bits from the vectors themselves; it has to run after each Store or
// Borrow, or the bits would describe the previous array.
void YPiano::UpdateOwnershipFlags() noexcept {
  uint8_t f = static_cast<uint8_t>(flags_ & ~(kOwnsMarkFlags | kOwnsHighlightFlags));
  if (!marks_.owned.empty()) f |= kOwnsMarkFlags;
  if (!highlights_.owned.empty()) f |= kOwnsHighlightFlags;
  flags_ = f;
}

void YPiano::SetMarkFlags(std::vector<uint8_t> flags) {
  Store(marks_, std::move(flags));
  UpdateOwnershipFlags();
  InvalidateSelf();
}

// The array is written as well as read: a click on a key toggles its entry in the caller's memory.
void YPiano::BorrowMarkFlags(uint8_t* flags, int32_t count) {
  Borrow(marks_, flags, count);
  UpdateOwnershipFlags();
  InvalidateSelf();
}

void YPiano::SetHighlightFlags(std::vector<uint8_t> flags) {
  Store(highlights_, std::move(flags));
  UpdateOwnershipFlags();
  InvalidateSelf();
}

void YPiano::BorrowHighlightFlags(uint8_t* flags, int32_t count) {
  Borrow(highlights_, flags, count);
  UpdateOwnershipFlags();
  InvalidateSelf();
}

// Without mark flags just the selected key is marked, and a negative selection marks none. Once
// there are flags the selected key no longer matters here.
bool YPiano::IsMarked(int32_t key) const noexcept {
  if (marks_.data == nullptr) return key == selectedKey_.Get();
  return IsSet(marks_, key);
}

bool YPiano::IsHighlighted(int32_t key) const noexcept { return IsSet(highlights_, key); }

// ---- geometry ----

int32_t YPiano::ScaleX(int32_t length) const {
  const YStyle* style = GetStyle();
  return style != nullptr ? style->ScaleX(length) : length;
}

int32_t YPiano::ScaleY(int32_t length) const {
  const YStyle* style = GetStyle();
  return style != nullptr ? style->ScaleY(length) : length;
}

// The width at zoom 1, which is also the scroll range. With an octave scaled to 112 pixels, 61
// keys give 112 * 61 / 12 = 569. The product is formed in 64 bits so that a large key count cannot
// overflow it.
int32_t YPiano::GetKeyboardWidth() const {
  if (keyCount_ < 1) return 0;
  return Clamp32(int64_t{ScaleX(kOctaveUnits)} * keyCount_ / 12);
}

// The right edge is inclusive, hence the 1; an area whose right edge lies one before its left has
// width 0.
int32_t YPiano::GetVisibleWidth() const noexcept {
  const YRect& client = GetChildArea();
  return Clamp32(int64_t{client.right} - client.left + 1);
}

// The visible part is divided by the zoom to match the unzoomed range: 600 pixels at zoom 2 show
// 300 units. This has to be repeated when the zoom, the style scale or the control's width
// changes; the position is passed back unchanged.
void YPiano::UpdateZoomBarRange() {
  if (zoomBar_ == nullptr || IsFitted()) return;
  zoomBar_->SetRange(0.0, GetKeyboardWidth(), zoomBar_->GetPosition(), GetVisibleWidth() / GetOctaveZoom(), false);
}

void YPiano::ScrollTo(int32_t position) {
  if (!IsFitted()) {
    const int32_t width = GetKeyboardWidth();
    const int32_t visible = GetVisibleWidth();
    if (zoomBar_ != nullptr) {
      zoomBar_->SetRange(0.0, width, position, visible / GetOctaveZoom(), false);
    } else {
      // Stops the keyboard's end from moving left of the visible area: width 569, visible 200 and
      // position 500 give 369. A keyboard narrower than the area yields a negative value here,
      // which the next step raises to 0.
      int64_t s = position;
      if (int64_t{width} - position < visible) s = int64_t{width} - visible;
      scroll_.Set(Clamp32(std::max<int64_t>(s, 0)));
    }
  }
  InvalidateSelf();
}

// With a zoom bar the bar's position is the one that counts, and scroll_ is refreshed from it on
// each call. Code that needs the position should call this instead of reading scroll_.
int32_t YPiano::GetScrollPosition() {
  if (IsFitted()) return 0;
  if (zoomBar_ != nullptr) {
    const int32_t s = PianoRound(zoomBar_->GetPosition());
    scroll_.Set(s);
    return s;
  }
  return scroll_.Get();
}

void YPiano::ScrollKeyIntoView(int32_t key) {
  const YRect& client = GetChildArea();
  if (IsFitted() || client.right < client.left) return;
  const int32_t z = GetOctaveZoom();
  const double estimate = static_cast<double>(ScaleX(kOctaveUnits * z)) * key / 12.0;
  const int64_t x = static_cast<int64_t>(std::clamp(estimate, -4.0e18, 4.0e18));
  const int64_t s = GetScrollPosition();
  const int64_t w = GetVisibleWidth();
  // The test runs in zoomed pixels and the result is divided back. With an octave of 112 pixels,
  // zoom 2 and a width of 400, key 60 starts at 1120; from position 0 it is out of view, so the
  // position becomes (1120 - 200) / 2 = 460, which puts the key's left edge in the middle. Only
  // that left edge is tested.
  if (x < s * z || x >= s * z + w) ScrollTo(Clamp32((x - w / 2) / z));
}

// Uses the rectangles stored by PaintContent, so before the first paint no key is found. The
// smaller of the two counts covers a key count that changed since then.
int32_t YPiano::KeyAt(YPoint point) const noexcept {
  const size_t n = std::min(upper_.size(), static_cast<size_t>(std::max(keyCount_, 0)));
  for (size_t i = 0; i < n; ++i)
    if (upper_[i].Contains(point) || lower_[i].Contains(point)) return static_cast<int32_t>(i);
  return -1;
}

YRect YPiano::GetUpperRect(int32_t key) const noexcept {
  if (key < 0 || static_cast<size_t>(key) >= upper_.size()) return {0, 0, -1, -1};
  return upper_[static_cast<size_t>(key)];
}

YRect YPiano::GetLowerRect(int32_t key) const noexcept {
  if (key < 0 || static_cast<size_t>(key) >= lower_.size()) return {0, 0, -1, -1};
  return lower_[static_cast<size_t>(key)];
}

// Reserves in powers of two, 88 keys taking room for 128, so that small changes of the key count
// do not reallocate. Shrinking keeps the storage.
void YPiano::ResizeKeyRects(int32_t count) {
  const size_t n = static_cast<size_t>(std::max(count, 0));
  size_t capacity = n;
  if (capacity > 2) {
    size_t power = 4;
    while (power < capacity) power *= 2;
    capacity = power;
  }
  for (std::vector<YRect>* rects : {&upper_, &lower_}) {
    if (rects->capacity() < capacity) rects->reserve(capacity);
    rects->resize(n);
  }
}

// ---- zooming and scrolling ----

void YPiano::OnZoomIn(const YControlArgs&) {
  const int32_t z = GetOctaveZoom();
  (void)zoom_.Receive(YValueLink<int32_t>::Assign(z >= kMaximumZoom - 1 ? kMaximumZoom : z + 1));
  UpdateZoomBarRange();
}

void YPiano::OnZoomOut(const YControlArgs&) {
  // From 3 the zoom goes to 2; from 2 or less it goes straight to the minimum, so it never drops
  // below it.
  const int32_t z = GetOctaveZoom();
  (void)zoom_.Receive(YValueLink<int32_t>::Assign(z < 3 ? kMinimumZoom : z - 1));
  UpdateZoomBarRange();
}

// The bar already holds the new position, and painting fetches it through GetScrollPosition, so a
// repaint is enough.
void YPiano::OnZoomBarChanged(const YControlArgs&) { InvalidateSelf(); }

void YPiano::OnScrollButton(const YControlClickArgs& args) {
  if (args.control == nullptr) return;
  // The cast gives null both for a missing tag and for one of another type, and the click is then
  // ignored.
  const auto* step = dynamic_cast<const YTaggedNumber*>(args.control->GetTaggedValue(kScrollStepTag));
  if (step == nullptr) return;
  // Added in 64 bits and clamped, so a step near the integer limits cannot wrap to the other end;
  // ScrollTo then takes care of the range.
  ScrollTo(Clamp32(int64_t{GetScrollPosition()} + std::clamp<int64_t>(step->GetValue(), INT32_MIN, INT32_MAX)));
}

// ---- YControl ----

void YPiano::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  // With a zoom bar a width of 1 will do, as the rest can be scrolled to. Otherwise the whole
  // zoomed keyboard is asked for.
  int32_t width = 0;
  if (keyCount_ >= 1)
    width = zoomBar_ != nullptr ? 1 : Clamp32(int64_t{keyCount_} * ScaleX(kOctaveUnits * GetOctaveZoom()) / 12);
  minimum = {width, ScaleY(keyHeight_ + 56)};
  preferred = minimum;
}

void YPiano::UpdateAppearance() {
  YControl::UpdateAppearance();
  // The bar's range comes first, because scrolling the key into view reads the bar's position and
  // may set a new one.
  UpdateZoomBarRange();
  if ((flags_ & kKeepSelectedKeyInView) != 0 && !HasMarkFlags()) ScrollKeyIntoView(selectedKey_.Get());
}

YColor YPiano::ResolveChoice(YDrawer& drawer, const YColorChoice& choice) const {
  // An alpha of 0 means that no colour was chosen and the style's colour applies, so a choice
  // cannot ask for a fully transparent key.
  if (PianoAlpha(choice.colour) != 0) return choice.colour;
  YColor colour = 0;
  return drawer.GetColor(colour, choice.styleColor);
}

YColor YPiano::KeyColor(YDrawer& drawer, int32_t key, int32_t semitone, uint32_t baseAlpha) const {
  const bool marked = IsMarked(key);
  const bool highlighted = IsHighlighted(key);
  const bool black = kPianoBlack[semitone];
  if (marked || highlighted) {
    // A key that is both marked and highlighted has its own colour, so neither state hides the
    // other. Black keys take a dimmed version and stay distinguishable from their white
    // neighbours.
    const YColorChoice& choice = marked && highlighted ? bothColor_ : marked ? markedColor_ : highlightedColor_;
    const YColor colour = ResolveChoice(drawer, choice);
    return black ? PianoDimmed(colour) : colour;
  }
  YColor fixed = kWhiteKeyColor;
  if (black)
    fixed = kBlackKeyColor;
  else if (semitone == 0 && keyCount_ >= 13)
    fixed = kGreyCColor;
  return fixed | baseAlpha << 24;
}

void YPiano::PaintContent(YDrawer& drawer) {
  const int32_t count = keyCount_;
  if (count < 1) {
    // Drops the old rectangles, so that clicks and hovering find no key on an empty keyboard.
    ResizeKeyRects(0);
    return;
  }
  const YRect client = GetChildArea();
  YDrawerClipGuard clip(drawer, client);
  if (clip.IsEmpty()) return;
  const YRect visible = drawer.GetClipRect();

  const bool labels = (flags_ & kOctaveLabels) != 0;
  // The label strip's height is scaled with the style, and the keys end above it.
  const int32_t stripHeight = ScaleY(kLabelStripHeight);
  // A given key height is measured up from the bottom edge; without one the keys fill the whole
  // height.
  const int32_t top = keyHeight_ > 0 ? client.bottom - ScaleY(keyHeight_) : client.top;
  const int32_t keysBottom = labels ? client.bottom - stripHeight : client.bottom;
  // Black keys and the upper parts of white keys end at two thirds of the key height: top 0 and
  // bottom 90 give 60.
  const int32_t blackBottom = Clamp32(top + (int64_t{keysBottom} - top) * 2 / 3);

  const bool fitted = IsFitted();
  const int32_t z = fitted ? 1 : GetOctaveZoom();
  const int64_t s = GetScrollPosition();
  const double x0 = fitted ? client.left : static_cast<double>(client.left) - static_cast<double>(s * z);
  const double w = static_cast<double>(client.right) - client.left + 1;
  // When fitted, one table unit is stretched to this many pixels. For 24 keys, two octaves of 112
  // units, a width of 448 gives 2 pixels a unit, and the second octave starts at 224.
  const double unit = fitted ? w / static_cast<double>(int64_t{count} * kOctaveUnits / 12) : 1.0;
  const double t = fitted ? kOctaveUnits : ScaleX(kOctaveUnits * z);
  int32_t scaledUpper[12];
  int32_t scaledLower[12];
  for (int32_t k = 0; k < 12; ++k) {
    // One table serves each octave, whose start is computed afresh from the left edge, so rounding
    // differences stay inside an octave instead of adding up along the keyboard.
    scaledUpper[k] = z * ScaleX(kPianoUpperEnd[k]);
    scaledLower[k] = z * ScaleX(kPianoLowerEnd[k]);
  }

  YColor styleText = 0;
  drawer.GetColor(styleText, 1);
  const uint32_t baseAlpha = PianoAlpha(styleText);
  YFont* font = labels ? GetFont() : nullptr;

  // Must come before the loop, which writes the rectangles by key index.
  ResizeKeyRects(count);
  int32_t octaveStart = 0;
  int32_t previousUpper = 0;
  int32_t previousLower = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = i / 12;
    const int32_t k = i % 12;
    if (k == 0) {
      // Resetting both ends to one before the octave makes its first key begin exactly at
      // octaveStart.
      octaveStart = PianoRound(x0 + static_cast<double>(j) * t * unit);
      previousUpper = octaveStart - 1;
      previousLower = octaveStart - 1;
    }
    int32_t e1, e2;
    if (fitted) {
      e1 = PianoRound(x0 + (static_cast<double>(kOctaveUnits) * j + kPianoUpperEnd[k]) * unit);
      e2 = PianoRound(x0 + (static_cast<double>(kOctaveUnits) * j + kPianoLowerEnd[k]) * unit);
    } else {
      e1 = Clamp32(int64_t{octaveStart} + scaledUpper[k]);
      e2 = Clamp32(int64_t{octaveStart} + scaledLower[k]);
    }
    const bool black = kPianoBlack[k];
    YRect& up = upper_[static_cast<size_t>(i)];
    YRect& low = lower_[static_cast<size_t>(i)];
    // Upper parts adjoin one another, but E and B are followed by a white key with no black key
    // between, so they stop one pixel earlier to leave a dividing line, as the lower parts do.
    up = {previousUpper + 1, top, (k == kPianoSemitoneE || k == kPianoSemitoneB) ? e1 - 1 : e1, blackBottom};
    low = black ? YRect{0, 0, -1, -1} : YRect{previousLower + 1, blackBottom + 1, e2 - 1, keysBottom};
    previousUpper = e1;
    previousLower = e2;

    // Only the drawing is skipped for keys outside the clip; their rectangles are already stored,
    // so a partial repaint does not lose hit areas.
    const bool shown = !Intersect(up, visible).IsEmpty() || (!black && !Intersect(low, visible).IsEmpty());
    if (shown) {
      YColor colour = KeyColor(drawer, i, k, baseAlpha);
      // The hovered key gets brighter and also up to 20 more opaque, with the alpha limited to
      // 255.
      if (i == hoveredKey_) colour = (PianoBrighten(colour) & 0x00FFFFFFu) | (std::min(PianoAlpha(colour), 235u) + 20) << 24;
      // The upper part runs from the brightened to the plain colour and the lower part from the
      // plain to the darkened one, so the two share the plain colour.
      drawer.FillRectangleGradient(up, PianoWeighted(PianoBrighten(colour), baseAlpha), PianoWeighted(colour, baseAlpha), 2,
                                   kDrawAlphaBlend);
      if (!black)
        drawer.FillRectangleGradient(low, PianoWeighted(colour, baseAlpha), PianoWeighted(PianoDarken(colour), baseAlpha), 2,
                                     kDrawAlphaBlend);
    }

    // The strip waits for the octave's last key, whose end gives its right edge. An incomplete
    // last octave gets a shorter strip that ends with the last key.
    if (labels && (k == 11 || i == count - 1)) {
      YRect strip{octaveStart, client.bottom - stripHeight + 1, e2 - 1, client.bottom};
      if (Intersect(strip, visible).IsEmpty()) continue;
      drawer.FillRectangle(strip, kBlackKeyColor | baseAlpha << 24, kDrawAlphaBlend);
      const bool own = static_cast<size_t>(j) < octaveLabels_.size();
      YString text;
      if (own) {
        text = octaveLabels_[static_cast<size_t>(j)];
      } else {
        text = YString("C");
        // Octaves without a label of their own are numbered from firstOctave_: with -1, the sixth
        // octave (j = 5) reads C4. The text is left-aligned because C is the octave's first key.
        text += IntegerToString(int64_t{firstOctave_} + j);
      }
      YDrawer::AlignedTextOut(drawer, font, strip, text, own ? kPianoCentredLabel : kPianoLeftLabel,
                              kWhiteKeyColor | baseAlpha << 24, kDrawAlphaBlend);
    }
  }
}

void YPiano::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString::FromStaticText("controlname")), YVariant(YString("Piano")));
  item.SetAttribute(YHashedName(YString::FromStaticText("control")),
                    YVariant(YString("Piano provides an easy way to mark a set of keys for some purpose.")));
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control>Left mouse button</control> marks or unmarks a particular key.");
  line("<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if the display does not "
       "fit in the available space.");
}

// ---- input ----

void YPiano::ClickKey(int32_t key) {
  // With mark flags a click toggles the key; without them it selects the key, and a click on the
  // selected key does not clear it. A key beyond the flag array changes nothing. The change event
  // is sent only for a real change, after the new state is stored, while the click event is queued
  // for each press, even one that hits no key.
  bool changed = false;
  if (key >= 0 && key < keyCount_) {
    if (marks_.data != nullptr) {
      if (key < marks_.count) {
        marks_.data[key] = marks_.data[key] != 0 ? 0 : 1;
        changed = true;
      }
    } else if (selectedKey_.Get() != key) {
      selectedKey_.Set(key);
      changed = true;
    }
  }
  if (changed) {
    PostControlChangeEvent(*this);
    InvalidateSelf();
  }
  ClickEvent.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

void YPiano::SetHoveredKey(int32_t key) {
  // Mouse moves arrive far more often than the key under the pointer changes, so the repaint is
  // limited to real changes.
  if (hoveredKey_ == key) return;
  hoveredKey_ = key;
  InvalidateSelf();
}

int32_t YPiano::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  // Events carry window coordinates, whereas the key rectangles are relative to the control.
  const YPoint point{event.x - origin.x, event.y - origin.y};
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      ClickKey(KeyAt(point));
      return 1;
    case YInputEvent::kMove:
      SetHoveredKey(KeyAt(point));
      return 1;
    case YInputEvent::kWheel: {
      // With Alt held the wheel is left to the base class.
      if ((event.modifiers & kKeyModifierAlt) != 0) break;
      const int64_t d = event.wheelDelta;
      // Without a zoom bar Ctrl makes no difference and the wheel scrolls.
      if ((GetKeyModifiers() & kKeyModifierControl) != 0 && zoomBar_ != nullptr) {
        if (d > 0)
          zoomBar_->ZoomIn(false, false);
        else
          zoomBar_->ZoomOut(false, false);
        InvalidateSelf();
        return 1;
      }
      // Whole notches are counted, but a smaller turn still moves one step in its direction: 240
      // gives 2, 30 gives 1, -30 gives -1 and 0 gives 0.
      const int64_t steps = (d >= kPianoWheelNotch || d <= -kPianoWheelNotch) ? d / kPianoWheelNotch : (d > 0) - (d < 0);
      ScrollTo(Clamp32(int64_t{GetScrollPosition()} + kPianoWheelStep * steps));
      return 1;
    }
    case YInputEvent::kLeave:
      // Clears the highlight, as no further move arrives to do it, and then lets the base class
      // handle the event too.
      SetHoveredKey(-1);
      break;
    default:
      break;
  }
  return YControl::HandleEvent(event);
}
