// YAudioPlugin::YLFO: the plug-in's modulator. Once per block it computes one control value from
// its mode's source (LFO, level follower, envelope, randomizer, pitch) and moves its target
// parameters through its links. It is also a MIDI child of its plug-in: a note that passes its
// trigger settings restarts the LFO phase.
//
//   plugin.CreateModulators(4);                     // the plug-in's set-up makes them
//   YAudioPlugin::YLFO& lfo = *plugin.GetModulator(0);
//   lfo.RestoreWhenDisabled = true;
//   lfo.Enabled.SetNormalized(1.0);                 // targets remembered
//   ...
//   lfo.Enabled.SetNormalized(0.0);                 // targets back where they were
//   lfo.CreateParameters();                         // defaults again, no links
//
// Construction defines every parameter (CreateParameters) and the tempo sync; the creator then sets
// Index and OrderBase and calls Attach, which binds the shape group to the generator. Every member
// is owned by value (Advanced through its pointer, the links by the component), so a member that
// throws while being built releases the ones built before it.
//
// Threads: construction, CreateParameters and Attach run on the thread that sets the plug-in up.
// Enabled's value event runs on whichever thread changes it (editor or host); OnEnabledChanged
// serialises its work on the targets under the component lock. Trigger runs on the audio thread's
// MIDI path and writes Phase, which the block processing reads there.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/generator/YSignalGenerator.h"
#include "model/midi/YMIDITrigger.h"
#include "model/parameters/YModulatorParameter.h"
#include "model/parameters/YNoteLengthSync.h"
#include "model/parameters/YShapeParameters.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFOAdvancedDetector.h"
#include "plugin/modulators/YLFOComponentBase.h"
#include "plugin/modulators/YLFOEnvelope.h"
#include "plugin/modulators/YLFOFollower.h"
#include "plugin/modulators/YLFOPitch.h"
#include "plugin/modulators/YLFORandomizer.h"

// The source of a modulator's control value. Stored under "Mode" as "Normal", "Envelope" (the
// follower), "MIDI Envelope" (the envelope), "Random" and "Pitch".
enum class YLFOMode : int32_t { Normal, Follower, Envelope, Random, Pitch };

class YAudioPlugin::YLFO : public YLFOComponentBase, public YMIDITrigger {
 public:
  // The modulator's "Enabled" switch. Editor and host threads may both change it, so its value is
  // read and changed atomically: of two threads setting the same state, one sees the change and
  // notifies.
  class EnabledParameter final : public YBoolParameter {
   public:
    EnabledParameter() noexcept : YBoolParameter(&state_) {}

    // On when position >= 0.5; when that changes the state: NotifyEdited, the value listeners, true.
    bool SetNormalized(double position) override;
    double GetNormalized() const override { return GetValue() ? 1.0 : 0.0; }
    double GetCurrentNormalized() const override { return GetNormalized(); }
    bool GetValue() const noexcept { return std::atomic_ref<bool>(state_).load(std::memory_order_acquire); }

   private:
    alignas(std::atomic_ref<bool>::required_alignment) mutable bool state_ = false;
  };

  // The modulator of owner, its parameters defined; not yet in the owner's list.
  explicit YLFO(YAudioPlugin& owner);
  // Leaves the owner's MIDI children.
  ~YLFO() override;
  YLFO(const YLFO&) = delete;
  YLFO& operator=(const YLFO&) = delete;

  YAudioPlugin& GetOwner() const noexcept { return owner_; }

  // Deletes every link, defines the modulator's parameters and those of its modes, and returns its
  // state to the defaults: Enabled off, Mode Normal, Phase 1, busy flag clear. The mode objects'
  // audio-analysing parameters are defined only while the owner has an audio input bus.
  void CreateParameters() override;
  // After the creator has set Index and OrderBase: Suspended cleared, the shape group stamped with
  // OrderBase (5 below 6) and bound to Signal (once; later calls only clear Suspended).
  void Attach();
  // A note passed the trigger settings: Phase restarts at the trigger's Phase while the modulator
  // is enabled and not suspended.
  void Trigger() override;
  // The base's link parameters, then the shape group's transformation block; true when either changed.
  bool UpdateLinkParameters() override;
  // The base's, then the shape group lets go of its block when nothing drives it.
  void SyncLinkParameters() override;

  // Enabled on, not suspended, at least one link (the plug-in's any-modulator-active test).
  bool IsActive();
  // Whether an enabled link drives parameter (under the component lock).
  bool Drives(const YParameterInterface* parameter);

  // Enabled's value event. With RestoreWhenDisabled, switching on remembers each target's stored
  // position in its link; switching off puts the targets back there. A repeated state does nothing.
  void OnEnabledChanged(const YParameterEventArgs& args);
  // The follower's time parameters and the envelope detector's changed: the block processing sets
  // them up again.
  void OnFollowerSettingChanged(const YParameterEventArgs& args);
  void OnDetectorSettingChanged(const YParameterEventArgs& args);

