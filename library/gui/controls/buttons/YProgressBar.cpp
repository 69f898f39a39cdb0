/*
 * Turns a value within a minimum and maximum into a centred percentage text and the bar's
 * fraction. The range and value come from setters or from attributes, and nothing here clips one
 * to the other. Both conversions work from the same three numbers on each call, so painting
 * reflects whatever was stored last. SetValue also asks for the repaint; reading attributes only
 * stores.
 */
#include "gui/controls/buttons/YProgressBar.h"

#include <cmath>

#include "core/font/YFont.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "core/text/YNumberText.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"

namespace {

constexpr double kEmptyRange = 1e-10;
constexpr int32_t kMetricUnitAlphaProgressBar = 46;
constexpr uint8_t kPercentAlignment = 25;  // centred both ways, one line

}  // namespace

YProgressBar::YProgressBar(YControl* parent, const YString& name) : YControl(parent, name) {
  pendingSteps_.exchange(0);
  SetControlType(kControlType);
  SetLayoutRatio({GetLayoutRatio().width, 0});
  SetFlag(YControlFlag::TabStop, false);
  SetFlag(YControlFlag::Passive, true);
  startTime_ = GetMillisecondTimer();
}

void YProgressBar::SetValue(double value) {
  value_ = value;
  InvalidateSelf();
}

// A reversed range works too, because the sign cancels: from 100 down to 0, a value of 25 gives
// -75 / -100 = 0.75.
double YProgressBar::GetNormalized(double x) const noexcept {
  const double range = maximum_ - minimum_;
  return std::fabs(range) < kEmptyRange ? 1.0 : (x - minimum_) / range;
}

int64_t YProgressBar::GetPercent() const noexcept {
  const double range = maximum_ - minimum_;
  const double p = std::fabs(range) < kEmptyRange ? 100.0 : std::nearbyint((value_ - minimum_) * 100.0 / range);
  // 2^63 is the first double outside the range; NaN (an infinite value over an infinite range)
  // shows 0.
  constexpr double kLimit = 9223372036854775808.0;
  // This test must come first: NaN fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(p)) return 0;
  if (p >= kLimit) return INT64_MAX;
  // Strictly less, since -2^63 itself fits in int64_t, whereas 2^63 above does not.
  if (p < -kLimit) return INT64_MIN;
  return static_cast<int64_t>(p);
}

void YProgressBar::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kMin(YString::FromStaticText("min"));
  static const YHashedName kMax(YString::FromStaticText("max"));
  static const YHashedName kValue(YString::FromStaticText("value"));
  // GetAttribute takes no name, so each read must directly follow its own HasAttribute. A missing
  // attribute keeps the current number.
  if (element.HasAttribute(kMin)) minimum_ = element.GetAttribute().ToDouble();
  if (element.HasAttribute(kMax)) maximum_ = element.GetAttribute().ToDouble();
  if (element.HasAttribute(kValue)) value_ = element.GetAttribute().ToDouble();
}

void YProgressBar::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  YMeasuringDrawer measuring(*this);
  const YFont* font = measuring.Get().GetFont(GetFontNumber());
  minimum = font != nullptr ? font->MeasureText(YString::FromStaticText("100%")) : YSize{};
  preferred = minimum;
}

void YProgressBar::PaintContent(YDrawer& drawer) {
  YString text = IntegerToString(GetPercent());
  text.Append(YString::FromStaticText("%"));
  YColor colour = 0;
  drawer.GetColor(colour, 1);
  // The added 1 lets an opaque colour take the metric exactly: alpha 255 with metric 128 gives 256
  // * 128 >> 8 = 128, and alpha 0 stays 0.
  const uint32_t alpha = (((colour >> 24) + 1) * static_cast<uint32_t>(drawer.GetMetric(kMetricUnitAlphaProgressBar) & 0xFF)) >> 8;
  colour = (colour & 0x00FFFFFFu) | alpha << 24;
  YRect area = GetClientArea();
  YDrawer::AlignedTextOut(drawer, drawer.GetFont(GetFontNumber()), area, text, kPercentAlignment, colour, kDrawAlphaBlend);
}

void YProgressBar::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString::FromStaticText("controlname")), YVariant(YString("Progress-bar")));
  item.SetAttribute(YHashedName(YString::FromStaticText("control")),
                    YVariant(YString("Progress bar shows the state during a time-consuming operation. The operation is "
                                     "finished when the progress percentage reaches 100%.")));
}
