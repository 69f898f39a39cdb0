/*
 * Filters a block by extending it with n samples on either side and running a symmetric kernel of
 * 2n + 1 taps over the extended copy. SetGaussian or SetTaps stores the kernel; a filtering call
 * then sizes the buffers with PrepareTransform, fills extended_ periodically or with repeated end
 * values, and finishes by direct sum, transform or running maximum. Writing new taps zeroes
 * fftSize_, which makes the next transform block rebuild the kernel spectrum. Because the input is
 * copied first, the output may overwrite it.
 */
#include "dsp/spectral/YFFTConvolver.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/system/YException.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"

namespace {
constexpr double kSameValue = 1e-10;
}

YFFTConvolver::YFFTConvolver(int32_t width) { SetGaussian(width, 0.0); }

// Storage is replaced when its capacity is too small, so callers must fetch GetData() after this
// call, not before.
void YFFTConvolver::Grow(YAlignedArray<float>& array, int32_t length) {
  if (array.GetCapacity() < length) array.Resize(FittedArrayCapacity(length, 2));
  array.SetLength(length);
}

void YFFTConvolver::SetGaussian(double width, double flatness) {
  if (!std::isfinite(width) || !std::isfinite(flatness) || width > kMaxWidth) {
    throw YException("Invalid convolution kernel width.", kErrorInvalidArgument);
  }
  if (std::fabs(width_ - width) < kSameValue && std::fabs(flatness_ - flatness) < kSameValue) return;
  width_ = width;
  flatness_ = flatness;
  const int32_t h = static_cast<int32_t>(std::ceil(width));
  // A width of 0 or less keeps the old taps stored, but half-length 0 makes the filtering calls
  // copy. Widths above 0 and up to 1 round up to 1, build three taps and are copied as well.
  if (h < 1) {
    halfLength_ = h < 0 ? 0 : h;
    return;
  }
  Grow(taps_, 2 * h + 1);
  halfLength_ = h;
  fftSize_ = 0;
  float* tap = taps_.GetData();
  tap[h] = 1.0f;
  // Only the left half is computed here; the right is mirrored from it below. With width 4, the
  // tap at distance 2 has x = 1 and value exp(-1), about 0.37; the outermost, at distance 4, is
  // exp(-4), about 0.018.
  for (int32_t k = 1; k <= h; ++k) {
    const double x = 2.0 * k / width;
    tap[h - k] = static_cast<float>(std::exp(-(x * x)));
  }
  // The centre needs no blending: 1 * (1 - flatness) + flatness is still 1.
  if (std::fabs(flatness) >= kSameValue) {
    const float keep = static_cast<float>(1.0 - flatness);
    const float add = static_cast<float>(flatness);
    for (int32_t i = 0; i < h; ++i) tap[i] = tap[i] * keep + add;
  }
  double side = 0.0;
  for (int32_t i = 0; i < h; ++i) side += tap[i];
  for (int32_t k = 1; k <= h; ++k) tap[h + k] = tap[h - k];
  // The sum before scaling is kept because ApplyMaximum uses it to undo the normalisation.
  tapSum_ = 2.0 * side + 1.0;
  const float scale = static_cast<float>(1.0 / tapSum_);
  for (int32_t i = 0; i <= 2 * h; ++i) tap[i] *= scale;
}

void YFFTConvolver::SetTaps(const float* taps, int32_t count) {
  if (count < 1 || (count & 1) == 0 || taps == nullptr) {
    throw YException("Invalid convolution kernel.", kErrorInvalidArgument);
  }
  Grow(taps_, count);
  YSignalKit::Copy(taps_.GetData(), taps, count);
  halfLength_ = count / 2;
  double sum = 0.0;
  for (int32_t i = 0; i < count; ++i) sum += taps[i];
  tapSum_ = sum;
  fftSize_ = 0;
  // NaN never compares equal, so the next SetGaussian always designs.
  width_ = std::nan("");
  flatness_ = std::nan("");
}

int32_t YFFTConvolver::PrepareTransform(int32_t count, bool useTransform) {
  const int64_t wanted = static_cast<int64_t>(count) + 2 * static_cast<int64_t>(halfLength_);
  if (count < 0 || wanted > YRealFFT::kMaxSize) throw YException("Invalid convolution block length.", kErrorInvalidArgument);
  const int32_t length = static_cast<int32_t>(wanted);
  if (!useTransform) {
    Grow(extended_, length);
    return length;
  }
  // 8192 samples with n = 64 need 8320 values and so a transform of 16384. Lengths 0 to 2 stay as
  // they are, since bit_ceil would turn 0 into 1.
  const int32_t size = length < 3 ? length : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(length)));
  Grow(extended_, size);
  if (size != fftSize_) {
    Grow(kernelSpectrum_, size);
    const int32_t tapCount = std::min(2 * halfLength_ + 1, size);
    YSignalKit::Copy(kernelSpectrum_.GetData(), taps_.GetData(), tapCount);
    YSignalKit::Zero(kernelSpectrum_.GetData() + tapCount, size - tapCount);
    fft_.SetSize(size);
    // The sign flip below starts at 3 because odd indices from there hold imaginary parts; index 1
    // is the real Nyquist value.
    float* spectrum = kernelSpectrum_.GetData();
    fft_.Forward(spectrum);
    // Kept conjugated: x * conj(conj(K)) is the product the filter needs, and the conjugate
    // product is a vectorised kernel of every tier where a plain complex product is not.
    for (int32_t i = 3; i < size; i += 2) spectrum[i] = -spectrum[i];
    fftSize_ = size;
  }
  return size;
}

