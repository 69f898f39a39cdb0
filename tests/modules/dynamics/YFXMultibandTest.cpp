// The two multiband forms: identity and name fields, the six nested band modules, the layer options
// and core settings, the form's own MultiParameters, and a band creation that fails part-way.
#include "modules/dynamics/YFXMultiband.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>
#include <string>

#include "modules/YModuleTestSupport.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "modules/utility/YFXRatioBlend.h"
#include "plugin/modular/YModuleCatalogueIds.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

std::string FormText(const YAudioPlugin& plugin, YPluginComponentHost::YPluginText which) {
  return plugin.GetPluginText(which).ToUTF8();
}

// Only the creation id is replaced in the shared test info, so a difference between two forms made
// by the same factory comes from the id alone.
YPluginCreateInfo MultibandInfo(const char* id) {
  YPluginCreateInfo info = module_test::Info();
  info.creationId = YString(id);
  return info;
}

using FormTexts = YPluginComponentHost::YPluginText;

// Walks the list a host would see. Entries that are not a YParameter give a null cast and are
// skipped, and the id comparison is exact, including its case.
bool HasMultibandRow(const YAudioPlugin& plugin, const char* id) {
  for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i) {
    const auto* parameter = dynamic_cast<const YParameter*>(plugin.GetHostParameter(i));
    if (parameter != nullptr && YString::FromTinyString(parameter->GetID()).ToUTF8() == id) return true;
  }
  return false;
}

// Writes the set position and the current position together, so a following
// UpdateModulatorBlockSize sees the value whichever of the two it reads. The ASSERT leaves this
// helper only: the calling test goes on with the failure recorded.
void SetMultibandValue(YRangeParameter& parameter, double value) {
  parameter.SetNormalized(parameter.GetSetting()->PositionOf(value));
  ASSERT_TRUE(parameter.SetCurrentNormalized(parameter.GetSetting()->PositionOf(value)));
}

// The reference cast throws std::bad_cast if the band is of another type, so use it on compressor
// forms only. The band index is not checked and must be below the number of band plugins.
YFXCompressorGate& MultibandGate(YFXMultiband& form, int32_t band) {
  return dynamic_cast<YFXCompressorGate&>(*form.BandPlugins[static_cast<size_t>(band)]);
}

}  // namespace

// Runs the same checks on both factories, before Initialize for the identity fields and after it
// for the parent links and the MultiParameter count.
TEST(YFXMultibandTest, BothFormsHoldSixNestedBandsOfTheForm) {
  for (bool compressor : {true, false}) {
    SCOPED_TRACE(compressor);
    YPluginCreateInfo info = MultibandInfo(compressor ? "CompGateMB" : "SatMB");
    std::unique_ptr<YFXMultiband> form =
        compressor ? YFXMultiband::CreateCompressorGate(info) : YFXMultiband::CreateSaturator(info);
    ASSERT_EQ(form->GetBandPluginCount(), 6);
    // The layer and its bands differ here: the bands are catalogue modules, the layer around them
    // is not.
    EXPECT_FALSE(form->IsCatalogueModule);
    for (auto& band : form->BandPlugins) {
      EXPECT_EQ(band->GetParentPlugin(), form.get());
      // Bands carry the creation id of the whole form, not that of a single-band module.
      EXPECT_EQ(band->GetCreateInfo().creationId.ToUTF8(), form->GetCreateInfo().creationId.ToUTF8());
      EXPECT_TRUE(band->IsCatalogueModule);
      EXPECT_TRUE(band->IsNestedComponent);
      EXPECT_EQ(band->GetInputBusCount(), compressor ? 2 : 1);
    }
    EXPECT_EQ(form->BandPlugins[0]->GetInputName(0).ToUTF8(), "In");
    if (compressor) {
      EXPECT_EQ(form->BandPlugins[0]->GetInputName(1).ToUTF8(), "Sidechain");
    }
    // Masking and comparing with the full mask asks for all capture bits at once; a plain non-zero
    // test would pass with one of them.
    EXPECT_EQ(form->blockConfiguration & YAudioPlugin::kBlockCaptureBits, YAudioPlugin::kBlockCaptureBits);
    EXPECT_EQ(form->GetModulatorCount(), 4);
    // The override is already set by the factory, while the count it leads to is read after
    // Initialize.
    EXPECT_EQ(form->multiParameterCountOverride, 64);
    form->Initialize();
    EXPECT_EQ(form->GetMultiParameterCount(), 64);
    // GetParentPlugin was valid straight after creation; GetParent is checked once Initialize has
    // run.
    for (auto& band : form->BandPlugins) EXPECT_EQ(band->GetParent(), form.get());
  }
}

