#include "dsp/filters/YLinearPhaseFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"

namespace {

// The Kaiser length rule behind the hybrid limit: 14.357... is 4.57 pi, and 180 dB the attenuation
// the limit is sized for.
constexpr double kHybridLengthFactor = 14.357078426905355;
constexpr double kHybridAttenuation = 180.0;
// The ring never holds more than this many samples; a larger request fails as an allocation would.
constexpr int64_t kMaxFIFOSamples = int64_t{1} << 30;

// The spectrum's FFT size for a kernel of length taps: 2 length - 2, rounded up to a power of two
// from 3 on.
int32_t SpectrumSize(int32_t length) { return FittedArrayCapacity(std::max(2 * length - 2, 0), 2); }

// Copies count floats of source into array, whose length becomes count; the storage is reused when
// it is large enough.
void CopyFloats(YAlignedArray<float>& array, const float* source, int32_t count) {
  FitArrayLength(array, count);
  if (count > 0) std::memcpy(array.GetData(), source, sizeof(float) * static_cast<size_t>(count));
}

}  // namespace

// ---- YSampleFIFO ----------------------------------------------------------------------------------

void YSampleFIFO::Grow(int64_t needed) {
  if (needed > kMaxFIFOSamples) throw std::bad_alloc();
  // The stored samples keep their places: the ring only gets longer behind them.
  storage_.Resize(FittedArrayCapacity(static_cast<int32_t>(needed), 2));
}

void YSampleFIFO::Write(const float* samples, float value, int32_t count) {
  const auto put = [&](float* destination, int32_t offset, int32_t n) {
    if (n <= 0) return;
    if (samples != nullptr) {
      std::memcpy(destination, samples + offset, sizeof(float) * static_cast<size_t>(n));
    } else {
      std::fill(destination, destination + n, value);
    }
  };
  if (wrapped_) {
    const int32_t size = storage_.GetCapacity();
    const int32_t end = count_ - (size - read_);  // the write position at the ring's start
    if (read_ - end >= count) {
      put(storage_.GetData() + end, 0, count);
      count_ += count;
      return;
    }
    Compact();
  }
  const int32_t size = storage_.GetCapacity();
  const int32_t end = read_ + count_;
  const int32_t first = std::min(count, size - end);
  const int32_t rest = count - first;
  if (rest > 0 && rest > read_) {
    // Neither behind the samples nor before the read position: the ring grows behind them.
    Grow(static_cast<int64_t>(end) + count);
    put(storage_.GetData() + end, 0, count);
    count_ += count;
    return;
  }
  put(storage_.GetData() + end, 0, first);
  if (rest > 0) {
    put(storage_.GetData(), first, rest);
    wrapped_ = true;
  }
  count_ += count;
}

void YSampleFIFO::Push(const float* samples, int32_t count) {
  if (count <= 0) return;
  Write(samples, 0.0f, count);
}

void YSampleFIFO::PushValue(float value, int32_t count) {
  if (count <= 0) return;
  Write(nullptr, value, count);
}

void YSampleFIFO::Pop(float* destination, int32_t count) noexcept {
  if (count <= 0) return;
  const int32_t size = storage_.GetCapacity();
  const float* const ring = storage_.GetData();
  const int32_t first = std::min(count, size - read_);
  std::memcpy(destination, ring + read_, sizeof(float) * static_cast<size_t>(first));
  if (first < count) std::memcpy(destination + first, ring, sizeof(float) * static_cast<size_t>(count - first));
  count_ -= count;
  if (first < count) {
    read_ = count - first;
    wrapped_ = false;
  } else {
    read_ += count;
  }
  if (count_ == 0 || read_ >= size) {
    // Either nothing is left, or the samples left start at the ring's start.
    read_ = 0;
    wrapped_ = false;
  }
}

void YSampleFIFO::Compact() noexcept {
  if (read_ <= 0) return;
  float* const ring = storage_.GetData();
  if (wrapped_) {
    // Head (read position to end), tail (start to the gap), gap: rotating the read position to the
    // front orders head, tail, gap, without a second block.
    std::rotate(ring, ring + read_, ring + storage_.GetCapacity());
  } else if (count_ > 0) {
    std::memmove(ring, ring + read_, sizeof(float) * static_cast<size_t>(count_));
  }
  read_ = 0;
  wrapped_ = false;
}

void YSampleFIFO::Release() noexcept {
  storage_ = YAlignedArray<float>();
  count_ = 0;
  read_ = 0;
  wrapped_ = false;
}

