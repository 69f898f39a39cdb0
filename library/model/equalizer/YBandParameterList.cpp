/*
 * Creates the host parameters of the equalizer's bands, points them at the band fields and lists
 * them as host rows. CreateBandParameters defines one set per band but binds nothing; BindBands
 * then connects the sets to the bands and has to run again whenever the bands change, since the
 * parameters hold raw pointers into them. Sets beyond the band count are pointed at a private
 * spare band instead. Registration, creation and binding all rely on the place order given by
 * YBandParameterSet::Parameter.
 */
#include "model/equalizer/YBandParameterList.h"

#include <algorithm>
#include <cmath>

#include "core/text/YNumberText.h"
#include "core/text/YValueText.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"
#include "model/parameters/YSignedValueSetting.h"

namespace {

// The two process-wide ends of the frequency range, log10 20 and log10 20000.
const double gLowestBandFrequency = std::log10(20.0);
const double gHighestBandFrequency = std::log10(20000.0);

// Versions from which the later detector parameters exist: a host table of an older version keeps
// its rows apart from them.
constexpr int32_t kDetectorParametersVersion = 120000;
// Both constants act as lower limits: a list version of 0 gives 120000 and 150000, while a list
// version above them is used unchanged.
constexpr int32_t kTransientParameterVersion = 150000;

// How a host change reaches the value.
enum class HostChange : uint8_t {
  AsDefined,     // as the definition leaves it (switch and list: at once)
  Interpolated,  // scheduled automation followed in short sub-blocks
  AtOnce,
};

// The suffix brings its own leading space, so "Gain" and " 3" give "Gain 3".
YString BandNumbered(const char* base, const YString& suffix) {
  YString name(base);
  name += suffix;
  return name;
}

// The attributes every parameter of a set shares: the short name kept but not shown in place of
// the display name, version, automatable flag and how a host change applies.
void SetHostAttributes(YParameter& parameter, const char* shortName, int32_t version, bool automatable,
                       HostChange change) {
  parameter.SetShortName(YString(shortName));
  parameter.SetFlag(YParameterFlag::HasShortName, false);
  parameter.SetVersion(version);
  parameter.SetFlag(YParameterFlag::Automatable, automatable);
  // AsDefined matches neither branch, so the two flags stay as the definition set them. For that
  // reason this runs after the define routine.
  if (change == HostChange::Interpolated) {
    parameter.SetFlag(YParameterFlag::Discrete, false);
    parameter.SetFlag(YParameterFlag::FineSteps, true);
  } else if (change == HostChange::AtOnce) {
    parameter.SetFlag(YParameterFlag::Discrete, true);
    parameter.SetFlag(YParameterFlag::FineSteps, false);
  }
}

// The origin is a fraction of the range, not a value: 0.5 on -24 to 24 puts the reference at 0,
// and 0.0 puts it at the minimum.
struct RangeValues {
  double minimum;
  double maximum;
  double byDefault;
  double origin;
};

void SetRangeValues(YValueSetting& setting, const RangeValues& v) {
  // The range goes in first so that the default and the value are set with their final limits in
  // place.
  setting.SetRange(v.minimum, v.maximum);
  setting.SetDefault(v.byDefault);
  setting.SetValue(v.byDefault);
  setting.SetReferenceFraction(v.origin);
}

using DefineRoutine = double* (*)(YRangeParameter&, YPluginComponentHost*, const YString&, const YString&,
                                  const YTinyString&);

// The order is range, definition, host attributes. The define routine picks the parameter kind,
// and the attributes come last so that their flags have the final word.
void DefineBandValue(YRangeParameter& parameter, const RangeValues& values, DefineRoutine define, const char* base,
                     const char* shortName, const YString& suffix, int32_t version, bool automatable,
                     HostChange change) {
  SetRangeValues(*parameter.GetSetting(), values);
  define(parameter, nullptr, BandNumbered(base, suffix), YString("~"), YTinyString());
  SetHostAttributes(parameter, shortName, version, automatable, change);
}

}  // namespace

// ---- YBandQSetting ----

