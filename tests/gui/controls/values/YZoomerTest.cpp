// The zoom bar: its parts, the clamps and the scroll bar's units, zooming with and without the lock
// and the delegation, the buttons through the kit's window, scroll steps, the description, the
// saved state (damaged values included), the help and its picture.
#include "gui/controls/values/YZoomer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;

struct YZoomListener : YEventReceiver {
  ~YZoomListener() override { DisconnectAll(); }
  void OnIn(const YControlArgs& args) {
    ins.push_back(args.control);
    if (bar != nullptr) bar->PageLink().Set(bar->GetPage() / 2);  // the owner's own zoom step
  }
  void OnOut(const YControlArgs& args) { outs.push_back(args.control); }
  YZoomer* bar = nullptr;
  std::vector<YControl*> ins;
  std::vector<YControl*> outs;
};

// The kit's look with 10 x 10 icons: a plus, a minus, a frame for zoom default and a padlock.
class YZoomIconStyle : public gui_kit::YKitStyle {
 public:
  YZoomIconStyle() {
    for (YAlphaMask* mask : {&plus_, &minus_, &frame_, &lock_}) mask->Create(YSize{10, 10});
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const int32_t i = y * 10 + x;
        minus_.Mask()[i] = (y == 4 || y == 5) && x >= 1 && x <= 8 ? 255 : 0;
        plus_.Mask()[i] = minus_.Mask()[i] != 0 || ((x == 4 || x == 5) && y >= 1 && y <= 8) ? 255 : 0;
        frame_.Mask()[i] = x == 1 || x == 8 || y == 1 || y == 8 ? 255 : 0;
        lock_.Mask()[i] = (y >= 5 && y <= 9 && x >= 1 && x <= 8) || (y >= 1 && y < 5 && (x == 2 || x == 7)) || (y == 1 && x > 2 && x < 7)
                              ? 255
                              : 0;
      }
  }
  const YAlphaMask* GetStandardIcon(int32_t number) override {
    switch (number) {
      case YZoomer::kZoomInIcon: return &plus_;
      case YZoomer::kZoomOutIcon: return &minus_;
      case YZoomer::kLockIcon: return &lock_;
      default: return &frame_;
    }
  }
  // Captions draw their pictures in colour 0: the text colour here, but for the scroll bar's track.
  YColor GetColor(int32_t number, const YControl* control, uint8_t state) override {
    const bool track = control != nullptr && control->GetControlType() == YScrollBar::kHorizontalType;
    return number == 0 && !track ? kColorText : YKitStyle::GetColor(number, control, state);
  }

 private:
  YAlphaMask plus_, minus_, frame_, lock_;
};

// A horizontal bar with all four buttons over 0 .. 1, minimum page 0.1, 200 x 16 at (10, 10).
class YZoomerTest : public ::testing::Test {
 protected:
  YZoomer& Make(double minimum = 0.0, double maximum = 1.0, double minimumPage = 0.1) {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    window.Root().SetStyle(&style);
    bar = new YZoomer(&window.Root(), YString("Zoomer"), YZoomer::kHorizontal, minimum, maximum, YZoomer::kAllButtons,
                      minimumPage);
    bar->SetPosition({10, 10});
    bar->SetSize({200, 16});
    bar->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    return *bar;
  }
  void ClickButton(YButton* button) {
    const YPoint o = button->GetWindowOrigin();
    window.Click(o.x + button->GetSize().width / 2, o.y + button->GetSize().height / 2);
    window.Tick();
  }
  double ThumbShare() const {
    return static_cast<double>(bar->GetScrollBar()->GetScrollPosition()) / (YZoomer::kScrollUnits + 1.0);
  }

  YZoomIconStyle style;  // outlives the window
  YControlTestWindow window{{240, 40}};
  YZoomer* bar = nullptr;
};

