// Normal and Harmonics rendering against analytic tables, on every processor tier.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/generator/YSignalGenerator.h"

namespace {

using generator_test::AllFinite;
using generator_test::kPi;
using generator_test::kSize;
using generator_test::MakeGenerator;
using generator_test::Render;
using generator_test::Shape;
using generator_test::TablesNear;

// The table covers exactly harmonic cycles: point i is sampled at i / kSize, so the last point
// lies one step before the cycle closes. The phase is in radians, unlike the generator's own
// phases, which are in cycles. The value is computed in double and narrowed once.
std::vector<float> Sine(double amplitude = 1.0, double harmonic = 1.0, double phase = 0.0) {
  std::vector<float> t(kSize);
  for (int32_t i = 0; i < kSize; ++i) {
    t[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * harmonic * i / kSize + phase));
  }
  return t;
}

// Walks the length of a, so b must be at least as long. A NaN difference leaves the maximum
// unchanged because the comparison inside std::max is false; finiteness needs AllFinite instead.
double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  double most = 0.0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::fabs(static_cast<double>(a[i]) - b[i]));
  return most;
}

class YSignalGeneratorRenderTest : public YTierTest {
 protected:
  void SetUp() override {
    YTierTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be asked for
    // here. GoogleTest then leaves out the test body, and the null generator is not used.
    if (IsSkipped()) return;
    generator = MakeGenerator();
  }
  // Renders with the fixture's settings as they stand, so changes accumulate through a test and
  // each step sets only what differs from the one before.
  std::vector<float> Run() { return Render(*generator, settings); }

  std::unique_ptr<YSignalGenerator> generator;
  YSignalGeneratorSettings settings;
};

TEST_P(YSignalGeneratorRenderTest, ShapeBlendsNeighbours) {
  // The last shape is reached as the upper neighbour with full weight, which is why the fraction
  // is expected to be 1 and not 0.
  settings.Shape = 15.0;
  EXPECT_TRUE(TablesNear(Run(), Shape(15), 0.0));
  EXPECT_EQ(generator->ShapeFraction, 1.0);

  settings.Shape = 4.5;
  std::vector<float> average(kSize);
  for (int32_t i = 0; i < kSize; ++i) average[i] = 0.5f * ShapeTable(4).Values[i] + 0.5f * ShapeTable(5).Values[i];
  EXPECT_TRUE(TablesNear(Run(), average, 1e-7));
  EXPECT_EQ(generator->ShapeFraction, 0.5);

  // Out of range and written back.
  YSignalGeneratorSettings s;
  s.Shape = 31.0;
  // RenderShape takes the settings by reference and writes the limited shape back into them. The
  // temporary vector lives until the end of the full expression, long enough for the call.
  generator->RenderShape(s, std::vector<float>(kSize).data(), false);
  EXPECT_EQ(s.Shape, 15.0);
}

TEST_P(YSignalGeneratorRenderTest, StepSequenceReplacesOrMixesWithTheShape) {
  // At full depth the steps replace the shape. Eight steps split the 8192 points into runs of 1024
  // that alternate between 1 and -1.
  settings.StepDepth = 1.0;
  const std::vector<float> steps = Run();
  for (int32_t k = 0; k < 8; ++k) {
    const float v = (k & 1) == 0 ? 1.0f : -1.0f;
    for (int32_t i = 1024 * k; i < 1024 * (k + 1); ++i) ASSERT_EQ(steps[i], v) << i;
  }

  settings.StepDepth = 0.5;  // the shape at 0.5, the steps (scaled by 0.5) at 0.5: weight 0.25
  std::vector<float> mixed = Sine(0.5);
  for (int32_t i = 0; i < kSize; ++i) mixed[i] += ((i / 1024) % 2 == 0 ? 0.25f : -0.25f);
  EXPECT_TRUE(TablesNear(Run(), mixed, 1e-7));

  // A shaped step rises from -1 to its value with StepBaseLowest, from 0 without.
  settings.StepDepth = 1.0;
  settings.StepValues[0] = 0.5;
  generator->StepTypes[0] = 1;  // Linear up
  std::vector<float> rise = Run();
  EXPECT_EQ(rise[0], -1.0f);
  EXPECT_NEAR(rise[1023], 0.5f, 1e-7);
  // The rise spans from the base -1 to the step value 0.5, a distance of 1.5, so a point is -1 +
  // 1.5 * shape. With a base of 0 the same shape spans only 0.5.
  EXPECT_NEAR(rise[512], 1.5 * StepShapeTable(1).Values[512] - 1.0, 1e-7);
  generator->StepBaseLowest = 0;
  rise = Run();
  EXPECT_EQ(rise[0], 0.0f);
  EXPECT_NEAR(rise[1023], 0.5f, 1e-7);

  // Uneven step counts split the table at trunc((k + 1) * 8192 / n).
  generator->StepItemCount = 3;
  // Back to a flat first step, so that its value can be compared exactly right up to the boundary.
  generator->StepTypes[0] = 0;
  const std::vector<float> three = Run();
  // With n = 3 the boundaries are trunc(8192 / 3) = 2730 and trunc(16384 / 3) = 5461. Step 0
  // therefore covers points 0 to 2729, step 1 points 2730 to 5460 and step 2 the rest.
  EXPECT_EQ(three[2729], 0.5f);
  EXPECT_EQ(three[2730], -1.0f);
  EXPECT_EQ(three[5460], -1.0f);
  EXPECT_EQ(three[5461], 1.0f);
}

