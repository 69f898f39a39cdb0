// The edge list of the scan-line filler: its growth and fitting, the removal's index check, and the
// two stable sorts against the standard library's stable sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "core/system/YException.h"
#include "gui/drawers/shapes/YBitmapPolygon.h"
#include "gui/drawers/shapes/YPolygonEdge.h"

namespace edge_test {

YPolygonEdge Numbered(int32_t i) { return {i, i + 1, i + 2, i + 3, i + 4, i % 2 == 0 ? 1 : -1}; }

::testing::AssertionResult HoldsInOrder(const YPolygonEdgeArray& edges, const std::vector<int32_t>& numbers) {
  if (edges.Count() != static_cast<int32_t>(numbers.size())) {
    return ::testing::AssertionFailure() << "count " << edges.Count() << ", not " << numbers.size();
  }
  for (int32_t i = 0; i < edges.Count(); ++i) {
    const YPolygonEdge e = edges[i], n = Numbered(numbers[static_cast<size_t>(i)]);
    if (std::tie(e.x, e.topX, e.topY, e.bottomX, e.bottomY, e.direction) !=
        std::tie(n.x, n.topX, n.topY, n.bottomX, n.bottomY, n.direction)) {
      return ::testing::AssertionFailure() << "record " << i << " is not number " << numbers[static_cast<size_t>(i)];
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(YPolygonEdgeArrayTest, AppendGrowsByPowersOfTwoAndRemovalFitsTheBlock) {
  EXPECT_EQ(sizeof(YPolygonEdge), 24u);
  YPolygonEdgeArray edges;
  EXPECT_EQ(edges.Items(), nullptr);
  const int32_t grown[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < 9; ++i) {
    edges.Append(Numbered(i));
    numbers.push_back(i);
    EXPECT_EQ(edges.Capacity(), grown[i]) << "after " << i + 1;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(edges.Items()) % 32, 0u);
  }
  EXPECT_TRUE(HoldsInOrder(edges, numbers));
  // index removed -> capacity after: the power of two at or above the count, the count below 3.
  const struct {
    int32_t index, capacity;
  } removals[] = {{0, 8}, {7, 8}, {3, 8}, {2, 8}, {0, 4}, {1, 4}, {1, 2}, {0, 1}, {0, 0}};
  for (const auto& r : removals) {
    edges.Remove(r.index);
    numbers.erase(numbers.begin() + r.index);
    EXPECT_EQ(edges.Capacity(), r.capacity) << "count " << edges.Count();
    EXPECT_TRUE(HoldsInOrder(edges, numbers));
  }
  EXPECT_EQ(edges.Items(), nullptr);
}

TEST(YPolygonEdgeArrayTest, RemovalOutsideTheArrayThrowsAndChangesNothing) {
  YPolygonEdgeArray edges;
  for (int32_t i = 0; i < 3; ++i) edges.Append(Numbered(i));
  for (const int32_t index : {-1, 3, 100}) {
    try {
      edges.Remove(index);
      ADD_FAILURE() << "index " << index << " accepted";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString("Index out of range."));
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_TRUE(HoldsInOrder(edges, {0, 1, 2}));
    EXPECT_EQ(edges.Capacity(), 4);
  }
  YPolygonEdgeArray none;
  EXPECT_THROW(none.Remove(0), YException);
}

// Lists of the sizes that take the stack, the thread's kept block and a block of their own, with
// few distinct keys so that equal keys are common: the order is the standard stable sort's.
TEST(YPolygonEdgeArrayTest, SortsAreStableOnTheirKeys) {
  std::mt19937 random(3);
  for (const int32_t n : {0, 1, 2, 7, 600, 9000, 10000}) {
    std::vector<YPolygonEdge> records;
    for (int32_t i = 0; i < n; ++i) {
      const auto pick = [&](int32_t range) { return static_cast<int32_t>(random() % static_cast<uint32_t>(range)) - range / 2; };
      // direction carries the original position, so stability shows.
      records.push_back({pick(5) * 65536, pick(3), pick(4), pick(3), 0, i});
    }
    YPolygonEdgeArray table, active;
    for (const YPolygonEdge& e : records) {
      table.Append(e);
      active.Append(e);
    }
    SortEdgeTable(table);
    SortActiveEdges(active);
    std::vector<YPolygonEdge> byTable = records, byX = records;
    std::stable_sort(byTable.begin(), byTable.end(), [](const YPolygonEdge& a, const YPolygonEdge& b) {
      return std::tie(a.topY, a.x, a.bottomX, a.topX) < std::tie(b.topY, b.x, b.bottomX, b.topX);
    });
    std::stable_sort(byX.begin(), byX.end(), [](const YPolygonEdge& a, const YPolygonEdge& b) { return a.x < b.x; });
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(table[i].direction, byTable[static_cast<size_t>(i)].direction) << "n " << n << " at " << i;
      ASSERT_EQ(active[i].direction, byX[static_cast<size_t>(i)].direction) << "n " << n << " at " << i;
    }
  }
}

}  // namespace edge_test
