#include "model/midi/YMIDITrigger.h"

#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameterStore.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"

// A stored number that is not finite loads as missing, so it cannot disable every velocity test or
// phase. Flags go through ymultiparameter_store::StoreFlag (bool variants), named in full:
// YValueStore.h declares a StoreFlag of its own (8-bit integers) for the same arguments.
using ymultiparameter_store::Key;
using ymultiparameter_store::Stored;

namespace {

// Velocities are compared with this much slack, so a limit typed as a rounded number still
// includes the velocity that a byte converts to.
constexpr double kVelocityTolerance = 1e-10;

// Unlike StoreInt of YValueStore.h, a non-finite number loads as the default rather than converted.
void StoreFiniteInt(const YStoreContext& context, const char* key, int32_t& field, int32_t byDefault) {
  if (context.IsSaving()) {
    if (field != byDefault) context.item->SetAttribute(Key(key), YVariant(field));
    return;
  }
  const YVariant* stored = Stored(*context.item, key);
  field = stored != nullptr ? stored->ToInt32() : byDefault;
}

}  // namespace

YMIDITrigger::YMIDITrigger() {
  SetDefaults();
  Name = YString("MIDI reset - (Re)Trigger");
}

void YMIDITrigger::SetDefaults() noexcept {
  NoteOn = true;
  NoteOnOnlyFirst = false;
  NoteOff = false;
  NoteOffOnlyLast = false;
  MinVelocity = 0.0;
  MaxVelocity = 1.0;
  MinNote = 0;
  MaxNote = 127;
  Channel = 0;
  Phase = 0.0;
  Enabled = false;
  SingleShot = false;
  SingleShotReset = true;
}

void YMIDITrigger::ProcessNote(YMIDINoteEvent& event) {
  YMIDIProcessorBase::ProcessNote(event);
  if (Passes(event)) Trigger();
}

bool YMIDITrigger::Passes(const YMIDINoteEvent& event) const noexcept {
  if (!Enabled) return false;
  if (event.IsNoteOn()) {
    if (!NoteOn) return false;
    if (NoteOnOnlyFirst && event.ChannelCount > 1) return false;
  } else {
    if (!NoteOff) return false;
    if (NoteOffOnlyLast && event.ChannelCount > 0) return false;
  }
  if (event.Note < MinNote || event.Note > MaxNote) return false;
  if (Channel > 0 && event.Channel + 1 != Channel) return false;
  if (event.Velocity < MinVelocity - kVelocityTolerance || event.Velocity - kVelocityTolerance > MaxVelocity) {
    return false;
  }
  return true;
}

double YMIDITrigger::GetSingleShotEnd() const noexcept { return SingleShotReset ? 1.0 : 1.0 - 1.0 / 8192.0; }

void YMIDITrigger::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  ymultiparameter_store::StoreFlag(context, "Enabled", Enabled, false);
  ymultiparameter_store::StoreFlag(context, "NoteOn", NoteOn, true);
  ymultiparameter_store::StoreFlag(context, "NoteOnOnlyFirst", NoteOnOnlyFirst, false);
  ymultiparameter_store::StoreFlag(context, "NoteOff", NoteOff, false);
  ymultiparameter_store::StoreFlag(context, "NoteOffOnlyLast", NoteOffOnlyLast, false);
  StoreDouble(context, "MinVelocity", MinVelocity, 0.0);
  StoreDouble(context, "MaxVelocity", MaxVelocity, 1.0);
  StoreFiniteInt(context, "Channel", Channel, 0);
  StoreFiniteInt(context, "MinNote", MinNote, 0);
  StoreFiniteInt(context, "MaxNote", MaxNote, 127);
  StoreDouble(context, "Phase", Phase, 0.0);
  ymultiparameter_store::StoreFlag(context, "SingleShot", SingleShot, false);
  ymultiparameter_store::StoreFlag(context, "SingleShotReset", SingleShotReset, true);
}
