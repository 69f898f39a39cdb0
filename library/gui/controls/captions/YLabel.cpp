/*
 * Builds the label that stands beside a control and places the two as a pair. The label takes the
 * common static settings and reports a size widened by the style's gap, so the space between the
 * two comes from the label's own width. The builder puts the label into the layout first and the
 * control after it.
 */
#include "gui/controls/captions/YLabel.h"

#include <memory>

#include "core/system/YClamp32.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/layout/YGridLayout.h"
#include "gui/style/YStyle.h"

namespace {
constexpr int32_t kControlStretchRatio = 100;
}  // namespace

YLabel::YLabel(YControl* parent, const YString& name, const YCaptionRef& caption)
    : YCaptionControl(parent, name, caption) {
  ApplyStaticSettings(*this);
  SetLayoutRatio({0, 0});
  SetLayoutPlacement(1);
}

void YLabel::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  YCaptionControl::GetMinimumContentSize(minimum, preferred);
  YStyle* style = GetStyle();
  const int32_t space = style != nullptr ? style->GetMetric(kMetricLabelSpace) : 0;
  // Summed in 64 bits, since a width near the int32 limit plus the gap would overflow in 32 bits
  // before the clamp.
  minimum.width = Clamp32(int64_t{minimum.width} + space);
  preferred.width = Clamp32(int64_t{preferred.width} + space);
}

YLabel* AddControlWithLabel(YControl& parent, const YCaptionRef& caption, YControl& control) {
  YString name(control.GetName());
  name.Append(YString("Label"));
  auto label = std::make_unique<YLabel>(&parent, name, caption);
  YLayout* layout = parent.GetLayouts().empty() ? new YGridLayout(parent, 2) : parent.GetLayouts().back();
  // The unique_ptr still owns the label here, so it is deleted if the layout throws; ownership is
  // given up only afterwards.
  layout->AddControlNoSpace(*label);
  YLabel* placed = label.release();
  // The label keeps its natural width; the control takes the row's spare room.
  control.SetLayoutRatio({kControlStretchRatio, control.GetLayoutRatio().height});
  control.SetAttachedLabel(placed);
  layout->AddControlNoSpace(control);
  return placed;
}
