// The multiband layer's crossover rebuild over light band plug-ins: band masks, every type with its
// latency and states, the limit readings (frequency, position, level), the stereo weights with their
// ramps, the spectral settings, the FIR lengths by rate and slope, the guard that releases the lock,
// and rebuilds after a limit move that allocate nothing.
#include "plugin/multiband/YAudioPluginMB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "core/threads/YLock.h"
#include "plugin/YPluginTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

class LightBand : public YAudioPlugin {
 public:
  LightBand() { plugin_test::MakeLight(*this); }
};

class CrossoverLayer : public YAudioPluginMB {
 public:
  explicit CrossoverLayer(int bands) {
    plugin_test::MakeLight(*this);
    for (int i = 0; i < bands; ++i) BandPlugins.push_back(std::make_unique<LightBand>());
  }
};

// A layer of plugins band plug-ins with count bands in use at rate, stereo.
std::unique_ptr<CrossoverLayer> MakeCrossoverLayer(int plugins, int count, double rate = 48000.0) {
  auto layer = std::make_unique<CrossoverLayer>(plugins);
  layer->Initialize();
  layer->SetBandCount(count);
  layer->SetSampleRate(rate);
  layer->processedChannelsPerBus = 2;
  layer->channelPointerCount = 2;
  return layer;
}

// The band-limit value of a position x: 3 (x + log10 20).
double LimitOfPosition(double x) { return 3.0 * (x + 0.4336766652213271); }

void SetLimit(YAudioPluginMB& layer, int i, double value) { *layer.BandLimits[static_cast<size_t>(i)]->GetCurrentValuePointer() = value; }

void Rebuild(YAudioPluginMB& layer, int type, bool reset = false, int slope = 3) {
  layer.CrossoverMode.GetSetting()->SetIndex(slope);
  layer.CrossoverType.GetSetting()->SetIndex(type);
  layer.ReInitializeCrossover(reset);
}

TEST(YAudioPluginMBCrossoverTest, OneBandBuildsNothingAndKeepsTheDisplaysBound) {
  auto layer = MakeCrossoverLayer(6, 3);
  Rebuild(*layer, YAudioPluginMB::kCrossoverLinearPhase);
  ASSERT_EQ(layer->CrossoverLatency, 3072);
  ASSERT_FALSE(layer->LinearPhaseStates.empty());
  layer->SetBandCount(1);
  for (int type : {YAudioPluginMB::kCrossoverAnalog, YAudioPluginMB::kCrossoverPanorama, YAudioPluginMB::kCrossoverSpectrum}) {
    SCOPED_TRACE(type);
    layer->BandPlugins[0]->BandMask = 5;
    Rebuild(*layer, type);
    EXPECT_EQ(layer->BandPlugins[0]->BandMask, -1);
    EXPECT_EQ(layer->CrossoverLatency, 0);
    EXPECT_EQ(layer->ActiveCrossoverType, type);
    EXPECT_TRUE(layer->IIRCrossoverStates.empty());
    EXPECT_TRUE(layer->LinearPhaseStates.empty());
    EXPECT_TRUE(layer->SpectralCrossovers.empty());
  }
  // Bound by type even with one band: "Spectrum" reads the limits as levels.
  EXPECT_EQ(layer->BandLimits[0]->GetDisplaySetting(), &layer->LimitSettingA);
}

// Every layer takes its mask base from its own band plug-ins: a 3-band layer built first does not
// give a later 6-band layer's bands shared masks.
TEST(YAudioPluginMBCrossoverTest, BandMasksArePerLayer) {
  auto small = MakeCrossoverLayer(3, 3);
  Rebuild(*small, YAudioPluginMB::kCrossoverAnalog);
  auto large = MakeCrossoverLayer(6, 6);
  Rebuild(*large, YAudioPluginMB::kCrossoverAnalog);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(small->BandPlugins[i]->BandMask, (-1 << 3) | (1 << i)) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(large->BandPlugins[i]->BandMask, (-1 << 6) | (1 << i)) << i;
  EXPECT_EQ(large->BandPlugins[5]->BandMask, -64 | 32);
}

