// The band cascades over audio on every processor tier: the linear and saturating forms and their
// threshold, the feedback curve, the memories, and the per-sample re-design of the gain sections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/equalizer/YBandChannelState.h"
#include "model/equalizer/YBandResponse.h"

namespace band_process_test {

constexpr double kRate = 48000.0;

// The phase counts samples, so Sine(128, a, f, 128) continues exactly where Sine(128, a, f)
// stopped and two blocks join without a jump.
std::vector<float> Sine(int32_t n, double amplitude, double frequency, int32_t phase = 0) {
  std::vector<float> x(n);
  for (int32_t i = 0; i < n; ++i) {
    x[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.141592653589793 * frequency * (i + phase) / kRate));
  }
  return x;
}

// Comparing bit patterns is stricter than comparing floats: +0 and -0 differ, and equal NaN
// patterns match. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectSameBits(const std::vector<float>& a, const std::vector<float>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(BitsOf(a[i]), BitsOf(b[i])) << "sample " << i;
}

// Two peaks and a low shelf: a cascade with a gainless section between gain sections.
void DesignCascade(YBandResponse& r) {
  r.Begin(0);
  r.AddSection(YFilterType::Peak, 6.0, 1000.0, kRate, 0.7071, 1.0);
  r.AddSection(YFilterType::LowPass, 0.0, 8000.0, kRate, 0.7071, 0.0);
  r.AddSection(YFilterType::LowShelf, -4.0, 200.0, kRate, 0.7071, 0.5);
}

class YBandResponseTierTest : public YTierTest {};

TEST_P(YBandResponseTierTest, AmountsBelowTheThresholdRunTheLinearKernelAndFromItTheSaturating) {
  struct Case {
    double amount;
    bool saturating;
  };
  // The amounts straddle the threshold: 9.99e-9 still runs linear, while 1e-8 itself already
  // saturates.
  for (const Case& k : {Case{0.0, false}, Case{9.99e-9, false}, Case{1e-8, true}, Case{0.7, true}}) {
    YBandResponse r;
    DesignCascade(r);
    YSectionStateArray states;
    // An amplitude of 3 drives the signal past 2.65, the joint of the feedback curve, so both
    // parts of the curve take part.
    const std::vector<float> in = Sine(256, 3.0, 700.0);
    std::vector<float> out(in.size());
    r.ProcessBlock(states, in.data(), out.data(), 256, k.amount);

    // Linear: the cascade kernel, unfused; saturating: the saturating section kernel section by
    // section, at the amount in single precision.
    YFilterState memories[3] = {};
    std::vector<float> expected = in;
    if (k.saturating) {
      // Each section runs over the whole block in place, and its output is the next one's input,
      // so the order of the sections matters.
      for (int32_t i = 0; i < 3; ++i) {
        // The amount passes through float because bits are compared: 0.7 becomes about 0.69999999
        // there, and the unrounded double could change the last bits.
        YVectorKernelTable::ProcessFilterSectionSoftSaturated(&r.Sections()[i], &memories[i], expected.data(),
                                                              expected.data(), 256,
                                                              static_cast<double>(static_cast<float>(k.amount)));
      }
    } else {
      YVectorKernelTable::ProcessFilterCascade(r.Sections(), memories, 3, expected.data(), expected.data(), 256, 0);
    }
    SCOPED_TRACE(k.amount);
    ExpectSameBits(out, expected);
    // The memories are compared too, since a difference there would show only in the next block.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(BitsOf(states.States[i].Y1), BitsOf(memories[i].Y1));
    states.Release();
  }
}

