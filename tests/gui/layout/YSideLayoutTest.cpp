// The side layout: a strip as thick as its thickest child, the rest handed on, and the totals a
// strip adds to its owner's minimum size.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/layout/YLayoutTestSupport.h"

namespace {

using gui_test::Plain;
using gui_test::YControlWorld;

// Answers every plastic question with one length.
class YPlasticStub : public YControl {
 public:
  YPlasticStub(YControl* parent, int32_t answer) : YControl(parent, YString("Plastic")), answer_(answer) {
    SetFlag(YControlFlag::Plastic, true);
  }
  int32_t ComputePlasticSize(int32_t, YPlasticAxis) override { return answer_; }

 private:
  int32_t answer_;
};

YControl* Sized(YControl* child, YSize size, YSize ratio = {}, YSize minimum = {}) {
  Plain(child);
  child->SetFlag(YControlFlag::AutoMinimumWidth, false);
  child->SetFlag(YControlFlag::AutoMinimumHeight, false);
  child->SetLayoutPlacement(16);
  child->SetSize(size);
  child->SetLayoutRatio(ratio);
  child->SetMinimumSize(minimum);
  return child;
}

using layout_test::CellOf;

class YSideLayoutTest : public ::testing::Test {
 protected:
  YSideLayoutTest() { world.style.layoutSpacing = 4; }

