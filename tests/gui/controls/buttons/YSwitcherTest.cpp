// Switchers: construction with and without arrows, the single steps of arrows and keys, the wheel's
// notch a step, the chooser and the menu by the click, and the help.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YSteppedClock.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
constexpr int32_t kUp = 38, kDown = 40, kRight = 39;

// Logs the single steps and nudges it is given.
class YLoggingSetting : public YValueSetting {
 public:
  using YValueSetting::YValueSetting;
  bool Step(int32_t n, int32_t shift) override {
    steps.push_back(n);
    EXPECT_EQ(shift, 0);
    return YValueSetting::Step(n, shift);
  }
  bool Nudge(int32_t n) override {
    nudges.push_back(n);
    return YValueSetting::Nudge(n);
  }
  std::vector<int32_t> steps, nudges;
};

YListCaptionArray ModeCaptions() {
  YListCaptionArray captions;
  for (const char* text : {"Off", "Soft", "Hard"}) captions.push_back(YListCaption::MakeText(YString(text), 24));
  return captions;
}

// A 120 x 24 switcher at (10, 10) of a shown window, bound to a logging value; Text() lies on its
// text, the arrows sit at its right end.
struct YSwitcherTest : ::testing::Test {
  YSwitcher* Make(bool withButtons, bool withValue = true) {
    switcher = new YSwitcher(&window.Root(), YString("Mode"), withValue ? &value : nullptr, false, withButtons);
    switcher->SetPosition({10, 10});
    switcher->SetSize({120, 24});
    window.Layout();
    window.Tick();
    probe = std::make_unique<YChangeProbe>(*switcher);
    return switcher;
  }
  YPoint Text() const {
    const YPoint origin = switcher->GetWindowOrigin();
    return {origin.x + 4, origin.y + 4};
  }
  static void Hold(int32_t ms) {
    for (int32_t i = 0; i < ms; ++i) {
      YControlTestWindow::Advance(1);
      YGUITimer::RunDueTimers();
    }
  }

  YControlTestWindow window{{200, 60}};
  double stored = 0.5;
  YLoggingSetting value{&stored, 0.0, 1.0};
  YSwitcher* switcher = nullptr;
  std::unique_ptr<YChangeProbe> probe;
};

TEST_F(YSwitcherTest, ItIsBuiltWithTwoFlatArrowsOnTheRight) {
  Make(true);
  EXPECT_EQ(switcher->GetControlType(), 18);
  EXPECT_TRUE(switcher->HasFlag(YControlFlag::TabStop));
  EXPECT_EQ(switcher->GetTextAlphaMetric(), 44);
  EXPECT_EQ(switcher->GetTextColorizeMetric(), 48);
  EXPECT_EQ(switcher->GetLayoutRatio().height, 0);
  EXPECT_EQ(switcher->GetResizableAxes(), 1);
  const struct {
    YRepeaterButton* button;
    const char* name;
    int32_t icon;
  } arrows[] = {{switcher->GetRightButton(), "Right", 8}, {switcher->GetLeftButton(), "Left", 9}};
  ASSERT_EQ(switcher->GetLayouts().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    YRepeaterButton* button = arrows[i].button;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetName(), YString(arrows[i].name));
    EXPECT_EQ(button->GetControlType(), 1);
    EXPECT_TRUE(button->HasFlag(YControlFlag::UseParentHelp));
    EXPECT_EQ(button->GetCaptionRef().Get().GetPictureNumber(), arrows[i].icon);
    const auto* side = dynamic_cast<const YSideLayout*>(switcher->GetLayouts()[i]);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetDirection(), YSideLayout::kRight);
    EXPECT_EQ(side->GetControls(), (std::vector<YControl*>{button}));
  }
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(switcher->GetCursorKind({2, 2}, cursor), 4);

  auto* bare = new YSwitcher(&window.Root(), YString("Bare"), nullptr, false, false);
  EXPECT_EQ(bare->GetRightButton(), nullptr);
  EXPECT_TRUE(bare->GetLayouts().empty());
  EXPECT_NE(bare->GetCursorKind({2, 2}, cursor), 4);
}

TEST_F(YSwitcherTest, TheWheelStepsANotchAnIncrement) {
  Make(true);
  const struct {
    int32_t delta;
    uint8_t mods;
    std::vector<int32_t> nudges;
  } cases[] = {{120, 0, {1}}, {360, 0, {3}}, {60, 0, {1}}, {-30, 0, {-1}}, {-240, 0, {-2}}, {0, 0, {}}, {120, kKeyModifierControl, {}}};
  for (const auto& c : cases) {
    value.nudges.clear();
    YInputEvent wheel;
    wheel.kind = YInputEvent::kWheel;
    wheel.x = Text().x;
    wheel.y = Text().y;
    wheel.wheelDelta = c.delta;
    wheel.modifiers = c.mods;
    EXPECT_EQ(switcher->HandleEvent(wheel) != 0, c.mods == 0) << c.delta;
    EXPECT_EQ(value.nudges, c.nudges) << c.delta;
  }
  EXPECT_EQ(probe->Immediate(), 5);  // one change event a step that moved the value
  // Through the window, a notch steps once.
  value.nudges.clear();
  window.Move(Text().x, Text().y);
  window.Wheel(120);
  EXPECT_EQ(value.nudges, std::vector<int32_t>{1});
}

TEST_F(YSwitcherTest, TheWheelNudgesEachValueFamilyByItsOwnRule) {
  Make(false);
  int32_t count = 10;
  YIntegerSetting<int32_t> integer(&count, 0, 100);
  switcher->SetValueObject(&integer, false);
  window.Move(Text().x, Text().y);
  window.Wheel(120);
  EXPECT_EQ(count, 11);  // |n| / 4, at least 1
  window.Wheel(8 * 120);
  EXPECT_EQ(count, 13);
  double level = 0.25;
  YValueSetting real(&level, 0.0, 1.0);
  switcher->SetValueObject(&real, false);
  const double step = (real.Nudge(1), level - 0.25);
  level = 0.25;
  window.Wheel(360);
  EXPECT_NEAR(level, 0.25 + 3 * step, 1e-12);
  switcher->SetValueObject(nullptr, false);
}

TEST_F(YSwitcherTest, UpAndDownStepOnceAndAreSwallowedLeftAndRightMoveTheFocus) {
  Make(false);
  auto* next = new YSwitcher(&window.Root(), YString("Next"), nullptr, false, false);
  next->SetPosition({10, 36});
  next->SetSize({120, 20});
  window.Layout();
  window.Tick();
  switcher->SetFocus();
  for (const int32_t key : {kUp, kUp, kDown}) {
    window.Key(key);
    window.KeyUp(key);
  }
  EXPECT_EQ(value.steps, (std::vector<int32_t>{1, 1, -1}));
  EXPECT_EQ(probe->Immediate(), 3);
  EXPECT_TRUE(switcher->IsOnFocusPath());
  window.Key(kRight);
  EXPECT_TRUE(next->IsOnFocusPath());
  // Without a value the keys and the wheel change nothing, and are still swallowed.
  YInputEvent up;
  up.kind = YInputEvent::kKeyDown;
  up.keyCode = kUp;
  EXPECT_EQ(next->HandleEvent(up), 1);
  up.kind = YInputEvent::kWheel;
  up.wheelDelta = 120;
  EXPECT_EQ(next->HandleEvent(up), 1);
  next->OnRightClick({});
}

