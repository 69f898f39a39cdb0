// The harmonic generator: seeded generation, the sample layer, post-processing and the randomizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/system/YRandom.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/generator/YSignalGenerator.h"

namespace {

using generator_test::MakeGenerator;

// The generator's 64-bit sequence, written out independently.
struct Sequence {
  // Unsigned arithmetic wraps modulo 2^64, which is part of the sequence. Seed 0 gives state 0.
  explicit Sequence(uint64_t seed) : state(seed * (seed * 0xABCDEF12ull + 0xABCDEF12ull)) {}
  double Next() {
    state = state * 214013ull + 2531011ull;
    // The reset is stored as well as returned, so it also decides the draws that follow.
    if (state == ~0ull) state = 0;
    return static_cast<double>(state) / 18446744073709551616.0;
  }
  uint64_t state;
};

class YSignalGeneratorHarmonicsTest : public ::testing::Test {
 protected:
  // The sample layer alone: magnitudes pass through normalization and post-processing only.
  std::vector<float> Process(std::vector<float> magnitudes, void (*configure)(YHarmonicSettings&)) {
    // Makes the sample layer usable; together with SampleRatio = 1.0 below it becomes the only
    // source of magnitudes.
    generator->SampleAvailable = 1;
    // One test may call this several times on the same generator, and the input may hold fewer
    // than 256 values, so the rest has to be cleared. The copy is not bounds-checked: pass at most
    // 256 magnitudes.
    std::fill(generator->SampleMagnitudes, generator->SampleMagnitudes + 256, 0.0f);
    std::copy(magnitudes.begin(), magnitudes.end(), generator->SampleMagnitudes);
    YHarmonicSettings h;
    h.SampleRatio = 1.0;
    // configure is a plain function pointer, so only lambdas without captures can be passed. It
    // runs after SampleRatio is set and may override it.
    configure(h);
    generator->TransformHarmonics(h);
    return std::vector<float>(h.Magnitudes, h.Magnitudes + magnitudes.size());
  }