  // ---- members, in construction order ----
  EnabledParameter Enabled;
  // The enabled state OnEnabledChanged handled last; compared and stored in one atomic step.
  std::atomic<bool> EnabledSeen{false};
  // Suspended is the component's flag (IsSuspended, SetSuspended).
  YSignalGenerator Signal;
  YShapeParameters Shape;
  YLFOFrequencyParameter Frequency;
  YBoolParameter SideChain;
  int32_t FeedbackChannel = 0;  // 1-based into the plug-in's feedback channels; 0 none
  YLFOMode Mode = YLFOMode::Normal;
  YLFOFollower Follower;
  YLFOEnvelope Envelope;
  YLFORandomizer Randomizer;
  YLFOPitch Pitch;
  YPercentParameter PitchModulation;
  YPercentParameter TransientModulation;
  int32_t TransientMode = 0;  // 0 "Enhanced"
  std::unique_ptr<YLFOAdvancedDetector> Advanced;
  bool RestoreWhenDisabled = false;
  double Phase = 1.0;  // cycles
  double FollowerLevel = 0.0;
  double EnvelopeLevel = 0.0;
  int32_t PhaseSyncGroup = 0;
  YNoteLengthSync Sync;
  double PhaseIncrement = 0.0;
  YBoolParameter MIDIResetParameter;
  bool MIDIResetParameterWasOn = false;
  bool ArpReset = false;
  int32_t Index = 0;
  int32_t OrderBase = 0;  // 90000 at or beyond the owner's legacy modulator count
  bool FollowerSettingsChanged = false;
  bool DetectorSettingsChanged = false;

  static constexpr int32_t kLateOrderBase = 90000;
  // The shape group's stamp for an OrderBase below 6.
  static constexpr int32_t kLegacyShapeVersion = 5;

  // ---- GUI update ----
  // The plug-in's GUI timer tick (GUI thread): while the generators' process-wide
  // ShowHighlightPosition is on, asks the shape editors to redraw the moving position by posting
  // Signal's UpdatedEvent, only when it has a receiver and nothing pending (at most one redraw
  // waits). The meter panels have no GUI side to refresh yet. Never throws: a YException ends the
  // update quietly, anything else is reported as "SYSTEM EXCEPTION! YAudioPlugin::YLFO::ProcessUpdate".
  void ProcessUpdate();

  // ---- host registration (YLFORegistration.cpp) ----
  // Appends the modulator's rows to the owner's host list under "Modulators - Mod <Index + 1>" and
  // its mode groups, stamping the host-list order values that keep old automation positions:
  // Enabled and the link parameters get theirs replaced (and stop marking the owner modified), the
  // sync "Count" replaced and made automatable, every other row keeps a larger value it already has.
  // The audio-analysing rows only while the owner has an audio input bus. Runs while the host list
  // is rebuilt; exceptions pass on.
  void RegisterParameters();

  // ---- engines (YLFOEngines.cpp): set-up, detector, pitch, MIDI envelope ----
  // The plug-in's set-up, under its locks: phase and levels back to the start, the detector (made
  // when the mode analyses audio), the pitch analyser (made when the mode or "Pitch modulation"
  // needs it) and the work buffer for the plug-in's largest block prepared, the envelope's voice
  // reset, the random seeds and the held random value drawn. Allocates.
  void Setup();
  // With an audio input bus: the detector (made unless the mode is Normal or Random) takes the
  // follower's or, in Envelope mode, the envelope detector's times, the follower's delay and the
  // owner's channel count.
  void UpdateAdvancedDetector();
  // Turns the analysed channels into one level signal in the detector's work buffer, which it
  // returns (null for a count of 0 or without a detector). minMaxMode leaves (lowest + highest) / 2
  // of the block's samples in FollowerLevel; otherwise the band-passed mean channel power, maximized
  // at the follower's "Threshold" on request, blended with pitch and transients, followed and
  // delayed, and its last sample in FollowerLevel. Audio thread; allocates only when the block is
  // larger than the set-up's.
  const float* RunDetector(const float* const* channels, int32_t count, int32_t channelCount, bool minMaxMode,
                           double bandPassMin, double bandPassMax, double bandPassQ, bool maximize);
  // Blends the detected pitch ("Pitch modulation") and the transient detection ("Transient
  // modulation") into signal in place; true when the transient blend ran (the caller squares the
  // followed result).
  bool ApplyPitchAndTransientModulation(const float* const* channels, int32_t count, float* signal);
  // The first channel's pitch mapped onto the "Min frequency" ... "Max frequency" range: 0 ... 1
  // linear in hertz when unipolar, else -1 ... 1 by log10; the last value while no pitch of 20 Hz
  // or more is known.
  double GetPitchValue(const float* const* channels, int32_t count, bool unipolar);
  // The trigger's restart first, then the random mode's draw on a note-on, or the envelope's note
  // actions when its trigger source is "MIDI".
  void ProcessNote(YMIDINoteEvent& event) override;
  // The audio gate opened (ActionOn) or closed (ActionOff): the action at offset 0.
  void ApplyEnvelopeAction(bool gateOpen);
  // The envelope's voice back to rest, as a forced start needs it.
  void ResetEnvelopeVoice();

