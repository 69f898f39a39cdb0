// The product's factory bank: every preset loads whole and sounds unlike the others, and the A/B
// slots keep two of them apart, heard through the render tool's host.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "measure/YLevelMeasures.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/core/YSettingsBlock.h"
#include "plugin/modulators/YLFO.h"
#include "product/CustomPlugin.h"
#include "product/sound/CorvaneSoundSupport.h"
#include "render/YRenderHost.h"

namespace {

constexpr int32_t kFactoryPublicMultiParameters = 47;

// The product in the render host, the drift modulator off so that two renders of one setting agree.
class FactoryPresetStrip {
 public:
  FactoryPresetStrip() {
    RegisterCatalogueModules();
    plugin_ = new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
    host_.Attach(plugin_);
    plugin_->GetModulator(0)->Enabled.SetValue(false);
    host_.Prepare(YRenderHost::Setup{kSoundRate, kSoundBlock, 1});
  }
  CustomPlugin& Plugin() noexcept { return *plugin_; }

  // A quiet start (the filters and the compressors settle), then a -10 dBFS mix of 100 Hz and
  // 3 kHz: low end, presence and compression all leave their mark.
  std::vector<float> Render() {
    std::vector<float> input(static_cast<size_t>(kSoundRate * 2.5), 0.0f);
    const std::vector<float> low = SoundSine(100.0, -16.0, 1.0);
    const std::vector<float> high = SoundSine(3000.0, -16.0, 1.0);
    const size_t start = static_cast<size_t>(kSoundRate * 1.5);
    for (size_t i = 0; i < low.size() && start + i < input.size(); ++i) input[start + i] = low[i] + high[i];
    std::vector<float> left(input.size()), right(input.size());
    const float* inputs[1] = {input.data()};
    float* outputs[2] = {left.data(), right.data()};
    host_.Render(inputs, 1, static_cast<int64_t>(input.size()), outputs, [](int64_t, int64_t) {});
    return std::vector<float>(left.begin() + static_cast<std::ptrdiff_t>(start), left.end());
  }

 private:
  YRenderHost host_;
  CustomPlugin* plugin_ = nullptr;  // owned by the host
};

// How far b lies from a: the level of their difference against a's level, in dB.
double SlotDifferenceDb(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> difference(a.size());
  for (size_t i = 0; i < a.size(); ++i) difference[i] = a[i] - b[i];
  const auto n = static_cast<int64_t>(a.size());
  return RmsDbfs(difference.data(), n) - RmsDbfs(a.data(), n);
}

std::vector<double> PublicPositions(CustomPlugin& plugin) {
  std::vector<double> positions;
  for (int32_t i = 0; i < kFactoryPublicMultiParameters; ++i) {
    positions.push_back(plugin.GetMultiParameter(i)->GetValueParameter().GetNormalized());
  }
  return positions;
}

}  // namespace

// A dozen and more presets, each named once, each saying what it is for; each loads without a
// complaint, becomes the preset box's name and differs from every other in its settings.
TEST(CustomPluginPresetTest, TheFactoryBankLoadsWholeAndNoTwoPresetsAreAlike) {
  FactoryPresetStrip strip;
  CustomPlugin& plugin = strip.Plugin();
  EXPECT_EQ(plugin.GetFactoryBankError().ToUTF8(), "");
  const int32_t count = plugin.GetFactoryPresetCount();
  ASSERT_GE(count, 12);
  std::set<std::string> names;
  std::set<std::vector<double>> settings;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = plugin.GetFactoryPresetName(i).ToUTF8();
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second);
    EXPECT_FALSE(plugin.GetFactoryPresetInfo(i).IsEmpty());
    plugin.LoadFactoryPreset(plugin.GetFactoryPresetName(i));
    EXPECT_EQ(plugin.GetCurrentFactoryPreset(), i);
    EXPECT_EQ(plugin.GetCurrentPresetName(YString()).ToUTF8(), name);
    EXPECT_TRUE(settings.insert(PublicPositions(plugin)).second);
  }
}

// A holds one preset, B another: the two slots sound apart, and going back to A gives A's sound
// again, as a user compares two presets with the A/B buttons.
TEST(CustomPluginPresetTest, TheCompareSlotsKeepTwoPresetsApart) {
  FactoryPresetStrip strip;
  CustomPlugin& plugin = strip.Plugin();
  YSettingsBlock& block = *plugin.GetSettingsBlock();
  ASSERT_EQ(block.CurrentSlot(), 0);
  plugin.LoadFactoryPreset(YString("Clean Channel"));
  const std::vector<float> a = strip.Render();

  plugin.ToggleCompareSlot();
  ASSERT_EQ(block.CurrentSlot(), 1);
  plugin.LoadFactoryPreset(YString("Aggressive"));
  const std::vector<float> b = strip.Render();
  EXPECT_EQ(plugin.GetCurrentPresetName(YString()).ToUTF8(), "Aggressive");

  plugin.ToggleCompareSlot();
  EXPECT_EQ(plugin.GetCurrentPresetName(YString()).ToUTF8(), "Clean Channel");
  const std::vector<float> backToA = strip.Render();
  plugin.ToggleCompareSlot();
  const std::vector<float> backToB = strip.Render();

  // Apart: the difference is within 6 dB of the signal itself. The same slot again: its level and
  // crest within 0.25 dB (the drift the Mojo keeps moving makes no two renders equal sample for
  // sample, even of one setting).
  EXPECT_GT(SlotDifferenceDb(a, b), -6.0);
  for (const auto& [first, again] : {std::pair{&a, &backToA}, std::pair{&b, &backToB}}) {
    const auto n = static_cast<int64_t>(first->size());
    EXPECT_NEAR(RmsDbfs(again->data(), n), RmsDbfs(first->data(), n), 0.25);
    EXPECT_NEAR(CrestFactorDb(again->data(), n), CrestFactorDb(first->data(), n), 0.25);
  }
  EXPECT_GT(std::fabs(CrestFactorDb(b.data(), static_cast<int64_t>(b.size())) -
                      CrestFactorDb(a.data(), static_cast<int64_t>(a.size()))) +
                std::fabs(RmsDbfs(b.data(), static_cast<int64_t>(b.size())) - RmsDbfs(a.data(), static_cast<int64_t>(a.size()))),
            1.0);
}