// The title depends on the creation id, the folder and the other names do not. The id is matched
// as a whole and without regard to case: "compgatembLARGE" gives the title "CompGateMBLarge",
// while "CompGateMBLarge2" is no match and falls back to "CompGateMB".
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
  // The temporary gain and the latency compensation belong to the compressor form; the saturator
  // form has neither.
  EXPECT_FALSE(saturator->Options.HasTempGain);
  EXPECT_FALSE(saturator->Options.CompensateBandLatency);
}

namespace {

int gMultibandBandsAlive = 0;
int gMultibandBandsMade = 0;
// Zero-based number of the construction that throws. With -1 no construction does, since the made
// count starts at 0.
int gMultibandFailAt = -1;

class CountedBand : public YAudioPlugin {
 public:
  explicit CountedBand(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    // The old count is compared, then raised: with 3 to fail at, the fourth band throws, leaving 4
    // made and 3 alive. The throw must come before the alive count rises, because the destructor
    // of an object whose constructor threw does not run and could not lower it again.
    if (gMultibandBandsMade++ == gMultibandFailAt) throw std::runtime_error("band failed");
    ++gMultibandBandsAlive;
  }
  ~CountedBand() override { --gMultibandBandsAlive; }
};

}  // namespace

TEST(YFXMultibandTest, ABandThatFailsFreesTheBandsBeforeIt) {
  // The counters are globals and keep their values between runs of the test, so they are set
  // before the first band is made.
  gMultibandBandsAlive = 0;
  gMultibandBandsMade = 0;
  gMultibandFailAt = 3;
  {
    // The inner scope ends the layer's life before the alive count is read.
    YAudioPluginMB layer;
    EXPECT_THROW(YFXMultiband::CreateBands<CountedBand>(layer, 6, false), std::runtime_error);
    // Bands 0, 1 and 2 were handed to the layer before the fourth threw, and it still owns them.
    // Destroying the layer is what frees them.
    EXPECT_EQ(layer.GetBandPluginCount(), 3);
  }
  EXPECT_EQ(gMultibandBandsAlive, 0);
  // Puts back the value that lets later CountedBand constructions succeed.
  gMultibandFailAt = -1;
}

// Under the multiband id the bands have no side-chain rows and mark processor 2; under the
// large-layout alias they have the rows, and a band listening to its secondary input makes the
// layer need its side chain.
TEST(YFXMultibandTest, CompressorGateBandsFollowTheCreationId) {
  for (const char* id : {YModuleCatalogueIds::kCompressorGateMultiband, YModuleCatalogueIds::kCompressorGateMultibandLarge}) {
    SCOPED_TRACE(id);
    // Compares the text; comparing the two const char pointers would compare addresses.
    const bool large = std::string(id) == YModuleCatalogueIds::kCompressorGateMultibandLarge;
    std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(MultibandInfo(id));
    form->Initialize();
    EXPECT_TRUE(form->Options.HasDryWet);
    EXPECT_FALSE(form->Options.HasSeparateDry);
    EXPECT_TRUE(form->Options.HasInputGain);
    EXPECT_TRUE(form->Options.HasOutputGain);
    EXPECT_TRUE(form->Options.HasTempGain);
    EXPECT_TRUE(form->ReportsGainReduction);
    EXPECT_EQ(form->GetInputBusCount(), 2);
    // The plain count before the parameter creation takes the override.
    EXPECT_EQ(YFXMultiband::CreateCompressorGate(MultibandInfo(id))->multiParameterCount, 32);
    EXPECT_FALSE(form->IsCatalogueModule);
    for (int32_t b = 0; b < 6; ++b) {
      YFXCompressorGate& gate = MultibandGate(*form, b);
      EXPECT_TRUE(gate.processors[0].panel.GetValue());
      EXPECT_DOUBLE_EQ(gate.processors[0].ratio.GetCurrentValue(), 1.0);
      EXPECT_EQ(HasMultibandRow(gate, "usesecondarychannel"), large);
      // Index 1 is the second processor. Its attribute and the side-chain row are opposites: a
      // band has one or the other, depending on the id.
      EXPECT_EQ((gate.processors[1].panel.GetFlagByte(YFlagByte::F) & YFXCompressorGate::kSecondaryProcessorAttribute) != 0,
                !large);
    }
    // With three bands in use, index 2 is the last one that counts and index 4 lies outside.
    form->SetBandCount(3);
    // SideChainInUse is worked out in this call, so it is repeated after each change before the
    // flag is read.
    form->UpdateModulatorBlockSize();
    EXPECT_FALSE(form->SideChainInUse);
    // The switch is set under both ids, yet it takes effect only under the large one, whose bands
    // have the row.
    MultibandGate(*form, 2).useSideChainInput.SetValue(true);
    form->UpdateModulatorBlockSize();
    EXPECT_EQ(form->SideChainInUse, large);
    // A band beyond the band count does not count.
    MultibandGate(*form, 2).useSideChainInput.SetValue(false);
    MultibandGate(*form, 4).useSideChainInput.SetValue(true);
    form->UpdateModulatorBlockSize();
    EXPECT_FALSE(form->SideChainInUse);
  }
}