  // ---- block processing (YLFOProcess.cpp) ----
  // One block of count samples (0: the set-up's placement, no channels): the mode's value from the
  // LFO phase, the follower, the envelope, the randomizer or the pitch, then every enabled link's
  // target moved to it under the component lock. channels holds channelCount pointers (the main
  // input, then the side chain at the owner's first side-chain channel) or is null. Audio thread,
  // under the plug-in lock; allocates nothing but the detector on first need; never throws on
  // ordinary input. span (when not negative) is how far the phase and the free-running position
  // move on, when the modulator's cell is longer than the samples it is given to analyse.
  void ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount, int32_t span = -1);
  // The shape (Signal's table) at x cycles, linear between the 8192 points in single precision.
  // x wraps by a floor modulo; a non-finite x reads as 0.
  double ReadShape(double x) const noexcept;
  // The randomizer's value hash H: z = x * 0x7F902C850237D73D (mod 2^64), then the low 16 bits of
  // z ^ (z >> 19) ^ (z >> 37).
  static uint32_t RandomHash(uint64_t x) noexcept;
  // The follower's raw level as 0 ... 1 between levelMin and max(levelMin + 1, levelMax) dB by the
  // YLFOFollowerMode (a number no keyword gives counts as "Logarithmic"); NaN gives 0.
  static double NormalizeFollowerLevel(double level, int32_t mode, double levelMin, double levelMax) noexcept;
  // Per-target values are kept for this many links; later links reuse slot index mod this.
  static constexpr int32_t kRandomSlotCount = 64;

  // ---- link store ----
  // The links under "Parameter" items, each with its "ValueBackup". A load clears the list, loads
  // and attaches the links, all under the component lock (also when it throws); a save takes no lock.
  void StoreLinks(const YStoreContext& context) override;

  static constexpr double kChangeTolerance = 1e-10;
  static constexpr int32_t kFFTExponentMinimum = 8;
  static constexpr int32_t kFFTExponentMaximum = 14;

  // ---- store (YLFOStore.cpp; the settings themselves: StoreModulator in YLFOStore.h) ----
  // The modulator's switch and links in its item: "Enabled" (written as 1 only while on; a missing
  // one loads off), then the links as "Parameter" items (StoreLinks). A load drops the old links
  // before the switch moves, so switching off puts no target back to a value the state no longer
  // holds, and recounts the owner's active modulators at the end. Exceptions of the tree and the
  // links pass on.
  void StoreParameterList(const YStoreContext& context);

 private:
  bool HasInputBus() const noexcept { return owner_.GetInputBusCount() >= 1; }
  // The targets a switch-off puts back, with their positions (YLFO.cpp).
  struct TargetRestores;
  // Under the component lock: switched on, each link remembers its target's stored position (0
  // without a valid target); switched off, enabled links with a remembered position enter their
  // targets and positions in restores, which the caller puts back once it has let the lock go.
  void ApplyEnabledToTargets(bool on, TargetRestores& restores);

  // ---- engine helpers (YLFOEngines.cpp) ----
  // Runs an envelope action (YLFOEnvelopeAction) offset samples into the block.
  void RunEnvelopeAction(int32_t action, double offset);
  // Whether the mode or "Pitch modulation" reads the pitch detector.
  bool NeedsPitch() const noexcept;
  // The analyser's frame size for "FFT size" (clamped to 8 ... 14) at the rate.
  static int32_t PitchFrameSize(int32_t exponent, double sampleRate) noexcept;
  // The analyser exists and is configured for the frame size, the rate and the accuracy's overlap.
  void PreparePitchAnalyzer(double sampleRate);

  // ---- block processing helpers (YLFOProcess.cpp) ----
  // The analysed channels after the side-chain and feedback choice; count and channelCount become
  // the mode's (a consumed feedback block may hold a different count).
  const float* const* SelectInput(const float* const* channels, int32_t& count, int32_t& channelCount,
                                  const float** pointers, int32_t pointerRoom) noexcept;
  double ProcessFollower(double lfo, const float* const* channels, int32_t count, int32_t channelCount);
  double ProcessEnvelope(double lfo, const float* const* channels, int32_t count, int32_t channelCount);
  // Fills slots[0 ... n - 1]; returns n.
  int32_t ProcessRandom(double lfo, int32_t count, bool perTarget, double* slots) noexcept;
  // Moves the targets: slot i mod 64 for link i when perTarget, else slots[0].
  void WriteTargets(const double* slots, bool perTarget);
  // The projection of a 0 ... 1 source through the shape, or its bipolar form, mixed toward lfo.
  double Project(double source, bool project, double phase, double interval, double lfo, double mix,
                 bool clampLow) const noexcept;

  YAudioPlugin& owner_;
  bool shapeAttached_ = false;
};
