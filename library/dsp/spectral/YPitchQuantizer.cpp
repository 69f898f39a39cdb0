#include "dsp/spectral/YPitchQuantizer.h"

#include <algorithm>
#include <cmath>

namespace {

// Pitches are note numbers; anything beyond this cannot be a note and would not round into an int.
constexpr double kHighestPitch = 1.0e6;

}  // namespace

void YPitchQuantizer::Update() noexcept {
  const double glide = 1.0 - GlideSpeed;
  const double smoothing = 1.0 - Smoothing;
  GlideStep = 1.0 / (glide * glide * glide * glide * TimeScale + 1.0);
  SmoothingTime = smoothing * smoothing * smoothing * smoothing * TimeScale;
}

int32_t ScaleQuantize(const YPitchQuantizer& quantizer, double p) noexcept {
  // NaN fails both comparisons: rounding it (or a huge pitch) into an integer is undefined.
  if (!(p > -0.5 && p < kHighestPitch)) return -1;
  const int32_t n = static_cast<int32_t>(std::lround(p));
  if (n < 0) return -1;
  const auto enabled = [&](int32_t note) { return note >= 0 && quantizer.NoteMask[static_cast<size_t>(note % 12)]; };
  if (enabled(n)) return n;
  // First towards p's side of n, then away from it.
  const int32_t towards = p <= n ? -1 : 1;
  for (int32_t distance = 1; distance <= 5; ++distance) {
    if (enabled(n + towards * distance)) return n + towards * distance;
    if (enabled(n - towards * distance)) return n - towards * distance;
  }
  if (enabled(n + towards * 6)) return n + towards * 6;
  return -1;
}

void YPitchQuantizer::Process(double p, int32_t samples) noexcept {
  LastInput = p;
  const int32_t q = ScaleQuantize(*this, p);
  if (q < 0) {
    Output = p;
    CurrentNote = -1;
    return;
  }
  if (q != CurrentNote) {
    GlideProgress = 0.0;
    Deviation = 0.0;
  }
  CurrentNote = q;
  const double d = p - q;
  const double n = static_cast<double>(samples);
  const double e = std::fabs(SmoothingTime / n) >= 1e-10 ? std::exp(-n / SmoothingTime) : 0.0;
  Deviation = (Deviation - d) * e + d;
  Output = p - Deviation * GlideProgress;
  GlideProgress = std::min(GlideProgress + n * GlideStep, 1.0);
}
