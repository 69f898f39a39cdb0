// The analyzer's set-up at 48 kHz with the default settings (4096 points, Kaiser window, one level),
// in µs per call: "fresh" builds a new analyzer each time (every buffer, window and map allocated),
// "unchanged" repeats the set-up of one analyzer at the same rate (nothing recomputed beyond the
// filters and the traces' reset). "allocations" counts operator new calls per iteration (for "fresh"
// the construction of the analyzer too).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "YBenchAllocations.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"

namespace {

void BM_Analyzer_Setup(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  auto analyzer = std::make_unique<YSpectrumAnalyzer>();
  analyzer->Setup(48000.0, true);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      analyzer = std::make_unique<YSpectrumAnalyzer>();
      state.ResumeTiming();
    }
    analyzer->Setup(48000.0, true);
    benchmark::DoNotOptimize(analyzer->PowerScale());
  }
  ReportAllocations(state, before);
  state.SetLabel(fresh ? "fresh" : "unchanged");
}

}  // namespace

BENCHMARK(BM_Analyzer_Setup)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
