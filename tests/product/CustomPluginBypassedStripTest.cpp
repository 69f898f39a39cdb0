// The product with every slot of its chain bypassed, as shipped (settled bypass passes run without
// their modules, and runs of them pass their input on once) against the same product whose
// networks pass every block through their modules: block by block, at block lengths on both sides
// of the length where the passes keep groups of same-sample buffers, the output bits, every slot
// meter and every MultiParameter value agree, across a slot released from its bypass in the middle
// of the run and bypassed again (its crossfade splits the run).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "model/base/YAudioPluginBase.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "product/CustomPlugin.h"
#include "product/sound/CorvaneSoundSupport.h"

namespace {

// Every network, nested ones included, runs its settled passes or not.
void SetSettledPasses(YAudioPluginWithFX& host, bool on) {
  if (auto* modular = dynamic_cast<YAudioPluginModular*>(&host)) modular->RunsSettledPasses = on;
  for (int32_t i = 0; i < host.GetSlotCount(); ++i) {
    YAudioPluginWithFX::FXSlot* slot = host.GetSlot(i);
    if (auto* nested = slot != nullptr ? dynamic_cast<YAudioPluginWithFX*>(slot->Module.get()) : nullptr) {
      SetSettledPasses(*nested, on);
    }
  }
}

// The slot meters (level pairs, gain reduction, level detector), depth first, then the
// MultiParameters' values.
void CollectMeters(const YAudioPluginWithFX& host, std::vector<double>& into) {
  for (int32_t i = 0; i < host.GetSlotCount(); ++i) {
    const YAudioPluginWithFX::FXSlot* slot = host.GetSlot(i);
    if (slot == nullptr) continue;
    into.push_back(slot->MeterIn.GetSetting()->GetValue());
    into.push_back(slot->MeterOut.GetSetting()->GetValue());
    into.push_back(slot->MeterGainReduction.GetSetting()->GetValue());
    into.push_back(slot->MeterLevelDetector.GetSetting()->GetValue());
    if (const auto* nested = dynamic_cast<const YAudioPluginWithFX*>(slot->Module.get())) CollectMeters(*nested, into);
  }
}

int32_t ChainedSteps(const CustomPlugin& plugin) { return dynamic_cast<const YAudioPluginModular&>(plugin).GetChainedSteps(); }

// everySlot false: the strip at its defaults, whose deselected style lanes are bypassed between
// working steps.
struct BypassedStrip {
  explicit BypassedStrip(bool settled, bool everySlot = true) {
    plugin = std::make_unique<CustomPlugin>(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
    plugin->Initialize();
    plugin->hostSampleRate = kSoundRate;
    for (int32_t i = 0; everySlot && i < plugin->GetSlotCount(); ++i) {
      plugin->GetSlot(i)->Module->GetBypassParameter().SetValue(true);
    }
    SetSettledPasses(*plugin, settled);
  }
  std::vector<double> Meters() const {
    std::vector<double> values;
    CollectMeters(*plugin, values);
    for (int32_t m = 0; m < plugin->GetMultiParameterCount(); ++m) {
      values.push_back(plugin->GetMultiParameter(m)->GetValueParameter().GetCurrentNormalized());
    }
    return values;
  }
  std::unique_ptr<CustomPlugin> plugin;
  std::vector<std::vector<float>> out = std::vector<std::vector<float>>(2);
};

// The same block of a 997 Hz tone into both strips (every fourth block far beyond the passes'
// output limit), then their output bits, slot meters and MultiParameter values compared.
struct StripPair {
  explicit StripPair(bool everySlot) : plain(false, everySlot), settled(true, everySlot) {}
  void RunBlock(int32_t frames) {
    left.resize(static_cast<size_t>(frames));
    right.resize(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(position + i) / kSoundRate;
      const float x = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 997.0 * t));
      left[static_cast<size_t>(i)] = index % 4 == 3 ? 3.0e5f * x : x;
      right[static_cast<size_t>(i)] = -0.5f * x;
    }
    position += frames;
    ++index;
    for (BypassedStrip* strip : {&plain, &settled}) {
      float* inputs[2] = {left.data(), right.data()};
      for (std::vector<float>& channel : strip->out) channel.assign(static_cast<size_t>(frames), 9.0f);
      float* outputs[2] = {strip->out[0].data(), strip->out[1].data()};
      strip->plugin->ProcessDispatch(inputs, outputs, frames, YPlaybackInfo{});
    }
    for (size_t ch = 0; ch < 2; ++ch) {
      ASSERT_EQ(std::memcmp(plain.out[ch].data(), settled.out[ch].data(), static_cast<size_t>(frames) * sizeof(float)), 0)
          << "channel " << ch;
    }
    ASSERT_EQ(plain.Meters(), settled.Meters());
  }
  BypassedStrip plain, settled;
  std::vector<float> left, right;
  int64_t position = 0;
  int32_t index = 0;
};

