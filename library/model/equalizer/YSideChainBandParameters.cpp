/*
 * Presents an equalizer's bands as groups of seven parameters that work directly on the band's
 * fields. Build creates the groups, links every parameter to the equalizer and gives it its name,
 * range and default; BindToBands comes after it, since it relies on the equalizer and groups that
 * Build stored. From then on a switch or type parameter that is set writes the band field itself,
 * then flags the equalizer for an update and posts the change. The bindings are plain addresses,
 * so they have to be renewed when the bands move.
 */
#include "model/equalizer/YSideChainBandParameters.h"

#include <algorithm>
#include <cmath>

#include "core/text/YNumberText.h"
#include "core/text/YValueText.h"
#include "model/equalizer/YEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"
#include "model/parameters/YSignedValueSetting.h"

namespace {

// A name's place is the number stored in the band's Type, so reordering the names changes what
// existing values mean. A name too few would leave a null pointer at the end.
constexpr const char* kTypeNames[YEqualizerBand::kTypeCount] = {
    "Peak", "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6", "HighPass6", "BandPass", "Notch"};
constexpr YEnumSetting::NameTable kTypeTable = kTypeNames;
constexpr const char* kDynamicTypeNames[YEqualizerBand::kDynamicTypeCount] = {
    "Peak",     "PeakAnalog", "BandShelfHO", "BandShelfOrderHO", "LowShelfHO", "HighShelfHO", "LowShelf", "HighShelf",
    "LowSlope", "HighSlope",  "BandPass",    "Notch",            "LowPass",    "HighPass",    "AllPass"};
constexpr YEnumSetting::NameTable kDynamicTypeTable = kDynamicTypeNames;

// Option bits: frequency, gain and Q are the band's position, the harmonics its copies.
constexpr uint8_t kPositionOption = 0x01;
constexpr uint8_t kHarmonicsOption = 0x02;

YString NumberedName(const char* base, int32_t number) {
  YString name(base);
  name += u' ';
  name += IntegerToString(number);
  return name;
}

}  // namespace

// ---- YQualitySetting ----

YString YQualitySetting::FormatValueOf(double value) const { return FormatQuality(value); }

bool YQualitySetting::ReadText(const YString& text, double& value) const {
  const double q = text.ToDouble();
  if (!std::isfinite(q)) return false;
  // Text is a Q from 20 down to 0.05, the value a position from 0 to 1 along a fourth-power curve:
  // 20 gives 0, 10.025 gives r = 0.5 and so 0.0625, and 0.05 gives 1.
  const double r = (q - 20.0) / -19.95;
  value = std::clamp((r * r) * (r * r), 0.0, 1.0);
  return true;
}

bool YQualitySetting::ParseText(const YString& text) {
  double value;
  if (!ReadText(text, value)) return false;
  const double old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, value);
  changed_ = true;
  Clamp();
  // Compares with what Clamp left, so the result tells whether the stored value really moved,
  // whereas changed_ is set for any readable text.
  return std::fabs(LoadRelaxed(*value_) - old) >= 1e-10;
}

// ---- YBandParameterLink ----

void YBandParameterLink::NotifyEqualizer(YParameterInterface& parameter) const {
  if (equalizer == nullptr) return;
  // Set before the post, so whoever reacts to the message already finds the update pending.
  equalizer->updatePending.store(true);
  equalizer->PostChanged(&parameter);
}

void YBandParameterLink::TakeOverAllBands() const {
  if (equalizer != nullptr) equalizer->TakeOverBandSettings();
}

// ---- YBandSwitchParameter ----

bool YBandSwitchParameter::SetCurrentNormalized(double position) {
  // Apart from the NaN check the position is not used: the band field stays as it is, and only the
  // listeners and the equalizer are told.
  if (std::isnan(position)) return false;
  NotifyValueListeners();
  NotifyEqualizer(*this);
  return true;
}

bool YBandSwitchParameter::SetNormalized(double position) {
  if (std::isnan(position)) return false;
  // Exactly 0.5 counts as on.
  const bool on = position >= 0.5;
  bool* bound = const_cast<bool*>(GetBound());
  const bool changed = on != LoadBandField(*bound);
  if (changed) {
    StoreBandField(*bound, on);
    MarkChanged();
    NotifyEdited();
    NotifyValueListeners();
  }
  // Runs even when the switch kept its state, so the equalizer gets an update for every accepted
  // position, while the edit and value listeners hear of real changes only.
  NotifyEqualizer(*this);
  return changed;
}

