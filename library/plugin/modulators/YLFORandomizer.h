// YLFORandomizer: the modulator's random mode. Random values at a speed relative to the song's
// tempo, smoothed or in steps, optionally a different one per target; with "True random" the seeds
// come from the shared random state, otherwise the same song position always gives the same values.
//
//   lfo.Randomizer.CreateParameters(lfo, hasInputBus);   // "Smooth", switches off, seed step 0
//
// The mode needs no input, so its parameters are defined with and without an audio input bus.
// Threads: construction and CreateParameters on the set-up thread; afterwards as YParameter.h; the
// seeds belong to the audio thread's block processing.
#pragma once

#include <cstdint>

#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YModulatorParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFOModeDefinitions.h"

// How the random value moves (stored under "Mode" as the keyword).
enum class YLFORandomMode : int32_t { Smooth = 0, Steps = 1, ChangeOnMIDINote = 2 };
inline constexpr const char* kLFORandomModeNames[] = {"Smooth", "Steps", "Change on MIDI note"};

// The seeds of the random steps around the current one, remembered with the step index they
// belong to, so that a block on the same step reuses them.
struct YLFORandomSeeds {
  uint64_t Index = 0;
  uint64_t Seeds[4] = {0, 0, 0, 0};
};

class YLFORandomizer {
 public:
  YLFORandomizer();
  ~YLFORandomizer();
  YLFORandomizer(const YLFORandomizer&) = delete;
  YLFORandomizer& operator=(const YLFORandomizer&) = delete;

  // Defines this mode's parameters (names, ids, help texts, ranges, defaults) and resets them to
  // their defaults; called by the modulator's CreateParameters. hasInputBus does not matter here.
  void CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus);

  // The position of a block of count frames while no transport runs (two positions a second, the
  // song position's pace at 120 bpm), then the count moved past the block. The count is whole frames
  // and the position is made from it each block, frames / (sampleRate x 0.5): no sum of doubles,
  // so after any run of blocks it is the bits a playing host's sample position gives at 120 bpm.
  // A FreeRunPosition written from outside (a load, another rate) first puts the count on the
  // position's nearest frame. Below 1 Hz the count stands. Audio thread.
  [[nodiscard]] double AdvanceFreeRun(int32_t count, double sampleRate) noexcept;

  // ---- members, in construction order ----
  YPercentParameter LFOModulation;
  YPercentParameter Speed;
  YPercentParameter Smoothness;
  int32_t RandomMode = static_cast<int32_t>(YLFORandomMode::Smooth);
  bool EachTargetDifferent = false;
  bool SyncToLFO = false;
  bool Project = false;
  YPhaseParameter PhaseShift;
  YPhaseParameter IntervalSize;
  bool TrueRandom = false;
  YLFORandomSeeds RandomSeeds;

  // ---- running values (drawn by the set-up and the MIDI notes) ----
  double HeldRandomValue = 0.0;  // 0 ... 1; the value "Change on MIDI note" holds
  double FreeRunPosition = 0.0;  // the position without a host transport: FreeRunFrames / (rate / 2)
  int64_t FreeRunFrames = 0;     // the frames counted since the set-up, FreeRunPosition's source
};