// A section whose output is 1000 x its input: the fed-back value is the curve of the output alone.
TEST_P(YBandResponseTierTest, TheFedBackValueFollowsTheCurveWhileTheOutputStaysLinear) {
  // Inputs just below and just above 2.65 / 1000 put the output on either side of the curve's joint.
  const float below = std::nextafter(0.00265f, 0.0f);
  const float above = std::nextafter(0.00265f, 1.0f);
  struct Case {
    float x;
    double curve;
    double tolerance;
  };
  // From 2.65 upwards the expected values lie on a line with a slope of about 0.01664: 3 to 10
  // adds 0.1165 and 10 to 250 adds 3.994. The curve is odd, as the negative case shows, and both
  // neighbours of the joint give the same value, so it has no step there.
  const Case cases[] = {{0.001f, 0.76185, 1e-5},   {0.003f, 0.99603, 1e-5},        {0.01f, 1.11253, 1e-5},
                        {-0.01f, -1.11253, 1e-5},  {below, 0.9902065467, 1e-7},    {above, 0.9902065467, 1e-7},
                        {0.25f, 5.1068643, 1e-6}};
  for (const Case& k : cases) {
    YBandResponse r;
    r.Begin(0);
    r.AddSection(YFilterType::Peak, 0.0, 1000.0, kRate, 0.7071, 1.0);
    YFilterSection& s = r.Sections()[0];
    // The designed coefficients are replaced so that y = 1000 x with no dependence on earlier
    // samples, which leaves the curve as the only thing that shapes Y1.
    s.B0 = 1000.0;
    s.B1 = s.B2 = s.C1 = s.C2 = 0.0;
    s.Changed = 1;
    YSectionStateArray states;
    float out = 0.0f;
    r.ProcessBlock(states, &k.x, &out, 1, 1.0);
    SCOPED_TRACE(k.x);
    // The output must be the plain product even at full amount; only the remembered Y1 goes
    // through the curve, and X1 keeps the raw input.
    EXPECT_EQ(out, static_cast<float>(1000.0 * static_cast<double>(k.x)));
    EXPECT_NEAR(states.States[0].Y1, k.curve, k.tolerance);
    EXPECT_EQ(states.States[0].X1, static_cast<double>(k.x));
  }
  EXPECT_LT(1000.0 * static_cast<double>(below), 2.65);
  EXPECT_GE(1000.0 * static_cast<double>(above), 2.65);
}

TEST_P(YBandResponseTierTest, OutputsAreLimitedOnlyAtTheOutputRange) {
  YBandResponse r;
  r.Begin(0);
  r.AddSection(YFilterType::Peak, 0.0, 1000.0, kRate, 0.7071, 1.0);
  YFilterSection& s = r.Sections()[0];
  // A gain of a million takes 0.0999 to 99900, just inside the range, and 1.0 to 1000000, which is
  // cut to 100000. With the other coefficients at zero the two samples do not influence each
  // other.
  s.B0 = 1e6;
  s.B1 = s.B2 = s.C1 = s.C2 = 0.0;
  s.Changed = 1;
  const float in[2] = {0.0999f, 1.0f};
  float out[2] = {};
  YSectionStateArray states;
  r.ProcessBlock(states, in, out, 2, 1.0);
  EXPECT_NEAR(out[0], 99900.0, 1.0);
  EXPECT_EQ(out[1], 100000.0f);
}

