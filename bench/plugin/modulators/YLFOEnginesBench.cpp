// The modulator's audio-thread engines after Setup: the detector in stereo with the band-pass and
// the transient blend on (one 512-sample block per iteration, reported as ns per sample), and the
// pitch value at 48 kHz for "Detection accuracy" 0.8 and 1.0 (overlap 0.9832 and 0.995: one
// spectrum every 69 or 21 samples of a 4096-sample frame; "spectra_per_second" counts them, and
// "time_per_sample" is the cost of one input sample).
// "allocations" reports operator new calls per iteration; both should be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "plugin/YModulatorBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

constexpr int32_t kBlock = 512;

using bench_model::SetRange;
using bench_plugin::kLoop;
using bench_plugin::kRate;
using bench_plugin::Tone;

void BM_LFORunDetectorStereo(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  plugin.SetSampleRate(kRate);
  plugin.SetInputBusCount(1);
  plugin.processedChannels = 2;
  plugin.CreateModulators(1);
  YAudioPlugin::YLFO& lfo = *plugin.GetModulator(0);
  lfo.Mode = YLFOMode::Follower;
  SetRange(lfo.TransientModulation, 0.5);
  lfo.Setup();
  const std::vector<float> left = Tone(375.0);
  const std::vector<float> right = Tone(93.75);
  int32_t at = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    const float* channels[] = {left.data() + at, right.data() + at};
    benchmark::DoNotOptimize(lfo.RunDetector(channels, kBlock, 2, false, 80.0, 12000.0, 0.7, false));
    at = (at + kBlock) % kLoop;
  }
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * kBlock);
  // Seconds per sample (shown with its prefix, "n" for nanoseconds).
  state.counters["time_per_sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlock, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LFORunDetectorStereo)->Unit(benchmark::kMicrosecond);

// Arg: "Detection accuracy" in percent.
void BM_LFOGetPitchValue(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  plugin.SetSampleRate(kRate);
  plugin.SetInputBusCount(1);
  plugin.processedChannels = 1;
  plugin.CreateModulators(1);
  YAudioPlugin::YLFO& lfo = *plugin.GetModulator(0);
  lfo.Mode = YLFOMode::Pitch;
  SetRange(lfo.Pitch.Accuracy, static_cast<double>(state.range(0)) / 100.0);
  lfo.Setup();
  const std::vector<float> tone = Tone(375.0);
  int32_t at = 0;
  // A second of warm-up: the first frames fill, the detection settles.
  for (int32_t i = 0; i < 94; ++i, at = (at + kBlock) % kLoop) {
    const float* channels[] = {tone.data() + at};
    lfo.GetPitchValue(channels, kBlock, false);
  }
  const int32_t hop = lfo.Pitch.Analyzer->GetGeometry().GetHop();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    const float* channels[] = {tone.data() + at};
    benchmark::DoNotOptimize(lfo.GetPitchValue(channels, kBlock, false));
    at = (at + kBlock) % kLoop;
  }
  ReportAllocations(state, before);
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.SetItemsProcessed(static_cast<int64_t>(samples));
  state.counters["hop"] = hop;
  state.counters["time_per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["spectra_per_second"] = benchmark::Counter(samples / hop, benchmark::Counter::kIsRate);
  state.counters["hz"] = lfo.Pitch.Analyzer->settings.detectedFrequency;
}
BENCHMARK(BM_LFOGetPitchValue)->Arg(80)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
