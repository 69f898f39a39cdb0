// YOutputLimiter: the last gain stages of the processing road. It owns the two switches the set-ups
// copy for the block ("AGC" runs the plug-in's automatic gain around the sub-blocks, "Limiter" runs
// this limiter after it), and the limiter itself: its one-pole factors derived from the host rate and
// each processed channel's follower state.
//
// Per sample, with the channel's squared peak e and gain follower g: e = max(e * hold, x^2); g
// follows sqrt(e) with attack (rising) or release (falling); the sample is scaled by threshold / g
// once g reaches the threshold.
//
//   limiter.Setup(true, 48000.0, 2);        // the set-up: factors and silent followers
//   if (limiter.IsInUse()) limiter.Apply(outputs, channels, n);
//
// Owned by the plug-in as a plain member at the place of the block's fields it replaces (the
// plug-in's ApplyOutputLimiter forwards and counts the channels). Threads: Apply runs on the audio
// thread (allocates nothing, takes no lock); Setup and the switches change on the set-up's thread
// under the plug-in's ProcessingLock. No lock of its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/memory/YAlignedArray.h"

class YOutputLimiter {
 public:
  static constexpr double kThreshold = 0.9942600727081299;
  struct Channel {
    double envelope;
    double gain;
  };

  bool IsAutomaticGainInUse() const noexcept { return agcInUse_; }
  // Copied from the "AGC" switch by the latency delays' update.
  void SetAutomaticGainInUse(bool inUse) noexcept { agcInUse_ = inUse; }
  bool IsInUse() const noexcept { return limiterInUse_; }

  // Takes the "Limiter" switch; with it on, derives the factors from sampleRate and gives each of
  // channels processed channels a silent follower (the storage fitted to the count). With it off,
  // the rest is left as it was, since no block reads it.
  void Setup(bool inUse, double sampleRate, int32_t channels);

  // Limits the first channels of outputs (at most one per follower; null channels are skipped).
  void Apply(float* const* outputs, int32_t channels, int32_t n) noexcept {
    const int32_t p = std::min(channels, channels_.GetLength());
    if (outputs == nullptr || p <= 0 || n <= 0) return;
    // The squared peak enters at once (its factor 1 and the old value's 0) and decays with hold.
    constexpr double kEnter = 1.0;
    constexpr double kKeep = 0.0;
    const double attack = attack_;
    const double hold = hold_;
    const double release = release_;
    for (int32_t c = 0; c < p; ++c) {
      float* channel = outputs[c];
      if (channel == nullptr) continue;
      Channel& state = channels_[c];
      double e = state.envelope;
      double g = state.gain;
      for (int32_t i = 0; i < n; ++i) {
        const double x = channel[i];
        e = std::max(e * hold, x * x * kEnter + e * kKeep);
        const double r = std::sqrt(e);
        g = r + (g - r) * (r <= g ? release : attack);
        channel[i] = static_cast<float>(x * (g >= kThreshold ? kThreshold / g : 1.0));
      }
      // An infinite sample would poison the follower for good (std::max drops a NaN one); the channel
      // starts again from silence.
      if (!std::isfinite(e) || !std::isfinite(g)) e = g = 0.0;
      state.envelope = e;
      state.gain = g;
    }
  }

  double GetRelease() const noexcept { return release_; }
  double GetAttack() const noexcept { return attack_; }
  double GetHold() const noexcept { return hold_; }
  // The limiter's gain as the set-up leaves it (1); no block reads it.
  double GetGain() const noexcept { return gain_; }
  void SetGain(double gain) noexcept { gain_ = gain; }
  // One follower per processed channel.
  YAlignedArray<Channel>& GetChannels() noexcept { return channels_; }
  const YAlignedArray<Channel>& GetChannels() const noexcept { return channels_; }

 private:
  bool agcInUse_ = false;
  bool limiterInUse_ = false;
  double gain_ = 1.0;
  // One-pole factors that are 10 ms (attack) and 100 ms (hold) at any rate: e^(-1/441) and
  // e^(-1/4410) at 44100 Hz. Beside release, so one block's limiter reads one line of them.
  double attack_ = 0.9977349953069204;
  double hold_ = 0.9997732683378947;
  double release_ = 0.9977349953069204;  // e^(-100 / rate): 10 ms at 44100 Hz
  YAlignedArray<Channel> channels_;
};