TEST_P(YBandResponseTierTest, MemoriesFollowTheSectionCount) {
  YBandResponse r;
  DesignCascade(r);
  YSectionStateArray states;
  const std::vector<float> in = Sine(64, 0.5, 1000.0);
  std::vector<float> out(64);
  r.ProcessBlock(states, in.data(), out.data(), 64, 0.0);
  EXPECT_EQ(states.Count, 3);
  // The capacity may exceed the count, so code that walks the memories has to use Count.
  EXPECT_EQ(states.Capacity, 4);
  EXPECT_EQ(states.PreparedSections, 3);

  // A changed count starts from silence: the same as a fresh cascade of two sections.
  r.SetSectionCount(2);
  r.ProcessBlock(states, in.data(), out.data(), 64, 0.0);
  YSectionStateArray fresh;
  std::vector<float> expected(64);
  r.ProcessBlock(fresh, in.data(), expected.data(), 64, 0.0);
  ExpectSameBits(out, expected);

  // In place equals out of place.
  std::vector<float> inPlace = in;
  YSectionStateArray other;
  // Every run gets its own new state array, because memory left from an earlier one would hide or
  // fake a difference. The amount 0.3 puts this check on the saturating path.
  r.ProcessBlock(other, inPlace.data(), inPlace.data(), 64, 0.3);
  YSectionStateArray again;
  r.ProcessBlock(again, in.data(), out.data(), 64, 0.3);
  ExpectSameBits(inPlace, out);

  // No section: the output is left alone.
  r.SetSectionCount(0);
  // With no section the input is not copied either, so a caller working out of place must not
  // expect it in the output.
  std::vector<float> untouched(64, 7.0f);
  r.ProcessBlock(states, in.data(), untouched.data(), 64, 0.0);
  for (float v : untouched) ASSERT_EQ(v, 7.0f);
  for (YSectionStateArray* a : {&states, &fresh, &other, &again}) a->Release();
}

TEST_P(YBandResponseTierTest, ANonFiniteSampleLeavesTheNextBlockFinite) {
  for (double amount : {0.0, 0.5}) {
    YBandResponse r;
    DesignCascade(r);
    YSectionStateArray states;
    std::vector<float> block = Sine(128, 0.5, 1000.0);
    // Each section feeds its output back, so a NaN that stayed in the memories would spoil all
    // later samples. Only the next block is checked; the damaged one may contain anything.
    block[40] = std::numeric_limits<float>::quiet_NaN();
    r.ProcessBlock(states, block.data(), block.data(), 128, amount);
    std::vector<float> next = Sine(128, 0.5, 1000.0, 128);
    r.ProcessBlock(states, next.data(), next.data(), 128, amount);
    for (float v : next) ASSERT_TRUE(std::isfinite(v)) << amount;

    // The same demand on the modulated path, which gets an infinity early in the block and keeps
    // its memories in a separate array.
    YSectionStateArray modulated;
    YSectionStateArray* list[1] = {&modulated};
    std::vector<float> gains(128, -3.0f);
    std::vector<float> amplitudes(128);
    block = Sine(128, 0.5, 1000.0);
    block[3] = std::numeric_limits<float>::infinity();
    float* buffers[1] = {block.data()};
    float* results[1] = {};
    r.ProcessModulated(list, results, buffers, 128, 1, gains.data(), amplitudes.data(), amount);
    next = Sine(128, 0.5, 1000.0, 128);
    buffers[0] = next.data();
    r.ProcessModulated(list, results, buffers, 128, 1, gains.data(), amplitudes.data(), amount);
    for (float v : next) ASSERT_TRUE(std::isfinite(v)) << amount;
    states.Release();
    modulated.Release();
  }
}

// The reference: every gain section designed with DesignBiquad and stepped, once per sample.
std::vector<float> DesignThenStep(const YBandResponse& source, const std::vector<float>& in,
                                  const std::vector<float>& gainDB) {
  // Works on a copy of the sections, so the response under test keeps its own design. The memories
  // start at zero.
  std::vector<YFilterSection> sections(source.Sections(), source.Sections() + source.SectionCount());
  std::vector<YFilterState> memories(sections.size());
  std::vector<float> out = in;
  for (size_t i = 0; i < sections.size(); ++i) {
    // A gain section with weight 0 takes the last nonzero weight before it. Weights 0.5, 0 give
    // 0.5 to both, while 1, 0, -0.5 with a gainless section in the middle give 1 to the first and
    // -0.5 to the third.
    double w = 0.0;
    for (size_t k = 0; k <= i; ++k) {
      if (CarriesGain(sections[k].Type) && source.Weights()[k] != 0.0) w = source.Weights()[k];
    }
    if (!CarriesGain(sections[i].Type)) {
      YVectorKernelTable::ProcessFilterSection(&sections[i], &memories[i], out.data(), out.data(),
                                               static_cast<int32_t>(out.size()));
      continue;
    }
    YFilterState& m = memories[i];
    for (size_t j = 0; j < out.size(); ++j) {
      // Dividing by 40 instead of 20 yields the square root of the amplitude gain. For example -12
      // dB at weight 0.5 is -6 dB, and 10^(-6/40) is about 0.708.
      sections[i].DesignBiquad(std::pow(10.0, gainDB[j] * w / 40.0));
      const YFilterSection& s = sections[i];
      const double x = out[j];
      // The feedback terms are added, so C1 and C2 already carry their sign.
      const double y = s.B0 * x + s.B1 * m.X1 + s.B2 * m.X2 + s.C1 * m.Y1 + s.C2 * m.Y2;
      // The right side is built from the old memory before the assignment, so the previous Y1 and
      // X1 move into the second places and are not lost.
      m = YFilterState{y, x, m.Y1, m.X1};
      // Rounded to float after every section, because the next one reads its input from this
      // buffer.
      out[j] = static_cast<float>(y);
    }
  }
  return out;
}

TEST_P(YBandResponseTierTest, ModulatedSectionsTakeTheirGroupsShareAtEverySample) {
  // Weights (w, 0): both sections of one group take w x D dB.
  YBandResponse r;
  r.Begin(0);
  r.AddSection(YFilterType::Peak, 0.0, 1000.0, kRate, 0.7071, 0.5);
  r.AddSection(YFilterType::Peak, 0.0, 3000.0, kRate, 1.5, 0.0);
  r.AddSection(YFilterType::HighPass, 0.0, 40.0, kRate, 0.7071, 0.0);
  const int32_t n = 300;
  const std::vector<float> in = Sine(n, 0.5, 1200.0);
  std::vector<float> gains(n);
  // A ramp from 0 towards -12 dB gives every sample its own design. At j = 150 it is -6 dB, so the
  // two peaks get -3 dB each.
  for (int32_t j = 0; j < n; ++j) gains[j] = static_cast<float>(-12.0 * j / n);
  // Computed before the modulated run, because that run redesigns the sections of r.
  const std::vector<float> expected = DesignThenStep(r, in, gains);

  std::vector<float> left = in;
  // Both channels carry the same signal, so any difference between them would mean that one
  // disturbed the other's memories or designs.
  std::vector<float> right = in;
  YSectionStateArray a, b;
  YSectionStateArray* list[2] = {&a, &b};
  float* buffers[2] = {left.data(), right.data()};
  float* results[2] = {};
  std::vector<float> amplitudes(n);
  r.ProcessModulated(list, results, buffers, n, 2, gains.data(), amplitudes.data(), 0.0);
  // The work is done in place, and results receives the buffer pointers.
  EXPECT_EQ(results[0], left.data());
  EXPECT_EQ(results[1], right.data());
  for (int32_t j = 0; j < n; ++j) {
    ASSERT_NEAR(left[j], expected[j], 2e-6) << j;
    ASSERT_EQ(BitsOf(left[j]), BitsOf(right[j])) << j;
  }
  // The sections keep the last sample's design: -6 x (n - 1) / n dB at 1 kHz.
  YFilterSection last;
  // The last gain is -12 x 299 / 300 = -11.96 dB, and half of it is -5.98 dB.
  last.Design(YFilterType::Peak, 0.5 * gains[n - 1], 1000.0, kRate, 0.7071);
  EXPECT_NEAR(r.Sections()[0].B0, last.B0, 1e-6);
  a.Release();
  b.Release();
}

TEST_P(YBandResponseTierTest, GainlessSectionsRunTheLinearKernel) {
  YBandResponse r;
  r.Begin(0);
  r.AddSection(YFilterType::LowPass, 0.0, 2000.0, kRate, 0.7071, 0.0);
  r.AddSection(YFilterType::HighPass, 0.0, 100.0, kRate, 0.7071, 0.0);
  const std::vector<float> in = Sine(200, 0.8, 3000.0);
  std::vector<float> x = in;
  YSectionStateArray a;
  YSectionStateArray* list[1] = {&a};
  float* buffers[1] = {x.data()};
  float* results[1] = {};
  std::vector<float> gains(200, -6.0f), amplitudes(200);
  // With no gain section neither the -6 dB curve nor the amount of 0.9, far above the threshold,
  // may change the sound.
  r.ProcessModulated(list, results, buffers, 200, 1, gains.data(), amplitudes.data(), 0.9);
  std::vector<float> expected = in;
  YFilterState m[2] = {};
  for (int32_t i = 0; i < 2; ++i) {
    YVectorKernelTable::ProcessFilterSection(&r.Sections()[i], &m[i], expected.data(), expected.data(), 200);
  }
  ExpectSameBits(x, expected);
  a.Release();
}

TEST_P(YBandResponseTierTest, PrecomputedDesignsEqualPerSampleDesignsBitForBit) {
  const YFilterType types[] = {YFilterType::Peak, YFilterType::PeakMatched, YFilterType::LowShelf,
                               YFilterType::HighShelf};
  for (YFilterType type : types) {
    for (double amount : {0.0, 0.4}) {
      YBandResponse fast, slow;
      for (YBandResponse* r : {&fast, &slow}) {
        r->Begin(0);
        r->AddSection(type, 0.0, 900.0, kRate, 0.9, 1.0);
        r->AddSection(YFilterType::LowPass, 0.0, 9000.0, kRate, 0.7071, 0.0);
        // A nonzero weight starts a second group with the opposite sign: +9 dB in the curve
        // becomes -4.5 dB here.
        r->AddSection(type, 0.0, 2500.0, kRate, 0.6, -0.5);
      }
      const int32_t n = 301;  // past two design chunks, and odd
      std::vector<float> gains(n);
      for (int32_t j = 0; j < n; ++j) gains[j] = static_cast<float>(9.0 * std::sin(j * 0.05));
      // Two channels with different signals share one gain curve, so designs computed once must
      // serve both while the memories stay apart.
      std::vector<float> x1 = Sine(n, 1.5, 800.0), x2 = Sine(n, 1.0, 300.0);
      std::vector<float> y1 = x1, y2 = x2;
      YSectionStateArray s[4];
      YSectionStateArray* fastStates[2] = {&s[0], &s[1]};
      YSectionStateArray* slowStates[2] = {&s[2], &s[3]};
      float* fastBuffers[2] = {x1.data(), x2.data()};
      float* slowBuffers[2] = {y1.data(), y2.data()};
      // Both runs write their pointers here, the second over the first. The comparison does not
      // need them, since the samples are in the buffers themselves.
      float* results[2] = {};
      std::vector<float> amplitudes(n);
      fast.ProcessModulated(fastStates, results, fastBuffers, n, 2, gains.data(), amplitudes.data(), amount);
      // The plain path that designs at each sample is the yardstick; it gets its own response,
      // states and buffers, so nothing is shared with the fast run.
      slow.ProcessModulatedPerSample(slowStates, results, slowBuffers, n, 2, gains.data(), amplitudes.data(), amount);
      SCOPED_TRACE(static_cast<int>(type));
      ExpectSameBits(x1, y1);
      ExpectSameBits(x2, y2);
      // The design left behind in the last section must agree as well, not just the sound.
      EXPECT_EQ(BitsOf(fast.Sections()[2].B0), BitsOf(slow.Sections()[2].B0));
      for (YSectionStateArray& a : s) a.Release();
    }
  }
}

// Runs every TEST_P above once for each processor tier in kTierLevels; without it the suite would
// have no instances.
INSTANTIATE_TEST_SUITE_P(Tiers, YBandResponseTierTest, ::testing::ValuesIn(kTierLevels), TierName);

}  // namespace band_process_test
