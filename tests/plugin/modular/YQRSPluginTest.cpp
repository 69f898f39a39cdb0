// The product's module engine: its configuration, the four catalogue factories, the counts a
// nested engine takes from its creation info, and its input names.
#include <gtest/gtest.h>

#include <memory>

#include "plugin/modular/YModularTestSupport.h"
#include "plugin/modular/YModuleFactoryRegistry.h"
#include "plugin/modular/YQRSPlugin.h"

namespace {

using Slot = YAudioPluginModular::Slot;

// YQRSPlugin is checked at three stages: straight after construction, after Initialize, and as a
// nested module made by an outer engine. The fixture resets the factory registry after the base
// set-up and again before the base tear-down, so nested modules come from the engine's own rows
// and not from a factory that another test registered. NamesOf copies the input names into a list,
// so that one comparison covers their number and order.
class YQRSPluginTest : public modular_test::ModularTest {
 protected:
  void SetUp() override {
    ModularTest::SetUp();
    YModuleFactoryRegistry::ResetForTesting();
  }
  void TearDown() override {
    YModuleFactoryRegistry::ResetForTesting();
    ModularTest::TearDown();
  }
  static std::vector<std::string> NamesOf(const YQRSPlugin& engine) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < engine.InputNames.Count(); ++i) names.push_back(engine.InputNames[i].ToUTF8());
    return names;
  }
};

TEST_F(YQRSPluginTest, TheFactoriesGiveTheirBusCountsAndLeanness) {
  struct Case {
    YCatalogueModuleFactory factory;
    int32_t buses;
    bool lean;
  };
  const Case cases[] = {
      {&YQRSPlugin::Create, 6, true},
      {&YQRSPlugin::Create16, 16, true},
      {&YQRSPlugin::Create32, 32, true},
      {&YQRSPlugin::CreateExtended, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buses);
    std::unique_ptr<YAudioPlugin> made = c.factory(YPluginCreateInfo{});
    auto* engine = dynamic_cast<YQRSPlugin*>(made.get());
    // The assertion is fatal because the checks below dereference the pointer, which is null if
    // the factory made another type.
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->BusCount, c.buses);
    EXPECT_EQ(engine->IsCatalogueModule, c.lean);
    EXPECT_EQ(engine->GetInputBusCount(), 2);
    EXPECT_EQ(engine->multiParameterCount, YQRSPlugin::kMultiParameterCount);
    EXPECT_EQ(engine->GetModulatorCount(), YQRSPlugin::kModulatorCount);
    EXPECT_NE(engine->FXFlags & YAudioPluginWithFX::kFXSlotMeters, 0);
    EXPECT_EQ(engine->GetPluginText(YPluginComponentHost::YPluginText::PluginName).ToUTF8(), "YQRS");
    EXPECT_EQ(engine->SideChainName.ToUTF8(), "Sidechain");
    EXPECT_EQ(engine->Catalogue.size(), 20u);
  }
}

TEST_F(YQRSPluginTest, ATopLevelEngineKeepsItsCountsAndNamesItsInputs) {
  YPluginCreateInfo info;
  // These counts differ from the engine's own 4 and 32, so the test would notice a top-level
  // engine that took them for itself.
  info.nestedModulatorCount = 1;
  info.nestedMultiParameterCount = 2;
  YQRSPlugin engine(info, 6);
  modular_test::PrepareHost(engine);
  engine.multiParameterCount = YQRSPlugin::kMultiParameterCount;  // the light host's 0 put back
  engine.Initialize();
  EXPECT_EQ(engine.multiParameterCount, 32);
  EXPECT_EQ(engine.GetModulatorCount(), 4);
  EXPECT_EQ(NamesOf(engine), (std::vector<std::string>{"Input", "Sidechain"}));
  EXPECT_EQ(engine.Grid.size(), 6u);

  YQRSPlugin mono(YPluginCreateInfo{}, 16);
  modular_test::PrepareHost(mono);
  // The bus count is lowered before Initialize, because the names expected afterwards depend on
  // it: one bus leaves only "Input".
  mono.SetInputBusCount(1);
  mono.Initialize();
  EXPECT_EQ(NamesOf(mono), std::vector<std::string>{"Input"});
  EXPECT_EQ(mono.Grid.size(), 16u);
}

TEST_F(YQRSPluginTest, ANestedEngineTakesItsCountsFromTheCreationInfo) {
  YPluginCreateInfo info;
  info.nestedModulatorCount = 2;
  info.nestedMultiParameterCount = 8;
  YQRSPlugin engine(info, 6);
  modular_test::PrepareHost(engine);
  engine.Initialize();
  for (YModuleKind kind : {YModuleKind::Modular6Extended, YModuleKind::Modular16}) {
    // The extended entry goes into row 0 and the 16-bus one into row 1, so both nested engines
    // exist side by side and can be found in the grid after the loop.
    Slot& slot = engine.CreateModuleAt(kind == YModuleKind::Modular16 ? 1 : 0, 0, engine.GetCatalogueEntry(kind), false);
    auto& nested = dynamic_cast<YQRSPlugin&>(*slot.Module);
    EXPECT_EQ(nested.GetModulatorCount(), 2);
    EXPECT_EQ(nested.multiParameterCount, 8);
    EXPECT_EQ(nested.GetCreateInfo().nestedMultiParameterCount, 8);
    EXPECT_EQ(NamesOf(nested), (std::vector<std::string>{"Input", "Sidechain"}));
  }
  EXPECT_EQ(dynamic_cast<YQRSPlugin&>(*engine.Grid[1][0]->Module).BusCount, 16);
  EXPECT_FALSE(engine.Grid[0][0]->Module->IsCatalogueModule);  // the extended entry is not lean
}

// The constructor accepts 65 buses without complaint and the exception comes from Initialize, so
// building the engine does not yet prove its bus count valid.
TEST_F(YQRSPluginTest, ABusCountOutsideTheGridIsRefusedWhenTheParametersAreMade) {
  YQRSPlugin engine(YPluginCreateInfo{}, 65);
  modular_test::PrepareHost(engine);
  EXPECT_THROW(engine.Initialize(), YException);
}

}  // namespace
