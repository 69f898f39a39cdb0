// A stereo cascade of five biquad sections over 512-sample blocks, per processor tier, plain and
// fused in pairs (as the oversampler runs its anti-aliasing cascade), next to a plain scalar
// direct-form loop. The "ns/sample" counter is per channel sample (1024 per block).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YTierKernels.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kSections = 5;
constexpr double kRate = 48000.0;

using CascadeKernel = void(YFilterSection*, YFilterState*, int32_t, const float*, float*, int32_t, uint8_t);

// The five low-pass cutoffs step from 9 kHz to 13 kHz, all below the 24 kHz Nyquist limit, and
// each section has its own Q. The fusable flag is set on the first section alone, after the
// designs and before PrepareCascade sees the array.
std::vector<YFilterSection> Cascade(bool fusable) {
  std::vector<YFilterSection> sections(kSections);
  const double qs[kSections] = {0.5176, 0.7071, 1.9319, 0.6, 1.2};
  for (int32_t i = 0; i < kSections; ++i) sections[i].Design(YFilterType::LowPass, 0.0, 9000.0 + 1000.0 * i, kRate, qs[i]);
  sections[0].Fusable = fusable ? 1 : 0;
  YFilterSection::PrepareCascade(sections.data(), kSections);  // as the owner does at set-up
  return sections;
}

std::vector<float> Signal(uint32_t seed) { return bench_dsp::Noise(kBlock, seed); }

// Call after the timing loop, when iterations() holds the final count. The inverted rate is
// seconds divided by samples / 1e9: 1000 iterations are 1,024,000 channel samples, so 2 ms of run
// time reads as about 1.95 ns.
void SetPerSample(benchmark::State& state) {
  const double samples = static_cast<double>(state.iterations()) * 2.0 * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunTier(benchmark::State& state, CascadeKernel* kernel, int32_t level, bool fusable) {
  // Returning before the loop matters: a wide kernel on a processor without its instructions would
  // fault.
  if (GetInstructionSetLevel() < level) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  std::vector<YFilterSection> left = Cascade(fusable), right = Cascade(fusable);
  // Each channel owns its sections and states. The states start zeroed and carry over from block
  // to block, so the filters run on as in a continuous stream.
  std::vector<YFilterState> leftStates(kSections), rightStates(kSections);
  std::vector<float> l = Signal(1), r = Signal(2);
  // The kernels read these copies and write l and r, so every iteration filters the same input
  // instead of its own previous output.
  const std::vector<float> inL = l, inR = r;
  for (auto _ : state) {
    kernel(left.data(), leftStates.data(), kSections, inL.data(), l.data(), kBlock, 1);
    kernel(right.data(), rightStates.data(), kSections, inR.data(), r.data(), kBlock, 1);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
  }
  SetPerSample(state);
}

// The reference point: direct form I per sample through the five sections, double history, in plain
// scalar code (named so that a "Cascade" filter runs it beside the tiers).
void CascadeScalarReference(benchmark::State& state) {
  struct Coefficients {
    double b0, b1, b2, c1, c2;
  };
  const std::vector<YFilterSection> designed = Cascade(false);
  Coefficients c[kSections];
  for (int32_t i = 0; i < kSections; ++i) {
    const YFilterSection& s = designed[i];
    c[i] = Coefficients{s.B0, s.B1, s.B2, s.C1, s.C2};
  }
  // Per channel and section: [0] is the last output, [1] the last input, [2] and [3] the output
  // and input before those.
  double history[2][kSections][4] = {};
  std::vector<float> l = Signal(1), r = Signal(2);
  const std::vector<float> inL = l, inR = r;
  for (auto _ : state) {
    for (int ch = 0; ch < 2; ++ch) {
      const float* in = ch == 0 ? inL.data() : inR.data();
      float* out = ch == 0 ? l.data() : r.data();
      for (int32_t n = 0; n < kBlock; ++n) {
        double v = in[n];
        for (int32_t k = 0; k < kSections; ++k) {
          double* h = history[ch][k];
          // The feedback terms are added, so c1 and c2 must already carry their sign.
          const double y = c[k].b0 * v + c[k].b1 * h[1] + c[k].b2 * h[3] + c[k].c1 * h[0] + c[k].c2 * h[2];
          // The older slots are filled before the newer ones are overwritten, and v becomes the
          // next section's input only after h[1] has saved it.
          h[2] = h[0];
          h[0] = y;
          h[3] = h[1];
          h[1] = v;
          v = y;
        }
        // Rounding to float happens once, after the fifth section.
        out[n] = static_cast<float>(v);
      }
    }
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
  }
  SetPerSample(state);
}

void CascadeSSE(benchmark::State& state) { RunTier(state, &tier_sse::ProcessFilterCascade, 0, false); }
void CascadeAVX2(benchmark::State& state) { RunTier(state, &tier_avx2::ProcessFilterCascade, kLevelAvx2, false); }
void CascadeAVX512(benchmark::State& state) { RunTier(state, &tier_avx512::ProcessFilterCascade, kLevelAvx512, false); }
// The fused runs call the same kernels as the plain ones; only the flag on the first section
// differs.
void FusedCascadeSSE(benchmark::State& state) { RunTier(state, &tier_sse::ProcessFilterCascade, 0, true); }
void FusedCascadeAVX2(benchmark::State& state) { RunTier(state, &tier_avx2::ProcessFilterCascade, kLevelAvx2, true); }
void FusedCascadeAVX512(benchmark::State& state) {
  RunTier(state, &tier_avx512::ProcessFilterCascade, kLevelAvx512, true);
}

}  // namespace

BENCHMARK(CascadeScalarReference);
BENCHMARK(CascadeSSE);
BENCHMARK(CascadeAVX2);
BENCHMARK(CascadeAVX512);
BENCHMARK(FusedCascadeSSE);
BENCHMARK(FusedCascadeAVX2);
BENCHMARK(FusedCascadeAVX512);