void YSampleFIFO::Reserve(int32_t count) {
  if (count <= storage_.GetCapacity()) return;
  if (count > kMaxFIFOSamples) throw std::bad_alloc();
  Compact();
  Grow(count);
}

// ---- YLinearPhaseFilterState ----------------------------------------------------------------------

void YLinearPhaseFilterState::Reset(const YLinearPhaseFilter& filter) {
  Input.Release();
  Output.Release();
  const int32_t half = filter.IsActive() ? filter.GetFFTSize() / 2 : 0;
  Overlap.SetLengthAndFit(half);
  std::fill(Overlap.GetData(), Overlap.GetData() + half, 0.0f);
  NeedsPriming = true;
}

void YLinearPhaseFilterState::Reserve(const YLinearPhaseFilter& filter, int32_t count) {
  if (!filter.IsActive() || count <= 0) return;
  // The input queue holds less than a half-block besides the new samples; the output queue the
  // primed half-block, the new samples and at most one more half-block.
  const int64_t most = static_cast<int64_t>(count) + filter.GetFFTSize();
  if (most > kMaxFIFOSamples) throw std::bad_alloc();
  Input.Reserve(static_cast<int32_t>(most));
  Output.Reserve(static_cast<int32_t>(most));
}

// ---- YLinearPhaseFilter ---------------------------------------------------------------------------

void YLinearPhaseFilter::FreeBuffers() noexcept {
  fft_.SetSize(0);  // size 0 only frees
  kernel_ = YAlignedArray<float>();
  spectrum_ = YAlignedArray<float>();
  GenerateSignalWindow(window_, 0, window_.GetType(), false);  // length 0 only frees
  designedLength_ = 0;
  fftSize_ = 0;
}

void YLinearPhaseFilter::SetKernelBufferLength(int32_t length) {
  const int32_t n = std::max(length, 0);
  const int32_t old = kernel_.GetLength();
  if (n > kernel_.GetCapacity()) {
    kernel_.Resize(n);
  } else if (n < old) {
    const int32_t target = FittedArrayCapacity(n, 2);
    if (kernel_.GetCapacity() > target) kernel_.Resize(target);
  }
  if (n > old) std::fill(kernel_.GetData() + old, kernel_.GetData() + n, 0.0f);
  kernel_.SetLength(n);
}

void YLinearPhaseFilter::DesignLowPass(float cutoff, float rate, int32_t halfLength, double hybridCutoff, bool window) {
  const int32_t b = std::max(halfLength, 0) | 1;
  int32_t designed = b;
  if (hybridCutoff > 0.0) {
    const double limit = kHybridAttenuation * static_cast<double>(rate) / (kHybridLengthFactor * hybridCutoff);
    // A limit beyond the buffer (or not a number) leaves the length as it is.
    if (limit < static_cast<double>(b)) designed = std::min(b, static_cast<int32_t>(std::max(limit, 0.0)) | 1);
  }
  if (window) window_.Update(designed, kDesignWindow, false);  // may throw: first

  SetKernelBufferLength(b);
  float* const taps = kernel_.GetData();
  std::fill(taps, taps + b, 0.0f);
  designedLength_ = designed;

  const int32_t centre = b / 2;
  const double normalized = 2.0 * static_cast<double>(cutoff) / static_cast<double>(rate);
  taps[centre] = static_cast<float>(normalized);
  for (int32_t j = 1; j <= designed / 2; ++j) {
    const double x = std::numbers::pi * j;
    const float tap = static_cast<float>(std::sin(x * normalized) / x);
    taps[centre - j] = tap;
    taps[centre + j] = tap;
  }
  if (window) ApplyWindow(kDesignWindow);
}

void YLinearPhaseFilter::ToHighPass() noexcept {
  const int32_t b = kernel_.GetLength();
  if (b <= 0) return;
  const int32_t k = std::min(designedLength_, b);
  float* const taps = kernel_.GetData();
  for (int32_t i = (b - k) / 2; i < (b + k) / 2; ++i) taps[i] = -taps[i];
  taps[b / 2] += 1.0f;
}

void YLinearPhaseFilter::ApplyWindow(int32_t type) {
  const int32_t b = kernel_.GetLength();
  const int32_t k = std::min(designedLength_, b);
  if (k <= 0) return;
  window_.Update(k, type, false);
  const float* const w = window_.GetData();
  float* const first = kernel_.GetData() + (b - k) / 2;
  for (int32_t i = 0; i < k; ++i) first[i] *= w[i];
}

