// The link grid container: capacities of both levels, inline storage for up to two rows and values,
// the values a resize keeps, the deep copy. ASan sees every heap block freed exactly once.
#include "model/equalizer/YFloatGrid.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "model/YModelTestSupport.h"

namespace {

using model_test::CountAllocations;

// Every cell (r, c) = 10 r + c.
void Number(YFloatGrid& grid) {
  for (int32_t r = 0; r < grid.RowCount(); ++r)
    for (int32_t c = 0; c < grid.Row(r).Count(); ++c) grid.At(r, c) = static_cast<float>(10 * r + c);
}

TEST(YFloatGridTest, ResizeFollowsTheCapacityRules) {
  struct Case {
    int32_t fromRows, fromColumns, rows, columns;
    int32_t rowCapacity, valueCapacity;
  };
  const Case cases[] = {
      {0, 0, 2, 2, 2, 2},  // the stereo grid: all inline
      {2, 2, 3, 3, 4, 4},  // one row more: the next power of two
      {5, 5, 1, 1, 1, 1},  // back inline on both levels
      {5, 5, 5, 5, 8, 8},  // keeping the count keeps the fitted capacity
      {8, 8, 5, 3, 8, 4},  // shrinking fits rows to 8 and values to 4
      {3, 3, 0, 0, 0, 0},
      {2, 2, -1, 4, 0, 0},  // a negative count is 0
  };
  for (const Case& c : cases) {
    YFloatGrid grid;
    grid.Resize(c.fromRows, c.fromColumns);
    Number(grid);
    grid.Resize(c.rows, c.columns);
    const int32_t rows = c.rows < 0 ? 0 : c.rows;
    ASSERT_EQ(grid.RowCount(), rows) << c.fromRows << " -> " << c.rows;
    EXPECT_EQ(grid.RowCapacity(), c.rowCapacity) << c.fromRows << " -> " << c.rows;
    EXPECT_EQ(grid.UsesInlineRows(), c.rowCapacity <= 2);
    for (int32_t r = 0; r < rows; ++r) {
      const YFloatRow& row = grid.Row(r);
      EXPECT_EQ(row.Count(), c.columns);
      EXPECT_EQ(row.Capacity(), c.valueCapacity);
      EXPECT_EQ(row.IsInline(), c.valueCapacity <= 2);
      // The values both sizes share kept their places.
      for (int32_t k = 0; k < c.columns && k < c.fromColumns && r < c.fromRows; ++k) {
        EXPECT_EQ(grid.At(r, k), static_cast<float>(10 * r + k)) << r << " " << k;
      }
    }
  }
}

TEST(YFloatGridTest, FiveRowsToOneFreesTheDroppedRowsAndGoesInline) {
  YFloatGrid grid;
  grid.Resize(5, 5);
  Number(grid);
  EXPECT_FALSE(grid.UsesInlineRows());
  grid.Resize(1, 5);
  EXPECT_TRUE(grid.UsesInlineRows());
  EXPECT_EQ(grid.RowCapacity(), 1);
  EXPECT_EQ(grid.At(0, 4), 4.0f);  // the kept row still on the heap with its values
  grid.Resize(1, 2);
  EXPECT_TRUE(grid.Row(0).IsInline());
  EXPECT_EQ(grid.At(0, 1), 1.0f);
  // Inline all the way: a 2 x 2 grid never allocates.
  YFloatGrid small;
  EXPECT_EQ(CountAllocations([&] {
              small.Resize(2, 2);
              small.Resize(1, 1);
              small.Resize(2, 1);
            }),
            0);
}

TEST(YFloatGridTest, RowCapacityMovesRowsBetweenInlineAndHeap) {
  YFloatGrid grid;
  grid.Resize(2, 2);
  Number(grid);
  grid.SetRowCapacity(8);
  EXPECT_FALSE(grid.UsesInlineRows());
  EXPECT_EQ(grid.RowCount(), 2);
  grid.SetRowCapacity(2);
  EXPECT_TRUE(grid.UsesInlineRows());
  EXPECT_EQ(grid.At(1, 1), 11.0f);  // inline values moved and pointed at again
  EXPECT_EQ(grid.Row(1).Data(), &grid.Row(1)[0]);
  grid.SetRowCapacity(1);
  EXPECT_EQ(grid.RowCount(), 1);
  grid.SetRowCapacity(0);
  EXPECT_EQ(grid.RowCount(), 0);
  EXPECT_EQ(grid.RowCapacity(), 0);
}

TEST(YFloatGridTest, RowSetCapacityKeepsTheLeadingValues) {
  YFloatRow row;
  row.Resize(6);
  for (int32_t i = 0; i < 6; ++i) row[i] = static_cast<float>(i);
  EXPECT_EQ(row.Capacity(), 8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(row.Data()) % 32, 0u);
  row.SetCapacity(2);
  EXPECT_TRUE(row.IsInline());
  EXPECT_EQ(row.Count(), 2);
  EXPECT_EQ(row[1], 1.0f);
  row.SetCapacity(3);
  EXPECT_EQ(row.Count(), 2);
  EXPECT_EQ(row[1], 1.0f);
  row.SetCapacity(0);
  EXPECT_EQ(row.Count(), 0);
  EXPECT_EQ(row.Data(), nullptr);
}

TEST(YFloatGridTest, AssignCopiesDeeplyAndClearEmpties) {
  YFloatGrid source;
  source.Resize(3, 3);
  Number(source);
  YFloatGrid target;
  target.Resize(5, 6);  // the old heap rows go once the copy is made
  target.Assign(source);
  ASSERT_EQ(target.RowCount(), 3);
  EXPECT_EQ(target.RowCapacity(), 4);
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(target.Row(r).Count(), 3);
    EXPECT_EQ(target.Row(r).Capacity(), 4);
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(target.At(r, c), source.At(r, c));
  }
  source.At(2, 2) = -1.0f;
  EXPECT_EQ(target.At(2, 2), 22.0f);

  YFloatGrid inlineSource;
  inlineSource.Resize(2, 1);
  Number(inlineSource);
  target.Assign(inlineSource);
  EXPECT_TRUE(target.UsesInlineRows());
  EXPECT_EQ(target.At(1, 0), 10.0f);
  target.Assign(target);
  EXPECT_EQ(target.At(1, 0), 10.0f);

  target.Clear();
  EXPECT_EQ(target.RowCount(), 0);
  EXPECT_EQ(target.RowCapacity(), 0);
}

TEST(YFloatGridTest, AssignOfTheSameShapeCopiesInPlace) {
  YFloatGrid source;
  source.Resize(6, 6);
  Number(source);
  YFloatGrid target;
  target.ResizeFilled(6, 6, 1.0f);
  const float* row = target.Row(3).Data();
  EXPECT_EQ(CountAllocations([&] { target.Assign(source); }), 0);
  EXPECT_EQ(target.Row(3).Data(), row);
  EXPECT_EQ(target.At(5, 4), 54.0f);
  source.Resize(6, 5);  // another shape: a fresh copy
  target.Assign(source);
  EXPECT_EQ(target.Row(0).Count(), 5);
  EXPECT_EQ(target.At(2, 3), 23.0f);
}

TEST(YFloatGridTest, ResizeFilledStartsNewCellsAtTheValue) {
  YFloatGrid grid;
  grid.Resize(2, 2);
  Number(grid);
  grid.ResizeFilled(3, 3, 1.0f);
  const float expected[3][3] = {{0, 1, 1}, {10, 11, 1}, {1, 1, 1}};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(grid.At(r, c), expected[r][c]) << r << " " << c;
}

}  // namespace
