// Buttons and their caption: the click and the second click, the switch, the caption change.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/system/YPrompts.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/YPanel.h"

namespace {

using gui_test::YControlWorld;

class YClickProbe : public YEventReceiver {
 public:
  ~YClickProbe() override { DisconnectAll(); }
  void OnClick(const YControlArgs& args) { clicks.push_back(args.control); }
  void OnSecond(const YControlArgs& args) { seconds.push_back(args.control); }
  std::vector<YControl*> clicks;
  std::vector<YControl*> seconds;
};

TEST(YButtonTest, ClickRunsTheClickOrWithModifiersTheSecondEvent) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("Close"), YCaptionRef::FromIcon(26, 0));
  EXPECT_EQ(button->GetModalValue(), 0);
  EXPECT_EQ(button->GetCaptionRef().Get().GetPictureNumber(), 26);
  YClickProbe probe;
  button->ButtonClicked.AddCallback(&probe, &YClickProbe::OnClick);
  button->Click(0);
  button->Click(kKeyModifierControl);  // no second callback: the plain click runs
  EXPECT_EQ(probe.clicks.size(), 2u);
  button->SecondClicked.AddCallback(&probe, &YClickProbe::OnSecond);
  button->Click(kKeyModifierShift);
  EXPECT_EQ(probe.clicks.size(), 2u);
  EXPECT_EQ(probe.seconds, std::vector<YControl*>{button});
}

TEST(YButtonTest, ReleaseClicksOnlyOverTheButton) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("B"), YCaptionRef(YString("B"), 0));
  button->ApplySizePolicy({10, 10, 29, 19});
  YClickProbe probe;
  button->ButtonClicked.AddCallback(&probe, &YClickProbe::OnClick);
  YInputEvent release;
  release.kind = YInputEvent::kLeftRelease;
  release.x = 50;
  release.y = 12;
  EXPECT_EQ(button->HandleEvent(release), 0);
  release.x = 12;
  EXPECT_EQ(button->HandleEvent(release), 1);
  EXPECT_EQ(probe.clicks.size(), 1u);
}

TEST(YButtonTest, SwitchShowsItsSwitchedCaption) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("Maximize"), YCaptionRef::FromIcon(33, 0));
  const YCaptionRef restore = YCaptionRef::FromIcon(34, 0);
  button->SetSwitchedCaption(restore);
  EXPECT_EQ(button->GetShownCaption().Get().GetPictureNumber(), 33);
  button->SetSwitched(true);
  EXPECT_TRUE(button->IsSwitched());
  EXPECT_EQ(button->GetShownCaption().Get().GetPictureNumber(), 34);
}

TEST(YButtonTest, SetCaptionSharesTheHandleAndNotifies) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("B"), YCaptionRef());
  YClickProbe probe;
  button->CaptionChanged.AddCallback(&probe, &YClickProbe::OnClick);
  const YCaptionRef shared(YString("Shared"), 0);
  button->SetCaption(shared);
  EXPECT_EQ(shared.UseCount(), 2);
  EXPECT_EQ(probe.clicks.size(), 1u);
  button->MakeCaptionPrivate().SetText(YString("Own"));
  EXPECT_EQ(shared.UseCount(), 1);
  EXPECT_EQ(shared.GetText(), YString("Shared"));
  EXPECT_EQ(button->GetCaptionRef().GetText(), YString("Own"));
}

TEST(YButtonTest, DefaultSizeIsTheNaturalSize) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  EXPECT_FALSE(window->IsFramed());
  auto* button = new YButton(window.get(), YString("B"), YCaptionRef());
  button->SetFlag(YControlFlag::AutoMinimumWidth, true);
  button->SetFlag(YControlFlag::AutoMinimumHeight, true);
  button->SetDefaultSize({18, 14});
  button->UpdateLayoutTreePass();
  EXPECT_EQ(button->GetMinimumSize(), (YSize{18, 14}));
}

}  // namespace
