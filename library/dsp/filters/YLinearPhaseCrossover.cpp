#include "dsp/filters/YLinearPhaseCrossover.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/system/YException.h"

namespace {

YException InvalidBuild() { return YException("Invalid linear-phase crossover.", kErrorInvalidArgument); }

bool IsKernelLength(int32_t a) { return a >= 4 && a <= (int32_t{1} << 26) && std::has_single_bit(static_cast<uint32_t>(a)); }

}  // namespace

void YLinearPhaseCrossover::ResizeFilters(int32_t n) {
  const auto count = static_cast<size_t>(std::max(n, 0));
  if (Filters.size() > count) Filters.resize(count);
  Filters.reserve(count);
  while (Filters.size() < count) Filters.push_back(std::make_unique<YLinearPhaseFilter>());
}

int32_t YLinearPhaseCrossover::GetLatency() const noexcept {
  if (BandCount < 2 || Filters.empty()) return 0;
  return Filters.front()->GetPassDelay();
}

void YLinearPhaseCrossover::BuildWindowedSinc(int32_t n, const double* frequencies, double rate, int32_t a,
                                              bool hybrid) {
  if (n >= 2) {
    if (frequencies == nullptr || !IsKernelLength(a) || !(rate > 0.0 && std::isfinite(rate))) throw InvalidBuild();
    for (int32_t i = 0; i + 1 < n; ++i) {
      if (!(frequencies[i] > 0.0 && std::isfinite(frequencies[i]))) throw InvalidBuild();
    }
  }
  BandCount = n;
  if (n < 2) return;
  ResizeFilters(n);
  const int32_t h = a / 2;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double f = frequencies[i];
    Filters[static_cast<size_t>(i)]->DesignLowPass(static_cast<float>(f), static_cast<float>(rate), h,
                                                   hybrid ? f : -1.0, true);
  }
  // The top band is the high pass of the last limit.
  YLinearPhaseFilter& top = *Filters[static_cast<size_t>(n - 1)];
  top.CopyDesignFrom(*Filters[static_cast<size_t>(n - 2)]);
  top.ToHighPass();
  // Band i: the low pass of limit i times the high pass of limit i - 1, which band i - 1 still holds
  // as its low pass. Both are centred on tap a / 4, so their product is centred on a / 2.
  for (int32_t i = n - 2; i >= 1; --i) {
    YLinearPhaseFilter& band = *Filters[static_cast<size_t>(i)];
    band.SetKernelBufferLength(a);
    band.PrepareSpectrum();
    band.CascadeWithHighPassOf(*Filters[static_cast<size_t>(i - 1)]);
  }
  // The two outer bands are single filters of a / 2 + 1 taps centred on a / 4: moved to a / 2.
  for (YLinearPhaseFilter* band : {&top, Filters.front().get()}) {
    const int32_t b = band->GetTapCount();
    band->SetKernelBufferLength(a);
    float* const taps = band->GetTaps();
    std::memmove(taps + a / 4, taps, sizeof(float) * static_cast<size_t>(b));
    std::fill(taps, taps + a / 4, 0.0f);
    band->PrepareSpectrum();
  }
}

void YLinearPhaseCrossover::BuildFromIIR(int32_t n, YIIRCrossover& iir, int32_t a) {
  if (n >= 2 && (iir.BandCount() != n || a < 1 || a > (int32_t{1} << 26))) throw InvalidBuild();
  BandCount = n;
  if (n < 2) return;
  const int32_t c = FittedArrayCapacity(a, 2);
  const int32_t size = FittedArrayCapacity(std::max(2 * c - 2, 0), 2);
  const int32_t e = size / 2;
  ResizeFilters(n);
  designState_.Empty();
  for (int32_t b = 0; b < n; ++b) {
    YLinearPhaseFilter& filter = *Filters[static_cast<size_t>(b)];
    filter.SetKernelBufferLength(c);
    float* const taps = filter.GetTaps();
    std::fill(taps, taps + c, 0.0f);
    taps[0] = 1.0f;
    iir.RunBand(designState_, b, taps, taps, e);
    DesignFFT.SetSize(e);
    DesignFFT.Forward(taps);
    if (size > 7) {
      // The magnitude with zero phase; DC and Nyquist (elements 0 and 1) stay as they are.
      const int32_t bins = std::max(2, size / 4);
      for (int32_t k = 1; k < bins; ++k) {
        const double re = taps[2 * k];
        const double im = taps[2 * k + 1];
        const double power = re * re + im * im;
        taps[2 * k] = power < static_cast<double>(FLT_MIN) ? 0.0f : static_cast<float>(std::sqrt(power));
        taps[2 * k + 1] = 0.0f;
      }
    }
    DesignFFT.Inverse(taps);
    if (DesignFFT.HasGain()) {
      const float gain = DesignFFT.GetGain();
      for (int32_t i = 0; i < e; ++i) taps[i] *= gain;
    }
    // Zero phase puts the peak on tap 0, the response's left half at the end: centred on e / 2.
    std::rotate(taps, taps + e / 2, taps + e);
    filter.PrepareSpectrum();
  }
  designState_.Empty();
}
