#include "dsp/dynamics/YLoudnessMatcher.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// The RLB high pass of BS.1770 as designed has a passband gain slightly below 1; this restores the
// reference filter's level.
constexpr double kHighPassLevel = 1.0049859725991726;

// Two scratch arrays of n floats: on the stack up to the largest stack block, else from the pool.
class YMatcherScratch {
 public:
  explicit YMatcherScratch(int32_t n) noexcept {
    if (n > YLoudnessMatcher::kLargestStackBlock) {
      const int32_t bytes = n * static_cast<int32_t>(sizeof(float));
      // The pool throws only when it has to create a block and memory is out; the audio thread
      // cannot report that, so the block goes unmeasured (see Ready).
      try {
        blockA_ = AllocateTempBuffer(bytes);
        blockB_ = AllocateTempBuffer(bytes);
      } catch (...) {
        return;
      }
      a_ = blockA_->As<float>();
      b_ = blockB_->As<float>();
    } else {
      a_ = stackA_;
      b_ = stackB_;
    }
  }
  ~YMatcherScratch() {
    ReleaseTempBuffer(&blockB_);
    ReleaseTempBuffer(&blockA_);
  }
  YMatcherScratch(const YMatcherScratch&) = delete;
  YMatcherScratch& operator=(const YMatcherScratch&) = delete;

  bool Ready() const noexcept { return b_ != nullptr; }
  float* A() const noexcept { return a_; }
  float* B() const noexcept { return b_; }

 private:
  YTempBuffer* blockA_ = nullptr;
  YTempBuffer* blockB_ = nullptr;
  float* a_ = nullptr;
  float* b_ = nullptr;
  alignas(32) float stackA_[YLoudnessMatcher::kLargestStackBlock];
  alignas(32) float stackB_[YLoudnessMatcher::kLargestStackBlock];
};

}  // namespace

YLoudnessMatcher::YLoudnessMatcher() = default;

int32_t YLoudnessMatcher::Setup(int32_t channelCount, double sampleRate) {
  if (channelCount < 0) throw YException("Invalid channel count.", kErrorInvalidArgument);
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) throw YException("Invalid sample rate.", kErrorInvalidArgument);
  const bool weighting = kWeighting_ == YKWeighting::On;
  const bool delayed = delay_ > 0;
  // What may allocate comes first: a failure there leaves the gain, the hold and the switches that
  // the blocks read as they were.
  inputAverage_.SetLength(window_ * sampleRate);
  outputAverage_.SetLength(window_ * sampleRate);
  if (weighting) {
    inputHistories_.SetCountZeroed(channelCount);
    outputHistories_.SetCountZeroed(channelCount);
  }
  if (delayed) {
    delayLines_.Resize(channelCount);
    for (int32_t c = 0; c < channelCount; ++c) delayLines_[c].SetLength(delay_);
  }

  sampleRate_ = sampleRate;
  channelCount_ = channelCount;
  // Clear also puts the inverse length back to 1 / length, which AnalyzeNoInput replaced and an
  // unchanged length would otherwise keep.
  inputAverage_.Clear();
  outputAverage_.Clear();
  if (weighting) {
    sections_[0].Design(YFilterType::HighShelf, 4.0, 1501.5, sampleRate, 0.7072);
    sections_[1].Design(YFilterType::HighPass, 0.0, 38.05, sampleRate, 0.5);
    sections_[1].B0 *= kHighPassLevel;
    sections_[1].B1 *= kHighPassLevel;
    sections_[1].B2 *= kHighPassLevel;
    YFilterSection::PrepareCascade(sections_, kSectionCount);  // not fusable: allocates nothing
  }
  if (delayed) {
    for (int32_t c = 0; c < channelCount; ++c) delayLines_[c].ZeroHistory();
  }
  weightingActive_ = weighting;
  delayActive_ = delayed;
  currentGain_ = 0.0;
  holdCountdown_ = static_cast<int32_t>(kHoldSeconds * sampleRate);
  return holdCountdown_;
}

