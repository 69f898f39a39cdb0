// Set-up of one ADSR parameter set: constructing it and DefineParameters (bindings, callbacks,
// registration in the owner's list), plain, with the placeholders, and with a per-parameter
// modulation on every member. Destruction is outside the timing. Reported per set (time in µs);
// "allocations" is the operator new calls per set, destruction included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "YBenchAllocations.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelBenchSupport.h"
#include "model/envelope/YADSR.h"
#include "model/modulators/YADSRParameterSet.h"
#include "model/parameters/YModulationSource.h"

namespace {

enum Variant : int64_t { kPlain, kPlaceholders, kModulated };

void BM_ADSRParameterSet_Define(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPluginBase plugin;
  YModulationSourceList sources(&plugin);
  YADSR adsr;
  const auto variant = static_cast<Variant>(state.range(0));
  const YString name("Modulators - Mod 1 - Envelope");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto set = std::make_unique<YADSRParameterSet>();
    if (variant != kPlain) {
      set->Automatable = true;
      set->Options |= YADSRParameterSet::kPlaceholders;
    }
    set->DefineParameters(&plugin, adsr, name, true, variant == kModulated ? &sources : nullptr);
    benchmark::DoNotOptimize(set.get());
    state.PauseTiming();
    set.reset();
    state.ResumeTiming();
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(BenchAllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ADSRParameterSet_Define)
    ->ArgName("variant")
    ->Arg(kPlain)
    ->Arg(kPlaceholders)
    ->Arg(kModulated)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
