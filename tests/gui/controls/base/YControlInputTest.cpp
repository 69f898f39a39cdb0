// Where pointer input lands: hit tests over a laid-out window on the headless back end.
#include <gtest/gtest.h>

#include <memory>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "gui/system/YWindows.h"

namespace {

// Window W (200 x 100) holding panel P with a and b overlapping, the transparent t, the disabled d,
// and e that takes no input.
class YControlInputTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    window_ = std::make_unique<YControl>(&Root(), YString("W"));
    panel_ = Make(window_.get(), {10, 10}, {150, 80});
    a_ = Make(panel_, {0, 0}, {20, 20});
    b_ = Make(panel_, {10, 10}, {20, 20});
    t_ = Make(panel_, {40, 0}, {20, 20});
    d_ = Make(panel_, {70, 0}, {20, 20});
    e_ = Make(panel_, {100, 0}, {20, 20});
    t_->SetFlag(YControlFlag::MouseTransparent, true);
    e_->SetFlag(YControlFlag::AcceptsInput, false);
    Open(*window_, {200, 100});
    d_->SetEnabled(false);
    TickAndPump();
  }
  void TearDown() override {
    window_.reset();
    YGuiKitTest::TearDown();
  }
  static YControl* Make(YControl* parent, YPoint at, YSize size) {
    YControl* control = new YControl(parent, YString("c"));
    control->SetPosition(at);
    control->SetSize(size);
    return control;
  }
  // The window point offset into control.
  static YPoint At(const YControl* control, int32_t dx, int32_t dy) {
    const YPoint o = control->GetWindowOrigin();
    return {o.x + dx, o.y + dy};
  }

 public:  // the cases name the controls by member
  std::unique_ptr<YControl> window_;
  YControl* panel_ = nullptr;
  YControl* a_ = nullptr;
  YControl* b_ = nullptr;
  YControl* t_ = nullptr;
  YControl* d_ = nullptr;
  YControl* e_ = nullptr;
};

TEST_F(YControlInputTest, HitTestsTakeTheFirstChildInOrderAndSkipWhatCannotTakeThePointer) {
  struct Case {
    YControl* YControlInputTest::*in;
    int32_t dx;
    int32_t dy;
    bool enabledOnly;
    YControl* YControlInputTest::*expected;
  };
  const Case cases[] = {
      {&YControlInputTest::a_, 2, 2, false, &YControlInputTest::a_},
      {&YControlInputTest::a_, 15, 15, false, &YControlInputTest::a_},  // b overlaps: a comes first
      {&YControlInputTest::b_, 15, 15, false, &YControlInputTest::b_},
      {&YControlInputTest::t_, 2, 2, false, &YControlInputTest::panel_},  // transparent to every test
      {&YControlInputTest::t_, 2, 2, true, &YControlInputTest::panel_},
      {&YControlInputTest::d_, 2, 2, false, &YControlInputTest::d_},
      {&YControlInputTest::d_, 2, 2, true, &YControlInputTest::panel_},  // disabled
      {&YControlInputTest::e_, 2, 2, false, &YControlInputTest::e_},
      {&YControlInputTest::e_, 2, 2, true, &YControlInputTest::panel_},  // takes no input
  };
  for (const Case& c : cases) {
    const YPoint p = At(this->*c.in, c.dx, c.dy);
    YControl* expected = this->*c.expected;
    EXPECT_EQ(window_->DeepestChildAt(p, c.enabledOnly), expected) << p.x << "," << p.y << " " << c.enabledOnly;
    EXPECT_EQ(panel_->ChildAt(p, c.enabledOnly), expected == panel_ ? nullptr : expected) << p.x << "," << p.y;
  }
  EXPECT_EQ(window_->DeepestChildAt({195, 95}), window_.get());  // below no child
}

TEST_F(YControlInputTest, NextSiblingAtLooksOnlyAfterTheControl) {
  const YPoint overlap = At(a_, 15, 15);
  EXPECT_EQ(a_->NextSiblingAt(overlap), b_);
  EXPECT_EQ(b_->NextSiblingAt(overlap), nullptr);
  EXPECT_EQ(a_->NextSiblingAt(At(e_, 2, 2)), e_);
  EXPECT_EQ(a_->NextSiblingAt(At(e_, 2, 2), true), nullptr);
  EXPECT_EQ(window_->NextSiblingAt(overlap), nullptr);  // a window has no siblings to ask
}

