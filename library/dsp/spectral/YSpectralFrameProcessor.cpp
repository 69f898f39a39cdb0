#include "dsp/spectral/YSpectralFrameProcessor.h"

#include <algorithm>
#include <cmath>

#include "dsp/kit/YSignalKit.h"

void YFrameGeometry::Apply() noexcept {
  const int32_t n = frameSize;
  // Clamped in double first: the conversion of an out-of-range value would be undefined.
  double shared = static_cast<double>(n) * overlap;
  if (!(shared > 0.0)) shared = 0.0;  // also NaN
  shared = std::min(shared, static_cast<double>(std::max(n - 1, 0)));
  overlapSamples = static_cast<int32_t>(shared);
  overlapFraction = n > 0 ? static_cast<double>(overlapSamples) / static_cast<double>(n) : 0.0;
  hopRatio = 1.0 - overlap;
}

void YSpectralFrameProcessor::Configure() {
  const int32_t n = geometry_.frameSize;
  fft_.SetSize(n);  // rejects a size that is not a power of two (negative ones too) before anything changes
  fill_ = std::clamp(fill_, 0, std::max(n, 0));
  window_.Update(n, kWindowHann, false);
  geometry_.Apply();
  if (inputFrame_.GetLength() < n) inputFrame_.SetLengthAndFit(n);
  if (workFrame_.GetLength() < n) workFrame_.SetLengthAndFit(n);
}

void YSpectralFrameProcessor::Reset() {
  if (geometry_.frameSize == 0) return;
  fill_ = 0;
  YSignalKit::Zero(inputFrame_.GetData(), inputFrame_.GetLength());
  YSignalKit::Zero(workFrame_.GetData(), workFrame_.GetLength());
}

void YSpectralFrameProcessor::Process(const float* samples, int32_t count) {
  const int32_t n = geometry_.frameSize;
  // Without this check a processor that was never configured would loop forever (a frame of 0
  // samples is never complete), and one whose size changed without Configure would write past its
  // frame arrays.
  if (n < 1 || samples == nullptr || count <= 0) return;
  if (fft_.GetSize() != n || window_.GetLength() != n || inputFrame_.GetLength() < n || workFrame_.GetLength() < n ||
      fill_ > n) {
    return;
  }
  const int32_t keep = geometry_.overlapSamples;
  float* const input = inputFrame_.GetData();
  float* const work = workFrame_.GetData();
  const float* const window = window_.GetData();
  while (count > 0) {
    const int32_t take = std::min(count, n - fill_);
    YSignalKit::Copy(input + fill_, samples, take);
    fill_ += take;
    samples += take;
    count -= take;
    if (fill_ < n) break;
    OnFrame(n, input);
    for (int32_t i = 0; i < n; ++i) work[i] = input[i] * window[i];
    OnWindowedFrame(n, work);
    fft_.Forward(work);
    OnSpectrum(n, work);
    YSignalKit::Move(input, input + (n - keep), keep);
    fill_ = keep;
  }
}

void YSpectralFrameProcessor::OnFrame(int32_t, float*) {}
void YSpectralFrameProcessor::OnWindowedFrame(int32_t, float*) {}
void YSpectralFrameProcessor::OnSpectrum(int32_t, float*) {}
