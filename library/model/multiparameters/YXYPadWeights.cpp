/*
 * Turns a pad point into one blend weight per bank, working out each bank's place inside the loop,
 * so no array of places is needed. Four banks blend bilinearly and ignore the power; other counts
 * use inverse distance, then a normalizing pass.
 */
#include "model/multiparameters/YXYPadWeights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// d^power from the squared distance: the common powers without pow, and d^2 without the rounding
// of a square root.
double DistancePower(double squared, double power) noexcept {
  // Compared exactly, so a power a rounding step away from 2 goes through pow.
  if (power == 2.0) return squared;
  if (power == 4.0) return squared * squared;
  const double d = std::sqrt(squared);
  if (power == 1.0) return d;
  if (power == 3.0) return squared * d;
  if (power == 0.5) return std::sqrt(d);
  return std::pow(d, power);
}

}  // namespace

void ComputeXYPadWeights(int32_t n, double x, double y, double power, double (&weights)[kXYPadWeightCount]) noexcept {
  n = std::min(n, kXYPadWeightCount);
  if (n <= 0) return;
  if (n == 4) {
    weights[0] = (1.0 - x) * (1.0 - y);
    weights[1] = x * (1.0 - y);
    weights[2] = (1.0 - x) * y;
    weights[3] = x * y;
    return;
  }
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  double sum = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    const double t = n == 3 ? -std::numbers::pi / 2.0 - k * kTwoPi / 3.0 : k * kTwoPi / n;
    const double dx = 0.5 + 0.5 * std::cos(t) - x;
    const double dy = 0.5 + 0.5 * std::sin(t) - y;
    // At the centre with three banks and power 3, each distance is 0.5, each weight 1 / 0.125 = 8,
    // and 8 / 24 gives a third each.
    const double w = 1.0 / std::max(DistancePower(dx * dx + dy * dy, power), 1e-10);
    weights[k] = w;
    sum += w;
  }
  sum = std::max(sum, 1e-10);
  for (int32_t k = 0; k < n; ++k) weights[k] /= sum;
}
