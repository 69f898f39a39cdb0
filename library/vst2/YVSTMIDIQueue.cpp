#include "vst2/YVSTMIDIQueue.h"

#include <cstring>
#include <utility>

#include "platform/YAlignedHeap.h"

void YVSTMIDIQueue::Reserve(int32_t capacity) {
  if (capacity <= capacity_) return;
  items_ = static_cast<vst2::MidiEvent*>(
      AlignedReallocate(items_, static_cast<size_t>(capacity) * sizeof(vst2::MidiEvent)));
  capacity_ = capacity;
}

void YVSTMIDIQueue::Append(const vst2::MidiEvent& event) {
  if (count_ == capacity_) Reserve(count_ + 1);
  std::memcpy(static_cast<void*>(items_ + count_), &event, sizeof(event));
  ++count_;
}

void YVSTMIDIQueue::MoveTo(YVSTMIDIQueue& target) {
  if (&target == this) return;
  if (target.count_ == 0) {
    target.Free();
    target.items_ = items_;
    target.capacity_ = capacity_;
    target.count_ = count_;
    items_ = nullptr;
    capacity_ = 0;
    count_ = 0;
    return;
  }
  target.Reserve(target.count_ + count_);
  if (count_ > 0) {
    std::memcpy(static_cast<void*>(target.items_ + target.count_), items_,
                static_cast<size_t>(count_) * sizeof(vst2::MidiEvent));
  }
  target.count_ += count_;
  Free();
}

void YVSTMIDIQueue::Free() noexcept {
  AlignedFree(items_);
  items_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}

void YVSTMIDIQueue::Swap(YVSTMIDIQueue& other) noexcept {
  std::swap(items_, other.items_);
  std::swap(capacity_, other.capacity_);
  std::swap(count_, other.count_);
}
