// EffectInit of an instance whose plug-in has 500 automatable rows: what a host waits for when it
// inserts the effect (every row read under its own try of the table lock, named and registered).
#include <benchmark/benchmark.h>

#include <memory>

#include "aax/AAXInterface.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "aax/YAAXTestSupport.h"

namespace {

void AaxEffectInit(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto instance = std::make_unique<aax_test::RowsAdapter>(rows);
    state.ResumeTiming();
    benchmark::DoNotOptimize(instance->Adapter().EffectInit());
    state.PauseTiming();
    instance.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(AaxEffectInit)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
