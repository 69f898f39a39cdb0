// The dynamics detector: the detector switched off, look-ahead (in place too), listening to the side
// chain, the stored options, linking of the records, silence, a step settling on the static curve,
// and the limits that keep stored nonsense from allocating or allocations from reaching a block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/YAllocationCounter.h"
#include "core/settings/YXMLItem.h"
#include "model/dynamics/YDynamicsDetector.h"
#include "model/dynamics/YDynamicsTestSupport.h"
#include "model/YModelTestSupport.h"

namespace {

using dynamics_test::kRate;
using model_test::CompactText;
using model_test::Loading;
using model_test::Parse;
using model_test::Saving;

// A limiter at 0.1 (-20 dB) on the amplitude envelope: gain 1 below, 0.1 / level above.
void LimiterSettings(YTransferSettings& s) {
  // The defaults go in first, so that the lines after them override what they need to.
  s.SetDefaults();
  s.SampleRate = kRate;
  s.Shape.DeletePoints();
  s.Shape.SetXRange(0.0, 10.0);
  s.Shape.SetYRange(0.0, 10.0);
  s.Shape.AddPoint(0.0, 0.0);
  s.Shape.AddPoint(0.1, 0.1);
  // The flat last segment makes the limiter: a level of 1 comes out as 0.1, a gain of 0.1, while
  // 0.05 lies on the unity segment and keeps gain 1.
  s.Shape.AddPoint(10.0, 0.1);
  s.Shape.AdvanceStamp();
}

// Owns one follower state per channel. The vector gets its size in the constructor and is not
// resized by the tests, so the raw pointer from data() that Process takes stays valid for the life
// of the object.
struct Channels {
  explicit Channels(int32_t n) : states(static_cast<size_t>(n)) {}
  std::vector<YLevelFollowerState> states;
  YLevelFollowerState* data() { return states.data(); }
};

// The detector's options have to be set before this call, because Setup reads them and writes some
// into s, which is why s is not const. The sample rate comes before Setup, and each channel is
// reset and initialized only after it. Tests write ::SetUp because the fixture's own SetUp would
// hide this function.
void SetUp(YDynamicsDetector& d, Channels& channels, YTransferSettings& s) {
  d.SetSampleRate(s.SampleRate);
  d.Setup(s);
  for (YLevelFollowerState& c : channels.states) {
    d.ResetChannel(c);
    d.InitChannel(c);
  }
}

// A sine of 0.07 radians per sample times a factor that climbs from 1 to 7 and starts over. At i =
// 20 that is sin(1.4) * 7, about 6.9, so a scale of 0.5 gives about 3.45, far above the limiter's
// 0.1. Equal arguments give equal samples, which the comparisons between runs need.
std::vector<float> Ramp(int32_t n, float scale) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = scale * static_cast<float>(std::sin(i * 0.07) * (1.0 + i % 7));
  return v;
}

// GoogleTest builds a new fixture for each test, so options set on the detector do not carry over
// to the next one. The base class is set up before the detector is initialized.
class YDynamicsDetectorTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    detector.Initialize(nullptr);
  }
  YDynamicsDetector detector;
};

// A multiplication by exactly 1 leaves the samples bit for bit, so the audio is compared for
// equality. The look-ahead of 32 has to stay inactive as well, or the output would come out
// shifted.
TEST_F(YDynamicsDetectorTest, SwitchedOffItAppliesTheGainOfAnUntouchedSignal) {
  YTransferSettings s;
  LimiterSettings(s);
  s.Mix = 0.5;  // mixed gain 0.5: (1 - 0.5) + 0.5 = 1
  detector.DetectorOff = true;
  detector.KeepGain = true;
  detector.LookAheadDelay = 32;
  Channels channels(2);
  ::SetUp(detector, channels, s);
  EXPECT_FALSE(detector.LookAheadActive);
  EXPECT_DOUBLE_EQ(detector.MixedGain, 0.5);
  // The second channel peaks near 13.8, so a limiter still at work would change it plainly.
  std::vector<float> a = Ramp(64, 0.3f), b = Ramp(64, 2.0f);
  const std::vector<float> a0 = a, b0 = b;
  float* io[2] = {a.data(), b.data()};
  detector.Process(io, io, nullptr, 64, 2, channels.data(), YGainOutput::Multiply);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);
  // The kept gains have the length of the block, checked here before the loop indexes them.
  ASSERT_EQ(channels.states[0].GainStore().GetLength(), 64);
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(channels.states[0].GainStore()[i], 1.0f);
  std::vector<float> gains(64);
  float* out[1] = {gains.data()};
  const float* in[1] = {a.data()};
  // Replace writes the gains themselves to the output, so this pass sees the 1 directly and not
  // through a product.
  detector.Process(in, out, nullptr, 64, 1, channels.data(), YGainOutput::Replace);
  for (const float g : gains) EXPECT_EQ(g, 1.0f);
}

