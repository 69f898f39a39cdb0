#include "core/containers/YMergeSort.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/containers/YEnvelopePoint.h"
#include "core/containers/YStringArray.h"
#include "support/YAllocationCounter.h"

namespace {

// Names with many ties under the folded order (case and accent variants of the same few words), so
// a sort that loses stability shows it.
std::vector<YString> Names(int32_t n, uint32_t seed) {
  static const char* const kWords[] = {"kick", "Kick", "KICK", "snare", "Snäre", "hat", "Hat", "häT", "tom", "a"};
  std::mt19937 random(seed);
  std::vector<YString> names;
  for (int32_t i = 0; i < n; ++i) {
    std::string text = kWords[random() % 10];
    if (random() % 3 == 0) text += kWords[random() % 10];
    if (random() % 4 == 0) text += std::string(70, 'z');  // some heap strings among the inline ones
    names.push_back(YString::FromUTF8(text));
  }
  return names;
}

// Points at a few shared positions, so ties are common; the index in y tells the input order.
std::vector<YEnvelopePoint> Points(int32_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<YEnvelopePoint> points;
  for (int32_t i = 0; i < n; ++i) points.push_back(YEnvelopePoint{static_cast<double>(random() % 97) / 97.0, static_cast<double>(i)});
  return points;
}

bool FoldedBefore(const YString& a, const YString& b) { return CompareStringsFolded(a, b) < 0; }

// The order a stable sort must give (for inputs where the order is a strict weak ordering).
std::vector<std::string> ReferenceOrder(std::vector<YString> names) {
  std::stable_sort(names.begin(), names.end(), FoldedBefore);
  std::vector<std::string> out;
  for (const YString& s : names) out.push_back(s.ToUTF8());
  return out;
}

std::vector<std::string> SortedByArray(const std::vector<YString>& names) {
  YStringArray array;
  for (const YString& s : names) array.Add(s);
  array.Sort();
  std::vector<std::string> out;
  for (int32_t i = 0; i < array.Count(); ++i) out.push_back(array[i].ToUTF8());
  return out;
}

std::vector<double> ReferenceOrder(std::vector<YEnvelopePoint> points) {
  std::stable_sort(points.begin(), points.end(), IsControlPointBefore);
  std::vector<double> out;
  for (const YEnvelopePoint& p : points) out.push_back(p.Y);
  return out;
}

std::vector<double> SortedByList(const std::vector<YEnvelopePoint>& points) {
  YEnvelopePointList list;
  for (const YEnvelopePoint& p : points) list.Add(new YEnvelopePoint(p));
  list.Sort();
  std::vector<double> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]->Y);
  return out;
}

// Sizes around every change of scratch area: the stack (up to 16 KiB: 128 names or 2,048 pointers),
// the thread's kept block (up to 204,800 bytes: 1,600 names or 25,600 pointers), a block per call.
TEST(MergeSortArrayTest, StringsSortAsStableReferenceOnEveryScratchPath) {
  for (int32_t n : {0, 1, 2, 3, 127, 128, 129, 1599, 1600, 1601, 5000}) {
    const std::vector<YString> names = Names(n, static_cast<uint32_t>(n));
    EXPECT_EQ(SortedByArray(names), ReferenceOrder(names)) << n << " names";
  }
}

TEST(MergeSortArrayTest, PointPointersSortAsStableReferenceOnEveryScratchPath) {
  for (int32_t n : {2, 2047, 2048, 2049, 25599, 25600, 25601, 40000}) {
    const std::vector<YEnvelopePoint> points = Points(n, static_cast<uint32_t>(n));
    EXPECT_EQ(SortedByList(points), ReferenceOrder(points)) << n << " pointers";
  }
}

TEST(MergeSortArrayTest, TheThreadKeepsItsScratchBlockForReuse) {
  std::vector<int64_t> values(3000);
  std::mt19937 random(5);
  for (int64_t& v : values) v = random() % 100;
  const auto less = [](int64_t a, int64_t b) { return a < b; };
  MergeSortArray(values.data(), static_cast<int32_t>(values.size()), less);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_EQ(ymergesort_detail::ThreadScratchSize(), ymergesort_detail::kThreadScratchBytes);
}

// A sort of the largest inputs the old stack-only design put on the stack must run on a host
// thread with a small stack.
struct SmallStackWork {
  std::vector<YString> names;
  std::vector<YEnvelopePoint> points;
  std::vector<std::string> sortedNames;
  std::vector<double> sortedPoints;
};

void* SortOnThread(void* argument) {
  auto* work = static_cast<SmallStackWork*>(argument);
  work->sortedNames = SortedByArray(work->names);
  work->sortedPoints = SortedByList(work->points);
  return nullptr;
}

TEST(MergeSortArrayTest, LargestFormerStackInputsSortOnA64KiBStack) {
  SmallStackWork work{Names(1599, 11), Points(25599, 12), {}, {}};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, SortOnThread, &work), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(work.sortedNames, ReferenceOrder(work.names));
  EXPECT_EQ(work.sortedPoints, ReferenceOrder(work.points));
}

struct YKeyed {
  int key;
  int order;
};
int CompareKeys(const YKeyed* a, const YKeyed* b) noexcept { return a->key - b->key; }

TEST(SortPointerArrayStableTest, SortsByTheComparatorKeepingEqualOnesInOrder) {
  for (const int32_t count : {0, 1, 2, 7, 25599, 25600}) {
    std::vector<YKeyed> items(static_cast<size_t>(count));
    std::mt19937 random(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) items[static_cast<size_t>(i)] = {static_cast<int>(random() % 50) - 25, i};
    std::vector<YKeyed*> sorted;
    for (YKeyed& item : items) sorted.push_back(&item);
    std::vector<YKeyed*> expected = sorted;
    std::stable_sort(expected.begin(), expected.end(), [](const YKeyed* a, const YKeyed* b) { return a->key < b->key; });
    SortPointerArrayStable(sorted.data(), count, &CompareKeys);
    EXPECT_EQ(sorted, expected) << count;
  }
}

TEST(SortPointerArrayStableTest, BelowTheHeapLimitOnlyTheThreadsFirstSortAllocates) {
  std::vector<YKeyed> items(25599);
  for (size_t i = 0; i < items.size(); ++i) items[i] = {static_cast<int>((items.size() - i) % 97), static_cast<int>(i)};
  std::vector<YKeyed*> pointers;
  for (YKeyed& item : items) pointers.push_back(&item);
  std::thread([&pointers] {
    SortPointerArrayStable(pointers.data(), static_cast<int32_t>(pointers.size()), &CompareKeys);  // keeps its block
    std::reverse(pointers.begin(), pointers.end());
    const int64_t allocations = test_support::CountAllocations(
        [&] { SortPointerArrayStable(pointers.data(), static_cast<int32_t>(pointers.size()), &CompareKeys); });
    EXPECT_EQ(allocations, 0);
  }).join();
  EXPECT_TRUE(std::is_sorted(pointers.begin(), pointers.end(),
                             [](const YKeyed* a, const YKeyed* b) { return a->key < b->key; }));
}

}  // namespace
