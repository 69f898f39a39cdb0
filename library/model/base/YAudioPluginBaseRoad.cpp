// The base's share of the block road: the MIDI queue's sub-block steps and the per-block
// MultiParameter step.
#include <algorithm>

#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"

void YAudioPluginBase::SortScheduledMIDIEvents() noexcept {
  // Insertion sort: the queue is nearly always in order already, and equal positions must keep
  // the order in which the host sent them.
  const size_t count = scheduledMIDI_.size();
  for (size_t i = 1; i < count; ++i) {
    const ScheduledMIDIEvent event = scheduledMIDI_[i];
    size_t j = i;
    while (j > 0 && scheduledMIDI_[j - 1].offset > event.offset) {
      scheduledMIDI_[j] = scheduledMIDI_[j - 1];
      --j;
    }
    scheduledMIDI_[j] = event;
  }
}

int32_t YAudioPluginBase::TakeReachedMIDIEvents(ScheduledMIDIEvent* due, int32_t capacity) noexcept {
  size_t reached = 0;
  while (reached < scheduledMIDI_.size() && scheduledMIDI_[reached].offset <= 0) ++reached;
  const int32_t taken = std::min(static_cast<int32_t>(reached), std::max(capacity, 0));
  std::copy_n(scheduledMIDI_.begin(), taken, due);
  // Erasing keeps the reserved storage: the queue never allocates on the audio thread.
  scheduledMIDI_.erase(scheduledMIDI_.begin(), scheduledMIDI_.begin() + static_cast<std::ptrdiff_t>(reached));
  return taken;
}

void YAudioPluginBase::ShiftScheduledMIDIEvents(int32_t samples) noexcept {
  for (ScheduledMIDIEvent& event : scheduledMIDI_) event.offset -= samples;
}
