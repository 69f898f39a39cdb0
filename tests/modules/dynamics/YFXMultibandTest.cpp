// The two multiband forms: identity and name fields, the six nested band modules, the layer options
// and core settings, the form's own MultiParameters, and a band creation that fails part-way.
#include "modules/dynamics/YFXMultiband.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "modules/YModuleTestSupport.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

std::string FormText(const YAudioPlugin& plugin, YPluginComponentHost::YPluginText which) {
  return plugin.GetPluginText(which).ToUTF8();
}

YPluginCreateInfo MultibandInfo(const char* id) {
  YPluginCreateInfo info = module_test::Info();
  info.creationId = YString(id);
  return info;
}

using FormTexts = YPluginComponentHost::YPluginText;

}  // namespace

TEST(YFXMultibandTest, BothFormsHoldSixNestedBandsOfTheForm) {
  for (bool compressor : {true, false}) {
    SCOPED_TRACE(compressor);
    YPluginCreateInfo info = MultibandInfo(compressor ? "CompGateMB" : "SatMB");
    std::unique_ptr<YFXMultiband> form =
        compressor ? YFXMultiband::CreateCompressorGate(info) : YFXMultiband::CreateSaturator(info);
    ASSERT_EQ(form->GetBandPluginCount(), 6);
    EXPECT_FALSE(form->IsCatalogueModule);
    for (auto& band : form->BandPlugins) {
      EXPECT_EQ(band->GetParentPlugin(), form.get());
      EXPECT_EQ(band->GetCreateInfo().creationId.ToUTF8(), form->GetCreateInfo().creationId.ToUTF8());
      EXPECT_TRUE(band->IsCatalogueModule);
      EXPECT_TRUE(band->IsNestedComponent);
      EXPECT_EQ(band->GetInputBusCount(), compressor ? 2 : 1);
    }
    EXPECT_EQ(form->BandPlugins[0]->GetInputName(0).ToUTF8(), "In");
    if (compressor) {
      EXPECT_EQ(form->BandPlugins[0]->GetInputName(1).ToUTF8(), "Sidechain");
    }
    EXPECT_EQ(form->blockConfiguration & YAudioPlugin::kBlockCaptureBits, YAudioPlugin::kBlockCaptureBits);
    EXPECT_EQ(form->GetModulatorCount(), 4);
    EXPECT_EQ(form->multiParameterCountOverride, 64);
    form->Initialize();
    EXPECT_EQ(form->GetMultiParameterCount(), 64);
    for (auto& band : form->BandPlugins) EXPECT_EQ(band->GetParent(), form.get());
  }
}

TEST(YFXMultibandTest, CompressorGateFormSettingsAndTitle) {
  struct Case {
    const char* creationId;
    const char* title;
  };
  const Case cases[] = {{"CompGateMB", "CompGateMB"},
                        {"CompGateMBLarge", "CompGateMBLarge"},
                        {"compgatembLARGE", "CompGateMBLarge"},
                        {"CompGateMBLarge2", "CompGateMB"}};
  for (const Case& c : cases) {
    std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(MultibandInfo(c.creationId));
    EXPECT_EQ(FormText(*form, FormTexts::Title), c.title) << c.creationId;
    EXPECT_EQ(FormText(*form, FormTexts::FolderName), "CompGateMB");
    EXPECT_EQ(FormText(*form, FormTexts::Name2), "CompGateMB");
    EXPECT_EQ(FormText(*form, FormTexts::Name3), "DynamicsMB");
    EXPECT_EQ(form->GetCategory().ToUTF8(), "Dynamics");
    EXPECT_TRUE(form->Options.HasTempGain);
    EXPECT_TRUE(form->Options.CompensateBandLatency);
    EXPECT_EQ(form->GetLegacyModulatorCount(), 0);
  }
  std::unique_ptr<YFXMultiband> saturator = YFXMultiband::CreateSaturator(MultibandInfo("SatMB"));
  EXPECT_EQ(FormText(*saturator, FormTexts::Title), "SatMB");
  EXPECT_EQ(saturator->GetCategory().ToUTF8(), "Distortion");
  EXPECT_FALSE(saturator->Options.HasTempGain);
  EXPECT_FALSE(saturator->Options.CompensateBandLatency);
}

namespace {

int gMultibandBandsAlive = 0;
int gMultibandBandsMade = 0;
int gMultibandFailAt = -1;

class CountedBand : public YAudioPlugin {
 public:
  explicit CountedBand(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    if (gMultibandBandsMade++ == gMultibandFailAt) throw std::runtime_error("band failed");
    ++gMultibandBandsAlive;
  }
  ~CountedBand() override { --gMultibandBandsAlive; }
};

}  // namespace

TEST(YFXMultibandTest, ABandThatFailsFreesTheBandsBeforeIt) {
  gMultibandBandsAlive = 0;
  gMultibandBandsMade = 0;
  gMultibandFailAt = 3;
  {
    YAudioPluginMB layer;
    EXPECT_THROW(YFXMultiband::CreateBands<CountedBand>(layer, 6, false), std::runtime_error);
    EXPECT_EQ(layer.GetBandPluginCount(), 3);
  }
  EXPECT_EQ(gMultibandBandsAlive, 0);
  gMultibandFailAt = -1;
}
