// YADSR: the envelope generator of the modulator's envelope mode. Delay, attack, hold, decay,
// sustain and release with shaped stages, an optional tempo grid for the stage times, optional
// custom attack and release shapes, and a tremolo (a dip of the level read from a signal
// generator's waveform) with fade-in, free or tempo-synchronised rate and random start phase.
//
// What is set is separate from what runs: YADSR holds the settings, the envelope built from them
// and DefaultState; a running envelope is a YADSRState the caller owns. Trigger copies the stage
// boundaries and the compiled segments into the state, so a settings or tempo change reaches a
// sounding note only at its next Trigger.
//
//   YADSR adsr;
//   adsr.SampleRate = 48000.0;
//   adsr.Update();                               // builds DefaultState (and the tremolo table)
//   YADSRState voice;
//   adsr.PrepareState(voice);                    // set-up: the state's tables get their room
//   adsr.Trigger(voice, 0.0, nullptr);           // note on at the block start
//   for each block: adsr.SetTempo(adsr.DefaultState, hostTempo);
//                   level = std::clamp(adsr.GetValue(voice, blockLength), 0.0, 1.0);
//   adsr.Release(voice, offset, true, nullptr);  // note off
//
// Times inside a state are samples from the envelope's start; levels are factors (1 full level).
//
// Threads: Update and BuildEnvelope run under Lock (re-entrant; null means no locking). Trigger,
// Release and GetValue take no lock and, once Update ran and the state was prepared, allocate
// nothing (Trigger with a context rebuilds the state's own envelope in place; custom shapes copy
// their envelopes and do allocate). SetTempo takes the global lock only to post TempoEvent.
// Nothing here throws on the audio path.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/threads/YEvent.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

class YLockable;
class YRangeParameter;
class YSignalGenerator;
struct YProcessContext;
struct YStoreContext;

// The fourteen settings, in the order the store, the parameters and the per-state copies share.
enum class YADSRParameter : int32_t {
  Delay,          // seconds
  Attack,         // seconds
  Hold,           // seconds
  Decay,          // seconds
  Release,        // seconds
  TremoloFadeIn,  // seconds
  Sustain,        // level
  Smoothing,      // corner smoothing width of the points
  HoldLevel,      // level at the end of the hold
  Tremolo,        // tremolo depth, level units
  AttackShape,    // curvature -1 ... 1
  DecayShape,     // curvature -1 ... 1
  ReleaseShape,   // curvature -1 ... 1
  TremoloRate,    // log10 of the rate in Hz
};

struct YADSRSettings {
  static constexpr int32_t kCount = 14;

  double Values[kCount] = {0.0, 0.01, 0.0, 0.01, 0.05, 0.0, 0.5, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.7781512503836436};

  double& operator[](YADSRParameter p) noexcept { return Values[static_cast<int32_t>(p)]; }
  double operator[](YADSRParameter p) const noexcept { return Values[static_cast<int32_t>(p)]; }
};

// One running envelope. Not copyable (the compiled segments are owned); Trigger copies what a note
// needs from DefaultState.
struct YADSRState {
  YADSRState() = default;
  YADSRState(const YADSRState&) = delete;
  YADSRState& operator=(const YADSRState&) = delete;

  double DelayEnd = -1e50;
  double AttackEnd = -1e50;
  double HoldEnd = -1e50;
  double DecayEnd = -1e50;
  double SustainEnd = -1e50;
  double ReleaseEnd = -1e50;
  double FadeInStep = 0.0;
  double FadeOutStep = 0.0;
  double TremoloStep = 0.0;
  double TremoloAmount = 0.0;
  YEnvelopeSegmentTable Segments;
  bool TremoloActive = false;
  bool OwnSettings = false;
  bool Released = false;
  bool ReleasePending = false;
  bool Finished = false;
  bool FadingIn = false;
  double Position = -1e50;
  double ReleaseCountdown = 1e50;
  double ReleaseScale = 1.0;
  double TremoloPhase = 0.0;
  double TremoloFade = 0.0;
  // The settings this state was built from; with OwnSettings they are its own (per-voice
  // modulation), and their Sustain, Tremolo, TremoloFadeIn and TremoloRate are its tremolo inputs.
  YADSRSettings Settings;
  // The state's own envelope for per-voice builds, rebuilt in place note after note.
  YEnvelope Envelope;
};

// The argument of the change events: the envelope that changed.
struct YADSREventArgs {
  void* queue;  // reserved by YEvent
  class YADSR* adsr;
};

class YADSRPresets final : public YPresetManager {
 public:
  void Randomize() override {}
  void UpdateControl() override {}
  void StoreSelection(const YStoreContext& context) override { (void)context; }
};

class YADSR : public YPresetableObject {
 public:
  static constexpr int32_t kTempoSyncCount = 25;     // "Off", "32", "32 T" ... "1/64 T"
  static constexpr int32_t kADSRTempoSyncCount = 8;  // "Off", "Straight" ... "1/4"
  static const char* const kTempoSyncNames[kTempoSyncCount];
  static const char* const kADSRTempoSyncNames[kADSRTempoSyncCount];

  YADSR();
  ~YADSR() override;

