// The parameter controls the GUI builder makes from layout descriptions in memory: per type the
// control and how it is tied to its MultiParameter, the trigger switch, the XY pad's and the order
// control's checks, the lock, the meter panel and the knobs that follow the previous one. The
// plug-in is a road plug-in with 52 MultiParameters, fixture image strips in its registry and one
// host row "T0" that MultiParameter 1 drives; input goes through the controls' test kit.
#include "editor/builder/YParameterControlSteps.h"

#include <gtest/gtest.h>

#include <thread>

#include <memory>
#include <string>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "gui/controls/base/YAttachedParameter.h"
#include "gui/controls/panels/YButtonPanel.h"
#include "gui/controls/values/YParameterAttachment.h"
#include "gui/skinned/YSkinnedImage.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "gui/skinned/YSkinnedSlider.h"
#include "gui/skinned/YSkinnedOrderControl.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "gui/skinned/YSkinnedXYPad.h"
#include "model/graph/YMeterGraph.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YByteSetting.h"

// Named: the builder tests share the unity batch.
namespace parameter_steps_test {

constexpr int32_t kMultiParameterCount = 52;
constexpr YColor kFrame0 = 0xFF0000FFu;  // opaque blue
constexpr YColor kFrame1 = 0xFF00FF00u;  // opaque green

class YParameterControlStepsTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YParameterControlStepsTest() : YPluginGUIBuilderTestBase({600, 400}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    for (int32_t i = 0; i < kMultiParameterCount; ++i) plugin_->AddMultiParameter()->Refresh();
    Image("plugin", 400, 300, 1);
    Image("strip", 20, 40, 2);  // two 20 x 20 frames: blue, then green
  }

  // A vertical strip of frames, frame k filled with kFrame0 or kFrame1 alternately.
  void Image(const char* name, int32_t width, int32_t height, int32_t frames) {
    builder_test_support::AddStripImage(*plugin_, name, width, height, frames, kFrame0, kFrame1);
  }
  YMultiParameter& MP(int32_t number) { return *plugin_->GetMultiParameter(number - 1); }
  void Build(const std::string& controls) {
    BuildLayout("<Layout>" + controls + "</Layout>");
    if (HasFatalFailure()) return;
    kit_.Layout();
    kit_.Tick(2);
  }
  std::string BuildError(const std::string& controls) {
    return builder_test_support::ErrorOf([&] { Build(controls); });
  }
  // The centre of a control in the kit window's coordinates.
  static YPoint Centre(const YControl& control) {
    const YPoint origin = control.GetWindowOrigin();
    const YSize size = control.GetSize();
    return {origin.x + size.width / 2, origin.y + size.height / 2};
  }

  YRangeParameterOf<> target_;  // a host row, outliving the plug-in that lists it
};

// ---- the switch ----

// A Trigger MultiParameter's switch carries the MultiParameter's index instead of a value tie, runs
// the trigger on a click and shows its pressed state; any other switch is tied to its value.
TEST_F(YParameterControlStepsTest, ATriggerSwitchRunsItsTriggerAndShowsItsPressedState) {
  MP(2).mode = YMultiParameterMode::Trigger;
  MP(2).Refresh();
  Build(R"(<control type="switch" target="2" pos="10,10" image="strip"/>)"
        R"(<control type="switch" target="3" pos="60,10" image="strip"/>)");
  const std::vector<YSkinnedSwitch*> switches = Children<YSkinnedSwitch>();
  ASSERT_EQ(switches.size(), 2u);
  YSkinnedSwitch& trigger = *switches[0];
  EXPECT_EQ(GetTriggerIndex(trigger), 1);
  EXPECT_EQ(AttachedParameterCount(trigger), 0);
  EXPECT_EQ(trigger.GetAttachedParameter(), nullptr);
  EXPECT_TRUE(trigger.UsesPaintState());
  EXPECT_EQ(GetTriggerIndex(*switches[1]), -1);
  EXPECT_EQ(switches[1]->GetAttachedParameter(), &MP(3).GetValueParameter());
  EXPECT_FALSE(switches[1]->UsesPaintState());

  const YPoint at = Centre(trigger);
  kit_.Press(at.x, at.y);
  EXPECT_DOUBLE_EQ(MP(2).GetValueParameter().GetNormalized(), 1.0);  // PressButton: a Trigger sets 1
  kit_.Tick(2);
  EXPECT_EQ(kit_.Pixel(at.x, at.y), kFrame1);  // pressed
  kit_.Release(at.x, at.y);
  kit_.Tick(2);
  EXPECT_EQ(kit_.Pixel(at.x, at.y), kFrame0);  // released, whatever the value
}

