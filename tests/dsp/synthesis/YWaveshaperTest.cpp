// The waveshaper: every curve type and variant against a double-precision reference of its formulas,
// the set-up constants, folding, the anti-aliased form (continuity of the antiderivatives, repeated
// inputs, the aliasing it removes from a loud sine), the block forms and drivers, on every tier.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "dsp/YDspTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "core/settings/YGlobalOptions.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YTierKernels.h"

namespace {

using State = YWaveshaper::ChannelState;
using dsp_test::kPi;

// Restores the process-wide option whatever a test does to it.
class SaturationAntialiasingGuard {
 public:
  SaturationAntialiasingGuard() : saved_(IsSaturationAntialiasingOn()) {}
  ~SaturationAntialiasingGuard() { SetSaturationAntialiasing(saved_); }

 private:
  bool saved_;
};

// p(u), u >= 0, of curve 0-7 (7: type 9), in double.
double Bend(int curve, double u) {
  switch (curve) {
    case 0:
      return std::sin(u);
    case 1:
      return u - (0.15 * u * u * u + 0.15 * u * u);
    case 2:
      return 1.0 - (u - 1.0) * (u - 1.0);
    case 3:
      return u / (u * u + 1.0);
    case 4:
      return std::tanh(u);
    case 5:
      return u * (u * u + 27.0) / (9.0 * u * u + 27.0);
    case 6:
      return std::atan(u);
    default:
      return u - (0.05 * u * u + 0.1125 * std::pow(u, 8.0));
  }
}
int CurveOf(int type) { return type == 7 ? 1 : type == 8 ? 6 : type == 9 ? 7 : type; }
bool Folds(int type) { return type == 7 || type == 8; }

// h(a) from the shaper's own drive and curveScale.
double Shape(const YWaveshaper& w, int curve, double a) {
  if (curve == 3) return a / ((w.drive * a) * (w.drive * a) + 1.0);
  return w.curveScale * Bend(curve, w.drive * a);
}

double Fold(double a) {
  if (a <= 1.0) return a;
  const double n = std::trunc(a);
  const double f = a - n;
  return std::fmod(n, 2.0) != 0.0 ? 1.0 - f : f;
}

// The stateless output of the plain, threshold and folding variants, from the Part's formulas.
double Reference(const YWaveshaper& w, double x) {
  const int curve = CurveOf(w.type);
  const bool fold = Folds(w.type);
  const double a = std::fabs(x), t = w.threshold;
  double s;
  if (t <= 1e-8) {
    s = fold ? w.outputScale * Shape(w, curve, Fold(a)) : a >= 1.0 ? w.clipLevel : w.outputScale * Shape(w, curve, a);
  } else if (a < t) {
    s = w.outputScale * a;
  } else if (fold) {
    double d = a - t;
    if (a > 1.0) d = Fold(d * w.foldScale) * (1.0 - t);
    s = w.outputScale * (Shape(w, curve, d) + t);
  } else {
    s = a >= 1.0 ? w.clipLevel : w.outputScale * (Shape(w, curve, a - t) + t);
  }
  s = std::copysign(s, x);
  const double e = s - x;
  const double m = std::min(std::fabs(e), std::fabs(s));
  return x + w.mix * (e + w.evenAmount * m * m);
}

std::vector<float> Sweep(float from, float to, int32_t n) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = from + (to - from) * static_cast<float>(i) / (n - 1);
  return v;
}

std::vector<float> RunSamples(const YWaveshaper& w, State state, const std::vector<float>& in) {
  std::vector<float> out;
  for (float x : in) out.push_back(w.sampleFunction(w, state, x));
  return out;
}

struct Variant {
  int32_t type;
  double threshold;
  bool antialias;
};

// Every type with and without threshold, and the anti-aliased form of types 0-6 and 9.
std::vector<Variant> AllVariants() {
  std::vector<Variant> v;
  for (int32_t type = 0; type <= 9; ++type) {
    v.push_back({type, 0.0, false});
    v.push_back({type, 0.3, false});
    if (!Folds(type)) v.push_back({type, 0.0, true});
  }
  return v;
}

class YWaveshaperTest : public YTierTest {
 protected:
  SaturationAntialiasingGuard guard_;
};

INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperTest, testing::ValuesIn(kTierLevels), TierName);

TEST_P(YWaveshaperTest, StatelessVariantsMatchTheFormulas) {
  const std::vector<float> xs = Sweep(-3.0f, 3.0f, 601);
  for (const bool normalize : {true, false}) {
    for (const Variant& v : AllVariants()) {
      if (v.antialias) continue;
      for (const float mix : {1.0f, 0.6f}) {
        for (const float even : {0.0f, 0.7f}) {
          SCOPED_TRACE(testing::Message() << "type " << v.type << " threshold " << v.threshold << " mix " << mix
                                          << " even " << even << (normalize ? "" : " raw"));
          YWaveshaper w;
          w.Setup(v.type, v.threshold, normalize, false);
          w.mix = mix;
          w.evenAmount = even;
          State state{};
          for (float x : xs) {
            const double want = Reference(w, x);
            EXPECT_NEAR(w.sampleFunction(w, state, x), want, 4e-6 * (1.0 + std::fabs(want))) << "x " << x;
          }
        }
      }
    }
  }
}