// The factor is 1 divided by the mean ratio of the bands whose first processor is on. Ratios 2, 4
// and 6 have the mean 4 and give 0.25. It stays 1 for a negative gain, with no processor on, and
// where the mean is below 1: two bands at 0.5 would give 2. Ratios enter with their sign, so -1
// and 5 have the mean 2 and give 0.5.
TEST(YFXMultibandTest, TemporaryGainIsTakenBackByTheMeanProcessorOneRatio) {
  struct Case {
    const char* name;
    double tempGain;
    double ratios[6];  // < -1: processor 1 off
    double factor;
  };
  // Any value below -1 would do as the mark for "off"; -1 itself is a ratio that the "raw values"
  // case uses.
  constexpr double kOff = -2.0;
  const Case cases[] = {
      {"unity bands", 6.0, {1, 1, 1, 1, 1, 1}, 1.0},
      {"2, 4 and 6", 10.0, {2, 4, 6, kOff, kOff, kOff}, 0.25},
      {"a cut", -3.0, {20, 20, 20, 20, 20, 20}, 1.0},
      {"all off", 6.0, {kOff, kOff, kOff, kOff, kOff, kOff}, 1.0},
      {"expansion", 6.0, {0.5, 0.5, kOff, kOff, kOff, kOff}, 1.0},
      {"raw values", 6.0, {-1, 5, kOff, kOff, kOff, kOff}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(MultibandInfo("CompGateMB"));
    form->Initialize();
    EXPECT_EQ(form->TempGainCompensation, 1.0);
    SetMultibandValue(form->TempGain, c.tempGain);
    for (int32_t b = 0; b < 6; ++b) {
      YFXCompressorGate& gate = MultibandGate(*form, b);
      // The panel is the processor's on switch. The ratio of a band that is off keeps its initial
      // value, which must not enter the mean.
      gate.processors[0].panel.SetValue(c.ratios[b] >= -1.0);
      if (c.ratios[b] >= -1.0) SetMultibandValue(gate.processors[0].ratio, c.ratios[b]);
    }
    form->UpdateModulatorBlockSize();
    EXPECT_NEAR(form->TempGainCompensation, c.factor, 1e-12);
    if (c.factor == 0.25) {
      // The factor scales decibels: of 10 dB of temporary gain, 0.25 leaves 2.5 dB.
      EXPECT_NEAR(form->TempGainCompensation * c.tempGain, 2.5, 1e-12);
    }
  }
  // The saturator form keeps the layer's factor.
  std::unique_ptr<YFXMultiband> saturator = YFXMultiband::CreateSaturator(MultibandInfo("SatMB"));
  saturator->Initialize();
  saturator->UpdateModulatorBlockSize();
  EXPECT_EQ(saturator->TempGainCompensation, 1.0);
}

TEST(YFXMultibandTest, SaturatorBandsSeeTheirMultibandOwner) {
  std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateSaturator(MultibandInfo(YModuleCatalogueIds::kSaturatorMultiband));
  form->Initialize();
  EXPECT_EQ(form->GetCategory().ToUTF8(), "Distortion");
  EXPECT_EQ(FormText(*form, FormTexts::FolderName), "SatMB");
  // The layer's capture flag must agree with its bands'; the first band stands for the six.
  EXPECT_EQ(form->Features.captureInput, form->BandPlugins.front()->Features.captureInput);
  EXPECT_TRUE(form->ReportsGainReduction);
  for (auto& plugin : form->BandPlugins) {
    // The pointer form of the cast gives null for a wrong type, which the ASSERT reports before
    // the fields are read.
    auto* band = dynamic_cast<YFXSaturatorLimiter*>(plugin.get());
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->IsCatalogueModule);
    EXPECT_TRUE(band->IsNestedComponent);
    EXPECT_EQ(band->GetParentPlugin(), form.get());
    EXPECT_TRUE(band->HasCompander);
    EXPECT_TRUE(band->HasClipping);
    EXPECT_FALSE(band->HasTransferDisplay);
    // Inside this form the id "Gain" names the harmonics gain, so the input gain has to go by
    // "GainIn". Swapping the two would load stored values into the wrong parameter.
    EXPECT_EQ(YString::FromTinyString(band->inputGain.GetID()).ToUTF8(), "GainIn");
    EXPECT_EQ(YString::FromTinyString(band->harmonicsGain.GetID()).ToUTF8(), "Gain");
    EXPECT_EQ(band->inputGain.GetVersion(), 90000);
    EXPECT_EQ(band->clipping.GetVersion(), 712);
  }
}