void YBandSwitchParameter::BindTo(bool* value) {
  // Binding the same field again is not reported as a change.
  if (GetBound() == value) return;
  Bind(value);
  MarkChanged();
}

// ---- YBandListParameter ----

YBandListParameter::YBandListParameter(YBandKind kind)
    : YListParameter(kind == YBandKind::DynamicBand ? &kDynamicTypeTable : &kTypeTable,
                     YEqualizerBand::TypeCountOf(kind)) {}

// Like the switch's version, this announces without storing; the index changes through
// SetNormalized.
bool YBandListParameter::SetCurrentNormalized(double position) {
  if (std::isnan(position)) return false;
  NotifyValueListeners();
  NotifyEqualizer(*this);
  return true;
}

bool YBandListParameter::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  YEnumSetting* setting = GetSetting();
  const int32_t count = setting->GetIndexCount();
  // nearbyint rounds half to even: 10 x 0.1 - 0.5 = 0.5 gives 0, and 1.0 gives 9.5 -> 10 -> 9.
  const double rounded = std::nearbyint(count * position - 0.5);
  // The clamp comes before the cast so that the conversion to an integer stays in range. With 15
  // types, position 0.5 gives 15 x 0.5 - 0.5 = 7, and position 0 gives -0.5, which rounds to 0.
  const int32_t index = static_cast<int32_t>(std::clamp(rounded, 0.0, static_cast<double>(count - 1)));
  int32_t* bound = const_cast<int32_t*>(setting->GetBound());
  const bool changed = index != LoadBandField(*bound);
  if (changed) {
    StoreBandField(*bound, index);
    setting->MarkChanged();
    NotifyEdited();
  }
  NotifyEqualizer(*this);
  return changed;
}

void YBandListParameter::BindTo(int32_t* value) {
  YEnumSetting* setting = GetSetting();
  if (setting->GetBound() != value) setting->Bind(value);
  // The list always hears that its value may have moved, so that a shown list follows the band.
  setting->MarkChanged();
}

// ---- YSideChainBandParameters ----

void YSideChainBandParameters::Bind(YEqualizerBand& band) {
  // The group holds the band's address without owning it, so the band must stay in place until the
  // next Bind.
  band_ = &band;
  Enable.BindTo(&band.Enabled);
  Frequency.Bind(&band.X, &band.AppliedX);
  Gain.Bind(&band.Y, &band.AppliedY);
  Q.Bind(&band.Q, &band.AppliedQ);
  Type.BindTo(&band.Type);
  // The harmonics pass one field for both pointers, where frequency, gain and Q pass the set and
  // the applied field separately.
  Harmonics.Bind(&band.HarmonicsDepth, &band.HarmonicsDepth);
  HarmonicsSemitones.Bind(&band.HarmonicsSemitones, &band.HarmonicsSemitones);
}

YParameter& YSideChainBandParameters::Parameter(int32_t i) {
  switch (i) {
    case 0: return Enable;
    case 1: return Frequency;
    case 2: return Gain;
    case 3: return Q;
    case 4: return Type;
    case 5: return Harmonics;
    // Takes index 6 and also any index out of range, so a loop over the parameters has to keep to
    // 0 to 6 itself.
    default: return HarmonicsSemitones;
  }
}

// ---- YSideChainBandParameterSet ----

namespace {

struct RangeDefinition {
  const char* name;
  const char* shortName;
  double minimum;
  double maximum;
  uint8_t options;
};

// Register as a view ("~": kept out of every list and store), then short name, range, default and
// the first values.
template <class S>
void DefineBandRange(YBandRangeParameter<S>& parameter, const RangeDefinition& d, int32_t number, double byDefault,
                     uint8_t tagOption) {
  S* setting = parameter.GetSetting();
  parameter.Register(nullptr, NumberedName(d.name, number), YString("~"), YTinyString());
  parameter.SetShortName(YString(d.shortName));
  setting->SetRange(d.minimum, d.maximum);
  setting->SetDefault(byDefault);
  setting->SetValue(byDefault);
  parameter.ResetToDefinition();
  // The bits are added to those already there, so options set by the registration above survive.
  parameter.SetRangeOptions(static_cast<uint8_t>(parameter.GetRangeOptions() | d.options | tagOption));
}

}  // namespace

