// The text of a panorama at a position, through the range parameter the bands and modules use.
#include <benchmark/benchmark.h>

#include "model/parameters/YPanSetting.h"

namespace {

void BM_Pan_ValueText(benchmark::State& state) {
  YFloatTextRangeParameter pan;
  double position = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pan.ValueToText(position));
    position = position >= 1.0 ? 0.0 : position + 0.001;
  }
}
BENCHMARK(BM_Pan_ValueText);

}  // namespace
