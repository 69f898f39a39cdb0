// The control object and its tree: construction, re-parenting, clearing, sorting, the tab ring,
// tagged values, style look-up, layout requests, scale changes and input-state resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "gui/controls/YControlTestSupport.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"

namespace {

using gui_test::YControlWorld;
using gui_test::YCountedControl;
using gui_test::YCountedObject;
using gui_test::YRecordingDispatcher;
using gui_test::YTestLayout;
using gui_test::YTestStyle;

// Returns a copy, which stays as it was when the tree changes afterwards.
std::vector<YControl*> Children(const YControl& control) { return control.GetChildren(); }

// Every control of the subtree names window as its window.
::testing::AssertionResult AllInWindow(const YControl& control, const YControl* window) {
  // Checks the window of each control and the parent link of each child, going down recursively.
  // The first mismatch ends the walk and is passed up with its message.
  if (control.GetWindow() != window) return ::testing::AssertionFailure() << "a control names another window";
  for (const YControl* child : control.GetChildren()) {
    if (child->GetParent() != &control) return ::testing::AssertionFailure() << "a child names another parent";
    auto inner = AllInWindow(*child, window);
    if (!inner) return inner;
  }
  return ::testing::AssertionSuccess();
}

// Keeps the pointers just to compare identities and order; the controls are gone when the list is
// read.
class YDestroyedRecorder : public YEventReceiver {
 public:
  void OnDestroyed(const YControlArgs& args) { destroyed.push_back(args.control); }
  std::vector<YControl*> destroyed;
};

TEST(YControlTest, ConstructionMakesWindowsUnderTheRootAndChildrenElsewhere) {
  YControlWorld world;
  // A control made under the root becomes a window without a parent. The root does not list it and
  // will not delete it, so the test holds it in a unique_ptr.
  auto window = std::make_unique<YControl>(&world.Root(), YString("Window"));
  EXPECT_TRUE(window->IsWindow());
  EXPECT_EQ(window->GetParent(), nullptr);
  EXPECT_TRUE(world.Root().GetChildren().empty());
  EXPECT_EQ(window->GetModule(), &world.module);
  EXPECT_EQ(window->GetName(), YString("Window"));

  // A child belongs to its parent from construction on and is deleted with it, hence the bare new
  // here and in the tests below.
  auto* first = new YControl(window.get(), YString("First"));
  auto* second = new YControl(window.get(), YString("Second"));
  EXPECT_EQ(Children(*window), (std::vector<YControl*>{first, second}));
  EXPECT_EQ(second->GetWindow(), window.get());
  EXPECT_EQ(second->GetParent(), window.get());
  EXPECT_FALSE(second->IsWindow());

  const uint8_t flags[] = {0x0E, 0x12, 0x0C, 0xC0, 0x01, 0x23, 0x6A, 0x01, 0x03, 0xF8, 0x51, 0x0F, 0x00};
  // Ties the table to the control's flag storage: a changed number of flag bytes stops the build
  // here.
  static_assert(sizeof(flags) == YControl::kFlagByteCount);
  for (int32_t i = 0; i < YControl::kFlagByteCount; ++i) EXPECT_EQ(first->GetFlagByte(i), flags[i]) << "byte " << i;
  EXPECT_EQ(first->GetMaximumSize(), (YSize{0x7FFFFFFF, 0x7FFFFFFF}));
  EXPECT_EQ(first->GetLayoutRatio(), (YSize{100, 100}));
  EXPECT_EQ(first->GetControlType(), 4);
  EXPECT_EQ(first->GetTitleButtons(), 0x1F);
  EXPECT_EQ(first->GetResizingBorderSize(), 24);
  EXPECT_EQ(first->GetLayoutPlacement(), 1);
  EXPECT_EQ(first->GetPlasticAspectFactor(), 1.0f);
  EXPECT_EQ(first->GetSize(), (YSize{}));
  // With inclusive edges, right and bottom of -1 make a rectangle of 0 by 0. A default of all
  // zeros would cover one pixel.
  for (const YRect& r : {first->GetFrameArea(), first->GetChildArea(), first->GetClientArea(), first->GetVisibleRect(),
                         first->GetInvalidRect(), first->GetPaintRect(), first->GetDirtyRect()})
    EXPECT_EQ(r, (YRect{0, 0, -1, -1}));
  EXPECT_TRUE(first->IsEnabled());
  EXPECT_TRUE(YControl().GetName() == YString("IDNotDefined"));
}

TEST(YControlTest, AChildCopiesItsParentsColourOnce) {
  YControlWorld world;
  YControl window(&world.Root(), YString("Window"));
  window.SetBackgroundColor(0x00123456);
  auto* child = new YControl(&window, YString("Child"));
  // The colour is taken at construction. There is no link afterwards, so the parent's later change
  // does not reach the child.
  EXPECT_EQ(child->GetBackgroundColor(), 0x00123456u);
  window.SetBackgroundColor(0x00FF0000);
  EXPECT_EQ(child->GetBackgroundColor(), 0x00123456u);
}

// The same subtree moves twice: first to another parent within its window, then out of the window
// to stand alone. Pointers that the window or the old parent holds into the subtree must be gone
// after the move.
TEST(YControlTest, SetParentMovesTheSubtreeAndResetsTheWindowsInputState) {
  YControlWorld world;
  YControl window(&world.Root(), YString("Window"));
  auto* panel = new YControl(&window, YString("Panel"));
  auto* inner = new YControl(panel, YString("Inner"));
  auto* leaf = new YControl(inner, YString("Leaf"));
  auto* other = new YControl(&window, YString("Other"));
  auto* layout = new YTestLayout(window);
  layout->AddControl(*panel);
  // Adding to the layout sets this flag, which the move has to clear again.
  ASSERT_TRUE(panel->HasFlag(YControlFlag::IsClientControl));

  panel->SetParent(&window);  // the current parent: nothing changes
  EXPECT_EQ(panel->GetLayout(), layout);
  EXPECT_EQ(Children(window), (std::vector<YControl*>{panel, other}));

  // From here the window gets a focus, a hover path, a displacement, a hook control and a tab
  // ring, so that the reset of each can be seen.
  window.SetFocusedControl(leaf);
  window.SetHoverPathChild(panel);
  window.SetDisplacement({5, 6});
  window.AddHookControl(other);
  window.RebuildTabOrder();
  // Set on the leaf alone; the window learns of it when the move walks through the subtree.
  leaf->SetFlag(YControlFlag::DropTarget, true);
  // Other belongs to the same window, and the input state is reset all the same.
  panel->SetParent(other);
  EXPECT_EQ(Children(window), (std::vector<YControl*>{other}));
  EXPECT_EQ(Children(*other), (std::vector<YControl*>{panel}));
  EXPECT_TRUE(layout->GetControls().empty());
  EXPECT_EQ(panel->GetLayout(), nullptr);
  EXPECT_FALSE(panel->HasFlag(YControlFlag::IsClientControl));
  EXPECT_EQ(window.GetFocusedControl(), nullptr);
  EXPECT_EQ(window.GetHoverPathChild(), nullptr);
  // The ring is dropped and not repaired; both links stay null until it is built again.
  EXPECT_EQ(window.GetNextInTabOrder(), nullptr);
  EXPECT_EQ(window.GetPrevInTabOrder(), nullptr);
  EXPECT_EQ(window.GetDisplacement(), (YPoint{}));
  // The list is emptied as a whole, although the control in it was not the one that moved.
  EXPECT_TRUE(window.GetHookControls().empty());
  EXPECT_TRUE(window.HasFlag(YControlFlag::DropTarget));  // the drop-target grandchild marks its window

  inner->SetClientControl(nullptr);
  // Gives the old parent a pointer to the panel, which the detaching must clear.
  other->SetClientControl(panel);
  // Without a parent nobody else deletes the panel, so the test takes it over.
  std::unique_ptr<YControl> detached(panel);
  panel->SetParent(nullptr);
  EXPECT_EQ(other->GetClientControl(), nullptr);
  EXPECT_FALSE(panel->HasFlag(YControlFlag::IsClientControl));
  EXPECT_TRUE(panel->IsWindow());
  EXPECT_EQ(panel->GetParent(), nullptr);
  EXPECT_TRUE(other->GetChildren().empty());
  // The whole subtree has to name the panel as its window now, not just the panel itself.
  EXPECT_TRUE(AllInWindow(*panel, panel));
  // The leaf's flag is carried to the new window, as it was to the old one.
  EXPECT_TRUE(panel->HasFlag(YControlFlag::DropTarget));
}

// A move under itself or one of its descendants would close a cycle every walk then loops in.
TEST(YControlTest, SetParentRefusesACycleAndChangesNothing) {
  YControlWorld world;
  YControl window(&world.Root(), YString("Window"));
  auto* panel = new YControl(&window, YString("Panel"));
  auto* inner = new YControl(panel, YString("Inner"));
  // Covers both kinds of cycle, a move under itself and one under a descendant. The tree is the
  // same in the second round because the refusal comes before anything is changed.
  for (YControl* target : {panel, inner}) {
    EXPECT_THROW(panel->SetParent(target), YException);
    EXPECT_EQ(panel->GetParent(), &window);
    EXPECT_EQ(Children(window), (std::vector<YControl*>{panel}));
    EXPECT_EQ(Children(*panel), (std::vector<YControl*>{inner}));
    EXPECT_TRUE(AllInWindow(window, &window));
  }
}

TEST(YControlTest, DestroyChildrenKeepsMarkedChildrenAfterTheStartIndex) {
  // Children up to and including the start index stay, and after it those marked KeepOnClear. A
  // start index of 0 is different: it removes everything, the first child and marked ones
  // included.
  struct Case {
    int32_t startIndex;
    std::vector<int> kept;  // indices of the children that stay
    int destroyed;          // destructor runs, the grandchild of "d" included
  };
  // Start 1 keeps a and b by position and e by its mark, so c, d and d1 go, which makes 3. Start 0
  // removes all five and d1, 6 in total. With start 4 no child lies after the index.
  const Case cases[] = {{1, {0, 1, 4}, 3}, {0, {}, 6}, {4, {0, 1, 2, 3, 4}, 0}};
  for (const Case& c : cases) {
    YControlWorld world;
    YControl window(&world.Root(), YString("Window"));
    int destroyed = 0;
    std::vector<YControl*> made;
    for (const char* name : {"a", "b", "c", "d", "e"}) made.push_back(new YCountedControl(&window, name, &destroyed));
    new YCountedControl(made[3], "d1", &destroyed);
    made[1]->SetFlag(YControlFlag::KeepOnClear, true);
    made[4]->SetFlag(YControlFlag::KeepOnClear, true);
    window.DestroyChildren(c.startIndex);
    std::vector<YControl*> kept;
    // Kept children must remain in their old order, which the comparison of the lists checks.
    for (int i : c.kept) kept.push_back(made[i]);
    EXPECT_EQ(Children(window), kept) << "start " << c.startIndex;
    EXPECT_EQ(destroyed, c.destroyed) << "start " << c.startIndex;
  }
}

TEST(YControlTest, DestroyChildrenReportsFocusAndTellsEveryoneOnce) {
  YControlWorld world;
  YControl window(&world.Root(), YString("Window"));
  std::vector<YControl*> dispatcherForgot;
  window.SetPaintDispatcher(new YRecordingDispatcher(dispatcherForgot));
  auto* panel = new YControl(&window, YString("Panel"));
  int destroyed = 0;
  auto* child = new YCountedControl(panel, "child", &destroyed);
  auto* grandchild = new YCountedControl(child, "grandchild", &destroyed);
  // Belongs to the panel itself, which survives the call; its layout does not.
  new YTestLayout(*panel);
  YDestroyedRecorder recorder;
  child->Destroyed.AddCallback(&recorder, &YDestroyedRecorder::OnDestroyed);
  grandchild->Destroyed.AddCallback(&recorder, &YDestroyedRecorder::OnDestroyed);

  // The focus lies two levels below the panel, so the search for it has to cover the whole
  // subtree.
  window.SetFocusedControl(grandchild);
  // True means that the focus was inside the part removed.
  EXPECT_TRUE(panel->DestroyChildren(0));
  EXPECT_EQ(destroyed, 2);
  // The events go out from the deepest control upwards. A plain delete is different: there the
  // control's own event precedes those of its children.
  EXPECT_EQ(recorder.destroyed, (std::vector<YControl*>{grandchild, child}));
  EXPECT_EQ(window.GetFocusedControl(), nullptr);
  EXPECT_TRUE(panel->GetLayouts().empty());
  // Style and paint dispatcher are both told about the panel as well, although it stays, and about
  // each control exactly once.
  for (const auto* forgot : {&world.style.forgotten, &dispatcherForgot}) {
    EXPECT_EQ(std::count(forgot->begin(), forgot->end(), panel), 1);
    EXPECT_EQ(std::count(forgot->begin(), forgot->end(), child), 1);
    EXPECT_EQ(std::count(forgot->begin(), forgot->end(), grandchild), 1);
  }

  new YControl(panel, YString("Fresh"));
  EXPECT_FALSE(panel->DestroyChildren(0));  // nothing focused in it
}

TEST(YControlTest, SortCountAndTabRing) {
  YControlWorld world;
  YControl window(&world.Root(), YString("Window"));
  window.RebuildTabOrder();
  // The ring is closed even with a single member, so following it from the window does not meet a
  // null link.
  EXPECT_EQ(window.GetNextInTabOrder(), &window);  // a childless window is linked to itself
  EXPECT_EQ(window.GetPrevInTabOrder(), &window);

  // Each key occurs twice, to show that children with equal keys keep the order in which they were
  // made.
  const int8_t keys[] = {1, 0, -1, 0, 1, -1};
  std::vector<YControl*> made;
  for (int8_t key : keys) {
    made.push_back(new YControl(&window, YString("c")));
    made.back()->SetSortIndex(key);
  }
  auto* grandchild = new YControl(made[1], YString("g"));
  new YControl(grandchild, YString("gg"));
  window.SortChildren();
  // Keys -1, 0 and 1 in turn, each with its two children in order of creation: 2 and 5, 1 and 3, 0
  // and 4.
  EXPECT_EQ(Children(window), (std::vector<YControl*>{made[2], made[5], made[1], made[3], made[0], made[4]}));
  // Six children plus g and gg; the window itself is not counted.
  EXPECT_EQ(window.CountDescendants(), 8);

  window.RebuildTabOrder();
  std::vector<YControl*> walk;
  const YControl* c = &window;
  // The walk starts and ends at the window, so the end test must follow the first step. The limit
  // of 20 stops a broken ring that does not lead back.
  do {
    walk.push_back(const_cast<YControl*>(c));
    EXPECT_EQ(c->GetNextInTabOrder()->GetPrevInTabOrder(), c);
    c = c->GetNextInTabOrder();
  } while (c != &window && walk.size() < 20);
  // A control comes before its children and these before its next sibling, so g and gg stand
  // between made[1] and made[3].
  const std::vector<YControl*> preOrder = {&window, made[2], made[5], made[1], grandchild,
                                           grandchild->GetChildren()[0], made[3], made[0], made[4]};
  EXPECT_EQ(walk, preOrder);
}

TEST(YControlTest, TaggedValuesProbeFromTheirHomeEntry) {
  YControl control;
  const int32_t w3wd = YTag("W3WD");
  // The first character goes into the lowest byte: W is 0x57, 3 is 0x33 and D is 0x44, read here
  // from the highest byte down.
  EXPECT_EQ(w3wd, 0x44573357);
  EXPECT_EQ(control.GetTaggedValue(w3wd), nullptr);  // absent: null
  int deleted = 0;
  auto* record = new YCountedObject(&deleted);
  // The home entry is the tag modulo 16, and 0x57 ends in 7. The call returns the index actually
  // used.
  EXPECT_EQ(control.SetTaggedValue(w3wd, record, YObjectKind::Owned), 7);
  YCountedObject other(nullptr);
  // Adding 16 leaves the low four bits alone, so this tag wants entry 7 as well and moves on to
  // the next free one.
  EXPECT_EQ(control.SetTaggedValue(w3wd + 16, &other, YObjectKind::Borrowed), 8);  // home 7 taken
  EXPECT_EQ(control.GetTaggedValue(w3wd), record);
  EXPECT_EQ(control.GetTaggedValue(w3wd + 16), &other);

  YCountedObject wrapped(nullptr);
  const int32_t home15 = 0x0F;
  EXPECT_EQ(control.SetTaggedValue(home15, &wrapped, YObjectKind::Borrowed), 15);
  // Its home is 15, which is taken; the probing continues at the start of the table.
  EXPECT_EQ(control.SetTaggedValue(home15 + 16, &wrapped, YObjectKind::Borrowed), 0);  // wraps to 0
  EXPECT_EQ(control.FindTaggedValue(home15 + 16), 0);

  control.ClearTaggedValue(w3wd);
  // Clearing an owned value deletes the object.
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(control.GetTaggedValue(w3wd), nullptr);
  EXPECT_EQ(control.GetTaggedValue(w3wd + 16), &other);  // found past the freed home entry
  // Clearing a tag that is no longer there does nothing, so the object is not deleted a second
  // time.
  control.ClearTaggedValue(w3wd);
  EXPECT_EQ(deleted, 1);
}

TEST(YControlTest, TaggedValuesRefuseASeventeenthEntry) {
  YControl control;
  YCountedObject object(nullptr);
  // Tags 0 to 15 have 16 different home entries and fill the table without a collision.
  for (int32_t tag = 0; tag < 16; ++tag) control.SetTaggedValue(tag, &object, YObjectKind::Borrowed);
  EXPECT_THROW(control.SetTaggedValue(100, &object, YObjectKind::Borrowed), YException);
  // The refused call has moved or replaced none of the entries.
  for (int32_t tag = 0; tag < 16; ++tag) EXPECT_EQ(control.FindTaggedValue(tag), tag);
}

TEST(YControlTest, StyleComesFromTheWindowElseTheModule) {
  YControlWorld world;
  YCountedControl window(&world.Root(), "Window");
  auto* child = new YControl(&window, YString("Child"));
  EXPECT_EQ(child->GetStyle(), &world.style);

  child->SetStyle(&world.style);  // already in force: no layout
  EXPECT_EQ(window.layoutPasses, 0);
  // Set by hand so that the change of style has something to clear.
  child->SetFlag(YControlFlag::Realized, true);
  YTestStyle own;
  child->SetStyle(&own);
  EXPECT_EQ(child->GetStyle(), &own);
  // The style is kept by the window: setting it on a child changes it for the window too.
  EXPECT_EQ(window.GetStyle(), &own);
  EXPECT_FALSE(child->HasFlag(YControlFlag::Realized));
  // The style that was in force is told to forget the control it had served.
  EXPECT_EQ(world.style.forgotten, (std::vector<YControl*>{child}));
  EXPECT_EQ(window.layoutPasses, 0);  // the child's own pass ran, not the window's

  YCountedControl second(&world.Root(), "Second");
  // A null source leaves the style as it is and causes no layout.
  second.AdoptStyleOf(nullptr);
  EXPECT_EQ(second.GetStyle(), &world.style);
  EXPECT_EQ(second.layoutPasses, 0);
  second.AdoptStyleOf(child);
  EXPECT_EQ(second.GetStyle(), &own);
  // A style that really differs costs one layout pass; adopting the same one again, below, costs
  // none.
  EXPECT_EQ(second.layoutPasses, 1);
  second.AdoptStyleOf(&window);  // same style already
  EXPECT_EQ(second.layoutPasses, 1);
}

TEST(YControlTest, RequestLayoutRunsAtOnceUntilTheWindowIsShown) {
  YControlWorld world;
  YCountedControl window(&world.Root(), "Window");
  auto* child = new YCountedControl(&window, "Child");
  child->SetSize({40, 30});
  child->SetFlag(YControlFlag::AutoSize, true);
  child->RequestLayout();
  // An automatic size is dropped before the pass, so the 40 by 30 set above is gone.
  EXPECT_EQ(child->GetSize(), (YSize{}));
  EXPECT_EQ(child->layoutPasses, 1);
  // The window is not shown yet, so the pass runs within the call and the window system hears
  // nothing of it.
  EXPECT_EQ(world.system.layouts, 0);

  window.SetFlag(YControlFlag::WindowShown, true);
  window.SetFlag(YControlFlag::SizesDetected, true);
  window.SetFlag(YControlFlag::AutoMinimumWidth, true);  // sizes are detected only for automatic minimums
  window.SetFlag(YControlFlag::NativeWindow, true);      // the window system hears of native layouts only
  window.RequestLayout();
  EXPECT_EQ(world.system.layouts, 1);
  EXPECT_EQ(window.layoutPasses, 1);
  EXPECT_TRUE(window.HasFlag(YControlFlag::SizesDetected));  // cleared by the request, detected again
  EXPECT_TRUE(window.HasFlag(YControlFlag::WindowShown));
  EXPECT_EQ(window.GetNextInTabOrder(), child);  // the window layout rebuilt the ring
  child->RequestLayout();
  EXPECT_EQ(child->layoutPasses, 1);  // a shown window's child is repainted, not laid out
}

TEST(YControlTest, ApplyScaleFactorChangeScalesTheEffectiveExtent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double oldScale, newScale;
    YSize size, collapsed;
    bool isCollapsed;
    YSize expected;
    bool changes;
  };
  // Sizes are multiplied by new over old scale and cut down: 101 * 1.5 = 151.5 gives 151, and 301
  // / 2 gives 150. A collapsed control starts from its effective extent, max(100, 150) by 20,
  // which doubles to 300 by 40. A scale that is zero, negative, infinite or not a number changes
  // nothing.
  const Case cases[] = {
      {1.0, 1.5, {200, 101}, {}, false, {300, 151}, true},
      {2.0, 1.0, {301, 151}, {}, false, {150, 75}, true},
      {1.0, 2.0, {100, 200}, {150, 20}, true, {300, 40}, true},
      {1.0, 0.0, {200, 101}, {}, false, {200, 101}, false},
      {0.0, 1.5, {200, 101}, {}, false, {200, 101}, false},
      {1.0, -2.0, {200, 101}, {}, false, {200, 101}, false},
      {1.0, nan, {200, 101}, {}, false, {200, 101}, false},
      {nan, 1.0, {200, 101}, {}, false, {200, 101}, false},
      {1.0, inf, {200, 101}, {}, false, {200, 101}, false},
  };
  for (const Case& c : cases) {
    YControlWorld world;
    YCountedControl window(&world.Root(), "Window");
    window.SetSize(c.size);
    window.SetCollapsedSize(c.collapsed);
    window.SetCollapsed(c.isCollapsed);
    window.ApplyScaleFactorChange(c.oldScale, c.newScale);
    EXPECT_EQ(window.GetSize(), c.expected) << c.oldScale << " -> " << c.newScale;
    // Ends the test on a mismatch, because the entries are read by index below. A refused scale
    // must not report a change of size.
    ASSERT_EQ(window.sizeChanges.size(), c.changes ? 1u : 0u) << c.oldScale << " -> " << c.newScale;
    if (!c.changes) continue;
    // The reported sizes are effective ones. In the collapsed case that is 150 by 20 before and
    // 300 by 20 after: the stored size has become 300 by 40, but the collapsed height is not
    // scaled.
    const YSize before = c.isCollapsed ? YSize{std::max(c.size.width, c.collapsed.width), c.collapsed.height} : c.size;
    const YSize after =
        c.isCollapsed ? YSize{std::max(c.expected.width, c.collapsed.width), c.collapsed.height} : c.expected;
    EXPECT_EQ(window.sizeChanges[0].first, before);
    EXPECT_EQ(window.sizeChanges[0].second, after);
  }
}

