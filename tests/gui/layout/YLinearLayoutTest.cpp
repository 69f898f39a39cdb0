// The linear layout: children in order at their natural sizes, hidden ones skipped.
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YLinearLayout.h"

namespace {

using gui_test::Plain;
using gui_test::YControlWorld;

YControl* Fixed(YControl* parent, YSize minimum) {
  YControl* child = Plain(new YControl(parent, YString("Fixed")));
  child->SetFlag(YControlFlag::AutoMinimumWidth, false);
  child->SetFlag(YControlFlag::AutoMinimumHeight, false);
  child->SetMinimumSize(minimum);
  child->SetLayoutPlacement(16);
  return child;
}

TEST(YLinearLayoutTest, PlacesChildrenInOrderAtTheirNaturalSize) {
  struct Case {
    YLinearLayout::YDirection direction;
    YPoint second;
    YPoint third;
    YSize natural;
  };
  const Case cases[] = {
      {YLinearLayout::YDirection::Horizontal, {20, 0}, {30, 0}, {40, 12}},
      {YLinearLayout::YDirection::Vertical, {0, 8}, {0, 20}, {20, 25}},
  };
  for (const Case& c : cases) {
    YControlWorld world;
    std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
    auto* layout = new YLinearLayout(*w, c.direction);
    YControl* a = Fixed(w.get(), {20, 8});
    YControl* b = Fixed(w.get(), {10, 12});
    YControl* hidden = Fixed(w.get(), {50, 50});
    YControl* d = Fixed(w.get(), {10, 5});
    for (YControl* control : {a, b, hidden, d}) layout->AddControl(*control);
    hidden->SetVisible(false);
    EXPECT_EQ(layout->GetNaturalSize(), c.natural);

    w->SetSize({100, 50});
    w->UpdateGeometry();
    EXPECT_EQ(a->GetPosition(), (YPoint{0, 0}));
    EXPECT_EQ(b->GetPosition(), c.second);
    EXPECT_EQ(d->GetPosition(), c.third);
    EXPECT_EQ(b->GetSize(), (YSize{10, 12}));
  }
}

TEST(YLinearLayoutTest, SizePassMeasuresTheRow) {
  YControlWorld world;
  std::unique_ptr<YControl> w(Plain(new YControl(&world.Root(), YString("W"))));
  auto* row = new YLinearLayout(*w, YLinearLayout::YDirection::Horizontal);
  row->AddControlNoSpace(*Fixed(w.get(), {20, 8}));
  row->AddControl(*Fixed(w.get(), {15, 11}));
  w->UpdateLayoutTreePass();
  EXPECT_EQ(w->GetMinimumSize(), (YSize{35, 11}));
}

}  // namespace
