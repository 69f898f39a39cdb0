// The modular slot's MIDI triggers (its module's MIDI filter) and the modular's note filter for
// modulation contexts. Audio thread: plain fields, the module's own MIDI queue and the shared
// lock-free random state; nothing allocates, waits or throws.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/system/YModule.h"
#include "core/system/YRandom.h"
#include "plugin/modular/YAudioPluginModular.h"

namespace {

constexpr int32_t kTriggerKey = 60;
// 2^-32: a 32-bit draw as a fraction of one.
constexpr double kDrawScale = 1.0 / 4294967296.0;

}  // namespace

bool YAudioPluginModular::Slot::OnNote(const YMIDINoteEvent& note) {
  if (TProbability < 0.9999999999) {
    const uint32_t u = YRandom::Draw();
    const double r = u == 0xFFFFFFFFu ? 0.0 : static_cast<double>(u) * kDrawScale;
    if (r > TProbability) return false;
  }
  // Pressure and stray keys have no per-key memory: they pass as they are.
  if (note.Note >= YMIDIProcessorBase::kNotes || !Module) return true;
  const size_t key = note.Note;
  if (note.IsNoteOn()) {
    Modular->NoteOnVelocity[key] = static_cast<float>(note.Velocity);
    Modular->NoteOnTime[key] = GetMillisecondTimer();
    return TNoteOn != 0;
  }
  if (TNoteOff == 0) return true;
  double v = note.Velocity;
  if (TVOOverride != 0 || note.Velocity < 1e-5) {
    switch (TVOBy) {
      case 0:
        v = Modular->NoteOnVelocity[key];
        break;
      case 1:
        v = 1.0;
        break;
      case 2: {
        // The 32-bit clock wraps every 49 days: the held time is the wrapped difference.
        const uint32_t held = GetMillisecondTimer() - Modular->NoteOnTime[key];
        v = TVOIncPerSec * 0.001 * static_cast<double>(held);
        if (v < 0.0) v += 1.0;
        break;
      }
      default:
        break;
    }
  }
  // Every branch ends inside 0 ... 1, so the scheduled velocity byte is a data byte.
  v = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
  YMIDINoteEvent played = note;
  played.Kind = YMIDINoteEvent::kNoteOn;
  played.Velocity = v;
  Module->ProcessNotePerformCore(played, true);
  const uint8_t release[4] = {static_cast<uint8_t>(0x80u | (note.Channel & 0x0Fu)), static_cast<uint8_t>(note.Note & 0x7Fu),
                              static_cast<uint8_t>(std::lround(v * 127.0)), 1};
  Module->ScheduleMIDIEvent(static_cast<int32_t>(std::lround(Module->GetSampleRate())), release);
  return false;
}

void YAudioPluginModular::Slot::PlayTriggerNote(int32_t offset, double time, int32_t channel, bool on) {
  YMIDINoteEvent note;
  note.Offset = offset;
  note.Time = time;
  note.Channel = static_cast<uint8_t>(channel);
  note.Note = kTriggerKey;
  note.Kind = on ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
  note.Velocity = 1.0;
  Module->ProcessNotePerformCore(note, true);
}

bool YAudioPluginModular::Slot::OnController(int32_t offset, double time, int32_t channel, uint8_t controller,
                                             double value) {
  if (controller != TCC || !Module) return true;
  const uint8_t on = value >= 0.5 ? 1 : 0;
  if (on == ControllerTriggerState) return true;
  ControllerTriggerState = on;
  if (TCCOn != 0) PlayTriggerNote(offset, time, channel, on != 0);
  if (TCCOff != 0) PlayTriggerNote(offset, time, channel, on == 0);
  return true;
}

bool YAudioPluginModular::Slot::OnSustain(int32_t offset, double time, int32_t channel, bool on) {
  if (!Module) return true;
  const uint8_t state = on ? 1 : 0;
  if (state == SustainTriggerState) return true;
  SustainTriggerState = state;
  if (TSustainOn != 0) PlayTriggerNote(offset, time, channel, on);
  if (TSustainOff != 0) PlayTriggerNote(offset, time, channel, !on);
  return true;
}

// ---- the note filter ----

YAudioPluginWithFX::FXSlot* YAudioPluginModular::GetModule(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(Processors.size())) return nullptr;
  return Processors[static_cast<size_t>(index)]->ModuleSlot;
}

bool YAudioPluginModular::AcceptsNote(int32_t index, const YModulationNote& note, YModulationContext& context) {
  (void)context;
  if (index < 0 || index >= static_cast<int32_t>(Processors.size())) return false;
  const Slot& slot = *Processors[static_cast<size_t>(index)]->ModuleSlot;
  // A stored channel outside 0 ... 16 names no channel (as for the slot's MIDI).
  if (slot.MIDIChannel < 0 || slot.MIDIChannel > YMIDIProcessorBase::kChannels) return false;
  if (slot.MIDIChannel != 0 && slot.MIDIChannel != note.Channel + 1) return false;
  if (note.Key < slot.NoteMin || note.Key > slot.NoteMax) return false;
  if ((IsSustainOn() ? slot.AcceptWhileSustained : slot.AcceptWhileReleased) == 0) return false;
  const double scaled = std::isfinite(note.Velocity) ? std::round(note.Velocity * 127.0) : -1.0;
  if (scaled < slot.TVelocityOn || scaled > slot.TVelocityMax) return false;
  return slot.Module && !slot.Module->GetBypassParameter().GetValue();
}
