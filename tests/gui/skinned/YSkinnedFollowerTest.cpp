// The skinned controls that repaint with the controls following them on screen: a control without
// follower repaints itself alone, a chain of knobs or sliders repaints together, a chain that loops
// back stops; and the teardown of the layout's command button, base by base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/kit/YControlTestWindow.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "gui/skinned/YSkinnedSlider.h"
#include "gui/skinned/YSkinnedSwitch.h"
#include "support/YTeardownLog.h"

namespace {

class YSkinnedFollowerTest : public ::testing::Test {
 protected:
  // A control of fixed size in its column of the window.
  template <class T>
  T* Place(int32_t column) {
    auto* control = new T(&window.Root(), YString("Follower"), nullptr);
    const YSize size{30, 30};
    control->SetPosition({10 + 50 * column, 10});
    control->SetSize(size);
    control->SetMinimumSize(size);
    control->SetFlag(YControlFlag::MinimumSizeFixed, true);
    return control;
  }
  // Laid out and painted: nothing is pending afterwards.
  void Settle() {
    window.Layout();
    window.Tick();
  }
  static bool Invalid(const YControl& control) { return !control.GetInvalidRect().IsEmpty(); }
  // The window's dirty box reaches over column's control.
  bool DirtyOver(int32_t column) {
    const YRect& dirty = window.Root().GetDirtyRect();
    const int32_t left = 10 + 50 * column;
    return !dirty.IsEmpty() && dirty.left <= left && dirty.right >= left + 30 && dirty.top <= 10 && dirty.bottom >= 40;
  }

  gui_kit::YControlTestWindow window{{240, 60}};
};

TEST_F(YSkinnedFollowerTest, AKnobWithoutFollowerRepaintsOnlyItself) {
  YSkinnedKnob* alone = Place<YSkinnedKnob>(0);
  YSkinnedKnob* other = Place<YSkinnedKnob>(3);
  Settle();
  alone->InvalidateSelf();
  EXPECT_TRUE(Invalid(*alone));
  EXPECT_FALSE(Invalid(*other));
  EXPECT_FALSE(DirtyOver(3));
}

// second follows first and third follows second; first's repaint reaches all three, not outside.
template <class T>
void ExpectChainOfThreeRepaints(T* first, T* second, T* third, T* outside) {
  second->Follow(first);
  third->Follow(second);
  first->InvalidateSelf();
  for (T* each : {first, second, third}) EXPECT_TRUE(!each->GetInvalidRect().IsEmpty());
  EXPECT_TRUE(outside->GetInvalidRect().IsEmpty()) << "a control outside the chain stays as it was";
}

TEST_F(YSkinnedFollowerTest, ThreeChainedKnobsOrSlidersRepaintWhenTheFirstDoes) {
  {
    YSkinnedKnob* knobs[4] = {Place<YSkinnedKnob>(0), Place<YSkinnedKnob>(1), Place<YSkinnedKnob>(2), Place<YSkinnedKnob>(3)};
    Settle();
    ExpectChainOfThreeRepaints(knobs[0], knobs[1], knobs[2], knobs[3]);
    for (int32_t column = 0; column < 3; ++column) EXPECT_TRUE(DirtyOver(column)) << column;
    EXPECT_EQ(knobs[2]->GetLinkedPrevious(), knobs[1]);
    for (YSkinnedKnob* knob : knobs) delete knob;
  }
  YSkinnedSlider* sliders[4] = {Place<YSkinnedSlider>(0), Place<YSkinnedSlider>(1), Place<YSkinnedSlider>(2),
                                Place<YSkinnedSlider>(3)};
  Settle();
  ExpectChainOfThreeRepaints(sliders[0], sliders[1], sliders[2], sliders[3]);
  for (int32_t column = 0; column < 3; ++column) EXPECT_TRUE(DirtyOver(column)) << column;
  // A follower that goes leaves its leader without one: the next repaint reaches nobody gone.
  delete sliders[1];
  EXPECT_EQ(sliders[0]->GetLinkedNext(), nullptr);
  EXPECT_EQ(sliders[2]->GetLinkedPrevious(), nullptr);
  Settle();
  sliders[0]->InvalidateSelf();
  EXPECT_FALSE(Invalid(*sliders[2]));
}

// A knob following itself, and two knobs (two sliders) following each other: every control of the
// loop is repainted and the repaint ends.
TEST_F(YSkinnedFollowerTest, AChainThatLoopsStopsAtTheFirstControlReachedTwice) {
  YSkinnedKnob* self = Place<YSkinnedKnob>(0);
  YSkinnedKnob* a = Place<YSkinnedKnob>(1);
  YSkinnedKnob* b = Place<YSkinnedKnob>(2);
  Settle();
  self->Follow(self);
  self->InvalidateSelf();
  EXPECT_TRUE(Invalid(*self));
  b->Follow(a);
  a->Follow(b);
  ASSERT_EQ(a->GetLinkedNext(), b);
  ASSERT_EQ(b->GetLinkedNext(), a);
  a->InvalidateSelf();
  EXPECT_TRUE(Invalid(*a));
  EXPECT_TRUE(Invalid(*b));
  b->Actualise();  // the drag control's update goes round the same loop
  for (YSkinnedKnob* knob : {self, a, b}) delete knob;

  YSkinnedSlider* first = Place<YSkinnedSlider>(0);
  YSkinnedSlider* second = Place<YSkinnedSlider>(1);
  Settle();
  second->Follow(first);
  first->Follow(second);
  second->InvalidateSelf();
  EXPECT_TRUE(Invalid(*first));
  EXPECT_TRUE(Invalid(*second));
}

TEST(YSkinnedSwitchTeardownTest, ACommandButtonRunsEachBaseTeardownOnceInOrder) {
  gui_kit::YControlTestWindow window{{100, 50}};
  auto* button = new YSkinnedSwitch(&window.Root(), YString("Command"), nullptr);
  test_support::YTeardownLog log;
  delete button;
  EXPECT_EQ(log.Steps(), (std::vector<std::string>{"YSkinnedSwitch", "YSkinnedKnob", "YDragControl",
                                                    "YParameterControl", "YControl"}));
}

}  // namespace
