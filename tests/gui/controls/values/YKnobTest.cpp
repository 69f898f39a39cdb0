// The drag controls built on a parameter: knob and value button construction, the drag step from
// the value's steps, the knob's caption, and the YParameterControlBase side a parameter talks to.
#include <gtest/gtest.h>

#include <memory>

#include "core/settings/YXMLItem.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "model/parameters/YFloatParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YSettingKinds.h"

namespace {

// The tests build their controls under the kit fixture's Root(); the fixture itself adds only the
// suite's name.
class YKnobTest : public gui_test::YGuiKitTest {};

TEST_F(YKnobTest, TheDragStepFollowsTheStepsOfTheValue) {
  // The same step count goes to both a number and a float parameter, and a knob and a value button
  // must derive the same drag step from it.
  struct Case {
    int32_t steps;
    // Whole division of 1000 by the steps: 7 gives 142 with the rest dropped, 600 gives 1. For
    // 2000 the quotient is 0 and for -4 it is negative, yet both must come out as 1, because drag
    // distances are divided by this number.
    int32_t dragStep;
  };
  // A step count of 1 or 2 is continuous, as hosts see it: 16 steps a pixel, not one per 250.
  for (const Case c : {Case{3, 333}, Case{600, 1}, Case{0, 1}, Case{-4, 1}, Case{1, 1}, Case{2, 1}, Case{7, 142},
                       Case{2000, 1}}) {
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
  // Null has to give the same 1 as a parameter without steps, so a control bound to nothing still
  // has a usable divisor.
  EXPECT_EQ(YDragControl::DragStepFor(nullptr), 1);
}

TEST_F(YKnobTest, KnobsAndValueButtonsStartWithTheirPresentation) {
  YControl panel(&Root(), YString("Panel"));
  YNumberParameter value;
  // The last argument is not a yes or no here: the 3 must come back unchanged from GetCreationFlag
  // below.
  auto* knob = new YKnob(&panel, YString("Gain"), &value, 3);
  EXPECT_EQ(knob->GetControlType(), 14);
  EXPECT_TRUE(knob->HasFlag(YControlFlag::ShowsHover));
  EXPECT_EQ(knob->GetLayoutRatio(), (YSize{100, 0}));
  // Masked, so other option bits may be set without failing the test.
  EXPECT_EQ(knob->GetKnobOptions() & YKnob::kOptionKnob, YKnob::kOptionKnob);
  // The value caption exists from construction on, but holds neither text nor picture; the null
  // check comes first because the next line dereferences it.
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
  // The same 43 and 47 are read one at a time in EachKindStartsWithItsSettings, so a change of
  // these defaults touches both tests. The knob's pair above is -1, -1.
  EXPECT_EQ(button->GetDisplayStyles(), (YPoint{43, 47}));
  EXPECT_EQ(button->GetCaptionAlpha(), 180);
}

// What a parameter pushes reaches the control through the model's interface.
TEST_F(YKnobTest, AParameterTalksToTheKnobThroughItsControlInterface) {
  YControl panel(&Root(), YString("Panel"));
  auto* knob = new YKnob(&panel, YString("Gain"), nullptr, 0);
  // The calls go through the base reference and the results are read from the knob itself, so an
  // override that no longer matches the interface shows up here.
  YParameterControlBase& control = *knob;
  control.SetHelp(YString("Input gain"));
  EXPECT_EQ(knob->GetHelpText().ToUTF8(), "Input gain");
  control.SetEnabled(false);
  EXPECT_FALSE(knob->IsEnabled());
  // The answer tells whether the visibility changed: hiding a visible knob gives true, hiding it
  // again at the end gives false.
  EXPECT_TRUE(control.SetVisible(false));
  EXPECT_FALSE(knob->IsVisible());
  EXPECT_FALSE(control.SetVisible(false));
}

// ReplaceCaption shares the caption and tells the control; the knob's SetCaption also centres its
// own copy.
TEST_F(YKnobTest, CaptionsAreSharedByReplaceAndCopiedBySetCaption) {
  struct Counting : YKnob {
    using YKnob::YKnob;
    // Replaces the knob's own handler without calling it, so the count is the only effect of a
    // notification.
    void OnCaptionChanged() override { ++changes; }
    int changes = 0;
  };
  YControl panel(&Root(), YString("Panel"));
  auto* knob = new Counting(&panel, YString("Gain"), nullptr, 0);
  YCaptionRef caption(YString("Gain"), 0);
  knob->ReplaceCaption(caption);
  EXPECT_EQ(knob->changes, 1);
  // One reference is the local variable, the other the knob's: both now point at the same caption
  // object.
  EXPECT_EQ(caption.UseCount(), 2);
  knob->SetCaption(caption);
  EXPECT_EQ(knob->changes, 2);
  // The knob let go of the shared object in favour of its copy, so the count falls from 2 back to
  // 1. That is why the alignment of 25 below appears in the knob's caption while the caller's
  // stays 0.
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
  // Same type and the same letters apart from case, so the call is ignored and the first spelling
  // stays.
  label->SetCaption(YString("INPUT gain"), 2);
  EXPECT_EQ(label->GetTitle().ToUTF8(), "Input Gain");
  label->SetCaption(YString("Input Gains"), 2);
  EXPECT_EQ(label->GetTitle().ToUTF8(), "Input Gains");
  // Set only so that the next call has a title caption to drop; the last GetTitleCaption check
  // would return "Custom" if it survived.
  label->SetTitleCaption(YCaptionRef(YString("Custom"), 0));
  // The text differs from "Input Gains" in case alone, but the type goes from 2 to 3, and a new
  // type makes the text count as new too.
  label->SetCaption(YString("input gains"), 3);
  EXPECT_EQ(label->GetTitle().ToUTF8(), "input gains");
  EXPECT_EQ(label->GetCaptionType(), 3);
  EXPECT_EQ(label->GetTitleCaption().GetText().ToUTF8(), "input gains");
  // A negative type is stored as given, not clamped.
  label->SetCaptionType(-5);
  EXPECT_EQ(label->GetCaptionType(), -5);
}

// The value object's steps: 1000 / count when that is 2 or more and the count is 3 or more (a
// list's: 2), else 1; a vertical slider
// always drags a step at a time.
TEST_F(YKnobTest, ValueObjectsGiveTheDragStep) {
  YControl panel(&Root(), YString("Panel"));
  // The cast picks the constructor for value objects; a bare nullptr would convert to a parameter
  // pointer just as well.
  EXPECT_EQ((new YKnob(&panel, YString("k"), static_cast<YValueSettingBase*>(nullptr), false))->GetDragStep(), 1);
  for (const auto& [steps, dragStep] :
       {std::pair{3, 333}, std::pair{600, 1}, std::pair{101, 9}, std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 1}}) {
    // No storage is needed, as only the step count is read. True as the control's last argument
    // goes with values made by new, which nothing in the test deletes; tests with a value on the
    // stack pass false.
    auto* value = new YValueSetting(nullptr, 0.0, 1.0);
    value->SetStepCount(steps);
    EXPECT_EQ((new YValueButton(&panel, YString("v"), value, true))->GetDragStep(), dragStep) << steps;
  }
  // A list's two items are two values: a drag of 125 pixels between them, not a flick.
  static const char* const kNames[] = {"off", "on"};
  static const YEnumSetting::NameTable kTable = kNames;
  int32_t index = 0;
  // 1000 / 2 = 500 for a list, where a YValueSetting with a step count of 2 gave 1 in the loop
  // above.
  EXPECT_EQ((new YValueButton(&panel, YString("l"), new YEnumSetting(&index, &kTable, 2), true))->GetDragStep(), 500);
  auto* value = new YValueSetting(nullptr, 0.0, 1.0);
  // Three steps would give a knob 333, so the slider's 1 shows that it does not use the division.
  value->SetStepCount(3);
  EXPECT_EQ((new YVerticalSlider(&panel, YString("s"), value, true))->GetDragStep(), 1);
}

TEST_F(YKnobTest, EachKindStartsWithItsSettings) {
  YControl panel(&Root(), YString("Panel"));
  auto* knob = new YKnob(&panel, YString("k"), static_cast<YValueSettingBase*>(nullptr), false);
  auto* button = new YValueButton(&panel, YString("v"), static_cast<YValueSettingBase*>(nullptr), false);
  auto* slider = new YVerticalSlider(&panel, YString("s"), nullptr, false);
  EXPECT_EQ(knob->GetParameterFlags() & YParameterControl::kHorizontalBar, YParameterControl::kHorizontalBar);
  EXPECT_EQ(knob->GetDragFlags(), 0);
  EXPECT_EQ(button->GetValueBarAlpha(), -1);
  EXPECT_EQ(button->GetTextAlphaMetric(), 43);
  EXPECT_EQ(button->GetTextColorizeMetric(), 47);
  EXPECT_EQ(button->GetOpacity(), 180);
  EXPECT_EQ(slider->GetControlType(), 12);
  EXPECT_TRUE(slider->HasFlag(YControlFlag::ShowsHover));
  // Knob and value button start with a width ratio of 100 instead.
  EXPECT_EQ(slider->GetLayoutRatio().width, 0);
  EXPECT_EQ(slider->GetMinimumClientSize().height, 80);
  // The element type is spelled out because the three pointers have different types, from which a
  // plain braced list could not deduce one.
  for (YDragControl* control : std::initializer_list<YDragControl*>{knob, button, slider}) {
    EXPECT_EQ(control->GetResizableAxes(), 1);
    // Holds with no value object bound: a control without a value still counts as interactive.
    EXPECT_TRUE(control->IsInteractive());
  }
  YCaptionRef label;
  button->GetLabel(label);
  EXPECT_TRUE(label.GetText().IsEmpty());
}

TEST_F(YKnobTest, TheLabelIsKeptCentredOnOneLineAndReadFromTheDescription) {
  YControl panel(&Root(), YString("Panel"));
  auto* knob = new YKnob(&panel, YString("k"), static_cast<YValueSettingBase*>(nullptr), false);
  YXMLItem element(YString("knob"));
  element.SetAttribute(YHashedName(YString("label")), YVariant(YString("Drive")));
  knob->ReadProperties(element);
  EXPECT_EQ(knob->GetLabelRef().GetText().ToUTF8(), "Drive");
  // The description gives only the text; the alignment of 25 is applied by the knob.
  EXPECT_EQ(knob->GetLabelRef().Get().GetAlignment(), 25);
  // Starts at 24, so that a knob aligning the caller's object instead of its copy would be caught
  // below.
  YCaptionRef shared(YString("Tone"), 24);
  knob->SetLabel(shared);
  EXPECT_EQ(shared.UseCount(), 1);  // the knob took its own copy
  EXPECT_EQ(shared.Get().GetAlignment(), 24);
  YCaptionRef label;
  knob->GetLabel(label);
  EXPECT_EQ(label.GetText().ToUTF8(), "Tone");
  // A null caption does not leave the knob with a null label, so GetLabelRef().Get() stays usable
  // afterwards.
  knob->SetLabel(YCaptionRef());
  EXPECT_FALSE(knob->GetLabelRef().IsNull());
}

TEST_F(YKnobTest, TheHelpAddsTitleAndDescriptionOfEachKind) {
  YControl panel(&Root(), YString("Panel"));
  const struct Case {
    YDragControl* control;
    const char* name;
    const char* start;
  } cases[] = {
      {new YKnob(&panel, YString("k"), static_cast<YValueSettingBase*>(nullptr), false), "Knob",
       "Knob simulates physical knobs used to edit various values."},
      {new YValueButton(&panel, YString("v"), static_cast<YValueSettingBase*>(nullptr), false), "Value button",
       "Value button is an alternative to the knobs"},
      {new YVerticalSlider(&panel, YString("s"), nullptr, false), "Vertical slider",
       "Vertical slider is used in special cases, where the value has vertical meaning."},
  };
  for (const Case& c : cases) {
    YXMLItem item(YString("help"));
    c.control->GetHelp(item);
    EXPECT_EQ(item.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8(), c.name);
    // rfind with position 0 can match only at the start, so this compares the beginning of the
    // description and leaves the rest free to change.
    EXPECT_EQ(item.GetAttributeText(YHashedName(YString("control")), YString()).ToUTF8().rfind(c.start, 0), 0u) << c.name;
    // The seven include the text entry line; YDragControlTest gets six once kTextEntry is cleared.
    EXPECT_EQ(item.GetSubitemCount(), 7) << c.name;
  }
}

// The value text lies right of the dial, inside the client area; the slider's where the style says.
TEST(YKnobGeometryTest, PressesLandOnTheValueTextWhereTheStyleShowsIt) {
  gui_kit::YControlTestWindow window({200, 120});
  window.Style().SetKnobTextSize({44, 18});
  // The slider is tested against the second rectangle, whose right and bottom edges count as
  // inside: (17, 75) hits and (18, 75) misses.
  window.Style().SetValueTextRects({0, 0, -1, -1}, {2, 60, 17, 75});
  auto* knob = new YKnob(&window.Root(), YString("k"), static_cast<YValueSettingBase*>(nullptr), false);
  knob->SetPosition({0, 0});
  knob->SetSize({60, 30});
  auto* slider = new YVerticalSlider(&window.Root(), YString("s"), nullptr, false);
  // Placed away from the origin, while the points tested below are relative to the slider, not to
  // the window.
  slider->SetPosition({100, 0});
  slider->SetSize({20, 80});
  window.Layout();
  // The knob is 60 x 30 and its dial takes the left part as wide as the knob is high. Column 30
  // still misses, the text runs from 31 to 59, and x = 60 or y = 30 is already outside the client
  // area.
  EXPECT_FALSE(knob->IsOnValueText({30, 10}));
  EXPECT_TRUE(knob->IsOnValueText({31, 10}));
  EXPECT_TRUE(knob->IsOnValueText({59, 29}));
  EXPECT_FALSE(knob->IsOnValueText({60, 10}));
  EXPECT_FALSE(knob->IsOnValueText({31, 30}));
  EXPECT_TRUE(slider->IsOnValueText({2, 60}));
  EXPECT_TRUE(slider->IsOnValueText({17, 75}));
  EXPECT_FALSE(slider->IsOnValueText({18, 75}));
  YSize minimum, preferred;
  knob->GetMinimumContentSize(minimum, preferred);
  // The minimum is the style's text size alone; the dial adds nothing to it.
  EXPECT_EQ(minimum, (YSize{44, 18}));
}

TEST_F(YKnobTest, AKnobSavesAndRestoresItsValue) {
  YControl panel(&Root(), YString("Panel"));
  double gain = 0.25;
  // The setting works on gain through the pointer, so the test can change and read the value
  // without going through the knob.
  YValueSetting value(&gain, 0.0, 1.0);
  auto* knob = new YKnob(&panel, YString("Gain"), &value, false);
  YXMLItem state(YString("state"));
  ASSERT_TRUE(knob->SaveState(state));
  // Moved away after saving, otherwise a LoadState that did nothing would pass as well.
  gain = 0.75;
  knob->LoadState(state);
  EXPECT_DOUBLE_EQ(gain, 0.25);
}

}  // namespace
