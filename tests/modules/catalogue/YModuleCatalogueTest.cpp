// The whole catalogue once every module has landed: each of the 20 rows makes its module with a real
// factory, and the module initialises, sets up at 48 kHz stereo, runs a block of noise to finite
// output and stores its default settings back to the same YBX bytes after a reload.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YModuleEnginePlugin.h"
#include "plugin/modular/YModuleFactoryRegistry.h"

namespace {

constexpr int32_t kCatalogueBlock = 512;
// Enough buses for every row: a main input, a side chain and the multi-input blend's inputs.
constexpr int32_t kCatalogueChannelPointers = 16;

settings_test::Bytes SavedModuleSettings(YAudioPlugin& module) {
  YXMLItem root(YString("PluginSettings"));
  module.Store(YStoreContext{YStoreContext::kSaving, &root});
  return settings_test::SavedAs(root, settings_test::Form::kYBX);
}

void LoadModuleSettings(YAudioPlugin& module, const settings_test::Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  YXMLItem root;
  ASSERT_TRUE(root.LoadFromStream(stream).IsComplete());
  module.Store(YStoreContext{0, &root});
}

std::unique_ptr<YAudioPlugin> MakeRunnableModule(const YModuleCatalogueEntry& entry) {
  YPluginCreateInfo info;
  info.creationId = entry.Id;
  std::unique_ptr<YAudioPlugin> module = entry.Factory(info);
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  module->channelCount = 2;
  module->blockSizes[0] = kCatalogueBlock;
  module->Initialize();
  module->PluginSwitches.SleepOnSilence = false;
  EXPECT_TRUE(module->Setup());
  return module;
}

TEST(YModuleCatalogueTest, EveryRowMakesARunningModuleThatKeepsItsDefaults) {
  RegisterCatalogueModules();
  YModuleEnginePlugin engine(YPluginCreateInfo{});
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (int32_t k = 0; k < kModuleKindCount; ++k) {
    const YModuleCatalogueEntry& entry = engine.GetCatalogueEntry(static_cast<YModuleKind>(k));
    SCOPED_TRACE(entry.Id.ToUTF8());
    ASSERT_NE(entry.Factory, &YModuleFactoryRegistry::MissingModule);
    std::unique_ptr<YAudioPlugin> module = MakeRunnableModule(entry);
    ASSERT_NE(module, nullptr);

    std::vector<std::vector<float>> in(kCatalogueChannelPointers, std::vector<float>(kCatalogueBlock));
    std::vector<std::vector<float>> out(kCatalogueChannelPointers, std::vector<float>(kCatalogueBlock, 0.0f));
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    for (int32_t c = 0; c < kCatalogueChannelPointers; ++c) {
      for (float& x : in[static_cast<size_t>(c)]) x = noise(random);
      inputs.push_back(in[static_cast<size_t>(c)].data());
      outputs.push_back(out[static_cast<size_t>(c)].data());
    }
    {
      YAudioPluginBase::AudioThreadScope audio;
      module->ProcessDispatch(inputs.data(), outputs.data(), kCatalogueBlock, YPlaybackInfo{});
    }
    bool finite = true;
    for (int32_t c = 0; c < 2; ++c) {
      for (float x : out[static_cast<size_t>(c)]) finite = finite && std::isfinite(x);
    }
    EXPECT_TRUE(finite);

    const settings_test::Bytes saved = SavedModuleSettings(*module);
    std::unique_ptr<YAudioPlugin> reloaded = MakeRunnableModule(entry);
    LoadModuleSettings(*reloaded, saved);
    EXPECT_EQ(SavedModuleSettings(*reloaded), saved);
  }
}

}  // namespace
