// The multi-follower compressor's saturator stage on every processor tier: a switched-off saturator,
// the module dry/wet at 0, the clipper and the published output ceiling, the harmonics formula, the
// DC blocker removing the even harmonics' offset, the ramps of the stage's own parameters, and the
// kept waveshaper following its mode and threshold; the module's kept gains.
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "core/system/YDecibels.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "modules/YModuleTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"

namespace compressor_saturator_test {

using Module = YFXMultiFollowerCompressor;
constexpr int32_t kFrames = 256;
constexpr double kRate = 48000.0;

// An exact current value, settled: the next block sees no move.
void Settle(YRangeParameter& parameter, double value) {
  parameter.WriteLoaded(value);
  parameter.StartRamp();
}

class YFXMultiFollowerCompressorSaturatorTest : public YTierTest {
 protected:
  void SetUp() override {
    YTierTest::SetUp();
    if (IsSkipped()) return;
    module = Module::Create(module_test::Info());
    module->Initialize();
    module->hostSampleRate = kRate;
    module->hostChannels = 2;
    module->blockSizes[0] = kFrames;
    ASSERT_TRUE(module->Setup());
    ASSERT_EQ(module->processedChannelsPerBus, 2);
    // A neutral saturator: plain shaping at full mix, nothing else switched on.
    for (Module::SaturatorParameters& s : module->saturatorParameters) {
      s.enabled.SetValue(true);
      s.mode.GetSetting()->SetIndex(0);
      Settle(s.threshold, 0.0);
      Settle(s.inputGain, 0.0);
      Settle(s.outputGain, 0.0);
      Settle(s.dryWet, 1.0);
      Settle(s.evenHarmonics, 0.0);
      s.harmonics.SetValue(false);
      for (YPercentParameter& level : s.harmonicLevels) Settle(level, 0.0);
      s.dcBlocker.SetValue(false);
      s.clip.SetValue(false);
    }
    module->equalizer.bandGainBase = 1.0;
  }
  void TearDown() override {
    if (module) module->Shutdown();
    YTierTest::TearDown();
  }

  Module::SaturatorParameters& Saturator(int32_t index) { return module->saturatorParameters[index]; }

  // Fills both channels (the right one at 0.7 of the left) and runs one saturator block.
  void Run(int32_t index, const std::vector<float>& left) {
    leftOut = left;
    rightOut.resize(left.size());
    for (size_t i = 0; i < left.size(); ++i) rightOut[i] = 0.7f * left[i];
    float* buffers[2] = {leftOut.data(), rightOut.data()};
    module->ProcessSaturator(index, buffers, static_cast<int32_t>(left.size()), 2);
  }

  static std::vector<float> Sine(double amplitude, double hz, int32_t n, int32_t start = 0) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      x[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * (start + i) / kRate));
    }
    return x;
  }

  std::unique_ptr<Module> module;
  std::vector<float> leftOut;
  std::vector<float> rightOut;
};

TEST_P(YFXMultiFollowerCompressorSaturatorTest, SwitchedOffLeavesTheBlockBitIdentical) {
  Module::SaturatorParameters& s = Saturator(1);
  s.mode.GetSetting()->SetIndex(4);
  Settle(s.inputGain, 12.0);
  Settle(s.outputGain, -6.0);
  s.harmonics.SetValue(true);
  Settle(s.harmonicLevels[0], 0.5);
  s.dcBlocker.SetValue(true);
  s.clip.SetValue(true);
  s.enabled.SetValue(false);
  const std::vector<float> input = Sine(1.5, 440.0, kFrames);
  Run(1, input);
  for (int32_t i = 0; i < kFrames; ++i) {
    ASSERT_EQ(BitsOf(leftOut[static_cast<size_t>(i)]), BitsOf(input[static_cast<size_t>(i)])) << i;
    ASSERT_EQ(BitsOf(rightOut[static_cast<size_t>(i)]), BitsOf(0.7f * input[static_cast<size_t>(i)])) << i;
  }
  EXPECT_LT(module->GetOutputClipLevel(), 0.0);
}