TEST(YAudioPluginMBCrossoverTest, TypesBuildTheirObjectsAndReportTheirLatency) {
  struct Case {
    int type;
    int slope;
    int active;
    int latency;
  };
  const Case cases[] = {
      {0, 3, 0, 0},        {1, 0, 0, 0},         {1, 1, 0, 0},     {1, 2, 1, 3072},  {2, 3, 2, 3072}, {3, 3, 3, 3072},
      {4, 3, 4, 0},        {5, 3, 5, 0},         {6, 3, 6, 0},     {7, 3, 7, 0},     {8, 3, 8, 2048}, {9, 3, 9, 2048},
      {10, 3, 10, 0},      {11, 3, 10, 0},       {12, 3, 10, 0},   {13, 3, 10, 0},
  };
  auto layer = MakeCrossoverLayer(6, 3);
  layer->CSSpectralResolution.WriteLoaded(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " slope " + std::to_string(c.slope));
    Rebuild(*layer, c.type, false, c.slope);
    EXPECT_EQ(layer->ActiveCrossoverType, c.active);
    EXPECT_EQ(layer->CrossoverLatency, c.latency);
    EXPECT_EQ(layer->IIRCrossoverStates.size(), c.active == 0 ? 2u : 0u);
    EXPECT_EQ(layer->LinearPhaseStates.size(), c.active >= 1 && c.active <= 3 ? 2u : 0u);
    // "Serial" (after the spectral types here) leaves the spectral crossovers as they were.
    EXPECT_EQ(layer->SpectralCrossovers.size(), c.active >= 8 ? 1u : 0u);
    if (c.active >= 1 && c.active <= 3) {
      for (const auto& list : layer->LinearPhaseStates) EXPECT_EQ(list.size(), 3u);
    }
    const YValueSettingBase* display = c.active <= 3 ? nullptr
                                       : (c.active == 4 || c.active == 8) ? &layer->LimitSettingA
                                       : c.active == 5 ? &layer->LimitSettingC
                                                       : &layer->LimitSettingB;
    EXPECT_EQ(layer->BandLimits[0]->GetDisplaySetting(), display);
    EXPECT_EQ(layer->BandLimits[1]->GetDisplaySetting(), display);
  }
}

TEST(YAudioPluginMBCrossoverTest, LimitsReadAsFrequenciesPositionsAndLevels) {
  auto layer = MakeCrossoverLayer(6, 2);
  // 10 Hz: 20 Hz for the frequency types (the low pass's centre tap 2 x 20 / 48000) ...
  SetLimit(*layer, 0, 1.0);
  Rebuild(*layer, YAudioPluginMB::kCrossoverLinearPhase);
  EXPECT_NEAR(layer->LinearPhaseCrossover->Filters[0]->GetTaps()[1024], 40.0 / 48000.0, 1e-9);
  // ... and the position -0.1003 for the others (Panorama: second weights x / (1 + x) and 1 / (1 + x)).
  EXPECT_NEAR(YAudioPluginMB::LimitPosition(1.0), -0.1003433, 1e-7);
  Rebuild(*layer, YAudioPluginMB::kCrossoverPanorama);
  const double x = YAudioPluginMB::LimitPosition(1.0);
  EXPECT_NEAR(layer->StereoCrossover.SecondWeights[0], x / (1.0 + x), 1e-12);
  EXPECT_NEAR(layer->StereoCrossover.FirstWeights[1], (1.0 - x) / (2.0 - x), 1e-12);

  // "Level": x = 0.5 is -12.041 dB; the slope 10 u^3 + 0.1 is 1.35 at u = 0.5; the floor -80 dB.
  SetLimit(*layer, 0, LimitOfPosition(0.5));
  layer->CrossoverLevelSlope.WriteLoaded(0.5);
  Rebuild(*layer, YAudioPluginMB::kCrossoverLevel);
  const YLevelBandEdges& edges = layer->LevelCrossover;
  EXPECT_EQ(edges.bandCount, 2);
  EXPECT_NEAR(edges.slope, 1.35, 1e-12);
  EXPECT_NEAR(0.5 * (edges.upper[0] + edges.lower[0]), -12.041199826559248, 1e-9);
  EXPECT_NEAR(edges.upper[0] - edges.lower[0], 12.0 / 1.35, 1e-9);
  EXPECT_NEAR(YAudioPluginMB::LimitLevel(0.0), -80.0, 1e-5);
  EXPECT_NEAR(YAudioPluginMB::LimitLevel(1.0), 0.0, 1e-12);
}