TEST(CustomPluginBypassedStripTest, EveryBlockAndMeterIsTheOneTheModulesGive) {
  RegisterCatalogueModules();
  for (const int32_t frames : {1, 64, 255, 512}) {
    SCOPED_TRACE(frames);
    StripPair pair(true);
    BypassedStrip& plain = pair.plain;
    BypassedStrip& settled = pair.settled;
    ASSERT_TRUE(plain.plugin->Setup());
    ASSERT_TRUE(settled.plugin->Setup());
    YAudioPluginBase::AudioThreadScope audio;
    // Enough blocks for a bypass's crossfade to end, and a few more.
    const int32_t fade = 9600 / frames + 8;
    struct Case {
      const char* change;
      int32_t slot;  // -1: none
      bool bypassed;
      int32_t chained;  // steps of the root network passed on its chain's road in the last block
    };
    const std::vector<Case> cases{
        {"every slot bypassed", -1, true, 14},
        {"the second equalizer released", 3, false, 12},
        {"the second equalizer bypassed again", 3, true, 14},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.change);
      if (c.slot >= 0) {
        for (BypassedStrip* strip : {&plain, &settled}) strip->plugin->GetSlot(c.slot)->Module->GetBypassParameter().SetValue(c.bypassed);
      }
      for (int32_t b = 0; b < fade; ++b) {
        SCOPED_TRACE(pair.index);
        ASSERT_NO_FATAL_FAILURE(pair.RunBlock(frames));
      }
      // The bypassed slots from the first equalizer to the compressor's mix form the strip's run:
      // the compressor's three lanes fan out from the equalizers' bus and its select and mix read
      // them back. The second equalizer's crossfade (and its running) splits off the first
      // equalizer, too short a run for the chain's road, and the rest from the third one on.
      EXPECT_EQ(ChainedSteps(*settled.plugin), c.chained);
      EXPECT_EQ(ChainedSteps(*plain.plugin), 0);
    }
  }
}

// The strip at its defaults: the deselected style lanes (a second and third equalizer, two of the
// compressor's three lanes) are bypassed between working steps, each passing on its own, some in
// place and some into a lane of its own, and the lanes' compressors report their gain. Block by
// block, at the same lengths, the output bits, every slot meter and every MultiParameter value
// agree with the strip whose networks pass every block through their modules.
TEST(CustomPluginBypassedStripTest, TheDefaultStripsDeselectedLanesGiveWhatTheirModulesGive) {
  RegisterCatalogueModules();
  for (const int32_t frames : {1, 64, 255, 512}) {
    SCOPED_TRACE(frames);
    StripPair pair(false);
    ASSERT_TRUE(pair.plain.plugin->Setup());
    ASSERT_TRUE(pair.settled.plugin->Setup());
    YAudioPluginBase::AudioThreadScope audio;
    // Enough blocks for the settled passes to be proved and run.
    const int32_t blocks = 9600 / frames + 16;
    for (int32_t index = 0; index < blocks; ++index) {
      SCOPED_TRACE(index);
      ASSERT_NO_FATAL_FAILURE(pair.RunBlock(frames));
    }
    // The eight deselected lanes' steps run their settled passes, and no three of them in a row:
    // each passes on its own.
    const auto& root = dynamic_cast<const YAudioPluginModular&>(*pair.settled.plugin);
    const auto armed = std::count_if(root.Processors.begin(), root.Processors.end(),
                                     [](const auto& processor) { return processor->HasSettledPass(); });
    EXPECT_EQ(armed, 8);
    EXPECT_EQ(ChainedSteps(*pair.settled.plugin), 0);
  }
}

}  // namespace
