// A processor slot's two peak meters, as the modular host writes them after every block: one peak
// into the linear row and the decibel row in one call (SetPeakMeters, the plain settings' direct
// stores) against the two single forms it replaced (SetParameterFalling of the root,
// SetParameterFallingLinear of the level in decibels), on the same peaks in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"

namespace {

struct MeterRig {
  MeterRig() {
    plugin.meterFallFactor = std::exp(-1.0 / 48000.0);
    plugin.meterFallStep = 40.0 / 48000.0;
    linear.GetSetting()->SetRange(0.0, 2.0);
    decibel.GetSetting()->SetRange(-100.0, 12.0);
    DefineRangeParameter(linear, &plugin, YString("In"), YString("In"), YTinyString());
    DefineRangeParameter(decibel, &plugin, YString("In dB"), YString("In dB"), YTinyString());
    // Peaks of a drum-like signal: mostly falling, now and then a new hit.
    for (int32_t i = 0; i < 64; ++i) {
      peaks.push_back(i % 9 == 0 ? 0.8f : 0.3f * std::exp(-0.1f * static_cast<float>(i % 9)));
    }
  }
  YAudioPluginBase plugin;
  YRangeParameterOf<YValueSetting> linear;
  YRangeParameterOf<YValueSetting> decibel;
  std::vector<float> peaks;
};

void BM_SlotMeters_PeakPair(benchmark::State& state) {
  bench_model::SystemRunning system;
  MeterRig rig;
  size_t k = 0;
  for (auto _ : state) {
    rig.plugin.SetPeakMeters(rig.linear, rig.decibel, rig.peaks[k], 256);
    k = (k + 1) % rig.peaks.size();
  }
  benchmark::DoNotOptimize(rig.linear.GetCurrentValue());
}
BENCHMARK(BM_SlotMeters_PeakPair);

void BM_SlotMeters_TwoSingleForms(benchmark::State& state) {
  bench_model::SystemRunning system;
  MeterRig rig;
  size_t k = 0;
  for (auto _ : state) {
    const double peak = rig.peaks[k];
    rig.plugin.SetParameterFalling(rig.linear, std::sqrt(peak), 256);
    rig.plugin.SetParameterFallingLinear(rig.decibel, std::log(std::max(peak, 1e-10)) * 8.685889638065037, 256);
    k = (k + 1) % rig.peaks.size();
  }
  benchmark::DoNotOptimize(rig.linear.GetCurrentValue());
}
BENCHMARK(BM_SlotMeters_TwoSingleForms);

}  // namespace
