// The multiband layer over light band plug-ins: the plug-in list, sleep readiness, gain factors,
// the gain report and its finish, destruction, the parameter set with its band families and band
// count, the callbacks and the attachment of the bands.
#include "plugin/multiband/YAudioPluginMB.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "plugin/YPluginTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

// Plays three roles in these tests: a band, the master, and in the nesting test the parent that a
// layer is attached to.
class BandPlugin : public YAudioPlugin {
 public:
  BandPlugin() { plugin_test::MakeLight(*this); }
};

// The defaults give six band plug-ins with only three in use, so bands 3 to 5 exist but lie idle.
// Several tests rely on that gap between the plug-ins owned and BandCount.
struct LayerSpec {
  int bands = 6;
  bool master = false;
  int defaultBandCount = 3;
  bool fromPlugins = false;
  bool separateDry = false;
  bool tempGain = false;
  int bandInputBuses = 1;
  bool bandPassThrough = false;
};

// The constructor only fills in options and plug-ins and creates no parameters. These appear once
// the layer is initialised or attached to a parent, so everything taken from the spec is in place
// before then.
class TestLayer : public YAudioPluginMB {
 public:
  explicit TestLayer(const LayerSpec& spec) {
    plugin_test::MakeLight(*this);
    DefaultBandCount = spec.defaultBandCount;
    Options.BandsFromPlugins = spec.fromPlugins;
    Options.HasSeparateDry = spec.separateDry;
    Options.HasTempGain = spec.tempGain;
    // Comes back as the version of OutputGain in the parameter table, so the two numbers must
    // change together.
    OutputGainVersion = 150200;
    for (int i = 0; i < spec.bands; ++i) {
      auto band = std::make_unique<BandPlugin>();
      band->SetInputBusCount(spec.bandInputBuses);
      band->Features.captureInput = spec.bandPassThrough;
      BandPlugins.push_back(std::move(band));
    }
    if (spec.master) MasterPlugin = std::make_unique<BandPlugin>();
  }
};

// Initialises a layer that has no parent. Tests that need a nested layer build TestLayer directly
// and let AttachSubPlugin do this step.
std::unique_ptr<TestLayer> MakeLayer(const LayerSpec& spec = {}) {
  auto layer = std::make_unique<TestLayer>(spec);
  layer->Initialize();
  return layer;
}

std::string Name(const YParameter& parameter) { return parameter.GetDisplayName(YNameForm::Full).ToUTF8(); }
std::string ShortName(const YParameter& parameter) { return parameter.GetDisplayName(YNameForm::Short).ToUTF8(); }
std::string Id(const YParameter& parameter) { return YString::FromTinyString(parameter.GetID()).ToUTF8(); }

// ---- the object ----

TEST(YAudioPluginMBTest, CollectPluginsListsLayerMasterAndEveryBand) {
  LayerSpec spec;
  spec.master = true;
  auto layer = MakeLayer(spec);
  ASSERT_EQ(layer->BandCount, 3);
  std::vector<YAudioPlugin*> plugins;
  layer->CollectPlugins(plugins);
  std::vector<YAudioPlugin*> expected{layer.get(), layer->MasterPlugin.get()};
  for (auto& band : layer->BandPlugins) expected.push_back(band.get());
  EXPECT_EQ(plugins, expected);
}

// The layer may sleep only if each band in use agrees, and the master too while it is enabled.
// With band 1 refusing, band 0 has been asked, the answer is false and band 2 is left unvisited.
TEST(YAudioPluginMBTest, ResetSleepStateStopsAtTheFirstBandThatMayNotSleep) {
  struct Case {
    int refusingBand;  // -1: none
    bool masterRefuses;
    bool masterEnabled;
    bool expected;
  };
  // The third and fourth cases differ only in MasterEnabled: a refusing master blocks sleep when
  // enabled and is ignored when disabled.
  for (const Case& c : {Case{1, false, true, false}, Case{-1, false, true, true}, Case{-1, true, true, false},
                        Case{-1, true, false, true}, Case{4, false, true, true}}) {
    SCOPED_TRACE(std::to_string(c.refusingBand) + " " + std::to_string(c.masterRefuses));
    LayerSpec spec;
    spec.master = true;
    auto layer = MakeLayer(spec);
    // The layer and all its bands agree first, so the one refusal set below decides the result
    // alone.
    layer->SleepSetup.keepSleepState = true;
    for (auto& band : layer->BandPlugins) band->SleepSetup.keepSleepState = true;
    // Band 4 lies beyond the three bands in use and is never asked.
    if (c.refusingBand >= 0) layer->BandPlugins[c.refusingBand]->SleepSetup.keepSleepState = false;
    layer->MasterPlugin->SleepSetup.keepSleepState = !c.masterRefuses;
    layer->MasterEnabled = c.masterEnabled;
    // A later band marked kept-false shows whether it was visited after the refusing one.
    layer->BandPlugins[2]->SleepSetup.sleepStateKept = false;
    layer->ResetSleepState();
    EXPECT_EQ(layer->SleepSetup.sleepStateKept, c.expected);
    if (c.refusingBand == 1) {
      EXPECT_FALSE(layer->BandPlugins[2]->SleepSetup.sleepStateKept);
    }
  }
}

