// The multiband layer's block processing over test bands (identity, pure delays that report their
// latency, constant gains, one that throws): the band input preparation per crossover type on every
// tier (gains, serial input gain, panorama shares, analog signs and sums, pan, level gains, side
// chain copies), the band runs (mute, bypass, serial chain, master), the aligned sum of delayed
// bands, the reported latency of a linear-phase layer, the failure guard, the bypassed channel,
// the update and blocks that allocate nothing after the first; the analyzer's feed, the separate
// "Wet" and "Dry" mix and the spectral band input.
#include "plugin/multiband/YAudioPluginMB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/spectrum/YAnalyzerSource.h"
#include "core/system/YException.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "plugin/YPluginTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"

namespace {

enum class BandMode { Identity, Delay, Gain, Throw };

class ProcessBandPlugin : public YAudioPlugin {
 public:
  ProcessBandPlugin() {
    plugin_test::MakeLight(*this);
    history.assign(8, std::vector<float>(1024, 0.0f));
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    if (mode == BandMode::Throw) throw std::runtime_error("band failure");
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      const float* in = inputs != nullptr ? inputs[c] : nullptr;
      float* out = outputs[c];
      if (out == nullptr) continue;
      for (int32_t i = 0; i < n; ++i) {
        const float x = in != nullptr ? in[i] : 0.0f;
        if (mode == BandMode::Delay && delay > 0) {
          std::vector<float>& ring = history[static_cast<size_t>(c)];
          const size_t at = static_cast<size_t>(position[c] % delay);
          out[i] = ring[at];
          ring[at] = x;
          ++position[c];
        } else {
          out[i] = mode == BandMode::Gain ? x * gain : x;
        }
      }
    }
  }
  int32_t GetPluginLatency() const override { return mode == BandMode::Delay ? delay : 0; }
  BandMode mode = BandMode::Identity;
  int32_t delay = 0;
  float gain = 1.0f;
  std::vector<std::vector<float>> history;
  int64_t position[8] = {};
};

class ProcessLayer : public YAudioPluginMB {
 public:
  ProcessLayer(bool master, bool compensate) {
    plugin_test::MakeLight(*this);
    Options.CompensateBandLatency = compensate;
    for (int i = 0; i < 6; ++i) BandPlugins.push_back(std::make_unique<ProcessBandPlugin>());
    if (master) MasterPlugin = std::make_unique<ProcessBandPlugin>();
  }
  ProcessBandPlugin& Band(int i) { return static_cast<ProcessBandPlugin&>(*BandPlugins[static_cast<size_t>(i)]); }
  // Armed, the layer's own block fails with a foreign exception once the bands have been run.
  int32_t GetOutputBusCount() const override {
    if (throwInBlock && ++outputBusQueries > 3) throw std::runtime_error("layer failure");
    return YAudioPluginMB::GetOutputBusCount();
  }
  bool throwInBlock = false;
  mutable int outputBusQueries = 0;
};

struct LayerOptions {
  int bands = 3;
  int type = YAudioPluginMB::kCrossoverParallel;
  int slope = 3;
  bool master = false;
  bool compensate = false;
  double rate = 48000.0;
  int channels = 2;
  int channelMode = 0;  // 11: surround, for more than two channels
};

std::unique_ptr<ProcessLayer> MakeProcessLayer(const LayerOptions& o) {
  auto layer = std::make_unique<ProcessLayer>(o.master, o.compensate);
  layer->Initialize();
  layer->SetBandCount(o.bands);
  layer->CrossoverType.GetSetting()->SetIndex(o.type);
  layer->CrossoverMode.GetSetting()->SetIndex(o.slope);
  layer->hostSampleRate = o.rate;
  layer->hostChannels = o.channels;
  layer->channelCount = std::max(o.channels, 2);
  layer->channelMode = o.channelMode;
  EXPECT_TRUE(layer->Setup());
  return layer;
}

// Bus-major channel buffers of n samples, with the pointer table the layer reads.
struct Buffers {
  Buffers(int buses, int stride, int channels, int n) : data(static_cast<size_t>(buses * stride), std::vector<float>(static_cast<size_t>(n), 0.0f)) {
    pointers.assign(static_cast<size_t>(buses * stride), nullptr);
    for (int b = 0; b < buses; ++b) {
      for (int c = 0; c < channels; ++c) pointers[static_cast<size_t>(b * stride + c)] = data[static_cast<size_t>(b * stride + c)].data();
    }
  }
  std::vector<float>& operator[](size_t i) { return data[i]; }
  // Copies samples in: the pointer table keeps pointing at the same storage.
  void Set(size_t i, const std::vector<float>& samples) { std::copy(samples.begin(), samples.end(), data[i].begin()); }
  float* const* get() { return pointers.data(); }
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
};

std::vector<float> LayerNoise(int n, uint32_t seed) {
  std::vector<float> x(static_cast<size_t>(n));
  uint32_t state = seed * 2654435761u + 1u;
  for (float& v : x) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23) * 0.5f;
  }
  return x;
}

// The block gains of a block whose parameters did not move.
YMBBlockGains UnityGains() { return YMBBlockGains{}; }

