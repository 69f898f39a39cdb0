// YStringArray::Sort against std::stable_sort with the same folded comparison, on preset-like names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/containers/YBenchPresetNames.h"
#include "core/containers/YStringArray.h"

namespace {

// Each iteration restores the unsorted order with the clock stopped and then times a single sort,
// so neither side is handed a list that is already sorted. Both benchmarks draw the same names for
// a given size, because the seed is fixed, and so their rates per name compare directly. The 20 x
// 20 word pairs and 1,000 numbers allow 400,000 texts, which makes repeats among 100,000 names
// very likely.
std::vector<YString> PresetNames(int64_t n) { return MakePresetNames(n, 42, 1000); }

void StringArraySort(benchmark::State& state) {
  const std::vector<YString> names = PresetNames(state.range(0));
  YStringArray array;
  for (auto _ : state) {
    state.PauseTiming();
    array.Clear();
    for (const YString& s : names) array.Add(s);
    state.ResumeTiming();
    array.Sort();
    benchmark::DoNotOptimize(array.Items());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdStableSortFolded(benchmark::State& state) {
  const std::vector<YString> names = PresetNames(state.range(0));
  std::vector<YString> work;
  for (auto _ : state) {
    state.PauseTiming();
    work = names;
    state.ResumeTiming();
    // The predicate must be a strict "less than", so equal names yield false in both directions
    // and keep their original order.
    std::stable_sort(work.begin(), work.end(), [](const YString& a, const YString& b) { return CompareStringsFolded(a, b) < 0; });
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(StringArraySort)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdStableSortFolded)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
