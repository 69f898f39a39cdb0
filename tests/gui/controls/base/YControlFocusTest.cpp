// Visibility, enabling, focus and collapsing of controls: trees of recording probes in a window that
// is shown natively on the headless back end, and windows laid out without a native window for the
// collapsing rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/base/YBoolRef.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// A control that logs, under its name, the events it is handed ("a 19"), its repaints ("repaint a")
// and the re-layouts asked of it ("relayout a"), into one log shared by the tree.
class YProbe : public YControl {
 public:
  // The name and the log reference are set before the body runs, because SetPosition and SetSize
  // may reach the logging overrides below. The default size is not empty, since a control without
  // an extent does not count as displayed.
  YProbe(YControl* parent, const char* name, Log& log, YPoint at = {}, YSize size = {20, 20})
      : YControl(parent, YString::FromUTF8(name)), name(name), log(log) {
    SetPosition(at);
    SetSize(size);
  }
  int32_t HandleEvent(YInputEvent& event) override {
    log.push_back(name + " " + std::to_string(event.kind));
    // The window's focused control is noted at the very moment the loss is delivered. Tests use it
    // to prove that the focus had already moved when the old control was told.
    if (event.kind == YInputEvent::kFocusLost) focusedWhenLost = GetWindow()->GetFocusedControl();
    // The control named in the event is not always the receiver: hiding names the window, while
    // focus events name the control itself. Both are checked through this list.
    eventWindows.push_back(event.control);
    return 0;
  }
  void InvalidateSelf() override {
    // The override logs first and then lets the base class do its work, so the tests watch the
    // real behaviour and do not replace it.
    log.push_back("repaint " + name);
    YControl::InvalidateSelf();
  }
  void Invalidate() override {
    log.push_back("relayout " + name);
    YControl::Invalidate();
  }
  void OnCollapsedChanged() override { ++collapsedChanges; }

  std::string name;
  // Held by reference, so the log must outlive the probe. The fixtures and tests declare the log
  // before the windows that use it.
  Log& log;
  YControl* focusedWhenLost = nullptr;
  std::vector<YControl*> eventWindows;
  int collapsedChanges = 0;
};

// Only the events and re-layouts of a log: what the tests look at besides repaints.
Log EventsOf(const Log& log) {
  Log events;
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test: "repaint a" is dropped, while "relayout a" and "a 19" stay.
  for (const std::string& line : log)
    if (line.rfind("repaint ", 0) != 0) events.push_back(line);
  return events;
}

// A dispatcher that notes which controls it heard were hidden.
class YHiddenDispatcher : public YPaintDispatcher {
 public:
  void VisibilityChanged(YControl& control) override { hidden.push_back(&control); }
  std::vector<YControl*> hidden;
};

// Window W (200 x 100) holding panel P (with a, b and a's child a1), and the tab stops c and d
// beside it; opened natively and painted once.
class YControlFocusTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, as Root() and Open() are used right after it.
    YGuiKitTest::SetUp();
    window_ = std::make_unique<YProbe>(&Root(), "W", log_, YPoint{}, YSize{});
    // The raw pointers below are borrowed: nothing here deletes them, and they are used only while
    // window_ lives.
    panel_ = new YProbe(window_.get(), "P", log_, {0, 0}, {100, 100});
    a_ = new YProbe(panel_, "a", log_, {0, 0});
    a1_ = new YProbe(a_, "a1", log_, {0, 0}, {10, 10});
    b_ = new YProbe(panel_, "b", log_, {30, 0});
    c_ = new YProbe(window_.get(), "c", log_, {120, 0});
    d_ = new YProbe(window_.get(), "d", log_, {150, 0});
    handle_ = Open(*window_, {200, 100});
    // This lets the pending layout and painting finish before the log is cleared. Tests can then
    // start from an empty log and a window with nothing left to repaint.
    TickAndPump();
    log_.clear();
  }
  void TearDown() override {
    // The window is destroyed before the base class takes its surroundings down. Left to the
    // fixture's destructor, it would go only after that.
    window_.reset();
    YGuiKitTest::TearDown();
  }
  // Focus on control without a log line.
  void FocusQuietly(YControl& control) {
    control.SetFocus();
    // A failed assertion returns from this helper only and not from the calling test, and the log
    // is then not cleared.
    ASSERT_EQ(window_->GetFocusedControl(), &control);
    log_.clear();
  }

  Log log_;
  std::unique_ptr<YProbe> window_;
  YProbe* panel_ = nullptr;
  YProbe* a_ = nullptr;
  YProbe* a1_ = nullptr;
  YProbe* b_ = nullptr;
  YProbe* c_ = nullptr;
  YProbe* d_ = nullptr;
  YWindowHandle handle_ = 0;
};