TEST_F(YControlInputTest, CursorKindsFollowTheDragTheForcedKindAndTheActivation) {
  panel_->SetFlag(YControlFlag::HandCursor, true);
  a_->SetFlag(YControlFlag::Passive, true);  // takes the panel's
  struct Case {
    YControl* YControlInputTest::*control;
    bool active;
    bool forHost;
    bool pluginKeys;
    int32_t forced;
    bool dragging;
    int32_t kind;
  };
  const Case cases[] = {
      {&YControlInputTest::panel_, true, false, false, -1, false, 4},
      {&YControlInputTest::a_, true, false, false, -1, false, 4},
      {&YControlInputTest::b_, true, false, false, -1, false, 0},
      {&YControlInputTest::a_, false, false, false, -1, false, 0},  // inactive: the arrow
      {&YControlInputTest::a_, false, true, false, -1, false, 4},   // embedded, the host keeps the keys
      {&YControlInputTest::a_, false, true, true, -1, false, 0},
      {&YControlInputTest::b_, false, false, false, 1, false, 1},  // forced everywhere
      {&YControlInputTest::a_, true, false, false, 1, true, 15},   // nobody accepts the drop
  };
  for (const Case& c : cases) {
    window_->SetFlag(YControlFlag::WindowActive, c.active);
    window_->SetFlag(YControlFlag::ForHostEmbedding, c.forHost);
    GUIOptions::EnablePluginKeyboardInput.store(c.pluginKeys);
    windows_->SetForcedCursorKind(c.forced);
    windows_->SetDragSource(c.dragging ? b_ : nullptr);
    EXPECT_EQ((this->*c.control)->CursorKindFor({2, 2}), c.kind) << &c - cases;
  }
  windows_->ResetForcedCursor();
  windows_->SetDragSource(nullptr);
  GUIOptions::EnablePluginKeyboardInput.store(false);
}

// Window M owns the dialog D, which owns the box B; X owns nothing.
class YControlModalityTest : public ::testing::Test {
 protected:
  static std::unique_ptr<YControl> Window() {
    auto w = std::make_unique<YControl>(YHeadlessOperations::Shared());
    w->SetSize({50, 50});
    return w;
  }
  static void Showing(YControl& w, bool open, bool visible = true) {
    w.SetFlag(YControlFlag::WindowOpen, open);
    w.SetFlag(YControlFlag::Visible, visible);
  }

  std::unique_ptr<YControl> m_ = Window();
  std::unique_ptr<YControl> d_ = Window();
  std::unique_ptr<YControl> b_ = Window();
  std::unique_ptr<YControl> x_ = Window();
};

TEST_F(YControlModalityTest, OnlyTheInnermostShowingOwnedWindowTakesInput) {
  d_->SetOwnerWindow(m_.get());
  b_->SetOwnerWindow(d_.get());
  struct Case {
    bool dOpen, dVisible, bOpen;
    bool m, d, b;  // input allowed
  };
  const Case cases[] = {
      {false, true, false, true, true, true},   // nothing open above M
      {true, true, false, false, true, true},   // D open: M is blocked
      {true, true, true, false, false, true},   // D and B open: only B
      {true, false, false, true, true, true},   // D open but hidden
      {false, true, true, false, false, true},  // B open under a closed D still blocks M
  };
  for (const Case& c : cases) {
    Showing(*m_, true);
    Showing(*d_, c.dOpen, c.dVisible);
    Showing(*b_, c.bOpen);
    EXPECT_EQ(m_->IsInputAllowed(), c.m) << c.dOpen << c.dVisible << c.bOpen;
    EXPECT_EQ(d_->IsInputAllowed(), c.d) << c.dOpen << c.dVisible << c.bOpen;
    EXPECT_EQ(b_->IsInputAllowed(), c.b) << c.dOpen << c.dVisible << c.bOpen;
  }
  EXPECT_TRUE(x_->IsInputAllowed());
  d_->SetSize({0, 50});  // an empty window does not count
  Showing(*d_, true);
  Showing(*b_, false);
  EXPECT_TRUE(m_->IsInputAllowed());
}

TEST_F(YControlModalityTest, OwnershipFollowsTheOwnersAndRefusesCycles) {
  d_->SetOwnerWindow(m_.get());
  b_->SetOwnerWindow(d_.get());
  EXPECT_THROW(m_->SetOwnerWindow(b_.get()), YException);
  EXPECT_THROW(m_->SetOwnerWindow(m_.get()), YException);
  EXPECT_EQ(m_->GetOwnerWindow(), nullptr);
  Showing(*d_, true);
  EXPECT_EQ(m_->FindVisibleOwnedWindow(), d_.get());
  d_->SetOwnerWindow(x_.get());  // moves over: M owns nothing now
  EXPECT_EQ(m_->FindVisibleOwnedWindow(), nullptr);
  EXPECT_EQ(x_->FindVisibleOwnedWindow(), d_.get());
  d_.reset();  // a window that goes is no longer owned, and what it owned is free
  EXPECT_EQ(x_->FindVisibleOwnedWindow(), nullptr);
  EXPECT_EQ(b_->GetOwnerWindow(), nullptr);
}

}  // namespace
