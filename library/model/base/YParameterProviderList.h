// YParameterProviderList: one of a plug-in's lists of parameter providers (YParameterProvider.h),
// the objects that add rows of their own whenever the plug-in collects its host table. It holds
// them in the order they joined and owns none of them: a provider that dies before the plug-in
// takes itself off first.
//
//   plugin.AddParameterProvider(&bands);          // the second list, which every provider joins
//   plugin.RegisterProviderParameters();          // bands.RegisterParameters(plugin)
//
// Threads: no lock of its own. The plug-in changes it on the thread that makes and ends its objects
// (a module attaching, a provider dying) and reads it when that thread collects the host table;
// the audio thread never touches it.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"

class YAudioPluginBase;
class YParameterProvider;

class YParameterProviderList {
 public:
  YParameterProviderList() = default;
  YParameterProviderList(const YParameterProviderList&) = delete;
  YParameterProviderList& operator=(const YParameterProviderList&) = delete;
  ~YParameterProviderList() { providers_.Clear(YKeep::Keep, YFreeStorage::Yes); }

  // Appends a provider; null is ignored, the same one twice is asked twice.
  void Add(YParameterProvider* provider);
  // Takes every entry of the provider off the list; false when it was not there.
  bool Remove(YParameterProvider* provider) noexcept;
  int32_t Count() const noexcept { return providers_.Count(); }
  // Null outside the list.
  YParameterProvider* Get(int32_t index) const noexcept {
    return index >= 0 && index < providers_.Count() ? providers_[index] : nullptr;
  }
  // What the table's collection walks (YAudioPluginBase::CollectProviderParameters).
  const YPointerArray<YParameterProvider>& Items() const noexcept { return providers_; }
  // Each provider, in list order, adds its rows to plugin.
  void RegisterParameters(YAudioPluginBase& plugin) const;

 private:
  YPointerArray<YParameterProvider> providers_;  // not owned
};