TEST_F(YControlFocusTest, ShowingAVisibleControlChangesNothing) {
  EXPECT_TRUE(window_->IsNativeWindowVisible());
  // The return value says whether the state changed. A call that changes nothing must ask for
  // neither a layout nor a repaint.
  EXPECT_FALSE(a_->SetVisible(true));
  EXPECT_FALSE(window_->SetVisible(true));
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(window_->IsDirtyPending());
}

TEST_F(YControlFocusTest, HidingAPanelTellsItsVisibleSubtreeDepthFirst) {
  auto* dispatcher = new YHiddenDispatcher;
  window_->SetPaintDispatcher(dispatcher);
  // SetFlag only flips the bit, without the events and layout of SetVisible. So b is already
  // invisible when the panel is hidden, and the walk passes over it and the visible b1 below it.
  b_->SetFlag(YControlFlag::Visible, false);
  new YProbe(b_, "b1", log_);  // inside an invisible child: hears nothing
  EXPECT_TRUE(panel_->SetVisible(false));
  EXPECT_EQ(EventsOf(log_), (Log{"P 19", "a 19", "a1 19", "relayout W"}));
  EXPECT_EQ(dispatcher->hidden, (std::vector<YControl*>{panel_, a_, a1_}));
  for (YProbe* probe : {panel_, a_, a1_}) EXPECT_EQ(probe->eventWindows, std::vector<YControl*>{window_.get()});
  EXPECT_FALSE(a_->IsShown());
  EXPECT_FALSE(a_->IsDisplayed());
  // Hiding an ancestor leaves the child's own visible bit alone. IsVisible reads that bit, while
  // IsShown and IsDisplayed also depend on the parents, so showing the panel again is enough to
  // bring a back.
  EXPECT_TRUE(a_->IsVisible());
  // Showing sends nothing of its own: the window's layout brings the panel back.
  log_.clear();
  EXPECT_TRUE(panel_->SetVisible(true));
  EXPECT_EQ(EventsOf(log_), (Log{"relayout W"}));
  EXPECT_TRUE(a1_->IsDisplayed());
}

TEST_F(YControlFocusTest, AHiddenWindowRepaintsItselfAndAHiddenChildItsDisplayedParent) {
  EXPECT_TRUE(a_->SetVisible(false));
  // The parent, not the window, is asked for the new layout, and the parent is repainted because
  // it has to cover the place a leaves.
  EXPECT_EQ(log_, (Log{"a 19", "a1 19", "relayout P", "repaint P"}));
  log_.clear();
  panel_->SetFlag(YControlFlag::Visible, false);  // a's parent is no longer displayed
  // The call reports a change, but nothing is logged, because under an undisplayed parent there is
  // nothing to lay out or repaint yet.
  EXPECT_TRUE(a_->SetVisible(true));
  EXPECT_TRUE(log_.empty());
  panel_->SetFlag(YControlFlag::Visible, true);
  EXPECT_TRUE(window_->SetVisible(false));
  // A window has no parent control to repaint for it, so it repaints itself and asks for no
  // layout. Its whole visible tree hears the event, a included, since it was shown again above.
  EXPECT_EQ(log_, (Log{"W 19", "P 19", "a 19", "a1 19", "b 19", "c 19", "d 19", "repaint W"}));
}

TEST_F(YControlFocusTest, TheLinkedControlGetsOnlyItsVisibleBit) {
  a_->SetLinkedControl(c_);
  EXPECT_TRUE(a_->SetVisible(false));
  EXPECT_FALSE(c_->IsVisible());
  // The linked control loses its visible bit but is not treated as hidden in its own right: there
  // is no "c 19" and no "relayout W" for its parent.
  EXPECT_EQ(EventsOf(log_), (Log{"a 19", "a1 19", "relayout P"}));
  log_.clear();
  EXPECT_TRUE(a_->SetVisible(true));
  EXPECT_TRUE(c_->IsVisible());
  EXPECT_EQ(EventsOf(log_), (Log{"relayout P"}));
}

