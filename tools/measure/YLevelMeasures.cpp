#include "measure/YLevelMeasures.h"

#include <cmath>
#include <limits>
#include <numbers>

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

// The two stages of the K-weighting: the head's high shelf (+4 dB above about 1.7 kHz) and the
// revised low-frequency B curve (a second-order high pass near 38 Hz).
void DesignKWeighting(double rate, Biquad& shelf, Biquad& highPass) {
  {
    const double f0 = 1681.974450955533;
    const double gainDb = 3.999843853973347;
    const double q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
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

}  // namespace

double PeakDbfs(const float* samples, int64_t n) noexcept {
  double peak = 0.0;
  for (int64_t i = 0; i < n; ++i) peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
  return ToDb(peak);
}

double RmsDbfs(const float* samples, int64_t n) noexcept {
  if (n <= 0) return kMinusInfinity;
  double sum = 0.0;
  for (int64_t i = 0; i < n; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return ToDb(std::sqrt(sum / static_cast<double>(n)));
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
    double channelSum = 0.0;
    for (int64_t i = 0; i < n; ++i) channelSum += static_cast<double>(channels[ci][i]) * channels[ci][i];
    sum += weight * channelSum;
  }
  return ToDb(std::sqrt(sum / static_cast<double>(n) / static_cast<double>(channels.size())));
}

double IntegratedLoudness(const std::vector<const float*>& channels, int64_t n, double rate) {
  // Mean squares of the weighted signal per 100 ms step; a 400 ms block is four steps.
  const auto step = static_cast<int64_t>(std::llround(rate * 0.1));
  if (step <= 0 || channels.empty()) return kMinusInfinity;
  const int64_t steps = n / step;
  if (steps < 4) return kMinusInfinity;
  std::vector<double> power(static_cast<size_t>(steps), 0.0);
  for (size_t ci = 0; ci < channels.size(); ++ci) {
    const float* c = channels[ci];
    // A channel given twice (a mono signal on both sides) is weighted twice, filtered once.
    bool seen = false;
    for (size_t cj = 0; cj < ci; ++cj) seen = seen || channels[cj] == c;
    if (seen) continue;
    double weight = 0.0;
    for (const float* other : channels) weight += other == c ? 1.0 : 0.0;
    Biquad shelf;
    Biquad highPass;
    DesignKWeighting(rate, shelf, highPass);
    for (int64_t s = 0; s < steps; ++s) {
      double sum = 0.0;
      for (int64_t i = s * step; i < (s + 1) * step; ++i) {
        const double y = highPass.Run(shelf.Run(c[i]));
        sum += y * y;
      }
      power[static_cast<size_t>(s)] += weight * sum;
    }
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
