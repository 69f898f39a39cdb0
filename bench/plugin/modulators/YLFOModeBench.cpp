// The modulator's four mode objects (follower, envelope, randomizer, pitch) as the plug-in's set-up
// makes them: construct, define their parameters with an audio input bus (the envelope's ADSR set
// attached) and destroy. Set-up work, never on the audio thread. "allocations" and "bytes" report
// per iteration the operator new calls and the size of the four objects themselves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

void BM_LFOModeObjectsLifetime(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  YAudioPlugin::YLFO lfo(plugin);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto follower = std::make_unique<YLFOFollower>();
    auto envelope = std::make_unique<YLFOEnvelope>();
    auto randomizer = std::make_unique<YLFORandomizer>();
    auto pitch = std::make_unique<YLFOPitch>();
    follower->CreateParameters(lfo, true);
    envelope->CreateParameters(lfo, true);
    envelope->Attach();
    randomizer->CreateParameters(lfo, true);
    pitch->CreateParameters(lfo, true);
    benchmark::DoNotOptimize(pitch.get());
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(sizeof(YLFOFollower) + sizeof(YLFOEnvelope) +
                                                sizeof(YLFORandomizer) + sizeof(YLFOPitch));
}
BENCHMARK(BM_LFOModeObjectsLifetime)->Unit(benchmark::kMicrosecond);

}  // namespace
