// MIDI between the host and the plug-in core. Incoming note and data events are scheduled at once;
// the plug-in's own messages wait in the outgoing queue (under the outgoing event lock) for the next
// block with an output list. Delivery swaps the queue's storage with the last delivery's, so the
// lock is held only for the swap, never across the host's addEvent, and the records just handed
// to the host (whose data events point into them) stay untouched until the next delivery.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

// A data event keeps its four bytes in the record's last 8 bytes, where its pointer will point.
constexpr size_t kDataBytesOffset = 16;  // inside the 24-byte union

bool IsChannel(int16_t channel) noexcept { return channel >= 0 && channel <= 15; }
bool IsPitch(int16_t pitch) noexcept { return pitch >= 0 && pitch <= 127; }

}  // namespace

int32_t YAudioPluginVST3Adapter::ScaleUnit(double value, double scale) noexcept {
  const double v = value >= 0.0 ? std::min(value, 1.0) : 0.0;
  return static_cast<int32_t>(std::nearbyint(v * scale));
}

// ---- storage ----

vst3::Event* YAudioPluginVST3Adapter::AllocateEvents(int32_t capacity) {
  return static_cast<vst3::Event*>(
      ::operator new[](static_cast<size_t>(capacity) * sizeof(vst3::Event), std::align_val_t(32)));
}

void YAudioPluginVST3Adapter::FreeEvents(vst3::Event* events) noexcept {
  if (events != nullptr) ::operator delete[](events, std::align_val_t(32));
}

YAudioPluginVST3Adapter::EventBlock::~EventBlock() { FreeEvents(events); }

void YAudioPluginVST3Adapter::ReserveEventStorage() {
  {
    YScopedLock hold(outgoingEventLock_);
    if (outgoingEventCapacity_ < kReservedOutgoingEvents) ResizeOutgoingQueue(kReservedOutgoingEvents);
  }
  if (delivered_.capacity < kReservedOutgoingEvents) {
    vst3::Event* events = AllocateEvents(kReservedOutgoingEvents);
    FreeEvents(delivered_.events);
    delivered_.events = events;
    delivered_.capacity = kReservedOutgoingEvents;
    deliveredCount_ = 0;
    deliveredHead_ = 0;
  }
}

void YAudioPluginVST3Adapter::ResizeOutgoingQueue(int32_t capacity) {
  vst3::Event* target = capacity == outgoingEventCapacity_ ? outgoingEvents_ : AllocateEvents(capacity);
  if (outgoingEventCount_ > 0) {
    std::memmove(target, outgoingEvents_ + outgoingEventHead_,
                 static_cast<size_t>(outgoingEventCount_) * sizeof(vst3::Event));
  }
  if (target != outgoingEvents_) FreeEvents(outgoingEvents_);
  outgoingEvents_ = target;
  outgoingEventCapacity_ = capacity;
  outgoingEventHead_ = 0;
}

int32_t YAudioPluginVST3Adapter::GetQueuedOutgoingEventCount() {
  YScopedLock hold(outgoingEventLock_);
  return outgoingEventCount_;
}

// ---- from the host ----

Y_BLOCK_PATH
void YAudioPluginVST3Adapter::ScheduleIncomingEvents(vst3::IEventList* events) {
  YAudioPlugin* plugin = GetPlugin();
  if (events == nullptr || plugin == nullptr) return;
  const int32_t count = events->getEventCount();
  for (int32_t i = 0; i < count; ++i) {
    vst3::Event event{};
    if (events->getEvent(i, event) != vst3::kResultOk) continue;
    uint8_t message[4] = {0, 0, 0, 1};
    switch (event.type) {
      case vst3::kNoteOnEvent: {
        const vst3::NoteOnEvent& note = event.noteOn;
        // A channel or pitch outside MIDI's range would spill into the neighbouring byte's meaning.
        if (!IsChannel(note.channel) || !IsPitch(note.pitch)) continue;
        message[0] = static_cast<uint8_t>((note.velocity > 0.0f ? 0x90 : 0x80) | note.channel);
        message[1] = static_cast<uint8_t>(note.pitch);
        message[2] = static_cast<uint8_t>(ScaleUnit(note.velocity, 127.0));
        break;
      }
      case vst3::kNoteOffEvent: {
        const vst3::NoteOffEvent& note = event.noteOff;
        if (!IsChannel(note.channel) || !IsPitch(note.pitch)) continue;
        message[0] = static_cast<uint8_t>(0x80 | note.channel);
        message[1] = static_cast<uint8_t>(note.pitch);
        message[2] = static_cast<uint8_t>(ScaleUnit(note.velocity, 127.0));
        break;
      }
      case vst3::kPolyPressureEvent: {
        const vst3::PolyPressureEvent& pressure = event.polyPressure;
        if (!IsChannel(pressure.channel) || !IsPitch(pressure.pitch)) continue;
        message[0] = static_cast<uint8_t>(0xA0 | pressure.channel);
        message[1] = static_cast<uint8_t>(pressure.pitch);
        message[2] = static_cast<uint8_t>(ScaleUnit(pressure.pressure, 127.0));
        break;
      }
      case vst3::kDataEvent: {
        const vst3::DataEvent& data = event.data;
        if (data.bytes == nullptr && data.size > 0) continue;
        message[3] = 0;
        std::memcpy(message, data.bytes != nullptr ? data.bytes : message, std::min<uint32_t>(data.size, 4));
        break;
      }
      default:
        continue;
    }
    plugin->ScheduleMIDIEvent(event.sampleOffset, message);
  }
}

