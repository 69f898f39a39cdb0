// The plug-in as a MIDI processor: events handed to the MIDI controllers and note controllers
// (YPluginControllers) and to the arpeggiator, and the replay of the messages controllers schedule
// for the next block.
#include "core/system/YException.h"
#include "model/controllers/YMIDIController.h"
#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"

void YAudioPlugin::SetArpeggiator(std::unique_ptr<YArp> arpeggiator) noexcept {
  arpeggiator_ = std::move(arpeggiator);
}

void YAudioPlugin::ReplayScheduledMIDIEvents(int32_t blockLength) {
  const int32_t count = GetScheduledMIDIEventCount();
  if (count == 0) return;
  // Taken out first: replaying may schedule again (a trigger pressed by a replayed message).
  ScheduledMIDIEvent due[kMIDIQueueLimit + 1];
  const int32_t dueCount = TakeDueMIDIEvents(blockLength, due, kMIDIQueueLimit + 1);
  for (int32_t i = 0; i < dueCount; ++i) {
    const ScheduledMIDIEvent& event = due[i];
    ProcessMIDIEvent(event.offset, YMIDIBytes{event.bytes[0], event.bytes[1], event.bytes[2], event.bytes[3]});
  }
}

// The controllers' share of each event runs in the guard of its operation: an exception ends that
// event with no lock held.
bool YAudioPlugin::ProcessMIDIController(int32_t offset, double time, int32_t channel, uint8_t controller,
                                         double value) {
  YMIDIProcessor::ProcessMIDIController(offset, time, channel, controller, value);
  YGuarded("YAudioPlugin::ProcessMIDIController",
           [&] { controllers_.ProcessControllerValue(*this, controller, value, channel); });
  return true;
}

void YAudioPlugin::ProcessAftertouch(YMIDINoteEvent& event) {
  YMIDIProcessor::ProcessAftertouch(event);
  YGuarded("YAudioPlugin::ProcessAftertouch", [&] {
    controllers_.ProcessControllerValue(*this, YMIDIController::kAftertouch, event.Velocity, event.Channel);
  });
}

void YAudioPlugin::ProcessPitchBend(int32_t offset, double time, int32_t channel, double value) {
  YMIDIProcessor::ProcessPitchBend(offset, time, channel, value);
  YGuarded("YAudioPlugin::ProcessPitchBend", [&] { controllers_.ProcessPitchBend(*this, channel, value); });
}

void YAudioPlugin::ProcessNote(YMIDINoteEvent& event) {
  // The forwarding default only passes the lock; it is released again before the controllers run.
  YMIDIProcessor::ProcessNote(event);
  YGuarded("YAudioPlugin::ProcessNote", [&] { controllers_.ProcessNote(*this, event); });
}

void YAudioPlugin::ProcessNoteEvent(YMIDINoteEvent& event, bool perform) {
  YArp* arp = arpeggiator_.get();
  if (perform && arp != nullptr && arp->IsOn()) {
    // With an output channel the note is also played directly.
    if (arp->GetOutputChannel() > 0) YMIDIProcessor::ProcessNoteEvent(event, perform);
    arp->Midi.ProcessNotePerformCore(event, perform);
    return;
  }
  YMIDIProcessor::ProcessNoteEvent(event, perform);
}

void YAudioPlugin::ProcessSustain(int32_t offset, double time, int32_t channel, bool on, double value) {
  YArp* arp = arpeggiator_.get();
  if (arp == nullptr || !arp->IsOn()) {
    YMIDIProcessor::ProcessSustain(offset, time, channel, on, value);
    return;
  }
  if (arp->GetOutputChannel() > 0) {
    YMIDIProcessor::ProcessSustain(offset, time, channel, on, value);
    arp->Midi.ProcessSustain(offset, time, channel, on, value);
    return;
  }
  // Only the arpeggiator plays the held keys, so to everything else the pedal stays up.
  ForwardSustain(offset, time, channel, false, value);
  arp->Midi.ProcessSustain(offset, time, channel, on, value);
  ProcessSustainCore(offset, time, channel, on, value);
}
