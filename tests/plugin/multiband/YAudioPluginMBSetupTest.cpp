// The multiband layer's set-up and timing over band plug-ins of chosen latency and tail: the set-up
// under the locks, the band and dry delays of the latency compensation (with the delay sets' capacity
// rule), the latency, tail and sleep tail of the assembly, the block-size limit, the side-chain
// check, and a compensation of unchanged latencies that allocates nothing.
#include "plugin/multiband/YAudioPluginMB.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin/YPluginTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

class TimedBand : public YAudioPlugin {
 public:
  TimedBand() { plugin_test::MakeLight(*this); }
  int32_t GetPluginLatency() const override { return latency; }
  int32_t GetPluginTail() const override { return tailLength; }
  int32_t GetSleepTailLength() const override { return sleepTail; }
  int32_t latency = 0;
  int32_t tailLength = 0;
  int32_t sleepTail = 0;
};

class TimedLayer : public YAudioPluginMB {
 public:
  TimedLayer(bool master, bool compensate) {
    plugin_test::MakeLight(*this);
    Options.CompensateBandLatency = compensate;
    for (int i = 0; i < 6; ++i) BandPlugins.push_back(std::make_unique<TimedBand>());
    if (master) MasterPlugin = std::make_unique<TimedBand>();
  }
  TimedBand& Band(int i) { return static_cast<TimedBand&>(*BandPlugins[static_cast<size_t>(i)]); }
  TimedBand& Master() { return static_cast<TimedBand&>(*MasterPlugin); }
};

// Three bands in use, stereo, one input bus.
std::unique_ptr<TimedLayer> MakeTimedLayer(bool compensate = true, bool master = false, int bands = 3) {
  auto layer = std::make_unique<TimedLayer>(master, compensate);
  layer->Initialize();
  layer->SetBandCount(bands);
  layer->SetSampleRate(48000.0);
  layer->processedChannelsPerBus = 2;
  layer->channelPointerCount = 2;
  return layer;
}

void SetLatencies(TimedLayer& layer, const std::vector<int>& latencies) {
  for (size_t i = 0; i < latencies.size(); ++i) layer.Band(static_cast<int>(i)).latency = latencies[i];
}

// The requested delays of a set, entry by entry (every channel of an entry must agree).
std::vector<int> Delays(const YDelayLineSet& set, int channels) {
  std::vector<int> delays;
  for (int i = 0; i < set.Count(); ++i) {
    EXPECT_EQ(set[i].Count(), channels) << i;
    for (int c = 1; c < set[i].Count(); ++c) EXPECT_EQ(set[i][c].GetRequestedLength(), set[i][0].GetRequestedLength());
    delays.push_back(set[i].Count() > 0 ? set[i][0].GetRequestedLength() : -1);
  }
  return delays;
}

TEST(YAudioPluginMBSetupTest, LatencyCompensationTable) {
  struct Case {
    std::vector<int> latencies;
    bool dryWet;
    std::vector<int> band;  // empty: the set is freed
    std::vector<int> dry;
  };
  const Case cases[] = {
      {{0, 64, 128}, true, {128, 64, 0}, {0, 64, 128}},
      {{32, 32, 32}, true, {}, {32, 32, 32}},
      {{0, 0, 0}, true, {}, {}},
      {{0, 64, 128}, false, {128, 64, 0}, {}},
      {{100}, true, {}, {100}},
      {{100}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.latencies) + (c.dryWet ? " dry/wet" : ""));
    auto layer = MakeTimedLayer(true, false, static_cast<int>(c.latencies.size()));
    layer->Options.HasDryWet = c.dryWet;
    // Start from sets of another size, so that the compensation must free or refit them.
    layer->BandDelayLines.Resize(5);
    layer->DryDelayLines.Resize(5);
    SetLatencies(*layer, c.latencies);
    layer->InitMultiBandLatencyCompensation();
    EXPECT_EQ(Delays(layer->BandDelayLines, 2), c.band);
    EXPECT_EQ(Delays(layer->DryDelayLines, 2), c.dry);
    if (c.band.empty()) {
      EXPECT_EQ(layer->BandDelayLines.Capacity(), 0);
    }
    if (c.dry.empty()) {
      EXPECT_EQ(layer->DryDelayLines.Capacity(), 0);
    }
  }
}

TEST(YAudioPluginMBSetupTest, CompensationCoversEveryInputChannelAndCountsABypassedBandAsZero) {
  auto layer = MakeTimedLayer();
  layer->SetInputBusCount(2);
  SetLatencies(*layer, {0, 64, 128});
  layer->BandBypasses[2]->SetValue(true);
  layer->InitMultiBandLatencyCompensation();
  // Two buses of two channels; band 2 counts 0, so band 1 is now the slowest.
  EXPECT_EQ(Delays(layer->BandDelayLines, 4), (std::vector<int>{64, 0, 64}));
  EXPECT_EQ(Delays(layer->DryDelayLines, 4), (std::vector<int>{0, 64, 0}));
  // The reported latency still asks the bypassed band.
  EXPECT_EQ(layer->GetPluginLatency(), 128);
}