TEST(YFXMultibandTest, RatioBlendFormHoldsSixNestedSingleBlends) {
  std::unique_ptr<YFXMultiband> form = CreateRatioBlendMultiband(MultibandInfo(YModuleCatalogueIds::kRatioBlendMultiband));
  EXPECT_FALSE(form->IsCatalogueModule);
  EXPECT_EQ(form->GetForm(), YFXMultiband::Form::RatioBlend);
  EXPECT_EQ(form->GetCategory().ToUTF8(), "Tools");
  EXPECT_EQ(FormText(*form, FormTexts::FolderName), "RatioBlendMB");
  EXPECT_EQ(form->GetModulatorCount(), 4);
  ASSERT_EQ(form->GetBandPluginCount(), 6);
  EXPECT_EQ(form->Features.captureInput, form->BandPlugins.front()->Features.captureInput);
  // The plain count before Initialize is 32; the 64 below shows up once the parameters exist.
  EXPECT_EQ(form->multiParameterCount, 32);
  form->Initialize();
  EXPECT_EQ(form->GetMultiParameterCount(), 64);
  EXPECT_EQ(form->GetInputBusCount(), 2);
  for (auto& plugin : form->BandPlugins) {
    auto* band = dynamic_cast<YFXRatioBlend*>(plugin.get());
    ASSERT_NE(band, nullptr);
    // The cast above would also accept a type derived from YFXRatioBlend, so the multiband type is
    // ruled out separately.
    EXPECT_EQ(dynamic_cast<YFXRatioBlendMulti*>(plugin.get()), nullptr);
    EXPECT_TRUE(band->IsCatalogueModule);
    EXPECT_TRUE(band->nested);
    EXPECT_EQ(band->GetParentPlugin(), form.get());
    // The casts to the common base give the initializer list one element type.
    for (const YParameter* p : {static_cast<const YParameter*>(&band->ratio), static_cast<const YParameter*>(&band->gain),
                                static_cast<const YParameter*>(&band->volume),
                                static_cast<const YParameter*>(&band->panorama)}) {
      EXPECT_NE(p->GetModulation(), nullptr);
    }
    // The four continuous values can be modulated, the mode cannot.
    EXPECT_EQ(band->mode.GetModulation(), nullptr);
  }
}