bool YBandQSetting::ShowsQuality() const noexcept {
  if (band_ == nullptr) return true;
  // The type is read once into a local, so the range check and the table index see the same value
  // even if another thread changes the type in between.
  const int32_t type = LoadBandField(band_->Type);
  const bool known = type >= 0 && type < YEqualizerBand::kDynamicTypeCount;
  const int32_t code = known ? YDynamicBandEqualizer::BandDesignCodes[type] : YDynamicBandEqualizer::kPeak;
  return YDynamicBandEqualizer::ShowsQText(code);
}

YString YBandQSetting::FormatValueOf(double value) const {
  return ShowsQuality() ? YQualitySetting::FormatValueOf(value) : FormatPercent(value);
}

bool YBandQSetting::ReadText(const YString& text, double& value) const {
  if (!ShowsQuality()) {
    // A typed 87.5 gives 0.875 and 150 is clamped to 1. Text that is not a finite number returns
    // false with value untouched.
    const double x = text.ToDouble();
    if (!std::isfinite(x)) return false;
    value = std::clamp(x * 0.01, 0.0, 1.0);
    return true;
  }
  // Past 20 the quality formula would fold back towards wide bands (30 would read as Q 10).
  const double q = text.ToDouble();
  // The formula's fourth power is even: 30 and 10 both lie 10 away from 20 and would both give
  // about 0.063. Exactly 20 already yields 0 by the formula, so the shortcut joins it without a
  // jump.
  if (std::isfinite(q) && q > 20.0) {
    value = 0.0;
    return true;
  }
  return YQualitySetting::ReadText(text, value);
}

// ---- YBandParameterSet ----

YBandParameterSet::YBandParameterSet() = default;
// Defined here, where YEqualizerBand is a complete type, because the unique_ptr member needs that
// to delete the spare band.
YBandParameterSet::~YBandParameterSet() = default;

void YBandParameterSet::Detach() {
  // Already detached, so the pointers are in place. A new set has neither band and goes on to make
  // its own.
  if (band_ == nullptr && ownBand_ != nullptr) return;
  // The spare band is allocated before any pointer moves, so a failed allocation leaves the
  // current binding intact. It is kept and reused by later detaches.
  if (ownBand_ == nullptr) ownBand_ = std::make_unique<YEqualizerBand>(YBandKind::DynamicBand);
  Bind(*ownBand_);
  // Bind has just recorded the spare band; clearing it makes GetBand report that no real band is
  // bound.
  band_ = nullptr;
}

// The band must stay at its address until the set is bound elsewhere or detached.
void YBandParameterSet::Bind(YEqualizerBand& band) {
  band_ = &band;
  YBandDynamics& d = band.Dynamics;
  Enable.BindTo(&band.Enabled);
  // The second pointer is the applied copy. Fields without a separate one, from Harmonics on
  // except Dynamics, pass the same address twice.
  Frequency.Bind(&band.X, &band.AppliedX);
  Gain.Bind(&band.Y, &band.AppliedY);
  Q.Bind(&band.Q, &band.AppliedQ);
  Q.SetBand(&band);
  Type.BindTo(&band.Type);
  // Clamping has to follow BindTo, since it corrects the type stored in the band just bound.
  Type.Clamp();
  Harmonics.Bind(&band.HarmonicsDepth, &band.HarmonicsDepth);
  HarmonicsSemitones.Bind(&band.HarmonicsSemitones, &band.HarmonicsSemitones);
  Dynamics.Bind(&d.Depth, &band.AppliedDepth);
  Attack.Bind(&d.Attack, &d.Attack);
  Release.Bind(&d.Release, &d.Release);
  RMSLength.Bind(&d.RMSLength, &d.RMSLength);
  PeakHold.Bind(&d.PeakHold, &d.PeakHold);
  Threshold.Bind(&d.Threshold, &d.Threshold);
  LevelGain.Bind(&d.LevelGain, &d.LevelGain);
  LinkChannels.Bind(&d.LinkChannels, &d.LinkChannels);
  DetectorDelay.Bind(&d.DetectorDelay, &d.DetectorDelay);
  Transient.Bind(&d.Transient, &d.Transient);
}