TEST_F(YControlFocusTest, HidingMovesTheFocusOffEvenWithoutAnExtent) {
  FocusQuietly(*c_);
  c_->SetSize({0, 20});  // not displayed, so no hidden event
  log_.clear();
  EXPECT_TRUE(c_->SetVisible(false));
  // The focus leaves before the layout is requested, old control first and new one second. The
  // missing "c 19" shows that moving the focus does not depend on the control being displayed.
  EXPECT_EQ(EventsOf(log_), (Log{"c 17", "d 16", "relayout W"}));
  EXPECT_EQ(window_->GetFocusedControl(), d_);
  // Hiding the panel around the focus moves it out of the panel.
  c_->SetVisible(true);
  c_->SetSize({20, 20});
  FocusQuietly(*a1_);
  panel_->SetVisible(false);
  // After a1 the ring would come to b, but b lies inside the hidden panel, so the focus goes on to
  // c, the first stop outside it.
  EXPECT_EQ(window_->GetFocusedControl(), c_);
  EXPECT_EQ(a1_->focusedWhenLost, c_);
}

TEST_F(YControlFocusTest, EffectiveEnablingFollowsTheTree) {
  // The rows follow two rules. The panel is enabled when its own flag and the window's
  // ChildrenEnabled are set; the child is enabled when the panel is, and the panel has
  // ChildrenEnabled or the child is PartOfParent. In the third row the panel's children are
  // disabled, yet the child stays enabled as a part of it. In the last row PartOfParent does not
  // help, because the panel itself is disabled.
  struct Case {
    bool windowChildren, panelEnabled, panelChildren, childPartOfParent;
    bool panel, child;
  };
  const Case cases[] = {
      {true, true, true, false, true, true},     {true, true, false, false, true, false},
      {true, true, false, true, true, true},     {true, false, true, false, false, false},
      {true, false, false, true, false, false},  {false, true, true, false, false, false},
      {false, true, true, true, false, false},
  };
  for (const Case& k : cases) {
    window_->SetFlag(YControlFlag::ChildrenEnabled, k.windowChildren);
    panel_->SetFlag(YControlFlag::Enabled, k.panelEnabled);
    panel_->SetFlag(YControlFlag::ChildrenEnabled, k.panelChildren);
    a_->SetFlag(YControlFlag::PartOfParent, k.childPartOfParent);
    EXPECT_EQ(panel_->IsEnabled(), k.panel) << &k - cases;
    EXPECT_EQ(a_->IsEnabled(), k.child) << &k - cases;
    // The child's own flag stays set throughout, so the disabled results come from the tree alone.
    // Likewise, ChildrenEnabled on the window affects what is below it and not the window itself.
    EXPECT_TRUE(a_->HasFlag(YControlFlag::Enabled));
    EXPECT_TRUE(window_->IsEnabled());
  }
}

TEST_F(YControlFocusTest, EnablingRepaintsAndFollowsTheLinks) {
  a_->SetLinkedControl(c_);
  c_->SetLinkedControl(d_);
  d_->SetLinkedControl(a_);  // a ring ends where the state already holds
  a_->SetEnabled(false);
  // The change runs from a to c to d and back to a, which is already disabled, and stops there.
  // Each control is repainted once; without that stop the ring would never end.
  EXPECT_EQ(log_, (Log{"repaint a", "repaint c", "repaint d"}));
  for (YControl* control : {a_, c_, d_}) EXPECT_FALSE(control->IsEnabled());
  log_.clear();
  a_->SetEnabled(false);
  EXPECT_TRUE(log_.empty());
  // The list may hold null entries. It names only a and b, as c and d are enabled again through
  // a's links.
  std::vector<YControl*> list{a_, nullptr, b_};
  YControl::SetEnabledAll(list, true);
  for (YControl* control : {a_, c_, d_, b_}) EXPECT_TRUE(control->IsEnabled());
}

