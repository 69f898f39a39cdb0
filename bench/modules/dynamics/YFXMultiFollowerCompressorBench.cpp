// The multi-follower compressor on the audio thread, stereo at 48 kHz: one processing update after a
// "Ratio" change (µs), and one saturator over 512-frame blocks in "Soft 1" (ns per stereo frame,
// harmonics off and on, steady and with the mix and even weight ramping every block). The
// "allocations" counters must read 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

namespace {

constexpr int32_t kMFCFrames = 512;

std::unique_ptr<YFXMultiFollowerCompressor> MakeBenchCompressor() {
  const YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  std::unique_ptr<YFXMultiFollowerCompressor> module = YFXMultiFollowerCompressor::CreateModule(info);
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  module->blockSizes[0] = kMFCFrames;
  module->Setup();
  return module;
}

void BM_Compressor_Update(benchmark::State& state) {
  bench_model::SystemRunning system;
  std::unique_ptr<YFXMultiFollowerCompressor> module = MakeBenchCompressor();
  YCompressorRatioParameter& ratio = module->processorParameters[0].ratio;
  module->UpdateProcessing();  // warm-up
  bool high = false;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    high = !high;
    ratio.WriteLoaded(high ? 6.0 : 4.0);
    module->UpdateProcessing();
    benchmark::DoNotOptimize(module->detector.MixedGain);
  }
  ReportAllocations(state, before);
  module->Shutdown();
}
BENCHMARK(BM_Compressor_Update)->Unit(benchmark::kMicrosecond);

// Arguments: harmonics (0/1), ramping (0/1).
void BM_Saturator_Process(benchmark::State& state) {
  bench_model::SystemRunning system;
  std::unique_ptr<YFXMultiFollowerCompressor> module = MakeBenchCompressor();
  YFXMultiFollowerCompressor::SaturatorParameters& s = module->saturatorParameters[1];
  s.enabled.SetValue(true);
  s.mode.GetSetting()->SetIndex(0);  // "Soft 1"
  s.harmonics.SetValue(state.range(0) != 0);
  for (int32_t h = 0; h < 4; ++h) s.harmonicLevels[h].WriteLoaded(0.1 * (h + 1));
  const bool ramping = state.range(1) != 0;
  std::vector<float> left(kMFCFrames), right(kMFCFrames), inLeft(kMFCFrames), inRight(kMFCFrames);
  for (int32_t i = 0; i < kMFCFrames; ++i) {
    inLeft[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(i * 0.03));
    inRight[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.05));
  }
  float* buffers[2] = {left.data(), right.data()};
  left = inLeft;
  right = inRight;
  module->ProcessSaturator(1, buffers, kMFCFrames, 2);  // warm-up
  bool high = false;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    // The fresh input is part of the figure (two 2 KiB copies, about 0.1 ns per frame).
    std::copy(inLeft.begin(), inLeft.end(), left.begin());
    std::copy(inRight.begin(), inRight.end(), right.begin());
    if (ramping) {
      high = !high;
      s.dryWet.WriteLoaded(high ? 0.6 : 0.4);
      s.evenHarmonics.WriteLoaded(high ? 0.3 : 0.1);
    }
    module->ProcessSaturator(1, buffers, kMFCFrames, 2);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
  }
  ReportAllocations(state, before);
  const double frames = static_cast<double>(state.iterations()) * kMFCFrames;
  state.counters["ns/frame"] = benchmark::Counter(frames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  module->Shutdown();
}
BENCHMARK(BM_Saturator_Process)->ArgNames({"harmonics", "ramping"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

}  // namespace
