#include "gui/style/YStyle.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/menus/YMenuBar.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/values/YSelector.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/panels/YTabSet.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/drawers/base/YDrawer.h"
#include "model/parameters/YSetting.h"
#include "core/system/YClamp32.h"

namespace {

constexpr int32_t kControlTypeButton = 8;
constexpr int32_t kControlTypeCheckBox = 10;
constexpr int32_t kControlTypeSwitcher = 18;
constexpr int32_t kControlTypeProgressBar = 21;
constexpr int32_t kControlTypeTracker = 11;
constexpr int32_t kControlTypeVTracker = 12;
constexpr int32_t kControlTypeRotator = 13;
constexpr int32_t kControlTypeKnob = 14;
constexpr int32_t kControlTypeValue = 19;
// The selection colour fills the bar, so the percentage (colour 1) stays readable on it.
constexpr int32_t kProgressBarColor = 2;

// Halves go to the even neighbour (the default rounding mode), as every style length is rounded.
int32_t ScaleLength(int32_t length, double factor) noexcept {
  if (std::fabs(factor - 1.0) <= 0.01) return length;
  return Clamp32(std::nearbyint(static_cast<double>(length) * factor));
}

}  // namespace

YStyle* YStyle::GetStyleForWindow(YControl&) noexcept { return this; }
void YStyle::PrepareControl(YControl&) {}
void YStyle::ForgetControl(YControl&) noexcept {}

YSize YStyle::GetLayoutBorder(const YControl&) const { return {}; }
YSize YStyle::GetCollapsedSize(const YControl&) const { return {}; }

bool YStyle::IsInTitleBar(const YControl&, YPoint) const { return false; }

void YStyle::GetFrameRects(const YControl& control, YRect& frame, YRect& inner) const {
  const YSize size = control.GetSize();
  frame = {0, 0, size.width - 1, size.height - 1};
  inner = frame;
}

YSize YStyle::GetMinimumFrameSize(const YControl&) const { return {}; }
int32_t YStyle::GetOuterLength(const YControl&, int32_t, int32_t innerLength) const { return innerLength; }
int32_t YStyle::GetInnerLength(const YControl&, int32_t, int32_t outerLength) const { return outerLength; }
YSize YStyle::GetOuterSize(const YControl&, YSize contentSize) const { return contentSize; }

void YStyle::SetResizeFactor(double factor) noexcept {
  if (std::isfinite(factor) && factor > 0.0) resizeFactor_ = factor;
}

int32_t YStyle::ScaleX(int32_t length) const noexcept { return ScaleLength(length, resizeFactor_); }
int32_t YStyle::ScaleY(int32_t length) const noexcept { return ScaleLength(length, resizeFactor_); }

void YStyle::BeforePaint(YControl&) {}
bool YStyle::PaintFrame(YControl& control, YDrawer& drawer) {
  const int32_t type = control.GetControlType();
  if (type == YScrollBar::kHorizontalType || type == YScrollBar::kVerticalType) {
    if (auto* bar = dynamic_cast<YScrollBar*>(&control)) {
      PaintScrollBarFrame(*bar, drawer);
      return false;
    }
    return true;
  }
  const YSize size = control.GetSize();
  if (size.width <= 0 || size.height <= 0) return true;
  if (type == kControlTypeButton) {
    // The button's "colorize" colour tints it; an invisible one leaves the frame bare.
    const YColor tint = control.GetBackgroundColor();
    if ((tint >> 24) != 0) drawer.FillRectangle({0, 0, size.width - 1, size.height - 1}, tint, kDrawAlphaBlend);
  } else if (type == kControlTypeCheckBox) {
    if (auto* box = dynamic_cast<YCheckBox*>(&control)) PaintCheckBoxFrame(*box, drawer);
  } else if (type == kControlTypeSwitcher) {
    // Flat: the face only; the arrows and the value text paint themselves.
    drawer.FillRectangle({0, 0, size.width - 1, size.height - 1}, GetColor(0, &control, control.GetPaintState()),
                         kDrawAlphaBlend);
  } else if (IsValueControlType(type)) {
    if (auto* value = dynamic_cast<YParameterControl*>(&control)) PaintValueFrame(*value, drawer, type);
  } else if (type == kControlTypeProgressBar) {
    if (const auto* bar = dynamic_cast<const YProgressBar*>(&control)) {
      // The control shows values beyond its range as a percentage; the bar stops at its ends.
      const double shown = std::clamp(bar->GetNormalized(bar->GetValue()), 0.0, 1.0);
      const int32_t length = Clamp32(std::nearbyint(shown * size.width));
      if (length > 0)
        drawer.FillRectangle({0, 0, length - 1, size.height - 1}, GetColor(kProgressBarColor, &control, control.GetPaintState()),
                             kDrawAlphaBlend);
    }
  }
  return true;
}

