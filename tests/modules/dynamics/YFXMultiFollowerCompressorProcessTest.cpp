// The multi-follower compressor's block: the static curve heard through the whole chain, the seven
// level combinations and their split invariance, the followers' sources, inversion and delay, the
// equalizer's place, the gains after the saturators, the meters' lock and the reports to a parent
// (also while bypassed), latency and tail, and warm blocks that allocate nothing and never wait.
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "modules/YModuleTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"

namespace compressor_process_test {

using Module = YFXMultiFollowerCompressor;
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

double Db(double factor) { return 20.0 * std::log10(factor); }
float Factor(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

void Settle(YRangeParameter& parameter, double value) {
  parameter.WriteLoaded(value);
  parameter.StartRamp();
}

using Signal = std::vector<std::vector<float>>;

Signal Square(double amplitude, int32_t n, int32_t period = 96) {
  Signal s(2, std::vector<float>(static_cast<size_t>(n)));
  for (int32_t i = 0; i < n; ++i) {
    const float v = static_cast<float>((i % period) < period / 2 ? amplitude : -amplitude);
    s[0][static_cast<size_t>(i)] = v;
    s[1][static_cast<size_t>(i)] = v;
  }
  return s;
}

Signal Noise(double amplitude, int32_t n, uint32_t seed = 7) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  Signal s(2, std::vector<float>(static_cast<size_t>(n)));
  for (auto& channel : s) {
    for (float& v : channel) v = static_cast<float>(amplitude) * u(random);
  }
  return s;
}

// Records what a nested module reports: gain values (1.0 where no buffer came) and level buffers.
class ReportingHost : public YAudioPlugin {
 public:
  void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) override {
    if (reporter == this) return;
    ++gainReports;
    gains.assign(2, std::vector<float>(static_cast<size_t>(length), 1.0f));
    for (int32_t c = 0; c < 2; ++c) {
      if (channels != nullptr && channels[c] != nullptr) gains[static_cast<size_t>(c)].assign(channels[c], channels[c] + length);
    }
  }
  std::vector<std::vector<float>> gains;
  int32_t gainReports = 0;
};

class YFXMultiFollowerCompressorProcessTest : public testing::Test {
 protected:
  YFXMultiFollowerCompressorProcessTest() { module = Make(); }
  ~YFXMultiFollowerCompressorProcessTest() override {
    if (module) module->Shutdown();
  }

  // Follower 1 alone (attack 0, peak), processor 1 alone (threshold 0.5, 4:1, no knee), unity
  // gains, no saturators, no equalizer, no look-ahead.
  static std::unique_ptr<Module> Make(ReportingHost* host = nullptr) {
    std::unique_ptr<Module> m = Module::Create(module_test::Info());
    // Attaching initialises the nested module.
    if (host != nullptr) {
      host->AttachSubPlugin(*m, false);
    } else {
      m->Initialize();
    }
    m->hostSampleRate = kRate;
    m->hostChannels = 2;
    m->blockSizes[0] = kBlock;
    EXPECT_TRUE(m->Setup());
    for (YGainParameter& g : m->gains) Settle(g, 0.0);
    Settle(m->grOffset, 0.0);
    Settle(m->dryWet, 1.0);
    Settle(m->lookAhead, 0.0);
    Settle(m->maximize, 0.0);
    for (Module::SaturatorParameters& s : m->saturatorParameters) s.enabled.SetValue(false);
    m->equalizerEnabled.SetValue(false);
    for (int32_t i = 0; i < Module::kFollowerCount; ++i) {
      Module::FollowerParameters& f = m->followerParameters[i];
      f.enabled.SetValue(i == 0);
      Settle(f.attack, 0.0);
      Settle(f.rmsLength, 0.0);
      Settle(f.peakHold, 0.0);
      Settle(f.delay, 0.0);
      Settle(f.linkChannels, 0.0);
      f.sideChain.SetValue(false);
      f.invert.SetValue(false);
    }
    for (int32_t p = 0; p < Module::kProcessorCount; ++p) {
      Module::ProcessorParameters& g = m->processorParameters[p];
      g.enabled.SetValue(p == 0);
      Settle(g.threshold, 0.5);
      Settle(g.ratio, 4.0);
      Settle(g.knee, 0.0);
      Settle(g.range, 96.0);
    }
    m->UpdateProcessing();
    return m;
  }

