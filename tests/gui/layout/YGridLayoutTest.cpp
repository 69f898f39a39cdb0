// The grid layout: cells filled through the cursor, spans kept in the children's layout space,
// column widths and row heights from the children, and the area below the grid handed on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLayoutTestSupport.h"
#include "gui/layout/YLinearLayout.h"

namespace {

using gui_test::Plain;
using gui_test::YControlWorld;
using layout_test::CellOf;

// A label whose text needs area / width lines' height at a width, and 5 pixels' width at any height.
class YGridLabelStub : public YControl {
 public:
  YGridLabelStub(YControl* parent, int32_t area) : YControl(parent, YString("Label")), area_(area) {
    SetFlag(YControlFlag::Plastic, true);
  }
  int32_t ComputePlasticSize(int32_t length, YPlasticAxis axis) override {
    return axis == YPlasticAxis::X ? (length > 0 ? area_ / length : 0) : 5;
  }

 private:
  int32_t area_;
};

YControl* GridSized(YControl* child, YSize size, YSize ratio = {}) {
  Plain(child);
  child->SetFlag(YControlFlag::AutoMinimumWidth, false);
  child->SetFlag(YControlFlag::AutoMinimumHeight, false);
  child->SetLayoutPlacement(16);
  child->SetMinimumSize({});
  child->SetSize(size);
  child->SetLayoutRatio(ratio);
  return child;
}

// The grid's own attributes from a description element.
void ReadGrid(YGridLayout& grid, std::initializer_list<std::pair<const char*, const char*>> attributes) {
  YXMLItem element;
  for (const auto& [name, value] : attributes)
    element.SetAttribute(YHashedName(YString(name)), YVariant(YString::FromUTF8(value)));
  grid.ReadProperties(element);
}

class YGridLayoutTest : public ::testing::Test {
 protected:
  YControl* Child(YSize size, YSize ratio = {}) {
    return GridSized(new YControl(owner.get(), YString("Child")), size, ratio);
  }

  // Adds children of these sizes (and ratios) to grid, cell after cell.
  std::vector<YControl*> Fill(YGridLayout& grid, std::initializer_list<YSize> sizes, YSize ratio = {}) {
    std::vector<YControl*> children;
    for (YSize size : sizes) {
      children.push_back(Child(size, ratio));
      grid.AddControlNoSpace(*children.back());
    }
    return children;
  }