// Both values lie below the limiter's 0.1 and get gain 1. The 0.05 at the front is therefore only
// a marker: any delay would move it away from out[0].
TEST_F(YDynamicsDetectorTest, NoLookAheadMeansNoDelay) {
  YTransferSettings s;
  LimiterSettings(s);
  Channels channels(1);
  ::SetUp(detector, channels, s);
  EXPECT_FALSE(detector.LookAheadActive);
  std::vector<float> in(50, 0.01f), out(50);  // quiet: gain 1
  in[0] = 0.05f;
  const float* i[1] = {in.data()};
  float* o[1] = {out.data()};
  detector.Process(i, o, nullptr, 50, 1, channels.data(), YGainOutput::Multiply);
  EXPECT_FLOAT_EQ(out[0], 0.05f);
  EXPECT_FLOAT_EQ(out[1], 0.01f);
}

TEST_F(YDynamicsDetectorTest, LookAheadDelaysTheAudioButNotTheDetection) {
  constexpr int32_t kDelay = 64, kN = 600;
  std::vector<float> in(kN, 0.01f);
  for (int32_t i = 200; i < kN; ++i) in[static_cast<size_t>(i)] = 1.0f;  // a step the limiter catches
  // The gains of the undelayed input, from a detector that only hands them out.
  std::vector<float> gains(kN);
  {
    YDynamicsDetector reference;
    reference.Initialize(nullptr);
    // The reference has the same look-ahead as the detector under test, so the two runs differ
    // only in the output mode and in how the samples are split into blocks.
    reference.LookAheadDelay = kDelay;
    YTransferSettings s;
    LimiterSettings(s);
    Channels channels(1);
    ::SetUp(reference, channels, s);
    const float* i[1] = {in.data()};
    float* o[1] = {gains.data()};
    reference.Process(i, o, nullptr, kN, 1, channels.data(), YGainOutput::Replace);
  }
  // Without this check the comparison below could hold with gains of 1 throughout and would say
  // nothing about when the gain falls.
  ASSERT_LT(gains[kN - 1], 0.2f);

  detector.LookAheadDelay = kDelay;
  YTransferSettings s;
  LimiterSettings(s);
  Channels channels(1);
  ::SetUp(detector, channels, s);
  EXPECT_TRUE(detector.LookAheadActive);
  std::vector<float> io = in;
  float* p[1] = {io.data()};
  // The step at 200 reaches the output at 264, while the gain reacts from 200 on. The second
  // block's first 64 outputs need input samples 236 to 299, which this block has overwritten in
  // place, so the delay memory has to carry them across.
  detector.Process(p, p, nullptr, 300, 1, channels.data(), YGainOutput::Multiply);  // in place, two blocks
  float* q[1] = {io.data() + 300};
  detector.Process(q, q, nullptr, kN - 300, 1, channels.data(), YGainOutput::Multiply);
  for (int32_t i = 0; i < kN; ++i) {
    // A freshly reset channel has an empty delay memory, so the first 64 outputs are silence.
    const float delayed = i >= kDelay ? in[static_cast<size_t>(i - kDelay)] : 0.0f;
    ASSERT_NEAR(io[static_cast<size_t>(i)], delayed * gains[static_cast<size_t>(i)], 1e-6f) << i;
  }
}

