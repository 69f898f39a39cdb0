// Construction of the compressor-gate: buses, core settings, the two factories' MultiParameters and
// modulators, first values, and factories that fail cleanly at every allocation.
#include "modules/dynamics/YFXCompressorGate.h"

#include <gtest/gtest.h>

#include <vector>

#include "modules/YModuleTestSupport.h"

namespace {

using module_test::Info;

// Checks a freshly built compressor-gate through its two factories and through plain construction.
// The tests build one module each way, read its settings, buses and parameters, and compare them
// with fixed values. Some facts are read straight after construction, while the sizes of the
// parameter and modulator lists are read only after Initialize. The last test reruns both
// factories with allocations failing.
TEST(YFXCompressorGateTest, CoreSettingsAndBuses) {
  std::unique_ptr<YFXCompressorGate> module = YFXCompressorGate::CreateModule(Info());
  EXPECT_EQ(module->GetCategory().ToUTF8(), "Dynamics");
  EXPECT_EQ(module->GetPluginText(YPluginComponentHost::YPluginText::Title).ToUTF8(), "CompGate");
  EXPECT_EQ(module->GetInputBusCount(), 2);
  EXPECT_EQ(module->GetInputName(0).ToUTF8(), "In");
  EXPECT_EQ(module->GetInputName(1).ToUTF8(), "Sidechain");
  // Masking first means every capture bit must be set, while other bits in the configuration may
  // hold anything.
  EXPECT_EQ(module->blockConfiguration & YAudioPlugin::kBlockCaptureBits, YAudioPlugin::kBlockCaptureBits);
  EXPECT_TRUE(module->Features.storeAuditionDifference);
  EXPECT_EQ(module->GetModulatorCount(), 4);
  EXPECT_EQ(module->GetLegacyModulatorCount(), 0);
  EXPECT_EQ(module->multiParameterCountOverride, 64);

  // A band of a multiband form keeps its side-chain bus.
  YAudioPlugin parent;
  std::unique_ptr<YFXCompressorGate> band = YFXCompressorGate::CreateModule(Info());
  // Marked as nested before attaching, so the attach already sees a band. Attaching also
  // initialises it, hence no Initialize call here. The band stays owned by its unique_ptr and,
  // declared after the parent, is destroyed before it.
  band->IsNestedComponent = true;
  parent.AttachSubPlugin(*band, false);
  EXPECT_EQ(band->GetInputBusCount(), 2);
  EXPECT_EQ(band->GetInputName(1).ToUTF8(), "Sidechain");
}

TEST(YFXCompressorGateTest, CreateOwnsMultiParametersAndModulatorsCreateModuleNone) {
  std::unique_ptr<YFXCompressorGate> extended = YFXCompressorGate::Create(Info());
  EXPECT_FALSE(extended->IsCatalogueModule);
  extended->Initialize();
  EXPECT_EQ(extended->GetMultiParameterCount(), 64);
  EXPECT_EQ(extended->GetModulatorListCount(), 4);

  std::unique_ptr<YFXCompressorGate> module = YFXCompressorGate::CreateModule(Info());
  EXPECT_TRUE(module->IsCatalogueModule);
  module->Initialize();
  // The same factory's module still declares 4 modulators and an override of 64 in the first test;
  // what is empty here is the lists themselves.
  EXPECT_EQ(module->GetMultiParameterCount(), 0);
  EXPECT_EQ(module->GetModulatorListCount(), 0);
}

TEST(YFXCompressorGateTest, ParametersAreUnnamedAndGainsAtZeroBeforeCreation) {
  // Built directly, with neither a factory nor Initialize, so the values below are what the
  // constructor alone leaves.
  YFXCompressorGate module(Info());
  std::vector<YParameter*> all = {
      &module.generalPanel, &module.inputGain, &module.outputGain, &module.temporaryGain, &module.dryWet,
      &module.shapeMode, &module.invert, &module.linkChannels, &module.maximize, &module.detectorPanel,
      &module.attack, &module.release, &module.releaseMode, &module.autoReleaseSpeed, &module.peakHold,
      &module.rmsLength, &module.lookAhead, &module.sideChainPanel, &module.sideChainHighPass,
      &module.sideChainLowPass, &module.sideChainResonance, &module.sideChainGain, &module.useSideChainInput,
      &module.gatePanel, &module.gateThreshold, &module.gateSize, &module.gateKnee, &module.gateBottom};
  for (YFXCompressorGate::Processor& p : module.processors) {
    // The casts give the braced list a single element type, without which the loop could not
    // deduce its range.
    for (YParameter* parameter : {static_cast<YParameter*>(&p.panel), static_cast<YParameter*>(&p.threshold),
                                  static_cast<YParameter*>(&p.ratio), static_cast<YParameter*>(&p.kneeSize),
                                  static_cast<YParameter*>(&p.range)}) {
      all.push_back(parameter);
    }
  }
  for (const YParameter* parameter : all) {
    EXPECT_TRUE(YString::FromTinyString(parameter->GetID()).IsEmpty());
    EXPECT_TRUE(parameter->GetDisplayName(YNameForm::Full).IsEmpty());
  }
  // The gate's size is a gain too, so it shares the 0 dB start, the two-decimal text and the
  // reference at mid-travel.
  for (YGainParameter* gain :
       {&module.inputGain, &module.outputGain, &module.temporaryGain, &module.sideChainGain, &module.gateSize}) {
    EXPECT_EQ(gain->GetSetting()->GetValue(), 0.0);
    EXPECT_EQ(gain->GetValueText().ToUTF8(), "0.00 dB");
    EXPECT_EQ(gain->GetSetting()->GetReferencePosition(), 0.5);
  }
  // "Off" sits at the bottom for the look-ahead, but at 1.0 for the low-pass and the range.
  EXPECT_EQ(module.lookAhead.ValueToText(0.0).ToUTF8(), "Off");
  EXPECT_EQ(module.sideChainLowPass.ValueToText(1.0).ToUTF8(), "Off");
  EXPECT_EQ(module.processors[1].range.ValueToText(1.0).ToUTF8(), "Off");
  EXPECT_EQ(module.customShapeGraph.GetEnvelope(), &module.customShape);
  EXPECT_FALSE(module.customShapeGraph.OwnsEnvelope());  // the module's own, never the graph's
}

// Each factory goes in as a lambda so the helper can call it repeatedly. Requiring more than 0
// keeps the test from passing without having exercised a single failure.
TEST(YFXCompressorGateFactoryTest, EveryAllocationFailureLeavesNothingBehind) {
  EXPECT_GT(module_test::ExpectEveryAllocationFailureHandled([] { return YFXCompressorGate::Create(Info()); }), 0);
  EXPECT_GT(module_test::ExpectEveryAllocationFailureHandled([] { return YFXCompressorGate::CreateModule(Info()); }), 0);
}

}  // namespace
