// Where pointer input lands: hit tests over a laid-out window on the headless back end.
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/YControl.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"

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

}  // namespace
