// The stored form of one modulator: every setting of a YAudioPlugin::YLFO in one item of the
// settings tree, one routine for both directions (the context's flag decides).
//
//   YXMLItem& item = lfos.GetSubitem(YString("LFO0"));
//   StoreModulator(lfo, YStoreContext{YStoreContext::kSaving, &item});   // or 0: load
//   lfo.StoreParameterList(YStoreContext{YStoreContext::kSaving, &item}); // "Enabled" and links
//
// Layout of the item (keys are written only when they differ from what a missing key loads as):
//   attributes  "Frequency", "RestoreWhenDisabled", "PhaseSyncGroup", "Mode", "SideChain",
//               "PitchModulation", "TransientModulation", "TransientMode", "ParameterRangesEnabled"
//   "MIDIReset"      the MIDI trigger and "ArpReset"; removed again when empty
//   "Envelope"       the follower and "FeedbackChannel"; inside it "Meters2" and "Advanced" (the
//                    detector, side-chain filter and the custom attack and release shapes)
//   "MIDIEnvelope"   the ADSR, the trigger actions and the MIDI range
//   "AudioEnvelope"  the envelope's audio trigger; inside it "Meters2"
//   "Random", "Pitch", "Signal", "Sync"
// Only the current mode's keys are read; a load resets the settings of the other modes (the ADSR,
// the MIDI range, the FFT size and the meter panels keep theirs). Keys that analyse audio are
// neither written nor read while the owner has no audio input bus, "SideChain" only with exactly
// two, "ArpReset" only with an arpeggiator and "FeedbackChannel" only with the owner's feedback
// channels: their fields keep their values.
//
// Stored integers (the phase-sync group, the feedback channel, the MIDI channel and note range, the
// integer parameters) are kept as read; their users clamp or skip them. Range and frequency values
// are clamped into their ranges; a non-finite number loads as the key's default.
//
// After a load the modulator is ready for the block processing: the rate committed, the list
// clamped, the side-chain equalizer recomputed, Suspended and the busy flag clear, and the owner
// applies its pending automation at once in its next block.
//
// Errors: nothing is thrown here; what the tree or a sub-store throws passes on, with the keys
// handled before it keeping their new values. Threads: the thread that loads or saves the
// plug-in's state, under its store lock; no lock is taken here.
#pragma once

#include "plugin/modulators/YLFO.h"

struct YStoreContext;

void StoreModulator(YAudioPlugin::YLFO& lfo, const YStoreContext& context);