// Gains are in decibels: -6 gives 10^(-6/20) = 0.501187, and an OutputScale of 2 doubles that to
// 1.002374. The input factor is read while the scale is still 2 and stays at 10^(6/20) = 1.995262,
// so the scale touches the output only.
TEST(YAudioPluginMBTest, GainFactorsFollowTheGainsAndTheOutputScale) {
  auto layer = MakeLayer();
  layer->OutputGain.WriteLoaded(-6.0);
  EXPECT_NEAR(layer->GetOutputGainFactor(), 0.501187, 1e-6);
  layer->OutputScale = 2.0f;
  EXPECT_NEAR(layer->GetOutputGainFactor(), 1.002374, 1e-6);
  layer->InputGain.WriteLoaded(6.0);
  EXPECT_NEAR(layer->GetInputGainFactor(), 1.995262, 1e-6);
  // Switching the options off drops the gains from the factors although -6 and 6 are still stored.
  // OutputScale is not part of the option, which is why the output factor is 2 and not 1.
  layer->Options.HasInputGain = false;
  layer->Options.HasOutputGain = false;
  EXPECT_EQ(layer->GetInputGainFactor(), 1.0f);
  EXPECT_EQ(layer->GetOutputGainFactor(), 2.0f);
}

// ---- the gain report ----

// What the layer's parent hears of the finished report.
class RecordingParent : public YAudioPlugin {
 public:
  RecordingParent() { plugin_test::MakeLight(*this); }
  // Keeps the first sample of channel 0 and the last of channel 1, so a report with a missing
  // channel or a short length would show. It needs two channels and a length of at least 1.
  void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) override {
    from = reporter;
    first = channels[0][0];
    last = channels[1][length - 1];
  }
  // Null means that no report has arrived. Tests set it back to null before each round, since the
  // layer's address would otherwise linger from the round before.
  YAudioPlugin* from = nullptr;
  float first = 0.0f, last = 0.0f;
};

// A nested layer with two bands in use, stereo capture buffers of 8 samples, reporting gain.
class YAudioPluginMBGainTest : public ::testing::Test {
 protected:
  // The layer is attached to the parent rather than made by MakeLayer, and the attachment also
  // builds the parameters the tests use, such as BandMutes. No audio block has run, so the capture
  // bits and the channel count are set by hand; without the bits the layer drops its bands'
  // reports.
  void SetUp() override {
    LayerSpec spec;
    spec.defaultBandCount = 2;
    layer = std::make_unique<TestLayer>(spec);
    parent.AttachSubPlugin(*layer, false);
    layer->blockConfiguration |= YAudioPlugin::kBlockCaptureBits;
    layer->processedChannelsPerBus = 2;
    layer->PrepareCaptureBlock(kN);
    // No report or mix in these tests yields 7, so a sample that still reads 7 was never written.
    Fill(7.0f);
  }
  void Fill(float value) {
    for (int c = 0; c < 2; ++c) std::fill_n(layer->GetCaptureBuffer(c).GetData(), kN, value);
  }
  float At(int c, int s) const { return layer->GetCaptureBuffer(c).GetData()[s]; }
  // The layer tells its bands apart by the plug-in pointer passed in, not by a number. A null left
  // or right stands for a channel without a curve.
  void Report(int band, const float* left, const float* right, int length = kN) {
    const float* channels[2] = {left, right};
    layer->CaptureInputBlock(layer->BandPlugins[band].get(), channels, length);
  }