class YAudioPluginMBProcessTierTest : public YTierTest {};

TEST_P(YAudioPluginMBProcessTierTest, UnmovedUnityGainsCopyAndTinyChangesDoNotRamp) {
  auto layer = MakeProcessLayer({});
  const int n = 64;
  Buffers source(1, 2, 2, n), destination(1, 2, 2, n);
  source.Set(0, LayerNoise(n, 1));
  source.Set(1, LayerNoise(n, 2));
  const double last = layer->BandGains[1]->GetRampValue();
  *layer->BandGains[1]->GetCurrentValuePointer() = last + 1e-11;
  layer->PrepareBandInput(UnityGains(), 1, source.get(), destination.get(), n, nullptr);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(BitsOf(destination[c][i]), BitsOf(source[c][i])) << i;
  }
  EXPECT_EQ(layer->BandGains[1]->GetRampValue(), last);
}

// The total gain over the three dry/wet options at w 0, 0.5 and 1, with band gain G = 2 and input
// gain I = 0.5, at the first sample and after the last (a ramp from w to 1 - w over the block).
TEST_P(YAudioPluginMBProcessTierTest, TotalGainFollowsTheDryWetOptions) {
  struct Case {
    bool dryWetInput;
    bool mbDryWetInput;
  };
  const double g = 2.0;
  const double input = 0.5;
  for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
    for (double w : {0.0, 0.5, 1.0}) {
      SCOPED_TRACE(std::to_string(c.dryWetInput) + std::to_string(c.mbDryWetInput) + " w " + std::to_string(w));
      auto layer = MakeProcessLayer({});
      layer->DryWetAffectsInputGain = c.dryWetInput;
      layer->MBDryWetAffectsInputGain = c.mbDryWetInput;
      layer->BandGains[0]->WriteLoaded(20.0 * std::log10(g));
      layer->BandGains[0]->StartRamp();
      const int n = 100;
      YMBBlockGains gains;
      gains.InputGainStart = gains.InputGainEnd = input;
      gains.WetStart = static_cast<float>(w);
      gains.WetEnd = static_cast<float>(1.0 - w);
      Buffers source(1, 2, 2, n + 1), destination(1, 2, 2, n + 1);
      std::fill(source[0].begin(), source[0].end(), 1.0f);
      layer->PrepareBandInput(gains, 0, source.get(), destination.get(), n, nullptr);
      const auto total = [&](double wet) {
        if (c.dryWetInput && c.mbDryWetInput) return (1.0 - wet) + wet * g * input;
        if (c.dryWetInput) return input * ((1.0 - wet) + wet * g);
        return g * input;
      };
      EXPECT_NEAR(destination[0][0], total(w), 1e-6);
      const double step = (total(1.0 - w) - total(w)) / n;
      EXPECT_NEAR(destination[0][n - 1], total(w) + (n - 1) * step, 1e-5);
    }
  }
}

TEST_P(YAudioPluginMBProcessTierTest, SerialInputGainAndPanoramaShares) {
  auto serial = MakeProcessLayer({3, YAudioPluginMB::kCrossoverSerial});
  const int n = 16;
  Buffers source(1, 2, 2, n), destination(1, 2, 2, n);
  std::fill(source[0].begin(), source[0].end(), 1.0f);
  YMBBlockGains gains;
  gains.InputGainStart = gains.InputGainEnd = 0.5;
  serial->DryWetAffectsInputGain = false;
  serial->PrepareBandInput(gains, 0, source.get(), destination.get(), n, nullptr);
  EXPECT_EQ(destination[0][5], 0.5f);
  serial->PrepareBandInput(gains, 1, source.get(), destination.get(), n, nullptr);
  EXPECT_EQ(destination[0][5], 1.0f);

  // Four channels in "Panorama": channels 2 and 3 of every band get 1 / 3 each.
  auto panorama = MakeProcessLayer({3, YAudioPluginMB::kCrossoverPanorama, 3, false, false, 48000.0, 4, 11});
  ASSERT_EQ(panorama->processedChannelsPerBus, 4);
  const int s = panorama->channelPointerCount;
  Buffers wide(1, s, 4, n), out(1, s, 4, n);
  for (int c = 0; c < 4; ++c) std::fill(wide[static_cast<size_t>(c)].begin(), wide[static_cast<size_t>(c)].end(), 1.0f);
  for (int b = 0; b < 3; ++b) {
    panorama->PrepareBandInput(UnityGains(), b, wide.get(), out.get(), n, nullptr);
    EXPECT_NEAR(out[2][3], 1.0f / 3.0f, 1e-7) << b;
    EXPECT_NEAR(out[3][3], 1.0f / 3.0f, 1e-7) << b;
  }
}

