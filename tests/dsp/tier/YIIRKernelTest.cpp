// The IIR kernels of slots 148-157 and 160 against double-precision difference equations, in every processor
// tier this machine runs.
#include <emmintrin.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/filters/YFilterSection.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/tier/YTierKernels.h"

namespace {

constexpr double kRate = 48000.0;
constexpr double kLimit = 100000.0;

double Limit(double y) { return y > kLimit ? kLimit : (y < -kLimit ? -kLimit : y); }

// ---- References ---------------------------------------------------------------------------------

// One section, per sample, in double: y = b0 x + b1 x1 + b2 x2 + c1 y1 + c2 y2, held at the limit.
struct SectionReference {
  double b0, b1, b2, c1, c2;
  double y1 = 0.0, x1 = 0.0, y2 = 0.0, x2 = 0.0;
  bool feedBackHeld = true;  // false: the held value is written but the raw value fed back

  explicit SectionReference(const YFilterSection& s) : b0(s.B0), b1(s.B1), b2(s.B2), c1(s.C1), c2(s.C2) {}
  void Redesign(const YFilterSection& s) {
    b0 = s.B0;
    b1 = s.B1;
    b2 = s.B2;
    c1 = s.C1;
    c2 = s.C2;
  }
  void SetState(const YFilterState& st) {
    y1 = st.Y1;
    x1 = st.X1;
    y2 = st.Y2;
    x2 = st.X2;
  }
  double Step(double x) {
    const double raw = b0 * x + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
    const double y = Limit(raw);
    y2 = y1;
    y1 = feedBackHeld ? y : raw;
    x2 = x1;
    x1 = x;
    return y;
  }
};

// The product of two sections as one fourth-order recursion, the coefficients multiplied out here.
struct PairReference {
  double n[5] = {};
  double d[5] = {};  // d[k] with the section's sign convention: y += d[k] y[n-k]
  double x[5] = {};  // x[1..4]
  double y[5] = {};
  bool feedBackHeld = true;  // false: the held value is written but the raw value fed back

  PairReference(const YFilterSection& a, const YFilterSection& b) { Redesign(a, b); }
  // The recursion with the pair's own combined coefficients.
  explicit PairReference(const YFilterSectionPair& p)
      : n{p.N0, p.N1, p.N2, p.N3, p.N4}, d{0.0, p.D1, p.D2, p.D3, p.D4} {}
  void Redesign(const YFilterSection& a, const YFilterSection& b) {
    const double na[3] = {a.B0, a.B1, a.B2}, nb[3] = {b.B0, b.B1, b.B2};
    const double da[3] = {1.0, -a.C1, -a.C2}, db[3] = {1.0, -b.C1, -b.C2};
    for (int k = 0; k < 5; ++k) {
      n[k] = 0.0;
      double den = 0.0;
      for (int i = 0; i <= k; ++i) {
        if (i < 3 && k - i < 3) {
          n[k] += na[i] * nb[k - i];
          den += da[i] * db[k - i];
        }
      }
      d[k] = -den;
    }
  }
  double Step(double in) {
    // Summed in the kernels' order: the feed-forward terms, then the feedback.
    double out = n[0] * in;
    for (int k = 1; k <= 4; ++k) out += n[k] * x[k];
    for (int k = 1; k <= 4; ++k) out += d[k] * y[k];
    const double held = Limit(out);
    for (int k = 4; k > 1; --k) {
      x[k] = x[k - 1];
      y[k] = y[k - 1];
    }
    x[1] = in;
    y[1] = feedBackHeld ? held : out;
    return held;
  }
};

std::vector<double> Noise(int n, uint32_t seed, double amplitude = 1.0) {
  std::vector<double> v(static_cast<size_t>(n));
  for (double& x : v) {
    seed = seed * 1664525u + 1013904223u;
    // Representable as float, so float and double inputs are the same signal.
    x = static_cast<float>(amplitude * (static_cast<int32_t>(seed) / 2147483648.0));
  }
  return v;
}

std::vector<double> Impulse(int n) {
  std::vector<double> v(static_cast<size_t>(n), 0.0);
  v[0] = 1.0;
  return v;
}

std::vector<float> ToFloat(const std::vector<double>& v) { return std::vector<float>(v.begin(), v.end()); }

// A float result against a double reference: within a few float roundings of the value.
void ExpectFloatNear(const std::vector<float>& actual, const std::vector<double>& expected, double scale = 1.0) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_NEAR(actual[i], expected[i], 2.5e-7 * (std::fabs(expected[i]) + 1e-3 * scale)) << "sample " << i;
  }
}

// A double result against the plain recursion. Every step form (the SSE tier's two-sample step, the
// wide tiers' four- and eight-sample blocks) weighs y[n-1] and y[n-2] with the feedback's impulse
// response h(k); for poles near z = 1 (the 38 Hz high pass below, Q 0.5) h(k) is about k + 1 and the
// terms cancel down to the output, so each step rounds on a scale several times the output. Against a
// long-double recursion from the state below, the plain recursion is off by about 2e-13 of
// (|y| + 1) and both step forms by up to about 1.5e-12 here.
void ExpectDoubleNear(const std::vector<double>& actual, const std::vector<double>& expected, double scale = 1.0,
                      double relative = 1e-11) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_NEAR(actual[i], expected[i], relative * (std::fabs(expected[i]) + scale)) << "sample " << i;
  }
}

YFilterSection Designed(YFilterType type, double gainDb, double frequency, double q) {
  YFilterSection s;
  s.Design(type, gainDb, frequency, kRate, q);
  return s;
}

// Sections of different character: resonant, near-DC, shelving, first order.
std::vector<YFilterSection> TestSections() {
  return {Designed(YFilterType::Peak, 9.0, 1000.0, 4.0), Designed(YFilterType::HighPass, 0.0, 38.0, 0.5),
          Designed(YFilterType::HighShelf, -6.0, 6000.0, 0.7), Designed(YFilterType::FirstOrderLowPass, 0.0, 3000.0, 0.7)};
}

// The chunk boundaries of the kernels: 7 (per sample), 8 (block path), 9 (block and one), 600
// (256 + 256 + 88); run back to back so that the state carries across every kind of boundary.
const int32_t kCounts[] = {7, 8, 9, 600};

struct TierCase {
  int32_t level;
  const char* name;
};

int32_t MachineLevel() {
  static const int32_t level = [] {
    ForceInstructionSetLevelForTesting(-1);
    return GetInstructionSetLevel();
  }();
  return level;
}

class YIIRKernelTest : public testing::TestWithParam<TierCase> {
 protected:
  void SetUp() override {
    if (GetParam().level > MachineLevel()) GTEST_SKIP() << "processor lacks the " << GetParam().name << " tier";
    ForceInstructionSetLevelForTesting(GetParam().level);
  }
  void TearDown() override { ForceInstructionSetLevelForTesting(-1); }
  bool Fused() const { return GetParam().level >= kLevelAvx2; }
};

INSTANTIATE_TEST_SUITE_P(Tiers, YIIRKernelTest,
                         testing::Values(TierCase{2, "SSE"}, TierCase{kLevelAvx2, "AVX2"}, TierCase{kLevelAvx512, "AVX512"}),
                         [](const testing::TestParamInfo<TierCase>& info) { return std::string(info.param.name); });

