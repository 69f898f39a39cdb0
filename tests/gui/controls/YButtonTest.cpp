// Buttons and their caption: the click and the second click, the switch, the caption change.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/YPanel.h"

namespace {

using gui_test::YControlWorld;

// Records the sender of each event in arrival order, so a test can check both how often and for
// which control an event ran.
class YClickProbe : public YEventReceiver {
 public:
  // Runs before the vectors are destroyed, so no callback can reach them afterwards. In the tests
  // the probe is declared after the window and therefore dies first, while the button's events
  // still exist.
  ~YClickProbe() override { DisconnectAll(); }
  void OnClick(const YControlClickArgs& args) { clicks.push_back(args.control); }
  void OnSecond(const YControlArgs& args) { seconds.push_back(args.control); }
  // Caption changes go into clicks as well; the caption test connects no click callback, so the
  // two cannot mix there.
  void OnCaption(const YControlArgs& args) { clicks.push_back(args.control); }
  std::vector<YControl*> clicks;
  std::vector<YControl*> seconds;
};

TEST(YButtonTest, ClickRunsTheClickOrWithModifiersTheSecondEvent) {
  YControlWorld world;
  // Declared after world and so destroyed before it, while the root control that is its parent
  // still exists.
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("Close"), YCaptionRef::FromIcon(26, 0));
  EXPECT_EQ(button->GetModalValue(), 0);
  EXPECT_EQ(button->GetCaptionRef().Get().GetPictureNumber(), 26);
  YClickProbe probe;
  button->ButtonClicked.AddCallback(&probe, &YClickProbe::OnClick);
  button->ClickWithModifiers(0);
  button->ClickWithModifiers(kKeyModifierControl);  // no second callback: the plain click runs
  // Clicks are counted only after the deferred calls have run; counting earlier could miss
  // callbacks that are still queued.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.clicks.size(), 2u);
  button->SecondClicked.AddCallback(&probe, &YClickProbe::OnSecond);
  button->ClickWithModifiers(kKeyModifierShift);
  GetDeferredCallQueue().Flush();
  // Still 2: once the second event has a callback, a click with a modifier runs it instead of the
  // plain click and not in addition to it.
  EXPECT_EQ(probe.clicks.size(), 2u);
  EXPECT_EQ(probe.seconds, std::vector<YControl*>{button});
}

TEST(YButtonTest, ReleaseClicksOnlyOverTheButton) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("B"), YCaptionRef(YString("B"), 0));
  // The button covers x from 10 to 29 and y from 10 to 19, so the press at (12, 12) is inside and
  // the later release at x = 50 is outside.
  button->ApplySizePolicy({10, 10, 29, 19});
  YClickProbe probe;
  button->ButtonClicked.AddCallback(&probe, &YClickProbe::OnClick);
  YInputEvent press;
  press.kind = YInputEvent::kLeftPress;
  press.x = 12;
  press.y = 12;
  // A copy of the press, so y stays 12 and just the kind and x differ.
  YInputEvent release = press;
  release.kind = YInputEvent::kLeftRelease;
  release.x = 50;
  // Pressed, then released off the button: swallowed, no click.
  EXPECT_EQ(button->HandleEvent(press), 1);
  // The result 1 shows that the event counts as handled, although it leads to no click.
  EXPECT_EQ(button->HandleEvent(release), 1);
  release.x = 12;
  // A release without a press on the button clicks nothing either.
  EXPECT_EQ(button->HandleEvent(release), 1);
  GetDeferredCallQueue().Flush();
  // One flush covers both attempts above; a click wrongly queued by either would appear here.
  EXPECT_TRUE(probe.clicks.empty());
  EXPECT_EQ(button->HandleEvent(press), 1);
  EXPECT_EQ(button->HandleEvent(release), 1);
  GetDeferredCallQueue().Flush();
  // Press and release both inside give exactly one click, which also shows that the failed
  // attempts left no stuck state behind.
  EXPECT_EQ(probe.clicks.size(), 1u);
}

TEST(YButtonTest, SwitchShowsItsSwitchedCaption) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("Maximize"), YCaptionRef::FromIcon(33, 0));
  const YCaptionRef restore = YCaptionRef::FromIcon(34, 0);
  button->SetSwitchedCaption(restore);
  // Setting a switched caption does not change what is shown; picture 33 stays until the button is
  // switched.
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
  button->CaptionChanged.AddCallback(&probe, &YClickProbe::OnCaption);
  // A button centres its captions: one centred already is shown as it is, shared.
  YCaptionRef shared(YString("Shared"), 0);
  // Has to precede SetCaption: a caption that still needed centring could not be shown unchanged,
  // and the use count below would not be 2.
  shared.Edit().SetBoxAlignment(kCaptionBoxCenter);
  button->SetCaption(shared);
  // The local handle and the button's handle refer to one caption.
  EXPECT_EQ(shared.UseCount(), 2);
  // Counted without a flush of the deferred calls, so the notification must have run before
  // SetCaption returned.
  EXPECT_EQ(probe.clicks.size(), 1u);
  button->MakeCaptionPrivate().SetText(YString("Own"));
  // Making the caption private gave the button its own copy, so the local handle is alone again
  // and keeps its text "Shared".
  EXPECT_EQ(shared.UseCount(), 1);
  EXPECT_EQ(shared.GetText(), YString("Shared"));
  EXPECT_EQ(button->GetCaptionRef().GetText(), YString("Own"));
}

TEST(YButtonTest, DefaultSizeIsTheNaturalSize) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  EXPECT_FALSE(window->IsFramed());
  auto* button = new YButton(window.get(), YString("B"), YCaptionRef());
  // With the two flags the minimum size follows the natural size, and the default size of 18 x 14
  // has to come through unchanged.
  button->SetFlag(YControlFlag::AutoMinimumWidth, true);
  button->SetFlag(YControlFlag::AutoMinimumHeight, true);
  button->SetDefaultSize({18, 14});
  // The minimum size is read only after this layout pass.
  button->UpdateLayoutTreePass();
  EXPECT_EQ(button->GetMinimumSize(), (YSize{18, 14}));
}

}  // namespace