// The reversal factor reads the bands' ratios, which a host thread moves while blocks run.
TEST(YFXMultibandTest, ThreadsMoveBandRatiosAgainstBlocks) {
  std::unique_ptr<YFXMultiband> form = YFXMultiband::CreateCompressorGate(MultibandInfo("CompGateMB"));
  form->hostSampleRate = 48000.0;
  form->hostChannels = 2;
  form->channelCount = 2;
  form->blockSizes[0] = 256;
  form->Initialize();
  form->PluginSwitches.SleepOnSilence = false;
  // The gain must be positive: for a cut the factor stays 1 and would not depend on the ratios
  // being moved.
  SetMultibandValue(form->TempGain, 6.0);
  ASSERT_TRUE(form->Setup());
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  // Lane 0 belongs to the audio thread and lane 1 to this one; each thread advances its own.
  YProgressWatchdog watchdog("band ratios against blocks", {"audio thread", "host thread"});
  std::thread audio([&] {
    YAudioPluginBase::AudioThreadScope scope;
    std::vector<float> left(256, 0.25f), right(256, -0.25f), outLeft(256), outRight(256);
    // Two input buses of two channels: the main pair, then the side-chain pair fed with the same
    // signal.
    float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    while (!done.load()) {
      form->ProcessDispatch(inputs, outputs, 256, YPlaybackInfo{});
      // Counted after the block has finished, so the waits in the host thread are for completed
      // blocks.
      blocks.fetch_add(1);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  while (blocks.load() < 2) std::this_thread::yield();
  for (int32_t round = 0; round < 50; ++round) {
    watchdog.Advance(1);
    for (int32_t b = 0; b < 6; ++b) {
      YRatioParameter& ratio = MultibandGate(*form, b).processors[0].ratio;
      // The ratios run from 1 to 8 and neighbouring bands differ, so the mean the audio thread
      // reads keeps changing.
      const double position = ratio.GetSetting()->PositionOf(1.0 + (round + b) % 8);
      ratio.SetNormalized(position);
      ratio.SetCurrentNormalized(position);
    }
  }
  // One block may already be running when the count is read. The second one to finish after it
  // must have started after the last ratio was written.
  const int32_t seen = blocks.load();
  while (blocks.load() < seen + 2) std::this_thread::yield();
  done.store(true);
  // The direct UpdateModulatorBlockSize call below needs the audio thread to be gone, or both
  // would update the layer at once.
  audio.join();
  watchdog.Done(1);
  form->UpdateModulatorBlockSize();
  // Last round: ratios 1 + (49 + b) % 8 = 2, 3, 4, 5, 6, 7: mean 4.5.
  EXPECT_NEAR(form->TempGainCompensation, 1.0 / 4.5, 1e-12);
}

// After one warm-up block no form allocates, whatever its bands do ("Analog" 24 dB/oct, six bands,
// the core's road).
TEST(YFXMultibandTest, BlocksAfterTheFirstAllocateNothingInAnyForm) {
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    std::unique_ptr<YFXMultiband> layer =
        form == 0 ? YFXMultiband::CreateCompressorGate(MultibandInfo("CompGateMB"))
                  : (form == 1 ? YFXMultiband::CreateSaturator(MultibandInfo("SatMB"))
                               : CreateRatioBlendMultiband(MultibandInfo("RatioBlendMB")));
    layer->hostSampleRate = 48000.0;
    layer->hostChannels = 2;
    layer->channelCount = 2;
    layer->blockSizes[0] = 512;
    layer->Initialize();
    layer->PluginSwitches.SleepOnSilence = false;
    // Six bands is the form's full number, so no band's code is left out of the count.
    layer->SetBandCount(6);
    layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverAnalog);
    layer->CrossoverMode.GetSetting()->SetIndex(3);
    ASSERT_TRUE(layer->Setup());
    std::vector<float> left(512), right(512), outLeft(512), outRight(512);
    for (int i = 0; i < 512; ++i) left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 0.8f * std::sin(0.01f * i);
    float* inputs[4] = {left.data(), right.data(), right.data(), left.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    // Stays in force for the warm-up block and for the counted ones.
    YAudioPluginBase::AudioThreadScope audio;
    // The warm-up block lies outside the count; allocations made in it are allowed.
    layer->ProcessDispatch(inputs, outputs, 512, YPlaybackInfo{});
    // One total over four blocks, so an allocation in any of them fails the form.
    const int64_t allocations = test_support::CountAllocations([&] {
      for (int block = 0; block < 4; ++block) layer->ProcessDispatch(inputs, outputs, 512, YPlaybackInfo{});
    });
    EXPECT_EQ(allocations, 0);
  }
}