  // GoogleTest creates a new fixture object for each test, so a Seed or sample set in one test
  // does not reach the next.
  std::unique_ptr<YSignalGenerator> generator = MakeGenerator();
};

TEST_F(YSignalGeneratorHarmonicsTest, GenerationFollowsTheSeededSequenceInItsOrder) {
  generator->Seed = 0x5EED1234u;
  YHarmonicSettings h;
  h.Harmonicity = 0.0;  // every harmonic consonant enough
  h.Fullness = 1.0;     // uniform random levels
  h.Slope = 0.0;        // no tilt
  h.FundamentalMinimum = 0.25;
  generator->TransformHarmonics(h);

  // The expected draw order is one draw for the fundamental's level, then phase before level for
  // each higher harmonic, 1 + 2 * 255 = 511 draws in all. The fundamental's phase stays 0 and uses
  // no draw. An added, dropped or swapped draw shifts the values after it and fails here.
  Sequence sequence(generator->Seed);
  std::vector<double> magnitudes(256);
  std::vector<double> phases(256, 0.0);
  magnitudes[0] = 0.25 + 0.75 * sequence.Next();
  for (int32_t k = 1; k < 256; ++k) {
    phases[k] = sequence.Next();
    magnitudes[k] = sequence.Next();
  }
  // The result is scaled so that its largest magnitude is 1, so the raw draws must be divided by
  // their own peak before comparing.
  const double peak = *std::max_element(magnitudes.begin(), magnitudes.end());
  for (int32_t k = 0; k < 256; ++k) {
    ASSERT_NEAR(h.Magnitudes[k], magnitudes[k] / peak, 1e-6) << k;
    ASSERT_NEAR(h.Phases[k], phases[k], 1e-7) << k;
  }

  // The same seed again gives the same record; another seed another.
  YHarmonicSettings again;
  again.Harmonicity = 0.0;
  again.Fullness = 1.0;
  again.Slope = 0.0;
  again.FundamentalMinimum = 0.25;
  generator->TransformHarmonics(again);
  EXPECT_EQ(std::memcmp(again.Magnitudes, h.Magnitudes, sizeof h.Magnitudes), 0);
  EXPECT_EQ(std::memcmp(again.Phases, h.Phases, sizeof h.Phases), 0);
  generator->Seed = 99;
  generator->TransformHarmonics(again);
  EXPECT_NE(std::memcmp(again.Magnitudes, h.Magnitudes, sizeof h.Magnitudes), 0);
}

TEST_F(YSignalGeneratorHarmonicsTest, HarmonicityWeighsByConsonance) {
  generator->Seed = 7;
  YHarmonicSettings h;
  h.Harmonicity = 0.5;  // the table's weights
  h.Fullness = 1.0;
  h.Slope = 0.0;
  generator->TransformHarmonics(h);
  Sequence sequence(7);
  // Skips the fundamental's draw. The unused Next() in the loop skips each harmonic's phase,
  // keeping the levels in step with the generator.
  sequence.Next();
  std::vector<double> expected(256);
  for (int32_t k = 1; k < 256; ++k) {
    sequence.Next();
    expected[k] = sequence.Next();
  }
  // Harmonic 3 is a fifth above an octave: weight 0.8 less (2 * 0.0196)^2; harmonic 2 an octave: 1.
  const double z = std::log(3.0) * 17.31234049066756;
  const double fifth = 0.8 - std::pow(2.0 * (z - 19.0), 2.0);
  // Taking the ratio of two harmonics cancels the peak normalization, so the peak need not be
  // known.
  EXPECT_NEAR(h.Magnitudes[2] / h.Magnitudes[1], fifth * expected[2] / expected[1], 1e-5);
}

TEST_F(YSignalGeneratorHarmonicsTest, TheSampleAloneGeneratesNothing) {
  generator->SampleAvailable = 1;
  for (int32_t k = 0; k < 256; ++k) {
    generator->SampleMagnitudes[k] = k == 4 ? 0.5f : 0.0f;
    generator->SamplePhases[k] = 0.001f * k;
  }
  YHarmonicSettings h;
  h.SampleRatio = 1.0;
  generator->TransformHarmonics(h);
  for (int32_t k = 0; k < 256; ++k) {
    ASSERT_EQ(h.Magnitudes[k], k == 4 ? 1.0f : 0.0f) << k;  // normalized
    ASSERT_EQ(h.Phases[k], 0.001f * k) << k;
  }
}

TEST_F(YSignalGeneratorHarmonicsTest, PostProcessingStepsMapTheMagnitudes) {
  // The first value is already the peak, so normalization changes nothing and each step is seen
  // alone. The values near 0.45 and 0.5 probe the edges of Clean 0.5: up to 0.45 gives 0, from 0.5
  // on stays as is, and between them 0.45..0.5 is stretched onto 0..0.5, so 0.475 becomes 0.25.
  const std::vector<float> input = {1.0f, 0.44f, 0.45f, 0.475f, 0.5f, 0.6f, 0.0005f, 0.25f};
  struct Case {
    const char* name;
    void (*configure)(YHarmonicSettings&);
    std::vector<float> expected;
  } const cases[] = {
      {"Clean 0.5", [](YHarmonicSettings& h) { h.Clean = 0.5; }, {1.0f, 0.0f, 0.0f, 0.25f, 0.5f, 0.6f, 0.0f, 0.0f}},
      {"Sharpen 0.5", [](YHarmonicSettings& h) { h.Sharpen = 0.5; },
       {1.0f, 0.44f * 0.44f, 0.45f * 0.45f, 0.475f * 0.475f, 0.25f, 0.36f, 0.0005f * 0.0005f, 0.0625f}},
      {"Sharpen -0.5", [](YHarmonicSettings& h) { h.Sharpen = -0.5; },
       {1.0f, std::sqrt(0.44f), std::sqrt(0.45f), std::sqrt(0.475f), std::sqrt(0.5f), std::sqrt(0.6f),
        std::sqrt(0.0005f), 0.5f}},
      // r = 0.001: 0..0.001 onto 0..0.999, the rest onto 0.999..1.
      {"Compress 1", [](YHarmonicSettings& h) { h.Compress = 1.0; },
       {1.0f, 0.999f + 0.439f / 999.0f, 0.999f + 0.449f / 999.0f, 0.999f + 0.474f / 999.0f, 0.999f + 0.499f / 999.0f,
        0.999f + 0.599f / 999.0f, 0.4995f, 0.999f + 0.249f / 999.0f}},
      {"Below thresholds", [](YHarmonicSettings& h) {
         // Amounts this small are not zero, yet the output must still match the input within the
         // 2e-6 tolerance.
         h.Clean = 1e-5;
         h.Compress = 1e-5;
         h.Harmonize = 1e-5;
         h.Noise = 1e-5;
         h.Sharpen = 0.99e-10;
       },
       input},
  };
  for (const Case& c : cases) {
    const std::vector<float> out = Process(input, c.configure);
    for (size_t k = 0; k < input.size(); ++k) EXPECT_NEAR(out[k], c.expected[k], 2e-6) << c.name << " at " << k;
  }
}

TEST_F(YSignalGeneratorHarmonicsTest, HarmonizeSpreadsOctavesUpToHarmonic256) {
  std::vector<float> fundamental(256, 0.0f);
  fundamental[0] = 1.0f;
  const std::vector<float> full = Process(fundamental, [](YHarmonicSettings& h) { h.Harmonize = 1.0; });
  for (int32_t k = 0; k < 256; ++k) {
    const int32_t n = k + 1;
    // A power of two has a single bit set, so n & (n - 1) is 0 for 1, 2, 4 up to 256, the octaves
    // of the fundamental.
    const bool octave = (n & (n - 1)) == 0;
    ASSERT_EQ(full[k], octave ? 1.0f : 0.0f) << "harmonic " << n;
  }
  const std::vector<float> half = Process(fundamental, [](YHarmonicSettings& h) { h.Harmonize = 0.5; });
  // The amount is applied once per octave: one octave up gives 0.5, two give 0.25, and harmonic
  // 256, eight octaves up, gives 1/256.
  EXPECT_EQ(half[1], 0.5f);
  EXPECT_EQ(half[3], 0.25f);
  EXPECT_EQ(half[255], 1.0f / 256.0f);
  // Harmonic 100 spreads to 200 only (the next would pass 256).
  std::vector<float> high(256, 0.0f);
  high[99] = 1.0f;
  const std::vector<float> spread = Process(high, [](YHarmonicSettings& h) { h.Harmonize = 1.0; });
  EXPECT_EQ(spread[199], 1.0f);
  // Only harmonics 100 and 200 are nonzero, which leaves 256 - 2 = 254 zeros.
  EXPECT_EQ(std::count(spread.begin(), spread.end(), 0.0f), 254);
}

TEST_F(YSignalGeneratorHarmonicsTest, NoiseMovesEveryHarmonicButTheFundamentalWithinRange) {
  generator->Seed = 3;
  // Equal levels normalize to 1.0 throughout, which is why the expected values below start from
  // 1.0.
  std::vector<float> input(256, 0.5f);
  const std::vector<float> out = Process(input, [](YHarmonicSettings& h) { h.Noise = 1.0; });
  EXPECT_EQ(out[0], 1.0f);  // normalized, not moved
  Sequence sequence(3);  // nothing was generated: the noise draws come first
  for (int32_t k = 1; k < 256; ++k) {
    // The draw is narrowed to float before the arithmetic, because the comparison below is exact.
    // A draw of 0.25 gives 1 - 0.5 = 0.5, while 0.75 gives 1.5 and is limited to 1.
    const float u = static_cast<float>(sequence.Next());
    ASSERT_EQ(out[k], std::clamp(1.0f + (2.0f * u - 1.0f), 0.0f, 1.0f)) << k;
  }
}

// A state of the shared generator whose n-th draw (1-based) satisfies pass.
template <typename Pass>
uint64_t FindState(int32_t n, Pass pass) {
  // The search has no upper bound, so pass must be a condition that some state can meet, or the
  // test never ends.
  for (uint64_t state = 1;; state += 0x10001) {
    uint64_t g = state;
    for (int32_t i = 0; i < n; ++i) g = YRandom::Next(g);
    // When g >> 16 is a 32-bit value, multiplying by (2^32 + 1) / 2^64 maps 0..0xFFFFFFFF onto
    // 0..1 with the top end reaching 1.0 in double precision.
    if (pass((g >> 16) * (4294967297.0 / 18446744073709551616.0))) return state;
  }
}

TEST_F(YSignalGeneratorHarmonicsTest, FullRandomizationDrawsEveryParameterAndTheSeed) {
  // Draw 6 is Sharpen's first: above 0.5 gives -1.
  const uint64_t state = FindState(6, [](double v) { return v > 0.5; });
  YRandom::Seed(state);
  generator->RandomizeHarmonicSettings(1.0);
  EXPECT_EQ(generator->EditHarmonics.Sharpen, -1.0);
  uint64_t g = state;
  std::vector<double> draws;
  // Replays the first six draws. They belong, in order, to Harmonicity, Slope, Fullness,
  // FundamentalMinimum, the seed and Sharpen's switch, and g is left at the sixth so that the draw
  // lambda can go on from there.
  for (int32_t i = 0; i < 6; ++i) {
    g = YRandom::Next(g);
    draws.push_back((g >> 16) * (4294967297.0 / 18446744073709551616.0));
  }
  const YHarmonicSettings& h = generator->EditHarmonics;
  // The square root favours high values: a draw of 0.25 gives 0, not -0.5. Slope squares its draw
  // and so favours low ones: 0.5 gives -0.5.
  EXPECT_DOUBLE_EQ(h.Harmonicity, 2.0 * std::sqrt(draws[0]) - 1.0);
  EXPECT_DOUBLE_EQ(h.Slope, 2.0 * draws[1] * draws[1] - 1.0);
  EXPECT_DOUBLE_EQ(h.Fullness, draws[2]);
  EXPECT_DOUBLE_EQ(h.FundamentalMinimum, std::sqrt(draws[3]));
  // The seed takes the fifth state's upper bits directly, without scaling to 0..1.
  EXPECT_EQ(generator->Seed, (YRandom::Next(YRandom::Next(YRandom::Next(YRandom::Next(YRandom::Next(state))))) >> 16));
  // Each of the last five: a draw above 0.5 switches it off, else a further draw is its value.
  const auto draw = [&g] {
    g = YRandom::Next(g);
    return (g >> 16) * (4294967297.0 / 18446744073709551616.0);
  };
  // The list follows the draw order. A parameter uses one or two draws depending on its first, so
  // a wrong order or an extra draw also upsets those after it.
  for (double value : {h.Noise, h.Clean, h.Compress, h.Harmonize, h.SampleRatio}) {
    const double first = draw();
    EXPECT_DOUBLE_EQ(value, first > 0.5 ? 0.0 : draw());
  }

  // Otherwise Sharpen takes a signed draw.
  const uint64_t other = FindState(6, [](double v) { return v <= 0.5; });
  YRandom::Seed(other);
  generator->RandomizeHarmonicSettings(1.0);
  g = other;
  for (int32_t i = 0; i < 7; ++i) g = YRandom::Next(g);
  // Dividing by 2^63 instead of 2^64 doubles the range to 0..2, and subtracting 1 makes it -1..1.
  // This is the seventh draw, the sixth being the switch.
  EXPECT_DOUBLE_EQ(generator->EditHarmonics.Sharpen, (g >> 16) * (4294967297.0 / 9223372036854775808.0) - 1.0);
}

TEST_F(YSignalGeneratorHarmonicsTest, PartialRandomizationMovesWithinRangesAndKeepsTheSeed) {
  generator->Seed = 1234;
  YRandom::Seed(42);
  // Has to be a copy: h below refers to the generator's own record, which the call changes in
  // place.
  const YHarmonicSettings before = generator->EditHarmonics;
  generator->RandomizeHarmonicSettings(0.1);
  const YHarmonicSettings& h = generator->EditHarmonics;
  EXPECT_EQ(generator->Seed, 1234u);
  uint64_t g = 42;
  // Listed in draw order. Unlike full randomization, each field takes exactly one draw and none
  // goes to the seed, so Sharpen uses the fifth.
  const double YHarmonicSettings::*fields[] = {&YHarmonicSettings::Harmonicity, &YHarmonicSettings::Slope,
                                               &YHarmonicSettings::Fullness,    &YHarmonicSettings::FundamentalMinimum,
                                               &YHarmonicSettings::Sharpen,     &YHarmonicSettings::Noise,
                                               &YHarmonicSettings::Clean,       &YHarmonicSettings::Compress,
                                               &YHarmonicSettings::Harmonize,   &YHarmonicSettings::SampleRatio};
  for (const auto field : fields) {
    g = YRandom::Next(g);
    // These three fields are signed and limited to -1..1; the others are limited to 0..1.
    const double low = field == &YHarmonicSettings::Harmonicity || field == &YHarmonicSettings::Slope ||
                               field == &YHarmonicSettings::Sharpen
                           ? -1.0
                           : 0.0;
    // The signed draw is scaled by the amount, so a field moves by at most 0.1 before limiting: a
    // draw at three quarters of its range adds 0.05.
    const double moved = before.*field + ((g >> 16) * (4294967297.0 / 9223372036854775808.0) - 1.0) * 0.1;
    EXPECT_DOUBLE_EQ(h.*field, std::clamp(moved, low, 1.0));
  }
}

}  // namespace
