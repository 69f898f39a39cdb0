/*
 * Turns attribute text into sizes and numbers, and sizes into pixels. Parse sorts a text into
 * pixels, a percentage or a named style metric, and the Resolve calls later apply the drawer's
 * scale and metrics to it, so a parsed size stays independent of the drawer. The readers for
 * attribute values stop at the first character that does not fit and report no error.
 */
#include "gui/text/YFormattedTextSize.h"

#include <algorithm>

#include "core/settings/YVariant.h"
#include "gui/drawers/base/YDrawer.h"

namespace {

constexpr const char* kStyleMetricKeys[50] = {
    "XSpaceInYContent", "YSpaceInYContent", "XBorderInYContent", "YBorderInYContent", "DefLayoutSpace",
    "DefGridLayoutSpace", "ScrollerLayoutSpace", "LabelSpace", "DefaultListBoxItemHeight",
    "ListBoxItemCheckBoxSize", "DefaultTreeItemHeight", "TreeItemCheckBoxSize", "TabSetLeftSize",
    "TabSetRightSize", "TabSetOverlapSize", "MenuBarLeftSize", "MenuBarRightSize", "MenuBarOverlapSize",
    "MaxStdIconSizeX", "MaxStdIconSizeY", "MaxStdBitmapSizeX", "MaxStdBitmapSizeY", "HSplitterSize",
    "VSplitterSize", "WindowBorderSizeX", "WindowBorderSizeY", "NoColor2ForTextAndShapes", "AutoColorInvertLimit",
    "AutoColorInvertPhysical", "BarMeterLineSize", "BarMeterAlpha", "BarMeterBackgroundAlpha", "BarMeterColorize",
    "BarMeterMinLightness", "SelectorGradient", "SelectorAlpha", "ValueButtonAlpha", "ValueButtonColorize",
    "GraphGridAlpha", "GraphGridSmallAlpha", "GraphUnitsAlpha", "PointGraphAlpha", "PointGraphAxisAlpha",
    "UnitAlphaValueButton", "UnitAlphaSwitcher", "UnitAlphaTracker", "UnitAlphaProgressBar",
    "UnitColorizeValueButton", "UnitColorizeSwitcher", "UnitColorizeTracker"};
// Parse stores the index found here and Resolve hands it to GetMetric, so the order of the keys
// must agree with the drawer's metric numbers.
constinit YKeywordSet<50> gStyleMetricKeywords(kStyleMetricKeys);

bool IsDecimalDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

int32_t HexDigit(char16_t c) noexcept {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Pixels and metrics are limited to the available length, percentages are not: 150 percent of 200
// gives 300. Scale serves widths and Scale2 heights.
int32_t Resolve(const YFormattedTextSize& size, YDrawer& drawer, int32_t length, bool width) {
  switch (size.kind) {
    case YFormattedTextSize::kMetric:
      return std::min(length, drawer.GetMetric(size.metric));
    case YFormattedTextSize::kPercent:
      return SaturateToInt32(int64_t{size.value} * length / 100);
    default:
      return std::min(length, width ? drawer.Scale(size.value) : drawer.Scale2(size.value));
  }
}

}  // namespace

const YKeywordSet<50>& YFormattedTextSize::StyleMetricNames() noexcept { return gStyleMetricKeywords; }

void YFormattedTextSize::Parse(YFormattedTextSize& out, const YString& text) {
  if (text.IsEmpty()) {
    out.kind = kPixels;
    out.value = 0;
    return;
  }
  if (IsDecimalDigit(text.At(0))) {
    int64_t value = 0;
    // Stops growing at INT32_MAX, so a long row of digits cannot overflow.
    for (int32_t i = 0; i < text.Length() && IsDecimalDigit(text.At(i)); ++i)
      value = std::min<int64_t>(value * 10 + (text.At(i) - u'0'), INT32_MAX);
    out.value = static_cast<int32_t>(value);
    out.kind = kPixels;
    // A percent sign anywhere after the number counts: "50%" and "50 %" are both 50 percent, while
    // "12px" is 12 pixels.
    for (int32_t i = 0; i < text.Length(); ++i)
      if (text.At(i) == u'%') out.kind = kPercent;
    return;
  }
  // Text that starts with anything but a digit is looked up as a name, "-5" included. An unknown
  // name becomes metric 0, the first key.
  out.kind = kMetric;
  out.metric = std::max(gStyleMetricKeywords.Find(text), 0);
}

int32_t YFormattedTextSize::ResolveWidth(YDrawer& drawer, int32_t length) const {
  return Resolve(*this, drawer, length, true);
}

int32_t YFormattedTextSize::ResolveHeight(YDrawer& drawer, int32_t length) const {
  return Resolve(*this, drawer, length, false);
}

YString FormattedValueText(const YVariant& value) { return value.ToString(); }

int32_t ReadFormattedDecimal(const YVariant& value) {
  const YString text = value.ToString();
  int32_t i = 0;
  const bool negative = i < text.Length() && text.At(i) == u'-';
  if (negative) ++i;
  // Unsigned arithmetic makes too long a number wrap around instead of overflowing: "4294967297"
  // gives 1. "-12px" gives -12, and text without leading digits gives 0.
  uint32_t result = 0;
  for (; i < text.Length() && IsDecimalDigit(text.At(i)); ++i) result = result * 10u + (text.At(i) - u'0');
  return static_cast<int32_t>(negative ? 0u - result : result);
}

uint8_t ReadFormattedHexByte(const YVariant& value) {
  const YString text = value.ToString();
  int32_t i = 0;
  const bool negative = i < text.Length() && text.At(i) == u'-';
  if (negative) ++i;
  uint32_t result = 0;
  for (int32_t d; i < text.Length() && (d = HexDigit(text.At(i))) >= 0; ++i)
    result = result * 16u + static_cast<uint32_t>(d);
  // Keeps the low byte: "1FF" and "-1" both give 255.
  return static_cast<uint8_t>(negative ? 0u - result : result);
}

YColor ReadFormattedColor(const YVariant& value) { return ParseColorHex(value.ToString()); }

double ReadFormattedReal(const YVariant& value) { return value.ToString().ToDouble(); }
