// The multiband layer's crossover rebuild after a band-limit move, in µs, for "Analog" and
// "Linear-phase" at three bands and "Analog LP" at 120 dB/oct (48 kHz, stereo); and the latency
// compensation of unchanged band latencies, the work every processed block starts with.
// "allocations" counts operator new calls during the timed loop.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "plugin/multiband/YAudioPluginMB.h"

namespace {

class RebuildBand : public YAudioPlugin {
 public:
  RebuildBand() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
  }
  int32_t GetPluginLatency() const override { return latency; }
  int32_t latency = 0;
};

class RebuildLayer : public YAudioPluginMB {
 public:
  RebuildLayer() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
    Options.CompensateBandLatency = true;
    for (int i = 0; i < 6; ++i) BandPlugins.push_back(std::make_unique<RebuildBand>());
  }
};

std::unique_ptr<RebuildLayer> MakeRebuildLayer(int32_t type, int32_t slope) {
  auto layer = std::make_unique<RebuildLayer>();
  layer->Initialize();
  layer->SetBandCount(3);
  layer->SetSampleRate(48000.0);
  layer->processedChannelsPerBus = 2;
  layer->channelPointerCount = 2;
  layer->CrossoverType.GetSetting()->SetIndex(type);
  layer->CrossoverMode.GetSetting()->SetIndex(slope);
  layer->ReInitializeCrossover(true);
  return layer;
}

// state.range(0): type; state.range(1): slope.
void BM_MB_Rebuild(benchmark::State& state) {
  auto layer = MakeRebuildLayer(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  double* limit = layer->BandLimits[1]->GetCurrentValuePointer();
  bool up = false;
  layer->ReInitializeCrossover(false);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    *limit = up ? 3.3 : 3.2;
    up = !up;
    layer->ReInitializeCrossover(false);
    benchmark::DoNotOptimize(layer->CrossoverLatency);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_MB_Rebuild)
    ->ArgNames({"type", "slope"})
    ->Args({YAudioPluginMB::kCrossoverAnalog, 3})
    ->Args({YAudioPluginMB::kCrossoverLinearPhase, 3})
    ->Args({YAudioPluginMB::kCrossoverAnalogLP, 7})
    ->Unit(benchmark::kMicrosecond);

void BM_MB_LatencyCompensation(benchmark::State& state) {
  auto layer = MakeRebuildLayer(YAudioPluginMB::kCrossoverAnalog, 3);
  for (int i = 0; i < 3; ++i) static_cast<RebuildBand&>(*layer->BandPlugins[static_cast<size_t>(i)]).latency = 64 * i;
  layer->InitMultiBandLatencyCompensation();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    layer->InitMultiBandLatencyCompensation();
    benchmark::DoNotOptimize(layer->BandDelayLines.Count());
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_MB_LatencyCompensation);

}  // namespace