TEST_P(YWaveshaperTest, NormalizedVariantsReachOneAtFullScaleAndHoldIt) {
  for (const Variant& v : AllVariants()) {
    if (Folds(v.type)) continue;
    SCOPED_TRACE(testing::Message() << "type " << v.type << " threshold " << v.threshold << (v.antialias ? " aa" : ""));
    YWaveshaper w;
    w.Setup(v.type, v.threshold, true, v.antialias);
    ASSERT_EQ(w.antialias, v.antialias);
    if (!v.antialias) {
      for (const float x : {1.0f, 1.25f, 3.0f, 1000.0f}) {
        State state{};
        EXPECT_EQ(w.sampleFunction(w, state, x), 1.0f) << x;
        EXPECT_EQ(w.sampleFunction(w, state, -x), -1.0f) << x;
      }
      // Continuous at full scale and at the threshold.
      State state{};
      EXPECT_NEAR(w.sampleFunction(w, state, 0.9999f), 1.0f, 1e-3f);
      if (v.threshold > 0.0) {
        const float t = w.threshold;
        EXPECT_NEAR(w.sampleFunction(w, state, t - 1e-4f), w.sampleFunction(w, state, t + 1e-4f), 1e-3f);
      }
    } else {
      // Two different inputs above full scale: the mean of the continuation is its slope, the
      // curve's peak, which outputScale maps to 1 (to one float unit: outputScale is rounded).
      State state{};
      (void)w.sampleFunction(w, state, 1.5f);
      const float up = w.sampleFunction(w, state, 2.5f);
      EXPECT_NEAR(up, 1.0f, 1.2e-7f);
      (void)w.sampleFunction(w, state, -1.5f);
      const float down = w.sampleFunction(w, state, -2.5f);
      EXPECT_NEAR(down, -1.0f, 1.2e-7f);
    }
  }
}

TEST_P(YWaveshaperTest, ZeroMixAndZeroEvenAndSilence) {
  const std::vector<float> xs = Sweep(-3.0f, 3.0f, 301);
  for (const Variant& v : AllVariants()) {
    SCOPED_TRACE(testing::Message() << "type " << v.type << " threshold " << v.threshold << (v.antialias ? " aa" : ""));
    YWaveshaper w;
    w.Setup(v.type, v.threshold, true, v.antialias);
    // mix 0 returns the input bit for bit, whatever the even amount.
    w.mix = 0.0f;
    w.evenAmount = 0.9f;
    State state{};
    for (float x : xs) EXPECT_EQ(BitsOf(w.sampleFunction(w, state, x)), BitsOf(x)) << x;
    // Without the even term the output is odd; with it, y(x) + y(-x) is the even term twice.
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
    for (float x : xs) {
      State a{}, b{};
      const float yp = w.sampleFunction(w, a, x);
      const float yn = w.sampleFunction(w, b, -x);
      EXPECT_EQ(yp, -yn) << x;
    }
    if (!v.antialias) {
      State s{};
      EXPECT_EQ(w.sampleFunction(w, s, 0.0f), 0.0f);
      w.evenAmount = 0.5f;
      EXPECT_EQ(w.sampleFunction(w, s, 0.0f), 0.0f);
      const float x = 0.8f;
      const float yp = w.sampleFunction(w, s, x), yn = w.sampleFunction(w, s, -x);
      EXPECT_NEAR(yp, Reference(w, x), 1e-5);
      EXPECT_GT(yp + yn, 0.0f);  // the even term adds the same positive amount on both sides
    }
  }
}