void YSideChainBandParameterSet::Build(YEqualizer& equalizer, const YString& namePrefix) {
  Equalizer = &equalizer;
  // An empty prefix keeps the one already set.
  if (!namePrefix.IsEmpty()) NamePrefix = namePrefix;
  const int32_t count = equalizer.bandCount;
  // Moves the lowest flag to bit 4: 1 gives 0x10, 0 gives no bit.
  const uint8_t tagOption = static_cast<uint8_t>((TagFlags & 1) << 4);
  // n is the number shown in the names and starts at 1; the group lands at index n - 1 when Groups
  // starts empty, which is how BindToBands pairs it with a band.
  for (int32_t n = 1; n <= count; ++n) {
    auto* group = new YSideChainBandParameters;
    try {
      Groups.Add(group);
    } catch (...) {
      // Until Add succeeds nothing else holds the group, so a failed Add has to delete it here.
      delete group;
      throw;
    }
    for (YBandParameterLink* link : {static_cast<YBandParameterLink*>(&group->Enable),
                                     static_cast<YBandParameterLink*>(&group->Frequency),
                                     static_cast<YBandParameterLink*>(&group->Gain),
                                     static_cast<YBandParameterLink*>(&group->Q),
                                     static_cast<YBandParameterLink*>(&group->Type),
                                     static_cast<YBandParameterLink*>(&group->Harmonics),
                                     static_cast<YBandParameterLink*>(&group->HarmonicsSemitones)}) {
      // NotifyEqualizer and TakeOverAllBands do nothing while this is null.
      link->equalizer = &equalizer;
    }

    YBandSwitchParameter& enable = group->Enable;
    enable.Register(nullptr, NumberedName("Enable", n), YString("~"), YTinyString());
    enable.SetShortName(YString("Enable"));
    enable.SetDefault(true);
    enable.SetValue(true);
    enable.SetOptions(static_cast<uint8_t>(enable.GetOptions() | tagOption));

    const double span = YEqualizerBandList::kMaximumX - YEqualizerBandList::kMinimumX;
    // Dividing by count + 1 spaces the bands evenly and keeps them off both limits: three bands
    // sit at 1/4, 1/2 and 3/4 of the span.
    const double frequency = YEqualizerBandList::kMinimumX + span * n / (count + 1);
    DefineBandRange(group->Frequency, {"Frequency", "Frequency", YEqualizerBandList::kMinimumX,
                                       YEqualizerBandList::kMaximumX, kPositionOption},
                    n, frequency, tagOption);
    group->Gain.GetSetting()->SetFormat(YString("{+0.2} dB"));
    DefineBandRange(group->Gain, {"Gain", "Gain", -24.0, 24.0, kPositionOption}, n, 0.0, tagOption);

    // Q: the range-parameter definition, the current value taken from the default.
    YBandRangeParameter<YQualitySetting>& q = group->Q;
    // The setting holds the 0 to 1 position of YQualitySetting's curve, not the Q that is shown,
    // so the range and the default are positions too.
    q.GetSetting()->SetRange(0.0, 1.0);
    q.GetSetting()->SetDefault(YEqualizerBand::kDefaultQ);
    q.GetSetting()->SetValue(YEqualizerBand::kDefaultQ);
    DefineRangeParameter(q, nullptr, NumberedName("Q", n), YString("~"), YTinyString());
    q.SetShortName(YString("Q"));
    q.SetRangeOptions(static_cast<uint8_t>(q.GetRangeOptions() | kPositionOption | tagOption));

    YBandListParameter& type = group->Type;
    DefineListParameter(type, nullptr, NumberedName("Type", n), YString("~"), YTinyString(), 0);
    type.SetShortName(YString("Type"));
    // Bit 4 is cleared first, so here it follows TagFlags exactly; the other parameters only ever
    // add it.
    type.SetListOptions(static_cast<uint8_t>((type.GetListOptions() & ~0x10) | tagOption));

    DefineBandRange(group->Harmonics, {"Harmonics", "Harmonics", -1.0, 1.0, kHarmonicsOption}, n, 0.0, tagOption);
    InitUnitRange(*group->HarmonicsSemitones.GetSetting());
    // The default of 12 semitones is one octave.
    DefineBandRange(group->HarmonicsSemitones, {"Harmonics semitones", "Semitones", 1.0, 48.0, kHarmonicsOption}, n,
                    12.0, tagOption);
  }
}

void YSideChainBandParameterSet::BindToBands() {
  if (Equalizer == nullptr) return;
  // The three counts can differ, and the smallest keeps every index valid: with 8 groups and 6
  // bands the first six are bound and the last two keep whatever binding they had.
  const int32_t count = std::min({Equalizer->bandCount, Equalizer->bands.Count(), Groups.Count()});
  for (int32_t i = 0; i < count; ++i) Groups[i]->Bind(Equalizer->bands[i]);
}