TEST_P(YSignalGeneratorRenderTest, LayerDepthsSwitchAtTheirThresholds) {
  // The sample is placed directly into the generator's fields. A cosine of amplitude 0.7 differs
  // from the default sine in both level and phase, so a mix of the two can be told from either.
  generator->CustomSampleLoaded = 1;
  const std::vector<float> cosine = Sine(0.7, 1.0, kPi / 2.0);
  std::copy(cosine.begin(), cosine.end(), generator->CustomSampleWave);
  // The next renders record each layer alone at full depth, then the plain sine with all depths at
  // 0. They are the references for the threshold cases.
  settings.EnvelopeDepth = 1.0;
  const std::vector<float> envelope = Run();
  settings.EnvelopeDepth = 0.0;
  settings.StepDepth = 1.0;
  const std::vector<float> steps = Run();
  settings.StepDepth = 0.0;
  const std::vector<float> sine = Run();
  EXPECT_GT(MaxDifference(envelope, sine), 0.1);  // the custom shape is not the sine

  struct Case {
    // A pointer to member lets the same loop drive three different depth fields.
    double YSignalGeneratorSettings::*depth;
    double value;
    const std::vector<float>* equals;  // null: differs from both the layer alone and the sine
    const std::vector<float>* layer;
  } const cases[] = {
      {&YSignalGeneratorSettings::EnvelopeDepth, 0.99999, &envelope, &envelope},
      {&YSignalGeneratorSettings::EnvelopeDepth, 0.99998, nullptr, &envelope},
      {&YSignalGeneratorSettings::EnvelopeDepth, 1e-5, nullptr, &envelope},
      {&YSignalGeneratorSettings::EnvelopeDepth, 0.99e-5, &sine, &envelope},
      {&YSignalGeneratorSettings::CustomSampleDepth, 0.99999, &cosine, &cosine},
      {&YSignalGeneratorSettings::CustomSampleDepth, 0.99998, nullptr, &cosine},
      {&YSignalGeneratorSettings::CustomSampleDepth, 1e-5, nullptr, &cosine},
      {&YSignalGeneratorSettings::CustomSampleDepth, 0.99e-5, &sine, &cosine},
      {&YSignalGeneratorSettings::StepDepth, 0.99998, nullptr, &steps},
      {&YSignalGeneratorSettings::StepDepth, 1e-5, nullptr, &steps},
      {&YSignalGeneratorSettings::StepDepth, 0.99e-5, &sine, &steps},
  };
  // A depth of 0.99999 gives the layer alone and one below 1e-5 leaves the sine untouched; in
  // between both must show. StepDepth has no row for 0.99999 because steps are still scaled by
  // their depth there, which is checked after the loop.
  for (const Case& c : cases) {
    YSignalGeneratorSettings s;
    s.*c.depth = c.value;
    const std::vector<float> result = Render(*generator, s);
    if (c.equals != nullptr) {
      EXPECT_TRUE(TablesNear(result, *c.equals, 0.0)) << c.value;
    } else {
      // The envelope and the sine are more than 0.1 apart at some point, so even a share of 1e-5
      // moves the result by about 1e-6, well above this limit.
      EXPECT_GT(MaxDifference(result, *c.layer), 1e-7) << c.value;
      EXPECT_GT(MaxDifference(result, sine), 1e-7) << c.value;
    }
  }
  // Steps at 0.99999 are the steps scaled by that depth.
  settings.StepDepth = 0.99999;
  std::vector<float> scaled(steps);
  // Multiplied in double and narrowed afterwards: the comparison below allows no difference, so
  // the order of rounding matters.
  for (float& v : scaled) v = static_cast<float>(v * 0.99999);
  EXPECT_TRUE(TablesNear(Run(), scaled, 0.0));

  // Without a loaded sample its depth is written back as 0.
  generator->CustomSampleLoaded = 0;
  YSignalGeneratorSettings s;
  s.CustomSampleDepth = 0.5;
  generator->RenderShape(s, std::vector<float>(kSize).data(), true);
  EXPECT_EQ(s.CustomSampleDepth, 0.0);
}

