/*
 * Turns a stream of spectrum frames into four kinds of running curve behind one interface.
 * Configure sizes the buffers, Add folds a frame into the running state, and Get reads the curve
 * without changing that state. The averages keep a sum for each bin and divide by their frame
 * count on reading, while the peak curves keep the result itself. During a resize size_ is 0 and
 * is set again only after the allocations, so if one throws, Add and Get handle no values.
 */
#include "analysis/spectrum/YSpectrumCurve.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sizes of 1 and below, negative ones included, give no bins.
int32_t HalfOf(int32_t fftSize) { return fftSize > 1 ? fftSize / 2 : 0; }

void FillWith(YAlignedArray<float>& array, float value) {
  std::fill(array.GetData(), array.GetData() + array.GetLength(), value);
}

// Sized to n values, all `value`; an allocation failure leaves it empty and passes on.
void SizeFilled(YAlignedArray<float>& array, int64_t n, float value) {
  array.SetLengthAndFit(0);
  // The narrowing holds because the largest request, the average's ring, is capped in Configure by
  // kMaxRingValues or is a single frame.
  array.SetLengthAndFit(static_cast<int32_t>(n));
  FillWith(array, value);
}

}  // namespace

// ---- Average -------------------------------------------------------------------------------------

void YSpectrumAverage::Configure(int32_t frames, int32_t fftSize, double framesPerSecond) {
  (void)framesPerSecond;
  const int32_t half = HalfOf(fftSize);
  int32_t ring = std::max(frames, 1);
  // The cap depends on the frame size: 2048 bins allow 4194304 / 2048 = 2048 frames, and 46
  // requested frames stay 46. At least one frame remains however large half is.
  if (half > 0) ring = static_cast<int32_t>(std::min<int64_t>(ring, std::max<int64_t>(1, kMaxRingValues / half)));
  // The capped length is compared, so at 2048 bins requests for 3000 and 5000 frames count as the
  // same set-up and keep the contents.
  if (half == size_ && ring == ringSize_) return;
  size_ = 0;
  ringSize_ = 0;
  SizeFilled(sum_, half, 0.0f);
  SizeFilled(ring_, int64_t{half} * ring, 0.0f);
  size_ = half;
  ringSize_ = ring;
  position_ = 0;
  fill_ = 0;
}

void YSpectrumAverage::Reset() noexcept {
  FillWith(sum_, 0.0f);
  FillWith(ring_, 0.0f);
  position_ = 0;
  fill_ = 0;
}

void YSpectrumAverage::Add(const float* frame) noexcept {
  if (ringSize_ == 0) return;
  float* sum = sum_.GetData();
  float* oldest = ring_.GetData() + static_cast<int64_t>(position_) * size_;
  for (int32_t i = 0; i < size_; ++i) {
    // The oldest frame leaves the sum as the new one enters, so the cost does not grow with the
    // ring's length. Until the ring is full the slot holds zeros and nothing is taken away. The
    // slot must be read here before the next line overwrites it.
    sum[i] = (sum[i] - oldest[i]) + frame[i];
    oldest[i] = frame[i];
  }
  position_ = position_ + 1 == ringSize_ ? 0 : position_ + 1;
  fill_ = std::min(fill_ + 1, ringSize_);
}

void YSpectrumAverage::Get(float* out) const noexcept {
  if (fill_ == 0) {
    std::fill(out, out + size_, kEmptyLevel);
    return;
  }
  // Divides by the frames received, not the ring's length: after 2 frames in a ring of 46 the mean
  // is over 2.
  const float scale = 1.0f / static_cast<float>(fill_);
  const float* sum = sum_.GetData();
  for (int32_t i = 0; i < size_; ++i) out[i] = sum[i] * scale;
}

// ---- Long-term average ---------------------------------------------------------------------------

void YSpectrumLongTermAverage::Configure(int32_t frames, int32_t fftSize, double framesPerSecond) {
  (void)frames;
  (void)framesPerSecond;
  const int32_t half = HalfOf(fftSize);
  if (half == size_ && sum_.GetLength() == half) return;
  size_ = 0;
  SizeFilled(sum_, half, 0.0f);
  size_ = half;
  count_ = 0;
}

void YSpectrumLongTermAverage::Reset() noexcept {
  FillWith(sum_, 0.0f);
  count_ = 0;
}

