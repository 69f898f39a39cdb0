/*
 * Prepares a modulator's level detector, redesigns its band-pass and lends out its work buffer.
 * Preparation takes rate and channel count from the owner; after that, SetBandPass redesigns the
 * two filters only on a change, and GrowBuffer returns storage that stays in place until a larger
 * block is asked for.
 */
#include "plugin/modulators/YLFOAdvancedDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

namespace {

constexpr double kBandPassTolerance = 1e-10;

}  // namespace

YLFOAdvancedDetector::YLFOAdvancedDetector() { Detector.SetDefaults(); }

YLFOAdvancedDetector::YLFOAdvancedDetector(YAudioPlugin& owner) : YSideChainFilter(&owner) {
  Detector.SetDefaults();
  Prepare(owner);
}

YLFOAdvancedDetector::~YLFOAdvancedDetector() = default;

void YLFOAdvancedDetector::SetDefaults() noexcept {
  Detector.SetDefaults();
  YSideChainFilter::SetDefaults();
}

void YLFOAdvancedDetector::Prepare(const YAudioPlugin& owner) {
  const int32_t n = std::max(owner.processedChannels, 0);
  const double sampleRate = owner.GetSampleRate();
  ChannelState.Prepare();
  SetSampleRate(sampleRate);
  ResizeChannels(n);
  Transient.Prepare(sampleRate);
}

void YLFOAdvancedDetector::ResizeChannels(int32_t n) {
  FollowerStates.Resize(n);
  for (int32_t i = 0; i < FollowerStates.Count(); ++i) ClearState(FollowerStates[i].SideChain);
}

bool YLFOAdvancedDetector::SetBandPass(double minimum, double maximum, double q, double sampleRate) {
  bool changed = !EnabledSideChain;
  // The modulator's band is always switched in; its corners at 20 Hz and 20 kHz leave it inactive.
  EnabledSideChain = true;
  const auto take = [&changed](double& stored, double value) {
    // Written as a negated less-than so that a NaN difference also counts as a change.
    if (!(std::fabs(stored - value) < kBandPassTolerance)) {
      stored = value;
      changed = true;
    }
  };
  take(SideChainMinF, minimum);
  take(SideChainMaxF, maximum);
  take(SideChainResonance, q);
  take(SideChainMaxQ, q);
  if (!changed) return false;
  UpdateFilters(sampleRate);
  ++DesignCount;
  return true;
}

float* YLFOAdvancedDetector::GrowBuffer(int32_t count) {
  if (Buffer.GetCapacity() < count) {
    // A block of 480 samples takes a capacity of 512, so later blocks of up to 512 samples need no
    // further growth.
    const int32_t capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
    Buffer.Resize(capacity);
  }
  if (Buffer.GetLength() < count) Buffer.SetLength(count);
  return Buffer.GetData();
}