TEST_F(YControlFocusTest, DisablingTheFocusMovesItOnOrKeepsItWhenNoneCan) {
  FocusQuietly(*c_);
  c_->SetEnabled(false);
  EXPECT_EQ(EventsOf(log_), (Log{"c 17", "d 16"}));
  EXPECT_EQ(window_->GetFocusedControl(), d_);
  // Nothing else can take it: the window keeps its disabled focused control.
  for (YControl* control : {window_.get(), panel_, a_, a1_, b_}) control->SetFlag(YControlFlag::TabStop, false);
  log_.clear();
  d_->SetEnabled(false);
  // No candidate is left: c was disabled above and the others have just lost their tab stop.
  // Disabling d still repaints it, so only the events are compared.
  EXPECT_EQ(EventsOf(log_), Log{});
  EXPECT_EQ(window_->GetFocusedControl(), d_);
  // A disabled panel holding the focus gives it away.
  d_->SetEnabled(true);
  c_->SetEnabled(true);
  // Only a1 becomes a tab stop again; the window, P, a and b stay without one. When the panel is
  // disabled, the ring from a1 therefore leads straight to c.
  a1_->SetFlag(YControlFlag::TabStop, true);
  FocusQuietly(*a1_);
  panel_->SetEnabled(false);
  EXPECT_EQ(window_->GetFocusedControl(), c_);
  EXPECT_EQ(EventsOf(log_), (Log{"a1 17", "c 16"}));
}

TEST_F(YControlFocusTest, FocusChangesTellTheOldControlAfterTheChange) {
  FocusQuietly(*a1_);
  // Each parent remembers the child that leads towards the focus, so following these links from
  // the window reaches a1 by way of P and a.
  EXPECT_EQ(panel_->GetFocusPathChild(), a_);
  EXPECT_EQ(window_->GetFocusPathChild(), panel_);
  d_->SetFocus();
  EXPECT_EQ(EventsOf(log_), (Log{"a1 17", "d 16"}));
  EXPECT_EQ(a1_->focusedWhenLost, d_);
  EXPECT_EQ(a1_->eventWindows.back(), a1_);
  EXPECT_EQ(d_->eventWindows.back(), d_);
  EXPECT_EQ(window_->GetFocusPathChild(), d_);
  EXPECT_EQ(panel_->GetFocusPathChild(), a_);  // off the new path: left as it was
  // P still names a, but the window now names d, so a is off the path. A parent's remembered child
  // says something about the current focus only if the parent is on the path itself.
  EXPECT_FALSE(a_->IsOnFocusPath());
  EXPECT_TRUE(window_->IsOnFocusPath());
  log_.clear();
  d_->SetFocus();
  EXPECT_TRUE(log_.empty());
}

TEST_F(YControlFocusTest, TheTabRingSkipsWhatCannotTakeTheFocus) {
  struct Case {
    YControl* from;
    bool forward;
    YControl* to;
  };
  b_->SetEnabled(false);
  panel_->SetFlag(YControlFlag::AcceptsInput, false);
  a1_->SetSize({0, 0});
  log_.clear();
  // What remains of the ring is the window, a, c and d, and the window is a stop like the others.
  // Forward from c it runs d, window, a and back to c. The panel refuses input but does not keep
  // its child a from taking the focus.
  const Case cases[] = {
      {c_, true, d_}, {d_, true, window_.get()}, {window_.get(), true, a_}, {a_, true, c_},
      {c_, false, a_}, {a_, false, window_.get()}, {window_.get(), false, d_},
  };
  for (const Case& k : cases) {
    FocusQuietly(*k.from);
    if (k.forward) {
      k.from->FocusNext();
    } else {
      k.from->FocusPrevious();
    }
    EXPECT_EQ(window_->GetFocusedControl(), k.to) << &k - cases;
  }
  // The only control that can take the focus keeps it, with no event.
  for (YControl* control : {window_.get(), a_, d_}) control->SetFlag(YControlFlag::TabStop, false);
  FocusQuietly(*c_);
  c_->FocusNext();
  c_->FocusPrevious();
  EXPECT_EQ(window_->GetFocusedControl(), c_);
  // The whole log is compared here, so a control that finds only itself is not even repainted.
  EXPECT_TRUE(log_.empty());
}

