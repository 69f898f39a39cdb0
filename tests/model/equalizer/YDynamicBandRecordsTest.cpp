// The records of the dynamic-band equalizer's update and processing: the cache, follower and
// channel-state lists with their growth and shrink rules, the response lists shrunk by
// SetBandStateCount, and the section values that move between inline and heap storage. Storage
// freed by these operations is checked by the sanitizer build (no leak, no stale pointer).
#include <gtest/gtest.h>

#include "model/equalizer/YBandChannelState.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YFrequencyResponseCache.h"
#include "model/equalizer/YSectionValueList.h"

namespace dynamic_records_test {

using Eq = YDynamicBandEqualizer;

// Every pointer list grows 1, 2, 4, 8 and shrinks to the count up to 2, else a power of two.
template <class List>
void CheckPointerListRules(List& list) {
  // Each append count is chosen to force the next capacity step: 3 no longer fits in 2 and takes
  // 4, and 5 no longer fits in 4 and takes 8.
  const int32_t appends[] = {1, 2, 3, 5};
  const int32_t capacities[] = {1, 2, 4, 8};
  for (int32_t i = 0; i < 4; ++i) {
    list.Resize(appends[i], YTrim::Yes);
    EXPECT_EQ(list.Capacity(), capacities[i]) << appends[i];
  }
  list.Resize(3, YTrim::No);
  EXPECT_EQ(list.Count(), 5);  // the surplus stays
  // The list enters with five entries in a capacity of 8. A count of 3 keeps 4, the next power of
  // two, while 2 and 0 are kept exactly.
  const int32_t counts[] = {3, 2, 0};
  const int32_t kept[] = {4, 2, 0};
  for (int32_t i = 0; i < 3; ++i) {
    list.Shrink(counts[i], YKeep::Destroy);
    EXPECT_EQ(list.Count(), counts[i]);
    EXPECT_EQ(list.Capacity(), kept[i]) << counts[i];
  }
  // The list must grow again after its storage was released, and a negative count empties it as 0
  // does.
  list.Resize(2, YTrim::Yes);
  list.Shrink(5, YKeep::Destroy);  // larger: nothing
  EXPECT_EQ(list.Count(), 2);
  list.Shrink(-1, YKeep::Destroy);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(YFrequencyResponseCacheListTest, GrowsAndShrinksByThePointerListRules) {
  YFrequencyResponseCacheList caches;
  CheckPointerListRules(caches);
  YLevelFollowerList followers;
  CheckPointerListRules(followers);
  YBandFollowerStateList states;
  CheckPointerListRules(states);
}

TEST(YFrequencyResponseCacheListTest, TrimDestroysTheSurplusCaches) {
  YFrequencyResponseCacheList caches;
  caches.Resize(3, YTrim::No);
  Eq::DesignBandResponse(caches[2].Detector, Eq::kPeak, 6.0, 1000.0, 48000.0, 0.7071, 0.8746, 5.0);
  YFrequencyResponseCache* second = &caches[1];
  caches.Resize(2, YTrim::Yes);
  EXPECT_EQ(caches.Count(), 2);
  // The list holds pointers, so a trim changes only the pointer storage and leaves the remaining
  // caches at their addresses.
  EXPECT_EQ(&caches[1], second);
  const YFrequencyResponseCache& fresh = caches[0];
  EXPECT_EQ(fresh.Responses.Count(), 0);
  EXPECT_EQ(fresh.Band, nullptr);
  EXPECT_DOUBLE_EQ(fresh.TransientTime, 0.01);
  EXPECT_EQ(fresh.TransientAverage1.GetLength(), 1);
  EXPECT_EQ(fresh.GainShapeTable.GetCachedStamp(), YEnvelopeSegmentTable::kNeverBuilt);
}

TEST(YDynamicBandEqualizerTest, SetBandStateCountShrinksResponseLists) {
  YBandResponseList list;
  SetBandResponseCapacity(list, 4);
  list.SetCount(4);
  for (int32_t i = 0; i < 4; ++i) {
    Eq::DesignBandResponse(list[i], Eq::kPeak, 3.0, 1000.0, 48000.0, 0.7071, 0.8746, 5.0);
  }
  Eq::SetBandStateCount(list, 6, YKeep::Destroy);  // larger: nothing
  EXPECT_EQ(list.Count(), 4);
  Eq::SetBandStateCount(list, 3, YKeep::Keep);  // the fourth leaves the count, undestroyed
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Capacity(), 4);
  // Entry 3 lies past the count but within the capacity of 4, so its section is still there to
  // read.
  EXPECT_EQ(list[3].SectionCount(), 1);
  Eq::SetBandStateCount(list, 1, YKeep::Destroy);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Capacity(), 1);
  EXPECT_TRUE(list.UsesInlineStorage());
  // The first response has moved to the inline slot and must bring its one section with it.
  EXPECT_EQ(list[0].SectionCount(), 1);
  Eq::SetBandStateCount(list, 0, YKeep::Destroy);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(YDynamicBandEqualizerTest, ResetBandProcessorsFreesEveryState) {
  YBandChannelStateList states;
  states.Resize(3);
  EXPECT_EQ(states.Capacity(), 4);
  EXPECT_FALSE(states.IsInline());
  for (int32_t c = 0; c < 3; ++c) {
    YBandChannelState& state = *states[c];
    state.SectionStates.SetCapacity(4);
    state.SectionStates.SetCount(4);
    for (int32_t i = 0; i < 4; ++i) {
      state.SectionStates[i] = YSectionStateArray{};
      state.SectionStates[i].Resize(i + 1);  // inline for one, heap blocks above
    }
    state.FollowerStates.Resize(3, YTrim::Yes);
    state.FollowerStates[1].Levels.Resize(64);
    state.FollowerStates[2].PassStates.SetCapacity(4);
    state.DetectorValues[5] = 1.0;
  }
  // A single section state lives inside the array object itself, so States points into its own
  // owner. Copying the bytes elsewhere would leave it pointing at the old place.
  EXPECT_EQ(states[0]->SectionStates[0].States, &states[0]->SectionStates[0].Inline);
  // The two states cut off own section blocks, follower levels and pass states, which have to go
  // with them. The remaining pointer returns to the inline slot.
  states.Shrink(1, YKeep::Destroy);
  EXPECT_EQ(states.Capacity(), 1);
  EXPECT_TRUE(states.IsInline());
  Eq::ResetBandProcessors(states, YKeep::Destroy, YFreeStorage::Yes);
  EXPECT_EQ(states.Count(), 0);
  EXPECT_EQ(states.Capacity(), 0);
}

TEST(YDynamicBandEqualizerTest, ChannelStateResetReturnsToConstruction) {
  YBandChannelState state;
  state.SectionStates.SetCapacity(3);
  state.SectionStates.SetCount(3);
  for (int32_t i = 0; i < 3; ++i) {
    state.SectionStates[i] = YSectionStateArray{};
    state.SectionStates[i].Resize(3);
  }
  state.FollowerStates.Resize(2, YTrim::Yes);
  // Values are planted in the detector fields too, because Reset has to zero these as well as
  // empty the two lists.
  state.DetectorValues[79] = 2.0;
  state.DetectorPassStates[1].Y1 = 1.0;
  state.Reset();
  EXPECT_EQ(state.SectionStates.Count(), 0);
  EXPECT_EQ(state.SectionStates.Capacity(), 0);
  EXPECT_EQ(state.FollowerStates.Count(), 0);
  EXPECT_EQ(state.FollowerStates.Capacity(), 0);
  EXPECT_EQ(state.DetectorValues[79], 0.0);
  EXPECT_EQ(state.DetectorPassStates[1].Y1, 0.0);
}

TEST(YSectionValueListTest, CapacityMovesKeepEveryValue) {
  YSectionValueList list;
  list.Resize(10, 3);  // ten inline entries of a heap block each
  EXPECT_TRUE(list.UsesInlineEntries());
  list[0].Resize(2);  // one entry with inline values
  for (int32_t i = 0; i < 10; ++i) {
    // Each value encodes its place, so entry 7, channel 2 holds 72 and a swapped or lost entry
    // shows at once.
    for (int32_t c = 0; c < list[i].Count; ++c) list[i][c] = i * 10.0 + c;
  }
  // Eleven entries pass the ten inline ones and go to the heap; 3 brings them back inline and also
  // cuts the count from 10 to 3.
  const int32_t capacities[] = {11, 3};
  for (const int32_t n : capacities) {
    SetPointerArrayListCapacity(list, n);
    EXPECT_EQ(list.Capacity(), n);
    EXPECT_EQ(list.UsesInlineEntries(), n <= 10);
    for (int32_t i = 0; i < list.Count(); ++i) {
      for (int32_t c = 0; c < list[i].Count; ++c) EXPECT_EQ(list[i][c], i * 10.0 + c) << n << " " << i;
    }
  }
  EXPECT_EQ(list.Count(), 3);
  // Entry 0 keeps its two values inline, so after both moves Values must point at the Inline array
  // of the entry's present address, not at the former one.
  EXPECT_EQ(list[0].Values, list[0].Inline);
  EXPECT_EQ(list[1].Capacity, 4);
}

TEST(YSectionValueListTest, ResizeGivesEveryEntryItsChannels) {
  YSectionValueList list;
  list.Resize(2, 2);
  list[1][1] = 5.0;
  list.Resize(12, 2);
  EXPECT_EQ(list.Capacity(), 16);
  EXPECT_EQ(list[1][1], 5.0);
  EXPECT_EQ(list[11][0], 0.0);
  EXPECT_EQ(list[11].Values, list[11].Inline);
  // The entry count falls while the channel count rises: entry 1 goes from 2 values to 6 in a
  // block of 8, keeps what it had and gets zeros for the new channels.
  list.Resize(11, 6);
  EXPECT_EQ(list[1].Count, 6);
  EXPECT_EQ(list[1].Capacity, 8);
  EXPECT_EQ(list[1][1], 5.0);
  EXPECT_EQ(list[1][5], 0.0);
  list.Resize(0, 2);
  EXPECT_EQ(list.Capacity(), 0);
}

}  // namespace dynamic_records_test
