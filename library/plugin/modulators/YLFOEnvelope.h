// YLFOEnvelope: the modulator's envelope mode. A YADSR is started and released by MIDI notes, by
// the "Trigger" button or, with an audio input, by the input level crossing "Threshold on" and
// "Threshold off" (after an optional band-pass and the level detector). This object holds the
// envelope, its parameter set, the mode's parameters, the detector graph's two marks and meters.
//
//   YAudioPlugin::YLFO& lfo = ...;
//   lfo.Envelope.CreateParameters(lfo, plugin.GetInputBusCount() > 0);
//   lfo.Envelope.Attach();          // once, when the plug-in attaches the modulator
//   lfo.Envelope.TriggerSource;     // 1 "Audio" with an input bus, else 0 "MIDI"
//
// Without an audio input bus the audio-trigger parameters (thresholds, detector, band-pass) stay
// unnamed in their construction state (thresholds -24 ... 24 dB at 0, band-pass 20 ... 20000 Hz).
// Members are built in declaration order and released in reverse; the ADSR outlives its parameter
// set, which points into its settings. Threads: construction, CreateParameters and Attach on the
// set-up thread; afterwards as YParameter.h.
#pragma once

#include <cstdint>

#include "model/parameters/YParameterKinds.h"
#include "model/envelope/YADSR.h"
#include "model/meters/YMeters.h"
#include "model/modulators/YADSRParameterSet.h"
#include "model/graph/YLevelMarker.h"
#include "model/modulators/YLevelMeterSource.h"
#include "model/modulators/YValueHistorySource.h"
#include "model/parameters/YModulatorParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFOModeDefinitions.h"

// What starts and stops the envelope (the store keeps it under "Threshold").
enum class YLFOTriggerSource : int32_t { MIDI = 0, Audio = 1 };
inline constexpr const char* kLFOTriggerSourceNames[] = {"MIDI", "Audio"};

// What a note-on or a note-off (or a threshold crossing) does to the envelope; stored as the keyword.
enum class YLFOEnvelopeAction : int32_t {
  StartSingle = 0,
  Start = 1,
  StartForced = 2,
  StartLegato = 3,
  StopSingle = 4,
  Stop = 5,
  Ignore = 6,
};
inline constexpr const char* kLFOEnvelopeActionNames[] = {"Start single", "Start",       "Start forced", "Start legato",
                                                          "Stop single",  "Stop",        "Ignore"};

// The running state of the audio trigger's detector, kept between blocks by the processing: levels
// and times start far in the past (-1e50), the window spans everything, the scale is 1 and every
// counter and flag is clear.
struct YLFOEnvelopeDetectorState {
  double Marks[8] = {-1e50, -1e50, -1e50, -1e50, -1e50, -1e50, -1e50, -1e50};
  double WindowLow = -1e50;
  double WindowHigh = 1e50;
  double Scale = 1.0;
  int64_t SampleCount = 0;
  int32_t GateCount = 0;
  bool GateOpen = false;
  bool TriggerWasOn = false;
};

class YLFOEnvelope {
 public:
  YLFOEnvelope();
  ~YLFOEnvelope();
  YLFOEnvelope(const YLFOEnvelope&) = delete;
  YLFOEnvelope& operator=(const YLFOEnvelope&) = delete;

  // Defines this mode's parameters (names, ids, help texts, ranges, defaults) and resets them to
  // their defaults; called by the modulator's CreateParameters. Without an audio input bus the
  // audio-analysing parameters stay unnamed.
  void CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus);

  // The modulator's attach step for the envelope: the ADSR parameter set becomes automatable with
  // the tremolo parameters and without placeholders, and is bound to ADSR (no name, no owner
  // list, no modulation). A set binds once: a second call does nothing.
  void Attach();

  // ---- members, in construction order ----
  YPercentParameter LFOModulation;
  YADSR ADSR;
  YADSRParameterSet ADSRParameters;
  YLFOEnvelopeDetectorState Detector;
  bool Project = false;
  YPhaseParameter PhaseShift;
  YPhaseParameter IntervalSize;
  int32_t TriggerSource = static_cast<int32_t>(YLFOTriggerSource::MIDI);
  int32_t ActionOn = static_cast<int32_t>(YLFOEnvelopeAction::StartSingle);
  int32_t ActionOff = static_cast<int32_t>(YLFOEnvelopeAction::StopSingle);
  YBoolParameter Trigger;
  int32_t MIDIChannel = 0;  // 0: any
  int32_t MIDINoteMin = 0;
  int32_t MIDINoteMax = 127;
  YGainParameter ThresholdOn;   // dB
  YGainParameter ThresholdOff;  // dB
  YLevelMarker OnMarker;
  YLevelMarker OffMarker;
  YTimeParameter Attack;
  YTimeParameter Release;
  YTimeParameter Hold;
  YTimeParameter RMSLength;
  int32_t ReleaseTimeMode = 0;  // 0 "Manual"
  YFrequencyParameterWithZeroTextLog BandPassMin;
  YFrequencyParameterWithMaxTextLog BandPassMax;
  YBandPassQParameter BandPassQ;
  YMeters Meters2;
  YLevelMeterSource LevelSource;
  YLinearMeterSource LinearSource;
  YValueHistorySource ValueSource;

  // ---- the running envelope ----
  // The voice the MIDI notes, the audio gate and the "Trigger" button start and release.
  YADSRState Voice;
};
