// The gain computer: set-up (mix, make-up, the curve domains), the per-value gain functions, and the
// block paths on every processor tier: one channel, channel linking against a reference built from
// the linking weights, the meter stores, silence, and where its scratch memory comes from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "support/YAllocationCounter.h"
#include "dsp/memory/YTempBufferPool.h"
#include "model/dynamics/YDynamicsTestSupport.h"
#include "model/dynamics/YGainComputer.h"

namespace {

using dynamics_test::kRate;

// Replaces the curve with points given as linear levels within 0 to 8. The logarithmic and root
// forms are not built here: SetupWithTransfer converts the points according to the transfer mode.
void SetPoints(YEnvelope& shape, const std::vector<std::pair<double, double>>& points) {
  shape.DeletePoints();
  shape.SetXRange(0.0, 8.0);
  shape.SetYRange(0.0, 8.0);
  for (const auto& [x, y] : points) shape.AddPoint(x, y);
  shape.AdvanceStamp();
}

// Default transfer settings at 48 kHz with a fast detector and the given curve.
void Prepare(YTransferSettings& s, const std::vector<std::pair<double, double>>& curve) {
  // A test changes the mode, mix or gains after this call and before SetupWithTransfer, which
  // reads them.
  s.SetDefaults();
  s.SampleRate = kRate;
  SetPoints(s.Shape, curve);
}

// The output equals the input, so the curve gain is 1 at each level in the range.
const std::vector<std::pair<double, double>> kIdentity = {{0.0, 0.0}, {8.0, 8.0}};
// A compressor-like curve: unity up to 0.25, then half the slope.
const std::vector<std::pair<double, double>> kKnee = {{0.0, 0.0}, {0.25, 0.25}, {8.0, 4.125}};

// The closed form of kKnee, computed without the envelope class so that it can serve as a
// reference. At 8 it gives 0.25 + 7.75 * 0.5 = 4.125, the last point of the curve; at 1 it gives
// 0.625.
double KneeCurve(double x) { return x <= 0.25 ? x : 0.25 + (x - 0.25) * 0.5; }

// Each state prepared for g, its stores fitted to blocks of frames.
template <size_t N>
void PrepareStates(YGainComputer& g, YLevelFollowerState (&states)[N], int32_t frames) {
  for (YLevelFollowerState& state : states) {
    // The order matters: the state is prepared, then initialized for g, and only then are its
    // stores sized.
    state.Prepare();
    g.InitFollowerState(state);
    g.PrepareStores(state, frames);
  }
}

// Noise whose amplitude swings slowly between 0.1 and 1.1 times level, so that both soft and loud
// stretches occur. The seed fixes the samples: tests that run the same input twice call this again
// or copy the result.
std::vector<float> Signal(int32_t n, uint32_t seed, float level) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    v[static_cast<size_t>(i)] = level * static_cast<float>(0.6 + 0.5 * std::sin(i * 0.01)) * noise(random);
  }
  return v;
}

