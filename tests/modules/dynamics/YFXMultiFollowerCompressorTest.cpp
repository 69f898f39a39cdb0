// The multi-follower compressor: a fresh module's state, the registered parameters (order, keys,
// ranges, texts), the look-ahead and processor-handle callbacks, the shared settings' parameter
// sets, the core settings, the sleep test and construction that fails cleanly at every allocation.
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/presets/YPresetManagerPluginGroupBase.h"
#include "modules/YModuleTestSupport.h"

namespace {

using module_test::Info;

// The ID wins, and the full display name stands in only where the ID is empty. A parameter with
// neither, such as the tab of the second follower, would yield an empty key.
std::string KeyOf(const YParameter& parameter) {
  const YString id = YString::FromTinyString(parameter.GetID());
  return (id.IsEmpty() ? parameter.GetDisplayName(YNameForm::Full) : id).ToUTF8();
}

class YFXMultiFollowerCompressorTest : public testing::Test {
 protected:
  YFXMultiFollowerCompressorTest() : module(YFXMultiFollowerCompressor::Create(Info())) {
    // The count is read between construction and Initialize, so parameters that exist before
    // Initialize stay out of Registered(). Read after Initialize, it would leave that list empty.
    first = module->GetParameterCount();
    module->Initialize();
  }

  // The parameters the module registered, in list order.
  std::vector<YParameter*> Registered() const {
    std::vector<YParameter*> list;
    for (int32_t i = first; i < module->GetParameterCount(); ++i) list.push_back(module->GetParameter(i));
    return list;
  }

  // Returns the first match in list order. Null is a legitimate answer, which one test uses to
  // prove that a key is absent, so a caller that dereferences the result has to check it first.
  YParameter* Find(const char* key) const {
    for (YParameter* parameter : Registered()) {
      if (KeyOf(*parameter) == key) return parameter;
    }
    return nullptr;
  }

