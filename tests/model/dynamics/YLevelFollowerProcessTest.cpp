// The level follower's processing against a double-precision model of its formulas (every curve pair,
// every release-time rule, every averaging and hold form, any cutting into blocks, on every processor
// tier), its edge cases, channel linking, and what it does with bad input and stored nonsense.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "support/YAllocationCounter.h"
#include "YLevelFollowerModel.h"
#include "model/dynamics/YDynamicsTestSupport.h"
#include "model/dynamics/YLevelFollower.h"

namespace {

using dynamics_test::kRate;

YDetectorSettings Defaults() {
  YDetectorSettings s;
  s.SetDefaults();
  s.SampleRate = kRate;
  return s;
}

// Bursts of noise under a slowly moving level, squared: powers from silence to about 2, so that the
// envelope attacks, releases and crosses the threshold many times.
std::vector<float> TestPowers(int32_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> powers(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double level = 0.75 + 0.7 * std::sin(i * 0.004) * std::sin(i * 0.0011 + 1.0);
    const float sample = static_cast<float>(level) * noise(random);
    powers[static_cast<size_t>(i)] = (i / 700) % 3 == 2 ? 0.0f : sample * sample;
  }
  return powers;
}

// A three-point custom shape within y 0 to 4.
void ShapeWithThreePoints(YEnvelope& shape, double a, double b, double c) {
  shape.DeletePoints();
  shape.SetYRange(0.0, 4.0);
  shape.AddPoint(0.0, a);
  shape.AddPoint(0.3, b);
  shape.AddPoint(1.0, c);
  shape.Changed();
}

// Runs the follower over powers in blocks of the given lengths (cycled) and compares each output with
// the model's, relative 1e-5 (absolute 1e-9 near silence).
::testing::AssertionResult MatchesModel(YLevelFollower& follower, const YDetectorSettings& s,
                                        const std::vector<float>& powers, const std::vector<int32_t>& cuts) {
  follower.Setup(s);
  YLevelFollowerState state;
  state.Prepare();
  follower.InitFollowerState(state);
  YLevelFollowerModel model(s, follower.CustomAttackShape, follower.CustomReleaseShape);
  std::vector<float> block = powers;
  const int32_t n = static_cast<int32_t>(powers.size());
  std::vector<bool> starts(powers.size(), false);
  for (int32_t start = 0, c = 0; start < n; ++c) {
    const int32_t run = std::min(cuts[static_cast<size_t>(c) % cuts.size()], n - start);
    follower.ProcessBlock(state, block.data() + start, run);
    starts[static_cast<size_t>(start)] = true;
    start += run;
  }
  for (int32_t i = 0; i < n; ++i) {
    const double expected = model.Step(powers[static_cast<size_t>(i)], starts[static_cast<size_t>(i)]);
    const double got = block[static_cast<size_t>(i)];
    if (!(std::fabs(got - expected) <= std::max(1e-5 * std::fabs(expected), 1e-9))) {
      return ::testing::AssertionFailure() << "sample " << i << ": " << got << ", model " << expected;
    }
  }
  if (std::fabs(state.Envelope - model.Envelope()) > 1e-5 * std::fabs(model.Envelope()) + 1e-9) {
    return ::testing::AssertionFailure() << "state envelope " << state.Envelope << ", model " << model.Envelope();
  }
  return ::testing::AssertionSuccess();
}

const std::vector<std::vector<int32_t>> kCuts = {{1}, {2}, {3}, {1024}, {5, 1, 300, 2, 77, 1024, 13}};

class YLevelFollowerTierTest : public YTierTest {};

// ---- Against the model -----------------------------------------------------------------------------

TEST_P(YLevelFollowerTierTest, EveryAttackAndReleaseCurveMatchesTheModel) {
  const std::vector<float> powers = TestPowers(2500, 7);
  YLevelFollower follower;
  ShapeWithThreePoints(follower.CustomAttackShape, 1.5, 0.4, 2.5);
  ShapeWithThreePoints(follower.CustomReleaseShape, 0.2, 1.0, 3.0);
  for (int32_t attack = 0; attack < 8; ++attack) {
    for (int32_t release = 0; release < 8; ++release) {
      YDetectorSettings s = Defaults();
      s.Attack = 0.002;
      s.Release = 0.02;
      s.AttackMode = attack;
      s.ReleaseMode = release;
      for (const std::vector<int32_t>& cuts : kCuts) {
        EXPECT_TRUE(MatchesModel(follower, s, powers, cuts)) << "attack " << attack << " release " << release
                                                             << " first cut " << cuts[0];
      }
    }
  }
}

TEST_P(YLevelFollowerTierTest, EveryReleaseTimeRuleMatchesTheModel) {
  const std::vector<float> powers = TestPowers(4000, 11);
  YLevelFollower follower;
  struct Case {
    int32_t rule;
    double threshold;
  };
  // Linear 2 and Opto have a second form for a threshold of 0.
  const Case cases[] = {{0, 0.3}, {1, 0.3}, {2, 0.3}, {3, 0.3}, {4, 0.3}, {4, 0.0}, {5, 0.3}, {5, 0.0}};
  for (const Case& c : cases) {
    for (int32_t release : {1, 3, 4}) {
      YDetectorSettings s = Defaults();
      s.Release = 0.05;
      s.ReleaseMin = 0.002;
      s.AutoReleaseSpeed = 0.5;
      s.Threshold = c.threshold;
      s.ReleaseTimeMode = c.rule;
      s.ReleaseMode = release;
      for (const std::vector<int32_t>& cuts : kCuts) {
        EXPECT_TRUE(MatchesModel(follower, s, powers, cuts))
            << "rule " << c.rule << " threshold " << c.threshold << " release curve " << release;
      }
    }
  }
}

TEST_P(YLevelFollowerTierTest, EveryAveragingAndHoldFormMatchesTheModel) {
  const std::vector<float> powers = TestPowers(3000, 5);
  YLevelFollower follower;
  struct Averaging {
    double length;
    bool trueRMS;
  };
  struct Hold {
    double time;
    bool sliding;
  };
  const Averaging averagings[] = {{0.0, true}, {0.004, false}, {0.004, true}};
  const Hold holds[] = {{0.0, true}, {0.003, false}, {0.003, true}};
  for (const Averaging& a : averagings) {
    for (const Hold& h : holds) {
      YDetectorSettings s = Defaults();
      s.RMSLength = a.length;
      s.TrueRMS = a.trueRMS;
      s.PeakHold = h.time;
      s.TrueHold = h.sliding;
      for (const std::vector<int32_t>& cuts : kCuts) {
        EXPECT_TRUE(MatchesModel(follower, s, powers, cuts))
            << "RMS " << a.length << (a.trueRMS ? " true" : " one-pole") << ", hold " << h.time
            << (h.sliding ? " sliding" : " exponential");
      }
    }
  }
}

TEST_P(YLevelFollowerTierTest, LinkedChannelsMixTheirPowersByTheLinkingAmount) {
  YLevelFollower follower;
  YDetectorSettings s = Defaults();
  s.Attack = 0.0;
  follower.Setup(s);
  const std::vector<float> ones(64, 1.0f);
  const std::vector<float> zeros(64, 0.0f);
  struct Case {
    double link;
    float left;
    float right;
  };
  // Link 0.5 weighs the own power by float 0.75 and the other by 0.25.
  const Case cases[] = {{1.0, 0.70710677f, 0.70710677f}, {0.5, 0.8660254f, 0.5f}, {0.0, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(testing::Message() << "link " << c.link << (inPlace ? " in place" : ""));
      YLevelFollowerState states[2];
      for (YLevelFollowerState& state : states) {
        state.Prepare();
        follower.InitFollowerState(state);
      }
      std::vector<float> left = ones;
      std::vector<float> right = zeros;
      std::vector<float> outLeft(64, -1.0f);
      std::vector<float> outRight(64, -1.0f);
      const float* inputs[2] = {left.data(), right.data()};
      float* outputs[2] = {inPlace ? left.data() : outLeft.data(), inPlace ? right.data() : outRight.data()};
      follower.ProcessChannels(inputs, outputs, 64, 2, states, c.link);
      for (int32_t i = 0; i < 64; ++i) {
        ASSERT_NEAR(outputs[0][i], c.left, 2e-7f) << i;
        ASSERT_NEAR(outputs[1][i], c.right, 2e-7f) << i;
      }
    }
  }
}

// The fully linked peak detector with linear curves writes every output in one pass: each channel's
// envelope is, bit for bit, ProcessBlock's of the scaled sum of squares, block after block, also with
// the level floor, the limit at 1, in place and with more than two channels.
TEST_P(YLevelFollowerTierTest, FullyLinkedLinearPeaksAreTheBlockEnvelopeOfTheMeanPower) {
  struct Case {
    int32_t channels;
    double floor;
    bool limit;
    bool inPlace;
  };
  const Case cases[] = {{2, 0.0, false, false}, {2, 0.0, false, true}, {3, 0.0, false, false},
                        {2, 0.05, false, false}, {2, 0.0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, floor " << c.floor << (c.limit ? " limited" : "")
                                    << (c.inPlace ? " in place" : ""));
    YDetectorSettings s = Defaults();
    s.AttackMode = 3;   // linear
    s.ReleaseMode = 1;  // linear
    s.LevelFloor = c.floor;
    s.LimitLevel = c.limit;
    YLevelFollower follower;
    follower.Setup(s);
    YLevelFollowerState linked[3], reference;
    for (YLevelFollowerState* state : {&linked[0], &linked[1], &linked[2], &reference}) {
      state->Prepare();
      follower.InitFollowerState(*state);
    }
    std::vector<std::vector<float>> signals;
    for (int32_t ch = 0; ch < c.channels; ++ch) {
      std::vector<float> v = TestPowers(700, 30 + static_cast<uint32_t>(ch));
      for (float& x : v) x = std::sqrt(x) * 1.3f;  // samples, some above 1
      signals.push_back(v);
    }
    for (int32_t start = 0; start < 700; start += 350) {
      std::vector<std::vector<float>> in(signals.size()), out(signals.size(), std::vector<float>(350, -1.0f));
      std::vector<const float*> inputs;
      std::vector<float*> outputs;
      for (size_t ch = 0; ch < signals.size(); ++ch) {
        in[ch].assign(signals[ch].begin() + start, signals[ch].begin() + start + 350);
        inputs.push_back(in[ch].data());
        outputs.push_back(c.inPlace ? in[ch].data() : out[ch].data());
      }
      std::vector<float> mean(350);
      YVectorKernelTable::SumChannelSquaresScaled(mean.data(), inputs.data(), c.channels, 350,
                                                  1.0f / static_cast<float>(c.channels));
      follower.ProcessChannels(inputs.data(), outputs.data(), 350, c.channels, linked, 1.0);
      follower.ProcessBlock(reference, mean.data(), 350);
      for (size_t ch = 0; ch < signals.size(); ++ch) {
        for (int32_t i = 0; i < 350; ++i) ASSERT_EQ(outputs[ch][i], mean[static_cast<size_t>(i)]) << ch << ", " << start + i;
      }
      EXPECT_EQ(linked[0].Envelope, reference.Envelope);
      EXPECT_EQ(linked[0].BlockMaximum, reference.BlockMaximum);
    }
  }
}

// Both curves one-pole in the log domain at a fixed release time run through the kernel of slot 158
// (dsp/dynamics/YLogOnePoleRun.h): over the whole range of levels, with near ties (a steady level the
// envelope settles on), steps, the floor and the limit, one channel and two side by side, every
// output stays within 1e-4 dB of the double-precision per-sample form.
// Silence is a fixed point of a fresh state: a follower that has heard only silence, for however
// long, goes on exactly (bit for bit) as a new one does. A host that runs its plug-ins on silence
// before it exports (a pre-roll) must export what a fresh instance renders. Covered: every release
// curve after an attack in the log domain (the product's compressors attack there), under the kept
// release and the automatic rules. The release rules recompute on a grid of 16 samples, so the
// silence here is a multiple of 16.
TEST_P(YLevelFollowerTierTest, SilenceLeavesAFreshStateAsItIs) {
  const std::vector<float> powers = TestPowers(3000, 5);
  constexpr int32_t kSilence = 16 * 3001;
  YLevelFollower follower;
  ShapeWithThreePoints(follower.CustomAttackShape, 1.5, 0.4, 2.5);
  ShapeWithThreePoints(follower.CustomReleaseShape, 0.2, 1.0, 3.0);
  const auto run = [&](const YDetectorSettings& s, int32_t silence) {
    follower.Setup(s);
    YLevelFollowerState state;
    state.Prepare();
    follower.InitFollowerState(state);
    std::vector<float> quiet(1024);
    for (int32_t done = 0; done < silence;) {
      const int32_t n = std::min<int32_t>(1024, silence - done);
      std::fill(quiet.begin(), quiet.end(), 0.0f);
      follower.ProcessBlock(state, quiet.data(), n);
      done += n;
    }
    std::vector<float> block = powers;
    for (size_t at = 0; at < block.size(); at += 512) {
      follower.ProcessBlock(state, block.data() + at, static_cast<int32_t>(std::min<size_t>(512, block.size() - at)));
    }
    return block;
  };
  // "Slowest", "Adaptive", "Adaptive extreme", "Custom (logarithmic)".
  for (int32_t attack : {0, 2, 5, 7}) {
    for (int32_t release = 0; release < 8; ++release) {
      for (int32_t rule : {0, 1, 2}) {
        YDetectorSettings s = Defaults();
        s.Attack = 0.002;
        s.Release = 0.05;
        s.ReleaseMin = 0.002;
        s.AutoReleaseSpeed = 0.5;
        s.Threshold = 0.3;
        s.ReleaseTimeMode = rule;
        s.AttackMode = attack;
        s.ReleaseMode = release;
        const std::vector<float> fresh = run(s, 0);
        const std::vector<float> later = run(s, kSilence);
        EXPECT_EQ(std::memcmp(fresh.data(), later.data(), fresh.size() * sizeof(float)), 0)
            << "attack " << attack << " release " << release << " rule " << rule;
      }
    }
  }
}

TEST_P(YLevelFollowerTierTest, LogDomainOnePoleCurvesStayWithinTheirBoundOfTheDoubleForm) {
  constexpr int32_t kLength = 6000;
  const auto noise = [](double scale, uint32_t seed) {
    std::vector<float> v = TestPowers(kLength, seed);
    for (float& p : v) p = static_cast<float>(p * scale);
    return v;
  };
  const auto steady = [](double level, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> dither(-1e-6f, 1e-6f);
    std::vector<float> v(kLength);
    for (float& p : v) p = static_cast<float>(level * level) * (1.0f + dither(random));
    return v;
  };
  const auto steps = [](uint32_t) {
    std::vector<float> v(kLength);
    for (int32_t i = 0; i < kLength; ++i) v[static_cast<size_t>(i)] = (i / 1500) % 2 == 0 ? 1e-4f : 2.0f;
    return v;
  };
  struct Case {
    const char* what;
    std::function<std::vector<float>(uint32_t)> powers;
    double rms;
    double floor;
    bool limit;
  };
  const Case cases[] = {
      {"noise at full scale", [&](uint32_t seed) { return noise(1.0, seed); }, 0.002, 0.0, false},
      {"noise 120 dB down", [&](uint32_t seed) { return noise(1e-12, seed); }, 0.002, 0.0, false},
      {"noise 40 dB over", [&](uint32_t seed) { return noise(1e4, seed); }, 0.0, 0.0, false},
      {"a steady level", [&](uint32_t seed) { return steady(0.3, seed); }, 0.002, 0.0, false},
      {"a steady level, peak detection", [&](uint32_t seed) { return steady(0.05, seed); }, 0.0, 0.0, false},
      {"steps", steps, 0.0, 0.0, false},
      {"noise on the floor", [&](uint32_t seed) { return noise(0.01, seed); }, 0.002, 0.05, false},
      {"noise at the limit", [&](uint32_t seed) { return noise(3.0, seed); }, 0.002, 0.0, true},
  };
  for (const Case& c : cases) {
    YDetectorSettings s = Defaults();
    s.AttackMode = 0;   // "Slowest": one-pole in the log domain
    s.ReleaseMode = 3;  // one-pole in the log domain
    s.Attack = 0.01;
    s.Release = 0.3;
    s.RMSLength = c.rms;
    s.LevelFloor = c.floor;
    s.LimitLevel = c.limit;
    YLevelFollower follower;
    follower.Setup(s);
    for (int32_t channels : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << channels << " channel(s)");
      std::vector<std::vector<float>> powers;
      std::vector<std::unique_ptr<YLevelFollowerModel>> models;
      YLevelFollowerState states[2];
      for (int32_t ch = 0; ch < channels; ++ch) {
        powers.push_back(c.powers(40 + static_cast<uint32_t>(ch)));
        models.push_back(std::make_unique<YLevelFollowerModel>(s, follower.CustomAttackShape, follower.CustomReleaseShape));
        states[ch].Prepare();
        follower.InitFollowerState(states[ch]);
      }
      double worst = 0.0;
      for (int32_t start = 0; start < kLength; start += 512) {
        const int32_t n = std::min(512, kLength - start);
        std::vector<std::vector<float>> in(powers.size()), out(powers.size(), std::vector<float>(static_cast<size_t>(n)));
        std::vector<const float*> inputs;
        std::vector<float*> outputs;
        for (size_t ch = 0; ch < powers.size(); ++ch) {
          for (int32_t i = 0; i < n; ++i) in[ch].push_back(std::sqrt(powers[ch][static_cast<size_t>(start + i)]));
          inputs.push_back(in[ch].data());
          outputs.push_back(out[ch].data());
        }
        // Unlinked: each channel alone, two of them in one pass of the kernel.
        follower.ProcessChannels(inputs.data(), outputs.data(), n, channels, states, 0.0);
        for (size_t ch = 0; ch < powers.size(); ++ch) {
          for (int32_t i = 0; i < n; ++i) {
            // The model squares what the follower squared, so both hear the same powers.
            const float power = in[ch][static_cast<size_t>(i)] * in[ch][static_cast<size_t>(i)];
            const double expected = models[ch]->Step(power, i == 0);
            const double got = out[ch][static_cast<size_t>(i)];
            ASSERT_GT(expected, 0.0) << start + i;
            ASSERT_GT(got, 0.0) << start + i;
            worst = std::max(worst, std::fabs(20.0 * std::log10(got / expected)));
          }
        }
      }
      EXPECT_LE(worst, 1e-4) << "dB";
    }
  }
}

