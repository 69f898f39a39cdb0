// The multiband layer's block on stereo 512-frame blocks at 48 kHz with three identity bands, in ns
// per frame: "Analog" at 24 dB/oct (goal at most 30), "Linear-phase" (70), "Level" (15) and
// "Panorama" (10). "allocations" counts operator new calls during the timed loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "plugin/multiband/YAudioPluginMB.h"

namespace {

// Times one multiband layer whose bands only pass their input through, so the figures show the
// layer's own work. RunProcess sets band count, type and slope, calls Setup, sends a fixed stereo
// signal through a few untimed blocks and then times ProcessBasicPlugin alone. Both benchmarks go
// through it and differ only in the arguments they pass.
constexpr int kProcessFrames = 512;

class IdentityBand : public YAudioPlugin {
 public:
  IdentityBand() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      // When a channel is processed in place, its two pointers are equal and the samples already
      // stand where they belong.
      if (outputs[c] != inputs[c]) std::copy(inputs[c], inputs[c] + n, outputs[c]);
    }
  }
};

class ProcessBenchLayer : public YAudioPluginMB {
 public:
  ProcessBenchLayer() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
    // Six bands exist whatever count is run, enough for the three-band and the six-band rows
    // alike; SetBandCount picks the number in use.
    for (int i = 0; i < 6; ++i) BandPlugins.push_back(std::make_unique<IdentityBand>());
  }
};

void RunProcess(benchmark::State& state, int32_t type, int32_t slope, int32_t bands) {
  ProcessBenchLayer layer;
  layer.Initialize();
  layer.SetBandCount(bands);
  layer.CrossoverType.GetSetting()->SetIndex(type);
  layer.CrossoverMode.GetSetting()->SetIndex(slope);
  layer.hostSampleRate = 48000.0;
  layer.hostChannels = 2;
  layer.channelCount = 2;
  layer.blockSizes[0] = kProcessFrames;
  layer.Setup();
  std::vector<float> left(kProcessFrames), right(kProcessFrames), outLeft(kProcessFrames), outRight(kProcessFrames);
  for (int i = 0; i < kProcessFrames; ++i) {
    // The channels differ in level and frequency, so the two sides never carry one identical
    // signal.
    left[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(i * 0.03));
    right[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.05));
  }
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  // These blocks run before the allocation count is read, which keeps first-block work out of both
  // the counter and the time.
  for (int i = 0; i < 4; ++i) layer.ProcessBasicPlugin(inputs, outputs, kProcessFrames);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    layer.ProcessBasicPlugin(inputs, outputs, kProcessFrames);
    benchmark::DoNotOptimize(outLeft.data());
  }
  ReportAllocations(state, before);
  const double frames = static_cast<double>(state.iterations()) * kProcessFrames;
  // kIsRate divides by the elapsed seconds and kInvert turns the result over, giving seconds /
  // (frames / 1e9). For 1000 iterations in 5.12 ms that is 0.00512 / 0.000512 = 10 ns per frame.
  state.counters["ns/frame"] = benchmark::Counter(frames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// state.range(0): crossover type; state.range(1): slope.
void BM_MB_Process(benchmark::State& state) {
  RunProcess(state, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), 3);
}
BENCHMARK(BM_MB_Process)
    ->ArgNames({"type", "slope"})
    ->Args({YAudioPluginMB::kCrossoverAnalog, 3})
    ->Args({YAudioPluginMB::kCrossoverLinearPhase, 3})
    ->Args({YAudioPluginMB::kCrossoverLevel, 3})
    ->Args({YAudioPluginMB::kCrossoverPanorama, 3});

// Six identity bands at 24 dB/oct "Analog": the layer's share of the six-band module forms
// (BM_MultibandCompressorGate/6Bands, BM_MultibandSaturator/6Bands).
void BM_MB_Process6Bands(benchmark::State& state) { RunProcess(state, YAudioPluginMB::kCrossoverAnalog, 3, 6); }
BENCHMARK(BM_MB_Process6Bands)->Name("BM_MB_Process/Analog6Bands");

}  // namespace
