// The plug-in's share of the modulators' state: the item "LFOs" with one child per modulator.
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"
#include "plugin/modulators/YLFOStore.h"

namespace {

const char* const kLFOsItem = "LFOs";

// A modulator without an enabled link drives nothing, so there is nothing of it worth keeping.
bool HasEnabledLink(YAudioPlugin::YLFO& lfo) {
  YScopedLock lock(lfo.GetComponentLock());
  const YParameterLinkList& links = lfo.GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    if (links[i] != nullptr && links[i]->IsEnabled()) return true;
  }
  return false;
}

// One pass over the modulators: store runs on the child of each one that has it (loading) or
// must have it (saving); a load resets the modulators whose child is missing.
template <typename Store, typename Reset>
void StorePass(YAudioPlugin& plugin, const YStoreContext& context, Store&& store, Reset&& reset) {
  YXMLItem& container = context.item->GetSubitem(YString::FromStaticText(kLFOsItem));
  const int32_t count = plugin.GetModulatorListCount();
  for (int32_t k = 0; k < count; ++k) {
    YAudioPlugin::YLFO& lfo = *plugin.GetModulator(k);
    const YString name = NumberedKey("LFO", k);
    if (context.IsSaving()) {
      if (HasEnabledLink(lfo)) store(lfo, context.NestedFor(&container.GetSubitem(name)));
    } else if (YXMLItem* item = container.FindSubitem(name)) {
      store(lfo, context.NestedFor(item));
    } else {
      reset(lfo);
    }
  }
  bool enabled = plugin.GetModulatorsEnabled();
  StoreFlag(context.NestedFor(&container), "Enabled", enabled, true);
  if (!context.IsSaving()) plugin.SetModulatorsEnabled(enabled);
}

// A load leaves the container behind even where the tree had none, and a save of modulators
// without links leaves it empty: neither belongs in the tree.
void RemoveEmptyContainer(const YStoreContext& context) {
  if (YXMLItem* container = context.item->FindSubitem(YString::FromStaticText(kLFOsItem));
      container != nullptr && container->GetAttributeCount() == 0 && container->GetSubitemCount() == 0) {
    context.item->RemoveSubitem(container, YSubitemRemoval::Destroy);
  }
}

}  // namespace

void YAudioPlugin::StoreLFOs(const YStoreContext& context) {
  StoreLFOSettings(context);
  // The links have a guard of their own: a failed settings pass must not also cost the targets.
  StoreLFOLinks(context);
}

void YAudioPlugin::StoreLFOSettings(const YStoreContext& context) {
  if (GetModulatorListCount() <= 0 || context.item == nullptr) return;
  StoreGuarded("YAudioPlugin::StoreLFO settings", [&] {
    StorePass(
        *this, context, [](YLFO& lfo, const YStoreContext& nested) { StoreModulator(lfo, nested); },
        [](YLFO& lfo) { lfo.CreateParameters(); });
  });
  RemoveEmptyContainer(context);
}

void YAudioPlugin::StoreLFOLinks(const YStoreContext& context) {
  if (GetModulatorListCount() <= 0 || context.item == nullptr) return;
  StoreGuarded("YAudioPlugin::StoreLFO parameters", [&] {
    StorePass(
        *this, context, [](YLFO& lfo, const YStoreContext& nested) { lfo.StoreParameterList(nested); },
        [](YLFO& lfo) { lfo.ResetComponent(); });
  });
  if (!context.IsSaving()) UpdateModulatorsActive();
  RemoveEmptyContainer(context);
}
