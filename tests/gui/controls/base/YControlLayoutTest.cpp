// The size pass, the placement of one control, its geometry and appearance, and the plastic shape
// search.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "gui/controls/base/YAppearanceListener.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YSideLayout.h"

namespace {

using gui_test::Plain;
using gui_test::YAreaControl;
using gui_test::YCellLayout;
using gui_test::YContentControl;
using gui_test::YControlWorld;
using gui_test::YFixedShapeControl;
using gui_test::YStripLayout;
using gui_test::YTestStyle;

// A child of parent made plain, with an automatic minimum from its minimum client size.
YControl* Child(YControl* parent, YSize minimumClientSize = {}) {
  YControl* child = Plain(new YControl(parent, YString("Child")));
  // The minimum itself is left for the size pass to work out, so it reads as measured after
  // UpdateLayoutTreePass and not before.
  child->SetMinimumClientSize(minimumClientSize);
  return child;
}

// A child whose minimum is given, not detected.
YControl* FixedChild(YControl* parent, YSize minimum) {
  YControl* child = Plain(new YControl(parent, YString("Fixed")));
  // Both automatic flags go off before the minimum is given. On an axis left automatic, the size
  // pass would put the measured value in its place.
  child->SetFlag(YControlFlag::AutoMinimumWidth, false);
  child->SetFlag(YControlFlag::AutoMinimumHeight, false);
  child->SetMinimumSize(minimum);
  return child;
}

// Each case builds a window in a fresh world, runs one size pass and compares the minimum and the
// size. Without AutoSize the pass changes the minimum alone, so the expected size stays {}.
TEST(YControlTest, SizePassOnNestedTrees) {
  struct Case {
    const char* name;
    double factor;
    // Gets the style as well, because some cases need a collapsed height in place before the pass
    // reads it.
    std::function<YControl*(YControl& root, YTestStyle& style)> build;  // returns the window
    YSize minimum;
    YSize size;
  };
  auto window = [](YControl& root) { return Plain(new YControl(&root, YString("W"))); };
  // Makes a client whose shape follows its area: height is area / width and the other way round.
  // The fixed 20 x 20 minimum is the floor from which both candidate shapes start.
  auto plasticClient = [](YControl* w, int32_t area) {
    YControl* k = new YAreaControl(w, area);
    Plain(k)->SetFlag(YControlFlag::Plastic, true);
    k->SetFlag(YControlFlag::AutoMinimumWidth, false);
    k->SetFlag(YControlFlag::AutoMinimumHeight, false);
    k->SetMinimumSize({20, 20});
    w->SetClientControl(k);
  };
  const Case cases[] = {
      {"children measured before their parent", 1.0,
       [&](YControl& root, YTestStyle&) {
         // The strip adds up its children's minimums, so the child's 30 x 20 must be measured
         // before the window's own turn.
         YControl* w = window(root);
         (new YStripLayout(*w, 0))->AddControl(*Child(w, {30, 20}));
         return w;
       },
       {30, 20}, {}},
      {"minimum client size scaled by 1.5", 1.5,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         // 30 * 1.5 is 45, and 21 * 1.5 is 31.5, which comes out as 32 and not cut to 31.
         w->SetMinimumClientSize({30, 21});
         return w;
       },
       {45, 32}, {}},
      {"plain client raised to the contents, plus its border", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         // The client is first raised to the window's own contents, to 50 x 25, and its border is
         // then added on both sides: 50 + 2 * 2 = 54 and 25 + 2 * 3 = 31.
         w->SetMinimumClientSize({50, 10});
         YControl* k = Child(w, {40, 25});
         k->SetLayoutBorder({2, 3});
         w->SetClientControl(k);
         return w;
       },
       {54, 31}, {}},
      {"plastic client: equal waste takes the width-first shape", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         plasticClient(w, 1200);  // (60, 20) against (20, 60): both waste 80
         return w;
       },
       {20, 60}, {}},
      {"plastic client: the height-first shape when it wastes strictly less", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         // The waste is what a shape has beyond the minimum client size, summed over both axes. A
         // height of 40 gives the width 1500 / 40 = 37 and wastes 37 + 0; a width of 20 gives the
         // height 75 and wastes 20 + 35 = 55.
         w->SetMinimumClientSize({0, 40});
         plasticClient(w, 1500);  // (37, 40) wastes 37, (20, 75) wastes 55
         return w;
       },
       {37, 40}, {}},
      {"plastic client: the width-first shape when the other wastes more", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         // Here the floors are 30 wide and 20 high. (30, 50) wastes 0 + 50, and (75, 20) wastes 45
         // + 20.
         w->SetMinimumClientSize({30, 0});
         plasticClient(w, 1500);  // (75, 20) wastes 65, (30, 50) wastes 50
         return w;
       },
       {30, 50}, {}},
      {"the last visible part-of-parent child raises the outer size", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         FixedChild(w, {50, 10})->SetFlag(YControlFlag::PartOfParent, true);
         // The last visible one decides alone: the result is 20 x 60 and not the 50 x 60 that the
         // larger of each axis would give. The hidden child after it does not count as the last.
         FixedChild(w, {20, 60})->SetFlag(YControlFlag::PartOfParent, true);
         YControl* hidden = FixedChild(w, {300, 300});
         hidden->SetFlag(YControlFlag::PartOfParent, true);
         hidden->SetFlag(YControlFlag::Visible, false);
         return w;
       },
       {20, 60}, {}},
      {"size to children: positions plus extents, client and overlay left out", 1.0,
       [&](YControl& root, YTestStyle& style) {
         // Two children count: a reaches 10 + 30 = 40 and 5 + 20 = 25, the collapsed one 0 + 20 =
         // 20 and 40 + 8 = 48, which makes 40 x 48. Each of the others lies far enough out to show
         // up in the result if it were counted.
         style.collapsedHeight = 8;
         YControl* w = window(root);
         w->SetFlag(YControlFlag::SizeToChildren, true);
         YControl* a = Child(w);
         a->SetPosition({10, 5});
         a->SetSize({30, 20});
         YControl* overlay = Child(w);
         overlay->SetFlag(YControlFlag::OverlayControl, true);
         overlay->SetPosition({100, 100});
         overlay->SetSize({50, 50});
         YControl* client = Child(w);
         client->SetSize({500, 500});
         // The client is as large as its parent lets it be, so counting its 500 x 500 here would
         // keep the parent from shrinking.
         w->SetClientControl(client);
         YControl* hidden = Child(w);
         hidden->SetPosition({200, 0});
         hidden->SetSize({10, 10});
         hidden->SetFlag(YControlFlag::Visible, false);
         YControl* collapsed = Child(w);  // (20, 10) collapsed to (20, 8)
         collapsed->SetPosition({0, 40});
         collapsed->SetSize({20, 10});
         collapsed->SetCollapsed(true);
         return w;
       },
       {40, 48}, {}},
      {"margins taken back without contents", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         (new YStripLayout(*w, 5))->AddControl(*Child(w, {30, 20}));
         return w;
       },
       {30, 20}, {}},
      {"margins kept around a content size", 1.0,
       [&](YControl& root, YTestStyle&) {
         // With contents of its own the control keeps the margins: 30 + 2 * 5 + 1 = 41 across and
         // 20 + 2 * 5 = 30 down. The case before has the same strip without contents and ends at
         // 30 x 20.
         YControl* w = Plain(new YContentControl(&root, {1, 1}));
         (new YStripLayout(*w, 5))->AddControl(*Child(w, {30, 20}));
         return w;
       },
       {41, 30}, {}},
      {"collapsed control takes its collapsed size", 1.0,
       [&](YControl& root, YTestStyle& style) {
         style.collapsedHeight = 8;
         YControl* w = window(root);
         // The width is still measured, while the height 4 gives way to the style's collapsed
         // height 8.
         w->SetMinimumClientSize({30, 4});
         w->SetCollapsed(true);
         return w;
       },
       {30, 8}, {}},
      {"maximum size lowers, scaled", 1.5,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         w->SetMinimumClientSize({100, 100});
         // The limit is scaled like the minimum: 40 * 1.5 = 60 cuts the width of 150. 0x7FFFFFFF
         // leaves the height free, also under a factor with which a 32-bit product would overflow.
         w->SetMaximumSize({40, 0x7FFFFFFF});
         return w;
       },
       {60, 150}, {}},
      {"automatic minimum width only", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         // The axes are independent: the measured 30 replaces the width 7, while the height keeps
         // the given 9.
         w->SetFlag(YControlFlag::AutoMinimumHeight, false);
         w->SetMinimumSize({7, 9});
         w->SetMinimumClientSize({30, 20});
         return w;
       },
       {30, 9}, {}},
      {"fixed minimum size wins over the automatic one", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         // Switches measuring off for both axes at once, so the 30 x 20 of the contents has no
         // effect.
         w->SetFlag(YControlFlag::MinimumSizeFixed, true);
         w->SetMinimumSize({7, 9});
         w->SetMinimumClientSize({30, 20});
         return w;
       },
       {7, 9}, {}},
      {"auto size keeps a larger size", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         // Grows an axis that is too small and leaves a larger one: the width stays 50, the height
         // goes from 5 to 20.
         w->SetFlag(YControlFlag::AutoSize, true);
         w->SetSize({50, 5});
         w->SetMinimumClientSize({30, 20});
         return w;
       },
       {30, 20}, {50, 20}},
      {"auto size with exact width", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         w->SetFlag(YControlFlag::AutoSize, true);
         // Makes the width follow the minimum downwards too, from 50 to 30. The height still just
         // grows, from 5 to 20.
         w->SetFlag(YControlFlag::ExactWidth, true);
         w->SetSize({50, 5});
         w->SetMinimumClientSize({30, 20});
         return w;
       },
       {30, 20}, {30, 20}},
      {"resizable from content: an axis that may not grow takes the minimum", 1.0,
       [&](YControl& root, YTestStyle&) {
         YControl* w = window(root);
         w->SetFlag(YControlFlag::AutoSize, true);
         // The axes the layouts let grow decide: x may grow and keeps 500, y may not and drops to
         // the minimum 20.
         w->SetFlag(YControlFlag::ResizableFromContent, true);
         w->SetSize({500, 500});
         w->SetMinimumClientSize({30, 20});
         new YStripLayout(*w, 0, 1);  // lets the window grow in x only
         return w;
       },
       {30, 20}, {500, 20}},
  };
  for (const Case& c : cases) {
    YControlWorld world;
    // The factor is in place before the tree is built, so nothing in it is made under another one.
    // The window, declared after the world, is also destroyed before it.
    world.style.SetResizeFactor(c.factor);
    std::unique_ptr<YControl> w(c.build(world.Root(), world.style));
    w->UpdateLayoutTreePass();
    EXPECT_EQ(w->GetMinimumSize(), c.minimum) << c.name;
    EXPECT_EQ(w->GetSize(), c.size) << c.name;
  }
}