// ---- the XY pad and the order control ----

TEST_F(YParameterControlStepsTest, AnXYPadNeedsASecondMultiParameterInRange) {
  EXPECT_EQ(BuildError(R"(<control type="xypad" target="1" target2="0" image="strip" size="40,40"/>)"),
            "Error loading control 1 of type xypad.\n\nError: XY pad attached to multiparameter -1 by specifying '0' "
            "(mp count is 52).");
  Build(R"(<control type="xypad" target="1" target2="2" image="strip" size="40,40"/>)");
  ASSERT_EQ(Children<YSkinnedXYPad>().size(), 1u);
  EXPECT_EQ(AttachedParameterCount(*Children<YSkinnedXYPad>()[0]), 2);
  EXPECT_EQ(MP(1).xyPadPartner, &MP(2));
  EXPECT_EQ(MP(2).xyPadPartner, &MP(1));
}

TEST_F(YParameterControlStepsTest, EnableParamsMustNameOneMultiParameterPerCell) {
  struct Case {
    const char* enabling;
    const char* error;  // "" builds
  };
  const Case cases[] = {
      {"4,5,6", ""},
      {"4;5,6", ""},
      {"4,5,6,7", "Error loading control 1 of type order.\n\nError: Order has incorrect number of enableparams."},
      {"4,5", "Error loading control 1 of type order.\n\nError: Order has incorrect number of enableparams."},
      {"4,53,6", "Error loading control 1 of type order.\n\nError: Control attached to multiparameter 52 (mp count is 52)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enabling);
    delete window_;
    window_ = nullptr;
    const std::string xml = std::string(R"(<control type="order" target="1" items="A;B;C" size="90,30" enableparams=")") +
                            c.enabling + "\"/>";
    EXPECT_EQ(BuildError(xml), c.error);
    if (*c.error != '\0') continue;
    ASSERT_EQ(Children<YSkinnedOrderControl>().size(), 1u);
    const std::vector<YParameterInterface*>& enabling = Children<YSkinnedOrderControl>()[0]->GetEnableParameters();
    ASSERT_EQ(enabling.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(enabling[static_cast<size_t>(i)], &MP(4 + i).GetValueParameter());
  }
}

// ---- the lock ----

TEST_F(YParameterControlStepsTest, ALockTiesItsMultiParametersToTheFirstOnesFlag) {
  Build(R"(<control type="lock" target="3,4,5" pos="10,10" image="strip" count="5"/>)");
  for (int32_t k : {3, 4, 5}) EXPECT_EQ(MP(k).externalLock, &MP(3).lockEngaged) << k;
  EXPECT_EQ(MP(6).externalLock, nullptr);
  const std::vector<YSkinnedSwitch*> locks = Children<YSkinnedSwitch>();
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_EQ(locks[0]->GetFrameCount(), 2);
  auto* setting = dynamic_cast<YByteSwitchSetting*>(locks[0]->GetValueObject());
  ASSERT_NE(setting, nullptr);
  EXPECT_TRUE(setting->IsBound());
  const YPoint at = Centre(*locks[0]);
  for (int expected : {1, 0, 1}) {
    kit_.Click(at.x, at.y);
    EXPECT_EQ(MP(3).lockEngaged, expected);
  }

  struct Bad {
    const char* target;
    const char* error;
  };
  const Bad bad[] = {
      {"", "Error loading control  of type lock.\n\nError: Lock doesn't have any targets."},
      {",", "Error loading control , of type lock.\n\nError: Lock doesn't have any targets."},
      {"3,0", "Error loading control 3,0 of type lock.\n\nError: Invalid lock multiparameter number 0."},
      {"53", "Error loading control 53 of type lock.\n\nError: Invalid lock multiparameter number 53."},
  };
  for (const Bad& b : bad) {
    EXPECT_EQ(BuildError(std::string(R"(<control type="lock" image="strip" target=")") + b.target + "\"/>"), b.error);
  }
}

// ---- the meter ----

TEST_F(YParameterControlStepsTest, AMeterPanelShowsTheGraphOfItsEditorModeAndNeedsASize) {
  EXPECT_EQ(BuildError(R"(<control type="meter" target="1"/>)"),
            "Error loading control 1 of type meter.\n\nError: Could not find required attribute (size).");
  MP(2).editor.editorMode = 27;  // "Meter down"
  Build(R"(<control type="meter" target="1" pos="0,0" size="10,50" color1="FF0000FF" linesize="2"/>)"
        R"(<control type="meter" target="2" pos="20,0" size="10,50" color2="00FF00"/>)");
  const std::vector<YButtonPanel*> panels = Children<YButtonPanel>();
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0]->GetTextButton(), nullptr);
  ASSERT_EQ(panels[0]->GetGraphObjects().size(), 1u);
  EXPECT_EQ(panels[0]->GetGraphObjects()[0], &MP(1).meterGraphs[0]);
  EXPECT_EQ(panels[0]->GetLineSize(), 2);
  EXPECT_EQ(MP(1).meterGraphs[0].GetColor1(), 0xFFFF0000u);
  EXPECT_EQ(MP(1).meterGraphs[0].GetColor2(), 0xFF000000u);
  ASSERT_EQ(panels[1]->GetGraphObjects().size(), 1u);
  EXPECT_EQ(panels[1]->GetGraphObjects()[0], &MP(2).meterGraphs[1]);
  EXPECT_EQ(MP(2).meterGraphs[1].GetColor2(), 0xFF00FF00u);
  const YControlPlacement& placed = window_->GetPlacement(1);
  EXPECT_EQ(placed.control, panels[1]);
  EXPECT_EQ(placed.bottom - placed.top + 1, 50);
}

