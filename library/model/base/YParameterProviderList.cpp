/*
 * Keeps a plug-in's borrowed provider pointers in joining order and asks them in that order; no
 * provider is deleted here.
 */
#include "model/base/YParameterProviderList.h"

#include "model/parameters/YParameterProvider.h"

void YParameterProviderList::Add(YParameterProvider* provider) {
  if (provider != nullptr) providers_.Add(provider);
}

bool YParameterProviderList::Remove(YParameterProvider* provider) noexcept {
  bool found = false;
  // Walks backwards, so a removal shifts only entries already checked and neighbouring duplicates
  // are both found.
  for (int32_t i = providers_.Count() - 1; i >= 0; --i) {
    if (providers_[i] != provider) continue;
    providers_.DeleteAt(i, YKeep::Keep, YShrink::No);
    found = true;
  }
  return found;
}

void YParameterProviderList::RegisterParameters(YAudioPluginBase& plugin) const {
  for (int32_t i = 0; i < providers_.Count(); ++i) {
    if (providers_[i] != nullptr) providers_[i]->RegisterParameters(plugin);
  }
}
