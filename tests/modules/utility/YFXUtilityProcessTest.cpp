// The utility module at work, on every processor tier: the neutral defaults, gains, silencing,
// the delay and its latency, the DC blocker, the detectors, the arithmetic, the expression and the
// coder against their formulas; the tail; and what the audio thread allocates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "dsp/YTierTestSupport.h"
#include "modules/utility/YFXUtility.h"
#include "modules/utility/YUtilityModuleTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

using namespace utility_test;


// Runs the utility over noise and compares the output with formulas or with recursions worked out
// here in double. The tier tests start from one new module and an input of four blocks and 77
// samples, so a run in whole blocks ends with a partial one. A module carries ramps, filter memory
// and delay lines from one run to the next, so tests either let a first block pass or build
// another module for a clean start. The tests outside the fixture cover latency, tail, the coder,
// and what changes cost on the editor's and the audio thread.
class YFXUtilityTierTest : public YTierTest {
 protected:
  std::unique_ptr<YFXUtility> utility = Make<YFXUtility>();
  Signal input = Noise(2, 4 * kBlock + 77);
};

TEST_P(YFXUtilityTierTest, EveryParameterAtItsDefaultLeavesTheSignalBitExact) {
  // The uneven sizes, down to a single sample, must not matter. The comparison is exact, so even a
  // multiplication that only rounds the last bit would fail.
  const Signal output = RunBlocks(*utility, input, {kBlock, 100, 1});
  EXPECT_EQ(output, input);
}

TEST_P(YFXUtilityTierTest, VolumesScaleAsTheirSquares) {
  // Both controls are squared: 0.5 gives 0.25 and 2.0 gives 4, so the left channel ends at 0.25 x
  // 4 = 1 and the right one at 0.25.
  Set(utility->volume, 0.5);
  Set(utility->volumeLeft, 2.0);
  // The first block ramps from the old gains; the later ones hold the new.
  const Signal output = RunBlocks(*utility, input);
  for (int32_t i = kBlock; i < static_cast<int32_t>(input[0].size()); ++i) {
    ASSERT_NEAR(output[0][i], input[0][i] * 0.25 * 4.0, kTolerance) << i;
    ASSERT_NEAR(output[1][i], input[1][i] * 0.25, kTolerance) << i;
  }
}

TEST_P(YFXUtilityTierTest, SilenceSwitchesFollowTheTransportAndTheRenderMode) {
  // The first four members are the switches, the next two the state of the transport and the
  // render mode, and the last the expected result. A switch silences only in its own state: with
  // playbackOn alone, the stopped case passes the signal and the playing one does not.
  struct Case {
    bool playbackOn, playbackOff, online, offlineSwitch;
    bool playing, offline, silent;
  };
  const Case cases[] = {
      {true, true, false, false, false, false, true},  {true, true, false, false, true, true, true},
      {true, false, false, false, false, false, false}, {true, false, false, false, true, false, true},
      {false, false, false, true, false, false, false}, {false, false, false, true, true, true, true},
      {false, false, true, false, false, false, true},  {false, false, true, false, false, true, false},
  };
  // One module serves all cases, so every switch is written each time, including those that are
  // off; otherwise a switch from the case before would still count.
  for (const Case& c : cases) {
    SetOn(utility->silencePlaybackOn, c.playbackOn);
    SetOn(utility->silencePlaybackOff, c.playbackOff);
    SetOn(utility->silenceOnline, c.online);
    SetOn(utility->silenceOffline, c.offlineSwitch);
    utility->playbackInfo.Flags = c.playing ? YPlaybackInfo::kPlaying : 0;
    utility->offline = c.offline;
    const Signal output = RunBlocks(*utility, input);
    const bool silent = std::all_of(output[0].begin(), output[0].end(), [](float x) { return x == 0.0f; });
    EXPECT_EQ(silent, c.silent) << c.playbackOn << c.playbackOff << c.online << c.offlineSwitch << c.playing << c.offline;
    // Once nothing silences, the signal is back bit for bit from the first sample, even right
    // after a silent case, so there is no fade to allow for.
    if (!c.silent) {
      EXPECT_EQ(output, input);
    }
  }
}