TEST(YAudioPluginMBCrossoverTest, StereoWeightsRampOnALimitMoveAndJumpOnAReset) {
  auto layer = MakeCrossoverLayer(6, 3);
  SetLimit(*layer, 0, LimitOfPosition(0.25));
  SetLimit(*layer, 1, LimitOfPosition(0.75));
  Rebuild(*layer, YAudioPluginMB::kCrossoverPanorama, true);
  const YStereoCrossover& stereo = layer->StereoCrossover;
  const double first[] = {0.5, 0.375, 0.125};
  const double second[] = {0.125, 0.375, 0.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(stereo.FirstWeights[i], first[i], 1e-12) << i;
    EXPECT_NEAR(stereo.SecondWeights[i], second[i], 1e-12) << i;
    EXPECT_EQ(stereo.RampPending[i], 0) << i;
  }
  EXPECT_FALSE(stereo.MidSide);
  // A limit move keeps the previous weights as the start of a ramp.
  SetLimit(*layer, 1, LimitOfPosition(0.5));
  Rebuild(*layer, YAudioPluginMB::kCrossoverPanorama, false);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stereo.RampPending[i], 1) << i;
    EXPECT_NEAR(stereo.PreviousFirstWeights[i], first[i], 1e-12) << i;
    EXPECT_NEAR(stereo.PreviousSecondWeights[i], second[i], 1e-12) << i;
  }
  EXPECT_NEAR(stereo.SecondWeights[1], 0.5 / 1.75, 1e-12);
  // A reset jumps.
  Rebuild(*layer, YAudioPluginMB::kCrossoverPanorama, true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stereo.RampPending[i], 0) << i;

  // "Mid/Side", two bands at 0.5: (1/3, 1/6) and (1/6, 1/3).
  layer->SetBandCount(2);
  SetLimit(*layer, 0, LimitOfPosition(0.5));
  Rebuild(*layer, YAudioPluginMB::kCrossoverMidSide, true);
  EXPECT_TRUE(stereo.MidSide);
  EXPECT_NEAR(stereo.FirstWeights[0], 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(stereo.FirstWeights[1], 1.0 / 6.0, 1e-12);
  EXPECT_NEAR(stereo.SecondWeights[0], 1.0 / 6.0, 1e-12);
  EXPECT_NEAR(stereo.SecondWeights[1], 1.0 / 3.0, 1e-12);
}