void YSpectrumLongTermAverage::Add(const float* frame) noexcept {
  if (size_ == 0) return;
  // "The loudest bin reaches the threshold" without a serial maximum: any bin reaching it, four
  // compares a step. A NaN first bin would be the maximum and leaves the frame out; a NaN further on
  // is passed over (the compare is ordered), as the maximum passes over it.
  if (std::isnan(frame[0])) return;
  const __m128 threshold = _mm_set1_ps(kThreshold);
  __m128 loud = _mm_setzero_ps();
  int32_t i = 0;
  for (; i + 4 <= size_; i += 4) loud = _mm_or_ps(loud, _mm_cmpge_ps(_mm_loadu_ps(frame + i), threshold));
  bool any = _mm_movemask_ps(loud) != 0;
  // Takes the bins left over when the size is not a multiple of four.
  for (; i < size_; ++i) any = any || frame[i] >= kThreshold;
  if (!any) return;
  float* sum = sum_.GetData();
  for (int32_t i = 0; i < size_; ++i) sum[i] += frame[i];
  ++count_;
}

void YSpectrumLongTermAverage::Get(float* out) const noexcept {
  if (count_ == 0) {
    std::fill(out, out + size_, kEmptyLevel);
    return;
  }
  const float scale = static_cast<float>(1.0 / static_cast<double>(count_));
  const float* sum = sum_.GetData();
  for (int32_t i = 0; i < size_; ++i) out[i] = sum[i] * scale;
}

// ---- Peak decay ----------------------------------------------------------------------------------

void YSpectrumPeakDecay::Configure(int32_t frames, int32_t fftSize, double framesPerSecond) {
  (void)frames;
  // One ln unit per second, whatever the frame rate.
  decay_ = framesPerSecond > 0.0 ? static_cast<float>(-1.0 / framesPerSecond) : 0.0f;
  const int32_t half = HalfOf(fftSize);
  // The decay is set before this return, so a new frame rate with an unchanged size takes effect
  // and keeps the peaks. At 46.875 frames a second it is about -0.0213 a frame.
  if (half == size_ && peaks_.GetLength() == half) return;
  size_ = 0;
  SizeFilled(peaks_, half, kPeakFloor);
  size_ = half;
}

void YSpectrumPeakDecay::Reset() noexcept { FillWith(peaks_, kPeakFloor); }

void YSpectrumPeakDecay::Add(const float* frame) noexcept {
  float* peaks = peaks_.GetData();
  // A peak of -2 with a decay of -0.0213 becomes -2.0213 when the frame holds -5, and -1 when it
  // holds -1.
  for (int32_t i = 0; i < size_; ++i) peaks[i] = std::max(peaks[i] + decay_, frame[i]);
}

void YSpectrumPeakDecay::Get(float* out) const noexcept {
  std::memcpy(out, peaks_.GetData(), static_cast<size_t>(size_) * sizeof(float));
}

// ---- Peak hold -----------------------------------------------------------------------------------

void YSpectrumPeakHold::Configure(int32_t frames, int32_t fftSize, double framesPerSecond) {
  (void)frames;
  (void)framesPerSecond;
  const int32_t half = HalfOf(fftSize);
  if (half == size_ && peaks_.GetLength() == half) return;
  size_ = 0;
  SizeFilled(peaks_, half, kPeakFloor);
  size_ = half;
}

// Apart from a change of size, this is what brings a held peak down again.
void YSpectrumPeakHold::Reset() noexcept { FillWith(peaks_, kPeakFloor); }

void YSpectrumPeakHold::Add(const float* frame) noexcept {
  float* peaks = peaks_.GetData();
  // The peak stands first on purpose: std::max returns its first argument when the compare fails,
  // so a NaN in the frame leaves the peak as it was.
  for (int32_t i = 0; i < size_; ++i) peaks[i] = std::max(peaks[i], frame[i]);
}

void YSpectrumPeakHold::Get(float* out) const noexcept {
  std::memcpy(out, peaks_.GetData(), static_cast<size_t>(size_) * sizeof(float));
}

// A new object has size 0, so Add and Get do nothing until Configure has run.
std::unique_ptr<YSpectrumCurve> CreateSpectrumCurve(int32_t slot) {
  switch (slot) {
    case 0:
      return std::make_unique<YSpectrumAverage>();
    case 1:
      return std::make_unique<YSpectrumLongTermAverage>();
    case 2:
      return std::make_unique<YSpectrumPeakDecay>();
    case 3:
      return std::make_unique<YSpectrumPeakHold>();
    default:
      return nullptr;
  }
}