  // Runs the signal in blocks (in place); the side chain is sideChain when given, else the input.
  static Signal Run(Module& m, Signal signal, const Signal* sideChain = nullptr, int32_t block = kBlock) {
    const int32_t n = static_cast<int32_t>(signal[0].size());
    Signal out = signal;
    for (int32_t start = 0; start < n; start += block) {
      const int32_t length = std::min(block, n - start);
      float* inputs[4];
      float* outputs[2];
      for (int32_t c = 0; c < 2; ++c) {
        inputs[c] = signal[static_cast<size_t>(c)].data() + start;
        outputs[c] = out[static_cast<size_t>(c)].data() + start;
        const Signal& sc = sideChain != nullptr ? *sideChain : signal;
        inputs[2 + c] = const_cast<float*>(sc[static_cast<size_t>(c)].data()) + start;
      }
      m.ProcessBasicPlugin(inputs, outputs, length);
    }
    return out;
  }
  // The last block's peak, in dB.
  // The states at rest, so that a run hears no release of the one before.
  static Signal Fresh(Module& m, Signal signal) {
    EXPECT_TRUE(m.Setup());
    m.UpdateProcessing();
    return Run(m, std::move(signal));
  }
  static double TailPeakDb(const Signal& s) {
    float peak = 0.0f;
    for (const auto& channel : s) {
      for (size_t i = channel.size() - kBlock; i < channel.size(); ++i) peak = std::max(peak, std::fabs(channel[i]));
    }
    return Db(peak);
  }
  const float* Level(int32_t c) { return module->detectorStates[c].EnvelopeStore().GetData(); }
  const float* GainOf(int32_t c) { return module->detectorStates[c].GainStore().GetData(); }

  std::unique_ptr<Module> module;
};

TEST_F(YFXMultiFollowerCompressorProcessTest, StaticCurveThroughTheWholeChain) {
  for (int32_t mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    module->shapeMode.GetSetting()->SetIndex(mode);
    module->UpdateProcessing();
    EXPECT_NEAR(TailPeakDb(Fresh(*module, Square(1.0, 4 * kBlock))), -9.0309, 1e-3);
    // With "Temp gain" the detector hears the input 6 dB hotter and the output takes it back.
    Settle(module->gains[Module::kTempGain], 6.0206);
    module->UpdateProcessing();
    EXPECT_NEAR(TailPeakDb(Fresh(*module, Square(0.5, 4 * kBlock))), -10.5360, 1e-3);
    Settle(module->gains[Module::kTempGain], 0.0);
  }
  module->shapeMode.GetSetting()->SetIndex(2);
  module->UpdateProcessing();
  EXPECT_NEAR(TailPeakDb(Fresh(*module, Square(0.5, 4 * kBlock))), -10.5360, 1e-3);

  // Limiting holds the threshold's level.
  Settle(module->processorParameters[0].ratio, 100.0);
  module->UpdateProcessing();
  EXPECT_NEAR(TailPeakDb(Fresh(*module, Square(1.0, 4 * kBlock))), -12.0412, 1e-3);
  EXPECT_NEAR(TailPeakDb(Fresh(*module, Square(0.5, 4 * kBlock))), -12.0412, 1e-3);

  // No processor: the input passes unchanged.
  module->processorParameters[0].enabled.SetValue(false);
  module->UpdateProcessing();
  const Signal in = Noise(0.5, 2 * kBlock);
  const Signal out = Run(*module, in);
  for (size_t i = 0; i < in[0].size(); ++i) ASSERT_FLOAT_EQ(out[0][i], in[0][i]) << i;
}