TEST(YAudioPluginMBCrossoverTest, SpectralSettingsFollowTheResolution) {
  struct Case {
    double resolution;
    int fftSize;
    double overlap;
  };
  auto layer = MakeCrossoverLayer(6, 3);
  layer->SetInputBusCount(2);
  layer->CSSmoothing.WriteLoaded(0.5);
  for (const Case& c : {Case{0.0, 512, 0.6}, Case{0.5, 2048, 0.75}, Case{1.0, 8192, 0.9}}) {
    SCOPED_TRACE(c.resolution);
    layer->CSSpectralResolution.WriteLoaded(c.resolution);
    for (int type : {YAudioPluginMB::kCrossoverSpectrum, YAudioPluginMB::kCrossoverTonalTransient}) {
      Rebuild(*layer, type);
      ASSERT_EQ(layer->SpectralCrossovers.size(), 2u);  // one per input bus
      const YSpectralSplitSettings& settings = layer->SpectralCrossovers[1]->GetSettings();
      EXPECT_EQ(settings.mode, type - YAudioPluginMB::kCrossoverSpectrum);
      EXPECT_EQ(settings.frameSize, c.fftSize);
      EXPECT_NEAR(settings.overlap, c.overlap, 1e-12);
      EXPECT_EQ(settings.bands, 3);
      EXPECT_EQ(settings.crossoverValues.size(), 2u);
      EXPECT_EQ(settings.smoothingWidth, static_cast<int>(std::nearbyint(0.0625 * c.fftSize)));
      EXPECT_EQ(layer->CrossoverLatency, c.fftSize);
    }
  }
  struct Nearest {
    double value;
    int expected;
  };
  for (const Nearest& n : {Nearest{6144, 4096}, Nearest{3072, 2048}, Nearest{5000, 4096}, Nearest{7000, 8192},
                           Nearest{4096, 4096}, Nearest{2, 2}}) {
    EXPECT_EQ(YAudioPluginMB::NearestPowerOfTwo(n.value), n.expected) << n.value;
  }
}

TEST(YAudioPluginMBCrossoverTest, FIRLengthsAndLatenciesByRateAndSlope) {
  struct Case {
    int type;
    int slope;
    double rate;
    int length;
    int latency;
  };
  const Case cases[] = {
      {2, 3, 44100.0, 2048, 3072},  {2, 3, 48000.0, 2048, 3072},   {2, 3, 96000.0, 4096, 6144},
      {2, 3, 192000.0, 8192, 12288}, {3, 3, 96000.0, 4096, 6144},   {1, 2, 48000.0, 2048, 3072},
      {1, 3, 48000.0, 2048, 3072},  {1, 4, 48000.0, 2048, 3072},   {1, 5, 48000.0, 4096, 6144},
      {1, 6, 48000.0, 4096, 6144},  {1, 7, 48000.0, 8192, 12288},  {1, 7, 96000.0, 16384, 24576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.slope) + " " + std::to_string(c.rate));
    const int length = c.type == 1 ? YAudioPluginMB::AnalogLinearPhaseLength(c.slope, c.rate)
                                   : YAudioPluginMB::LinearPhaseLength(c.rate);
    EXPECT_EQ(length, c.length);
    auto layer = MakeCrossoverLayer(6, 3, c.rate);
    Rebuild(*layer, c.type, true, c.slope);
    EXPECT_EQ(layer->LinearPhaseCrossover->Filters[0]->GetTapCount(), c.length);
    EXPECT_EQ(layer->CrossoverLatency, c.latency);
  }
}

// A failing design (no sample rate) is swallowed by the guard, and the plug-in lock is free again.
TEST(YAudioPluginMBCrossoverTest, AFailedRebuildReleasesTheLock) {
  auto layer = MakeCrossoverLayer(6, 3, 0.0);
  Rebuild(*layer, YAudioPluginMB::kCrossoverAnalog);
  bool taken = false;
  std::thread other([&] {
    taken = layer->GetPluginLock().Lock(false);
    if (taken) layer->GetPluginLock().Unlock();
  });
  other.join();
  EXPECT_TRUE(taken);
}

// After a first build, a band-limit move rebuilds without touching the heap for the IIR, FIR,
// "Level" and stereo kinds.
TEST(YAudioPluginMBCrossoverTest, ALimitMoveRebuildAllocatesNothing) {
  struct Case {
    int type;
    int slope;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 7}, Case{1, 2}, Case{2, 3}, Case{4, 3}, Case{5, 3}, Case{6, 3}}) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.slope));
    auto layer = MakeCrossoverLayer(6, 4);
    Rebuild(*layer, c.type, true, c.slope);
    Rebuild(*layer, c.type, false, c.slope);
    SetLimit(*layer, 1, 3.1);
    const int64_t count = test_support::CountAllocations([&] { layer->ReInitializeCrossover(false); });
    EXPECT_EQ(count, 0);
  }
}

}  // namespace