// The kernels a tier's slots 148-157 hold, in slot order; slot 154 of the AVX-512 tier is the AVX2
// kernel.
#define Y_IIR_TIER_KERNELS(T, MATRIX)                                                                 \
  {reinterpret_cast<YKernelAddress>(&T::ProcessFilterSectionDouble),                                  \
   reinterpret_cast<YKernelAddress>(&T::ProcessFilterSection),                                        \
   reinterpret_cast<YKernelAddress>(&T::ProcessFilterSectionSoftSaturated),                           \
   reinterpret_cast<YKernelAddress>(&T::ProcessOnePole), reinterpret_cast<YKernelAddress>(&T::ProcessFusedPair), \
   reinterpret_cast<YKernelAddress>(&T::CombineFusedPair),                                            \
   reinterpret_cast<YKernelAddress>(&MATRIX::BuildSectionBlockMatrix),                                \
   reinterpret_cast<YKernelAddress>(&T::BuildFusedPairBlockMatrix),                                   \
   reinterpret_cast<YKernelAddress>(&T::ProcessFilterCascade),                                        \
   reinterpret_cast<YKernelAddress>(&T::ProcessFilterCascadeIndirect)}

TEST_P(YIIRKernelTest, SlotsHoldTheTiersKernels) {
  // One call through each of the ten slots resolves it.
  YFilterSection s[2] = {Designed(YFilterType::Peak, 1.0, 100.0, 1.0), Designed(YFilterType::LowPass, 0.0, 900.0, 0.7)};
  YFilterState st[2];
  YFilterSection* sp[2] = {&s[0], &s[1]};
  YFilterState* stp[2] = {&st[0], &st[1]};
  float f[8] = {1.0f};
  double d[8] = {1.0}, e[8] = {}, packed[8] = {};
  YVectorKernelTable::ProcessFilterSectionDouble(&s[0], &st[0], d, e, 4);
  YVectorKernelTable::ProcessFilterSection(&s[0], &st[0], f, f, 8);
  YVectorKernelTable::ProcessFilterSectionSoftSaturated(&s[0], &st[0], f, f, 8, 0.5);
  YVectorKernelTable::ProcessOnePole(f, f, 8, 1.0, 0.0, 0.0);
  YFilterSectionPair* const pair = YFilterSection::GetFusedPair(s[0], s[1], &st[0], &st[1]);  // 153, 154
  YVectorKernelTable::ProcessFusedPair(pair, packed, d, 4);
  YVectorKernelTable::BuildFusedPairBlockMatrix(pair);
  YVectorKernelTable::ProcessFilterCascade(s, st, 2, f, f, 8, 1);
  YVectorKernelTable::ProcessFilterCascadeIndirect(sp, stp, 2, f, f, 8, 1);

  const YKernelAddress sse[10] = Y_IIR_TIER_KERNELS(tier_sse, tier_sse);
  const YKernelAddress avx2[10] = Y_IIR_TIER_KERNELS(tier_avx2, tier_avx2);
  const YKernelAddress avx512[10] = Y_IIR_TIER_KERNELS(tier_avx512, tier_avx2);
  const YKernelAddress* expected = GetParam().level == 2 ? sse : (GetParam().level == kLevelAvx2 ? avx2 : avx512);
  for (int32_t slot = 148; slot <= 157; ++slot) {
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(slot), expected[slot - 148]) << "slot " << slot;
  }
}
#undef Y_IIR_TIER_KERNELS

// ---- Single sections (slots 148, 149) -----------------------------------------------------------

TEST_P(YIIRKernelTest, SectionsFollowTheDifferenceEquation) {
  int index = 0;
  for (YFilterSection& section : TestSections()) {
    for (const bool impulse : {true, false}) {
      SCOPED_TRACE(testing::Message() << "section " << index << (impulse ? " impulse" : " noise"));
      const std::vector<double> input = impulse ? Impulse(624) : Noise(624, 7u + index);
      // Reference from a state left by earlier audio.
      const YFilterState start{0.25, -0.5, 0.125, 0.75};
      SectionReference reference(section);
      reference.SetState(start);
      std::vector<double> expected;
      for (const double x : input) expected.push_back(reference.Step(x));

      YFilterState floatState = start;
      YFilterState doubleState = start;
      std::vector<float> floatOut(input.size());
      std::vector<double> doubleOut(input.size());
      const std::vector<float> floatIn = ToFloat(input);
      size_t at = 0;
      for (const int32_t count : kCounts) {
        YVectorKernelTable::ProcessFilterSection(&section, &floatState, floatIn.data() + at, floatOut.data() + at, count);
        YVectorKernelTable::ProcessFilterSectionDouble(&section, &doubleState, input.data() + at, doubleOut.data() + at,
                                                       count);
        at += static_cast<size_t>(count);
      }
      ExpectFloatNear(floatOut, expected);
      ExpectDoubleNear(doubleOut, expected);
      ExpectDoubleNear({doubleState.Y1, doubleState.Y2, floatState.Y1, floatState.Y2},
                       {reference.y1, reference.y2, reference.y1, reference.y2});
      EXPECT_EQ(doubleState.X1, reference.x1);
      EXPECT_EQ(doubleState.X2, reference.x2);
      EXPECT_EQ(floatState.X1, reference.x1);
      EXPECT_EQ(floatState.X2, reference.x2);
    }
    ++index;
  }
}

TEST_P(YIIRKernelTest, SectionInPlaceAndCountZero) {
  YFilterSection section = Designed(YFilterType::LowShelf, 6.0, 200.0, 0.7);
  const std::vector<double> input = Noise(603, 3);
  SectionReference reference(section);
  std::vector<double> expected;
  for (const double x : input) expected.push_back(reference.Step(x));
  std::vector<float> buffer = ToFloat(input);
  YFilterState state;
  YVectorKernelTable::ProcessFilterSection(&section, &state, buffer.data(), buffer.data(), 603);
  ExpectFloatNear(buffer, expected);

  const YFilterState before = state;
  YVectorKernelTable::ProcessFilterSection(&section, &state, buffer.data(), buffer.data(), 0);
  YVectorKernelTable::ProcessFilterSectionDouble(&section, &state, input.data(), nullptr, -3);
  EXPECT_EQ(state.Y1, before.Y1);
  EXPECT_EQ(state.X1, before.X1);
}

// 600 samples: 300 of a 1 kHz tone at the given amplitude (representable as float), then silence.
std::vector<double> LoudTone(double amplitude) {
  std::vector<double> input(600);
  for (size_t i = 0; i < input.size(); ++i) {
    input[i] = static_cast<float>(i < 300 ? amplitude * std::sin(2.0 * 3.141592653589793 * 1000.0 * i / kRate) : 0.0);
  }
  return input;
}

// Runs the reference over the input, and proves the case is a real test of the limit: the output is
// held often, and feeding back the held value (instead of the raw one) changes what follows, which the
// kernels must reproduce.
template <typename Reference>
void HeldResponse(Reference reference, const std::vector<double>& input, std::vector<double>& expected) {
  Reference unheld = reference;
  unheld.feedBackHeld = false;
  std::vector<double> expectedUnheld;
  expected.clear();
  for (const double x : input) {
    expected.push_back(reference.Step(x));
    expectedUnheld.push_back(unheld.Step(x));
  }
  int held = 0;
  for (const double y : expected) held += std::fabs(y) == kLimit;
  ASSERT_GT(held, 20);
  double apart = 0.0;
  for (size_t i = 300; i < input.size(); ++i) apart = std::max(apart, std::fabs(expected[i] - expectedUnheld[i]));
  ASSERT_GT(apart, 1000.0);
}