TEST_F(YFXMultiFollowerCompressorProcessTest, CombinationsFollowTheirFormulas) {
  const float expected[7] = {0.375f, 0.625f, 0.3125f, 0.375f, 0.75f, 0.5f, 0.375f};
  for (int32_t op = 0; op < 7; ++op) {
    SCOPED_TRACE(op);
    float acc = 0.5f;
    const float x = 0.25f;
    Module::CombineLevels(op, &acc, &x, 0.5, 1);
    EXPECT_FLOAT_EQ(acc, expected[op]);
    // "Depth" 0 leaves the earlier followers' level.
    acc = 0.5f;
    Module::CombineLevels(op, &acc, &x, 0.0, 1);
    EXPECT_EQ(acc, 0.5f);
  }
  float acc = 0.1f;
  const float big = 4.0f;
  Module::CombineLevels(Module::kCombineSubtract, &acc, &big, 1.0, 1);
  EXPECT_EQ(acc, 1e-15f);
  // x = 0 divides by 1e-10; the quotient stays within 0 .. 1.
  acc = 1e-11f;
  const float zero = 0.0f;
  Module::CombineLevels(Module::kCombineSubtractLog, &acc, &zero, 1.0, 1);
  EXPECT_FLOAT_EQ(acc, 0.1f);
  acc = 0.5f;
  Module::CombineLevels(Module::kCombineSubtractLog, &acc, &zero, 1.0, 1);
  EXPECT_EQ(acc, 1.0f);
}

TEST_F(YFXMultiFollowerCompressorProcessTest, CombinationsGiveTheSameBitsAtEveryBlockSplit) {
  constexpr int32_t kN = 1024;
  std::mt19937 random(3);
  std::uniform_real_distribution<float> u(0.0f, 1.5f);
  std::vector<float> acc0(kN), x(kN);
  for (int32_t i = 0; i < kN; ++i) {
    acc0[static_cast<size_t>(i)] = u(random);
    x[static_cast<size_t>(i)] = i % 17 == 0 ? 0.0f : u(random);
  }
  for (int32_t op = 0; op < 7; ++op) {
    std::vector<float> whole = acc0;
    Module::CombineLevels(op, whole.data(), x.data(), 0.37, kN);
    for (int32_t split = 1; split <= kN; ++split) {
      std::vector<float> parts = acc0;
      for (int32_t start = 0; start < kN; start += split) {
        Module::CombineLevels(op, parts.data() + start, x.data() + start, 0.37, std::min(split, kN - start));
      }
      ASSERT_EQ(0, std::memcmp(parts.data(), whole.data(), sizeof(float) * kN)) << op << " split " << split;
    }
    // The scalar formula, sample by sample.
    for (int32_t i = 0; i < kN; ++i) {
      float one = acc0[static_cast<size_t>(i)];
      Module::CombineLevels(op, &one, &x[static_cast<size_t>(i)], 0.37, 1);
      ASSERT_EQ(one, whole[static_cast<size_t>(i)]) << op << " at " << i;
    }
  }
}

