// The enable switch of a caption bar: what each mode does to the control it governs, from the
// start and on every click, and how it sits on the bar.
#include <gtest/gtest.h>

#include "gui/controls/base/YBoolRef.h"
#include "gui/controls/base/YControl.h"
#include "gui/editors/YEnableBarButton.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

// Checks a bar switch that writes a bool and passes its state on to a governed control. The mode
// decides which flag of that control follows: its own Enabled flag, or the one for its children.
// Each test binds a local bool, builds the switch and sends clicks through the root's bar handler,
// the route a real click takes.
class YEnableBarButtonTest : public ::testing::Test {
 protected:
  gui_kit::YControlTestWindow window{{200, 100}};
  YControl* panel = new YControl(&window.Root(), YString("Panel"));
  YControl* child = new YControl(panel, YString("Child"));
};

TEST_F(YEnableBarButtonTest, ModeZeroEnablesTheControlFromTheStart) {
  bool on = false;
  YEnableBarButton enable(YBoolRef::Bind(on), panel, YEnableBarButton::kModeEnable, YCaptionRef(YString("Enable"), 24));
  EXPECT_EQ(enable.GetName().ToUTF8(), "Enable");
  EXPECT_TRUE(enable.IsToggle());
  EXPECT_EQ(enable.GetOrder(), 10);
  EXPECT_EQ(enable.GetCaptionOpacity(), 255);
  EXPECT_FALSE(panel->HasFlag(YControlFlag::Enabled)) << "applied at construction";
  // This mode moves the Enabled flag alone; the flag for the children stays set even while the
  // panel is off.
  EXPECT_TRUE(panel->HasFlag(YControlFlag::ChildrenEnabled));

  window.Root().OnBarCheckButton(enable, true);  // what a click on the bar does
  EXPECT_TRUE(on);
  EXPECT_TRUE(panel->HasFlag(YControlFlag::Enabled));
  window.Root().OnBarCheckButton(enable, false);
  EXPECT_FALSE(panel->HasFlag(YControlFlag::Enabled));
}

TEST_F(YEnableBarButtonTest, OtherModesSwitchTheSubControlsAndLeaveTheControlEnabled) {
  bool on = false;
  YEnableBarButton enable(YBoolRef::Bind(on), panel, YEnableBarButton::kModeSubControls, YCaptionRef());
  EXPECT_TRUE(panel->HasFlag(YControlFlag::Enabled));
  EXPECT_FALSE(panel->HasFlag(YControlFlag::ChildrenEnabled));
  // The child's own flag is not touched. IsEnabled also takes the parent's ChildrenEnabled into
  // account and so reports false.
  EXPECT_FALSE(child->IsEnabled());
  window.Root().OnBarCheckButton(enable, true);
  EXPECT_TRUE(panel->HasFlag(YControlFlag::ChildrenEnabled));
  EXPECT_TRUE(child->IsEnabled());
  EXPECT_TRUE(panel->HasFlag(YControlFlag::Enabled));
}

TEST_F(YEnableBarButtonTest, WithoutAGovernedControlItOnlyToggles) {
  bool on = true;
  // A null control is allowed: the bool is still written and the panel, governed by nobody, keeps
  // its state.
  YEnableBarButton enable(YBoolRef::Bind(on), nullptr, 0, YCaptionRef());
  window.Root().OnBarCheckButton(enable, false);
  EXPECT_FALSE(on);
  EXPECT_TRUE(panel->HasFlag(YControlFlag::Enabled));
}

}  // namespace