// ---- to the host ----

void YAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t* bytes, int32_t length) {
  YGuarded("YAudioPluginVST3Adapter::GenerateMIDIEvent", [&] {
    uint8_t m[4] = {0, 0, 0, 0};
    if (bytes != nullptr && length > 0) std::memcpy(m, bytes, static_cast<size_t>(std::min(length, 4)));
    vst3::Event event;
    std::memset(&event, 0, sizeof(event));
    event.sampleOffset = offset;
    const int8_t channel = static_cast<int8_t>(m[0] & 0x0F);
    switch (m[0] & 0xF0) {
      case 0x80:
        event.type = vst3::kNoteOffEvent;
        event.noteOff.channel = channel;
        event.noteOff.pitch = m[1];
        event.noteOff.velocity = static_cast<float>(m[2]) / 127.0f;
        event.noteOff.noteId = -1;
        break;
      case 0x90:
        event.type = vst3::kNoteOnEvent;
        event.noteOn.channel = channel;
        event.noteOn.pitch = m[1];
        event.noteOn.velocity = static_cast<float>(m[2]) / 127.0f;
        event.noteOn.noteId = -1;
        break;
      case 0xB0:
        event.type = vst3::kLegacyMIDICCOutEvent;
        event.midiCCOut.controlNumber = m[1];
        event.midiCCOut.channel = channel;
        event.midiCCOut.value = static_cast<int8_t>(m[2] & 0x7F);
        event.midiCCOut.value2 = static_cast<int8_t>(m[3] & 0x7F);
        break;
      case 0xE0:
        event.type = vst3::kLegacyMIDICCOutEvent;
        event.midiCCOut.controlNumber = static_cast<uint8_t>(kPitchBendController);
        event.midiCCOut.channel = channel;
        event.midiCCOut.value = static_cast<int8_t>(m[1] & 0x7F);
        event.midiCCOut.value2 = static_cast<int8_t>(m[2] & 0x7F);
        break;
      default:
        // Everything else (pressure, program, system and stray data bytes) travels as raw bytes;
        // the pointer is set when the record is handed over and can no longer move.
        event.type = vst3::kDataEvent;
        event.data.size = 4;
        event.data.type = 0;
        std::memcpy(event.unionBytes + kDataBytesOffset, m, sizeof(m));
        break;
    }
    YScopedLock hold(outgoingEventLock_);
    if (outgoingEventCount_ >= kMaxQueuedOutgoingEvents) {
      // No host list for a long time: the oldest message goes, the newest stay in order.
      ++outgoingEventHead_;
      --outgoingEventCount_;
    }
    if (outgoingEventHead_ + outgoingEventCount_ >= outgoingEventCapacity_) {
      if (outgoingEventHead_ > 0 && outgoingEventCount_ <= outgoingEventCapacity_ / 2) {
        ResizeOutgoingQueue(outgoingEventCapacity_);  // moves the records to the front
      } else {
        int32_t capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(outgoingEventCount_) + 1));
        if (capacity <= outgoingEventCapacity_) capacity = outgoingEventCapacity_ * 2;
        ResizeOutgoingQueue(capacity);
      }
    }
    outgoingEvents_[outgoingEventHead_ + outgoingEventCount_] = event;
    ++outgoingEventCount_;
    outgoingEventsWaiting_.store(true, std::memory_order_release);
  });
}

Y_BLOCK_PATH
void YAudioPluginVST3Adapter::DeliverOutgoingEvents(vst3::IEventList* output) {
  if (!outgoingEventsWaiting_.load(std::memory_order_acquire)) {
    deliveredCount_ = 0;
    return;
  }
  {
    YScopedLock hold(outgoingEventLock_);
    outgoingEventsWaiting_.store(false, std::memory_order_relaxed);
    if (outgoingEventCount_ == 0) {
      deliveredCount_ = 0;
      return;
    }
    std::swap(outgoingEvents_, delivered_.events);
    std::swap(outgoingEventCapacity_, delivered_.capacity);
    deliveredHead_ = outgoingEventHead_;
    deliveredCount_ = outgoingEventCount_;
    outgoingEventHead_ = 0;
    outgoingEventCount_ = 0;
  }
  vst3::Event* first = delivered_.events + deliveredHead_;
  for (int32_t i = 0; i < deliveredCount_; ++i) {
    vst3::Event& event = first[i];
    if (event.type == vst3::kDataEvent) event.data.bytes = event.unionBytes + kDataBytesOffset;
    output->addEvent(event);
  }
}
