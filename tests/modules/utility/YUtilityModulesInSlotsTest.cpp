// A utility and then a volume-and-panorama module in two rows of one bus of a module engine: the
// engine's processor step runs both on its block, and the slots' meters see each one's input and
// output.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "modules/utility/YFXUtility.h"
#include "modules/utility/YFXVolumeAndPan.h"
#include "modules/utility/YUtilityModuleTestSupport.h"
#include "plugin/modular/YModuleEnginePlugin.h"

namespace {

using namespace utility_test;
using Slot = YAudioPluginModular::Slot;

TEST(YFXUtilityTest, AUtilityThenAVolumeAndPanoramaRunInTheirSlotsWithTheirMeters) {
  YModuleEnginePlugin engine(YPluginCreateInfo{});
  engine.Initialize();
  engine.hostSampleRate = kRate;
  engine.hostChannels = 2;
  engine.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
  Slot& first = engine.CreateModuleAt(0, 0, engine.GetCatalogueEntry(YModuleKind::Utility), false);
  Slot& second = engine.CreateModuleAt(0, 1, engine.GetCatalogueEntry(YModuleKind::VolumeAndPan), false);
  ASSERT_TRUE(engine.Setup());
  engine.UpdateRouting();
  auto* utility = dynamic_cast<YFXUtility*>(first.Module.get());
  auto* volumeAndPan = dynamic_cast<YFXVolumeAndPan*>(second.Module.get());
  ASSERT_NE(utility, nullptr);
  ASSERT_NE(volumeAndPan, nullptr);
  Set(utility->volume, 0.5);            // x 0.25
  Set(volumeAndPan->gainLeft, -6.0);    // left x 10^(-6/20)
  Set(volumeAndPan->widening, -1.0);    // then both (L + R) / sqrt(2)

  const double g = std::pow(10.0, -6.0 / 20.0);
  for (int32_t block = 0; block < 3; ++block) {
    std::vector<float> left(kBlock, 0.8f), right(kBlock, -0.4f), outLeft(kBlock, 9.0f), outRight(kBlock, 9.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    engine.ProcessBasicPlugin(inputs, outputs, kBlock);
    if (block == 0) continue;  // the first block ramps to the new values
    const double mono = (0.25 * 0.8 * g + 0.25 * -0.4) / std::sqrt(2.0);
    for (int32_t i = 0; i < kBlock; ++i) {
      ASSERT_NEAR(outLeft[static_cast<size_t>(i)], mono, kTolerance) << i;
      ASSERT_NEAR(outRight[static_cast<size_t>(i)], mono, kTolerance) << i;
    }
  }
  // The meters show the root of the peak, falling slowly from the first block's: the input's
  // peak holds, the second slot's input is the first slot's output, and the second's output no higher.
  EXPECT_NEAR(first.MeterIn.GetCurrentValue(), std::sqrt(0.8), 1e-6);
  EXPECT_GT(first.MeterOut.GetCurrentValue(), 0.0);
  EXPECT_DOUBLE_EQ(second.MeterIn.GetCurrentValue(), first.MeterOut.GetCurrentValue());
  EXPECT_GT(second.MeterOut.GetCurrentValue(), 0.0);
  EXPECT_LE(second.MeterOut.GetCurrentValue(), second.MeterIn.GetCurrentValue());
}

}  // namespace
