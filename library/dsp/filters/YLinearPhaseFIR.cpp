#include "dsp/filters/YLinearPhaseFIR.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/system/YException.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// The Kaiser length rule behind the transition limit: 14.357... is 2.285 * 2 pi, and 180 dB the
// attenuation the limit is sized for.
constexpr double kTransitionLengthFactor = 14.357078426905355;
constexpr double kTransitionAttenuation = 180.0;

}  // namespace

// ---- YSampleFIFO ----------------------------------------------------------------------------------

float* YSampleFIFO::MakeRoom(int32_t count) {
  const int64_t needed = static_cast<int64_t>(count_) + count;
  if (needed > (int64_t{1} << 30)) throw std::bad_alloc();
  const int32_t capacity = storage_.GetCapacity();
  if (start_ + needed > capacity) {
    // Moving the queue to the front is cheaper than growing; grow only when that is not enough.
    if (count_ > 0 && start_ > 0) std::memmove(storage_.GetData(), storage_.GetData() + start_, sizeof(float) * count_);
    start_ = 0;
    if (needed > capacity) storage_.Resize(FittedArrayCapacity(static_cast<int32_t>(needed), 2));
  }
  return storage_.GetData() + start_ + count_;
}

void YSampleFIFO::Append(const float* samples, int32_t count) {
  if (count <= 0) return;
  float* const end = MakeRoom(count);
  std::memcpy(end, samples, sizeof(float) * static_cast<size_t>(count));
  count_ += count;
}

void YSampleFIFO::AppendZeros(int32_t count) {
  if (count <= 0) return;
  float* const end = MakeRoom(count);
  std::memset(end, 0, sizeof(float) * static_cast<size_t>(count));
  count_ += count;
}

void YSampleFIFO::Take(float* destination, int32_t count) noexcept {
  if (count <= 0) return;
  std::memcpy(destination, storage_.GetData() + start_, sizeof(float) * static_cast<size_t>(count));
  Drop(count);
}

void YSampleFIFO::Drop(int32_t count) noexcept {
  start_ += count;
  count_ -= count;
  if (count_ == 0) start_ = 0;
}

void YSampleFIFO::Release() noexcept {
  storage_ = YAlignedArray<float>();
  start_ = 0;
  count_ = 0;
}

void YSampleFIFO::Reserve(int32_t count) {
  if (count <= storage_.GetCapacity()) return;
  if (count > (int32_t{1} << 30)) throw std::bad_alloc();
  if (count_ > 0 && start_ > 0) std::memmove(storage_.GetData(), storage_.GetData() + start_, sizeof(float) * count_);
  start_ = 0;
  storage_.Resize(FittedArrayCapacity(count, 2));
}

// ---- YLinearPhaseFIRState -------------------------------------------------------------------------

void YLinearPhaseFIRState::Reset(const YLinearPhaseFIR& filter) {
  input.Release();
  output.Release();
  const int32_t half = filter.IsActive() ? filter.GetFFTSize() / 2 : 0;
  overlap.SetLengthAndFit(half);
  std::fill(overlap.GetData(), overlap.GetData() + half, 0.0f);
  prime = true;
}

void YLinearPhaseFIRState::Reserve(const YLinearPhaseFIR& filter, int32_t count) {
  if (!filter.IsActive() || count <= 0) return;
  // The input queue holds less than a half-block besides the new samples; the output queue the
  // primed half-block, the new samples and at most one more half-block.
  const int64_t most = static_cast<int64_t>(count) + filter.GetFFTSize();
  if (most > (int64_t{1} << 30)) throw std::bad_alloc();
  input.Reserve(static_cast<int32_t>(most));
  output.Reserve(static_cast<int32_t>(most));
}

// ---- YLinearPhaseFIR ------------------------------------------------------------------------------

void YLinearPhaseFIR::FreeBuffers() noexcept {
  fft_.SetSize(0);  // size 0 only frees
  taps_ = YAlignedArray<float>();
  kernelSpectrum_ = YAlignedArray<float>();
  GenerateSignalWindow(window_, 0, window_.GetType(), false);  // length 0 only frees
  designedLength_ = 0;
  fftSize_ = 0;
}

