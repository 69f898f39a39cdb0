#include "model/generator/YPeriodResampling.h"

#include <cmath>

namespace {

// p[t] + (p[t + 1] - p[t]) * frac(x) at x.
inline float LinearAt(const float* p, double x) noexcept {
  const auto t = static_cast<int64_t>(x);
  const auto f = static_cast<float>(x - static_cast<double>(t));
  return p[t] + (p[t + 1] - p[t]) * f;
}

}  // namespace

void StretchLinear(float* p, int32_t n) {
  constexpr int32_t kLast = kPeriodCycleLength - 1;
  if (n <= 0 || n == kPeriodCycleLength) return;
  if (n == 1) {
    for (int32_t i = 1; i < kPeriodCycleLength; ++i) p[i] = p[0];
    return;
  }
  const double a = static_cast<double>(n - 1) / kLast;
  if (n > kPeriodCycleLength) {
    // Shrinking: point i reads at x >= i, which ascending order has not overwritten yet.
    for (int32_t i = 1; i < kLast; ++i) p[i] = LinearAt(p, i * a);
    p[kLast] = p[n - 1];
  } else {
    // Growing: point i reads at x <= i, which descending order has not overwritten yet.
    p[kLast] = p[n - 1];
    for (int32_t i = kLast - 1; i >= 1; --i) p[i] = LinearAt(p, i * a);
  }
}

void ResampleCatmullRom(const float* s, int32_t n, float* d, double step) {
  for (int32_t i = 0; i < kPeriodCycleLength; ++i) {
    const double position = i * step;
    if (n < 1 || !(position >= 0.0 && position < 9.0e15)) {
      d[i] = 0.0f;
      continue;
    }
    const auto c = static_cast<int64_t>(position);
    const double t = position - static_cast<double>(c);
    const double p0 = s[(c + n - 1) % n];
    const double p1 = s[c % n];
    const double p2 = s[(c + 1) % n];
    const double p3 = s[(c + 2) % n];
    d[i] = static_cast<float>(
        p1 + 0.5 * t * (p2 - p0 + t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0))));
  }
}