// With count 3 and n = 5, source is (3 - 2) % 3 = 1, so the copy runs in[1], in[2], in[0], in[1]
// and so on. The outer modulo matters when n is a multiple of count: it turns count into 0.
void YFFTConvolver::ShiftOverlap(const float* in, float* extended, int32_t count, int32_t size) const {
  if (count <= 0 || size <= 0) return;
  // Start at index -n taken modulo count; every run then copies up to the end of the period.
  int32_t source = static_cast<int32_t>((static_cast<int64_t>(count) - halfLength_ % count) % count);
  int32_t written = 0;
  while (written < size) {
    const int32_t run = std::min(count - source, size - written);
    YSignalKit::Copy(extended + written, in + source, run);
    written += run;
    source = 0;
  }
}

void YFFTConvolver::ConvolveFFT(float* out, float* extended, int32_t count, int32_t size) {
  fft_.Forward(extended);
  const float* spectrum = kernelSpectrum_.GetData();
  extended[0] *= spectrum[0];  // DC and Nyquist multiply as reals
  if (size >= 2) extended[1] *= spectrum[1];
  YVectorKernelTable::MultiplyConjugate(extended + 2, extended + 2, spectrum + 2, size / 2 - 1);
  fft_.Inverse(extended);
  if (fft_.HasGain()) YSignalKit::MultiplyByConstantInPlace(extended, fft_.GetGain(), fft_.GetSize());
  // The taps start at index 0 of the transform, so wraparound spoils only the first 2n results.
  // Since size is at least count + 2n, the count values from index 2n on are complete.
  YSignalKit::Copy(out, extended + 2 * halfLength_, count);
}

// Taps are applied in forward order, without the reversal of a convolution, so this matches the
// transform path only because the kernel is symmetric. The first tap assigns, so out needs no
// clearing.
void YFFTConvolver::ConvolveDirect(float* out, const float* extended, int32_t count) const {
  const float* tap = taps_.GetData();
  YSignalKit::MultiplyByConstant(out, extended, tap[0], count);
  for (int32_t j = 1; j <= 2 * halfLength_; ++j) YVectorKernelTable::AddScaledArray(out, extended + j, count, tap[j]);
}

void YFFTConvolver::Process(float* out, const float* in, int32_t count, bool allowFFT) {
  if (count <= 0) return;
  if (halfLength_ <= 1) {
    if (out != in) YSignalKit::Move(out, in, count);
    return;
  }
  const bool useFFT = allowFFT && halfLength_ >= kMinTransformHalfLength;
  const int32_t size = PrepareTransform(count, useFFT);
  ShiftOverlap(in, extended_.GetData(), count, size);
  if (useFFT) {
    ConvolveFFT(out, extended_.GetData(), count, size);
  } else {
    ConvolveDirect(out, extended_.GetData(), count);
  }
}

// With n = 2, in = {5, 6, 7} and size 8 the result is 5 5 5 6 7 7 7 7.
void YFFTConvolver::PadWithEnds(const float* in, float* padded, int32_t count, int32_t size) const {
  if (count <= 0 || size <= 0) return;
  const int32_t h = std::min(halfLength_, size);
  YSignalKit::Set(padded, in[0], h);
  const int32_t body = std::min(count, size - h);
  YSignalKit::Copy(padded + h, in, body);
  YSignalKit::Set(padded + h + body, in[count - 1], size - h - body);
}

void YFFTConvolver::Convolve(const float* in, float* out, int32_t count, bool allowTransform) {
  if (count <= 0) return;
  if (halfLength_ <= 1) {
    if (out != in) YSignalKit::Move(out, in, count);
    return;
  }
  const bool useTransform = allowTransform && halfLength_ >= kMinTransformHalfLength;
  const int32_t size = PrepareTransform(count, useTransform);
  PadWithEnds(in, extended_.GetData(), count, size);
  if (useTransform) {
    ConvolveFFT(out, extended_.GetData(), count, size);
  } else {
    ConvolveDirect(out, extended_.GetData(), count);
  }
}

void YFFTConvolver::ApplyMaximum(const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  if (halfLength_ <= 1) {
    if (out != in) YSignalKit::Move(out, in, count);
    return;
  }
  const int32_t size = PrepareTransform(count, false);
  const float* r = extended_.GetData();
  PadWithEnds(in, extended_.GetData(), count, size);
  const float* tap = taps_.GetData();
  // Starting from the first tap's products rather than from 0 keeps the maximum right for negative
  // values.
  YSignalKit::MultiplyByConstant(out, r, tap[0], count);
  for (int32_t i = 1; i <= 2 * halfLength_; ++i) {
    const float t = tap[i];
    const float* shifted = r + i;
    for (int32_t j = 0; j < count; ++j) out[j] = std::max(out[j], shifted[j] * t);
  }
  YSignalKit::MultiplyByConstantInPlace(out, static_cast<float>(tapSum_), count);
}

void ReleaseSpectrumBuffers(YFFTConvolver& convolver) noexcept {
  for (YAlignedArray<float>* array : {&convolver.taps_, &convolver.extended_, &convolver.kernelSpectrum_}) {
    array->SetLength(0);
    array->Resize(0);
  }
  convolver.fft_.SetSize(0);  // the empty state holds no tables
  // Without this, the next transform block of the old size would take the released spectrum as
  // current.
  convolver.fftSize_ = 0;
  convolver.halfLength_ = 0;
  convolver.width_ = std::nan("");
  convolver.flatness_ = std::nan("");
}