// While listening, the output is the filtered signal alone, with no gain applied. A twin filter
// with the same settings and a state per channel computes what is expected, and the match has to
// be exact.
TEST_F(YDynamicsDetectorTest, ListeningOutputsTheFilteredDetectionSignal) {
  detector.SideChain.EnabledSideChain = true;
  detector.SideChain.SideChainMinF = 2000.0;
  detector.SideChainPlay = true;
  YTransferSettings s;
  LimiterSettings(s);
  Channels channels(2);
  ::SetUp(detector, channels, s);
  // With the high-pass inactive the test would not show that filtering takes place.
  ASSERT_TRUE(detector.SideChain.HighPassActive);
  YSideChainFilter twin;
  twin.EnabledSideChain = true;
  twin.SideChainMinF = 2000.0;
  twin.SetSampleRate(kRate);
  std::vector<float> a = Ramp(256, 0.5f), b = Ramp(256, 0.2f);
  std::vector<float> expectA(256), expectB(256);
  YSideChainChannelState ta, tb;
  // The twin runs first because the detector then works in place and overwrites a and b.
  twin.Process(ta, a.data(), expectA.data(), 256, true);
  twin.Process(tb, b.data(), expectB.data(), 256, true);
  float* io[2] = {a.data(), b.data()};
  detector.Process(io, io, nullptr, 256, 2, channels.data(), YGainOutput::Multiply);
  EXPECT_EQ(a, expectA);
  EXPECT_EQ(b, expectB);
}

// On its own level of 0.01 the audio would get gain 1. The side input at 1.0 asks for gain 0.1, so
// the output has to approach 0.001. Only the last sample is checked, after the envelope has had
// 400 samples to settle.
TEST_F(YDynamicsDetectorTest, TheSecondaryInputsFeedTheDetection) {
  detector.SideChainSecondaryChannel = true;
  YTransferSettings s;
  LimiterSettings(s);
  Channels channels(1);
  ::SetUp(detector, channels, s);
  EXPECT_TRUE(detector.SecondaryChannelActive);
  std::vector<float> quiet(400, 0.01f), loud(400, 1.0f);
  const float* main[1] = {quiet.data()};
  const float* side[1] = {loud.data()};
  std::vector<float> out(400);
  float* o[1] = {out.data()};
  detector.Process(main, o, side, 400, 1, channels.data(), YGainOutput::Multiply);
  EXPECT_NEAR(out[399], 0.01f * 0.1f, 2e-5f);  // the loud side chain limits the quiet audio
}