// A control made in code keeps its set minimum until it is asked to measure itself; a tree is asked
// at once, and only FillPlace gives up the aspect ratio a layout would keep.
TEST(YControlTest, SizeFromContentTakesTheMeasuredContentAsTheMinimum) {
  enum class Ask { Nothing, Control, ControlFillingItsPlace, Tree };
  const struct {
    Ask ask;
    // What the leaf's minimum is after the pass: {} as long as nobody asked, otherwise its content
    // of 30 x 20.
    YSize leafMinimum;
    bool ratioKept;
  } cases[] = {
      {Ask::Nothing, {}, true},
      {Ask::Control, {30, 20}, true},
      {Ask::ControlFillingItsPlace, {30, 20}, false},
      {Ask::Tree, {30, 20}, true},
  };
  for (const auto& c : cases) {
    YControlWorld world;
    // None of the three goes through Plain, since the flags a control has when made in code are
    // what is tested: no automatic minimum, and the aspect ratio kept.
    std::unique_ptr<YControl> w(new YControl(&world.Root(), YString("W")));
    YControl* panel = new YControl(w.get(), YString("Panel"));
    YControl* leaf = new YContentControl(panel, {30, 20});
    if (c.ask == Ask::Control) leaf->SizeFromContent();
    if (c.ask == Ask::ControlFillingItsPlace) leaf->SizeFromContent(YControl::YContentFit::FillPlace);
    if (c.ask == Ask::Tree) w->SizeTreeFromContent();
    w->UpdateLayoutTreePass();
    // An enum class cannot be streamed, so the failure message gets its number.
    const int ask = static_cast<int>(c.ask);
    EXPECT_EQ(leaf->GetMinimumSize(), c.leafMinimum) << ask;
    EXPECT_EQ(leaf->HasFlag(YControlFlag::LayoutSaveRatioX), c.ratioKept) << ask;
    EXPECT_EQ(leaf->HasFlag(YControlFlag::LayoutSaveRatioY), c.ratioKept) << ask;
    // Asking the leaf leaves the controls above it alone. SizeTreeFromContent, called on the
    // window, turns the automatic minimum on for the window and the panel as well.
    for (YControl* above : {w.get(), panel}) {
      EXPECT_EQ(above->HasFlag(YControlFlag::AutoMinimumWidth), c.ask == Ask::Tree) << ask;
      EXPECT_EQ(above->HasFlag(YControlFlag::AutoMinimumHeight), c.ask == Ask::Tree) << ask;
    }
  }
}

