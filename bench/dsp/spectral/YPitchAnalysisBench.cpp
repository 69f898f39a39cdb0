// The pitch analysis per frame at N 4096 (48 kHz, overlap 0.5), per tier, next to the frame's own
// forward FFT: the analyser's frame costs the window, one N-point FFT, the autocorrelation (two
// 2N-point FFTs) and the per-bin work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "YBenchAllocations.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YPitchFrameAnalyzer.h"
#include "dsp/runtime/YProcessorLevel.h"

namespace {

using bench_dsp::TierScope;

constexpr int32_t kFrame = 4096;
constexpr int32_t kHop = kFrame / 2;

std::vector<float> Tone(int32_t n) {
  std::vector<float> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double t = 2.0 * std::numbers::pi * 375.0 * i / 48000.0;
    x[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(t) + 0.25 * std::sin(2.0 * t));
  }
  return x;
}

// One hop of input per iteration, so one frame per iteration; 375 Hz repeats every 128 samples, so
// the looped input has no seam.
void AnalyzeFrame(benchmark::State& state, int32_t level) {
  TierScope tier(level);
  if (!tier.Available()) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  YPitchFrameAnalyzer analyzer;
  analyzer.settings.peakMethod = static_cast<int32_t>(state.range(0));
  analyzer.settings.minFrequency = 50.0;
  analyzer.settings.maxFrequency = 2000.0;
  analyzer.Setup(48000.0, kFrame);
  const std::vector<float> tone = Tone(16 * kHop);
  analyzer.Process(tone.data(), 4 * kHop);
  int32_t at = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    analyzer.Process(tone.data() + at, kHop);
    at = (at + kHop) % (15 * kHop);
  }
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["hz"] = analyzer.settings.detectedFrequency;
}

void ForwardFFT(benchmark::State& state, int32_t level) {
  TierScope tier(level);
  if (!tier.Available()) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  YFFT fft;
  fft.SetSize(kFrame);
  std::vector<float> frame = Tone(kFrame);
  for (auto _ : state) {
    fft.Forward(frame.data());
    benchmark::DoNotOptimize(frame.data());
  }
}

void AnalyzeFrameSSE(benchmark::State& state) { AnalyzeFrame(state, 7); }
void AnalyzeFrameAVX2(benchmark::State& state) { AnalyzeFrame(state, kLevelAvx2); }
void AnalyzeFrameAVX512(benchmark::State& state) { AnalyzeFrame(state, kLevelAvx512); }
void ForwardFFTSSE(benchmark::State& state) { ForwardFFT(state, 7); }
void ForwardFFTAVX2(benchmark::State& state) { ForwardFFT(state, kLevelAvx2); }
void ForwardFFTAVX512(benchmark::State& state) { ForwardFFT(state, kLevelAvx512); }

}  // namespace

BENCHMARK(AnalyzeFrameSSE)->ArgName("method")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzeFrameAVX2)->ArgName("method")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzeFrameAVX512)->ArgName("method")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ForwardFFTSSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(ForwardFFTAVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ForwardFFTAVX512)->Unit(benchmark::kMicrosecond);