// Slope 2 with three bands: band 1 is the negated H(0) L(1) and bands 0 and 2 keep their sign;
// slope 0 with four bands and equal gains sums to the gain-scaled input.
TEST_P(YAudioPluginMBProcessTierTest, AnalogBandsKeepTheirSignsAndSums) {
  auto layer = MakeProcessLayer({3, YAudioPluginMB::kCrossoverAnalog, 2});
  const int n = 256;
  Buffers source(1, 2, 2, n), destination(1, 2, 2, n);
  source[0][0] = 1.0f;
  // The reference chains, run directly.
  YIIRCrossover& iir = layer->IIRCrossover;
  const auto reference = [&](std::vector<YFilterChain*> chains) {
    std::vector<float> x(static_cast<size_t>(n), 0.0f);
    x[0] = 1.0f;
    for (YFilterChain* chain : chains) {
      std::vector<YFilterState> states(static_cast<size_t>(chain->SectionCount));
      YVectorKernelTable::ProcessFilterCascade(chain->Sections.data(), states.data(), chain->SectionCount, x.data(),
                                               x.data(), n, 0);
    }
    return x;
  };
  const std::vector<std::vector<float>> expected = {reference({&iir.LowPass(0), &iir.LowPass(1)}),
                                                    reference({&iir.HighPass(0), &iir.LowPass(1)}),
                                                    reference({&iir.AllPass(0), &iir.HighPass(1)})};
  for (int b = 0; b < 3; ++b) {
    layer->PrepareBandInput(UnityGains(), b, source.get(), destination.get(), n, nullptr);
    const float sign = b == 1 ? -1.0f : 1.0f;
    for (int i = 0; i < n; ++i) ASSERT_NEAR(destination[0][i], sign * expected[b][i], 1e-6) << b << " " << i;
  }

  auto first = MakeProcessLayer({4, YAudioPluginMB::kCrossoverAnalog, 0});
  for (int b = 0; b < 4; ++b) first->BandGains[static_cast<size_t>(b)]->WriteLoaded(-6.0);
  for (int b = 0; b < 4; ++b) first->BandGains[static_cast<size_t>(b)]->StartRamp();
  source.Set(0, LayerNoise(n, 9));
  std::vector<double> sum(static_cast<size_t>(n), 0.0);
  for (int b = 0; b < 4; ++b) {
    first->PrepareBandInput(UnityGains(), b, source.get(), destination.get(), n, nullptr);
    for (int i = 0; i < n; ++i) sum[static_cast<size_t>(i)] += destination[0][i];
  }
  const double g = std::pow(10.0, -6.0 / 20.0);
  for (int i = 0; i < n; ++i) ASSERT_NEAR(sum[static_cast<size_t>(i)], g * source[0][i], 2e-6) << i;
}

TEST_P(YAudioPluginMBProcessTierTest, BandPanMovesOneSideIntoTheOther) {
  auto layer = MakeProcessLayer({});
  const int n = 8;
  Buffers source(1, 2, 2, n), destination(1, 2, 2, n);
  std::fill(source[0].begin(), source[0].end(), 0.25f);
  std::fill(source[1].begin(), source[1].end(), 0.5f);
  layer->Options.HasDryWet = false;
  for (double pan : {1.0, -1.0}) {
    layer->BandPans[0]->WriteLoaded(pan);
    layer->BandPans[0]->StartRamp();
    layer->PrepareBandInput(UnityGains(), 0, source.get(), destination.get(), n, nullptr);
    EXPECT_EQ(destination[pan > 0 ? 0 : 1][3], 0.0f) << pan;
    EXPECT_EQ(destination[pan > 0 ? 1 : 0][3], 0.75f) << pan;
  }
  // A move from 0 to 0.5 ramps: p = i / 16, with the wet start scaling start and step.
  layer->Options.HasDryWet = true;
  layer->DryWetAffectsInputPan = true;
  layer->BandPans[0]->WriteLoaded(0.0);
  layer->BandPans[0]->StartRamp();
  *layer->BandPans[0]->GetCurrentValuePointer() = 0.5;
  YMBBlockGains gains;
  gains.WetStart = gains.WetEnd = 0.5f;
  layer->PrepareBandInput(gains, 0, source.get(), destination.get(), n, nullptr);
  for (int i = 0; i < n; ++i) {
    const float p = 0.5f * 0.5f * static_cast<float>(i) / n;
    EXPECT_NEAR(destination[0][i], (1.0f - p) * 0.25f, 1e-7) << i;
    EXPECT_NEAR(destination[1][i], 0.5f + p * 0.25f, 1e-7) << i;
  }
}

// "Level", two bands: at the limit's level both bands are at -6 dB; 6 / s dB above it band 1 is at
// 0 dB and band 0 at -12 dB; a one-sample block works.
TEST_P(YAudioPluginMBProcessTierTest, LevelBandsFollowTheLevel) {
  auto layer = MakeProcessLayer({2, YAudioPluginMB::kCrossoverLevel});
  const YLevelBandEdges& edges = layer->LevelCrossover;
  ASSERT_EQ(edges.bandCount, 2);
  const double limit = 0.5 * (edges.upper[0] + edges.lower[0]);
  const double above = limit + 6.0 / edges.slope;
  const auto db = [](float x) { return 20.0 * std::log10(x); };
  for (int n : {1, 32}) {
    Buffers source(1, 2, 2, n), destination(1, 2, 2, n);
    std::fill(source[0].begin(), source[0].end(), 1.0f);
    for (const auto& [level, expected0, expected1] : {std::tuple{limit, -6.0, -6.0}, std::tuple{above, -12.0, 0.0}}) {
      std::vector<float> levels(static_cast<size_t>(n), static_cast<float>(level));
      layer->PrepareBandInput(UnityGains(), 0, source.get(), destination.get(), n, levels.data());
      EXPECT_NEAR(db(destination[0][n - 1]), expected0, 1e-4) << n;
      layer->PrepareBandInput(UnityGains(), 1, source.get(), destination.get(), n, levels.data());
      EXPECT_NEAR(db(destination[0][n - 1]), expected1, 1e-4) << n;
    }
  }
}

