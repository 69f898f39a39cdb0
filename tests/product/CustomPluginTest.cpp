// The product class: what its construction leaves before the host initialises it, and what
// Initialize makes of a description (the product's own and test descriptions written here).
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"
#include "plugin/core/YSettingsBlock.h"
#include "plugin/modular/YQRSPlugin.h"
#include "product/CustomPluginTestSupport.h"

namespace {

// One creation info serves the product and, in the switches test, the engine and the compressor
// attached under it.
YPluginCreateInfo ProductInfo() { return YPluginCreateInfo{nullptr, YString("Corvane"), YString()}; }

// A plug-in with description bytes in place of the product's; empty bytes keep the product's.
std::unique_ptr<CustomPlugin> WithDescription(const std::vector<uint8_t>& bytes) {
  auto plugin = std::make_unique<CustomPlugin>(ProductInfo());
  // Loading comes after construction and before Initialize, which the caller runs itself, so a
  // test can read what the load alone has set.
  if (!bytes.empty()) plugin->LoadDescription(bytes.data(), static_cast<int64_t>(bytes.size()));
  return plugin;
}

// Counts the automatable MultiParameters and checks on the way that no other one stands before
// them. With the flag on indices 0, 1 and 3 the count is still 2 on reaching index 3, and the
// check fails; counting goes on regardless, so the caller still gets a total to compare.
int32_t AutomatableMultiParameters(CustomPlugin& plugin) {
  int32_t count = 0;
  for (int32_t i = 0; i < plugin.GetMultiParameterCount(); ++i) {
    if (plugin.GetMultiParameter(i)->GetValueParameter().HasFlag(YParameterFlag::Automatable)) {
      // The public ones are the first ones.
      EXPECT_EQ(count, i);
      ++count;
    }
  }
  return count;
}

std::vector<uint8_t> RandomBytes() {
  // The seed is fixed and the C++ standard sets the generator's sequence, so each run gets the
  // same bytes.
  std::mt19937 random(146);
  std::vector<uint8_t> bytes(512);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  bytes[0] = 0x13;  // no zlib header, no "$", no '<', no YBX magic
  return bytes;
}

// One description and what Initialize must make of it. The cases fill the fields by position and
// the expected numbers share one type, so swapping two fields here without swapping them in the
// rows would still compile.
struct DescriptionCase {
  const char* name;
  std::vector<uint8_t> bytes;  // empty: the product's own
  int32_t multiParameters;
  int32_t modulators;
  // Two with sidechain at -1, otherwise one. Construction alone leaves two, so Initialize also has
  // to take one away.
  int32_t inputBuses;
  // The public count held between 0 and the number made: 60 public of 52 gives 52, and -3 gives 0.
  int32_t automatable;
  // 32 when the description has no smartinterpolation attribute, 1 when it has one set to 0.
  int32_t blockSize;
  // The top of the Oversampling setting's range, not the attribute's own number: a maxoversampling
  // of 5 gives 2, 1 gives 0, and a description without it gives 3.
  int32_t oversamplingMaximum;
};

// Each case gets a fresh plug-in, so nothing one description sets can reach the next. The
// unreadable case must not make Initialize throw: it goes on with no MultiParameters and with the
// values that absent attributes give.
TEST(CustomPluginTest, InitializeSizesTheEngineFromTheDescription) {
  const std::vector<DescriptionCase> cases = {
      {"product", {}, 52, 2, 1, 47, 256, 4},
      {"side chain, no smart interpolation",
       CompileProductData(R"(<plugin multi="3" publicmulti="3" sidechain="-1" maxoversampling="5"/>)"), 3, 0, 2, 3, 32, 2},
      {"more public than made", CompileProductData(R"(<plugin multi="52" publicmulti="60" mod="1" maxoversampling="1"/>)"),
       52, 1, 1, 52, 32, 0},
      {"negative public count", CompileProductData(R"(<plugin multi="52" publicmulti="-3" smartinterpolation="0"/>)"), 52, 0,
       1, 0, 1, 3},
      {"unreadable", RandomBytes(), 0, 0, 1, 0, 32, 3},
  };
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto plugin = WithDescription(c.bytes);
    plugin->Initialize();
    EXPECT_EQ(plugin->GetMultiParameterCount(), c.multiParameters);
    EXPECT_EQ(plugin->GetModulatorCount(), c.modulators);
    EXPECT_EQ(plugin->GetMIDIControllerCount(), 0);
    EXPECT_EQ(plugin->GetInputBusCount(), c.inputBuses);
    EXPECT_EQ(plugin->minimumChannels, 1);
    EXPECT_EQ(plugin->channelCount, 2);
    EXPECT_EQ(AutomatableMultiParameters(*plugin), c.automatable);
    const YPluginEngineSettings& settings = plugin->GetEngineSettings();
    EXPECT_EQ(settings.MaxLFOBlockSize, c.blockSize);
    EXPECT_EQ(settings.MaxLFOBlockSizeOffline, c.blockSize);
    const YSettingsBlock& block = *plugin->GetSettingsBlock();
    EXPECT_EQ(block.Oversampling.GetMinimum(), 0);
    EXPECT_EQ(block.Oversampling.GetMaximum(), c.oversamplingMaximum);
    // No case here carries resetonpreset; the next test sets it to 1 and finds the flag on.
    EXPECT_FALSE(plugin->resetOnPreset);
  }
}

