/*
 * Checks how a control's bright-background flag is derived from the inversion mode and colour of a
 * style state. The base style's metrics come first, since they supply the brightness limit and the
 * rule for measuring. A table then runs the flag update on a control with a parent and on one
 * without, and compares both the flag and the returned number. The last test shows that the
 * automatic mode judges the colour after the control's background has tinted it.
 */
#include "gui/style/YStyleState.h"

#include <gtest/gtest.h>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YWindowsModule.h"

namespace {

// A style whose brightness rule (metric 28) the test chooses.
class YRuleStyle : public YStyle {
 public:
  // One metric is answered from the field, which the table sets before each row; the rest, such as
  // the limit of 128, still come from the base style. With 0 the largest channel is judged, with 1
  // the luma.
  int32_t GetMetric(int32_t number) override {
    return number == kMetricAutoColorInvertPhysical ? physical : YStyle::GetMetric(number);
  }
  int32_t physical = 0;
};

TEST(YStyleStateTest, TheBaseStyleAnswersTheBrightBackgroundMetrics) {
  YStyle style;
  EXPECT_EQ(style.GetMetric(YStyle::kMetricAutoColorInvertLimit), 128);
  EXPECT_EQ(style.GetMetric(YStyle::kMetricAutoColorInvertPhysical), 255);
  EXPECT_EQ(style.GetMetric(16), 0);
}

TEST(YStyleStateTest, TheBrightBackgroundFlagFollowsTheStatesInversion) {
  YWindowsModule module;
  YRuleStyle style;
  // The child reaches the rule style through the module. The control without a parent does not, so
  // the base answer of 255 applies to it and luma is used.
  module.SetGlobalStyle(&style);
  YControl window(&module.GetRootControl(), YString("Window"));
  YControl child(&window, YString("Child"));
  YControl alone;  // no parent
  struct Case {
    const char* name;
    uint8_t mode;
    YColor colour;
    int32_t physical;
    bool before;
    bool parentBright;
    YControl* control;
    bool after;
    int32_t result;
  };
  // The result is 1 in just the rows that turn to the parent, even where there is none, and 0 in
  // the others. For 0xFFC82828 the largest channel is 200, which is bright, but the luma is 87,
  // which is not. Grey 129 has luma 128 and is bright, so the limit itself counts as bright.
  const Case cases[] = {
      {"mode 0 clears", 0, 0, 0, true, false, &child, false, 0},
      {"mode 1 sets", 1, 0, 0, false, false, &child, true, 0},
      {"mode 2 copies a bright parent", 2, 0, 0, false, true, &child, true, 1},
      {"mode 2 copies a dark parent", 2, 0, 0, true, false, &child, false, 1},
      {"mode 2 without a parent clears", 2, 0, 0, true, false, &alone, false, 1},
      {"mode 3 largest channel 200", 3, 0xFFC82828, 0, false, false, &child, true, 0},
      {"mode 3 luma 87", 3, 0xFFC82828, 1, true, false, &child, false, 0},
      {"mode 3 luma at the threshold", 3, 0xFF818181, 1, false, false, &child, true, 0},  // grey 128 gives 127
      {"mode 3 just below", 3, 0xFF7F7F7F, 0, true, false, &child, false, 0},
      {"mode 3 without a module", 3, 0xFFC82828, 0, true, false, &alone, false, 0},  // base rule: luma
      {"mode 3 see-through copies a bright parent", 3, 0x00FFFFFF, 0, false, true, &child, true, 1},
      {"mode 3 see-through copies a dark parent", 3, 0x00000000, 0, true, false, &child, false, 1},
      {"mode 3 see-through without a parent clears", 3, 0x00FFFFFF, 0, true, false, &alone, false, 1},
      {"an unknown mode leaves it", 7, 0, 0, true, false, &child, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YStyleState state;
    state.shape.inversion = c.mode;
    state.shape.color = c.colour;
    style.physical = c.physical;
    window.SetFlag(YControlFlag::BrightBackground, c.parentBright);
    // Except for the unknown mode, the starting value is the opposite of the expected one, so an
    // update that did nothing would fail.
    c.control->SetFlag(YControlFlag::BrightBackground, c.before);
    EXPECT_EQ(UpdateBrightBackgroundFlag(state, *c.control), c.result);
    EXPECT_EQ(c.control->HasFlag(YControlFlag::BrightBackground), c.after);
  }
}

// Mode 3 judges the colour as painted on this control: a dark fill pulled fully towards a white
// background counts as bright.
TEST(YStyleStateTest, TheAutomaticModeJudgesTheColourRecolouredByTheBackground) {
  YStyleState state;
  state.shape.inversion = kStyleInvertedAutomatic;
  state.shape.color = 0xFF202020;
  state.colorization.backgroundAmount = 255;
  state.colorization.brightness = 0;  // hue and saturation of white: grey, value kept
  YControl control;
  control.SetFlag(YControlFlag::BrightBackground, false);
  // The grey keeps its value of 32, well below the limit of 128, so the flag stays off.
  UpdateBrightBackgroundFlag(state, control);
  EXPECT_FALSE(control.HasFlag(YControlFlag::BrightBackground));
  state.colorization.brightness = 1;  // full brightness towards white
  control.SetBackgroundColor(0xFFFFFFFF);
  UpdateBrightBackgroundFlag(state, control);
  EXPECT_TRUE(control.HasFlag(YControlFlag::BrightBackground));
  EXPECT_EQ(state.GetColorForControl(0, control), 0xFF202020u);  // untinted
}

}  // namespace
