// What the MIDI controllers and the note controllers share: their numbered parameter names, their
// two bounds, the clamp of their positions and the list form of their stores.
#pragma once

#include <cstdint>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YNumberText.h"
#include "model/multiparameters/YLinkValueParameter.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"

namespace ycontroller_detail {

// A NaN position clamps to 0.
inline double Clamp01(double v) noexcept { return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0; }

// "n word": the controller's number in its list (index + 1) and the parameter's word.
inline YString NumberedName(int32_t index, const char* word) {
  YString name = IntegerToString(index + 1);
  name += YString(" ");
  name += YString(word);
  return name;
}

// A bound 0 ... 1 shown in its target's units, registered with the id "~" (only the controller's
// own store keeps it).
inline void DefineBound(YLinkValueParameter& parameter, const YString& name, double byDefault) {
  YValueSetting* setting = parameter.GetSetting();
  setting->SetRange(0.0, 1.0);
  setting->SetDefault(byDefault);
  DefineRangeParameter(parameter, nullptr, name, YString("~"), YTinyString());
  parameter.WriteLoaded(byDefault);
}

// The list as children base + (i + first): saving writes a child only for a controller with a
// target; loading stores each controller whose child exists and resets the others.
template <class Controller, class Store>
void StoreList(const YStoreContext& context, Controller* const* controllers, int32_t count, const YString& base,
               int32_t first, Store store) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  for (int32_t i = 0; i < count; ++i) {
    Controller& controller = *controllers[i];
    YString childName(base);
    childName += IntegerToString(i + first);
    if (context.IsSaving()) {
      if (controller.targetName.IsEmpty()) continue;
      YXMLItem& child = item.GetSubitem(childName);
      store(controller, YStoreContext{YStoreContext::kSaving, &child});
      continue;
    }
    if (YXMLItem* child = item.FindSubitem(childName)) {
      store(controller, context.NestedFor(child));
    } else {
      controller.Reset();
    }
  }
}

// The head of both item stores: "Enabled", then "ParameterName". Without a target nothing else is
// kept: a save stops, a load resets the controller. A loaded name resolves to the row it names now
// (-1 for none) and, where found, takes the table's current spelling. True: store the rest.
template <class Controller>
bool StoreEnabledAndTarget(Controller& controller, const YStoreContext& context) {
  if (context.item == nullptr) return false;
  YXMLItem& item = *context.item;
  YBoolParameter::StoreValue(controller.GetEnabledParameter(), context, YString("Enabled"), false);
  if (context.IsSaving()) {
    if (controller.targetName.IsEmpty()) return false;
    item.SetAttribute(YHashedName(YString("ParameterName")), YVariant(controller.targetName));
    return true;
  }
  const YVariant* stored = FindStoredValue(item, "ParameterName");
  const YString name = stored != nullptr ? stored->ToString() : YString();
  if (name.IsEmpty()) {
    controller.Reset();
    return false;
  }
  controller.targetName = name;
  controller.targetIndex = -1;
  if (auto* owner = controller.GetOwner()) {
    controller.targetIndex = owner->FindParameterByTarget(name);
    if (controller.targetIndex >= 0) controller.targetName = owner->GetParameterKey(controller.targetIndex);
  }
  return true;
}

}  // namespace ycontroller_detail
