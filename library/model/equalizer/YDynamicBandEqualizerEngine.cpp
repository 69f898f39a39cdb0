// The dynamic equalizer engine: its parameters, channel states and the update that feeds the core.
#include <cmath>
#include <cstring>
#include <memory>

#include "core/system/YException.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/parameters/YModulatorParameter.h"

namespace engine_setup {

constexpr double kGainRange = 24.0;
constexpr double kMiddle = 0.5;
// ln 2 / 12: exp(semitones x this) is the frequency ratio of a shift.
constexpr double kSemitoneLog = 0.057762265046662105;

// Zero lies in the middle of -24 to 24, so the reference fraction of 0.5 marks the same point as
// the default.
void InitGain(YGainParameter& parameter) {
  YValueSetting& s = *parameter.GetSetting();
  s.SetRange(-kGainRange, kGainRange);
  s.SetValue(0.0);
  s.SetDefault(0.0);
  s.SetReferenceFraction(kMiddle);
}

void InitPercent(YPercentParameter& parameter) { InitUnitRange(*parameter.GetSetting()); }

}  // namespace engine_setup

// Gives the parameters their ranges and resting values before any of them is registered. Update
// leaves dryWet, shift and nonlinearGain out until they are, and the Create methods set range,
// default and value again for the dry/wet and shift parameters.
YDynamicBandEqualizer::YDynamicBandEqualizer() {
  using namespace engine_setup;
  InitGain(inputGain);
  InitGain(outputGain);
  for (YPercentParameter* p : {&dryWet, &softSaturation, &analog, &nonlinearGain}) InitPercent(*p);
  YSignedValueSetting& s = *shift.GetSetting();
  s.SetRange(-kShiftRange, kShiftRange);
  s.SetValue(0.0);
  s.SetDefault(0.0);
  saturator.Setup(0, 0.0, true, false);
  externalSaturator.Setup(0, 0.0, true, false);
}

YDynamicBandEqualizer::~YDynamicBandEqualizer() = default;

// The base stores the format and asks for an update, while the channel states are rebuilt here at
// once from the followers of the last update. The next Update fits them to the new followers.
void YDynamicBandEqualizer::SetSampleRate(int32_t channels, double rate) {
  YDynamicBandEqualizerCore::SetSampleRate(channels, rate);
  SetChannelCount(channels);
}

// Puts every channel back at rest, so running filter and saturator memory is lost;
// UpdateChannelStates is the form that goes with an ordinary update. A negative count is treated
// as 0.
void YDynamicBandEqualizer::SetChannelCount(int32_t channels) {
  const int32_t n = channels > 0 ? channels : 0;
  channelStates.Resize(n);
  for (int32_t c = 0; c < n; ++c) PrepareState(*channelStates[c]);
  // The capacity depends on n alone and is set only when it differs from the present one, so a
  // repeated call with the same count need not ask for new storage. It is set before the count so
  // that the n states fit.
  const int32_t capacity = yarray_detail::ShrunkCapacity(n);
  if (capacity != saturatorStates.Capacity()) saturatorStates.SetCapacity(capacity);
  saturatorStates.SetCount(n);
  for (int32_t c = 0; c < n; ++c) saturatorStates[c] = YWaveshaper::ChannelState{};
  saturationHeld = false;
}

// Matches each channel to the followers of the latest update without preparing it anew, so
// changing a parameter does not reset the filters of channels that already exist.
void YDynamicBandEqualizer::UpdateChannelStates(int32_t channels) {
  const int32_t n = channels > 0 ? channels : 0;
  channelStates.Resize(n);
  for (int32_t c = 0; c < n; ++c) SyncState(*channelStates[c]);
}

