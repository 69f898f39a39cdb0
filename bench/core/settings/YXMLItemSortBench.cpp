// YXMLItem::SortSubitemsByName on 1,000 children: exchanges of neighbours, so quadratic in the
// number of children by design; the figure is the time of one whole sort, the children named in
// random order and in reverse order (the worst case). Building the children is not timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"

namespace {

constexpr int32_t kChildren = 1000;

void FillChildren(YXMLItem& parent, bool reversed) {
  std::mt19937 random(11);
  for (int32_t i = 0; i < kChildren; ++i) {
    const uint32_t key = reversed ? static_cast<uint32_t>(kChildren - i) : random() % 100000;
    parent.AppendSubitem(YString::FromUTF8("Param" + std::to_string(key)));
  }
}

void BM_SortSubitemsByName(benchmark::State& state, bool reversed) {
  for (auto _ : state) {
    state.PauseTiming();
    YXMLItem parent(YString("parent"));
    FillChildren(parent, reversed);
    state.ResumeTiming();
    parent.SortSubitemsByName();
    benchmark::DoNotOptimize(parent.GetFirstSubitem());
    state.PauseTiming();
    parent.RemoveAllSubitems();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK_CAPTURE(BM_SortSubitemsByName, Random, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortSubitemsByName, Reversed, true)->Unit(benchmark::kMillisecond);

}  // namespace
