// YStringArray::InsertSorted of random names, one at a time into a growing sorted array, against
// std::upper_bound and insert on a std::vector<YString> with the same folded comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/containers/YBenchPresetNames.h"
#include "core/containers/YStringArray.h"

namespace {

// Each iteration starts with an empty container and inserts the whole list, so the time covers all
// the growth from 0 to n names. The vector side finds its place by binary search but then shifts
// the tail, about n * n / 4 moves for random names: roughly 2.5 billion for 100,000. The rate per
// name is therefore an average over all the sizes passed through and falls as n grows.
std::vector<YString> RandomNames(int64_t n) { return MakePresetNames(n, 7, 100000); }

void StringArrayInsertSorted(benchmark::State& state) {
  const std::vector<YString> names = RandomNames(state.range(0));
  for (auto _ : state) {
    YStringArray array;
    for (const YString& name : names) array.InsertSorted(name);
    benchmark::DoNotOptimize(array.Items());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdVectorUpperBoundInsert(benchmark::State& state) {
  const std::vector<YString> names = RandomNames(state.range(0));
  for (auto _ : state) {
    std::vector<YString> sorted;
    for (const YString& name : names) {
      // The position lies behind any equal names, so duplicates stay in order of arrival. It is
      // looked up anew for each name because an insert can invalidate iterators.
      const auto at = std::upper_bound(sorted.begin(), sorted.end(), name,
                                       [](const YString& a, const YString& b) { return CompareStringsFolded(a, b) < 0; });
      sorted.insert(at, name);
    }
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(StringArrayInsertSorted)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StdVectorUpperBoundInsert)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
