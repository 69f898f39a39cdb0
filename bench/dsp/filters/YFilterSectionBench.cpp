// BM_FilterSection/<tier>/<block>: the single-section kernel (YVectorKernelTable::ProcessFilterSection)
// on a compressor's DC blocker (a 10 Hz high pass), ns per sample. Beside it
// BM_FilterSectionTwoStepPacked: the form the SSE tier's kernel replaced, two samples per step as one
// vector, on the same section and audio. The SSE rows of the two are
// the same arithmetic bit for bit (tests/dsp/tier/YIIRKernelTest.cpp), so their ratio is the gain.
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

constexpr int32_t kSectionFrames = 4096;
constexpr double kLimit = 100000.0;

YFilterSection Blocker() {
  YFilterSection s;
  s.Design(YFilterType::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);
  return s;
}

struct History {
  double y1 = 0.0, x1 = 0.0, y2 = 0.0, x2 = 0.0;
};

double Held(double y) { return y > kLimit ? kLimit : (y < -kLimit ? -kLimit : y); }

double Step(const YFilterSection& s, History& h, double x) {
  const double y = Held(s.B0 * x + s.B1 * h.x1 + s.B2 * h.x2 + s.C1 * h.y1 + s.C2 * h.y2);
  h = History{y, x, h.y1, h.x1};
  return y;
}

// The replaced form: both rows of a step as one vector, the history spread into both lanes from
// scalars at every step.
void TwoStepPacked(const YFilterSection& s, History& h, const float* in, float* out, int32_t count) {
  const double b0 = s.B0, b1 = s.B1, b2 = s.B2, c1 = s.C1, c2 = s.C2;
  const __m128d kNext = _mm_set_pd(b0, 0.0);
  const __m128d kX0 = _mm_set_pd(b1 + c1 * b0, b0);
  const __m128d kX1 = _mm_set_pd(b2 + c1 * b1, b1);
  const __m128d kX2 = _mm_set_pd(c1 * b2, b2);
  const __m128d kY1 = _mm_set_pd(c1 * c1 + c2, c1);
  const __m128d kY2 = _mm_set_pd(c1 * c2, c2);
  int32_t i = 0;
  for (; count - i >= 2; i += 2) {
    const double x0 = in[i], xa = in[i + 1];
    const __m128d feedForward =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(kNext, _mm_set1_pd(xa)), _mm_mul_pd(kX0, _mm_set1_pd(x0))),
                   _mm_add_pd(_mm_mul_pd(kX1, _mm_set1_pd(h.x1)), _mm_mul_pd(kX2, _mm_set1_pd(h.x2))));
    const __m128d y = _mm_add_pd(
        feedForward, _mm_add_pd(_mm_mul_pd(kY1, _mm_set1_pd(h.y1)), _mm_mul_pd(kY2, _mm_set1_pd(h.y2))));
    double y0 = _mm_cvtsd_f64(y);
    double ya = _mm_cvtsd_f64(_mm_unpackhi_pd(y, y));
    if (y0 > kLimit || y0 < -kLimit || ya > kLimit || ya < -kLimit) {
      y0 = Step(s, h, x0);
      ya = Step(s, h, xa);
    } else {
      h = History{ya, xa, y0, x0};
    }
    out[i] = static_cast<float>(y0);
    out[i + 1] = static_cast<float>(ya);
  }
  if (i < count) out[i] = static_cast<float>(Step(s, h, in[i]));
}

template <bool kKernel>
void RunSectionBench(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  const auto block = static_cast<int32_t>(state.range(1));
  YFilterSection section = Blocker();
  YFilterSection::PrepareCascade(&section, 1);
  YFilterState kernelState;
  History scalarState;
  const std::vector<float> source = bench_dsp::Noise(kSectionFrames, 9);
  std::vector<float> audio(source.size());
  int32_t at = 0;
  for (auto _ : state) {
    if constexpr (kKernel) {
      YVectorKernelTable::ProcessFilterSection(&section, &kernelState, source.data() + at, audio.data() + at, block);
    } else {
      TwoStepPacked(section, scalarState, source.data() + at, audio.data() + at, block);
    }
    benchmark::DoNotOptimize(audio.data());
    at = at + 2 * block > kSectionFrames ? 0 : at + block;
  }
  const double samples = static_cast<double>(state.iterations()) * block;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FilterSection(benchmark::State& state) { RunSectionBench<true>(state); }
void BM_FilterSectionTwoStepPacked(benchmark::State& state) { RunSectionBench<false>(state); }

}  // namespace

BENCHMARK(BM_FilterSection)->ArgNames({"tier", "block"})->ArgsProduct({{2, 8}, {512, 64}});
BENCHMARK(BM_FilterSectionTwoStepPacked)->ArgNames({"tier", "block"})->ArgsProduct({{2}, {512, 64}});
