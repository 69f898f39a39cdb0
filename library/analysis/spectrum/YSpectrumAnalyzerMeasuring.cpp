// The analyzer's long-term measuring: the accumulation of frame power spectra behind the automatic
// equalization's analyses, and the curve helpers its commands and stored analyses use.
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// Mono reduction runs through a stack block of this many samples: no allocation on the audio thread.
constexpr int32_t kMonoChunk = 256;
// The longest stored curve read back, in floats (far beyond any analysis grid).
constexpr int32_t kLongestStoredCurve = 1 << 16;

// Fills all n elements itself, so a measuring buffer starts at zero whatever the resize leaves in
// it.
template <typename T>
void MeasuringSized(YAlignedArray<T>& array, int32_t n) {
  array.SetLengthAndFit(n);
  std::fill(array.GetData(), array.GetData() + n, T{});
}

}  // namespace

// Empties the measurement but keeps the frame size, window and grid. It takes no lock itself:
// SetupMeasuring and StartMeasuring call it with the analyzer's lock held.
void YSpectrumMeasuringSource::Restart() noexcept {
  // A size of 0 marks a source that is not set up; then only the counters are cleared.
  if (frameSize_ > 0) {
    std::fill(ring_.GetData(), ring_.GetData() + frameSize_, 0.0f);
    std::fill(power_.GetData(), power_.GetData() + frameSize_ / 2, 0.0);
  }
  position_ = 0;
  filled_ = 0;
  sinceFrame_ = 0;
  frames_ = 0;
}

void YSpectrumMeasuringSource::Add(const float* mono, int32_t count) noexcept {
  if (frameSize_ <= 0) return;
  float* ring = ring_.GetData();
  for (int32_t i = 0; i < count; ++i) {
    ring[position_] = mono[i];
    position_ = position_ + 1 == frameSize_ ? 0 : position_ + 1;
    if (filled_ < frameSize_) ++filled_;
    // The first frame waits until the ring is full of real samples, so the zeros from Restart
    // never enter a spectrum. After that one follows every hop_ samples: with size 4096 and hop
    // 1024, at samples 4096, 5120, 6144 and so on.
    if (++sinceFrame_ >= hop_ && filled_ == frameSize_) CompleteFrame();
  }
}

void YSpectrumMeasuringSource::CompleteFrame() noexcept {
  sinceFrame_ = 0;
  const float* ring = ring_.GetData();
  const float* window = window_.GetData();
  float* frame = frame_.GetData();
  // Oldest sample first: the ring's write position is where the oldest one sits.
  const int32_t tail = frameSize_ - position_;
  // The ring is unrolled in two runs, so that the window follows time and not the ring's index.
  // With size 8 and position_ 3, ring 3 to 7 go to frame 0 to 4 and ring 0 to 2 to frame 5 to 7.
  for (int32_t i = 0; i < tail; ++i) frame[i] = ring[position_ + i] * window[i];
  for (int32_t i = 0; i < position_; ++i) frame[tail + i] = ring[i] * window[tail + i];
  fft_.Forward(frame);
  double* power = power_.GetData();
  // Perm packing: element 0 the DC value, 1 the Nyquist value (dropped), then the pairs.
  power[0] += static_cast<double>(frame[0]) * frame[0];
  for (int32_t k = 1; k < frameSize_ / 2; ++k) {
    const double re = frame[2 * k];
    const double im = frame[2 * k + 1];
    power[k] += re * re + im * im;
  }
  ++frames_;
}

void YSpectrumAnalyzer::SetupMeasuring(YSpectrumMeasuringSource& source, double rate) {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  // The negated compare also refuses a NaN rate. With frameSize_ at 0, Add ignores its samples and
  // FinishMeasuring gives zeros until a setup with a usable rate.
  if (!(rate > 0.0) || !std::isfinite(rate)) {
    source.frameSize_ = 0;
    source.rate_ = 0.0;
    source.Restart();
    return;
  }
  // The clamp keeps the size between 64 and 65536, whatever power a loaded setting holds.
  const int32_t size = 1 << std::clamp<int32_t>(settings.fftSizePower, 6, 16);
  source.fft_.SetSize(size);
  source.window_.Update(size, std::clamp(settings.windowType, 0, kWindowTypeCount - 1), false);
  source.grid_.Setup(size, kCurvePoints, rate, 20.0, 20000.0);
  MeasuringSized(source.ring_, size);
  MeasuringSized(source.frame_, size);
  MeasuringSized(source.power_, size / 2);
  source.frameSize_ = size;
  source.hop_ = std::max(1, size >> std::clamp<int32_t>(settings.overlapPower, 0, 4));
  source.rate_ = rate;
  source.Restart();
}

// Starts a new measurement at the sizes of the last SetupMeasuring; FFT settings changed since
// then count only after another setup.
void YSpectrumAnalyzer::StartMeasuring(YSpectrumMeasuringSource& source) {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  source.Restart();
}