TEST(YControlTest, SizePassSideEffects) {
  YControlWorld world;
  world.style.collapsedHeight = 8;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  // The pass writes the measured minimum into the layout ratio, so 30 x 20 turns up there without
  // SetLayoutRatio being called.
  w->SetFlag(YControlFlag::RatioFromMinimumSize, true);
  w->SetMinimumClientSize({30, 20});
  YControl* collapsed = Child(w.get(), {10, 2});
  collapsed->SetCollapsed(true);
  w->UpdateLayoutTreePass();
  EXPECT_EQ(w->GetLayoutRatio(), (YSize{30, 20}));
  // The collapsed size stores the height alone, with 0 for the width. The minimum then takes the
  // measured width 10 and the collapsed height 8 in place of 2.
  EXPECT_EQ(collapsed->GetCollapsedSize(), (YSize{0, 8}));
  EXPECT_EQ(collapsed->GetMinimumSize(), (YSize{10, 8}));
}

TEST(YControlTest, PlasticControlWithoutItsSizeFailsWhenMeasured) {
  YControlWorld world;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  YControl* k = Child(w.get());
  // A plain YControl has no shape of its own to offer, so marking it Plastic is enough to make
  // measuring it as the client fail.
  k->SetFlag(YControlFlag::Plastic, true);
  w->SetClientControl(k);
  // Written out with try and catch because the error code is checked, not just the type of the
  // exception.
  try {
    w->UpdateLayoutTreePass();
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), kErrorNotImplemented);
  }
  // A window layout that throws can run again.
  w->SetFlag(YControlFlag::AutoMinimumWidth, true);
  // InWindowLayout marks a run in progress, so it must be cleared on the way out of a throw as
  // well. Once the client is no longer plastic, the same call runs to its end and shows the
  // window.
  EXPECT_THROW(w->RecalculateWindowLayout(), YException);
  EXPECT_FALSE(w->HasFlag(YControlFlag::InWindowLayout));
  k->SetFlag(YControlFlag::Plastic, false);
  w->RecalculateWindowLayout();
  EXPECT_TRUE(w->HasFlag(YControlFlag::WindowShown));
}

