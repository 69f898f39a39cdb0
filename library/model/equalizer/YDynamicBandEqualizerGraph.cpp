// The dynamic equalizer engine's graph item: bands, areas, auto-listen and the cascade keys.
#include "core/settings/YXMLItem.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/parameters/YValueStore.h"

void YDynamicBandEqualizer::StoreGraph(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool saving = context.IsSaving();
  if (!saving) {
    // A load starts from the default bands; only the points it finds switch bands on.
    SetBandCount(true);
    for (int32_t i = 0; i < bands.Count(); ++i) bands[i].Enabled = false;
  }
  bands.StorePoints(context.NestedFor(&item.GetSubitem(YString::FromStaticText("Graph"))));
  areaGraph.Store(context.NestedFor(&item.GetSubitem(YString::FromStaticText("Areas"))));
  SetBandCount(false);
  StoreFlag(context, "AutoListenEnabled", autoListenEnabled, false);
  StorePassKeys(context, highPassMarker.HasValue(), lowPassMarker.HasValue());
  if (!saving) TakeOverBandSettings();
}
