// The host's state block against any bytes: the whole input goes to LoadStateFromHost of one
// plug-in instance. Nothing may crash or hang, and a block that is refused must leave the instance
// exactly as it was: its saved state before and after are the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "YFuzzSupport.h"
#include "core/containers/YBuffer.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "core/system/YSystem.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// The load and save messages would only flood the log.
void Quiet(void*, const YString&, const YString&) {}

YAudioPluginInterface& Instance() {
  static YAudioPluginInterface* instance = nullptr;
  if (instance == nullptr) {
    GetSystem().Start();
    static YPromptHooks hooks;
    hooks.showWarningMessage = Quiet;
    SetPromptHooks(&hooks);
    static YModule module;
    YModuleIncRef(&module);
    instance = new YAudioPluginInterface();
    auto* plugin = new YAudioPlugin(YPluginCreateInfo{&module, YString("Fuzz"), YString()});
    plugin->SetControllerCount(0);
    plugin->hostSampleRate = 48000.0;
    instance->SetPlugin(plugin, YString("VST3"));
  }
  return *instance;
}

YBuffer Save(YAudioPluginInterface& instance) {
  YMemoryStream stream;
  instance.SaveStateForHost(stream);
  return stream.Detach();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YAudioPluginInterface& instance = Instance();
  const YBuffer before = Save(instance);
  YBuffer block;
  block.AttachExternal(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  if (!instance.LoadStateFromHost(block)) {
    const YBuffer after = Save(instance);
    yfuzz::Check(after.Size() == before.Size() &&
                 (before.Size() == 0 || std::memcmp(after.Data(), before.Data(), static_cast<size_t>(before.Size())) == 0));
  }
  return 0;
}
