/*
 * Places mixing points on a pad and turns a position into one blend weight per point. Four points
 * take a direct bilinear path that ignores the exponent. Other counts get their points from
 * ComputeVectorPoints, weigh each by inverse distance and normalize in a second pass, since the
 * sum is known only after the first.
 */
#include "model/multiparameters/YVectorWeights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool IsExponent(double exponent, double exact) noexcept { return std::abs(exponent - exact) < 1e-10; }

// d^exponent from the squared distance: the common exponents without pow, and d^2 without the
// rounding of a square root.
double DistancePower(double squared, double exponent) noexcept {
  if (IsExponent(exponent, 2.0)) return squared;
  if (IsExponent(exponent, 4.0)) return squared * squared;
  const double d = std::sqrt(squared);
  if (IsExponent(exponent, 1.0)) return d;
  if (IsExponent(exponent, 3.0)) return squared * d;
  if (IsExponent(exponent, 0.5)) return std::sqrt(d);
  return std::pow(d, exponent);
}

}  // namespace

void ComputeVectorPoints(int32_t n, YVectorPoint (&points)[kVectorWeightCount]) noexcept {
  n = std::min(n, kVectorWeightCount);
  if (n == 4) {
    points[0] = {0.0, 0.0};
    points[1] = {1.0, 0.0};
    points[2] = {0.0, 1.0};
    points[3] = {1.0, 1.0};
    return;
  }
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  // Three points run the other way round from the top: about (0.5, 0), (0.07, 0.75) and (0.93,
  // 0.75).
  const double step = n == 3 ? -kTwoPi / 3.0 : kTwoPi / n;
  const double start = n == 3 ? -std::numbers::pi / 2.0 : 0.0;
  for (int32_t k = 0; k < n; ++k) {
    const double t = start + k * step;
    points[k] = {(std::cos(t) + 1.0) / 2.0, (std::sin(t) + 1.0) / 2.0};
  }
}

void ComputeVectorWeights(int32_t n, YVectorPoint position, double (&weights)[kVectorWeightCount],
                          YVectorPoint (*points)[kVectorWeightCount], double exponent) noexcept {
  n = std::min(n, kVectorWeightCount);
  if (n <= 0) return;
  const double x = position.x;
  const double y = position.y;
  if (n == 4) {
    // These add up to 1 without a division, but none is negative only while x and y stay within 0
    // ... 1.
    weights[0] = (1.0 - x) * (1.0 - y);
    weights[1] = x * (1.0 - y);
    weights[2] = (1.0 - x) * y;
    weights[3] = x * y;
    if (points != nullptr) ComputeVectorPoints(4, *points);
    return;
  }
  YVectorPoint own[kVectorWeightCount];
  // Binds to the caller's array when there is one, so the points handed back are the very ones
  // weighed.
  YVectorPoint (&at)[kVectorWeightCount] = points != nullptr ? *points : own;
  ComputeVectorPoints(n, at);
  double sum = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    const double dx = at[k].x - x;
    const double dy = at[k].y - y;
    // Two points (1, 0.5) and (0, 0.5), position (0.75, 0.5), exponent 2: 1 / 0.0625 = 16 and 1 /
    // 0.5625 = 1.78, normalized to 0.9 and 0.1. The floor caps a weight at 1e10 where the distance
    // is zero.
    const double w = 1.0 / std::max(DistancePower(dx * dx + dy * dy, exponent), 1e-10);
    weights[k] = w;
    sum += w;
  }
  sum = std::max(sum, 1e-10);
  for (int32_t k = 0; k < n; ++k) weights[k] /= sum;
}