TEST_P(YIIRKernelTest, LimitHoldsAndFeedsBack) {
  // +40 dB at 1 kHz driven by a loud 1 kHz tone: far beyond the limit.
  YFilterSection section = Designed(YFilterType::Peak, 40.0, 1000.0, 2.0);
  const std::vector<double> input = LoudTone(5000.0);
  std::vector<double> expected;
  HeldResponse(SectionReference(section), input, expected);
  if (HasFatalFailure()) return;

  YFilterState floatState, doubleState;
  std::vector<float> floatOut(input.size());
  std::vector<double> doubleOut(input.size());
  const std::vector<float> floatIn = ToFloat(input);
  YVectorKernelTable::ProcessFilterSection(&section, &floatState, floatIn.data(), floatOut.data(), 600);
  YVectorKernelTable::ProcessFilterSectionDouble(&section, &doubleState, input.data(), doubleOut.data(), 600);
  ExpectFloatNear(floatOut, expected, kLimit);
  ExpectDoubleNear(doubleOut, expected, kLimit);
  double largest = 0.0;
  for (const float y : floatOut) largest = std::max(largest, std::fabs(static_cast<double>(y)));
  EXPECT_EQ(largest, kLimit);
}

// ---- Soft-saturated section (slot 150) ----------------------------------------------------------

// Per sample in double, the tier's own arithmetic order: fused in the wide tiers.
struct SaturatedReference {
  YFilterSection s;
  bool fused;
  double y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  double MulAdd(double a, double b, double c) const { return fused ? std::fma(a, b, c) : a * b + c; }
  double Step(double x, double amount, double* saturated = nullptr) {
    double y = s.B0 * x;
    y = MulAdd(s.B1, x1, y);
    y = MulAdd(s.B2, x2, y);
    y = MulAdd(s.C1, y1, y);
    y = MulAdd(s.C2, y2, y);
    y = Limit(y);
    const double t = std::fabs(y);
    double curve;
    if (t >= 2.65) {
      curve = MulAdd(t, 0.016643047382363805, 0.9461024711289657);
    } else {
      const double u0 = MulAdd(-0.5168815521901706, t, 0.04239076087833382);
      const double u1 = MulAdd(0.006991251452063807, t * t, MulAdd(-0.07531478194505326, t, 0.3059115174837643));
      curve = MulAdd(t * t, MulAdd(t * t, u1, u0), t * 0.9987566805102688);
    }
    const double z = y < 0.0 ? -curve : curve;
    if (saturated != nullptr) *saturated = z;
    y2 = y1;
    y1 = MulAdd(z - y, amount, y);
    x2 = x1;
    x1 = x;
    return y;
  }
};

TEST_P(YIIRKernelTest, SoftSaturatedWithoutAmountIsTheLinearSection) {
  YFilterSection section = Designed(YFilterType::Peak, 12.0, 500.0, 1.5);
  const std::vector<double> input = Noise(624, 11, 2.0);
  const std::vector<float> in = ToFloat(input);
  SaturatedReference reference{section, Fused()};
  std::vector<float> expected;
  for (const double x : input) expected.push_back(static_cast<float>(reference.Step(x, 0.0)));

  YFilterState saturatedState, linearState;
  std::vector<float> saturated(in.size()), linear(in.size());
  size_t at = 0;
  for (const int32_t count : kCounts) {
    YVectorKernelTable::ProcessFilterSectionSoftSaturated(&section, &saturatedState, in.data() + at, saturated.data() + at,
                                                          count, 0.0);
    YVectorKernelTable::ProcessFilterSection(&section, &linearState, in.data() + at, linear.data() + at, count);
    at += static_cast<size_t>(count);
  }
  for (size_t i = 0; i < in.size(); ++i) {
    ASSERT_EQ(saturated[i], expected[i]) << i;  // bit for bit
    ASSERT_NEAR(saturated[i], linear[i], 2.5e-7 * (std::fabs(linear[i]) + 1e-3)) << i;
  }
  EXPECT_EQ(saturatedState.Y1, reference.y1);
  EXPECT_EQ(saturatedState.Y2, reference.y2);
  EXPECT_NEAR(saturatedState.Y1, linearState.Y1, 1e-11);
  EXPECT_NEAR(saturatedState.Y2, linearState.Y2, 1e-11);
  EXPECT_EQ(saturatedState.X1, linearState.X1);
}

TEST_P(YIIRKernelTest, SoftSaturationBendsOnlyTheHistory) {
  YFilterSection section = Designed(YFilterType::LowPass, 0.0, 2000.0, 0.7);
  const std::vector<double> input = Noise(64, 5, 4.0);
  const std::vector<float> in = ToFloat(input);
  for (const double amount : {1.0, 0.4}) {
    SaturatedReference reference{section, Fused()};
    YFilterState state;
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      double z = 0.0;
      const double y = reference.Step(input[i], amount, &z);
      YVectorKernelTable::ProcessFilterSectionSoftSaturated(&section, &state, in.data() + i, out.data() + i, 1, amount);
      ASSERT_EQ(out[i], static_cast<float>(y)) << i;  // the output is the linear y of the current history
      ASSERT_EQ(state.Y1, reference.y1) << i;
      if (amount == 1.0) {
        ASSERT_NEAR(state.Y1, z, 1e-15) << i;  // the history keeps z itself
      }
      ASSERT_LE(std::fabs(z), 1.0);
    }
  }
}

// ---- One-pole smoother (slot 151) ---------------------------------------------------------------

TEST_P(YIIRKernelTest, OnePoleStepFormsEqualThePlainRecursion) {
  const std::vector<double> input = Noise(611, 13);
  const std::vector<float> in = ToFloat(input);
  for (const int32_t count : {1, 2, 3, 4, 5, 7, 8, 9, 611}) {
    SCOPED_TRACE(count);
    const double gain = 0.05, feedback = 0.95, start = 0.3;
    double y = start;
    std::vector<double> expected;
    for (int32_t i = 0; i < count; ++i) {
      y = gain * input[static_cast<size_t>(i)] + feedback * y;
      expected.push_back(y);
    }
    std::vector<float> out(static_cast<size_t>(count));
    const double last = YVectorKernelTable::ProcessOnePole(out.data(), in.data(), count, gain, feedback, start);
    EXPECT_NEAR(last, y, 1e-14);
    ExpectFloatNear(out, expected);
    // In place.
    std::vector<float> buffer(in.begin(), in.begin() + count);
    YVectorKernelTable::ProcessOnePole(buffer.data(), buffer.data(), count, gain, feedback, start);
    ExpectFloatNear(buffer, expected);
  }
  float untouched = 7.0f;
  EXPECT_EQ(YVectorKernelTable::ProcessOnePole(&untouched, &untouched, 0, 0.5, 0.5, 0.123), 0.123);
  EXPECT_EQ(YVectorKernelTable::ProcessOnePole(&untouched, &untouched, -4, 0.5, 0.5, -2.5), -2.5);
  EXPECT_EQ(untouched, 7.0f);
}