TEST(YControlTest, ResizableAxesEndAtAClientThatGrowsBothWays) {
  YControlWorld world;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  new YStripLayout(*w, 0, 1);
  // Bit 1 stands for x and bit 2 for y. The strip made with 1 lets the window grow in x.
  EXPECT_EQ(w->GetResizableAxes(), 1);
  YControl* k = Child(w.get());
  w->SetClientControl(k);
  new YStripLayout(*k, 0, 2);
  EXPECT_EQ(w->GetResizableAxes(), 3);  // the client's y, the window's own x
  // Joins the first layout of the client instead of replacing it, so the client now grows in both
  // directions by itself and the answer stays 3.
  new YStripLayout(*k, 0, 1);
  k->SetLayoutBorder({4, 4});
  EXPECT_EQ(w->GetResizableAxes(), 3);
  EXPECT_EQ(k->GetEffectiveLayoutBorder(), (YSize{4, 4}));  // the query updates borders first
  // A hidden client adds nothing, which leaves the window's own x.
  k->SetFlag(YControlFlag::Visible, false);
  EXPECT_EQ(w->GetResizableAxes(), 1);
  w->DeleteLayouts();
  EXPECT_TRUE(w->GetLayouts().empty());
  EXPECT_EQ(w->GetResizableAxes(), 0);
}

