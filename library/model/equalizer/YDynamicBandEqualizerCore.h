// YDynamicBandEqualizerCore: the equalizer model of the dynamic-band equalizer, the layer its engine
// is built on. Its bands are of the dynamic-band kind; its update turns every enabled, unmuted band
// into one YFrequencyResponseCache per band copy (the band and its harmonic copies, through
// YDynamicBandEqualizer::SetupBand), each with the level follower of its detector, or prepares the
// one cache of the editor's listen modes. The block processing runs caches 0 .. sectionCount - 1 in
// that order with followers of the same index.
//
//   YDynamicBandEqualizerCore eq;
//   eq.bands.Add(new YEqualizerBand(YBandKind::DynamicBand));
//   eq.bandCount = 1;
//   eq.lock = &plugin.GetPluginLock();
//   eq.SetSampleRate(2, 48000.0);
//   eq.Update();                     // eq.caches[0]: the band's cascade; eq.sectionCount 1
//
// The update keeps caches, followers and section values from one update to the next and trims them
// only at its end, so an update of the same bands allocates nothing once one has run; more copies,
// sections or channels allocate. After an update the caches list holds exactly the copies of that
// update, and the followers end one past the last copy whose type carries gain (their count stays
// when no copy has one).
//
// Threads: Update holds lock (waiting, exclusive) for its whole run; the global lock is taken only
// for the changed post, never around the designs, so instances do not serialise each other (on the
// audio thread the post is a single try, see YEqualizer.h). The block processing takes the same
// lock shared before it reads sectionCount, the caches, the followers and the section values. It
// throws what the designs throw (std::bad_alloc, the design code's YException) with the lock
// released and the caches prepared so far kept.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/threads/YLock.h"
#include "dsp/memory/YAlignedArray.h"
#include "model/base/YAnalyzerSlot.h"
#include "model/dynamics/YGainComputer.h"
#include "model/dynamics/YTransferSettings.h"
#include "model/equalizer/YBandChannelState.h"
#include "model/equalizer/YEqualizer.h"
#include "model/equalizer/YFrequencyResponseCache.h"
#include "model/equalizer/YSectionValueList.h"

// The followers of the band copies, owned, with the pointer-list rules of
// YFrequencyResponseCacheList. A new follower has the neutral transfer (full mix, unit gains, the
// root domain): its output is its detected level.
class YLevelFollowerList {
 public:
  YLevelFollowerList() noexcept = default;
  YLevelFollowerList(const YLevelFollowerList&) = delete;
  YLevelFollowerList& operator=(const YLevelFollowerList&) = delete;

  int32_t Count() const noexcept { return followers_.Count(); }
  int32_t Capacity() const noexcept { return followers_.Capacity(); }
  YGainComputer& operator[](int32_t i) const noexcept { return *followers_[i]; }

  void Resize(int32_t count, YTrim trim);
  void Shrink(int32_t count, YKeep keep) { followers_.Truncate(count, keep); }

 private:
  YPointerArray<YGainComputer> followers_;
};

// A band whose processing an analyzer shows: the band index (-1 none) and the index of the first
// cache the last update made for it (-1 none).
struct YAnalyzerTap {
  int32_t Band = -1;
  int32_t FirstCache = -1;
};

class YDynamicBandEqualizerCore : public YEqualizer {
 public:
  YDynamicBandEqualizerCore();
  ~YDynamicBandEqualizerCore() override;

  // Nothing below a design rate. Under lock: the base update; then sectionCount 0, both taps'
  // caches -1, anyInputMeasurement off, and either the listen cache (listening: one band-pass cache
  // at min(0.499 x rate, listenFrequency), marked Listening, no dynamics, channels alike, the view
  // left alone) or, with gainAmount above 1e-10, SetupBand for every enabled, unmuted band (only the
  // band the editor holds, clamped into the band range, while it listens to one), with the view
  // marked dirty. channelsDiffer (when tracked) is set when there are two or more channels and a
  // processed band is not on both, or has unlinked channels and a depth of 1e-4 dB or more.
  void Update() override;
  // Stores the channel count and the rate; a rate 1e-10 or more away from the analyzers' last one
  // is passed to each attached analyzer (under lock's analysis, or the core's own lock without
  // one); every band's link grid becomes n x n with n = max(channels, 2) (old cells kept, new ones
  // 1); every band takes over its settings; an update is asked for. Designs nothing.
  void SetSampleRate(int32_t channels, double rate) override;
  // The base's, then, with an analyzer control attached, both analyzers' views refreshed and the
  // control repainted, on every call.
  void RefreshGraph() override;

  // The channel-state forms of the base's operations, for the states of the dynamic processing.
  using YEqualizer::ClearState;
  using YEqualizer::PrepareState;
  using YEqualizer::SyncState;
  // Every cascade's memories freed (the records stay counted, empty) and the detector values zeroed.
  void ClearState(YBandChannelState& state) const noexcept;
  // ClearState, sectionValuesValid cleared, one follower state per follower, each back at rest
  // (its follower part prepared, its buffers freed), the detector pass memories zeroed. Throws
  // std::bad_alloc when a follower state cannot be had.
  void PrepareState(YBandChannelState& state);
  // One follower state per follower, each given its follower's settings
  // (YLevelFollower::InitFollowerState). Allocates only when followers or windows grow.
  void SyncState(YBandChannelState& state);
  // Whether a cache of the last update hears the side chain (its detector or its listen mode), so
  // that a block reads its side chain after writing its output. Where lock is the owner's
  // PluginLock, a block holds it throughout and an update takes it whole, so the answer holds for
  // the block's bands.
  bool HearsSideChain() const noexcept {
    for (int32_t i = 0; i < sectionCount && i < caches.Count(); ++i) {
      if (caches[i].SideChain) return true;
    }
    return false;
  }

  YFrequencyResponseCacheList caches;  // one per band copy of the last update, in set-up order
  YLevelFollowerList followers;        // follower i for cache i, when its copy carries gain
  YSectionValueList sectionValues;     // per cache index, the gain each channel last reached (dB)
  bool sectionValuesValid = false;     // set by the block processing, cleared by its reset
  bool anyDynamicBand = true;          // a copy of the last update has a dynamic gain
  bool anyInputMeasurement = false;    // a processed band's detector hears the equalizer's input
  float analogAmount = 0.0f;           // the analog saturation's amount, set by the engine per block
  YAlignedArray<float> workBuffer;     // detection filtering scratch, grown by the processing
  YAnalyzerTap analyzerTaps[2];        // the metered band and the second marked band
  YAnalyzerSlot* analyzers[2] = {};    // not owned; null where none is attached
  YEqualizerView* analyzerView = nullptr;  // the analyzers' control; not owned, null: none
  double analyzerRate = 0.0;           // the rate the analyzers were last set up for
  // The owning plug-in's channel-mode flag (YPluginEngineSettings::ChannelModeFlag), copied by the
  // owner's processing set-up before SetSampleRate.
  uint8_t channelModeFlag = 0;

 private:
  friend class YDynamicBandEqualizer;

  // What the analyzers analyse under while the core has no lock of its owner's.
  YLock analysisLock_;
  // The follower record SetupBand fills for each band; kept, so that an update neither constructs
  // its two (empty) shapes nor draws their stamps from the shared random state.
  YTransferSettings followerSettings_;

  // One past the last follower this update set up; -1 while none has been.
  int32_t followersSetUp_ = -1;
};
