// YDynamicBandEqualizer: the dynamic equalizer engine that the multi-follower compressor and the
// dynamic equalizer module embed: the dynamic-band core (YDynamicBandEqualizerCore) completed by the
// engine's own parameters (input and output gain, dry/wet, soft saturation, analog, nonlinear gain,
// shift), its per-channel states and two output saturators. The owner registers the parameters it
// uses (YParameter::Register gives them an id); an unregistered one is never read.
//
//   YDynamicBandEqualizer eq;
//   eq.owner = &module;                       // its plug-in lock becomes the engine's lock
//   eq.dryWet.Register(&module, YString("Dry/Wet"), YString("DryWet"), YTinyString());
//   eq.SetSampleRate(2, 48000.0);             // set-up: two channel states, prepared
//   if (eq.updatePending.exchange(false)) eq.Update();   // the module's block, audio thread
//
// The class also holds the band response design, which needs no engine: every band type of the
// dynamic-band kind becomes a cascade of filter sections with gain-sharing weights
// (DesignBandResponse), and a band's level detector listens through a filter derived from it
// (DesignDetectorResponse). The update designs both for every band copy; the automatic
// equalization designs single responses.
//
//   YBandResponse r;
//   const int32_t code = YDynamicBandEqualizer::BandDesignCodes[12];   // "LowPass": 13
//   YDynamicBandEqualizer::DesignBandResponse(r, code, 0.0, 1000.0, 48000.0, 0.7071, 0.8746, 5.0);
//   // r: six low-pass sections, order 12 Butterworth at 1 kHz
//
// Design arguments: the band gain in dB, its frequency and the sample rate in Hz, the filter Q, the
// normalized Q w in [0, 1] (whose Q is 20 - 19.95 w^(1/4); callers pass both from the same w) and the
// order. Frequencies are not clamped here (the update keeps them below Nyquist).
//
// Orders. "LowPass", "HighPass" and "AllPass" have Order + 1 sections, the order rounded and
// clamped to 0 .. 9 (10 sections at most, a negative order 1); "BandShelfOrderHO" has Order
// sections per corner with the order clamped to 0 .. 10, a fractional order blending two group
// sizes; the "HO" shelves take their order from w.
//
// The design routines are static and allocation-free once a record has its shape; nothing locks.
// The one exception besides std::bad_alloc is YComplex::Divide's ("Complex division by zero."),
// reachable only with non-finite design values, when a slope's level is measured.
//
// Band set-up (the update, through YDynamicBandEqualizerCore::Update): SetupBand turns one band
// into its copies, each a YFrequencyResponseCache with its follower; the cache routines below fill
// one cache each, and are used alone by the automatic equalization.
//
//   YDynamicBandEqualizer::SetupBand(core, band, core.gainAmount);   // under the core's lock
//
// Threads of the engine: SetSampleRate and SetChannelCount belong to the owner's set-up, under its
// locks. Update runs on the audio thread from the owner's block (or on the GUI thread from the
// shape graph's paint); it takes no lock but the owner's plug-in lock, which that thread may
// already hold (the lock is re-entrant, and its recursive form upgrades a sole shared hold), and
// with an unchanged channel count its channel states allocate nothing.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "dsp/memory/YInlineRecordArray.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "model/graph/YFrequencyMarker.h"
#include "model/equalizer/YBandChannelState.h"
#include "model/equalizer/YBandParameterList.h"
#include "model/equalizer/YBandResponse.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YFrequencyResponseCache.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YSignedValueSetting.h"

class YAudioPluginBase;
class YBandDynamics;
class YEqualizerBand;

// What SetupBandCache designs one band copy from: the band's type, the copy's gains (dB), where and
// how wide it sits, the channels and the values its detector filter is designed from.
struct YBandCopyDesign {
  int32_t Type = 0;                     // band type (YEqualizerBand::DynamicTypeNames)
  double Gain = 0.0;                    // the copy's static gain
  double DynamicGain = 0.0;             // its dynamic gain range
  double DesignGain = 0.0;              // the gain entry 0 is designed at
  const double* ChannelGains = nullptr; // per channel the gain to design at, or null
  double Frequency = 1000.0;            // Hz
  int32_t Channels = 1;
  double SampleRate = 48000.0;          // Hz
  double Q = 0.7071067811865476;
  double W = 0.8746168546108438;        // the normalized Q the Q comes from
  double Order = 5.0;
  bool Left = true;
  bool Right = true;
  double DetectorFrequency = 1000.0;    // Hz
  double DetectorQ = 0.7071067811865476;
  double DetectorW = 0.8746168546108438;
};

