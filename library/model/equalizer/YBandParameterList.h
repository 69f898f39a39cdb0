// YBandParameterList: the host parameters of the dynamic-band equalizer's bands. Every band gets a
// YBandParameterSet of seventeen parameters, the band-bound kinds of YSideChainBandParameters.h
// over the kinds the values need, whose values are the band's own fields: switch, frequency, gain,
// quality, type, harmonics depth and spacing, and the ten numbers of its dynamics record. A change
// writes straight into the band, raises the engine's updatePending and posts one changed record.
//
//   eq.bandCount = 5;
//   eq.bandParameters.automatable = true;              // the dynamic equalizer module's choice
//   eq.bandParameters.CreateBandParameters(eq, YString());   // "Enable 1" ... "Transient 5"
//   ... five dynamic bands in eq.bands ...
//   eq.bandParameters.BindBands();                     // set i -> band i, after every band change
//   eq.bandParameters.AttachTo(plugin);                // a parameter provider of the plug-in:
//   // its host rows "EQ 1 - Enable 1" ... "EQ 5 - Transient 5", 17 per band in place order
//
// The parameters are views ("~"): not stored by themselves (the bands store their values) and in
// no owner's parameter list. Their display name is the short name and the band number; the short
// name ("Semitones" for "Harmonics semitones") is kept without being asked for, so host rows and
// controls show the full name.
//
// The quality (YBandQParameter, YBandQSetting) reads by the bound band's design code: a quality
// ("0.71" at 0.8746168546108438) for most types, a percentage ("87.5%") for the four "HO"
// shelves; without a band the quality form. A typed quality above 20 gives 0, the narrowest.
//
// Threads: the hooks run on whatever thread drives a parameter (host, GUI, scheduled automation on
// the audio thread): they write band fields through relaxed atomics, allocate nothing and, on the
// audio thread, only try the global lock for the post (YEqualizer::PostChanged). Creation,
// binding, registration and destruction belong to the owner's set-up and state loads.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/text/YString.h"
#include "core/threads/YEventReceiver.h"
#include "model/equalizer/YSideChainBandParameters.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YParameterProvider.h"

class YAudioPluginBase;
class YDynamicBandEqualizer;
class YEqualizerBand;

// The band quality's setting: the text form follows the band it reaches.
class YBandQSetting : public YQualitySetting {
 public:
  YBandQSetting(double* bound, double minimum, double maximum) : YQualitySetting(bound, minimum, maximum) {}

  // Whether the value reads as a quality: no band, or a band type whose design code is one of
  // YDynamicBandEqualizer::QTextDesignCodes (a type outside the list counts as "Peak").
  bool ShowsQuality() const noexcept;
  void SetBand(const YEqualizerBand* band) noexcept { band_ = band; }
  const YEqualizerBand* GetBand() const noexcept { return band_; }

 protected:
  // FormatQuality, or FormatPercent for the "HO" shelves.
  YString FormatValueOf(double value) const override;
  // A quality q: ((q - 20) / 19.95)^4, and 0 for q above 20; a percentage: x / 100; clamped to
  // 0 ... 1. False for a text that reads as no finite number.
  bool ReadText(const YString& text, double& value) const override;

 private:
  const YEqualizerBand* band_ = nullptr;
};

class YBandQParameter : public YBandBoundRange<YRangeParameterOf<YBandQSetting>> {
 public:
  void SetBand(YEqualizerBand* band) noexcept {
    band_ = band;
    GetSetting()->SetBand(band);
  }
  YEqualizerBand* GetBand() const noexcept { return band_; }

 private:
  YEqualizerBand* band_ = nullptr;
};

// One band's seventeen parameters, in place order (the order of creation, host rows and binding).
class YBandParameterSet {
 public:
  static constexpr int32_t kParameterCount = 17;

  YBandParameterSet();
  ~YBandParameterSet();
  YBandParameterSet(const YBandParameterSet&) = delete;
  YBandParameterSet& operator=(const YBandParameterSet&) = delete;

