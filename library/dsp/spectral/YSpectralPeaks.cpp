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

namespace {

// Each pass is a first-order recursion, y(i) = k y(i -+ 1) + g x(i), whose speed is one multiply
// and one add of latency per bin when run bin by bin. A block of bins at a time, the recursion
// carries only k^B y across the block; the block's own part (t below) does not wait for y, so
// blocks overlap and the chain is B times shorter. The sums are regrouped, which the float passes
// allow: they stay within a few units in the last place of the bin-by-bin form.
constexpr int32_t kSmoothingBlock = 4;

// One pass over the bins at d, step +1 (forward) or -1 (backward): y = k y + g x per bin.
template <int32_t Step>
void SmoothPass(float* d, int32_t n, float k, float g) noexcept {
  float power[kSmoothingBlock];
  power[0] = k;
  for (int32_t j = 1; j < kSmoothingBlock; ++j) power[j] = power[j - 1] * k;
  float y = 0.0f;
  int32_t left = n;
  float* at = Step > 0 ? d : d + n - 1;
  for (; left >= kSmoothingBlock; left -= kSmoothingBlock, at += Step * kSmoothingBlock) {
    float t[kSmoothingBlock];
    t[0] = g * at[0];
    for (int32_t j = 1; j < kSmoothingBlock; ++j) t[j] = k * t[j - 1] + g * at[Step * j];
    for (int32_t j = 0; j < kSmoothingBlock; ++j) at[Step * j] = power[j] * y + t[j];
    y = at[Step * (kSmoothingBlock - 1)];
  }
  for (; left > 0; --left, at += Step) *at = y = k * y + g * *at;
}

}  // namespace

void SmoothSpectrum(const float* source, float* destination, int32_t n, double sampleRate) noexcept {
  if (n < 1) return;
  if (destination != source) std::memmove(destination, source, static_cast<size_t>(n) * sizeof(float));
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return;
  const YSpectrumSmoothingDecays decays = SpectrumSmoothingDecays(n, sampleRate);
  // A rate so small against n that a decay rounds to 1 in float would make the forward pass a plain
  // running sum: treated like a missing rate.
  if (!(decays.k[0] < 1.0f && decays.k[1] < 1.0f && decays.k[2] < 1.0f)) return;
  for (const float k : decays.k) {
    // Backward the leaky average, y = k y + (1 - k) x; forward the leaky sum, s = k (s + x).
    SmoothPass<-1>(destination, n, k, 1.0f - k);
    SmoothPass<1>(destination, n, k, k);
  }
}
