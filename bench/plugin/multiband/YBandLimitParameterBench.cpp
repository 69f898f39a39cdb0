// The text of a band limit at a position (a host or the editor asking for a crossover's label):
// the lock, 10^v and FormatFrequency, to set beside BM_FormatFrequency (bench/core/text).
#include <benchmark/benchmark.h>

#include "plugin/multiband/YBandLimitParameter.h"

namespace {

void BM_BandLimit_ValueText(benchmark::State& state) {
  YBandLimitParameter limit;
  double position = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(limit.ValueToText(position));
    position = position >= 1.0 ? 0.0 : position + 0.001;
  }
}
BENCHMARK(BM_BandLimit_ValueText);

}  // namespace
