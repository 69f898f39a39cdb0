// The product's modules that the routing gives one buffer per channel for their input and output
// (the modular's in-place routing) against the same product with every module writing the other
// buffer of its bus: block by block, the output bits and every value a host, the editor or a test
// reads (each parameter and meter row of the strip and of every module inside it, the slot meters,
// the MultiParameters' current values) are the same.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "product/CustomPlugin.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int64_t kFrames = 48000;

// Every value read after a block, as bits.
std::vector<uint64_t> Readings(YAudioPlugin& root) {
  std::vector<uint64_t> values;
  std::vector<YAudioPlugin*> plugins;
  root.CollectPlugins(plugins);
  for (YAudioPlugin* plugin : plugins) {
    for (int32_t i = 0; i < plugin->GetParameterCount(); ++i) {
      values.push_back(std::bit_cast<uint64_t>(plugin->GetParameter(i)->GetCurrentNormalized()));
    }
    for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i) {
      values.push_back(std::bit_cast<uint64_t>(plugin->GetMultiParameter(i)->GetValueParameter().GetCurrentNormalized()));
    }
    if (auto* modular = dynamic_cast<YAudioPluginModular*>(plugin)) {
      for (const auto& processor : modular->Processors) {
        values.push_back(std::bit_cast<uint64_t>(processor->ModuleSlot->MeterIn.GetSetting()->GetValue()));
        values.push_back(std::bit_cast<uint64_t>(processor->ModuleSlot->MeterOut.GetSetting()->GetValue()));
      }
    }
  }
  return values;
}

// The product in the render host, its output and the readings after each block.
struct Strip {
  Strip(int32_t block, const std::vector<std::string>& sets, bool inPlace) {
    RegisterCatalogueModules();
    plugin = new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
    host.Attach(plugin);
    for (const std::string& set : sets) SetRenderParameter(*plugin, set);
    std::vector<YAudioPlugin*> plugins;
    plugin->CollectPlugins(plugins);
    for (YAudioPlugin* p : plugins) {
      if (auto* modular = dynamic_cast<YAudioPluginModular*>(p)) modular->RoutesInPlace = inPlace;
    }
    host.Prepare(YRenderHost::Setup{kRate, block, 1});
  }
  void Render(const std::vector<float>& left, const std::vector<float>& right) {
    out.assign(2, std::vector<float>(left.size()));
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    host.Render(inputs, 2, static_cast<int64_t>(left.size()), outputs,
                [&](int64_t, int64_t) { readings.push_back(Readings(*plugin)); });
  }
  // Steps that read and write one buffer per channel.
  int32_t InPlaceSteps() {
    int32_t count = 0;
    std::vector<YAudioPlugin*> plugins;
    plugin->CollectPlugins(plugins);
    for (YAudioPlugin* p : plugins) {
      auto* modular = dynamic_cast<YAudioPluginModular*>(p);
      if (modular == nullptr) continue;
      for (const auto& processor : modular->Processors) {
        if (!processor->InputPointers.empty() && !processor->OutputPointers.empty() &&
            processor->InputPointers[0] != nullptr && processor->InputPointers[0] == processor->OutputPointers[0]) {
          ++count;
        }
      }
    }
    return count;
  }

  YRenderHost host;
  CustomPlugin* plugin = nullptr;  // owned by the host
  std::vector<std::vector<float>> out;
  std::vector<std::vector<uint64_t>> readings;
};

struct Case {
  const char* name;
  int32_t block;
  std::vector<std::string> sets;
};

// The default strip, and the chain of the cost comparison (the American equalizer's four bands at
// +-6 dB, the British compressor at -20 dB, 4:1), at a short and a long block. The input: a second
// of a tone whose level steps from loud through quiet to silence and back, with a click.
TEST(CustomPluginInPlaceTest, ModulesRoutedInPlaceGiveTheBlocksAndReadingsOfModulesRoutedApart) {
  const std::vector<std::string> comparison{"EQ switcher=American",          "Compressor/Switcher=British Compressor",
                                            "American EQ/Low shelf gain=+6 dB", "American EQ/Peak 1 gain=-6 dB",
                                            "American EQ/Peak 2 gain=+6 dB",  "American EQ/High shelf gain=-6 dB",
                                            "British Comp/Treshold=-20 dB",   "British Comp/Ratio=4 : 1"};
  const std::vector<Case> cases{{"default, 64 frames", 64, {}},
                                {"default, 512 frames", 512, {}},
                                {"comparison chain, 64 frames", 64, comparison},
                                {"comparison chain, 480 frames", 480, comparison}};
  std::vector<float> left(static_cast<size_t>(kFrames));
  std::vector<float> right(static_cast<size_t>(kFrames));
  for (int64_t i = 0; i < kFrames; ++i) {
    const double levels[5] = {0.9, 0.1, 0.003, 0.0, 0.5};
    const double level = levels[(i * 5) / kFrames];
    const double phase = 2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / kRate;
    left[static_cast<size_t>(i)] = static_cast<float>(level * std::sin(phase));
    right[static_cast<size_t>(i)] = static_cast<float>(level * std::sin(1.5 * phase + 0.3));
  }
  left[static_cast<size_t>(kFrames / 2 + 7)] = 1.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strip apart(c.block, c.sets, false);
    Strip shared(c.block, c.sets, true);
    EXPECT_EQ(apart.InPlaceSteps(), 0);
    EXPECT_GT(shared.InPlaceSteps(), 0);
    apart.Render(left, right);
    shared.Render(left, right);
    for (size_t ch = 0; ch < 2; ++ch) {
      EXPECT_EQ(std::memcmp(apart.out[ch].data(), shared.out[ch].data(), left.size() * sizeof(float)), 0) << "channel " << ch;
    }
    ASSERT_EQ(apart.readings.size(), shared.readings.size());
    for (size_t b = 0; b < apart.readings.size(); ++b) {
      ASSERT_EQ(apart.readings[b].size(), shared.readings[b].size()) << "block " << b;
      for (size_t v = 0; v < apart.readings[b].size(); ++v) {
        ASSERT_EQ(apart.readings[b][v], shared.readings[b][v]) << "block " << b << ", value " << v;
      }
    }
  }
}

}  // namespace
