#include "plugin/core/YOutputLimiter.h"

void YOutputLimiter::Setup(bool inUse, double sampleRate, int32_t channels) {
  limiterInUse_ = inUse;
  if (!limiterInUse_) return;
  gain_ = 1.0;
  release_ = std::fabs(sampleRate * 0.01) < 1e-10 ? 0.0 : std::exp(-100.0 / sampleRate);
  // The follower moves with 10 ms both ways; a rate that is no positive finite number stops it.
  const bool usable = std::isfinite(sampleRate) && sampleRate > 1e-8;
  attack_ = usable ? std::exp(-100.0 / sampleRate) : 0.0;
  hold_ = usable ? std::exp(-10.0 / sampleRate) : 0.0;
  const int32_t count = std::max(channels, 0);
  const int32_t capacity = FittedArrayCapacity(count, 2);
  if (channels_.GetCapacity() != capacity) channels_.Resize(capacity);
  channels_.SetLength(count);
  for (int32_t i = 0; i < count; ++i) channels_[i] = Channel{0.0, 0.0};
}