  // The preset base's save (name dialog), then Store in saving mode; false when the base refuses.
  bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                  const YString& proposedName) override;
  // Store in loading mode; always true.
  bool LoadPreset(YXMLItem& element, void* context) override;
  // After random settings were loaded: one draw of the shared random state; unless the draw is
  // divisible by 3, Tremolo becomes 0 in both settings records and DefaultState loses its tremolo.
  void PostProcessRandomPreset() override;
  // The settings store (YADSRStore.cpp): the fourteen settings (those of the standard shape only
  // without CustomShape, the two custom envelopes only with it), the flags, the two tempo grids by
  // name, the tremolo generator in the child "TremoloShape" and the current preset. Saving writes
  // what differs from the defaults; loading gives a missing key its default (a number that is not
  // finite counts as missing), copies EditSettings to ActiveSettings, sets SettingsChanged and runs
  // Update. Both directions end with ActiveSettings equal to EditSettings.
  virtual void Store(const YStoreContext& context);

  // Rebuilds DefaultState and BuiltEnvelope from ActiveSettings, then SetTempo(DefaultState, Tempo);
  // creates TremoloGenerator once a sample rate is set, so that no note has to. Under Lock.
  void Update();
  // A state's stage boundaries from settings, and the points of envelope (x in samples). Under Lock.
  void BuildEnvelope(YADSRState& state, YEnvelope& envelope, const YADSRSettings& settings);
  // Stores the tempo (an Update first when it moved and a grid is set; TempoEvent posted once
  // while pending), then the state's tremolo steps for that tempo.
  void SetTempo(YADSRState& state, double tempo);
  // Set-up for a running state: gives its segment table and envelope the room a note needs, so
  // that Trigger does not allocate on the audio thread.
  void PrepareState(YADSRState& state);

  // Starts or restarts the envelope offset samples into the current block. A trigger in the
  // delay-less attack or hold continues; in decay, sustain or release it restarts the attack where
  // the attack reaches the current level; a finished state, or one with a delay, starts over.
  // context: a voice's modulation context (its own settings and random seed), or null.
  void Trigger(YADSRState& state, double offset, YProcessContext* context);
  // Schedules the release: at the offset with ImmediateRelease and immediate, else after the
  // attack, hold and decay have run.
  void Release(YADSRState& state, double offset, bool immediate, YProcessContext* context);
  // The level at the state's position, then the position advances by step samples.
  double GetValue(YADSRState& state, double step);

  // The tempo grid of the stage times (seconds to seconds); t itself without a grid or a usable
  // tempo.
  double GridTime(double seconds) const noexcept;

  // ---- settings ----
  YADSRSettings ActiveSettings;  // what Update reads; automation and modulation write here
  YADSRSettings EditSettings;    // what the store and the editors write
  YADSRState DefaultState;
  YEnvelope BuiltEnvelope;
  double SampleRate = 0.0;
  double Tempo = 120.0;
  int32_t TempoSync = 0;      // index into kTempoSyncNames
  int32_t ADSRTempoSync = 0;  // index into kADSRTempoSyncNames
  bool CustomShape = false;
  YEnvelope AttackEnvelope;   // x 0 ... 1: (0, 0), (0.5, 1), (1, 0.5)
  YEnvelope ReleaseEnvelope;  // x 0 ... 1: (0, 1), (1, 0)
  YLockable* Lock = nullptr;  // the owner's re-entrant lock; passed on to TremoloGenerator
  bool ImmediateRelease = true;
  bool TremoloInDecayStage = false;
  bool TremoloInReleaseStage = false;
  bool TremoloRandomPhase = false;
  bool TremoloBySustain = false;
  std::unique_ptr<YSignalGenerator> TremoloGenerator;
  // The owner's fourteen parameters in YADSRParameter order (the ADSR parameter set), or null;
  // read only for per-voice settings.
  YRangeParameter* const* ParameterSet = nullptr;
  // Events 0 to 13 belong to the settings in their order, event 14 hears every parameter's
  // change, event 15 is the tempo event SetTempo posts.
  YEvent<YADSREventArgs> Events[16];
  YEvent<YADSREventArgs>& TempoEvent() noexcept { return Events[15]; }
  // Set when an active value changed without an Update; the owner clears it and calls Update.
  std::atomic<bool> SettingsChanged{false};

  YADSRPresets& GetPresetManager() noexcept { return presets_; }

 private:
  // The tremolo part of SetTempo for one state.
  void UpdateTremoloSteps(YADSRState& state, double tempo) const noexcept;
  // The per-voice value of one setting: the parameter's current value, modulated for the context
  // when its modulation is enabled and active.
  static double VoiceValue(YRangeParameter& parameter, YProcessContext& context);
  static bool IsModulated(const YRangeParameter* parameter) noexcept;
  // The restart position inside the attack that reaches level.
  double RestartPosition(YADSRState& state, double level) noexcept;
  void CreateTremoloGenerator();
  void FillStandardPoints(YADSRState& state, YEnvelope& envelope, const YADSRSettings& settings, double attack,
                          double release);
  void FillCustomPoints(YADSRState& state, YEnvelope& envelope, double attack, double release);
  float TremoloSample(double phase) const noexcept;

  YADSRPresets presets_;
};
