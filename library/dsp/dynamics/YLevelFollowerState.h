// YLevelFollowerState: the per-channel state record of a level follower, and
// YLevelFollowerStateArray, the growing array that holds one record per channel (two inside the
// owner, a heap block beyond two).
//
// A record owns its RMS window (YMovingAverage), its peak-hold window, its sample arrays, the
// side-chain equalizer memory of its channel (created by the side-chain filter on its first block
// with the equalizer on) and two work arrays. The level follower sizes the array and drives the
// records; this layer gives them their initial state and serves truncation, capacity and release.
//
//   YLevelFollowerStateArray states;
//   states.Resize(channels);                        // set-up: records in their initial state
//   states.TruncateFollowerStates(1, YKeep::Destroy);
//   states.ReleaseFollowerStates(YKeep::Destroy, YFreeStorage::Yes);
//
// Records hold pointers into themselves (the inline storage of their arrays), so the array moves
// records with their move constructors, which point each moved array at its own storage; the array
// itself is neither copied nor moved. Nothing allocates on the audio thread once the records are
// sized. One thread at a time; nothing locks.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/filters/YAlignedSectionState.h"
#include "dsp/filters/YDelayLine.h"
#include "dsp/filters/YEqualizerChannelState.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/filters/YMovingAverage.h"
#include "dsp/dynamics/YPeakHoldWindow.h"

// The side-chain part of a follower's channel: the side-chain filter's memories for this channel
// (YSideChainFilter holds the designs) and the equalizer memory it owns, or none. The single
// sections run in groups counted from the stream's start, so the detector hears the same bits
// whatever the host's block sizes.
class YSideChainChannelState {
 public:
  YSideChainChannelState() noexcept = default;
  YSideChainChannelState(const YSideChainChannelState&) = delete;
  YSideChainChannelState& operator=(const YSideChainChannelState&) = delete;
  YSideChainChannelState(YSideChainChannelState&& other) noexcept
      : LowPassState(other.LowPassState), HighPassState(other.HighPassState), EqualizerState(other.EqualizerState) {
    other.EqualizerState = nullptr;
    for (int32_t i = 0; i < 4; ++i) PrefilterStates[i] = other.PrefilterStates[i];
    for (int32_t i = 0; i < 2; ++i) KWeightingStates[i] = other.KWeightingStates[i];
    for (int32_t i = 0; i < 8; ++i) PhaseSplitStates[i] = other.PhaseSplitStates[i];
  }
  ~YSideChainChannelState() { ReleaseEqualizerState(); }

  void ReleaseEqualizerState() noexcept {
    YEqualizerChannelState* state = EqualizerState;
    EqualizerState = nullptr;
    delete state;
  }

  YAlignedSectionState LowPassState;
  YAlignedSectionState HighPassState;
  YEqualizerChannelState* EqualizerState = nullptr;  // owned; created on the first equalized block
  YFilterState PrefilterStates[4];
  YFilterState KWeightingStates[2];
  YAlignedSectionState PhaseSplitStates[8];  // in the order of the filter's phase-split sections
};

class YLevelFollower;

class YLevelFollowerState {
 public:
  // As after Prepare, with an RMS window of one sample and a peak-hold window of one sample.
  // Allocates nothing (both windows fit inside the record).
  YLevelFollowerState();
  YLevelFollowerState(YLevelFollowerState&&) noexcept = default;
  YLevelFollowerState& operator=(YLevelFollowerState&&) = delete;

  // Back to rest without storage: Envelope -1, the levels, the smoothing values and the hold counters
  // 0; the RMS window and both peak-hold arrays freed, the peak-hold Maximum -1; both sample arrays
  // freed. The side-chain state and the work arrays are left to Release.
  void Reset() noexcept;
  // Reset, then deletes the side-chain equalizer memory, frees the work arrays and the look-ahead
  // line and clears the work pointer and count: the record owns nothing any more.
  void Release() noexcept;
  // Clears the follower part: LowestEnvelope -1; Average, Envelope, BlockMaximum, both coefficients,
  // AutoReleaseSamples and ReleaseCounter 0, the carried logarithm invalid; both windows emptied at
  // their lengths. Never allocates.
  // The follower's InitFollowerState must follow before the next block.
  void Prepare() noexcept;

  // The level follower's part, driven by YLevelFollower.
  double Average = 0.0;             // averaging or exponential-hold state, a power
  double Envelope = 0.0;            // the current envelope, an amplitude
  double LowestEnvelope = -1.0;     // lowest envelope YLevelFollower::IsSettled has seen; -1 after Prepare
  double BlockMaximum = 0.0;        // the largest output of the last block
  double AttackCoefficient = 0.0;   // the follower's, copied by InitFollowerState
  double ReleaseCoefficient = 0.0;  // moved by the release-time rule
  double AutoReleaseSamples = 0.0;  // the automatic rules' release time in samples
  // The envelope's logarithm as the log curves carried it to the end of the last block, and the
  // Envelope it belongs to: the next block goes on from it, so the curves do not depend on where
  // blocks split. Taken afresh (from Envelope) when Envelope is any other value (a linear step last,
  // a write from outside) or LogValid is clear.
  double LogEnvelope = 0.0;
  double LogEnvelopeOf = 0.0;
  bool LogValid = false;
  YMovingAverage RMS;               // the sliding RMS window
  double RMSLevel = 0.0;
  YPeakHoldWindow PeakHold;         // the sliding hold window
  uint8_t ReleaseCounter = 0;       // calls of the release-time rule, period 16
  const YLevelFollower* Follower = nullptr;  // set by InitFollowerState; not owned
  YAlignedArray<float> Samples[2];
  YSideChainChannelState SideChain;
  YAlignedArray<float> Work[2];
  void* WorkContext = nullptr;  // not owned
  int32_t WorkCount = 0;
  // The dynamics detector's look-ahead delay of this channel's audio; empty until it is set up.
  YDelayLine LookAhead;

  // The gain computer's names for the two sample arrays: the last block's envelope and its gains,
  // kept for the meters when the computer's KeepEnvelope or KeepGain is set.
  YAlignedArray<float>& EnvelopeStore() noexcept { return Samples[0]; }
  YAlignedArray<float>& GainStore() noexcept { return Samples[1]; }
  const YAlignedArray<float>& EnvelopeStore() const noexcept { return Samples[0]; }
  const YAlignedArray<float>& GainStore() const noexcept { return Samples[1]; }
};

class YLevelFollowerStateArray {
 public:
  static constexpr int32_t kInlineCount = 2;

  YLevelFollowerStateArray() noexcept = default;
  YLevelFollowerStateArray(const YLevelFollowerStateArray&) = delete;
  YLevelFollowerStateArray& operator=(const YLevelFollowerStateArray&) = delete;
  ~YLevelFollowerStateArray() { ReleaseFollowerStates(YKeep::Destroy, YFreeStorage::Yes); }

  // n records (n below 0 counts as 0): new ones in their initial state; a capacity below n grows to
  // n up to 2, else the next power of two; fewer records truncate as TruncateFollowerStates does. Throws
  // std::bad_alloc with the array unchanged.
  void Resize(int32_t n);
  // Every record leaves the array (count 0). With YKeep::Destroy each is released first; with
  // YKeep::Keep the caller has taken over what it needs, and destruction frees the rest. With
  // YFreeStorage::Yes a heap block is freed and the capacity becomes 0.
  void ReleaseFollowerStates(YKeep keepStates, YFreeStorage freeStorage) noexcept;
  // Cuts the array to n records (n below 0 counts as 0), releasing the cut ones unless keepStates
  // says Keep, then fits the capacity: n up to 2, else the next power of two. An n above the count
  // changes nothing.
  void TruncateFollowerStates(int32_t n, YKeep keepStates) noexcept;
  // Storage for n records: 0 frees it, up to 2 inside the array, above 2 a heap block of exactly n.
  // Records beyond n are released and dropped (the count follows). Throws std::bad_alloc, with the
  // array unchanged, when a heap block cannot be had.
  void SetFollowerStateCapacity(int32_t n);

  int32_t Count() const noexcept { return count_; }
  int32_t Capacity() const noexcept { return capacity_; }
  bool IsInline() const noexcept { return items_ != nullptr && items_ == InlineItems(); }
  YLevelFollowerState& operator[](int32_t i) noexcept { return items_[i]; }
  const YLevelFollowerState& operator[](int32_t i) const noexcept { return items_[i]; }

 private:
  YLevelFollowerState* InlineItems() noexcept { return reinterpret_cast<YLevelFollowerState*>(inline_); }
  const YLevelFollowerState* InlineItems() const noexcept {
    return reinterpret_cast<const YLevelFollowerState*>(inline_);
  }
  bool OnHeap() const noexcept { return capacity_ > kInlineCount; }
  // Destroys the records from index n on (releasing them first unless keepStates says Keep).
  void DropFrom(int32_t n, YKeep keepStates) noexcept;
  // Moves the records into target storage (or back inline) and frees a heap block left behind.
  void MoveTo(YLevelFollowerState* target, int32_t capacity) noexcept;

  YLevelFollowerState* items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  alignas(YLevelFollowerState) unsigned char inline_[kInlineCount * sizeof(YLevelFollowerState)];
};
