// The linear layout and the stacking it shares with the side layout: fixed children at their size,
// flexible ones sharing the spare room by ratio, hidden ones taking nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YLayoutTestSupport.h"

namespace {

using gui_test::Plain;
using gui_test::YControlWorld;

// One row of the tables below. Rows are filled by position and leave off trailing members, so a
// new member belongs at the end; inserted earlier, it would shift the values of the existing rows.
struct Child {
  YSize size{};
  YSize ratio{};
  bool visible = true;
  bool collapsed = false;
  int32_t collapsedHeight = 0;
  YSize border{};
  bool framePart = false;
  YSize minimum{};
  // INT32_MAX on an axis means no limit there, so a case can cap one axis alone, as {INT32_MAX,
  // 10} does for the height.
  YSize maximum{INT32_MAX, INT32_MAX};
  bool fixedAxes = false;   // may not grow: a flexible length is capped by the minimum
  bool keepAspect = false;  // keeps the aspect of its minimum size
};

// A child filling its cell exactly, so that its position and size are the cell.
YControl* MakeChild(YControl* parent, const Child& spec) {
  YControl* child = Plain(new YControl(parent, YString("Child")));
  child->SetFlag(YControlFlag::AutoMinimumWidth, false);
  child->SetFlag(YControlFlag::AutoMinimumHeight, false);
  // Any other placement could leave the child smaller than its cell or shifted inside it, and the
  // checks on position and size would no longer describe the cell.
  child->SetLayoutPlacement(16);
  child->SetSize(spec.size);
  child->SetLayoutRatio(spec.ratio);
  child->SetLayoutBorder(spec.border);
  // Follows SetLayoutBorder so that the effective border, which the stacking test reads back,
  // reflects the border just set.
  child->UpdateLayoutBorder();
  child->SetCollapsedSize({0, spec.collapsedHeight});
  child->SetCollapsed(spec.collapsed);
  child->SetFlag(YControlFlag::WindowFramePart, spec.framePart);
  child->SetMinimumSize(spec.minimum);
  child->SetMaximumSize(spec.maximum);
  // The flags are only ever cleared here; a child without fixedAxes keeps whatever the control
  // starts with.
  if (spec.fixedAxes) {
    child->SetFlag(YControlFlag::ResizableX, false);
    child->SetFlag(YControlFlag::ResizableY, false);
  }
  child->SetFlag(YControlFlag::LayoutSaveRatioX, spec.keepAspect);
  child->SetFlag(YControlFlag::LayoutSaveRatioY, spec.keepAspect);
  child->SetVisible(spec.visible);
  return child;
}

// The numbers are absolute, in the owner's coordinates, and leave out the child's border: a child
// after a 20 long one with a border of 2 is at 22.
struct Cell {
  int32_t at;      // position along the stack
  int32_t length;  // size along the stack
};

TEST(YLinearLayoutTest, StacksChildrenAlongTheDirection) {
  struct Case {
    const char* name;
    int32_t direction;
    // Reversing changes where the spare room goes, not the order. Two children of 20 and 30 in a
    // column of 100 start at 100 - 50 = 50 and 70, the first still above the second.
    bool reversed;
    int32_t spacing;
    YRect rect;
    std::vector<Child> children;
    // Must have one entry per child, hidden ones included, since both lists are read with the same
    // index.
    std::vector<Cell> cells;  // per child; hidden ones are not checked
  };
  // Flexible children share what fixed ones and gaps leave: 100 - 20 - 30 - 2 * 4 = 42. Rounding
  // goes to the last: 100 as 1 : 2 is 33 and 67. A capped child passes its surplus on, so a limit
  // of 10 turns 50 and 50 into 10 and 90. An aspect child of minimum 10 x 10 would be 50 wide at
  // height 50, but a later minimum width of 70 leaves it 100 - 70 = 30. The huge ratios multiply
  // to 100000 * 100000, past 32 bits.
  const Case cases[] = {
      {"two fixed, gap 4", YLinearLayout::kVertical, false, 4, {0, 10, 49, 109},
       {{{10, 20}, {0, 0}}, {{10, 30}, {0, 0}}}, {{10, 20}, {34, 30}}},
      {"a flexible third takes the spare", YLinearLayout::kVertical, false, 4, {0, 10, 49, 109},
       {{{10, 20}, {0, 0}}, {{10, 30}, {0, 0}}, {{10, 5}, {0, 100}}}, {{10, 20}, {34, 30}, {68, 42}}},
      {"ratios 1 and 2 share 100", YLinearLayout::kVertical, false, 0, {0, 0, 49, 99},
       {{{10, 5}, {0, 1}}, {{10, 5}, {0, 2}}}, {{0, 33}, {33, 67}}},
      {"a lone visible child gets everything", YLinearLayout::kVertical, false, 4, {0, 0, 49, 99},
       {{{10, 5}, {0, 0}}, {{10, 20}, {0, 0}, false}}, {{0, 100}, {0, 0}}},
      {"a hidden child takes no room and no gap", YLinearLayout::kVertical, false, 4, {0, 0, 49, 99},
       {{{10, 20}, {0, 0}}, {{10, 50}, {0, 0}, false}, {{10, 30}, {0, 0}}}, {{0, 20}, {0, 0}, {24, 30}}},
      {"a collapsed child keeps its collapsed height and borders", YLinearLayout::kVertical, false, 0,
       {0, 0, 49, 99}, {{{10, 20}, {0, 0}}, {{10, 40}, {0, 100}, true, true, 6, {0, 2}}, {{10, 5}, {0, 0}}},
       {{0, 20}, {20 + 2, 6}, {30, 5}}},
      {"a row", YLinearLayout::kHorizontal, false, 2, {5, 0, 104, 9},
       {{{20, 5}, {0, 0}}, {{30, 5}, {0, 0}}}, {{5, 20}, {27, 30}}},
      {"a frame part first in a row is 1 wide", YLinearLayout::kHorizontal, false, 0, {0, 0, 99, 9},
       {{{40, 5}, {0, 0}, true, false, 0, {}, true}, {{20, 5}, {0, 0}}}, {{0, 1}, {1, 20}}},
      {"reversed, the frame part takes the leading room", YLinearLayout::kHorizontal, true, 0, {0, 0, 99, 9},
       {{{40, 5}, {0, 0}, true, false, 0, {}, true}, {{20, 5}, {0, 0}}, {{10, 5}, {0, 0}}},
       {{0, 70}, {70, 20}, {90, 10}}},
      {"a reversed column packs against the bottom, in order", YLinearLayout::kVertical, true, 0, {0, 0, 49, 99},
       {{{10, 20}, {0, 0}}, {{10, 30}, {0, 0}}}, {{50, 20}, {70, 30}}},
      {"a growable child stops at its maximum", YLinearLayout::kVertical, false, 0, {0, 0, 49, 99},
       {{{10, 5}, {0, 1}, true, false, 0, {}, false, {}, {INT32_MAX, 10}}, {{10, 5}, {0, 1}}}, {{0, 10}, {10, 90}}},
      {"a child that may not grow stops at its minimum", YLinearLayout::kVertical, false, 0, {0, 0, 49, 99},
       {{{10, 5}, {0, 1}, true, false, 0, {}, false, {0, 15}, {INT32_MAX, INT32_MAX}, true}, {{10, 5}, {0, 1}}},
       {{0, 15}, {15, 85}}},
      {"a row caps a growable child at its maximum width", YLinearLayout::kHorizontal, false, 0, {0, 0, 99, 9},
       {{{5, 5}, {1, 0}, true, false, 0, {}, false, {}, {25, INT32_MAX}}, {{5, 5}, {1, 0}}}, {{0, 25}, {25, 75}}},
      {"an aspect child is as wide as the height allows", YLinearLayout::kHorizontal, false, 0, {0, 0, 99, 19},
       {{{10, 20}, {1, 0}, true, false, 0, {}, false, {10, 10}, {INT32_MAX, INT32_MAX}, false, true},
        {{20, 5}, {0, 0}}},
       {{0, 20}, {20, 20}}},
      {"an aspect child leaves the later children their minimum widths", YLinearLayout::kHorizontal, false, 0,
       {0, 0, 99, 49},
       {{{10, 20}, {1, 0}, true, false, 0, {}, false, {10, 10}, {INT32_MAX, INT32_MAX}, false, true},
        {{20, 5}, {0, 0}, true, false, 0, {}, false, {70, 0}}},
       {{0, 30}, {30, 20}}},
      // spare x ratio exceeds 32 bits here; the share must still be exact.
      {"huge ratios share a tall column exactly", YLinearLayout::kVertical, false, 0, {0, 0, 49, 99999},
       {{{10, 5}, {0, 100000}}, {{10, 5}, {0, 100000}}}, {{0, 50000}, {50000, 50000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case keeps one case's spacing from reaching the next. It is declared
    // before owner so that it outlives it.
    YControlWorld world;
    world.style.layoutSpacing = c.spacing;
    std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
    auto* layout = new YLinearLayout(*owner, c.direction);
    layout->SetReversed(c.reversed);
    std::vector<YControl*> children;
    for (const Child& spec : c.children) {
      children.push_back(MakeChild(owner.get(), spec));
      layout->AddControl(*children.back());
    }
    // Copied because Arrange takes a mutable reference, while the checks across the stack still
    // need the original edges.
    YRect rect = c.rect;
    // Unlike the corner or grid layout, a stack uses up the whole rectangle and hands nothing on,
    // even when fixed children leave room unfilled.
    EXPECT_TRUE(layout->Arrange(rect, *owner).IsEmpty());
    const bool column = c.direction == YLinearLayout::kVertical;
    for (size_t i = 0; i < children.size(); ++i) {
      // The table holds {0, 0} for a hidden child. Its effect shows in the neighbours instead: the
      // third child at 20 + 4 = 24 proves that neither its length nor a second gap was counted.
      if (!c.children[i].visible) continue;
      const YControl& child = *children[i];
      const YSize border = child.GetEffectiveLayoutBorder();
      EXPECT_EQ(column ? child.GetPosition().y : child.GetPosition().x, c.cells[i].at) << "child " << i;
      // A collapsed child's size is not compared with its cell. Its length shows through the next
      // child, which starts at 20 + 2 + 6 + 2 = 30, past the collapsed height of 6 and a border on
      // both sides.
      if (!c.children[i].collapsed) {
        EXPECT_EQ(column ? child.GetSize().height : child.GetSize().width, c.cells[i].length) << "child " << i;
      }
      if (c.children[i].keepAspect) continue;  // centred across the stack
      // Across the stack every other child starts at the near edge of the rectangle plus its own
      // border, on the x axis for a column and on the y axis for a row.
      EXPECT_EQ(column ? child.GetPosition().x : child.GetPosition().y, (column ? c.rect.left : c.rect.top) +
                                                                            (column ? border.width : border.height));
    }
  }
}

TEST(YLinearLayoutTest, MeasureCountsLikeAStripAndReadsTheLayoutAttributes) {
  YControlWorld world;
  world.style.layoutSpacing = 4;
  std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
  auto* column = new YLinearLayout(*owner, YLinearLayout::kVertical);
  YControl* a = MakeChild(owner.get(), {{10, 20}, {0, 0}});
  YControl* b = MakeChild(owner.get(), {{30, 30}, {0, 0}});
  column->AddControl(*a);
  column->AddControl(*b);
  // A column counts across as a strip would: the widest child plus one gap, 30 + 4 = 34, is used
  // width and comes off the needed width, 50 - 34 = 16. Along the stack it asks for 20 + 4 + 30 =
  // 54 as needed height. The left gap is cleared once the strip is counted.
  MeasureTotals totals;
  totals.needX = 50;
  totals.gapLeft = 3;
  column->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.usedX, 34);
  EXPECT_EQ(totals.needX, 16);
  EXPECT_EQ(totals.needY, 54);
  EXPECT_EQ(totals.gapLeft, 0);

  auto* empty = new YLinearLayout(*owner, YLinearLayout::kHorizontal);
  MeasureTotals untouched;
  // A value that a counted strip would reset to 0, so its survival shows that a layout without
  // children returns before touching the totals.
  untouched.gapTop = 7;
  empty->MeasureMinimum(*owner, untouched);
  EXPECT_EQ(untouched.gapTop, 7);
  YRect rect{0, 0, 9, 9};
  // Even with nothing to place, the stack takes the whole area and returns an empty rectangle.
  EXPECT_TRUE(empty->Arrange(rect, *owner).IsEmpty());
}

TEST(YLinearLayoutTest, DefaultBordersReachLaterControlsAndLayoutsReleaseTheirChildren) {
  YControlWorld world;
  std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
  auto* layout = new YLinearLayout(*owner, YLinearLayout::kVertical);
  YControl* before = MakeChild(owner.get(), {{10, 10}, {0, 0}, true, false, 0, {1, 1}});
  layout->AddControl(*before);
  // A negative component means "leave the child's own", and the default is applied when a control
  // is added. So after goes from {1, 1} to {3, 1}, while before, already listed, keeps {1, 1}.
  layout->SetDefaultBorder({3, -1});
  YControl* after = MakeChild(owner.get(), {{10, 10}, {0, 0}, true, false, 0, {1, 1}});
  layout->AddControl(*after);
  EXPECT_EQ(before->GetLayoutBorder(), (YSize{1, 1}));
  EXPECT_EQ(after->GetLayoutBorder(), (YSize{3, 1}));

  after->SetLayoutSpace(9);
  // Adding this way also resets the layout space, from 9 to 0. Duplicates are not filtered out, so
  // the control now has two entries.
  layout->AddControlNoSpace(*after);  // listed twice
  EXPECT_EQ(after->GetLayoutSpace(), 0);
  EXPECT_EQ(layout->GetControls(), (std::vector<YControl*>{before, after, after}));
  // Takes out a single entry but releases the control at once: the flag and the layout pointer are
  // cleared although one entry is still listed.
  layout->RemoveControl(*after);
  EXPECT_EQ(layout->GetControls(), (std::vector<YControl*>{before, after}));
  EXPECT_FALSE(after->HasFlag(YControlFlag::IsClientControl));
  EXPECT_EQ(after->GetLayout(), nullptr);

  delete before;  // a destroyed child leaves its layout
  EXPECT_EQ(layout->GetControls(), (std::vector<YControl*>{after}));
  // The removal above already cleared both marks. They are set again by hand so that the checks
  // after DeleteLayouts show the teardown clearing them.
  after->SetFlag(YControlFlag::IsClientControl, true);
  after->SetLayout(layout);
  owner->DeleteLayouts();  // the children live on, released
  EXPECT_FALSE(after->HasFlag(YControlFlag::IsClientControl));
  EXPECT_EQ(after->GetLayout(), nullptr);
}

// The minimum pass measures a flexible child by its minimum, the natural pass by its current size.
TEST(YLinearLayoutTest, TheNaturalMeasureCountsTheCurrentSize) {
  YControlWorld world;
  std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
  auto* column = new YLinearLayout(*owner, YLinearLayout::kVertical);
  // Size 30 x 40 and minimum 10 x 10 are far enough apart to tell the passes apart. The minimum
  // pass gives max(10, 20) = 20 across and 10 + 20 = 30 along; the natural pass gives 30 across
  // and 40 + 20 = 60 along. The fixed child counts 20 both times, though its minimum is 0.
  column->AddControl(*MakeChild(owner.get(), {{30, 40}, {100, 100}, true, false, 0, {}, false, {10, 10}}));
  column->AddControl(*MakeChild(owner.get(), {{20, 20}, {0, 0}}));
  MeasureTotals minimum;
  column->MeasureMinimum(*owner, minimum);
  MeasureTotals natural;
  column->MeasureNatural(*owner, natural);
  EXPECT_EQ(minimum.usedX, 20);
  EXPECT_EQ(minimum.needY, 30);
  EXPECT_EQ(natural.usedX, 30);
  EXPECT_EQ(natural.needY, 60);
}

// An axis can grow only through a visible child that is flexible along it and can grow itself.
TEST(YLinearLayoutTest, GrowsOnlyThroughVisibleFlexibleChildren) {
  using layout_test::AxesChild;
  struct Case {
    const char* name;
    std::vector<AxesChild> children;
    // Bit 0 for x and bit 1 for y, the same coding as the axes each stub reports.
    uint8_t flags;
  };
  // Each child contributes the axes it can grow on that also have a ratio, and the layout joins
  // these bits. Axes 2 with ratio {1, 0} share no axis and give 0; axes 1 and 2, both with ratio
  // {1, 1}, give 1 | 2 = 3. The stacking direction does not matter: a column can still grow in x.
  const Case cases[] = {
      {"no children", {}, 0},
      {"fixed children never grow", {{3, {0, 0}}}, 0},
      {"each axis needs its own ratio", {{3, {1, 0}}, {3, {0, 1}}}, 3},
      {"a ratio on an axis the child cannot grow on", {{2, {1, 0}}}, 0},
      {"a hidden child counts for nothing", {{3, {1, 1}, false}}, 0},
      {"x from one, y from another", {{1, {1, 1}}, {2, {1, 1}}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YControlWorld world;
    std::unique_ptr<YControl> owner(Plain(new YControl(&world.Root(), YString("Owner"))));
    auto* layout = new YLinearLayout(*owner, YLinearLayout::kVertical);
    for (const AxesChild& spec : c.children)
      layout->AddControl(*new layout_test::YAxesStub(owner.get(), spec.axes, spec.ratio, spec.visible));
    EXPECT_EQ(layout->GetResizableFlags(), c.flags);
  }
}

}  // namespace