// Copies the parameters into gainAmount, frequencyFactor and gainCurve first, because the core
// sets up its bands from the engine's fields. The channel states come last, since the number of
// followers is settled only once the core has finished. Without channels, only the lock pointer is
// refreshed.
void YDynamicBandEqualizer::Update() {
  using namespace engine_setup;
  // Has to be in place before the core's Update, which acquires it. Without an owner, whatever
  // lock was assigned from outside stays in use.
  if (owner != nullptr) lock = &owner->GetPluginLock();
  if (channelCount <= 0) return;
  // An unregistered dry/wet leaves the base amount whole. With bandGainBase at 1, a dry/wet of
  // 0.25 gives a gainAmount of 0.25, and 0 falls below the core's limit, so no band is set up.
  double amount = bandGainBase;
  if (IsRegistered(dryWet)) amount *= dryWet.GetCurrentValue();
  gainAmount = static_cast<float>(amount);
  // Through single precision, so that +-12 semitones give exactly 2 and 0.5.
  frequencyFactor = IsRegistered(shift)
                        ? static_cast<double>(static_cast<float>(std::exp(shift.GetCurrentValue() * kSemitoneLog)))
                        : 1.0;
  gainCurve = IsRegistered(nonlinearGain) ? static_cast<float>(nonlinearGain.GetCurrentValue()) : 0.0f;
  YDynamicBandEqualizerCore::Update();
  UpdateChannelStates(channelCount);
  ++updateCount;
}

namespace engine_bands {

constexpr double kHandQ = 0.9;
constexpr double kHandShelfGain = 3.0;
constexpr double kLowShelfX = 2.3010299956639813;  // 200 Hz
constexpr double kHighShelfX = 4.0;                // 10 kHz
constexpr int32_t kPeak = 0;
constexpr int32_t kLowShelfHO = 4;
constexpr int32_t kHighShelfHO = 5;

// The band is left off, and the core skips bands that are off, so the three-band set does nothing
// until one is switched on.
void SetHandBand(YEqualizerBand& band, double x, double y, int32_t type) {
  band.X = x;
  band.Y = y;
  band.Type = type;
  band.Q = kHandQ;
  band.Enabled = false;
}

// The three-band set; only the fields it names change.
void SetHandBands(YEqualizerBandList& bands) {
  SetHandBand(bands[0], kLowShelfX, -kHandShelfGain, kLowShelfHO);
  // Positions are log10 of the frequency in Hz: 0.5 x 2.30103 + 2.0 = 3.1505, about 1414 Hz. The
  // 2.0 is half of kHighShelfX, so a change to that constant must be carried over here. Band 0 has
  // to be placed first, as its X is read back.
  SetHandBand(bands[1], 0.5 * bands[0].X + 2.0, kHandShelfGain, kPeak);  // sqrt(200 Hz x 10 kHz)
  SetHandBand(bands[2], kHighShelfX, -kHandShelfGain, kHighShelfHO);
}

// n bands dividing the log axis into n + 1 equal steps, the middle one on.
void SetSpreadBands(YEqualizerBandList& bands) {
  const int32_t n = bands.Count();
  const double low = YEqualizerBandList::kMinimumX;
  const double span = YEqualizerBandList::kMaximumX - low;
  for (int32_t j = 0; j < n; ++j) {
    YEqualizerBand& band = bands[j];
    // Comes before the assignments below so that their values are the ones that stand.
    band.ResetForEditor();
    // Integer division picks the upper middle of an even count: index 2 for both 4 and 5 bands,
    // and index 0 for a single one.
    band.Enabled = j == n / 2;
    band.Y = 0.0;
    // With 4 bands the positions are 1/5, 2/5, 3/5 and 4/5 of the span, so no band sits on either
    // end of the axis.
    band.X = low + span * (j + 1) / (n + 1);
  }
  // Needs at least one band, which the range check in SetBandCount ensures. With exactly one, both
  // lines write to it and the high shelf type stays.
  bands[0].Type = kLowShelfHO;
  bands[n - 1].Type = kHighShelfHO;
}

}  // namespace engine_bands

