// MIDI between the host and the plug-in core. Each direction has a queue under its own lock and a
// reserved drain queue: the audio thread swaps the two under the lock and works on the drain
// outside it, so the lock is held only for the swap and steady blocks allocate nothing. A flag
// beside each queue says whether it holds anything, so a block without MIDI takes no lock.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

// The event block's header: the count, padding and the reserved word, in pointer-sized words.
constexpr int32_t kEventBlockHeaderWords = 2;

}  // namespace

void YAudioPluginVSTAdapter::ReserveMIDIStorage() {
  incomingMIDI_.ReserveAtLeast(kReservedEvents);
  incomingDrain_.ReserveAtLeast(kReservedEvents);
  outgoingMIDI_.ReserveAtLeast(kReservedEvents);
  outgoingDrain_.ReserveAtLeast(kReservedEvents);
  EnsureEventBlock(kReservedEvents);
}

void YAudioPluginVSTAdapter::EnsureEventBlock(int32_t count) {
  if (count <= eventBlockCapacity_) return;
  // count x 8 + 32 bytes: the header and the pointers, with two words to spare.
  eventBlock_ = std::make_unique<uintptr_t[]>(static_cast<size_t>(count) + kEventBlockHeaderWords + 2);
  eventBlockCapacity_ = count;
}

int32_t YAudioPluginVSTAdapter::processEvents(vst2::Events* events) {
  YGuarded("YAudioPluginVSTAdapter::processEvents", [&] {
    if (events == nullptr || events->numEvents <= 0) return;
    // The record declares two entries but the host's block holds numEvents of them: indexing the
    // declared array past its second entry is undefined, so the pointers are read from the bytes.
    const auto* pointers = reinterpret_cast<const uint8_t*>(events) + offsetof(vst2::Events, events);
    YScopedLock hold(incomingMIDILock_);
    for (int32_t i = 0; i < events->numEvents; ++i) {
      const vst2::Event* event = nullptr;
      std::memcpy(&event, pointers + sizeof(event) * static_cast<size_t>(i), sizeof(event));
      if (event == nullptr || event->type != vst2::kEventMidi) continue;
      vst2::MidiEvent midi;
      std::memcpy(&midi, event, sizeof(midi));
      incomingMIDI_.Append(midi);
      incomingMIDIWaiting_.store(true, std::memory_order_release);
    }
  });
  return 1;
}

void YAudioPluginVSTAdapter::ScheduleIncomingMIDI() {
  {
    YScopedLock hold(incomingMIDILock_);
    incomingMIDIWaiting_.store(false, std::memory_order_relaxed);
    if (incomingMIDI_.Count() == 0) return;
    incomingMIDI_.Swap(incomingDrain_);
  }
  YAudioPlugin* plugin = GetPlugin();
  if (plugin != nullptr) {
    for (int32_t i = 0; i < incomingDrain_.Count(); ++i) {
      const vst2::MidiEvent& event = incomingDrain_[i];
      uint8_t bytes[4];
      std::memcpy(bytes, event.midiData, sizeof(bytes));
      plugin->ScheduleMIDIEvent(event.deltaFrames, bytes);
    }
  }
  incomingDrain_.Clear();
}

void YAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* bytes, int32_t length) {
  vst2::MidiEvent event;
  std::memset(&event, 0, sizeof(event));
  event.type = vst2::kEventMidi;
  event.byteSize = static_cast<int32_t>(sizeof(event));
  event.deltaFrames = offset;
  if (bytes != nullptr && length > 0) {
    std::memcpy(event.midiData, bytes, static_cast<size_t>(std::min<int32_t>(length, sizeof(event.midiData))));
  }
  YScopedLock hold(outgoingMIDILock_);
  outgoingMIDI_.Append(event);
  outgoingMIDIWaiting_.store(true, std::memory_order_release);
}

void YAudioPluginVSTAdapter::SendOutgoingMIDI() {
  {
    YScopedLock hold(outgoingMIDILock_);
    outgoingMIDIWaiting_.store(false, std::memory_order_relaxed);
    if (outgoingMIDI_.Count() == 0) return;
    outgoingMIDI_.Swap(outgoingDrain_);
  }
  const int32_t count = outgoingDrain_.Count();
  // Grows only past the reserve, one block's worth at a time.
  EnsureEventBlock(count);
  uintptr_t* block = eventBlock_.get();
  block[0] = 0;
  block[1] = 0;
  std::memcpy(block, &count, sizeof(count));
  for (int32_t i = 0; i < count; ++i) {
    block[kEventBlockHeaderWords + i] = reinterpret_cast<uintptr_t>(outgoingDrain_.Items() + i);
  }
  CallHost(vst2::kHostProcessEvents, 0, 0, block);
  outgoingDrain_.Clear();
}
