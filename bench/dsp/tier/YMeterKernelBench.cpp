// The block statistics and elementary functions the strip's meters and followers moved onto the
// widest registers, each beside the form it replaced, in one run, on a 512-sample block (ns per
// block), per processor tier (2 SSE, 8 AVX2, 9 AVX-512; tiers the processor lacks are skipped):
//   BM_LimitAndMeasure/<tier>          the output limit that returns the block's peak, against
//   BM_LimitThenFourLanePeak/<tier>    the limit followed by a peak pass of the four-lane form
//   BM_MaximumAbsolute/<tier>          the tiered peak, against BM_FourLanePeak (the former kit form)
//   BM_KitLog/<tier>, BM_KitExpPolynomial/<tier>  the kit's log and exponential (the same bits on
//                                      every tier), against BM_FourLaneLog and BM_FourLaneExp, the
//                                      four-lane forms they replaced
//   BM_SumMagnitudesByStep/<tier>      slot 159 over steps of 16 (the saturator's gain estimate)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <emmintrin.h>

#include "dsp/YDspBenchSupport.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/tier/YLimitKernels.h"
#include "dsp/tier/YSpectrumKernels.h"
#include "dsp/tier/YTierKernels.h"

namespace {

constexpr int32_t kMeterBlock = bench_dsp::kBlock;

// The kit's peak before it went onto the widest registers: four running maxima of four lanes.
float FourLanePeak(const float* src, int32_t count) {
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  __m128 m0 = _mm_setzero_ps(), m1 = m0, m2 = m0, m3 = m0;
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    m0 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(src + i), magnitude), m0);
    m1 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(src + i + 4), magnitude), m1);
    m2 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(src + i + 8), magnitude), m2);
    m3 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(src + i + 12), magnitude), m3);
  }
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, _mm_max_ps(_mm_max_ps(m0, m1), _mm_max_ps(m2, m3)));
  float largest = 0.0f;
  for (float lane : lanes) largest = lane > largest ? lane : largest;
  for (; i < count; ++i) largest = std::fabs(src[i]) > largest ? std::fabs(src[i]) : largest;
  return largest;
}

// The kit's logarithm and exponential before they went onto the widest registers.
inline __m128 FourLaneLogOfNormals(__m128 x) {
  const __m128i bits = _mm_castps_si128(x);
  // x = m 2^e with m in [0.5, 1).
  __m128 e = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(126)));
  const __m128i mantissa = _mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF));
  const __m128 m = _mm_castsi128_ps(_mm_or_si128(mantissa, _mm_set1_epi32(0x3F000000)));
  // Below sqrt(1/2) the mantissa doubles and the exponent drops, so that f = m - 1 stays small.
  const __m128 small = _mm_cmplt_ps(m, _mm_set1_ps(0.707106781186547524f));
  e = _mm_sub_ps(e, _mm_and_ps(small, _mm_set1_ps(1.0f)));
  const __m128 f = _mm_sub_ps(_mm_add_ps(m, _mm_and_ps(small, m)), _mm_set1_ps(1.0f));
  const __m128 z = _mm_mul_ps(f, f);
  __m128 y = _mm_set1_ps(7.0376836292e-2f);
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(-1.1514610310e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(1.1676998740e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(-1.2420140846e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(1.4249322787e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(-1.6668057665e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(2.0000714765e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(-2.4999993993e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, f), _mm_set1_ps(3.3333331174e-1f));
  y = _mm_mul_ps(_mm_mul_ps(y, f), z);
  // ln 2 in two parts: the exponent's share is added exactly.
  y = _mm_add_ps(y, _mm_mul_ps(e, _mm_set1_ps(-2.12194440e-4f)));
  y = _mm_sub_ps(y, _mm_mul_ps(z, _mm_set1_ps(0.5f)));
  return _mm_add_ps(_mm_add_ps(f, y), _mm_mul_ps(e, _mm_set1_ps(0.693359375f)));
}

// Four values; a lane that is not a positive normal number takes the library's value instead.
inline void FourLaneLogGroup(float* dst, const float* src) {
  const __m128 x = _mm_loadu_ps(src);
  // Both compares are false for NaN, so a NaN lane takes the library's value too.
  const __m128 normal =
      _mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(1.17549435e-38f)), _mm_cmple_ps(x, _mm_set1_ps(3.40282347e+38f)));
  const int mask = _mm_movemask_ps(normal);
  _mm_storeu_ps(dst, FourLaneLogOfNormals(x));
  if (mask != 0xF) {
    for (int32_t k = 0; k < 4; ++k) {
      if ((mask & (1 << k)) == 0) dst[k] = std::log(src[k]);
    }
  }
}


inline __m128 FourLaneExpOfModerate(__m128 x) {
  const __m128 n = _mm_cvtepi32_ps(_mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(1.44269504088896341f))));
  __m128 r = _mm_sub_ps(x, _mm_mul_ps(n, _mm_set1_ps(0.693359375f)));
  r = _mm_sub_ps(r, _mm_mul_ps(n, _mm_set1_ps(-2.12194440e-4f)));
  const __m128 z = _mm_mul_ps(r, r);
  __m128 y = _mm_set1_ps(1.9875691500e-4f);
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(1.3981999507e-3f));
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(8.3334519073e-3f));
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(4.1665795894e-2f));
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(1.6666665459e-1f));
  y = _mm_add_ps(_mm_mul_ps(y, r), _mm_set1_ps(5.0000001201e-1f));
  y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, z), r), _mm_set1_ps(1.0f));
  const __m128i scale = _mm_slli_epi32(_mm_add_epi32(_mm_cvtps_epi32(n), _mm_set1_epi32(127)), 23);
  return _mm_mul_ps(y, _mm_castsi128_ps(scale));
}

