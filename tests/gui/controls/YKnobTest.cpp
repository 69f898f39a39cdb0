// The drag controls built on a parameter: knob and value button construction, the drag step from
// the value's steps, the knob's caption, and the YParameterControlBase side a parameter talks to.
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/YDragControl.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "model/parameters/YFloatParameter.h"
#include "model/parameters/YParameterKinds.h"

namespace {

class YKnobTest : public gui_test::YGuiKitTest {};

TEST_F(YKnobTest, TheDragStepFollowsTheStepsOfTheValue) {
  struct Case {
    int32_t steps;
    int32_t dragStep;
  };
  for (const Case c : {Case{3, 333}, Case{600, 1}, Case{0, 1}, Case{-4, 1}, Case{1, 1000}, Case{7, 142}, Case{2000, 1}}) {
    YNumberParameter number;
    number.GetSetting()->SetStepCount(c.steps);
    YFloatParameter single;
    single.GetSetting()->SetStepCount(c.steps);
    YControl panel(&Root(), YString("Panel"));
    EXPECT_EQ((new YKnob(&panel, YString("k"), &number, 0))->GetDragStep(), c.dragStep) << c.steps;
    EXPECT_EQ((new YValueButton(&panel, YString("v"), &single, 0))->GetDragStep(), c.dragStep) << c.steps;
  }
  YBoolParameter toggle;  // a parameter kind without steps
  EXPECT_EQ(toggle.GetStepCount(), 0);
  EXPECT_EQ(YDragControl::DragStepFor(&toggle), 1);
  EXPECT_EQ(YDragControl::DragStepFor(nullptr), 1);
}

TEST_F(YKnobTest, KnobsAndValueButtonsStartWithTheirPresentation) {
  YControl panel(&Root(), YString("Panel"));
  YNumberParameter value;
  auto* knob = new YKnob(&panel, YString("Gain"), &value, 3);
  EXPECT_EQ(knob->GetControlType(), 14);
  EXPECT_TRUE(knob->HasFlag(YControlFlag::ShowsHover));
  EXPECT_EQ(knob->GetLayoutRatio(), (YSize{100, 0}));
  EXPECT_EQ(knob->GetKnobOptions() & YKnob::kOptionKnob, YKnob::kOptionKnob);
  ASSERT_FALSE(knob->GetValueCaption().IsNull());
  EXPECT_EQ(knob->GetValueCaption().Get().GetFlags() & (kCaptionHasText | kCaptionHasPicture), 0);
  EXPECT_EQ(knob->GetValue(), &value);
  EXPECT_EQ(knob->GetCreationFlag(), 3);
  EXPECT_EQ(knob->GetCaptionAlpha(), 255);
  EXPECT_EQ(knob->GetDisplayStyles(), (YPoint{-1, -1}));

  auto* button = new YValueButton(&panel, YString("Mode"), &value, 0);
  EXPECT_EQ(button->GetControlType(), 19);
  EXPECT_TRUE(button->HasFlag(YControlFlag::ShowsHover));
  EXPECT_EQ(button->GetLayoutRatio(), (YSize{100, 0}));
  EXPECT_EQ(button->GetDisplayField(), 0xFFFF);
  EXPECT_EQ(button->GetDisplayStyles(), (YPoint{43, 47}));
  EXPECT_EQ(button->GetCaptionAlpha(), 180);
}

// What a parameter pushes reaches the control through the model's interface.
TEST_F(YKnobTest, AParameterTalksToTheKnobThroughItsControlInterface) {
  YControl panel(&Root(), YString("Panel"));
  auto* knob = new YKnob(&panel, YString("Gain"), nullptr, 0);
  YParameterControlBase& control = *knob;
  control.SetHelp(YString("Input gain"));
  EXPECT_EQ(knob->GetHelpText().ToUTF8(), "Input gain");
  control.SetEnabled(false);
  EXPECT_FALSE(knob->IsEnabled());
  EXPECT_TRUE(control.SetVisible(false));
  EXPECT_FALSE(knob->IsVisible());
  EXPECT_FALSE(control.SetVisible(false));
}

// ReplaceCaption shares the caption and tells the control; the knob's SetCaption also centres its
// own copy.
TEST_F(YKnobTest, CaptionsAreSharedByReplaceAndCopiedBySetCaption) {
  struct Counting : YKnob {
    using YKnob::YKnob;
    void OnCaptionChanged() override { ++changes; }
    int changes = 0;
  };
  YControl panel(&Root(), YString("Panel"));
  auto* knob = new Counting(&panel, YString("Gain"), nullptr, 0);
  YCaptionRef caption(YString("Gain"), 0);
  knob->ReplaceCaption(caption);
  EXPECT_EQ(knob->changes, 1);
  EXPECT_EQ(caption.UseCount(), 2);
  knob->SetCaption(caption);
  EXPECT_EQ(knob->changes, 2);
  EXPECT_EQ(caption.UseCount(), 1);
  EXPECT_EQ(caption.Get().GetAlignment(), 0);
  EXPECT_EQ(knob->GetCaptionRef().Get().GetAlignment(), 25);
  EXPECT_EQ(knob->GetCaptionRef().GetText().ToUTF8(), "Gain");
}

// The title setter: case and accents alone change nothing; a new text or type is taken and the
// title caption dropped.
TEST_F(YKnobTest, SetCaptionIgnoresChangesOfCaseAlone) {
  YControl window(&Root(), YString("W"));
  YControl* label = new YControl(&window, YString("Label"));
  label->SetCaption(YString("Input Gain"), 2);
  EXPECT_EQ(label->GetTitle().ToUTF8(), "Input Gain");
  EXPECT_EQ(label->GetCaptionType(), 2);
  label->SetCaption(YString("INPUT gain"), 2);
  EXPECT_EQ(label->GetTitle().ToUTF8(), "Input Gain");
  label->SetCaption(YString("Input Gains"), 2);
  EXPECT_EQ(label->GetTitle().ToUTF8(), "Input Gains");
  label->SetTitleCaption(YCaptionRef(YString("Custom"), 0));
  label->SetCaption(YString("input gains"), 3);
  EXPECT_EQ(label->GetTitle().ToUTF8(), "input gains");
  EXPECT_EQ(label->GetCaptionType(), 3);
  EXPECT_EQ(label->GetTitleCaption().GetText().ToUTF8(), "input gains");
  label->SetCaptionType(-5);
  EXPECT_EQ(label->GetCaptionType(), -5);
}

}  // namespace