// Apart from its main inputs a block multiplies them straight into the outputs: the same bits, gains
// and envelopes as a copy into the outputs processed in place, for every link, with the side chain
// apart, in the main inputs or in the outputs themselves (which then hold the main inputs' copy).
TEST_F(YDynamicsDetectorTest, ApartTheGainsMultiplyTheMainInputsAsACopyInPlaceWould) {
  enum Side { kNone, kApart, kInMain, kInOutputs };
  const struct {
    const char* name;
    Side side;
  } layouts[] = {{"no side chain", kNone}, {"side chain apart", kApart}, {"side chain in the main inputs", kInMain},
                 {"side chain in the outputs", kInOutputs}};
  for (const auto& layout : layouts) {
    for (const double link : {1.0, 0.5, 0.0}) {
      YDynamicsDetector detectors[2];
      Channels channels[2] = {Channels(2), Channels(2)};
      // Index 0 is the detector with separate outputs, index 1 the one working in place on a copy.
      // Both get the same options before set-up, and both keep envelopes and gains so that the
      // stores can be compared after each block.
      for (int32_t k = 0; k < 2; ++k) {
        YTransferSettings s;
        LimiterSettings(s);
        detectors[k].Initialize(nullptr);
        detectors[k].LinkChannels = link;
        detectors[k].SideChainSecondaryChannel = layout.side != kNone;
        detectors[k].KeepEnvelope = true;
        detectors[k].KeepGain = true;
        ::SetUp(detectors[k], channels[k], s);
      }
      const std::vector<float> left = Ramp(200, 0.5f), right = Ramp(200, 2.0f), side = Ramp(200, 3.0f);
      std::vector<float> out[2] = {std::vector<float>(200), std::vector<float>(200)};
      std::vector<float> ref[2] = {std::vector<float>(200), std::vector<float>(200)};
      // The same samples at a second address: the two side-chain channels carry equal values
      // without sharing a pointer.
      std::vector<float> sideCopy = side;
      int32_t done = 0;
      // The lengths add up to the 200 samples of the buffers. Blocks of 1 and 7 frames between the
      // longer ones show that the state carries over correctly at uneven boundaries.
      for (const int32_t n : {64, 1, 64, 7, 64}) {
        const float* main[2] = {left.data() + done, right.data() + done};
        float* o[2] = {out[0].data() + done, out[1].data() + done};
        float* r[2] = {ref[0].data() + done, ref[1].data() + done};
        const float* apartSide[2] = {side.data() + done, sideCopy.data() + done};
        const float* secondary[2] = {nullptr, nullptr};
        const float* refSecondary[2] = {nullptr, nullptr};
        for (int32_t c = 0; c < 2; ++c) {
          secondary[c] = layout.side == kApart ? apartSide[c] : layout.side == kInMain ? main[c] : o[c];
          refSecondary[c] = layout.side == kApart ? apartSide[c] : layout.side == kInMain ? main[c] : r[c];
        }
        detectors[0].Process(main, o, layout.side == kNone ? nullptr : secondary, n, 2, channels[0].data(),
                             YGainOutput::Multiply);
        // The copy is made for each block, directly before the in-place run replaces it with the
        // product.
        for (int32_t c = 0; c < 2; ++c) std::copy(main[c], main[c] + n, r[c]);
        detectors[1].Process(r, r, layout.side == kNone ? nullptr : refSecondary, n, 2, channels[1].data(),
                             YGainOutput::Multiply);
        for (int32_t c = 0; c < 2; ++c) {
          for (int32_t i = 0; i < n; ++i) {
            ASSERT_EQ(o[c][i], r[c][i]) << layout.name << ", link " << link << ", channel " << c << ", sample "
                                        << done + i;
          }
          // When one record serves both channels, ProcessedChannels is 1 and channel 1 is read
          // from record 0: min(1, 1 - 1) = 0. With two processed channels it is min(1, 2 - 1) = 1,
          // its own record.
          const int32_t record = std::min(c, detectors[0].ProcessedChannels - 1);
          for (int32_t i = 0; i < n; ++i) {
            ASSERT_EQ(channels[0].states[static_cast<size_t>(record)].GainStore().GetData()[i],
                      channels[1].states[static_cast<size_t>(record)].GainStore().GetData()[i])
                << layout.name << ", link " << link << ", gain of channel " << c;
            ASSERT_EQ(channels[0].states[static_cast<size_t>(record)].EnvelopeStore().GetData()[i],
                      channels[1].states[static_cast<size_t>(record)].EnvelopeStore().GetData()[i])
                << layout.name << ", link " << link << ", envelope of channel " << c;
          }
        }
        ASSERT_EQ(detectors[0].ProcessedChannels, detectors[1].ProcessedChannels) << layout.name;
        done += n;
      }
      // The limiter reduced the loud channel: the comparison saw the gains at work.
      const auto peak = [](const std::vector<float>& v) {
        float m = 0.0f;
        for (const float x : v) m = std::max(m, std::fabs(x));
        return m;
      };
      EXPECT_LT(peak(ref[1]), 0.5f * peak(right)) << layout.name << ", link " << link;
    }
  }
}

// One Store call both writes and reads, depending on whether it is handed Saving or Loading. The
// options are moved to distinct values first so that each attribute in the text can be told apart.
TEST_F(YDynamicsDetectorTest, StoredOptions) {
  detector.LinkChannels = 0.25;
  detector.SideChainPlay = true;
  detector.LookAheadDelay = 12;
  detector.TrueRMS = false;
  detector.SuperFastAttack = true;
  std::unique_ptr<YXMLItem> tree = Parse("<D/>");
  detector.Store(Saving(*tree), true);
  EXPECT_EQ(CompactText(*tree, "D"),
            "<D LinkChannels=\"0.25\" SideChainPlay=\"1\" SideChainSecondaryChannel=\"0\" LookAheadDelay=\"12\" "
            "TrueRMS=\"0\" SuperFastAttack=\"1\"/>");

  // Missing keys keep the four options; "TrueRMS" missing is on, "SuperFastAttack" missing is off.
  std::unique_ptr<YXMLItem> empty = Parse("<D/>");
  detector.Store(Loading(*empty), true);
  EXPECT_EQ(detector.LinkChannels, 0.25);
  EXPECT_TRUE(detector.SideChainPlay);
  EXPECT_FALSE(detector.SideChainSecondaryChannel);
  EXPECT_EQ(detector.LookAheadDelay, 12);
  EXPECT_TRUE(detector.TrueRMS);
  EXPECT_FALSE(detector.SuperFastAttack);

  std::unique_ptr<YXMLItem> back = Parse("<D/>");
  // A new link value before the second save shows that the fresh detector takes what was saved
  // last. The delay of 12 and SideChainPlay are still those from the start, since loading the
  // empty element left them alone.
  detector.LinkChannels = 0.5;
  detector.Store(Saving(*back), true);
  YDynamicsDetector other;
  other.Initialize(nullptr);
  other.Store(Loading(*back), true);
  EXPECT_EQ(other.LinkChannels, 0.5);
  EXPECT_EQ(other.LookAheadDelay, 12);
  EXPECT_TRUE(other.SideChainPlay);
}