// Whether a detector is the band's own filter or, for the pass filters, its complement (what the
// band removes).
enum class YDetectorSide : uint8_t { Same, Complement };

class YDynamicBandEqualizer : public YDynamicBandEqualizerCore {
 public:
  // The semitone range "Shift" is constructed over (an owner may register it over another).
  static constexpr double kShiftRange = 12.0;
  // The most bands an engine has (the editor has as many band images).
  static constexpr int32_t kMaximumBandCount = 32;

  // The core, then the parameters: both gains -24 .. 24 dB at 0 with the default in the middle,
  // the four percentages 0 .. 1 at 0 (steps 0.00025 and 0.0025), "Shift" -12 .. 12 at 0; no owner,
  // no channel states, both saturators of type 0 and amount 0, bandGainBase 1. A failure unwinds
  // what was built and propagates.
  YDynamicBandEqualizer();
  ~YDynamicBandEqualizer() override;

  // The core's set-up, then SetChannelCount(channels).
  void SetSampleRate(int32_t channels, double rate) override;
  // lock from owner (when there is one); nothing more without channels. gainAmount = bandGainBase
  // x "Dry/Wet", frequencyFactor = 2^(Shift / 12) through single precision (1.0 unregistered),
  // gainCurve = "Nonlinear gain" (0 unregistered); the core's update; UpdateChannelStates;
  // updateCount + 1. With an unchanged channel count only the core's records allocate.
  void Update() override;
  // One channel state per channel (surplus ones deleted, new ones zero), PrepareState on each, and
  // one zeroed saturator memory per channel (capacity the count up to 2, else a power of two).
  void SetChannelCount(int32_t channels);
  // One channel state per channel as SetChannelCount, then SyncState on each.
  void UpdateChannelStates(int32_t channels);
  // Brings the bands in line with bandCount and, when forced or when the count changed, gives them
  // the default set: three bands a low shelf at 200 Hz (-3 dB), a peak at their geometric mean
  // with 10 kHz (+3 dB) and a high shelf at 10 kHz (-3 dB), all at Q position 0.9 and off, their
  // other settings kept; any other count bands reset as the editor resets one, spread evenly over
  // 20 Hz .. 20 kHz at 0 dB with only the middle one on, the first a "LowShelfHO", the last a
  // "HighShelfHO". Then every band takes over its settings and the band parameters are rebound.
  // A count outside 1 .. kMaximumBandCount throws YException("Invalid band count.") and changes
  // nothing. Set-up only (the owner's locks): it creates and deletes bands.
  void SetBandCount(bool force);
  // The engine's graph item (saving by the context's direction): loading first gives the default
  // bands (SetBandCount(true)), all off; then "Graph" (the bands as "point" children, which switch
  // loaded bands on by their own "Enabled" and bring X and Y into the band list's limits), "Areas"
  // (the area graph), SetBandCount(false), "AutoListenEnabled" (saved when on) and the cascade keys
  // of every bound marker (StorePassKeys); a load ends with every band's settings taken over. Under
  // the plug-in's store lock, never on the audio thread. Throws as SetBandCount does, before
  // anything changed, and the settings tree's and the band's exceptions.
  void StoreGraph(const YStoreContext& context);
  // The owner's parameter creation: owner := plugin, bandCount := bands, the band parameters with
  // no prefix (on the first call only: a later one keeps its sets), SetBandCount(false), every
  // section value zeroed, the band parameter list joined to plugin's providers (once), the output
  // saturator at type 0 and amount 0, normalized, even weight 0.5. A count outside
  // 1 .. kMaximumBandCount throws YException("Invalid band count.") with nothing changed.
  void SetupParameters(YAudioPluginBase& plugin, int32_t bands);
  // "Dry/Wet" ("Depth" + keySuffix, 0 .. 1 at 1, fine steps) and "Shift" ("Shift" + keySuffix,
  // -24 .. 24 semitones at 0, version 150200, owner marking off), registered with owner; a change
  // of either only asks for an update. Both need owner.
  void CreateDryWetParameter();
  void CreateShiftParameter();
  // The high-pass filter's parameters into the core's pass members, each replacing (and deleting,
  // off its owner's list first) the one held before: "High-pass" ("High-pass" + suffix, 20 Hz ..
  // 20 kHz in log10 Hz at 20 Hz, which reads "Off", interpolated, stored under its id) and
  // "High-pass type" ("HPType" + suffix, "Off" .. "HP 120" at "HP 12", at once, stored with the
  // graph, version 140200), neither marking its owner; a change of either asks for an update. The
  // marker is bound to the frequency: labelled "HP" to the right of its line. The low-pass is the
  // same with "Low-pass" and "LPType", 20 kHz ("Off" at the top) and the label "LP" to the left.
  void CreateHighPassParameters(YAudioPluginBase& plugin, const YString& suffix);
  void CreateLowPassParameters(YAudioPluginBase& plugin, const YString& suffix);
  // A marker moved in the editor: its frequency parameter brings the new value into effect.
  void OnHighPassMarkerMoved(const YFrequencyMarkerArgs& args);
  void OnLowPassMarkerMoved(const YFrequencyMarkerArgs& args);
  // A parameter's current-value hook: updatePending set, nothing else (any thread, no lock, no
  // allocation).
  void MarkUpdatePending(const YParameterEventArgs& args) noexcept;
  // Whether an owner registered the parameter (it has an id).
  static bool IsRegistered(const YParameter& parameter) noexcept { return !parameter.GetID().IsEmpty(); }

