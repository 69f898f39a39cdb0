// The modular layer's store against any settings tree: the input loads as a tree (any form) into a
// product engine whose catalogue rows hold a trivial module, nested networks included. The load
// either succeeds or refuses the tree whole; then a save must succeed. A refused tree (the check
// the store runs first) must leave the saved state the same bytes, and no load may crash, hang or
// recurse without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "YFuzzSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YSystem.h"
#include "plugin/modular/YModuleFactoryRegistry.h"
#include "plugin/modular/YQRSPlugin.h"

namespace {

class FuzzModule : public YAudioPlugin {
 public:
  FuzzModule() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
    IsCatalogueModule = true;
  }
};

std::unique_ptr<YAudioPlugin> MakeFuzzModule(const YPluginCreateInfo&) { return std::make_unique<FuzzModule>(); }

void Quiet(const YString&) {}

YQRSPlugin& Engine() {
  static YQRSPlugin* engine = nullptr;
  if (engine == nullptr) {
    GetSystem().Start();
    SetSystemWarningBoxHook(&Quiet);
    for (int32_t i = 0; i < kModuleKindCount; ++i) {
      const auto kind = static_cast<YModuleKind>(i);
      if (!YModuleFactoryRegistry::IsRegistered(kind)) YModuleFactoryRegistry::Register(kind, &MakeFuzzModule);
    }
    engine = new YQRSPlugin(YPluginCreateInfo{}, 6);
    engine->multiParameterCount = 0;
    engine->SetControllerCount(0);
    engine->SetModulatorCount(0);
    engine->Features.createParameterLock = false;
    engine->hostSampleRate = 48000.0;
    engine->channelCount = 2;
    engine->Initialize();
  }
  return *engine;
}

std::vector<uint8_t> Saved(YQRSPlugin& engine) {
  YXMLItem tree(YString("YQRSsettings"));
  engine.Store(YStoreContext{YStoreContext::kSaving, &tree});
  YMemoryStream stream;
  tree.SaveToStream(stream, YXMLCompression::None);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.Size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YXMLItem tree;
  if (!yfuzz::LoadSettingsTree(data, size, tree)) return 0;
  YQRSPlugin& engine = Engine();
  bool refused = false;
  try {
    engine.ValidateStoredNetwork(tree);
  } catch (const YException&) {
    refused = true;
  }
  const std::vector<uint8_t> before = refused ? Saved(engine) : std::vector<uint8_t>();
  engine.LoadStateFromTree(YStoreContext{0, &tree});
  const std::vector<uint8_t> after = Saved(engine);
  if (refused) yfuzz::Check(after == before);
  return 0;
}