YParameter& YBandParameterSet::Parameter(int32_t i) {
  YParameter* const places[kParameterCount] = {
      &Enable, &Frequency, &Gain,      &Q,         &Type,      &Harmonics,    &HarmonicsSemitones, &Dynamics, &Attack,
      &Release, &RMSLength, &PeakHold, &Threshold, &LevelGain, &LinkChannels, &DetectorDelay,      &Transient};
  // An index outside the table is clamped: -1 returns Enable and 17 returns Transient.
  return *places[std::clamp(i, 0, kParameterCount - 1)];
}

// ---- YBandParameterList ----

YBandParameterList::~YBandParameterList() {
  // The provider entry goes first, while the sets it would register still exist; the members are
  // destroyed after this body.
  if (plugin_ != nullptr) plugin_->RemoveParameterProvider(this);
}

void YBandParameterList::CreateBandParameters(YDynamicBandEqualizer& owner, const YString& newName) {
  engine = &owner;
  if (!newName.IsEmpty()) name = newName;
  const int32_t v = version;
  const bool a = automatable;
  const int32_t detectorVersion = std::max(v, kDetectorParametersVersion);
  const int32_t transientVersion = std::max(v, kTransientParameterVersion);
  const double low = std::min(gLowestBandFrequency, gHighestBandFrequency);
  const double high = std::max(gLowestBandFrequency, gHighestBandFrequency);
  const int32_t n = owner.bandCount;
  for (int32_t i = 0; i < n; ++i) {
    YString suffix(" ");
    suffix += IntegerToString(i + 1);
    auto* set = new YBandParameterSet;
    try {
      // The array owns the set only once Add has succeeded; until then a throw must delete it
      // here.
      sets.Add(set);
    } catch (...) {
      delete set;
      throw;
    }
    set->engine = &owner;
    for (int32_t k = 0; k < YBandParameterSet::kParameterCount; ++k) {
      // The cast is to a reference, so a parameter kind in the table that does not derive from
      // YBandParameterLink throws std::bad_cast.
      dynamic_cast<YBandParameterLink&>(set->Parameter(k)).equalizer = &owner;
    }

    DefineBoolParameter(set->Enable, nullptr, BandNumbered("Enable", suffix), YString("~"), YTinyString(), true, 0, 0);
    SetHostAttributes(set->Enable, "Enable", v, a, HostChange::AsDefined);

    // Default frequencies are evenly spaced in log10 and leave out both ends. With five bands the
    // step is 0.5: band 1 starts at 1.801 (about 63 Hz), band 3 at 2.801 (about 632 Hz) and band 5
    // at 3.801 (about 6.3 kHz).
    const double frequency = low + (high - low) * (i + 1) / (n + 1);
    DefineBandValue(set->Frequency, {low, high, frequency, 0.0}, DefineRangeParameter, "Frequency", "Frequency",
                    suffix, v, a, HostChange::Interpolated);
    DefineBandValue(set->Gain, {-24.0, 24.0, 0.0, 0.5}, DefineRangeParameter, "Gain", "Gain", suffix, v, a,
                    HostChange::Interpolated);
    DefineBandValue(set->Q, {0.0, 1.0, YEqualizerBand::kDefaultQ, 0.0}, DefineRangeParameterB, "Q", "Q", suffix, v, a,
                    HostChange::Interpolated);

    DefineIntParameterB(set->Type, nullptr, BandNumbered("Type", suffix), YString("~"), YTinyString(), 0);
    SetHostAttributes(set->Type, "Type", v, a, HostChange::AsDefined);

    DefineBandValue(set->Harmonics, {-1.0, 1.0, 0.0, 0.5}, DefineRangeParameter, "Harmonics", "Harmonics", suffix, v,
                    a, HostChange::AtOnce);
    // This comes before DefineBandValue so that the range of 1 to 48 with default 12 is the one
    // that stays.
    InitUnitRange(*set->HarmonicsSemitones.GetSetting());
    DefineBandValue(set->HarmonicsSemitones, {1.0, 48.0, 12.0, 0.0}, DefineRangeParameter, "Harmonics semitones",
                    "Semitones", suffix, v, a, HostChange::AtOnce);
    DefineBandValue(set->Dynamics, {-24.0, 24.0, 0.0, 0.5}, DefineRangeParameter, "Dynamics", "Dynamics", suffix, v,
                    a, HostChange::Interpolated);

    // The detector times: 0 is "Auto", derived from the band frequency by the band set-up.
    set->Attack.GetSetting()->SetSpecialText(YString("Auto"));
    set->Release.GetSetting()->SetSpecialText(YString("Auto"));
    // The default is the special value 0, so a new band starts with automatic attack and release.
    DefineBandValue(set->Attack, {0.0, 1.0, 0.0, 0.0}, DefineRangeParameterWithText, "Attack", "Attack", suffix, v, a,
                    HostChange::AtOnce);
    DefineBandValue(set->Release, {0.0, 10.0, 0.0, 0.0}, DefineRangeParameterWithText, "Release", "Release", suffix,
                    v, a, HostChange::AtOnce);
    // The defaults from here on repeat those of YBandDynamics; change them together, or a
    // parameter's default and a reset band will disagree.
    DefineBandValue(set->RMSLength, {0.0, 1.0, 0.002, 0.0}, DefineRangeParameter, "RMS Length", "RMS Length", suffix,
                    detectorVersion, a, HostChange::AtOnce);
    DefineBandValue(set->PeakHold, {0.0, 1.0, 0.002, 0.0}, DefineRangeParameter, "Peak hold", "Peak hold", suffix,
                    detectorVersion, a, HostChange::AtOnce);
    DefineBandValue(set->Threshold, {0.0, 1.0, 0.0, 0.0}, DefineRangeParameter, "Threshold", "Threshold", suffix, v,
                    a, HostChange::AtOnce);
    DefineBandValue(set->LevelGain, {-24.0, 24.0, 0.0, 0.5}, DefineRangeParameter, "Level gain", "Level gain", suffix,
                    detectorVersion, a, HostChange::AtOnce);
    DefineBandValue(set->LinkChannels, {0.0, 1.0, 1.0, 0.0}, DefineRangeParameter, "Link channels", "Link channels",
                    suffix, detectorVersion, a, HostChange::AtOnce);
    DefineBandValue(set->DetectorDelay, {0.0, 1.0, 0.0, 0.0}, DefineRangeParameter, "Detector delay",
                    "Detector delay", suffix, detectorVersion, a, HostChange::AtOnce);
    DefineBandValue(set->Transient, {0.0, 1.0, 0.0, 0.0}, DefineRangeParameter, "Transient", "Transient", suffix,
                    transientVersion, a, HostChange::AtOnce);
  }
}