TEST_F(YZoomerTest, BuildsTheBarAndTheButtonsWithTheDefaultAtTheFarEnd) {
  YZoomer& z = Make();
  EXPECT_EQ(z.GetControlType(), YZoomer::kControlType);
  ASSERT_NE(z.GetScrollBar(), nullptr);
  EXPECT_EQ(z.GetScrollBar()->GetName().ToUTF8(), "ScrollBar");
  EXPECT_EQ(z.GetClientControl(), z.GetScrollBar());
  EXPECT_TRUE(z.GetScrollBar()->IsHorizontal());
  EXPECT_EQ(z.GetScrollBar()->GetMaximum(), YZoomer::kScrollUnits);
  const struct {
    YButton* button;
    const char* name;
    int32_t icon;
  } buttons[] = {{z.GetZoomDefaultButton(), "ZoomDefault", YZoomer::kZoomDefaultIcon},
                 {z.GetZoomOutButton(), "ZoomOut", YZoomer::kZoomOutIcon},
                 {z.GetZoomInButton(), "ZoomIn", YZoomer::kZoomInIcon},
                 {z.GetZoomLockButton(), "ZoomLock", YZoomer::kLockIcon}};
  int32_t right = 10 + 200;
  for (const auto& b : buttons) {
    ASSERT_NE(b.button, nullptr) << b.name;
    EXPECT_EQ(b.button->GetName().ToUTF8(), b.name);
    EXPECT_EQ(b.button->GetCaptionRef().Get().GetPictureNumber(), b.icon);
    EXPECT_EQ(b.button->GetControlType(), YButton::kFlatControlType);
    // Created in this order, each in a right strip of its own: each left of the one before.
    EXPECT_LT(b.button->GetWindowOrigin().x, right) << b.name;
    right = b.button->GetWindowOrigin().x;
  }
  EXPECT_GT(right, z.GetScrollBar()->GetWindowOrigin().x);
  EXPECT_EQ(z.GetZoomLockButton()->GetAlternateCaption().Get().GetColorIndex(), 2);
  EXPECT_TRUE(z.GetZoomLockButton()->IsSwitchable());
  YZoomer bare(&window.Root(), YString("Bare"), 2, 0.0, 1.0, 0, 0.1);
  EXPECT_FALSE(bare.IsHorizontal());
  EXPECT_EQ(bare.GetZoomInButton(), nullptr);
  EXPECT_EQ(bare.GetZoomLockButton(), nullptr);
}

// A parent's DestroyChildren destroys a zoomer's buttons before the zoomer itself: its teardown
// must not reach the lock button any more (under ASan: no use after free).
TEST_F(YZoomerTest, AParentDestroyingItsChildrenTakesTheZoomerWithItsButtons) {
  auto* parent = new YControl(&window.Root(), YString("Parent"));
  auto* zoomer = new YZoomer(parent, YString("Zoomer"), YZoomer::kHorizontal, 0.0, 1.0, YZoomer::kAllButtons, 0.1);
  ASSERT_NE(zoomer->GetZoomLockButton(), nullptr);
  parent->DestroyChildren(0);
  EXPECT_TRUE(parent->GetChildren().empty());
  window.Root().DestroyChildren(0);
}

TEST_F(YZoomerTest, TheWholeRangeDisablesTheBarAndZoomingOutZoomInStopsAtTheMinimumPage) {
  YZoomer& z = Make();
  EXPECT_DOUBLE_EQ(z.GetPage(), 1.0);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 0.0);
  EXPECT_FALSE(z.GetScrollBar()->IsEnabled());
  EXPECT_FALSE(z.GetZoomOutButton()->IsEnabled());
  EXPECT_FALSE(z.GetZoomDefaultButton()->IsEnabled());
  EXPECT_TRUE(z.GetZoomInButton()->IsEnabled());
  int32_t steps = 0;
  while (z.GetZoomInButton()->IsEnabled() && steps < 100) {
    z.ZoomIn(false, false);
    ++steps;
  }
  EXPECT_EQ(steps, 11);  // 0.8^11 is below 0.1: the last step is cut to the minimum page
  EXPECT_DOUBLE_EQ(z.GetPage(), 0.1);
  EXPECT_TRUE(z.GetScrollBar()->IsEnabled());
  EXPECT_TRUE(z.GetZoomOutButton()->IsEnabled());
  // With hide-when-idle the bar is hidden instead.
  z.GetScrollBar()->SetFlags(YScrollBar::kHideWhenIdle);
  z.SetRange(0.0, 1.0, 0.0, 1.0, false);
  EXPECT_FALSE(z.GetScrollBar()->IsVisible());
}

TEST_F(YZoomerTest, ZoomingInAndOutKeepsThePageCentre) {
  YZoomer& z = Make();
  z.ZoomIn(false, false);
  EXPECT_NEAR(z.GetPage(), 0.8, 1e-12);
  EXPECT_NEAR(z.GetPosition(), 0.1, 1e-12);
  z.ZoomOut(false, false);
  EXPECT_NEAR(z.GetPage(), 1.0, 1e-12);
  EXPECT_NEAR(z.GetPosition(), 0.0, 1e-12);
  z.SetRange(0.0, 100.0, 40.0, 20.0, false);
  z.ZoomInAt(40.0, false, false);  // the point under the pointer stays
  EXPECT_NEAR(z.GetPosition(), 40.0, 1e-12);
  EXPECT_NEAR(z.GetPage(), 16.0, 1e-12);
  z.ZoomOutAt(56.0, false, false);
  EXPECT_NEAR(z.GetPage(), 20.0, 1e-12);
  EXPECT_NEAR(z.GetPosition(), 36.0, 1e-12);
}