  YControlWorld world;
  std::unique_ptr<YControl> owner{Plain(new YControl(&world.Root(), YString("Owner")))};
};

TEST_F(YGridLayoutTest, FillsItsCellsRowByRowThroughTheCursor) {
  auto* grid = new YGridLayout(*owner, 2);
  const std::vector<YControl*> four = Fill(*grid, {{1, 1}, {1, 1}, {1, 1}, {1, 1}});
  EXPECT_EQ(grid->GetRowCount(), 2);  // the third row waits for a child
  EXPECT_EQ(grid->GetCursorRow(), 2);
  EXPECT_EQ(grid->GetCursorColumn(), 0);
  EXPECT_EQ(grid->FindControl(*four[3]), (YPoint{1, 1}));
  EXPECT_EQ(grid->GetCell(1, 1).control, four[3]);
  YControl* fifth = Fill(*grid, {{1, 1}})[0];
  EXPECT_EQ(grid->GetRowCount(), 3);
  EXPECT_EQ(grid->FindControl(*fifth), (YPoint{2, 0}));
  EXPECT_EQ(grid->GetCell(2, 1).control, nullptr);
  EXPECT_EQ(fifth->GetLayout(), grid);
  EXPECT_EQ(YGridLayout::GetColumnSpan(*fifth), 1);
  EXPECT_EQ(YGridLayout::GetRowSpan(*fifth), 1);

  // A listed child without a cell is never placed.
  YControl* loose = Child({10, 10});
  loose->SetPosition({7, 7});
  grid->AddControl(*loose);
  YRect rect{0, 0, 99, 99};
  grid->Arrange(rect, *owner);
  EXPECT_EQ(loose->GetPosition(), (YPoint{7, 7}));
  EXPECT_EQ(grid->FindControl(*loose), (YPoint{-1, -1}));
}

// More cells than the inline table holds: the table moves to the heap and keeps every cell.
TEST_F(YGridLayoutTest, KeepsItsCellsBeyondTheInlineTable) {
  auto* grid = new YGridLayout(*owner, 3);
  std::vector<YControl*> children;
  for (int i = 0; i < 100; ++i) children.push_back(Fill(*grid, {{1, 1}})[0]);
  EXPECT_EQ(grid->GetRowCount(), 34);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(grid->FindControl(*children[static_cast<size_t>(i)]), (YPoint{i / 3, i % 3}));
}

TEST_F(YGridLayoutTest, SpansMoveTheCursorOverTheCellsTheyCover) {
  struct Case {
    const char* hspan;
    const char* vspan;
    int32_t columnSpan;  // as the cell reports it
    int32_t rowSpan;
    YPoint next;         // where the following child lands
  };
  const Case cases[] = {
      {"2", nullptr, 2, 1, {0, 2}},
      {"5", nullptr, 3, 1, {1, 2}},  // the cursor moves on 4 cells even where the row ends sooner
      {"0", "0", 1, 1, {0, 1}},
      {"-3", "-3", 1, 1, {0, 1}},
      {nullptr, "2", 1, 2, {0, 1}},  // the cells below stay free
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hspan != nullptr ? c.hspan : c.vspan);
    auto* grid = new YGridLayout(*owner, 3);
    YControl* first = Fill(*grid, {{1, 1}})[0];
    YXMLItem element;
    if (c.hspan != nullptr) element.SetAttribute(YHashedName(YString("hspan")), YVariant(YString(c.hspan)));
    if (c.vspan != nullptr) element.SetAttribute(YHashedName(YString("vspan")), YVariant(YString(c.vspan)));
    grid->ReadChildProperties(*first, element);
    EXPECT_EQ(grid->GetCell(0, 0).control, first);
    EXPECT_EQ(grid->GetCell(0, 0).columnSpan, c.columnSpan);
    EXPECT_EQ(grid->GetCell(0, 0).rowSpan, c.rowSpan);
    YControl* next = Fill(*grid, {{1, 1}})[0];
    EXPECT_EQ(grid->FindControl(*next), c.next);
    owner->DeleteLayouts();
  }
}

TEST_F(YGridLayoutTest, ReadsItsColumnsAndVerticalFill) {
  auto* grid = new YGridLayout(*owner, 1);
  ReadGrid(*grid, {{"columns", "3"}, {"verticalfill", "1"}});
  EXPECT_EQ(grid->GetColumnCount(), 3);
  EXPECT_TRUE(grid->GetVerticalFill());
  const std::vector<YControl*> placed = Fill(*grid, {{10, 10}, {10, 10}, {10, 10}, {10, 10}});
  placed[0]->SetPosition({-5, -5});

  // New columns empty every cell: the children stay listed but nothing places them any more.
  ReadGrid(*grid, {{"columns", "0"}});
  EXPECT_EQ(grid->GetColumnCount(), 1);
  EXPECT_EQ(grid->GetControls().size(), 4u);
  for (YControl* child : placed) EXPECT_EQ(grid->FindControl(*child), (YPoint{-1, -1}));
  YRect rect{0, 0, 99, 99};
  grid->Arrange(rect, *owner);
  EXPECT_EQ(placed[0]->GetPosition(), (YPoint{-5, -5}));
  EXPECT_EQ(rect.top, 0);
  // The cursor (row 1, column 1 of three) addresses the same cell of the one-column table.
  EXPECT_EQ(grid->GetCursorRow(), 2);
  EXPECT_EQ(grid->GetCursorColumn(), 0);
  YControl* later = Fill(*grid, {{1, 1}})[0];
  EXPECT_EQ(grid->FindControl(*later), (YPoint{2, 0}));

  // A column count no child could span is refused before anything changes.
  try {
    ReadGrid(*grid, {{"columns", "2147483647"}});
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage(), YString("Too many grid columns."));
  }
  EXPECT_EQ(grid->GetColumnCount(), 1);
  EXPECT_EQ(grid->FindControl(*later), (YPoint{2, 0}));
}