// Pictures and meter panels are no value controls: they hide and grey with their MultiParameter
// all the same, as a style switch hides another style's meter face.
TEST_F(YParameterControlStepsTest, PicturesAndMetersFollowTheirMultiParametersStates) {
  Build(R"(<control type="image" target="1" pos="0,0" image="strip"/>)"
        R"(<control type="meter" target="2" pos="30,0" size="10,50"/>)");
  YControl* picture = Children<YSkinnedImage>().at(0);
  YControl* meter = Children<YButtonPanel>().at(0);
  ASSERT_TRUE(picture->IsShown() && meter->IsShown());
  MP(1).GetVisibleParameter().SetValue(false);
  MP(1).UpdateControls();
  MP(2).GetEnabledParameter().SetValue(false);
  MP(2).UpdateControls();
  EXPECT_FALSE(picture->IsShown());
  EXPECT_TRUE(meter->IsShown());
  EXPECT_FALSE(meter->IsEnabled());
  MP(1).GetVisibleParameter().SetValue(true);
  MP(1).UpdateControls();
  EXPECT_TRUE(picture->IsShown());
}

// ---- the knob ----

TEST_F(YParameterControlStepsTest, MeterKnobsIgnoreTheMouseAndFollowersRepaintWithTheirLeader) {
  MP(1).mode = YMultiParameterMode::Meter;
  MP(4).editor.editorMode = 25;  // "Meter down horizontal"
  MP(2).info = YString("Drive.");
  MP(3).info = YString("Mix.");
  Build(R"(<control target="1" pos="0,0" image="strip"/>)"
        R"(<control target="2" pos="30,0" image="strip"/>)"
        R"(<control target="3" pos="60,0" image="strip" followprevctrl="1"/>)"
        R"(<control type="units" target="4" size="30,10" pos="0,40"/>)"
        R"(<control target="4" pos="90,0" image="strip" followprevctrl="1"/>)");
  const std::vector<YSkinnedKnob*> knobs = Children<YSkinnedKnob>();
  ASSERT_EQ(knobs.size(), 4u);
  EXPECT_TRUE(knobs[0]->HasFlag(YControlFlag::MouseTransparent));
  EXPECT_FALSE(knobs[1]->HasFlag(YControlFlag::MouseTransparent));
  EXPECT_EQ(knobs[2]->GetLinkedPrevious(), knobs[1]);
  EXPECT_EQ(knobs[1]->GetLinkedNext(), knobs[2]);
  EXPECT_FALSE(knobs[1]->GetHelpText().IsEmpty());
  EXPECT_TRUE(knobs[2]->GetHelpText().IsEmpty());
  // The units display between them breaks the chain: the last knob follows nothing.
  EXPECT_EQ(knobs[3]->GetLinkedPrevious(), nullptr);
  EXPECT_TRUE(knobs[3]->IsFillerInverted());
  EXPECT_FALSE(knobs[1]->IsFillerInverted());

  ASSERT_TRUE(knobs[2]->GetInvalidRect().IsEmpty());
  knobs[1]->InvalidateSelf();
  EXPECT_FALSE(knobs[2]->GetInvalidRect().IsEmpty());
  EXPECT_TRUE(knobs[3]->GetInvalidRect().IsEmpty());
}

