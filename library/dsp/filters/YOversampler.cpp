#include "dsp/filters/YOversampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "core/system/YException.h"
#include "dsp/filters/YButterworth.h"
#include "dsp/spectral/YSignalWindow.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

// The normal-quality tail: ample for the slowest section (Q 6.37) to ring down at any factor.
constexpr int32_t kNormalTailLength = 1024;

// The FIR length for an oversampled rate: the power of two nearest to c = rate / 187.5 (a tie takes
// the smaller), c itself below 3.
int32_t HighQualityLength(double oversampledRate) {
  const double rounded = std::nearbyint(YOversampler::kHighLengthPerHz * oversampledRate);
  // Beyond 2^30 no FFT of twice the length exists; the design then fails for want of memory.
  if (!(rounded <= static_cast<double>(int32_t{1} << 30))) throw std::bad_alloc();
  const int32_t c = static_cast<int32_t>(rounded);
  const int32_t p = c < 3 ? c : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(c)));
  return std::abs(p - c) < std::abs(p / 2 - c) ? p : p / 2;
}

}  // namespace

YOversampler::YOversampler() {
  linearPhase_.GetWindow().SetKaiserAttenuation(kKaiserAttenuation);
  // Members clean up after themselves (FreeStages through Stages, FreeBuffers through the arrays and
  // the engine), so a failing design here leaves nothing behind.
  Design();
}

void YOversampler::FreeStages(YFilterSection* sections) noexcept {
  for (int32_t k = kSectionCount - 1; k >= 0; --k) sections[k].FreePair();
}

bool YOversampler::SetParameters(double sampleRate, int32_t factor, YOversamplingQuality quality) {
  if (!std::isfinite(sampleRate) || sampleRate < 0.0) {
    throw YException("Invalid oversampling sample rate.", kErrorInvalidArgument);
  }
  if (factor < 1) throw YException("Invalid oversampling factor.", kErrorInvalidArgument);
  const uint8_t flags = quality == YOversamplingQuality::High ? HighQualityOversampling : uint8_t{0};
  if (std::fabs(sampleRate - sampleRate_) < 1e-10 && factor == factor_ && flags == (flags_ & HighQualityOversampling)) {
    return false;
  }
  sampleRate_ = sampleRate;
  factor_ = factor;
  flags_ = static_cast<uint8_t>((flags_ & ~HighQualityOversampling) | flags);
  try {
    Design();
  } catch (...) {
    // A half-made design must never filter: fall back to no oversampling, which needs no filter.
    factor_ = 1;
    throw;
  }
  return true;
}

void YOversampler::Design() {
  if (factor_ < 2) return;
  const double oversampledRate = static_cast<double>(factor_) * sampleRate_;
  if (IsHighQuality()) {
    const int32_t length = HighQualityLength(oversampledRate);
    linearPhase_.DesignLowPass(static_cast<float>(kHighCutoffRatio * sampleRate_), static_cast<float>(oversampledRate),
                               length, -1.0, true);
    linearPhase_.PrepareSpectrum();
  } else {
    // At rate 0 (not known yet) the sections would divide by zero; they stay as they were and
    // IsFiltering keeps them out of use.
    if (sampleRate_ <= 0.0) return;
    // The 20th-order Butterworth low pass, lowest-damped section first.
    static_assert(kSectionCount <= kButterworthMaxSections);
    const double* q = RoundedButterworthQ(kSectionCount);
    for (int32_t k = 0; k < kSectionCount; ++k) {
      sections_.sections[k].Design(YFilterType::LowPass, 0.0, sampleRate_ * kNormalCutoffRatio, oversampledRate,
                                   q[k]);
    }
    sectionCount_ = kSectionCount;
    sections_.sections[0].Fusable = 1;
    YFilterSection::PrepareCascade(sections_.sections, kSectionCount);
  }
}

bool YOversampler::IsFiltering() const noexcept {
  if (factor_ < 2) return false;
  return IsHighQuality() ? linearPhase_.IsActive() : sampleRate_ > 0.0;
}