// Two columns whose widest children are 40 and 60, two rows whose tallest are 20 and 30.
TEST_F(YGridLayoutTest, ArrangesCellsFromColumnWidthsAndRowHeights) {
  struct Case {
    const char* name;
    int32_t columnGap;
    int32_t rowGap;
    YRect first;
    YRect second;
    YRect below;  // the first cell of the second row
    int32_t top;  // of the rectangle handed on
  };
  const Case cases[] = {
      {"no gaps", 0, 0, {10, 5, 49, 24}, {50, 5, 109, 24}, {10, 25, 49, 54}, 55},
      {"column gap", 5, 0, {10, 5, 49, 24}, {55, 5, 114, 24}, {10, 25, 49, 54}, 55},
      {"row gap", 0, 4, {10, 5, 49, 24}, {50, 5, 109, 24}, {10, 29, 49, 58}, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.style.gridColumnSpacing = c.columnGap;
    world.style.layoutSpacing = c.rowGap;
    auto* grid = new YGridLayout(*owner, 2);
    const std::vector<YControl*> cells = Fill(*grid, {{40, 20}, {10, 20}, {10, 30}, {60, 5}});
    YRect rect{10, 5, 209, 204};
    const YRect rest = grid->Arrange(rect, *owner);
    EXPECT_EQ(CellOf(*cells[0]), c.first);
    EXPECT_EQ(CellOf(*cells[1]), c.second);
    EXPECT_EQ(CellOf(*cells[2]), c.below);
    EXPECT_EQ(rest, (YRect{10, c.top, 209, 204}));
    EXPECT_EQ(rect, rest);
    owner->DeleteLayouts();
  }
}

TEST_F(YGridLayoutTest, FlexibleColumnsShareTheSpareWidthByRatio) {
  auto* grid = new YGridLayout(*owner, 2);
  YControl* narrow = Child({0, 10}, {1, 0});
  YControl* wide = Child({0, 10}, {3, 0});
  grid->AddControlNoSpace(*narrow);
  grid->AddControlNoSpace(*wide);
  YRect rect{0, 0, 99, 99};
  grid->Arrange(rect, *owner);
  EXPECT_EQ(CellOf(*narrow), (YRect{0, 0, 24, 9}));
  EXPECT_EQ(CellOf(*wide), (YRect{25, 0, 99, 9}));
}

// Measured, flexible columns keep their ratios at the length the most demanding one needs; a
// spanning child over a flexible column widens the flexible columns only.
TEST_F(YGridLayoutTest, MeasuredFlexibleColumnsKeepTheirRatios) {
  auto* grid = new YGridLayout(*owner, 3);
  Fill(*grid, {{10, 10}, {10, 10}}, {1, 0});
  grid->GetControls()[1]->SetLayoutRatio({3, 0});
  Fill(*grid, {{5, 10}});
  MeasureTotals totals;
  grid->MeasureNatural(*owner, totals);
  EXPECT_EQ(totals.needX, 10 + 30 + 5);

  YControl* spanning = Child({100, 10});
  grid->AddControlNoSpace(*spanning);
  grid->SetSpan(*spanning, 3, true);
  totals = {};
  grid->MeasureNatural(*owner, totals);
  // The flexible columns take 100 - 5 as 1 : 3 (23 and 71), then the ratios hold at 94: 23 and 70.
  EXPECT_EQ(totals.needX, 23 + 70 + 5);
}

// A spanning child wider than its columns widens them: in proportion to their widths when they
// are fixed, evenly with the rounding to the first when arranging.
TEST_F(YGridLayoutTest, SpanningChildrenWidenTheirColumns) {
  auto* grid = new YGridLayout(*owner, 2);
  const std::vector<YControl*> row = Fill(*grid, {{10, 10}, {30, 10}});
  YControl* spanning = Child({81, 10});
  spanning->SetMinimumSize({81, 10});
  grid->AddControlNoSpace(*spanning);
  grid->SetSpan(*spanning, 2, true);

  MeasureTotals totals;
  grid->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.needX, 81);  // 10 + 30 shared 41 as 10 and 31: 20 and 61

  YRect rect{0, 0, 199, 99};
  grid->Arrange(rect, *owner);
  EXPECT_EQ(CellOf(*row[0]), (YRect{0, 0, 30, 9}));  // 10 + 21
  EXPECT_EQ(CellOf(*row[1]), (YRect{31, 0, 80, 9}));  // 30 + 20
  EXPECT_EQ(CellOf(*spanning), (YRect{0, 10, 80, 19}));
}