// Reads the product's description without calling Initialize: construction has already loaded it,
// so names, counts and switches are in place.
TEST(CustomPluginTest, TheProductDescriptionNamesTheProductAndItsDefaults) {
  auto plugin = WithDescription({});
  const YSettingsBlock& block = *plugin->GetSettingsBlock();
  EXPECT_EQ(block.GetName().ToUTF8(), "plugin");
  EXPECT_EQ(block.GetAttributeText(YHashedName(YString("name")), YString()).ToUTF8(), "Corvane");
  EXPECT_EQ(block.GetAttributeText(YHashedName(YString("company")), YString()).ToUTF8(), "Corvane Audio");
  EXPECT_EQ(block.GetAttributeText(YHashedName(YString("color3")), YString()).ToUTF8(), "4D7F40FF");
  EXPECT_EQ(block.GetPublicMultiCount(), 47);
  EXPECT_EQ(block.GetPresetFoldersEnabled(), 1);
  // Null means the attribute is left out altogether, which fits the flag being off for the product
  // after Initialize.
  EXPECT_EQ(block.FindAttribute(YHashedName(YString("resetonpreset"))), nullptr);

  // Starting from the missing defaults and changing one switch lets a single comparison cover the
  // rest too: another switch the product moved off its default would also fail it.
  YAutomationSwitches expected = YAutomationSwitches::MissingDefaults();
  expected.ExposeFollowerSideChainEqualizers = 1;
  EXPECT_EQ(plugin->GetEngineSettings().AutomationSwitches, expected);

  // Without switch attributes every switch takes its missing default, whatever the record held.
  auto bare = WithDescription(CompileProductData(R"(<plugin multi="2" resetonpreset="1"/>)"));
  // Checked before Initialize, since loading alone sets the switches; resetOnPreset is read only
  // after it.
  EXPECT_EQ(bare->GetEngineSettings().AutomationSwitches, YAutomationSwitches::MissingDefaults());
  bare->Initialize();
  EXPECT_TRUE(bare->resetOnPreset);
}

// The product's switches have to pass down two levels, to the engine and then to the compressor.
// Attaching goes from the outside in, so the engine already hangs under the initialised product
// when the compressor joins it.
TEST(CustomPluginTest, ACompressorInsideTheProductsModularEngineSeesItsSwitches) {
  auto plugin = WithDescription({});
  plugin->Initialize();
  std::unique_ptr<YAudioPlugin> engine = YQRSPlugin::Create(ProductInfo());
  plugin->AttachSubPlugin(*engine, false);
  std::unique_ptr<YFXMultiFollowerCompressor> compressor = YFXMultiFollowerCompressor::CreateModule(ProductInfo());
  engine->AttachSubPlugin(*compressor, false);
  EXPECT_EQ(compressor->GetEngineSettings().AutomationSwitches.ExposeFollowerSideChainEqualizers, 1);
  bool equalizers = false;
  bool transformations = false;
  // A provider counts as exposed when the compressor lists that very object, so addresses are
  // compared. The first element of each array stands for the whole array.
  for (int32_t i = 0; i < compressor->GetParameterProviderCount(); ++i) {
    const YParameterProvider* provider = compressor->GetParameterProvider(i);
    if (provider == &compressor->equalizerBandProviders[0]) equalizers = true;
    if (provider == &compressor->shapeParameters[0]) transformations = true;
  }
  EXPECT_TRUE(equalizers);
  EXPECT_FALSE(transformations);
}

