// The report of the built-in signal rendered through the bypassed product: every measure reads
// unity, and the text and JSON forms carry the same keys.
#include "render/YRenderReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/catalogue/ModuleRegistration.h"
#include "product/CustomPlugin.h"
#include "render/YRenderHost.h"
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
                                        signal.Length(), 48000.0);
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

  // A user file: the levels only, never a guess at sections it does not have.
  const YRenderReport user = MeasureRender(nullptr, {signal.samples.data()}, {left.data(), right.data()}, signal.Length(), 48000.0);
  EXPECT_FALSE(user.sections);
  const std::string userText = FormatReportText(user);
  EXPECT_EQ(std::count(userText.begin(), userText.end(), '\n'), 3) << userText;
  EXPECT_EQ(FormatReportJson(user).find("\"calibration\""), std::string::npos);
}

}  // namespace
