// The plug-in as a MIDI processor: events routed to the MIDI controllers, the note controllers and
// the arpeggiator, and the replay of the messages controllers schedule for the next block.
#include "core/system/YException.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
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

bool YAudioPlugin::PassesChannelTestA(int32_t controllerChannel, int32_t eventChannel) const noexcept {
  if (controllerChannel == eventChannel + 1) return true;
  return controllerChannel == 0 &&
         (!GetSingleChannel() || lastNoteOnChannel_ < 0 || eventChannel == lastNoteOnChannel_);
}

void YAudioPlugin::ApplyToControllers(int32_t source, double x, int32_t channel) {
  const int32_t count = GetMIDIControllerCount();
  for (int32_t i = 0; i < count; ++i) {
    YMIDIController& controller = *GetMIDIController(i);
    if (!controller.IsEnabled() || ResolveControllerSource(controller.GetSource()) != source) continue;
    if (!PassesChannelTestA(controller.channel, channel)) continue;
    ApplyControllerValue(controller, x, channel, source);
  }
}

bool YAudioPlugin::ProcessMIDIController(int32_t offset, double time, int32_t channel, uint8_t controller,
                                         double value) {
  YMIDIProcessor::ProcessMIDIController(offset, time, channel, controller, value);
  YGuarded("YAudioPlugin::ProcessMIDIController", [&] {
    if (GetControllersEnabled()) ApplyToControllers(controller, value, channel);
  });
  return true;
}

void YAudioPlugin::ProcessAftertouch(YMIDINoteEvent& event) {
  YMIDIProcessor::ProcessAftertouch(event);
  YGuarded("YAudioPlugin::ProcessAftertouch", [&] {
    if (GetControllersEnabled()) ApplyToControllers(YMIDIController::kAftertouch, event.Velocity, event.Channel);
  });
}

void YAudioPlugin::ProcessPitchBend(int32_t offset, double time, int32_t channel, double value) {
  YMIDIProcessor::ProcessPitchBend(offset, time, channel, value);
  YGuarded("YAudioPlugin::ProcessPitchBend", [&] {
    if (GetControllersEnabled()) ApplyToControllers(YMIDIController::kPitchBend, value * 0.5 + 0.5, channel);
    // A bend moves the pitch of what is held; with nothing held there is nothing to follow.
    if (!GetNoteControllersEnabled() || heldNotes_ <= 0) return;
    const int32_t count = GetNoteControllerCount();
    for (int32_t i = 0; i < count; ++i) {
      YNoteController& controller = *GetNoteController(i);
      if (!controller.IsEnabled() || !PassesChannelTestB(controller.channel, channel)) continue;
      if (!controller.FollowsPitch()) continue;
      double target = 0.0;
      if (!controller.MapNote(GetLastNote(), PitchBend, target)) continue;
      const int32_t index = controller.targetIndex;
      YParameterInterface* parameter = GetHostParameter(index);
      if (parameter == nullptr) continue;
      SetParameterFromMIDI(index, target);
      parameter->SetNormalized(target);
      ParameterChanged(index, target);
    }
  });
}

void YAudioPlugin::ProcessNote(YMIDINoteEvent& event) {
  // The forwarding default only passes the lock; it is released again before the controllers run.
  YMIDIProcessor::ProcessNote(event);
  YGuarded("YAudioPlugin::ProcessNote", [&] {
    const bool on = event.IsNoteOn();
    const int32_t channel = event.Channel;
    if (on) lastNoteOnChannel_ = channel;
    if (GetControllersEnabled()) {
      const int32_t count = GetMIDIControllerCount();
      for (int32_t i = 0; i < count; ++i) {
        YMIDIController& controller = *GetMIDIController(i);
        if (!controller.IsEnabled() || !PassesChannelTestB(controller.channel, channel)) continue;
        const int32_t source = ResolveControllerSource(controller.GetSource());
        double x = 0.0;
        switch (source) {
          case YMIDIController::kVelocity: x = event.Velocity; break;
          case YMIDIController::kVelocityOn:
            if (!on) continue;
            x = event.Velocity;
            break;
          case YMIDIController::kNoteOnOff: x = on ? 1.0 : 0.0; break;
          case YMIDIController::kNoteIndex: x = event.Note / 127.0; break;
          case YMIDIController::kNoteIndexOn:
            if (!on) continue;
            x = event.Note / 127.0;
            break;
          default: continue;
        }
        ApplyControllerValue(controller, x, channel, source);
      }
    }
    if (GetNoteControllersEnabled()) {
      heldNotes_ += on ? 1 : -1;
      const int32_t count = GetNoteControllerCount();
      for (int32_t i = 0; i < count; ++i) {
        YNoteController& controller = *GetNoteController(i);
        if (!controller.IsEnabled() || !PassesChannelTestB(controller.channel, channel)) continue;
        ApplyNoteController(controller, event.Note, on, event.Velocity, PitchBend);
      }
    }
  });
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
