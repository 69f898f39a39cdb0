// One sound whatever the host's block size: the product through the render host plays an input
// that opens with digital silence, and one with silence in the middle, to the same bits at blocks of
// 1 to 4096 frames, odd ones included, and at sizes that change from block to block, in each style
// with the drift running and with the sections' styles, bands, passes and switches moved, at
// oversampling 1 and 2.
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/base/YPluginCreateInfo.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"

namespace {

constexpr double kBlockRate = 48000.0;
// Sizes that change from block to block (a host that follows its callback's length); each at most
// the largest size, which the host is prepared for.
constexpr int32_t kChangingSizes[] = {1, 300, 17, 4096, 64, 511, 2, 1000, 256, 3};
constexpr int32_t kLargestBlock = 4096;

// Drum-like hits: decaying noise bursts of a fixed seed, 60 ms apart, the first at frame `at`.
void AddHits(std::vector<float>& signal, size_t at, size_t frames) {
  uint32_t seed = 12345u;
  for (size_t i = 0; i < frames && at + i < signal.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    const double age = static_cast<double>(i % 2880) / kBlockRate;
    signal[at + i] = static_cast<float>(0.7 * noise * std::exp(-age / 0.012));
  }
}

// 0.5 s of digital silence, then 0.15 s of hits.
std::vector<float> OpeningSilence() {
  std::vector<float> signal(31200, 0.0f);
  AddHits(signal, 24000, 7200);
  return signal;
}

// 0.1 s of hits, 0.3 s of digital silence, 0.1 s of hits.
std::vector<float> MiddleSilence() {
  std::vector<float> signal(24000, 0.0f);
  AddHits(signal, 0, 4800);
  AddHits(signal, 19200, 4800);
  return signal;
}

struct StripSettings {
  const char* name;
  YConsoleStyle style;
  int32_t oversampling;
  std::vector<std::string> assignments;  // as the render tool's --set
};

// A fresh instance with the settings, prepared for blocks of up to `block` frames.
std::unique_ptr<YRenderHost> Strip(const StripSettings& settings, int32_t block) {
  RegisterCatalogueModules();
  auto host = std::make_unique<YRenderHost>();
  host->Attach(new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
  SetConsoleStyle(*host->GetPlugin(), settings.style);
  for (const std::string& assignment : settings.assignments) SetRenderParameter(*host->GetPlugin(), assignment);
  host->Prepare({kBlockRate, block, settings.oversampling});
  return host;
}

// The left and right outputs one after the other. sizes empty: blocks of `block` frames.
std::vector<float> Render(const StripSettings& settings, const std::vector<float>& input, int32_t block,
                          const std::vector<int32_t>& sizes = {}) {
  const auto frames = static_cast<int64_t>(input.size());
  std::vector<float> out(2 * input.size(), 0.0f);
  if (sizes.empty()) {
    auto host = Strip(settings, block);
    const float* inputs[1] = {input.data()};
    float* outputs[2] = {out.data(), out.data() + frames};
    host->Render(inputs, 1, frames, outputs, nullptr);
    return out;
  }
  // Each Render call is one host block: at oversampling 1 the strip has no latency to compensate,
  // so the calls continue one another.
  auto host = Strip(settings, kLargestBlock);
  int64_t done = 0;
  for (size_t k = 0; done < frames; ++k) {
    const int64_t n = std::min<int64_t>(sizes[k % sizes.size()], frames - done);
    const float* inputs[1] = {input.data() + done};
    float* outputs[2] = {out.data() + done, out.data() + frames + done};
    host->Render(inputs, 1, n, outputs, nullptr, done);
    done += n;
  }
  return out;
}

// The first differing sample as "frame F (channel C): a against b", or empty.
std::string FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  const size_t half = a.size() / 2;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return "frame " + std::to_string(i % half) + " (channel " + std::to_string(i / half) + "): " +
             std::to_string(a[i]) + " against " + std::to_string(b[i]);
    }
  }
  return {};
}

class CustomPluginBlockSizeTest : public ::testing::TestWithParam<StripSettings> {};