TEST(YAudioPluginMBSetupTest, WithoutCompensationNothingIsDelayed) {
  auto layer = MakeTimedLayer(false, false, 2);
  SetLatencies(*layer, {0, 256});
  layer->InitMultiBandLatencyCompensation();
  EXPECT_EQ(layer->BandDelayLines.Count(), 0);
  EXPECT_EQ(layer->DryDelayLines.Count(), 0);
  layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverLinearPhase);
  layer->ReInitializeCrossover(true);
  EXPECT_EQ(layer->GetPluginLatency(), 256 + 3072);
}

TEST(YAudioPluginMBSetupTest, UnchangedLatenciesAllocateNothing) {
  auto layer = MakeTimedLayer();
  SetLatencies(*layer, {0, 64, 128});
  layer->InitMultiBandLatencyCompensation();
  EXPECT_EQ(test_support::CountAllocations([&] { layer->InitMultiBandLatencyCompensation(); }), 0);
  // A latency that shrinks keeps every ring: nothing is allocated either.
  SetLatencies(*layer, {0, 32, 128});
  EXPECT_EQ(test_support::CountAllocations([&] { layer->InitMultiBandLatencyCompensation(); }), 0);
  EXPECT_EQ(Delays(layer->BandDelayLines, 2), (std::vector<int>{128, 96, 0}));
}

TEST(YAudioPluginMBSetupTest, LatencyTailAndSleepTailOfTheAssembly) {
  auto layer = MakeTimedLayer(true, true);
  SetLatencies(*layer, {10, 20, 30});
  for (int i = 0; i < 3; ++i) {
    layer->Band(i).tailLength = 100 * (i + 1);
    layer->Band(i).sleepTail = 1000 * (i + 1);
  }
  layer->Band(4).latency = 999;  // beyond the bands in use
  layer->Master().latency = 5;
  layer->Master().tailLength = 7;
  layer->Master().sleepTail = 9;
  layer->ReInitializeCrossover(true);  // "Analog": no latency
  EXPECT_EQ(layer->GetPluginLatency(), 30 + 5);
  EXPECT_EQ(layer->GetSleepTailLength(), 3000 + 9);
  EXPECT_EQ(layer->GetPluginTail(), 300 + 7 + YAudioPluginMB::kAnalogCrossoverTail);
  // A disabled master adds its tail, not its latency or sleep tail.
  layer->MasterEnabled = false;
  EXPECT_EQ(layer->GetPluginLatency(), 30);
  EXPECT_EQ(layer->GetSleepTailLength(), 3000);
  EXPECT_EQ(layer->GetPluginTail(), 300 + 7 + 4096);
  // "Serial" adds the bands up; every other type takes the largest.
  layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverSerial);
  layer->ReInitializeCrossover(false);
  EXPECT_EQ(layer->GetPluginLatency(), 60);
  EXPECT_EQ(layer->GetSleepTailLength(), 6000);
  EXPECT_EQ(layer->GetPluginTail(), 600 + 7);
  // Linear-phase: the crossover's delay joins latency and sleep tail, twice over the tail.
  layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverLinearPhase);
  layer->ReInitializeCrossover(false);
  EXPECT_EQ(layer->GetPluginLatency(), 30 + 3072);
  EXPECT_EQ(layer->GetSleepTailLength(), 3000 + 3072);
  EXPECT_EQ(layer->GetPluginTail(), 300 + 7 + 2 * 3072);
  // A band or master without end makes the tail endless.
  layer->Band(1).tailLength = -5;
  EXPECT_EQ(layer->GetPluginTail(), -1);
  layer->Band(1).tailLength = 0;
  layer->Master().tailLength = -1;
  EXPECT_EQ(layer->GetPluginTail(), -1);
  // One band: no crossover tail.
  layer->Master().tailLength = 0;
  layer->SetBandCount(1);
  layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverAnalog);
  layer->ReInitializeCrossover(false);
  EXPECT_EQ(layer->GetPluginTail(), 100);
}

TEST(YAudioPluginMBSetupTest, BlockSizeLimitFollowsTheMasterAndTheBandsInUse) {
  auto layer = MakeTimedLayer(true, true);
  layer->UpdateMaxBlockSize();
  const int32_t base = layer->GetEffectiveMaxBlockSize();
  ASSERT_GT(base, 300);
  layer->Band(4).blockSizes[1] = 7;  // not in use
  layer->MasterEnabled = false;
  layer->Master().blockSizes[1] = 300;  // limits even while disabled
  layer->UpdateMaxBlockSize();
  EXPECT_EQ(layer->GetEffectiveMaxBlockSize(), 300);
  layer->Band(2).blockSizes[1] = 1;
  layer->UpdateMaxBlockSize();
  EXPECT_EQ(layer->GetEffectiveMaxBlockSize(), 1);
}

