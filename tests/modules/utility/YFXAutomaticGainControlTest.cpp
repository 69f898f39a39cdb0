// The automatic gain control: the regulated gain against steady sines on both inputs, the range
// limit, the window length and its stretch, the K-weighting pair, Set output gain, silence on the
// inputs, side-chain listen, blocks across Speed changes and prefiltering switched back on.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "modules/utility/YFXAutomaticGainControl.h"
#include "modules/utility/YUtilityModuleTestSupport.h"

namespace {

using namespace utility_test;

// Main and side-chain sines of the given RMS levels in dB, one bus after the other.
struct AgcInputs {
  AgcInputs(double mainDb, double sideDb, int32_t n, double mainHz = 1000.0, double sideHz = 1000.0) {
    for (int32_t b = 0; b < 2; ++b) {
      const double amplitude = std::sqrt(2.0) * std::pow(10.0, (b == 0 ? mainDb : sideDb) / 20.0);
      const double hz = b == 0 ? mainHz : sideHz;
      for (int32_t c = 0; c < 2; ++c) {
        std::vector<float> channel(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
          channel[static_cast<size_t>(k)] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * k / kRate));
        }
        data.push_back(channel);
      }
    }
    for (auto& channel : data) pointers.push_back(channel.data());
    out = Signal(2, std::vector<float>(static_cast<size_t>(n)));
    outPointers = {out[0].data(), out[1].data()};
  }
  Signal data;
  std::vector<float*> pointers;
  Signal out;
  std::vector<float*> outPointers;
};

double RmsDb(const std::vector<float>& x, size_t from) {
  double sum = 0.0;
  for (size_t k = from; k < x.size(); ++k) sum += static_cast<double>(x[k]) * x[k];
  return 10.0 * std::log10(sum / static_cast<double>(x.size() - from));
}

void RunAgc(YFXAutomaticGainControl& agc, AgcInputs& in, int32_t n) {
  for (int32_t start = 0; start < n; start += kBlock) {
    float* ins[4];
    float* outs[2];
    for (size_t c = 0; c < 4; ++c) ins[c] = in.pointers[c] + start;
    for (size_t c = 0; c < 2; ++c) outs[c] = in.outPointers[c] + start;
    agc.ApplyPendingUpdate();
    agc.ProcessBasicPlugin(ins, outs, std::min(kBlock, n - start));
  }
}

constexpr int32_t kSettled = 48000;

// The magnitude of a designed section at f.
double Response(const YFilterSection& s, double f) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / kRate);
  return std::abs((s.B0 + s.B1 * z1 + s.B2 * z1 * z1) / (1.0 - s.C1 * z1 - s.C2 * z1 * z1));
}

// Records the gain signal a nested module reports (copied: the buffers are the module's scratch).
class GainReportHost : public YAudioPlugin {
 public:
  GainReportHost() : YAudioPlugin(module_test::Info()) {}
  void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) override {
    if (reporter == this) return;
    gains.assign(static_cast<size_t>(reporter->processedChannelsPerBus), {});
    for (size_t c = 0; c < gains.size(); ++c) gains[c].assign(channels[c], channels[c] + length);
  }
  Signal gains;
};

class YFXAutomaticGainControlTest : public testing::Test {
 protected:
  std::unique_ptr<YFXAutomaticGainControl> agc = Make<YFXAutomaticGainControl>();
};

TEST_F(YFXAutomaticGainControlTest, RowsAsTheHostAndTheEditorSeeThem) {
  ExpectPresentedRows(*agc, &agc->gainIn,
                      {{"Gain In", "GainIn", "Input", 0, 0, false, false},
                       {"Gain Out", "GainOut", "Output", 0, 0, true, false},
                       {"Range", "Range", "", 0, 0, false, false},
                       {"Speed", "Speed", "", 0, 0, false, true},
                       {"Psycho-acoustic prefiltering", "PsychoAcousticPrefiltering", "", 0, 1, false, false},
                       {"Set output gain", "Set", "", 141500, 0, false, false},
                       {"Side-chain listen", "SideChainListen", "", 150000, 0, false, false}});
}

TEST_F(YFXAutomaticGainControlTest, TheMainFollowsTheSideChainWithinTheRange) {
  EXPECT_EQ(agc->GetMainAverage().GetLength(), 14400);
  AgcInputs in(-20.0, -10.0, kSettled);
  RunAgc(*agc, in, kSettled);
  EXPECT_NEAR(20.0 * std::log10(agc->GetLastGain()), 10.0, 0.05);
  EXPECT_NEAR(RmsDb(in.out[0], kSettled / 2), -10.0, 0.05);
  auto narrow = Make<YFXAutomaticGainControl>();
  Set(narrow->range, 6.0);
  AgcInputs again(-20.0, -10.0, kSettled);
  RunAgc(*narrow, again, kSettled);
  EXPECT_NEAR(20.0 * std::log10(narrow->GetLastGain()), 6.0, 1e-4);
}

