#include "plugin/modulators/YLFOsItem.h"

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

const char* const kLFOsItemName = "LFOs";

// A modulator without an enabled link drives nothing, so there is nothing of it worth keeping.
bool HasEnabledModulatorLink(YAudioPlugin::YLFO& lfo) {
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
void StoreLFOsPass(YLFOsItem& lfos, YAudioPlugin& plugin, const YStoreContext& context, Store&& store, Reset&& reset) {
  YXMLItem& container = context.item->GetSubitem(YString::FromStaticText(kLFOsItemName));
  const int32_t count = plugin.GetModulatorListCount();
  for (int32_t k = 0; k < count; ++k) {
    YAudioPlugin::YLFO& lfo = *plugin.GetModulator(k);
    const YString name = NumberedKey("LFO", k);
    if (context.IsSaving()) {
      if (HasEnabledModulatorLink(lfo)) store(lfo, context.NestedFor(&container.GetSubitem(name)));
    } else if (YXMLItem* item = container.FindSubitem(name)) {
      store(lfo, context.NestedFor(item));
    } else {
      reset(lfo);
    }
  }
  bool enabled = lfos.IsEnabled();
  StoreFlag(context.NestedFor(&container), "Enabled", enabled, true);
  if (!context.IsSaving()) lfos.SetEnabled(enabled);
}

// A load leaves the container behind even where the tree had none, and a save of modulators
// without links leaves it empty: neither belongs in the tree.
void RemoveEmptyLFOsItem(const YStoreContext& context) {
  if (YXMLItem* container = context.item->FindSubitem(YString::FromStaticText(kLFOsItemName));
      container != nullptr && container->GetAttributeCount() == 0 && container->GetSubitemCount() == 0) {
    context.item->RemoveSubitem(container, YSubitemRemoval::Destroy);
  }
}

}  // namespace

void YLFOsItem::StoreSettings(YAudioPlugin& plugin, const YStoreContext& context) {
  if (plugin.GetModulatorListCount() <= 0 || context.item == nullptr) return;
  plugin.StoreGuarded("YAudioPlugin::StoreLFO settings", [&] {
    StoreLFOsPass(
        *this, plugin, context, [](YAudioPlugin::YLFO& lfo, const YStoreContext& nested) { StoreModulator(lfo, nested); },
        [](YAudioPlugin::YLFO& lfo) { lfo.CreateParameters(); });
  });
  RemoveEmptyLFOsItem(context);
}

void YLFOsItem::StoreLinks(YAudioPlugin& plugin, const YStoreContext& context) {
  if (plugin.GetModulatorListCount() <= 0 || context.item == nullptr) return;
  plugin.StoreGuarded("YAudioPlugin::StoreLFO parameters", [&] {
    StoreLFOsPass(
        *this, plugin, context,
        [](YAudioPlugin::YLFO& lfo, const YStoreContext& nested) { lfo.StoreParameterList(nested); },
        [](YAudioPlugin::YLFO& lfo) { lfo.ResetComponent(); });
  });
  if (!context.IsSaving()) plugin.UpdateModulatorsActive();
  RemoveEmptyLFOsItem(context);
}