TEST_P(YFXUtilityTierTest, DelayRunsOrIsReportedAsLatency) {
  SetOn(utility->delayPanel);
  // The time is in seconds and adds to the sample count: 0.0025 s makes 120 samples at kRate, and
  // with the 10 below the delay is 130.
  Set(utility->delayMilliseconds, 0.0025);
  SetIndex(utility->delaySamples, 10, YFXUtility::kMaxDelaySamples + 1);
  // Makes sure the index survived its conversion to a position and back, since one sample off
  // would shift every comparison below.
  ASSERT_EQ(utility->delaySamples.GetSetting()->GetValue(), 10);
  // Blocks of 33 are shorter than the delay and full ones longer, so reading back is tried both
  // within a block and across several.
  Signal output = RunBlocks(*utility, input, {kBlock, 33});
  for (size_t i = 0; i < input[0].size(); ++i) {
    // The line starts empty, so the first 130 samples are silence, and sample 130 is input sample
    // 0.
    const float expected = i < 130 ? 0.0f : input[1][i - 130];
    ASSERT_EQ(output[1][i], expected) << i;
  }
  // A delay that is heard counts as tail and not as latency.
  EXPECT_EQ(utility->GetPluginLatency(), 0);
  EXPECT_EQ(utility->GetPluginTail(), 130);

  // Reporting replaces the delay: the same 130 goes to the host as latency and the signal passes
  // at once, with nothing left over from the filled lines.
  SetOn(utility->delayReportLatency);
  EXPECT_EQ(utility->GetPluginLatency(), 130);
  output = RunBlocks(*utility, input);
  EXPECT_EQ(output, input);
}

TEST(YFXUtilityTest, DelayRoundsHalvesToEvenAndIgnoresLengthsBelowOne) {
  std::unique_ptr<YFXUtility> utility = Make<YFXUtility>(1);
  SetOn(utility->delayPanel);
  SetOn(utility->delayReportLatency);
  struct Case {
    double seconds;
    int32_t latency;
  };
  // rate x Milliseconds of 2.5 and 3.5.
  for (const Case& c : {Case{2.5 / kRate, 2}, Case{3.5 / kRate, 4}, Case{0.0, 0}}) {
    // 2.5 goes to 2 and 3.5 to 4, where rounding halves up would give 3 and 4. The latency follows
    // the new value without a block being run.
    utility->delayMilliseconds.WriteLoaded(c.seconds);
    EXPECT_EQ(utility->GetPluginLatency(), c.latency) << c.seconds;
  }
  // The last case left the length at 0, so the panel is on with nothing to delay, and the signal
  // must pass exactly.
  SetOn(utility->delayReportLatency, false);
  const Signal input = Noise(1, 300);
  EXPECT_EQ(RunBlocks(*utility, input), input);
}

TEST(YFXUtilityTest, EachDelayParameterFiresTheLatencyEventWithOne) {
  // Collects the second argument of every latency event, so that a test can check the values as
  // well as the count.
  struct Counter : YEventReceiver {
    std::vector<intptr_t> seen;
    void OnLatency(const YLatencyChangeArgs& args) { seen.push_back(args.second); }
  } counter;
  std::unique_ptr<YFXUtility> utility = Make<YFXUtility>();
  utility->LatencyChangeEvent().AddCallback(&counter, &Counter::OnLatency);
  const auto fires = [&](auto change) {
    // Events from the change before are dropped, so the answer is about this change alone.
    counter.seen.clear();
    change();
    // One change may fire more than once; what counts is that it fired and that each event carried
    // 1. The emptiness test is needed because all_of is true for an empty list.
    return !counter.seen.empty() && std::all_of(counter.seen.begin(), counter.seen.end(), [](intptr_t a) { return a == 1; });
  };
  EXPECT_TRUE(fires([&] { SetOn(utility->delayPanel); }));
  EXPECT_TRUE(fires([&] { SetIndex(utility->delaySamples, 5, YFXUtility::kMaxDelaySamples + 1); }));
  EXPECT_TRUE(fires([&] { Set(utility->delayMilliseconds, 0.001); }));
  EXPECT_TRUE(fires([&] { SetOn(utility->delayReportLatency); }));
  // A parameter that does not touch the delay must stay silent, which shows that the event is not
  // simply fired on every change.
  EXPECT_FALSE(fires([&] { Set(utility->rmsLength, 0.2); }));
  // The event holds the address of counter, so the link is cut while both objects still exist.
  counter.DisconnectAll();
}