void YLoudnessMatcher::MeasurePower(const float* const* channels, int32_t n, int32_t channelCount,
                                    YKWeightingHistory* histories, YDelayLineArray* delays, float* scratch,
                                    float* power) noexcept {
  const int32_t measured = std::min(channelCount, channelCount_);
  if (measured <= 0) {
    YSignalKit::Zero(power, n);
    return;
  }
  // Without filters or delay lines, slot 63 squares and averages the channels in one pass. With a delay
  // line on the input, the output takes the per-channel path too even when it has nothing to run
  // through: the two paths round differently (the wide tiers fuse the multiply-adds), and a delayed
  // output must measure exactly as the delayed input.
  if (histories == nullptr && !delayActive_) {
    YVectorKernelTable::SumChannelSquaresScaled(power, channels, measured, n,
                                                static_cast<float>(1.0 / static_cast<double>(measured)));
    return;
  }
  for (int32_t c = 0; c < measured; ++c) {
    const float* x = channels[c];
    if (delays != nullptr) {
      (*delays)[c].Process(x, scratch, n);
      x = scratch;
    }
    if (histories != nullptr) {
      YVectorKernelTable::ProcessFilterCascade(sections_, histories[c].section, kSectionCount, x, scratch, n, 0);
      x = scratch;
    }
    if (c == 0) {
      YSignalKit::Square(power, x, n);
    } else {
      YSignalKit::AddProduct(power, x, x, n);
    }
  }
  YSignalKit::MultiplyByConstantInPlace(power, static_cast<float>(1.0 / static_cast<double>(measured)), n);
}

void YLoudnessMatcher::AnalyzeInput(const float* const* inputs, int32_t n, int32_t channelCount) noexcept {
  if (n <= 0) return;
  const YMatcherScratch scratch(n);
  if (!scratch.Ready()) return;
  MeasurePower(inputs, n, channelCount, weightingActive_ ? inputHistories_.Items() : nullptr,
               delayActive_ ? &delayLines_ : nullptr, scratch.A(), scratch.B());
  inputAverage_.Push(scratch.B(), n);
}

void YLoudnessMatcher::AnalyzeNoInput() noexcept { inputAverage_.HoldConstantMean(kNoInputPower); }

void YLoudnessMatcher::ProcessOutput(float* const* outputs, int32_t n, int32_t channelCount) noexcept {
  if (n <= 0) return;
  {
    const YMatcherScratch scratch(n);
    if (scratch.Ready()) {
      MeasurePower(outputs, n, channelCount, weightingActive_ ? outputHistories_.Items() : nullptr, nullptr,
                   scratch.A(), scratch.B());
      outputAverage_.Push(scratch.B(), n);
    }
  }

  // A NaN mean (a NaN sample in the window) counts as silence rather than poisoning the gain.
  double in = inputAverage_.GetMean();
  double out = outputAverage_.GetMean();
  if (!(in > 0.0)) in = 0.0;
  if (!(out > 0.0)) out = 0.0;
  double target = out < kSilentPower ? 1.0 : std::sqrt(in / out);
  target = std::max(std::min(target, kMaximumGain), kMinimumGain);
  if (holdCountdown_ > 0) {
    target = std::min(target, 1.0);
    holdCountdown_ -= n;
  }

  const float step = static_cast<float>((target - currentGain_) / static_cast<double>(n));
  const float start = static_cast<float>(currentGain_);
  for (int32_t c = 0; c < channelCount; ++c) {
    if (std::fabs(step) >= 1e-10f) {
      YVectorKernelTable::ApplyLinearRamp(outputs[c], outputs[c], n, start, step);
    } else if (std::fabs(start - 1.0f) >= 1e-10f) {
      YSignalKit::MultiplyByConstantInPlace(outputs[c], start, n);
    }
  }
  currentGain_ = target;
}