void YLinearPhaseFilter::PrepareSpectrum() {
  const int32_t b = kernel_.GetLength();
  const int32_t size = SpectrumSize(b);
  // The engine first: when it cannot be had, the filter keeps its previous spectrum.
  fft_.SetSize(size >= 2 ? size : 0);
  FitArrayLength(spectrum_, size);
  fftSize_ = size;
  if (size < 2) return;
  float* const spectrum = spectrum_.GetData();
  std::copy(kernel_.GetData(), kernel_.GetData() + b, spectrum);
  std::fill(spectrum + b, spectrum + size, 0.0f);
  fft_.Forward(spectrum);
}

void YLinearPhaseFilter::CascadeWithHighPassOf(const YLinearPhaseFilter& other) {
  const int32_t size = fftSize_;
  const int32_t bo = other.GetTapCount();
  if (size < 2 || bo > size) throw YException("Invalid linear-phase cascade.", kErrorInvalidArgument);
  YScopedTempBuffer scratch(static_cast<int32_t>(sizeof(float)) * size);
  float* const block = scratch.As<float>();
  const float* const taps = other.GetTaps();
  for (int32_t i = 0; i < bo; ++i) block[i] = -taps[i];
  if (bo > 0) block[bo / 2] += 1.0f;
  std::fill(block + bo, block + size, 0.0f);
  fft_.SetSize(size);
  fft_.Forward(block);
  YSignalKit::MultiplyComplex(spectrum_.GetData(), spectrum_.GetData(), block, size);
}

void YLinearPhaseFilter::CopyDesignFrom(const YLinearPhaseFilter& other) {
  if (this == &other) return;
  const YSignalWindow& source = other.window_;
  if (source.GetLength() > 0) {
    if (window_.GetKaiserAttenuation() != source.GetKaiserAttenuation()) {
      window_.SetKaiserAttenuation(source.GetKaiserAttenuation());
      GenerateSignalWindow(window_, source.GetLength(), source.GetType(), false);
    } else {
      window_.Update(source.GetLength(), source.GetType(), false);
    }
  }
  fft_.SetSize(other.fftSize_ >= 2 ? other.fftSize_ : 0);
  CopyFloats(kernel_, other.kernel_.GetData(), other.kernel_.GetLength());
  CopyFloats(spectrum_, other.spectrum_.GetData(), other.spectrum_.GetLength());
  designedLength_ = other.designedLength_;
  fftSize_ = other.fftSize_;
}

void YLinearPhaseFilter::Process(YLinearPhaseFilterState& state, const float* source, float* destination,
                                 int32_t count) const {
  if (count < 0) throw YException("Invalid sample count.", kErrorInvalidArgument);
  if (!IsActive()) {
    if (count > 0 && source != destination) {
      std::memmove(destination, source, sizeof(float) * static_cast<size_t>(count));
    }
    return;
  }
  const int32_t size = fftSize_;
  const int32_t half = size / 2;
  // A state last reset for another design starts again from silence rather than mixing block sizes.
  if (state.Overlap.GetLength() != half) state.Reset(*this);
  if (state.NeedsPriming) {
    state.NeedsPriming = false;
    state.Output.PushValue(0.0f, half);
  }
  if (count == 0) return;
  state.Input.Push(source, count);

  if (state.Input.GetCount() >= half) {
    YScopedTempBuffer scratch(static_cast<int32_t>(sizeof(float)) * size);
    float* const block = scratch.As<float>();
    const float* const kernel = spectrum_.GetData();
    float* const overlap = state.Overlap.GetData();
    const bool applyGain = fft_.HasGain();
    const float gain = fft_.GetGain();
    while (state.Input.GetCount() >= half) {
      state.Input.Pop(block, half);
      std::fill(block + half, block + size, 0.0f);
      fft_.Forward(block);
      YSignalKit::MultiplyComplex(block, block, kernel, size);
      fft_.Inverse(block);
      if (applyGain) {
        for (int32_t i = 0; i < size; ++i) block[i] *= gain;
      }
      for (int32_t i = 0; i < half; ++i) block[i] += overlap[i];
      std::memcpy(overlap, block + half, sizeof(float) * static_cast<size_t>(half));
      state.Output.Push(block, half);
    }
  }

  // The prime keeps at least N / 2 - (samples waiting) >= 1 sample queued beyond what any call
  // takes, so the output never runs short.
  state.Output.Pop(destination, count);
}
