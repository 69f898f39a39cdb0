// The envelope's settings store.
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "core/threads/YLock.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"
#include "model/envelope/YADSR.h"
#include "model/generator/YSignalGenerator.h"

namespace {

// Ties a stored key to the slot it fills in YADSRSettings. Loading finds a value by its key, so a
// renamed key makes presets that hold the old one fall back to the default.
struct SettingKey {
  const char* key;
  YADSRParameter parameter;
};

// The settings of the standard shape, which the custom attack and release envelopes replace.
constexpr SettingKey kShapeKeys[] = {
    {"Delay", YADSRParameter::Delay},           {"Hold", YADSRParameter::Hold},
    {"HoldLevel", YADSRParameter::HoldLevel},   {"Decay", YADSRParameter::Decay},
    {"AttackShape", YADSRParameter::AttackShape}, {"DecayShape", YADSRParameter::DecayShape},
    {"ReleaseShape", YADSRParameter::ReleaseShape}, {"Sustain", YADSRParameter::Sustain},
    {"Smoothing", YADSRParameter::Smoothing}};

// Kept apart from kShapeKeys because these are stored with either shape: the custom envelopes
// replace the stages, not the tremolo.
constexpr SettingKey kTremoloKeys[] = {{"Tremolo", YADSRParameter::Tremolo},
                                       {"TremoloRate", YADSRParameter::TremoloRate},
                                       {"TremoloFadeIn", YADSRParameter::TremoloFadeIn}};

// The defaults come from a default-constructed YADSRSettings. A value equal to its default is not
// written, so an Attack of 0.01 leaves no key; changing that initializer would also change how
// presets saved without the key load.
void StoreSetting(const YStoreContext& context, YADSRSettings& settings, const SettingKey& entry) {
  static const YADSRSettings kDefaults;
  StoreDouble(context, entry.key, settings[entry.parameter], kDefaults[entry.parameter]);
}

// A choice stored as the text of its entry; 0 ("Off") is not written, and an empty, unknown or
// missing text loads as 0.
template <int32_t N>
void StoreChoice(const YStoreContext& context, const char* key, int32_t& index, const YKeywordSet<N>& names) {
  if (context.IsSaving()) {
    if (index > 0 && index < N) {
      context.item->SetAttribute(YHashedName(YString::FromStaticText(key)),
                                 YVariant(YString::FromStaticText(names.Key(index))));
    }
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  // The text is matched, not a number, so reordering the names does not shift a saved choice. No
  // match gives -1, which the next line turns into 0 along with a stored "Off".
  const int32_t found = stored != nullptr ? names.Find(stored->ToString()) : -1;
  index = found > 0 ? found : 0;
}

}  // namespace

// One pass serves both directions: each helper reads or writes depending on the context, so a key
// is named once for both. A null item returns before anything is changed, and no Update runs.
void YADSR::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  // Update reads the custom envelopes that a load rewrites (null: the owner does not lock).
  YScopedLock hold = YScopedLock::AcquireOptional(saving ? nullptr : Lock);

  StoreSetting(context, EditSettings, {"Attack", YADSRParameter::Attack});
  StoreSetting(context, EditSettings, {"Release", YADSRParameter::Release});
  // Has to come before the branch below, which on loading must see the value just read.
  StoreFlag(context, "CustomShape", CustomShape, false);
  StoreFlag(context, "ImmediateRelease", ImmediateRelease, true);
  // With custom shapes the keys of kShapeKeys are skipped in both directions, so a load leaves
  // those entries of EditSettings as they were.
  if (CustomShape) {
    // A custom envelope without its child keeps its shape: an empty one would have no level at all.
    auto storeEnvelope = [&](YEnvelope& envelope, const char* name) {
      const YString childName = YString::FromStaticText(name);
      YXMLItem* child = saving ? &item.GetSubitem(childName) : item.FindSubitem(childName);
      if (child != nullptr) envelope.Store(context.NestedFor(child));
    };
    storeEnvelope(AttackEnvelope, "EnvelopeAttack");
    storeEnvelope(ReleaseEnvelope, "EnvelopeRelease");
  } else {
    for (const SettingKey& entry : kShapeKeys) StoreSetting(context, EditSettings, entry);
    // Loading a standard shape puts both custom envelopes back to their default points, so none
    // survive from the preset before; saving leaves them alone.
    if (!saving) {
      AttackEnvelope.DeletePoints();
      AttackEnvelope.AddPoint(AttackEnvelope.MinX, 0.0);
      AttackEnvelope.AddPoint(0.5, 1.0);
      AttackEnvelope.AddPoint(AttackEnvelope.MaxX, 0.5);
      AttackEnvelope.Changed();
      ReleaseEnvelope.SetXRange(0.0, 1.0);
      ReleaseEnvelope.DeletePoints();
      ReleaseEnvelope.AddPoint(0.0, 1.0);
      ReleaseEnvelope.AddPoint(1.0, 0.0);
      ReleaseEnvelope.Changed();
    }
  }
  for (const SettingKey& entry : kTremoloKeys) StoreSetting(context, EditSettings, entry);
  StoreFlag(context, "TremoloInDecayStage", TremoloInDecayStage, false);
  StoreFlag(context, "TremoloInReleaseStage", TremoloInReleaseStage, false);
  StoreFlag(context, "TremoloRandomPhase", TremoloRandomPhase, false);
  StoreFlag(context, "TremoloBySustain", TremoloBySustain, false);
  StoreChoice(context, "TempoSync", TempoSync, gTremoloSyncKeywords);
  StoreChoice(context, "ADSRTempoSync", ADSRTempoSync, gADSRTempoSyncKeywords);

  // Update creates the generator only once a sample rate is set, and Store can run earlier, even
  // to save.
  if (!TremoloGenerator) CreateTremoloGenerator();
  {
    YSectionItem tremolo(item, "TremoloShape");
    TremoloGenerator->Store(context.NestedFor(&tremolo.Get()));
  }

  // Must precede Update, which reads ActiveSettings. When saving it also overwrites active values
  // that automation had moved.
  ActiveSettings = EditSettings;
  GetPresetManager().CurrentPreset.Store(context);
  if (!saving) {
    SettingsChanged.store(true, std::memory_order_relaxed);
    // On loading, hold still has the lock here, so Lock must be re-entrant for Update to take it
    // again.
    Update();
  }
}
