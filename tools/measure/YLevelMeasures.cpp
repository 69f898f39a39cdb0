#include "measure/YLevelMeasures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/system/YDecibels.h"
#include "dsp/kit/YSignalKit.h"

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

double ToDb(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : kMinusInfinity; }

// One biquad in direct form I, in double.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) noexcept {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The same biquad on two channels at once, one lane each: the same operations in the same order as
// Biquad, so each lane's result is Biquad's.
using Pair = double __attribute__((vector_size(16)));
struct PairBiquad {
  Pair b0, b1, b2, a1, a2;
  Pair x1 = {0.0, 0.0}, x2 = {0.0, 0.0}, y1 = {0.0, 0.0}, y2 = {0.0, 0.0};
  explicit PairBiquad(const Biquad& q) noexcept
      : b0{q.b0, q.b0}, b1{q.b1, q.b1}, b2{q.b2, q.b2}, a1{q.a1, q.a1}, a2{q.a2, q.a2} {}
  Pair Run(Pair x) noexcept {
    const Pair y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of the K-weighting: the head's high shelf (+4 dB above about 1.7 kHz) and the
// revised low-frequency B curve (a second-order high pass near 38 Hz).
void DesignKWeighting(double rate, Biquad& shelf, Biquad& highPass) {
  {
    const double f0 = 1681.974450955533;
    const double gainDb = 3.999843853973347;
    const double q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = YDecibels::ToGainByPower(gainDb);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / q + k * k) / a0;
  }
  {
    const double f0 = 38.13547087602444;
    const double q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    highPass.b0 = 1.0;
    highPass.b1 = -2.0;
    highPass.b2 = 1.0;
    highPass.a1 = 2.0 * (k * k - 1.0) / a0;
    highPass.a2 = (1.0 - k / q + k * k) / a0;
  }
}

// The sum of squares in double over four running sums: one sum is a chain of dependent additions,
// four let them overlap.
double SumOfSquares(const float* x, int64_t n) noexcept {
  double s[4] = {};
  int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    for (int k = 0; k < 4; ++k) s[k] += static_cast<double>(x[i + k]) * x[i + k];
  }
  for (; i < n; ++i) s[0] += static_cast<double>(x[i]) * x[i];
  return (s[0] + s[1]) + (s[2] + s[3]);
}

// Two channels' K-weighting filters run in one pass, one lane of a pair each: two cost about what
// one does. b is null for one channel. power[s] gets wa (wb) times each channel's sum of
// squared weighted samples over step s.
void AddWeightedPowers(const float* a, double wa, const float* b, double wb, int64_t steps, int64_t step, double rate,
                       std::vector<double>& power) {
  Biquad shelfA;
  Biquad highPassA;
  DesignKWeighting(rate, shelfA, highPassA);
  PairBiquad shelfPair(shelfA);
  PairBiquad highPassPair(highPassA);
  for (int64_t s = 0; s < steps; ++s) {
    double sumA = 0.0;
    double sumB = 0.0;
    if (b != nullptr) {
      Pair sums = {0.0, 0.0};
      for (int64_t i = s * step; i < (s + 1) * step; ++i) {
        const Pair y = highPassPair.Run(shelfPair.Run(Pair{a[i], b[i]}));
        sums += y * y;
      }
      sumA = sums[0];
      sumB = sums[1];
    } else {
      for (int64_t i = s * step; i < (s + 1) * step; ++i) {
        const double ya = highPassA.Run(shelfA.Run(a[i]));
        sumA += ya * ya;
      }
    }
    power[static_cast<size_t>(s)] += wa * sumA + wb * sumB;
  }
}

}  // namespace

double PeakDbfs(const float* samples, int64_t n) noexcept {
  // The kernel takes counts of int32 and passes NaN over, as a running maximum from 0 would.
  float peak = 0.0f;
  constexpr int64_t kChunk = int64_t{1} << 30;
  for (int64_t i = 0; i < n; i += kChunk) {
    peak = std::max(peak, YSignalKit::MaximumAbsolute(samples + i, static_cast<int32_t>(std::min(kChunk, n - i))));
  }
  return ToDb(peak);
}