// ---- value controls ----

bool YStyle::IsValueControlType(int32_t type) noexcept {
  return type == kControlTypeTracker || type == kControlTypeVTracker || type == kControlTypeRotator ||
         type == kControlTypeKnob || type == kControlTypeValue;
}

// A flat face with a bar as far as the value: from the left, or from the bottom for a vertical
// slider.
void YStyle::PaintValueFrame(YParameterControl& control, YDrawer& drawer, int32_t type) {
  const YSize size = control.GetSize();
  const uint8_t state = control.GetPaintState();
  drawer.FillRectangle({0, 0, size.width - 1, size.height - 1}, GetColor(0, &control, state), kDrawAlphaBlend);
  const YValueSettingBase* value = control.GetValueObject();
  if (value == nullptr) return;
  const double shown = std::clamp(value->GetNormalizedQuantized(), 0.0, 1.0);
  const YColor bar = GetColor(kProgressBarColor, &control, state);
  if (type == kControlTypeVTracker) {
    const int32_t length = Clamp32(std::nearbyint(shown * size.height));
    if (length > 0) drawer.FillRectangle({0, size.height - length, size.width - 1, size.height - 1}, bar, kDrawAlphaBlend);
    return;
  }
  const int32_t length = Clamp32(std::nearbyint(shown * size.width));
  if (length > 0) drawer.FillRectangle({0, 0, length - 1, size.height - 1}, bar, kDrawAlphaBlend);
}

// ---- check boxes ----

void YStyle::PaintCheckBoxFrame(YCheckBox& box, YDrawer& drawer) {
  const YSize size = box.GetSize();
  const int32_t side = std::min(size.width, size.height) - 4;
  if (side < 3) return;
  const int32_t top = (size.height - side) / 2;
  const YRect square{2, top, 2 + side - 1, top + side - 1};
  const int8_t check = box.GetState();
  if (const YCaptionRef* caption = box.GetStateCaption(check)) {
    caption->Get().Paint(*caption, drawer, square, nullptr, 255);
    return;
  }
  const uint8_t state = box.GetPaintState();
  const YColor frame = GetColor(3, &box, state);
  const YColor mark = GetColor(1, &box, state);
  if (box.HasRadioLook()) {
    const YPoint centre{square.left + side / 2, square.top + side / 2};
    const int32_t radius = side / 2;
    drawer.Circle(centre, radius, frame, kDrawCopy);
    if (check == 1 && radius > 2) drawer.FillCircle(centre, radius - 2, mark, kDrawCopy);
    if (check == 2 && radius >= 3) drawer.FillCircle(centre, radius / 3, mark, kDrawCopy);
    return;
  }
  drawer.Rectangle(square, frame, kDrawCopy);
  if (check == 0) return;
  YRect inner{square.left + 2, square.top + 2, square.right - 2, square.bottom - 2};
  if (check == 2) inner.top += (inner.bottom - inner.top + 1) / 2;
  if (!inner.IsEmpty()) drawer.FillRectangle(inner, mark, kDrawCopy);
}