  // Every parameter's value (and applied copy) pointed at its field of band, the quality at the
  // band, the band's type clamped into the list; a pointer already in place is left alone.
  void Bind(YEqualizerBand& band);
  // Every parameter pointed at a band of the set's own, so that a set without a band (its band
  // deleted by a lower band count) never writes into freed storage; GetBand() is null again.
  // Throws std::bad_alloc the first time, when that band cannot be had.
  void Detach();
  // The band last bound; null before the first binding and after Detach.
  YEqualizerBand* GetBand() const noexcept { return band_; }
  // Parameter i, 0-based in place order.
  YParameter& Parameter(int32_t i);

  YBandSwitchParameter Enable;                                       // Enabled
  YBandBoundRange<YLogFrequencyParameter> Frequency;                 // X, AppliedX
  YBandBoundRange<YGainParameter> Gain;                              // Y, AppliedY
  YBandQParameter Q;                                                 // Q, AppliedQ
  YBandListParameter Type{YBandKind::DynamicBand};                   // Type
  YBandBoundRange<YPercentParameter> Harmonics;                      // HarmonicsDepth
  YBandBoundRange<YGainParameter> HarmonicsSemitones;                // HarmonicsSemitones
  YBandBoundRange<YGainParameter> Dynamics;                          // Dynamics.Depth, AppliedDepth
  YBandBoundRange<YTimeParameterWithZeroText> Attack;                // Dynamics.Attack
  YBandBoundRange<YTimeParameterWithZeroText> Release;               // Dynamics.Release
  YBandBoundRange<YTimeParameter> RMSLength;                         // Dynamics.RMSLength
  YBandBoundRange<YTimeParameter> PeakHold;                          // Dynamics.PeakHold
  YBandBoundRange<YLevelParameter> Threshold;                        // Dynamics.Threshold
  YBandBoundRange<YGainParameter> LevelGain;                         // Dynamics.LevelGain
  YBandBoundRange<YPercentParameter> LinkChannels;                   // Dynamics.LinkChannels
  YBandBoundRange<YTimeParameter> DetectorDelay;                     // Dynamics.DetectorDelay
  YBandBoundRange<YPercentParameter> Transient;                      // Dynamics.Transient

  YDynamicBandEqualizer* engine = nullptr;  // not owned

 private:
  YEqualizerBand* band_ = nullptr;
  std::unique_ptr<YEqualizerBand> ownBand_;  // what a detached set points at; made on first use
};

class YBandParameterList : public YEventReceiver, public YParameterProvider {
 public:
  YBandParameterList() noexcept = default;
  // Leaves the provider list of the plug-in it joined (which must still live), then deletes the
  // sets.
  ~YBandParameterList() override;
  YBandParameterList(const YBandParameterList&) = delete;
  YBandParameterList& operator=(const YBandParameterList&) = delete;

  // Once per engine, with its bandCount set: one set per band, appended, each parameter defined
  // (ranges, defaults, steps, texts, host attributes) and pointed at the engine. A non-empty name
  // replaces the list's. Throws std::bad_alloc with the sets made so far kept.
  void CreateBandParameters(YDynamicBandEqualizer& engine, const YString& name);
  // Set i bound to band i for every band below the engine's bandCount (and below the sets and
  // bands there are); every set from bandCount on detached first.
  void BindBands();
  // Joins the plug-in's (second) provider list, once; a second plug-in replaces the first.
  void AttachTo(YAudioPluginBase& plugin);
  // Band i's rows under the prefix JoinWithDash(name, "EQ " + (i + 1)), places 1 to 17, band
  // after band, for every band below the engine's bandCount.
  void RegisterParameters(YAudioPluginBase& plugin) override;

  int32_t Count() const noexcept { return sets.Count(); }
  YBandParameterSet& Set(int32_t i) const noexcept { return *sets[i]; }

  int32_t version = 0;        // every parameter's version attribute (some raise it, see the source)
  bool automatable = false;   // every parameter's Automatable flag
  YDynamicBandEqualizer* engine = nullptr;  // not owned
  YString name;               // the owner's prefix of the host rows; may be empty
  YPointerArray<YBandParameterSet> sets;

 private:
  YAudioPluginBase* plugin_ = nullptr;  // the plug-in whose provider list holds this one
};
