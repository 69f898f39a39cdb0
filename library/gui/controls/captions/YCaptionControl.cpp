/*
 * Shows one shared caption in a control: layout asks for sizes through Measure and
 * ComputePlasticSize, painting goes through PaintFrame and PaintContent. A turned text takes the
 * same path, because RenderRotatedText first makes it a mask caption and puts that into caption_.
 * The handle and the rotated text share one lock, which measuring and painting hold for their
 * whole run. The right-click rule and the value menu at the end are helpers that use none of this
 * state.
 */
#include "gui/controls/captions/YCaptionControl.h"

#include <algorithm>
#include <atomic>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YClamp32.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/style/YStyle.h"

namespace {

constexpr int32_t kControlTypeNoBackground = 1;
constexpr uint8_t kLabelAlignment = kTextAlignCenter | kTextAlignVCenter | kTextAlignSingleLine;

}  // namespace

YCaptionControl::YCaptionControl(YControl* parent, const YString& name, const YCaptionRef& caption)
    : YControl(parent, name), caption_(caption) {}

YCaptionControl::~YCaptionControl() = default;

// The returned handle is built before the lock is let go, so the copy cannot race with a
// replacement made under the lock.
YCaptionRef YCaptionControl::GetCaption() const {
  YScopedLock hold(captionLock_);
  return caption_;
}

void YCaptionControl::SetCaption(const YCaptionRef& caption) {
  {
    YScopedLock hold(captionLock_);
    caption_ = caption;  // the assignment takes the new share before it lets the old one go
    // Overrides run with the caption lock held; the event below is raised after this block has
    // released it.
    OnCaptionChanged();
  }
  CaptionChanged.ExecuteImmediately({nullptr, this, 0});
  InvalidateSelf();
}

void YCaptionControl::ReplaceCaption(const YCaptionRef& caption) {
  YScopedLock hold(captionLock_);
  caption_ = caption;
  OnCaptionChanged();
}

void YCaptionControl::InstallCaption(const YCaptionRef& caption) {
  YScopedLock hold(captionLock_);
  caption_ = caption;
}

YCaption& YCaptionControl::MakeCaptionPrivate() { return caption_.Edit(); }

void YCaptionControl::SetRotatedText(const YString& text, uint8_t direction) {
  YScopedLock hold(captionLock_);
  rotatedText_ = text;
  rotatedMask_.reset();
  rotatedDirection_ = direction;
}

// Measure, ComputePlasticSize and PaintContent call this with the lock already held, so the lock
// has to let its holder enter again. A non-null mask means done: without a font an empty mask is
// installed, and there is no new try until SetRotatedText or a layout drops it.
void YCaptionControl::RenderRotatedText() {
  YScopedLock hold(captionLock_);
  if (rotatedText_.IsEmpty() || rotatedMask_ != nullptr) return;
  auto mask = std::make_shared<YAlphaMask>();
  if (const YFont* font = GetFont()) {
    font->RenderRotatedText(rotatedText_, *mask,
                            rotatedDirection_ == 0 ? YTextRotation::kClockwise : YTextRotation::kCounterclockwise);
  }
  mask->SetChanged(false);
  YCaptionRef shown = YCaptionRef::FromMask(mask.get(), kCaptionColorNormal, 0);
  shown.Edit().SetOwnedObject(mask);
  caption_ = std::move(shown);
  rotatedMask_ = std::move(mask);
}

void YCaptionControl::CenterLabel() {
  SetLayoutRatio({100, GetLayoutRatio().height});
  SetLayoutPlacement(0);
  YScopedLock hold(captionLock_);
  caption_.Edit().SetAlignment(kLabelAlignment);
}

void YCaptionControl::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  caption_.ReadProperties(element);
}

void YCaptionControl::PerformLayout() noexcept {
  YControl::PerformLayout();
  YScopedLock hold(captionLock_);
  // Drops the control's share only; caption_ keeps the old mask alive as its owned object until
  // the next render replaces it.
  rotatedMask_.reset();
}

void YCaptionControl::Measure(YSize& size, bool plastic) {
  YScopedLock hold(captionLock_);
  YMeasuringDrawer measuring(*this);
  // Comes before the handle is copied, since it may replace caption_.
  RenderRotatedText();
  const YCaptionRef caption = caption_;
  int32_t width = 0;
  int32_t height = 0;
  if (!caption.IsNull()) {
    caption.Get().GetSize(caption, measuring.Get(), width, height);
    if (plastic) width = caption.Get().GetMinimumWidth(caption, measuring.Get());
  }
  // The default size stands in on an axis the caption gives nothing.
  const YSize fallback = GetDefaultSize();
  size = {width != 0 ? width : fallback.width, height != 0 ? height : fallback.height};
}

// An axis without its auto-size bit keeps the values passed in; on the others minimum and
// preferred become equal.
void YCaptionControl::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  if ((autoSize_ & (kAutoSizeWidth | kAutoSizeHeight)) == 0) return;
  YSize size;
  Measure(size, HasFlag(YControlFlag::Plastic));
  if ((autoSize_ & kAutoSizeWidth) != 0) {
    minimum.width = size.width;
    preferred.width = size.width;
  }
  if ((autoSize_ & kAutoSizeHeight) != 0) {
    minimum.height = size.height;
    preferred.height = size.height;
  }
}