// Both curves linear one-pole behind the exponential hold (stage 4 is FollowLinearLevels): each
// output within one float ulp of the recursion in long double, e = x + c (e - x) with the floor or
// the limit, on the levels the follower itself sees (the held powers as floats, their square roots).
TEST_P(YLevelFollowerTierTest, LinearOnePoleCurvesStayWithinAFloatUlpOfTheExactRecursion) {
  constexpr int32_t kLength = 6000;
  struct Case {
    const char* what;
    double scale;  // of TestPowers
    double floor;
    bool limit;
    double release;
  };
  const Case cases[] = {
      {"noise at full scale", 1.0, 0.0, false, 0.3},      {"noise 120 dB down", 1e-12, 0.0, false, 0.3},
      {"noise 40 dB over", 1e4, 0.0, false, 0.05},         {"noise on the floor", 0.01, 0.05, false, 0.3},
      {"noise at the limit", 3.0, 0.0, true, 0.3},         {"a 20 s release", 1.0, 0.0, false, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YDetectorSettings s = Defaults();
    s.AttackMode = 3;   // linear one-pole
    s.ReleaseMode = 1;  // linear one-pole
    s.ReleaseTimeMode = 0;
    s.Attack = 0.002;
    s.Release = c.release;
    s.RMSLength = 0.0;
    s.PeakHold = 0.001;
    s.TrueHold = false;
    s.LevelFloor = c.floor;
    s.LimitLevel = c.limit;
    YLevelFollower follower;
    follower.Setup(s);
    YLevelFollowerState state;
    state.Prepare();
    follower.InitFollowerState(state);
    const long double attack = state.AttackCoefficient;
    const long double release = state.ReleaseCoefficient;
    std::vector<float> powers = TestPowers(kLength, 9);
    for (float& p : powers) p = static_cast<float>(p * c.scale);
    std::vector<float> levels = powers;
    const int32_t cuts[] = {512, 7, 64, 1, 300};
    for (int32_t start = 0, k = 0; start < kLength; ++k) {
      const int32_t n = std::min(cuts[k % 5], kLength - start);
      follower.ProcessBlock(state, levels.data() + start, n);
      start += n;
    }
    long double e = 0.0L;
    double held = 0.0;
    double worst = 0.0;
    for (int32_t i = 0; i < kLength; ++i) {
      const double p = powers[static_cast<size_t>(i)];
      held = p > held * follower.HoldCoefficient ? p : held * follower.HoldCoefficient;
      const long double x = std::sqrt(static_cast<float>(held));
      e = x + (e < x ? attack : release) * (e - x);
      if (c.floor > 0.0 && e < c.floor) e = c.floor;
      if (c.limit && e > 1.0L) e = 1.0L;
      const auto want = static_cast<float>(e);
      const float ulp = std::nextafter(want, INFINITY) - want;
      worst = std::max(worst, static_cast<double>(std::fabs(levels[static_cast<size_t>(i)] - static_cast<float>(e)) / ulp));
    }
    EXPECT_LE(worst, 1.0) << "float ulps";
  }
}

// ---- Fused roads against the passes they replace -------------------------------------------------

// The same bits, or NaN in both (which NaN an addition of two NaNs gives is the compiler's choice of
// operand order, in either form).
template <typename T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

// Bit for bit: the outputs, and every field of the state a later block or a meter reads.
// A follower with a true RMS window of the given length, no hold, the given attack and release modes
// and the floor or limit a fused road must keep as its passes do.
YDetectorSettings RoadSettings(int32_t attack, int32_t release, double window, double floor, bool limit) {
  YDetectorSettings s = Defaults();
  s.AttackMode = attack;
  s.ReleaseMode = release;
  s.ReleaseTimeMode = 0;
  s.RMSLength = window;
  s.TrueRMS = true;
  s.PeakHold = 0.0;
  s.LevelFloor = floor;
  s.LimitLevel = limit;
  return s;
}

// The powers a fused road is held to its passes on: silence, moving powers, the same with denormals
// (and, with overs, powers far above full scale) sprinkled in, and the same with an infinity and a NaN.
std::vector<std::pair<const char*, std::vector<float>>> RoadInputs(uint32_t seed, bool overs) {
  std::vector<float> moving = TestPowers(4000, seed);
  std::vector<float> odd = moving;
  for (size_t i = 0; i < odd.size(); i += 41) odd[i] = std::numeric_limits<float>::denorm_min();
  if (overs) {
    for (size_t i = 5; i < odd.size(); i += 83) odd[i] = 9.0f;
  }
  std::vector<float> bad = moving;
  bad[900] = std::numeric_limits<float>::infinity();
  bad[2500] = std::numeric_limits<float>::quiet_NaN();
  return {{"at rest", std::vector<float>(4000, 0.0f)}, {"moving", moving}, {"denormals", odd}, {"inf and NaN", bad}};
}

::testing::AssertionResult SameBitsAndState(const std::vector<float>& got, const std::vector<float>& want,
                                            const YLevelFollowerState& a, const YLevelFollowerState& b) {
  for (size_t i = 0; i < want.size(); ++i) {
    if (!SameBits(got[i], want[i])) {
      return ::testing::AssertionFailure() << "sample " << i << ": " << got[i] << ", passes " << want[i];
    }
  }
  const auto same = [](double x, double y) { return SameBits(x, y); };
  if (!same(a.Envelope, b.Envelope) || !same(a.BlockMaximum, b.BlockMaximum) || !same(a.Average, b.Average) ||
      !same(a.ReleaseCoefficient, b.ReleaseCoefficient) || !same(a.AttackCoefficient, b.AttackCoefficient) ||
      !same(a.RMS.GetSum(), b.RMS.GetSum()) || a.RMS.GetPosition() != b.RMS.GetPosition() ||
      a.LogValid != b.LogValid || !same(a.LogEnvelope, b.LogEnvelope) || a.ReleaseCounter != b.ReleaseCounter) {
    return ::testing::AssertionFailure() << "state: envelope " << a.Envelope << " / " << b.Envelope << ", maximum "
                                         << a.BlockMaximum << " / " << b.BlockMaximum << ", sum " << a.RMS.GetSum()
                                         << " / " << b.RMS.GetSum();
  }
  if (std::memcmp(a.RMS.GetRing(), b.RMS.GetRing(), static_cast<size_t>(b.RMS.GetLength()) * sizeof(float)) != 0) {
    return ::testing::AssertionFailure() << "RMS ring";
  }
  return ::testing::AssertionSuccess();
}

// The RMS window with linear one-pole curves runs in one loop (window, roots and envelope): the same
// bits and state as the stages in their passes, for windows below and above the grouped sum's 64
// samples, with the floor, the limit or neither, at rest and moving, with infinities, NaN (which
// restart the state) and denormals, in blocks at the edges of a group and a chunk.
TEST_P(YLevelFollowerTierTest, TheFusedWindowRoadGivesTheBitsAndStateOfThePasses) {
  struct Case {
    const char* what;
    double window;
    double floor;
    bool limit;
  };
  const Case cases[] = {{"a 1 ms window", 0.001, 0.0, false},    {"a 2 ms window", 0.002, 0.0, false},
                        {"a 10 ms window", 0.01, 0.0, false},    {"on the floor", 0.01, 0.05, false},
                        {"at the limit", 0.002, 0.0, true},      {"a one-sample window", 1.0 / kRate, 0.0, false}};
  const std::vector<std::pair<const char*, std::vector<float>>> inputs = RoadInputs(17, true);
  const std::vector<std::vector<int32_t>> cuts = {{0, 1, 7, 8, 9, 255, 256, 512}, {512}, {256, 3, 64}};
  for (const Case& c : cases) {
    for (const auto& [what, powers] : inputs) {
      for (const std::vector<int32_t>& sizes : cuts) {
        SCOPED_TRACE(testing::Message() << c.what << ", " << what << ", blocks from " << sizes.back());
        YLevelFollower follower;
        follower.Setup(RoadSettings(3, 1, c.window, c.floor, c.limit));  // linear one-pole both ways
        YLevelFollowerState fused;
        YLevelFollowerState passes;
        for (YLevelFollowerState* state : {&fused, &passes}) {
          state->Prepare();
          follower.InitFollowerState(*state);
        }
        std::vector<float> got = powers;
        std::vector<float> want = powers;
        const auto total = static_cast<int32_t>(powers.size());
        for (int32_t done = 0, k = 0; done < total; ++k) {
          const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
          follower.ProcessBlock(fused, got.data() + done, n);
          follower.ProcessBlockInPasses(passes, want.data() + done, n);
          ASSERT_TRUE(SameBitsAndState(got, want, fused, passes)) << "after the block at " << done;
          done += n;
        }
      }
    }
  }
}

// Both curves one-pole in the log domain: the kernel's recurrence with the exponentials in its loop
// (one channel, and two in the lanes of one register when unlinked) gives the bits and state of the
// kernel's passes one after the other, with and without a window, with the floor, the limit or
// neither, at rest and moving, with infinities, NaN and denormals, in blocks at the edges of a
// register, a run of the kernel and a chunk.
TEST_P(YLevelFollowerTierTest, TheLogOnePoleRoadGivesTheBitsAndStateOfThePasses) {
  struct Case {
    const char* what;
    double window;
    double floor;
    bool limit;
  };
  const Case cases[] = {{"peaks", 0.0, 0.0, false},          {"a 2 ms window", 0.002, 0.0, false},
                        {"on the floor", 0.002, 0.05, false}, {"at the limit", 0.01, 0.0, true}};
  const std::vector<std::pair<const char*, std::vector<float>>> inputs = RoadInputs(23, false);
  const std::vector<std::vector<int32_t>> cuts = {{0, 1, 7, 8, 9, 255, 256, 512}, {512}, {129, 3, 64}};
  for (const Case& c : cases) {
    for (const auto& [what, powers] : inputs) {
      for (const std::vector<int32_t>& sizes : cuts) {
        SCOPED_TRACE(testing::Message() << c.what << ", " << what << ", blocks from " << sizes.back());
        YLevelFollower follower;
        follower.Setup(RoadSettings(0, 3, c.window, c.floor, c.limit));  // log one-pole both ways ("Slowest")
        // Mono by ProcessBlock; stereo unlinked by ProcessChannels (the two channels in one pass),
        // the second channel hearing the powers a little later.
        YLevelFollowerState mono;
        YLevelFollowerState monoPasses;
        YLevelFollowerState stereo[2];
        YLevelFollowerState stereoPasses[2];
        for (YLevelFollowerState* state : {&mono, &monoPasses, &stereo[0], &stereo[1], &stereoPasses[0], &stereoPasses[1]}) {
          state->Prepare();
          follower.InitFollowerState(*state);
        }
        const size_t size = powers.size();
        std::vector<float> samples[2] = {std::vector<float>(size), std::vector<float>(size)};
        for (size_t i = 0; i < size; ++i) {
          samples[0][i] = std::sqrt(powers[i]);
          samples[1][i] = std::sqrt(powers[(i + 300) % size]);
        }
        std::vector<float> got = powers;
        std::vector<float> want = powers;
        std::vector<float> gotStereo[2] = {std::vector<float>(size), std::vector<float>(size)};
        std::vector<float> wantStereo[2] = {std::vector<float>(size), std::vector<float>(size)};
        const auto total = static_cast<int32_t>(size);
        for (int32_t done = 0, k = 0; done < total; ++k) {
          const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
          follower.ProcessBlock(mono, got.data() + done, n);
          follower.ProcessBlockInPasses(monoPasses, want.data() + done, n);
          ASSERT_TRUE(SameBitsAndState(got, want, mono, monoPasses)) << "mono, after the block at " << done;
          const float* in[2] = {samples[0].data() + done, samples[1].data() + done};
          float* out[2] = {gotStereo[0].data() + done, gotStereo[1].data() + done};
          follower.ProcessChannels(in, out, n, 2, stereo, 0.0);
          for (int32_t ch = 0; ch < 2; ++ch) {
            for (int32_t i = done; i < done + n; ++i) {
              const float x = samples[ch][static_cast<size_t>(i)];
              wantStereo[ch][static_cast<size_t>(i)] = x * x;
            }
            follower.ProcessBlockInPasses(stereoPasses[ch], wantStereo[ch].data() + done, n);
            ASSERT_TRUE(SameBitsAndState(gotStereo[ch], wantStereo[ch], stereo[ch], stereoPasses[ch]))
                << "stereo channel " << ch << ", after the block at " << done;
          }
          done += n;
        }
      }
    }
  }
}

// The log one-pole road carries its envelope's logarithm from block to block, so however the blocks
// are cut (a frame at a time, just below and above a register of the kernel, odd sizes) every output
// and the carried envelope have the bits of one long block: the partial registers of short blocks
// give what the whole registers give. (A non-finite input is dropped at the end of its block, which
// depends on the cut by design, so the inputs here are finite.)
TEST_P(YLevelFollowerTierTest, TheLogOnePoleRoadGivesOneLongBlocksBitsHoweverTheBlocksAreCut) {
  std::vector<std::pair<const char*, std::vector<float>>> inputs = RoadInputs(29, false);
  inputs.pop_back();  // "inf and NaN"
  const std::vector<std::vector<int32_t>> cuts = {{1}, {3}, {4}, {5}, {7, 9}, {2, 1, 8, 15, 17, 1}, {129, 3, 64}};
  for (const double floor : {0.0, 0.05}) {
    for (const auto& [what, powers] : inputs) {
      YLevelFollower follower;
      follower.Setup(RoadSettings(0, 3, 0.0, floor, floor == 0.0));  // log one-pole both ways ("Slowest")
      const size_t size = powers.size();
      const auto total = static_cast<int32_t>(size);
      std::vector<float> samples[2] = {std::vector<float>(size), std::vector<float>(size)};
      for (size_t i = 0; i < size; ++i) {
        samples[0][i] = std::sqrt(powers[i]);
        samples[1][i] = std::sqrt(powers[(i + 300) % size]);
      }
      const auto fresh = [&follower](YLevelFollowerState& state) {
        state.Prepare();
        follower.InitFollowerState(state);
      };
      // One long block, mono and stereo unlinked.
      YLevelFollowerState longMono;
      YLevelFollowerState longStereo[2];
      for (YLevelFollowerState* state : {&longMono, &longStereo[0], &longStereo[1]}) fresh(*state);
      std::vector<float> wantMono = powers;
      follower.ProcessBlock(longMono, wantMono.data(), total);
      std::vector<float> wantStereo[2] = {std::vector<float>(size), std::vector<float>(size)};
      {
        const float* in[2] = {samples[0].data(), samples[1].data()};
        float* out[2] = {wantStereo[0].data(), wantStereo[1].data()};
        follower.ProcessChannels(in, out, total, 2, longStereo, 0.0);
      }
      for (const std::vector<int32_t>& sizes : cuts) {
        SCOPED_TRACE(testing::Message() << what << ", floor " << floor << ", blocks from " << sizes[0]);
        YLevelFollowerState mono;
        YLevelFollowerState stereo[2];
        for (YLevelFollowerState* state : {&mono, &stereo[0], &stereo[1]}) fresh(*state);
        std::vector<float> gotMono = powers;
        std::vector<float> gotStereo[2] = {std::vector<float>(size), std::vector<float>(size)};
        for (int32_t done = 0, k = 0; done < total; ++k) {
          const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
          follower.ProcessBlock(mono, gotMono.data() + done, n);
          const float* in[2] = {samples[0].data() + done, samples[1].data() + done};
          float* out[2] = {gotStereo[0].data() + done, gotStereo[1].data() + done};
          follower.ProcessChannels(in, out, n, 2, stereo, 0.0);
          done += n;
        }
        for (size_t i = 0; i < size; ++i) {
          ASSERT_TRUE(SameBits(gotMono[i], wantMono[i])) << "mono sample " << i;
          ASSERT_TRUE(SameBits(gotStereo[0][i], wantStereo[0][i])) << "left sample " << i;
          ASSERT_TRUE(SameBits(gotStereo[1][i], wantStereo[1][i])) << "right sample " << i;
        }
        EXPECT_TRUE(SameBits(mono.Envelope, longMono.Envelope));
        EXPECT_TRUE(SameBits(mono.LogEnvelope, longMono.LogEnvelope));
        for (int32_t ch = 0; ch < 2; ++ch) {
          EXPECT_TRUE(SameBits(stereo[ch].Envelope, longStereo[ch].Envelope)) << "channel " << ch;
          EXPECT_TRUE(SameBits(stereo[ch].LogEnvelope, longStereo[ch].LogEnvelope)) << "channel " << ch;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YLevelFollowerTierTest, testing::ValuesIn(kTierLevels), TierName);

// ---- Edge cases ------------------------------------------------------------------------------------

// A follower set up from s and one prepared, bound state.
struct Detector {
  explicit Detector(const YDetectorSettings& s) {
    follower.Setup(s);
    state.Prepare();
    follower.InitFollowerState(state);
  }
  // Runs n samples of constant power p and returns the last output.
  float Run(float p, int32_t n) {
    std::vector<float> block(static_cast<size_t>(n), p);
    follower.ProcessBlock(state, block.data(), n);
    return block.back();
  }
  YLevelFollower follower;
  YLevelFollowerState state;
};

TEST(YLevelFollowerTest, AnAttackOfZeroReachesTheTargetAtOnceOnTheOnePoleCurves) {
  // "Slowest" (log), "Slow" (root), "Fast" (linear), "Fastest" (power).
  for (int32_t mode : {0, 1, 3, 4}) {
    YDetectorSettings s = Defaults();
    s.Attack = 0.0;
    s.AttackMode = mode;
    Detector d(s);
    EXPECT_EQ(d.follower.AttackCoefficient, 0.0);
    float block[1] = {0.36f};
    d.follower.ProcessBlock(d.state, block, 1);
    EXPECT_NEAR(block[0], 0.6f, 1e-6f) << "mode " << mode;
  }
}

TEST(YLevelFollowerTest, AnInputEqualToTheEnvelopeReleasesAndLeavesTheOnePoleCurvesStill) {
  // Release curves "Slowest" (power), "Slow" (linear) and "Medium" (root); a slow attack would
  // move the envelope, so a tie must run the release curve.
  for (int32_t mode : {0, 1, 2}) {
    YDetectorSettings s = Defaults();
    s.ReleaseMode = mode;
    s.AttackMode = 3;
    s.Attack = 0.5;
    Detector d(s);
    d.state.Envelope = 0.5;
    EXPECT_EQ(d.Run(0.25f, 100), 0.5f) << "mode " << mode;
    EXPECT_NEAR(d.state.Envelope, 0.5, 1e-15);
  }
}

TEST(YLevelFollowerTest, TheLevelFloorHoldsAndOverridesTheLimit) {
  YDetectorSettings s = Defaults();
  s.LevelFloor = 0.5;
  s.LimitLevel = true;
  Detector floor(s);
  EXPECT_NEAR(floor.Run(4.0f, 2000), 2.0f, 1e-6f);  // no clamp to 1
  std::vector<float> silence(4000, 0.0f);
  floor.follower.ProcessBlock(floor.state, silence.data(), 4000);
  for (float v : silence) ASSERT_GE(v, 0.5f);
  EXPECT_EQ(silence.back(), 0.5f);

  s.LevelFloor = 0.0;
  Detector limit(s);
  EXPECT_EQ(limit.Run(4.0f, 500), 1.0f);
  EXPECT_EQ(limit.Run(4.0f, 10), 1.0f);
}

TEST(YLevelFollowerTest, HoldSamplesPickTheExponentialHoldOrTheSlidingMaximum) {
  YDetectorSettings s = Defaults();
  s.Attack = 0.0;
  s.Release = 0.0;
  s.TrueHold = true;
  s.SampleRate = 1000.0;
  s.PeakHold = 0.0014;  // 1.4 samples
  Detector exponential(s);
  EXPECT_EQ(exponential.follower.HoldSamples, 1);
  EXPECT_FALSE(exponential.follower.SlidingHold);
  float pulse[3] = {1.0f, 0.0f, 0.0f};
  exponential.follower.ProcessBlock(exponential.state, pulse, 3);
  const double hc = std::exp(-1.0 / 1.4);
  EXPECT_NEAR(pulse[1], std::sqrt(hc), 1e-6);
  EXPECT_NEAR(pulse[2], hc, 1e-6);

  s.PeakHold = 0.002;  // 2 samples: the maximum over 3 values
  Detector sliding(s);
  EXPECT_TRUE(sliding.follower.SlidingHold);
  EXPECT_EQ(sliding.state.PeakHold.Length, 3);
  float values[6] = {0.25f, 0.0f, 0.0f, 0.0f, 0.01f, 0.0f};
  sliding.follower.ProcessBlock(sliding.state, values, 6);
  const float expected[6] = {0.5f, 0.5f, 0.5f, 0.0f, 0.1f, 0.1f};
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(values[i], expected[i], 1e-7f) << i;
}

TEST(YLevelFollowerTest, AutomaticFastMovesTheReleaseTimeBySixteenTimesTheSpeedEverySixteenSamples) {
  YDetectorSettings s = Defaults();
  s.ReleaseTimeMode = 2;
  s.AutoReleaseSpeed = 0.1;
  s.Release = 0.01;  // 480 samples
  s.Attack = 0.0;    // release floor 1 ms: 48 samples
  Detector d(s);
  d.Run(1.0f, 15);
  EXPECT_EQ(d.state.AutoReleaseSamples, 0.0);
  // Above the threshold: up by 1.6 samples per 16, up to Release x rate.
  for (int32_t k = 1; k <= 400; ++k) {
    d.Run(1.0f, k == 1 ? 1 : 16);
    ASSERT_NEAR(d.state.AutoReleaseSamples, std::min(1.6 * k, 480.0), 1e-9) << k;
  }
  // Below it: down by 1.6 per 16 samples, to the floor.
  double previous = d.state.AutoReleaseSamples;
  int32_t falling = 0;
  for (int32_t k = 0; k < 1000; ++k) {
    d.Run(0.0f, 16);
    const double t = d.state.AutoReleaseSamples;
    if (t < previous) {
      ++falling;
      ASSERT_NEAR(t, std::max(previous - 1.6, 48.0), 1e-9) << k;
    } else {
      ASSERT_EQ(t, previous) << k;
    }
    previous = t;
  }
  EXPECT_GT(falling, 200);
  EXPECT_EQ(previous, 48.0);
}

TEST(YLevelFollowerTest, TheThresholdRulesReleaseInstantlyUntilTheFirstRecomputation) {
  for (int32_t mode : {3, 4, 5}) {
    YDetectorSettings s = Defaults();
    s.ReleaseTimeMode = mode;
    s.Attack = 0.0;
    Detector d(s);
    d.state.Envelope = 0.8;
    float block[20] = {};
    d.follower.ProcessBlock(d.state, block, 20);
    // Coefficient 0 until the rule first runs after the 16th sample.
    for (int32_t i = 0; i < 16; ++i) EXPECT_LT(block[i], 1e-6f) << "mode " << mode << " sample " << i;
    EXPECT_GT(d.state.ReleaseCoefficient, 0.9);
  }
}

TEST(YLevelFollowerTest, PrepareSettlesAndADecayingEnvelopeDoesNot) {
  YDetectorSettings s = Defaults();
  YLevelFollower follower;
  follower.Setup(s);
  YLevelFollowerState states[2];
  for (YLevelFollowerState& state : states) {
    state.Envelope = 0.7;
    state.Prepare();
    follower.InitFollowerState(state);
  }
  states[0].Envelope = 0.5;
  states[1].Envelope = 0.2;
  EXPECT_TRUE(YLevelFollower::IsSettled(2, states));  // the lowest seen is -1 after Prepare
  states[0].LowestEnvelope = 0.6;
  EXPECT_FALSE(YLevelFollower::IsSettled(2, states));
  EXPECT_EQ(states[0].LowestEnvelope, 0.5);
  EXPECT_TRUE(YLevelFollower::IsSettled(2, states));  // not falling any more
  states[1].LowestEnvelope = 1.0;
  states[1].Envelope = 0.000005;  // falling, but inaudible
  EXPECT_TRUE(YLevelFollower::IsSettled(2, states));
}

// ---- Bad input and stored nonsense -----------------------------------------------------------------

TEST(YLevelFollowerTest, AnInfiniteOrNaNInputIsForgottenAtTheEndOfItsBlock) {
  struct Form {
    const char* name;
    double rmsLength;
    bool trueRMS;
    double hold;
    int32_t releaseTimeMode;
  };
  const Form forms[] = {{"peak", 0.0, true, 0.0, 0},
                        {"exponential hold", 0.0, true, 0.002, 1},
                        {"one-pole RMS", 0.002, false, 0.0, 2},
                        {"true RMS", 0.002, true, 0.0, 3},
                        {"true RMS with hold", 0.002, true, 0.003, 0}};
  for (const Form& f : forms) {
    for (float bad : {INFINITY, NAN}) {
      SCOPED_TRACE(testing::Message() << f.name << " " << bad);
      YDetectorSettings s = Defaults();
      s.RMSLength = f.rmsLength;
      s.TrueRMS = f.trueRMS;
      s.PeakHold = f.hold;
      s.TrueHold = false;
      s.ReleaseTimeMode = f.releaseTimeMode;
      s.ReleaseMode = 1;  // linear: a decaying level stays above 0 for a while
      Detector d(s);
      d.Run(0.25f, 64);
      std::vector<float> block(32, 0.25f);
      block[5] = bad;
      d.follower.ProcessBlock(d.state, block.data(), 32);
      std::vector<float> next(2048, 0.25f);
      next.resize(2560, 0.0f);
      d.follower.ProcessBlock(d.state, next.data(), 2560);
      for (float v : next) ASSERT_TRUE(std::isfinite(v));
      EXPECT_NEAR(next[2047], 0.5f, 1e-3f);
      EXPECT_LT(next[2559], next[2100]);  // decaying
      EXPECT_TRUE(std::isfinite(d.state.Average) && std::isfinite(d.state.AutoReleaseSamples) &&
                  std::isfinite(d.state.ReleaseCoefficient) && std::isfinite(d.state.RMS.GetSum()));
    }
  }
}

// The log curves take the logarithm of a block's levels in place: an infinite or NaN level reaches
// them as the run-time library's logarithm of itself, wherever it stands in a register or in the
// remainder, so they treat it as the other curves do: the samples before it keep their bits, it and
// the rest of its block are not finite, and the envelope forgets it at the block's end.
TEST_P(YLevelFollowerTierTest, ANonFiniteLevelReachesEveryCurveAsItself) {
  constexpr int32_t kN = 17;
  // "Slowest" (log), "Slow" (root), "Fast" (linear), "Fastest" (power), both ways.
  for (const int32_t mode : {0, 1, 3, 4}) {
    YDetectorSettings s = Defaults();
    s.AttackMode = mode;
    s.ReleaseMode = mode;
    for (const float bad : {INFINITY, NAN}) {
      for (const int32_t at : {0, 3, 4, 7, 8, 15, 16}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << bad << " at " << at);
        Detector clean(s);
        Detector d(s);
        clean.Run(0.25f, 64);
        d.Run(0.25f, 64);
        std::vector<float> want(kN, 0.3f);
        std::vector<float> got = want;
        got[static_cast<size_t>(at)] = bad;
        clean.follower.ProcessBlock(clean.state, want.data(), kN);
        d.follower.ProcessBlock(d.state, got.data(), kN);
        for (int32_t i = 0; i < kN; ++i) {
          const float v = got[static_cast<size_t>(i)];
          if (i < at) {
            EXPECT_EQ(BitsOf(v), BitsOf(want[static_cast<size_t>(i)])) << i;
          } else {
            EXPECT_FALSE(std::isfinite(v)) << i << ": " << v;
          }
        }
        EXPECT_EQ(d.state.Envelope, 0.0);
      }
    }
  }
}

TEST(YLevelFollowerTest, NegativeNaNAndHugeTimesSetUpWithoutDivergenceOrAHugeAllocation) {
  for (double t : {-1.0, static_cast<double>(NAN), 1e9}) {
    SCOPED_TRACE(t);
    YDetectorSettings s = Defaults();
    s.Attack = s.Release = s.ReleaseMin = t;
    s.RMSLength = s.PeakHold = t;
    s.TrueHold = true;
    s.ReleaseTimeMode = 1;
    s.AutoReleaseSpeed = t;
    YLevelFollower follower;
    follower.Setup(s);
    for (double c : {follower.AttackCoefficient, follower.ReleaseCoefficient, follower.HoldCoefficient,
                     follower.AverageFeedback}) {
      EXPECT_TRUE(c >= 0.0 && c < 1.0) << c;
    }
    YLevelFollowerState state;
    state.Prepare();
    follower.InitFollowerState(state);
    // 10 s at 48 kHz at most: a ring of 2^19 floats, 2 MiB.
    EXPECT_LE(state.RMS.GetCapacity(), 1 << 19);
    EXPECT_LE(state.PeakHold.Values.GetCapacity(), 1 << 19);
    std::vector<float> block(2048, 0.5f);
    block.resize(8192, 0.0f);
    follower.ProcessBlock(state, block.data(), 8192);
    for (float v : block) ASSERT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << v;
  }
}

struct SmallStackRun {
  YLevelFollower* follower;
  YLevelFollowerState* state;
  float* block;
  int32_t count;
};

void* RunOnSmallStack(void* argument) {
  SmallStackRun* run = static_cast<SmallStackRun*>(argument);
  run->follower->ProcessBlock(*run->state, run->block, run->count);
  return nullptr;
}

TEST(YLevelFollowerTest, AHundredThousandSampleBlockRunsOnASmallStack) {
  YDetectorSettings s = Defaults();
  s.AttackMode = 0;  // both curves in the log domain
  s.ReleaseMode = 3;
  YLevelFollower follower;
  follower.Setup(s);
  YLevelFollowerState state;
  state.Prepare();
  follower.InitFollowerState(state);
  std::vector<float> block(100000, 0.25f);
  SmallStackRun run{&follower, &state, block.data(), 100000};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, RunOnSmallStack, &run), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  EXPECT_NEAR(block.back(), 0.5f, 1e-6f);
}

TEST(YLevelFollowerTest, NoBlockAllocatesAfterSetUp) {
  YDetectorSettings s = Defaults();
  s.RMSLength = 0.01;
  s.PeakHold = 0.05;
  s.AttackMode = 6;
  s.ReleaseMode = 7;
  s.ReleaseTimeMode = 1;
  YLevelFollower follower;
  follower.Setup(s);
  YLevelFollowerState states[2];
  for (YLevelFollowerState& state : states) {
    state.Prepare();
    follower.InitFollowerState(state);
  }
  std::vector<float> left = TestPowers(3000, 3);
  std::vector<float> right = TestPowers(3000, 4);
  const float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {left.data(), right.data()};
  const int64_t allocations = test_support::CountAllocations([&] {
    for (double link : {0.0, 0.5, 1.0}) follower.ProcessChannels(inputs, outputs, 3000, 2, states, link);
    follower.ProcessBlock(states[0], left.data(), 3000);
    left[7] = INFINITY;  // the reset of a channel allocates nothing either
    follower.ProcessBlock(states[0], left.data(), 3000);
    (void)YLevelFollower::IsSettled(2, states);
  });
  EXPECT_EQ(allocations, 0);
}

}  // namespace