TEST_F(YControlFocusTest, HiddenTabStopsTakeTheFocusOnlyBeforeTheWindowIsVisible) {
  c_->SetFlag(YControlFlag::Visible, false);
  d_->SetSize({0, 20});
  // This window is natively visible, so an invisible control and one without width are both
  // refused. The same two conditions are accepted below in a window that was never opened.
  EXPECT_FALSE(c_->CanTakeFocus());
  EXPECT_FALSE(d_->CanTakeFocus());
  EXPECT_TRUE(a_->CanTakeFocus());
  Log other;
  YProbe hiddenWindow(&Root(), "H", other);
  auto* invisible = new YProbe(&hiddenWindow, "i", other);
  auto* empty = new YProbe(&hiddenWindow, "e", other, {}, {0, 0});
  invisible->SetFlag(YControlFlag::Visible, false);
  EXPECT_TRUE(invisible->CanTakeFocus());
  EXPECT_TRUE(empty->CanTakeFocus());
  // The leniency covers visibility and size only; a control that is not a tab stop is refused
  // there too.
  empty->SetFlag(YControlFlag::TabStop, false);
  EXPECT_FALSE(empty->CanTakeFocus());
}

// The window operations, recorded: a window activates before it takes the focus.
TEST(YControlFocusWindowTest, AWindowActivatesBeforeTakingTheFocus) {
  gui_test::YRecordingOperations operations;
  YControl window(operations);
  operations.Name(window, "w");
  window.SetFocus();
  EXPECT_EQ(window.GetFocusedControl(), &window);
  window.SetFocus();
  // The second call activates the window again but repaints nothing, since the focus was already
  // there.
  EXPECT_EQ(operations.Take(), (Log{"ActivateWindow w", "InvalidateSelf w", "ActivateWindow w"}));  // repainted with the focus
}

// Collapsing in windows laid out on the fake window system; collapsed controls are 30 high.
class YControlCollapseTest : public ::testing::Test {
 protected:
  void SetUp() override { world_.style.collapsedHeight = 30; }
  // A window holding one 50 x 150 child at its origin, laid out; sized to its children unless it
  // is given a size.
  std::unique_ptr<YControl> Window(YProbe*& child, bool collapsed, YSize size = {}) {
    std::unique_ptr<YControl> w(gui_test::Plain(new YControl(&world_.Root(), YString("W"))));
    w->SetFlag(YControlFlag::SizeToChildren, true);
    // The window follows its content only when no size was asked for. An explicit size has to stay
    // fixed, or the expansion would change it and the tests could not tell the two cases apart.
    w->SetFlag(YControlFlag::AutoSize, size == YSize{});
    w->SetSize(size);
    child = new YProbe(w.get(), "s", log_, {0, 0}, {50, 150});
    // SetCollapsed gives the starting state without calling OnCollapsedChanged, so the counts in
    // the tests begin at the first change made afterwards.
    child->SetCollapsed(collapsed);
    // The window must have been laid out once, because a change in a window without a layout only
    // stores the state.
    w->RecalculateWindowLayout();
    return w;
  }
  gui_test::YControlWorld world_;
  Log log_;
};

TEST_F(YControlCollapseTest, TheWindowGivesBackWhatItGrewOnExpansion) {
  YProbe* section = nullptr;
  std::unique_ptr<YControl> w = Window(section, true);
  ASSERT_EQ(w->GetSize(), (YSize{50, 30}));
  section->SetCollapsedState(YBoolRef::Assign(false));
  EXPECT_EQ(w->GetSize(), (YSize{50, 150}));
  // Expanding took the height from 30 to 150 while the width stayed 50, so only the height is
  // marked as grown. The mark tells the later collapse what to give back.
  EXPECT_TRUE(section->HasFlag(YControlFlag::ExpandHeightenedWindow));
  EXPECT_FALSE(section->HasFlag(YControlFlag::ExpandWidenedWindow));
  section->ToggleCollapsed();
  EXPECT_TRUE(section->IsCollapsed());
  EXPECT_EQ(w->GetSize(), (YSize{50, 30}));
  // The section keeps its full size while collapsed. The window uses the collapsed height in its
  // place, which is how a later expansion knows what to return to.
  EXPECT_EQ(section->GetSize(), (YSize{50, 150}));
  EXPECT_EQ(section->collapsedChanges, 2);
}

TEST_F(YControlCollapseTest, AWindowThatDidNotGrowKeepsItsSize) {
  YProbe* section = nullptr;
  std::unique_ptr<YControl> w = Window(section, true, {50, 400});
  ASSERT_EQ(w->GetSize(), (YSize{50, 400}));
  section->SetCollapsedState(YBoolRef::Assign(false));
  EXPECT_FALSE(section->HasFlag(YControlFlag::ExpandHeightenedWindow));
  section->SetCollapsedState(YBoolRef::Assign(true));
  EXPECT_EQ(w->GetSize(), (YSize{50, 400}));
  // Had the expansion made it taller, collapsing would give back the height less the collapsed one.
  section->SetCollapsedState(YBoolRef::Assign(false));
  // The mark is set by hand to stand for an expansion that grew the window. Collapsing then takes
  // off 150 - 30 = 120, and 400 - 120 = 280.
  section->SetFlag(YControlFlag::ExpandHeightenedWindow, true);
  section->SetCollapsedState(YBoolRef::Assign(true));
  EXPECT_EQ(w->GetSize(), (YSize{50, 280}));
}

