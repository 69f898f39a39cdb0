// The product's meters while a tone passes, with the plug-in's BYPASS off and on: the level meters
// IN and OUT read the input and what leaves the plug-in, the British gain-reduction needle reads
// the compression the processing applies, and none when bypassed. The product renders
// through the render tool's host, at oversampling 1 (no latency: a settled bypass only passes the
// input) and 2 (latency: the smart bypass keeps processing for the delayed dry signal it plays).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "measure/YLevelMeasures.h"
#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YMultiParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modulators/YLFO.h"
#include "product/CustomPlugin.h"
#include "product/MultiParameterNames.h"
#include "product/sound/CorvaneSoundSupport.h"
#include "render/YRenderHost.h"

namespace {

constexpr double kMeterFloor = -60.0;  // the level meters' range is -60 ... 0 dB
constexpr double kPhaseSeconds = 5.0;  // the needle's release (1 s) leaves under 0.05 dB of 8 dB

// The readings of the three meters in dB: their MultiParameters' value texts.
struct MeterReadings {
  double in = 0.0;
  double out = 0.0;
  double reduction = 0.0;
};

// The product in the render host at 48 kHz, 512-frame blocks and the given oversampling, the
// British style of its default preset, the drift modulator off.
class MeteredStrip {
 public:
  explicit MeteredStrip(int32_t oversampling) {
    RegisterCatalogueModules();
    plugin_ = new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
    host_.Attach(plugin_);
    plugin_->GetModulator(0)->Enabled.SetValue(false);
    host_.Prepare(YRenderHost::Setup{kSoundRate, kSoundBlock, oversampling});
    const MultiParameterNames names = MultiParameterNames::Of(*plugin_);
    inMeter_ = names.Number(corvane_names::kInputMeter);
    outMeter_ = names.Number(corvane_names::kOutputMeter);
    reductionMeter_ = names.Number(corvane_names::kBritishReductionMeter);
  }

  CustomPlugin& Plugin() noexcept { return *plugin_; }

  // Renders the input; the readings are those after the last block that lies wholly inside it (the
  // host follows the input with its latency's silence), the output aligned with the input.
  MeterReadings Render(const std::vector<float>& input) {
    left_.assign(input.size(), 0.0f);
    right_.assign(input.size(), 0.0f);
    const float* inputs[1] = {input.data()};
    float* outputs[2] = {left_.data(), right_.data()};
    MeterReadings readings;
    host_.Render(inputs, 1, static_cast<int64_t>(input.size()), outputs, [&](int64_t done, int64_t total) {
      if (done < total) readings = {Reading(inMeter_), Reading(outMeter_), Reading(reductionMeter_)};
    });
    return readings;
  }
  const std::vector<float>& Output() const noexcept { return left_; }

 private:
  double Reading(int32_t number) const {
    YMultiParameter& mp = *plugin_->GetMultiParameter(number - 1);
    return std::stod(mp.GetValueText(mp.GetValueParameter().GetCurrentNormalized()).ToUTF8());
  }

  YRenderHost host_;
  CustomPlugin* plugin_ = nullptr;  // owned by the host
  int32_t inMeter_ = 0;
  int32_t outMeter_ = 0;
  int32_t reductionMeter_ = 0;
  std::vector<float> left_;
  std::vector<float> right_;
};

struct BypassMeterCase {
  int32_t oversampling;
  std::vector<bool> bypass;  // the BYPASS state of each phase in turn, after a loud unbypassed one
  double dbfs;               // the phases' 1 kHz tone, peak dBFS; NaN: silence
};

std::string CaseName(const BypassMeterCase& c) {
  std::string name = "oversampling " + std::to_string(c.oversampling) + ", bypass";
  for (const bool on : c.bypass) name += on ? " on" : " off";
  return name + (std::isnan(c.dbfs) ? ", silence" : ", tone at " + std::to_string(static_cast<int>(c.dbfs)) + " dBFS");
}

// After a -6 dBFS tone that the processing compresses (the needle near -8 dB, OUT near -14.5 dB),
// each phase plays kPhaseSeconds of the case's tone. Bypassed, IN and OUT read the tone's own peak
// level (1 kHz at 48 kHz samples its crest exactly; the dry signal leaves unchanged) and the needle
// rests at no reduction; processed, OUT reads the peak of what leaves and the needle moves again.
TEST(CustomPluginMeterTest, BypassedMetersShowWhatPasses) {
  constexpr double kLevelTolerance = 0.1;  // dB
  const double silence = std::nan("");
  const std::vector<BypassMeterCase> cases = {
      {1, {false}, -20.0},       {1, {false}, -6.0},        {1, {true}, -40.0},         {1, {true}, -20.0},
      {1, {true}, -6.0},         {1, {true}, silence},      {1, {true, false}, -6.0},   {2, {false}, -6.0},
      {2, {true}, -40.0},        {2, {true}, -6.0},         {2, {true}, silence},       {2, {true, false}, -6.0},
  };
  for (const BypassMeterCase& c : cases) {
    SCOPED_TRACE(CaseName(c));
    MeteredStrip strip(c.oversampling);
    const MeterReadings loud = strip.Render(SoundSine(1000.0, -6.0, 1.0));
    ASSERT_LT(loud.reduction, -3.0);
    ASSERT_LT(loud.out, -10.0);
    const std::vector<float> phase =
        std::isnan(c.dbfs) ? std::vector<float>(static_cast<size_t>(kPhaseSeconds * kSoundRate), 0.0f)
                           : SoundSine(1000.0, c.dbfs, kPhaseSeconds);
    MeterReadings readings;
    for (const bool on : c.bypass) {
      strip.Plugin().SetBypass(on);
      readings = strip.Render(phase);
    }
    const double level = std::isnan(c.dbfs) ? kMeterFloor : c.dbfs;
    EXPECT_NEAR(readings.in, level, kLevelTolerance);
    if (c.bypass.back()) {
      EXPECT_NEAR(readings.out, level, kLevelTolerance);
      EXPECT_NEAR(readings.reduction, 0.0, kLevelTolerance);
      // What leaves is the dry tone itself.
      if (!std::isnan(c.dbfs)) {
        EXPECT_NEAR(PeakDbfs(strip.Output().data() + 192000, 48000), c.dbfs, 1e-3);
      }
    } else {
      const std::vector<float>& out = strip.Output();
      EXPECT_NEAR(readings.out, PeakDbfs(out.data() + out.size() - 24000, 24000), kLevelTolerance);
      if (c.dbfs >= -6.0) {
        EXPECT_LT(readings.reduction, -3.0);
      }
    }
  }
}

}  // namespace