inline void FourLaneExpGroup(float* dst, const float* src) {
  const __m128 x = _mm_loadu_ps(src);
  // Both compares are false for NaN, so a NaN lane takes the library's value too.
  const __m128 moderate = _mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(-87.0f)), _mm_cmple_ps(x, _mm_set1_ps(88.0f)));
  const int mask = _mm_movemask_ps(moderate);
  _mm_storeu_ps(dst, FourLaneExpOfModerate(_mm_and_ps(x, moderate)));
  if (mask != 0xF) {
    for (int32_t k = 0; k < 4; ++k) {
      if ((mask & (1 << k)) == 0) dst[k] = std::exp(src[k]);
    }
  }
}



void FourLane(void (*group)(float*, const float*), float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i + 4 <= count; i += 4) group(dst + i, src + i);
}

struct MeterTier {
  int32_t level;
  decltype(&tier_sse::LimitAndMeasure) limitAndMeasure;
  decltype(&tier_sse::LimitInPlace) limit;
  decltype(&tier_sse::MaximumAbsolute) peak;
  decltype(&tier_sse::KitLog) log;
  decltype(&tier_sse::KitExpPolynomial) exp;
  decltype(&tier_sse::SumMagnitudesByStep) sums;
};

#define Y_METER_TIER(ns, level) \
  {level, ns::LimitAndMeasure, ns::LimitInPlace, ns::MaximumAbsolute, ns::KitLog, ns::KitExpPolynomial, ns::SumMagnitudesByStep}
const MeterTier kMeterTiers[] = {Y_METER_TIER(tier_sse, 2), Y_METER_TIER(tier_avx2, 8), Y_METER_TIER(tier_avx512, 9)};
#undef Y_METER_TIER

const MeterTier* TierOf(benchmark::State& state, const bench_dsp::TierScope& scope) {
  if (!scope.Available()) return nullptr;
  for (const MeterTier& t : kMeterTiers) {
    if (t.level == state.range(0)) return &t;
  }
  return nullptr;
}

// A block of program within +-0.8: the limit only reads it, as nearly every block of the strip.
std::vector<float> MeterBlock() {
  std::vector<float> v = bench_dsp::Noise(kMeterBlock, 41);
  for (float& x : v) x *= 1.6f;
  return v;
}

void BM_LimitAndMeasure(benchmark::State& state) {
  const bench_dsp::TierScope scope(state, static_cast<int32_t>(state.range(0)));
  const MeterTier* tier = TierOf(state, scope);
  if (tier == nullptr) return;
  std::vector<float> x = MeterBlock();
  for (auto _ : state) benchmark::DoNotOptimize(tier->limitAndMeasure(x.data(), -1e5f, 1e5f, kMeterBlock));
}