TEST_F(YZoomerTest, TheClampsPullThePageBackIntoTheRange) {
  YZoomer& z = Make(0.0, 10.0, 1.0);
  const struct {
    double position, page;
    double wantPosition, wantPage;
  } cases[] = {{9.0, 4.0, 6.0, 4.0},     // past maximum - page: the page ends at the maximum
               {9.5, 0.2, 9.0, 1.0},     // below the minimum page: raised, then pulled back
               {-3.0, 30.0, 0.0, 10.0},  // more than the range: the whole range
               {2.0, 3.0, 2.0, 3.0}};
  for (const auto& c : cases) {
    z.SetRange(0.0, 10.0, c.position, c.page, false);
    EXPECT_DOUBLE_EQ(z.GetPosition(), c.wantPosition) << c.position << ", " << c.page;
    EXPECT_DOUBLE_EQ(z.GetPage(), c.wantPage) << c.position << ", " << c.page;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  z.SetRange(nan, 10.0, 1.0, 1.0, false);  // refused
  EXPECT_DOUBLE_EQ(z.GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 2.0);
}

TEST_F(YZoomerTest, TheThumbSitsWhereThePositionLiesAndMovingItGivesThePositionBack) {
  YZoomer& z = Make(10.0, 110.0, 1.0);
  z.SetRange(10.0, 110.0, 50.0, 20.0, false);
  EXPECT_NEAR(ThumbShare(), 0.4, 1e-8);
  EXPECT_EQ(z.GetScrollBar()->GetPage(), 214748365);  // a fifth of the units, rounded
  YChangeProbe changes(z);
  YScrollBar& scroll = *z.GetScrollBar();
  scroll.SetPosition(scroll.GetScrollPosition(), true);  // no move: nothing
  EXPECT_EQ(changes.Immediate(), 0);
  scroll.SetPosition(static_cast<int32_t>(0.7 * YZoomer::kScrollUnits), true);  // as a drag does
  EXPECT_EQ(changes.Immediate(), 1);
  EXPECT_NEAR(z.GetPosition(), 80.0, 1e-6);
  // Dragged by the pointer: the kit's bar has no arrows, its 200 - 4 * 16 pixel track is the range.
  style.SetScrollBarLengths(0, 4);
  z.SetRange(10.0, 110.0, 10.0, 20.0, false);
  window.Tick();
  const int32_t grab = scroll.GetWindowOrigin().x + (scroll.GetThumbFirst() + scroll.GetThumbLast()) / 2;
  const int32_t y = scroll.GetWindowOrigin().y + 4;
  const int32_t length = scroll.GetLength();
  window.Press(grab, y);
  window.Move(grab + length / 4, y);
  window.Release(grab + length / 4, y);
  EXPECT_NEAR(z.GetPosition(), 10.0 + 100.0 * (length / 4) / length, 100.0 / length);
}

TEST_F(YZoomerTest, TheLockStopsTheZoomButtonsButNotTheBarOrAForcedZoom) {
  YZoomer& z = Make();
  z.ZoomIn(false, false);
  ClickButton(z.GetZoomLockButton());  // the switch button toggles the shared lock
  EXPECT_TRUE(z.IsLocked());
  EXPECT_TRUE(z.GetZoomLockButton()->IsSwitched());
  for (YButton* button : {z.GetZoomInButton(), z.GetZoomOutButton(), z.GetZoomDefaultButton()}) {
    EXPECT_FALSE(button->IsEnabled());
    ClickButton(button);
  }
  z.ZoomIn(true, false);
  z.ZoomOutAt(0.5, true, false);
  EXPECT_NEAR(z.GetPage(), 0.8, 1e-12);
  z.ScrollSteps(-1, true);  // the bar still moves the page
  EXPECT_GT(z.GetPosition(), 0.1);
  z.ZoomIn(false, true);
  EXPECT_NEAR(z.GetPage(), 0.64, 1e-12);
  bool shared = false;
  z.BindLock(YBoolRef::Bind(shared), false);
  EXPECT_FALSE(z.IsLocked());
  EXPECT_TRUE(z.GetZoomInButton()->IsEnabled());
  ClickButton(z.GetZoomDefaultButton());
  EXPECT_DOUBLE_EQ(z.GetPage(), 1.0);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 0.0);
  ClickButton(z.GetZoomLockButton());
  EXPECT_TRUE(shared);
  EXPECT_FALSE(z.GetZoomInButton()->IsEnabled());
  z.BindLock(YBoolRef::Unbind(), false);  // shared goes before the bar
  EXPECT_TRUE(z.IsLocked());
}

