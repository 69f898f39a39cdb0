// The multi-follower compressor's processing set-up, stereo at 48 kHz: what one repeated set-up of
// an initialised module costs (the core runs it under its locks whenever the format may have
// changed, never on the audio thread). "allocations" reports operator new calls per set-up, which
// the stores' two-record rule keeps at 0 for stereo.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

namespace {

void BM_Compressor_SetupProcessing(benchmark::State& state) {
  bench_model::SystemRunning system;
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<YFXMultiFollowerCompressor> module = YFXMultiFollowerCompressor::CreateModule(info);
  module->Initialize();
  module->processedChannels = 2;
  module->SetSampleRate(48000.0);
  module->ResetPlayState();  // the first set-up creates the records
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    module->ResetPlayState();
    benchmark::DoNotOptimize(module->dcBlocker.B0);
  }
  ReportAllocations(state, before);
  module->Shutdown();
}
BENCHMARK(BM_Compressor_SetupProcessing)->Unit(benchmark::kMicrosecond);

}  // namespace
