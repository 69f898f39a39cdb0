// The builder's keyword step: a "presets" element makes the group's presets button; keywords
// without a step of their own make nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "plugin/presets/YPresetButton.h"

// Named: the builder tests share the unity batch.
namespace keyword_steps_test {

class YKeywordStepsTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YKeywordStepsTest() : YPluginGUIBuilderTestBase({400, 300}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    builder_test_support::AddStripImage(*plugin_, "plugin", 400, 300, 1, 0xFF0000FFu, 0xFF0000FFu);
  }
};

TEST_F(YKeywordStepsTest, PresetsElementsMakeTheGroupsPresetsButton) {
  const std::string error = builder_test_support::ErrorOf([&] {
    BuildLayout(R"(<Layout><control target="presets" size="120,20" pos="10,10"/>)"
                R"(<control target="Presets" presetid="Bus" size="80,20" pos="10,40"/>)"
                R"(<control target="presetprev" size="20,20" pos="140,10"/></Layout>)");
  });
  ASSERT_EQ(error, "");
  const std::vector<YPresetButton*> buttons = Children<YPresetButton>();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->GetGroupId().ToUTF8(), "");
  EXPECT_EQ(buttons[1]->GetGroupId().ToUTF8(), "Bus");
  EXPECT_EQ(buttons[0]->GetName().ToUTF8(), "presets");
  EXPECT_EQ(buttons[0]->GetSize(), (YSize{120, 20}));
  EXPECT_EQ(window_->GetPlacementCount(), 2);  // "presetprev" has no step here
}

}  // namespace keyword_steps_test