void YOversampler::ResetChannel(ChannelState& channel) const {
  if (factor_ < 2) return;
  if (IsHighQuality()) {
    channel.upLinearPhase.Reset(linearPhase_);
    channel.downLinearPhase.Reset(linearPhase_);
  } else {
    std::fill(std::begin(channel.upHistory), std::end(channel.upHistory), YFilterState{});
    std::fill(std::begin(channel.downHistory), std::end(channel.downHistory), YFilterState{});
  }
}

void YOversampler::ReserveChannel(ChannelState& channel, int32_t n) const {
  if (factor_ < 2 || n <= 0) return;
  const int32_t t = OversampledLength(n);
  if (!IsHighQuality()) return;
  channel.upLinearPhase.Reserve(linearPhase_, t);
  channel.downLinearPhase.Reserve(linearPhase_, t);
}

int32_t YOversampler::GetLatency() const noexcept {
  if (factor_ < 2 || !IsHighQuality() || !linearPhase_.IsActive()) return 0;
  // Two passes of F / 2 + (N - 1) / 2 each; N is odd and F even, so the sum is N + F - 1.
  const int64_t delay = (static_cast<int64_t>(linearPhase_.GetTapCount()) + linearPhase_.GetFFTSize()) & ~int64_t{1};
  return static_cast<int32_t>(delay / factor_);
}

int32_t YOversampler::GetTailLength() const noexcept {
  if (factor_ < 2) return 0;
  return IsHighQuality() ? linearPhase_.GetTapCount() / factor_ : kNormalTailLength;
}

int32_t YOversampler::OversampledLength(int32_t n) const {
  if (n < 0) throw YException("Invalid block length.", kErrorInvalidArgument);
  const int64_t t = static_cast<int64_t>(n) * factor_;
  if (t > (int64_t{1} << 30)) throw YException("Block too long for the oversampling factor.", kErrorInvalidArgument);
  return static_cast<int32_t>(t);
}

void YOversampler::Upsample(ChannelState& channel, const float* input, int32_t n) {
  const int32_t t = OversampledLength(n);
  // Both buffers hold exactly t samples, with a capacity of t rounded up to a power of two.
  FitArrayLength(channel.upsampled, t);
  FitArrayLength(channel.output, t);
  float* const up = channel.upsampled.GetData();
  std::fill(up, up + t, 0.0f);
  if (input != nullptr && t > 0) {
    const int32_t f = factor_;
    const float gain = static_cast<float>(f);  // restores the level the f - 1 zeros take away
    for (int32_t i = 0; i < n; ++i) up[static_cast<int64_t>(i) * f] = input[i] * gain;
    if (IsFiltering()) {
      if (IsHighQuality()) {
        linearPhase_.Process(channel.upLinearPhase, up, up, t);
      } else {
        YVectorKernelTable::ProcessFilterCascade(sections_.sections, channel.upHistory, kSectionCount, up, up, t, 1);
      }
    }
  }
  std::fill(channel.output.GetData(), channel.output.GetData() + t, 0.0f);
}

void YOversampler::PrepareOutput(ChannelState& channel, int32_t n) {
  const int32_t t = OversampledLength(n);
  FitArrayLength(channel.output, t);
  std::fill(channel.output.GetData(), channel.output.GetData() + t, 0.0f);
}

void YOversampler::Downsample(ChannelState& channel, float* output, int32_t n, YDownsampleMode mode) {
  const int32_t t = OversampledLength(n);
  if (channel.output.GetLength() < t) {
    throw YException("The oversampled output holds fewer samples than the block.", kErrorInvalidArgument);
  }
  if (t == 0) return;
  if (output == nullptr) throw YException("No output for the down-sampled block.", kErrorInvalidArgument);
  float* const buffer = channel.output.GetData();
  if (IsFiltering()) {
    if (IsHighQuality()) {
      linearPhase_.Process(channel.downLinearPhase, buffer, buffer, t);
    } else {
      YVectorKernelTable::ProcessFilterCascade(sections_.sections, channel.downHistory, kSectionCount, buffer, buffer,
                                               t, 1);
    }
  }
  if (mode == YDownsampleMode::Add) {
    YVectorKernelTable::AccumulateStrided(output, buffer, n, factor_);
  } else {
    YVectorKernelTable::GatherStrided(output, buffer, n, factor_);
  }
}
