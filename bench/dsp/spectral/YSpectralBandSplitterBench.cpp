// The spectral band splitter as the multiband layer runs it: two bands, stereo, N 2048, overlap 0.75
// at 48 kHz, 512-sample host blocks, in ns per sample (per channel), per tier, for the level split
// and the transient split (default detector timing). "allocations" counts operator new calls over
// 1000 blocks after the first; it must be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "YBenchAllocations.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/spectral/YSpectralBandSplitter.h"

namespace {

using bench_dsp::TierScope;

// Measures splitting a stereo block into two bands with one splitter that is set up once per run.
// Each unit of work asks for band 0 and then band 1 from the same inputs. A warm-up block comes
// first, then the allocation check, then the timed loop, all continuing on the same splitter
// state.
constexpr int32_t kBlock = 512;

std::vector<float> Signal(uint32_t seed) { return bench_dsp::Noise(kBlock, seed); }

void Split(benchmark::State& state, int32_t level, int32_t mode = 0) {
  // Declared before the splitter, so it is destroyed after it and the splitter's whole life falls
  // within this scope.
  TierScope tier(level);
  if (!tier.Available()) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  YSpectralSplitSettings settings;
  settings.mode = mode;
  settings.channels = 2;
  settings.stride = 2;
  settings.frameSize = 2048;
  settings.bands = 2;
  settings.sampleRate = 48000.0;
  // With 2048-sample frames the hop is 2048 * 0.25 = 512 samples, equal to the host block, so each
  // block brings one hop of new input.
  settings.overlap = 0.75;
  // Two bands share one boundary, so the list holds a single value.
  settings.crossoverValues = {-30.0};
  settings.slope = 1.0;
  settings.smoothingWidth = 8;
  YSpectralBandSplitter splitter;
  splitter.Setup(settings);
  splitter.Clear();
  const std::vector<float> left = Signal(1), right = Signal(2);
  std::vector<float> out[4];
  // Sized before the pointers below are taken, because a later resize could move the storage.
  for (auto& o : out) o.resize(kBlock);
  const float* inputs[] = {left.data(), right.data()};
  float* band0[] = {out[0].data(), out[1].data()};
  float* band1[] = {out[2].data(), out[3].data()};
  const auto block = [&] {
    splitter.ProcessBand(0, inputs, band0, kBlock);
    splitter.ProcessBand(1, inputs, band1, kBlock);
  };
  block();
  const int64_t before = BenchAllocationCount();
  for (int32_t i = 0; i < 1000; ++i) block();
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  for (auto _ : state) {
    block();
    benchmark::DoNotOptimize(out[0].data());
  }
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SplitSSE(benchmark::State& state) { Split(state, 7); }
void SplitAVX2(benchmark::State& state) { Split(state, kLevelAvx2); }
void SplitAVX512(benchmark::State& state) { Split(state, kLevelAvx512); }
// The trailing 1 selects the transient split; the three runs above keep the default mode 0, the
// level split.
void TransientSplitSSE(benchmark::State& state) { Split(state, 7, 1); }
void TransientSplitAVX2(benchmark::State& state) { Split(state, kLevelAvx2, 1); }
void TransientSplitAVX512(benchmark::State& state) { Split(state, kLevelAvx512, 1); }

}  // namespace

BENCHMARK(SplitSSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(SplitAVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK(SplitAVX512)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransientSplitSSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransientSplitAVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransientSplitAVX512)->Unit(benchmark::kMicrosecond);