// Brings the band list to bandCount. A changed count or force lays all bands out anew, replacing
// their positions and types; otherwise the bands keep their settings and only the attachments and
// bindings below are renewed.
void YDynamicBandEqualizer::SetBandCount(bool force) {
  using namespace engine_bands;
  const int32_t n = bandCount;
  if (n < 1 || n > kMaximumBandCount) throw YException(YString("Invalid band count."), kErrorGeneral);
  // Decided before the list is resized, because afterwards the two counts are equal. Going from 6
  // bands to 4 gives a fresh layout, not the first four of the old bands.
  const bool laidOut = force || n != bands.Count();
  if (laidOut) {
    while (bands.Count() < n) bands.Add(new YEqualizerBand(YBandKind::DynamicBand));
    bands.Truncate(n);
    if (n == 3) {
      SetHandBands(bands);
    } else {
      SetSpreadBands(bands);
    }
  }
  // These calls follow the resizing because adding and truncating changes which band objects
  // exist. They run for an unchanged count as well.
  AttachBandImages();
  TakeOverBandSettings();
  bandParameters.BindBands();
  // A host resets a band's switch to the state the default set gives it, and a freshly laid-out set
  // must start at the defaults it reports.
  if (laidOut) {
    // The parameter list and the bands are counted separately, so the index is held within both.
    for (int32_t i = 0; i < bandParameters.Count() && i < n; ++i) {
      bandParameters.Set(i).Enable.SetDefault(bands[i].Enabled);
    }
  }
}

namespace engine_parameters {

constexpr double kSaturatorEvenWeight = 0.5;
constexpr double kRegisteredShiftRange = 24.0;
constexpr int32_t kShiftVersion = 150200;

YString Key(const char* base, const YString& suffix) {
  YString key(base);
  key += suffix;
  return key;
}

}  // namespace engine_parameters

// Connects the engine to its plug-in. The band parameters must exist before SetBandCount, which
// binds them to the bands and writes their switch defaults, and they are attached to the plug-in
// only after that, with those defaults in place.
void YDynamicBandEqualizer::SetupParameters(YAudioPluginBase& plugin, int32_t bands) {
  // Tested before owner or bandCount is touched, so a refused call leaves the engine as it was.
  if (bands < 1 || bands > kMaximumBandCount) throw YException(YString("Invalid band count."), kErrorGeneral);
  owner = &plugin;
  bandCount = bands;
  // A second call keeps the parameters already created and does not add another set.
  if (bandParameters.Count() == 0) bandParameters.CreateBandParameters(*this, YString());
  // Without force, bands that already match the count keep their settings through a repeated
  // set-up.
  SetBandCount(false);
  // Sets the last reached gain of each stored section to 0 dB, so none is carried over from before
  // the set-up.
  for (int32_t i = 0; i < sectionValues.Count(); ++i) {
    YSectionValues& values = sectionValues[i];
    for (int32_t k = 0; k < values.Count; ++k) values[k] = 0.0;
  }
  bandParameters.AttachTo(plugin);
  saturator.Setup(0, 0.0, true, false);
  saturator.evenAmount = static_cast<float>(engine_parameters::kSaturatorEvenWeight);
}

// Fully wet is both the default and the starting value, which makes registration neutral: Update
// multiplies by 1, the same result as while the parameter was unregistered.
void YDynamicBandEqualizer::CreateDryWetParameter() {
  using namespace engine_parameters;
  YValueSetting& s = *dryWet.GetSetting();
  s.SetRange(0.0, 1.0);
  s.SetDefault(1.0);
  s.SetValue(1.0);
  DefineRangeParameter(dryWet, owner, YString("Dry/Wet"), Key("Depth", keySuffix),
                       YTinyString("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully "
                                   "processed, 0% means no processing at all. In normal mode only peak and shelf "
                                   "filters are affected correctly, other filters are left at 100% unless the ratio "
                                   "is set to 0%, in which case the equalizer is bypassed."));
  dryWet.SetFlag(YParameterFlag::Discrete, false);
  dryWet.SetFlag(YParameterFlag::FineSteps, true);
  dryWet.ValueEvent().AddUniqueCallback(this, &YDynamicBandEqualizer::MarkUpdatePending);
}