void YBandParameterList::BindBands() {
  if (engine == nullptr) return;
  // Surplus sets are detached first: with five sets and a band count of 3, sets 3 and 4 move to
  // their spare bands, then 0 to 2 are bound. The lower limit of 0 keeps a negative count from
  // indexing before the array.
  for (int32_t i = std::max(engine->bandCount, 0); i < sets.Count(); ++i) sets[i]->Detach();
  const int32_t count = std::min({engine->bandCount, engine->bands.Count(), sets.Count()});
  for (int32_t i = 0; i < count; ++i) sets[i]->Bind(engine->bands[i]);
}

void YBandParameterList::AttachTo(YAudioPluginBase& plugin) {
  // Attaching again to the same plug-in does nothing, so the list is not entered twice.
  if (plugin_ == &plugin) return;
  if (plugin_ != nullptr) plugin_->RemoveParameterProvider(this);
  plugin.AddParameterProvider(this);
  plugin_ = &plugin;
}

void YBandParameterList::RegisterParameters(YAudioPluginBase& plugin) {
  // Without an engine no rows are added. Sets left over from a higher band count get no rows
  // either.
  const int32_t count = engine != nullptr ? std::min(engine->bandCount, sets.Count()) : 0;
  for (int32_t i = 0; i < count; ++i) {
    YString label("EQ ");
    label += IntegerToString(i + 1);
    const YString prefix = YString::JoinWithDash(name, label);
    YBandParameterSet& set = *sets[i];
    for (int32_t k = 0; k < YBandParameterSet::kParameterCount; ++k) {
      // Each row needs a fresh copy; reusing one string would build the next row's name on the
      // previous one.
      YString rowPrefix = prefix;  // AddParameter hands the row's name back in it
      plugin.AddParameter(&set.Parameter(k), rowPrefix);
    }
  }
}