// With SuperFastAttack on, the level floor becomes the threshold, 0.4; with it off, the floor is
// 0. The second Setup gets the same settings object, so a floor written only in the first case
// would remain at 0.4 and fail.
TEST_F(YDynamicsDetectorTest, SetupWritesTheDetectorOptionsIntoTheSettings) {
  YTransferSettings s;
  LimiterSettings(s);
  s.Threshold = 0.4;
  detector.TrueRMS = false;
  detector.SuperFastAttack = true;
  detector.Setup(s);
  EXPECT_FALSE(s.TrueRMS);
  EXPECT_EQ(s.LevelFloor, 0.4);
  EXPECT_EQ(detector.LevelFloor, 0.4);
  detector.SuperFastAttack = false;
  detector.Setup(s);
  EXPECT_EQ(s.LevelFloor, 0.0);
}

// With a partial link the first channel's envelope and automatic release count are copied to the
// others: 0.1, 0.2, 0.3 become 0.1 throughout. With a full link the first channel keeps its values
// and the others are reset.
TEST_F(YDynamicsDetectorTest, LinkStatesCopiesOrResets) {
  YTransferSettings s;
  LimiterSettings(s);
  Channels channels(3);
  ::SetUp(detector, channels, s);
  for (int32_t c = 0; c < 3; ++c) {
    channels.states[static_cast<size_t>(c)].Envelope = 0.1 * (c + 1);
    channels.states[static_cast<size_t>(c)].AutoReleaseSamples = 10.0 * (c + 1);
  }
  detector.LinkChannels = 0.5;
  detector.LinkStates(channels.data(), 3);
  for (int32_t c = 1; c < 3; ++c) {
    EXPECT_EQ(channels.states[static_cast<size_t>(c)].Envelope, 0.1);
    EXPECT_EQ(channels.states[static_cast<size_t>(c)].AutoReleaseSamples, 10.0);
  }
  detector.LinkChannels = 1.0;
  // The value 0.7 tells the outcomes apart: a copy would give the others 0.7, no action would
  // leave them at 0.1, and only a reset gives 0.
  channels.states[0].Envelope = 0.7;
  detector.LinkStates(channels.data(), 3);
  EXPECT_EQ(channels.states[0].Envelope, 0.7);
  for (int32_t c = 1; c < 3; ++c) EXPECT_EQ(channels.states[static_cast<size_t>(c)].Envelope, 0.0);
}

TEST_F(YDynamicsDetectorTest, SilenceClearsTheActiveStagesAndRunsTheFollowers) {
  detector.SideChain.DynamicsPsychoAcousticPrefiltering = true;
  detector.SideChain.EnabledSideChain = true;
  detector.SideChain.SideChainMinF = 300.0;
  // Without linking each channel runs a follower of its own, which is why two processed channels
  // are expected after the silence.
  detector.LinkChannels = 0.0;
  YTransferSettings s;
  LimiterSettings(s);
  Channels channels(2);
  ::SetUp(detector, channels, s);
  std::vector<float> a = Ramp(128, 0.5f), b = Ramp(128, 0.5f);
  float* io[2] = {a.data(), b.data()};
  detector.Process(io, io, nullptr, 128, 2, channels.data(), YGainOutput::Multiply);
  YLevelFollowerState& first = channels.states[0];
  // The filters have to hold something before the silence, or finding zeros afterwards would prove
  // nothing.
  ASSERT_NE(first.SideChain.PrefilterStates[0].Y1, 0.0);
  ASSERT_NE(first.SideChain.HighPassState.History.Y1, 0.0);
  // Saved as a copy, because first refers to the live state whose envelope the silence lowers.
  const double envelope = first.Envelope;
  detector.ProcessSilence(128, 2, channels.data());
  EXPECT_EQ(detector.ProcessedChannels, 2);
  for (YLevelFollowerState& c : channels.states) {
    EXPECT_EQ(c.SideChain.PrefilterStates[0].Y1, 0.0);
    EXPECT_EQ(c.SideChain.PrefilterStates[3].X2, 0.0);
    EXPECT_EQ(c.SideChain.HighPassState.History.Y1, 0.0);
  }
  EXPECT_LT(first.Envelope, envelope);
}

