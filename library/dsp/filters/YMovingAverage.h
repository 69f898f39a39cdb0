// YMovingAverage: the running mean of the last n samples of a float stream, kept as a ring of the
// last n values and a running double sum. Owners feed it squared samples to measure mean power (RMS
// windows of the level followers, the loudness matcher), so the means it writes are clamped at 0.
//
//   YMovingAverage power;                  // length 1
//   power.SetLength(0.4 * sampleRate);     // clears the history
//   power.Push(squares, count);            // per block
//   const double mean = power.GetMean();   // sum x inverse length
//
// The ring is a YAlignedArray: lengths up to 8 live inline with capacity equal to the length, longer
// ones in a heap block whose capacity is the next power of two, so a window that moves by a little
// does not reallocate. Only Reserve, SetLength, SetLengthResampled and Release touch the storage;
// Push, Process and Clear never allocate and may run on the audio thread. After Reserve, lengths up to
// the reserved one keep the storage as it is, so an owner whose window changes on the audio thread
// reserves its largest window beforehand. One thread at a time; nothing locks.
//
// The sum is carried from sample to sample (Process, for windows of 64 and more, adds the changes in
// groups of four counted from the stream's start, so its chain of additions is not one per sample
// and a mean does not depend on where the caller's blocks end); a Push of at least one whole window
// recomputes it from the ring, which is the only place where accumulated rounding is dropped.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "dsp/memory/YAlignedArray.h"

// Whether SetLengthResampled keeps values below 0 (Keep) or clears them to 0 (Clear).
enum class YNegativeValues : uint8_t { Clear, Keep };

class YMovingAverage {
 public:
  // Length 1, empty history.
  YMovingAverage();

  // Makes room for windows up to length samples (truncated, as SetLength does): from here on
  // SetLength and SetLengthResampled to such lengths neither allocate nor free. Never shrinks the
  // storage; the length, history and sum are kept. Throws std::bad_alloc as SetLength does.
  void Reserve(double length);

  // Drops the storage and the reservation: length 0, position and sum 0. While the length is 0, Push does nothing and
  // Process writes zeros; SetLength makes the average usable again. The inverse length is kept.
  void Release() noexcept;
  // Forgets the history: every value, the position and the sum become 0 and the inverse length is
  // 1 / length again (undoing HoldConstantMean). The length does not change.
  void Clear() noexcept;
  // The window in samples, truncated; below 2 (NaN and values beyond the 32-bit range included) it
  // is 1. An unchanged length returns at once with the history, position and sum kept; a new one
  // clears them. Throws std::bad_alloc for a length whose storage cannot be had (above 2^30), with
  // the average unchanged.
  void SetLength(double length);
  // As SetLength, but the history is kept, stretched or squeezed in time over the new length (oldest
  // first); values below 0 are cleared unless negatives says Keep. The sum is recomputed.
  void SetLengthResampled(double length, YNegativeValues negatives);

  // Takes count samples into the window (nothing for a count of 0 or less).
  void Push(const float* src, int32_t count) noexcept;
  // Takes count samples into the window and writes, for each, the mean of the last length samples
  // up to and including it, clamped at 0. dst may be src.
  void Process(const float* src, float* dst, int32_t count) noexcept;

  // Process without the output array: the means go to sink in order, with the bits Process would
  // write, and the window ends as Process leaves it. sink(means, lanes) takes a group of four means
  // in the lanes of a register (lanes a std::integral_constant of 4) or one in the low lane (lanes
  // of 1). A caller whose next stage runs a recurrence over the means fuses it here, so that the
  // window's work runs beside that recurrence instead of in passes of its own. src is read ahead of
  // the means handed out, never behind, so sink may write src[i] when it receives the mean of i.
  template <typename Sink>
  void ProcessEach(const float* src, int32_t count, Sink&& sink) noexcept;

  // Makes GetMean read mean until the next Clear or SetLength: the sum becomes mean and the
  // inverse length 1. The ring is not touched; Push still moves the sum by each sample's change.
  void HoldConstantMean(double mean) noexcept;

  double GetMean() const noexcept { return sum_ * inverseLength_; }
  double GetSum() const noexcept { return sum_; }
  double GetInverseLength() const noexcept { return inverseLength_; }
  int32_t GetLength() const noexcept { return ring_.GetLength(); }
  int32_t GetCapacity() const noexcept { return ring_.GetCapacity(); }
  // Index of the ring slot holding the oldest value (the next one replaced).
  int32_t GetPosition() const noexcept { return position_; }
  // The ring in slot order; GetPosition() is the oldest.
  const float* GetRing() const noexcept { return ring_.GetData(); }
  bool UsesInlineStorage() const noexcept { return ring_.UsesInlineStorage(); }

 private:
  // The ring's length becomes n, new values 0, within the reserved storage when n fits in it.
  void FitRing(int32_t n);

  // Windows this long and longer take the grouped sum in chunks of this many samples.
  static constexpr int32_t kChunk = 64;

