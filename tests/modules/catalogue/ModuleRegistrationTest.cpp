// The modules library's registration: once however often it is called, and every landed row of an
// engine's catalogue then makes its own module, lean or not as its row says, under its own id. The
// global environment here registers the factories for the whole test program, as the product does at
// start-up (an environment applies to every test of the program, whichever file defines it).
#include <gtest/gtest.h>

#include <string>

#include "modules/catalogue/ModuleRegistration.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"
#include "modules/dynamics/YFXMultiband.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "modules/equalizer/YFXDynamicBandEqualizer.h"
#include "modules/utility/YFXAutomaticGainControl.h"
#include "modules/utility/YFXAutomaticLevel.h"
#include "modules/utility/YFXRatioBlend.h"
#include "modules/utility/YFXUtility.h"
#include "modules/utility/YFXVolumeAndPan.h"
#include "plugin/modular/YModuleEnginePlugin.h"
#include "plugin/modular/YModuleFactoryRegistry.h"

namespace {

// Registers the module factories before any test runs, then checks that repeating the registration
// changes nothing and that catalogue rows build the right modules. Static initialisation hands the
// environment to GoogleTest, whose SetUp call fills the registry shared by the whole process. The
// test takes rows from an engine's catalogue, calls each row's factory and compares the result
// with a table of expected classes and lean flags.
class YModulesTestEnvironment : public ::testing::Environment {
 public:
  // There is no matching TearDown, so the registrations stay in place for the tests that follow.
  void SetUp() override { RegisterCatalogueModules(); }
};

// The pointer is never read; its initialiser matters, because it runs before main and so before
// the tests start. GoogleTest takes ownership of the environment, which must not be deleted here.
[[maybe_unused]] ::testing::Environment* const gModulesEnvironment =
    ::testing::AddGlobalTestEnvironment(new YModulesTestEnvironment);

TEST(ModuleRegistrationTest, RegistersOnceAndTheLandedRowsMakeTheirModules) {
  const YCatalogueModuleFactory utility = YModuleFactoryRegistry::Get(YModuleKind::Utility);
  // The factory read above is the reference: a repeated call that swapped it for another would
  // fail the comparison below.
  RegisterCatalogueModules();  // the environment did it already: nothing more, nothing thrown
  RegisterCatalogueModules();
  EXPECT_EQ(YModuleFactoryRegistry::Get(YModuleKind::Utility), utility);
  // The braces matter: with parentheses after the type name, this line would declare a function
  // instead of an engine.
  YModuleEnginePlugin engine(YPluginCreateInfo{});
  struct Case {
    YModuleKind kind;
    bool lean;
    // A plain function pointer is enough because the lambdas below capture nothing.
    bool (*isItsClass)(const YAudioPlugin&);
  };
  // Several kinds share a class, so the class check alone can't separate them. CompressorGate and
  // CompressorGateExtended both give a YFXCompressorGate, and only the lean flag, true against
  // false, tells them apart.
  const Case cases[] = {
      {YModuleKind::CompressorGate, true, [](const YAudioPlugin& m) { return dynamic_cast<const YFXCompressorGate*>(&m) != nullptr; }},
      {YModuleKind::CompressorGateExtended, false,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXCompressorGate*>(&m) != nullptr; }},
      {YModuleKind::MultiFollowerCompressor, false,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXMultiFollowerCompressor*>(&m) != nullptr; }},
      {YModuleKind::DynamicEqualizer, true,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXDynamicBandEqualizer*>(&m) != nullptr; }},
      {YModuleKind::DynamicEqualizerExtended, false,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXDynamicBandEqualizer*>(&m) != nullptr; }},
      {YModuleKind::ConsoleEqualizer, false,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXDynamicBandEqualizer*>(&m) != nullptr; }},
      {YModuleKind::CompressorGateMultiband, false,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXMultiband*>(&m) != nullptr; }},
      {YModuleKind::SaturatorMultiband, false,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXMultiband*>(&m) != nullptr; }},
      {YModuleKind::RatioBlendMultiband, false,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXMultiband*>(&m) != nullptr; }},
      {YModuleKind::Saturator, true, [](const YAudioPlugin& m) { return dynamic_cast<const YFXSaturatorLimiter*>(&m) != nullptr; }},
      {YModuleKind::Utility, true, [](const YAudioPlugin& m) { return dynamic_cast<const YFXUtility*>(&m) != nullptr; }},
      {YModuleKind::VolumeAndPan, true, [](const YAudioPlugin& m) { return dynamic_cast<const YFXVolumeAndPan*>(&m) != nullptr; }},
      {YModuleKind::RatioBlend, true,
       [](const YAudioPlugin& m) {
         // A cast to a base class also succeeds on a derived object, so the second cast rules out
         // the multi variant being made for the plain kind.
         return dynamic_cast<const YFXRatioBlend*>(&m) != nullptr && dynamic_cast<const YFXRatioBlendMulti*>(&m) == nullptr;
       }},
      {YModuleKind::RatioBlendMulti, true, [](const YAudioPlugin& m) { return dynamic_cast<const YFXRatioBlendMulti*>(&m) != nullptr; }},
      {YModuleKind::AutomaticGainControl, true,
       [](const YAudioPlugin& m) { return dynamic_cast<const YFXAutomaticGainControl*>(&m) != nullptr; }},
      {YModuleKind::AutomaticLevel, true, [](const YAudioPlugin& m) { return dynamic_cast<const YFXAutomaticLevel*>(&m) != nullptr; }},
  };
  for (const Case& c : cases) {
    const YModuleCatalogueEntry& entry = engine.GetCatalogueEntry(c.kind);
    // All rows share the assertions below, so the trace adds the row's id to a failure message.
    SCOPED_TRACE(entry.Id.ToUTF8());
    EXPECT_TRUE(YModuleFactoryRegistry::IsRegistered(c.kind));
    YPluginCreateInfo info;
    // The id travels in through the creation info and is read back from the finished module at the
    // end of the loop.
    info.creationId = entry.Id;
    std::unique_ptr<YAudioPlugin> module = entry.Factory(info);
    // A fatal check, since the next lines dereference the module; a null one ends the test and
    // leaves the later rows unchecked.
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(c.isItsClass(*module));
    EXPECT_EQ(module->IsCatalogueModule, c.lean);
    EXPECT_EQ(module->GetCreateInfo().creationId.ToUTF8(), entry.Id.ToUTF8());
  }
}

}  // namespace