TEST_F(YFXMultiFollowerCompressorProcessTest, FollowerSourcesInversionAndDelay) {
  // A single active follower (here follower 2) writes the level directly: its operation and depth
  // change nothing.
  module->followerParameters[0].enabled.SetValue(false);
  module->followerParameters[1].enabled.SetValue(true);
  module->followerParameters[1].operation.GetSetting()->SetIndex(0);
  Settle(module->followerParameters[1].depth, 0.5);
  module->UpdateProcessing();
  const Signal in = Noise(0.8, 2 * kBlock);
  const Signal first = Run(*module, in);
  module->followerParameters[1].operation.GetSetting()->SetIndex(3);
  Settle(module->followerParameters[1].depth, 0.0);
  module->UpdateProcessing();
  module->Setup();
  module->UpdateProcessing();
  const Signal second = Run(*module, in);
  for (size_t i = 0; i < in[0].size(); ++i) ASSERT_EQ(first[0][i], second[0][i]) << i;

  // No follower: the level is 0 and a silent level passes the audio.
  module->followerParameters[1].enabled.SetValue(false);
  module->UpdateProcessing();
  const Signal passed = Run(*module, in);
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_LE(Level(0)[i], 1e-15f);
  for (size_t i = 0; i < in[0].size(); ++i) ASSERT_FLOAT_EQ(passed[0][i], in[0][i]);

  // "Side-chain": the follower hears the side chain times "Input gain" and drive; the audio path
  // is the input's alone.
  module->followerParameters[0].enabled.SetValue(true);
  module->followerParameters[0].sideChain.SetValue(true);
  Settle(module->gains[Module::kInputGain], -6.0206);
  Settle(module->gains[Module::kDrive], 6.0206);
  module->UpdateProcessing();
  const Signal quiet = Square(0.1, 2 * kBlock);
  const Signal loud = Square(1.0, 2 * kBlock);
  const Signal heard = Run(*module, quiet, &loud);
  EXPECT_NEAR(Level(0)[kBlock - 1], 1.0, 1e-4);  // 1.0 x 0.5 x 2
  // The audio: 0.1 x 0.5, driven by 2, at the gain of a level 1.0 (-9.0309 dB).
  EXPECT_NEAR(TailPeakDb(heard), Db(0.1) - 9.0309, 1e-3);

  // "Invert": 1 - x, floored at 1e-15.
  Settle(module->gains[Module::kInputGain], 0.0);
  Settle(module->gains[Module::kDrive], 0.0);
  module->followerParameters[0].sideChain.SetValue(false);
  module->followerParameters[0].invert.SetValue(true);
  module->UpdateProcessing();
  (void)Fresh(*module, Square(0.25, 2 * kBlock));
  EXPECT_NEAR(Level(0)[kBlock - 1], 0.75, 1e-6);
  (void)Fresh(*module, Square(1.0, 2 * kBlock));
  EXPECT_GT(Level(0)[kBlock - 1], 0.0f);
  EXPECT_LE(Level(0)[kBlock - 1], 2e-15f);

  // "Delay": the level arrives round(rate x delay) samples late.
  module->followerParameters[0].invert.SetValue(false);
  Settle(module->followerParameters[0].delay, 0.001);  // 48 samples
  module->UpdateProcessing();
  Signal step(2, std::vector<float>(kBlock, 0.0f));
  for (auto& channel : step) std::fill(channel.begin() + 100, channel.end(), 0.5f);
  (void)Fresh(*module, Signal(2, std::vector<float>(kBlock, 0.0f)));
  (void)Run(*module, step);
  EXPECT_LE(Level(0)[147], 1e-15f);
  EXPECT_NEAR(Level(0)[148], 0.5, 1e-6);
}