  int32_t position_ = 0;
  int32_t reserved_ = 0;
  double sum_ = 0.0;
  double inverseLength_ = 1.0;
  YAlignedArray<float> ring_;
  // Process's groups of four are counted from the stream's start, not from each block's: a block
  // that ends inside one leaves the sum before it, its partial sum and how many of its samples are
  // in, and the next block goes on with that group (while sum_ is still the one Process left).
  double groupBase_ = 0.0;
  double groupPartial_ = 0.0;
  int32_t groupFill_ = 0;
};

template <typename Sink>
[[gnu::always_inline]] inline void YMovingAverage::ProcessEach(const float* src, int32_t count, Sink&& sink) noexcept {
  // Process's own operations in its own order and groups (see there): the stretches, the open group
  // a stretch begins inside of, the groups of four and the trailing part, with each mean scaled and
  // clamped as Process's last pass does it (max(0, m) keeps a NaN and a -0, as m < 0 ? 0 : m does).
  // Only the array of sums is gone. Where a mean is NaN, which NaN (its sign) may differ: an addition
  // of two NaNs gives its first operand's, and the compiler orders the operands of an addition as it
  // likes in either form; nothing reads a NaN's sign or payload.
  using One = std::integral_constant<int32_t, 1>;
  using Four = std::integral_constant<int32_t, 4>;
  if (count <= 0) return;
  const int32_t length = ring_.GetLength();
  if (length == 0) {
    for (int32_t i = 0; i < count; ++i) sink(_mm_setzero_ps(), One());
    return;
  }
  const __m128 scale = _mm_set1_ps(static_cast<float>(inverseLength_));
  const __m128 zero = _mm_setzero_ps();
  float* __restrict own = ring_.GetData();
  int32_t p = position_;
  double sum = sum_;
  const auto one = [&](double s) {
    sink(_mm_max_ss(zero, _mm_mul_ss(_mm_cvtsd_ss(zero, _mm_set_sd(s)), scale)), One());
  };
  if (length < kChunk) {
    for (int32_t i = 0; i < count; ++i) {
      const float v = src[i];
      sum = static_cast<double>(v) + (sum - static_cast<double>(own[p]));
      own[p] = v;
      if (++p == length) p = 0;
      one(sum);
    }
    sum_ = sum;
    groupFill_ = 0;
    position_ = p;
    return;
  }
  double base = sum;
  double partial = 0.0;
  int32_t fill = 0;
  if (groupFill_ > 0 && groupFill_ < 4 && sum == groupBase_ + groupPartial_) {
    base = groupBase_;
    partial = groupPartial_;
    fill = groupFill_;
  }
  const auto change = [&](float* slot, const float* in, int32_t k) {
    const float v = in[k];
    const double d = static_cast<double>(v) - static_cast<double>(slot[k]);
    slot[k] = v;
    return d;
  };
  for (int32_t i = 0; i < count;) {
    const int32_t stretch = std::min(count - i, std::min(length - p, kChunk));
    float* __restrict slot = own + p;
    const float* in = src + i;
    int32_t k = 0;
    for (; k < stretch && fill != 0; ++k) {
      partial += change(slot, in, k);
      one(base + partial);
      if (++fill == 4) {
        base += partial;
        fill = 0;
      }
    }
    for (; k + 4 <= stretch; k += 4) {
      // The four changes two lanes at a time: (d0, d1) and (d2, d3).
      const __m128 v = _mm_loadu_ps(in + k);
      const __m128 old = _mm_loadu_ps(slot + k);
      _mm_storeu_ps(slot + k, v);
      const __m128d d01 = _mm_sub_pd(_mm_cvtps_pd(v), _mm_cvtps_pd(old));
      const __m128d d23 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), _mm_cvtps_pd(_mm_movehl_ps(old, old)));
      const __m128d s1 = _mm_add_sd(d01, _mm_unpackhi_pd(d01, d01));
      const __m128d s2 = _mm_add_sd(s1, d23);
      const __m128d s3 = _mm_add_sd(s2, _mm_unpackhi_pd(d23, d23));
      const __m128d b = _mm_set1_pd(base);
      const __m128d low = _mm_add_pd(_mm_unpacklo_pd(d01, s1), b);
      const __m128d high = _mm_add_pd(_mm_unpacklo_pd(s2, s3), b);
      base += _mm_cvtsd_f64(s3);
      const __m128 means = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
      sink(_mm_max_ps(zero, _mm_mul_ps(means, scale)), Four());
    }
    for (; k < stretch; ++k) {
      const double d = change(slot, in, k);
      partial = fill == 0 ? d : partial + d;
      one(base + partial);
      ++fill;
    }
    i += stretch;
    p += stretch;
    if (p == length) p = 0;
  }
  groupFill_ = fill;
  groupBase_ = base;
  groupPartial_ = partial;
  sum_ = fill > 0 ? base + partial : base;
  position_ = p;
}