  // ---- Block processing (YDynamicBandEqualizerProcess.cpp; audio thread) ----
  //
  //   const float* in[2] = {l, r};
  //   float* out[2] = {l, r};
  //   eq.Process(in, nullptr, out, n, 2);       // in place, the engine's own channel states
  //
  // Process runs the input gain, the bands (ProcessBands) and the output saturation and gain;
  // ProcessBands the equalizer's high and low pass, then every cache in order, fixed or following its
  // detector, or only the listened one's detector signal. input and output may be the same buffers;
  // sideChain may be null (a band that asks for it then hears its usual source). states are the
  // engine's own when null, else one per channel of the caller's (a second output saturator then
  // runs with their memories). Takes the engine's lock (re-entrant: the owner's audio path holds
  // it). Scratch stays on the stack up to 1024 samples per buffer and comes from the temporary
  // buffer pool above; only the first block after an update, a longer block or a new detector delay
  // may allocate (memories, follower and transient windows). Nothing is thrown for any sample value:
  // a non-finite input leaves that block non-finite and the memories silent for the next.
  void Process(const float* const* input, const float* const* sideChain, float* const* output, int32_t count,
               int32_t channels, YBandChannelStateList* states = nullptr);
  void ProcessBands(YBandChannelStateList& states, const float* const* input, const float* const* sideChain,
                    float* const* output, int32_t count, int32_t channels);
  // ProcessBands' steps, in its order, under the engine's lock. The scratch of one block: a
  // detection buffer of count floats per channel, the mixed level, the amplitudes and one more.
  struct BandScratch {
    float* powers = nullptr;
    float* mixed = nullptr;
    float* amplitudes = nullptr;
    float* extra = nullptr;
    int32_t count = 0;
    float* Power(int32_t channel) const noexcept { return powers + static_cast<int64_t>(channel) * count; }
  };
  void RunPassFilters(YBandChannelStateList& states, const float* const* in, float* const* output, int32_t count,
                      int32_t channels);
  void SizeDisplayGains(int32_t channels);
  // False when no band is listened to.
  bool PlayListenedDetector(YBandChannelStateList& states, const float* const* in, const float* const* sideChain,
                            float* const* output, int32_t count, int32_t channels);
  // The fixed band i and the fixed ones after it that run with it; returns the end of the run.
  int32_t RunFixedRun(YBandChannelStateList& states, int32_t i, float* const* output, int32_t count, int32_t channels,
                      double drive);
  void DetectBandPowers(int32_t i, YBandChannelStateList& states, const float* const* in,
                        const float* const* sideChain, float* const* output, const BandScratch& work,
                        int32_t channels);
  void RunLinkedBand(int32_t i, YBandChannelStateList& states, float* const* output, const BandScratch& work,
                     int32_t channels, double drive);
  void RunUnlinkedBand(int32_t i, YBandChannelStateList& states, float* const* output, const BandScratch& work,
                       int32_t channels, double drive, bool grid);
  // Cache index's gain over one channel's block: x holds the detection power on entry and the gain in
  // dB per sample on return; level receives the detected level's block maximum, gain the block's
  // extreme gain. scratch is count floats.
  void ComputeBandGain(int32_t index, YBandChannelState& state, float* x, float* scratch, int32_t count, float& level,
                       float& gain);
  // The detector signal of in: in itself when neither of the cache's extra passes is on, else the
  // work buffer (the high pass from in, then the low pass in place), each with its memory.
  const float* FilterDetectorInput(const YFrequencyResponseCache& cache, YFilterState* passMemories, const float* in,
                                   int32_t count);
  // The capacity of a channel's cascade memories (the records moved keep their memories; those
  // beyond n are freed; 0 frees the block).
  static void SetSectionStatesCapacity(YInlineRecordArray<YSectionStateArray, YRecordHeap::Aligned32>& list,
                                       int32_t n);

