// Invalidation and the paint dispatch of windows on the headless back end, through the GUI kit: a
// window manager on the fixture's window system, its tick driven on the stepped clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"

namespace {

using gui_test::YPaintProbe;

constexpr YColor kWindowColour = 0xFF202020;
constexpr YColor kRed = 0xFFFF0000;
constexpr YColor kBlue = 0xFF0000FF;

// A window 200 x 100 filled with its colour, a red probe at (100, 50) and a blue one at (10, 10),
// opened and painted once; the probes' paints of that first tick are forgotten.
class YControlPaintTest : public gui_test::YGuiKitTest {
 protected:
  // The window is made with an empty size and gets its 200 x 100 from Open. The red probe is
  // created before the blue one, and the style test relies on that order. The assertion makes sure
  // the first tick really painted, since the tests count paints from the cleared state that Forget
  // leaves.
  void SetUp() override {
    YGuiKitTest::SetUp();
    window_ = std::make_unique<YPaintProbe>(&Root(), kWindowColour, YPoint{}, YSize{});
    red_ = new YPaintProbe(window_.get(), kRed, {100, 50}, {40, 30});
    blue_ = new YPaintProbe(window_.get(), kBlue, {10, 10}, {20, 20});
    handle_ = Open(*window_, {200, 100});
    TickAndPump();
    ASSERT_EQ(red_->clips.size(), 1u);
    Forget();
  }
  void TearDown() override {
    // The window hangs below the base fixture's root, so it has to go before the base class tears
    // down. Left to the member's own destructor, it would outlive TearDown.
    window_.reset();
    YGuiKitTest::TearDown();
  }
  // This clears the records of the three standard probes and leaves the screen as it is. A test
  // that adds a probe has to clear that one's clips itself.
  void Forget() {
    for (YPaintProbe* probe : {window_.get(), red_, blue_}) probe->clips.clear();
  }
  // The window is looked up again at each call and the result is used unchecked, so this works
  // only while the window is open on the back end.
  const YBitmap& Screen() const { return backEnd_.FindWindow(handle_)->screen; }
  // What the window must show: its colour with every probe over it.
  YBitmap Reference() const {
    // The picture is built from the probes' present colours, origins and sizes, but the window
    // size is fixed, with 200 pixels to a row: the red probe's first pixel (100, 50) has index 50
    // * 200 + 100 = 10100. It therefore does not suit a test that resizes the window.
    YBitmap reference(YSize{200, 100});
    reference.Fill(kWindowColour);
    for (const YPaintProbe* probe : {blue_, red_}) {
      const YPoint at = probe->GetWindowOrigin();
      const YSize size = probe->GetSize();
      for (int32_t y = at.y; y < at.y + size.height; ++y)
        for (int32_t x = at.x; x < at.x + size.width; ++x) reference.Pixels()[int64_t{y} * 200 + x] = probe->colour;
    }
    return reference;
  }
  ::testing::AssertionResult ShowsReference() const {
    // The comparison stops at the first pixel that differs and reports its place in decimal and
    // both colours in hexadecimal.
    const YBitmap reference = Reference();
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 200; ++x)
        if (Screen().Pixel(x, y) != reference.Pixel(x, y))
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << Screen().Pixel(x, y)
                                               << " instead of " << reference.Pixel(x, y);
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<YPaintProbe> window_;
  YPaintProbe* red_ = nullptr;
  YPaintProbe* blue_ = nullptr;
  YWindowHandle handle_ = 0;
};

TEST_F(YControlPaintTest, TheFirstTickPaintsTheWholeWindow) {
  // SetUp cleared the paint records but not the picture, so this compares what the opening tick
  // left on the screen.
  EXPECT_TRUE(ShowsReference());
  EXPECT_EQ(red_->GetWindowOrigin(), (YPoint{100, 50}));
}

// Rectangles go in with inclusive edges relative to the probe and come out in window coordinates
// with exclusive ones. For the second row, the right edge is 100 + 29 + 1 = 130 and the bottom 50
// + 29 + 1 = 80. No tick runs between the rows, so the box keeps growing.
TEST_F(YControlPaintTest, DirtyRectanglesMergeInWindowCoordinates) {
  struct Case {
    YRect invalidated;
    YRect dirty;  // exclusive right and bottom
  };
  // One bounding box: each row adds to the rows before it.
  const Case cases[] = {
      {{0, 0, 9, 9}, {100, 50, 110, 60}},
      {{20, 20, 29, 29}, {100, 50, 130, 80}},
      {{50, 50, 60, 60}, {100, 50, 130, 80}},  // outside the visible rectangle: nothing
      {{-5, 25, 2, 40}, {100, 50, 130, 80}},   // clipped to (0, 25, 2, 29), already inside
  };
  for (const Case& c : cases) {
    YRect r = c.invalidated;
    red_->InvalidateRect(r);
    EXPECT_EQ(window_->GetDirtyRect(), c.dirty) << c.invalidated.left << "," << c.invalidated.top;
  }
  // The probe's own record stays in its local coordinates with inclusive edges, so the same area
  // that the window holds as 130 and 80 ends here at 29 and 29.
  EXPECT_EQ(red_->GetInvalidRect(), (YRect{0, 0, 29, 29}));
}

// One obstacle at a time is set up and then lifted: a hidden control, a zero width, a window not
// shown, a window without its native side. The last check expects true again, which shows that the
// earlier refusals came from the obstacles and not from a lasting change.
TEST_F(YControlPaintTest, NothingIsInvalidatedThatCannotBeShown) {
  // Painted after each try: an area still pending from the last one would be refused anyway.
  auto invalidates = [this](YControl& control) {
    control.InvalidateVisibleRect();
    const bool pending = window_->IsDirtyPending();
    TickAndPump();
    return pending;
  };
  EXPECT_TRUE(invalidates(*red_));
  red_->SetFlag(YControlFlag::Visible, false);
  EXPECT_FALSE(invalidates(*red_));
  red_->SetFlag(YControlFlag::Visible, true);
  red_->SetSize({0, 30});
  EXPECT_FALSE(invalidates(*red_));
  red_->SetSize({40, 30});  // a shown control's new size repaints it
  // The repaint caused by the new size has to be painted now. Still pending, it would make the
  // next check read true although the control's own request was refused.
  TickAndPump();
  window_->SetFlag(YControlFlag::WindowShown, false);
  EXPECT_FALSE(invalidates(*red_));
  window_->SetFlag(YControlFlag::WindowShown, true);
  window_->SetFlag(YControlFlag::NativeWindow, false);
  EXPECT_FALSE(invalidates(*red_));
  window_->SetFlag(YControlFlag::NativeWindow, true);
  EXPECT_TRUE(invalidates(*red_));
}

TEST_F(YControlPaintTest, ATickAndAPumpPaintExactlyTheInvalidatedProbe) {
  red_->SetFlag(YControlFlag::ShowsHover, true);
  red_->Invalidate();
  EXPECT_TRUE(red_->IsInvalid());
  TickAndPump();
  // A control's clip is local and inclusive, so 40 x 30 pixels give (0, 0, 39, 29). The window's
  // clip below is the same area moved by the probe's origin (100, 50).
  EXPECT_EQ(red_->clips, (std::vector<YRect>{{0, 0, 39, 29}}));
  EXPECT_TRUE(blue_->clips.empty());
  // The window repaints what lies under the probe, so nothing of an older picture shows through.
  EXPECT_EQ(window_->clips, (std::vector<YRect>{{100, 50, 139, 79}}));
  EXPECT_EQ(backEnd_.FindWindow(handle_)->presented.back(), (YRect{100, 50, 140, 80}));
  EXPECT_TRUE(ShowsReference());
  // Nothing invalid: the next tick paints nothing.
  TickAndPump();
  // The records were not cleared after the first tick, so a count of one means the second tick
  // added nothing.
  EXPECT_EQ(red_->clips.size(), 1u);
}

TEST_F(YControlPaintTest, DistantInvalidationsRepaintTheirOwnAreasAndNotTheBoxAroundThem) {
  // A probe between the two, inside their bounding box: nothing of it is dirty.
  auto* between = new YPaintProbe(window_.get(), kBlue, {50, 30}, {30, 10});
  // Whatever adding the probe left to paint is painted here and then forgotten, so the later empty
  // record speaks for the two invalidations alone. The probe covers (50, 30) to (79, 39), inside
  // the box from (10, 10) to (139, 79) around the other two.
  TickAndPump();
  Forget();
  between->clips.clear();
  red_->Invalidate();
  blue_->Invalidate();
  TickAndPump();
  EXPECT_EQ(red_->clips, (std::vector<YRect>{{0, 0, 39, 29}}));
  EXPECT_EQ(blue_->clips, (std::vector<YRect>{{0, 0, 19, 19}}));
  EXPECT_TRUE(between->clips.empty());
  EXPECT_EQ(window_->clips, (std::vector<YRect>{{100, 50, 139, 79}, {10, 10, 29, 29}}));
  EXPECT_TRUE(ShowsReference());

  // More areas than the window keeps apart: the new one joins the piece it grows least, and what
  // touches is one piece; every area is still repainted, and no more than the pieces.
  struct Case {
    YRect area;  // window coordinates
  };
  // The first and the fifth area make (0, 0, 9, 4), 50 pixels. Taking in the sixth gives (0, 0,
  // 16, 4), 85 pixels, a growth of 35; joining the top right corner instead would grow that piece
  // from 25 to 940. Four pieces remain, as the seventh area lies inside the first of them.
  const Case areas[] = {{{0, 0, 4, 4}},   {{195, 0, 199, 4}}, {{0, 95, 4, 99}}, {{195, 95, 199, 99}},
                        {{5, 0, 9, 4}},   // beside the first: one piece with it
                        {{12, 0, 16, 4}},  // a fifth: it joins that piece, which it grows least
                        {{2, 1, 14, 3}}};  // inside a piece: refused
  Forget();
  between->clips.clear();
  for (const Case& c : areas) {
    YRect r = c.area;
    window_->InvalidateRect(r);
  }
  TickAndPump();
  std::vector<YRect> clips = window_->clips;
  // Sorting by top and then left keeps the test independent of the order in which the pieces are
  // painted.
  std::sort(clips.begin(), clips.end(), [](const YRect& a, const YRect& b) {
    return std::tie(a.top, a.left) < std::tie(b.top, b.left);
  });
  EXPECT_EQ(clips, (std::vector<YRect>{{0, 0, 16, 4}, {195, 0, 199, 4}, {0, 95, 4, 99}, {195, 95, 199, 99}}));
  EXPECT_TRUE(between->clips.empty());
  EXPECT_TRUE(red_->clips.empty());
  EXPECT_TRUE(ShowsReference());
}

// No invalidation is requested here by the test itself: queueing the control is enough for the
// next tick to paint its whole area.
TEST_F(YControlPaintTest, QueuedRepaintsArePaintedAtTheTick) {
  windows_->QueueRepaint(blue_);
  TickAndPump();
  EXPECT_EQ(blue_->clips, (std::vector<YRect>{{0, 0, 19, 19}}));
  EXPECT_TRUE(red_->clips.empty());
}

TEST_F(YControlPaintTest, APartlyCoveredProbePaintsOnlyThePartItsParentRepaints) {
  YRect area{5, 5, 14, 14};  // window coordinates: blue's (10, 10) lies inside
  window_->InvalidateRect(area);
  TickAndPump();
  EXPECT_EQ(window_->clips, (std::vector<YRect>{{5, 5, 14, 14}}));
  // Moved into blue's coordinates the area is (-5, -5, 4, 4), and cutting it to the probe leaves
  // (0, 0, 4, 4).
  EXPECT_EQ(blue_->clips, (std::vector<YRect>{{0, 0, 4, 4}}));
  EXPECT_TRUE(red_->clips.empty());
  EXPECT_TRUE(ShowsReference());
}

TEST_F(YControlPaintTest, AChildOfAHiddenPanelNeverPaints) {
  auto* panel = new YPaintProbe(window_.get(), kWindowColour, {150, 0}, {50, 50});
  auto* child = new YPaintProbe(panel, kRed, {0, 0}, {10, 10});
  panel->SetFlag(YControlFlag::Visible, false);
  window_->RecalculateWindowLayout();
  child->InvalidateVisibleRect();
  // The child's own visible flag was never touched, so the hidden parent alone makes the request
  // fail. The whole window is invalidated next to test the other path, where the paint pass itself
  // must skip the hidden branch.
  EXPECT_FALSE(child->IsInvalid());
  YRect all{0, 0, 199, 99};
  window_->InvalidateRect(all);
  TickAndPump();
  EXPECT_TRUE(child->clips.empty());
  EXPECT_TRUE(panel->clips.empty());
  // Red's single paint proves that the pass over the whole window ran, so the empty records above
  // mean something.
  EXPECT_EQ(red_->clips.size(), 1u);
}

TEST_F(YControlPaintTest, TheStyleHearsOfEveryShownControlParentsFirst) {
  gui_test::YRecordingStyle style;
  module_->SetGlobalStyle(&style);
  auto* hidden = new YPaintProbe(window_.get(), kRed, {0, 60}, {5, 5});
  hidden->SetFlag(YControlFlag::Visible, false);
  window_->RecalculateWindowLayout();
  TickAndPump();
  // Red comes before blue as it was created first, and the hidden probe does not appear at all.
  EXPECT_EQ(style.painted, (std::vector<YControl*>{window_.get(), red_, blue_}));
  // The style is a local object, so the module must let go of its address before the test returns.
  // The check above is an EXPECT and not an ASSERT, which lets a failure still reach this line.
  module_->SetGlobalStyle(nullptr);
}

TEST_F(YControlPaintTest, AGrownBackBufferRepaintsEverything) {
  window_->SetSize({240, 120});
  TickAndPump();
  // The two probes neither moved nor changed size, yet each is painted once more, since the whole
  // picture is drawn anew for the larger buffer.
  for (YPaintProbe* probe : {window_.get(), red_, blue_}) EXPECT_EQ(probe->clips.size(), 1u);
  EXPECT_EQ(window_->clips[0], (YRect{0, 0, 239, 119}));
  EXPECT_EQ(backEnd_.FindWindow(handle_)->presented.back(), (YRect{0, 0, 239, 119}));
}

TEST_F(YControlPaintTest, AFailingProbeLeavesTheOthersPainted) {
  red_->throws = true;
  // The colours are swapped so that new paint can be told from the old picture. Red at (10, 10)
  // can only come from this tick, and the window colour at (100, 50) shows that the background was
  // filled before the probe threw. The exception must not leave TickAndPump.
  red_->colour = kBlue;
  blue_->colour = kRed;
  YRect all{0, 0, 199, 99};
  window_->InvalidateRect(all);
  TickAndPump();
  EXPECT_EQ(red_->clips.size(), 1u);
  EXPECT_EQ(blue_->clips.size(), 1u);
  EXPECT_EQ(Screen().Pixel(10, 10), kRed);
  EXPECT_EQ(Screen().Pixel(100, 50), kWindowColour);  // the failed probe left its area as it was
}

TEST_F(YControlPaintTest, AFullRepaintWindowOnlyMarksItselfAndFlushesEverything) {
  window_->SetFlag(YControlFlag::FullRepaint, true);
  YRect r{0, 0, 9, 9};
  red_->InvalidateRect(r);
  EXPECT_TRUE(window_->IsDirtyPending());
  EXPECT_FALSE(red_->IsInvalid());
  // In this mode the rectangle itself is dropped: the window is pending but holds no dirty area,
  // and the 10 x 10 request ends in a flush of all 200 x 100 pixels.
  EXPECT_TRUE(window_->GetDirtyRect().IsEmpty());
  TickAndPump();
  EXPECT_EQ(backEnd_.FindWindow(handle_)->presented.back(), (YRect{0, 0, 199, 99}));
  for (YPaintProbe* probe : {window_.get(), red_, blue_}) EXPECT_EQ(probe->clips.size(), 1u);
}

TEST_F(YControlPaintTest, RepaintNowPaintsWithoutATick) {
  blue_->RepaintNow();
  EXPECT_EQ(blue_->clips.size(), 1u);
  // The direct paint leaves nothing pending, so a following tick has no reason to paint the
  // control again.
  EXPECT_FALSE(window_->IsDirtyPending());
}

TEST_F(YControlPaintTest, ControlsPaintThroughAnOffsetDrawer) {
  YBitmap icon(YSize{2, 2});
  icon.Fill(0xFF00FF00);
  YDrawer* inner = system_.GetDrawer(*window_);
  ASSERT_NE(inner, nullptr);
  YOffsetDrawer drawer(inner, red_->GetWindowOrigin(), red_->GetEffectiveExtent(), red_, red_->GetPaintState(),
                       red_->GetStyle());
  drawer.SetClipRect({0, 0, 39, 29});
  // Setting a clip adds the control's origin (100, 50), and reading one subtracts it: the inner
  // (90, 40, 199, 99) comes back as (-10, -10, 99, 49). A clip that was set on the inner drawer
  // can therefore have negative edges and reach past the 40 x 30 control.
  EXPECT_EQ(inner->GetClipRect(), (YRect{100, 50, 139, 79}));
  inner->SetClipRect({90, 40, 199, 99});
  EXPECT_EQ(drawer.GetClipRect(), (YRect{-10, -10, 99, 49}));
  drawer.BitBlt({0, 0, 1, 1}, &icon, {}, 255, kDrawCopy);
  // The pixels are read from the back buffer, as the test draws directly and runs no tick that
  // would bring them to the screen.
  const YBitmap& buffer = YWindowSystemModel::FindWindowData(*window_)->backBuffer;
  EXPECT_EQ(buffer.Pixel(100, 50), 0xFF00FF00u);
  EXPECT_EQ(buffer.Pixel(101, 51), 0xFF00FF00u);
  EXPECT_EQ(buffer.Pixel(99, 50), kWindowColour);
  EXPECT_EQ(drawer.GetWidth(), 40);
  EXPECT_EQ(drawer.GetHeight(), 30);
}

TEST_F(YControlPaintTest, ALookUpDrawerAnswersForTheControlButDrawsNothing) {
  YPaintDispatcher* dispatcher = window_->GetPaintDispatcher();
  ASSERT_NE(dispatcher, nullptr);
  // The drawer is created outside a paint pass, to ask for the control's state and scale. It
  // belongs with the ReleaseDrawer call at the end, which takes the same control, and must not be
  // used after that.
  YOffsetDrawer* drawer = dispatcher->CreateDrawer(*red_);
  uint8_t state = 0;
  EXPECT_EQ(drawer->GetControlState(state), red_->GetPaintState());
  drawer->SetControlState(6);
  // The state set on the drawer replaces the one it took from the control, so later look-ups see
  // 6.
  EXPECT_EQ(drawer->GetControlState(state), 6);
  EXPECT_EQ(drawer->Scale(17), 17);
  EXPECT_NO_THROW(drawer->FillRectangle({0, 0, 1, 1}, kRed, kDrawCopy));
  dispatcher->ReleaseDrawer(*red_, drawer);
}

// ---- appearance look-ups, without a window ----

TEST(YControlPaintStateTest, PaintStateBitsFollowTheControlsState) {
  YControl window;
  auto* panel = new YControl(&window, YString("Panel"));
  auto* knob = new YControl(panel, YString("Knob"));
  struct Case {
    bool panelEnabled, focused, inside, showsHover, pressed, showsPressed;
    uint8_t state;
  };
  // The state is a sum of bits: 1 enabled, 2 focused, 4 hovered, 8 pressed. Hover needs both the
  // mouse inside and the flag that shows it, and pressed works the same way, so the last row gives
  // 2 + 4 + 8 = 14. The enabled bit is switched through the panel, which shows that a disabled
  // parent clears it for the knob.
  const Case cases[] = {
      {true, false, false, false, false, false, 1},  {false, false, false, false, false, false, 0},
      {true, true, false, false, false, false, 3},   {true, false, true, false, false, false, 1},
      {true, false, true, true, false, false, 5},    {true, false, false, false, true, false, 1},
      {true, false, false, false, true, true, 9},    {false, true, true, true, true, true, 14},
  };
  for (const Case& c : cases) {
    panel->SetFlag(YControlFlag::Enabled, c.panelEnabled);
    // The same three controls serve all rows, so the focus has to be taken away with null where a
    // row does not want it.
    window.SetFocusedControl(c.focused ? knob : nullptr);
    knob->SetFlag(YControlFlag::MouseInside, c.inside);
    knob->SetFlag(YControlFlag::ShowsHover, c.showsHover);
    knob->SetFlag(YControlFlag::MousePressed, c.pressed);
    knob->SetFlag(YControlFlag::ShowsPressed, c.showsPressed);
    EXPECT_EQ(knob->GetPaintState(), c.state) << static_cast<int>(c.state);
  }
}

TEST(YControlPaintStateTest, TheContainerTypeIsTheNearestContainersType) {
  YControl window;
  auto* group = new YControl(&window, YString("Group"));
  auto* knob = new YControl(group, YString("Knob"));
  window.SetControlType(1);
  struct Case {
    int32_t groupType;
    int32_t expected;
  };
  // Group types 9 and 0 do not count as containers, and neither does the window's type 1, so the
  // search runs out and returns 2. The row for type 2 gives the same number as that default.
  const Case cases[] = {{3, 3}, {5, 5}, {17, 17}, {23, 23}, {4, 4}, {2, 2}, {9, 2}, {0, 2}};
  for (const Case& c : cases) {
    group->SetControlType(c.groupType);
    EXPECT_EQ(knob->GetContainerType(), c.expected) << c.groupType;
  }
  // With a container type on the window, the search passes over the group's 9 and finds 5 further
  // up.
  window.SetControlType(5);
  group->SetControlType(9);
  EXPECT_EQ(knob->GetContainerType(), 5);
}

}  // namespace
