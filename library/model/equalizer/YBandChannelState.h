// YBandChannelState: one channel's processing state of every band copy of the dynamic-band
// equalizer: the filter memories of each copy's cascade (YSectionStateArray, one per cache), a
// block of detector working values, one YBandFollowerState per level follower, and the memories of
// the detector's extra high and low pass. YBandChannelStateList holds one per channel.
//
//   YBandChannelStateList states;
//   states.Resize(2);                            // two states, all zero (set-up)
//   states[0]->FollowerStates.Resize(3, YTrim::Yes);
//   YDynamicBandEqualizer::ResetBandProcessors(states, YKeep::Destroy, YFreeStorage::Yes);
//
// The equalizer's owner sizes these after each update at set-up; the block processing fills them.
// Every record frees what it owns when it is destroyed. One thread at a time; nothing locks.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/containers/YInlinePointerArray.h"
#include "core/containers/YPointerArray.h"
#include "dsp/dynamics/YLevelFollowerState.h"
#include "dsp/dynamics/YTransientDetector.h"
#include "dsp/filters/YDelayLine.h"
#include "dsp/filters/YEqualizerChannelState.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/memory/YInlineRecordArray.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "model/equalizer/YFrequencyResponseCache.h"

// The filter memories of one cascade for one channel: one state kept inline, a 32-byte-aligned
// block above a capacity of 1. A plain record (moved as bytes by the channel state's array, which
// re-points the inline state after each move); Release frees the block.
struct YSectionStateArray {
  YFilterState* States = nullptr;  // &Inline at capacity 1, the heap block above, null at 0
  int32_t Capacity = 0;
  int32_t Count = 0;
  int32_t PreparedSections = 0;  // the section count the memories were prepared for
  YFilterState Inline;

  // count zeroed memories, the capacity exactly count at 1 and a power of two above (growing only).
  // Throws std::bad_alloc with the array unchanged.
  void Resize(int32_t count);
  // Frees the heap block: no memories, prepared count 0.
  void Release() noexcept;
  void RepointInlineStorage() noexcept {
    if (Capacity == 1) States = &Inline;
  }
};

// One level follower's state for one channel, with the processing's per-follower buffers.
class YBandFollowerState {
 public:
  YBandFollowerState() = default;
  YBandFollowerState(const YBandFollowerState&) = delete;
  YBandFollowerState& operator=(const YBandFollowerState&) = delete;
  ~YBandFollowerState() { DetectorStates.Release(); }

  YLevelFollowerState Follower;
  YAlignedArray<float> Levels;          // the detected levels of a block
  YAlignedArray<float> Gains;           // the gains of a block
  YAlignedArray<float> DelayBuffer;     // the detector delay line; empty until a delay is set up
  YInlineArray<YFilterState, 1> PassStates;  // detector pass memories beyond the channel's own
  // What the block processing keeps per band copy and channel: the memories of the detector's
  // response and of its extra high and low pass, the detector delay, and the transient detector's
  // sums (each channel its own, so that unlinked channels do not hear each other).
  YSectionStateArray DetectorStates;
  YFilterState DetectorPass[2];
  YDelayLine DetectorDelay;
  YTransientDetector Transient;
};

// The follower states of one channel, owned; the pointer-list rules of YFrequencyResponseCacheList.
class YBandFollowerStateList {
 public:
  YBandFollowerStateList() noexcept = default;
  YBandFollowerStateList(const YBandFollowerStateList&) = delete;
  YBandFollowerStateList& operator=(const YBandFollowerStateList&) = delete;

  int32_t Count() const noexcept { return states_.Count(); }
  int32_t Capacity() const noexcept { return states_.Capacity(); }
  YBandFollowerState& operator[](int32_t i) const noexcept { return *states_[i]; }

  // As YFrequencyResponseCacheList::Resize; new states as constructed.
  void Resize(int32_t count, YTrim trim);
  // As YFrequencyResponseCacheList::Shrink.
  void Shrink(int32_t count, YKeep keep);
  // Every state leaves the list (destroyed unless keep); with YFreeStorage::Yes the storage goes too.
  void Clear(YKeep keep, YFreeStorage releaseStorage) noexcept { states_.Clear(keep, releaseStorage); }

 private:
  YPointerArray<YBandFollowerState> states_;
};

class YBandChannelState {
 public:
  static constexpr int32_t kDetectorValueCount = 80;

  // All zero, nothing allocated.
  YBandChannelState() noexcept = default;
  YBandChannelState(const YBandChannelState&) = delete;
  YBandChannelState& operator=(const YBandChannelState&) = delete;
  ~YBandChannelState() { ReleaseSectionStates(); }

  // Frees every cascade's memories and the array that holds them: no section states.
  void ReleaseSectionStates() noexcept;
  // Frees everything the state owns (section states, follower states with their storage) and
  // zeroes its values: the state as constructed.
  void Reset() noexcept;

  YInlineRecordArray<YSectionStateArray, YRecordHeap::Aligned32> SectionStates;  // one per cache
  double DetectorValues[kDetectorValueCount] = {};  // detector working values, cleared on reset
  YBandFollowerStateList FollowerStates;            // one per level follower
  YFilterState DetectorPassStates[2];               // the detector's high pass, then low pass
  // The equalizer's own high-pass and low-pass cascades, and the output saturator's memory when
  // the states are a caller's.
  YFilterState HighPassStates[YEqualizerChannelState::kPassSectionCount] = {};
  YFilterState LowPassStates[YEqualizerChannelState::kPassSectionCount] = {};
  YWaveshaper::ChannelState SaturatorState;
};

// One state per channel, owned: two pointers kept inline, a heap block above.
class YBandChannelStateList {
 public:
  YBandChannelStateList() noexcept = default;
  YBandChannelStateList(const YBandChannelStateList&) = delete;
  YBandChannelStateList& operator=(const YBandChannelStateList&) = delete;
  ~YBandChannelStateList();

  int32_t Count() const noexcept { return states_.Count(); }
  int32_t Capacity() const noexcept { return states_.Capacity(); }
  bool IsInline() const noexcept { return states_.IsInline(); }
  YBandChannelState* operator[](int32_t i) const noexcept { return states_[i]; }

  // count states: new ones zero, appended one at a time (the storage growing to 1, 2, 4, 8 ...;
  // a failure keeps those appended so far and throws std::bad_alloc); surplus ones destroyed
  // (Shrink without keep).
  void Resize(int32_t count);
  // Drops the states from count on (a negative count counts as 0), destroying them unless keep,
  // and fits the storage: exactly the count up to 2, else the next power of two, freed at 0. A
  // count above the current one does nothing.
  void Shrink(int32_t count, YKeep keep) noexcept;
  // Every state leaves the list (destroyed unless keep); with YFreeStorage::Yes the storage goes.
  void Clear(YKeep keep, YFreeStorage releaseStorage) noexcept;

 private:
  YInlinePointerArray<YBandChannelState> states_;
};
