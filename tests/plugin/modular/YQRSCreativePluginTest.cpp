// The creative module engine: its configuration in both input forms and the order of its input
// names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/modular/YModularTestSupport.h"
#include "plugin/modular/YQRSCreativePlugin.h"

namespace {

// Builds YQRSCreativePlugin directly, with a bus count and a side-chain flag, and through its
// Create factory. Input names are compared as a plain list, so order and number are checked
// together. One test reads what the constructor alone sets; the other prepares the host first and
// then runs Initialize, which must keep the names and build six grid rows.
std::vector<std::string> NamesOf(const YModuleEnginePlugin& engine) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < engine.InputNames.Count(); ++i) names.push_back(engine.InputNames[i].ToUTF8());
  return names;
}

TEST(YQRSCreativePluginTest, OneInputOrTheSideChainInThatOrder) {
  struct Case {
    bool sideChain;
    int32_t buses;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {false, 1, {"Input"}},
      {true, 2, {"Input", "Side-chain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sideChain);
    YQRSCreativePlugin engine(YPluginCreateInfo{}, 16, c.sideChain);
    EXPECT_EQ(engine.GetInputBusCount(), c.buses);
    EXPECT_EQ(NamesOf(engine), c.names);
    EXPECT_EQ(engine.BusCount, 16);
    EXPECT_EQ(engine.SettingsTypeName.ToUTF8(), "YQRSCreative");
    EXPECT_TRUE(engine.ModuleIdentifierName.IsEmpty());
    EXPECT_EQ(engine.GetPluginText(YPluginComponentHost::YPluginText::PluginName).ToUTF8(), "YQRS");
    // FXFlags is a set of bits, so the mask tests this one and leaves the others free.
    EXPECT_NE(engine.FXFlags & YAudioPluginWithFX::kFXSlotMeters, 0);
    EXPECT_FALSE(engine.IsCatalogueModule);
  }
}

TEST(YQRSCreativePluginTest, TheNamesSurviveInitialisation) {
  std::unique_ptr<YAudioPlugin> made = YQRSCreativePlugin::Create(YPluginCreateInfo{});
  // The reference cast throws if the factory makes another type.
  auto& engine = dynamic_cast<YQRSCreativePlugin&>(*made);
  modular_test::PrepareHost(engine);
  engine.Initialize();
  EXPECT_EQ(NamesOf(engine), (std::vector<std::string>{"Input", "Side-chain"}));
  EXPECT_EQ(engine.Grid.size(), 6u);
}

}  // namespace