TEST_F(YFXAutomaticGainControlTest, ASpeedChangeStretchesTheHistory) {
  AgcInputs in(-20.0, -10.0, kSettled);
  RunAgc(*agc, in, kSettled);
  const double mean = agc->GetMainAverage().GetMean();
  Set(agc->speed, 0.6);
  agc->ApplyPendingUpdate();
  EXPECT_EQ(agc->GetMainAverage().GetLength(), 28800);
  EXPECT_NEAR(agc->GetMainAverage().GetMean(), mean, 0.02 * mean) << "the history is kept";
}

// Through the pre-filter on every tier: a 1 kHz main and a 100 Hz side chain of equal RMS settle at
// the ratio of the weighting's gains at the two frequencies (whole periods fill the window).
class YFXAutomaticGainControlTierTest : public YTierTest {};

TEST_P(YFXAutomaticGainControlTierTest, TheWeightedDetectorsHearThePrefiltersResponse) {
  auto agc = Make<YFXAutomaticGainControl>();
  SetOn(agc->prefiltering);
  AgcInputs in(-20.0, -20.0, kSettled, 1000.0, 100.0);
  RunAgc(*agc, in, kSettled);
  auto weighting = [&](double f) { return Response(agc->GetPrefilter(0), f) * Response(agc->GetPrefilter(1), f); };
  const double expected = 20.0 * std::log10(weighting(100.0) / weighting(1000.0));
  ASSERT_LT(expected, -0.5) << "the weighting favours 1 kHz";
  EXPECT_NEAR(20.0 * std::log10(agc->GetLastGain()), expected, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFXAutomaticGainControlTierTest, testing::ValuesIn(kTierLevels), TierName);

TEST_F(YFXAutomaticGainControlTest, ThePrefilterPairMatchesTheAnalyticDesign) {
  const YFilterSection& shelf = agc->GetPrefilter(0);
  const YFilterSection& highPass = agc->GetPrefilter(1);
  EXPECT_EQ(shelf.Type, 3);
  EXPECT_EQ(highPass.Type, 5);
  // The plain high-pass at 38.05 Hz, Q 0.5, its numerator scaled.
  const double w = 2.0 * std::numbers::pi * 38.05 / kRate;
  const double alpha = std::sin(w) / (2.0 * 0.5);
  const double a0 = 1.0 + alpha;
  const double b0 = (1.0 + std::cos(w)) / 2.0 / a0 * YFXAutomaticGainControl::kHighPassScale;
  EXPECT_NEAR(highPass.B0, b0, 1e-12);
  EXPECT_NEAR(highPass.B1, -2.0 * b0, 1e-12);
  EXPECT_NEAR(highPass.B2, b0, 1e-12);
  // The shelf: +4 dB towards the top, unity at DC.
  EXPECT_NEAR(20.0 * std::log10(Response(shelf, 1.0)), 0.0, 1e-3);
  EXPECT_NEAR(20.0 * std::log10(Response(shelf, 20000.0)), 4.0, 0.1);
  // The pair's familiar +0.69 dB at 997 Hz.
  EXPECT_NEAR(20.0 * std::log10(Response(shelf, 997.0) * Response(highPass, 997.0)), 0.69, 0.02);
}

TEST_F(YFXAutomaticGainControlTest, SetOutputGainFreezesTheCompensation) {
  AgcInputs in(-20.0, -10.0, kSettled);
  RunAgc(*agc, in, kSettled);
  SetOn(agc->setOutputGain);
  RunAgc(*agc, in, kBlock);
  EXPECT_NEAR(agc->gainOut.GetCurrentValue(), 10.0, 0.05);
  // Held: the input times the frozen Gain Out, no regulation.
  Set(agc->range, 0.0);
  RunAgc(*agc, in, 2 * kBlock);
  const double g = std::pow(10.0, agc->gainOut.GetCurrentValue() / 20.0);
  for (int32_t k = kBlock; k < 2 * kBlock; ++k) ASSERT_NEAR(in.out[0][k], g * in.data[0][k], 1e-5);
  SetOn(agc->setOutputGain, false);
  RunAgc(*agc, in, kBlock);
  EXPECT_DOUBLE_EQ(agc->gainOut.GetCurrentValue(), 0.0);
}

TEST_F(YFXAutomaticGainControlTest, ACompensationBeyondTheLimitWritesTheLimit) {
  AgcInputs in(-50.0, -10.0, kSettled);
  RunAgc(*agc, in, kSettled);
  SetOn(agc->setOutputGain);
  RunAgc(*agc, in, kBlock);
  EXPECT_DOUBLE_EQ(agc->gainOut.GetCurrentValue(), 24.0);
}

TEST_F(YFXAutomaticGainControlTest, SilenceOnEitherInputGivesTheFlooredGain) {
  // Two blocks: the sine's first sample is 0, the windows fill from there.
  AgcInputs in(-20.0, -400.0, 2 * kBlock);
  RunAgc(*agc, in, 2 * kBlock);
  EXPECT_NEAR(agc->GetLastGain(), std::pow(10.0, -40.0 / 20.0), 1e-6);
  auto both = Make<YFXAutomaticGainControl>();
  AgcInputs silent(-400.0, -400.0, kBlock);
  RunAgc(*both, silent, kBlock);
  EXPECT_NEAR(both->GetLastGain(), 1.0, 1e-6);
}

TEST_F(YFXAutomaticGainControlTest, SideChainListenOutputsTheSideChain) {
  SetOn(agc->sideChainListen);
  AgcInputs in(-20.0, -10.0, kBlock);
  RunAgc(*agc, in, kBlock);
  EXPECT_EQ(in.out[0], in.data[2]);
  EXPECT_EQ(in.out[1], in.data[3]);
}

TEST_F(YFXAutomaticGainControlTest, BlocksAllocateNothing) {
  SetOn(agc->prefiltering);
  AgcInputs in(-20.0, -10.0, 4 * kBlock);
  RunAgc(*agc, in, kBlock);
  EXPECT_EQ(test_support::CountAllocations([&] { RunAgc(*agc, in, 4 * kBlock); }), 0);
}

TEST_F(YFXAutomaticGainControlTest, SpeedChangesAndTheSetTransitionAllocateNothingInBlocks) {
  AgcInputs in(-20.0, -10.0, kBlock);
  RunAgc(*agc, in, kBlock);
  // Longer and shorter windows, each made room for on the changing thread; the blocks then only
  // stretch the history within it, also when a later change goes back to a shorter window.
  for (const double seconds : {0.6, 2.5, 0.05, 1.0, 10.0, 0.3}) {
    Set(agc->speed, seconds);
    EXPECT_EQ(test_support::CountAllocations([&] { RunAgc(*agc, in, kBlock); }), 0) << seconds;
    EXPECT_NEAR(agc->GetMainAverage().GetLength(), seconds * kRate, 1.0);
  }
  for (const bool on : {true, false}) {
    SetOn(agc->setOutputGain, on);
    EXPECT_EQ(test_support::CountAllocations([&] { RunAgc(*agc, in, kBlock); }), 0) << on;
  }
}

// A host automating Speed changes it on the audio thread, right before the block that stretches.
TEST_F(YFXAutomaticGainControlTest, SpeedChangesOnTheAudioThreadAllocateNothing) {
  AgcInputs in(-20.0, -10.0, kBlock);
  RunAgc(*agc, in, kBlock);
  YAudioPluginBase::AudioThreadScope audio;
  for (const double seconds : {0.6, 10.0, 0.001, 4.0, 9.5}) {
    const double position = agc->speed.GetSetting()->PositionOf(seconds);
    EXPECT_EQ(test_support::CountAllocations([&] {
                agc->speed.SetCurrentNormalized(position);
                RunAgc(*agc, in, kBlock);
              }),
              0)
        << seconds;
    EXPECT_NEAR(agc->GetMainAverage().GetLength(), seconds * kRate, 1.0);
    EXPECT_NEAR(agc->GetSideAverage().GetLength(), seconds * kRate, 1.0);
  }
}

TEST_F(YFXAutomaticGainControlTest, SwitchingPrefilteringOnStartsTheFiltersFromRest) {
  Set(agc->speed, 0.001);
  SetOn(agc->prefiltering);
  AgcInputs loud(-20.0, -400.0, kBlock + 7);
  RunAgc(*agc, loud, kBlock + 7);
  // Off, silence flushes the windows but leaves the filters as they were.
  SetOn(agc->prefiltering, false);
  AgcInputs silent(-400.0, -400.0, kBlock);
  RunAgc(*agc, silent, kBlock);
  SetOn(agc->prefiltering);
  RunAgc(*agc, silent, kBlock);
  EXPECT_FLOAT_EQ(agc->GetLastGain(), 1.0f) << "no ringing of the earlier signal reaches the detection";
}

TEST_F(YFXAutomaticGainControlTest, TheGainSignalReachesTheHostsGainReductionMeter) {
  GainReportHost host;
  std::unique_ptr<YFXAutomaticGainControl> nested = YFXAutomaticGainControl::CreateModule(module_test::Info());
  nested->Initialize();
  host.AttachSubPlugin(*nested, false);
  nested->hostSampleRate = kRate;
  nested->hostChannels = 2;
  ASSERT_TRUE(nested->Setup());
  EXPECT_TRUE(nested->ReportsGainReduction);
  AgcInputs in(-20.0, -10.0, kSettled);
  RunAgc(*nested, in, kSettled);
  ASSERT_EQ(host.gains.size(), 2u);
  ASSERT_EQ(host.gains[0].size(), static_cast<size_t>(kSettled % kBlock == 0 ? kBlock : kSettled % kBlock));
  EXPECT_EQ(host.gains[0], host.gains[1]) << "one gain for both channels";
  EXPECT_EQ(host.gains[0][0], nested->GetLastGain());
  for (float g : host.gains[0]) ASSERT_NEAR(20.0 * std::log10(g), 10.0, 0.05);
}

}  // namespace
