// YSideChainBandParameterSet: a parameter face on the side-chain equalizer's bands. Every band
// gets a group of seven parameters (YSideChainBandParameters) whose values are the band's own
// fields, so that controls, value texts, normalized editing and listeners work on the bands
// directly. The parameters are views ("~"): not stored as parameters and in no host list; the
// bands are stored as band points by the equalizer.
//
//   equalizer.bandCount = 6;
//   equalizer.bandParameters.Build(equalizer, YString());   // "Enable 1" ... "Harmonics semitones 6"
//   equalizer.ResetBands(false);                             // creates the bands, binds the groups
//   equalizer.bandParameters.Group(2).Gain.SetNormalized(0.75);   // band 3's gain := +12 dB
//
// The kinds' hooks: SetNormalized writes the band's value (editor's and stored value; edit
// listeners), SetCurrentNormalized the applied copy the design reads (value listeners); both then
// raise the equalizer's updatePending and post one changedEvent record (none while one is pending).
// CommitValue copies the value into the applied copy and makes every band take over its settings.
//
// Threads: the hooks run on whatever thread drives the parameter (GUI, automation, modulation) and
// write the band fields through relaxed atomics (see YEqualizerBand.h), take only the global lock to
// post, and never allocate once the event's pending slot exists.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/text/YString.h"
#include "model/equalizer/YEqualizerBand.h"
#include "model/parameters/YParameterKinds.h"

class YEqualizer;
class YPluginComponentHost;

// The quality of a position: shown as 20 - 19.95 x position^(1/4) ("0.71" at 0.8746168546108438); a
// typed quality q reads as the position ((q - 20) / -19.95)^4, clamped to 0..1.
class YQualitySetting : public YValueSetting {
 public:
  YQualitySetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}
  // The read value replaces the bound one (marked changed); true when it moved by 1e-10 or more.
  bool ParseText(const YString& text) override;

 protected:
  YString FormatValueOf(double value) const override;
  bool ReadText(const YString& text, double& value) const override;
};

// What every band parameter kind shares: the equalizer its hooks notify.
class YBandParameterLink {
 public:
  YEqualizer* equalizer = nullptr;

 protected:
  // updatePending, then at most one pending changedEvent record.
  void NotifyEqualizer(YParameterInterface& parameter) const;
  // Every band of the equalizer takes over its settings.
  void TakeOverAllBands() const;
};

// A range kind (Base: YRangeParameterOf<S> or one of the kinds of YParameterKinds.h) bound to a
// band value and its applied copy.
template <class Base>
class YBandBoundRange : public Base, public YBandParameterLink {
 public:
  // The applied copy := the value at the position (value listeners).
  bool SetCurrentNormalized(double position) override;
  // The band's value := the value at the position, clamped (edit listeners); true when it moved.
  bool SetNormalized(double position) override;
  void CommitValue() override;

  // Binds value and applied copy (both to the same field for the harmonics parameters); a binding
  // that changes marks the value changed.
  void Bind(double* value, double* applied);
};

// The side chain's form: a plain range parameter over S.
template <class S>
using YBandRangeParameter = YBandBoundRange<YRangeParameterOf<S>>;

class YBandSwitchParameter : public YBoolParameter, public YBandParameterLink {
 public:
  // Value listeners and the notification; the position is not written.
  bool SetCurrentNormalized(double position) override;
  // On for a position of 0.5 or more; when that changes the flag: written, edit and value listeners.
  bool SetNormalized(double position) override;
  void CommitValue() override { TakeOverAllBands(); }
  void BindTo(bool* value);
};

class YBandListParameter : public YListParameter, public YBandParameterLink {
 public:
  // Over the type names of the kind's bands (YEqualizerBand::TypeNameOf).
  explicit YBandListParameter(YBandKind kind = YBandKind::SideChain);
  bool SetCurrentNormalized(double position) override;
  // index := count x position - 0.5 rounded to nearest (ties to even), limited to the list.
  bool SetNormalized(double position) override;
  void CommitValue() override { TakeOverAllBands(); }
  void BindTo(int32_t* value);
};

