#include "dsp/spectral/YSpectralPeaks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t FindSpectralPeaks(const float* magnitudes, int32_t n, int32_t* peaks, int32_t* bounds, int32_t limit) noexcept {
  const float* x = magnitudes;
  limit = std::min(limit, n);
  if (n < 5 || limit <= 0) {
    if (bounds != nullptr) bounds[0] = n;
    return 0;
  }
  int32_t found = 0;
  for (int32_t j = 2; j <= n - 3 && found < limit; ++j) {
    if (x[j - 1] < x[j] && x[j] > x[j + 1] && x[j] > x[j - 2] && x[j] > x[j + 2]) peaks[found++] = j;
  }
  if (bounds != nullptr) {
    bounds[0] = 1;
    for (int32_t k = 1; k < found; ++k) {
      int32_t lowest = peaks[k - 1] + 1;
      for (int32_t i = lowest + 1; i < peaks[k]; ++i) {
        if (x[i] < x[lowest]) lowest = i;
      }
      bounds[k] = lowest;
    }
    bounds[found] = n;
  }
  return found;
}

YSpectrumSmoothingDecays SpectrumSmoothingDecays(int32_t n, double sampleRate) noexcept {
  // The exponents are -log2 of 0.7, 0.5 and 0.3, so the decays are those numbers to the power c.
  const double c = sampleRate * 0.021333333333333333 / n;
  return {{static_cast<float>(std::exp2(-0.5145731728297583 * c)), static_cast<float>(std::exp2(-c)),
           static_cast<float>(std::exp2(-1.7369655941662063 * c))}};
}

void SmoothSpectrum(const float* source, float* destination, int32_t n, double sampleRate) noexcept {
  if (n < 1) return;
  if (destination != source) std::memmove(destination, source, static_cast<size_t>(n) * sizeof(float));
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return;
  const YSpectrumSmoothingDecays decays = SpectrumSmoothingDecays(n, sampleRate);
  // A rate so small against n that a decay rounds to 1 in float would make the forward pass a plain
  // running sum: treated like a missing rate.
  if (!(decays.k[0] < 1.0f && decays.k[1] < 1.0f && decays.k[2] < 1.0f)) return;
  float* d = destination;
  for (const float k : decays.k) {
    float y = 0.0f;
    for (int32_t i = n - 1; i >= 0; --i) {
      y = (y - d[i]) * k + d[i];
      d[i] = y;
    }
    float s = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      s = (s + d[i]) * k;
      d[i] = s;
    }
  }
}