TEST(YControlTest, ApplySizePolicyPlacesIntoTheLayoutRectangle) {
  struct Case {
    const char* name;
    bool saveX, saveY;
    // The minimum doubles as the aspect to keep when both save flags are set. A ratio of 0 keeps
    // the control's own length on that axis, and 100 takes the room inside the border.
    YSize minimum, ratio;
    // In the rows below, 1 puts the control at the left, 2 at the right, 4 at the top and 8 at the
    // bottom, 0 centres it, and 16 fills the rectangle whatever the ratio says.
    uint8_t placement;
    YSize border, size;
    bool collapsed;
    // Right and bottom are part of the rectangle: {0, 0, 99, 9} is 100 x 10.
    YRect rect;
    YPoint position;
    YSize result;
  };
  // Two rows traced: for "right, fixed width", x is 100 - 2 - 40 = 58 and the height 10 - 2 * 2 =
  // 6. For the kept aspect, 100 x 50 fits twice into 300 x 100, because the height is used up
  // first, which gives 200 x 100.
  const Case cases[] = {
      {"aspect of the minimum kept", true, true, {100, 50}, {100, 100}, 1, {}, {}, false, {0, 0, 299, 99}, {49, 0}, {200, 100}},
      // 70000 x 50000 and 70000 x 60000 overflow 32 bits.
      {"aspect kept on huge lengths", true, true, {60000, 50000}, {100, 100}, 1, {}, {}, false, {0, 0, 69999, 69999},
       {0, 5832}, {70000, 58333}},
      {"aspect bits with a zero minimum fill", true, true, {0, 50}, {100, 100}, 1, {1, 2}, {}, false, {0, 0, 99, 49}, {1, 2}, {98, 46}},
      {"one aspect bit fills", true, false, {100, 50}, {0, 0}, 1, {}, {}, false, {10, 10, 19, 29}, {10, 10}, {10, 20}},
      {"right, fixed width", false, false, {}, {0, 100}, 2, {2, 2}, {40, 10}, false, {0, 0, 99, 9}, {58, 2}, {40, 6}},
      {"placement 16 fills inside the border", false, false, {}, {0, 0}, 16, {3, 4}, {5, 5}, false, {10, 20, 109, 69},
       {13, 24}, {94, 42}},
      {"centred both ways", false, false, {}, {0, 0}, 0, {}, {40, 21}, false, {0, 0, 99, 99}, {30, 39}, {40, 21}},
      {"left, bottom", false, false, {}, {0, 0}, 1 | 8, {1, 1}, {40, 21}, false, {0, 0, 99, 99}, {1, 78}, {40, 21}},
      {"collapsed keeps its stored height", false, false, {}, {0, 100}, 1 | 4, {}, {40, 30}, true, {0, 0, 99, 99},
       {0, 0}, {40, 30}},
      {"collapsed, fixed: placed by its collapsed height", false, false, {}, {0, 0}, 1 | 8, {}, {40, 30}, true,
       {0, 0, 99, 99}, {0, 92}, {40, 30}},
  };
  for (const Case& c : cases) {
    YControl control;
    Plain(&control);
    control.SetFlag(YControlFlag::LayoutSaveRatioX, c.saveX);
    control.SetFlag(YControlFlag::LayoutSaveRatioY, c.saveY);
    control.SetMinimumSize(c.minimum);
    control.SetLayoutRatio(c.ratio);
    control.SetLayoutPlacement(c.placement);
    control.SetLayoutBorder(c.border);
    // Placing works with the effective border, which SetLayoutBorder alone does not refresh.
    control.UpdateLayoutBorder();
    control.SetSize(c.size);
    // Set by hand, as no size pass runs here to take it from a style. A bottom placement uses it
    // for the position, 100 - 8 = 92, while the stored height of 30 survives for when the control
    // is expanded again.
    control.SetCollapsedSize({0, 8});
    control.SetCollapsed(c.collapsed);
    control.ApplySizePolicy(c.rect);
    EXPECT_EQ(control.GetPosition(), c.position) << c.name;
    EXPECT_EQ(control.GetSize(), c.result) << c.name;
    // Without a parent there is nothing to be offset from, so the origin stays at zero wherever
    // the control is placed.
    EXPECT_EQ(control.GetWindowOrigin(), (YPoint{})) << c.name;
  }
}