  // What the editor reads of the last block, per cache and channel (cache x channels + channel):
  // the block's extreme gain plus the static gain, in dB.
  YAlignedArray<double> displayGains;
  int32_t displayChannels = 0;
  // The metered band's (analyzerTaps[0]) last detected level and gain range.
  float meteredLevel = 0.0f;
  float meteredGainMin = 0.0f;
  float meteredGainMax = 0.0f;
  // The output saturation of the previous block, which a change ramps from. A set-up clears
  // saturationHeld: its blocks start from silence, so the first one takes the current amount
  // without a ramp, and a new instance renders as after any later set-up.
  double lastSaturation = 0.0;
  bool saturationHeld = false;

  YGainParameter inputGain;       // "Input gain"
  YGainParameter outputGain;      // "Output gain", scaled by gainAmount
  YPercentParameter dryWet;       // "Dry/Wet": multiplies every band gain
  YPercentParameter softSaturation;  // "Soft saturation"
  YPercentParameter analog;       // "Analog", used to the sixth power
  YPercentParameter nonlinearGain;   // "Nonlinear gain": the gain curve
  YSignedRangeParameter shift;    // "Shift", semitones
  // The bands' host parameters (YBandParameterList.h); gone before the bands they point into.
  YBandParameterList bandParameters;
  YAudioPluginBase* owner = nullptr;  // not owned; the source of lock
  YString keySuffix;              // appended to the keys of the engine's own parameters
  YFrequencyMarker highPassMarker;  // bound to the high-pass frequency once it exists
  YFrequencyMarker lowPassMarker;
  int32_t updateCount = 0;
  YBandChannelStateList channelStates;  // the engine's own, one per channel
  YInlineRecordArray24<YWaveshaper::ChannelState> saturatorStates;  // one per channel
  YWaveshaper saturator;          // the output saturator with the engine's own states
  YWaveshaper externalSaturator;  // the one used with a caller's states
  double bandGainBase = 1.0;      // the owner's share of gainAmount
  bool bandsShapeGraphEnabled = true;  // "BandsShapeGraphEnabled": the editor shows the bands' shapes

  // The design codes; the band types map onto them through BandDesignCodes. 8 to 10 belong to no
  // band type.
  enum DesignCode : int32_t {
    kPeak = 0,
    kPeakAnalog = 1,
    kBandShelfHO = 2,
    kBandShelfOrderHO = 3,
    kLowShelfHO = 4,
    kHighShelfHO = 5,
    kLowSlope = 6,
    kHighSlope = 7,
    kLowShelf = 11,
    kHighShelf = 12,
    kLowPass = 13,
    kHighPass = 14,
    kBandPass = 15,
    kNotch = 16,
    kAllPass = 17,
  };
  static constexpr int32_t kDesignCodeCount = 18;

  // Band type (YEqualizerBand::DynamicTypeNames order) to design code.
  static constexpr int32_t BandDesignCodes[15] = {kPeak,      kPeakAnalog, kBandShelfHO, kBandShelfOrderHO, kLowShelfHO,
                                                  kHighShelfHO, kLowShelf, kHighShelf,   kLowSlope,         kHighSlope,
                                                  kBandPass,  kNotch,      kLowPass,     kHighPass,         kAllPass};
  // Codes whose bands have no gain and no dynamics (8 to 10 and 13 to 17), and codes whose
  // normalized Q is shown as a Q value (the "HO" shelves, 2 to 5, show a percentage): bit masks
  // over the code.
  static constexpr uint32_t GainlessDesignCodes = 0x3e700;
  static constexpr uint32_t QTextDesignCodes = 0x3f8c3;
  static constexpr bool IsGainlessCode(int32_t code) noexcept {
    return code >= 0 && code < kDesignCodeCount && ((GainlessDesignCodes >> code) & 1u) != 0;
  }
  static constexpr bool ShowsQText(int32_t code) noexcept {
    return code >= 0 && code < kDesignCodeCount && ((QTextDesignCodes >> code) & 1u) != 0;
  }