TEST_F(YSwitcherTest, HoldingTheRightArrowStepsAtOnceThenRepeats) {
  Make(true);
  // The kit's style has no icons to size the arrows by: the press goes to the arrow itself.
  const auto send = [](YControl& arrow, int32_t kind) {
    YInputEvent event;
    event.kind = kind;
    return arrow.HandleEvent(event);
  };
  std::vector<int32_t> changedAt;
  const uint32_t start = gui_test::gNow.load();
  send(*switcher->GetRightButton(), YInputEvent::kLeftPress);
  for (int32_t ms = 0; ms <= 1000; ++ms) {
    GetDeferredCallQueue().Flush();  // the clicks' events, as the window manager's next tick runs them
    if (value.steps.size() > changedAt.size()) changedAt.push_back(static_cast<int32_t>(gui_test::gNow.load() - start));
    Hold(1);
  }
  send(*switcher->GetRightButton(), YInputEvent::kLeftRelease);
  window.Tick();
  EXPECT_EQ(changedAt, (std::vector<int32_t>{0, 500, 950}));
  EXPECT_EQ(value.steps, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(probe->Immediate(), 3);
  value.steps.clear();
  send(*switcher->GetLeftButton(), YInputEvent::kLeftPress);
  send(*switcher->GetLeftButton(), YInputEvent::kLeftRelease);
  window.Tick();
  EXPECT_EQ(value.steps, std::vector<int32_t>{-1});
}

TEST_F(YSwitcherTest, ALeftReleaseOpensTheChooserAsTheArrowsAndTheValueSay) {
  const YListCaptionArray captions = ModeCaptions();
  const struct {
    bool buttons, value, opens;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, true}};
  for (const auto& c : cases) {
    YCaptionListSetting mode(&captions, 0, 1);
    Make(c.buttons, false);
    if (c.value) switcher->SetValueObject(&mode, false);
    window.Click(Text().x, Text().y);
    EXPECT_EQ(switcher->GetValueChooserMenu() != nullptr, c.opens) << c.buttons << c.value;
    switcher->SetValueChooserMenu(nullptr);
    switcher->SetValueObject(nullptr, false);
    delete switcher;
    window.Tick();
  }
}

TEST(YSwitcherMenuTest, ARightReleaseResetsWithCtrlAndOpensTheMenuWithout) {
  gui_test::YControlWorld world;
  auto window = std::make_unique<YControl>(&world.Root(), YString("Editor"));
  window->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
  double level = 0.5;
  YValueSetting value(&level, 0.0, 1.0);
  auto* switcher = new YSwitcher(window.get(), YString("Mode"), &value, false, false);
  switcher->SetSize({100, 20});
  window->RecalculateWindowLayout();
  int32_t menus = 0;
  world.system.onModalLoop = [&menus](YControl&) { ++menus; };
  value.Step(3, 0);
  const double moved = level;
  YInputEvent event;
  event.kind = YInputEvent::kRightRelease;
  event.x = 5;
  event.y = 5;
  EXPECT_EQ(switcher->HandleEvent(event), 1);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(level, moved);
  event.modifiers = kKeyModifierControl;
  EXPECT_EQ(switcher->HandleEvent(event), 1);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(level, 0.5);
}

TEST_F(YSwitcherTest, HelpNamesTheSwitcherAndItsGestures) {
  Make(true);
  YXMLItem item(YString("help"));
  switcher->GetHelp(item);
  EXPECT_EQ(item.GetAttributeText(YHashedName(YString("controlname")), YString()), YString("Switcher"));
  EXPECT_EQ(item.GetAttributeText(YHashedName(YString("control")), YString()),
            YString("Switcher is an alternative to a tracker or knob control, but it has a limited set of values."));
  std::vector<std::string> lines;
  for (YXMLItem* line = item.GetFirstSubitem(); line != nullptr; line = line->GetNext())
    lines.push_back(line->GetValue().ToString().ToUTF8());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("<control>Left mouse button</control> shows a menu with list of all possible values.", 0), 0u);
  EXPECT_EQ(lines[2],
            "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in the control and "
            "<control>mouse-wheel</control> increase or decrease the value.");
}

}  // namespace
