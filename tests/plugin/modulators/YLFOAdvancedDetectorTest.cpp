// The modulator's detector object: what its construction prepares for the owner, how its channel
// records follow the owner's channel count, what a failing construction leaves, and when the
// band-pass is designed again.
#include "plugin/modulators/YLFOAdvancedDetector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>

#include "model/YModelTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

class YLFOAdvancedDetectorTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    plugin.SetSampleRate(48000.0);
    plugin.SetInputBusCount(1);
    plugin.processedChannels = 3;
  }

  YAudioPlugin plugin;
};

TEST_F(YLFOAdvancedDetectorTest, ConstructionPreparesForTheOwner) {
  YLFOAdvancedDetector detector(plugin);
  EXPECT_EQ(detector.FollowerStates.Count(), 3);
  EXPECT_EQ(detector.FollowerStates.Capacity(), 4);
  EXPECT_EQ(detector.SampleRate, 48000.0);
  EXPECT_EQ(detector.Equalizer.bandCount, 6);
  EXPECT_EQ(detector.Transient.Window, 0.05);
  EXPECT_EQ(detector.Transient.Sensitivity, 48000.0 * 2.2675736961451248e-05);
  EXPECT_EQ(detector.Transient.PowerMean.GetLength(), 2400);
  YDetectorSettings defaults;
  defaults.SetDefaults();
  EXPECT_EQ(detector.Detector.Attack, defaults.Attack);
  EXPECT_EQ(detector.Detector.Release, defaults.Release);
  EXPECT_EQ(detector.Detector.Threshold, 0.3);
  EXPECT_FALSE(detector.IsActive());
  EXPECT_EQ(detector.Buffer.GetCapacity(), 0);
}

// The records follow the owner's channel count; the capacity is the count up to 2, else the next
// power of two, also when the count falls.
TEST_F(YLFOAdvancedDetectorTest, ChannelRecordsFollowTheOwner) {
  YLFOAdvancedDetector detector(plugin);
  const struct {
    int32_t channels, capacity;
  } steps[] = {{5, 8}, {8, 8}, {2, 2}, {1, 1}, {0, 0}, {3, 4}, {-1, 0}};
  for (const auto& step : steps) {
    // Memories left in the filter states are cleared by every preparation.
    for (int32_t i = 0; i < detector.FollowerStates.Count(); ++i) detector.FollowerStates[i].SideChain.HighPassState.History.Y1 = 1.0;
    plugin.processedChannels = step.channels;
    detector.Prepare(plugin);
    EXPECT_EQ(detector.FollowerStates.Count(), std::max(step.channels, 0)) << step.channels;
    EXPECT_EQ(detector.FollowerStates.Capacity(), step.capacity) << step.channels;
    for (int32_t i = 0; i < detector.FollowerStates.Count(); ++i) {
      EXPECT_EQ(detector.FollowerStates[i].SideChain.HighPassState.History.Y1, 0.0);
    }
  }
}

TEST_F(YLFOAdvancedDetectorTest, AThrowWhileBuildingReleasesWhatWasBuilt) {
  // Every allocation of the construction fails once in turn; ASan reports anything left behind.
  bool built = false;
  int64_t failures = 0;
  for (int64_t n = 0; !built && n < 20000; ++n) {
    test_support::FailAllocationAfter(n);
    try {
      YLFOAdvancedDetector detector(plugin);
      test_support::FailAllocationAfter(-1);
      built = true;
      EXPECT_EQ(detector.FollowerStates.Count(), 3);
    } catch (const std::bad_alloc&) {
      ++failures;
    }
    test_support::FailAllocationAfter(-1);
  }
  EXPECT_TRUE(built);
  EXPECT_GT(failures, 3);
}

// The band is designed again only when a value moves by 1e-10 or more; its corners at 20 Hz and
// 20 kHz leave both filters out.
TEST_F(YLFOAdvancedDetectorTest, BandPassRedesignsOnlyOnChange) {
  YLFOAdvancedDetector detector(plugin);
  EXPECT_TRUE(detector.SetBandPass(20.0, 20000.0, 0.7, 48000.0));  // switched in the first time
  EXPECT_FALSE(detector.IsActive());
  const int32_t first = detector.DesignCount;
  const struct {
    double minimum, maximum, q;
    bool redesigns, highPass, lowPass;
  } cases[] = {
      {20.0, 20000.0, 0.7, false, false, false},
      {20.0 + 5e-11, 20000.0 - 5e-11, 0.7 + 5e-11, false, false, false},
      {200.0, 20000.0, 0.7, true, true, false},
      {200.0, 20000.0, 0.7 + 2e-10, true, true, false},
      {200.0, 5000.0, 0.7, true, true, true},
      {200.0, 5000.0, 0.7, false, true, true},
      {20.0, 30000.0, 0.7, true, false, false},  // above 0.499 x the rate
  };
  int32_t designs = first;
  for (const auto& c : cases) {
    EXPECT_EQ(detector.SetBandPass(c.minimum, c.maximum, c.q, 48000.0), c.redesigns) << c.minimum << " " << c.maximum;
    if (c.redesigns) ++designs;
    EXPECT_EQ(detector.DesignCount, designs);
    EXPECT_EQ(detector.HighPassActive, c.highPass) << c.minimum;
    EXPECT_EQ(detector.LowPassActive, c.lowPass) << c.maximum;
    EXPECT_EQ(detector.IsActive(), c.highPass || c.lowPass);
  }
  EXPECT_EQ(detector.SideChainMaxQ, detector.SideChainResonance);
}

TEST_F(YLFOAdvancedDetectorTest, WorkBufferOnlyGrows) {
  YLFOAdvancedDetector detector(plugin);
  const struct {
    int32_t count, capacity;
  } steps[] = {{1, 1}, {100, 128}, {128, 128}, {129, 256}, {10, 256}};
  for (const auto& step : steps) {
    float* data = detector.GrowBuffer(step.count);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(detector.Buffer.GetCapacity(), step.capacity) << step.count;
    EXPECT_GE(detector.Buffer.GetLength(), step.count);
    if (step.capacity > 8) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 32, 0u);
    }
  }
}

}  // namespace