  static constexpr int kN = 8;
  // Declared before the layer, so the layer, which is destroyed first, never outlives the parent
  // it is attached to.
  RecordingParent parent;
  std::unique_ptr<TestLayer> layer;
  std::vector<float> half = std::vector<float>(kN, 0.5f);
  std::vector<float> quarter = std::vector<float>(kN, 0.25f);
};

// The curves of the bands multiply: 0.25 from band 0 times 0.5 from band 1 gives 0.125. A muted or
// bypassed band counts as a factor of 1, so only the other band's curve remains.
TEST_F(YAudioPluginMBGainTest, BandReportsCombineIntoOneCurve) {
  struct Case {
    const char* what;
    bool mute0, mute1, bypass0, bypass1;
    // If false, band 0 passes null for the left channel, which counts as 1 there: left ends at 1 *
    // 0.5 = 0.5 while right is still 0.25 * 0.5 = 0.125.
    bool leftOfBand0;  // band 0 gives a curve for the left channel
    float left, right;
  };
  // Band 0 reports 0.25 (right always, left unless told), band 1 0.5 on both.
  const Case cases[] = {
      {"both audible", false, false, false, false, true, 0.125f, 0.125f},
      {"band 0 muted", true, false, false, false, true, 0.5f, 0.5f},
      {"band 1 muted", false, true, false, false, true, 0.25f, 0.25f},
      {"band 0 bypassed", false, false, true, false, true, 0.5f, 0.5f},
      {"band 1 bypassed", false, false, false, true, true, 0.25f, 0.25f},
      {"band 0 without a left curve", false, false, false, false, false, 0.5f, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layer->BandMutes[0]->SetValue(c.mute0);
    layer->BandMutes[1]->SetValue(c.mute1);
    layer->BandBypasses[0]->SetValue(c.bypass0);
    layer->BandBypasses[1]->SetValue(c.bypass1);
    // The old curve is overwritten with 7 before each case. The expected values hold no trace of
    // it, so a new round of reports must start from 1 and not multiply into what the buffer held.
    Fill(7.0f);
    Report(0, c.leftOfBand0 ? quarter.data() : nullptr, quarter.data());
    Report(1, half.data(), half.data());
    for (int s = 0; s < kN; ++s) {
      EXPECT_FLOAT_EQ(At(0, s), c.left);
      EXPECT_FLOAT_EQ(At(1, s), c.right);
    }
  }
}

// The reports are all zeros, so one that was let through would pull the curve from 7 to 0.
TEST_F(YAudioPluginMBGainTest, ReportsThatChangeNothing) {
  std::vector<float> zero(kN, 0.0f);
  // The master, a band beyond BandCount, and any band to a layer that reports no gain.
  auto master = std::make_unique<BandPlugin>();
  // Index -1 is what an attached master carries, and it is how the layer knows that this report is
  // not from a band.
  master->SubPluginIndex = -1;
  const float* channels[2] = {zero.data(), zero.data()};
  layer->CaptureInputBlock(master.get(), channels, kN);
  // The fixture uses two bands, so index 2 is the first one beyond BandCount, although its plug-in
  // exists.
  Report(2, zero.data(), zero.data());
  // Cleared last, because with the bits off the two reports above would be ignored whatever their
  // sender.
  layer->blockConfiguration &= static_cast<uint16_t>(~YAudioPlugin::kBlockCaptureBits);
  Report(0, zero.data(), zero.data());
  EXPECT_FLOAT_EQ(At(0, 0), 7.0f);
  EXPECT_FLOAT_EQ(At(1, kN - 1), 7.0f);
}

TEST_F(YAudioPluginMBGainTest, ABufferShorterThanTheBlockStopsTheCopy) {
  std::vector<float> longer(64, 0.5f);
  // Leaves channel 1 without samples while channel 0 keeps its 8, so one report of 64 samples
  // meets both a short buffer and an empty one.
  layer->GetCaptureBuffer(1).Resize(0);
  Report(0, longer.data(), longer.data(), 64);
  // Channel 0 holds 8 samples only: the copy stops there, channel 1 has no buffer.
  EXPECT_FLOAT_EQ(At(0, 0), 7.0f);
  // Nor does the finish mix or pass on a block longer than its buffers.
  layer->AfterAnalyzerFeed(2, 64);
  EXPECT_FLOAT_EQ(At(0, 0), 7.0f);
  EXPECT_EQ(parent.from, nullptr);
}

TEST_F(YAudioPluginMBGainTest, FinishMixesWithUnityAndReachesTheParent) {
  struct Case {
    bool dry0, dry100;
    double wet;
    float expected;
  };
  // The first two cases keep wet at 0.3, which would blend to 0.85. Getting 1.0 and 0.5 instead
  // shows that DryWet0 and DryWet100 take precedence over the value.
  for (const Case& c : {Case{true, false, 0.3, 1.0f}, Case{false, true, 0.3, 0.5f}, Case{false, false, 0.5, 0.75f}}) {
    layer->DryWet0 = c.dry0;
    layer->DryWet100 = c.dry100;
    layer->DryWet.WriteLoaded(c.wet);
    parent.from = nullptr;
    // Only band 0 reports. Its report starts the curve afresh, so the result of the previous case
    // does not leak into this one.
    Report(0, half.data(), half.data());
    layer->AfterAnalyzerFeed(2, kN);
    EXPECT_FLOAT_EQ(At(0, 3), c.expected);
    EXPECT_EQ(parent.from, layer.get());
    EXPECT_FLOAT_EQ(parent.first, c.expected);
    EXPECT_FLOAT_EQ(parent.last, c.expected);
  }
}

TEST_F(YAudioPluginMBGainTest, ReportAndFinishAllocateNothingAndSkipABusyEditorLockOnAnotherThread) {
  // Covers the whole path of one block, both band reports and the finish, which runs on the audio
  // thread and must not touch the heap. DryWet is still at its default of 1, so the finish leaves
  // 0.5 * 0.5 = 0.25.
  const int64_t allocations = test_support::CountAllocations([&] {
    Report(0, half.data(), half.data());
    Report(1, half.data(), half.data());
    layer->AfterAnalyzerFeed(2, kN);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_FLOAT_EQ(At(0, 0), 0.25f);

  // Another thread holds the EditorLock: the block's finish leaves the curve as reported.
  std::atomic<bool> held{false}, release{false};
  // The holder lets go only after the finish has returned, so a finish that waited for the lock
  // would hang both threads. The watchdog is there for that case.
  YProgressWatchdog watchdog("a finish against a held editor lock", {"test thread"});
  std::thread holder([&] {
    YScopedLock hold(layer->GetEditorLock());
    // Set only once the lock is taken, so the test thread cannot run the finish before the lock is
    // really held.
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  // Fully dry, so that a finish that does mix turns 0.25 into 1. Otherwise a skipped finish and a
  // completed one would look the same.
  layer->DryWet.WriteLoaded(0.0);
  layer->ProcessAudio_Finish(kN);
  release = true;
  // Joining makes sure the lock is free again before the second finish, which then mixes the very
  // curve the first one left alone.
  holder.join();
  watchdog.Done(0);
  EXPECT_FLOAT_EQ(At(0, 0), 0.25f);
  layer->ProcessAudio_Finish(kN);
  EXPECT_FLOAT_EQ(At(0, 0), 1.0f);
}

// ---- the parameter set ----

TEST(YAudioPluginMBParametersTest, SharedAndCrossoverParametersWithTheirAttributes) {
  LayerSpec spec;
  // Needed for the TempGain row of the table below.
  spec.tempGain = true;
  auto layer = MakeLayer(spec);
  struct Row {
    const YRangeParameter* parameter;
    const char* name;
    const char* shortName;
    const char* id;
    double minimum, maximum, byDefault;
    // Compared with the Discrete flag of the parameter.
    bool atOnce;
    int32_t version;
  };
  const Row rows[] = {
      {&layer->DryWet, "Dry/Wet", "Dry/Wet", "DryWet", 0, 1, 1, false, 0},
      {&layer->InputGain, "Input gain", "Input", "InputGain", -24, 24, 0, false, 0},
      {&layer->OutputGain, "Output gain", "Output", "OutputGain", -24, 24, 0, false, 150200},
      {&layer->TempGain, "Temporary gain", "Temporary gain", "TempGain", -24, 24, 0, false, 0},
      {&layer->CrossoverLevelSlope, "Level crossover slope", "Level slope", "CrossoverLevelSlope", 0, 1, 0.5, false,
       92000},
      {&layer->CrossoverLevelValue, "Level crossover value", "Level", "CrossoverLevelValue", 0, 1, 0, false, 92000},
      {&layer->CSSlope, "Crossover tone", "Tone", "CSSlope", -12, 12, 0, true, 110000},
      {&layer->CSSmoothing, "Crossover smoothing", "Smoothing", "CSSmoothing", 0, 1, 0, true, 110000},
      {&layer->CSTransientRelease, "Crossover transient release", "Transient release", "CSTransientRelease", 0, 1,
       0.05, true, 110000},
      {&layer->CSTransientResolution, "Crossover transient resolution", "Transient resolution",
       "CSTransientResolution", 0, 0.2, 0.05, true, 110000},
      {&layer->CSSpectralResolution, "Crossover spectral resolution", "Spectral resolution", "CSSpectralResolution",
       0, 1, 0.5, true, 110000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Name(*row.parameter), row.name);
    EXPECT_EQ(ShortName(*row.parameter), row.shortName);
    EXPECT_EQ(Id(*row.parameter), row.id);
    EXPECT_DOUBLE_EQ(row.parameter->GetSetting()->GetMinimum(), row.minimum);
    EXPECT_DOUBLE_EQ(row.parameter->GetSetting()->GetMaximum(), row.maximum);
    EXPECT_DOUBLE_EQ(row.parameter->GetSetting()->GetDefault(), row.byDefault);
    // A fresh layer must already stand at its defaults, not merely know them.
    EXPECT_DOUBLE_EQ(row.parameter->GetCurrentValue(), row.byDefault);
    EXPECT_EQ(row.parameter->HasFlag(YParameterFlag::Discrete), row.atOnce);
    EXPECT_EQ(row.parameter->GetVersion(), row.version);
    // These two versions pick out the crossover rows of the table; the gain and dry/wet rows are
    // not checked for this bit.
    if (row.version == 92000 || row.version == 110000) {
      EXPECT_EQ(row.parameter->GetRangeOptions() & 0x01, 0x01);
    }
  }
  // A search with rfind from position 0 succeeds only at the very start, so this tests a prefix
  // and leaves the rest of the help text free.
  EXPECT_EQ(layer->InputGain.GetHelp().ToUTF8().rfind("<name>Input gain</name> defines", 0), 0u);
  for (const YListParameter* list : {&layer->CrossoverType, &layer->CrossoverMode}) {
    EXPECT_TRUE(list->HasFlag(YParameterFlag::Discrete));
    EXPECT_FALSE(list->HasFlag(YParameterFlag::Storable));
    EXPECT_EQ(list->GetVersion(), 110000);
  }
  EXPECT_EQ(Name(layer->CrossoverType), "Crossover type");
  EXPECT_EQ(layer->CrossoverType.GetValueText().ToUTF8(), "Analog");
  EXPECT_EQ(layer->CrossoverType.GetValueCount(), 14);
  EXPECT_EQ(Name(layer->CrossoverMode), "Crossover analog mode");
  EXPECT_EQ(layer->CrossoverMode.GetValueText().ToUTF8(), "24dB/oct");
  EXPECT_EQ(layer->CrossoverMode.GetValueCount(), 8);
}

// The same option gives different starting values: Dry begins at 1 in a layer without a parent and
// at 0 in a nested one. DryWet keeps its role but is shown as "Wet".
TEST(YAudioPluginMBParametersTest, SeparateDryNamesWetAndDryStartsByNesting) {
  LayerSpec spec;
  spec.separateDry = true;
  auto top = MakeLayer(spec);
  EXPECT_EQ(Name(top->DryWet), "Wet");
  EXPECT_EQ(Name(top->DryWet2), "Dry");
  EXPECT_EQ(Id(top->DryWet2), "DryWet2");
  EXPECT_DOUBLE_EQ(top->DryWet2.GetCurrentValue(), 1.0);

  BandPlugin parent;
  // MakeLayer would initialise the layer while it has no parent, and Dry would start at 1 as
  // above. Here the attachment comes first.
  auto inner = std::make_unique<TestLayer>(spec);
  parent.AttachSubPlugin(*inner, false);
  EXPECT_DOUBLE_EQ(inner->DryWet2.GetCurrentValue(), 0.0);
  // Shut down while the inner layer is still alive, since inner is the later local and is
  // destroyed before its parent.
  parent.Shutdown();
}

// IDs count from 0 and shown names from 1, so "Gain0" is displayed as "Band gain 1". Parameters
// exist for all six plug-ins, not just the bands in use, and six bands need five limits between
// them.
TEST(YAudioPluginMBParametersTest, BandFamiliesForSixBands) {
  for (bool fromPlugins : {false, true}) {
    SCOPED_TRACE(fromPlugins);
    LayerSpec spec;
    spec.fromPlugins = fromPlugins;
    auto layer = MakeLayer(spec);
    ASSERT_EQ(layer->BandGains.size(), 6u);
    ASSERT_EQ(layer->BandLimits.size(), 5u);
    for (int i = 0; i < 6; ++i) {
      const std::string n = std::to_string(i), shown = std::to_string(i + 1);
      EXPECT_EQ(Id(*layer->BandGains[i]), "Gain" + n);
      EXPECT_EQ(Name(*layer->BandGains[i]), "Band gain " + shown);
      EXPECT_EQ(Id(*layer->BandPans[i]), "Pan" + n);
      EXPECT_EQ(Name(*layer->BandPans[i]), "Band panorama " + shown);
      EXPECT_EQ(Id(*layer->BandMutes[i]), "Mute" + n);
      EXPECT_EQ(Name(*layer->BandMutes[i]), "Band mute " + shown);
      EXPECT_EQ(Id(*layer->BandBypasses[i]), "Bypass" + n);
      EXPECT_EQ(Name(*layer->BandBypasses[i]), "Band bypass " + shown);
      // Gains, pans and limits can be automated only when the bands are not taken from the
      // plug-ins. Mutes and bypasses cannot be automated in either mode.
      EXPECT_EQ(layer->BandGains[i]->HasFlag(YParameterFlag::Automatable), !fromPlugins);
      EXPECT_EQ(layer->BandPans[i]->HasFlag(YParameterFlag::Automatable), !fromPlugins);
      EXPECT_FALSE(layer->BandMutes[i]->HasFlag(YParameterFlag::Automatable));
      EXPECT_FALSE(layer->BandBypasses[i]->HasFlag(YParameterFlag::Automatable));
      EXPECT_TRUE(layer->BandMutes[i]->HasFlag(YParameterFlag::Discrete));
      EXPECT_FALSE(layer->BandGains[i]->HasFlag(YParameterFlag::Discrete));
      EXPECT_EQ(layer->BandPans[i]->GetFlagByte(YFlagByte::A) & 0x80, 0);
      if (i < 5) {
        EXPECT_EQ(Id(*layer->BandLimits[i]), "Limit" + n);
        EXPECT_EQ(Name(*layer->BandLimits[i]), "Band limit " + shown);
        EXPECT_EQ(layer->BandLimits[i]->HasFlag(YParameterFlag::Automatable), !fromPlugins);
        EXPECT_TRUE(layer->BandLimits[i]->HasFlag(YParameterFlag::FineSteps));
      }
    }
  }
}

// Limits are held as log10 of the frequency in hertz, so 200 Hz is stored as about 2.301.
// Comparisons with the table therefore go through pow or log10.
TEST(YAudioPluginMBParametersTest, BandCountAndDefaultLimits) {
  auto layer = MakeLayer();
  EXPECT_EQ(layer->BandCount, 3);
  EXPECT_DOUBLE_EQ(layer->BandLimits[0]->GetCurrentValue(), std::log10(200.0));
  EXPECT_DOUBLE_EQ(layer->BandLimits[1]->GetCurrentValue(), std::log10(2000.0));
  EXPECT_DOUBLE_EQ(layer->BandGains[2]->GetCurrentValue(), 0.0);
  EXPECT_DOUBLE_EQ(layer->BandPans[2]->GetCurrentValue(), 0.0);

  // The row for a band count is at count - 2 and holds count - 1 limits: four bands use rows[2],
  // which is 200, 1000 and 5000 Hz.
  const std::vector<std::vector<double>> rows{
      {1000}, {200, 2000}, {200, 1000, 5000}, {100, 500, 2000, 8000}, {100, 300, 1000, 3000, 8000}};
  for (int count = 2; count <= 6; ++count) {
    SCOPED_TRACE(count);
    // Gain and mute are moved away from their defaults first, to show that SetBandCount resets the
    // bands as well as placing the limits.
    layer->BandGains[0]->WriteLoaded(5.0);
    layer->BandMutes[0]->SetValue(true);
    layer->SetBandCount(count);
    EXPECT_EQ(layer->BandCount, count);
    EXPECT_DOUBLE_EQ(layer->BandGains[0]->GetCurrentValue(), 0.0);
    EXPECT_FALSE(layer->BandMutes[0]->GetValue());
    for (int i = 0; i < count - 1; ++i) {
      EXPECT_NEAR(std::pow(10.0, layer->BandLimits[i]->GetCurrentValue()), rows[count - 2][i], 1e-9);
      // The setting behind the limit must follow too, not only the current value.
      EXPECT_DOUBLE_EQ(layer->BandLimits[i]->GetSetting()->GetValue(), std::log10(rows[count - 2][i]));
    }
  }
  // Beyond the plug-ins or the table, and below one band: clamped.
  layer->SetBandCount(9);
  EXPECT_EQ(layer->BandCount, 6);
  layer->SetBandCount(0);
  EXPECT_EQ(layer->BandCount, 1);
  // A default count is clamped like a later call: nine bands asked for, six plug-ins present, so
  // six in use.
  LayerSpec nine;
  nine.defaultBandCount = 9;
  EXPECT_EQ(MakeLayer(nine)->BandCount, 6);
}

// The number of plug-ins sets the band count here, so four bands are in use despite a default of
// 3. Neighbouring limits differ by a factor of 10^0.75, about 5.623: 20 Hz leads to 112.47,
// 632.46, 3556.56 and finally 20000 Hz, the upper end.
TEST(YAudioPluginMBParametersTest, BandsFromPluginsSpreadTheLimitsByEqualRatios) {
  LayerSpec spec;
  spec.fromPlugins = true;
  spec.bands = 4;
  auto layer = MakeLayer(spec);
  EXPECT_EQ(layer->BandCount, 4);
  const double expected[] = {112.47, 632.46, 3556.56};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::pow(10.0, layer->BandLimits[i]->GetCurrentValue()), expected[i], 0.01);

  // One band has no neighbour, so there is no limit to create and the list stays empty.
  spec.bands = 1;
  auto single = MakeLayer(spec);
  EXPECT_EQ(single->BandCount, 1);
  EXPECT_TRUE(single->BandLimits.empty());
}

TEST(YAudioPluginMBParametersTest, ALayerWithoutBandPluginsThrows) {
  LayerSpec spec;
  spec.bands = 0;
  // Built without MakeLayer, so that the exception comes from the CreateParameters call inside the
  // try block.
  TestLayer layer(spec);
  try {
    layer.CreateParameters();
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "The multiband layer has no band plug-in.");
  }
}

TEST(YAudioPluginMBParametersTest, CallbacksMarkTheCrossoverDirtyAndArmTheLatencyCheck) {
  auto layer = MakeLayer();
  layer->SetSampleRate(48000.0);
  // Clears any earlier mark, moves the parameter to the far side of its range so that the value
  // really changes, and returns whether the callback marked the crossover dirty.
  // TakeCrossoverDirty reads and clears the mark in one call.
  const auto changes = [&](YRangeParameter& parameter) {
    layer->TakeCrossoverDirty();
    parameter.SetCurrentNormalized(parameter.GetCurrentNormalized() > 0.5 ? 0.1 : 0.9);
    return layer->TakeCrossoverDirty();
  };
  // The slope matters to the dirty mark only for some types: under the level type an edit leaves
  // the crossover clean, under type 0 it marks it.
  layer->RebuildCrossover(YAudioPluginMB::kCrossoverLevel, false);
  EXPECT_FALSE(changes(layer->CrossoverLevelSlope));
  layer->RebuildCrossover(0, false);
  EXPECT_TRUE(changes(layer->CrossoverLevelSlope));
  EXPECT_FALSE(changes(layer->CrossoverLevelValue));
  for (YRangeParameter* p : {static_cast<YRangeParameter*>(&layer->CSSlope), static_cast<YRangeParameter*>(&layer->CSSmoothing),
                             static_cast<YRangeParameter*>(&layer->CSTransientRelease),
                             static_cast<YRangeParameter*>(&layer->CSTransientResolution)}) {
    EXPECT_TRUE(changes(*p)) << Name(*p);
  }
  for (auto& limit : layer->BandLimits) EXPECT_TRUE(changes(*limit));
  EXPECT_TRUE(changes(layer->CSSpectralResolution));
  // With the rate at 48000 the countdown is armed to 12000, a quarter of the rate.
  EXPECT_EQ(layer->GetLatencyCheckCountdown(), 12000);

  // An edit of the type rebuilds at once: the limits read as levels for "Level".
  layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverLevel);
  // Marked on purpose, so that finding the mark gone afterwards proves that the edit rebuilt the
  // crossover and did not just leave it for later.
  layer->MarkCrossoverDirty();
  layer->OnCrossoverKindEdited(YParameterEventArgs{nullptr, &layer->CrossoverType, 0});
  EXPECT_EQ(layer->ActiveCrossoverType, YAudioPluginMB::kCrossoverLevel);
  EXPECT_FALSE(layer->IsCrossoverDirty());
  EXPECT_EQ(layer->BandLimits[0]->GetDisplaySetting(), &layer->LimitSettingA);
  // Index 13 is the last of the 14 crossover types. Leaving the level type must also switch the
  // limits' display back to LimitSettingB.
  layer->CrossoverType.GetSetting()->SetIndex(13);
  layer->ReInitializeCrossover(false);
  EXPECT_EQ(layer->ActiveCrossoverType, YAudioPluginMB::kCrossoverSerial);
  EXPECT_EQ(layer->BandLimits[0]->GetDisplaySetting(), &layer->LimitSettingB);
}

TEST(YAudioPluginMBParametersTest, CallbacksFromAnotherThreadReachTheAudioThreadsExchange) {
  auto layer = MakeLayer();
  layer->SetSampleRate(48000.0);
  YProgressWatchdog watchdog("callbacks against the audio thread's exchange", {"editor thread", "audio thread"});
  std::thread editor([&] {
    for (int i = 0; i < 200; ++i) {
      // The values run from 0.0 to 0.9 and start over, so each edit differs from the one before
      // and none is a no-op.
      layer->CSSpectralResolution.SetCurrentNormalized((i % 10) / 10.0);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  int seen = 0;
  // Waits for both effects of a callback, the dirty mark and the armed countdown. All 200 edits
  // may be over before the first pass; the mark stays set until it is taken, so the loop still
  // sees one. Several edits can merge into one mark, so seen counts exchanges and not edits.
  while (seen == 0 || layer->GetLatencyCheckCountdown() != 12000) {
    if (layer->TakeCrossoverDirty()) {
      ++seen;
      watchdog.Advance(1);
    }
    std::this_thread::yield();
  }
  // The editor thread uses the layer and the watchdog by reference, so it must end before either
  // goes out of scope.
  editor.join();
  watchdog.Done(1);
  EXPECT_GT(seen, 0);
}

// Runs once with plain one-bus bands and once with two-bus bands that capture their input. The
// layer takes over both traits from its bands.
TEST(YAudioPluginMBParametersTest, AttachNestsTheBandsAndSetsBusesAndTheAnalyzer) {
  for (int buses : {1, 2}) {
    SCOPED_TRACE(buses);
    LayerSpec spec;
    spec.master = true;
    spec.bandInputBuses = buses;
    spec.bandPassThrough = buses == 2;
    auto layer = MakeLayer(spec);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(layer->BandPlugins[i]->GetParent(), layer.get());
      EXPECT_EQ(layer->BandPlugins[i]->SubPluginIndex, i);
    }
    EXPECT_EQ(layer->MasterPlugin->GetParent(), layer.get());
    // Shares SubPluginIndex with the bands, and -1 keeps the master from being taken for band 0.
    EXPECT_EQ(layer->MasterPlugin->SubPluginIndex, -1);
    EXPECT_EQ(layer->GetInputBusCount(), std::max(1, buses));
    EXPECT_EQ(layer->Features.captureInput, buses == 2);
    const YSpectrumAnalyzerSettings& analyzer = layer->Analyzer.settings;
    EXPECT_EQ(analyzer.sourceFlags & 0x4u, 0x4u);
    // Of the source flags checked here, only this bit changes between the two passes, together
    // with the analyzer's source.
    EXPECT_EQ((analyzer.sourceFlags & 0x2u) != 0, buses == 2);
    EXPECT_EQ(analyzer.sourceFlags & 0x20u, 0x20u);
    EXPECT_EQ(analyzer.sourceFlags & 0x10u, 0u);
    EXPECT_EQ(analyzer.source, buses == 2 ? 3 : 2);
    EXPECT_FLOAT_EQ(analyzer.alpha, 0.3f);
    EXPECT_FLOAT_EQ(analyzer.defaultAlpha, 0.3f);
  }
}

}  // namespace