TEST(YControlTest, WindowOriginFollowsTheKindOfChild) {
  YControlWorld world;
  world.style.frameInset = 5;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  w->SetSize({200, 200});
  // Parents go first: the panel's origin is worked out from the window's. With the inset of 5 it
  // becomes 10 + 5 and 20 + 5.
  w->UpdateGeometry();
  YControl* panel = Child(w.get());
  panel->SetPosition({10, 20});
  panel->SetSize({100, 100});
  panel->UpdateGeometry();
  ASSERT_EQ(panel->GetWindowOrigin(), (YPoint{15, 25}));
  ASSERT_EQ(panel->GetChildArea(), (YRect{5, 5, 94, 94}));

  struct Case {
    const char* name;
    bool overlay, client, noDisplacement;
    // All start from the panel's origin (15, 25) plus the position (3, 4), which is (18, 29). An
    // ordinary child adds the inset 5 and the displacement (1, 2) and gets (24, 36); a client adds
    // the displacement alone, and an overlay neither.
    YPoint origin;
  };
  const Case cases[] = {
      {"overlay", true, false, false, {18, 29}},
      {"ordinary child", false, false, false, {24, 36}},
      {"client control", false, true, false, {19, 31}},
      {"client control without displacement", false, true, true, {18, 29}},
  };
  for (const Case& c : cases) {
    YControl* child = Child(panel);
    child->SetFlag(YControlFlag::OverlayControl, c.overlay);
    child->SetFlag(YControlFlag::NoDisplacement, c.noDisplacement);
    if (c.client) panel->SetClientControl(child);
    child->SetDisplacement({1, 2});
    // Filling puts the control at the corner of the given rectangle, so its position is the same
    // (3, 4) in every case and the origins differ by the kind of child alone.
    child->SetLayoutPlacement(16);
    child->ApplySizePolicy({3, 4, 12, 13});
    EXPECT_EQ(child->GetPosition(), (YPoint{3, 4})) << c.name;
    EXPECT_EQ(child->GetWindowOrigin(), c.origin) << c.name;
    // The panel has to drop its client before that control is deleted, or it would keep a pointer
    // to freed memory. The next child is then free to be an ordinary one.
    panel->SetClientControl(nullptr);
    delete child;
  }
}

TEST(YControlTest, UpdateGeometryLetsLayoutsArrangeAndPlacesTheClient) {
  YControlWorld world;
  world.style.frameInset = 2;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  auto* cells = new YCellLayout(*w, {30, 10});
  YControl* a = Child(w.get());
  YControl* b = Child(w.get());
  cells->AddControl(*a);
  cells->AddControl(*b);
  YControl* k = Child(w.get());
  // The client stays out of the cell layout. It gets what the layouts leave over, not a cell.
  w->SetClientControl(k);
  k->SetLayoutPlacement(16);
  w->SetSize({100, 50});
  w->UpdateGeometry();
  EXPECT_EQ(w->GetClientArea(), (YRect{2, 2, 97, 47}));
  // The inset of 2 makes the client area, and the row of cells then moves the top from 2 to 12.
  // The frame area's top moves down by the same 10.
  EXPECT_EQ(w->GetChildArea(), (YRect{2, 12, 97, 47}));  // the cell row took 10 at the top
  EXPECT_EQ(w->GetFrameArea(), (YRect{0, 10, 99, 49}));
  a->SetLayoutPlacement(16);
  b->SetLayoutPlacement(16);
  // Run again so that the new placements take effect. b stands one cell to the right, at 2 + 30 =
  // 32, and the client fills the child area: 97 - 2 + 1 = 96 by 47 - 12 + 1 = 36.
  w->UpdateGeometry();
  EXPECT_EQ(a->GetPosition(), (YPoint{2, 2}));
  EXPECT_EQ(b->GetPosition(), (YPoint{32, 2}));
  EXPECT_EQ(b->GetSize(), (YSize{30, 10}));
  EXPECT_EQ(k->GetPosition(), (YPoint{2, 12}));
  EXPECT_EQ(k->GetSize(), (YSize{96, 36}));
}