// ---- Fused pair (slot 152) ----------------------------------------------------------------------

TEST_P(YIIRKernelTest, FusedPairFollowsTheFourthOrderRecursion) {
  YFilterSection a = Designed(YFilterType::LowPass, 0.0, 7000.0, 0.54);
  YFilterSection b = Designed(YFilterType::Peak, 6.0, 3000.0, 1.3);
  YFilterSectionPair* pair = YFilterSection::GetFusedPair(a, b, nullptr, nullptr);
  PairReference reference(a, b);
  for (const bool impulse : {true, false}) {
    const std::vector<double> input = impulse ? Impulse(624) : Noise(624, 17);
    PairReference r = reference;
    std::vector<double> expected;
    for (const double x : input) expected.push_back(r.Step(x));
    std::vector<double> buffer = input;
    double packed[8] = {};
    size_t at = 0;
    for (const int32_t count : kCounts) {
      YVectorKernelTable::ProcessFusedPair(pair, packed, buffer.data() + at, count);
      at += static_cast<size_t>(count);
    }
    ExpectDoubleNear(buffer, expected);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(packed[k], r.x[k + 1]);
      EXPECT_NEAR(packed[4 + k], r.y[k + 1], 1e-11);
    }
  }
}

// ---- Cascades (slots 156, 157) ------------------------------------------------------------------

// Five sections with their owner's fuse mark on the first.
std::vector<YFilterSection> FiveSections(bool fusable) {
  std::vector<YFilterSection> s;
  const double qs[5] = {0.51, 0.6, 0.9, 1.5, 0.7};
  for (int i = 0; i < 5; ++i) s.push_back(Designed(YFilterType::LowPass, 0.0, 6000.0 + 1500.0 * i, qs[i]));
  s[0].Fusable = fusable ? 1 : 0;
  return s;
}

std::vector<double> UnfusedReference(const std::vector<YFilterSection>& sections, const std::vector<double>& input) {
  std::vector<SectionReference> r;
  for (const YFilterSection& s : sections) r.emplace_back(s);
  std::vector<double> out;
  for (double x : input) {
    for (SectionReference& s : r) x = s.Step(x);
    out.push_back(x);
  }
  return out;
}

void RunCascade(std::vector<YFilterSection>& sections, std::vector<YFilterState>& states, const std::vector<float>& in,
                std::vector<float>& out, bool indirect, const int32_t* counts, size_t countCount) {
  std::vector<YFilterSection*> sectionPointers;
  std::vector<YFilterState*> statePointers;
  for (size_t i = 0; i < sections.size(); ++i) {
    sectionPointers.push_back(&sections[i]);
    statePointers.push_back(&states[i]);
  }
  size_t at = 0;
  for (size_t c = 0; c < countCount; ++c) {
    const int32_t n = static_cast<int32_t>(sections.size());
    if (indirect) {
      YVectorKernelTable::ProcessFilterCascadeIndirect(sectionPointers.data(), statePointers.data(), n, in.data() + at,
                                                       out.data() + at, counts[c], 1);
    } else {
      YVectorKernelTable::ProcessFilterCascade(sections.data(), states.data(), n, in.data() + at, out.data() + at,
                                               counts[c], 1);
    }
    at += static_cast<size_t>(counts[c]);
  }
}

TEST_P(YIIRKernelTest, FusedPairLimitHoldsAndFeedsBack) {
  // Two broad boosts around 1 kHz driven by a loud 1 kHz tone: the pair's output passes the limit.
  // (Broad, because a fourth-order recursion with tens of dB of resonance amplifies the rounding of
  // any one form beyond a double-precision comparison.)
  std::vector<YFilterSection> sections = {Designed(YFilterType::Peak, 12.0, 1000.0, 0.7),
                                          Designed(YFilterType::Peak, 6.0, 1200.0, 0.7)};
  sections[0].Fusable = 1;
  const std::vector<double> input = LoudTone(30000.0);
  // The reference runs the pair's own coefficients: a fourth-order recursion this resonant turns the
  // last-bit differences of a coefficient multiplied out another way into more than the tolerance.
  YFilterSectionPair* const pair = YFilterSection::GetFusedPair(sections[0], sections[1], nullptr, nullptr);
  std::vector<double> expected;
  HeldResponse(PairReference(*pair), input, expected);
  if (HasFatalFailure()) return;

  // Slot 152 directly, across the chunk boundaries.
  std::vector<double> buffer = input;
  double packed[8] = {};
  YVectorKernelTable::ProcessFusedPair(pair, packed, buffer.data(), 7);
  YVectorKernelTable::ProcessFusedPair(pair, packed, buffer.data() + 7, 593);
  // The wide tiers' block form sums twelve history terms that cancel down to the output, and each
  // held sample passes a difference on; against a long-double recursion it is off by up to about
  // 2e-10 of (|y| + 1) here, the per-sample form by about 1.3e-11. Measured on the limit's scale.
  ExpectDoubleNear(buffer, expected, kLimit, 1e-10);

  // The fused cascade: block path (596 samples) and per-sample rest (4).
  std::vector<YFilterState> states(2);
  std::vector<float> out(input.size());
  const int32_t counts[] = {596, 4};
  RunCascade(sections, states, ToFloat(input), out, false, counts, 2);
  ExpectFloatNear(out, expected, kLimit);
}

TEST_P(YIIRKernelTest, CascadesFollowTheDifferenceEquations) {
  for (const bool fusable : {false, true}) {
    for (const bool indirect : {false, true}) {
      for (const bool impulse : {true, false}) {
        SCOPED_TRACE(testing::Message() << (fusable ? "fused" : "unfused") << (indirect ? " indirect" : " direct")
                                        << (impulse ? " impulse" : " noise"));
        std::vector<YFilterSection> sections = FiveSections(fusable);
        YFilterSection::PrepareCascade(sections.data(), 5);
        std::vector<YFilterState> states(5);
        const std::vector<double> input = impulse ? Impulse(624) : Noise(624, 23);
        // From zero state the fused cascade is the same filter as the plain one, up to rounding.
        const std::vector<double> expected = UnfusedReference(sections, input);
        std::vector<float> out(input.size());
        RunCascade(sections, states, ToFloat(input), out, indirect, kCounts, 4);
        ExpectFloatNear(out, expected);
        // Pairs (0,1) and (2,3) fused, section 4 alone.
        EXPECT_EQ(sections[0].Pair != nullptr, fusable);
        EXPECT_EQ(sections[2].Pair != nullptr, fusable);
        EXPECT_EQ(sections[1].Pair, nullptr);
        EXPECT_EQ(sections[3].Pair, nullptr);
        EXPECT_EQ(sections[4].Pair, nullptr);
        if (fusable) {
          // The first pair's history is the cascade input: x[n-1], x[n-2] in the first state,
          // x[n-3], x[n-4] in the second.
          EXPECT_EQ(states[0].X1, input[623]);
          EXPECT_EQ(states[0].X2, input[622]);
          EXPECT_EQ(states[1].X1, input[621]);
          EXPECT_EQ(states[1].X2, input[620]);
        }
      }
    }
  }
}