// y = R y' + x - x' per stage in double, each stage rounded to float for the next.
std::vector<double> DCBlockerReference(const std::vector<float>& x, double quality, int32_t stages) {
  // Quality 0..1 moves the pole between 0.995 and 0.999; the 0.3 used below gives 0.9962.
  const double r = 0.995 + 0.004 * quality;
  std::vector<float> v(x);
  for (int32_t s = 0; s < stages; ++s) {
    // Each stage has a memory of its own, starting at zero, and reads what the stage before left
    // in v.
    double xp = 0.0, yp = 0.0;
    for (float& sample : v) {
      const double y = r * yp + sample - xp;
      // The input has to be saved before sample is overwritten, or the next step would subtract an
      // output. The feedback keeps the full double; only the value handed on is rounded.
      xp = sample;
      yp = y;
      sample = static_cast<float>(y);
    }
  }
  return std::vector<double>(v.begin(), v.end());
}

TEST_P(YFXUtilityTierTest, SixStageDCBlockerMatchesItsReferenceWhereverTheBlockIsCut) {
  SetOn(utility->dcBlockerPanel);
  Set(utility->dcBlockerQuality, 0.3);
  // The last of six entries, index 5, stands for six stages, one more than the index.
  SetIndex(utility->dcBlockerAttenuation, 5, 6);
  EXPECT_EQ(utility->dcBlockerAttenuation.GetValueText().ToUTF8(), "-36dB / octave");
  Signal offset = input;
  // Halves the noise and lifts it by 0.3, so that there is a constant part to remove.
  for (auto& channel : offset) for (float& x : channel) x = x * 0.5f + 0.3f;
  const Signal whole = RunBlocks(*utility, offset, {kBlock});
  for (int32_t c = 0; c < 2; ++c) ExpectNear(whole[c], DCBlockerReference(offset[c], 0.3, 6), kTolerance, "stages");
  // A second module is needed because the first one still holds the filter memory of its run.
  std::unique_ptr<YFXUtility> cut = Make<YFXUtility>();
  SetOn(cut->dcBlockerPanel);
  Set(cut->dcBlockerQuality, 0.3);
  SetIndex(cut->dcBlockerAttenuation, 5, 6);
  // Exact equality: the stages must carry their memory over every cut, and the way a block is
  // split must not change even the rounding.
  EXPECT_EQ(RunBlocks(*cut, offset, {1, 7, 300, 13}), whole);
  EXPECT_EQ(utility->GetPluginTail(), 1024);
}

