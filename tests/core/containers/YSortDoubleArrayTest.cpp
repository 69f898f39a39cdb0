#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/containers/YMergeSort.h"
#include "core/containers/YSortDoubleArray.h"
#include "support/YAllocationCounter.h"

namespace {

// Ascending, except that neighbours within the tolerance may stay in input order.
::testing::AssertionResult SortedWithinTolerance(const std::vector<double>& v) {
  for (size_t i = 1; i < v.size(); ++i) {
    if (v[i] < v[i - 1] - kSortDoubleTolerance) {
      return ::testing::AssertionFailure() << "v[" << i << "] = " << v[i] << " after " << v[i - 1];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(YSortDoubleArrayTest, SortsAscendingAndKeepsNearEqualValuesInOrder) {
  std::vector<double> v = {200.5, 199.0, 200.0};
  SortDoubleArray(v.data(), 3);
  EXPECT_EQ(v, (std::vector<double>{199.0, 200.0, 200.5}));

  // 1 + 4e-11 and 1 count as equal to 1: they keep their input order, which a plain < would change.
  const double a = 1.0 + 4e-11;
  const double b = 1.0;
  const double c = 1.0 + 8e-11;
  std::vector<double> near = {3.0, a, b, c, -2.0};
  SortDoubleArray(near.data(), 5);
  ASSERT_EQ(near.size(), 5u);
  EXPECT_EQ(near[0], -2.0);
  EXPECT_EQ(std::memcmp(&near[1], &a, sizeof a), 0);
  EXPECT_EQ(std::memcmp(&near[2], &b, sizeof b), 0);
  EXPECT_EQ(std::memcmp(&near[3], &c, sizeof c), 0);
  EXPECT_EQ(near[4], 3.0);

  SortDoubleArray(nullptr, 0);  // nothing to do
  double one = 5.0;
  SortDoubleArray(&one, 1);
  EXPECT_EQ(one, 5.0);
}

// Above the 16 KiB stack area (2048 doubles) the scratch is the thread's kept block, reused by the
// next sort; the order is the same wherever the scratch lives.
TEST(YSortDoubleArrayTest, LargeSortsUseTheThreadBlockNotTheStack) {
  for (int32_t count : {100, 2048, 2049, 25600, 30000}) {
    std::vector<double> v(static_cast<size_t>(count));
    uint32_t seed = 7u + static_cast<uint32_t>(count);
    for (double& x : v) {
      seed = seed * 1664525u + 1013904223u;
      x = static_cast<double>(seed % 1000u) * 0.5;
    }
    SortDoubleArray(v.data(), count);
    EXPECT_TRUE(SortedWithinTolerance(v)) << "count " << count;
  }
  EXPECT_GE(ymergesort_detail::ThreadScratchSize(), 25600u * sizeof(double));
}

// The two close values count as equal and keep their order; sorts of 0 and 1 element touch nothing
// and allocate nothing.
TEST(YSortDoubleArrayTest, CloseValuesKeepTheirOrderAndTinySortsAllocateNothing) {
  const double close = 1.0 + 5e-11;
  std::vector<double> v = {1.0, close, 0.5};
  SortDoubleArray(v.data(), 3);
  EXPECT_EQ(v[0], 0.5);
  EXPECT_EQ(v[1], 1.0);
  EXPECT_EQ(v[2], close);

  double one = -3.0;
  const int64_t allocations = test_support::CountAllocations([&] {
    SortDoubleArray(nullptr, 0);
    SortDoubleArray(&one, 1);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(one, -3.0);
}