TEST_P(YIIRKernelTest, FiveSectionsFuseAsTwoPairsAndOneInBothPaths) {
  // Per-sample path only (7 samples) and block path only (8 samples), each from fresh sections:
  // the fused cascade equals pair (0,1), pair (2,3) and section 4 run as fourth-, fourth- and
  // second-order recursions.
  for (const int32_t count : {7, 8}) {
    SCOPED_TRACE(count);
    std::vector<YFilterSection> sections = FiveSections(true);
    std::vector<YFilterState> states(5);
    const std::vector<double> input = Noise(count, 29);
    PairReference p01(sections[0], sections[1]), p23(sections[2], sections[3]);
    SectionReference s4(sections[4]);
    std::vector<double> expected;
    for (const double x : input) {
      const double pairs = p23.Step(p01.Step(x));
      // The per-sample path runs groups of four and rounds to float between groups.
      expected.push_back(s4.Step(count < 8 ? static_cast<float>(pairs) : pairs));
    }
    std::vector<float> out(input.size());
    RunCascade(sections, states, ToFloat(input), out, false, &count, 1);
    ExpectFloatNear(out, expected);
    EXPECT_NEAR(states[0].Y1, p01.y[1], 1e-12);  // pair outputs sit in the first section's state
    EXPECT_NEAR(states[3].Y2, p23.y[4], 1e-12);
    EXPECT_NEAR(states[4].Y1, s4.y1, 1e-12);
  }
}

TEST_P(YIIRKernelTest, FusedAndUnfusedAgreeFromZeroState) {
  std::vector<YFilterSection> fused = FiveSections(true);
  std::vector<YFilterSection> plain = FiveSections(false);
  std::vector<YFilterState> fusedStates(5), plainStates(5);
  const std::vector<float> in = ToFloat(Noise(624, 31));
  std::vector<float> a(in.size()), b(in.size());
  RunCascade(fused, fusedStates, in, a, false, kCounts, 4);
  RunCascade(plain, plainStates, in, b, false, kCounts, 4);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(a[i], b[i], 5e-7 * (std::fabs(b[i]) + 1e-3)) << i;
}

TEST_P(YIIRKernelTest, RedesignBetweenBlocksKeepsTheState) {
  const std::vector<double> input = Noise(1200, 37);
  const std::vector<float> in = ToFloat(input);
  const int32_t firstCounts[] = {600};
  const int32_t secondCounts[] = {7, 8, 9, 576};
  // Unfused: each section keeps its own history across the new coefficients.
  {
    std::vector<YFilterSection> sections = FiveSections(false);
    std::vector<YFilterState> states(5);
    std::vector<SectionReference> r;
    for (const YFilterSection& s : sections) r.emplace_back(s);
    std::vector<double> expected;
    for (size_t i = 0; i < input.size(); ++i) {
      if (i == 600) {
        sections[1].Design(YFilterType::Peak, -6.0, 2000.0, kRate, 2.0);
        sections[4].Design(YFilterType::HighPass, 0.0, 300.0, kRate, 0.7);
        r[1].Redesign(sections[1]);
        r[4].Redesign(sections[4]);
      }
      double x = input[i];
      for (SectionReference& s : r) x = s.Step(x);
      expected.push_back(x);
    }
    // Undo the redesign for the kernel run, then redo it between the blocks.
    std::vector<YFilterSection> run = FiveSections(false);
    std::vector<float> out(in.size());
    std::vector<float> head(in.begin(), in.begin() + 600), tail(in.begin() + 600, in.end());
    std::vector<float> headOut(600), tailOut(600);
    RunCascade(run, states, head, headOut, false, firstCounts, 1);
    run[1].Design(YFilterType::Peak, -6.0, 2000.0, kRate, 2.0);
    run[4].Design(YFilterType::HighPass, 0.0, 300.0, kRate, 0.7);
    RunCascade(run, states, tail, tailOut, false, secondCounts, 4);
    headOut.insert(headOut.end(), tailOut.begin(), tailOut.end());
    ExpectFloatNear(headOut, expected);
  }
  // Fused: a redesign not prepared yet runs as the recombined pair (computed for the call), the pair
  // record and the history kept.
  {
    std::vector<YFilterSection> sections = FiveSections(true);
    sections.resize(2);
    YFilterSection::PrepareCascade(sections.data(), 2);
    std::vector<YFilterState> states(2);
    PairReference r(sections[0], sections[1]);
    std::vector<double> expected;
    std::vector<float> head(in.begin(), in.begin() + 600), tail(in.begin() + 600, in.end());
    std::vector<float> headOut(600), tailOut(600);
    RunCascade(sections, states, head, headOut, false, firstCounts, 1);
    YFilterSectionPair* const pair = sections[0].Pair;
    sections[1].Design(YFilterType::HighShelf, 5.0, 4000.0, kRate, 0.7);
    RunCascade(sections, states, tail, tailOut, false, secondCounts, 4);
    EXPECT_EQ(sections[0].Pair, pair);
    for (size_t i = 0; i < input.size(); ++i) {
      if (i == 600) r.Redesign(sections[0], sections[1]);
      expected.push_back(r.Step(input[i]));
    }
    headOut.insert(headOut.end(), tailOut.begin(), tailOut.end());
    ExpectFloatNear(headOut, expected);
  }
}

TEST_P(YIIRKernelTest, IndirectCascadeIsTheDirectOne) {
  for (const bool fusable : {false, true}) {
    std::vector<YFilterSection> a = FiveSections(fusable), b = FiveSections(fusable);
    std::vector<YFilterState> sa(5), sb(5);
    const std::vector<float> in = ToFloat(Noise(624, 41));
    std::vector<float> outA(in.size()), outB(in.size());
    RunCascade(a, sa, in, outA, false, kCounts, 4);
    RunCascade(b, sb, in, outB, true, kCounts, 4);
    EXPECT_EQ(outA, outB);
  }
}

TEST_P(YIIRKernelTest, CascadeEdgeCases) {
  const std::vector<float> in = ToFloat(Noise(600, 43));
  // No sections: a copy, or nothing when in place.
  std::vector<float> out(in.size(), 0.0f);
  YVectorKernelTable::ProcessFilterCascade(nullptr, nullptr, 0, in.data(), out.data(), 600, 1);
  EXPECT_EQ(out, in);
  std::vector<float> same = in;
  YVectorKernelTable::ProcessFilterCascade(nullptr, nullptr, 0, same.data(), same.data(), 600, 1);
  EXPECT_EQ(same, in);
  // In place through the block path and the per-sample rest; count 0 touches nothing.
  for (const bool fusable : {false, true}) {
    std::vector<YFilterSection> sections = FiveSections(fusable);
    std::vector<YFilterState> states(5);
    std::vector<float> buffer = in;
    YVectorKernelTable::ProcessFilterCascade(sections.data(), states.data(), 5, buffer.data(), buffer.data(), 599, 1);
    std::vector<double> input(in.begin(), in.begin() + 599);
    std::vector<float> head(buffer.begin(), buffer.begin() + 599);
    ExpectFloatNear(head, UnfusedReference(FiveSections(false), input));
    EXPECT_EQ(buffer[599], in[599]);
    const YFilterState before = states[2];
    YVectorKernelTable::ProcessFilterCascade(sections.data(), states.data(), 5, buffer.data(), buffer.data(), 0, 1);
    EXPECT_EQ(states[2].Y1, before.Y1);
  }
  // The fuse argument off keeps a fusable cascade unfused.
  std::vector<YFilterSection> sections = FiveSections(true);
  std::vector<YFilterState> states(5);
  YVectorKernelTable::ProcessFilterCascade(sections.data(), states.data(), 5, in.data(), out.data(), 600, 0);
  EXPECT_EQ(sections[0].Pair, nullptr);
}

