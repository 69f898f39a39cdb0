// YPluginEngineSettings: the engine settings of a top-level plug-in. Its nested plug-ins point at
// their parent's record instead of their own, so one modular host or multiband layer runs all its
// modules with one modulator block size, one "Sinc" choice and one set of phase-sync groups.
//
// The record is plain data owned by the plug-in (embedded in YPluginComponentHost). Set-up code
// writes it on the host thread while processing is locked out; the audio thread reads it and runs
// the phase-sync groups. Nothing here locks or allocates except the three texts.
//
//   YPluginEngineSettings& settings = plugin.GetEngineSettingsInUse();
//   double phase = ..., rate = ...;
//   if (SyncModulatorPhase(settings, phaseSyncGroup - 1, phase, rate, blockLength)) Restart();
#pragma once

#include <array>
#include <cstdint>

#include "core/text/YString.h"
#include "model/base/YAutomationSwitches.h"

class YMIDIOutput;

// The modulators of one phase-sync group agree on one rate and one phase per processing cycle: the
// first one that brings a new rate in a cycle sets it, the others of the cycle follow.
struct YPhaseSyncGroup {
  uint8_t Pending = 0;       // a rate change of cycle PendingSince waits to be taken up
  int32_t CycleCounter = 0;  // calls since the last reset of the group
  int32_t PendingSince = 0;  // the cycle of the pending change
  double Phase = 0.0;        // the group's phase at the start of the block
  double EndPhase = 0.0;     // the phase one block later, where the next cycle starts
  double Rate = 0.0;         // cycles per sample
};

struct YPluginEngineSettings {
  static constexpr int32_t kPhaseSyncGroupCount = 4;
  // Default modulator block sizes for normal and offline processing.
  static constexpr int32_t kDefaultMaxLFOBlockSize = 32;
  static constexpr int32_t kDefaultMaxLFOBlockSizeOffline = 2048;

  // The processing cycle ended: every group starts the next one from its end phase. A change that
  // was pending from a later cycle than the counter reached is dropped; the rate is forgotten so
  // the first modulator of the new cycle sets it again.
  void ResetPhaseSyncGroups() noexcept;

  uint8_t Sinc = 0;  // "Sinc"
  std::array<YPhaseSyncGroup, kPhaseSyncGroupCount> PhaseSyncGroups{};
  uint8_t SynchronizePhase = 0;  // "SynchronizePhase"
  uint64_t SpareWord = 0;
  // Written by the set-up of a top-level plug-in from its channel mode.
  uint8_t ChannelModeFlag = 0;
  // The top-level plug-in's editor is open and shown; nested plug-ins read it through their primary
  // settings.
  uint8_t EditorShown = 0;
  uint8_t SpareFlag = 0;
  // The "Version" that the last load of a whole state read.
  int32_t LoadedSettingsVersion = 0;
  // The MIDI output of the plug-in that owns the record (set when that plug-in is built).
  YMIDIOutput* HostContextLink = nullptr;
  // The third text collects the parameter replacement log of the last load.
  std::array<YString, 3> Texts;
  int32_t MaxLFOBlockSize = kDefaultMaxLFOBlockSize;                // "MaxLFOBlockSize"
  int32_t MaxLFOBlockSizeOffline = kDefaultMaxLFOBlockSizeOffline;  // "MaxLFOBlockSizeOffline"
  // What the product's description lets the nested module families automate and make.
  YAutomationSwitches AutomationSwitches;
  // Non-zero: YAudioPlugin::ProcessLocked runs the nested plug-ins without taking their locks. The
  // core never sets it; a host that serialises its nested plug-ins itself may.
  uint8_t NestedLockSkip = 0;
};

// Keeps the modulators of phase-sync group `group` (0 to 3; the modulator's "PhaseSyncGroup"
// setting minus 1) on one rate and phase within a processing cycle. phase and rate are the caller's
// on entry and what it must use on return:
// - the first call of a cycle that brings a rate differing from the group's (by 1e-10 or more) keeps
//   its own rate and phase, records them for the group and returns false;
// - every other call takes the group's rate and returns whether its own rate differed; after the
//   first call of a cycle it also takes the group's phase (the first call gives the group its phase).
// A group outside 0 to 3 changes nothing and returns false. Audio thread: no allocation, no lock.
bool SyncModulatorPhase(YPluginEngineSettings& settings, int32_t group, double& phase, double& rate,
                        int32_t blockLength) noexcept;