TEST_P(YFXMultiFollowerCompressorSaturatorTest, ModuleDryWetZeroLeavesOnlyDCBlockerAndClipper) {
  Module::SaturatorParameters& s = Saturator(0);
  s.mode.GetSetting()->SetIndex(4);
  Settle(s.inputGain, 12.0);
  Settle(s.evenHarmonics, 2.0);
  s.harmonics.SetValue(true);
  for (YPercentParameter& level : s.harmonicLevels) Settle(level, 0.8);
  s.outputGain.WriteLoaded(-12.0);  // a ramp this block, raised to the power 0
  module->equalizer.bandGainBase = 0.0;
  const std::vector<float> input = Sine(1.5, 440.0, kFrames);
  Run(0, input);
  for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ(leftOut[static_cast<size_t>(i)], input[static_cast<size_t>(i)]) << i;

  // The clipper and the DC blocker still run: the same as clamping and filtering the input.
  s.clip.SetValue(true);
  s.dcBlocker.SetValue(true);
  module->dcBlockerStates[0][0] = {};
  Run(0, input);
  std::vector<float> expected = input;
  YFilterState state;
  YVectorKernelTable::ProcessFilterSection(&module->dcBlocker, &state, expected.data(), expected.data(), kFrames);
  for (float& x : expected) x = std::clamp(x, -1.0f, 1.0f);
  for (int32_t i = 0; i < kFrames; ++i) {
    ASSERT_NEAR(leftOut[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 1e-6) << i;
  }
}

TEST_P(YFXMultiFollowerCompressorSaturatorTest, ClipHoldsFullScaleAndTheOutputSaturatorPublishesItsCeiling) {
  for (int32_t index : {0, 1}) {
    SCOPED_TRACE(index);
    Module::SaturatorParameters& s = Saturator(index);
    Settle(s.inputGain, 18.0);
    s.mode.GetSetting()->SetIndex(7);  // a folder: its own output is not held at full scale
    s.clip.SetValue(true);
    Run(index, Sine(2.0, 997.0, kFrames));
    for (int32_t i = 0; i < kFrames; ++i) {
      ASSERT_LE(std::fabs(leftOut[static_cast<size_t>(i)]), 1.0f) << i;
      ASSERT_LE(std::fabs(rightOut[static_cast<size_t>(i)]), 1.0f) << i;
    }
    if (index == 0) {
      EXPECT_LT(module->GetOutputClipLevel(), 0.0) << "the input saturator publishes nothing";
    }
  }
  EXPECT_DOUBLE_EQ(module->GetOutputClipLevel(), 1.0);
  Module::SaturatorParameters& s = Saturator(1);
  Settle(s.outputGain, -6.0);
  Run(1, Sine(2.0, 997.0, kFrames));
  const double ceiling = std::pow(10.0, -6.0 / 20.0);
  for (float y : leftOut) ASSERT_LE(std::fabs(y), ceiling + 1e-6);
  EXPECT_NEAR(module->GetOutputClipLevel(), ceiling, 1e-12);

  // The ceiling goes with the clipper: its next block without it (clipper or saturator off) no
  // longer declares one, and switched back on it is published again.
  s.clip.SetValue(false);
  Run(1, Sine(2.0, 997.0, kFrames));
  EXPECT_LT(module->GetOutputClipLevel(), 0.0);
  s.clip.SetValue(true);
  Run(1, Sine(2.0, 997.0, kFrames));
  EXPECT_NEAR(module->GetOutputClipLevel(), ceiling, 1e-12);
  s.enabled.SetValue(false);
  Run(1, Sine(2.0, 997.0, kFrames));
  EXPECT_LT(module->GetOutputClipLevel(), 0.0);
}

TEST_P(YFXMultiFollowerCompressorSaturatorTest, HarmonicsFollowTheChebyshevFormula) {
  // The formula is applied to what the shaper gives: each case runs once without harmonics first.
  struct Case {
    double x;
    double h[4];  // 2nd to 5th
  };
  const Case cases[] = {
      {0.5, {0.0, 1.0, 0.0, 0.0}}, {0.5, {1.0, 0.0, 0.0, 0.0}},  {-0.3, {0.0, 0.0, 1.0, 0.0}},
      {0.8, {0.0, 0.0, 0.0, -1.0}}, {-0.9, {0.3, -0.2, 0.5, 0.25}}, {0.0, {1.0, 1.0, 1.0, 1.0}},
      {0.7, {0.0, 0.0, 0.0, 0.0}},
  };
  Module::SaturatorParameters& s = Saturator(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    s.harmonics.SetValue(false);
    Run(1, std::vector<float>(8, static_cast<float>(c.x)));
    const double shaped = leftOut[0];
    s.harmonics.SetValue(true);
    for (int32_t h = 0; h < 4; ++h) Settle(s.harmonicLevels[h], c.h[h]);
    Run(1, std::vector<float>(8, static_cast<float>(c.x)));
    const double q = std::clamp(shaped, -1.0, 1.0);
    const double t3 = 4 * q * q * q - 3 * q;
    const double t4 = 8 * q * q * q * q - 8 * q * q + 1;
    const double t5 = 16 * q * q * q * q * q - 20 * q * q * q + 5 * q;
    const double expected = shaped + c.h[0] * 2 * q * q + c.h[1] * t3 + c.h[2] * (t4 - 1) + c.h[3] * t5;
    EXPECT_NEAR(leftOut[7], expected, 2e-6);
  }
}

TEST_P(YFXMultiFollowerCompressorSaturatorTest, DCBlockerRemovesTheSecondHarmonicsOffset) {
  Module::SaturatorParameters& s = Saturator(0);
  s.harmonics.SetValue(true);
  Settle(s.harmonicLevels[0], 0.5);
  for (bool blocker : {false, true}) {
    SCOPED_TRACE(blocker);
    s.dcBlocker.SetValue(blocker);
    module->dcBlockerStates[0][0] = {};
    double mean = 0.0;
    // One second: the 10 Hz high-pass has long settled by the last block.
    for (int32_t b = 0; b < 48000 / kFrames; ++b) {
      Run(0, Sine(0.5, 750.0, kFrames, b * kFrames));  // whole periods per block
      mean = 0.0;
      for (float y : leftOut) mean += y;
      mean /= kFrames;
    }
    if (blocker) {
      EXPECT_NEAR(mean, 0.0, 2e-3);
    } else {
      EXPECT_GT(mean, 0.05) << "2 H2 q^2 leaves a positive offset";
    }
  }
}

TEST_P(YFXMultiFollowerCompressorSaturatorTest, RampsMoveLinearlyAndOnlyBeyondTheTolerance) {
  Module::SaturatorParameters& s = Saturator(0);
  const std::vector<float> flat(kFrames, 0.8f);
  Run(0, flat);
  const double x = 0.8f;
  const double wet = leftOut[0];
  ASSERT_GT(std::fabs(wet - x), 1e-3);

  // A move below 1e-10 is none: the block runs at the current value and the previous one stays.
  s.dryWet.WriteLoaded(1.0 - 5e-11);
  Run(0, flat);
  EXPECT_EQ(s.dryWet.GetRampValue(), 1.0);
  for (float y : leftOut) ASSERT_NEAR(y, wet, 1e-6);

  // From 0 to 1 the mix climbs by 1 / n per sample and ends as the previous value.
  Settle(s.dryWet, 0.0);
  s.dryWet.WriteLoaded(1.0);
  Run(0, flat);
  EXPECT_EQ(s.dryWet.GetRampValue(), 1.0);
  for (int32_t i = 0; i < kFrames; ++i) {
    const double m = static_cast<double>(i) / kFrames;
    ASSERT_NEAR(leftOut[static_cast<size_t>(i)], x + m * (wet - x), 1e-5) << i;
  }
  Run(0, flat);
  for (float y : leftOut) ASSERT_NEAR(y, wet, 1e-6);

  // The input gain ramps in factors from the previous to the current dB value.
  Settle(s.dryWet, 0.0);
  Settle(s.inputGain, 0.0);
  s.inputGain.WriteLoaded(6.0);
  Run(0, flat);
  EXPECT_EQ(s.inputGain.GetRampValue(), 6.0);
  for (float y : leftOut) ASSERT_EQ(y, 0.8f) << "at mix 0 the shaper gets no input gain";
}

// The saturator keeps its waveshaper from block to block: after every move of mode or threshold,
// however small, its block has the bits of a waveshaper freshly set up from the current values.
TEST_P(YFXMultiFollowerCompressorSaturatorTest, KeptShaperFollowsEveryMoveOfModeAndThreshold) {
  struct Step {
    const char* name;
    int32_t mode;
    double threshold;
  };
  const Step steps[] = {
      {"first block", 0, 0.0},
      {"same inputs", 0, 0.0},
      {"mode", 4, 0.0},
      {"threshold", 4, 0.5},
      {"threshold within Setup's tolerance", 4, 0.5 + 1e-12},
      {"mode and threshold", 2, 0.3},
      {"back to an earlier set-up", 4, 0.5},
      {"folding mode", 7, 0.25},
      {"hard knee", 9, 0.25},
  };
  Module::SaturatorParameters& s = Saturator(0);
  const std::vector<float> input = Sine(1.2, 440.0, kFrames);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    s.mode.GetSetting()->SetIndex(step.mode);
    Settle(s.threshold, step.threshold);
    const double t = s.threshold.GetCurrentValue();
    Run(0, input);
    YWaveshaper fresh;
    fresh.Setup(s.mode.GetSetting()->GetValue(), t * t, true, false);
    YWaveshaper::ChannelState states[2] = {};
    std::vector<float> left = input;
    std::vector<float> right(input.size());
    for (size_t i = 0; i < input.size(); ++i) right[i] = 0.7f * input[i];
    float* channels[2] = {left.data(), right.data()};
    fresh.Process(states, channels, channels, kFrames, 2, false, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0);
    for (size_t i = 0; i < input.size(); ++i) {
      ASSERT_EQ(BitsOf(leftOut[i]), BitsOf(left[i])) << i;
      ASSERT_EQ(BitsOf(rightOut[i]), BitsOf(right[i])) << i;
    }
  }
}