::testing::AssertionResult Near(const std::vector<float>& got, const std::vector<float>& expected, double relative) {
  // The tolerance is absolute for expected values up to 1 and relative above: with 1e-4, an
  // expected 0.5 may be off by 1e-4 and an expected 20 by 2e-3. The negated comparison makes a NaN
  // fail, which a plain "greater than" would let through. expected has to be at least as long as
  // got.
  for (size_t i = 0; i < got.size(); ++i) {
    if (!(std::fabs(got[i] - expected[i]) <= relative * std::max(1.0, std::fabs(static_cast<double>(expected[i]))))) {
      return ::testing::AssertionFailure() << "sample " << i << ": " << got[i] << ", expected " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// ---- Set-up and the gain functions -------------------------------------------------------------------

TEST(YGainComputerTest, MixAndGainsFollowTheSettings) {
  // Five settings, the inversion flag, and the make-up and mixed gain they have to give. In the
  // second row the detector gain of 2 and the wet gain of 0.5 cancel, leaving a mixed gain of 0.5
  // * 1.5 = 0.75.
  struct Case {
    double mix, detector, makeup, wet, autoMakeup;
    bool invert;
    double expectMakeup, expectMixed;
  };
  const Case cases[] = {
      {1.0, 1.0, 1.0, 1.0, 0.0, false, 1.0, 1.0},
      {0.5, 2.0, 1.5, 0.5, 0.0, false, 1.5, 0.75},
      {1.0, 1.0, 1.0, 1.0, 0.0, true, 1.0, -1.0},
      // The curve maps 1.0 to 0.5: full automatic make-up doubles the make-up, half of it adds half.
      {1.0, 1.0, 1.5, 1.0, 1.0, false, 3.0, 3.0},
      {1.0, 1.0, 1.0, 1.0, 0.5, false, 1.5, 1.5},
  };
  for (const Case& c : cases) {
    YTransferSettings s;
    // A straight line of half slope, so the curve gives 0.5 at level 1, the value the automatic
    // make-up rows rely on.
    Prepare(s, {{0.0, 0.0}, {2.0, 1.0}});
    s.Mix = c.mix;
    s.DetectorGain = c.detector;
    s.MakeupGain = c.makeup;
    s.WetGain = c.wet;
    s.AutoMakeup = c.autoMakeup;
    s.InvertGain = c.invert;
    YGainComputer g;
    g.SetupWithTransfer(s);
    EXPECT_DOUBLE_EQ(g.Mix, c.mix);
    EXPECT_DOUBLE_EQ(g.Dry, 1.0 - c.mix);
    EXPECT_DOUBLE_EQ(g.MakeupGain, c.expectMakeup);
    EXPECT_DOUBLE_EQ(g.MixedGain, c.expectMixed);
    // The inverse covers the gains but neither the mix nor the sign: the second row gives 1 / (2 *
    // 0.5 * 1.5), about 0.667, and the inverted row gives 1 although its mixed gain is -1.
    EXPECT_DOUBLE_EQ(g.InverseGain, 1.0 / (c.detector * c.wet * c.expectMakeup));
  }
}

// Each mode starts from fresh settings, because in the root and logarithmic modes
// SetupWithTransfer converts the points of s.Shape in place, as the checks on the shape show.
TEST(YGainComputerTest, GainFunctionsWorkInTheirDomains) {
  // Points (0, 0), (1, 1), (4, 2): linear gain curve(x) / x; root mode takes the square roots of the
  // points and gives curve(sqrt x)^2 / x, which differs between the points.
  const std::vector<std::pair<double, double>> points = {{0.0, 0.0}, {1.0, 1.0}, {4.0, 2.0}};
  {
    YTransferSettings s;
    Prepare(s, points);
    YGainComputer g;
    g.SetupWithTransfer(s);
    // 2.5 lies halfway between the points at 1 and 4, so the curve gives 1.5 and the gain is 0.6.
    // The level 0.5 below lies on the unity segment.
    EXPECT_NEAR(g.GainFunction(2.5), (1.0 + 1.5 / 3.0) / 2.5, 1e-12);
    EXPECT_NEAR(g.GainFunction(0.5), 1.0, 1e-12);
  }
  {
    YTransferSettings s;
    Prepare(s, points);
    s.TransferMode = static_cast<int32_t>(YTransferMode::Root);
    YGainComputer g;
    g.SetupWithTransfer(s);
    ASSERT_EQ(s.Shape.GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(s.Shape.GetPoint(2).X, 2.0);
    EXPECT_DOUBLE_EQ(s.Shape.GetPoint(2).Y, std::sqrt(2.0));
    const double y = 1.0 + 0.5 * (std::sqrt(2.0) - 1.0);  // the root curve at sqrt(2.25) = 1.5
    // The curve is read at 1.5 and gives about 1.207. Squared, that is an output of about 1.457,
    // and divided by 2.25 a gain of about 0.648.
    EXPECT_NEAR(g.GainFunction(2.25), y * y / 2.25, 1e-12);
  }
  {
    YTransferSettings s;
    Prepare(s, points);
    s.TransferMode = static_cast<int32_t>(YTransferMode::Logarithmic);
    YGainComputer g;
    g.SetupWithTransfer(s);
    EXPECT_EQ(s.Shape.MinX, -690.0);
    EXPECT_EQ(s.Shape.MaxY, 690.0);
    // Zero has no logarithm, so the point at 0 is raised to 1e-30 and lands near -69.1, well
    // inside the range from -690 to 690.
    EXPECT_DOUBLE_EQ(s.Shape.GetPoint(0).X, std::log(1e-30));
    EXPECT_DOUBLE_EQ(s.Shape.GetPoint(2).Y, std::log(2.0));
    // A level of 0 has no logarithm and cannot be divided by, so the function answers 1 for it.
    EXPECT_EQ(g.GainFunction(0.0), 1.0);
    EXPECT_EQ(g.GainFunction(1e-10), 1.0);
    // ln 2 lies between the log points (0, 0) and (ln 4, ln 2): halfway, so the output is e^(ln 2 / 2).
    EXPECT_NEAR(g.GainFunction(2.0), std::sqrt(2.0) / 2.0, 1e-12);
  }
}

// The second curve has to be usable whenever it is switched on. Set-up fills it from the first one
// if it has no points and leaves it alone if it has some.
TEST(YGainComputerTest, AnEmptySecondShapeTakesACopyOfTheFirst) {
  YTransferSettings s;
  Prepare(s, kKnee);
  s.UseSecondShape = true;
  YGainComputer g;
  g.SetupWithTransfer(s);
  ASSERT_EQ(s.SecondShape.GetPointCount(), 3);
  for (const double x : {0.1, 0.5, 3.0}) EXPECT_DOUBLE_EQ(g.SecondGainFunction(x), g.GainFunction(x));

  // A second shape of its own stays.
  YTransferSettings t;
  Prepare(t, kKnee);
  t.UseSecondShape = true;
  SetPoints(t.SecondShape, kIdentity);
  // The same computer is set up again, now with t, and has to follow the new curves. At 3 the
  // second curve gives gain 1, while the first gives 1.625 / 3, about 0.542, so the two cannot be
  // confused.
  g.SetupWithTransfer(t);
  EXPECT_NEAR(g.SecondGainFunction(3.0), 1.0, 1e-12);
  EXPECT_NEAR(g.GainFunction(3.0), KneeCurve(3.0) / 3.0, 1e-12);
}

// ---- Block paths, on every tier -------------------------------------------------------------------------

class YGainComputerTierTest : public YTierTest {};

// With the follower off, ProcessGain takes the values as levels and has no memory between samples,
// so each gain can be computed on its own. The modes are 0 for linear, 1 for root and 2 for
// logarithmic.
TEST_P(YGainComputerTierTest, OneChannelGivesMixedCurveGains) {
  struct Case {
    const char* name;
    int32_t mode;
    double mix, makeup;
    bool invert;
  };
  const Case cases[] = {
      {"linear", 0, 1.0, 1.0, false}, {"linear mixed", 0, 0.5, 2.0, false}, {"inverted", 0, 1.0, 1.0, true},
      {"root", 1, 1.0, 1.0, false},   {"root mixed", 1, 0.25, 1.0, false},   {"log", 2, 0.5, 1.0, false},
  };
  // Levels below, on and above the knee at 0.25 and close to the end of the curve, then two that
  // the floor has to catch. Ten values also leave a remainder after registers of four or eight
  // lanes.
  const std::vector<float> levels = {0.001f, 0.1f, 0.25f, 0.3f, 0.9f, 2.0f, 5.0f, 7.5f, 0.0f, 1e-20f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YTransferSettings s;
    Prepare(s, kKnee);
    s.TransferMode = c.mode;
    s.Mix = c.mix;
    s.MakeupGain = c.makeup;
    s.InvertGain = c.invert;
    YGainComputer g;
    g.FollowerActive = false;
    g.SetupWithTransfer(s);
    YLevelFollowerState state;
    state.Prepare();
    g.InitFollowerState(state);
    // ProcessGain overwrites the levels with their gains, so it works on a copy and the originals
    // remain for the reference.
    std::vector<float> q = levels;
    g.ProcessGain(state, q.data(), static_cast<int32_t>(q.size()));
    std::vector<float> expected;
    for (const float level : levels) {
      // Raised to 1e-15, then 1e-15 added before the curve.
      const double x = static_cast<double>(std::max(level, 1e-15f) + 1e-15f);
      // Linear: the knee itself. Root and log: the converted curve (checked against the knee's points
      // above) in its domain.
      double gain = KneeCurve(x) / x;
      if (c.mode == 1) {
        const double t = g.Curve.ValueAtNoCursor(std::sqrt(x));
        gain = t * t / x;
      } else if (c.mode == 2) {
        gain = std::exp(g.Curve.ValueAtNoCursor(std::log(x))) / x;
      }
      // For "linear mixed" at level 2 the curve gives 1.125, a gain of 0.5625. The mixed gain is
      // 0.5 * 2 = 1 and the dry part 0.5, so 1.0625 is expected.
      expected.push_back(static_cast<float>(g.MixedGain * gain + g.Dry));
    }
    EXPECT_TRUE(Near(q, expected, 2e-5));
    EXPECT_EQ(state.Envelope, 1e-15f);  // the last level, raised
  }
}

// The log mode's curve runs the kit's exponential in place: a level the polynomials do not take
// (an infinity, NaN) gives what the per-value reference gives, at every lane of a register and in
// the remainder, and leaves its neighbours' gains as they are without it.
TEST_P(YGainComputerTierTest, ANonFiniteLevelInTheLogModeGivesTheReferenceGainAndLeavesItsNeighbours) {
  YTransferSettings s;
  Prepare(s, kKnee);
  s.TransferMode = static_cast<int32_t>(YTransferMode::Logarithmic);
  s.Mix = 0.5;
  YGainComputer g;
  g.FollowerActive = false;
  g.SetupWithTransfer(s);
  // 17 samples fill registers of four, eight or sixteen lanes and leave one over for the
  // remainder.
  constexpr int32_t kN = 17;
  // Each run gets a new state and its own copy of the levels, so a NaN or an infinity in one run
  // cannot reach the next through the state.
  const auto run = [&](std::vector<float> q) {
    YLevelFollowerState state;
    state.Prepare();
    g.InitFollowerState(state);
    g.ProcessGain(state, q.data(), kN);
    return q;
  };
  // The gains of a block without any bad value. The neighbours are compared with these bit by bit,
  // so even a change in rounding would be noticed.
  const std::vector<float> plain = run(std::vector<float>(kN, 0.3f));
  for (const float bad : {INFINITY, NAN}) {
    const double x = static_cast<double>(bad);
    const double expected = g.MixedGain * (std::exp(g.Curve.ValueAtNoCursor(std::log(x))) / x) + g.Dry;
    // These positions are the first and last lanes of registers of four and eight, the last lane
    // of sixteen, and the remainder.
    for (const int32_t at : {0, 3, 4, 7, 8, 15, 16}) {
      SCOPED_TRACE(testing::Message() << bad << " at " << at);
      std::vector<float> q(kN, 0.3f);
      q[static_cast<size_t>(at)] = bad;
      q = run(q);
      // NaN compares unequal to itself, so it needs a test of its own. The infinity has to match
      // exactly.
      EXPECT_TRUE(std::isnan(expected) ? std::isnan(q[static_cast<size_t>(at)]) : q[static_cast<size_t>(at)] == expected)
          << q[static_cast<size_t>(at)] << ", expected " << expected;
      for (int32_t i = 0; i < kN; ++i) {
        if (i != at) {
          EXPECT_EQ(BitsOf(q[static_cast<size_t>(i)]), BitsOf(plain[static_cast<size_t>(i)])) << i;
        }
      }
    }
  }
}

// The curve gain is 1 whatever the envelope does, so the result is the dry part plus the mixed
// gain, here 1. That makes the test independent of the follower, which stays active.
TEST_P(YGainComputerTierTest, AnIdentityCurveGivesDryPlusMixedGainForEveryLevel) {
  for (const int32_t mode : {0, 1, 2}) {
    YTransferSettings s;
    Prepare(s, kIdentity);
    s.TransferMode = mode;
    YGainComputer g;
    g.SetupWithTransfer(s);
    YLevelFollowerState state;
    state.Prepare();
    g.InitFollowerState(state);
    std::vector<float> q = Signal(700, 3, 2.0f);
    // An active follower takes powers, so the samples are squared before they go in.
    for (float& v : q) v *= v;
    g.ProcessGain(state, q.data(), 700);
    for (size_t i = 0; i < q.size(); ++i) ASSERT_NEAR(q[i], 1.0f, 2e-5f) << "mode " << mode << " sample " << i;
  }
}

TEST_P(YGainComputerTierTest, LogModeBlockPathAddsTheOffsetBeforeTheCurve) {
  // A curve that lifts quiet levels: in the log domain it is not the identity near 1e-15.
  YTransferSettings s;
  // Between 1e-30 and 1e-10 the log-domain line has a slope of 1.25, so the gain depends on the
  // level: about 6690 at 2e-15 but only about 5620 at 1e-15. Leaving out the offset would miss the
  // tolerance by far.
  Prepare(s, {{0.0, 0.0}, {1e-10, 1e-5}, {8.0, 8.0}});
  s.TransferMode = static_cast<int32_t>(YTransferMode::Logarithmic);
  YGainComputer g;
  g.FollowerActive = false;
  g.SetupWithTransfer(s);
  YLevelFollowerState state;
  state.Prepare();
  g.InitFollowerState(state);
  std::vector<float> q(16, 0.0f);
  g.ProcessGain(state, q.data(), 16);  // levels of exactly 0: raised to 1e-15, then 1e-15 added
  const double x = static_cast<double>(1e-15f + 1e-15f);
  const double expected = std::exp(g.Curve.ValueAtNoCursor(std::log(x))) / x;
  // Makes sure the curve really lifts this level; with a gain near 1 the offset would not be
  // visible.
  EXPECT_GT(expected, 100.0);
  for (const float v : q) EXPECT_NEAR(v, expected, 1e-4 * expected);
  // The per-value function answers 1 for a level of 0, unlike the block path, which evaluates the
  // curve at its raised level. The two are not interchangeable there.
  EXPECT_EQ(g.GainFunction(0.0), 1.0);
}

// The reference forms each channel's weighted mix by hand and sends it through ProcessGain of a
// second computer with its own settings and states. This checks the weights, the number of gain
// runs and the way gains reach the outputs, with and without the follower.
TEST_P(YGainComputerTierTest, LinkedBlocksMatchTheWeightedReference) {
  constexpr int32_t kN = 300;
  for (const bool follower : {true, false}) {
    for (const double link : {1.0, 0.0, 0.5}) {
      for (const int32_t channels : {2, 3}) {
        for (const YGainOutput output : {YGainOutput::Multiply, YGainOutput::Replace}) {
          SCOPED_TRACE("follower " + std::to_string(follower) + " link " + std::to_string(link) + " channels " +
                       std::to_string(channels) + " replace " + std::to_string(output == YGainOutput::Replace));
          YTransferSettings s;
          Prepare(s, kKnee);
          s.DetectorGain = 1.5;
          YGainComputer g;
          g.FollowerActive = follower;
          g.SetupWithTransfer(s);
          YTransferSettings r;
          Prepare(r, kKnee);
          r.DetectorGain = 1.5;
          YGainComputer reference;
          reference.FollowerActive = follower;
          reference.SetupWithTransfer(r);

          std::vector<std::vector<float>> d, audio;
          std::vector<YLevelFollowerState> states(static_cast<size_t>(channels)), refStates(static_cast<size_t>(channels));
          for (int32_t c = 0; c < channels; ++c) {
            // The channels get different seeds and levels of 0.5, 0.9 and 1.3, so a weight applied
            // to the wrong channel changes the result.
            d.push_back(Signal(kN, 10 + static_cast<uint32_t>(c), 0.5f + 0.4f * c));
            if (!follower) {
              // Without the follower the inputs are taken as levels, which must not be negative.
              // With it they are squared on the way into the mix.
              for (float& v : d.back()) v = std::fabs(v);
            }
            audio.push_back(Signal(kN, 20 + static_cast<uint32_t>(c), 1.0f));
            states[static_cast<size_t>(c)].Prepare();
            g.InitFollowerState(states[static_cast<size_t>(c)]);
            refStates[static_cast<size_t>(c)].Prepare();
            reference.InitFollowerState(refStates[static_cast<size_t>(c)]);
          }
          // The reference: each channel's mix with the single-precision weights, its gains from
          // ProcessGain on that mix.
          const double cg = 1.5;
          // The detector gain acts on amplitudes, so on powers it counts squared: 2.25 with the
          // follower, 1.5 without.
          const double scale = follower ? cg * cg : cg;
          const bool linked = link == 1.0;
          const int32_t runs = linked ? 1 : channels;
          // The audio is copied before ProcessLinked works on it, because Multiply scales the
          // outputs in place.
          std::vector<std::vector<float>> expected = audio;
          for (int32_t c = 0; c < runs; ++c) {
            std::vector<float> mix(kN, 0.0f);
            for (int32_t o = 0; o < channels; ++o) {
              // A channel's weights add up to scale. For two channels, link 0.5 and the follower
              // on, its own weight is (1 - 0.5 + 0.25) * 2.25 = 1.6875 and the other's is 0.25 *
              // 2.25 = 0.5625, together 2.25. Fully linked, both count 1.125.
              const double w = linked ? scale / channels
                                      : o == c ? (link == 0.0 ? 1.0 : 1.0 - link + link / channels) * scale
                                               : link / channels * scale;
              const float wf = static_cast<float>(w);
              for (int32_t i = 0; i < kN; ++i) {
                const float v = d[static_cast<size_t>(o)][static_cast<size_t>(i)];
                mix[static_cast<size_t>(i)] += wf * (follower ? v * v : v);
              }
            }
            reference.ProcessGain(refStates[static_cast<size_t>(c)], mix.data(), kN);
            // Fully linked, the gains of the single run go to all channels; otherwise run c serves
            // channel c alone.
            for (int32_t t = linked ? 0 : c; t < (linked ? channels : c + 1); ++t) {
              for (int32_t i = 0; i < kN; ++i) {
                float& e = expected[static_cast<size_t>(t)][static_cast<size_t>(i)];
                e = output == YGainOutput::Replace ? mix[static_cast<size_t>(i)] : e * mix[static_cast<size_t>(i)];
              }
            }
          }
          std::vector<const float*> in;
          std::vector<float*> out;
          for (int32_t c = 0; c < channels; ++c) {
            in.push_back(d[static_cast<size_t>(c)].data());
            out.push_back(audio[static_cast<size_t>(c)].data());
          }
          g.ProcessLinked(in.data(), out.data(), kN, channels, states.data(), link, output);
          EXPECT_EQ(g.ProcessedChannels, linked ? 1 : channels);
          for (int32_t c = 0; c < channels; ++c) {
            EXPECT_TRUE(Near(audio[static_cast<size_t>(c)], expected[static_cast<size_t>(c)], 1e-4)) << "channel " << c;
          }
        }
      }
    }
  }
}

// At link 0.5 each channel's mix needs both detection signals. If the first output were written
// before the second mix was read, the in-place run would detect on audio already reduced and
// differ from the run with separate outputs.
TEST_P(YGainComputerTierTest, DetectionBuffersMayBeTheOutputs) {
  for (const double link : {1.0, 0.0, 0.5}) {
    SCOPED_TRACE(link);
    std::vector<float> results[2];
    for (const bool inPlace : {false, true}) {
      YTransferSettings s;
      Prepare(s, kKnee);
      YGainComputer g;
      g.SetupWithTransfer(s);
      YLevelFollowerState states[2];
      for (YLevelFollowerState& st : states) {
        st.Prepare();
        g.InitFollowerState(st);
      }
      std::vector<float> a = Signal(256, 1, 1.0f), b = Signal(256, 2, 0.3f);
      // The separate outputs start with the same samples as the detection buffers, so both runs
      // multiply the same audio.
      std::vector<float> oa = a, ob = b;
      const float* in[2] = {a.data(), b.data()};
      float* out[2] = {inPlace ? a.data() : oa.data(), inPlace ? b.data() : ob.data()};
      g.ProcessLinked(in, out, 256, 2, states, link, YGainOutput::Multiply);
      results[inPlace ? 1 : 0] = inPlace ? a : oa;
      results[inPlace ? 1 : 0].insert(results[inPlace ? 1 : 0].end(), (inPlace ? b : ob).begin(), (inPlace ? b : ob).end());
    }
    EXPECT_EQ(results[0], results[1]);
  }
}

// Unlinked levels: each output is its source times its own channel's gains (a channel that takes the
// first channel's gains too), whether the outputs are buffers of their own or the detection buffers
// themselves, for blocks of one frame, just below and above a register and longer.
TEST_P(YGainComputerTierTest, EachOutputIsItsSourceTimesItsChannelsGains) {
  enum class Second { Same, LastDiffers, Other };
  struct Case {
    const char* name;
    double link;
    Second second;  // channel 1's detection against channel 0's
  };
  const Case cases[] = {
      {"independent, the same detection", 0.0, Second::Same},
      {"half linked, the same detection", 0.5, Second::Same},
      {"independent, the same but for the last sample", 0.0, Second::LastDiffers},
      {"independent, other detections", 0.0, Second::Other},
      {"half linked, other detections", 0.5, Second::Other},
  };
  for (const Case& c : cases) {
    for (const int32_t n : {1, 7, 9, 64}) {
      for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.name << ", " << n << " frames" << (inPlace ? ", in place" : ""));
        YTransferSettings s;
        Prepare(s, kKnee);
        YGainComputer g;
        g.FollowerActive = false;
        g.KeepGain = true;
        g.SetupWithTransfer(s);
        YLevelFollowerState states[2];
        PrepareStates(g, states, n);
        std::vector<float> d0 = Signal(n, 41, 0.8f);
        // The offset keeps the levels above zero, so that halving the last one below really
        // changes it.
        for (float& x : d0) x = std::fabs(x) + 0.01f;
        std::vector<float> d1 = d0;
        // The two channels agree up to the last sample, so a comparison that ended early would
        // wrongly give channel 1 the first channel's gains.
        if (c.second == Second::LastDiffers) d1.back() *= 0.5f;
        if (c.second == Second::Other) {
          d1 = Signal(n, 42, 0.5f);
          for (float& x : d1) x = std::fabs(x) + 0.01f;
        }
        // Copied before the call, since an in-place run overwrites d0 and d1 and the check needs
        // the original samples.
        const std::vector<float> sources[2] = {d0, d1};
        std::vector<float> o0(static_cast<size_t>(n)), o1(static_cast<size_t>(n));
        const float* detection[2] = {d0.data(), d1.data()};
        float* outputs[2] = {inPlace ? d0.data() : o0.data(), inPlace ? d1.data() : o1.data()};
        g.ProcessLinkedFrom(detection, detection, outputs, n, 2, states, c.link, YGainOutput::Multiply);
        // Only the same levels, bit for bit, hand channel 1 the first channel's gains.
        EXPECT_EQ(g.GainRecordOf(1), c.second == Second::Same ? 0 : 1);
        for (int32_t ch = 0; ch < 2; ++ch) {
          // The gains are read from the record named for the channel, so channel 1 is checked
          // against record 0 when its levels are the same as channel 0's.
          const YAlignedArray<float>& gains = states[g.GainRecordOf(ch)].GainStore();
          for (int32_t i = 0; i < n; ++i) {
            const float want = sources[ch][static_cast<size_t>(i)] * gains[i];
            ASSERT_EQ(BitsOf(outputs[ch][i]), BitsOf(want)) << "channel " << ch << " sample " << i;
          }
        }
      }
    }
  }
}

// The gain store leaves out the make-up gain, while the output includes it. For a curve gain of
// 0.6 the store holds 0.75 * 0.6 + 0.25 = 0.7 and the output is 1.5 * 0.6 + 0.25 = 1.15.
TEST_P(YGainComputerTierTest, StoresKeepTheEnvelopeAndTheMixedGain) {
  YTransferSettings s;
  Prepare(s, kKnee);
  s.Mix = 0.75;
  s.MakeupGain = 2.0;
  YGainComputer g;
  g.KeepEnvelope = true;
  g.KeepGain = true;
  g.SetupWithTransfer(s);
  YLevelFollowerState state;
  state.Prepare();
  g.InitFollowerState(state);

  // Before any block has run, the stores hold neutral values, envelope 0 and gain 1, so a meter
  // that reads them early shows no level and no reduction.
  g.PrepareStores(state, 64);
  EXPECT_EQ(g.ProcessedChannels, 1);
  ASSERT_EQ(state.EnvelopeStore().GetLength(), 64);
  ASSERT_EQ(state.GainStore().GetLength(), 64);
  for (int32_t i = 0; i < 64; ++i) {
    EXPECT_EQ(state.EnvelopeStore()[i], 0.0f);
    EXPECT_EQ(state.GainStore()[i], 1.0f);
  }

  // This block is longer than the 64 frames prepared above, so the stores have to take on its
  // length.
  std::vector<float> q = Signal(100, 4, 2.0f);
  for (float& v : q) v *= v;
  // The envelope the follower makes of these powers, from a twin.
  YGainComputer twin;
  YTransferSettings t;
  Prepare(t, kKnee);
  // The twin keeps the default mix and make-up, because the envelope does not depend on them. Its
  // ProcessBlock runs the follower alone and leaves the envelope in the buffer.
  twin.SetupWithTransfer(t);
  YLevelFollowerState twinState;
  twinState.Prepare();
  twin.InitFollowerState(twinState);
  std::vector<float> envelope = q;
  twin.ProcessBlock(twinState, envelope.data(), 100);

  g.ProcessGain(state, q.data(), 100);
  ASSERT_EQ(state.EnvelopeStore().GetLength(), 100);
  ASSERT_EQ(state.GainStore().GetLength(), 100);
  for (int32_t i = 0; i < 100; ++i) {
    const size_t k = static_cast<size_t>(i);
    EXPECT_EQ(state.EnvelopeStore()[i], envelope[k]) << i;
    const double x = static_cast<double>(envelope[k] + 1e-15f);
    const double curveGain = KneeCurve(x) / x;
    EXPECT_NEAR(state.GainStore()[i], 0.75 * curveGain + 0.25, 2e-5) << i;
    EXPECT_NEAR(q[k], 0.75 * 2.0 * curveGain + 0.25, 4e-5) << i;
  }

  // Silence: the follower releases on zeros, the gain store holds 1.0.
  const double before = state.Envelope;
  // The store has to keep falling to its end and finish on the envelope left in the state, so the
  // next block continues from there without a jump.
  g.ProcessSilence(state, 1500);
  ASSERT_EQ(state.EnvelopeStore().GetLength(), 1500);
  EXPECT_LT(state.EnvelopeStore()[0], before);
  EXPECT_LT(state.EnvelopeStore()[1499], state.EnvelopeStore()[1000]);
  EXPECT_EQ(state.EnvelopeStore()[1499], static_cast<float>(state.Envelope));
  for (int32_t i = 0; i < 1500; ++i) ASSERT_EQ(state.GainStore()[i], 1.0f) << i;

  // Without the follower there is no release to play out: silence sets the envelope to 0 at once.
  g.FollowerActive = false;
  g.ProcessSilence(state, 10);
  EXPECT_EQ(state.Envelope, 0.0);
  EXPECT_EQ(state.EnvelopeStore()[9], 0.0f);
}

// A channel named as taking the first channel's results holds the first channel's kept stores bit
// for bit, so a report may read the first record for it; every other channel, and every channel
// after a road that writes the stores otherwise, is its own record.
TEST_P(YGainComputerTierTest, ARecordNamedForAChannelHoldsThatChannelsStores) {
  constexpr int32_t kN = 70;
  struct Case {
    const char* name;
    bool follower;
    double link;
    bool sameDetection;
    bool keepEnvelope;
    bool keepGain;
    int32_t firstRecord;  // the record named for channel 1 after the block
  };
  // Channel 1 shares the first record only when the follower is off, both channels have the same
  // detection and the link is not full. With a follower each channel has its own memory, so equal
  // inputs alone do not lead to sharing.
  const Case cases[] = {
      {"levels, the same detection, both kept", false, 0.0, true, true, true, 0},
      {"levels, the same detection, half linked", false, 0.5, true, true, true, 0},
      {"levels, other detections", false, 0.0, false, true, true, 1},
      {"follower, the same detection", true, 0.0, true, true, true, 1},
      {"levels, the same detection, linked", false, 1.0, true, true, true, 1},
      {"levels, the same detection, gains only", false, 0.0, true, false, true, 0},
      {"levels, the same detection, envelopes only", false, 0.0, true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YTransferSettings s;
    Prepare(s, kKnee);
    YGainComputer g;
    g.FollowerActive = c.follower;
    g.KeepEnvelope = c.keepEnvelope;
    g.KeepGain = c.keepGain;
    g.SetupWithTransfer(s);
    YLevelFollowerState states[3];
    PrepareStates(g, states, kN);
    std::vector<float> first = Signal(kN, 31, 0.8f);
    std::vector<float> other = Signal(kN, 32, 0.6f);
    for (std::vector<float>* v : {&first, &other}) {
      for (float& x : *v) x = std::fabs(x);
    }
    // At link 0.5 the first two mixes still agree: each weighs the shared signal 0.667 as its own
    // and 0.167 as the other channel's, and adds 0.167 of channel 2.
    const float* detection[3] = {first.data(), c.sameDetection ? first.data() : other.data(), other.data()};
    std::vector<std::vector<float>> audio(3, Signal(kN, 33, 1.0f));
    float* outputs[3] = {audio[0].data(), audio[1].data(), audio[2].data()};
    g.ProcessLinked(detection, outputs, kN, 3, states, c.link, YGainOutput::Multiply);

    // Sharing is named only for a store that is kept; for the other one channel 1 stays its own
    // record.
    const int32_t envelopeRecord = c.keepEnvelope ? c.firstRecord : 1;
    const int32_t gainRecord = c.keepGain ? c.firstRecord : 1;
    EXPECT_EQ(g.EnvelopeRecordOf(0), 0);
    EXPECT_EQ(g.GainRecordOf(0), 0);
    EXPECT_EQ(g.EnvelopeRecordOf(1), envelopeRecord);
    EXPECT_EQ(g.GainRecordOf(1), gainRecord);
    // Channel 2 hears other levels whenever channel 1 hears the first channel's.
    EXPECT_EQ(g.EnvelopeRecordOf(2), 2);
    EXPECT_EQ(g.GainRecordOf(2), 2);
    // A channel beyond those of the block is also answered with its own number.
    EXPECT_EQ(g.GainRecordOf(40), 40);
    // The lengths are compared first, which keeps memcmp within both buffers; then the bytes have
    // to match.
    const auto same = [](const YAlignedArray<float>& a, const YAlignedArray<float>& b) {
      return a.GetLength() == b.GetLength() &&
             std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetLength()) * sizeof(float)) == 0;
    };
    if (envelopeRecord == 0) {
      EXPECT_TRUE(same(states[1].EnvelopeStore(), states[0].EnvelopeStore()));
    }
    if (gainRecord == 0) {
      EXPECT_TRUE(same(states[1].GainStore(), states[0].GainStore()));
    }

    // The roads that write the stores otherwise name every channel's own record again.
    for (int32_t road = 0; road < 3 && c.firstRecord == 0; ++road) {
      g.ProcessLinked(detection, outputs, kN, 3, states, c.link, YGainOutput::Multiply);
      std::vector<float> q = first;
      if (road == 0) g.PrepareStores(states[0], kN);
      if (road == 1) g.ProcessGain(states[0], q.data(), kN);
      if (road == 2) g.ProcessSilence(states[0], kN);
      EXPECT_EQ(g.EnvelopeRecordOf(1), 1) << "road " << road;
      EXPECT_EQ(g.GainRecordOf(1), 1) << "road " << road;
    }
  }
}

TEST_P(YGainComputerTierTest, ScratchComesFromTheStackUpTo1024SamplesAndFromThePoolAbove) {
  YTransferSettings s;
  Prepare(s, kKnee);
  YGainComputer g;
  g.SetupWithTransfer(s);
  YLevelFollowerState states[2];
  for (YLevelFollowerState& st : states) {
    st.Prepare();
    g.InitFollowerState(st);
  }
  // 1025 samples are one more than the stack scratch holds, so the same buffers serve both sides
  // of the limit.
  std::vector<float> a = Signal(1025, 5, 1.0f), b = Signal(1025, 6, 1.0f);
  const float* in[2] = {a.data(), b.data()};
  float* out[2] = {a.data(), b.data()};
  // Adds up the free buffers over the pool's classes. An unchanged total after a block means that
  // whatever it borrowed was returned.
  auto freeBlocks = [] {
    int32_t total = 0;
    for (int32_t c = -1; c < kTempBufferClassCount; ++c) total += GetFreeTempBufferCount(c);
    return total;
  };
  for (const double link : {1.0, 0.5}) {
    // 1024 samples: the pool is not touched and nothing is allocated.
    int32_t free = freeBlocks();
    EXPECT_EQ(test_support::CountAllocations([&] { g.ProcessLinked(in, out, 1024, 2, states, link, YGainOutput::Multiply); }), 0);
    EXPECT_EQ(test_support::CountAllocations([&] { g.ProcessGain(states[0], a.data(), 1024); }), 0);
    EXPECT_EQ(freeBlocks(), free);
    // 1025 samples: pool blocks, all back in the pool afterwards; a second block finds them there.
    g.ProcessLinked(in, out, 1025, 2, states, link, YGainOutput::Multiply);
    g.ProcessGain(states[0], a.data(), 1025);
    // The count is taken only after the first long blocks, because those may still have had to
    // create the buffers they leave behind.
    free = freeBlocks();
    EXPECT_GE(free, 1);
    EXPECT_EQ(test_support::CountAllocations([&] { g.ProcessLinked(in, out, 1025, 2, states, link, YGainOutput::Multiply); }), 0);
    EXPECT_EQ(test_support::CountAllocations([&] { g.ProcessGain(states[0], a.data(), 1025); }), 0);
    EXPECT_EQ(freeBlocks(), free);
  }
}

// The stores are kept and fitted to 512 frames before the counting, so neither the full blocks nor
// the shorter ones of 300 have to grow them. All three transfer modes are run, since each takes
// its own path through the curve.
TEST_P(YGainComputerTierTest, NoBlockAllocatesAfterSetUp) {
  for (const int32_t mode : {0, 1, 2}) {
    YTransferSettings s;
    Prepare(s, kKnee);
    s.TransferMode = mode;
    YGainComputer g;
    g.KeepEnvelope = g.KeepGain = true;
    g.SetupWithTransfer(s);
    YLevelFollowerState states[2];
    PrepareStates(g, states, 512);
    std::vector<float> a = Signal(512, 7, 1.0f), b = Signal(512, 8, 1.0f);
    const float* in[2] = {a.data(), b.data()};
    float* out[2] = {a.data(), b.data()};
    const int64_t allocations = test_support::CountAllocations([&] {
      for (const double link : {1.0, 0.0, 0.5}) {
        g.ProcessLinked(in, out, 512, 2, states, link, YGainOutput::Multiply);
        g.ProcessLinked(in, out, 300, 2, states, link, YGainOutput::Replace);
      }
      g.ProcessSilence(states[0], 512);
    });
    EXPECT_EQ(allocations, 0) << "mode " << mode;
  }
}

// Runs each TEST_P above once for each entry of kTierLevels, with TierName supplying the suffix of
// the test names. The plain TEST cases are not repeated.
INSTANTIATE_TEST_SUITE_P(Tiers, YGainComputerTierTest, ::testing::ValuesIn(kTierLevels), TierName);