double RmsDbfs(const float* samples, int64_t n) noexcept {
  if (n <= 0) return kMinusInfinity;
  return ToDb(std::sqrt(SumOfSquares(samples, n) / static_cast<double>(n)));
}

double CrestFactorDb(const float* samples, int64_t n) noexcept {
  const double peak = PeakDbfs(samples, n);
  const double rms = RmsDbfs(samples, n);
  return std::isfinite(peak) && std::isfinite(rms) ? peak - rms : 0.0;
}

double PeakDbfs(const std::vector<const float*>& channels, int64_t n) noexcept {
  double peak = kMinusInfinity;
  for (size_t ci = 0; ci < channels.size(); ++ci) {
    bool seen = false;
    for (size_t cj = 0; cj < ci; ++cj) seen = seen || channels[cj] == channels[ci];
    if (!seen) peak = std::max(peak, PeakDbfs(channels[ci], n));
  }
  return peak;
}

double RmsDbfs(const std::vector<const float*>& channels, int64_t n) noexcept {
  if (n <= 0 || channels.empty()) return kMinusInfinity;
  double sum = 0.0;
  for (size_t ci = 0; ci < channels.size(); ++ci) {
    bool seen = false;
    for (size_t cj = 0; cj < ci; ++cj) seen = seen || channels[cj] == channels[ci];
    double weight = 0.0;
    for (const float* other : channels) weight += other == channels[ci] ? 1.0 : 0.0;
    if (seen) continue;
    sum += weight * SumOfSquares(channels[ci], n);
  }
  return ToDb(std::sqrt(sum / static_cast<double>(n) / static_cast<double>(channels.size())));
}

double IntegratedLoudness(const std::vector<const float*>& channels, int64_t n, double rate) {
  // Mean squares of the weighted signal per 100 ms step; a 400 ms block is four steps.
  const auto step = static_cast<int64_t>(std::llround(rate * 0.1));
  if (step <= 0 || channels.empty()) return kMinusInfinity;
  const int64_t steps = n / step;
  if (steps < 4) return kMinusInfinity;
  // A channel given twice (a mono signal on both sides) is weighted twice, filtered once.
  std::vector<const float*> unique;
  std::vector<double> weights;
  for (const float* c : channels) {
    size_t k = 0;
    while (k < unique.size() && unique[k] != c) ++k;
    if (k == unique.size()) {
      unique.push_back(c);
      weights.push_back(0.0);
    }
    weights[k] += 1.0;
  }
  std::vector<double> power(static_cast<size_t>(steps), 0.0);
  for (size_t k = 0; k < unique.size(); k += 2) {
    const bool pair = k + 1 < unique.size();
    AddWeightedPowers(unique[k], weights[k], pair ? unique[k + 1] : nullptr, pair ? weights[k + 1] : 0.0, steps, step, rate, power);
  }
  const int64_t blocks = steps - 3;
  std::vector<double> z(static_cast<size_t>(blocks));
  for (int64_t b = 0; b < blocks; ++b) {
    double sum = 0.0;
    for (int64_t k = 0; k < 4; ++k) sum += power[static_cast<size_t>(b + k)];
    z[static_cast<size_t>(b)] = sum / static_cast<double>(4 * step);
  }
  const auto loudness = [](double meanSquare) { return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : kMinusInfinity; };
  // Absolute gate, then the relative gate 10 LU below the loudness of what passed it.
  double sum = 0.0;
  int64_t count = 0;
  for (const double v : z) {
    if (loudness(v) > -70.0) {
      sum += v;
      ++count;
    }
  }
  if (count == 0) return kMinusInfinity;
  const double relative = loudness(sum / static_cast<double>(count)) - 10.0;
  sum = 0.0;
  count = 0;
  for (const double v : z) {
    const double l = loudness(v);
    if (l > -70.0 && l > relative) {
      sum += v;
      ++count;
    }
  }
  return count > 0 ? loudness(sum / static_cast<double>(count)) : kMinusInfinity;
}