TEST_P(YWaveshaperTest, DisabledTypesPassTheInput) {
  for (const int32_t type : {10, -1, 100, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(type);
    YWaveshaper w;
    w.Setup(type, 0.4, true, true);
    w.mix = 0.5f;
    w.evenAmount = 1.0f;
    State state{};
    for (const float x : {-2.0f, -0.3f, 0.0f, 0.7f, 5.0f}) {
      EXPECT_EQ(w.sampleFunction(w, state, x), x);
      EXPECT_EQ(w.curveFunction(w, state, x), x);
    }
    const std::vector<float> in = Sweep(-2.0f, 2.0f, 37);
    GuardedArray out(std::vector<float>(in.size(), 9.0f), 1);
    w.kernel(&w, &state, in.data(), out.data(), 37);
    EXPECT_EQ(out.Values(), in);
    EXPECT_TRUE(out.GuardsIntact());
    GuardedArray block(std::vector<float>(in.size(), 9.0f), 0);
    w.blockFunction(w, state, in.data(), block.data(), 37);
    EXPECT_EQ(block.Values(), in);
    w.kernel(&w, &state, in.data(), block.data(), 0);  // nothing for count 0
    EXPECT_EQ(YVectorKernelTable::SelectWaveshaperKernel(0, 0, 0, type), nullptr);
  }
}

TEST_P(YWaveshaperTest, SetupConstants) {
  // Thresholds up to 1e-8 (NaN counting as none) give the base drive K and curveScale 1/K.
  struct Pair {
    int32_t type;
    float drive, curveScale;
  };
  const Pair pairs[] = {{0, 1.5707964f, 0.63661975f},
                        {1, 1.1941919f, 0.83738637f},
                        {2, 1.0f, 0.5f},
                        {3, 1.0f, 1.0f},
                        {4, 3.1415927f, 0.31830987f},
                        {5, 3.0f, 0.33333334f},
                        {6, 6.2831855f, 0.15915494f},
                        {7, 1.1941919f, 0.83738637f},
                        {8, 6.2831855f, 0.15915494f},
                        {9, 1.0f, 1.0f}};
  for (const Pair& p : pairs) {
    for (const double t : {0.0, 1e-8, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
      SCOPED_TRACE(testing::Message() << p.type << " threshold " << t);
      YWaveshaper w;
      w.Setup(p.type, t, true, false);
      EXPECT_EQ(w.drive, p.drive);
      EXPECT_EQ(w.curveScale, p.curveScale);
      EXPECT_EQ(w.foldScale, 1.0f);
      State s{};
      EXPECT_TRUE(std::isfinite(w.sampleFunction(w, s, 0.5f)));
    }
  }
  {  // Threshold 0.5, type 0: a linear segment, then a quarter sine reaching 1.
    YWaveshaper w;
    w.Setup(0, 0.5, true, true);
    EXPECT_FALSE(w.antialias);
    EXPECT_FLOAT_EQ(w.drive, static_cast<float>(kPi));
    EXPECT_FLOAT_EQ(w.curveScale, static_cast<float>(1.0 / kPi));
    EXPECT_FLOAT_EQ(w.kneeEnd, static_cast<float>(1.0 / kPi));
    State s{};
    const double slope = 1.0 / (0.5 + 1.0 / kPi);
    for (const float x : {0.1f, 0.25f, 0.49f}) EXPECT_NEAR(w.sampleFunction(w, s, x), x * slope, 1e-6);
    EXPECT_NEAR(w.sampleFunction(w, s, 0.75f), slope * (std::sin(kPi * 0.25) / kPi + 0.5), 1e-6);
    EXPECT_EQ(w.sampleFunction(w, s, 1.0f), 1.0f);
  }
  {  // 0.999995: the drive from g = 200000, the fold scale capped.
    YWaveshaper w;
    w.Setup(7, 0.999995, true, false);
    EXPECT_EQ(w.drive, 200000.0f * 1.1941919f);
    EXPECT_EQ(w.foldScale, 100000.0f);
  }
  {  // From 0.9999999999 the knee vanishes: linear up to the threshold, 1 above.
    YWaveshaper w;
    w.Setup(4, 0.9999999999, true, false);
    EXPECT_EQ(w.drive, 3.1415927f);
    State s{};
    for (const float x : {0.1f, 0.5f, 0.9f}) EXPECT_NEAR(w.sampleFunction(w, s, x), x, 1e-6f);
    EXPECT_EQ(w.sampleFunction(w, s, 1.0f), 1.0f);
    EXPECT_EQ(w.sampleFunction(w, s, 2.0f), 1.0f);
  }
}

TEST_P(YWaveshaperTest, RepeatedSetupChangesNothing) {
  YWaveshaper w;
  w.Setup(4, 0.3, true, false);
  w.outputScale = 42.0f;  // a marker only a real set-up would overwrite
  w.Setup(4, 0.3 + 1e-12, true, false);
  w.Setup(4, 0.3, true, true);  // anti-aliasing asked for, but not in force above the threshold
  EXPECT_EQ(w.outputScale, 42.0f);
  w.Setup(4, 0.3, false, false);
  EXPECT_NE(w.outputScale, 42.0f);
  w.outputScale = 42.0f;
  w.Setup(5, 0.3, false, false);
  EXPECT_NE(w.outputScale, 42.0f);
  w.outputScale = 42.0f;
  w.Setup(5, 0.31, false, false);
  EXPECT_NE(w.outputScale, 42.0f);
  w.outputScale = 42.0f;
  w.Setup(5, 0.0, false, true);
  EXPECT_NE(w.outputScale, 42.0f);
  EXPECT_TRUE(w.antialias);
}

TEST_P(YWaveshaperTest, AntialiasingOnlyWhereAllowed) {
  EXPECT_TRUE(IsSaturationAntialiasingOn());  // the default
  struct Case {
    int32_t type;
    double threshold;
    bool flag;
    bool expected;
  };
  const Case cases[] = {{0, 0.0, true, true},  {6, 1e-8, true, true},  {7, 0.0, true, false},
                        {8, 0.0, true, false}, {0, 0.01, true, false}, {3, 0.0, false, false},
                        {9, 0.0, true, true},  {9, 0.01, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.threshold << " " << c.flag);
    SetSaturationAntialiasing(c.flag);
    YWaveshaper w;
    w.Setup(c.type, c.threshold, true, true);
    EXPECT_EQ(w.antialias, c.expected);
    // The non-anti-aliased variant carries no state.
    if (!c.expected) {
      State s{};
      EXPECT_EQ(w.sampleFunction(w, s, 0.5f), w.sampleFunction(w, s, 0.5f));
      EXPECT_EQ(s.u, 0.0);
    }
  }
}

TEST_P(YWaveshaperTest, FoldingTriangle) {
  for (const int32_t type : {7, 8}) {
    YWaveshaper w;
    w.Setup(type, 0.0, true, false);
    State s{};
    const std::pair<float, float> pairs[] = {{1.5f, 0.5f}, {2.0f, 0.0f}, {2.25f, 0.25f}, {3.75f, 0.25f}, {1e30f, 0.0f}};
    for (const auto& [in, folded] : pairs) {
      SCOPED_TRACE(testing::Message() << type << " " << in);
      // y = x + (s - x) carries the rounding of x's size.
      EXPECT_NEAR(w.sampleFunction(w, s, in), w.sampleFunction(w, s, folded), 5e-7f);
      EXPECT_NEAR(w.sampleFunction(w, s, -in), -w.sampleFunction(w, s, folded), 5e-7f);
    }
    // Beyond any fold: no crash, and no number pretending to be one.
    EXPECT_TRUE(std::isnan(w.sampleFunction(w, s, std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(w.sampleFunction(w, s, std::numeric_limits<float>::quiet_NaN())));
    // Threshold folding is continuous at the threshold and at full scale.
    w.Setup(type, 0.4, true, false);
    EXPECT_NEAR(w.sampleFunction(w, s, 0.3999f), w.sampleFunction(w, s, 0.4001f), 1e-3f);
    EXPECT_NEAR(w.sampleFunction(w, s, 0.99999f), 1.0f, 1e-3f);
    EXPECT_NEAR(w.sampleFunction(w, s, 1.00001f), 1.0f, 1e-3f);
  }
}

// The antiderivatives are continuous in value and slope at |x| = 1: the mean over a small step
// across full scale is the curve's peak value (a jump of 1e-7 in F would show as 5e-4 in q).
TEST_P(YWaveshaperTest, AntiderivativesAreContinuousAtFullScale) {
  EXPECT_NEAR(std::log(std::cosh(kPi)), kPi * 0.99627207622075 - 0.6795698613736127, 1e-13);
  const double drives[] = {kPi / 2, 1.1941918983186133, 1.0, 1.0, kPi, 3.0, 2 * kPi, 1.0};
  for (const int32_t type : {0, 1, 2, 3, 4, 5, 6, 9}) {
    SCOPED_TRACE(type);
    const int32_t curve = CurveOf(type);
    YWaveshaper w;
    w.Setup(type, 0.0, true, true);
    const double peak = Bend(curve, drives[curve]);
    for (const float sign : {1.0f, -1.0f}) {
      for (const auto& [from, to] : {std::pair{0.9999f, 1.0f}, {1.0f, 1.0001f}, {0.9999f, 1.0001f}}) {
        State s{};
        (void)w.curveFunction(w, s, sign * from);
        EXPECT_NEAR(w.curveFunction(w, s, sign * to), sign * peak, 2e-4) << from << " " << to;
      }
      // Inside, the mean over a small step is the curve at the midpoint.
      State s{};
      (void)w.curveFunction(w, s, sign * 0.5f);
      EXPECT_NEAR(w.curveFunction(w, s, sign * 0.5001f), sign * Bend(curve, drives[curve] * 0.50005), 1e-4);
    }
  }
}

TEST_P(YWaveshaperTest, AntiAliasedStateBehaviour) {
  for (const int32_t type : {0, 1, 2, 3, 4, 5, 6, 9}) {
    SCOPED_TRACE(type);
    YWaveshaper w;
    w.Setup(type, 0.0, true, true);
    w.evenAmount = 0.3f;
    State s{};
    const float first = w.sampleFunction(w, s, 0.3f);
    (void)w.sampleFunction(w, s, 0.6f);
    const float again = w.sampleFunction(w, s, 0.6f);
    const float third = w.sampleFunction(w, s, 0.6f);
    EXPECT_EQ(again, third);  // a repeated input repeats the previous output
    EXPECT_TRUE(std::isfinite(first));
    // A non-finite input yields one non-finite sample, then the state starts over.
    for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
      (void)w.sampleFunction(w, s, bad);
      EXPECT_EQ(s.u, 0.0);
      EXPECT_EQ(s.q, 0.0);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(w.sampleFunction(w, s, 0.25f))) << i;
    }
  }
}

// Energy in the bins that are not multiples of the fundamental, and the fundamental's magnitude.
struct Spectrum {
  double aliasing = 0.0;
  double fundamental = 0.0;
};
Spectrum Analyse(const std::vector<float>& x, int32_t cycles) {
  const int32_t n = static_cast<int32_t>(x.size());
  Spectrum s;
  for (int32_t k = 1; k < n / 2; ++k) {
    double re = 0.0, im = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      const double phase = 2.0 * kPi * static_cast<double>((static_cast<int64_t>(k) * i) % n) / n;
      re += x[static_cast<size_t>(i)] * std::cos(phase);
      im -= x[static_cast<size_t>(i)] * std::sin(phase);
    }
    const double power = re * re + im * im;
    if (k % cycles != 0) s.aliasing += power;
    if (k == cycles) s.fundamental = std::sqrt(power);
  }
  return s;
}

TEST_P(YWaveshaperTest, AntiAliasingRemovesAliasesOfALoudSine) {
  constexpr int32_t kLength = 960;  // 100 periods of 5 kHz at 48 kHz
  std::vector<float> sine(2 * kLength);
  for (int32_t i = 0; i < 2 * kLength; ++i)
    sine[static_cast<size_t>(i)] = static_cast<float>(4.0 * std::sin(2.0 * kPi * 5000.0 * i / 48000.0));
  for (const int32_t type : {0, 1, 2, 3, 4, 5, 6, 9}) {
    SCOPED_TRACE(type);
    Spectrum results[2];
    for (const bool aa : {false, true}) {
      YWaveshaper w;
      w.Setup(type, 0.0, true, aa);
      ASSERT_EQ(w.antialias, aa);
      State state{};
      std::vector<float> out(sine.size());
      w.ProcessRamped(state, sine.data(), out.data(), 2 * kLength, 1.0, 0.0);
      results[aa ? 1 : 0] = Analyse(std::vector<float>(out.begin() + kLength, out.end()), 100);
    }
    const double gainDb = 10.0 * std::log10(results[0].aliasing / results[1].aliasing);
    EXPECT_GE(gainDb, 5.0);
    RecordProperty("aliasing_reduction_db_type" + std::to_string(type), std::to_string(gainDb));
    EXPECT_NEAR(20.0 * std::log10(results[1].fundamental / results[0].fundamental), 0.0, 1.0);
  }
}

TEST_P(YWaveshaperTest, BlockFormsEqualThePerSampleOperation) {
  const std::vector<float> in = Sweep(-3.0f, 3.0f, kMaxCount);
  for (const Variant& v : AllVariants()) {
    SCOPED_TRACE(testing::Message() << "type " << v.type << " threshold " << v.threshold << (v.antialias ? " aa" : ""));
    YWaveshaper w;
    w.Setup(v.type, v.threshold, true, v.antialias);
    w.mix = 0.8f;
    w.evenAmount = 0.4f;
    EXPECT_EQ(w.kernel,
              YVectorKernelTable::SelectWaveshaperKernel(v.antialias, v.threshold > 1e-8, Folds(v.type), v.type));
    for (int32_t count : {0, 1, 7, 16, 33, kMaxCount}) {
      for (int32_t offset : kOffsets) {
        const std::vector<float> part(in.begin(), in.begin() + count);
        const std::vector<float> want = RunSamples(w, State{0.1, 0.0, 0.2}, part);
        GuardedArray out(std::vector<float>(static_cast<size_t>(count), 7.0f), offset);
        State state{0.1, 0.0, 0.2};
        w.kernel(&w, &state, part.data(), out.data(), count);
        EXPECT_TRUE(out.GuardsIntact());
        GuardedArray inPlace(part, offset);
        State state2{0.1, 0.0, 0.2};
        w.kernel(&w, &state2, inPlace.data(), inPlace.data(), count);
        for (int32_t i = 0; i < count; ++i) {
          EXPECT_NEAR(out.Values()[static_cast<size_t>(i)], want[static_cast<size_t>(i)], 1e-6f) << i;
          EXPECT_EQ(BitsOf(inPlace.Values()[static_cast<size_t>(i)]), BitsOf(out.Values()[static_cast<size_t>(i)]));
        }
        if (v.antialias) {
          EXPECT_EQ(state.u, state2.u);
          EXPECT_EQ(state.q, state2.q);
        }
        // blockFunction is stateless: the per-sample operation, or for the anti-aliased variant
        // the curve that its mean follows (the plain form of the same curve).
        std::vector<float> block(static_cast<size_t>(count));
        State unused{};
        w.blockFunction(w, unused, part.data(), block.data(), count);
        std::vector<float> plain = want;
        if (v.antialias) {
          YWaveshaper p;
          p.Setup(v.type, 0.0, true, false);
          p.mix = w.mix;
          p.evenAmount = w.evenAmount;
          plain = RunSamples(p, State{}, part);
        }
        for (int32_t i = 0; i < count; ++i)
          EXPECT_NEAR(block[static_cast<size_t>(i)], plain[static_cast<size_t>(i)], 2e-6f) << i;
      }
    }
  }
}

// The selector gives every tier the same kernels' results.
TEST_P(YWaveshaperTest, SelectorCoversEveryVariant) {
  for (int32_t type = 0; type <= 9; ++type) {
    for (int32_t bits = 0; bits < 8; ++bits) {
      const YWaveshaperBlockKernel k =
          YVectorKernelTable::SelectWaveshaperKernel(bits & 1, (bits >> 1) & 1, (bits >> 2) & 1, type);
      EXPECT_NE(k, nullptr);
      if ((bits & 1) != 0) {
        EXPECT_EQ(k, YVectorKernelTable::SelectWaveshaperKernel(1, 0, 0, type));
      }
    }
  }
  EXPECT_EQ(YVectorKernelTable::SelectWaveshaperKernel(1, 0, 0, 7),
            YVectorKernelTable::SelectWaveshaperKernel(1, 0, 0, 1));
}

// A recording kernel: which state and which data the driver hands over.
struct KernelLog {
  std::vector<const void*> states;
  std::vector<std::vector<float>> blocks;
  std::vector<float> mixes;
};
KernelLog* gLog = nullptr;
void RecordingKernel(const void* shaper, void* state, const float* in, float* out, int32_t count) {
  gLog->states.push_back(state);
  gLog->blocks.emplace_back(in, in + count);
  gLog->mixes.push_back(static_cast<const YWaveshaper*>(shaper)->mix);
  if (in != out)
    for (int32_t i = 0; i < count; ++i) out[i] = in[i];
}

TEST_P(YWaveshaperTest, RampedDriverUsesTheKernelForAFlatMix) {
  YWaveshaper w;
  w.Setup(4, 0.0, true, false);
  KernelLog log;
  gLog = &log;
  w.kernel = &RecordingKernel;
  State state{};
  std::vector<float> in = Sweep(-1.5f, 1.5f, 64), out(64);
  w.ProcessRamped(state, in.data(), out.data(), 64, 0.25, 5e-11);
  ASSERT_EQ(log.states.size(), 1u);
  EXPECT_EQ(log.states[0], &state);
  EXPECT_EQ(log.mixes[0], 0.25f);
  // A real ramp goes sample by sample and leaves mix at the last value.
  w.Setup(4, 0.0, true, false);
  w.ProcessRamped(state, in.data(), out.data(), 64, 0.0, 1.0 / 63.0);
  EXPECT_EQ(log.states.size(), 1u);
  EXPECT_FLOAT_EQ(w.mix, 1.0f);
  for (int32_t i = 0; i < 64; ++i) {
    YWaveshaper r;
    r.Setup(4, 0.0, true, false);
    r.mix = static_cast<float>(i / 63.0);
    State s{};
    EXPECT_NEAR(out[static_cast<size_t>(i)], r.sampleFunction(r, s, in[static_cast<size_t>(i)]), 1e-6f) << i;
  }
  gLog = nullptr;
}

TEST_P(YWaveshaperTest, ProcessWithFlatRampsEqualsProcessWithout) {
  constexpr int32_t kCount = 200;
  const std::vector<float> left = Sweep(-2.0f, 2.0f, kCount), right = Sweep(1.0f, -1.5f, kCount);
  for (const Variant& v : AllVariants()) {
    for (const double gain : {1.0, 0.7}) {
      SCOPED_TRACE(testing::Message() << "type " << v.type << " threshold " << v.threshold << (v.antialias ? " aa" : "")
                                      << " gain " << gain);
      YWaveshaper w;
      w.Setup(v.type, v.threshold, true, v.antialias);
      std::vector<float> out[2][2];
      for (int ramp = 0; ramp < 2; ++ramp) {
        State states[2] = {};
        out[ramp][0].resize(kCount);
        out[ramp][1] = right;  // in place on the second channel
        const float* ins[2] = {left.data(), out[ramp][1].data()};
        float* outs[2] = {out[ramp][0].data(), out[ramp][1].data()};
        w.Process(states, ins, outs, kCount, 2, ramp == 1, 0.7, 0.0, gain, 0.0, 0.3, 0.0);
        EXPECT_FLOAT_EQ(w.mix, 0.7f);
        EXPECT_FLOAT_EQ(w.evenAmount, 0.3f);
      }
      for (int ch = 0; ch < 2; ++ch) {
        for (int32_t i = 0; i < kCount; ++i)
          EXPECT_NEAR(out[0][ch][static_cast<size_t>(i)], out[1][ch][static_cast<size_t>(i)], 2e-6f) << ch << " " << i;
      }
    }
  }
}

// A short block of several channels goes through the kernel side by side: the bits of one channel at
// a time, for every variant (the anti-aliased ones keep a call per channel), a unity, constant or
// ramped gain, with and without the even term, packed (up to 16 samples in all) or not.
TEST_P(YWaveshaperTest, ShortBlocksOfSeveralChannelsGiveTheBitsOfAChannelAtATime) {
  const struct {
    double gain, step;
  } gains[] = {{1.0, 0.0}, {0.7, 0.0}, {0.5, 0.05}};
  const std::vector<float> source[3] = {Sweep(-2.0f, 2.0f, 9), Sweep(1.0f, -1.5f, 9), Sweep(0.3f, -0.9f, 9)};
  for (const Variant& v : AllVariants()) {
    YWaveshaper w;
    w.Setup(v.type, v.threshold, true, v.antialias);
    for (const auto& g : gains) {
      for (const double even : {0.0, 0.4}) {
        for (const int32_t channels : {2, 3}) {
          for (const int32_t count : {1, 5, 8, 9}) {
            SCOPED_TRACE(testing::Message() << "type " << v.type << " threshold " << v.threshold
                                            << (v.antialias ? " aa" : "") << " gain " << g.gain << " step " << g.step
                                            << " even " << even << ", " << channels << " x " << count);
            State together[3] = {};
            State alone[3] = {};
            std::vector<float> packed[3], single[3];
            const float* ins[3];
            float* outs[3];
            for (int32_t c = 0; c < channels; ++c) {
              packed[c].assign(static_cast<size_t>(count), 0.0f);
              single[c].assign(static_cast<size_t>(count), 0.0f);
              ins[c] = source[c].data();
              outs[c] = packed[c].data();
            }
            w.Process(together, ins, outs, count, channels, false, 0.8, 0.0, g.gain, g.step, even, 0.0);
            for (int32_t c = 0; c < channels; ++c) {
              float* out[1] = {single[c].data()};
              w.Process(&alone[c], &ins[c], out, count, 1, false, 0.8, 0.0, g.gain, g.step, even, 0.0);
              for (int32_t i = 0; i < count; ++i) {
                ASSERT_EQ(BitsOf(packed[c][static_cast<size_t>(i)]), BitsOf(single[c][static_cast<size_t>(i)]))
                    << "channel " << c << ", sample " << i;
              }
              ASSERT_EQ(together[c].u, alone[c].u) << "channel " << c;
            }
          }
        }
      }
    }
  }
}

// The ramped driver over several channels: the bits, the memories and the mix left behind of the
// one-channel driver called for each channel in turn, for every variant, with and without the even
// term, in place, over a run of blocks whose mix holds, ramps and holds again (the anti-aliased
// memories carried from block to block), at lengths on either side of the tiers' group widths and of
// the 16 samples up to which the channels of a flat block share one kernel call.
TEST_P(YWaveshaperTest, RampedChannelsGiveTheBitsOfAChannelAtATime) {
  const struct {
    double start, step;
  } blocks[] = {{0.8, 0.0}, {0.8, -0.05}, {0.4, 0.0}, {0.4, 3e-11}};
  const std::vector<float> source[3] = {Sweep(-2.0f, 2.0f, 17), Sweep(1.0f, -1.5f, 17), Sweep(0.3f, -0.9f, 17)};
  for (const Variant& v : AllVariants()) {
    for (const float even : {0.0f, 0.4f}) {
      for (const int32_t channels : {2, 3}) {
        for (const int32_t count : {1, 3, 4, 5, 6, 7, 8, 9, 17}) {
          SCOPED_TRACE(testing::Message() << "type " << v.type << " threshold " << v.threshold
                                          << (v.antialias ? " aa" : "") << " even " << even << ", " << channels
                                          << " x " << count);
          YWaveshaper together, alone;
          for (YWaveshaper* w : {&together, &alone}) {
            w->Setup(v.type, v.threshold, true, v.antialias);
            w->evenAmount = even;
          }
          State joint[3] = {}, apart[3] = {};
          for (const auto& b : blocks) {
            std::vector<float> packed[3], single[3];
            State* memories[3];
            float* outs[3];
            for (int32_t c = 0; c < channels; ++c) {
              packed[c].assign(source[c].begin(), source[c].begin() + count);
              single[c] = packed[c];
              memories[c] = &joint[c];
              outs[c] = packed[c].data();
            }
            together.ProcessRamped(memories, outs, outs, count, channels, b.start, b.step);
            for (int32_t c = 0; c < channels; ++c) {
              alone.ProcessRamped(apart[c], single[c].data(), single[c].data(), count, b.start, b.step);
            }
            ASSERT_EQ(BitsOf(together.mix), BitsOf(alone.mix)) << "mix " << b.start << " step " << b.step;
            for (int32_t c = 0; c < channels; ++c) {
              for (int32_t i = 0; i < count; ++i) {
                ASSERT_EQ(BitsOf(packed[c][static_cast<size_t>(i)]), BitsOf(single[c][static_cast<size_t>(i)]))
                    << "mix " << b.start << " step " << b.step << ", channel " << c << ", sample " << i;
              }
              ASSERT_EQ(BitsOf(joint[c].u), BitsOf(apart[c].u)) << "channel " << c;
              ASSERT_EQ(BitsOf(joint[c].q), BitsOf(apart[c].q)) << "channel " << c;
            }
          }
        }
      }
    }
  }
}

// The limit after the shaper, and a constant input gain with it, go into the kernel's own pass: the
// bits of the separate passes they replace (the gain's ramp at step 0 or the copy, the kernel in
// place, ClampArray to [-1, 1]) for every variant and mode, at rest and with moving ramps (which keep
// the separate passes), one and two channels (short stereo blocks packed), apart and in place, on
// inputs with zeros of both signs, denormals, infinities, NaNs and values past full scale. A NaN
// stays a NaN (which one is the operand order each loop was compiled with).
TEST_P(YWaveshaperTest, LimitedProcessGivesTheBitsOfTheSeparatePasses) {
  constexpr int32_t kMax = 512;
  std::vector<float> source[2] = {Sweep(-3.0f, 3.0f, kMax), Sweep(2.5f, -1.7f, kMax)};
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float edges[] = {0.0f, -0.0f, 1e-40f, -1e-40f, inf, -inf, nan, -nan, 1.0f, -1.0f, 0.99999994f, 1e30f};
  for (size_t k = 0; k < std::size(edges); ++k) {
    source[0][k * 37 + 2] = edges[k];
    source[1][k * 23 + 5] = edges[std::size(edges) - 1 - k];
  }
  const struct {
    bool ramp;
    double mix, mixStep, gain, gainStep, even, evenStep;
  } modes[] = {
      {false, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0},   {false, 1.0, 0.0, 1.9952623, 0.0, 0.5, 0.0},
      {false, 0.8, 0.0, 0.7, 0.0, 0.0, 0.0},   {false, 0.6, 0.0, 1.0, 0.0, 0.5, 0.0},
      {false, 1.0, 0.0, 2.3, 0.004, 0.5, 0.0}, {true, 0.5, 0.001, 1.5, 0.0, 0.5, -0.0005},
  };
  for (const Variant& v : AllVariants()) {
    YWaveshaper w;
    w.Setup(v.type, v.threshold, true, v.antialias);
    for (const auto& m : modes) {
      for (const int32_t channels : {1, 2}) {
        for (const int32_t n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 255, 256, 512}) {
          for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << v.type << " threshold " << v.threshold
                                            << (v.antialias ? " aa" : "") << " gain " << m.gain << " step "
                                            << m.gainStep << " mix " << m.mix << " even " << m.even
                                            << (m.ramp ? " ramp" : "") << ", " << channels << " x " << n
                                            << (inPlace ? " in place" : ""));
            State fusedStates[2] = {}, passStates[2] = {};
            std::vector<float> fused[2], passes[2];
            const float* fusedIn[2];
            const float* passIn[2];
            float* fusedOut[2];
            float* passOut[2];
            for (int32_t c = 0; c < channels; ++c) {
              const std::vector<float> head(source[c].begin(), source[c].begin() + n);
              fused[c] = inPlace ? head : std::vector<float>(static_cast<size_t>(n), 7.0f);
              passes[c] = fused[c];
              fusedIn[c] = inPlace ? fused[c].data() : source[c].data();
              passIn[c] = inPlace ? passes[c].data() : source[c].data();
              fusedOut[c] = fused[c].data();
              passOut[c] = passes[c].data();
            }
            w.Process(fusedStates, fusedIn, fusedOut, n, channels, m.ramp, m.mix, m.mixStep, m.gain, m.gainStep,
                      m.even, m.evenStep, true);
            EXPECT_FALSE(w.gainAndLimit);
            EXPECT_EQ(w.inputGain, 1.0f);
            w.Process(passStates, passIn, passOut, n, channels, m.ramp, m.mix, m.mixStep, m.gain, m.gainStep,
                      m.even, m.evenStep);
            for (int32_t c = 0; c < channels; ++c) {
              YVectorKernelTable::ClampArray(passOut[c], passOut[c], n, -1.0f, 1.0f);
              for (int32_t i = 0; i < n; ++i) {
                const float got = fused[c][static_cast<size_t>(i)], want = passes[c][static_cast<size_t>(i)];
                if (std::isnan(want)) {
                  ASSERT_TRUE(std::isnan(got)) << "channel " << c << ", sample " << i;
                } else {
                  ASSERT_EQ(BitsOf(got), BitsOf(want)) << "channel " << c << ", sample " << i << " x "
                                                       << source[c][static_cast<size_t>(i)];
                }
              }
              ASSERT_EQ(BitsOf(fusedStates[c].u), BitsOf(passStates[c].u)) << "channel " << c;
            }
          }
        }
      }
    }
  }
}