TEST(YAudioPluginMBSetupTest, SideChainInUseNeedsTwoBusesAndAUser) {
  auto layer = MakeTimedLayer(true, true);
  layer->Master().SetInputBusCount(1);
  layer->UpdateModulatorBlockSize();
  EXPECT_FALSE(layer->SideChainInUse);
  layer->SetInputBusCount(2);
  layer->UpdateModulatorBlockSize();
  EXPECT_FALSE(layer->SideChainInUse);
  layer->Band(1).SetInputBusCount(2);
  layer->UpdateModulatorBlockSize();
  EXPECT_TRUE(layer->SideChainInUse);
  layer->Band(1).SetInputBusCount(1);
  layer->Band(4).SetInputBusCount(2);  // not in use
  layer->Master().SetInputBusCount(2);
  layer->MasterEnabled = false;
  layer->UpdateModulatorBlockSize();
  EXPECT_FALSE(layer->SideChainInUse);
  layer->MasterEnabled = true;
  layer->UpdateModulatorBlockSize();
  EXPECT_TRUE(layer->SideChainInUse);
}

// The whole set-up: the bands take the layer's rate, the crossover is rebuilt with reset, the delay
// lines are silenced, the linear-phase states start primed and sized for the largest block.
TEST(YAudioPluginMBSetupTest, SetupPreparesBandsCrossoverAndStates) {
  auto layer = MakeTimedLayer();
  layer->hostSampleRate = 96000.0;
  layer->hostChannels = 2;
  layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverLinearPhase);
  SetLatencies(*layer, {0, 64, 128});
  layer->InitMultiBandLatencyCompensation();
  std::vector<float> ones(64, 1.0f), out(64);
  layer->BandDelayLines[0][0].Process(ones.data(), out.data(), 64);
  layer->SideChainInUse = true;
  ASSERT_TRUE(layer->Setup());
  EXPECT_FALSE(layer->SideChainInUse);
  EXPECT_EQ(layer->GetSampleRate(), 96000.0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(layer->BandPlugins[static_cast<size_t>(i)]->GetSampleRate(), 96000.0) << i;
  EXPECT_EQ(layer->ActiveCrossoverType, YAudioPluginMB::kCrossoverLinearPhase);
  EXPECT_EQ(layer->CrossoverLatency, 6144);
  const YDelayLine& line = layer->BandDelayLines[0][0];
  for (int i = 0; i < line.GetLength(); ++i) EXPECT_EQ(line.GetData()[i], 0.0f) << i;
  // The bands' latencies changed since the last compensation: the set-up sized the sets again.
  SetLatencies(*layer, {10, 0, 0});
  ASSERT_TRUE(layer->Setup());
  EXPECT_EQ(Delays(layer->BandDelayLines, 2), (std::vector<int>{0, 10, 10}));
  ASSERT_FALSE(layer->LinearPhaseStates.empty());
  const int32_t block = layer->GetEffectiveMaxBlockSize();
  for (const auto& list : layer->LinearPhaseStates) {
    ASSERT_EQ(list.size(), 3u);
    for (const auto& state : list) {
      EXPECT_TRUE(state->NeedsPriming);
      EXPECT_EQ(state->Overlap.GetLength(), 4096);
      EXPECT_GE(state->Output.GetCapacity(), block + 8192);
    }
  }
}

TEST(YAudioPluginMBSetupTest, DelayLineSetsFollowTheCapacityRule) {
  YDelayLineSet set;
  set.Resize(3);
  EXPECT_EQ(set.Count(), 3);
  EXPECT_EQ(set.Capacity(), 4);
  set[2].Resize(1);
  set[2][0].SetLength(10);
  set.Resize(5);
  EXPECT_EQ(set.Capacity(), 8);
  EXPECT_EQ(set[2][0].GetRequestedLength(), 10);
  EXPECT_EQ(set[4].Count(), 0);
  set.Resize(2);
  EXPECT_EQ(set.Capacity(), 2);
  set.Resize(0);
  EXPECT_EQ(set.Capacity(), 0);
  YDelayLineArray entry;
  YDelayLineSet::SizeEntry(entry, 3);
  EXPECT_EQ(entry.Capacity(), 4);
  YDelayLineSet::SizeEntry(entry, 6);
  EXPECT_EQ(entry.Capacity(), 8);
  YDelayLineSet::SizeEntry(entry, 2);
  EXPECT_EQ(entry.Capacity(), 2);
}

}  // namespace