// Without a side-chain user the side-chain bus gets the main bus's band signal (analog and FIR).
TEST_P(YAudioPluginMBProcessTierTest, AnUnusedSideChainGetsTheMainBandSignal) {
  for (int type : {YAudioPluginMB::kCrossoverAnalog, YAudioPluginMB::kCrossoverLinearPhase}) {
    SCOPED_TRACE(type);
    auto layer = std::make_unique<ProcessLayer>(false, false);
    layer->Initialize();
    layer->SetInputBusCount(2);
    layer->SetBandCount(2);
    layer->CrossoverType.GetSetting()->SetIndex(type);
    layer->hostSampleRate = 48000.0;
    layer->hostChannels = 2;
    layer->channelCount = 2;
    ASSERT_TRUE(layer->Setup());
    ASSERT_FALSE(layer->SideChainInUse);
    const int n = 512;
    Buffers source(2, 2, 2, n), destination(2, 2, 2, n);
    source.Set(0, LayerNoise(n, 3));
    source.Set(2, LayerNoise(n, 4));
    layer->PrepareBandInput(UnityGains(), 1, source.get(), destination.get(), n, nullptr);
    for (int i = 0; i < n; ++i) ASSERT_EQ(BitsOf(destination[2][i]), BitsOf(destination[0][i])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YAudioPluginMBProcessTierTest, testing::ValuesIn(kTierLevels), TierName);

// ---- blocks ----

// Runs the layer over x in blocks of the given length; returns channel 0 of the output.
std::vector<float> RunLayer(ProcessLayer& layer, const std::vector<float>& x, int block) {
  const int n = static_cast<int>(x.size());
  const int s = layer.channelPointerCount;
  std::vector<float> y(x.size(), 0.0f);
  std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
  std::vector<float> outLeft(static_cast<size_t>(block)), outRight(static_cast<size_t>(block));
  std::vector<float*> in(static_cast<size_t>(s), nullptr), out(static_cast<size_t>(s), nullptr);
  in[0] = left.data();
  in[1] = right.data();
  out[0] = outLeft.data();
  out[1] = outRight.data();
  for (int i = 0; i < n; i += block) {
    const int count = std::min(block, n - i);
    std::copy(x.begin() + i, x.begin() + i + count, left.begin());
    std::copy(x.begin() + i, x.begin() + i + count, right.begin());
    layer.ProcessBasicPlugin(in.data(), out.data(), count);
    std::copy(outLeft.begin(), outLeft.begin() + count, y.begin() + i);
  }
  return y;
}

// "Parallel" with compensation: bands delaying 0, 64 and 128 samples sum to 3 x the input delayed by
// 128 samples, bit for bit, for any block length.
TEST(YAudioPluginMBProcessTest, DelayedBandsSumAlignedBitForBit) {
  const std::vector<float> x = LayerNoise(2048, 21);
  for (int block : {1, 64, 512}) {
    SCOPED_TRACE(block);
    LayerOptions o;
    o.compensate = true;
    auto layer = MakeProcessLayer(o);
    for (int b = 0; b < 3; ++b) {
      layer->Band(b).mode = BandMode::Delay;
      layer->Band(b).delay = 64 * b;
    }
    layer->UpdateModulatorBlockSize();
    const std::vector<float> y = RunLayer(*layer, x, block);
    for (int i = 0; i < 2048; ++i) {
      const float expected = i < 128 ? 0.0f : 3.0f * x[static_cast<size_t>(i - 128)];
      ASSERT_EQ(BitsOf(y[static_cast<size_t>(i)]), BitsOf(expected)) << i;
    }
  }
}

TEST(YAudioPluginMBProcessTest, ALinearPhaseLayerReportsItsLatencyExactly) {
  for (double rate : {48000.0, 96000.0}) {
    SCOPED_TRACE(rate);
    auto layer = MakeProcessLayer({3, YAudioPluginMB::kCrossoverLinearPhase, 3, false, false, rate});
    const int latency = layer->GetLatency();
    EXPECT_EQ(latency, rate == 48000.0 ? 3072 : 6144);
    std::vector<float> x(static_cast<size_t>(2 * latency), 0.0f);
    x[0] = 1.0f;
    const std::vector<float> y = RunLayer(*layer, x, 512);
    size_t peak = 0;
    for (size_t i = 1; i < y.size(); ++i) {
      if (std::fabs(y[i]) > std::fabs(y[peak])) peak = i;
    }
    EXPECT_EQ(static_cast<int>(peak), latency);
    EXPECT_NEAR(y[peak], 1.0f, 1e-5);
  }
}

TEST(YAudioPluginMBProcessTest, OneBandMuteBypassAndTwoBandsWithOneBypassed) {
  auto layer = MakeProcessLayer({1});
  layer->Band(0).mode = BandMode::Gain;
  layer->Band(0).gain = 2.0f;
  const std::vector<float> x = LayerNoise(64, 5);
  std::vector<float> y = RunLayer(*layer, x, 64);
  EXPECT_EQ(y[10], 2.0f * x[10]);
  layer->BandMutes[0]->SetValue(true);
  y = RunLayer(*layer, x, 64);
  EXPECT_EQ(y[10], 0.0f);
  layer->BandMutes[0]->SetValue(false);
  layer->BandBypasses[0]->SetValue(true);
  y = RunLayer(*layer, x, 64);
  EXPECT_EQ(y[10], x[10]);

  // With a master the single band writes into the sums; mute and bypass still act there.
  auto mastered = MakeProcessLayer({1, YAudioPluginMB::kCrossoverParallel, 3, true});
  static_cast<ProcessBandPlugin&>(*mastered->MasterPlugin).mode = BandMode::Gain;
  static_cast<ProcessBandPlugin&>(*mastered->MasterPlugin).gain = 3.0f;
  mastered->Band(0).mode = BandMode::Gain;
  mastered->Band(0).gain = 2.0f;
  y = RunLayer(*mastered, x, 64);
  EXPECT_EQ(y[10], 3.0f * (2.0f * x[10]));
  mastered->BandBypasses[0]->SetValue(true);
  y = RunLayer(*mastered, x, 64);
  EXPECT_EQ(y[10], 3.0f * x[10]);
  mastered->BandMutes[0]->SetValue(true);
  y = RunLayer(*mastered, x, 64);
  EXPECT_EQ(y[10], 0.0f);

  auto two = MakeProcessLayer({2});
  two->Band(0).mode = BandMode::Gain;
  two->Band(0).gain = 2.0f;
  two->Band(1).mode = BandMode::Gain;
  two->Band(1).gain = 5.0f;
  two->BandBypasses[1]->SetValue(true);
  y = RunLayer(*two, x, 64);
  EXPECT_EQ(y[10], 2.0f * x[10] + x[10]);
}

// Temp gain +6 dB with compensation 1: the band hears +6 dB and the output is the input again.
// DryWet100 leaves the output gain as it is; DryWet0 with MBDryWetAffectsOutputGain makes it 1.
TEST(YAudioPluginMBProcessTest, TempGainAndTheDryWetOfTheOutputGain) {
  auto layer = MakeProcessLayer({1});
  layer->Options.HasTempGain = true;
  layer->TempGain.WriteLoaded(6.0);
  layer->TempGain.StartRamp();
  layer->Band(0).mode = BandMode::Gain;
  layer->Band(0).gain = 1.0f;
  const std::vector<float> x = LayerNoise(64, 12);
  std::vector<float> y = RunLayer(*layer, x, 64);
  for (int i = 0; i < 64; ++i) ASSERT_NEAR(y[static_cast<size_t>(i)], x[static_cast<size_t>(i)], 1e-6) << i;
  layer->Options.HasTempGain = false;

  layer->OutputGain.WriteLoaded(-6.0);
  layer->OutputGain.StartRamp();
  layer->MBDryWetAffectsOutputGain = true;
  layer->DryWet100 = true;
  y = RunLayer(*layer, x, 64);
  EXPECT_NEAR(y[9], x[9] * std::pow(10.0, -6.0 / 20.0), 1e-7);
  layer->DryWet100 = false;
  layer->DryWet0 = true;
  layer->Band(0).gain = 3.0f;
  y = RunLayer(*layer, x, 64);
  // No wet signal: the band output is the dry input, and the output gain is exactly 1.
  EXPECT_EQ(y[9], x[9]);
}

// A side chain in use with FilterSideChain off is copied into every band, then gained.
TEST(YAudioPluginMBProcessTest, AUsedSideChainIsCopiedThenGained) {
  auto layer = std::make_unique<ProcessLayer>(false, false);
  layer->Initialize();
  layer->SetInputBusCount(2);
  layer->SetBandCount(2);
  layer->Band(1).SetInputBusCount(2);
  layer->FilterSideChain = false;
  layer->hostSampleRate = 48000.0;
  layer->hostChannels = 2;
  layer->channelCount = 2;
  ASSERT_TRUE(layer->Setup());
  layer->UpdateModulatorBlockSize();
  ASSERT_TRUE(layer->SideChainInUse);
  const int n = 64;
  Buffers source(2, 2, 2, n), destination(2, 2, 2, n);
  source.Set(0, LayerNoise(n, 13));
  source.Set(2, LayerNoise(n, 14));
  layer->BandGains[1]->WriteLoaded(-6.0);
  layer->BandGains[1]->StartRamp();
  layer->DryWetAffectsInputGain = false;
  layer->PrepareBandInput(UnityGains(), 1, source.get(), destination.get(), n, nullptr);
  const auto g = static_cast<float>(std::exp(-6.0 * 0.11512925464970228));
  for (int i = 0; i < n; ++i) ASSERT_EQ(destination[2][i], source[2][i] * g) << i;
}

TEST(YAudioPluginMBProcessTest, SerialChainsTheBandsAndTheMasterFollows) {
  auto layer = MakeProcessLayer({3, YAudioPluginMB::kCrossoverSerial, 3, true});
  for (int b = 0; b < 3; ++b) {
    layer->Band(b).mode = BandMode::Gain;
    layer->Band(b).gain = static_cast<float>(b + 2);
  }
  static_cast<ProcessBandPlugin&>(*layer->MasterPlugin).mode = BandMode::Gain;
  static_cast<ProcessBandPlugin&>(*layer->MasterPlugin).gain = 10.0f;
  layer->BandMutes[1]->SetValue(true);  // ignored in series
  const std::vector<float> x(64, 0.125f);
  std::vector<float> y = RunLayer(*layer, x, 64);
  EXPECT_EQ(y[5], 0.125f * 2 * 3 * 4 * 10);
  layer->BandBypasses[1]->SetValue(true);  // copies its input on
  y = RunLayer(*layer, x, 64);
  EXPECT_EQ(y[5], 0.125f * 2 * 4 * 10);
  layer->MasterEnabled = false;  // with HasMaster: the sums go out as they are
  y = RunLayer(*layer, x, 64);
  EXPECT_EQ(y[5], 0.125f * 2 * 4);
  layer->Options.HasMaster = false;  // the master always runs
  y = RunLayer(*layer, x, 64);
  EXPECT_EQ(y[5], 0.125f * 2 * 4 * 10);
}

std::string lastReport;
void RecordReport(const YString& text) { lastReport = text.ToUTF8(); }

TEST(YAudioPluginMBProcessTest, FailuresEndTheBlockAndReturnThePoolBlocks) {
  auto layer = MakeProcessLayer({});
  const std::vector<float> x = LayerNoise(64, 6);
  RunLayer(*layer, x, 64);
  int32_t free[6];
  for (int k = -1; k < 5; ++k) free[k + 1] = GetFreeTempBufferCount(k);
  // A throwing band: the layer's block still finishes with every band summed (the core's guard
  // leaves the failed band's output as it filled it before its processing: the band's input).
  layer->Band(1).mode = BandMode::Throw;
  layer->Band(2).mode = BandMode::Gain;
  layer->Band(2).gain = 4.0f;
  YSystemExceptionHook previous = SetSystemExceptionHook(&RecordReport);
  lastReport.clear();
  std::vector<float> y = RunLayer(*layer, x, 64);
  EXPECT_EQ(y[7], x[7] + x[7] + 4.0f * x[7]);
  // A failure in the layer's own block (here while it sums the bands) reaches the hook under its name.
  layer->Band(1).mode = BandMode::Identity;
  lastReport.clear();
  layer->throwInBlock = true;
  RunLayer(*layer, x, 64);
  layer->throwInBlock = false;
  SetSystemExceptionHook(previous);
  EXPECT_EQ(lastReport, "SYSTEM EXCEPTION! YAudioPluginMB::ProcessBasicPlugin");
  for (int k = -1; k < 5; ++k) EXPECT_EQ(GetFreeTempBufferCount(k), free[k + 1]) << k;
}

// A left-out channel: through A(0) at 24 dB/oct with two bands; untouched at 6 dB/oct, for other
// types and with one band.
TEST(YAudioPluginMBProcessTest, ABypassedChannelPassesTheAllPassChains) {
  const int n = 128;
  std::vector<float> impulse(static_cast<size_t>(n), 0.0f);
  impulse[0] = 1.0f;
  auto layer = MakeProcessLayer({2, YAudioPluginMB::kCrossoverAnalog, 3});
  std::vector<float> channel = impulse;
  float* out[1] = {channel.data()};
  layer->ProcessBypassed(nullptr, out, n);
  YFilterChain& chain = layer->IIRCrossover.AllPass(0);
  std::vector<YFilterState> states(static_cast<size_t>(chain.SectionCount));
  std::vector<float> expected = impulse;
  YVectorKernelTable::ProcessFilterCascade(chain.Sections.data(), states.data(), chain.SectionCount, expected.data(),
                                           expected.data(), n, 0);
  for (int i = 0; i < n; ++i) ASSERT_NEAR(channel[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], 1e-6) << i;
  for (const LayerOptions& o : {LayerOptions{2, YAudioPluginMB::kCrossoverAnalog, 0},
                                LayerOptions{2, YAudioPluginMB::kCrossoverLinearPhase, 3},
                                LayerOptions{1, YAudioPluginMB::kCrossoverAnalog, 3}}) {
    auto other = MakeProcessLayer(o);
    channel = impulse;
    other->ProcessBypassed(nullptr, out, n);
    EXPECT_EQ(channel, impulse);
  }
}

TEST(YAudioPluginMBProcessTest, UpdateWaitsForTheEditor) {
  auto layer = MakeProcessLayer({});
  layer->RequestEditorRepaint(YAudioPlugin::kRepaintEditor);
  EXPECT_EQ(layer->ProcessUpdate(), 0);
  // The repaint request stays for the update that runs once the editor is shown.
  EXPECT_EQ(layer->GetEditorFlags() & YAudioPlugin::kRepaintEditor, YAudioPlugin::kRepaintEditor);
}

// After the warm-up blocks, blocks allocate nothing: with a "Level" crossover, after a band-limit move
// (the dirty rebuild in the block) and for the frequency kinds.
TEST(YAudioPluginMBProcessTest, BlocksAfterTheFirstAllocateNothing) {
  for (int type : {YAudioPluginMB::kCrossoverAnalog, YAudioPluginMB::kCrossoverLinearPhase,
                   YAudioPluginMB::kCrossoverLevel, YAudioPluginMB::kCrossoverPanorama}) {
    SCOPED_TRACE(type);
    LayerOptions o;
    o.type = type;
    o.compensate = true;
    auto layer = MakeProcessLayer(o);
    std::vector<float> left = LayerNoise(512, 8), right = LayerNoise(512, 9), outLeft(512), outRight(512);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    // The warm-up covers a linear-phase transform (every 2048 / 512 = 4 blocks) beside the block's own
    // pool block, so the pool has met both at once.
    for (int i = 0; i < 8; ++i) layer->ProcessBasicPlugin(in, out, 512);
    const int64_t count = test_support::CountAllocations([&] {
      layer->UpdateModulatorBlockSize();
      layer->ProcessBasicPlugin(in, out, 512);
      layer->CrossoverLevelValue.SetCurrentNormalized(0.3);
      *layer->BandLimits[0]->GetCurrentValuePointer() = 2.5;
      layer->MarkCrossoverDirty();
      layer->ProcessBasicPlugin(in, out, 512);
    });
    EXPECT_EQ(count, 0);
    // A rebuild that keeps the type never takes a band limit's lock: a text being made on another
    // thread does not hold the block up.
    YLockHolder busy(layer->BandLimits[0]->GetLock());
    *layer->BandLimits[0]->GetCurrentValuePointer() = 2.7;
    layer->MarkCrossoverDirty();
    layer->ProcessBasicPlugin(in, out, 512);
    EXPECT_FALSE(layer->IsCrossoverDirty());
  }
}

}  // namespace

namespace {

// What an analyzer source holds last: the newest sample of its first level, 0 while nothing came.
float LastAnalysed(YAudioPluginMB& layer, int source) {
  YAnalyzerSource::Level& level = layer.Analyzer.Source(source).GetLevel(0);
  return level.fill > 0 ? level.samples[static_cast<size_t>(level.fill - 1)] : 0.0f;
}

class SilentAnalyzerView : public YSpectrumAnalyzerView {
 public:
  void SetLevelAxisStart(int32_t, double) override {}
  void AttachLevelValues(int32_t, const YSpectrumLevelValues&) override {}
  void SetColors(uint32_t, uint32_t) override {}
  void Refresh() override {}
};

}  // namespace

// The analyzer hears the input and the output only for a layer with its own bands and with the
// editor shown or "EnableWhenHidden"; with two input buses its side chain is bus 1.
TEST(YAudioPluginMBProcessTest, TheAnalyzerIsFedOnlyWhenShownOrEnabledWhenHidden) {
  plugin_test::RecordingWindowOperations operations;
  struct Case {
    bool bandsFromPlugins, editor, whenHidden, fed;
  };
  const Case cases[] = {{false, false, false, false}, {false, false, true, true}, {false, true, false, true},
                        {true, false, true, false}, {true, true, false, false}};
  for (const Case& c : cases) {
    for (int source : {3, 4}) {
      SCOPED_TRACE(::testing::Message() << c.bandsFromPlugins << c.editor << c.whenHidden << " source " << source);
      auto layer = std::make_unique<ProcessLayer>(false, false);
      layer->Options.BandsFromPlugins = c.bandsFromPlugins;
      layer->Initialize();
      layer->SetInputBusCount(2);
      layer->SetBandCount(1);
      layer->Band(0).mode = BandMode::Gain;
      layer->Band(0).gain = 3.0f;
      layer->hostSampleRate = 48000.0;
      layer->hostChannels = 2;
      layer->channelCount = 2;
      ASSERT_TRUE(layer->Setup());
      YSpectrumAnalyzerSettings& analyzer = layer->Analyzer.settings;
      analyzer.sourceFlags |= YSpectrumAnalyzerSettings::kInputOffered | YSpectrumAnalyzerSettings::kSideChainOffered;
      analyzer.source = source;  // 3: input and output; 4: input and side chain
      analyzer.enableWhenHidden = c.whenHidden;
      // A view is attached throughout, so the analyzer itself would take every block: what decides
      // is the layer.
      SilentAnalyzerView view;
      layer->Analyzer.AttachView(&view);
      int window = 0;
      if (c.editor) {
        layer->SetPluginWindow(plugin_test::FakeWindow(window), &operations);
        layer->GetPrimarySettings().EditorShown = 1;
      }
      const int n = 64;
      Buffers in(2, 2, 2, n), out(1, 2, 2, n);
      for (size_t ch : {0u, 1u}) std::fill(in[ch].begin(), in[ch].end(), 0.5f);
      for (size_t ch : {2u, 3u}) std::fill(in[ch].begin(), in[ch].end(), 0.25f);
      layer->ProcessBasicPlugin(in.get(), out.get(), n);
      ASSERT_FLOAT_EQ(out[0][n - 1], 1.5f);
      const float first = LastAnalysed(*layer, 0);
      const float second = LastAnalysed(*layer, 1);
      if (!c.fed) {
        EXPECT_EQ(first, 0.0f);
        EXPECT_EQ(second, 0.0f);
      } else {
        // Whatever the channel mix scales by: the output is 3 x the input, the side chain half of it.
        ASSERT_NE(first, 0.0f);
        EXPECT_FLOAT_EQ(second / first, source == 3 ? 3.0f : 0.5f);
      }
      if (c.editor) layer->SetPluginWindow(nullptr, &operations);
      layer->Analyzer.DetachView(&view);
    }
  }
}

// "Wet" and "Dry": out = wet x band + dry x band input, steady, with a moving "Dry" ramped over the
// block, and through the dry delay lines of a compensated layer.
TEST(YAudioPluginMBProcessTest, SeparateDryMixesWetAndDryOnEveryPath) {
  for (bool compensate : {false, true}) {
    SCOPED_TRACE(compensate);
    auto layer = std::make_unique<ProcessLayer>(false, compensate);
    layer->Options.HasSeparateDry = true;
    layer->Initialize();
    layer->SetBandCount(1);
    layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverParallel);
    layer->hostSampleRate = 48000.0;
    layer->hostChannels = 2;
    layer->channelCount = 2;
    ASSERT_TRUE(layer->Setup());
    layer->Band(0).mode = BandMode::Gain;
    layer->Band(0).gain = 2.0f;
    layer->DryWet.WriteLoaded(0.5);
    layer->DryWet.StartRamp();
    layer->DryWet2.WriteLoaded(0.25);
    layer->DryWet2.StartRamp();
    const int n = 64;
    const std::vector<float> x(static_cast<size_t>(n), 0.5f);
    std::vector<float> y = RunLayer(*layer, x, n);
    for (int i = 0; i < n; ++i) ASSERT_NEAR(y[static_cast<size_t>(i)], 0.5f * (0.5f * 2.0f + 0.25f), 1e-6) << i;
    layer->DryWet2.WriteLoaded(0.75);
    y = RunLayer(*layer, x, n);
    for (int i = 0; i < n; ++i) {
      const double dry = 0.25 + 0.5 * i / n;
      ASSERT_NEAR(y[static_cast<size_t>(i)], 0.5 * (0.5 * 2.0 + dry), 1e-6) << i;
    }
    y = RunLayer(*layer, x, n);
    EXPECT_NEAR(y[0], 0.5f * (0.5f * 2.0f + 0.75f), 1e-6);
  }
}