// Both inputs at each of blocks against 512 frames, and (at 1x) in the changing sizes.
void ExpectEveryBlockAlike(const StripSettings& settings, const std::vector<int32_t>& blocks) {
  std::vector<int32_t> changing(std::begin(kChangingSizes), std::end(kChangingSizes));
  for (const auto& [signalName, input] : {std::pair{"opening silence", OpeningSilence()},
                                          std::pair{"middle silence", MiddleSilence()}}) {
    const std::vector<float> reference = Render(settings, input, 512);
    double energy = 0.0;
    for (float x : reference) energy += static_cast<double>(x) * x;
    ASSERT_GT(energy, 1.0) << signalName << ": the strip played silence";
    for (int32_t block : blocks) {
      EXPECT_EQ(FirstDifference(reference, Render(settings, input, block)), "")
          << signalName << ", blocks of " << block << " against 512";
    }
    // A latency compensated per call would break the chain of calls: changing sizes at 1x only.
    if (settings.oversampling == 1) {
      EXPECT_EQ(FirstDifference(reference, Render(settings, input, 0, changing)), "")
          << signalName << ", changing block sizes against 512";
    }
  }
}

TEST_P(CustomPluginBlockSizeTest, EveryBlockSizeRendersTheSameBits) {
  ExpectEveryBlockAlike(GetParam(), {1, 7, 64, 256, 511, 1024, 2048, 4096});
}

const StripSettings kStrips[] = {
    {"Defaults", YConsoleStyle::British, 1, {}},
    {"American", YConsoleStyle::American, 1, {}},
    {"German", YConsoleStyle::German, 1, {}},
    // The host check's settings: the preamp driven, the equalizer off.
    {"GermanPreampDrivenNoEqualizer", YConsoleStyle::British, 1,
     {"Equalizer/Enable=Off", "PREAMP/Mojo Style=German", "PREAMP/Input=@0.625"}},
    {"CompressorOffMojoFull", YConsoleStyle::American, 1, {"Compressor/Enable=Off", "Mojo=100 %"}},
    {"HalfWetGermanCompressor", YConsoleStyle::German, 1, {"Compressor/DRY/WET=50 %", "German Comp/Attack=@0.25"}},
    // The passes of each equalizer moved, and the British and American compressors' side-chain high
    // passes.
    {"BritishPassesMoved", YConsoleStyle::British, 1,
     {"British/High pass cut freq=@0.5", "British Comp/S/C HPF=@0.5"}},
    // The British bands boosted: the compressor's RMS window then decides where its gain goes.
    {"BritishBandsMoved", YConsoleStyle::British, 1,
     {"British/Low shelf gain=@0.8", "British/Peak  gain=@0.2", "British/High shelf gain=@0.9"}},
    {"AmericanBandsAndPassesMoved", YConsoleStyle::American, 1,
     {"American EQ/Low shelf gain=@0.8", "American EQ/Peak 2 gain=@0.3", "American EQ/High shelf gain=@0.7",
      "American EQ/High pass freq=@0.5", "American EQ/Low pass=@0.5", "American Comp/S/C HPF=@0.5"}},
    {"GermanBandsMoved", YConsoleStyle::German, 1,
     {"German/Prasenz=@0.8", "German/Low shelf gain 60 Hz=@0.2", "German/High shelf 10 kHz=@0.7"}},
    // The sections' styles apart: a German equalizer between an American preamp and compressor.
    {"MixedSectionStyles", YConsoleStyle::British, 1,
     {"Mojo Style=American", "EQ switcher=German", "Compressor/Switcher=American Compressor"}},
    {"GermanSideChainHighPass", YConsoleStyle::German, 1, {"German Comp/S/CHPF=@0.5"}},
};
const StripSettings kOversampledStrips[] = {
    {"BritishOversampled", YConsoleStyle::British, 2, {}},
    {"AmericanOversampled", YConsoleStyle::American, 2, {}},
    {"GermanOversampled", YConsoleStyle::German, 2, {}},
};
std::string StripName(const ::testing::TestParamInfo<StripSettings>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Strips, CustomPluginBlockSizeTest, ::testing::ValuesIn(kStrips), StripName);
// At oversampling 2 the strip's latency (768 frames) moves the song position back, and the drift
// reads the position of each cell's first frame at the oversampled rate: the render compensates the
// latency, so the drift runs free through the first 768 frames and then follows the song.
INSTANTIATE_TEST_SUITE_P(Oversampled, CustomPluginBlockSizeTest, ::testing::ValuesIn(kOversampledStrips),
                         StripName);

// Blocks of one frame, on a short stretch around the opening silence's first hit.
TEST(CustomPluginBlockSizeTest, SingleFrameBlocksRenderTheSameBits) {
  std::vector<float> input(3000, 0.0f);
  AddHits(input, 2000, 1000);
  const StripSettings defaults{"Defaults", YConsoleStyle::British, 1, {}};
  EXPECT_EQ(FirstDifference(Render(defaults, input, 512), Render(defaults, input, 1)), "");
}

}  // namespace