TEST_P(YSignalGeneratorRenderTest, PhaseRotatesByWholePointsWithinOneCycle) {
  const std::vector<float> sine = Shape(kShapeSine);
  // The shift is the phase times 8192, cut to a whole point: 0.25 gives 2048 and 0.4 / 8192 gives
  // 0. A negative phase counts back from the end, so -0.25 gives 8192 - 2048 = 6144. A phase of
  // 1.5 gives 0 like 1.0, not 4096, so it is not taken modulo one cycle.
  struct Case {
    double phase;
    int32_t shift;
  } const cases[] = {{0.25, 2048}, {-0.25, 6144}, {1.0, 0}, {1.5, 0}, {1.0 / 8192.0, 1}, {0.4 / 8192.0, 0}};
  for (const Case& c : cases) {
    settings.Phase = c.phase;
    std::vector<float> expected(kSize);
    // A positive shift moves the wave later. Adding kSize keeps the index non-negative before the
    // remainder. Points are copied, not interpolated, hence the tolerance of 0.
    for (int32_t i = 0; i < kSize; ++i) expected[i] = sine[(i - c.shift + kSize) % kSize];
    EXPECT_TRUE(TablesNear(Run(), expected, 0.0)) << c.phase;
  }
}

TEST_P(YSignalGeneratorRenderTest, HalveMovesTheBoundaryBetweenTheHalfCycles) {
  // The boundary moves from 4096 to 4096 + 2047 = 6143. Points 0 to 6142 read the old points 0 to
  // 4095 in steps of 4095 / 6142, and points 6143 to 8191 read 4096 to 8191 in steps of 4095 /
  // 2048.
  settings.Halve = 0.5;  // h = 2047
  const std::vector<float> old = Shape(kShapeSine);
  const std::vector<float> a = Run();
  EXPECT_EQ(a[0], old[0]);
  EXPECT_EQ(a[6142], old[4095]);
  EXPECT_EQ(a[6143], old[4096]);
  EXPECT_EQ(a[8191], old[8191]);
  for (int32_t j : {1, 1000, 3071, 6141}) {
    EXPECT_NEAR(a[j], std::sin(2.0 * kPi * (j * 4095.0 / 6142.0) / kSize), 1e-6) << j;
  }
  for (int32_t j : {1, 1000, 2048}) {
    EXPECT_NEAR(a[6143 + j], std::sin(2.0 * kPi * (4096.0 + j * 4095.0 / 2048.0) / kSize), 1e-6) << j;
  }
  // Points 0 and 6143 are left out because they sit on the zero crossings, where a strict sign
  // test would hang on rounding.
  for (int32_t j = 1; j < 6142; ++j) ASSERT_GT(a[j], 0.0f) << j;
  for (int32_t j = 6144; j < 8191; ++j) ASSERT_LT(a[j], 0.0f) << j;
}

