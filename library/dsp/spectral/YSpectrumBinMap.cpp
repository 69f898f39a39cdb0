/*
 * Resamples linearly spaced FFT bins onto logarithmically spaced points, with one method below
 * denseCount_ and another above it. Setup computes the frequencies, then their fractional bin
 * positions, and skips whichever step has unchanged inputs; setting fftSize_ to 0 is how a new
 * range forces the positions to be rebuilt. The mapping methods interpolate the lower points from
 * a padded work copy and reduce runs of the caller's bins for the rest. Setup resizes the arrays
 * they read, so it must not run while another thread maps.
 */
#include "dsp/spectral/YSpectrumBinMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void YSpectrumBinMap::SetFrequencyRange(int32_t count, double first, double last) {
  // An invalid range leaves count_ at 0, which no valid count (2 or more) equals, so the next
  // valid range is recomputed.
  if (count == count_ && std::fabs(first - first_) < 1e-10 && std::fabs(last - last_) < 1e-10) return;
  if (count < 2 || !(first > 0.0) || !(last > first)) {
    count_ = 0;
    frequencies_.SetLengthAndFit(0);
    positions_.SetLengthAndFit(0);
    denseCount_ = binCount_ = 0;
    fftSize_ = 0;  // positions must be rebuilt once the range is valid again
    return;
  }
  frequencies_.SetLengthAndFit(count);
  count_ = count;
  first_ = first;
  last_ = last;
  logFirst_ = std::log10(first);
  logLast_ = std::log10(last);
  pointsPerDecade_ = count / (logLast_ - logFirst_);
  const double span = logLast_ - logFirst_;
  for (int32_t i = 0; i < count; ++i) {
    frequencies_[i] = static_cast<float>(std::pow(10.0, logFirst_ + i * span / (count - 1)));
  }
  fftSize_ = 0;  // the positions follow the frequencies
}

void YSpectrumBinMap::Setup(int32_t fftSize, int32_t count, double rate, double first, double last) {
  SetFrequencyRange(count, first, last);
  if (count_ == 0 || fftSize < 4 || !(rate > 0.0)) {
    denseCount_ = binCount_ = 0;
    return;
  }
  if (fftSize == fftSize_ && std::fabs(rate - rate_) < 1e-10) return;
  fftSize_ = fftSize;
  rate_ = rate;
  ComputePositions();
}

void YSpectrumBinMap::ComputePositions() {
  positions_.SetLengthAndFit(count_);
  // Staying 1 Hz under half the rate keeps positions below fftSize / 2: at 48 kHz and 4096 points,
  // 23999 Hz lands at 2047.9. Points above the limit share one position, which the mapping methods
  // see as an empty span.
  const double top = rate_ / 2.0 - 1.0;
  for (int32_t i = 0; i < count_; ++i) {
    positions_[i] = static_cast<float>(std::min<double>(frequencies_[i], top) * fftSize_ / rate_);
  }
  denseCount_ = count_;
  for (int32_t i = 1; i < count_; ++i) {
    // Logarithmic spacing widens the gaps upwards, so the first gap over one bin divides the
    // points. For 1024 points from 20 to 20000 Hz, 4096 FFT points and 48 kHz, that happens near
    // 1730 Hz.
    if (positions_[i] - positions_[i - 1] > 1.0f) {
      denseCount_ = i;
      break;
    }
  }
  const int32_t at = denseCount_ < count_ ? denseCount_ : count_ - 1;
  binCount_ = static_cast<int32_t>(positions_[at]) + 2;
  // One more than the bins read, zero beyond the transform's fftSize / 2 bins: the top position
  // reads its upper neighbour one past the last bin.
  work_.SetLengthAndFit(binCount_ + 1);
}

void YSpectrumBinMap::MapBins(const float* bins, float* out, uint8_t useMaximum, uint8_t linearDomain) noexcept {
  MapBins(bins, out, useMaximum, linearDomain, work_.GetData());
}