TEST_F(YGridLayoutTest, VerticalFillGivesTheSpareHeightToFlexibleRows) {
  world.style.layoutSpacing = 4;
  auto* grid = new YGridLayout(*owner, 1);
  grid->SetVerticalFill(true);
  YControl* flexible = Child({10, 7}, {0, 100});
  grid->AddControlNoSpace(*flexible);
  const std::vector<YControl*> fixed = Fill(*grid, {{10, 20}, {10, 30}});
  YRect rect{0, 0, 99, 99};
  grid->Arrange(rect, *owner);
  EXPECT_EQ(CellOf(*flexible), (YRect{0, 0, 9, 41}));  // 100 - 50 - 2 * 4
  EXPECT_EQ(CellOf(*fixed[0]), (YRect{0, 46, 9, 65}));
  EXPECT_EQ(CellOf(*fixed[1]), (YRect{0, 70, 9, 99}));
  EXPECT_EQ(rect.top, 104);
}

// Labels alone in a row take the height their text needs at the widths the other rows gave.
TEST_F(YGridLayoutTest, ARowOfPlasticLabelsTakesTheHeightTheyNeed) {
  auto* grid = new YGridLayout(*owner, 2);
  Fill(*grid, {{30, 10}, {50, 10}});
  auto* label = static_cast<YGridLabelStub*>(GridSized(new YGridLabelStub(owner.get(), 600), {0, 0}));
  auto* shortLabel = static_cast<YGridLabelStub*>(GridSized(new YGridLabelStub(owner.get(), 600), {0, 0}));
  grid->AddControlNoSpace(*label);
  grid->AddControlNoSpace(*shortLabel);

  MeasureTotals totals;
  grid->MeasureMinimum(*owner, totals);
  EXPECT_TRUE(grid->GetRow(1).plasticOnly);
  EXPECT_EQ(grid->GetRow(1).height, 20);  // 600 / 30, taller than 600 / 50
  EXPECT_EQ(totals.usedY, 30);

  YRect rect{0, 0, 79, 99};
  grid->Arrange(rect, *owner);
  EXPECT_EQ(CellOf(*label), (YRect{0, 10, 29, 29}));
  EXPECT_EQ(CellOf(*shortLabel), (YRect{30, 10, 79, 29}));
  EXPECT_EQ(rect.top, 30);
}

TEST_F(YGridLayoutTest, ARowSpanReachesOverTheNextRowAndItsGap) {
  world.style.layoutSpacing = 4;
  auto* grid = new YGridLayout(*owner, 2);
  YControl* tall = Fill(*grid, {{10, 1}})[0];
  grid->SetRowSpan(*tall, 2);
  const std::vector<YControl*> rest = Fill(*grid, {{10, 20}, {10, 30}, {10, 30}});
  EXPECT_EQ(grid->FindControl(*rest[1]), (YPoint{1, 0}));  // the cell below the span is free
  YRect rect{0, 0, 99, 99};
  grid->Arrange(rect, *owner);
  EXPECT_EQ(CellOf(*tall), (YRect{0, 0, 9, 20 + 4 + 30 - 1}));
  EXPECT_EQ(CellOf(*rest[0]), (YRect{10, 0, 19, 19}));
  EXPECT_EQ(CellOf(*rest[2]), (YRect{10, 24, 19, 53}));
}