TEST_F(YZoomerTest, UnderDelegationTheZoomEventsDecide) {
  YZoomer& z = Make(0.0, 100.0, 1.0);
  YZoomListener listener;
  z.ZoomInEvent.AddCallback(&listener, &YZoomListener::OnIn);
  z.ZoomOutEvent.AddCallback(&listener, &YZoomListener::OnOut);
  z.SetZoomDelegation(true);
  z.SetRange(0.0, 100.0, 20.0, 40.0, false);
  z.ZoomInAt(30.0, false, false);  // only the event
  ASSERT_EQ(listener.ins.size(), 1u);
  EXPECT_EQ(listener.ins[0], &z);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 20.0);
  EXPECT_DOUBLE_EQ(z.GetPage(), 40.0);
  listener.bar = &z;
  z.ZoomIn(false, false);  // the listener halves the page; the centre stays
  EXPECT_DOUBLE_EQ(z.GetPage(), 20.0);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 30.0);
  z.ZoomOutAt(30.0, false, false);
  EXPECT_EQ(listener.outs.size(), 1u);
}

TEST_F(YZoomerTest, ChangeEventsRunOnlyWithNotification) {
  YZoomer& z = Make(0.0, 100.0, 1.0);
  YChangeProbe changes(z);
  z.SetRange(0.0, 100.0, 10.0, 10.0, false);
  z.ZoomIn(false, false);
  z.ScrollSteps(-2, false);
  EXPECT_EQ(changes.Immediate(), 0);
  const int32_t before = z.GetScrollBar()->GetScrollPosition();
  EXPECT_GT(before, 0);
  z.SetRange(0.0, 100.0, 10.0, 10.0, true);
  EXPECT_EQ(changes.Immediate(), 1);
  z.ScrollSteps(-2, true);  // forward, one event a step
  EXPECT_EQ(changes.Immediate(), 3);
  EXPECT_GT(z.GetPosition(), 10.0);
  z.ScrollSteps(1000, true);  // back to the start, the steps that move nothing fire nothing
  EXPECT_DOUBLE_EQ(z.GetPosition(), 0.0);
  const int32_t fired = changes.Immediate();
  z.ScrollSteps(3, true);
  EXPECT_EQ(changes.Immediate(), fired);
  window.Tick();
  EXPECT_EQ(changes.Deferred(), 0);
}

TEST_F(YZoomerTest, ValueLinksCopyOwnNumbersAndRebindToSharedOnes) {
  YZoomer& z = Make(0.0, 1.0, 0.1);
  YChangeProbe changes(z);
  z.SetPageValue(YValueLink<double>::Assign(0.5), true);
  EXPECT_DOUBLE_EQ(z.GetPage(), 0.5);
  EXPECT_EQ(changes.Immediate(), 1);
  z.SetPageValue(YValueLink<double>::Assign(0.5), true);  // the same number: no range applied
  EXPECT_EQ(changes.Immediate(), 1);
  z.SetPositionValue(YValueLink<double>::Assign(0.8), true);  // applying clamps it to 1 - page
  EXPECT_DOUBLE_EQ(z.GetPosition(), 0.5);
  EXPECT_EQ(changes.Immediate(), 2);

  double shared = 0.25;
  z.SetPositionValue(YValueLink<double>::Bind(shared), false);
  EXPECT_EQ(z.PositionLink().GetBinding(), &shared);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 0.25);
  EXPECT_EQ(changes.Immediate(), 2);
  // Bound again to the same variable: the range is still applied (clamping what the owner wrote).
  shared = 0.9;
  z.SetPositionValue(YValueLink<double>::Bind(shared), true);
  EXPECT_DOUBLE_EQ(shared, 0.5);
  EXPECT_EQ(changes.Immediate(), 3);
}

