// The saturator-limiter module on stereo 512-frame blocks at 48 kHz, in ns per stereo frame: the
// product's preset (Dry/Wet 0.5, Even harmonics 0.14, Threshold 0.048: the plain vector kernel),
// the anti-aliased kernel (minimal threshold, no even term), the compander on, and the harmonics
// generator on, and the preamp's British style as the cost comparison's chain runs it ("Soft 2", even
// 0.5, drive -5 dB, clip on, each 512 frames in two calls of 256). The waveshaper kernels alone are
// BM_Waveshaper (bench/dsp). "allocs" must read 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"

namespace {

constexpr int32_t kSaturatorFrames = 512;

enum class SaturatorCase : int32_t { ProductPreset, AntiAliased, Compander, Harmonics, BritishPreamp };

void SetSaturatorValue(YRangeParameter& parameter, double value) {
  const double position = parameter.GetSetting()->PositionOf(value);
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
  parameter.StartRamp();
}

std::unique_ptr<YFXSaturatorLimiter> MakeBenchSaturator(SaturatorCase which) {
  YPluginCreateInfo info{nullptr, YString("Module"), YString()};
  info.creationId = YString("Saturator");
  std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(info);
  module->Features.wideGainRange = true;
  module->Features.currentParameterIds = true;
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  module->blockSizes[0] = kSaturatorFrames;
  module->Setup();
  SetSaturatorValue(module->dryWet, 0.5);
  SetSaturatorValue(module->evenHarmonics, 0.14);
  SetSaturatorValue(module->threshold, 0.0479972533761);
  switch (which) {
    case SaturatorCase::ProductPreset: break;
    case SaturatorCase::AntiAliased:
      SetSaturatorValue(module->dryWet, 1.0);
      SetSaturatorValue(module->evenHarmonics, 0.0);
      SetSaturatorValue(module->threshold, 1e-40);
      break;
    case SaturatorCase::Compander: module->companderPanel.SetValue(true); break;
    case SaturatorCase::BritishPreamp:
      // "Pre Mojo" of the strip's preamp in its British style, as the cost comparison's chain runs it.
      module->mode.GetSetting()->SetIndex(1);
      module->clipping.SetValue(true);
      SetSaturatorValue(module->dryWet, 0.378929141628);
      SetSaturatorValue(module->evenHarmonics, 0.5);
      SetSaturatorValue(module->inputGain, -5.0);
      SetSaturatorValue(module->outputGain, 3.1084);
      break;
    case SaturatorCase::Harmonics:
      module->harmonicsPanel.SetValue(true);
      SetSaturatorValue(module->harmonics[0], 0.3);
      SetSaturatorValue(module->harmonics[1], 0.2);
      break;
  }
  module->UpdateProcessing();
  return module;
}

void Saturator(benchmark::State& state, SaturatorCase which) {
  bench_model::SystemRunning system;
  std::unique_ptr<YFXSaturatorLimiter> module = MakeBenchSaturator(which);
  std::vector<float> left(kSaturatorFrames), right(kSaturatorFrames), outLeft(kSaturatorFrames),
      outRight(kSaturatorFrames);
  for (int32_t i = 0; i < kSaturatorFrames; ++i) {
    left[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(i * 0.03));
    right[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.05));
  }
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  // The preamp's drift splits its modules' 512-frame blocks in two.
  const int32_t calls = which == SaturatorCase::BritishPreamp ? 2 : 1;
  const int32_t frames = kSaturatorFrames / calls;
  const auto block = [&] {
    for (int32_t k = 0; k < calls; ++k) {
      float* in[2] = {inputs[0] + k * frames, inputs[1] + k * frames};
      float* out[2] = {outputs[0] + k * frames, outputs[1] + k * frames};
      module->ProcessBasicPlugin(in, out, frames);
    }
  };
  block();  // warm-up
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    block();
    benchmark::DoNotOptimize(outLeft.data());
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  const double all = static_cast<double>(state.iterations()) * kSaturatorFrames;
  state.counters["ns/frame"] = benchmark::Counter(all / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["antialiased"] = module->GetOwnContext().Shaper.antialias ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK_CAPTURE(Saturator, ProductPreset, SaturatorCase::ProductPreset)->Name("BM_Saturator/ProductPreset");
BENCHMARK_CAPTURE(Saturator, AntiAliased, SaturatorCase::AntiAliased)->Name("BM_Saturator/AntiAliased");
BENCHMARK_CAPTURE(Saturator, Compander, SaturatorCase::Compander)->Name("BM_Saturator/Compander");
BENCHMARK_CAPTURE(Saturator, Harmonics, SaturatorCase::Harmonics)->Name("BM_Saturator/Harmonics");
BENCHMARK_CAPTURE(Saturator, BritishPreamp, SaturatorCase::BritishPreamp)->Name("BM_Saturator/BritishPreamp");