TEST_P(YWaveshaperTest, ProcessGainsAndStates) {
  // A signalling NaN survives a copy but not a multiplication: it shows whether the gain was applied.
  const float signalling = FloatFromBits(0x7FA00001u);
  YWaveshaper w;
  w.Setup(0, 0.0, true, false);
  KernelLog log;
  gLog = &log;
  w.kernel = &RecordingKernel;
  State states[3] = {};
  std::vector<float> a = {signalling, 0.5f}, b = {signalling, 0.5f}, c = {signalling, 0.5f};
  std::vector<float> oa(2), ob(2);
  const float* ins[3] = {a.data(), b.data(), c.data()};
  float* outs[3] = {oa.data(), ob.data(), c.data()};
  w.Process(states, ins, outs, 2, 3, false, 1.0, 0.0, 1.0 + 5e-11, 0.0, 0.0, 0.0);
  ASSERT_EQ(log.states.size(), 3u);
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(log.states[static_cast<size_t>(ch)], &states[ch]);
    EXPECT_EQ(BitsOf(log.blocks[static_cast<size_t>(ch)][0]), BitsOf(signalling)) << ch;
  }
  log = KernelLog{};
  w.Process(states, ins, outs, 2, 1, false, 1.0, 0.0, 1.0 + 1e-9, 0.0, 0.0, 0.0);
  EXPECT_NE(BitsOf(log.blocks[0][0]), BitsOf(signalling));
  log = KernelLog{};
  w.Process(states, ins, outs, 2, 1, false, 1.0, 0.0, 2.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(log.blocks[0][1], 1.0f);
  log = KernelLog{};
  w.Process(states, ins, outs, 2, 1, false, 1.0, 0.0, 1.0, 0.5, 0.0, 0.0);  // a gain ramp
  EXPECT_EQ(log.blocks[0][1], 0.75f);
  gLog = nullptr;

  // The ramped path steps through the states too: each channel keeps its own anti-aliasing memory.
  YWaveshaper aa;
  aa.Setup(4, 0.0, true, true);
  State together[2] = {}, alone[2] = {};
  const std::vector<float> x0 = Sweep(-1.0f, 1.0f, 50), x1 = Sweep(0.9f, -0.2f, 50);
  std::vector<float> y0(50), y1(50), z0(50), z1(50);
  const float* in2[2] = {x0.data(), x1.data()};
  float* out2[2] = {y0.data(), y1.data()};
  aa.Process(together, in2, out2, 50, 2, true, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0);
  aa.Process(&alone[0], &in2[0], &out2[0], 0, 1, true, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0);
  float* single0[1] = {z0.data()};
  float* single1[1] = {z1.data()};
  aa.Process(&alone[0], &in2[0], single0, 50, 1, true, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0);
  aa.Process(&alone[1], &in2[1], single1, 50, 1, true, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0);
  EXPECT_EQ(y0, z0);
  EXPECT_EQ(y1, z1);
  EXPECT_EQ(together[1].u, alone[1].u);
}

}  // namespace