double YStyle::TrackerPositionToValue(YParameterControl& control, int32_t x) {
  const YRect& client = control.GetClientArea();
  const int32_t span = client.right - client.left;  // the client width less one
  if (span <= 0) return 0.0;
  return std::clamp(static_cast<double>(x - client.left) / span, 0.0, 1.0);
}

YRect YStyle::GetTrackerValueButtonRect(YParameterControl& control) {
  (void)control;
  return {0, 0, -1, -1};
}

YRect YStyle::GetVTrackerValueButtonRect(YParameterControl& control) {
  (void)control;
  return {0, 0, -1, -1};
}

void YStyle::GetKnobTextSize(YKnob& knob, int32_t& width, int32_t& height) {
  (void)knob;
  width = 0;
  height = 0;
}

// ---- scroll bars ----

void YStyle::GetScrollBarLengths(const YScrollBar& bar, int32_t& arrowLength, int32_t& minimumThumb) {
  arrowLength = std::max(bar.GetCrossLength(), 0);
  minimumThumb = arrowLength;
}

int32_t YStyle::HandleScrollBarClick(YScrollBar& bar, YInputEvent& event) {
  int32_t arrow = 0, thumb = 0;
  GetScrollBarLengths(bar, arrow, thumb);
  bar.HandleTrackInput(arrow, event);
  return 1;
}

int32_t YStyle::GetScrollBarCursorKind(YScrollBar& bar, YPoint point) {
  int32_t arrow = 0, thumb = 0;
  GetScrollBarLengths(bar, arrow, thumb);
  if (bar.IsDragging()) return 9;
  const int32_t c = bar.AxisCoordinate(point);
  if (c < arrow || c > bar.GetLength() - arrow) return 4;
  return bar.GetThumbFirst() <= c && c <= bar.GetThumbLast() ? 9 : 0;
}

// ---- menu bars ----

void YStyle::PaintMenuBarItem(YMenuBar& bar, YDrawer& drawer, const YRect& cell, bool highlighted, bool enabled) {
  if (highlighted && enabled) drawer.FillRectangle(cell, GetColor(2, &bar, bar.GetPaintState()), kDrawCopy);
}

// ---- tab sets ----

void YStyle::PaintTab(YTabSet& tabSet, YDrawer& drawer, const YRect& rectangle, bool selected) {
  if (rectangle.IsEmpty()) return;
  const uint8_t state = tabSet.GetPaintState();
  if (selected) drawer.FillRectangle(rectangle, GetColor(2, &tabSet, state), kDrawCopy);
  drawer.Rectangle(rectangle, GetColor(3, &tabSet, state), kDrawCopy);
}

// ---- list rows ----

void YStyle::PaintListItem(YListBox& list, YDrawer& drawer, const YRect& rectangle, uint32_t rowState, bool current) {
  const uint8_t state = list.GetPaintState();
  if ((rowState & YListItem::kSelected) != 0)
    drawer.FillRectangle(rectangle, GetColor(2, &list, state), kDrawCopy);
  else if (current)
    drawer.Rectangle(rectangle, GetColor(3, &list, state), kDrawCopy);
}

void YStyle::PaintControlCheckBoxIcon(YListBox& list, YDrawer& drawer, uint32_t rowState, const YRect& rectangle) {
  if (rectangle.IsEmpty()) return;
  const uint8_t state = list.GetPaintState();
  drawer.Rectangle(rectangle, GetColor(3, &list, state), kDrawCopy);
  const uint32_t check = rowState & YListItem::kCheckMask;
  if (check == 0) return;
  YRect mark{rectangle.left + 2, rectangle.top + 2, rectangle.right - 2, rectangle.bottom - 2};
  if (check == 2) mark.top = mark.top + (mark.bottom - mark.top) / 2;
  if (!mark.IsEmpty()) drawer.FillRectangle(mark, GetColor(1, &list, state), kDrawCopy);
}