void YDynamicBandEqualizer::CreateShiftParameter() {
  using namespace engine_parameters;
  YSignedValueSetting& s = *shift.GetSetting();
  // Replaces the range given in the constructor. At its ends Update computes exp(24 x 0.0577623) =
  // 4 and its inverse 0.25, so the bands move by up to two octaves either way.
  s.SetRange(-kRegisteredShiftRange, kRegisteredShiftRange);
  s.SetDefault(0.0);
  s.SetValue(0.0);
  DefineRangeParameter(shift, owner, YString("Shift"), Key("Shift", keySuffix),
                       YTinyString("<name>Shift</name> lets you pitch shift all bands by specified number of "
                                   "semitones. It doesn't change the actual band points, but changes the resulting "
                                   "EQ shape appropriately."));
  shift.SetVersion(kShiftVersion);
  shift.SetFlag(YParameterFlag::MarksOwner, false);
  shift.ValueEvent().AddUniqueCallback(this, &YDynamicBandEqualizer::MarkUpdatePending);
}

// Only raises the flag, so changing a value stays cheap and cannot throw; the designs are left to
// Update. Several changes before the next update collapse into one request.
void YDynamicBandEqualizer::MarkUpdatePending(const YParameterEventArgs&) noexcept {
  updatePending.store(true);
}

