// The builder's keyword step: a "presets" element makes the preset box, every other keyword a
// skinned switch connected to its command; an embedded window makes none of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "core/containers/YTaggedEntries.h"
#include "editor/builder/YSkinnedPresetSelector.h"
#include "editor/window/YPluginWindow.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "plugin/core/YSettingsBlock.h"
#include "plugin/presets/YPresetButton.h"

// Named: the builder tests share the unity batch.
namespace keyword_steps_test {

// Layouts here name no background, so the build looks for the image "plugin", and without it fails
// with "Main image is not available." SetUp therefore registers a one-frame 400 x 300 image, after
// the base SetUp because it needs plugin_.
class YKeywordStepsTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YKeywordStepsTest() : YPluginGUIBuilderTestBase({400, 300}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    builder_test_support::AddStripImage(*plugin_, "plugin", 400, 300, 1, 0xFF0000FFu, 0xFF0000FFu);
  }
};

TEST_F(YKeywordStepsTest, PresetsElementsMakeTheGroupsPresetsButton) {
  // ErrorOf turns a thrown build error into its text, so a failing build shows its message in the
  // assertion instead of ending the test with an exception.
  const std::string error = builder_test_support::ErrorOf([&] {
    BuildLayout(R"(<Layout><control target="presets" size="120,20" pos="10,10"/>)"
                R"(<control target="Presets" presetid="Bus" size="80,20" pos="10,40"/>)"
                R"(<control target="presetprev" size="20,20" pos="140,10"/></Layout>)");
  });
  ASSERT_EQ(error, "");
  const std::vector<YPresetButton*> buttons = Children<YPresetButton>();
  // "presets" and "Presets" both count, so the keyword matches without regard to case.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->GetGroupId().ToUTF8(), "");
  // The group id is the presetid text as written. This test adds no "Bus" group, yet the element
  // builds, whereas a preset step with an unknown group throws.
  EXPECT_EQ(buttons[1]->GetGroupId().ToUTF8(), "Bus");
  EXPECT_EQ(buttons[0]->GetName().ToUTF8(), "presets");
  EXPECT_EQ(buttons[0]->GetSize(), (YSize{120, 20}));
  EXPECT_EQ(Children<YSkinnedPresetSelector>().size(), 2u);
  EXPECT_EQ(window_->GetPlacementCount(), 3);  // "presetprev" is a button of its own
}