TEST_P(YFXMultiFollowerCompressorSaturatorTest, CeilingReadByOtherThreadsWhileBlocksRun) {
  Module::SaturatorParameters& s = Saturator(1);
  s.clip.SetValue(true);
  Settle(s.outputGain, -3.0);
  std::atomic<bool> done{false};
  std::atomic<int64_t> seen{0};
  std::thread reader([&] {
    while (!done.load()) {
      const double level = module->GetOutputClipLevel();
      if (level > 0.0) seen.fetch_add(1);
    }
  });
  for (int32_t b = 0; b < 200; ++b) Run(1, Sine(0.5, 440.0, kFrames, b * kFrames));
  // Wait until the reader has seen the published ceiling at least once.
  while (seen.load() == 0) std::this_thread::yield();
  done.store(true);
  reader.join();
  EXPECT_NEAR(module->GetOutputClipLevel(), std::pow(10.0, -3.0 / 20.0), 1e-12);
}

TEST_P(YFXMultiFollowerCompressorSaturatorTest, WarmBlocksAllocateNothingAndTakeNoLock) {
  Module::SaturatorParameters& s = Saturator(1);
  s.harmonics.SetValue(true);
  Settle(s.harmonicLevels[0], 0.2);
  Settle(s.harmonicLevels[3], 0.1);
  s.dcBlocker.SetValue(true);
  s.clip.SetValue(true);
  const std::vector<float> input = Sine(0.8, 440.0, kFrames);
  Run(1, input);  // warm-up
  std::vector<float> left = input;
  std::vector<float> right = input;
  float* buffers[2] = {left.data(), right.data()};
  // Steady and ramping blocks, the output gain ramping too, with the plug-in lock held elsewhere.
  YLockHolder busy(module->GetPluginLock());
  const int64_t allocations = test_support::CountAllocations([&] {
    module->ProcessSaturator(1, buffers, kFrames, 2);
    s.dryWet.WriteLoaded(0.5);
    s.evenHarmonics.WriteLoaded(0.4);
    s.inputGain.WriteLoaded(3.0);
    s.outputGain.WriteLoaded(-1.0);
    module->ProcessSaturator(1, buffers, kFrames, 2);
  });
  EXPECT_EQ(allocations, 0);
}

// A kept gain is the exponential of the value it is asked for, whatever it was asked before.
TEST(YFXMultiFollowerCompressorKeptGainTest, FollowsEveryBitOfItsValue) {
  const double values[] = {0.0, 0.0, -6.0, -6.0 + 1e-14, -6.0, -0.0, 24.0, -120.0, 1e-300, 0.0};
  Module::KeptGain kept;
  for (const double value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(BitsOf(kept.Of(value)), BitsOf(YDecibels::ToGain(value)));
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFXMultiFollowerCompressorSaturatorTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace compressor_saturator_test