TEST_F(YGridLayoutTest, MeasuresLikeAStripAlongTheTop) {
  struct Case {
    const char* name;
    int32_t needY;  // before
    int32_t gapTop;  // after
    int32_t needYAfter;
  };
  const Case cases[] = {
      {"owner area empty below", 0, 4, 0},
      {"area below needs room", 100, 0, 42},
      {"area below nearly full", 56, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.style.layoutSpacing = 4;
    world.style.gridColumnSpacing = 3;
    auto* grid = new YGridLayout(*owner, 2);
    Fill(*grid, {{40, 20}, {10, 20}, {10, 30}, {60, 5}});
    MeasureTotals totals;
    totals.usedX = 7;
    totals.needX = 20;
    totals.needY = c.needY;
    totals.gapLeft = totals.gapRight = totals.gapBottom = 9;
    grid->MeasureMinimum(*owner, totals);
    EXPECT_EQ(totals.usedY, 20 + 4 + 30 + 4);
    EXPECT_EQ(totals.needY, c.needYAfter);
    EXPECT_EQ(totals.gapTop, c.gapTop);
    EXPECT_EQ(totals.needX, 40 + 3 + 60);
    EXPECT_EQ(totals.usedX, 7);
    EXPECT_EQ(totals.gapLeft, 0);
    EXPECT_EQ(totals.gapRight, 0);
    EXPECT_EQ(totals.gapBottom, 9);
    owner->DeleteLayouts();
  }
  // A grid without a visible child leaves the totals alone.
  auto* empty = new YGridLayout(*owner, 2);
  Fill(*empty, {{10, 10}})[0]->SetVisible(false);
  MeasureTotals totals;
  totals.gapTop = 9;
  empty->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.usedY, 0);
  EXPECT_EQ(totals.gapTop, 9);
}

// A child leaving the grid takes layout space 0 with it, so a stack does not read its spans as
// spacing; a destroyed child leaves no cell behind for the next passes.
TEST_F(YGridLayoutTest, AChildLeavingTheGridLeavesNoSpansOrCell) {
  auto* grid = new YGridLayout(*owner, 2);
  const std::vector<YControl*> children = Fill(*grid, {{10, 10}, {10, 10}, {10, 10}});
  grid->SetSpan(*children[0], 2, false);
  EXPECT_NE(children[0]->GetLayoutSpace(), 0);
  grid->RemoveControl(*children[0]);
  EXPECT_EQ(children[0]->GetLayoutSpace(), 0);
  EXPECT_EQ(grid->GetCell(0, 0).control, nullptr);
  EXPECT_EQ(children[0]->GetLayout(), nullptr);

  auto* stack = new YLinearLayout(*owner, YLinearLayout::kVertical);
  stack->AddControl(*children[0]);
  children[0]->SetLayoutSpace(3);
  grid->RemoveControl(*children[0]);  // not the grid's any more: its stack spacing stays
  EXPECT_EQ(children[0]->GetLayoutSpace(), 3);

  delete children[2];
  EXPECT_EQ(grid->GetCell(1, 0).control, nullptr);
  EXPECT_EQ(grid->GetControls().size(), 1u);
  YRect rect{0, 0, 99, 99};
  grid->Arrange(rect, *owner);
  MeasureTotals totals;
  grid->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.usedY, 10);

  // Destroying the grid hands its children back without spans.
  EXPECT_NE(children[1]->GetLayoutSpace(), 0);
  owner->DeleteLayouts();
  EXPECT_EQ(children[1]->GetLayoutSpace(), 0);
  EXPECT_EQ(children[1]->GetLayout(), nullptr);
}

// Flexible cells let the owner grow across; down only with vertical fill.
TEST_F(YGridLayoutTest, GrowsThroughItsFlexibleCells) {
  auto* grid = new YGridLayout(*owner, 2);
  grid->AddControlNoSpace(*new layout_test::YAxesStub(owner.get(), 3, {0, 1}));
  EXPECT_EQ(grid->GetResizableFlags(), 0);
  grid->SetVerticalFill(true);
  EXPECT_EQ(grid->GetResizableFlags(), 2);
  grid->AddControlNoSpace(*new layout_test::YAxesStub(owner.get(), 3, {1, 0}));
  EXPECT_EQ(grid->GetResizableFlags(), 3);
  grid->AddControlNoSpace(*new layout_test::YAxesStub(owner.get(), 3, {1, 1}, false));
  grid->SetVerticalFill(false);
  EXPECT_EQ(grid->GetResizableFlags(), 1);
}

}  // namespace