TEST_F(YKeywordStepsTest, KeywordsConnectTheirButtons) {
  // The added group is what presetid="bus" below has to find, in spite of the different case. The
  // two per-group lists are extended by one entry along with it.
  plugin_->GetSettingsBlock()->AddPresetGroup(YString("Bus"));
  plugin_->GetSettingsBlock()->GroupMultiParameters.emplace_back();
  plugin_->GetSettingsBlock()->GroupModules.emplace_back();
  const std::string error = builder_test_support::ErrorOf([&] {
    BuildLayout(R"(<Layout><control target="A" pos="0,0" size="10,10"/><control target="b" pos="10,0" size="10,10"/>)"
                R"(<control target="copyab" pos="20,0" size="10,10"/><control target="menu" pos="30,0" size="10,10"/>)"
                R"(<control target="presetnext" presetid="bus" pos="40,0" size="10,10"/>)"
                R"(<control target="bypass" pos="50,0" size="10,10"/><control type="knob" target="Fancy" pos="60,0" size="12,8"/>)"
                R"(</Layout>)");
  });
  ASSERT_EQ(error, "");
  const std::vector<YSkinnedSwitch*> buttons = Children<YSkinnedSwitch>();
  // Children come in document order, so the indices below are 0 A, 1 b, 2 copyab, 3 menu, 4
  // presetnext, 5 bypass, 6 Fancy.
  ASSERT_EQ(buttons.size(), 7u);
  YSettingsBlock& block = *plugin_->GetSettingsBlock();
  EXPECT_EQ(buttons[0]->GetValueObject(), &block.CompareSwitchA);
  EXPECT_EQ(buttons[1]->GetValueObject(), &block.CompareSwitchB);
  for (int32_t i : {0, 1, 2, 3, 4}) EXPECT_EQ(buttons[static_cast<size_t>(i)]->Clicked.GetCallbackCount(), 1) << i;
  // Copying is a pure action: the switch has a click callback but no value to edit.
  EXPECT_EQ(buttons[2]->GetValueObject(), nullptr);
  // A preset step carries its group's index as tagged value 0, and "Bus" has index 1.
  const auto* group = dynamic_cast<const YTaggedNumber*>(buttons[4]->GetTaggedValue(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetValue(), 1);
  // The bypass switch edits the bypass value and shows the parameter's states while it lives.
  YSkinnedSwitch& bypass = *buttons[5];
  ASSERT_NE(bypass.GetValueObject(), nullptr);
  EXPECT_EQ(plugin_->GetBypassParameter().GetControl(), static_cast<YParameterControlBase*>(&bypass));
  EXPECT_GE(bypass.Changed.GetCallbackCount(), 1);  // the host hears of it
  // Writing through the switch's value object must reach the plug-in's bypass parameter itself,
  // not a copy.
  bypass.GetValueObject()->SetNormalized(1.0);
  EXPECT_TRUE(plugin_->GetBypassParameter().GetValue());
  // An unlisted keyword: a placed button without an action.
  YSkinnedSwitch& fancy = *buttons[6];
  EXPECT_EQ(fancy.GetName().ToUTF8(), "Fancy");
  EXPECT_EQ(fancy.GetValueObject(), nullptr);
  EXPECT_EQ(fancy.Clicked.GetCallbackCount(), 0);
  EXPECT_EQ(fancy.Changed.GetCallbackCount(), 0);
  // No element has a sortindex, so placements keep document order and the seventh element is
  // placement 6.
  const YControlPlacement& placed = window_->GetPlacement(6);
  EXPECT_EQ(placed.control, &fancy);
  // Right and bottom are inclusive: 60 + 12 - 1 = 71 and 0 + 8 - 1 = 7.
  EXPECT_EQ((YRect{placed.left, placed.top, placed.right, placed.bottom}), (YRect{60, 0, 71, 7}));
  // Deleting the window destroys its switches, and the bypass parameter must then drop its pointer
  // to the control or it would dangle. Clearing window_ keeps the fixture from holding a deleted
  // window.
  delete window_;
  window_ = nullptr;
  EXPECT_EQ(plugin_->GetBypassParameter().GetControl(), nullptr);
}

TEST_F(YKeywordStepsTest, TheOversamplingButtonShowsTheExponent) {
  // Five frames of 20 x 20, one for each exponent from 0 to 4.
  builder_test_support::AddStripImage(*plugin_, "os", 20, 100, 5, 0xFF00FF00u, 0xFFFF0000u);
  YSettingsBlock& block = *plugin_->GetSettingsBlock();
  block.Oversampling.SetRange(0, 4);
  block.Oversampling.SetValue(2);
  BuildLayout(R"(<Layout><control type="switch" target="oversampling" image="os" count="5" pos="5,5"/></Layout>)");
  const std::vector<YSkinnedSwitch*> buttons = Children<YSkinnedSwitch>();
  ASSERT_EQ(buttons.size(), 1u);
  YSkinnedSwitch& button = *buttons[0];
  EXPECT_EQ(button.GetValueObject(), &block.Oversampling);
  EXPECT_EQ(button.GetFrameCount(), 5);
  EXPECT_EQ(button.Changed.GetCallbackCount(), 1);
  // Exponent 2 in the range 0 to 4 is 2 / 4 = 0.5.
  EXPECT_DOUBLE_EQ(button.GetValueObject()->GetNormalized(), 0.5);
  // Set on the block directly: the button reads the same object, so it reports 4 / 4 = 1.0 without
  // a rebuild.
  block.Oversampling.SetValue(4);
  EXPECT_DOUBLE_EQ(button.GetValueObject()->GetNormalized(), 1.0);
  delete window_;
  window_ = nullptr;
  EXPECT_EQ(block.Oversampling.GetValue(), 4);  // bound, not owned
}

TEST_F(YKeywordStepsTest, APresetStepWithAnUnknownGroupFailsTheBuild) {
  const std::string error = builder_test_support::ErrorOf([&] {
    BuildLayout(R"(<Layout><control target="presetprev" presetid="Nowhere" pos="0,0" size="10,10"/></Layout>)");
  });
  // The wrapper quotes the target and type attributes as given; the element has no type, hence the
  // gap before the full stop.
  EXPECT_EQ(error, "Error loading control presetprev of type .\n\nError: Unknown preset ID.");
}

TEST_F(YKeywordStepsTest, AnEmbeddedWindowMakesNoCommandButtons) {
  // One command, one preset box and one unlisted keyword; the final argument, true, builds the
  // window as embedded.
  BuildLayout(R"(<Layout><control target="menu" pos="0,0" size="10,10"/><control target="presets" pos="0,20" size="10,10"/>)"
              R"(<control target="Fancy" pos="0,40" size="10,10"/></Layout>)",
              true);
  EXPECT_TRUE(Children<YSkinnedSwitch>().empty());
  EXPECT_TRUE(Children<YPresetButton>().empty());
  // Skipped elements leave no empty placement behind either.
  EXPECT_EQ(window_->GetPlacementCount(), 0);
}

}  // namespace keyword_steps_test