TEST_P(YSignalGeneratorRenderTest, AddedHarmonicsRepeatTheShapeAtHigherFrequencies) {
  settings.HarmonicAmount[0] = 0.5;  // harmonic 2
  std::vector<float> expected(kSize);
  for (int32_t i = 0; i < kSize; ++i) {
    expected[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize) + 0.5 * std::sin(4.0 * kPi * i / kSize));
  }
  EXPECT_TRUE(TablesNear(Run(), expected, 1e-6));
  settings.HarmonicPhase[0] = 1.25;  // a quarter cycle of the source: a cosine
  // The whole cycle in 1.25 has no effect; the remaining quarter turns sin(2x) into cos(2x).
  for (int32_t i = 0; i < kSize; ++i) {
    expected[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize) + 0.5 * std::cos(4.0 * kPi * i / kSize));
  }
  EXPECT_TRUE(TablesNear(Run(), expected, 1e-6));

  // The fundamental's level applies once any amount reaches 1e-10.
  generator->Fundamental = 0.5;
  settings = YSignalGeneratorSettings();
  // An amount of 1e-10 adds far less than the tolerance, so the only visible effect is the
  // fundamental at 0.5. Just below the threshold the level is ignored and the shape comes back
  // unchanged. Fundamental belongs to the generator, so resetting the settings above does not
  // clear it.
  settings.HarmonicAmount[6] = 1e-10;
  EXPECT_TRUE(TablesNear(Run(), Sine(0.5), 1e-7));
  settings.HarmonicAmount[6] = 0.99e-10;
  EXPECT_TRUE(TablesNear(Run(), Shape(kShapeSine), 0.0));
}

TEST_P(YSignalGeneratorRenderTest, TransformsReadTheTableThroughTheirEnvelopes) {
  generator->TransformEnable = 1;  // identity over 0..1, read at i / 8191 and scaled by 8192
  std::vector<float> expected(kSize);
  // Dividing by 8191 stretches the read: point 4096 reads position 4096.5, and the last point
  // reads 8192, the end of the cycle, where the sine is back at 0.
  for (int32_t i = 0; i < kSize; ++i) expected[i] = static_cast<float>(std::sin(2.0 * kPi * i / 8191.0));
  EXPECT_TRUE(TablesNear(Run(), expected, 2e-6));
  generator->TransformEnable = 0;
  generator->AmplitudeTransformEnable = 1;  // identity over -1..1
  EXPECT_TRUE(TablesNear(Run(), Shape(kShapeSine), 1e-6));
}

TEST_P(YSignalGeneratorRenderTest, NormalizationGainStopsAtTen) {
  generator->Normalize = 1;
  generator->CustomSampleLoaded = 1;
  settings.CustomSampleDepth = 1.0;
  struct Case {
    double peak;
    // The gain is 1 / peak, limited to 10. A peak of 0.05 would need 20 and so ends at 0.5, while
    // 0.2 takes 5 and reaches 1. For peak 0 the expected table is zero whatever the gain; the row
    // shows that no division by zero leaks into it.
    double gain;
  } const cases[] = {{0.05, 10.0}, {0.2, 5.0}, {1.0, 1.0}, {0.0, 1.0}};
  for (const Case& c : cases) {
    const std::vector<float> wave = Sine(c.peak);
    std::copy(wave.begin(), wave.end(), generator->CustomSampleWave);
    EXPECT_TRUE(TablesNear(Run(), Sine(c.peak * c.gain), 1e-6)) << c.peak;
  }
}

TEST_P(YSignalGeneratorRenderTest, PostStageOffsetsThenClipsOrWraps) {
  settings.PostEnable = 1;
  settings.PostScale = 1.0;
  settings.PostAdd = 0.25;  // adds (1 + 1) * 0.25
  const std::vector<float> sine = Shape(kShapeSine);
  std::vector<float> clipped(kSize);
  std::vector<float> wrapped(kSize);
  for (int32_t i = 0; i < kSize; ++i) {
    const float v = sine[i] + 0.5f;
    // Only the upper limit matters here, because the lowest value is -1 + 0.5 = -0.5.
    clipped[i] = std::min(v, 1.0f);
    // Subtracts the nearest multiple of 2, which folds values into -1 to 1. Exactly 1.0 gives v /
    // 2 = 0.5, which rounds to the even 0 and stays 1.0.
    wrapped[i] = v - 2.0f * std::nearbyint(v / 2.0f);
  }
  EXPECT_TRUE(TablesNear(Run(), clipped, 1e-7));
  settings.PostWrap = 1;
  const std::vector<float> w = Run();
  EXPECT_TRUE(TablesNear(w, wrapped, 1e-7));
  EXPECT_NEAR(w[2048], -0.5f, 1e-7);  // 1.5 folds to -0.5

  generator->Invert = 1;
  settings.PostEnable = 0;
  std::vector<float> inverted(sine);
  for (float& v : inverted) v = -v;
  EXPECT_TRUE(TablesNear(Run(), inverted, 0.0));
}

