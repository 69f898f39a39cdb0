/*
 * Paints a meter's scale as captions with tick marks beside them. PaintContent derives the colours
 * from the control's style and hands over to the static PaintScale, which can also serve an area
 * without a control. The layout is redone on each paint, so labels_ reflects the latest one.
 */
#include "gui/meters/YMeterScaleControl.h"

#include <cmath>
#include <limits>

#include "gui/controls/captions/YCaption.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"

namespace {

// NaN becomes 0 and the rest is clamped before the cast, which would be undefined for values
// outside int32_t. Floor rounds downwards on both sides of zero: -0.5 gives -1, not 0.
int32_t ToPixel(double v) noexcept {
  if (!(v == v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::fmin(std::fmax(std::floor(v), lo), hi));
}

}  // namespace

YMeterScaleControl::YMeterScaleControl(YControl* parent, const YString& name, int32_t type, bool horizontal)
    : YControl(parent, name), horizontal_(horizontal) {
  scale_.SetType(type);
}

void YMeterScaleControl::SetType(int32_t type) noexcept {
  if (type == scale_.GetType()) return;
  scale_.SetType(type);
  // The old type's labels are dropped at once, so GetLabels doesn't report them before the next
  // paint.
  labels_.Clear();
  Invalidate();
}

void YMeterScaleControl::PaintContent(YDrawer& drawer) {
  const YColor text = GetStyleColor(1);
  // The ticks in the text colour at half its alpha: they guide, the captions read.
  const YColor tick = (text & 0xFFFFFFu) | ((((text >> 24) + 1) / 2) << 24);
  PaintScale(drawer, scale_, GetClientArea(), horizontal_ ? YScaleAxis::Horizontal : YScaleAxis::Vertical, labels_, text,
             tick);
}

bool YMeterScaleControl::PaintScale(YDrawer& drawer, YMeterScale& scale, const YRect& area, YScaleAxis axis,
                                    YScaleLabels& labels, YColor text, YColor tick) {
  labels.Clear();
  if (area.IsEmpty()) return false;
  const YScaleLabelOptions options{kLabelGap, true};
  const bool vertical = axis == YScaleAxis::Vertical;
  // The captions keep clear of the ticks' strip.
  YRect captions = area;
  (vertical ? captions.right : captions.top) += vertical ? -(kMajorTick + 1) : kMajorTick + 1;
  // In an area too small to spare the strip of 5 pixels (longest tick plus one free), captions
  // share the space with the ticks.
  if (captions.IsEmpty()) captions = area;
  if (!scale.LayoutLabels(drawer, captions, axis, labels, options, 0.0, 1.0, -1)) return false;
  YDrawerClipGuard clip(drawer, area);
  // The labels are already laid out here, so a fully clipped scale still answers true.
  if (clip.IsEmpty()) return true;
  for (YScaleLabel& label : labels.Labels) {
    if (label.Caption.IsNull()) continue;
    YCaption& caption = label.Caption.Edit();
    caption.SetColorIndex(-1);
    caption.SetTextColor(text);
    caption.Paint(label.Caption, drawer, label.Rectangle, nullptr, 255);
  }
  auto mark = [&](double position, int32_t length) {
    const int32_t p = ToPixel(position);
    // Both edges belong to the rectangle: with area.right 59 a major tick covers columns 56 to 59
    // and is one row high.
    const YRect r = vertical ? YRect{area.right - length + 1, p, area.right, p} : YRect{p, area.top, p, area.top + length - 1};
    drawer.FillRectangle(r, tick, kDrawAlphaBlend);
  };
  for (const YScaleLabel& label : labels.Labels) mark(label.PixelPosition, kMajorTick);
  for (const YScaleTick& t : labels.Ticks) mark(t.PixelPosition, kMinorTick);
  return true;
}
