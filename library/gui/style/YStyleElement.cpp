/*
 * Decides whether a control counts as having a bright background, and frees the images a style
 * image holds. UpdateBrightBackgroundFlag acts on the element's mode; in the colour mode it asks
 * the virtual GetColorForControl, so a derived element can supply a tinted colour, and hands the
 * answer to IsBrightColor, which takes its limit and its rule from style metrics.
 */
#include "gui/style/YStyleElement.h"

#include <algorithm>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"

YStyleImage::~YStyleImage() { ClearStyleImageArray(*this); }

void ClearStyleImageArray(YStyleImage& image) noexcept { image.GetImages().clear(); }

YColor YStyleElement::GetColorForControl(int32_t index, const YControl&) const {
  return index == 1 ? colors[1] : colors[0];
}

namespace {

// The threshold and the rule come from the style that paints the control's window at its scale; a
// control outside a module takes the base style's answers (128, by luma).
bool IsBrightColor(YColor colour, YControl& control) {
  YStyle* style = control.GetStyle();
  if (style != nullptr && control.GetWindow() != nullptr) style = style->GetStyleForWindow(*control.GetWindow());
  const int32_t threshold = style != nullptr ? style->GetMetric(YStyle::kMetricAutoColorInvertLimit) : 128;
  const int32_t physical = style != nullptr ? style->GetMetric(YStyle::kMetricAutoColorInvertPhysical) : 255;
  const uint32_t r = (colour >> 16) & 0xFF;
  const uint32_t g = (colour >> 8) & 0xFF;
  const uint32_t b = colour & 0xFF;
  // The weights sum to 65535, so luma peaks at 254 for white. For 0xFFC82828 luma gives 5756600 /
  // 65536 = 87 while the largest channel gives 200: at threshold 128 only the second rule calls it
  // bright.
  const uint32_t brightness = physical != 0
                                  ? (r * 19595 + g * 38469 + b * 7471) / 65536
                                  : std::max({r, g, b});
  // Compared as signed 64-bit, since against the unsigned brightness a negative threshold would
  // turn into a huge number.
  return static_cast<int64_t>(brightness) >= threshold;
}

}  // namespace

int32_t UpdateBrightBackgroundFlag(const YStyleElement& element, YControl& control) {
  switch (element.brightBackgroundMode) {
    case YStyleElement::kBrightNever:
      control.SetFlag(YControlFlag::BrightBackground, false);
      return 0;
    case YStyleElement::kBrightAlways:
      control.SetFlag(YControlFlag::BrightBackground, true);
      return 0;
    case YStyleElement::kBrightFromParent: {
      // The parent's flag is taken as it stands, so a parent has to be updated before its
      // children.
      const YControl* parent = control.GetParent();
      control.SetFlag(YControlFlag::BrightBackground,
                      parent != nullptr && parent->HasFlag(YControlFlag::BrightBackground));
      return 1;
    }
    case YStyleElement::kBrightFromColor:
      control.SetFlag(YControlFlag::BrightBackground,
                      IsBrightColor(element.GetColorForControl(0, control), control));
      return 0;
    default:
      return 0;
  }
}