void YSpectrumBinMap::MapBins(const float* bins, float* out, uint8_t useMaximum, uint8_t linearDomain,
                              float* work) const noexcept {
  if (count_ == 0 || denseCount_ == 0) {
    for (int32_t i = 0; i < count_; ++i) out[i] = 0.0f;
    return;
  }
  const int32_t half = fftSize_ / 2;
  float* w = work;
  const int32_t copied = std::min(binCount_, half);
  std::memcpy(w, bins, static_cast<size_t>(copied) * sizeof(float));
  for (int32_t i = copied; i <= binCount_; ++i) w[i] = 0.0f;
  if (linearDomain == 0) {
    // The added 1e-15 keeps the logarithm of an empty bin finite, at about -34.5.
    for (int32_t i = 0; i <= binCount_; ++i) w[i] = std::log(w[i] + 1e-15f);
  }
  InterpolateDense(w, out);
  if (linearDomain == 0) {
    for (int32_t i = 0; i < denseCount_; ++i) out[i] = std::exp(out[i]);
  }
  const float* p = positions_.GetData();
  for (int32_t i = denseCount_; i < count_; ++i) {
    // Each wide point starts at the bin where the previous one stopped, so no bin is skipped or
    // counted twice. Positions 147.6 and 149.2 give bins 147 and 148. The values come from bins
    // because w may hold logarithms.
    const int32_t lo = static_cast<int32_t>(p[i - 1]);
    const int32_t hi = std::min(static_cast<int32_t>(p[i]), half);
    if (lo >= hi) {
      for (int32_t j = i; j < count_; ++j) out[j] = 0.0f;
      return;
    }
    float value = useMaximum != 0 ? bins[lo] : 0.0f;
    for (int32_t b = lo; b < hi; ++b) {
      if (useMaximum != 0) {
        value = std::max(value, bins[b]);
      } else {
        value += bins[b];
      }
    }
    out[i] = useMaximum != 0 ? value : value / static_cast<float>(hi - lo);
  }
}

void YSpectrumBinMap::MapLogBins(const float* logBins, float* out, float* work) const noexcept {
  if (count_ == 0 || denseCount_ == 0) {
    for (int32_t i = 0; i < count_; ++i) out[i] = 0.0f;
    return;
  }
  const int32_t half = fftSize_ / 2;
  const int32_t copied = std::min(binCount_, half);
  // Exactly what the linear path reads: the exponential, 1e-15 added, the logarithm.
  for (int32_t i = 0; i < copied; ++i) work[i] = std::log(std::exp(logBins[i]) + 1e-15f);
  for (int32_t i = copied; i <= binCount_; ++i) work[i] = std::log(0.0f + 1e-15f);
  InterpolateDense(work, out);
  for (int32_t i = 0; i < denseCount_; ++i) out[i] = std::exp(out[i]);
  const float* p = positions_.GetData();
  for (int32_t i = denseCount_; i < count_; ++i) {
    const int32_t lo = static_cast<int32_t>(p[i - 1]);
    const int32_t hi = std::min(static_cast<int32_t>(p[i]), half);
    if (lo >= hi) {
      for (int32_t j = i; j < count_; ++j) out[j] = 0.0f;
      return;
    }
    // The exponential rises monotonically: the largest logarithm is the logarithm of the largest.
    float value = logBins[lo];
    for (int32_t b = lo; b < hi; ++b) value = std::max(value, logBins[b]);
    out[i] = std::exp(value);
  }
}

void YSpectrumBinMap::InterpolateDense(const float* w, float* out) const noexcept {
  const float* p = positions_.GetData();
  for (int32_t i = 0; i < denseCount_; ++i) {
    const auto k = static_cast<int32_t>(p[i]);
    const float f = p[i] - static_cast<float>(k);
    const float y0 = w[k];
    const float y1 = w[k + 1];
    float d = y1 - y0;
    // The cubic also reads w[k - 1] and w[k + 2]; these limits keep both inside the binCount_
    // entries.
    if (k > 0 && k < binCount_ - 2) {
      const float ym = w[k - 1];
      const float y2 = w[k + 2];
      // True when y0 or y1 is a local maximum. For values 0, 2, 1, 0 and f = 0.5 the cubic gives
      // 1.6875, where the straight line gives 1.5.
      if ((ym < y0 && y1 < y0) || (y0 < y1 && y2 < y1)) {
        // Catmull-Rom next to a peak, so a peak between two points keeps its height.
        d = f * (2.0f * y1 + ym + 0.5f * (-5.0f * y0 - y2 + f * (3.0f * (y0 - y1) - ym + y2))) + 0.5f * (y1 - ym);
      }
    }
    out[i] = y0 + f * d;
  }
}
