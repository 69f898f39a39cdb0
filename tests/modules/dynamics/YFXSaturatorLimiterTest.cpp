// Construction of the saturator-limiter: the drum variant's flag by creation id, the name fields,
// core settings, and a factory that fails cleanly at every allocation.
#include "modules/dynamics/YFXSaturatorLimiter.h"

#include <gtest/gtest.h>

#include "modules/YModuleTestSupport.h"

namespace {

using module_test::Info;
using Text = YPluginComponentHost::YPluginText;

// The flag turns on a match that ignores case and position: "mySATURATORdrum2" counts as the drum
// variant, while "Saturator" alone does not. An empty id still has to yield a usable module. The
// four name fields must come out the same for every id, so they cannot be used to tell the
// variants apart.
TEST(YFXSaturatorLimiterTest, CreationIdDecidesTheLegacyHalfGain) {
  struct Case {
    const char* creationId;
    bool halfGain;
  };
  const Case cases[] = {
      {"SaturatorDrum", true}, {"mySATURATORdrum2", true}, {"Saturator", false}, {"Limiter", false}, {"", false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info(c.creationId));
    EXPECT_EQ(module->HalfGainLegacy, c.halfGain) << c.creationId;
    EXPECT_EQ(module->GetPluginText(Text::Title).ToUTF8(), "Saturator") << c.creationId;
    EXPECT_EQ(module->GetPluginText(Text::FolderName).ToUTF8(), "Saturator") << c.creationId;
    EXPECT_EQ(module->GetPluginText(Text::Name2).ToUTF8(), "Limiter") << c.creationId;
    EXPECT_EQ(module->GetPluginText(Text::Name3).ToUTF8(), "Limiter") << c.creationId;
  }
}

TEST(YFXSaturatorLimiterTest, CoreSettingsAndFirstValues) {
  std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info("Saturator"));
  EXPECT_TRUE(module->IsCatalogueModule);
  EXPECT_EQ(module->GetCategory().ToUTF8(), "Distortion");
  EXPECT_EQ(module->multiParameterCount, 0);
  EXPECT_FALSE(module->Features.createParameterLock);
  EXPECT_TRUE(module->Features.captureInput);
  EXPECT_TRUE(module->Features.storeAuditionDifference);
  // Masking and then comparing with the whole mask demands every capture bit. A plain non-zero
  // test would pass with just one of them set.
  EXPECT_EQ(module->blockConfiguration & YAudioPlugin::kBlockCaptureBits, YAudioPlugin::kBlockCaptureBits);
  EXPECT_EQ(module->GetInputBusCount(), 1);
  EXPECT_EQ(module->GetInputName(0).ToUTF8(), "In");
  EXPECT_EQ(module->inputGain.GetValueText().ToUTF8(), "0.00 dB");
  EXPECT_EQ(module->outputGain.GetValueText().ToUTF8(), "0.00 dB");
  EXPECT_EQ(module->levelMarker.GetColor(), 0xffffffu);
  EXPECT_EQ(module->levelMarker.GetAlphaFactor(), 0.5f);
  EXPECT_EQ(module->levelMarker.GetColorIndex(), 1);
  // Creation alone gives the marker nothing to watch. The count reaches 1 in the curve graph
  // tests, after the module has been initialised and set up.
  EXPECT_EQ(module->levelMarker.GetWatchedCount(), 0);
  EXPECT_EQ(module->GetOwnContext().Shaper.type, 0);
  EXPECT_EQ(module->GetOwnContext().Module, module.get());
  EXPECT_EQ(module->GetOutputClipLevel(), -1.0);

  // Everything above describes the state straight after creation, so Initialize() must stay below
  // it. Initialising adds no multi parameters, and the lock stays null, in line with
  // createParameterLock being false.
  module->Initialize();
  EXPECT_EQ(module->GetMultiParameterCount(), 0);
  EXPECT_EQ(module->GetParameterLock(), nullptr);
}

TEST(YFXSaturatorLimiterFactoryTest, EveryAllocationFailureLeavesNothingBehind) {
  // The lambda builds a new module on each call. Asking for a result above zero keeps the test
  // from passing when the helper reports nothing.
  EXPECT_GT(module_test::ExpectEveryAllocationFailureHandled(
                [] { return YFXSaturatorLimiter::CreateModule(Info("SaturatorDrum")); }),
            0);
}

}  // namespace
