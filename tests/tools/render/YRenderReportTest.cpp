// The report of the built-in signal rendered through the bypassed product: every measure reads
// unity, and the text and JSON forms carry the same keys. Through the product itself, on every
// processor tier: the bursts time each style's release as it behaves, and the side-chain figures
// are reductions, not the equalizer's response.
#include "render/YRenderReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/catalogue/ModuleRegistration.h"
#include "product/CustomPlugin.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "dsp/YTierTestSupport.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"
#include "render/YRenderPlots.h"
#include "render/YTestSignal.h"

namespace {

class BypassedProduct final : public CustomPlugin {
 public:
  using CustomPlugin::CustomPlugin;
  void Initialize() override {
    CustomPlugin::Initialize();
    SetBypass(true);
  }
};

TEST(YRenderReportTest, ABypassedProductReadsUnity) {
  RegisterCatalogueModules();
  const YTestSignal signal = MakeTestSignal(48000.0);
  YRenderHost host;
  host.Attach(new BypassedProduct(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
  host.Prepare({48000.0, 512, 1});
  std::vector<float> left(signal.samples.size()), right(signal.samples.size());
  const float* inputs[1] = {signal.samples.data()};
  float* outputs[2] = {left.data(), right.data()};
  host.Render(inputs, 1, signal.Length(), outputs, nullptr);

  const YRenderReport r = MeasureRender(&signal, {signal.samples.data(), signal.samples.data()}, {left.data(), right.data()},
                                        signal.Length(), 48000.0, /*withPlots=*/true);
  ASSERT_TRUE(r.sections);
  EXPECT_NEAR(r.calibrationGain, 0.0, 0.005);
  EXPECT_LT(r.calibration.ThdDb(), -100.0);
  for (const double g : r.response) EXPECT_NEAR(g, 0.0, 0.01);
  EXPECT_FALSE(r.transfer.compressed);
  EXPECT_LT(r.transfer.maxReduction, 0.01);
  EXPECT_NEAR(r.sideChain50, 0.0, 0.01);
  EXPECT_NEAR(r.sideChain1k, 0.0, 0.01);
  EXPECT_TRUE(std::isnan(r.attackMs));  // no reduction, no attack to time
  EXPECT_NEAR(r.loudnessOut, r.loudnessIn, 0.01);
  EXPECT_NEAR(r.peakOut, r.peakIn, 0.01);

  const std::string text = FormatReportText(r);
  const std::string json = FormatReportJson(r);
  for (const char* line : {"Corvane render", "\noutput ", "\nlevels ", "\ncalibration ", "\nresponse dB ", "\ntransfer ",
                           "\ndynamics ", "\nside-chain "}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  for (const char* key : {"\"levels\"", "\"calibration\"", "\"response\"", "\"transfer\"", "\"dynamics\"", "\"side_chain\"",
                          "\"latency\"", "\"ns_per_frame\""}) {
    EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
  }
  EXPECT_NE(text.find("transfer      no gain reduction"), std::string::npos) << text;

  // Every plot is a settings tree our own reader takes whole; the spectra see the tone and the noise.
  for (const char* name : {"response.svg", "transfer.svg", "bursts.svg", "harmonics.svg", "noise.svg"}) {
    SCOPED_TRACE(name);
    std::string svg = RenderPlotText(r, name);
    YMemoryStream stream;
    stream.AttachMemory(svg.data(), static_cast<int64_t>(svg.size()));
    YXMLItem root;
    EXPECT_TRUE(root.ParseText(stream).IsComplete());
    EXPECT_EQ(root.GetName().ToUTF8(), "svg");
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
  }
  ASSERT_EQ(r.responseSteps.size(), 60u);
  ASSERT_EQ(r.calibrationSpectrum.size(), 4097u);
  const auto bin1k = static_cast<size_t>(std::lround(1000.0 / r.spectrumBinHz));
  EXPECT_NEAR(r.calibrationSpectrum[bin1k], -18.0, 1.0);  // the window's scalloping at most
  EXPECT_GT(r.noiseSpectrumOut[100], -120.0);

  // A user file: the levels only, never a guess at sections it does not have.
  const YRenderReport user = MeasureRender(nullptr, {signal.samples.data()}, {left.data(), right.data()}, signal.Length(), 48000.0);
  EXPECT_FALSE(user.sections);
  const std::string userText = FormatReportText(user);
  EXPECT_EQ(std::count(userText.begin(), userText.end(), '\n'), 3) << userText;
  EXPECT_EQ(FormatReportJson(user).find("\"calibration\""), std::string::npos);
}

// The built-in signal through the product in one style with the settings given, measured.
YRenderReport RenderProduct(YConsoleStyle style, const std::vector<std::string>& sets) {
  RegisterCatalogueModules();
  const YTestSignal signal = MakeTestSignal(48000.0);
  YRenderHost host;
  YAudioPlugin* plugin = new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
  host.Attach(plugin);
  SetConsoleStyle(*plugin, style);
  for (const std::string& set : sets) SetRenderParameter(*plugin, set);
  host.Prepare({48000.0, 512, 1});
  std::vector<float> left(signal.samples.size()), right(signal.samples.size());
  const float* inputs[1] = {signal.samples.data()};
  float* outputs[2] = {left.data(), right.data()};
  host.Render(inputs, 1, signal.Length(), outputs, nullptr);
  return MeasureRender(&signal, {signal.samples.data(), signal.samples.data()}, {left.data(), right.data()}, signal.Length(),
                       48000.0);
}

class YRenderReportTierTest : public YTierTest {};

// The German compressor's release grows with the time the level stays above the threshold, the
// British one's is fixed: after the settling gap the short burst's recovery tells them apart.
TEST_P(YRenderReportTierTest, TheBurstsTimeEachStylesRelease) {
  const struct {
    YConsoleStyle style;
    const char* name;
    double low, high;  // bounds of the short/long release ratio
  } cases[] = {
      {YConsoleStyle::British, "british", 0.9, 1.1},
      {YConsoleStyle::German, "german", 0.0, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const YRenderReport r = RenderProduct(c.style, {});
    EXPECT_GT(r.burstReleaseRatio, c.low);
    EXPECT_LT(r.burstReleaseRatio, c.high);
  }
}

// With the compressor off nothing is reduced at either frequency, whatever the equalizer does at
// 50 Hz (a 12 dB low shelf here).
TEST_P(YRenderReportTierTest, TheSideChainFiguresIgnoreTheEqualizer) {
  const YRenderReport r = RenderProduct(YConsoleStyle::British, {"Compressor/Enable=Off", "British/Low shelf gain=+12 dB"});
  EXPECT_GT(r.response[1], 6.0);  // 63 Hz: the shelf is there
  EXPECT_NEAR(r.sideChain50, 0.0, 0.5);
  EXPECT_NEAR(r.sideChain1k, 0.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Tiers, YRenderReportTierTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace
