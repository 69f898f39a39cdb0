// The multiband layer's settings: crossover choices by name (older switch keys converted), the
// layer's switches and parameters, the analyzer, the band count and band parameters, and the
// master and band plug-ins in child items; then the core's own settings.
#include <algorithm>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSet.h"
#include "model/parameters/YValueStore.h"
#include "plugin/multiband/YAudioPluginMB.h"
#include "plugin/multiband/YAudioPluginMBNames.h"

namespace {

// Writes and reads the layer's state through one routine, Store, with the direction taken from the
// context, so a key is named once for both ways. The helpers leave out switches at their default
// and keep list choices as text, which makes the defaults and names part of the stored format.
// Store settles the band count before it visits the band items, because the count decides how many
// are visited. Settings without band items are taken as those of a single band.
const YKeywordSet<YAudioPluginMB::kCrossoverTypeCount> kMBStoreTypeKeys(kMBCrossoverTypeTexts);
const YKeywordSet<YAudioPluginMB::kCrossoverModeCount> kMBStoreModeKeys(kMBCrossoverModeTexts);

// The name "Parallel" once had.
const char* const kMBStoreRenamedTypeTexts[] = {"Disabled"};
const YKeywordSet<1> kMBStoreRenamedTypes(kMBStoreRenamedTypeTexts);

// Index loaded when the stored mode is missing or unknown.
constexpr int32_t kMBStoreModeDefault = 3;
// This and the next two are positions in the crossover type list, used to convert old switches.
// They must follow that list's order, or old settings load another type.
constexpr int32_t kMBStoreLinearPhase = 2;
constexpr int32_t kMBStoreHybrid = 3;
constexpr int32_t kMBStoreParallel = 7;

YString MBStoreKey(const char* key) { return YString::FromStaticText(key); }

// A switch written only when it differs from what a load assumes for a missing key.
void MBStoreSwitch(const YStoreContext& context, const char* key, bool& value, bool byDefault) {
  if (context.IsSaving()) {
    // A value equal to the default leaves no key. Changing a default therefore changes what
    // settings already saved without the key will load.
    if (value != byDefault) context.item->SetAttribute(YHashedName(MBStoreKey(key)), YVariant(value));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  // A missing key sets the default and doesn't keep the present value, so nothing of the previous
  // state remains.
  value = stored != nullptr ? stored->ToBool() : byDefault;
}

bool MBStoredSwitch(const YXMLItem& item, const char* key) {
  const YVariant* stored = FindStoredValue(item, key);
  return stored != nullptr && stored->ToBool();
}

// A list stored by the name of its entry; a text that names none loads fallback.
template <int32_t N>
void MBStoreListByName(const YStoreContext& context, const char* key, YListParameter& list,
                       const YKeywordSet<N>& names, int32_t fallback) {
  YEnumSetting& setting = *list.GetSetting();
  if (context.IsSaving()) {
    // Clamped so that the name lookup stays within the N entries.
    const int32_t index = std::clamp(setting.GetValue(), 0, N - 1);
    context.item->SetAttribute(YHashedName(MBStoreKey(key)), YVariant(YString::FromStaticText(names.Key(index))));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  // A missing key gives -1, as an unknown name does, and both end at the fallback.
  const int32_t found = stored != nullptr ? names.Find(stored->ToString()) : -1;
  setting.SetIndex(found >= 0 ? found : fallback);
}

// A band switch under its id (its display name without one).
void MBStoreBandSwitch(YBoolParameter& parameter, const YStoreContext& context) {
  YString key = YString::FromTinyString(parameter.GetID());
  // Without an id the display name is the stored key, so renaming such a switch loses its saved
  // value.
  if (key.IsEmpty()) key = parameter.GetDisplayName(YNameForm::Full);
  YBoolParameter::StoreValue(parameter, context, key, false);
}

}  // namespace

void YAudioPluginMB::Store(const YStoreContext& context) {
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();

  MBStoreListByName(context, "CrossoverMode", CrossoverMode, kMBStoreModeKeys, kMBStoreModeDefault);
  // The switches are tested in order and the first match decides. CrossoverDisabled gives 7 even
  // if LinearPhaseCrossover is on; LinearPhaseCrossover alone gives 2, with the fixed Q switch 3;
  // none of them gives 0.
  if (!saving && FindStoredValue(item, "CrossoverType") == nullptr) {
    // Settings of an older version say it with switches.
    int32_t type = 0;
    if (MBStoredSwitch(item, "CrossoverDisabled")) {
      type = kMBStoreParallel;
    } else if (MBStoredSwitch(item, "CrossoverLevel")) {
      type = kCrossoverLevel;
    } else if (MBStoredSwitch(item, "LinearPhaseCrossover")) {
      type = MBStoredSwitch(item, "LinearPhaseCrossoverFixedQ") ? kMBStoreHybrid : kMBStoreLinearPhase;
    }
    CrossoverType.GetSetting()->SetIndex(type);
  } else {
    if (!saving) {
      // Can't be null here: a load without this key took the branch above.
      const YVariant* stored = FindStoredValue(item, "CrossoverType");
      if (kMBStoreRenamedTypes.Find(stored->ToString()) == 0) {
        // The new name is put into the item itself, because the lookup below reads the text from
        // there again.
        item.SetAttribute(YHashedName(MBStoreKey("CrossoverType")), YVariant(YString("Parallel")));
      }
    }
    MBStoreListByName(context, "CrossoverType", CrossoverType, kMBStoreTypeKeys, 0);
  }

  MBStoreSwitch(context, "DryWetAffectsInputGain", DryWetAffectsInputGain, false);
  MBStoreSwitch(context, "DryWetAffectsInputPan", DryWetAffectsInputPan, true);
  // The default comes from the plug-in's options, so the same missing key can load differently in
  // plug-ins with different options.
  MBStoreSwitch(context, "MBDryWetAffectsInputGain", MBDryWetAffectsInputGain, Options.MBDryWetAffectsInputGainDefault);
  MBStoreSwitch(context, "MBDryWetAffectsOutputGain", MBDryWetAffectsOutputGain,
                Options.MBDryWetAffectsOutputGainDefault);
  MBStoreSwitch(context, "FilterSideChain", FilterSideChain, true);
  MBStoreSwitch(context, "CollapsedBandEditor", CollapsedBandEditor, false);
  MBStoreSwitch(context, "CollapsedMultiBandMeters", CollapsedMultiBandMeters, true);

  for (YRangeParameter* parameter : std::initializer_list<YRangeParameter*>{
           &CrossoverLevelSlope, &CrossoverLevelValue, &CSSpectralResolution, &CSSlope, &CSSmoothing,
           &CSTransientResolution, &CSTransientRelease}) {
    parameter->StoreUnderID(context);
  }

  // A load without this item leaves the analyzer's settings as they are.
  if (saving || item.HasSubitem(MBStoreKey("CrossoverAnalyzer2"))) {
    YXMLItem& analyzer = item.GetSubitem(MBStoreKey("CrossoverAnalyzer2"));
    StoreAnalyzerSettings(Analyzer, context.NestedFor(&analyzer));
  }

  if (!Options.BandsFromPlugins) {
    if (saving) {
      item.SetAttribute(YHashedName(MBStoreKey("Link")), YVariant(Link));
    } else if (const YVariant* stored = FindStoredValue(item, "Link")) {
      // Unlike the switches above, Link is written whatever its value and keeps its present value
      // when the key is missing.
      Link = stored->ToBool();
    }
    // Must come before the band items further down, whose loop runs up to the BandCount set here.
    StoreBandCount(context);
  }

  if (Options.HasDryWet) {
    DryWet.StoreUnderID(context);
    MBStoreSwitch(context, "DryWet0", DryWet0, false);
    MBStoreSwitch(context, "DryWet100", DryWet100, false);
  }
  if (Options.HasSeparateDry) {
    DryWet2.StoreUnderID(context);
    MBStoreSwitch(context, "DryWet20", DryWet20, false);
    MBStoreSwitch(context, "DryWet2100", DryWet2100, false);
  }
  if (Options.HasInputGain) InputGain.StoreUnderID(context);
  if (Options.HasOutputGain) OutputGain.StoreUnderID(context);
  if (Options.HasTempGain) TempGain.StoreUnderID(context);
  if (Options.HasMaster) MBStoreSwitch(context, "MasterEnabled", MasterEnabled, true);

  if (MasterPlugin != nullptr) {
    YXMLItem& master = item.GetSubitem(MBStoreKey("master"));
    // Called for saving as well as loading, despite its name; the context passed on carries the
    // direction.
    MasterPlugin->LoadStateFromTree(context.NestedFor(&master));
  }
  // The item band0 tells the two layouts apart on loading.
  if (saving || item.HasSubitem(MBStoreKey("band0"))) {
    // BandCount is at least 1 after a load even with no band plug-ins, so the smaller number keeps
    // the index in range. Bands beyond the count are not written.
    const int32_t bands = std::min(BandCount, GetBandPluginCount());
    for (int32_t i = 0; i < bands; ++i) {
      YXMLItem& band = item.GetSubitem(NumberedKey("band", i));
      BandPlugins[static_cast<size_t>(i)]->LoadStateFromTree(context.NestedFor(&band));
    }
  } else {
    // The settings of a single-band module: they become band 0's.
    BandCount = 1;
    // Gets the context itself, not a nested one, since these settings lie directly in the item.
    BandPlugins.front()->LoadStateFromTree(context);
  }
  YAudioPlugin::Store(context);
}

void YAudioPluginMB::StoreBandCount(const YStoreContext& context) {
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    // One band is what a missing key loads as, so it needs no entry.
    if (BandCount != 1) item.SetAttribute(YHashedName(MBStoreKey("BandCount")), YVariant(BandCount));
  } else {
    const YVariant* stored = FindStoredValue(item, "BandCount");
    // With four band plug-ins, a stored 6 loads as 4 and a stored 0 as 1. The inner maximum keeps
    // the upper bound from falling below the lower one, which std::clamp requires.
    BandCount = stored != nullptr ? std::clamp(stored->ToInt32(), 1, std::max(1, GetBandPluginCount())) : 1;
  }
  // Limits lie between neighbouring bands, so there is one fewer: four bands use limits 0 to 2.
  for (int32_t i = 0; i + 1 < BandCount && i < static_cast<int32_t>(BandLimits.size()); ++i) {
    YBandLimitParameter& limit = *BandLimits[static_cast<size_t>(i)];
    YString key = YString::FromTinyString(limit.GetID());
    if (key.IsEmpty()) key = limit.GetDisplayName(YNameForm::Full);
    YRangeParameter::StoreValue(limit, context, key, limit.GetSetting()->GetDefault());
  }
  // Parameters of bands beyond BandCount are neither saved nor reset by a load. Each list is
  // checked on its own, as its length may differ from the count.
  for (int32_t i = 0; i < BandCount; ++i) {
    const auto b = static_cast<size_t>(i);
    if (b < BandGains.size()) BandGains[b]->StoreUnderID(context);
    if (b < BandPans.size()) BandPans[b]->StoreUnderID(context);
    if (b < BandMutes.size()) MBStoreBandSwitch(*BandMutes[b], context);
    if (b < BandBypasses.size()) MBStoreBandSwitch(*BandBypasses[b], context);
  }
}