void BM_LimitThenFourLanePeak(benchmark::State& state) {
  const bench_dsp::TierScope scope(state, static_cast<int32_t>(state.range(0)));
  const MeterTier* tier = TierOf(state, scope);
  if (tier == nullptr) return;
  std::vector<float> x = MeterBlock();
  for (auto _ : state) {
    tier->limit(x.data(), -1e5f, 1e5f, kMeterBlock);
    benchmark::DoNotOptimize(FourLanePeak(x.data(), kMeterBlock));
  }
}

void BM_MaximumAbsolute(benchmark::State& state) {
  const bench_dsp::TierScope scope(state, static_cast<int32_t>(state.range(0)));
  const MeterTier* tier = TierOf(state, scope);
  if (tier == nullptr) return;
  const std::vector<float> x = MeterBlock();
  for (auto _ : state) benchmark::DoNotOptimize(tier->peak(x.data(), kMeterBlock));
}

void BM_FourLanePeak(benchmark::State& state) {
  const std::vector<float> x = MeterBlock();
  for (auto _ : state) benchmark::DoNotOptimize(FourLanePeak(x.data(), kMeterBlock));
}

void BM_KitLog(benchmark::State& state) {
  const bench_dsp::TierScope scope(state, static_cast<int32_t>(state.range(0)));
  const MeterTier* tier = TierOf(state, scope);
  if (tier == nullptr) return;
  std::vector<float> x = MeterBlock();
  for (float& v : x) v = std::fabs(v) + 1e-15f;
  std::vector<float> y(kMeterBlock);
  for (auto _ : state) {
    tier->log(y.data(), x.data(), kMeterBlock);
    benchmark::DoNotOptimize(y.data());
  }
}

void BM_FourLaneLog(benchmark::State& state) {
  std::vector<float> x = MeterBlock();
  for (float& v : x) v = std::fabs(v) + 1e-15f;
  std::vector<float> y(kMeterBlock);
  for (auto _ : state) {
    FourLane(FourLaneLogGroup, y.data(), x.data(), kMeterBlock);
    benchmark::DoNotOptimize(y.data());
  }
}

void BM_FourLaneExp(benchmark::State& state) {
  std::vector<float> x = MeterBlock();
  for (float& v : x) v *= -10.0f;
  std::vector<float> y(kMeterBlock);
  for (auto _ : state) {
    FourLane(FourLaneExpGroup, y.data(), x.data(), kMeterBlock);
    benchmark::DoNotOptimize(y.data());
  }
}

void BM_KitExpPolynomial(benchmark::State& state) {
  const bench_dsp::TierScope scope(state, static_cast<int32_t>(state.range(0)));
  const MeterTier* tier = TierOf(state, scope);
  if (tier == nullptr) return;
  std::vector<float> x = MeterBlock();
  for (float& v : x) v *= -10.0f;
  std::vector<float> y(kMeterBlock);
  for (auto _ : state) {
    tier->exp(y.data(), x.data(), kMeterBlock);
    benchmark::DoNotOptimize(y.data());
  }
}

void BM_SumMagnitudesByStep(benchmark::State& state) {
  const bench_dsp::TierScope scope(state, static_cast<int32_t>(state.range(0)));
  const MeterTier* tier = TierOf(state, scope);
  if (tier == nullptr) return;
  const std::vector<float> x = MeterBlock();
  std::vector<float> sums(kMeterBlock / 16);
  for (auto _ : state) {
    tier->sums(sums.data(), x.data(), kMeterBlock / 16, 16);
    benchmark::DoNotOptimize(sums.data());
  }
}

}  // namespace

BENCHMARK(BM_LimitAndMeasure)->ArgName("tier")->Arg(2)->Arg(8)->Arg(9);
BENCHMARK(BM_LimitThenFourLanePeak)->ArgName("tier")->Arg(2)->Arg(8)->Arg(9);
BENCHMARK(BM_MaximumAbsolute)->ArgName("tier")->Arg(2)->Arg(8)->Arg(9);
BENCHMARK(BM_FourLanePeak);
BENCHMARK(BM_KitLog)->ArgName("tier")->Arg(2)->Arg(8)->Arg(9);
BENCHMARK(BM_FourLaneLog);
BENCHMARK(BM_KitExpPolynomial)->ArgName("tier")->Arg(2)->Arg(8)->Arg(9);
BENCHMARK(BM_FourLaneExp);
BENCHMARK(BM_SumMagnitudesByStep)->ArgName("tier")->Arg(2)->Arg(8)->Arg(9);