// Several listeners write their names into one log, so it shows the order of the calls as well as
// their number. The log is borrowed and has to outlive them.
class YRecordingListener : public YAppearanceListener {
 public:
  YRecordingListener(std::vector<std::string>& log, std::string name) : log_(&log), name_(std::move(name)) {}
  void OnAppearanceUpdated() override { log_->push_back(name_); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(YControlTest, AppearanceTreeRealizesAndClipsVisibleRectangles) {
  YControlWorld world;
  world.style.frameInset = 5;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  w->SetSize({100, 80});
  w->SetBackgroundColor(0x00112233);
  YControl* child = Child(w.get());
  child->SetPosition({80, 10});
  child->SetSize({30, 20});
  YControl* hidden = Child(w.get());
  hidden->SetFlag(YControlFlag::Visible, false);

  std::vector<std::string> log;
  YRecordingListener first(log, "first");
  YRecordingListener second(log, "second");
  // Given before the listener is added, because adding hands the control's background colour to a
  // listener that has none. A colour of its own is kept.
  second.SetColor(0x00FF0000);
  w->AddAppearanceListener(first);
  w->AddAppearanceListener(second);
  EXPECT_EQ(first.GetOwner(), w.get());
  EXPECT_EQ(first.GetColor(), 0x00112233u);
  EXPECT_EQ(second.GetColor(), 0x00FF0000u);

  w->UpdateAppearanceTree();  // not shown: nothing
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(w->HasFlag(YControlFlag::Realized));

  // Stands in for the window layout, which sets this flag. Until then the pass neither realizes
  // the window nor calls a listener.
  w->SetFlag(YControlFlag::WindowShown, true);
  w->UpdateAppearanceTree();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(w->HasFlag(YControlFlag::Realized));
  EXPECT_TRUE(w->HasFlag(YControlFlag::AppearanceTouched));
  EXPECT_TRUE(child->HasFlag(YControlFlag::Realized));
  EXPECT_FALSE(hidden->HasFlag(YControlFlag::Realized));
  EXPECT_EQ(w->GetVisibleRect(), (YRect{0, 0, 99, 79}));
  // At (85, 15) in the window, cut at the child area's right edge 94.
  EXPECT_EQ(child->GetWindowOrigin(), (YPoint{85, 15}));
  // 94 - 85 leaves columns 0 to 9, 10 of the 30. The rows 15 to 34 lie inside the child area, so
  // all 20 stay.
  EXPECT_EQ(child->GetVisibleRect(), (YRect{0, 0, 9, 19}));
}

// A layout places its controls in the parent's coordinates, inside the whole inner rectangle:
// they are not moved again by the rest the layouts leave, not clipped to it, and not counted a
// second time by a parent that sizes itself to its children.
TEST(YControlTest, AControlALayoutPlacesIsMeasuredOnceAndShownWhereTheLayoutPutIt) {
  YControlWorld world;
  world.style.frameInset = 5;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  w->SetFlag(YControlFlag::SizeToChildren, true);
  w->SetSize({100, 80});
  auto* strip = new YSideLayout(*w, YSideLayout::kTop);
  // The frame adds 5 on each side, which makes this child 30 x 20. The window's own frame then
  // brings it to 40 x 30.
  YControl* child = Child(w.get(), {20, 10});
  strip->AddControl(*child);
  w->SetFlag(YControlFlag::WindowShown, true);
  // In the first pass the child still has no size or position. In the second it is 90 wide, and
  // counting it among the children to size to, besides the layout's share, would raise the minimum
  // above 40 x 30.
  for (int pass = 0; pass < 2; ++pass) {  // the second one with the child placed
    w->UpdateLayoutTreePass();
    w->UpdateAppearanceTree();
    EXPECT_EQ(w->GetMinimumSize(), (YSize{40, 30})) << pass;  // the framed child (30 x 20) once, and the frame
  }
  // The strip took the child's 20 rows from the top, 5 to 25. The child lies in just those rows,
  // outside this area, so clipping it to the area would leave nothing to see.
  EXPECT_EQ(w->GetChildArea(), (YRect{5, 25, 94, 74}));  // what the strip left
  EXPECT_EQ(child->GetWindowOrigin(), (YPoint{5, 5}));
  // The child spans the inner width, 100 - 2 * 5 = 90, and keeps its minimum height of 20.
  EXPECT_EQ(child->GetSize(), (YSize{90, 20}));
  EXPECT_EQ(child->GetVisibleRect(), (YRect{0, 0, 89, 19}));
}

TEST(YControlTest, PlasticAdaptSizeOfAFixedShapeTakesTheLarger) {
  struct Case {
    YSize in, out;
  };
  const Case cases[] = {{{10, 10}, {80, 50}}, {{100, 70}, {100, 70}}, {{10, 70}, {80, 70}}};
  for (const Case& c : cases) {
    YControlWorld world;
    std::unique_ptr<YControl> shape(new YFixedShapeControl(&world.Root(), {80, 50}));
    // The lengths go in and come back through the same two variables. Each axis takes the larger
    // on its own, so 10 x 70 against 80 x 50 becomes 80 x 70.
    int32_t width = c.in.width;
    int32_t height = c.in.height;
    shape->PlasticAdaptSize(width, height);
    EXPECT_EQ((YSize{width, height}), c.out);
    EXPECT_FALSE(shape->HasFlag(YControlFlag::Plastic));
  }
}

// The four rounds of the shape search written out for an area control: height for width is
// area / width, width for height area / height.
YSize ReferenceAreaShape(int32_t area, int32_t width, int32_t k, double target) {
  auto h = [area](int32_t x) { return area / std::max(x, 1); };
  // The width is worked out again from the cut height, so it can differ from the one asked for:
  // with area 20000, 531 gives the height 37 and from that the width 540.
  auto shapeAt = [&](int32_t x) { return YSize{area / std::max(h(x), 1), h(x)}; };
  auto deviation = [target](YSize s) {
    // Turned round below 1, so too wide and too high count alike: 1 is a perfect match and larger
    // is worse.
    const double d = s.height * target / std::max(s.width, 1);
    return d < 1 ? 1 / d : d;
  };
  YSize p{width, h(width)};
  YSize q{area / std::max(h(k), 1), h(k)};
  for (int round = 0; round < 4; ++round) {
    // The next width is half the sum of the heights times the target, cut down after the rounding:
    // 751 gives 375.
    YSize n = shapeAt(static_cast<int32_t>(std::round((p.height + q.height) * target)) / 2);
    // A width already held by p or q would bring the round no further, so the middle of the two
    // widths is tried instead. In the example above the first round meets 1052 again and goes on
    // with (10 + 1052) / 2 = 531.
    if (n.width == p.width || n.width == q.width) n = shapeAt((p.width + q.width) / 2);
    // On a tie q is the one replaced. q is also what is returned, even when p is the better shape
    // at the end.
    if (deviation(p) > deviation(q))
      p = n;
    else
      q = n;
  }
  return q;
}

TEST(YControlTest, PlasticAdaptSizeSearchesTheScreenAspect) {
  struct Case {
    int32_t area, width;
    double scale;
  };
  const Case cases[] = {{20000, 10, 1.0}, {20000, 400, 1.0}, {90000, 30, 1.25}, {5000, 1, 1.0}};
  for (const Case& c : cases) {
    YControlWorld world;
    // The edges are inclusive, so this is 1920 x 1040. At scale 1.25 the k below becomes 832.
    world.system.workArea = {0, 0, 1919, 1039};
    world.system.scale = c.scale;
    std::unique_ptr<YControl> control(new YAreaControl(&world.Root(), c.area));
    const int32_t k = static_cast<int32_t>(std::round(1040 / c.scale));  // landscape: the height
    const YSize expected = ReferenceAreaShape(c.area, c.width, k, 1.0);
    int32_t width = c.width;
    // Comes back as a result. The width is the one length the search starts from.
    int32_t height = 0;
    control->PlasticAdaptSize(width, height);
    // The width does not go below the one passed in, and the height is not adapted to that. For
    // area 20000 and width 400 the search ends at (322, 62), and the result is (400, 62).
    EXPECT_EQ((YSize{width, height}), (YSize{std::max(c.width, expected.width), expected.height}))
        << c.area << " at " << c.width;
  }
}

}  // namespace