TEST_F(YZoomerTest, StateKeepsTheRangeAndIgnoresWhatIsMissingOrNotFinite) {
  YZoomer& z = Make(0.0, 100.0, 1.0);
  z.SetRange(0.0, 100.0, 30.0, 20.0, false);
  YXMLItem saved;
  EXPECT_TRUE(z.SaveState(saved));
  EXPECT_DOUBLE_EQ(saved.FindAttribute(YHashedName(YString("pos")))->GetValue().ToDouble(), 30.0);
  EXPECT_DOUBLE_EQ(saved.FindAttribute(YHashedName(YString("pagesize")))->GetValue().ToDouble(), 20.0);
  YChangeProbe changes(z);
  YXMLItem onlyPosition;
  onlyPosition.SetAttribute(YHashedName(YString("pos")), YVariant(95.0));
  z.LoadState(onlyPosition);
  EXPECT_DOUBLE_EQ(z.GetMaximum(), 100.0);
  EXPECT_DOUBLE_EQ(z.GetPage(), 20.0);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 80.0);  // clamped
  YXMLItem damaged;
  damaged.SetAttribute(YHashedName(YString("pos")), YVariant(YString("inf")));
  damaged.SetAttribute(YHashedName(YString("pagesize")), YVariant(std::numeric_limits<double>::quiet_NaN()));
  damaged.SetAttribute(YHashedName(YString("mmax")), YVariant(-std::numeric_limits<double>::infinity()));
  z.LoadState(damaged);
  EXPECT_DOUBLE_EQ(z.GetMaximum(), 100.0);
  EXPECT_DOUBLE_EQ(z.GetPage(), 20.0);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 80.0);
  z.LoadState(saved);
  EXPECT_DOUBLE_EQ(z.GetPosition(), 30.0);
  EXPECT_EQ(changes.Immediate(), 0);
}

TEST(YZoomerDescriptionTest, BuildsAVerticalBarWithAllButtonsFromTheKeys) {
  YControlTestWindow window({200, 200});
  const char* xml = "<zoomer mmin=\"-1\" mmax=\"3\" pagesize=\"0.5\" position=\"9\" minpagesize=\"0.25\"/>";
  auto* z = dynamic_cast<YZoomer*>(window.CreateDescribed(xml));
  ASSERT_NE(z, nullptr);
  EXPECT_FALSE(z->IsHorizontal());
  EXPECT_NE(z->GetZoomInButton(), nullptr);
  EXPECT_NE(z->GetZoomOutButton(), nullptr);
  EXPECT_NE(z->GetZoomDefaultButton(), nullptr);
  EXPECT_NE(z->GetZoomLockButton(), nullptr);
  EXPECT_EQ(z->GetChildren().size(), 5u);
  EXPECT_DOUBLE_EQ(z->GetMinimum(), -1.0);
  EXPECT_DOUBLE_EQ(z->GetMinimumPage(), 0.25);
  EXPECT_DOUBLE_EQ(z->GetPage(), 0.5);
  EXPECT_DOUBLE_EQ(z->GetPosition(), 2.5);

  YXMLItem help;
  z->GetHelp(help);
  EXPECT_EQ(help.FindAttribute(YHashedName(YString("controlname")))->GetValue().ToString().ToUTF8(), "Zoomer");
  EXPECT_EQ(help.FindAttribute(YHashedName(YString("control")))->GetValue().ToString().ToUTF8(),
            "Zoomer provides a simple way to zoom and move in an enlargeable view. ");
  std::vector<std::string> lines;
  for (YXMLItem* line = help.GetFirstSubitem(); line != nullptr; line = line->GetNext())
    lines.push_back(line->GetValue().ToString().ToUTF8());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "<control><img icon=zoomin> Plus button</control> zooms-in.");
  EXPECT_EQ(lines[3], "<control><img icon=lock> Lock button</control> locks the zoom ratio.");
}

// A horizontal bar scrolled to the middle of a zoomed page, with its four buttons.
TEST(YZoomerPictureTest, AHorizontalBarWithItsButtonsMatchesItsReference) {
  YZoomIconStyle style;
  YControlTestWindow window({220, 28});
  window.Root().SetFlag(YControlFlag::AutoSize, false);
  window.Root().SetStyle(&style);
  style.SetScrollBarLengths(0, 4);
  auto* z = new YZoomer(&window.Root(), YString("Zoomer"), YZoomer::kHorizontal, 0.0, 1.0, YZoomer::kAllButtons, 0.1);
  z->SetPosition({4, 4});
  z->SetSize({212, 20});
  z->SetRange(0.0, 1.0, 0.3, 0.4, false);
  z->UpdateLayoutTree();
  window.Layout();
  window.Tick();
  window.ExpectMatchesReference("zoomer-bar");
}

}  // namespace
