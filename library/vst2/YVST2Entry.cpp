#include "vst2/YVST2Entry.h"

#include <memory>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {
constexpr const char* kEntryContext = "VST Plugin main";
}

vst2::Effect* YVST2PluginMain(const YProductIdentity& identity, vst2::HostCallback host) {
  if (host == nullptr || host(nullptr, vst2::kHostVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  YAudioPluginVSTAdapter* adapter = YVST2DispatchCreateInstance(identity.name, "", identity.UniqueId(), host);
  return adapter != nullptr ? adapter->GetEffect() : nullptr;
}

YAudioPluginVSTAdapter* YVST2DispatchCreateInstance(const char* productName, const char* vendor, int32_t uniqueId,
                                                    vst2::HostCallback host) {
  if (productName == nullptr) return nullptr;
  YAudioPluginVSTAdapter* adapter = nullptr;
  YGuarded(kEntryContext, [&] {
    YString name;
    name.AssignASCII(productName);
    YModuleOpen(name);
    YString vendorText;
    vendorText.AssignASCII(vendor);
    const YPluginCreateInfo info{YModuleFind(name), name, vendorText};
    std::unique_ptr<YAudioPlugin> plugin(CreateProductInstance(info));
    if (plugin == nullptr) return;
    // The VST2 layout is decided by the adapter's own rule, which keeps two channels per bus.
    plugin->Features.vst2KeepsMoreChannels = false;
    adapter = new YAudioPluginVSTAdapter(host, plugin.release(), uniqueId);
  });
  return adapter;
}