TEST_P(YFXUtilityTierTest, RMSAndEnvelopeFollowTheirRecursions) {
  SetOn(utility->rmsPanel);
  Set(utility->rmsLength, 0.002);
  Set(utility->rmsHold, 0.001);
  const Signal rmsOut = RunBlocks(*utility, input, {kBlock, 31});
  {
    // Length and Hold become per-sample factors through exp(-1 / samples): 0.002 s is 96 samples
    // and gives about 0.990, 0.001 s is 48 and gives about 0.979.
    const double t = 0.002 * kRate;
    const double b = std::exp(-1.0 / t), a = 1.0 - b, h = std::exp(-1.0 / (0.001 * kRate));
    double s = 0.0;
    std::vector<double> expected;
    for (float x : input[0]) {
      const float square = x * x;
      // The mean square follows the input, but may not fall below the old state times the hold
      // factor. The state stays squared; the root is taken for the output only.
      s = std::max(h * s, a * square + b * s);
      expected.push_back(std::sqrt(s));
    }
    ExpectNear(rmsOut[0], expected, kTolerance, "rms");
  }
  // Uses the values the parameters really hold, as a set value may come back slightly rounded and
  // the truncation could turn that into a whole sample.
  EXPECT_EQ(utility->GetPluginTail(),
            static_cast<int32_t>(std::trunc(
                (utility->rmsHold.GetCurrentValue() + utility->rmsLength.GetCurrentValue()) * 4.0 * kRate)));

  // Another module, because the RMS panel of the first is still on and would feed the envelope and
  // lengthen the tail.
  std::unique_ptr<YFXUtility> follower = Make<YFXUtility>();
  SetOn(follower->envelopePanel);
  Set(follower->envelopeAttack, 0.0005);
  Set(follower->envelopeRelease, 0.004);
  const Signal envelopeOut = RunBlocks(*follower, input, {kBlock, 5});
  const double attack = std::exp(-1.0 / (0.0005 * kRate)), release = std::exp(-1.0 / (0.004 * kRate));
  double s = 0.0;
  std::vector<double> expected;
  for (float x : input[1]) {
    const double v = std::max(x, 1e-15f);  // negative samples too
    // The old state decides between attack and release. From s = 0 and v = 0.5 the attack factor,
    // about 0.959 for 24 samples, gives s = 0.5 - 0.959 x 0.5, about 0.020, and an output near
    // 0.143.
    s = v + (s < v ? attack : release) * (s - v);
    expected.push_back(std::sqrt(s));
  }
  ExpectNear(envelopeOut[1], expected, kTolerance, "envelope");
  EXPECT_EQ(follower->GetPluginTail(),
            static_cast<int32_t>(std::trunc(
                (follower->envelopeRelease.GetCurrentValue() + follower->envelopeAttack.GetCurrentValue()) * 4.0 *
                kRate)));
}

TEST_P(YFXUtilityTierTest, AddRampsThenLogAndExpMapByTheirBase) {
  SetOn(utility->mathPanel);
  Set(utility->mathAdd, 0.5);
  // With silence going in, the output is the added value itself, which makes the ramp visible.
  Signal zeros(2, std::vector<float>(2 * kBlock, 0.0f));
  const Signal added = RunBlocks(*utility, zeros);
  for (int32_t i = 0; i < 2 * kBlock; ++i) {
    // The ramp starts at 0 and stops one step short at the end of the first block; sample kBlock
    // is the first with the full 0.5.
    const double expected = i < kBlock ? i * 0.5 / kBlock : 0.5;
    ASSERT_NEAR(added[1][i], expected, kTolerance) << i;
  }

  std::unique_ptr<YFXUtility> logs = Make<YFXUtility>();
  SetOn(logs->mathPanel);
  SetIndex(logs->mathBase, 1, 3);  // e
  Set(logs->mathLog, 1.0);
  RunBlocks(*logs, Noise(2, kBlock));  // the mix ramps in over the first block
  // Anything below 1e-20, zero and negative samples included, is lifted to it before the
  // logarithm, so the first four all give ln(1e-20), about -46.05, in place of an infinity or NaN.
  Signal low(2, std::vector<float>{0.0f, 1e-20f, 1e-25f, -0.5f, 0.5f, 1.0f});
  const Signal logged = RunBlocks(*logs, low);
  const std::vector<double> lnExpected{std::log(1e-20), std::log(1e-20), std::log(1e-20), std::log(1e-20),
                                       std::log(0.5), 0.0};
  ExpectNear(logged[0], lnExpected, kTolerance, "ln");

  std::unique_ptr<YFXUtility> exps = Make<YFXUtility>();
  SetOn(exps->mathPanel);
  Set(exps->mathExp, 1.0);  // base 2
  // This run is thrown away: the mix is still moving towards 1 in it, and the short signal below
  // would otherwise be part dry.
  RunBlocks(*exps, Noise(2, kBlock));
  Signal one(2, std::vector<float>{1.0f, 0.0f, -1.0f, 0.25f});
  ExpectNear(RunBlocks(*exps, one)[1], {2.0, 1.0, 0.5, std::pow(2.0, 0.25)}, kTolerance, "2^x");
}