namespace engine_passes {

constexpr double kPassStep = 7.5e-4;
constexpr double kPassBigStep = 0.0075;
constexpr int32_t kPassTypeVersion = 140200;
constexpr int32_t kDefaultPassType = 2;  // "HP 12", "LP 12"
constexpr uint32_t kMarkerColor = 0xFF800000;

// The text records below hold the addresses of these tables. Static storage makes those addresses
// constants, which the constexpr records require.
const YEnumSetting::NameTable gHighPassNames = YEqualizer::HighPassTypeTable();
const YEnumSetting::NameTable gLowPassNames = YEqualizer::LowPassTypeTable();

struct PassTexts {
  const char* name;
  const char* id;
  const char* help;
  const char* typeName;
  const char* typeId;
  const char* typeHelp;
  const YEnumSetting::NameTable* types;
  double byDefault;  // log10 Hz
  double origin;
  const char* label;
  int8_t side;
};

// The default is the bottom of the range, the position the help text gives for a disabled filter,
// and origin 0.0 marks that same end. The low-pass record mirrors this with the top of the range
// and 1.0.
constexpr PassTexts kHighPassTexts{
    "High-pass",
    "High-pass",
    "<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz to disable it.",
    "High-pass type",
    "HPType",
    "<name>High-pass type</name> controls the slope of the high-pass filter.",
    &gHighPassNames,
    YEqualizerBandList::kMinimumX,
    0.0,
    "HP",
    YFrequencyMarker::kLabelRight};
constexpr PassTexts kLowPassTexts{
    "Low-pass",
    "Low-pass",
    "<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz to disable it.",
    "Low-pass type",
    "LPType",
    "<name>Low-pass type</name> controls the slope of the low-pass filter.",
    &gLowPassNames,
    YEqualizerBandList::kMaximumX,
    1.0,
    "LP",
    YFrequencyMarker::kLabelLeft};

// Off its owner's list before it goes, so that the owner never holds a deleted parameter.
template <class P>
void Replace(std::unique_ptr<P>& field, std::unique_ptr<P> next) {
  if (field != nullptr && field->GetOwner() != nullptr) field->GetOwner()->RemoveParameter(field.get());
  field = std::move(next);
}

// Builds a frequency and a type parameter, swaps them in for any earlier pair, registers both and
// ties the marker to the frequency. Both objects are made before the fields are touched, so a
// failed allocation leaves the old pair and its marker working. F decides which frequency
// parameter class is created; the rest is shared by high-pass and low-pass.
template <class F>
void CreatePass(YDynamicBandEqualizer& eq, YAudioPluginBase& plugin, const YString& suffix, const PassTexts& texts,
                std::unique_ptr<YRangeParameter>& frequencyField, std::unique_ptr<YListParameter>& typeField,
                YFrequencyMarker& marker, void (YDynamicBandEqualizer::*moved)(const YFrequencyMarkerArgs&)) {
  auto frequency = std::make_unique<F>();
  YValueSetting& s = *frequency->GetSetting();
  s.SetRange(YEqualizerBandList::kMinimumX, YEqualizerBandList::kMaximumX);
  s.SetSteps(kPassStep, kPassBigStep);
  s.SetDefault(texts.byDefault);
  s.SetValue(texts.byDefault);
  s.SetReferenceFraction(texts.origin);
  auto type = std::make_unique<YListParameter>(texts.types, YEqualizer::kPassTypeCount);
  YString id(texts.id);
  id += suffix;
  YString typeId(texts.typeId);
  typeId += suffix;

  marker.BindValue(nullptr);  // it points into the parameter about to go
  Replace(frequencyField, std::unique_ptr<YRangeParameter>(std::move(frequency)));
  Replace(typeField, std::move(type));
  // Taken from the field, because the local pointers were emptied by the moves above.
  YRangeParameter& f = *frequencyField;
  DefineRangeParameterWithText(f, &plugin, YString(texts.name), id, YTinyString(YString(texts.help)));
  f.SetFlag(YParameterFlag::Discrete, false);
  f.SetFlag(YParameterFlag::FineSteps, true);
  f.SetFlag(YParameterFlag::MarksOwner, false);
  f.ValueEvent().AddUniqueCallback(&eq, &YDynamicBandEqualizer::MarkUpdatePending);

  YListParameter& t = *typeField;
  // The default is an index into the name table: 2 selects the 12 entry of either filter.
  DefineIntParameterB(t, &plugin, YString(texts.typeName), typeId, YTinyString(YString(texts.typeHelp)),
                      kDefaultPassType);
  t.SetFlag(YParameterFlag::MarksOwner, false);
  t.SetFlag(YParameterFlag::Storable, false);
  t.SetVersion(kPassTypeVersion);
  t.ValueEvent().AddUniqueCallback(&eq, &YDynamicBandEqualizer::MarkUpdatePending);

  // The setting's own cell: the parameter reads it in place, the marker writes it.
  marker.BindValue(const_cast<double*>(f.GetSetting()->GetBound()));
  // The marker writes the value cell directly, which the parameter does not notice by itself. The
  // handler therefore sends the parameter's own change notice, and MarkUpdatePending is reached
  // through that.
  marker.valueChanged.AddUniqueCallback(&eq, moved);
  marker.SetColor(kMarkerColor);
  marker.SetName(YString(texts.label));
  marker.labelPosition = 0;
  marker.labelSide = texts.side;
  marker.thickLine = true;
  // Adds to the flags the marker already has, where a plain assignment would drop them. The cast
  // is needed because the OR yields an int.
  marker.SetFlags(static_cast<uint8_t>(marker.GetFlags() | YFrequencyMarker::kPassMarkerFlag));
  eq.updatePending.store(true);
}

// Passes no value, since the marker has already stored it in the parameter's cell. A null pointer
// means that this pass filter has no parameters yet, and nothing is sent.
void NotifyMoved(YRangeParameter* frequency) {
  if (frequency != nullptr) frequency->NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
}

}  // namespace engine_passes

void YDynamicBandEqualizer::CreateHighPassParameters(YAudioPluginBase& plugin, const YString& suffix) {
  using namespace engine_passes;
  CreatePass<YLogFrequencyParameterWithMinText>(*this, plugin, suffix, kHighPassTexts, highPassFrequencyParameter,
                                                highPassTypeParameter, highPassMarker,
                                                &YDynamicBandEqualizer::OnHighPassMarkerMoved);
}

void YDynamicBandEqualizer::CreateLowPassParameters(YAudioPluginBase& plugin, const YString& suffix) {
  using namespace engine_passes;
  CreatePass<YLogFrequencyParameterWithMaxText>(*this, plugin, suffix, kLowPassTexts, lowPassFrequencyParameter,
                                                lowPassTypeParameter, lowPassMarker,
                                                &YDynamicBandEqualizer::OnLowPassMarkerMoved);
}

void YDynamicBandEqualizer::OnHighPassMarkerMoved(const YFrequencyMarkerArgs&) {
  engine_passes::NotifyMoved(highPassFrequencyParameter.get());
}

void YDynamicBandEqualizer::OnLowPassMarkerMoved(const YFrequencyMarkerArgs&) {
  engine_passes::NotifyMoved(lowPassFrequencyParameter.get());
}
