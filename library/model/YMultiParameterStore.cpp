/*
 * Both storing passes end here with the context untouched: the attribute pass returns at once, the
 * link pass goes through the component base.
 */
#include "model/YMultiParameterStore.h"

#include "model/YMultiParameter.h"
#include "model/YSetting.h"

// Provisional bodies; the settings format replaces them.
void StoreMultiParameter(YMultiParameter& multi, const YStoreContext& context) {
  (void)multi;
  (void)context;
}

void YPluginComponent::StoreLinks(const YStoreContext& context) { (void)context; }

void YMultiParameter::StoreLinks(const YStoreContext& context) { YPluginComponent::StoreLinks(context); }