TEST_F(YControlCollapseTest, BindingReadsTheSharedBooleanAndTogglingWritesIt) {
  YProbe* section = nullptr;
  std::unique_ptr<YControl> w = Window(section, false);
  bool shared = true;
  // Binding puts the shared value in force at once: the expanded section becomes collapsed, which
  // counts as the first change.
  section->SetCollapsedState(YBoolRef::Bind(shared));
  EXPECT_TRUE(section->IsCollapsed());
  EXPECT_TRUE(shared);
  EXPECT_TRUE(section->IsCollapsedStateBound());
  section->SetCollapsedState(YBoolRef::Bind(shared));  // the same binding: nothing
  EXPECT_EQ(section->collapsedChanges, 1);
  section->ToggleCollapsed();
  EXPECT_FALSE(shared);
  EXPECT_FALSE(section->IsCollapsed());
  shared = true;
  // The section goes back to its own state, still false from before the binding, although the
  // shared value is now true. This differs from YBoolRef::Receive, which keeps the value that was
  // in force.
  section->SetCollapsedState(YBoolRef::Unbind());
  EXPECT_FALSE(section->IsCollapsedStateBound());
  EXPECT_FALSE(section->IsCollapsed());  // its own state, never written while bound
  section->SetCollapsedState(YBoolRef::Unbind());
  // The three changes are the bind (to true), the toggle (to false) and the first unbind (from the
  // shared true to its own false). Binding the same boolean again and unbinding twice add nothing.
  EXPECT_EQ(section->collapsedChanges, 3);
}

TEST_F(YControlCollapseTest, AnUnshownWindowOnlyStoresTheState) {
  std::unique_ptr<YControl> w(gui_test::Plain(new YControl(&world_.Root(), YString("W"))));
  w->SetSize({80, 80});
  auto* section = new YProbe(w.get(), "s", log_, {0, 0}, {50, 150});
  // In a window that was laid out, this mark would make the collapse shrink the window. Here the
  // size must stay 80 x 80, so the mark proves that the step is skipped.
  section->SetFlag(YControlFlag::ExpandHeightenedWindow, true);
  section->SetCollapsedState(YBoolRef::Assign(true));
  EXPECT_TRUE(section->IsCollapsed());
  EXPECT_EQ(section->collapsedChanges, 1);
  EXPECT_EQ(w->GetSize(), (YSize{80, 80}));
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(world_.system.layouts, 0);
}

TEST(YControlResetStateTest, ResetRestoresEveryControlOfTheTree) {
  // Each flag is set to before, and after is what the reset must leave. TabStop is the
  // counterexample: it starts false and stays false, so the reset does not simply switch
  // everything on.
  struct Case {
    YControlFlag flag;
    bool before, after;
  };
  const Case cases[] = {
      {YControlFlag::Enabled, false, true},           {YControlFlag::ChildrenEnabled, false, true},
      {YControlFlag::CloseOnDeactivate, true, false}, {YControlFlag::AutoSaveState, true, false},
      {YControlFlag::TabStop, false, false},
  };
  YControl window;
  auto* panel = new YControl(&window, YString("P"));
  auto* knob = new YControl(panel, YString("K"));
  bool shared = true;
  for (YControl* control : {&window, panel, knob}) {
    for (const Case& k : cases) control->SetFlag(k.flag, k.before);
    control->SetCollapsed(true);
  }
  knob->SetCollapsedState(YBoolRef::Bind(shared));
  // One call on the window reaches the panel and the knob inside it, two levels down.
  window.ResetState();
  for (YControl* control : {&window, panel, knob}) {
    for (const Case& k : cases) EXPECT_EQ(control->HasFlag(k.flag), k.after) << static_cast<int>(k.flag);
    EXPECT_FALSE(control->IsCollapsed());
  }
  EXPECT_FALSE(shared);  // assigned through the binding
}

