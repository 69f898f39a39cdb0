#include "gui/style/YStyleState.h"

#include <algorithm>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"

YColor YStyleState::GetColorForControl(int32_t index, const YControl&) const noexcept {
  return index == 1 ? shape.rectangleColor : shape.color;
}

void YStyleState::ColorizeByBackground(const YStyleState& state, const YControl& control, YColor& colour,
                                       YColor& rectangleColour) noexcept {
  colour = state.shape.color;
  rectangleColour = state.shape.rectangleColor;
  const YColor background = control.GetBackgroundColor();
  ColorizeColorByBackground(state.colorization, colour, false, background);
  ColorizeColorByBackground(state.colorization, rectangleColour, true, background);
}

void FinishStyleState(YStyleState& state, const YStyle& style) {
  const int32_t count = state.images.Count();
  if (count > 0) {
    const YBitmap& first = state.images[0]->bitmap;
    state.firstImageSize = YSize{first.Width(), first.Height()};
    const YBitmap& last = state.images[count - 1]->bitmap;
    state.shape.width = std::max(state.shape.width, last.Width());
    state.shape.height = std::max(state.shape.height, last.Height());
  }
  state.loaded = 1;
  state.colorization.ApplyMainColors(state.shape.color, false, style);
  state.colorization.ApplyMainColors(state.shape.rectangleColor, true, style);
  if (count > 0 && state.shape.minimalSizeByCorners != 0) {
    int32_t width = state.images[0]->settings.minw, height = state.images[0]->settings.minh;
    for (int32_t i = 1; i < count; ++i) {
      width = std::max(width, state.images[i]->settings.minw);
      height = std::max(height, state.images[i]->settings.minh);
    }
    state.shape.width = width;
    state.shape.height = height;
  }
  if (count != 1) return;
  // A plain picture scaled well away from its size looks better sharp than blurred; one with
  // corners is drawn in parts that keep their size anyway.
  const double factor = style.GetScale();
  YStyleImageEntry& image = *state.images[0];
  if ((factor >= 1.2 || factor <= 0.8) && image.settings.fill == kStyleFillStretch && image.settings.hcorner == 0 &&
      image.settings.vcorner == 0) {
    image.bitmap.SetUnfilteredWhenEnlarged(true);
  }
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
  const uint32_t brightness = physical != 0
                                  ? (r * 19595 + g * 38469 + b * 7471) / 65536
                                  : std::max({r, g, b});
  return static_cast<int64_t>(brightness) >= threshold;
}

}  // namespace

int32_t UpdateBrightBackgroundFlag(const YStyleState& state, YControl& control) {
  switch (state.shape.inversion) {
    case kStyleNotInverted:
      control.SetFlag(YControlFlag::BrightBackground, false);
      return 0;
    case kStyleInverted:
      control.SetFlag(YControlFlag::BrightBackground, true);
      return 0;
    case kStyleInvertedByParent: {
      const YControl* parent = control.GetParent();
      control.SetFlag(YControlFlag::BrightBackground,
                      parent != nullptr && parent->HasFlag(YControlFlag::BrightBackground));
      return 1;
    }
    case kStyleInvertedAutomatic: {
      YColor colour = 0, rectangleColour = 0;
      YStyleState::ColorizeByBackground(state, control, colour, rectangleColour);
      // A state that paints nothing (no picture, a see-through fill) leaves its parent's
      // background showing: texts on it must read on that one, not on the invisible fill.
      if (state.images.Count() == 0 && (colour >> 24) == 0) {
        const YControl* parent = control.GetParent();
        control.SetFlag(YControlFlag::BrightBackground,
                        parent != nullptr && parent->HasFlag(YControlFlag::BrightBackground));
        return 1;
      }
      control.SetFlag(YControlFlag::BrightBackground, IsBrightColor(colour, control));
      return 0;
    }
    default:
      return 0;
  }
}