// out[i] = sum over k = -d..d of tap(k) * A[(i + k) wrapped], taps exp(-(2k / w)^2) of unit sum.
std::vector<float> SmoothedNoise(double smoothness) {
  const double w = std::clamp(smoothness * 256.0, 1.0, 256.0);
  // Half the kernel's width in points: a smoothness of 30.5 / 256 gives d = 31.
  const int32_t d = static_cast<int32_t>(std::ceil(w));
  std::vector<double> taps(2 * d + 1);
  double sum = 0.0;
  for (int32_t k = -d; k <= d; ++k) sum += taps[k + d] = std::exp(-(2.0 * k / w) * (2.0 * k / w));
  const float* noise = ShapeTable(14).Values;
  std::vector<float> out(kSize);
  for (int32_t i = 0; i < kSize; ++i) {
    double acc = 0.0;
    // k is at least -256, so adding kSize once is enough to keep the index from going negative.
    for (int32_t k = -d; k <= d; ++k) acc += taps[k + d] / sum * noise[(i + k + kSize) % kSize];
    out[i] = static_cast<float>(acc);
  }
  return out;
}

TEST_P(YSignalGeneratorRenderTest, SmoothingIsACentredWrappingGaussian) {
  settings.Shape = 14.0;
  // Here w is 1 and the outer taps would weigh exp(-4), about 0.018, before scaling. An unchanged
  // table therefore means the stage is passed over, not that the kernel has no effect.
  settings.Smoothness = 1.0 / 256.0;  // one tap each side at most: unchanged
  EXPECT_TRUE(TablesNear(Run(), Shape(14), 0.0));
  // Direct sums below 31 taps a side, the FFT from 31 on.
  for (double taps : {1.2, 20.0, 30.0, 30.5, 31.0, 256.0}) {
    // 30.0 is the largest width summed directly; 30.5 already rounds up to 31 taps and goes
    // through the FFT. Both paths must meet the same reference within the same tolerance.
    settings.Smoothness = taps / 256.0;
    EXPECT_TRUE(TablesNear(Run(), SmoothedNoise(settings.Smoothness), 1e-6)) << taps;
  }
}

TEST_P(YSignalGeneratorRenderTest, HarmonicsAddSinesOfSquaredMagnitude) {
  YHarmonicSettings h;
  // Index k holds harmonic k + 1, and its amplitude is the square of the magnitude: 0.5 gives
  // 0.25. Phases are in cycles, so the 0.25 used below is a quarter turn.
  h.Magnitudes[0] = 0.5f;
  std::vector<float> table(kSize);
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(TablesNear(table, Sine(0.25), 1e-6));

  h.Magnitudes[0] = 0.0f;
  h.Magnitudes[2] = 0.5f;
  h.Phases[2] = 0.25f;
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(TablesNear(table, Sine(0.25, 3.0, kPi / 2.0), 1e-6));

  // Harmonic 256 is rendered only when HarmonicCount reaches it.
  h.Magnitudes[2] = 0.0f;
  h.Magnitudes[255] = 0.5f;
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(TablesNear(table, std::vector<float>(kSize, 0.0f), 0.0));
  generator->HarmonicCount = 256;
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(TablesNear(table, Sine(0.25, 256.0), 1e-6));

  // A peak above 1 is scaled back to 1; Normalize always scales to 1.
  h.Magnitudes[255] = 0.0f;
  // The amplitude becomes 1.2 * 1.2 = 1.44 and is brought down to 1.
  h.Magnitudes[0] = 1.2f;
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(TablesNear(table, Sine(1.0), 1e-6));
  generator->Normalize = 1;
  // The amplitude is only 0.01, so reaching 1 takes a gain of 100. The limit of ten that holds for
  // RenderShape does not apply to this renderer.
  h.Magnitudes[0] = 0.1f;
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(TablesNear(table, Sine(1.0), 1e-6));

  // All zeros stay zero, normalized or not.
  std::fill(h.Magnitudes, h.Magnitudes + 256, 0.0f);
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(TablesNear(table, std::vector<float>(kSize, 0.0f), 0.0));
}