  YControlWorld world;
  std::unique_ptr<YControl> owner{Plain(new YControl(&world.Root(), YString("Owner")))};
};

TEST_F(YSideLayoutTest, CutsAStripFromTheSideAndHandsOnTheRest) {
  struct Case {
    int32_t direction;
    YRect strip;
    YRect first;
    YRect second;
    YRect rest;
  };
  const Case cases[] = {
      {YSideLayout::kLeft, {0, 0, 79, 99}, {0, 0, 79, 19}, {0, 24, 79, 53}, {84, 0, 199, 99}},
      {YSideLayout::kRight, {120, 0, 199, 99}, {120, 0, 199, 19}, {120, 24, 199, 53}, {0, 0, 115, 99}},
      {YSideLayout::kTop, {0, 0, 199, 29}, {0, 0, 49, 29}, {54, 0, 133, 29}, {0, 34, 199, 99}},
      {YSideLayout::kBottom, {0, 70, 199, 99}, {0, 70, 49, 99}, {54, 70, 133, 99}, {0, 0, 199, 65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    auto* side = new YSideLayout(*owner, c.direction);
    YControl* a = Sized(new YControl(owner.get(), YString("A")), {50, 20});
    YControl* b = Sized(new YControl(owner.get(), YString("B")), {80, 30});
    side->AddControl(*a);
    side->AddControl(*b);
    YRect rect{0, 0, 199, 99};
    EXPECT_EQ(side->Arrange(rect, *owner), c.rest);
    EXPECT_EQ(CellOf(*a), c.first);
    EXPECT_EQ(CellOf(*b), c.second);
    owner->DeleteLayouts();
    delete a;
    delete b;
  }
}

TEST_F(YSideLayoutTest, HiddenChildrenConsumeNothingAndABadDirectionThrowsOnceAChildIsListed) {
  auto* side = new YSideLayout(*owner, YSideLayout::kLeft);
  YControl* a = Sized(new YControl(owner.get(), YString("A")), {50, 20});
  side->AddControl(*a);
  a->SetVisible(false);
  YRect rect{0, 0, 199, 99};
  EXPECT_EQ(side->Arrange(rect, *owner), (YRect{0, 0, 199, 99}));
  MeasureTotals totals;
  totals.gapLeft = 2;
  side->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.usedX, 0);
  EXPECT_EQ(totals.gapLeft, 2);

  auto* bad = new YSideLayout(*owner, 5);
  EXPECT_EQ(bad->Arrange(rect, *owner), rect);
  bad->MeasureMinimum(*owner, totals);
  bad->AddControl(*Sized(new YControl(owner.get(), YString("B")), {10, 10}));
  for (int pass = 0; pass < 2; ++pass) {
    try {
      if (pass == 0)
        bad->Arrange(rect, *owner);
      else
        bad->MeasureMinimum(*owner, totals);
      ADD_FAILURE() << "no exception in pass " << pass;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString("Invalid side-layout direction."));
      EXPECT_TRUE(e.GetContext().IsEmpty());
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
  EXPECT_EQ(rect, (YRect{0, 0, 199, 99}));
}

TEST_F(YSideLayoutTest, MeasureAddsTheStripAndKeepsItsGapForTheOwner) {
  auto* left = new YSideLayout(*owner, YSideLayout::kLeft);
  left->AddControl(*Sized(new YControl(owner.get(), YString("A")), {40, 60}));
  MeasureTotals totals;
  left->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.usedX, 44);
  EXPECT_EQ(totals.needX, 0);
  EXPECT_EQ(totals.gapLeft, 4);
  EXPECT_EQ(totals.needY, 60);

  auto* top = new YSideLayout(*owner, YSideLayout::kTop);
  top->AddControl(*Sized(new YControl(owner.get(), YString("B")), {30, 10}));
  top->AddControl(*Sized(new YControl(owner.get(), YString("C")), {5, 10}, {100, 0}, {50, 0}));
  MeasureTotals across;
  top->MeasureMinimum(*owner, across);
  EXPECT_EQ(across.needX, 38 - 4 + 50);
  EXPECT_EQ(across.usedY, 14);
  EXPECT_EQ(across.gapTop, 4);
}

TEST_F(YSideLayoutTest, APlasticChildCountsAsFixedBesideAFlexibleOne) {
  auto* left = new YSideLayout(*owner, YSideLayout::kLeft);
  YControl* plastic = Sized(new YPlasticStub(owner.get(), 25), {10, 0}, {0, 0}, {10, 0});
  YControl* fixed = Sized(new YControl(owner.get(), YString("Fixed")), {30, 20});
  YControl* flexible = Sized(new YControl(owner.get(), YString("Flexible")), {30, 5}, {0, 100});
  for (YControl* child : {plastic, fixed, flexible}) left->AddControl(*child);
  YRect rect{0, 0, 199, 99};
  EXPECT_EQ(left->Arrange(rect, *owner), (YRect{34, 0, 199, 99}));
  EXPECT_EQ(CellOf(*plastic), (YRect{0, 0, 29, 24}));
  EXPECT_EQ(CellOf(*fixed), (YRect{0, 29, 29, 48}));
  EXPECT_EQ(CellOf(*flexible), (YRect{0, 53, 29, 99}));
}

// A strip wider than its area hands on an inverted rectangle; what the next layout places there
// gets no room, never a negative size.
TEST_F(YSideLayoutTest, AnInvertedRestGivesTheNextLayoutsChildrenNoNegativeSize) {
  auto* left = new YSideLayout(*owner, YSideLayout::kLeft);
  left->AddControl(*Sized(new YControl(owner.get(), YString("Wide")), {80, 20}));
  auto* column = new YLinearLayout(*owner, YLinearLayout::kVertical);
  YControl* a = Sized(new YControl(owner.get(), YString("A")), {10, 10});
  YControl* b = Sized(new YControl(owner.get(), YString("B")), {10, 10}, {0, 100});
  column->AddControl(*a);
  column->AddControl(*b);
  YRect rect{0, 0, 49, 99};
  YRect rest = left->Arrange(rect, *owner);
  EXPECT_EQ(rest, (YRect{84, 0, 49, 99}));
  column->Arrange(rest, *owner);
  for (const YControl* child : {a, b}) {
    EXPECT_GE(child->GetSize().width, 0);
    EXPECT_GE(child->GetSize().height, 0);
  }
}

// The owner's passes run its layouts in list order: a top strip, a left strip in what remains,
// then a column filling the rest.
TEST_F(YSideLayoutTest, TheOwnersPassesChainItsLayouts) {
  owner->SetFlag(YControlFlag::UsesLayouts, true);
  auto* top = new YSideLayout(*owner, YSideLayout::kTop);
  auto* left = new YSideLayout(*owner, YSideLayout::kLeft);
  auto* column = new YLinearLayout(*owner, YLinearLayout::kVertical);
  YControl* bar = Sized(new YControl(owner.get(), YString("Bar")), {50, 10});
  YControl* side = Sized(new YControl(owner.get(), YString("Side")), {20, 30});
  YControl* body = Sized(new YControl(owner.get(), YString("Body")), {40, 40}, {100, 100});
  top->AddControl(*bar);
  left->AddControl(*side);
  column->AddControl(*body);
  owner->SetSize({200, 100});
  owner->UpdateGeometry();
  EXPECT_EQ(CellOf(*bar), (YRect{0, 0, 199, 9}));
  EXPECT_EQ(CellOf(*side), (YRect{0, 14, 19, 99}));
  EXPECT_EQ(CellOf(*body), (YRect{24, 14, 199, 99}));
}

// A strip's only child, when plastic, takes the length its content needs across the strip: for the
// area the strip gets when arranged, for the owner's minimum client size when measured.
TEST_F(YSideLayoutTest, ALonePlasticChildSizesTheStripFromItsContent) {
  struct Case {
    int32_t direction;
    YRect cell;
    YRect rest;
    YSize minimum;  // the child's, after the measure
    MeasureTotals totals;
  };
  const Case cases[] = {
      {YSideLayout::kLeft, {0, 0, 24, 99}, {29, 0, 199, 99}, {25, 0}, {29, 0, 0, 25, 4, 0, 0, 0}},
      {YSideLayout::kRight, {175, 0, 199, 99}, {0, 0, 170, 99}, {25, 0}, {29, 0, 0, 25, 0, 0, 4, 0}},
      {YSideLayout::kTop, {0, 0, 199, 24}, {0, 29, 199, 99}, {0, 25}, {0, 29, 25, 0, 0, 4, 0, 0}},
      {YSideLayout::kBottom, {0, 75, 199, 99}, {0, 0, 199, 70}, {0, 25}, {0, 29, 25, 0, 0, 0, 0, 4}},
  };
  owner->SetMinimumClientSize({120, 80});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    auto* side = new YSideLayout(*owner, c.direction);
    YControl* plastic = Sized(new YPlasticStub(owner.get(), 25), {0, 0});
    side->AddControl(*plastic);
    MeasureTotals totals;
    side->MeasureMinimum(*owner, totals);
    EXPECT_EQ(plastic->GetMinimumSize(), c.minimum);
    EXPECT_EQ(totals.usedX, c.totals.usedX);
    EXPECT_EQ(totals.usedY, c.totals.usedY);
    EXPECT_EQ(totals.needX, c.totals.needX);
    EXPECT_EQ(totals.needY, c.totals.needY);
    EXPECT_EQ(totals.gapLeft, c.totals.gapLeft);
    EXPECT_EQ(totals.gapTop, c.totals.gapTop);
    EXPECT_EQ(totals.gapRight, c.totals.gapRight);
    EXPECT_EQ(totals.gapBottom, c.totals.gapBottom);
    plastic->SetMinimumSize({});
    YRect rect{0, 0, 199, 99};
    EXPECT_EQ(side->Arrange(rect, *owner), c.rest);
    EXPECT_EQ(CellOf(*plastic), c.cell);
    owner->DeleteLayouts();
    delete plastic;
  }

  // Beside another child it is no longer alone: its minimum is left as it is.
  auto* top = new YSideLayout(*owner, YSideLayout::kTop);
  YControl* plastic = Sized(new YPlasticStub(owner.get(), 25), {0, 0}, {}, {3, 3});
  top->AddControl(*plastic);
  top->AddControl(*Sized(new YControl(owner.get(), YString("Fixed")), {30, 20}));
  MeasureTotals totals;
  top->MeasureMinimum(*owner, totals);
  EXPECT_EQ(plastic->GetMinimumSize(), (YSize{3, 3}));
}

// A strip grows only along itself, through a visible child flexible and growable on that axis.
TEST_F(YSideLayoutTest, GrowsOnlyAlongTheStrip) {
  using layout_test::AxesChild;
  struct Case {
    const char* name;
    int32_t direction;
    std::vector<AxesChild> children;
    uint8_t flags;
  };
  const Case cases[] = {
      {"a top strip grows in x", YSideLayout::kTop, {{3, {1, 1}}}, 1},
      {"a left strip grows in y", YSideLayout::kLeft, {{3, {1, 1}}}, 2},
      {"a top strip ignores a ratio across it", YSideLayout::kBottom, {{3, {0, 1}}}, 0},
      {"a left strip needs a child growable in y", YSideLayout::kRight, {{1, {0, 1}}, {2, {0, 1}}}, 2},
      {"a hidden child counts for nothing", YSideLayout::kTop, {{3, {1, 1}, false}}, 0},
      {"a bad direction grows nowhere", 7, {{3, {1, 1}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YControl panel(owner.get(), YString("Panel"));
    auto* layout = new YSideLayout(panel, c.direction);
    for (const AxesChild& spec : c.children)
      layout->AddControl(*new layout_test::YAxesStub(&panel, spec.axes, spec.ratio, spec.visible));
    EXPECT_EQ(layout->GetResizableFlags(), c.flags);
  }
}

}  // namespace