TEST_P(YIIRKernelTest, UnpreparedCascadesRunTheSameFilterAsPreparedOnes) {
  // A copy is stale until prepared: the kernels compute its pairs and matrices for the call. Same
  // output (up to the rounding of another path) and the same state layout as the prepared original.
  const std::vector<float> in = ToFloat(Noise(624, 47));
  for (const int32_t count : {2, 5}) {
    for (const bool fusable : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << (fusable ? " fused" : " plain"));
      std::vector<YFilterSection> prepared = FiveSections(fusable);
      prepared.resize(static_cast<size_t>(count));
      YFilterSection::PrepareCascade(prepared.data(), count);
      std::vector<YFilterSection> stale = prepared;
      std::vector<YFilterState> a(static_cast<size_t>(count)), b(static_cast<size_t>(count));
      std::vector<float> outA(in.size()), outB(in.size());
      RunCascade(prepared, a, in, outA, false, kCounts, 4);
      RunCascade(stale, b, in, outB, false, kCounts, 4);
      EXPECT_EQ(stale[0].Changed, 1);  // still unprepared: nothing was written
      for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(outB[i], outA[i], 2.5e-7 * (std::fabs(outA[i]) + 1e-3)) << i;
      for (int32_t k = 0; k < count; ++k) {
        EXPECT_NEAR(b[k].X1, a[k].X1, 1e-11);
        EXPECT_NEAR(b[k].Y1, a[k].Y1, 1e-11);
      }
    }
  }
}

// An unfused cascade (the equalizers' high and low passes) gives the same bits however the host
// cuts its blocks: the samples after the wavefront's blocks of four take the wavefront's own
// arithmetic, in double from the first section to the last. One, two, three and five sections, from
// one long block to single samples and sizes that change from block to block.
TEST_P(YIIRKernelTest, UnfusedCascadesGiveTheSameBitsWhereverTheBlocksEnd) {
  const std::vector<float> in = ToFloat(Noise(3001, 29, 0.5));
  for (const int32_t sectionCount : {1, 2, 3, 5}) {
    std::vector<YFilterSection> all = FiveSections(false);
    std::vector<YFilterSection> sections(all.begin(), all.begin() + sectionCount);
    const auto run = [&](const std::vector<int32_t>& sizes) {
      std::vector<YFilterState> states(sections.size());
      std::vector<float> out(in.size(), 0.0f);
      const auto total = static_cast<int32_t>(in.size());
      for (int32_t done = 0, k = 0; done < total; ++k) {
        const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
        YVectorKernelTable::ProcessFilterCascade(sections.data(), states.data(), sectionCount, in.data() + done,
                                                 out.data() + done, n, 0);
        done += n;
      }
      return out;
    };
    const std::vector<float> whole = run({3001});
    for (const std::vector<int32_t>& sizes : std::vector<std::vector<int32_t>>{{1}, {7}, {511}, {3, 300, 17, 64, 2}}) {
      const std::vector<float> cut = run(sizes);
      for (size_t i = 0; i < in.size(); ++i) {
        uint32_t a, b;
        std::memcpy(&a, &whole[i], sizeof a);
        std::memcpy(&b, &cut[i], sizeof b);
        ASSERT_EQ(a, b) << sectionCount << " sections, blocks from " << sizes[0] << ", sample " << i;
      }
    }
  }
}