TEST(YControlTest, ResetHoverClearsThePathAndSendsOneLeaveEach) {
  YControlWorld world;
  // Set from the start, although the first reset must ignore them; the zeros below show that they
  // were not read.
  world.system.cursor = {7, 9};
  world.system.modifiers = 0x10;
  YCountedControl window(&world.Root(), "Window");
  auto* child = new YCountedControl(&window, "Child");
  window.SetHoverPathChild(child);
  child->SetFlag(YControlFlag::MouseInside, true);
  window.ResetHover();
  EXPECT_EQ(window.GetHoverPathChild(), nullptr);
  EXPECT_FALSE(child->HasFlag(YControlFlag::MouseInside));
  for (const YCountedControl* c : {&window, child}) {
    // Stops here when the count is wrong, since the next lines read the first event.
    ASSERT_EQ(c->events.size(), 1u);
    EXPECT_EQ(c->events[0].kind, 12);
    // The event names the window, also in the copy that the child receives.
    EXPECT_EQ(c->events[0].control, &window);
    EXPECT_EQ(c->events[0].x, 0);  // no native window: no position, no modifiers
    EXPECT_EQ(c->events[0].y, 0);
    EXPECT_EQ(c->events[0].modifiers, 0);
  }
  EXPECT_TRUE(world.system.tracking.empty());

  window.SetFlag(YControlFlag::NativeWindow, true);
  window.ResetHover();
  // With a native window the reset also switches the system's mouse tracking off, once.
  EXPECT_EQ(world.system.tracking, (std::vector<bool>{false}));
  // Position and modifiers now come from the window system. The hover path was already empty, so
  // the window gets its event without one.
  EXPECT_EQ(window.events.back().x, 7);
  EXPECT_EQ(window.events.back().y, 9);
  EXPECT_EQ(window.events.back().modifiers, 0x10);
}

TEST(YControlTest, BasePlasticSizeIsNotImplemented) {
  YControl control;
  try {
    control.ComputePlasticSize(10, YPlasticAxis::X);
    // Ends the test when no exception came.
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage(), YString("Service \"compute plastic control size\" is not implemented."));
    // The code is checked beside the text, so that callers can recognise the error without
    // comparing messages.
    EXPECT_EQ(e.GetCode(), kErrorNotImplemented);
  }
}

}  // namespace
