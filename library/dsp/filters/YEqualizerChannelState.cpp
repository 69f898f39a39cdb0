/*
 * Sizing and clearing both work on Sections, whose capacity decides whether Clear frees a block or
 * zeroes the slots in place.
 */
#include "dsp/filters/YEqualizerChannelState.h"

#include <algorithm>

YEqualizerChannelState::~YEqualizerChannelState() {
  Clear();
  std::fill_n(FilterMemories, kFilterMemoryCount, YFilterState{});
}

void YEqualizerChannelState::SetSectionCount(int32_t n) {
  if (n < 0) n = 0;
  if (n > Sections.Capacity()) Sections.SetCapacity(n);
  Sections.SetCount(n);
  std::fill_n(Sections.Items(), n, YAlignedSectionState{});
}

void YEqualizerChannelState::Clear() noexcept {
  if (Sections.Capacity() > kInlineSections) {
    Sections.SetCapacity(0);  // cannot throw: freeing only
  } else {
    // Runs over the capacity, not the count, so slots left from a larger earlier count are zeroed
    // too.
    std::fill_n(Sections.Items(), Sections.Capacity(), YAlignedSectionState{});
  }
  Sections.SetCount(0);
  for (WorkBuffer& work : WorkBuffers) {
    work.Words[0] = 0;
    work.Words[1] = 0;
    work.Buffer.Free();
  }
}