// The wave's roads of an unfused cascade (its masked lead-in and run-out, its unheld spans, a last
// span shorter than the rest, a span taken again held) against blocks of one sample, which run the
// cascade's per-sample form: one to nine sections, blocks of 0, 1, 7, 8, 9 and 512 in turn, quiet,
// loud (outputs beyond the limit), at rest (0 dB), redesigned after every block, and inputs with
// denormals, signed zeros, NaN and infinities; outputs and histories by their bits.
TEST_P(YIIRKernelTest, UnfusedCascadeRoadsAreItsPerSampleForm) {
  enum class Input { Quiet, Loud, Denormal, NonFinite };
  struct Case {
    Input input;
    double gainDb;
    bool moving;
  };
  const Case cases[] = {{Input::Quiet, 6.0, false},   {Input::Quiet, 0.0, false},  {Input::Quiet, 9.0, true},
                        {Input::Loud, 18.0, false},   {Input::Denormal, 6.0, true}, {Input::NonFinite, 6.0, false}};
  const int32_t blocks[] = {0, 1, 7, 8, 9, 512};
  constexpr int32_t kRounds = 2;
  constexpr int32_t kLength = kRounds * (0 + 1 + 7 + 8 + 9 + 512);
  auto design = [](std::vector<YFilterSection>& sections, double gainDb) {
    const YFilterType types[4] = {YFilterType::LowShelf, YFilterType::Peak, YFilterType::Peak, YFilterType::HighShelf};
    for (size_t i = 0; i < sections.size(); ++i) {
      sections[i].Design(types[i % 4], i % 2 == 0 ? gainDb : -gainDb, 70.0 * std::pow(1.8, static_cast<double>(i)), kRate,
                         0.7 + 0.2 * static_cast<double>(i));
    }
  };
  for (const Case& k : cases) {
    std::vector<float> in = ToFloat(Noise(kLength, 41, k.input == Input::Loud ? 60000.0 : 0.5));
    if (k.input == Input::Denormal) {
      for (size_t i = 0; i < in.size(); ++i) in[i] *= i % 2 == 0 ? 1e-38f : 1e-44f;
    } else if (k.input == Input::NonFinite) {
      const float specials[] = {-0.0f, INFINITY, -INFINITY, NAN};
      for (int32_t j = 0; j < 4; ++j) in[static_cast<size_t>(30 + 260 * j)] = specials[j];
    }
    for (int32_t n = 1; n <= 9; ++n) {
      std::vector<YFilterSection> wave(static_cast<size_t>(n)), single(static_cast<size_t>(n));
      design(wave, k.gainDb);
      design(single, k.gainDb);
      std::vector<YFilterState> waveStates(wave.size()), singleStates(single.size());
      std::vector<float> waveOut(in.size(), 3.0f), singleOut(in.size(), 3.0f);
      int32_t done = 0;
      for (int32_t b = 0; b < kRounds * 6; ++b) {
        const int32_t count = blocks[b % 6];
        YVectorKernelTable::ProcessFilterCascade(wave.data(), waveStates.data(), n, in.data() + done,
                                                 waveOut.data() + done, count, 0);
        for (int32_t i = 0; i < count; ++i) {
          YVectorKernelTable::ProcessFilterCascade(single.data(), singleStates.data(), n, in.data() + done + i,
                                                   singleOut.data() + done + i, 1, 0);
        }
        done += count;
        if (k.moving) {
          design(wave, (b % 2 == 0 ? -1.0 : 1.0) * (2.0 + b));
          design(single, (b % 2 == 0 ? -1.0 : 1.0) * (2.0 + b));
        }
      }
      int32_t differing = 0;
      for (size_t i = 0; i < in.size(); ++i) {
        uint32_t a, c;
        std::memcpy(&a, &waveOut[i], sizeof a);
        std::memcpy(&c, &singleOut[i], sizeof c);
        differing += a != c ? 1 : 0;
      }
      EXPECT_EQ(differing, 0) << n << " sections, case " << (&k - cases);
      for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(std::memcmp(&waveStates[i], &singleStates[i], sizeof(YFilterState)), 0)
            << n << " sections, case " << (&k - cases) << ", section " << i;
      }
    }
  }
}
// The SSE tier's single section (slots 148 and 149) against the form it replaced, bit for bit: two
// samples per step as one vector, the history spread into both lanes at every step. Blocks of 0, 1,
// 7, 8, 9 and 512 in turn, quiet, loud (held), at rest, redesigned after every block, and inputs
// with denormals, signed zeros, NaN and infinities. (The wide tiers run block matrices instead.)
TEST_P(YIIRKernelTest, SseSectionIsItsPackedTwoStepForm) {
  if (Fused()) GTEST_SKIP() << "the wide tiers' section runs block matrices";
  struct Packed {
    double y1 = 0.0, x1 = 0.0, y2 = 0.0, x2 = 0.0;
    double Step(const YFilterSection& s, double x) {
      const double y = Limit(s.B0 * x + s.B1 * x1 + s.B2 * x2 + s.C1 * y1 + s.C2 * y2);
      y2 = y1;
      y1 = y;
      x2 = x1;
      x1 = x;
      return y;
    }
    void Run(const YFilterSection& s, const double* in, double* out, int32_t count) {
      const double b0 = s.B0, b1 = s.B1, b2 = s.B2, c1 = s.C1, c2 = s.C2;
      const __m128d kNext = _mm_set_pd(b0, 0.0), kX0 = _mm_set_pd(b1 + c1 * b0, b0);
      const __m128d kX1 = _mm_set_pd(b2 + c1 * b1, b1), kX2 = _mm_set_pd(c1 * b2, b2);
      const __m128d kY1 = _mm_set_pd(c1 * c1 + c2, c1), kY2 = _mm_set_pd(c1 * c2, c2);
      int32_t i = 0;
      for (; count - i >= 2; i += 2) {
        const double x0 = in[i], xa = in[i + 1];
        const __m128d ff = _mm_add_pd(_mm_add_pd(_mm_mul_pd(kNext, _mm_set1_pd(xa)), _mm_mul_pd(kX0, _mm_set1_pd(x0))),
                                      _mm_add_pd(_mm_mul_pd(kX1, _mm_set1_pd(x1)), _mm_mul_pd(kX2, _mm_set1_pd(x2))));
        const __m128d y = _mm_add_pd(ff, _mm_add_pd(_mm_mul_pd(kY1, _mm_set1_pd(y1)), _mm_mul_pd(kY2, _mm_set1_pd(y2))));
        double y0 = _mm_cvtsd_f64(y), ya = _mm_cvtsd_f64(_mm_unpackhi_pd(y, y));
        if (y0 > kLimit || y0 < -kLimit || ya > kLimit || ya < -kLimit) {
          y0 = Step(s, x0);
          ya = Step(s, xa);
        } else {
          y2 = y0;
          y1 = ya;
          x2 = x0;
          x1 = xa;
        }
        out[i] = y0;
        out[i + 1] = ya;
      }
      if (i < count) out[i] = Step(s, in[i]);
    }
  };
  enum class Input { Quiet, Loud, Denormal, NonFinite, SignedZeros };
  struct Case {
    Input input;
    double gainDb;
    bool moving;
  };
  const Case cases[] = {{Input::Quiet, 6.0, false},     {Input::Quiet, 0.0, false},    {Input::Quiet, 9.0, true},
                        {Input::Loud, 18.0, false},     {Input::Denormal, 6.0, true}, {Input::NonFinite, 6.0, false},
                        {Input::SignedZeros, 6.0, false}};
  const int32_t blocks[] = {0, 1, 7, 8, 9, 512};
  constexpr int32_t kLength = 2 * (0 + 1 + 7 + 8 + 9 + 512);
  for (const Case& k : cases) {
    std::vector<double> in = Noise(kLength, 43, k.input == Input::Loud ? 60000.0 : 0.5);
    if (k.input == Input::Denormal) {
      for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(in[i] * (i % 2 == 0 ? 1e-38 : 1e-44));
    } else if (k.input == Input::NonFinite) {
      const double specials[] = {-0.0, INFINITY, -INFINITY, NAN};
      for (int32_t j = 0; j < 4; ++j) in[static_cast<size_t>(30 + 260 * j)] = specials[j];
    } else if (k.input == Input::SignedZeros) {
      for (size_t i = 0; i < in.size(); ++i) in[i] = i % 3 == 0 ? -0.0 : (i % 3 == 1 ? 0.0 : -0.0);
    }
    std::vector<std::vector<double>> streams = {in};
    if (k.input == Input::NonFinite) {
      // A NaN or an infinity stays in the history, so each also comes alone, once at an even and
      // once at an odd sample (the two rows of a step).
      for (const double special : {double{INFINITY}, double{-INFINITY}, double{NAN}}) {
        for (const size_t at : {size_t{600}, size_t{601}}) {
          std::vector<double> v(in.size(), 0.0);
          for (size_t i = 0; i < at; ++i) v[i] = static_cast<float>(in[i] * 1e-3);
          v[at] = special;
          streams.push_back(v);
        }
      }
    }
    for (const std::vector<double>& stream : streams) {
      const std::vector<float> inFloat = ToFloat(stream);
      for (const YFilterType type : {YFilterType::Peak, YFilterType::HighPass, YFilterType::LowShelf}) {
        YFilterSection section = Designed(type, k.gainDb, 900.0, 0.8);
        YFilterState floatState, doubleState;
        Packed reference;
        std::vector<float> floatOut(in.size(), 5.0f);
        std::vector<double> doubleOut(in.size(), 5.0), expected(in.size(), 5.0);
        int32_t done = 0;
        for (int32_t b = 0; b < 12; ++b) {
          const int32_t count = blocks[b % 6];
          YVectorKernelTable::ProcessFilterSection(&section, &floatState, inFloat.data() + done, floatOut.data() + done,
                                                   count);
          YVectorKernelTable::ProcessFilterSectionDouble(&section, &doubleState, stream.data() + done,
                                                         doubleOut.data() + done, count);
          reference.Run(section, stream.data() + done, expected.data() + done, count);
          done += count;
          if (k.moving) section.Design(type, (b % 2 == 0 ? -1.0 : 1.0) * (2.0 + b), 900.0 + 40.0 * b, kRate, 0.8);
        }
        int32_t differing = 0;
        for (size_t i = 0; i < in.size(); ++i) {
          const float narrowed = static_cast<float>(expected[i]);
          differing += std::memcmp(&floatOut[i], &narrowed, sizeof narrowed) != 0 ? 1 : 0;
          differing += std::memcmp(&doubleOut[i], &expected[i], sizeof(double)) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "type " << static_cast<int32_t>(type) << ", case " << (&k - cases);
        const double want[4] = {reference.y1, reference.x1, reference.y2, reference.x2};
        const double gotFloat[4] = {floatState.Y1, floatState.X1, floatState.Y2, floatState.X2};
        const double gotDouble[4] = {doubleState.Y1, doubleState.X1, doubleState.Y2, doubleState.X2};
        EXPECT_EQ(std::memcmp(want, gotFloat, sizeof want), 0) << "type " << static_cast<int32_t>(type);
        EXPECT_EQ(std::memcmp(want, gotDouble, sizeof want), 0) << "type " << static_cast<int32_t>(type);
      }
    }
  }
}

// Slot 160 against slot 149 run on each channel in turn, bit for bit, outputs and histories: blocks
// of 0, 1, 7, 8, 9, 512 and 600 in turn (one and two chunks, the per-sample rest), quiet, loud (held
// in one channel or both), at rest, redesigned after every block, an unprepared section, inputs with
// denormals, signed zeros, NaN and infinities (in one channel, at an even and an odd sample), in
// place and apart.
TEST_P(YIIRKernelTest, StereoSectionIsTheSectionOnEachChannel) {
  const YKernelAddress kernels[3] = {reinterpret_cast<YKernelAddress>(&tier_sse::ProcessFilterSectionStereo),
                                     reinterpret_cast<YKernelAddress>(&tier_avx2::ProcessFilterSectionStereo),
                                     reinterpret_cast<YKernelAddress>(&tier_avx512::ProcessFilterSectionStereo)};
  {
    YFilterSection s = Designed(YFilterType::Peak, 3.0, 500.0, 1.0);
    YFilterState st[2];
    YFilterState* const sp[2] = {&st[0], &st[1]};
    float a[8] = {1.0f}, b[8] = {};
    const float* const in[2] = {a, b};
    float* const out[2] = {a, b};
    YVectorKernelTable::ProcessFilterSectionStereo(&s, sp, in, out, 8);
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(160),
              kernels[GetParam().level == 2 ? 0 : (GetParam().level == kLevelAvx2 ? 1 : 2)]);
  }
  enum class Input { Quiet, LoudLeft, LoudBoth, Denormal, NonFinite, SignedZeros };
  struct Case {
    Input input;
    double gainDb;
    bool moving;
    bool prepared;
    bool inPlace;
  };
  const Case cases[] = {{Input::Quiet, 6.0, false, true, false},     {Input::Quiet, 0.0, false, true, true},
                        {Input::Quiet, 9.0, true, true, true},       {Input::Quiet, 4.0, false, false, false},
                        {Input::LoudLeft, 18.0, false, true, true},  {Input::LoudBoth, 18.0, true, false, false},
                        {Input::Denormal, 6.0, true, true, true},    {Input::NonFinite, 6.0, false, true, false},
                        {Input::NonFinite, 6.0, false, false, true}, {Input::SignedZeros, 6.0, false, true, true}};
  const int32_t blocks[] = {0, 1, 7, 8, 9, 512, 600};
  constexpr int32_t kBlocks = 7;
  constexpr int32_t kLength = 2 * (0 + 1 + 7 + 8 + 9 + 512 + 600);
  for (const Case& k : cases) {
    const int32_t index = static_cast<int32_t>(&k - cases);
    std::vector<float> left = ToFloat(Noise(kLength, 47, k.input == Input::LoudLeft || k.input == Input::LoudBoth ? 60000.0 : 0.5));
    std::vector<float> right = ToFloat(Noise(kLength, 53, k.input == Input::LoudBoth ? 60000.0 : 0.5));
    if (k.input == Input::Denormal) {
      for (size_t i = 0; i < left.size(); ++i) {
        left[i] *= i % 2 == 0 ? 1e-38f : 1e-44f;
        right[i] *= i % 3 == 0 ? 1e-44f : 1e-39f;
      }
    } else if (k.input == Input::NonFinite) {
      // A NaN or an infinity stays in its channel's history; the other channel runs on beside it.
      const float specials[] = {-0.0f, INFINITY, -INFINITY, NAN};
      for (int32_t j = 0; j < 4; ++j) left[static_cast<size_t>(30 + 260 * j)] = specials[j];
      right[1201] = NAN;
      right[1700] = INFINITY;
    } else if (k.input == Input::SignedZeros) {
      for (size_t i = 0; i < left.size(); ++i) {
        left[i] = i % 3 == 0 ? -0.0f : (i % 3 == 1 ? 0.0f : -0.0f);
        right[i] = i % 2 == 0 ? -0.0f : right[i];
      }
    }
    for (const YFilterType type : {YFilterType::HighPass, YFilterType::Peak, YFilterType::LowShelf}) {
      SCOPED_TRACE(testing::Message() << "case " << index << ", type " << static_cast<int32_t>(type));
      YFilterSection stereo = Designed(type, k.gainDb, 900.0, 0.8);
      YFilterSection single = Designed(type, k.gainDb, 900.0, 0.8);
      if (k.prepared) {
        YVectorKernelTable::BuildSectionBlockMatrix(&stereo);
        YVectorKernelTable::BuildSectionBlockMatrix(&single);
      }
      YFilterState stereoStates[2] = {YFilterState{0.25, -0.5, 0.125, 0.75}, YFilterState{}};
      YFilterState singleStates[2] = {stereoStates[0], stereoStates[1]};
      std::vector<float> stereoOut[2] = {std::vector<float>(left.size(), 5.0f), std::vector<float>(left.size(), 5.0f)};
      std::vector<float> singleOut[2] = {stereoOut[0], stereoOut[1]};
      if (k.inPlace) {
        stereoOut[0] = left;
        stereoOut[1] = right;
        singleOut[0] = left;
        singleOut[1] = right;
      }
      int32_t done = 0;
      for (int32_t b = 0; b < 2 * kBlocks; ++b) {
        const int32_t count = blocks[b % kBlocks];
        YFilterState* const states[2] = {&stereoStates[0], &stereoStates[1]};
        const float* const in[2] = {(k.inPlace ? stereoOut[0].data() : left.data()) + done,
                                    (k.inPlace ? stereoOut[1].data() : right.data()) + done};
        float* const out[2] = {stereoOut[0].data() + done, stereoOut[1].data() + done};
        YVectorKernelTable::ProcessFilterSectionStereo(&stereo, states, in, out, count);
        for (int32_t c = 0; c < 2; ++c) {
          const float* from = (k.inPlace ? singleOut[c].data() : (c == 0 ? left : right).data()) + done;
          YVectorKernelTable::ProcessFilterSection(&single, &singleStates[c], from, singleOut[c].data() + done, count);
        }
        done += count;
        if (k.moving) {
          stereo.Design(type, (b % 2 == 0 ? -1.0 : 1.0) * (2.0 + b), 900.0 + 40.0 * b, kRate, 0.8);
          single.Design(type, (b % 2 == 0 ? -1.0 : 1.0) * (2.0 + b), 900.0 + 40.0 * b, kRate, 0.8);
        }
      }
      for (int32_t c = 0; c < 2; ++c) {
        int32_t differing = 0;
        for (size_t i = 0; i < left.size(); ++i) {
          differing += std::memcmp(&stereoOut[c][i], &singleOut[c][i], sizeof(float)) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "channel " << c;
        EXPECT_EQ(std::memcmp(&stereoStates[c], &singleStates[c], sizeof(YFilterState)), 0) << "channel " << c;
      }
    }
  }
}

}  // namespace
