// The poly tuner's per-frame spectrum helpers at n = 1024 and 4096 bins, in ns per bin, next to a
// plain loop that sums the same bins. Each round times the three in a shuffled order on the same
// spectrum, so drift of the machine falls on all of them alike; the counters are the medians and
// the two ratios against the sum (goals: peaks within 4x, smoothing within 8x).
//
// The smoothing is six dependent single-precision passes (three backward ones of three operations
// per bin, three forward ones of two), kept in the order written so its result stays that of the
// plain passes; the sum is one dependent addition per bin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "dsp/spectral/YSpectralPeaks.h"

namespace {

// A magnitude spectrum: a low noise floor with a harmonic series of partials, as the tuner sees.
std::vector<float> Spectrum(int32_t n) {
  std::vector<float> x(static_cast<size_t>(n));
  uint32_t seed = 12345u;
  for (int32_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    x[static_cast<size_t>(i)] = 0.01f + 0.01f * static_cast<float>(seed >> 8) / 16777216.0f;
  }
  for (int32_t h = 1; h * 37 < n; ++h) {
    for (int32_t d = -2; d <= 2; ++d) {
      const int32_t bin = h * 37 + d;
      if (bin >= 0 && bin < n) x[static_cast<size_t>(bin)] += static_cast<float>(std::exp(-0.5 * d * d) / h);
    }
  }
  return x;
}

float SumBins(const float* x, int32_t n) {
  float sum = 0.0f;
  for (int32_t i = 0; i < n; ++i) sum += x[i];
  return sum;
}

template <typename Run>
double NsPerBin(int32_t n, int32_t repeats, Run&& run) {
  const auto start = std::chrono::steady_clock::now();
  for (int32_t r = 0; r < repeats; ++r) run();
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(stop - start).count() / (static_cast<double>(repeats) * n);
}

double Median(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

void SpectralPeaksAgainstSum(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<float> x = Spectrum(n);
  std::vector<float> smoothed(static_cast<size_t>(n));
  std::vector<int32_t> peaks(static_cast<size_t>(n));
  std::vector<int32_t> bounds(static_cast<size_t>(n) + 1);
  const int32_t repeats = std::max(1, 262144 / n);
  std::vector<double> times[3];
  for (auto& t : times) t.reserve(static_cast<size_t>(state.max_iterations));
  uint32_t seed = 0x9E3779B9u;
  int32_t found = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    int32_t order[3] = {0, 1, 2};
    for (int32_t k = 2; k > 0; --k) {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      std::swap(order[k], order[seed % static_cast<uint32_t>(k + 1)]);
    }
    for (const int32_t which : order) {
      if (which == 0) {
        times[0].push_back(NsPerBin(n, repeats, [&] { benchmark::DoNotOptimize(SumBins(x.data(), n)); }));
      } else if (which == 1) {
        times[1].push_back(NsPerBin(n, repeats, [&] {
          found = FindSpectralPeaks(x.data(), n, peaks.data(), bounds.data(), n);
          benchmark::DoNotOptimize(found);
          benchmark::ClobberMemory();
        }));
      } else {
        times[2].push_back(NsPerBin(n, repeats, [&] {
          SmoothSpectrum(x.data(), smoothed.data(), n, 48000.0);
          benchmark::ClobberMemory();
        }));
      }
    }
  }
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  const double sum = Median(times[0]);
  const double peak = Median(times[1]);
  const double smooth = Median(times[2]);
  state.counters["sum_ns_per_bin"] = sum;
  state.counters["peaks_ns_per_bin"] = peak;
  state.counters["smooth_ns_per_bin"] = smooth;
  state.counters["peaks/sum"] = peak / sum;
  state.counters["smooth/sum"] = smooth / sum;
  state.counters["peaks_found"] = found;
}

BENCHMARK(SpectralPeaksAgainstSum)->Arg(1024)->Arg(4096)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
