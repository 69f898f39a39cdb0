// The multi-follower compressor's settings beside its parameters: the shape panel's collapsed flag,
// the meters, each follower's detector settings with its custom shapes, side-chain filter and two
// transformations, the equalizer's graph and the analyzer; and one follower's panel as a preset of
// its own. Both directions in one routine, under the core's store lock.
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YValueStore.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

namespace {

// The attack and release curves from this one on use the follower's custom shapes.
constexpr int32_t kStoreFirstCustomCurve = 6;

YString StoreName(const char* name) { return YString::FromStaticText(name); }

// A flag of this module's tree: written only when on, as a boolean; a missing one reads as off.
void StoreOnFlag(const YStoreContext& context, const char* key, bool& flag) {
  if (context.IsSaving()) {
    if (flag) context.item->SetAttribute(YHashedName(StoreName(key)), YVariant(true));
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  flag = stored != nullptr && stored->ToBool();
}

// A follower entry's item: the bare name in a panel preset, numbered from 1 in the module's tree.
YXMLItem& StoreFollowerItem(YXMLItem& parent, const char* name, int32_t number) {
  return parent.GetSubitem(number > 0 ? NumberedKey(name, number) : StoreName(name));
}

}  // namespace

void YFXMultiFollowerCompressor::StoreCustomReleaseShape(int32_t follower, const YStoreContext& context) {
  YXMLItem& item = context.item->GetSubitem(StoreName("CustomReleaseShape"));
  followers[follower].CustomReleaseShape.Store(context.NestedFor(&item));
}

void YFXMultiFollowerCompressor::StoreFollower(int32_t i, const YStoreContext& context, int32_t number,
                                               bool enabledFirst, bool keepDisabledShapes) {
  YXMLItem& root = *context.item;
  {
    YXMLItem& item = StoreFollowerItem(root, "Follower", number);
    const YStoreContext nested = context.NestedFor(&item);
    YDetectorSettings& settings = followerSettings[i];
    settings.Store(nested);
    // A mode without a custom curve leaves its shape out of the tree and, loading, as it was.
    if (settings.AttackMode >= kStoreFirstCustomCurve) {
      YXMLItem& shape = item.GetSubitem(StoreName("CustomAttackShape"));
      followers[i].CustomAttackShape.Store(nested.NestedFor(&shape));
    }
    if (settings.ReleaseMode >= kStoreFirstCustomCurve) StoreCustomReleaseShape(i, nested);
  }
  {
    YXMLItem& item = StoreFollowerItem(root, "Preprocessor", number);
    preprocessors[i].Store(context.NestedFor(&item), true);
  }
  const auto transformation = [&](const char* name, bool& enabled, YEnvelope& shape) {
    YXMLItem& item = StoreFollowerItem(root, name, number);
    const YStoreContext nested = context.NestedFor(&item);
    if (enabledFirst) StoreOnFlag(nested, "Enabled", enabled);
    if (keepDisabledShapes || enabled) shape.Store(nested);
    // A missing or empty shape comes back as the straight line from 0 to 1.
    if (shape.GetPointCount() == 0) shape.ClearToPoint(0.0, 1.0);
    if (!enabledFirst) StoreOnFlag(nested, "Enabled", enabled);
  };
  transformation("TransformationIn", transformationInEnabled[i], transformationInShapes[i]);
  transformation("Transformation", transformationEnabled[i], transformationShapes[i]);
}

void YFXMultiFollowerCompressor::Store(const YStoreContext& context) {
  YAudioPlugin::Store(context);
  YXMLItem& root = *context.item;
  // A preset carries no editor layout: loading one keeps the panel as the user left it.
  if (context.IsSaving() || !root.IsInPresetTree()) StoreOnFlag(context, "ShapeCollapsed", shapeCollapsed);
  {
    YXMLItem& item = root.GetSubitem(StoreName(YMeters::kObjectName));
    meters.Store(context.NestedFor(&item));
  }
  for (int32_t i = 0; i < kFollowerCount; ++i) {
    if (ReducedState && !followerParameters[i].enabled.GetValue()) continue;
    StoreFollower(i, context, i + 1, true, !ReducedState);
  }
  {
    YXMLItem& item = root.GetSubitem(StoreName("Eq"));
    equalizer.StoreGraph(context.NestedFor(&item));
  }
  if (!ReducedState) {
    YXMLItem& item = root.GetSubitem(StoreName("Analyzer"));
    StoreAnalyzerSettings(analyzer, context.NestedFor(&item));
  }
}

bool YFXMultiFollowerCompressor::StoreComponent(YParameter* parameter, YStoreContext& context) {
  const bool stored = YAudioPlugin::StoreComponent(parameter, context);
  for (int32_t i = 0; i < kFollowerCount; ++i) {
    if (parameter != &followerParameters[i].enabled) continue;
    StoreFollower(i, context, 0, false, true);
    break;
  }
  return stored;
}