// Writes the text, announces it as a finished edit and then turns the panel on. Called again on
// the same module, it swaps the expression while the panel is already on.
void UseExpression(YFXUtility& utility, const char* text) {
  utility.expression.SetPathText(YString(text));
  utility.expression.NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  SetOn(utility.expressionPanel);
}

TEST_P(YFXUtilityTierTest, ExpressionsRunPerSampleWithTheirHistories) {
  UseExpression(*utility, "x");
  // The left channel is doubled so that it can pass full scale: even the plain x is limited to
  // -1..1 at the output.
  Signal loud = input;
  for (float& x : loud[0]) x *= 2.0f;
  Signal output = RunBlocks(*utility, loud);
  EXPECT_TRUE(utility->IsExpressionActive());
  // While an expression runs, the tail is -1 and not a number of samples.
  EXPECT_EQ(utility->GetPluginTail(), -1);
  for (size_t i = 0; i < loud[0].size(); ++i) ASSERT_EQ(output[0][i], std::clamp(loud[0][i], -1.0f, 1.0f));

  std::unique_ptr<YFXUtility> average = Make<YFXUtility>();
  UseExpression(*average, "0.5*x + 0.5*x1");
  // Blocks of 3 put many borders into the signal, and x1 at the first sample of a block must be
  // the last input of the block before.
  output = RunBlocks(*average, input, {kBlock, 3});
  for (int32_t c = 0; c < 2; ++c) {
    for (size_t i = 0; i < input[c].size(); ++i) {
      const double previous = i == 0 ? 0.0 : input[c][i - 1];
      ASSERT_NEAR(output[c][i], 0.5 * input[c][i] + 0.5 * previous, kTolerance) << i;
    }
  }

  // A new module starts its sample counter n at 0, in step with i below. The counter has to run on
  // over block borders and agree for both channels.
  std::unique_ptr<YFXUtility> sine = Make<YFXUtility>();
  UseExpression(*sine, "sin(1000 * 2 * pi * n / sr)");
  output = RunBlocks(*sine, input);
  for (size_t i = 0; i < input[0].size(); ++i) {
    ASSERT_NEAR(output[1][i], std::sin(1000.0 * 2.0 * M_PI * static_cast<double>(i) / kRate), kTolerance) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFXUtilityTierTest, testing::ValuesIn(kTierLevels), TierName);

TEST(YFXUtilityTest, AnExpressionThatDoesNotCompileDisablesThePanelQuietly) {
  std::unique_ptr<YFXUtility> utility = Make<YFXUtility>();
  UseExpression(*utility, "x + (");
  const Signal input = Noise(2, 600);
  // The panel is on, yet text that cannot be compiled passes the signal exactly and leaves the
  // tail at 0.
  EXPECT_EQ(RunBlocks(*utility, input), input);
  EXPECT_FALSE(utility->IsExpressionActive());
  EXPECT_EQ(utility->GetPluginTail(), 0);
  // The failure is not final: valid text on the same module makes the expression active again.
  UseExpression(*utility, "-x");
  RunBlocks(*utility, input);
  EXPECT_TRUE(utility->IsExpressionActive());
}

TEST(YFXUtilityTest, CoderModesOnAPairAndNothingOnOneChannel) {
  const Signal input = Noise(2, 64);
  const auto at = [&](int32_t c, size_t i) { return static_cast<double>(input[c][i]); };
  struct Case {
    int32_t mode;
    // Plain function pointers suffice because the lambdas of the table capture nothing.
    double (*left)(double l, double r);
    double (*right)(double l, double r);
  };
  const Case cases[] = {
      {0, [](double l, double r) { return (l + r) * 0.5; }, [](double l, double r) { return (l - r) * 0.5; }},
      {1, [](double l, double r) { return l + r; }, [](double l, double r) { return l - r; }},
      {2, [](double l, double r) { return (l + r) * 0.5; }, [](double l, double r) { return (l + r) * 0.5; }},
      {3, [](double l, double r) { return (l - r) * 0.5; }, [](double l, double r) { return (l - r) * 0.5; }},
      {4, [](double l, double) { return l; }, [](double l, double) { return l; }},
      {5, [](double, double r) { return r; }, [](double, double r) { return r; }},
  };
  for (const Case& c : cases) {
    // A new module for each mode, compared from sample 0, so a mode has to be fully in force in
    // the first block.
    std::unique_ptr<YFXUtility> utility = Make<YFXUtility>();
    SetOn(utility->coderPanel);
    SetIndex(utility->coderMode, c.mode, 6);
    const Signal output = RunBlocks(*utility, input);
    for (size_t i = 0; i < input[0].size(); ++i) {
      ASSERT_NEAR(output[0][i], c.left(at(0, i), at(1, i)), kTolerance) << c.mode;
      ASSERT_NEAR(output[1][i], c.right(at(0, i), at(1, i)), kTolerance) << c.mode;
    }
  }
  // Encoding in one module and decoding in the next gives the input back.
  std::unique_ptr<YFXUtility> encoder = Make<YFXUtility>();
  // The encoder stays at mode 0, which halves, and the decoder uses mode 1, which does not. For
  // 0.6 and 0.2 the first gives 0.4 and 0.2, and the second 0.4 + 0.2 = 0.6 and 0.4 - 0.2 = 0.2.
  std::unique_ptr<YFXUtility> decoder = Make<YFXUtility>();
  SetOn(encoder->coderPanel);
  SetOn(decoder->coderPanel);
  SetIndex(decoder->coderMode, 1, 6);
  const Signal restored = RunBlocks(*decoder, RunBlocks(*encoder, input));
  for (int32_t ch = 0; ch < 2; ++ch) {
    for (size_t i = 0; i < input[0].size(); ++i) ASSERT_NEAR(restored[ch][i], input[ch][i], 1e-7);
  }

  // Everything that needs a right channel or a pair is moved away from neutral, and the single
  // channel must still come out bit for bit.
  std::unique_ptr<YFXUtility> mono = Make<YFXUtility>(1);
  Set(mono->volumeRight, 0.5);
  Set(mono->panorama, 0.7);
  SetOn(mono->invertRight);
  SetOn(mono->swapLeftRight);
  SetOn(mono->coderPanel);
  const Signal one = Noise(1, 300);
  EXPECT_EQ(RunBlocks(*mono, one), one);
}

TEST(YFXUtilityTest, TailAddsThePanelsThatAreOn) {
  std::unique_ptr<YFXUtility> utility = Make<YFXUtility>();
  EXPECT_EQ(utility->GetPluginTail(), 0);
  SetOn(utility->delayPanel);
  SetIndex(utility->delaySamples, 100, YFXUtility::kMaxDelaySamples + 1);
  EXPECT_EQ(utility->GetPluginTail(), 0);  // no delayed block yet
  SetOn(utility->dcBlockerPanel);
  SetOn(utility->rmsPanel);
  SetOn(utility->envelopePanel);
  // The delay enters the tail only after a block has run with it, so this run comes before the sum
  // is read.
  RunBlocks(*utility, Noise(2, 64));
  // Hold is 0 and Length 0.01 s by default, which makes about 1920 samples; the envelope's 0.1 and
  // 0.01 make about 21120.
  const int32_t rms = static_cast<int32_t>(std::trunc((0.0 + 0.01) * 4.0 * kRate));
  const int32_t envelope = static_cast<int32_t>(std::trunc((0.1 + 0.01) * 4.0 * kRate));
  EXPECT_EQ(utility->GetPluginTail(), 100 + 1024 + rms + envelope);
}

TEST(YFXUtilityTest, EditorDelayChangesAllocateNothingInBlocksAutomationGrowsOncePerMaximum) {
  std::unique_ptr<YFXUtility> utility = Make<YFXUtility>();
  Signal input = Noise(2, kBlock);
  RunBlocks(*utility, input);
  SetOn(utility->delayPanel);
  // The listeners make room on the editor's thread; the blocks then neither allocate nor move the
  // lines' storage.
  for (double seconds : {0.0, 0.5, 2.0, 10.0, 1.0, 10.0}) {
    Set(utility->delayMilliseconds, seconds);
    // Taken after the change and before the block, so any later move of the storage must have come
    // from the block.
    const float* storage = utility->GetDelayLine(1).GetData();
    EXPECT_EQ(CountBlockAllocations(*utility, input), 0) << seconds;
    EXPECT_EQ(utility->GetDelayLine(1).GetData(), storage) << seconds;
    EXPECT_EQ(utility->GetDelayLine(1).GetRequestedLength(), static_cast<int32_t>(seconds * kRate));
  }
  // The line keeps the room for the longest delay it was given, although a shorter one came in
  // between.
  EXPECT_GE(utility->GetDelayLine(0).GetReservedLength(), static_cast<int32_t>(10.0 * kRate));

  // Values the audio thread sets itself (host automation): a line grows when a longer one than
  // ever is first needed, and only then.
  std::unique_ptr<YFXUtility> automated = Make<YFXUtility>();
  // From here to the end of the test this thread counts as the audio thread, so the changes below
  // arrive as automation does.
  YAudioPluginBase::AudioThreadScope audio;
  SetOn(automated->delayPanel);
  RunBlocks(*automated, input);
  int32_t grown = 0;
  const float* storage = automated->GetDelayLine(0).GetData();
  for (double seconds : {0.5, 0.25, 0.5, 0.1, 1.0, 0.75, 1.0}) {
    Set(automated->delayMilliseconds, seconds);
    EXPECT_EQ(CountBlockAllocations(*automated, input), 0) << seconds;
    if (automated->GetDelayLine(0).GetData() != storage) ++grown;
    // The comparison moves on to the present storage, so one move is counted once.
    storage = automated->GetDelayLine(0).GetData();
  }
  // Only 0.5 and the first 1.0 exceed all lengths before them; 0.25, 0.1, 0.75 and the repeats fit
  // into what is there.
  EXPECT_EQ(grown, 2);
  EXPECT_EQ(automated->GetDelayLine(0).GetRequestedLength(), static_cast<int32_t>(1.0 * kRate));
}

TEST(YFXUtilityTest, ExpressionChangesCompileOffTheAudioThread) {
  std::unique_ptr<YFXUtility> utility = Make<YFXUtility>();
  Signal input = Noise(2, kBlock, 0.4);
  UseExpression(*utility, "x * 2");
  RunBlocks(*utility, input);
  UseExpression(*utility, "x * 0.5 + x1");
  // The edit was made on this thread outside the audio scope, so its compilation lies before the
  // counted block.
  EXPECT_EQ(CountBlockAllocations(*utility, input), 0);
  const Signal halved = RunBlocks(*utility, input);
  // Sample 1 is used because its x1 is sample 0 of this same run; for sample 0 it would be the
  // last input of the run before.
  EXPECT_NEAR(halved[0][1], input[0][1] * 0.5 + input[0][0], kTolerance);

  // Changed on the audio thread, the text waits for the queue's flush.
  {
    // The scope covers only the change and one block; the flush further down must run outside it.
    YAudioPluginBase::AudioThreadScope audio;
    UseExpression(*utility, "0");
    Signal block = input;
    EXPECT_EQ(CountBlockAllocations(*utility, block), 0);
  }
  // The old expression is still at work until the flush, so the output is not yet zero.
  EXPECT_NE(RunBlocks(*utility, input)[0][5], 0.0f);
  GetDeferredCallQueue().Flush();
  const Signal zero = RunBlocks(*utility, input);
  EXPECT_EQ(zero[0][5], 0.0f);
}

}  // namespace
