// The chain link resolver on an engine built from a small chain written here: every address kind it
// reads finds the row whose parameter is the addressed object, and units go through the target's
// own text parser.
#include "product/ChainLinkResolver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"
#include "product/CustomPlugin.h"

namespace {

// Four slots in one column. FullName is what addresses and keys call a slot, Name picks the module
// from the catalogue. The equalizer serves the band addresses, the compressor the follower ones,
// and the &amp; reads back as a plain "&" in "Volume & Pan 1".
constexpr char kChain[] = R"(<?xml version="1.0" encoding="utf-8"?>
<YQRSsettings #="1" Version="983552">
  <Plugins>
    <Plugin X="0" Y="0" Name="ConsoleEQ" FullName="EQ BR"/>
    <Plugin X="0" Y="1" Name="VolPan" FullName="Volume &amp; Pan 1"/>
    <Plugin X="0" Y="2" Name="Utility" FullName="Utility 1"/>
    <Plugin X="0" Y="3" Name="MultiComp" FullName="Comp BR"/>
  </Plugins>
</YQRSsettings>)";

// Builds a fresh engine from kChain for each test, so no test sees parameter values or rows that
// another one left.
class ChainLinkResolverTest : public ::testing::Test {
 protected:
  // The order matters: the modules are registered before the chain that names them is loaded, and
  // the chain is handed over before Initialize.
  void SetUp() override {
    RegisterCatalogueModules();
    plugin_ = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
    chain_ = kChain;
    plugin_->UseSignalChain(chain_.data(), static_cast<int64_t>(chain_.size()));
    plugin_->Initialize();
  }

  // Takes the names that stand as FullName in kChain. The check is not a fatal one because gtest's
  // ASSERT macros need a function returning void, and this one returns a reference.
  YAudioPluginModular::Slot& SlotNamed(const char* name) {
    YAudioPluginModular::Slot* slot = plugin_->FindSlotById(YString::FromUTF8(name));
    EXPECT_NE(slot, nullptr) << name;
    return *slot;
  }

  // The engine is given a pointer into this text. Declared before plugin_, it is destroyed after
  // it.
  std::string chain_;
  std::unique_ptr<CustomPlugin> plugin_;
};

