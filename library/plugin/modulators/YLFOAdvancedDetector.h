// YLFOAdvancedDetector: a modulator's detector, made only when its mode analyses audio (the set-up,
// the processing or the store creates it; the modulator owns it). It is the side-chain filter of
// the modulator's band-pass (the filter's low- and high-pass corners are the band's edges), with a
// per-channel filter state for each of the owner's channels, the level follower and its settings,
// the delay of the follower's output, the transient detector and the work buffer that holds the
// level signal of the last block.
//
//   auto detector = std::make_unique<YLFOAdvancedDetector>(plugin);  // prepared for its channels
//   detector->Prepare(plugin);       // after the owner's rate or channel count changed
//
// Members are built in declaration order and destroyed in reverse, so a member that throws while
// being built releases the ones before it, the side-chain filter base last. Set-up runs under the
// owner's set-up; the audio thread only reads the designs and writes the states and the buffer.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/filters/YDelayLine.h"
#include "dsp/dynamics/YLevelFollowerState.h"
#include "model/dynamics/YDetectorSettings.h"
#include "model/dynamics/YLevelFollower.h"
#include "model/equalizer/YSideChainFilter.h"
#include "plugin/core/YAudioPlugin.h"
#include "dsp/dynamics/YTransientDetector.h"

class YLFOAdvancedDetector : public YSideChainFilter {
 public:
  // Without an owner: the filter's own defaults, the detector settings' defaults, no channels.
  YLFOAdvancedDetector();
  // The filter initialised with the owner's link (its side-chain equalizer bands), then Prepare for
  // the owner's channel count and rate.
  explicit YLFOAdvancedDetector(YAudioPlugin& owner);
  ~YLFOAdvancedDetector() override;

  // What a modulator's CreateParameters resets: the detector settings and the filter's settings to
  // their defaults.
  void SetDefaults() noexcept;

  // For the owner's channel count n and rate: the follower's state is reset, the filter designed
  // for the rate, FollowerStates resized to n records (each channel's filter memories cleared) and
  // the transient detector prepared. Throws std::bad_alloc (a state or a window that cannot grow).
  void Prepare(const YAudioPlugin& owner);
  // FollowerStates resized to n records (capacity n up to 2, else the next power of two), every
  // channel's filter memories cleared.
  void ResizeChannels(int32_t n);
  // Stores the band (high-pass corner, low-pass corner, Q of both) and redesigns the two filters for
  // the rate when a value moved by 1e-10 or more (or the band-pass was off); true when it redesigned.
  bool SetBandPass(double minimum, double maximum, double q, double sampleRate);
  // The work buffer holds at least count samples: grown to the next power of two, never shrunk.
  float* GrowBuffer(int32_t count);

  // ---- members, in construction order ----
  YLevelFollowerStateArray FollowerStates;  // one per owner channel; their SideChain is the filter state
  double Reserved = 0.0;
  YLevelFollower Follower;
  YDetectorSettings Detector;
  YLevelFollowerState ChannelState;
  YAlignedArray<float> Buffer;
  YTransientDetector Transient;
  YDelayLine Delay;
  int32_t DesignCount = 0;  // band-pass redesigns since construction
};