// The list counts from 1 while GetMultiParameter counts from 0, so "2,4" must reach indices 1 and
// 3, and the other 50 must stay storable.
TEST(CustomPluginTest, IgnoredMultiParametersLeaveTheStoredStateAndPresets) {
  const auto withIgnored = [](const std::string& list) {
    return WithDescription(CompileProductData(R"(<plugin multi="52" publicmulti="47"><ignoremultiparameters>)" + list +
                                               "</ignoremultiparameters></plugin>"));
  };
  auto plugin = withIgnored("2,4");
  plugin->Initialize();
  for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i) {
    SCOPED_TRACE(i);
    const bool ignored = i == 1 || i == 3;
    EXPECT_EQ(plugin->GetMultiParameter(i)->editor.storable, !ignored);
    EXPECT_EQ(plugin->GetMultiParameter(i)->editor.storableInPresets, !ignored);
  }

  // An empty piece reads as 0; a number too long for 32 bits stays out of range.
  for (const char* bad : {"3,,5", "0", "53", "-1", "99999999999", "4294967298"}) {
    // With 52 MultiParameters, 53 is the first number too large. 4294967298 is 2 to the power of
    // 32 plus 2, so cut to 32 bits it would pass as the valid number 2.
    SCOPED_TRACE(bad);
    auto failing = withIgnored(bad);
    try {
      // The bad list was loaded outside the try without an exception; the error is due only here,
      // when Initialize applies the list.
      failing->Initialize();
      ADD_FAILURE() << "no exception";
    } catch (const YException& error) {
      EXPECT_EQ(error.GetMessage().ToUTF8(), "Incorrect ignore multiparameters settings.");
    }
  }
  // The numbers before the bad one keep their change.
  auto partly = withIgnored("3,,5");
  EXPECT_THROW(partly->Initialize(), YException);
  // Number 3 is index 2 and was changed before the empty piece threw. Number 5, index 4, comes
  // after that piece and is not reached.
  EXPECT_FALSE(partly->GetMultiParameter(2)->editor.storable);
  EXPECT_TRUE(partly->GetMultiParameter(4)->editor.storable);
}

TEST(CustomPluginTest, ConstructionNamesTheProductAndStartsWithOnePresetGroupInSlotA) {
  CustomPlugin plugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  for (auto which : {YPluginComponentHost::YPluginText::PluginName, YPluginComponentHost::YPluginText::Title,
                     YPluginComponentHost::YPluginText::FolderName}) {
    EXPECT_EQ(plugin.GetPluginText(which).ToUTF8(), "Corvane");
  }
  EXPECT_TRUE(plugin.GetPluginText(YPluginComponentHost::YPluginText::SecondText).IsEmpty());
  EXPECT_EQ(plugin.ModuleIdentifierName.ToUTF8(), "YQRS1");
  // Two before Initialize; the first test finds one for the product after it.
  EXPECT_EQ(plugin.GetInputBusCount(), 2);
  EXPECT_EQ(plugin.BusCount, 6);
  EXPECT_EQ(plugin.GetCeilingParameter(), nullptr);

  const YSettingsBlock& block = *plugin.GetSettingsBlock();
  // Stops the test when there is no group, as the next line reads element 0. The name count in the
  // loop below protects its own index in the same way.
  ASSERT_EQ(block.GetGroupCount(), 1);
  EXPECT_TRUE(block.GroupIds[0].IsEmpty());
  for (int32_t slot : {YSettingsBlock::kSlotA, YSettingsBlock::kSlotB}) {
    SCOPED_TRACE(slot);
    ASSERT_EQ(block.CurrentNames[static_cast<size_t>(slot)].Count(), 1);
    EXPECT_EQ(block.CurrentNames[static_cast<size_t>(slot)][0].ToUTF8(), "INIT");
    EXPECT_TRUE(block.CurrentFolders[static_cast<size_t>(slot)][0].IsEmpty());
  }
  // The slot and both switches have to agree: with slot A current, switch A is 1 and switch B is
  // 0.
  EXPECT_EQ(block.CompareSlot, YSettingsBlock::kSlotA);
  EXPECT_EQ(block.CompareSwitchA.GetValue(), 1);
  EXPECT_EQ(block.CompareSwitchB.GetValue(), 0);
  EXPECT_EQ(block.EditorGeneration, 0);
}

}  // namespace
