// The whole-window layout, the native window rectangle, the size setters and the window-level size
// queries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/system/YWindows.h"

namespace {

using gui_test::Plain;
using gui_test::YControlWorld;
using gui_test::YCountedControl;
using gui_test::YStripLayout;
using gui_test::YTestStyle;

// A window of the world with a native window, automatic minimum sizes and nothing else switched on.
std::unique_ptr<YControl> NativeWindow(YControlWorld& world) {
  // Plain hands back the pointer it is given, and the caller owns the window. It must be destroyed
  // before the world whose Root() it hangs below, so tests declare the world first.
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  w->SetFlag(YControlFlag::NativeWindow, true);
  // Off, so that the layout leaves the position alone unless a test asks for centring.
  w->SetFlag(YControlFlag::MoveToScreenCenter, false);
  w->SetFlag(YControlFlag::AutoSaveState, false);
  return w;
}

// Sets the windows module's size step for one test.
class YSizeStepScope {
 public:
  // The step is kept in the one module object shared by all tests, so it would leak into later
  // ones if it were not set back. The destructor sets 1 and not the value found before, so scopes
  // are not meant to nest.
  explicit YSizeStepScope(int32_t step) { YWindows::Get()->SetSizeStep(step); }
  ~YSizeStepScope() { YWindows::Get()->SetSizeStep(1); }
};

// Asks for the whole layout again from within the step that the layout itself calls. It would
// recurse without end if the running layout did not turn the inner call away.
class YReenteringWindow : public YControl {
 public:
  explicit YReenteringWindow(YControl* root) : YControl(root, YString("W")) {}
  void UpdateLayoutTree() override {
    ++passes;
    RecalculateWindowLayout();
  }
  int passes = 0;
};

TEST(YControlTest, WindowLayoutDoesNotNest) {
  YControlWorld world;
  YReenteringWindow w(&world.Root());
  Plain(&w)->SetFlag(YControlFlag::NativeWindow, true);
  w.RecalculateWindowLayout();
  EXPECT_EQ(w.passes, 1);
  EXPECT_EQ(world.system.layouts, 1);
  EXPECT_TRUE(w.HasFlag(YControlFlag::WindowShown));
  // The mark of the running layout has to be down again afterwards, or the window would count as
  // being laid out for good.
  EXPECT_FALSE(w.HasFlag(YControlFlag::InWindowLayout));
}

TEST(YControlTest, WindowLayoutMakesEveryOtherControlTypeAWindow) {
  struct Case {
    int32_t type, result;
  };
  // Types 1, 2 and 23 are kept and the others tried become 2. The pair 23 and 24 shows that 23 is
  // a single exception and not the start of a range.
  const Case cases[] = {{4, 2}, {1, 1}, {2, 2}, {23, 23}, {0, 2}, {24, 2}};
  for (const Case& c : cases) {
    YControlWorld world;
    std::unique_ptr<YControl> w = NativeWindow(world);
    w->SetControlType(c.type);
    w->RecalculateWindowLayout();
    EXPECT_EQ(w->GetControlType(), c.result) << c.type;
  }
}

TEST(YControlTest, WindowLayoutDetectsSizesOnceAndRebuildsTheTabRing) {
  YControlWorld world;
  YCountedControl w(&world.Root(), "W");
  Plain(&w)->SetFlag(YControlFlag::ResizableFromContent, true);
  // A layout in the window gives the detection something to read the resizable flags from.
  new YStripLayout(w, 0, 2);
  YControl* child = Plain(new YControl(&w, YString("Child")));
  w.RecalculateWindowLayout();
  // The second call finds SizesDetected set by the first, so the count of layout passes stays at
  // 1.
  w.RecalculateWindowLayout();
  EXPECT_EQ(w.layoutPasses, 1);
  EXPECT_FALSE(w.HasFlag(YControlFlag::ResizableX));  // taken from the layouts
  EXPECT_TRUE(w.HasFlag(YControlFlag::ResizableY));
  // The ring closes: the window leads to its only child and the child leads back to the window.
  EXPECT_EQ(w.GetNextInTabOrder(), child);
  EXPECT_EQ(child->GetNextInTabOrder(), &w);
  // Clearing the flag is the way to ask for a new detection; the next layout runs it once more.
  w.SetFlag(YControlFlag::SizesDetected, false);
  w.RecalculateWindowLayout();
  EXPECT_EQ(w.layoutPasses, 2);
}

TEST(YControlTest, WindowLayoutCentresTheWindowOnce) {
  YControlWorld world;
  world.system.workArea = {0, 0, 1919, 1039};
  std::unique_ptr<YControl> w = NativeWindow(world);
  w->SetSize({301, 201});
  // Set after the size, and on again because the helper switched it off; the layout uses the size
  // to find the centre.
  w->SetFlag(YControlFlag::MoveToScreenCenter, true);
  w->RecalculateWindowLayout();
  // The work area is 1920 x 1040 with inclusive edges: (1920 - 301) / 2 = 809.5 and (1040 - 201) /
  // 2 = 419.5, both rounded down.
  EXPECT_EQ(w->GetPosition(), (YPoint{809, 419}));
  EXPECT_EQ(world.system.positions, (std::vector<YPoint>{{809, 419}}));
  // The layout clears the flag once it has centred, so a position set later, here by the program,
  // survives the next layout.
  EXPECT_FALSE(w->HasFlag(YControlFlag::MoveToScreenCenter));
  w->SetPosition({5, 5});
  w->RecalculateWindowLayout();
  EXPECT_EQ(w->GetPosition(), (YPoint{5, 5}));
  EXPECT_EQ(world.system.positions.size(), 1u);
}

// The per-window object switches to another one once the switch is thrown.
class YSwitchingStyle : public YTestStyle {
 public:
  YStyle* GetStyleForWindow(YControl&) noexcept override { return switched ? &other : this; }
  bool switched = false;
  YTestStyle other;
};

// A new per-window object on every call.
class YRestlessStyle : public YTestStyle {
 public:
  // All objects handed out are kept until the style dies. Freeing them at once could put a new one
  // at the address of the old, and the layout would then see no change.
  YStyle* GetStyleForWindow(YControl&) noexcept override {
    handedOut.push_back(std::make_unique<YTestStyle>());
    return handedOut.back().get();
  }
  std::vector<std::unique_ptr<YTestStyle>> handedOut;
};

class YStyleSwitchingWindow : public YControl {
 public:
  YStyleSwitchingWindow(YControl* root, YSwitchingStyle& style) : YControl(root, YString("W")), style_(style) {}
  // The switch is thrown before the base does its work, so the layout ends with another style
  // object than it began with. In the second pass it is already thrown and nothing changes any
  // more.
  void UpdateLayoutTree() override {
    style_.switched = true;
    YControl::UpdateLayoutTree();
  }