// "Spectrum": the main bus goes through the splitter and lags it (silence for the first frame), a
// side chain with FilterSideChain off is copied and gained, with it on it lags as well.
TEST(YAudioPluginMBProcessTest, SpectralBandInputLagsAndTheSideChainFollowsFilterSideChain) {
  for (bool filter : {false, true}) {
    SCOPED_TRACE(filter);
    auto layer = std::make_unique<ProcessLayer>(false, false);
    layer->Initialize();
    layer->SetInputBusCount(2);
    layer->SetBandCount(2);
    layer->Band(1).SetInputBusCount(2);
    layer->FilterSideChain = filter;
    layer->CrossoverType.GetSetting()->SetIndex(YAudioPluginMB::kCrossoverSpectrum);
    layer->hostSampleRate = 48000.0;
    layer->hostChannels = 2;
    layer->channelCount = 2;
    ASSERT_TRUE(layer->Setup());
    layer->UpdateModulatorBlockSize();
    ASSERT_TRUE(layer->SideChainInUse);
    layer->ReInitializeCrossover(true);
    ASSERT_EQ(layer->SpectralCrossovers.size(), 2u);
    const int frame = layer->CrossoverLatency;
    ASSERT_GT(frame, 64);
    layer->BandGains[1]->WriteLoaded(-6.0);
    layer->BandGains[1]->StartRamp();
    layer->DryWetAffectsInputGain = false;
    const int n = 64;
    Buffers source(2, 2, 2, n), band0(2, 2, 2, n), band1(2, 2, 2, n);
    source.Set(0, LayerNoise(n, 21));
    source.Set(2, LayerNoise(n, 22));
    layer->PrepareBandInput(UnityGains(), 0, source.get(), band0.get(), n, nullptr);
    layer->PrepareBandInput(UnityGains(), 1, source.get(), band1.get(), n, nullptr);
    const auto g = static_cast<float>(std::exp(-6.0 * 0.11512925464970228));
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(band0[0][i], 0.0f) << i;
      ASSERT_EQ(band1[0][i], 0.0f) << i;
      ASSERT_EQ(band1[2][i], filter ? 0.0f : source[2][i] * g) << i;
    }
  }
}