TEST(YControlResetStateTest, ClientControlAndTitleCaption) {
  YControl window;
  auto* a = new YControl(&window, YString("A"));
  auto* b = new YControl(&window, YString("B"));
  window.SetClientControl(a);
  // Naming the same control again must leave its flag set; clearing the old client after marking
  // the new one would lose it here.
  window.SetClientControl(a);
  EXPECT_TRUE(a->HasFlag(YControlFlag::IsClientControl));
  window.SetClientControl(b);
  EXPECT_FALSE(a->HasFlag(YControlFlag::IsClientControl));
  EXPECT_TRUE(b->HasFlag(YControlFlag::IsClientControl));

  const YCaptionRef made = window.GetTitleCaption();
  ASSERT_FALSE(made.IsNull());
  EXPECT_EQ(made.Get().GetAlignment(), 0x18);
  EXPECT_TRUE(made.Get().GetText() == window.GetTitle());
  const YCaptionRef own(YString("Equalizer"), kTextAlignCenter);
  window.SetTitleCaption(own);
  const YCaptionRef shared = window.GetTitleCaption();
  EXPECT_EQ(own.UseCount(), 3);  // own, the window's copy, shared
  EXPECT_TRUE(shared.Get().GetText() == YString("Equalizer"));
  window.SetTitleCaption(YCaptionRef());
  // An empty caption makes the window let go of its copy. What remains is own and shared, so a
  // caption handed out earlier stays usable.
  EXPECT_EQ(own.UseCount(), 2);
}

TEST(YBoolRefTest, ThreeMeaningsAndCopiesThatNeverPointIntoTheOriginal) {
  bool shared = false;
  const YBoolRef bound = YBoolRef::Bind(shared);
  EXPECT_TRUE(bound.IsBound());
  EXPECT_EQ(bound.GetBinding(), &shared);
  // Copying a bound reference copies where it points, so both write to the same outside boolean.
  // An unbound one carries its value inside, and its copy below changes without touching the
  // original.
  YBoolRef copy = bound;
  copy.Set(true);
  EXPECT_TRUE(shared);
  const YBoolRef assign = YBoolRef::Assign(true);
  EXPECT_TRUE(assign.Assigns());
  EXPECT_FALSE(assign.IsBound());
  EXPECT_EQ(assign.GetBinding(), nullptr);
  YBoolRef own = assign;
  own.Set(false);
  EXPECT_TRUE(assign.Get());
  EXPECT_FALSE(own.Get());
  EXPECT_FALSE(own.IsBound());
  // Assigning a bound reference replaces the own value with the binding, so own now reads and
  // writes shared.
  own = bound;
  EXPECT_EQ(own.GetBinding(), &shared);
  const YBoolRef unbind = YBoolRef::Unbind();
  EXPECT_FALSE(unbind.Assigns() || unbind.IsBound());
}

TEST(YBoolRefTest, ReceivingFollowsTheThreeMeaningsAndBindToReachesAnOwnValue) {
  bool shared = true;
  YBoolRef held;
  held.Receive(YBoolRef::Bind(shared));
  EXPECT_EQ(held.GetBinding(), &shared);
  held.Receive(YBoolRef::Assign(false));  // written through the binding
  EXPECT_FALSE(shared);
  EXPECT_EQ(held.GetBinding(), &shared);
  shared = true;
  // The shared value was set to true just before, and that value is copied in at the moment of
  // release. The earlier Assign(false) had gone into shared and not into held, so it does not come
  // back.
  held.Receive(YBoolRef::Unbind());  // keeps the value in force as its own
  EXPECT_FALSE(held.IsBound());
  EXPECT_TRUE(held.Get());
  held.Receive(YBoolRef(false));  // unbound without assign: the value is not taken
  EXPECT_TRUE(held.Get());

  YBoolRef own(false);
  // The follower points at the value stored inside own, so own has to outlive it. Writes are seen
  // in both directions.
  YBoolRef follower = YBoolRef::BindTo(own);
  own.Set(true);
  EXPECT_TRUE(follower.Get());
  follower.Set(false);
  EXPECT_FALSE(own.Get());
  // Binding to a reference that is itself bound takes over its target, so no chain forms and the
  // new reference does not depend on follower's lifetime.
  EXPECT_EQ(YBoolRef::BindTo(follower).GetBinding(), follower.GetBinding());
}

}  // namespace
