// The overlay layout: the first visible child fills the area; the minimum is the largest child.
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YOverlayLayout.h"
#include "gui/layout/YLayoutTestSupport.h"

namespace {

using gui_test::Plain;
using gui_test::YControlWorld;

YControl* Page(YControl* parent, YSize size) {
  YControl* child = Plain(new YControl(parent, YString("Page")));
  child->SetFlag(YControlFlag::AutoMinimumWidth, false);
  child->SetFlag(YControlFlag::AutoMinimumHeight, false);
  child->SetLayoutPlacement(16);
  child->SetLayoutRatio({0, 0});
  child->SetSize(size);
  child->SetPosition({-1, -1});
  return child;
}

TEST(YOverlayLayoutTest, TheFirstVisibleChildFillsTheAreaAndTheLargestSetsTheMinimum) {
  YControlWorld world;
  std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
  auto* overlay = new YOverlayLayout(*owner);
  YControl* a = Page(owner.get(), {10, 40});
  YControl* b = Page(owner.get(), {30, 20});
  YControl* c = Page(owner.get(), {20, 10});
  for (YControl* child : {a, b, c}) overlay->AddControl(*child);
  EXPECT_TRUE(overlay->MeasuresHidden());

  YRect rect{5, 5, 104, 54};
  EXPECT_TRUE(overlay->Arrange(rect, *owner).IsEmpty());
  EXPECT_EQ(a->GetPosition(), (YPoint{5, 5}));
  EXPECT_EQ(a->GetSize(), (YSize{100, 50}));
  EXPECT_EQ(b->GetPosition(), (YPoint{-1, -1}));
  EXPECT_EQ(c->GetPosition(), (YPoint{-1, -1}));

  a->SetVisible(false);
  a->SetSize({10, 40});
  rect = {5, 5, 104, 54};
  EXPECT_TRUE(overlay->Arrange(rect, *owner).IsEmpty());
  EXPECT_EQ(b->GetPosition(), (YPoint{5, 5}));
  EXPECT_EQ(b->GetSize(), (YSize{100, 50}));

  MeasureTotals totals;
  totals.needX = 12;
  totals.gapRight = 3;
  overlay->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.needX, 100);  // b keeps the size it was given
  EXPECT_EQ(totals.needY, 50);
  EXPECT_EQ(totals.usedX, 0);
  EXPECT_EQ(totals.gapRight, 0);

  for (YControl* child : {b, c}) child->SetVisible(false);
  rect = {5, 5, 104, 54};
  EXPECT_EQ(overlay->Arrange(rect, *owner), (YRect{5, 5, 104, 54}));
}

// Any page may grow the overlay, hidden ones included (they may be shown), whatever its ratio.
TEST(YOverlayLayoutTest, GrowsWhereAnyPageGrows) {
  YControlWorld world;
  std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
  auto* overlay = new YOverlayLayout(*owner);
  EXPECT_EQ(overlay->GetResizableFlags(), 0);
  overlay->AddControl(*new layout_test::YAxesStub(owner.get(), 1, {0, 0}));
  overlay->AddControl(*new layout_test::YAxesStub(owner.get(), 2, {0, 0}, false));
  EXPECT_EQ(overlay->GetResizableFlags(), 3);
}

}  // namespace
