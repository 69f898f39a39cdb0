// The real FFT per tier: forward and inverse, ns per transform, N = 4 ... 32 (the sizes whose
// transforms are written out or run on narrower vectors than the tier's) and 64 ... 65536.
//
// "RadixTwoReference" is a plain, carefully written scalar real FFT (iterative radix-2 complex FFT of
// N/2 points with a bit-reversal pass and a table of twiddles, then the same even/odd separation),
// built here only as a yardstick for the kit's transform.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "dsp/kit/YSignalKitFFT.h"

namespace {

template <class T>
struct AlignedAllocator {
  using value_type = T;
  AlignedAllocator() = default;
  template <class U>
  AlignedAllocator(const AlignedAllocator<U>&) {}  // NOLINT: rebinding
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{64})); }
  void deallocate(T* p, size_t) noexcept { ::operator delete(p, std::align_val_t{64}); }
  template <class U>
  bool operator==(const AlignedAllocator<U>&) const { return true; }
};

std::vector<float> BenchSignal(int32_t n) {
  std::mt19937 generator(12345);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (float& v : x) v = distribution(generator);
  return x;
}

// Each iteration is one transform. Unscaled transforms grow the data by about sqrt(N) per call, so
// every eighth iteration restores the source signal (timed with the transforms and small beside
// eight of them); the values stay finite and never become denormal. The restore is a vector loop
// rather than a copy: a plain copy becomes memcpy, whose "rep movsb" is slow enough on some
// processors to take a fifth of the time measured here and blur the difference between the tiers.
template <class Transform>
void RunTransforms(benchmark::State& state, Transform&& transform) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<float> source = BenchSignal(n);
  for (float& v : source) v *= 2.0f;
  // The framework's arrays are 32-byte aligned (YAlignedArray), so the transforms run on such data.
  std::vector<float, AlignedAllocator<float>> data(n);
  const auto restore = [&] {
    for (int32_t i = 0; i < n; ++i) data[i] = 0.5f * source[i];
  };
  restore();
  uint32_t count = 0;
  for (auto _ : state) {
    transform(data.data());
    benchmark::ClobberMemory();
    if ((++count & 7) == 0) restore();
  }
}

void RunTier(benchmark::State& state, YFFTTier tier, bool inverse) {
  if (!YRealFFT::IsTierAvailable(tier)) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  YRealFFT fft(tier);
  fft.SetSize(static_cast<int32_t>(state.range(0)));
  if (inverse) {
    RunTransforms(state, [&](float* data) { fft.Inverse(data, false); });
  } else {
    RunTransforms(state, [&](float* data) { fft.Forward(data); });
  }
}

// ---- The radix-2 yardstick ---------------------------------------------------------------------------

class RadixTwoReference {
 public:
  explicit RadixTwoReference(int32_t n) : n_(n), m_(n / 2), re_(m_), im_(m_), cos_(m_ / 2 + 1), sin_(m_ / 2 + 1) {
    const double twoPi = 6.283185307179586476925;
    for (int32_t k = 0; k <= m_ / 2; ++k) {
      cos_[k] = static_cast<float>(std::cos(twoPi * k / m_));
      sin_[k] = static_cast<float>(std::sin(twoPi * k / m_));
    }
    post_.resize(m_ / 2 + 1);
    for (int32_t k = 0; k <= m_ / 2; ++k) {
      post_[k] = {static_cast<float>(std::cos(twoPi * k / n_)), static_cast<float>(std::sin(twoPi * k / n_))};
    }
    reversed_.resize(m_);
    int32_t bits = 0;
    while ((1 << bits) < m_) ++bits;
    for (int32_t i = 0; i < m_; ++i) {
      int32_t r = 0;
      for (int32_t b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
      reversed_[i] = r;
    }
  }

  void Forward(float* data) {
    for (int32_t i = 0; i < m_; ++i) {
      re_[reversed_[i]] = data[2 * i];
      im_[reversed_[i]] = data[2 * i + 1];
    }
    for (int32_t half = 1; half < m_; half *= 2) {
      const int32_t step = m_ / (2 * half);
      for (int32_t start = 0; start < m_; start += 2 * half) {
        for (int32_t k = 0; k < half; ++k) {
          const int32_t t = k * step;  // angle index into a quarter-plus table
          const float wr = t <= m_ / 2 ? cos_[t] : -cos_[m_ - t];
          const float wi = t <= m_ / 2 ? -sin_[t] : -sin_[m_ - t];
          const int32_t a = start + k, b = a + half;
          const float xr = re_[b] * wr - im_[b] * wi, xi = re_[b] * wi + im_[b] * wr;
          re_[b] = re_[a] - xr;
          im_[b] = im_[a] - xi;
          re_[a] += xr;
          im_[a] += xi;
        }
      }
    }
    data[0] = re_[0] + im_[0];
    data[1] = re_[0] - im_[0];
    for (int32_t k = 1; k <= m_ / 2; ++k) {
      const float ar = re_[k], ai = im_[k], br = re_[m_ - k], bi = -im_[m_ - k];
      const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
      const float orr = 0.5f * (ai - bi), oi = -0.5f * (ar - br);
      const float c = post_[k].first, s = post_[k].second;
      const float wr = orr * c + oi * s, wi = oi * c - orr * s;
      data[2 * k] = er + wr;
      data[2 * k + 1] = ei + wi;
      if (k != m_ - k) {
        data[2 * (m_ - k)] = er - wr;
        data[2 * (m_ - k) + 1] = wi - ei;
      }
    }
  }

 private:
  int32_t n_, m_;
  std::vector<float> re_, im_, cos_, sin_;
  std::vector<std::pair<float, float>> post_;
  std::vector<int32_t> reversed_;
};

void RadixTwoReferenceForward(benchmark::State& state) {
  RadixTwoReference fft(static_cast<int32_t>(state.range(0)));
  RunTransforms(state, [&](float* data) { fft.Forward(data); });
}

void ForwardSSE(benchmark::State& state) { RunTier(state, YFFTTier::SSE, false); }
void ForwardAVX2(benchmark::State& state) { RunTier(state, YFFTTier::AVX2, false); }
void ForwardAVX512(benchmark::State& state) { RunTier(state, YFFTTier::AVX512, false); }
void InverseSSE(benchmark::State& state) { RunTier(state, YFFTTier::SSE, true); }
void InverseAVX2(benchmark::State& state) { RunTier(state, YFFTTier::AVX2, true); }
void InverseAVX512(benchmark::State& state) { RunTier(state, YFFTTier::AVX512, true); }

}  // namespace

#define Y_FFT_BENCH(function)                                                                       \
  BENCHMARK(function)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->RangeMultiplier(4)->Range(64, 65536)->Unit( \
      benchmark::kNanosecond)
Y_FFT_BENCH(ForwardSSE);
Y_FFT_BENCH(ForwardAVX2);
Y_FFT_BENCH(ForwardAVX512);
Y_FFT_BENCH(InverseSSE);
Y_FFT_BENCH(InverseAVX2);
Y_FFT_BENCH(InverseAVX512);
Y_FFT_BENCH(RadixTwoReferenceForward);
