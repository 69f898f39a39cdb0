/*
 * Sizes, clears and frees the per-channel memories of the equalizer bands. Section state arrays
 * have no destructor, so whoever holds one must call Release, as ReleaseSectionStates and the
 * follower state's destructor do. The lists own their elements by pointer, and growth is ordered
 * so that a failed allocation loses nothing already held.
 */
#include "model/equalizer/YBandChannelState.h"

#include <cstring>
#include <memory>
#include <new>

#include "dsp/kit/YSignalKit.h"

// ---- Section states ---------------------------------------------------------------------------

void YSectionStateArray::Resize(int32_t count) {
  if (count < 0) count = 0;
  if (count > Capacity) {
    const int32_t capacity = FittedArrayCapacity(count, 1);
    // Capacity can only have been 0 here, so there is no heap block to free.
    if (capacity == 1) {
      States = &Inline;
    } else {
      // Allocated before the old block is freed, so a throw leaves the array intact. Nothing is
      // copied, because the loop below zeroes every counted state anyway.
      auto* block = static_cast<YFilterState*>(
          YSignalKit::Allocate(static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(YFilterState))));
      if (Capacity > 1) YSignalKit::Free(States);
      States = block;
    }
    Capacity = capacity;
  }
  for (int32_t i = 0; i < count; ++i) States[i] = YFilterState{};
  Count = count;
}

void YSectionStateArray::Release() noexcept {
  // At capacity 1 States points into the record itself and must not be freed. The reset that
  // follows makes a second call harmless.
  if (Capacity > 1) YSignalKit::Free(States);
  States = nullptr;
  Capacity = 0;
  Count = 0;
  PreparedSections = 0;
  Inline = YFilterState{};
}

// ---- Follower states --------------------------------------------------------------------------

void YBandFollowerStateList::Resize(int32_t count, YTrim trim) {
  while (states_.Count() < count) {
    // The unique_ptr keeps ownership until Add has succeeded; if Add throws, the new state is
    // destroyed and not leaked.
    auto state = std::make_unique<YBandFollowerState>();
    states_.Add(state.get());
    state.release();
  }
  // Without trimming, surplus states stay and Count remains above the requested number.
  if (count < states_.Count() && trim == YTrim::Yes) Shrink(count, YKeep::Destroy);
}

void YBandFollowerStateList::Shrink(int32_t count, YKeep keep) { states_.Truncate(count, keep); }

// ---- Channel states ---------------------------------------------------------------------------

void YBandChannelState::ReleaseSectionStates() noexcept {
  const int32_t n = SectionStates.Count();
  // Must come before the count is dropped, since the records would not free their blocks
  // themselves.
  for (int32_t i = 0; i < n; ++i) SectionStates[i].Release();
  SectionStates.SetCount(0);
  SectionStates.SetCapacity(0);  // freeing allocates nothing
}

void YBandChannelState::Reset() noexcept {
  FollowerStates.Clear(YKeep::Destroy, YFreeStorage::Yes);
  std::memset(DetectorValues, 0, sizeof(DetectorValues));
  ReleaseSectionStates();
  DetectorPassStates[0] = YFilterState{};
  DetectorPassStates[1] = YFilterState{};
  for (YFilterState& f : HighPassStates) f = YFilterState{};
  for (YFilterState& f : LowPassStates) f = YFilterState{};
  SaturatorState = YWaveshaper::ChannelState{};
}

YBandChannelStateList::~YBandChannelStateList() { Clear(YKeep::Destroy, YFreeStorage::Yes); }

void YBandChannelStateList::Resize(int32_t count) {
  while (Count() < count) {
    const int32_t n = Count();
    const int32_t capacity = yarray_detail::GrownCapacity(n, Capacity());
    if (capacity != Capacity()) states_.SetCapacity(capacity);  // throws with the list as it was
    // The slot exists before the state is created, and the count rises only afterwards, so a throw
    // from new leaves the list consistent.
    states_[n] = new YBandChannelState;
    states_.SetCount(n + 1);
  }
  if (count < Count()) Shrink(count, YKeep::Destroy);
}

void YBandChannelStateList::Shrink(int32_t count, YKeep keep) noexcept {
  // An equal count continues, so Shrink(Count(), keep) drops no state but still fits the storage.
  if (count > Count()) return;
  if (count < 0) count = 0;
  for (int32_t i = count; i < Count(); ++i) {
    // With any other keep value the pointers are merely forgotten, and the caller must already
    // hold them to delete them later.
    if (keep == YKeep::Destroy) delete states_[i];
    states_[i] = nullptr;
  }
  states_.SetCount(count);
  const int32_t capacity = yarray_detail::ShrunkCapacity(count);
  if (capacity == Capacity()) return;
  // The method is noexcept, so an escaping bad_alloc would end the program.
  try {
    states_.SetCapacity(capacity);
  } catch (const std::bad_alloc&) {
    // A smaller heap block could not be had: the larger one stays, which holds the count as well.
  }
}

void YBandChannelStateList::Clear(YKeep keep, YFreeStorage releaseStorage) noexcept {
  for (int32_t i = 0; i < Count(); ++i) {
    if (keep == YKeep::Destroy) delete states_[i];
    states_[i] = nullptr;
  }
  states_.SetCount(0);
  // Otherwise the capacity stays for the next Resize to reuse.
  if (releaseStorage == YFreeStorage::Yes) states_.SetCapacity(0);  // freeing allocates nothing
}
