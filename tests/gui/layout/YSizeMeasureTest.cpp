#include "gui/layout/YSizeMeasure.h"

#include <gtest/gtest.h>

#include "gui/controls/base/YControl.h"

namespace {

struct Shape {
  const char* what;
  YSize ratio;
  YSize minimum;
  YSize size;
  YSize collapsedSize;
  bool collapsed;
  bool plastic;
  int32_t ratioWidth, ratioHeight, naturalWidth, naturalHeight;
};

// Border 3 on both axes in every case: six pixels of every result.
TEST(YSizeMeasureTest, RatioAndNaturalMeasures) {
  const Shape shapes[] = {
      {"ratio x", {100, 0}, {40, 20}, {200, 50}, {}, false, false, 46, 56, 206, 56},
      {"no ratio", {0, 0}, {40, 20}, {30, 10}, {}, false, false, 46, 26, 46, 26},
      {"plastic", {0, 0}, {40, 20}, {200, 50}, {}, false, true, 46, 26, 46, 26},
      {"collapsed", {100, 100}, {40, 20}, {30, 50}, {60, 8}, true, false, 66, 14, 66, 14},
      {"collapsed narrow", {0, 0}, {40, 20}, {10, 50}, {25, 8}, true, false, 31, 14, 46, 14},
      {"collapsed plastic", {100, 100}, {40, 20}, {200, 50}, {60, 8}, true, true, 66, 14, 46, 6},
  };
  for (const Shape& s : shapes) {
    YControl control;
    control.SetLayoutRatio(s.ratio);
    control.SetMinimumSize(s.minimum);
    control.SetCollapsedSize(s.collapsedSize);
    control.SetFlag(YControlFlag::Plastic, s.plastic);
    control.SetLayoutBorder({3, 3});
    control.UpdateLayoutBorder();
    control.SetSize(s.size);
    control.SetCollapsed(s.collapsed);
    ASSERT_EQ(control.GetEffectiveLayoutBorder(), (YSize{3, 3}));
    ASSERT_EQ(control.GetSize(), s.size);
    EXPECT_EQ(gRatioSizeMeasure.GetWidth(control), s.ratioWidth) << s.what;
    EXPECT_EQ(gRatioSizeMeasure.GetHeight(control), s.ratioHeight) << s.what;
    EXPECT_EQ(gNaturalSizeMeasure.GetWidth(control), s.naturalWidth) << s.what;
    EXPECT_EQ(gNaturalSizeMeasure.GetHeight(control), s.naturalHeight) << s.what;
  }
  // Through the base: the layouts hold either one as a YSizeMeasure.
  YControl control;
  control.SetMinimumSize({0x7FFFFFF0, 1});
  control.SetLayoutBorder({100, 0});
  control.UpdateLayoutBorder();
  const YSizeMeasure& natural = gNaturalSizeMeasure;
  EXPECT_EQ(natural.GetWidth(control), 0x7FFFFFFF);  // saturates instead of wrapping
}

}  // namespace
