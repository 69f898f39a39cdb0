// The product's six-bus module engine: what its constructor configures over the plain engine's,
// and its engine store's keys.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "plugin/modular/YQRS1Plugin.h"

namespace {

// Compares YQRS1Plugin with a YQRSPlugin built from the same default creation info and six buses,
// so that a difference can be put down to the constructor. The first test reads the configuration
// straight after construction, without Initialize. The second saves the engine settings into an
// XML item through a store context, looks the attributes up by hashed name, and then loads the
// same item into a fresh engine. One context type serves both directions, with kSaving for writing
// and 0 for reading.
TEST(YQRS1PluginTest, TheConstructorOverridesThePlainEnginesCounts) {
  const YQRSPlugin plain(YPluginCreateInfo{}, 6);
  const YQRS1Plugin engine(YPluginCreateInfo{});
  EXPECT_EQ(engine.GetPluginText(YPluginComponentHost::YPluginText::PluginName).ToUTF8(), "YQRS");
  EXPECT_EQ(engine.ModuleIdentifierName.ToUTF8(), "YQRS1");
  EXPECT_TRUE(plain.ModuleIdentifierName.IsEmpty());
  EXPECT_EQ(engine.BusCount, 6);
  EXPECT_EQ(engine.GetInputBusCount(), 2);
  EXPECT_EQ(engine.SideChainName.ToUTF8(), "Sidechain");

  EXPECT_EQ(plain.multiParameterCount, 32);
  EXPECT_EQ(engine.multiParameterCount, 100);
  EXPECT_EQ(plain.multiParameterCountOverride, 0);
  EXPECT_EQ(engine.multiParameterCountOverride, 128);
  EXPECT_EQ(plain.GetModulatorCount(), 4);
  EXPECT_EQ(engine.GetModulatorCount(), 16);
  EXPECT_EQ(engine.GetControllerCount(), 128);
  EXPECT_FALSE(plain.Features.onlyMultiParametersAutomatable);
  EXPECT_TRUE(engine.Features.onlyMultiParametersAutomatable);
  EXPECT_EQ(plain.GetMultiParameterLeadCount(), 0);
  EXPECT_EQ(engine.GetMultiParameterLeadCount(), INT_MAX);
  EXPECT_TRUE(plain.GetMultiParametersSameRow());
  EXPECT_TRUE(engine.GetMultiParametersSameRow());
  EXPECT_FALSE(engine.IsCreative());
  EXPECT_TRUE(engine.HasSynthesisEntry());
}

TEST(YQRS1PluginTest, TheEngineStoreWritesSincAndLeavesSynchronizePhaseOut) {
  const YHashedName sinc(YString("Sinc"));
  const YHashedName synchronizePhase(YString("SynchronizePhase"));
  auto saved = [&](YAudioPlugin& engine) {
    // Both settings hold 1 before saving, so a missing attribute cannot be put down to a value of
    // zero.
    engine.GetEngineSettings().Sinc = 1;
    engine.GetEngineSettings().SynchronizePhase = 1;
    // Even an engine that synchronises its phases leaves the key out.
    engine.Features.synchronizePhase = true;
    auto item = std::make_unique<YXMLItem>(YString("settings"));
    engine.StoreEngineSettings(YStoreContext{YStoreContext::kSaving, item.get()});
    return item;
  };
  YQRS1Plugin engine(YPluginCreateInfo{});
  const auto item = saved(engine);
  ASSERT_NE(item->FindAttribute(sinc), nullptr);
  EXPECT_EQ(item->FindAttribute(sinc)->GetValue().ToString().ToUTF8(), "1");
  EXPECT_EQ(item->FindAttribute(synchronizePhase), nullptr);

  // With the same settings the plain engine does the reverse: it writes SynchronizePhase and
  // leaves Sinc out.
  YQRSPlugin plain(YPluginCreateInfo{}, 6);
  const auto plainItem = saved(plain);
  EXPECT_EQ(plainItem->FindAttribute(sinc), nullptr);
  EXPECT_NE(plainItem->FindAttribute(synchronizePhase), nullptr);

  // And it reads "Sinc" back.
  YQRS1Plugin loaded(YPluginCreateInfo{});
  // This engine never had Sinc set by the test, so the value has to come out of the item.
  loaded.StoreEngineSettings(YStoreContext{0, item.get()});
  EXPECT_EQ(loaded.GetEngineSettings().Sinc, 1);
}

}  // namespace