 private:
  // Only a reference, so the style has to outlive the window; the test declares it first.
  YSwitchingStyle& style_;
};

TEST(YControlTest, AStyleChangedDuringTheLayoutRestartsIt) {
  YControlWorld world;
  YSwitchingStyle style;
  world.module.SetGlobalStyle(&style);
  YStyleSwitchingWindow w(&world.Root(), style);
  Plain(&w)->SetFlag(YControlFlag::NativeWindow, true);
  w.RecalculateWindowLayout();
  // The first run starts with the style itself and ends with its other object; the restart starts
  // and ends with the other one and is accepted.
  EXPECT_EQ(world.system.layouts, 2);
  EXPECT_TRUE(w.HasFlag(YControlFlag::WindowShown));
  world.module.SetGlobalStyle(nullptr);
}

TEST(YControlTest, AStyleThatNeverSettlesStillEndsTheLayout) {
  YControlWorld world;
  YRestlessStyle style;
  world.module.SetGlobalStyle(&style);
  std::unique_ptr<YControl> w = NativeWindow(world);
  w->RecalculateWindowLayout();
  EXPECT_EQ(world.system.layouts, 5);  // the first run and four restarts
  EXPECT_TRUE(w->HasFlag(YControlFlag::WindowShown));
  // Giving up after the last restart must clear the mark just as a normal end does.
  EXPECT_FALSE(w->HasFlag(YControlFlag::InWindowLayout));
  w.reset();
  world.module.SetGlobalStyle(nullptr);
}

TEST(YControlTest, WindowLayoutBringsBackAMaximizedWindowThatMayNotStaySo) {
  struct Case {
    const char* name;
    bool resizableX, resizableY;
    uint8_t titleButtons;
    bool restored;
  };
  // The two button masks differ in bit 0x02, the maximize button. A window stays maximized if it
  // has the button and resizes both ways, or if it does not resize at all; one resizable axis
  // alone is not enough.
  const Case cases[] = {
      {"resizable in x only", true, false, 0x1F, true},
      {"no maximize button", true, true, 0x1D, true},
      {"maximize button, resizable both ways", true, true, 0x1F, false},
      {"not resizable", false, false, 0x1F, false},
  };
  for (const Case& c : cases) {
    YControlWorld world;
    std::unique_ptr<YControl> w = NativeWindow(world);
    // Otherwise the layout would take the two resizable flags from the content and overwrite those
    // of the case.
    w->SetFlag(YControlFlag::ResizableFromContent, false);
    w->SetFlag(YControlFlag::ResizableX, c.resizableX);
    w->SetFlag(YControlFlag::ResizableY, c.resizableY);
    w->SetTitleButtons(c.titleButtons);
    // Stands for a right border drag in progress. Bringing the window back ends it, so the mode
    // falls to 0 and the capture is released once; when the window stays maximized neither is
    // touched.
    w->SetSizingMode(2);
    world.system.maximized = true;
    w->RecalculateWindowLayout();
    EXPECT_EQ(world.system.restores, c.restored ? 1 : 0) << c.name;
    EXPECT_EQ(w->GetSizingMode(), c.restored ? 0 : 2) << c.name;
    EXPECT_EQ(world.system.captures, c.restored ? std::vector<bool>{false} : std::vector<bool>{}) << c.name;
  }
}

TEST(YControlTest, SyncNativeWindowRectKeepsTheWindowOnItsMonitor) {
  struct Case {
    const char* name;
    YPoint position;
    YSize size;
    int32_t step;
    YRect rect;
  };
  // Traced: 2000 pixels do not fit into 1920, so the left edge goes to 0 and the right one to
  // 1919. A window that fits is not shifted, even if 1800 + 300 - 1 = 2099 lies outside. With step
  // 4 the size 101 x 50 becomes 104 x 52, that is 10 to 113 and 10 to 61.
  const Case cases[] = {
      {"wider than the work area: shifted in and cut", {1800, 100}, {2000, 500}, 1, {0, 100, 1919, 599}},
      {"taller than the work area", {0, 900}, {100, 1200}, 1, {0, 0, 99, 1039}},
      {"fits: stays partly off screen", {1800, 100}, {300, 200}, 1, {1800, 100, 2099, 299}},
      {"size step 4 rounds up", {10, 10}, {101, 50}, 4, {10, 10, 113, 61}},
      {"size step 1 rounds nothing", {10, 10}, {101, 50}, 1, {10, 10, 110, 59}},
  };
  for (const Case& c : cases) {
    YControlWorld world;
    world.system.workArea = {0, 0, 1919, 1039};
    YSizeStepScope step(c.step);
    YCountedControl w(&world.Root(), "W");
    w.SetPosition(c.position);
    w.SetSize(c.size);  // before the native window: SetSize would cut it already
    w.SetFlag(YControlFlag::NativeWindow, true);
    w.SyncNativeWindowRect();
    ASSERT_EQ(world.system.setRects.size(), 1u) << c.name;
    EXPECT_EQ(world.system.setRects[0], c.rect) << c.name;
    EXPECT_EQ(world.system.sizeSteps[0], c.step) << c.name;
    // The size stored in the control must follow the rectangle that was really set, not the one
    // asked for.
    const YSize size{static_cast<int32_t>(c.rect.Width()), static_cast<int32_t>(c.rect.Height())};
    EXPECT_EQ(w.GetSize(), size) << c.name;
    // Exactly one size change is reported, and both of its halves already hold the final size.
    EXPECT_EQ(w.sizeChanges, (std::vector<std::pair<YSize, YSize>>{{size, size}})) << c.name;
  }
}

TEST(YControlTest, SyncNativeWindowRectSkipsANestedCallAndRelaysAChangedShownWindow) {
  YControlWorld world;
  world.system.workArea = {0, 0, 999, 999};
  std::unique_ptr<YControl> w = NativeWindow(world);
  // Off while the size is set, because SetSize would cut the 2000 pixels of a native window at
  // once and leave nothing for the call under test to change.
  w->SetFlag(YControlFlag::NativeWindow, false);
  w->SetSize({2000, 100});
  w->SetFlag(YControlFlag::NativeWindow, true);
  w->SetFlag(YControlFlag::WindowShown, true);
  int callbacks = 0;
  // Calls back in from the middle of setting the rectangle, as a native size message could. If the
  // inner call were not skipped, it would set the rectangle again and come back here without end.
  world.system.onSetRect = [&] {
    ++callbacks;
    w->SyncNativeWindowRect();
  };
  w->SyncNativeWindowRect();
  // The cut size lays the shown window out again; neither the call from inside SetRect nor the
  // layout's own update nests into the running one.
  EXPECT_EQ(world.system.layouts, 1);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(world.system.setRects.size(), 1u);
  // The work area runs from 0 to 999, which is 1000 pixels, so only the width is cut.
  EXPECT_EQ(w->GetSize(), (YSize{1000, 100}));
}

TEST(YControlTest, SizeSettersOfAWindow) {
  YControlWorld world;
  world.system.workArea = {0, 0, 1919, 1039};
  std::unique_ptr<YControl> w = NativeWindow(world);
  w->SetMinimumSize({40, 20});
  // A zero in one direction makes the whole size fall back to the minimum: the height of 300 is
  // dropped as well. The next call has no zero, so each direction is raised by itself and the
  // width of 50 is kept.
  w->SetWindowSize({0, 300});
  EXPECT_EQ(w->GetSize(), (YSize{40, 20}));
  w->SetWindowSize({50, 10});
  EXPECT_EQ(w->GetSize(), (YSize{50, 20}));
  w->SetCollapsed(true);
  w->SetWindowSize({70, 70});
  EXPECT_EQ(w->GetSize(), (YSize{50, 20}));  // a collapsed window keeps its size
  w->SetCollapsed(false);

  // Treated as shown from here on, so that the cut size also has to reach the native window.
  w->SetFlag(YControlFlag::WindowShown, true);
  w->SetSize({3000, 500});
  EXPECT_EQ(w->GetSize(), (YSize{1920, 500}));
  ASSERT_FALSE(world.system.setRects.empty());
  EXPECT_EQ(world.system.setRects.back().Width(), 1920);

  // Switched on only so that the loop below can see SetFixedSize switch it off again.
  w->SetFlag(YControlFlag::ResizableFromContent, true);
  w->SetFixedSize({300, 200});
  EXPECT_EQ(w->GetSize(), (YSize{300, 200}));
  EXPECT_EQ(w->GetMinimumSize(), (YSize{300, 200}));
  EXPECT_TRUE(w->HasFlag(YControlFlag::MinimumSizeFixed));
  for (YControlFlag flag : {YControlFlag::AutoMinimumWidth, YControlFlag::AutoMinimumHeight, YControlFlag::ResizableX,
                            YControlFlag::ResizableY, YControlFlag::ResizableFromContent})
    EXPECT_FALSE(w->HasFlag(flag));
  // A fixed minimum survives the next size detection.
  w->SetFlag(YControlFlag::SizesDetected, false);
  w->RecalculateWindowLayout();
  EXPECT_EQ(w->GetMinimumSize(), (YSize{300, 200}));
}

TEST(YControlTest, FitToContentGrowsButNeverShrinksWithTheGrowFlag) {
  struct Case {
    YControl::YFitMode mode;
    YSize before, after;
  };
  // The content needs 30 x 20 and the window has 50 x 10. Grow takes the larger value in each
  // direction, 50 x 20; Exact takes the content's size and gives up 20 pixels of width.
  const Case cases[] = {
      {YControl::YFitMode::Grow, {50, 10}, {50, 20}},
      {YControl::YFitMode::Exact, {50, 10}, {30, 20}},
  };
  for (const Case& c : cases) {
    YControlWorld world;
    std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
    w->SetFlag(YControlFlag::AutoSize, true);
    w->SetFlag(YControlFlag::SizesDetected, true);
    w->SetFlag(YControlFlag::WindowShown, true);
    w->SetMinimumClientSize({30, 20});
    w->SetSize(c.before);
    w->FitToContent(c.mode);
    EXPECT_EQ(w->GetSize(), c.after);
    // Fitting must not leave the window marked as hidden.
    EXPECT_TRUE(w->HasFlag(YControlFlag::WindowShown));
  }
}

TEST(YControlTest, SetSizeOfAClientControlUpdatesItsParent) {
  YControlWorld world;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  YControl* k = Plain(new YControl(w.get(), YString("K")));
  w->SetClientControl(k);
  w->SetSize({100, 100});
  w->SetFlag(YControlFlag::WindowShown, true);
  // A client control does not decide its own size: the parent places it again over its whole area,
  // so 10 x 10 is back at 100 x 100 at once.
  k->SetSize({10, 10});
  EXPECT_TRUE(w->HasFlag(YControlFlag::Realized));  // the parent's appearance was updated
  EXPECT_EQ(k->GetSize(), (YSize{100, 100}));        // and placed its client again
}

TEST(YControlTest, ComputeSizingRectKeepsTheFarEdgeAndTheLimits) {
  struct Case {
    const char* name;
    uint8_t mode;
    bool resizable;
    int32_t dx, dy;
    YRect rect;
  };
  // The window: at (100, 100), 300 x 200, minimum 250 x 150, maximum 350 x 250.
  const Case cases[] = {
      {"left edge below the minimum keeps the right edge", 1, true, 100, 0, {150, 100, 399, 299}},
      {"left edge outwards", 1, true, -40, 0, {60, 100, 399, 299}},
      {"right edge limited to the maximum", 2, true, 200, 0, {100, 100, 449, 299}},
      {"right edge of a fixed window: the minimum", 2, false, 200, 0, {100, 100, 349, 249}},
      {"top edge below the minimum keeps the bottom edge", 4, true, 0, 100, {100, 150, 399, 299}},
      {"bottom edge limited to the maximum", 8, true, 0, 200, {100, 100, 399, 349}},
      {"bottom edge of a fixed window: the minimum", 8, false, 0, 200, {100, 100, 349, 249}},
  };
  for (const Case& c : cases) {
    // No parent, world or native window is needed: the result comes from the position, size,
    // limits, flags and mode set here.
    YControl w;
    w.SetPosition({100, 100});
    w.SetSize({300, 200});
    w.SetMinimumSize({250, 150});
    w.SetMaximumSize({350, 250});
    w.SetFlag(YControlFlag::ResizableX, c.resizable);
    w.SetFlag(YControlFlag::ResizableY, c.resizable);
    w.SetSizingMode(c.mode);
    EXPECT_EQ(w.ComputeSizingRect(c.dx, c.dy), c.rect) << c.name;
  }
}

TEST(YControlTest, WorkAreaSizeIsInStyleUnits) {
  struct Case {
    YRect area;
    double scale;
    YSize size;
  };
  // Edges are inclusive, so one is added before dividing by the scale: 1920 / 1.25 = 1536, and
  // 1001 / 1.25 = 800.8, rounded to 801. The last case shows that the left edge is taken off: 1379
  // - 100 + 1 = 1280.
  const Case cases[] = {
      {{0, 0, 1919, 1079}, 1.25, {1536, 864}},
      {{0, 0, 1000, 500}, 1.25, {801, 401}},  // 800.8 and 400.8 rounded
      {{100, 0, 1379, 719}, 1.0, {1280, 720}},
  };
  for (const Case& c : cases) {
    YControlWorld world;
    world.system.workArea = c.area;
    world.system.scale = c.scale;
    std::unique_ptr<YControl> w = NativeWindow(world);
    EXPECT_EQ(w->GetWorkAreaSize(), c.size);
  }
}

TEST(YControlTest, MaximizeAndRestoreOnlyANativeResizableWindow) {
  struct Case {
    bool native, resizableX, resizableY, acts;
  };
  // One resizable direction is enough, but without a native window even two do not help.
  const Case cases[] = {{true, true, false, true}, {true, false, true, true}, {true, false, false, false},
                        {false, true, true, false}};
  for (const Case& c : cases) {
    YControlWorld world;
    std::unique_ptr<YControl> w = NativeWindow(world);
    w->SetFlag(YControlFlag::NativeWindow, c.native);
    w->SetFlag(YControlFlag::ResizableX, c.resizableX);
    w->SetFlag(YControlFlag::ResizableY, c.resizableY);
    w->SetSizingMode(1);
    w->MaximizeWindow();
    EXPECT_EQ(world.system.maximizes, c.acts ? 1 : 0);
    EXPECT_EQ(w->IsWindowMaximized(), c.acts);
    EXPECT_EQ(w->GetSizingMode(), c.acts ? 0 : 1);
    // Maximizing has already set the mode to 0, so it is raised again to let the restore show that
    // it ends a drag too.
    w->SetSizingMode(1);
    w->RestoreWindow();
    EXPECT_EQ(world.system.restores, c.acts ? 1 : 0);
    EXPECT_FALSE(w->IsWindowMaximized());
    // One release of the capture comes from maximizing and one from restoring; a call that does
    // not act releases nothing.
    EXPECT_EQ(world.system.captures, c.acts ? (std::vector<bool>{false, false}) : std::vector<bool>{});
  }
}

TEST(YControlTest, ToggleMaximizedSwitchesOnlyANativeResizableWindow) {
  for (const bool resizable : {true, false}) {
    YControlWorld world;
    std::unique_ptr<YControl> w = NativeWindow(world);
    w->SetFlag(YControlFlag::ResizableX, resizable);
    w->SetFlag(YControlFlag::ResizableY, false);
    // Stands for a move in progress. The switch ends it when it acts, and a refused switch must
    // leave the move running.
    w->SetFlag(YControlFlag::Moving, true);
    w->ToggleMaximized();
    EXPECT_EQ(w->IsWindowMaximized(), resizable);
    EXPECT_EQ(w->HasFlag(YControlFlag::Moving), !resizable);
    w->ToggleMaximized();
    EXPECT_FALSE(w->IsWindowMaximized());
    EXPECT_EQ(world.system.maximizes, resizable ? 1 : 0);
    EXPECT_EQ(world.system.restores, resizable ? 1 : 0);
  }
}

// Window W owned by the open window O, owned by the window R (not open): which get minimized.
TEST(YControlTest, MinimizeWindowTakesTheOpenOwnersAlongUnlessOneIsEmbedded) {
  struct Case {
    bool wOpen;
    bool embeddedO;
    bool embeddedR;
    int minimized;  // W, O, R in this order, the first ones
  };
  // An open window takes its whole chain of owners along, R included although R itself is not
  // open. One embedded owner anywhere in the chain stops everything, even W. If W is not open, its
  // owners are not looked at: it is minimized alone, and an embedded O does not matter.
  const Case cases[] = {{true, false, false, 3}, {false, false, false, 1}, {true, true, false, 0},
                        {true, false, true, 0}, {false, true, false, 1}};
  for (const Case& c : cases) {
    YControlWorld world;
    // Owners are created first and so destroyed last, which keeps the owner pointers of the others
    // valid.
    std::unique_ptr<YControl> r = NativeWindow(world);
    std::unique_ptr<YControl> o = NativeWindow(world);
    std::unique_ptr<YControl> w = NativeWindow(world);
    w->SetOwnerWindow(o.get());
    o->SetOwnerWindow(r.get());
    w->SetFlag(YControlFlag::WindowOpen, c.wOpen);
    o->SetFlag(YControlFlag::WindowOpen, true);
    o->SetFlag(YControlFlag::EmbeddedInHost, c.embeddedO);
    r->SetFlag(YControlFlag::EmbeddedInHost, c.embeddedR);
    w->SetSizingMode(1);
    w->MinimizeWindow();
    const std::vector<YControl*> all = {w.get(), o.get(), r.get()};
    EXPECT_EQ(world.system.minimized, std::vector<YControl*>(all.begin(), all.begin() + c.minimized))
        << c.wOpen << c.embeddedO << c.embeddedR;
    // Minimizing ends a drag in progress; where nothing was minimized the mode of 1 stays.
    EXPECT_EQ(w->GetSizingMode(), c.minimized > 0 ? 0 : 1);
  }
}

TEST(YControlTest, ResizeAndCollapseButtonQueries) {
  YControl w;
  w.SetFlag(YControlFlag::ResizableX, true);
  w.SetFlag(YControlFlag::ResizableY, false);
  // Any is content with one resizable direction and Both wants the two; a collapsed window refuses
  // even Any.
  EXPECT_TRUE(w.CanResize(YControl::YResizeAxes::Any));
  EXPECT_FALSE(w.CanResize(YControl::YResizeAxes::Both));
  w.SetCollapsed(true);
  EXPECT_FALSE(w.CanResize(YControl::YResizeAxes::Any));

  w.SetFlag(YControlFlag::Collapsable, true);
  // Bit 0x10 alone stands for the collapse button; 0x0F has all the lower bits and still does not
  // show it. The bit and the Collapsable flag are both needed, as the last check shows with the
  // bit set and the flag off.
  w.SetTitleButtons(0x10);
  EXPECT_TRUE(w.ShowsCollapseButton());
  w.SetTitleButtons(0x0F);
  EXPECT_FALSE(w.ShowsCollapseButton());
  w.SetTitleButtons(0x10);
  w.SetFlag(YControlFlag::Collapsable, false);
  EXPECT_FALSE(w.ShowsCollapseButton());
}

}  // namespace