int32_t YCaptionControl::ComputePlasticSize(int32_t length, YPlasticAxis axis) {
  YScopedLock hold(captionLock_);
  YMeasuringDrawer measuring(*this);
  RenderRotatedText();
  const YCaptionRef caption = caption_;
  if (caption.IsNull()) return 0;
  if (axis == YPlasticAxis::Y) return caption.Get().GetWidthForHeight(caption, measuring.Get(), length);
  return caption.Get().GetHeightForWidth(caption, measuring.Get(), length, nullptr);
}

// For 0xFF204060 the channels are 32, 64 and 96; scaled by 255/96 they become 85, 170 and 255,
// giving 0xFF55AAFF. The test for 0 also keeps the division from dividing by zero.
YColor YCaptionControl::BackgroundFill(YColor styleColour) noexcept {
  const uint32_t alpha = styleColour & 0xFF000000u;
  const uint32_t r = (styleColour >> 16) & 0xFF;
  const uint32_t g = (styleColour >> 8) & 0xFF;
  const uint32_t b = styleColour & 0xFF;
  const uint32_t largest = std::max({r, g, b});
  if (largest >= 128) return alpha;
  if (largest == 0) return alpha | 0x00FFFFFFu;
  return alpha | (r * 255 / largest) << 16 | (g * 255 / largest) << 8 | b * 255 / largest;
}

bool YCaptionControl::PaintFrame(YDrawer& drawer) {
  if (GetControlType() > kControlTypeNoBackground) return YControl::PaintFrame(drawer);
  if (!HasFlag(YControlFlag::Background)) return true;
  YColor colour = 0;
  drawer.GetColor(colour, 1);
  const YSize size = GetSize();
  // The corners are inclusive: a width of 100 fills columns 0 to 99.
  drawer.FillRectangle({0, 0, size.width - 1, size.height - 1}, BackgroundFill(colour), kDrawAlphaBlend);
  return true;
}

void YCaptionControl::PaintContent(YDrawer& drawer) {
  const YRect previous = drawer.GetClipRect();
  // An empty intersection returns before the clip is touched; otherwise the previous clip is put
  // back after painting.
  const YRect area = Intersect(GetClientArea(), previous);
  if (area.IsEmpty()) return;
  drawer.SetClipRect(area);
  {
    YScopedLock hold(captionLock_);
    // May replace caption_, so it runs before GetCaption hands out a reference. That reference
    // holds no share of its own, which is why the lock stays held until Paint returns.
    if (!rotatedText_.IsEmpty() && rotatedMask_ == nullptr) RenderRotatedText();
    const YRect& client = GetClientArea();
    // Held under the lock for the whole paint.
    const YCaptionRef& caption = GetCaption(&drawer, {Clamp32(client.Width()), Clamp32(client.Height())});
    if (!caption.IsNull()) caption.Get().Paint(caption, drawer, GetClientArea(), nullptr, opacity_);
  }
  drawer.SetClipRect(previous);
}

bool YCaptionControl::RightClickResets(bool ctrl) noexcept {
  // The inequality acts as an exclusive or: with the option off only a Ctrl click resets, with it
  // on only a plain one.
  return ctrl != GUIOptions::RightClickResetsValue.load(std::memory_order_relaxed);
}

bool RightClickWantsMenu(const YInputEvent& event) noexcept {
  constexpr uint8_t kHeld = kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift;
  // Ctrl with Shift fails this comparison and counts as a plain click, so with the option off it
  // asks for the menu; modifier bits outside kHeld are ignored.
  const bool ctrl = (event.modifiers & kHeld) == kKeyModifierControl;
  return ctrl == GUIOptions::RightClickResetsValue.load(std::memory_order_relaxed);
}

// Only reports the choice of the default value; resetting is left to the caller, while help is
// shown here. The menu lives in an inner block so that it is destroyed before the help opens, and
// chosen stays -1, giving None, when it is dismissed.
YValueMenuChoice ShowValueMenu(YControl& control) {
  constexpr int32_t kDefaultValueId = 1;
  constexpr int32_t kHelpId = 2;
  int64_t chosen = -1;
  {
    YPopupMenu menu(control, YString("ParameterMenu"));
    new YMenuItem(menu, YString("Default value"), YString("Resets the parameter to its default value."), 116,
                  kDefaultValueId);
    if (!control.GetHelpText().IsEmpty())
      new YMenuItem(menu, YString("Help"), YString("Displays information about the parameter."), 30, kHelpId);
    if (menu.ShowModal() == 1) chosen = menu.GetChosenValue();
  }
  if (chosen == kDefaultValueId) return YValueMenuChoice::DefaultValue;
  if (chosen != kHelpId) return YValueMenuChoice::None;
  YControl::ShowHelpOf(control, &control);
  return YValueMenuChoice::Help;
}