TEST_F(ChainLinkResolverTest, EveryAddressKindFindsTheRowOfItsObject) {
  // Stops here if the catalogue lacks one of the chain's modules, since the lookups below need all
  // of the slots.
  ASSERT_EQ(plugin_->GetLoadReport().ToUTF8().find("Module not found: "), std::string::npos);
  ChainLinkResolver resolver(*plugin_);
  YAudioPluginModular::Slot& volume = SlotNamed("Volume & Pan 1");
  YAudioPluginModular::Slot& utility = SlotNamed("Utility 1");
  YParameterInterface* gain = nullptr;
  // Finds the expected object by walking the module's own parameters, without the resolver, so the
  // comparison below does not test the resolver against itself.
  for (int32_t i = 0; i < volume.Module->GetParameterCount(); ++i) {
    if (YString::FromTinyString(volume.Module->GetParameter(i)->GetID()).ToUTF8() == "Gain") {
      gain = volume.Module->GetParameter(i);
    }
  }
  ASSERT_NE(gain, nullptr);
  auto* equalizer = dynamic_cast<YFXDynamicBandEqualizer*>(SlotNamed("EQ BR").Module.get());
  ASSERT_NE(equalizer, nullptr);
  // Addresses count bands from 1 and Set counts from 0: band:2 is Set(1), band:10 is Set(9).
  YBandParameterSet& band2 = equalizer->equalizer.bandParameters.Set(1);
  YBandParameterSet& band10 = equalizer->equalizer.bandParameters.Set(9);
  // Each address stands with the object it must reach and the slot path it must report. Slot names
  // match without regard to case, and the path keeps the spelling of the address, as "volume & pan
  // 1" shows. MultiParameters belong to no slot, so their path is empty; mp:5 is index 4.
  const struct {
    const char* address;
    YParameterInterface* object;
    const char* slotPath;
  } cases[] = {
      {"Volume & Pan 1/param:Gain", gain, "Volume & Pan 1"},
      {"volume & pan 1/param:Gain", gain, "volume & pan 1"},
      {"Utility 1/bypass", &utility.Module->GetBypassParameter(), "Utility 1"},
      {"EQ BR/band:2/Gain", &band2.Gain, "EQ BR"},
      {"EQ BR/band:2/Enable", &band2.Enable, "EQ BR"},
      {"EQ BR/band:10/Frequency", &band10.Frequency, "EQ BR"},
      {"EQ BR/band:10/Q", &band10.Q, "EQ BR"},
      {"EQ BR/band:1/Type", &equalizer->equalizer.bandParameters.Set(0).Type, "EQ BR"},
      {"Utility 1/meter:In dB", &utility.MeterInDb, "Utility 1"},
      {"Utility 1/meter:Out dB", &utility.MeterOutDb, "Utility 1"},
      {"mp:5/Visible", &plugin_->GetMultiParameter(4)->GetVisibleParameter(), ""},
      {"mp:52/Enabled", &plugin_->GetMultiParameter(51)->GetEnabledParameter(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const ChainTarget target = resolver.Resolve(YString::FromUTF8(c.address));
    EXPECT_EQ(target.Parameter, c.object);
    // Fatal, because the row is used as an index right after.
    ASSERT_GE(target.Row, 0);
    // Object, row and key must agree in both directions: the row leads to the object, and the key
    // looked up again leads to the same row. A link stored by its key depends on that second step.
    EXPECT_EQ(plugin_->GetHostParameter(target.Row), c.object);
    EXPECT_EQ(target.Key, plugin_->GetParameterKey(target.Row));
    EXPECT_EQ(plugin_->FindParameterByTarget(target.Key), target.Row);
    EXPECT_EQ(target.SlotPath.ToUTF8(), c.slotPath);
  }
}

TEST_F(ChainLinkResolverTest, AnAddressThatFindsNothingNamesItself) {
  ChainLinkResolver resolver(*plugin_);
  // The numbered kinds are tried just outside their ranges: mp 0 and 53, band 0 and 11, follower 0
  // and 5, sceq 0 and 7, lfo 0 and 3. The others are unknown names, addresses that end too early
  // or run on too long, and kinds the slot's module does not have, such as a band of the utility.
  for (const char* address : {"Nowhere/param:Gain", "Volume & Pan 1/param:NoSuchId", "Volume & Pan 1",
                              "Volume & Pan 1/bypass/more", "Volume & Pan 1/Inner/param:Gain", "mp:0/Visible",
                              "mp:53/Visible", "mp:5/Speed", "Utility 1/meter:Sideways", "", "/",
                              "EQ BR/band:11/Gain", "EQ BR/band:0/Gain", "EQ BR/band:2/Harmonics",
                              "EQ BR/band:2", "Utility 1/band:1/Gain", "EQ BR/band:2/Gain/more",
                              "EQ BR/follower:1/sceq:1/Gain", "Comp BR/follower:0/sceq:1/Gain",
                              "Comp BR/follower:5/sceq:1/Gain", "Comp BR/follower:1/sceq:0/Gain",
                              "Comp BR/follower:1/sceq:7/Gain", "Comp BR/follower:1/sceq:1/Harmonics",
                              "Comp BR/follower:1/Gain", "lfo:0/Frequency", "lfo:3/Frequency", "lfo:1/",
                              "lfo:1/Speed"}) {
    SCOPED_TRACE(address);
    try {
      resolver.Resolve(YString::FromUTF8(address));
      ADD_FAILURE() << "resolved";
    } catch (const YException& e) {
      // The message quotes the address exactly as given, so the empty one yields "no target ''".
      EXPECT_EQ(e.GetMessage().ToUTF8(), std::string("no target '") + address + "'");
    }
  }
}

// Walks every follower, its six bands and five parameters each. For follower 2, band 3, the
// address ends in follower:2/sceq:3/Gain and the key must be "Comp BR - Follower 2 - EQ 3 - Gain".
// If two bands shared a key, the lookup by key could return only one row and the other band would
// fail.
TEST_F(ChainLinkResolverTest, EveryFollowerBandIsReachedByAKeyOfItsOwn) {
  ChainLinkResolver resolver(*plugin_);
  auto* compressor = dynamic_cast<YFXMultiFollowerCompressor*>(SlotNamed("Comp BR").Module.get());
  ASSERT_NE(compressor, nullptr);
  for (int32_t n = 1; n <= YFXMultiFollowerCompressor::kFollowerCount; ++n) {
    // Followers and bands count from 1 in the address and from 0 in the objects, hence n - 1 here
    // and b - 1 below.
    YSideChainBandParameterSet& set = compressor->preprocessors[n - 1].Equalizer.bandParameters;
    for (int32_t b = 1; b <= 6; ++b) {
      YSideChainBandParameters& band = set.Group(b - 1);
      const std::pair<const char*, YParameterInterface*> names[] = {
          {"Enable", &band.Enable}, {"Frequency", &band.Frequency}, {"Gain", &band.Gain}, {"Q", &band.Q}, {"Type", &band.Type}};
      for (const auto& [name, object] : names) {
        const std::string inside = "follower:" + std::to_string(n) + "/sceq:" + std::to_string(b) + "/" + name;
        SCOPED_TRACE(inside);
        const ChainTarget target = resolver.Resolve(YString::FromUTF8("Comp BR/" + inside));
        EXPECT_EQ(target.Parameter, object);
        EXPECT_EQ(target.Key.ToUTF8(),
                  "Comp BR - Follower " + std::to_string(n) + " - EQ " + std::to_string(b) + " - " + name);
        EXPECT_EQ(plugin_->FindParameterByTarget(target.Key), target.Row);
        // The parameter ID is the address without its slot part.
        EXPECT_EQ(target.ParameterId.ToUTF8(), inside);
      }
    }
  }
}

// Each saturator's switch and its gain of the same short name have rows of their own: a link to
// either reaches that one.
TEST_F(ChainLinkResolverTest, ASaturatorsSwitchAndItsNamesakeGainHaveKeysOfTheirOwn) {
  ChainLinkResolver resolver(*plugin_);
  // The 0 and 1 in the IDs are the input and the output saturator. Within one saturator only the
  // last label differs, "Input" for the switch and "Input gain" for the gain.
  const std::pair<const char*, const char*> cases[] = {
      {"Comp BR/param:Saturator0", "Comp BR - Input saturator - Input"},
      {"Comp BR/param:SGainIn0", "Comp BR - Input saturator - Input gain"},
      {"Comp BR/param:Saturator1", "Comp BR - Output saturator - Output"},
      {"Comp BR/param:SGainOut1", "Comp BR - Output saturator - Output gain"},
  };
  for (const auto& [address, key] : cases) {
    SCOPED_TRACE(address);
    const ChainTarget target = resolver.Resolve(YString(address));
    EXPECT_EQ(target.Key.ToUTF8(), key);
    EXPECT_EQ(plugin_->FindParameterByTarget(target.Key), target.Row);
  }
}

// The two saturators' harmonic levels are keyed alike ("Harmonics - 2nd"): a link by that key
// reaches only one of them, so the other is refused as a target.
TEST_F(ChainLinkResolverTest, AKeyTwoRowsShareReachesOnlyOneOfThem) {
  ChainLinkResolver resolver(*plugin_);
  // Counts refusals instead of naming the refused address: the test holds whichever of the two
  // rows the key finds, as long as it is exactly one.
  int32_t refused = 0;
  for (const char* address : {"Comp BR/param:SH2L0", "Comp BR/param:SH2L1"}) {
    SCOPED_TRACE(address);
    try {
      const ChainTarget target = resolver.Resolve(YString(address));
      EXPECT_EQ(target.Key.ToUTF8(), "Comp BR - Harmonics - 2nd");
    } catch (const YException& e) {
      ++refused;
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test. The row number that follows is left open.
      EXPECT_EQ(e.GetMessage().ToUTF8().rfind(std::string("'") + address + "' shares its key 'Comp BR - Harmonics - 2nd' with row ", 0),
                0u)
          << e.GetMessage().ToUTF8();
    }
  }
  EXPECT_EQ(refused, 1);
}

TEST_F(ChainLinkResolverTest, UnitsAreReadByTheTargetsOwnParser) {
  ChainLinkResolver resolver(*plugin_);
  const ChainTarget gain = resolver.Resolve(YString("Volume & Pan 1/param:Gain"));
  // The gain runs from -24 to 24 dB, so -12 dB lies 12 of 48 dB up, at 0.25.
  EXPECT_NEAR(ChainLinkResolver::ParsePosition(gain, YString("-12 dB")), 0.25, 1e-9);
  EXPECT_NEAR(ChainLinkResolver::ParsePosition(gain, YString("-24 dB")), 0.0, 1e-12);
  EXPECT_NEAR(ChainLinkResolver::ParsePosition(gain, YString("24 dB")), 1.0, 1e-9);
  const ChainTarget frequency = resolver.Resolve(YString("EQ BR/band:3/Frequency"));
  const double at160 = ChainLinkResolver::ParsePosition(frequency, YString("160 Hz"));
  // The frequency's position is not spelled out; it is turned back into text by the same
  // parameter, which must give the value that went in.
  EXPECT_EQ(frequency.Parameter->ValueToText(at160).ToUTF8(), "160.0 Hz");
  const ChainTarget bypass = resolver.Resolve(YString("Utility 1/bypass"));
  // Takes the text the bypass itself shows at its upper end and expects the parser to lead back to
  // 1.
  EXPECT_NEAR(ChainLinkResolver::ParsePosition(bypass, bypass.Parameter->ValueToText(1.0)), 1.0, 1e-12);
  try {
    // Text the parser cannot read throws, and the message names the target by its key, not by the
    // address it was resolved from.
    ChainLinkResolver::ParsePosition(gain, YString("Soft 9"));
    ADD_FAILURE() << "parsed";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "'Soft 9' is not a value of '" + gain.Key.ToUTF8() + "'");
  }
}

}  // namespace