  // Designs the band's own cascade into response (SectionCount reset, Code set), and finally turns
  // a negative first weight into 1. A code of no band type (8 to 10, or outside 0 .. 17) throws
  // YException("Invalid band design code.", 2) with the response untouched.
  static void DesignBandResponse(YBandResponse& response, int32_t code, double gain, double frequency,
                                 double sampleRate, double q, double w, double order);

  // Designs the filter the band's level detector listens through: for peaks and simple shelves the
  // part of the signal the band adds (H - 1 of a section boosted to 20 log10(1 + 10^(g/20)) dB),
  // for the "HO" shelves band, low- or high-pass groups scaled by the band's gain, for slopes one
  // pass section at the band frequency, for the pass filters their own design at 0 dB, or its twin
  // with YDetectorSide::Complement. Throws as DesignBandResponse.
  static void DesignDetectorResponse(YBandResponse& response, int32_t code, double gain, double frequency,
                                     double sampleRate, double q, double w, double order,
                                     YDetectorSide side = YDetectorSide::Same);

  // ---- Band set-up ----

  // Sets up every copy of band into core's caches and followers from core.sectionCount on (which
  // it advances): the band's gains through the gain curve times scale, its frequency times the
  // frequency factor and clamped into 20 Hz .. Nyquist - 1 Hz, then the fundamental and up to
  // Harmonics.MaxCount harmonic copies (clamped into 0 .. 16), each while its gain is 0.001 dB or
  // more and below Nyquist; a copy whose type carries gain gets follower sectionCount set up from
  // the band's detector times (automatic attack: one period of the detector frequency within 40 Hz
  // .. 1 kHz, half the frequency for the low shelves and slopes; automatic release five times the
  // attack, at least 5 ms, in the "Opto" release-time mode). A band without effect (0 dB, no
  // dynamic gain, a type that carries gain) gets nothing, unless the editor listens to a band: then
  // it gets one listen cache (SetupListenCache) and no follower. Returns whether the band has a
  // dynamic gain (1e-10 dB or more) and a type that carries gain. Throws the design's YException
  // for a type outside 0 .. 14 and std::bad_alloc, with the copies set up so far kept.
  static bool SetupBand(YDynamicBandEqualizerCore& core, YEqualizerBand& band, float scale);
  // Prepares one copy's cache: the detector, gain, transient, link and gain-shape values of
  // dynamics, and its responses (one, or one per channel when the channels are not fully linked,
  // each at its channel's gain when copy.ChannelGains is given, else copies of entry 0). The
  // detector filter, its compensation, the pass sections, the transient detector and the gain
  // shape are prepared only when the copy's gain follows its detector (a type that carries gain
  // and a dynamic gain of 1e-4 dB or more). DetectorDelay is taken within 0 .. 1 s. Throws as
  // DesignBandResponse.
  static void SetupBandCache(YFrequencyResponseCache& cache, const YBandDynamics& dynamics,
                             const YBandCopyDesign& copy);
  // A cache that plays the band's detector filter for the editor: one response, the detector
  // design of type at gain with YDetectorSide::Complement (what the band acts on, for the pass
  // filters what they remove), Detector a copy of it, Listening set, Mode 0, no dynamics, no link,
  // both channels, the band and the side chain as dynamics says.
  static void SetupListenCache(YFrequencyResponseCache& cache, const YBandDynamics& dynamics, int32_t type,
                               double gain, double frequency, double sampleRate, double q, double w, double order);
  // As SetupListenCache, with the band design of code (not a band type) in entry 0, sideChain as
  // SideChain, no band and Listening left off.
  static void SetupFixedCache(YFrequencyResponseCache& cache, bool sideChain, int32_t code, double gain,
                              double frequency, double sampleRate, double q, double w, double order);

  // ---- Records ----

  // Shrinks list to count responses (a negative count counts as 0; a larger count does nothing),
  // the capacity fitted (count up to 2, else the next power of two). With YKeep::Destroy the
  // responses beyond are cleared; with YKeep::Keep they only leave the count and keep their
  // storage and designs, and the capacity stays.
  static void SetBandStateCount(YBandResponseList& list, int32_t count, YKeep keep);
  // Every channel state of list destroyed with all it owns (unless keep, which only drops the
  // pointers); with YFreeStorage::Yes the list's storage goes as well. The count becomes 0.
  static void ResetBandProcessors(YBandChannelStateList& list, YKeep keep, YFreeStorage releaseStorage) noexcept;
};