void YLinearPhaseFIR::DesignLowPassFIR(double cutoff, double rate, int32_t length, double transitionLimit,
                                       YFIRWindow window) {
  const int32_t n = std::max(length, 0) | 1;
  int32_t designed = n;
  if (transitionLimit > 0.0) {
    const double limit = kTransitionAttenuation * rate / (transitionLimit * kTransitionLengthFactor);
    // A limit beyond the requested length (or not a number) leaves the length as it is.
    if (limit < static_cast<double>(n)) designed = std::min(n, static_cast<int32_t>(std::max(limit, 0.0)) | 1);
  }
  if (window == YFIRWindow::Kaiser) window_.Update(designed, kWindowKaiser, false);  // may throw: first

  FitArrayLength(taps_, n);
  float* const taps = taps_.GetData();
  std::fill(taps, taps + n, 0.0f);
  designedLength_ = designed;

  const int32_t centre = n / 2;
  const double normalized = 2.0 * cutoff / rate;
  taps[centre] = static_cast<float>(normalized);
  for (int32_t j = 1; j <= designed / 2; ++j) {
    const double x = std::numbers::pi * j;
    const float tap = static_cast<float>(std::sin(x * normalized) / x);
    taps[centre - j] = tap;
    taps[centre + j] = tap;
  }
  if (window == YFIRWindow::Kaiser) {
    const float* const w = window_.GetData();
    float* const first = taps + (centre - designed / 2);
    for (int32_t i = 0; i < designed; ++i) first[i] *= w[i];
  }
}

void YLinearPhaseFIR::PrepareFIRKernel() {
  const int32_t n = taps_.GetLength();
  const int32_t wanted = std::max(2 * n - 2, 0);
  const int32_t size = FittedArrayCapacity(wanted, 2);
  // The engine first: when it cannot be had, the filter keeps its previous kernel.
  fft_.SetSize(size >= 2 ? size : 0);
  FitArrayLength(kernelSpectrum_, size);
  fftSize_ = size;
  if (size < 2) return;
  float* const spectrum = kernelSpectrum_.GetData();
  std::copy(taps_.GetData(), taps_.GetData() + n, spectrum);
  std::fill(spectrum + n, spectrum + size, 0.0f);
  fft_.Forward(spectrum);
}

void YLinearPhaseFIR::ProcessFIR(YLinearPhaseFIRState& state, const float* source, float* destination,
                                 int32_t count) const {
  if (count < 0) throw YException("Invalid sample count.", kErrorInvalidArgument);
  if (count == 0) return;
  if (!IsActive()) {
    if (source != destination) std::memmove(destination, source, sizeof(float) * static_cast<size_t>(count));
    return;
  }
  const int32_t size = fftSize_;
  const int32_t half = size / 2;
  // A state last reset for another design starts again from silence rather than mixing block sizes.
  if (state.overlap.GetLength() != half) state.Reset(*this);
  if (state.prime) {
    state.prime = false;
    state.output.AppendZeros(half);
  }
  state.input.Append(source, count);

  if (state.input.GetCount() >= half) {
    YScopedTempBuffer scratch(static_cast<int32_t>(sizeof(float)) * size);
    float* const block = scratch.As<float>();
    const float* const kernel = kernelSpectrum_.GetData();
    float* const overlap = state.overlap.GetData();
    const bool applyGain = fft_.HasGain();
    const float gain = fft_.GetGain();
    while (state.input.GetCount() >= half) {
      std::memcpy(block, state.input.GetData(), sizeof(float) * static_cast<size_t>(half));
      state.input.Drop(half);
      std::fill(block + half, block + size, 0.0f);
      fft_.Forward(block);
      YSignalKit::MultiplyComplex(block, block, kernel, size);
      fft_.Inverse(block);
      if (applyGain) {
        for (int32_t i = 0; i < size; ++i) block[i] *= gain;
      }
      for (int32_t i = 0; i < half; ++i) block[i] += overlap[i];
      std::memcpy(overlap, block + half, sizeof(float) * static_cast<size_t>(half));
      state.output.Append(block, half);
    }
  }

  // The prime keeps at least F / 2 - (samples waiting) >= 1 sample queued beyond what any call
  // takes, so the output never runs short.
  state.output.Take(destination, count);
}
