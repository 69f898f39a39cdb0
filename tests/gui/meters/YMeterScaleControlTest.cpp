// The meter scale beside the bars on the kit's window: the fixed scale laid out over the control,
// captions painted, ticks at the edge facing the bars; no type, nothing.
#include <gtest/gtest.h>

#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/meters/YMeterScaleControl.h"

namespace meter_scale_control_test {

using gui_kit::YKitStyle;

TEST(YMeterScaleControlTest, TheScaleIsLaidOutAndPaintedWithTicksAtTheBarsSide) {
  gui_kit::YControlTestWindow window({60, 200});
  auto* scale = new YMeterScaleControl(&window.Root(), YString("Scale"), 6, false);  // -40 ... 0 dB
  (new YLinearLayout(window.Root(), YLinearLayout::kHorizontal))->AddControl(*scale);
  window.Layout();
  window.Tick();
  scale->Invalidate();
  window.Tick();
  const YScaleLabels& labels = scale->GetLabels();
  ASSERT_GE(labels.Labels.size(), 2u);
  const YRect area = scale->GetClientArea();
  // Bottom to top: the first label is the scale's start, at the bottom.
  EXPECT_GT(labels.Labels.front().PixelPosition, labels.Labels.back().PixelPosition);
  const YPoint origin = scale->GetWindowOrigin();
  const int32_t row = static_cast<int32_t>(labels.Labels.back().PixelPosition);
  EXPECT_NE(window.Pixel(origin.x + area.right, origin.y + row), YKitStyle::kColorFace) << "a major tick";
  bool text = false;
  const YRect r = labels.Labels.back().Rectangle;
  for (int32_t y = r.top; y <= r.bottom && !text; ++y)
    for (int32_t x = r.left; x <= r.right && !text; ++x) text = window.Pixel(origin.x + x, origin.y + y) != YKitStyle::kColorFace;
  EXPECT_TRUE(text) << "the caption is painted";

  scale->SetType(0);
  window.Tick();
  EXPECT_TRUE(scale->GetLabels().Labels.empty());
  EXPECT_EQ(window.Pixel(origin.x + area.right, origin.y + row), YKitStyle::kColorFace);
}

}  // namespace meter_scale_control_test