TEST_F(YParameterControlStepsTest, ABuiltKnobEditsItsMultiParameterAndFollowsTheHost) {
  // MultiParameter 1 drives the host row "T0" with the default mapping (the row takes its value).
  YRangeParameterOf<>& target = target_;
  target.Register(nullptr, YString("T0"), YString(), YTinyString());
  YString prefix;
  plugin_->AddParameter(&target, prefix);
  plugin_->RebuildParameterTable();
  auto* link = new YParameterLink(plugin_);
  link->SetParameterName(YString("T0"));
  link->ResolveTarget();
  MP(1).GetLinks().Append(link);
  MP(1).AttachLinks();
  MP(1).GetStepCountParameter().GetSetting()->SetValueText(YString("200"));  // a drag step of 5 quarter pixels
  MP(1).Refresh();
  Build(R"(<control target="1" pos="10,10" image="strip"/>)");
  ASSERT_EQ(Children<YSkinnedKnob>().size(), 1u);
  YSkinnedKnob& knob = *Children<YSkinnedKnob>()[0];
  EXPECT_EQ(knob.GetAttachedParameter(), &MP(1).GetValueParameter());
  YMultiParameterValue& value = MP(1).GetValueParameter();
  const double before = value.GetNormalized();

  // Dragging upwards raises the value.
  const YPoint at = Centre(knob);
  gui_kit::YControlTestWindow::Advance(1000);
  kit_.Press(at.x, at.y);
  ASSERT_TRUE(knob.IsDragging());
  kit_.Move(at.x, at.y - 40);
  kit_.Release(at.x, at.y - 40);
  EXPECT_GT(value.GetNormalized(), before);
  EXPECT_DOUBLE_EQ(target.GetNormalized(), value.GetNormalized());
  EXPECT_DOUBLE_EQ(value.GetCurrentNormalized(), value.GetNormalized());

  kit_.Tick(2);
  ASSERT_TRUE(knob.GetInvalidRect().IsEmpty());
  // A host's automation or a modulator, from a thread of its own: the knob is touched only where
  // the deferred calls run, the GUI thread.
  std::thread([&] { value.SetCurrentNormalized(0.25); }).join();
  EXPECT_TRUE(knob.GetInvalidRect().IsEmpty());
  GetDeferredCallQueue().Flush();
  EXPECT_FALSE(knob.GetInvalidRect().IsEmpty());
}

// Sliders chain as knobs do: "followprevctrl" on the next slider, a knob between them breaks it.
TEST_F(YParameterControlStepsTest, SlidersFollowThePreviousSliderAndRepaintWithIt) {
  Build(R"(<control type="slider" target="1" pos="0,0" size="20,100"/>)"
        R"(<control type="slider" target="2" pos="30,0" size="20,100" followprevctrl="1"/>)"
        R"(<control type="slider" target="3" pos="60,0" size="20,100" followprevctrl="1"/>)"
        R"(<control target="4" pos="90,0" image="strip"/>)"
        R"(<control type="slider" target="5" pos="120,0" size="20,100" followprevctrl="1"/>)");
  const std::vector<YSkinnedSlider*> sliders = Children<YSkinnedSlider>();
  ASSERT_EQ(sliders.size(), 4u);
  EXPECT_EQ(sliders[1]->GetLinkedPrevious(), sliders[0]);
  EXPECT_EQ(sliders[2]->GetLinkedPrevious(), sliders[1]);
  EXPECT_EQ(sliders[3]->GetLinkedPrevious(), nullptr);
  kit_.Layout();
  kit_.Tick();
  sliders[0]->InvalidateSelf();
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(sliders[static_cast<size_t>(i)]->GetInvalidRect().IsEmpty()) << i;
  EXPECT_TRUE(sliders[3]->GetInvalidRect().IsEmpty());
}

}  // namespace parameter_steps_test