void YStyle::PaintScrollBarFrame(YScrollBar& bar, YDrawer& drawer) {
  int32_t arrow = 0, thumb = 0;
  GetScrollBarLengths(bar, arrow, thumb);
  bar.UpdateThumb(arrow, thumb);
  const YSize extent = bar.GetEffectiveExtent();
  const uint8_t state = bar.GetPaintState();
  drawer.FillRectangle({0, 0, extent.width - 1, extent.height - 1}, GetColor(0, &bar, state), kDrawCopy);
  const YRect knob = bar.IsHorizontal() ? YRect{bar.GetThumbFirst(), 0, bar.GetThumbLast(), extent.height - 1}
                                        : YRect{0, bar.GetThumbFirst(), extent.width - 1, bar.GetThumbLast()};
  drawer.FillRectangle(knob, GetColor(2, &bar, state), kDrawCopy);
}
YFont* YStyle::GetFont(int32_t, const YControl*) { return nullptr; }
YColor YStyle::ScaleAlphaByState(YColor colour, uint8_t state) const noexcept {
  float alpha = static_cast<float>(colour >> 24);
  if ((state & 1) == 0) alpha *= stateFactors_[0];
  if ((state & 2) != 0) alpha *= stateFactors_[1];
  if ((state & 4) != 0) alpha *= stateFactors_[2];
  if ((state & 8) != 0) alpha *= stateFactors_[3];
  const uint32_t scaled = !(alpha > 0.0f) ? 0u : alpha >= 255.0f ? 255u : static_cast<uint32_t>(alpha);
  return (colour & 0x00FFFFFFu) | (scaled << 24);
}

YColor YStyle::GetColor(int32_t number, const YControl* control, uint8_t state) {
  if (control != nullptr && DrawsInverted(*control)) number += 5;
  if (number < 0 || number >= kPaintColorCount) return 0;
  const YColor colour = paintColors_[number];
  return control != nullptr ? ScaleAlphaByState(colour, state) : colour;
}

YColor YStyle::AdjustColor(YColor colour, const YControl* control, uint8_t state) {
  const bool inverted = control != nullptr && DrawsInverted(*control);
  if (control != nullptr) colour = ScaleAlphaByState(colour, state);
  const auto largest = [](YColor c) noexcept {
    return std::max({(c >> 16) & 255u, (c >> 8) & 255u, c & 255u});
  };
  const bool light = largest(paintColors_[1]) >= 129;
  const int32_t reference = light != inverted ? 255 : 0;
  if (std::abs(static_cast<int32_t>(largest(colour)) - reference) < 140) return colour;
  uint8_t hue, saturation, value;
  ConvertRGBToHSV(colour, hue, saturation, value);
  ConvertHSVToRGB(colour, hue, std::min<uint8_t>(saturation, 128), reference == 255 ? 255 : 96);
  return colour;
}

bool YStyle::DrawsInverted(const YControl& control) const { return control.HasFlag(YControlFlag::Inverted); }

void YStyle::SetPaintColor(int32_t number, YColor colour) noexcept {
  if (number >= 0 && number < kPaintColorCount) paintColors_[number] = colour;
}

void YStyle::SetStateFactors(float disabled, float bit2, float bit4, float bit8) noexcept {
  stateFactors_[0] = disabled;
  stateFactors_[1] = bit2;
  stateFactors_[2] = bit4;
  stateFactors_[3] = bit8;
}
// The icon table is the only allocation; the members after it cannot fail, so nothing is left to undo
// when it does.
YStyle::YStyle() : icons_(std::make_unique<YAlphaMask[]>(kStandardIconCount)) {}

YTaggedEntries<YStyle::kControlKindEntryCount>& YStyle::GetControlKindEntries(int32_t kind) noexcept {
  assert(kind >= 0 && kind < kControlKindCount);
  return controlKinds_[kind];
}