TEST_F(YDynamicsDetectorTest, AStepSettlesOnTheStaticCurveWithinFiveAttackTimeConstants) {
  YTransferSettings s;
  LimiterSettings(s);
  s.Attack = 0.001;  // 48 samples
  Channels channels(2);
  ::SetUp(detector, channels, s);
  // 480 quiet samples, then 240 for five time constants and one more, 721 in all. An exponential
  // approach has e^-5, about 0.7 %, left by then, which fits the 1 % allowed on the gain of 0.1.
  constexpr int32_t kStep = 480, kN = kStep + 5 * 48 + 1;
  std::vector<float> left(kN, 0.01f), right(kN, 0.01f);  // -40 dBFS
  for (int32_t i = kStep; i < kN; ++i) left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 1.0f;  // 0 dBFS
  float* io[2] = {left.data(), right.data()};
  detector.Process(io, io, nullptr, kN, 2, channels.data(), YGainOutput::Multiply);
  // One record serves both channels here, so equal inputs have to give equal outputs to the last
  // bit.
  EXPECT_EQ(detector.ProcessedChannels, 1);
  EXPECT_NEAR(left[kStep - 1], 0.01f, 1e-6f);  // below the curve's knee: untouched
  EXPECT_NEAR(left[kN - 1], 0.1f, 0.001f);     // static gain 0.1 at 0 dBFS, within 1 %
  EXPECT_EQ(left, right);
}

// The stored number is kept as it was loaded, and the limit applies only where the delay is used:
// 2147483647 becomes 48000 samples, one second at this rate, and -5 becomes 0, which turns
// look-ahead off. Without the limit a channel would have to hold two billion samples.
TEST_F(YDynamicsDetectorTest, AHugeStoredLookAheadIsLimitedToOneSecond) {
  for (const int32_t stored : {2147483647, -5}) {
    YDynamicsDetector d;
    d.Initialize(nullptr);
    std::unique_ptr<YXMLItem> tree = Parse("<D LookAheadDelay=\"" + std::to_string(stored) + "\"/>");
    d.Store(Loading(*tree), true);
    EXPECT_EQ(d.LookAheadDelay, stored);
    YTransferSettings s;
    LimiterSettings(s);
    Channels channels(1);
    ::SetUp(d, channels, s);
    EXPECT_EQ(d.EffectiveLookAhead(), stored > 0 ? 48000 : 0);
    EXPECT_EQ(d.LookAheadActive, stored > 0);
    // 65536 is the next power of two above 48000, which leaves room for a buffer rounded up to
    // one.
    EXPECT_LE(channels.states[0].LookAhead.GetCapacity(), 65536);
  }
}

TEST_F(YDynamicsDetectorTest, BlocksAllocateNothingAfterSetUp) {
  detector.SideChain.DynamicsPsychoAcousticPrefiltering = true;
  detector.SideChain.SideChainEqEnabled = true;
  detector.LookAheadDelay = 64;
  detector.KeepEnvelope = detector.KeepGain = true;
  // The largest block the test sends. It is set before SetUp together with the stages that need
  // memory, so that this memory exists before the counting starts.
  detector.MaxBlock = 512;
  YTransferSettings s;
  LimiterSettings(s);
  Channels channels(2);
  ::SetUp(detector, channels, s);
  std::vector<float> a = Ramp(512, 0.5f), b = Ramp(512, 0.5f);
  float* io[2] = {a.data(), b.data()};
  // The equalizer memory of each channel comes with its first block.
  detector.Process(io, io, nullptr, 512, 2, channels.data(), YGainOutput::Multiply);
  // The link changes between blocks without another set-up, and a shorter block follows a full
  // one; neither may allocate. The expectation stands outside the lambda, so that only the
  // detector's calls are counted.
  const int64_t allocations = test_support::CountAllocations([&] {
    for (const double link : {1.0, 0.5, 0.0}) {
      detector.LinkChannels = link;
      detector.Process(io, io, nullptr, 512, 2, channels.data(), YGainOutput::Multiply);
      detector.Process(io, io, nullptr, 200, 2, channels.data(), YGainOutput::Replace);
      detector.ProcessSilence(512, 2, channels.data());
    }
  });
  EXPECT_EQ(allocations, 0);
}

}  // namespace
