// A whole render run in this process, on the product: the output volume moves the level decibel
// for decibel, and the render does not follow the shared random state.
#include "render/YRenderJob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/system/YRandom.h"
#include "model/audiofile/YAudioFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/core/YProductIdentity.h"
#include "plugin/modulators/YLFO.h"
#include "product/CustomPlugin.h"
#include "render/YTestSignal.h"
#include "render/YWaveWriter.h"

namespace {

namespace fs = std::filesystem;

// The product itself: "Volume OUT" (47) is the output stage's gain from -24 to +12 dB, after every
// other stage, so it moves the rendered level decibel for decibel.
YAudioPlugin* MakeProduct(const YPluginCreateInfo& info) {
  RegisterCatalogueModules();
  return new CustomPlugin(info);
}

// The product's own chain with its drift modulator switched off.
class ProductWithoutDrift final : public CustomPlugin {
 public:
  using CustomPlugin::CustomPlugin;
  void Initialize() override {
    CustomPlugin::Initialize();
    GetModulator(0)->Enabled.SetValue(false);
  }
};

// The product's own chain with its drift drawing from the shared random state, as a state of the
// user's may have it.
class ProductWithTrueRandomDrift final : public CustomPlugin {
 public:
  using CustomPlugin::CustomPlugin;
  void Initialize() override {
    CustomPlugin::Initialize();
    GetModulator(0)->Randomizer.TrueRandom = true;
  }
};

class YRenderJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/render-job-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    signal_ = MakeTestSignal(48000.0);
    input_ = (dir_ / "signal.wav").string();
    SaveFloatWave(YString::FromUTF8(input_), {signal_.samples.data(), signal_.samples.data()}, signal_.Length(), 48000.0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Renders the input (the signal unless given) with the extra arguments into name; the exit code.
  int Render(const std::string& name, std::vector<std::string> extra, const YRenderPluginFactory& factory = &MakeProduct,
             const std::string& input = std::string()) {
    std::vector<std::string> arguments = {input.empty() ? input_ : input, (dir_ / name).string(), "--quiet"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    FILE* sink = std::tmpfile();
    const int code = RunRender(arguments, sink, sink, factory);
    std::rewind(sink);
    char line[512] = {};
    if (code != 0 && std::fgets(line, sizeof line, sink) != nullptr) ADD_FAILURE() << line;
    std::fclose(sink);
    return code;
  }
  std::vector<float> Samples(const std::string& name) {
    YSampleBuffer out;
    LoadAudioFile(out, YString::FromUTF8((dir_ / name).string()));
    return std::vector<float>(out.Channel(0), out.Channel(0) + out.Length());
  }
  // RMS in dB of the left channel over the calibration tone after its first 0.25 s.
  double CalibrationRms(const std::string& name) {
    YSampleBuffer out;
    LoadAudioFile(out, YString::FromUTF8((dir_ / name).string()));
    EXPECT_EQ(out.Length(), signal_.Length());
    double sum = 0.0;
    const int64_t from = 12000;
    const int64_t to = signal_.Start(YTestSignal::kResponse);
    for (int64_t i = from; i < to; ++i) sum += static_cast<double>(out.Channel(0)[i]) * out.Channel(0)[i];
    return 10.0 * std::log10(sum / static_cast<double>(to - from));
  }

  fs::path dir_;
  YTestSignal signal_;
  std::string input_;
};

TEST_F(YRenderJobTest, TheOutputVolumeMovesTheLevelDecibelForDecibel) {
  ASSERT_EQ(Render("unity.wav", {"--set", "Volume OUT=0 dB"}), 0);
  ASSERT_EQ(Render("lower.wav", {"--set", "Volume OUT=-6 dB"}), 0);
  EXPECT_NEAR(CalibrationRms("unity.wav") - CalibrationRms("lower.wav"), 6.0, 0.1);
  // Later settings win: the order of --set is kept.
  ASSERT_EQ(Render("again.wav", {"--set", "Volume OUT=-6 dB", "--set", "47=0 dB"}), 0);
  EXPECT_NEAR(CalibrationRms("again.wav"), CalibrationRms("unity.wav"), 1e-6);
}

// The shared random state set apart before each run: the product's render does not follow it.
TEST_F(YRenderJobTest, RendersAlikeWhateverTheSharedRandomState) {
  // The first second of the calibration tone (-18 dBFS), where the preamp saturator works.
  const std::string tone = (dir_ / "tone.wav").string();
  SaveFloatWave(YString::FromUTF8(tone), {signal_.samples.data()}, 48000, 48000.0);
  const YRenderPluginFactory product = [](const YPluginCreateInfo& info) { return CreateProductInstance(info); };
  const YRenderPluginFactory still = [](const YPluginCreateInfo& info) -> YAudioPlugin* {
    RegisterCatalogueModules();
    return new ProductWithoutDrift(info);
  };
  const YRenderPluginFactory drawn = [](const YPluginCreateInfo& info) -> YAudioPlugin* {
    RegisterCatalogueModules();
    return new ProductWithTrueRandomDrift(info);
  };
  const auto renderFrom = [&](uint64_t state, const std::string& name, const YRenderPluginFactory& factory) {
    YRandom::Seed(state);
    return Render(name, {}, factory, tone);
  };
  ASSERT_EQ(renderFrom(7, "drift7.wav", product), 0);
  ASSERT_EQ(renderFrom(99, "drift99.wav", product), 0);
  ASSERT_EQ(renderFrom(7, "still.wav", still), 0);
  ASSERT_EQ(renderFrom(7, "drawn7.wav", drawn), 0);
  ASSERT_EQ(renderFrom(99, "drawn99.wav", drawn), 0);
  // The chain's own drift follows the position.
  EXPECT_EQ(Samples("drift7.wav"), Samples("drift99.wav"));
  // Without the drift the saturator sits at its stored threshold, which the drift moves away from.
  EXPECT_NE(Samples("drift7.wav"), Samples("still.wav"));
  // A drift that drew from the shared state would have shown above.
  EXPECT_NE(Samples("drawn7.wav"), Samples("drawn99.wav"));
}

}  // namespace