// One band's seven parameters.
class YSideChainBandParameters {
 public:
  static constexpr int32_t kParameterCount = 7;

  YSideChainBandParameters() = default;
  YSideChainBandParameters(const YSideChainBandParameters&) = delete;
  YSideChainBandParameters& operator=(const YSideChainBandParameters&) = delete;

  // Binds every parameter to the band's fields.
  void Bind(YEqualizerBand& band);
  // The band last bound; null before the first binding.
  YEqualizerBand* GetBand() const noexcept { return band_; }
  // Parameter i in table order (Enable, Frequency, Gain, Q, Type, Harmonics, Harmonics semitones).
  YParameter& Parameter(int32_t i);

  YBandSwitchParameter Enable;
  YBandRangeParameter<YValueSetting> Frequency;
  YBandRangeParameter<YValueSetting> Gain;
  YBandRangeParameter<YQualitySetting> Q;
  YBandListParameter Type;
  YBandRangeParameter<YValueSetting> Harmonics;
  YBandRangeParameter<YValueSetting> HarmonicsSemitones;

 private:
  YEqualizerBand* band_ = nullptr;
};

class YSideChainBandParameterSet {
 public:
  YSideChainBandParameterSet() = default;
  YSideChainBandParameterSet(const YSideChainBandParameterSet&) = delete;
  YSideChainBandParameterSet& operator=(const YSideChainBandParameterSet&) = delete;

  // One group per band of the equalizer's band count, defined as views with the display names
  // "<name> <band number>". Call once; the groups live as long as the set.
  void Build(YEqualizer& equalizer, const YString& namePrefix);
  // Points group i at band i for every band the equalizer has (up to its band count); groups
  // beyond keep their last binding and must not be used until a reset binds them again.
  void BindToBands();

  int32_t Count() const noexcept { return Groups.Count(); }
  YSideChainBandParameters& Group(int32_t i) const noexcept { return *Groups[i]; }

  int32_t Tag = 0;
  uint8_t TagFlags = 0;  // bit 0 becomes bit 4 of every parameter's option byte
  YEqualizer* Equalizer = nullptr;
  YString NamePrefix;
  YPointerArray<YSideChainBandParameters> Groups;
  YPluginComponentHost* Owner = nullptr;
};

// ---- YBandBoundRange ----

template <class Base>
bool YBandBoundRange<Base>::SetCurrentNormalized(double position) {
  if (!SanePosition(position)) return false;
  position = std::clamp(position, 0.0, 1.0);
  StoreBandField(*this->GetCurrentValuePointer(), this->GetSetting()->ValueAt(position));
  this->MarkCurrentChanged();
  this->NotifyValueListeners();
  NotifyEqualizer(*this);
  return true;
}

template <class Base>
bool YBandBoundRange<Base>::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  auto* setting = this->GetSetting();
  const double low = std::min(setting->GetMinimum(), setting->GetMaximum());
  const double high = std::max(setting->GetMinimum(), setting->GetMaximum());
  const double value = std::clamp(setting->ValueAt(std::clamp(position, 0.0, 1.0)), low, high);
  double* bound = const_cast<double*>(setting->GetBound());
  const bool changed = value != LoadBandField(*bound);
  if (changed) StoreBandField(*bound, value);
  setting->MarkChanged();
  this->NotifyEdited();
  NotifyEqualizer(*this);
  return changed;
}

template <class Base>
void YBandBoundRange<Base>::CommitValue() {
  const double value = LoadBandField(*this->GetSetting()->GetBound());
  StoreBandField(*this->GetCurrentValuePointer(), value);
  this->MarkCurrentChanged();
  this->RememberValue();
  TakeOverAllBands();
}

template <class Base>
void YBandBoundRange<Base>::Bind(double* value, double* applied) {
  auto* setting = this->GetSetting();
  if (setting->GetBound() != value || this->GetCurrentValuePointer() != applied) {
    setting->Bind(value);
    this->SetCurrentValuePointer(applied);
    setting->MarkChanged();
    this->MarkCurrentChanged();
  }
}
