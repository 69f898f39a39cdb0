// The oversampler per tier: an Upsample plus Downsample round trip of 512-sample stereo host blocks
// (the plug-in's processing in between is a copy) at factors 2, 4, 8 and 16 in both qualities, in ns
// per host sample; and one linear-phase pass at factor 2 (513 taps) beside a plain scalar direct-form
// FIR of the same taps, in ns per filtered sample.
//
// Every round-trip benchmark also reports "allocations": the operator new calls during 1000 blocks
// after the first, counted by the benchmark program's replaced global operator new (YBenchAllocations.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "YBenchAllocations.h"
#include "dsp/filters/YLinearPhaseFilter.h"
#include "dsp/filters/YOversampler.h"
#include "dsp/runtime/YProcessorLevel.h"

namespace {

using bench_dsp::TierScope;

constexpr double kRate = 48000.0;
using bench_dsp::kBlock;

std::vector<float> Signal(int32_t n, uint32_t seed) { return bench_dsp::Noise(n, seed); }

void SetPerSample(benchmark::State& state, double samplesPerIteration) {
  const double samples = static_cast<double>(state.iterations()) * samplesPerIteration;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// state.range(0): factor; state.range(1): 1 for high quality.
void RoundTrip(benchmark::State& state, int32_t level) {
  TierScope tier(level);
  if (!tier.Available()) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  const int32_t factor = static_cast<int32_t>(state.range(0));
  const YOversamplingQuality quality = state.range(1) != 0 ? YOversamplingQuality::High : YOversamplingQuality::Normal;
  YOversampler oversampler;
  oversampler.SetParameters(kRate, factor, quality);
  YOversampler::ChannelState channels[2];
  for (auto& channel : channels) oversampler.ResetChannel(channel);
  const std::vector<float> inputs[2] = {Signal(kBlock, 1), Signal(kBlock, 2)};
  std::vector<float> outputs[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  const auto block = [&] {
    for (int32_t c = 0; c < 2; ++c) {
      YOversampler::ChannelState& channel = channels[c];
      oversampler.Upsample(channel, inputs[c].data(), kBlock);
      std::copy(channel.upsampled.GetData(), channel.upsampled.GetData() + kBlock * factor, channel.output.GetData());
      oversampler.Downsample(channel, outputs[c].data(), kBlock, YDownsampleMode::Replace);
    }
  };

  block();
  const int64_t before = BenchAllocationCount();
  for (int32_t i = 0; i < 1000; ++i) block();
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);

  for (auto _ : state) {
    block();
    benchmark::DoNotOptimize(outputs[0].data());
    benchmark::DoNotOptimize(outputs[1].data());
  }
  SetPerSample(state, 2.0 * kBlock);
}

void RoundTripSSE(benchmark::State& state) { RoundTrip(state, 7); }
void RoundTripAVX2(benchmark::State& state) { RoundTrip(state, kLevelAvx2); }
void RoundTripAVX512(benchmark::State& state) { RoundTrip(state, kLevelAvx512); }

// The oversampler's factor-2 filter at 48 kHz: 513 taps.
void DesignFactorTwo(YLinearPhaseFilter& fir) {
  fir.DesignLowPass(0.49 * kRate, 2.0 * kRate, 512, -1.0, true);
  fir.PrepareSpectrum();
}

// One pass of the block convolution over the up-sampled length of a 512-sample host block.
void LinearPhasePass(benchmark::State& state, int32_t level) {
  TierScope tier(level);
  if (!tier.Available()) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  YLinearPhaseFilter fir;
  DesignFactorTwo(fir);
  YLinearPhaseFilterState channel;
  channel.Reset(fir);
  const int32_t n = 2 * kBlock;
  const std::vector<float> in = Signal(n, 3);
  std::vector<float> out(static_cast<size_t>(n));
  for (auto _ : state) {
    fir.Process(channel, in.data(), out.data(), n);
    benchmark::DoNotOptimize(out.data());
  }
  SetPerSample(state, n);
}

void LinearPhasePassSSE(benchmark::State& state) { LinearPhasePass(state, 7); }
void LinearPhasePassAVX2(benchmark::State& state) { LinearPhasePass(state, kLevelAvx2); }
void LinearPhasePassAVX512(benchmark::State& state) { LinearPhasePass(state, kLevelAvx512); }

// The yardstick: the same 513 taps as a plain scalar direct-form FIR with a history ring of twice
// the length (so every output is one contiguous dot product), float products summed in double.
void LinearPhasePassScalarDirectReference(benchmark::State& state) {
  YLinearPhaseFilter fir;
  DesignFactorTwo(fir);
  const int32_t taps = fir.GetTapCount();
  const float* h = fir.GetTaps();
  std::vector<float> history(static_cast<size_t>(2 * taps), 0.0f);
  int32_t position = 0;
  const int32_t n = 2 * kBlock;
  const std::vector<float> in = Signal(n, 3);
  std::vector<float> out(static_cast<size_t>(n));
  for (auto _ : state) {
    for (int32_t i = 0; i < n; ++i) {
      position = position == 0 ? taps - 1 : position - 1;
      history[static_cast<size_t>(position)] = in[static_cast<size_t>(i)];
      history[static_cast<size_t>(position + taps)] = in[static_cast<size_t>(i)];
      const float* x = history.data() + position;  // x[k] = input k samples ago
      double sum = 0.0;
      for (int32_t k = 0; k < taps; ++k) sum += static_cast<double>(h[k] * x[k]);
      out[static_cast<size_t>(i)] = static_cast<float>(sum);
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetPerSample(state, n);
}

}  // namespace

#define Y_OVERSAMPLER_ROUND_TRIP(function)                                                                  \
  BENCHMARK(function)->ArgNames({"factor", "hq"})->ArgsProduct({{2, 4, 8, 16}, {0, 1}})->Unit( \
      benchmark::kMicrosecond)
Y_OVERSAMPLER_ROUND_TRIP(RoundTripSSE);
Y_OVERSAMPLER_ROUND_TRIP(RoundTripAVX2);
Y_OVERSAMPLER_ROUND_TRIP(RoundTripAVX512);
#undef Y_OVERSAMPLER_ROUND_TRIP

BENCHMARK(LinearPhasePassSSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(LinearPhasePassAVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LinearPhasePassAVX512)->Unit(benchmark::kMicrosecond);
BENCHMARK(LinearPhasePassScalarDirectReference)->Unit(benchmark::kMicrosecond);
