// The volume-and-panorama module at work, on every processor tier: the neutral defaults, widening,
// panorama with its law, the channel gains and the ramps, then the voice path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "modules/utility/YFXVolumeAndPan.h"
#include "modules/utility/YUtilityModuleTestSupport.h"

namespace {

using namespace utility_test;


// Runs the volume-and-panorama module over noise and compares it with closed formulas, first
// through the block path and then through the voice path, which works on a context placed in
// memory the caller provides. In the block path a changed value ramps over one block, so
// ExpectSettled skips that block and a separate test follows the ramp itself. The voice path takes
// new values at once and has its own level correction for the widening, so the two paths need
// different expected values. A second setting is mostly tried on a second module, so that it
// starts from the defaults and not from the first setting.
class YFXVolumeAndPanTierTest : public YTierTest {
 protected:
  std::unique_ptr<YFXVolumeAndPan> module = Make<YFXVolumeAndPan>();
  Signal input = Noise(2, 3 * kBlock + 19, 0.4);
  // The samples after the first block, where a moved value has settled.
  void ExpectSettled(const Signal& output, double (*left)(double, double), double (*right)(double, double),
                     double tolerance = kTolerance) {
    for (size_t i = kBlock; i < input[0].size(); ++i) {
      const double l = input[0][i], r = input[1][i];
      ASSERT_NEAR(output[0][i], left(l, r), tolerance) << i;
      ASSERT_NEAR(output[1][i], right(l, r), tolerance) << i;
    }
  }
};

TEST_P(YFXVolumeAndPanTierTest, DefaultsLeaveTheSignalUnchanged) {
  // Exact equality, so at the defaults no stage may even round, whether the block is full or has 3
  // samples.
  EXPECT_EQ(RunBlocks(*module, input, {kBlock, 3}), input);
  EXPECT_EQ(module->GetPluginTail(), 0);
  EXPECT_EQ(module->GetPluginLatency(), 0);
}

TEST_P(YFXVolumeAndPanTierTest, WideningFromMonoToThreeTimesTheSide) {
  // With d = 1 + widening, the side is scaled by d and the sum by 0.5 / sqrt((d x d + 1) / 2).
  // Here d is 0, which leaves (l + r) x 0.707 on both sides.
  Set(module->widening, -1.0);
  EXPECT_EQ(module->widening.GetValueText().ToUTF8(), "Mono");
  ExpectSettled(RunBlocks(*module, input), [](double l, double r) { return (l + r) / std::sqrt(2.0); },
                [](double l, double r) { return (l + r) / std::sqrt(2.0); });
  std::unique_ptr<YFXVolumeAndPan> wide = Make<YFXVolumeAndPan>();
  // Now d is 3: the factor is 0.5 / sqrt(5), and 4l - 2r times that is (2l - r) / sqrt(5).
  Set(wide->widening, 2.0);
  ExpectSettled(RunBlocks(*wide, input), [](double l, double r) { return (2.0 * l - r) / std::sqrt(5.0); },
                [](double l, double r) { return (2.0 * r - l) / std::sqrt(5.0); });
}

TEST_P(YFXVolumeAndPanTierTest, PanoramaFollowsItsLaw) {
  // Hard right moves the left input over and adds it to the right one. The default law of 6 dB
  // brings the sum to full level; with the law at 0, below, it stays at about half.
  Set(module->panorama, 1.0);
  EXPECT_EQ(module->panorama.GetValueText().ToUTF8(), "100% right");
  ExpectSettled(RunBlocks(*module, input), [](double, double) { return 0.0; }, [](double l, double r) { return r + l; });
  std::unique_ptr<YFXVolumeAndPan> flat = Make<YFXVolumeAndPan>();
  Set(flat->panorama, 1.0);
  Set(flat->panLaw, 0.0);
  // 10^(-6/20) = 0.501...
  ExpectSettled(RunBlocks(*flat, input), [](double, double) { return 0.0; },
                [](double l, double r) { return std::pow(10.0, -6.0 / 20.0) * (r + l); });
}

TEST_P(YFXVolumeAndPanTierTest, GainLeftScalesTheLeftChannelOnly) {
  // -24 dB is a factor of about 0.063. The right channel has to stay as it was, so the gain may
  // not leak across.
  Set(module->gainLeft, -24.0);
  ExpectSettled(RunBlocks(*module, input), [](double l, double) { return l * std::pow(10.0, -24.0 / 20.0); },
                [](double, double r) { return r; });
  EXPECT_NEAR(std::pow(10.0, -24.0 / 20.0), 0.063, 1e-3);
}

TEST_P(YFXVolumeAndPanTierTest, AMovedWideningRampsItsSideFactorAndItsNormalization) {
  Set(module->widening, 1.0);
  const Signal output = RunBlocks(*module, input);
  for (int32_t i = 0; i < kBlock; ++i) {
    // The ramp runs d from 1 towards 2 and leaves the last step to the next block. The
    // normalization is worked out anew from d at each sample and not ramped by itself: half way, d
    // = 1.5 gives g of about 0.392.
    const double d = 1.0 + static_cast<double>(i) / kBlock;
    const double g = 0.5 / std::sqrt((d * d + 1.0) / 2.0);
    const double l = input[0][i], r = input[1][i];
    ASSERT_NEAR(output[0][i], g * ((1.0 + d) * l + (1.0 - d) * r), kTolerance) << i;
    ASSERT_NEAR(output[1][i], g * ((1.0 + d) * r + (1.0 - d) * l), kTolerance) << i;
  }
}

TEST_P(YFXVolumeAndPanTierTest, TheVoicePathPansBeforeTheChannelGainsAndCorrectsTheWidening) {
  // The context is built in this raw buffer, so the buffer must have the alignment that the size
  // check below also reflects.
  alignas(32) unsigned char memory[1024];
  // Called with null, the function only tells the size needed; the second call, with memory,
  // builds the context there.
  const int32_t size = module->CreateModulationContext(nullptr);
  ASSERT_LE(size, static_cast<int32_t>(sizeof memory));
  ASSERT_EQ(size % 32, 0);
  module->CreateModulationContext(memory);
  auto* context = std::launder(reinterpret_cast<YModulationContext*>(memory));
  EXPECT_TRUE(module->InitModulationContext(YModulationNote{}, *context));

  // The signal is taken by value and processed in place, so the caller's block stays available as
  // the reference.
  const auto voice = [&](Signal signal) {
    float* pointers[2] = {signal[0].data(), signal[1].data()};
    // Goes before every voice block, so that the values set since the last one are picked up.
    module->PrepareBlockModulation(kBlock);
    EXPECT_EQ(module->ProcessModulatedBlockLocked(YModulationNote{}, *context, pointers, pointers, kBlock, false), 0);
    return signal;
  };
  Signal block = Noise(2, kBlock, 0.4);
  EXPECT_EQ(voice(block), block);

  // Pan first, then the left gain: the right input panned onto the left is scaled too.
  Set(module->panorama, -1.0);
  Set(module->gainLeft, -6.0);
  Signal output = voice(block);
  // About 0.501. With the gain in front of the pan, the right input would arrive on the left
  // unscaled, as g x l + r.
  const double g = std::pow(10.0, -6.0 / 20.0);
  for (int32_t i = 0; i < kBlock; ++i) {
    ASSERT_NEAR(output[0][i], g * (block[0][i] + block[1][i]), kTolerance) << i;
    ASSERT_NEAR(output[1][i], 0.0, kTolerance) << i;
  }
  // No ramp: a block after the change runs at the new values from its first sample.
  Set(module->panorama, 0.0);
  Set(module->gainLeft, 0.0);
  Set(module->widening, 1.0);
  output = voice(block);
  // About 0.610, so the factor in front of 3l - r is 0.305; the block path's formula would give
  // 0.5 / sqrt(2.5), about 0.316, for the same widening.
  const double c = std::pow(10.0, (0.55 - 4.85) / 20.0);  // -4.3 dB
  for (int32_t i = 0; i < kBlock; ++i) {
    const double l = block[0][i], r = block[1][i];
    ASSERT_NEAR(output[0][i], c * 0.5 * (3.0 * l - r), kTolerance) << i;
    ASSERT_NEAR(output[1][i], c * 0.5 * (3.0 * r - l), kTolerance) << i;
  }
  // The context lives in a plain array, which would not run its destructor, so it is called by
  // hand.
  context->~YModulationContext();
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFXVolumeAndPanTierTest, testing::ValuesIn(kTierLevels), TierName);

TEST(YFXVolumeAndPanTest, OneChannelTakesTheGainsAndNothingElse) {
  std::unique_ptr<YFXVolumeAndPan> module = Make<YFXVolumeAndPan>(1);
  Set(module->gainRight, -12.0);
  Set(module->panorama, 0.5);
  Set(module->widening, 1.5);
  const Signal input = Noise(1, 300);
  // The right gain, panorama and widening are all off neutral, yet a single channel passes bit for
  // bit.
  EXPECT_EQ(RunBlocks(*module, input), input);
  Set(module->volume, 0.5);
  RunBlocks(*module, input);  // the ramp to the new volume
  const Signal output = RunBlocks(*module, input);
  // The volume is squared here too, so 0.5 leaves a quarter of the signal.
  for (size_t i = 0; i < input[0].size(); ++i) ASSERT_NEAR(output[0][i], input[0][i] * 0.25, kTolerance);
}

}  // namespace
