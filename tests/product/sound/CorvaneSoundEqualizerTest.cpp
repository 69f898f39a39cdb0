// The console equalizers' sound, measured on the rendered product.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "measure/YToneMeasures.h"
#include "product/sound/CorvaneSoundSupport.h"

namespace {

TEST_P(CorvaneSoundTierTest, EqualizerDefaultsAreFlat) {
  for (const YConsoleStyle style : {YConsoleStyle::British, YConsoleStyle::American, YConsoleStyle::German}) {
    SCOPED_TRACE(static_cast<int>(style));
    const YSteppedSines sweep = SteppedSines(20.0, 20000.0, 12, -30.0, 2400);
    CorvaneSound strip(style, {.compressor = false, .mojo0 = true});
    CorvaneSound without(style, {.equalizer = false, .compressor = false, .mojo0 = true});
    const std::vector<float> out = strip.Render(sweep.samples);
    const std::vector<double> gains = SteppedGains(without.Render(sweep.samples).data(), out.data(), sweep.steps, kSoundRate);
    for (size_t k = 0; k < gains.size(); ++k) EXPECT_NEAR(gains[k], 0.0, 0.25) << sweep.steps[k].frequency;
  }
}

}  // namespace