// The module routed in place (one buffer per channel for its input, its side chain on the same
// bus and its output, as a modular gives it) against a twin with separate buffers: the same
// output and detector level bits block by block, whether the follower hears the main input or the
// side chain, with an input gain that makes the written output differ from the input the side
// chain must still hear, and with the equalizer on.
TEST_F(YFXMultiFollowerCompressorProcessTest, ABlockWrittenInPlaceGivesTheBlockOfSeparateBuffers) {
  struct Case {
    const char* name;
    bool sideChain;
    double inputGain;
    bool equalizer;
  };
  const Case cases[] = {{"main input", false, 0.0, false},
                        {"side chain", true, 0.0, false},
                        {"side chain under an input gain", true, -6.0206, false},
                        {"side chain and the equalizer", true, 4.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Module> twins[2] = {Make(), Make()};
    for (std::unique_ptr<Module>& m : twins) {
      m->followerParameters[0].sideChain.SetValue(c.sideChain);
      Settle(m->gains[Module::kInputGain], c.inputGain);
      m->equalizerEnabled.SetValue(c.equalizer);
      m->UpdateProcessing();
    }
    ASSERT_TRUE(twins[1]->MayProcessInPlace);
    const Signal in = Noise(0.8, 4 * kBlock, 11);
    Signal apart(2, std::vector<float>(in[0].size()));
    Signal shared = in;
    for (int32_t start = 0; start < 4 * kBlock; start += kBlock) {
      float* inputs[4];
      float* outputs[2];
      float* channels[4];
      for (int32_t c2 = 0; c2 < 2; ++c2) {
        inputs[c2] = const_cast<float*>(in[static_cast<size_t>(c2)].data()) + start;
        inputs[2 + c2] = inputs[c2];
        outputs[c2] = apart[static_cast<size_t>(c2)].data() + start;
        channels[c2] = shared[static_cast<size_t>(c2)].data() + start;
        channels[2 + c2] = channels[c2];
      }
      twins[0]->ProcessBasicPlugin(inputs, outputs, kBlock);
      twins[1]->ProcessBasicPlugin(channels, channels, kBlock);
      for (int32_t c2 = 0; c2 < 2; ++c2) {
        ASSERT_EQ(std::memcmp(outputs[c2], channels[c2], kBlock * sizeof(float)), 0) << "block at " << start;
        ASSERT_EQ(std::memcmp(twins[0]->detectorStates[c2].EnvelopeStore().GetData(),
                              twins[1]->detectorStates[c2].EnvelopeStore().GetData(), kBlock * sizeof(float)),
                  0)
            << "level at " << start;
      }
    }
    for (std::unique_ptr<Module>& m : twins) m->Shutdown();
  }
}

TEST_F(YFXMultiFollowerCompressorProcessTest, TransformationCurveIsWalkedAsItsTableEvaluates) {
  YEnvelope& shape = module->transformationShapes[0];
  shape.ClearToPoint(0.0, 0.0);
  shape.AddPoint(0.3, 0.6);
  shape.AddPoint(1.0, 0.9);
  shape.Changed();
  module->transformationEnabled[0] = true;
  module->UpdateProcessing();
  const Signal in = Noise(0.9, kBlock);
  // The follower's level without the curve, then with it.
  module->transformationEnabled[0] = false;
  std::unique_ptr<Module> plain = Make();
  (void)Run(*plain, in);
  module->transformationEnabled[0] = true;
  (void)Run(*module, in);
  YEnvelopeSegmentTable table;
  table.Build(shape, false, true);
  for (int32_t i = 0; i < kBlock; ++i) {
    const double x = plain->detectorStates[0].EnvelopeStore().GetData()[i];
    ASSERT_NEAR(Level(0)[i], table.ValueAtNoCursor(x), 1e-6) << i;
  }
  plain->Shutdown();
}

TEST_F(YFXMultiFollowerCompressorProcessTest, EqualizerRunsWhereEqPreSays) {
  module->equalizer.updatePending.store(true);
  const int32_t updates = module->equalizer.updateCount;
  (void)Run(*module, Noise(0.5, kBlock));
  EXPECT_TRUE(module->equalizer.updatePending.load()) << "switched off it runs nowhere";
  EXPECT_EQ(module->equalizer.updateCount, updates);
  for (const bool pre : {true, false}) {
    module->equalizerEnabled.SetValue(true);
    module->equalizerPre.SetValue(pre);
    module->equalizer.updatePending.store(true);
    const int32_t before = module->equalizer.updateCount;
    (void)Run(*module, Noise(0.5, kBlock));
    EXPECT_FALSE(module->equalizer.updatePending.load());
    EXPECT_EQ(module->equalizer.updateCount, before + 1) << "once, whichever place";
  }
}

TEST_F(YFXMultiFollowerCompressorProcessTest, GainsAfterTheSaturatorsFollowDryWet) {
  module->processorParameters[0].enabled.SetValue(false);
  Settle(module->dryWet, 0.0);
  Settle(module->gains[Module::kPostSatGain], 12.0);
  module->UpdateProcessing();
  const Signal in = Noise(0.5, kBlock);
  Signal out = Run(*module, in);
  for (size_t i = 0; i < in[0].size(); ++i) ASSERT_FLOAT_EQ(out[0][i], in[0][i]);
  Settle(module->gains[Module::kFinalGain], -6.0);
  out = Run(*module, in);
  for (size_t i = 0; i < in[0].size(); ++i) ASSERT_NEAR(out[0][i], in[0][i] * Factor(-6.0), 1e-6);
}

TEST_F(YFXMultiFollowerCompressorProcessTest, EditorLockHeldOnAnotherThreadSkipsTheFeedsAndLeavesTheAudio) {
  std::unique_ptr<Module> other = Make();
  const Signal in = Noise(0.9, 2 * kBlock);
  const Signal free = Run(*other, in);
  Signal busy;
  {
    YLockHolder hold(module->GetEditorLock());
    busy = Run(*module, in);
  }
  for (size_t c = 0; c < 2; ++c) ASSERT_EQ(0, std::memcmp(free[c].data(), busy[c].data(), sizeof(float) * in[c].size()));
  other->Shutdown();
}

TEST_F(YFXMultiFollowerCompressorProcessTest, GrOffsetScalesEachRecordOnceBeforeTheReport) {
  ReportingHost host;
  std::unique_ptr<Module> nested = Make(&host);
  const Signal in = Square(1.0, 2 * kBlock);
  (void)Run(*nested, in);
  ASSERT_EQ(host.gains.size(), 2u);
  const float plain = host.gains[0][kBlock - 1];
  EXPECT_NEAR(plain, Factor(-9.0309), 1e-4);
  EXPECT_EQ(host.gains[1][kBlock - 1], nested->detectorStates[1].GainStore().GetData()[kBlock - 1]);
  Settle(nested->grOffset, 6.0);
  (void)Run(*nested, in);
  for (int32_t c = 0; c < 2; ++c) EXPECT_NEAR(host.gains[static_cast<size_t>(c)][kBlock - 1], plain * 1.99526f, 1e-5);
  EXPECT_NEAR(nested->detectorStates[0].GainStore().GetData()[kBlock - 1], plain * 1.99526f, 1e-5);

  // Passed through under bypass, the module applied no gain: the parent reads unity.
  nested->SetBypass(true);
  nested->PluginSwitches.SmartBypass = false;
  const int32_t reports = host.gainReports;
  Signal through = in;
  float* inputs[4] = {through[0].data(), through[1].data(), through[0].data(), through[1].data()};
  nested->PassThrough(inputs, inputs, kBlock, false);
  EXPECT_EQ(host.gainReports, reports + 1);
  for (const auto& channel : host.gains) {
    for (const float g : channel) ASSERT_EQ(g, 1.0f);
  }
  nested->Shutdown();
}

TEST_F(YFXMultiFollowerCompressorProcessTest, LatencyAndTail) {
  Settle(module->lookAhead, 0.010);
  module->UpdateProcessing();
  EXPECT_EQ(module->GetPluginLatency(), 480);
  EXPECT_EQ(module->GetPluginTail(), 1024 * (module->equalizer.bandCount + 1));
  EXPECT_EQ(module->GetPluginTail(), 6144);
  module->detector.DetectorOff = true;
  EXPECT_EQ(module->GetPluginLatency(), 0);
  module->detector.DetectorOff = false;
  // A change of the look-ahead reaches the host a quarter second later.
  module->lookAhead.SetNormalized(module->lookAhead.GetSetting()->PositionOf(0.020));
  ASSERT_TRUE(module->lookAhead.SetCurrentNormalized(module->lookAhead.GetSetting()->PositionOf(0.020)));
  EXPECT_EQ(module->GetLatencyCheckCountdown(), 12000);
}

TEST_F(YFXMultiFollowerCompressorProcessTest, WarmBlocksAllocateNothingAndNeverWaitForAnotherThread) {
  for (int32_t i = 0; i < Module::kFollowerCount; ++i) module->followerParameters[i].enabled.SetValue(true);
  for (Module::SaturatorParameters& s : module->saturatorParameters) s.enabled.SetValue(true);
  module->equalizerEnabled.SetValue(true);
  Settle(module->lookAhead, 0.005);
  module->UpdateProcessing();
  Signal in = Noise(0.5, kBlock);
  Signal out = in;
  float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  module->ProcessBasicPlugin(inputs, outputs, kBlock);
  // The meters only try the editor lock: held elsewhere, the block neither waits nor fails.
  YLockHolder hold(module->GetEditorLock());
  EXPECT_EQ(test_support::CountAllocations([&] { module->ProcessBasicPlugin(inputs, outputs, kBlock); }), 0);
  EXPECT_EQ(test_support::CountAllocations([&] { module->ProcessBasicPlugin(inputs, outputs, kBlock); }), 0);
}

}  // namespace compressor_process_test