TEST_P(YSignalGeneratorRenderTest, NonFiniteAndOutOfRangeSettingsRenderFiniteTables) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  generator->Normalize = 1;
  for (double bad : {nan, inf, -inf, 1e300}) {
    YSignalGeneratorSettings s;
    s.Shape = bad;
    s.Phase = bad;
    s.Halve = bad;
    s.Skew = bad;
    s.FullSkew = bad;
    s.Smoothness = bad;
    // Infinite and huge inputs use a depth of 0.5 so that the step layer really takes part. The
    // step value 1e300 is replaced by 1 below, since values that overflow float have a test of
    // their own.
    s.StepDepth = std::isnan(bad) ? bad : 0.5;
    s.HarmonicAmount[1] = std::isnan(bad) ? bad : 0.5;
    s.HarmonicPhase[1] = bad;
    s.StepValues[0] = std::isfinite(bad) ? 1.0 : bad;
    std::vector<float> table(kSize);
    // The fields are set directly and do not pass through the limits the store applies on loading,
    // so the renderer must cope with counts and types outside its arrays by itself.
    for (int32_t count : {0, 40, -7}) {
      generator->StepItemCount = count;
      generator->StepTypes[0] = count;
      generator->TransformEnable = 1;
      generator->Fundamental = std::isfinite(bad) ? 2.0 : bad;
      generator->RenderShape(s, table.data(), true);
      EXPECT_TRUE(AllFinite(table.data(), kSize)) << bad << " " << count;
    }
  }
  // Counts above the 256 stored harmonics and below zero must both be limited before they drive a
  // loop over the arrays.
  generator->HarmonicCount = 300;
  YHarmonicSettings h;
  h.Magnitudes[3] = static_cast<float>(nan);
  h.Phases[0] = static_cast<float>(nan);
  std::vector<float> table(kSize);
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(AllFinite(table.data(), kSize));
  generator->HarmonicCount = -5;
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(AllFinite(table.data(), kSize));
}

// Finite values too large for the float table (a loaded file may hold any): the render would carry
// infinities and NaN, so the table is silenced instead.
TEST_P(YSignalGeneratorRenderTest, SettingsThatOverflowTheFloatTableRenderSilence) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to plain function pointers, so the table needs no
    // std::function.
    void (*apply)(YSignalGeneratorSettings& s);
  };
  // The largest float is about 3.4e38, so 1e39 does not fit. The two harmonics of 3e38 fit one by
  // one, but their sum does not.
  const Case cases[] = {
      {"step depth 1e129", [](YSignalGeneratorSettings& s) { s.StepDepth = 1e129; }},
      {"step value 1e39", [](YSignalGeneratorSettings& s) { s.StepDepth = 1.0; s.StepValues[0] = 1e39; }},
      {"harmonics 3e38", [](YSignalGeneratorSettings& s) { s.HarmonicAmount[0] = 3e38; s.HarmonicAmount[1] = 3e38; }},
      {"post scale 1e39", [](YSignalGeneratorSettings& s) { s.PostEnable = 1; s.PostScale = 1e39; }},
      {"post wrap of 1e38", [](YSignalGeneratorSettings& s) { s.PostEnable = 1; s.PostWrap = 1; s.PostScale = 1e38; s.PostAdd = 1e38; }},
  };
  const std::vector<float> silence(kSize, 0.0f);
  // Both settings matter because normalizing works from the peak, and an infinite peak scaled by
  // its own inverse gives NaN.
  for (uint8_t normalize : {0, 1}) {
    generator->Normalize = normalize;
    for (const Case& c : cases) {
      YSignalGeneratorSettings s;
      c.apply(s);
      // Filled with 2 so that a render which returned without writing would fail the comparison
      // with silence.
      std::vector<float> table(kSize, 2.0f);
      generator->RenderShape(s, table.data(), true);
      EXPECT_TRUE(TablesNear(table, silence, 0.0)) << c.what << ", normalize " << int{normalize};
    }
  }
  // Magnitudes whose squares overflow float.
  YHarmonicSettings h{};
  // The square is 1e40, beyond the float range, although the magnitude itself is a valid float.
  h.Magnitudes[0] = 1e20f;
  generator->HarmonicCount = 4;
  std::vector<float> table(kSize, 2.0f);
  generator->RenderHarmonics(h, table.data(), true);
  EXPECT_TRUE(TablesNear(table, silence, 0.0));
}

// Runs every test above once for each level in kTierLevels, all against the same expected tables
// and tolerances.
INSTANTIATE_TEST_SUITE_P(Tiers, YSignalGeneratorRenderTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace
