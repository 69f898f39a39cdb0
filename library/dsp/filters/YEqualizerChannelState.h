// YEqualizerChannelState: the per-channel filter memory of a side-chain equalizer, and
// YAlignedFloatBuffer, the one-array buffer object its work buffers are made of.
//
// The side-chain filter creates one state per channel on its first block with the equalizer switched
// on and owns it from then on (YSideChainChannelState). The state holds one history per designed
// section (four inside the object, an aligned heap block beyond; each runs in groups counted from
// the stream's start, so the detector hears the same bits whatever the host's blocks), a block of further histories for
// the filter's own sections and three float work buffers.
//
//   auto* state = new YEqualizerChannelState;   // set-up
//   state->SetSectionCount(sections);           // may allocate above four sections
//   ... the equalizer runs its sections over state->Sections ...
//   state->Clear();                             // forget everything, give storage back
//
// One thread at a time; nothing locks. Only SetSectionCount and the work buffers' sizing allocate.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/filters/YAlignedSectionState.h"
#include "dsp/filters/YFilterSection.h"

// One aligned float array behind a virtual destructor, so that owners holding buffers of several
// kinds delete them through one base.
class YAlignedFloatBuffer {
 public:
  YAlignedFloatBuffer() noexcept = default;
  YAlignedFloatBuffer(const YAlignedFloatBuffer&) = delete;
  YAlignedFloatBuffer& operator=(const YAlignedFloatBuffer&) = delete;
  virtual ~YAlignedFloatBuffer() = default;

  // Gives the storage back: no elements, no capacity.
  void Free() noexcept {
    Samples.Resize(0);
    Samples.SetLength(0);
  }

  YAlignedArray<float> Samples;
};

class YEqualizerChannelState {
 public:
  static constexpr int32_t kInlineSections = 4;
  static constexpr int32_t kFilterMemoryCount = 8;
  static constexpr int32_t kWorkBufferCount = 3;
  // The equalizer's high-pass and low-pass cascades, ten sections each.
  static constexpr int32_t kPassSectionCount = 10;

  // A work buffer and the two words its user keeps beside it (read positions and the like).
  struct WorkBuffer {
    YAlignedFloatBuffer Buffer;
    uint64_t Words[2] = {};
  };

  YEqualizerChannelState() noexcept = default;
  YEqualizerChannelState(const YEqualizerChannelState&) = delete;
  YEqualizerChannelState& operator=(const YEqualizerChannelState&) = delete;
  // Clear, then the further histories are zeroed; the members free what is left.
  ~YEqualizerChannelState();

  // n section histories (n below 0 counts as 0), every one zeroed: the filter starts from silence.
  // Up to four stay inside the object. Throws std::bad_alloc with the state unchanged.
  void SetSectionCount(int32_t n);
  // Forgets the section histories (zeroed; a heap block freed, so the count and the capacity above
  // four become 0), zeroes the words beside each work buffer and frees the work buffers. The further
  // histories are kept.
  void Clear() noexcept;

  YInlineArray<YAlignedSectionState, kInlineSections> Sections;
  YFilterState FilterMemories[kFilterMemoryCount];
  WorkBuffer WorkBuffers[kWorkBufferCount];
  YFilterState HighPassStates[kPassSectionCount];
  YFilterState LowPassStates[kPassSectionCount];
};
