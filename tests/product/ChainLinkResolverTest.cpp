// The chain link resolver on an engine built from a small chain written here: every address kind it
// reads finds the row whose parameter is the addressed object, and units go through the target's
// own text parser.
#include "product/ChainLinkResolver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "product/CustomPlugin.h"

namespace {

constexpr char kChain[] = R"(<?xml version="1.0" encoding="utf-8"?>
<YQRSsettings #="1" Version="983552">
  <Plugins>
    <Plugin X="0" Y="0" Name="ConsoleEQ" FullName="EQ BR"/>
    <Plugin X="0" Y="1" Name="VolPan" FullName="Volume &amp; Pan 1"/>
    <Plugin X="0" Y="2" Name="Utility" FullName="Utility 1"/>
  </Plugins>
</YQRSsettings>)";

class ChainLinkResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCatalogueModules();
    plugin_ = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
    chain_ = kChain;
    plugin_->UseSignalChain(chain_.data(), static_cast<int64_t>(chain_.size()));
    plugin_->Initialize();
  }

  YAudioPluginModular::Slot& SlotNamed(const char* name) {
    YAudioPluginModular::Slot* slot = plugin_->FindSlotById(YString::FromUTF8(name));
    EXPECT_NE(slot, nullptr) << name;
    return *slot;
  }

  std::string chain_;
  std::unique_ptr<CustomPlugin> plugin_;
};

TEST_F(ChainLinkResolverTest, EveryAddressKindFindsTheRowOfItsObject) {
  ASSERT_EQ(plugin_->GetLoadReport().ToUTF8().find("Module not found: "), std::string::npos);
  ChainLinkResolver resolver(*plugin_);
  YAudioPluginModular::Slot& volume = SlotNamed("Volume & Pan 1");
  YAudioPluginModular::Slot& utility = SlotNamed("Utility 1");
  YParameterInterface* gain = nullptr;
  for (int32_t i = 0; i < volume.Module->GetParameterCount(); ++i) {
    if (YString::FromTinyString(volume.Module->GetParameter(i)->GetID()).ToUTF8() == "Gain") {
      gain = volume.Module->GetParameter(i);
    }
  }
  ASSERT_NE(gain, nullptr);
  const struct {
    const char* address;
    YParameterInterface* object;
    const char* slotPath;
  } cases[] = {
      {"Volume & Pan 1/param:Gain", gain, "Volume & Pan 1"},
      {"volume & pan 1/param:Gain", gain, "volume & pan 1"},
      {"Utility 1/bypass", &utility.Module->GetBypassParameter(), "Utility 1"},
      {"mp:5/Visible", &plugin_->GetMultiParameter(4)->GetVisibleParameter(), ""},
      {"mp:52/Enabled", &plugin_->GetMultiParameter(51)->GetEnabledParameter(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const ChainTarget target = resolver.Resolve(YString::FromUTF8(c.address));
    EXPECT_EQ(target.Parameter, c.object);
    ASSERT_GE(target.Row, 0);
    EXPECT_EQ(plugin_->GetHostParameter(target.Row), c.object);
    EXPECT_EQ(target.Key, plugin_->GetParameterKey(target.Row));
    EXPECT_EQ(plugin_->FindParameterByTarget(target.Key), target.Row);
    EXPECT_EQ(target.SlotPath.ToUTF8(), c.slotPath);
  }
}

TEST_F(ChainLinkResolverTest, AnAddressThatFindsNothingNamesItself) {
  ChainLinkResolver resolver(*plugin_);
  for (const char* address : {"Nowhere/param:Gain", "Volume & Pan 1/param:NoSuchId", "Volume & Pan 1",
                              "Volume & Pan 1/bypass/more", "Volume & Pan 1/Inner/param:Gain", "mp:0/Visible",
                              "mp:53/Visible", "mp:5/Speed", "Utility 1/meter:Sideways", "", "/"}) {
    SCOPED_TRACE(address);
    try {
      resolver.Resolve(YString::FromUTF8(address));
      ADD_FAILURE() << "resolved";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), std::string("no target '") + address + "'");
    }
  }
}

TEST_F(ChainLinkResolverTest, UnitsAreReadByTheTargetsOwnParser) {
  ChainLinkResolver resolver(*plugin_);
  const ChainTarget gain = resolver.Resolve(YString("Volume & Pan 1/param:Gain"));
  EXPECT_NEAR(ChainLinkResolver::ParsePosition(gain, YString("-12 dB")), 0.25, 1e-9);
  EXPECT_NEAR(ChainLinkResolver::ParsePosition(gain, YString("-24 dB")), 0.0, 1e-12);
  EXPECT_NEAR(ChainLinkResolver::ParsePosition(gain, YString("24 dB")), 1.0, 1e-9);
  const ChainTarget bypass = resolver.Resolve(YString("Utility 1/bypass"));
  EXPECT_NEAR(ChainLinkResolver::ParsePosition(bypass, bypass.Parameter->ValueToText(1.0)), 1.0, 1e-12);
  try {
    ChainLinkResolver::ParsePosition(gain, YString("Soft 9"));
    ADD_FAILURE() << "parsed";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "'Soft 9' is not a value of '" + gain.Key.ToUTF8() + "'");
  }
}

}  // namespace