// Reads the result without clearing the sums, so a measurement can be read and then go on. The
// destination needs room for kCurvePoints values and is all zero when no frame was completed.
void YSpectrumAnalyzer::FinishMeasuring(YSpectrumMeasuringSource& source, float* destination) {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  std::fill(destination, destination + kCurvePoints, 0.0f);
  if (source.frameSize_ <= 0 || source.frames_ == 0) return;
  const int32_t bins = source.frameSize_ / 2;
  // A sine of amplitude a peaks at a x (window sum) / 2 in its bin.
  const double sum = source.window_.GetSum();
  const double scale = sum > 0.0 ? 2.0 / sum : 0.0;
  std::vector<float> amplitude(static_cast<size_t>(bins));
  for (int32_t k = 0; k < bins; ++k) {
    // Powers are averaged before the root, which gives the RMS of each bin over the frames. With a
    // window sum of 2048, a sine of amplitude 0.5 peaks at 512, and 512 x 2 / 2048 gives 0.5 back.
    amplitude[k] = static_cast<float>(std::sqrt(source.power_[k] / source.frames_) * scale);
  }
  source.grid_.MapBins(amplitude.data(), destination, 0, 0);
}

void YSpectrumAnalyzer::AccumulateBlock(const float* const* channels, int32_t count, int32_t channelCount,
                                        YSpectrumMeasuringSource& source, bool force) {
  // Freezing stops the measurement even when force is set; force only passes over the IsActive
  // test below.
  if (settings.freeze || count <= 0 || channelCount <= 0) return;
  if (!force && !IsActive()) return;
  // The audio thread must not wait, so a block that finds the lock taken is dropped.
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(lock_);
  if (!hold) return;
  const int32_t mode = settings.channelMode;
  // Mode 1 measures the second channel, mode 2 the mean of all channels, and other modes the
  // first. With a single channel each mode measures that one.
  if (mode == 1 && channelCount > 1) {
    source.Add(channels[1], count);
    return;
  }
  if (mode != 2 || channelCount < 2) {
    source.Add(channels[0], count);
    return;
  }
  float mono[kMonoChunk];
  const float share = channelCount == 2 ? 0.5f : 1.0f / static_cast<float>(channelCount);
  // A block of 600 samples passes as 256, 256 and 88. Add keeps its ring position between calls,
  // so the cuts do not show in the frames.
  for (int32_t done = 0; done < count; done += kMonoChunk) {
    const int32_t n = std::min(kMonoChunk, count - done);
    if (channelCount == 2) {
      for (int32_t i = 0; i < n; ++i) mono[i] = 0.5f * (channels[0][done + i] + channels[1][done + i]);
    } else {
      YSignalKit::Copy(mono, channels[0] + done, n);
      for (int32_t c = 1; c < channelCount; ++c) {
        for (int32_t i = 0; i < n; ++i) mono[i] += channels[c][done + i];
      }
      YSignalKit::MultiplyByConstantInPlace(mono, share, n);
    }
    source.Add(mono, n);
  }
}

void YSpectrumAnalyzer::PrepareCurve(const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  // The views' update smooths under the same lock: the kernels keep working buffers. The direct
  // sum, not the transform: the command's thread can afford it, and the fit sees no rounding of
  // the transform's.
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  smoother.ApplyAverage(in, out, count, false);
}

void YSpectrumAnalyzer::CurveToDecibels(float* curve) {
  for (int32_t k = 0; k < kCurvePoints; ++k) {
    // The floor keeps the logarithm finite: an amplitude of 0 reads -200 dB.
    curve[k] = static_cast<float>(20.0 * std::log10(std::max(static_cast<double>(curve[k]), 1e-10)));
  }
}

void YSpectrumAnalyzer::StoreComparisonCurve(float* curve, const YStoreContext& context) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    context.item->SetBinaryValue(curve, kCurvePoints * static_cast<int64_t>(sizeof(float)), false);
    return;
  }
  std::vector<float> stored(kLongestStoredCurve);
  const int32_t bytes = context.item->GetBinaryValue(stored.data(), kLongestStoredCurve * 4, false,
                                                     YXMLItem::kBinaryKeepRest);
  const int32_t floats = bytes / 4;
  // Without one whole float stored, the caller's curve stays as it was.
  if (floats < 1) return;
  // A curve stored with another number of points is resampled in place, so it still loads onto
  // this grid.
  if (floats != kCurvePoints) {
    if (floats < kCurvePoints) stored.resize(kCurvePoints);
    ResampleLinear(stored.data(), floats, kCurvePoints);
  }
  std::copy(stored.begin(), stored.begin() + kCurvePoints, curve);
}

void YSpectrumAnalyzer::AdvanceIdle(int32_t count) noexcept {
  if (count <= 0 || settings.freeze || !IsActive()) return;
  if (!settings.enableWhenHidden && views_.empty()) return;
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(lock_);
  if (!hold) return;
  static constexpr float kSilence[kMonoChunk] = {};
  for (int32_t done = 0; done < count; done += kMonoChunk) {
    const int32_t n = std::min(kMonoChunk, count - done);
    // Each chunk goes to every main source before the next one, which keeps them in step.
    for (YAnalyzerSource& source : mainSources_) FeedSource(source, kSilence, n);
  }
}

void YSpectrumAnalyzer::InvalidateViews() {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  // The lock is held for the whole walk, so each Refresh runs with it taken.
  for (YSpectrumAnalyzerView* view : views_) view->Refresh();
}