  std::unique_ptr<YFXMultiFollowerCompressor> module;
  int32_t first = 0;
};

// The expected keys in registration order: 17 general ones, 54 for the followers, the "Processors"
// tab, 28 for the processors, 10 for the equalizer and the saturators' tab, and 28 for the
// saturators, 138 in all.
std::vector<std::string> GoldenKeys() {
  std::vector<std::string> keys = {"General",     "GainIn",     "Drive",      "Gain",          "SubGain",
                                   "OutputGain",  "OutputGain2", "PostSatGain", "FinalGain",    "Depth",
                                   "LookAhead",   "ShapeMode",  "Maximize",   "GROffset",      "SuperFastAttack",
                                   "SideChainCompensation", "FollowerTab"};
  for (int n = 1; n <= 4; ++n) {
    const std::string s = std::to_string(n);
    for (const char* base : {"Follower", "Attack", "ReleaseMin", "Release", "ReleaseMode", "Speed", "PeakHold",
                             "RMSLength", "Delay", "LinkChannels"}) {
      keys.push_back(base + s);
    }
    // Follower 1 has neither an operation nor a depth of its own, so it adds 12 keys and each of
    // the other three adds 14: 12 + 3 * 14 = 54.
    if (n >= 2) {
      keys.push_back("Operation" + s);
      keys.push_back("Depth" + s);
    }
    keys.push_back("SideChain" + s);
    keys.push_back("Invert" + s);
  }
  keys.push_back("Processors");
  for (int n = 1; n <= 4; ++n) {
    for (const char* base : {"Processor", "Threshold", "Ratio", "Knee", "Range", "Expander", "Inverse"}) {
      keys.push_back(base + std::to_string(n));
    }
  }
  for (const char* key : {"Equalizer", "Eq", "EqPre", "DepthEq", "ShiftEq", "High-passEq", "HPTypeEq", "Low-passEq",
                          "LPTypeEq", "Saturators"}) {
    keys.push_back(key);
  }
  // Saturator keys count from 0, unlike follower and processor keys, which count from 1.
  // "SDryWet0" therefore belongs to the first saturator, while "Ratio2" belongs to the second
  // processor.
  for (int t = 0; t <= 1; ++t) {
    for (const char* base : {"Saturator", "SDryWet", "SGainIn", "SGainOut", "SThreshold", "SEvenHarmonics", "SMode",
                             "SDCBlocker", "SClip", "SHarmonics", "SH2L", "SH3L", "SH4L", "SH5L"}) {
      keys.push_back(base + std::to_string(t));
    }
  }
  return keys;
}

TEST_F(YFXMultiFollowerCompressorTest, FreshModuleHasFollowerAndProcessorOneOn) {
  // One index walks followers and processors together, which relies on there being at least as
  // many processors as followers.
  for (int32_t i = 0; i < YFXMultiFollowerCompressor::kFollowerCount; ++i) {
    EXPECT_EQ(module->followerParameters[i].enabled.GetValue(), i == 0);
    EXPECT_EQ(module->followerActive[i], i == 0);
    EXPECT_EQ(module->processorParameters[i].enabled.GetValue(), i == 0);
  }
  for (const auto& saturator : module->saturatorParameters) EXPECT_FALSE(saturator.enabled.GetValue());
  EXPECT_FALSE(module->equalizerEnabled.GetValue());
  EXPECT_FALSE(module->generalPanel.GetValue());
  EXPECT_EQ(module->dryWet.GetCurrentValue(), 1.0);
  EXPECT_EQ(module->shapeMode.GetValueText().ToUTF8(), "Squared");
  for (const YGainParameter& gain : module->gains) EXPECT_EQ(gain.GetCurrentValue(), 0.0);
}

TEST_F(YFXMultiFollowerCompressorTest, RegistersTheGoldenKeyListInOrder) {
  std::vector<std::string> keys;
  for (const YParameter* parameter : Registered()) keys.push_back(KeyOf(*parameter));
  // The size is checked apart from the contents, so a missing or extra key shows up as a plain
  // number before the long list comparison. Both checks run even if the first one fails.
  EXPECT_EQ(keys.size(), 138u);
  EXPECT_EQ(keys, GoldenKeys());
}

TEST_F(YFXMultiFollowerCompressorTest, KeysAndStoredParameters) {
  EXPECT_EQ(YString::FromTinyString(module->gains[YFXMultiFollowerCompressor::kDrive].GetID()).ToUTF8(), "Drive");
  for (const char* tab : {"Processors", "Equalizer", "Saturators"}) {
    SCOPED_TRACE(tab);
    const YParameter* parameter = Find(tab);
    // This must be an ASSERT, because the next line dereferences the pointer and an EXPECT would
    // carry on with null.
    ASSERT_NE(parameter, nullptr);
    EXPECT_FALSE(parameter->HasFlag(YParameterFlag::Storable));
  }
  EXPECT_TRUE(module->followerParameters[0].tab.HasFlag(YParameterFlag::Storable));
  EXPECT_EQ(Find("Operation1"), nullptr);
  EXPECT_EQ(Find("Depth1"), nullptr);
  // The positive counterpart of the two null checks above: numbered follower keys can be found, so
  // those nulls do not come from a lookup that finds nothing.
  EXPECT_NE(Find("Attack1"), nullptr);
  // Only the first group of each family lists its tab.
  EXPECT_TRUE(YString::FromTinyString(module->followerParameters[1].tab.GetID()).IsEmpty());
  EXPECT_TRUE(module->followerParameters[1].tab.GetDisplayName(YNameForm::Full).IsEmpty());
}

TEST_F(YFXMultiFollowerCompressorTest, RangesAndDefaults) {
  // Limits and defaults are in each parameter's own unit, not normalized positions. The rows
  // deliberately name different members of a family, such as "Threshold1", "Ratio2" and "Range3",
  // so more than the first group is sampled.
  const struct {
    const char* key;
    double minimum;
    double maximum;
    double byDefault;
  } cases[] = {
      {"Threshold1", 0.01, 1.0, 0.5},      {"Ratio2", 1.0, 100.0, 4.0},       {"Range3", 1.0, 96.0, 96.0},
      {"SThreshold0", 1e-40, 1.0, 1e-40},  {"SEvenHarmonics1", 0.0, 5.0, 0.1}, {"SDryWet0", 0.0, 1.0, 0.2},
      {"Speed1", 0.001, 10.0, 1.0},        {"Release4", 0.0, 10.0, 0.1},      {"Attack2", 0.0, 10.0, 0.01},
      {"LookAhead", 0.0, 1.0, 0.0},        {"GROffset", -20.0, 20.0, 0.0},    {"GainIn", -40.0, 40.0, 0.0},
      {"FinalGain", -40.0, 40.0, 0.0},     {"SH5L1", -1.0, 1.0, 0.0},         {"Depth", 0.0, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // A dynamic_cast of null gives null, so the one assertion below catches both an unknown key
    // and a parameter of another kind.
    auto* parameter = dynamic_cast<YRangeParameter*>(Find(c.key));
    ASSERT_NE(parameter, nullptr);
    const YValueSetting* setting = parameter->GetSetting();
    // The comparison allows only a few units in the last place, relative to the value. That
    // matters for 1e-40, which an ordinary absolute tolerance could not tell from 0.
    EXPECT_DOUBLE_EQ(setting->GetMinimum(), c.minimum);
    EXPECT_DOUBLE_EQ(setting->GetMaximum(), c.maximum);
    EXPECT_DOUBLE_EQ(setting->GetDefault(), c.byDefault);
    // The default is held by the setting and the current value is read from the parameter, so this
    // checks that a fresh module really starts at its defaults.
    EXPECT_DOUBLE_EQ(parameter->GetCurrentValue(), c.byDefault);
  }
  EXPECT_EQ(module->followerParameters[1].operation.GetValueText().ToUTF8(), "Add");
  EXPECT_FALSE(module->grOffset.HasFlag(YParameterFlag::Automatable));
  EXPECT_TRUE(module->gains[0].HasFlag(YParameterFlag::Automatable));
  EXPECT_TRUE(module->saturatorParameters[0].dcBlocker.GetValue());
  EXPECT_EQ(module->gains[YFXMultiFollowerCompressor::kPostSatGain].GetVersion(), 110000);

  YListParameter& mode = module->saturatorParameters[1].mode;
  EXPECT_EQ(mode.GetValueCount(), 9);
  // Position 1.0 selects the last of the nine entries, so the text below also pins the end of the
  // list.
  mode.SetNormalized(1.0);
  EXPECT_EQ(mode.GetValueText().ToUTF8(), "Folder 2");
}

TEST_F(YFXMultiFollowerCompressorTest, ValueTexts) {
  YCompressorRatioParameter& ratio = module->processorParameters[0].ratio;
  // ValueToText takes a normalized position, not a value: position 1.0 is the top ratio of 100 and
  // reads "Infinity", while position 0.0 is the ratio 1. GetValueText instead shows the current
  // value, here the default 4.
  EXPECT_EQ(ratio.ValueToText(1.0).ToUTF8(), "Infinity");
  EXPECT_EQ(ratio.GetValueText().ToUTF8(), "4.00 : 1");
  EXPECT_EQ(ratio.ValueToText(0.0).ToUTF8(), "1.00 : 1");
  EXPECT_EQ(module->followerParameters[2].rmsLength.ValueToText(0.0).ToUTF8(), "Peak");
  EXPECT_EQ(module->lookAhead.ValueToText(0.0).ToUTF8(), "Off");
  // The range's default of 96 is also its maximum, and the text at that end is "Off" rather than a
  // number.
  EXPECT_EQ(module->processorParameters[3].range.GetValueText().ToUTF8(), "Off");
  // A help macro the system does not define stays its name.
  EXPECT_EQ(module->gains[YFXMultiFollowerCompressor::kTempGain].GetHelp().ToUTF8(), "D_TempGain");
  EXPECT_EQ(module->gains[0].GetShortName().ToUTF8(), "Input");
  EXPECT_EQ(module->saturatorParameters[0].evenHarmonics.GetShortName().ToUTF8(), "Analog");
}

class ValueCounter : public YEventReceiver {
 public:
  // The counter is a local of the test and dies before the fixture's module, so it has to
  // disconnect itself, or the parameter's event would be left with a receiver that no longer
  // exists.
  ~ValueCounter() override { DisconnectAll(); }
  void OnValue(const YParameterEventArgs& args) {
    ++calls;
    last = args.parameter;
  }
  int calls = 0;
  const YParameterInterface* last = nullptr;
};

TEST_F(YFXMultiFollowerCompressorTest, LookAheadChangeArmsTheLatencyCheckAtOnce) {
  // This fixture does not run Setup, so the rate is written directly. The expected countdown of
  // 12000 samples is a quarter of a second at 48000.
  module->hostSampleRate = 48000.0;
  module->LatencyChangeEvent().AddCallback(static_cast<YAudioPlugin*>(module.get()), &YAudioPlugin::ArmLatencyCheck);
  EXPECT_TRUE(module->lookAhead.HasFlag(YParameterFlag::Discrete));
  // SetNormalized expects a position, so the wanted 0.5 goes through PositionOf first. The
  // notification is a separate step that follows, and the checks read the result of both.
  ASSERT_TRUE(module->lookAhead.SetNormalized(module->lookAhead.GetSetting()->PositionOf(0.5)));
  module->lookAhead.NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  EXPECT_DOUBLE_EQ(module->lookAhead.GetCurrentValue(), 0.5);
  EXPECT_EQ(module->GetLatencyCheckCountdown(), 12000);
}

TEST_F(YFXMultiFollowerCompressorTest, MovedProcessorHandleNotifiesTheThresholdListeners) {
  ValueCounter counter;
  YLevelParameter& threshold = module->processorParameters[1].threshold;
  threshold.ValueEvent().AddCallback(&counter, &ValueCounter::OnValue);
  YClampedPositionMarker& handle = module->processorGraphs[1];
  EXPECT_DOUBLE_EQ(handle.GetValue(), 0.5);
  ASSERT_TRUE(handle.MoveTo(0.25));
  // Exactly one call is expected. A handle that set the threshold and then announced the move
  // again would reach 2.
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.last, &threshold);
  // The stored value in the setting and the parameter's current value are read separately, so a
  // move that updated only one of them would fail here.
  EXPECT_DOUBLE_EQ(threshold.GetSetting()->GetValue(), 0.25);
  EXPECT_DOUBLE_EQ(threshold.GetCurrentValue(), 0.25);

  // A host change moves the handle: it reads the stored value in place.
  threshold.SetNormalized(threshold.GetSetting()->PositionOf(0.75));
  EXPECT_DOUBLE_EQ(handle.GetValue(), 0.75);
}

TEST(YFXMultiFollowerCompressorSharedSettingsTest, FollowerSetsFollowTheSharedOptions) {
  for (const bool expose : {false, true}) {
    SCOPED_TRACE(expose);
    // Declared before the module, so it is destroyed after it. The module is handed its address
    // and must not outlive it.
    YSharedProcessSettings shared;
    shared.LFOCount = 5;
    shared.MultiParameterDetailsListed = expose;
    auto module = YFXMultiFollowerCompressor::Create(Info());
    module->SetSharedProcessSettings(&shared);
    // The switches have to be set before Initialize, since the providers compared below are those
    // that Initialize adds.
    YAutomationSwitches& switches = module->GetEngineSettings().AutomationSwitches;
    switches.ExposeFollowerSideChainEqualizers = expose ? 1 : 0;
    switches.ExposeFollowerTransformations = expose ? 1 : 0;
    const int32_t before = module->GetParameterProviderCount();
    module->Initialize();
    EXPECT_EQ(module->GetModulatorCount(), 5);
    EXPECT_EQ(module->GetMultiParameterDetailsListed(), expose);

    std::vector<const YParameterProvider*> expected;
    if (expose) {
      for (int32_t i = 0; i < YFXMultiFollowerCompressor::kFollowerCount; ++i) {
        // The order is per follower, not per kind. For follower 2 (i = 1) it is band provider 1,
        // shape 1 and then shape 4 + 1 = 5, which makes 12 providers for four followers.
        expected.push_back(&module->equalizerBandProviders[i]);
        expected.push_back(&module->shapeParameters[i]);
        expected.push_back(&module->shapeParameters[YFXMultiFollowerCompressor::kFollowerCount + i]);
      }
    }
    std::vector<const YParameterProvider*> added;
    for (int32_t i = before; i < module->GetParameterProviderCount(); ++i) {
      const YParameterProvider* provider = module->GetParameterProvider(i);
      // The main equalizer's own band provider is left out of the comparison, so only the
      // providers governed by the two switches count.
      if (provider != &module->equalizer.bandParameters) added.push_back(provider);
    }
    EXPECT_EQ(added, expected);
    if (expose) {
      EXPECT_EQ(module->equalizerBandProviders[2].GetName().ToUTF8(), "Follower 3");
      EXPECT_EQ(module->shapeParameters[1].Name.ToUTF8(), "Follower 2 - Transformation");
      EXPECT_EQ(module->shapeParameters[7].Name.ToUTF8(), "Follower 4 - Input transformation");
    }
  }
}

TEST(YFXMultiFollowerCompressorCoreTest, CoreSettingsAndPanelPresetStores) {
  // The checks down to Initialize read what construction alone has set up. Moving them below that
  // call would test other values, as the modulator count shows.
  auto module = YFXMultiFollowerCompressor::CreateModule(Info());
  EXPECT_TRUE(module->IsCatalogueModule);
  EXPECT_EQ(module->GetCategory().ToUTF8(), "Dynamics");
  EXPECT_EQ(module->GetPluginText(YPluginComponentHost::YPluginText::Title).ToUTF8(), "MultiComp");
  EXPECT_EQ(module->GetInputBusCount(), 2);
  EXPECT_EQ(module->GetInputName(1).ToUTF8(), "Sidechain");
  EXPECT_EQ(module->multiParameterCount, 32);
  EXPECT_EQ(module->multiParameterCountOverride, 64);
  EXPECT_EQ(module->GetModulatorCount(), 8);
  EXPECT_EQ(module->GetLegacyModulatorCount(), 0);
  // Masking before comparing demands that all the capture bits are set and ignores the other bits
  // of the configuration.
  EXPECT_EQ(module->blockConfiguration & YAudioPlugin::kBlockCaptureBits, YAudioPlugin::kBlockCaptureBits);
  EXPECT_TRUE(module->ReportsGainReduction);
  EXPECT_TRUE(module->ReportsDetectorLevel);
  EXPECT_TRUE(module->Features.storeAuditionDifference);
  EXPECT_EQ(module->analyzer.settings.source, 3);
  EXPECT_FLOAT_EQ(module->analyzer.settings.alpha, 0.4f);
  EXPECT_FLOAT_EQ(module->analyzer.settings.defaultAlpha, 0.4f);
  EXPECT_FALSE(module->analyzer.settings.normalize);
  EXPECT_EQ(module->levelMarker.GetModule(), module.get());
  EXPECT_FLOAT_EQ(module->levelMarker.GetAlphaFactor(), 1.0f);
  EXPECT_FLOAT_EQ(module->processorGraphs[0].GetAlphaFactor(), 0.9f);
  // The graph borrows an envelope that is a member of the module. If it owned the envelope, it
  // would try to release an object that the module destroys itself.
  EXPECT_EQ(module->transformation[2].GetEnvelope(), &module->transformationShapes[2]);
  EXPECT_FALSE(module->transformation[2].OwnsEnvelope());
  EXPECT_FALSE(module->detectorShapeGraph.OwnsEnvelope());

  module->Initialize();
  // The shared settings' modulator count replaces the constructor's.
  EXPECT_EQ(module->GetModulatorCount(), YSharedProcessSettings::Default().LFOCount);
  // Gives -1 both for a panel without a preset manager and for one of another class, so neither
  // can pass as the expected kind.
  const auto kindOf = [](const YSwitchParameter& panel) {
    auto* store = dynamic_cast<YPresetManagerPluginGroupBase*>(panel.GetPresetManager());
    return store != nullptr ? store->PresetTarget.GetKind() : -1;
  };
  for (const auto& follower : module->followerParameters) EXPECT_EQ(kindOf(follower.enabled), 28);
  for (const auto& saturator : module->saturatorParameters) EXPECT_EQ(kindOf(saturator.enabled), 28);
  for (const auto& processor : module->processorParameters) EXPECT_EQ(processor.enabled.GetPresetManager(), nullptr);

  // Made with the reduced state, the module has no modulators of its own.
  YPluginCreateInfo reduced = Info();
  reduced.reducedState = true;
  auto lean = YFXMultiFollowerCompressor::CreateModule(reduced);
  EXPECT_TRUE(lean->ReducedState);
  // Read without calling Initialize on this module, so the zero comes from construction and not
  // from the shared settings.
  EXPECT_EQ(lean->GetModulatorCount(), 0);
  EXPECT_EQ(module->saturatorParameters[1].enabled.GetControlColour(), 0xFF7F0000u);
  EXPECT_EQ(module->followerParameters[0].enabled.GetShortName().ToUTF8(), "1");
}

TEST(YFXMultiFollowerCompressorSleepTest, ActiveFollowersMustBeQuiet) {
  const struct {
    const char* name;
    int32_t channels;
    double lowest;  // the record's remembered level
    double level;
    bool otherActive;  // follower 2 (whose record would keep the module awake) is active
    bool sleeps;
    double lowestAfter;
  } cases[] = {
      {"no channels", 0, 0.5, 0.3, true, true, 0.5},
      {"right after a reset", 2, -1.0, 0.3, false, true, -1.0},
      {"falling but loud", 2, 0.5, 0.3, false, false, 0.3},
      {"falling into silence", 2, 0.5, 1e-6, false, true, 1e-6},
      {"inactive follower not read", 2, -1.0, 0.0, false, true, -1.0},
      {"active follower read", 2, -1.0, 0.0, true, false, -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither Initialize nor Setup runs here, so the channel count, the active flags and the
    // records that CanSleep reads are all filled in by hand.
    YFXMultiFollowerCompressor module(Info());
    module.processedChannels = c.channels;
    module.followerActive[0] = true;
    module.followerActive[1] = c.otherActive;
    for (int32_t i = 0; i < 2; ++i) {
      module.followerStates[i].Resize(c.channels);
      for (int32_t ch = 0; ch < c.channels; ++ch) {
        // The second follower's record is loud in each case that has channels, even where that
        // follower is inactive. Only its flag then decides whether the module stays awake.
        module.followerStates[i][ch].LowestEnvelope = i == 0 ? c.lowest : 0.5;
        module.followerStates[i][ch].Envelope = i == 0 ? c.level : 0.3;
      }
    }
    EXPECT_EQ(module.CanSleep(), c.sleeps);
    if (c.channels > 0) {
      // This must follow the CanSleep call, which does the lowering. The guard is needed because
      // there is no record 0 without channels.
      EXPECT_DOUBLE_EQ(module.followerStates[0][0].LowestEnvelope, c.lowestAfter);
    }
  }
}

TEST(YFXMultiFollowerCompressorFactoryTest, EveryAllocationFailureLeavesNothingBehind) {
  // The catalogue's road through the whole parameter creation; the extended entry's construction
  // (its MultiParameters and modulators are the core's, made by the same Initialize).
  EXPECT_GT(module_test::ExpectEveryAllocationFailureHandled([] {
              auto module = YFXMultiFollowerCompressor::CreateModule(Info());
              module->Initialize();
              return module;
            }),
            0);
  EXPECT_GT(module_test::ExpectEveryAllocationFailureHandled([] { return YFXMultiFollowerCompressor::Create(Info()); }),
            0);
  // Never set up: destroyed without per-channel records.
  YFXMultiFollowerCompressor module(Info());
  for (const auto& states : module.followerStates) EXPECT_EQ(states.Count(), 0);
  EXPECT_EQ(module.detectorStates.Count(), 0);
}

}  // namespace
