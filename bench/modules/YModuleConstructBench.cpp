// Module construction: each benchmark constructs a catalogue module through its factory,
// initialises it, shuts it down and destroys it per iteration; "allocations" reports operator new
// calls per iteration. None of this runs on the audio thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "modules/utility/YFXUtility.h"
#include "modules/utility/YFXVolumeAndPan.h"

namespace {

template <class Module>
void RunModuleConstruct(benchmark::State& state) {
  bench_model::SystemRunning system;
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    std::unique_ptr<Module> module = Module::CreateModule(info);
    module->Initialize();
    benchmark::DoNotOptimize(module->GetParameterCount());
    module->Shutdown();
    module.reset();
  }
  ReportAllocations(state, before);
}

[[maybe_unused]] const bool gRegistered = [] {
  // The multi-follower compressor: 138 parameters, four followers, two saturators and the embedded
  // equalizer in one object (goal: under 2 ms per module).
  benchmark::RegisterBenchmark("BM_Compressor_Construct_Initialize", RunModuleConstruct<YFXMultiFollowerCompressor>)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_ModuleConstruct/CompressorGate", RunModuleConstruct<YFXCompressorGate>)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_ModuleConstruct/SaturatorLimiter", RunModuleConstruct<YFXSaturatorLimiter>)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_ModuleConstruct/Utility", RunModuleConstruct<YFXUtility>)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_ModuleConstruct/VolumeAndPan", RunModuleConstruct<YFXVolumeAndPan>)
      ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