YFont& YStyle::GetBaseFont(int32_t number) noexcept {
  assert(number >= 0 && number < kBaseFontCount);
  return baseFonts_[number];
}

YAlphaMask* YStyle::GetIconTableEntry(int32_t number) noexcept {
  assert(number >= 0 && number < kStandardIconCount);
  return icons_ != nullptr ? &icons_[number] : nullptr;
}

YBitmap& YStyle::GetBaseBitmap(int32_t number) noexcept {
  assert(number >= 0 && number < kBaseBitmapCount);
  return baseBitmaps_[number];
}

int32_t YStyle::GetMetric(int32_t number) {
  if (number == kMetricAutoColorInvertLimit) return 128;
  if (number == kMetricAutoColorInvertPhysical) return 255;
  if (number == kMetricTabSetLeftSize || number == kMetricTabSetRightSize) return 12;
  return 0;
}
const YAlphaMask* YStyle::GetStandardIcon(int32_t) { return nullptr; }
YColor YStyle::GetValueControlColor(const YParameterControl& control) {
  const YColor colour = GetColor(1, &control, control.GetPaintState());
  const int32_t p = control.GetValueBarAlpha();
  if (p == 0) return colour;
  const uint32_t d = static_cast<uint32_t>(p < 0 ? GetMetric(kMetricValueButtonAlpha) : p) & 0xFF;
  const uint32_t alpha = (((colour >> 24) + 1) * d) >> 8;
  return (colour & 0x00FFFFFFu) | alpha << 24;
}
YColor YStyle::GetSelectorColor(const YSelector& selector) {
  const YColor colour = GetColor(1, &selector, selector.GetPaintState());
  const int32_t p = selector.GetSelectionAlpha();
  const uint32_t d = static_cast<uint32_t>(p < 0 ? GetMetric(kMetricValueButtonAlpha) : p) & 0xFF;
  const uint32_t alpha = (((colour >> 24) + 1) * d) >> 8;
  return (colour & 0x00FFFFFFu) | alpha << 24;
}
const YBitmap* YStyle::GetStyleRecord(int32_t, const YControl*, uint8_t) { return nullptr; }
uint8_t YStyle::GetTextShadowAlpha(const YControl&) { return 0; }

bool YStyle::MatchesSettings(const YXMLItem&) const { return false; }
void YStyle::LoadSettings(const YXMLItem&) {}
void YStyle::StoreSettings(YXMLItem&) const {}
void YStyle::LoadDefinition(std::shared_ptr<YResourceLibrary>) {}

void YStyle::Initialise(YWindowsModule* module) { module_ = module; }

YStyle* YStyle::Clone() const {
  throw YException(YString("Service \"Clone style\" is not implemented."), kErrorNotImplemented);
}

YColor YStyle::GetMainColor(int32_t index) const noexcept {
  return index >= 0 && index < kMainColorCount ? mainColors_[index] : 0;
}

void YStyle::SetMainColor(int32_t index, YColor colour) noexcept {
  if (index >= 0 && index < kMainColorCount) mainColors_[index] = colour;
}

YColor YStyle::GetTranslucentMainColor() const noexcept {
  const YColor colour = mainColors_[kMainColorCount - 1];
  const uint32_t alpha = ((colour >> 24) * 128 + 128) >> 8;
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

uint8_t YStyle::GetContentRendering(const YControl& control) const noexcept {
  const int32_t type = control.GetControlType();
  return type >= 0 && type < kControlTypeCount ? contentRendering_[type] : 0;
}

void YStyle::SetContentRendering(int32_t controlType, uint8_t rendering) noexcept {
  if (controlType >= 0 && controlType < kControlTypeCount) contentRendering_[controlType] = rendering;
}

void YStyle::GetValuePair(int32_t& first, int32_t& second) const {
  first = 0;
  second = 0;
}
