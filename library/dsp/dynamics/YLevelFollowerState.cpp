/*
 * Manages the lifetime of level follower records and of an array that holds a few inline and more
 * in a heap block. Prepare clears the running values and keeps the storage, Reset also gives up
 * the sample buffers and Follower, and Release goes on to the side chain, work buffers and delay
 * line. In the array the first count_ slots hold constructed records and the rest is raw memory;
 * DropFrom destroys surplus records, and MoveTo carries the others to new storage.
 */
#include "dsp/dynamics/YLevelFollowerState.h"

#include <bit>
#include <new>
#include <utility>

YLevelFollowerState::YLevelFollowerState() {
  RMS.Clear();
  PeakHold.Resize(1, false);
}

void YLevelFollowerState::Prepare() noexcept {
  LowestEnvelope = -1.0;
  Average = Envelope = BlockMaximum = 0.0;
  AttackCoefficient = ReleaseCoefficient = AutoReleaseSamples = 0.0;
  ReleaseCounter = 0;
  LogValid = false;
  RMS.Clear();
  PeakHold.Clear();
}

void YLevelFollowerState::Reset() noexcept {
  LowestEnvelope = -1.0;
  Average = Envelope = BlockMaximum = 0.0;
  AttackCoefficient = ReleaseCoefficient = AutoReleaseSamples = 0.0;
  ReleaseCounter = 0;
  LogValid = false;
  Follower = nullptr;
  RMS.Release();
  PeakHold.Free();
  // Free leaves Maximum alone, so it is set here; Prepare instead ends with the empty-window value
  // that Clear writes.
  PeakHold.Maximum = -1.0f;
  for (YAlignedArray<float>& samples : Samples) {
    samples.Resize(0);
    samples.SetLength(0);
  }
}

void YLevelFollowerState::Release() noexcept {
  Reset();
  SideChain.ReleaseEqualizerState();
  for (YAlignedArray<float>& work : Work) {
    work.Resize(0);
    work.SetLength(0);
  }
  WorkContext = nullptr;
  WorkCount = 0;
  LookAhead = YDelayLine();
}

namespace {

constexpr std::align_val_t kRecordAlignment{alignof(YLevelFollowerState)};

YLevelFollowerState* AllocateRecords(int32_t n) {
  return static_cast<YLevelFollowerState*>(
      ::operator new(sizeof(YLevelFollowerState) * static_cast<size_t>(n), kRecordAlignment));
}

void FreeRecords(YLevelFollowerState* block) noexcept { ::operator delete(block, kRecordAlignment); }

int32_t FittedRecordCapacity(int32_t n) {
  // 5 records get room for 8, so adding a few more does not reallocate.
  return n <= 2 ? n : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
}

}  // namespace

void YLevelFollowerStateArray::DropFrom(int32_t n, YKeep keepStates) noexcept {
  for (int32_t i = count_ - 1; i >= n; --i) {
    // Release runs only for Destroy; otherwise the record just gets its destructor call.
    if (keepStates == YKeep::Destroy) items_[i].Release();
    items_[i].~YLevelFollowerState();
  }
  if (n < count_) count_ = n;
}

void YLevelFollowerStateArray::MoveTo(YLevelFollowerState* target, int32_t capacity) noexcept {
  YLevelFollowerState* source = items_;
  // Equal pointers mean that inline records stay where they are, as when the capacity goes from 1
  // to 2; moving them would construct each record over itself.
  if (target != source) {
    // A move constructor points each moved array at the new record's own inline storage.
    for (int32_t i = 0; i < count_; ++i) {
      new (&target[i]) YLevelFollowerState(std::move(source[i]));
      source[i].~YLevelFollowerState();
    }
    if (OnHeap()) FreeRecords(source);
  }
  // Capacity 0 leaves no storage even when target is the inline area; the callers have dropped all
  // records by then.
  items_ = capacity == 0 ? nullptr : target;
  capacity_ = capacity;
}

void YLevelFollowerStateArray::SetFollowerStateCapacity(int32_t n) {
  if (n < 0) n = 0;
  if (n == capacity_) return;
  YLevelFollowerState* target = n > kInlineCount ? AllocateRecords(n) : InlineItems();  // may throw: nothing changed yet
  // Records beyond the new capacity own storage of their own: release them rather than lose them.
  DropFrom(n, YKeep::Destroy);
  MoveTo(target, n);
}

void YLevelFollowerStateArray::Resize(int32_t n) {
  if (n < 0) n = 0;
  if (n <= count_) {
    TruncateFollowerStates(n, YKeep::Destroy);
    return;
  }
  if (capacity_ < n) SetFollowerStateCapacity(FittedRecordCapacity(n));
  // A fresh record allocates nothing, so the construction loop cannot fail half way.
  for (int32_t i = count_; i < n; ++i) new (&items_[i]) YLevelFollowerState();
  count_ = n;
}

void YLevelFollowerStateArray::TruncateFollowerStates(int32_t n, YKeep keepStates) noexcept {
  // An n equal to count_ drops nothing but still refits the storage: 3 records in a block of 16
  // move to one of 4.
  if (n > count_) return;
  if (n < 0) n = 0;
  DropFrom(n, keepStates);
  const int32_t capacity = FittedRecordCapacity(n);
  if (capacity == capacity_) return;
  if (capacity > kInlineCount) {
    // A smaller heap block: when it cannot be had the larger one simply stays.
    YLevelFollowerState* target = static_cast<YLevelFollowerState*>(::operator new(
        sizeof(YLevelFollowerState) * static_cast<size_t>(capacity), kRecordAlignment, std::nothrow));
    if (target != nullptr) MoveTo(target, capacity);
  } else {
    MoveTo(capacity == 0 ? nullptr : InlineItems(), capacity);
  }
}

void YLevelFollowerStateArray::ReleaseFollowerStates(YKeep keepStates, YFreeStorage freeStorage) noexcept {
  // When the storage is kept, items_ and capacity_ stay valid, and a later Resize within that
  // capacity constructs records in place.
  DropFrom(0, keepStates);
  if (freeStorage == YFreeStorage::Yes) {
    if (OnHeap()) FreeRecords(items_);
    items_ = nullptr;
    capacity_ = 0;
  }
}
