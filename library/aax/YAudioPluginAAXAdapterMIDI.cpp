#include <algorithm>
#include <cstring>

#include "aax/YAudioPluginAAXAdapter.h"
#include "core/system/YException.h"
#include "platform/YAlignedHeap.h"

void YAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* bytes, int32_t length) {
  YGuarded("YAudioPluginAAXAdapter::GenerateMIDIEvent", [&] {
    YScopedLock hold(midiOutputLock_);
    MIDIQueue& queue = outgoingMIDI_;
    if (queue.count >= queue.capacity) {
      // The smallest power of two above the count, so a block's events cost log2(n) reallocations.
      int32_t capacity = 1;
      while (capacity <= queue.count) capacity *= 2;
      queue.data = static_cast<aax::AAXMidiPacket*>(
          AlignedReallocate(queue.data, static_cast<size_t>(capacity) * sizeof(aax::AAXMidiPacket)));
      queue.capacity = capacity;
    }
    aax::AAXMidiPacket packet{};
    packet.offset = static_cast<uint32_t>(offset);
    packet.length = 4;
    if (bytes != nullptr) std::memcpy(packet.bytes, bytes, static_cast<size_t>(std::min(std::max(length, 0), 4)));
    packet.immediate = 0;
    queue.data[queue.count++] = packet;
  });
}

void YAudioPluginAAXAdapter::FreeOutgoingMIDI() noexcept {
  AlignedFree(outgoingMIDI_.data);
  outgoingMIDI_ = MIDIQueue{};
}
