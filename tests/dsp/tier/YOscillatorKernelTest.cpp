// The oscillator kernels of slots 0-14 (reads, ramps, and the midpoint-shift, power-bend, squeeze,
// hard-sync, ring and chirp modes) in every tier the processor has, against a scalar reference that
// follows each path's rounding: the wide tiers fuse, vector bodies and scalar tails group the cubic
// differently, vector bodies divide through the reciprocal estimate and (in the wide tiers) use
// vector sine, cosine, exponential and logarithm. In every tier the last count % 4 samples of a
// pass are the scalar tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <latch>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "dsp/YOscillatorTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWavetable.h"
#include "dsp/tier/YTierKernels.h"

namespace {

using namespace osc_test;

// Slots 5 to 14 share one signature and are looped over as a range. A mode's position in kModes
// below is its slot minus this value.
constexpr int32_t kFirstMode = 5;
constexpr int32_t kLastMode = 14;
// Divides by 2^32 - 1 rather than 2^32, so the largest accumulator maps to exactly 1.0.
constexpr double kAccumulatorToPhase = 1.0 / 4294967295.0;

// Gives the table's entry point for a mode slot, so that a call through it goes the way a client's
// call does. The slot is not checked: anything outside 5 to 14 would index past kModes.
ModeKernel* ModeThroughTable(int32_t slot) {
  static ModeKernel* const kModes[] = {
      &YVectorKernelTable::MidpointShiftMode, &YVectorKernelTable::PowerBendMode,
      &YVectorKernelTable::SqueezeMode,       &YVectorKernelTable::HardSyncMode,
      &YVectorKernelTable::HardSyncFadeMode,  &YVectorKernelTable::HardSyncHannMode,
      &YVectorKernelTable::RingMode,          &YVectorKernelTable::ChirpMode,
      &YVectorKernelTable::ChirpFadeMode,     &YVectorKernelTable::ChirpHannMode};
  return kModes[slot - kFirstMode];
}

// The reference's conversion from cycles to a 32-bit accumulator. Truncation toward zero keeps the
// sign of the fraction, and the final cast wraps a negative one modulo 2^32: -0.25 becomes
// -1073741823.75, then -1073741823, then 3221225473.
uint32_t Accumulator(double phase) {
  // Infinity minus its truncation is NaN, and converting a NaN to an integer is undefined, so both
  // stop here.
  if (!std::isfinite(phase)) return 0;
  const double f = phase - std::trunc(phase);
  // The step through int64_t matters because converting a negative double straight to uint32_t is
  // undefined, while int64_t to uint32_t wraps.
  return static_cast<uint32_t>(static_cast<int64_t>(f * 4294967295.0));
}

// How a sample may differ from the reference.
// Quotients hold to 4 units in the last place where the warped phase shows through (the identity
// table), and to what that moves a sine table's value elsewhere.
enum class Bound { kExact, kQuotient, kQuotientThroughSine, kVectorMath };

// A reference value together with the deviation it permits. The bound belongs to the sample and
// not to the test, because body and tail samples of one pass can have different ones.
struct Expected {
  float value;
  Bound bound;
};

// The warp of a mode at phase p with amount a (the reference's quotients are exact divisions).
float WarpRef(int32_t slot, float p, float a, Path path, bool wide) {
  switch (slot) {
    // The knee c runs from 0.01 to 0.99. Phases up to c are stretched over the first half of the
    // table and the rest over the second half; with a = 0.5 the knee is 0.5 and the phase comes
    // back unchanged.
    case 5: {
      const float c = MulAdd(path.fused, 0.98f, a, 0.01f);
      // The body divides by 1 - c, while the tail line below derives the same width from the
      // amount as 0.99 - 0.98a and adds 0.5 first. The two agree on paper but can round
      // differently, so they must not be merged.
      if (path.body) return p <= c ? (p * 0.5f) / c : ((p - c) * 0.5f) / (1.0f - c) + 0.5f;
      return p <= c ? (p * 0.5f) / c : 0.5f + (0.5f * (p - c)) / (0.99f - 0.98f * a);
    }
    // The exponent is 2^(6a - 3) from a = 0.5 upward, giving 1 to 8. Below 0.5 it is 2^(3 - 6a),
    // applied to 1 - p and mirrored back. At a = 0 and p = 0.5 that is 1 - 0.5^8 = 0.99609375.
    case 6: {
      const bool upper = a >= 0.5f;
      const float h = upper ? p : 1.0f - p;
      float e;
      // Narrow bodies scale the amount to 0..1 first and then multiply by 3; tails and wide bodies
      // use the 6a form. The narrow tiers are compared bit for bit, so the grouping has to match.
      if (path.body && !wide) {
        e = std::exp2(3.0f * (upper ? a * 2.0f - 1.0f : 1.0f - a * 2.0f));
      } else {
        e = std::exp2(upper ? 6.0f * a - 3.0f : 3.0f - 6.0f * a);
      }
      const float power = std::pow(h, e);
      if (upper) return power;
      const float fall = 1.0f - power;
      // For a phase below 0, 1 - p exceeds 1 and so does its power, which would make the fall
      // negative; it is held at 0. A NaN fails the comparison and passes through.
      return fall < 0.0f ? 0.0f : fall;
    }
    // The whole table is played within the first w of the period and phase 0 is held after that.
    // With a = 0.5, w is 0.505, so p = 0.2525 reads the middle of the table.
    case 7: {
      const float w = MulAdd(path.fused, 0.99f, a, 0.01f);
      return p <= w ? p / w : 0.0f;
    }
    case 8:
    case 9:
    // The phase is multiplied by K = 15a + 1 and is not wrapped here; the table read folds it. The
    // fused form computes p * 15a + p in one rounding, the other rounds K first.
    case 10: return path.fused ? std::fma(p, a * 15.0f, p) : (a * 15.0f + 1.0f) * p;
    case 11: return p;
    // The chirp p + 15a * p^2. The fused and plain forms multiply in a different order, which
    // affects the last bits. With a = 0 both return p itself, which RingAndChirp relies on for its
    // bitwise comparison.
    default: return path.fused ? std::fma((a * 15.0f) * p, p, p) : ((p * p) * 15.0f) * a + p;
  }
}

// The window that rises over the first quarter of the period, stays at 1 and falls over the last
// quarter. A NaN phase fails each comparison in both forms and yields 1, so the NaN in the result
// then comes from the table read.
float FadeRef(float p, Path path) {
  if (path.body) {
    // Folding the second half onto the first lets one cosine serve both slopes: p = 0.875 becomes
    // 0.375, where the cosine is near 0 and the window near one half.
    const float x = p < 0.5f ? p : p - 0.5f;
    const float fade = 0.5f - 0.5f * std::cos(x * 12.566371f);
    // The cosine is computed regardless and then selected, as a vector body has to do. The strict
    // comparison keeps 0.25 and 0.75 themselves on the flat part, matching the tail's < and >
    // below.
    return std::fabs(p - 0.5f) > 0.25f ? fade : 1.0f;
  }
  // The tail works in double and narrows once at the end, so its bits can differ from the float
  // form above.
  const double d = p;
  if (d < 0.25) return static_cast<float>(0.5 - 0.5 * std::cos(d * 12.566370614359172));
  if (d > 0.75) return static_cast<float>(0.5 - 0.5 * std::cos(d * 12.566370614359172 - 6.283185307179586));
  return 1.0f;
}

float HannRef(float p, Path path) {
  if (path.body) return 0.5f - 0.5f * std::cos(p * 6.2831855f);
  return static_cast<float>(0.5 - 0.5 * std::cos(static_cast<double>(p) * 6.283185307179586));
}

// Composes the reference for one sample: warp the phase, read the table there, then apply the
// mode's window or sine. The bound starts exact and is loosened where the sample's path uses an
// estimated quotient or a vector function.
Expected ModeRef(const std::vector<float>& table, int32_t slot, float p, float a, bool cubic, Path path, bool wide) {
  const float w = WarpRef(slot, p, a, path, wide);
  float s = ReadRef(table, w, cubic, path);
  // Only bodies of the wide tiers use the vector functions. Tails and narrow bodies are held to
  // the bits of the standard library's results.
  const bool vectorMath = path.body && wide;
  Bound bound = Bound::kExact;
  // The table is recognised by address, not by content. A copy of kIdentity passed in here would
  // silently get the looser sine bound.
  if (path.body && (slot == 5 || slot == 7)) bound = &table == &kIdentity ? Bound::kQuotient : Bound::kQuotientThroughSine;
  if (vectorMath && slot == 6) bound = Bound::kVectorMath;
  if (slot == 9 || slot == 13) {
    // The window takes the unwarped phase, so there is one window per period however many times
    // the warped phase runs through the table.
    s *= FadeRef(p, path);
    if (vectorMath) bound = Bound::kVectorMath;
  } else if (slot == 10 || slot == 14) {
    s *= HannRef(p, path);
    if (vectorMath) bound = Bound::kVectorMath;
  } else if (slot == 11) {
    // The table is read at the plain phase and multiplied by a sine running at 15a + 1 times its
    // rate, from 1 at amount 0 to 16 at amount 1.
    const float t = p * 6.2831855f;
    const float a15 = a * 15.0f;
    s *= std::sin(path.fused ? std::fma(t, a15, t) : t * (a15 + 1.0f));
    if (vectorMath) bound = Bound::kVectorMath;
  }
  return {s, bound};
}

// Within the bound: quotients to 4 units in the last place (the warped phase shows through the
// identity table), vector functions to 2e-6 absolute; NaN matches NaN.
::testing::AssertionResult Within(float got, Expected want) {
  // NaNs are matched by kind because their payload bits may differ between paths. If just one side
  // is NaN, the bit comparison and each tolerance below fail, so the sample is rejected.
  if (std::isnan(got) && std::isnan(want.value)) return ::testing::AssertionSuccess();
  // Comparing bits also tells -0 from +0, which matters for kExact. The other bounds accept that
  // pair through their zero difference.
  bool ok = BitsOf(got) == BitsOf(want.value);
  if (!ok && want.bound == Bound::kVectorMath) ok = std::fabs(got - want.value) <= 2e-6f;
  if (!ok && want.bound == Bound::kQuotientThroughSine) ok = std::fabs(got - want.value) <= 3e-6f;
  if (!ok && want.bound == Bound::kQuotient) {
    // The unit is the spacing just above the larger magnitude. Around 0.5 it is 2^-24, so four
    // units allow about 2.4e-7.
    const float scale = std::max(std::fabs(got), std::fabs(want.value));
    ok = std::fabs(got - want.value) <= 4.0f * (std::nextafter(scale, INFINITY) - scale);
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << ", reference " << want.value << " (bound "
                                       << static_cast<int>(want.bound) << ")";
}

// Turns a sample's position in a pass into the rounding path the reference must follow, and offers
// the constant-input passes that the mode tests are built on.
class YOscillatorKernelTest : public YTierTest {
 protected:
  bool Wide() const { return GetParam().level >= kLevelAvx2; }
  // With count 37 the remainder by 4 is 1, so samples 0 to 35 follow the body's rounding and
  // sample 36 the tail's. The count must be that of the actual call, or samples near the end are
  // judged by the wrong path.
  Path PathOf(int32_t i, int32_t count) const { return {Fused(), !IsTail(i, count)}; }

  // One mode over `count` copies of phase p with amount a (shift 30).
  std::vector<float> Repeat(int32_t slot, const std::vector<float>& table, float p, float a, bool cubic,
                            int32_t count = 37) {
    // The holder merely points at the table's storage, so the vector has to outlive the call.
    const YWavetableHolder holder{table.data(), nullptr};
    const std::vector<float> phases(count, p);
    std::vector<float> out(count);
    // A shift of 30 maps each sample index here to amount 0, which is why the address of a single
    // float can stand in for an amount array.
    ModeThroughTable(slot)(&holder, out.data(), phases.data(), &a, 30, count, cubic ? 1 : 0);
    return out;
  }
  // Every sample of Repeat against the reference of its path.
  void ExpectRepeat(int32_t slot, const std::vector<float>& table, float p, float a, bool cubic) {
    const std::vector<float> out = Repeat(slot, table, p, a, cubic);
    const int32_t n = static_cast<int32_t>(out.size());
    for (int32_t i = 0; i < n; ++i) {
      // The inputs are the same for the whole pass, but the reference is recomputed per sample
      // because the path changes at the tail.
      EXPECT_TRUE(Within(out[i], ModeRef(table, slot, p, a, cubic, PathOf(i, n), Wide())))
          << "slot " << slot << " p " << p << " a " << a << " cubic " << cubic << " sample " << i;
    }
  }
};

// ---- ramps ---------------------------------------------------------------------------------------

TEST_P(YOscillatorKernelTest, RampsFollowTheAccumulator) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  float out[4];
  // A step of 0.25 is 1073741823, so four of them reach 4294967292. This ramp converts that to
  // float first, which rounds it to 2^32 and gives exactly 1.0; the two table ramps below stay in
  // double and end just under 1.
  EXPECT_EQ(YVectorKernelTable::FillPhaseRamp(out, 0.0, 0.25, 4), 1.0);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(YVectorKernelTable::WavetableRampLinear(&holder, out, 0.0, 0.25, 4), 4294967292.0 * kAccumulatorToPhase);
  EXPECT_EQ(YVectorKernelTable::WavetableRampCubic(&holder, out, 0.0, 0.25, 4), 4294967292.0 * kAccumulatorToPhase);

  // A negative step is added as its wrapped value, 3221225473, so the ramp runs down from the top:
  // 0, 0.75, 0.5, 0.25.
  YVectorKernelTable::FillPhaseRamp(out, 0.0, -0.25, 4);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.0f, 0.75f, 0.5f, 0.25f}));

  // Count 0 returns the start's accumulator: only the fraction counts, a negative one from the top.
  const struct {
    double start;
    // Truncation toward zero makes equal points differ slightly. 0.25 gives 1073741823, but -1.75
    // has the fraction -0.75, which truncates to -3221225471 and wraps to 1073741825.
    uint32_t accumulator;
  } kStarts[] = {{0.25, 1073741823u}, {2.25, 1073741823u}, {-1.75, 1073741825u}, {-0.25, 3221225473u}};
  for (const auto& c : kStarts) {
    EXPECT_EQ(YVectorKernelTable::WavetableRampLinear(&holder, out, c.start, 0.1, 0), c.accumulator * kAccumulatorToPhase)
        << c.start;
    EXPECT_EQ(YVectorKernelTable::WavetableRampCubic(&holder, out, c.start, 0.1, -3), c.accumulator * kAccumulatorToPhase)
        << c.start;
  }
  float a[3], b[3];
  YVectorKernelTable::FillPhaseRamp(a, 2.25, 1.5, 3);
  YVectorKernelTable::FillPhaseRamp(b, 0.25, 0.5, 3);
  // Whole cycles drop out of the increment as well as the start, so 2.25 with step 1.5 must match
  // 0.25 with step 0.5 sample for sample.
  EXPECT_EQ(std::vector<float>(a, a + 3), std::vector<float>(b, b + 3));
  EXPECT_EQ(a[1], static_cast<float>((1073741823.0 + 2147483647.0) * kAccumulatorToPhase));

  // 1/8192 per sample is 524287 steps, one short of a point: sample 1 stops 2^-19 before T[1].
  YVectorKernelTable::WavetableRampLinear(&holder, out, 0.0, 1.0 / 8192.0, 2);
  EXPECT_EQ(out[1], MulAdd(Fused(), kSine[1] - kSine[0], 1.0f - 0x1p-19f, kSine[0]));

  // A count of 0 or less writes nothing; slot 2 gives float(A) * 2^-32, slots 3 and 4 A / (2^32 - 1).
  for (int32_t count : {0, -1, -1000}) {
    GuardedArray guarded(std::vector<float>(4, 7.0f), 0);
    // The start -0.25 is accumulator 3221225473. As a float it rounds to 3221225472, hence exactly
    // 0.75 here, while the table ramps keep the extra 1 in double.
    EXPECT_EQ(YVectorKernelTable::FillPhaseRamp(guarded.data(), -0.25, 0.25, count), 0.75);
    EXPECT_EQ(YVectorKernelTable::WavetableRampLinear(&holder, guarded.data(), -0.25, 0.25, count),
              3221225473.0 * kAccumulatorToPhase);
    EXPECT_EQ(YVectorKernelTable::WavetableRampCubic(&holder, guarded.data(), -0.25, 0.25, count),
              3221225473.0 * kAccumulatorToPhase);
    EXPECT_EQ(guarded.Values(), std::vector<float>(4, 7.0f));
    EXPECT_TRUE(guarded.GuardsIntact());
  }
}

TEST_P(YOscillatorKernelTest, NonFiniteRampArgumentsCountAsZero) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  float want[9], got[9];
  // Ramps from 0 give the samples and end phase that a non-finite start has to reproduce.
  const double end = YVectorKernelTable::FillPhaseRamp(want, 0.0, 0.125, 9);
  for (double start : {kNaN, kInf, -kInf}) {
    EXPECT_EQ(YVectorKernelTable::FillPhaseRamp(got, start, 0.125, 9), end);
    EXPECT_EQ(std::vector<float>(got, got + 9), std::vector<float>(want, want + 9));
  }
  YVectorKernelTable::WavetableRampLinear(&holder, want, 0.5, 0.0, 9);
  for (double increment : {kNaN, kInf, -kInf}) {
    // With the increment counted as zero the accumulator stays at the start's 2147483647, so the
    // end phase equals the start's rather than exactly 0.5.
    EXPECT_EQ(YVectorKernelTable::WavetableRampLinear(&holder, got, 0.5, increment, 9), 2147483647.0 * kAccumulatorToPhase);
    EXPECT_EQ(std::vector<float>(got, got + 9), std::vector<float>(want, want + 9));
  }
}

// ---- reads -------------------------------------------------------------------------------------

TEST_P(YOscillatorKernelTest, ReadsAtTheEdgesOfTheTable) {
  const YWavetableHolder holder{kDyadic.data(), nullptr};
  const std::vector<float>& t = kDyadic;
  const struct {
    float phase;
    // For negative phases the index truncates toward zero and the fraction stays negative. -0.25
    // of a point continues the segment from 0 to 1 backwards, and -1.5 points lands on index 8191
    // with fraction -0.5 along the segment from 8191 to 0.
    float linear;
    float cubic;
  } kCases[] = {
      {0.0f, t[0], t[0]},
      {1.0f, t[0], t[0]},
      {0.5f, t[4096], t[4096]},
      {100.0f / 8192.0f, t[100], t[100]},  // the cubic is a at t = 0
      {8191.5f / 8192.0f, (t[8191] + t[0]) / 2, 0.4921875f},  // cubic through 8190, 8191, 0, 1
      {-0.25f / 8192.0f, t[0] - 0.25f * (t[1] - t[0]), ReadRef(t, -0.25f / 8192.0f, true, {Fused(), false})},
      {-1.5f / 8192.0f, t[8191] - 0.5f * (t[0] - t[8191]), ReadRef(t, -1.5f / 8192.0f, true, {Fused(), false})},
  };
  for (const auto& c : kCases) {
    // 37 samples: bodies, stages and tail all read it.
    const std::vector<float> phases(37, c.phase);
    std::vector<float> linear(37), cubic(37);
    YVectorKernelTable::WavetableReadLinear(&holder, linear.data(), phases.data(), 37);
    YVectorKernelTable::WavetableReadCubic(&holder, cubic.data(), phases.data(), 37);
    EXPECT_EQ(linear, std::vector<float>(37, c.linear)) << c.phase;
    EXPECT_EQ(cubic, std::vector<float>(37, c.cubic)) << c.phase;
  }
  // The cubic reaches b as t approaches 1.
  const float nearNext = std::nextafter(101.0f / 8192.0f, 0.0f);
  float r;
  // One sample is a remainder of 1, so this goes through the scalar tail. The phase is the last
  // float before point 101, which puts the fraction just under 1; hence a tolerance instead of
  // equality.
  YVectorKernelTable::WavetableReadCubic(&holder, &r, &nearNext, 1);
  EXPECT_NEAR(r, t[101], 1e-5f);
}

TEST_P(YOscillatorKernelTest, ReadsWorkInPlace) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  const std::vector<float> phases = Values(53, 11, -1.0f, 2.0f);
  // Plain reads need a phase only before its output is stored, so output may replace input. Some
  // modes do not allow this; see ModesRereadingThePhasesRefuseThemAsOutput.
  for (auto read : {&YVectorKernelTable::WavetableReadLinear, &YVectorKernelTable::WavetableReadCubic}) {
    std::vector<float> apart(53);
    std::vector<float> inPlace = phases;
    read(&holder, apart.data(), phases.data(), 53);
    read(&holder, inPlace.data(), inPlace.data(), 53);
    EXPECT_EQ(inPlace, apart);
  }
}

// Every index is masked: non-finite and huge phases read inside the table (AddressSanitizer and
// UndefinedBehaviorSanitizer watch), a NaN phase reads a NaN, and bodies and tails agree.
TEST_P(YOscillatorKernelTest, NonFiniteAndHugePhasesStayInsideTheTable) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  const float kInf = std::numeric_limits<float>::infinity();
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  // The finite values overflow a 32-bit point index: 1048576 cycles times 8192 points is 2^33.
  for (float phase : {kNaN, kInf, -kInf, 1048576.0f, -1048576.0f, 3.0e9f, -3.0e9f}) {
    const std::vector<float> phases(23, phase);
    std::vector<float> block(23), single(23);
    YVectorKernelTable::WavetableReadLinear(&holder, block.data(), phases.data(), 23);
    // Passes of one sample run the tail alone, giving the scalar answer that the block's bodies
    // are compared with.
    for (int32_t i = 0; i < 23; ++i) YVectorKernelTable::WavetableReadLinear(&holder, &single[i], &phases[i], 1);
    for (int32_t i = 0; i < 23; ++i) {
      EXPECT_TRUE(Within(block[i], {single[i], Bound::kExact})) << phase << " sample " << i;
    }
    YVectorKernelTable::WavetableReadCubic(&holder, block.data(), phases.data(), 23);
    if (std::isnan(phase)) {
      for (float v : block) EXPECT_TRUE(std::isnan(v));
      // single still holds the linear results from above, so a NaN phase is checked for both kinds
      // of read.
      for (float v : single) EXPECT_TRUE(std::isnan(v));
    }
    const std::vector<float> amounts = {0.0f, 0.5f, 1.0f};
    for (int32_t slot = kFirstMode; slot <= kLastMode; ++slot) {
      for (uint8_t cubic : {0, 1}) {
        // The results are not compared; what counts is that each mode completes without reading
        // outside the table.
        ModeThroughTable(slot)(&holder, block.data(), phases.data(), amounts.data(), 30, 23, cubic);
      }
    }
  }
  // A phase just inside 2^18 cycles is still read exactly.
  const std::vector<float> far(9, 262143.5f);
  // 262143.5 cycles times 8192 is 2147479552, still below 2^31, and the half is exactly
  // representable in a float of that size. The read must therefore land on point 4096.
  std::vector<float> out(9);
  YVectorKernelTable::WavetableReadLinear(&holder, out.data(), far.data(), 9);
  EXPECT_EQ(out, std::vector<float>(9, kSine[4096]));
}

// ---- modes -------------------------------------------------------------------------------------

TEST_P(YOscillatorKernelTest, MidpointShift) {
  for (bool cubic : {false, true}) {
    for (float p : {0.0f, 0.1f, 0.3f, 0.5f, 0.77f, 0.95f}) {
      // Amount 0.5: the plain read, within the estimate's bound in the bodies.
      const std::vector<float> out = Repeat(5, kIdentity, p, 0.5f, cubic);
      for (int32_t i = 0; i < 37; ++i) {
        EXPECT_TRUE(Within(out[i], {ReadRef(kIdentity, p, cubic, PathOf(i, 37)), Bound::kQuotient})) << p << " " << i;
      }
    }
    // Amount 0: phase 0.01 reads point 4096; p = c gives 0.5.
    for (float v : Repeat(5, kIdentity, 0.01f, 0.0f, cubic)) EXPECT_TRUE(Within(v, {0.5f, Bound::kQuotient}));
    // Computed with the tier's own rounding so that the phase falls exactly on the kernel's knee,
    // about 0.304, where both halves of the warp meet at 0.5.
    const float c = MulAdd(Fused(), 0.98f, 0.3f, 0.01f);
    for (float v : Repeat(5, kIdentity, c, 0.3f, cubic)) EXPECT_TRUE(Within(v, {0.5f, Bound::kQuotient}));
    // The knees are 0.01, 0.206, 0.892 and 0.99, so phase 0.7 takes the upper part for the first
    // two amounts and the lower part for the last two.
    for (float a : {0.0f, 0.2f, 0.9f, 1.0f}) ExpectRepeat(5, kIdentity, 0.7f, a, cubic);
  }
}

TEST_P(YOscillatorKernelTest, PowerBend) {
  // This mode has no quotient, so the narrow tiers must match bit for bit even in their bodies;
  // only the wide tiers get a tolerance.
  const Bound bound = Wide() ? Bound::kVectorMath : Bound::kExact;
  for (bool cubic : {false, true}) {
    // Amount 1 gives exponent 2^3 = 8, and 0.5^8 is 0.00390625. Amount 0 mirrors it.
    for (float v : Repeat(6, kIdentity, 0.5f, 1.0f, cubic)) EXPECT_TRUE(Within(v, {0.00390625f, bound}));
    for (float v : Repeat(6, kIdentity, 0.5f, 0.0f, cubic)) EXPECT_TRUE(Within(v, {0.99609375f, bound}));
    // Amount exactly 0.5 takes the first branch with exponent 1.
    for (float p : {0.0f, 0.2f, 0.61f, 0.9f}) {
      const std::vector<float> out = Repeat(6, kIdentity, p, 0.5f, cubic);
      for (int32_t i = 0; i < 37; ++i) EXPECT_TRUE(Within(out[i], {ReadRef(kIdentity, p, cubic, PathOf(i, 37)), bound}));
    }
    for (float a : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f}) {
      // Phase 0 with amounts from 0.5 up, and phase 1 with amounts below it, raise 0 to a power,
      // the edge case for a power built from a logarithm and an exponential.
      for (float p : {0.0f, 0.25f, 1.0f}) ExpectRepeat(6, kSine, p, a, cubic);
    }
  }
}

TEST_P(YOscillatorKernelTest, Squeeze) {
  for (bool cubic : {false, true}) {
    // Amount 1 makes W exactly 1: the plain read.
    for (float p : {0.0f, 0.2f, 0.45f, 0.8f}) {
      const std::vector<float> out = Repeat(7, kIdentity, p, 1.0f, cubic);
      for (int32_t i = 0; i < 37; ++i) {
        EXPECT_TRUE(Within(out[i], {ReadRef(kIdentity, p, cubic, PathOf(i, 37)), Bound::kQuotient})) << p;
      }
    }
    // Just above W the rest of the period holds R(0) exactly, in bodies and tails.
    for (float a : {0.0f, 0.5f, 0.73f}) {
      // Must use the tier's fused or unfused rounding. Otherwise nextafter(w) might still lie
      // inside the kernel's window and would not read point 0.
      const float w = MulAdd(Fused(), 0.99f, a, 0.01f);
      // Exact equality holds in the bodies too, because above W the phase is replaced by 0 and no
      // estimated quotient reaches the read.
      EXPECT_EQ(Repeat(7, kSine, std::nextafter(w, 2.0f), a, cubic), std::vector<float>(37, kSine[0])) << a;
      EXPECT_EQ(Repeat(7, kSine, 0.999f, a, cubic), std::vector<float>(37, kSine[0])) << a;
      ExpectRepeat(7, kIdentity, w * 0.4f, a, cubic);
    }
  }
}

TEST_P(YOscillatorKernelTest, HardSyncPlaysTheTableKTimes) {
  for (bool cubic : {false, true}) {
    for (float a : {0.0f, 0.5f, 1.0f}) {  // K = 1, 8.5 and 16
      for (float p : {0.0f, 0.1f, 0.5f, 0.9f}) ExpectRepeat(8, kSine, p, a, cubic);
    }
    // K = 8.5 ends the period in the middle of the ninth cycle; K = 16 plays whole cycles.
    EXPECT_EQ(Repeat(8, kIdentity, 1.0f, 0.5f, cubic, 5), std::vector<float>(5, 0.5f));
    // 16 times 0.5 is 8 whole cycles, which wraps to point 0. Five samples cover four of a body
    // and one of the tail.
    EXPECT_EQ(Repeat(8, kIdentity, 0.5f, 1.0f, cubic, 5), std::vector<float>(5, 0.0f));
  }
}

TEST_P(YOscillatorKernelTest, WindowsOfTheSyncAndChirpModes) {
  for (bool cubic : {false, true}) {
    for (int32_t slot : {9, 10, 13, 14}) {
      for (float a : {0.0f, 0.35f, 1.0f}) {
        EXPECT_EQ(Repeat(slot, kDyadic, 0.0f, a, cubic), std::vector<float>(37, 0.0f)) << slot;  // 0 at p = 0
        for (float p : {0.125f, 0.25f, 0.4f, 0.5f, 0.75f, 0.9f}) ExpectRepeat(slot, kSine, p, a, cubic);
      }
    }
    // Fade: half at 0.125, exactly 1 on [0.25, 0.75]. Hann: half at 0.25, 1 at 0.5.
    const float k = 0.2f;
    for (int32_t sync : {9, 13}) {
      // The same warp without a window: 8 for the sync modes and 12 for the chirps.
      const int32_t plain = sync == 9 ? 8 : 12;
      // Exact equality works even with vector cosine, because on the flat part the selected factor
      // is the constant 1 and not a computed value near it.
      for (float p : {0.25f, 0.3f, 0.5f, 0.75f}) EXPECT_EQ(Repeat(sync, kSine, p, k, cubic), Repeat(plain, kSine, p, k, cubic));
      const std::vector<float> half = Repeat(sync, kSine, 0.125f, k, cubic);
      const float full = Repeat(plain, kSine, 0.125f, k, cubic)[0];
      // Here the factor comes from a cosine, and full is a body sample while half includes the
      // tail, so bits may differ.
      for (float v : half) EXPECT_NEAR(v, 0.5f * full, 1e-6f);
    }
    for (int32_t hann : {10, 14}) {
      const int32_t plain = hann == 10 ? 8 : 12;
      // This window has no flat part. Even its peak at 0.5 comes out of the cosine, so both points
      // need a tolerance.
      for (const auto& [p, factor] : {std::pair{0.25f, 0.5f}, std::pair{0.5f, 1.0f}}) {
        const float full = Repeat(plain, kSine, p, k, cubic)[0];
        for (float v : Repeat(hann, kSine, p, k, cubic)) EXPECT_NEAR(v, factor * full, 1e-6f) << p;
      }
    }
  }
}

TEST_P(YOscillatorKernelTest, RingAndChirp) {
  for (bool cubic : {false, true}) {
    EXPECT_EQ(Repeat(11, kSine, 0.0f, 0.0f, cubic), std::vector<float>(37, 0.0f));
    for (float a : {0.0f, 0.4f, 1.0f}) {
      for (float p : {0.05f, 0.3f, 0.5f, 0.97f}) {
        ExpectRepeat(11, kSine, p, a, cubic);
        ExpectRepeat(12, kSine, p, a, cubic);
      }
    }
    // Amount 1 at phase 0.5 reads 4.25, a quarter cycle.
    EXPECT_EQ(Repeat(12, kIdentity, 0.5f, 1.0f, cubic), std::vector<float>(37, 0.25f));
    // Amount 0 is the plain read, bit for bit, through bodies and tail alike.
    const std::vector<float> phases = Values(61, 5, 0.0f, 1.0f);
    const std::vector<float> zeros(61, 0.0f);
    const YWavetableHolder holder{kSine.data(), nullptr};
    std::vector<float> chirp(61), plain(61);
    // Shift 0 gives each sample its own amount, so zeros needs as many entries as there are
    // phases.
    YVectorKernelTable::ChirpMode(&holder, chirp.data(), phases.data(), zeros.data(), 0, 61, cubic ? 1 : 0);
    (cubic ? YVectorKernelTable::WavetableReadCubic : YVectorKernelTable::WavetableReadLinear)(&holder, plain.data(),
                                                                                                phases.data(), 61);
    EXPECT_EQ(chirp, plain);
  }
}

// With interpolate set only the final read changes: the warp read linearly off the identity table
// (which gives the warped phase back exactly), then read cubically, is the mode's cubic output.
TEST_P(YOscillatorKernelTest, InterpolateChangesOnlyTheRead) {
  const YWavetableHolder identity{kIdentity.data(), nullptr};
  const YWavetableHolder sine{kSine.data(), nullptr};
  const std::vector<float> base = {0.0f, 0.05f, 0.13f, 0.37f, 0.5f, 0.61f, 0.77f, 0.9f};
  std::vector<float> phases;
  for (int32_t i = 0; i < 45; ++i) phases.push_back(base[i % base.size()]);
  const float amount = 0.7f;
  // These three keep the warped phase within one period, so the identity table can hand it back.
  // Slots 8 and 12 run up to 16 cycles, which the read would fold, and the others multiply the
  // value they read.
  for (int32_t slot : {5, 6, 7}) {
    std::vector<float> warp(45), expected(45), got(45);
    ModeThroughTable(slot)(&identity, warp.data(), phases.data(), &amount, 30, 45, 0);
    // The three calls use the same count, so a given index is a body or tail sample in each of
    // them and its warp and read round alike. Splitting one call would break the exact comparison.
    YVectorKernelTable::WavetableReadCubic(&sine, expected.data(), warp.data(), 45);
    ModeThroughTable(slot)(&sine, got.data(), phases.data(), &amount, 30, 45, 1);
    EXPECT_EQ(got, expected) << slot;
  }
}

TEST_P(YOscillatorKernelTest, ShiftIsClampedToZeroThroughThirtyOne) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  const std::vector<float> phases = Values(40, 3, 0.0f, 1.0f);
  const std::vector<float> amounts = Values(40, 4, 0.0f, 1.0f);
  for (int32_t slot = kFirstMode; slot <= kLastMode; ++slot) {
    auto run = [&](int32_t shift) {
      std::vector<float> out(40);
      ModeThroughTable(slot)(&holder, out.data(), phases.data(), amounts.data(), shift, 40, 0);
      return out;
    };
    // A shift masked to five bits would turn -1 into 31 and apply the first amount to the whole
    // block, which this comparison would reveal.
    EXPECT_EQ(run(-1), run(0)) << slot;
    EXPECT_EQ(run(-2147483647 - 1), run(0)) << slot;
    // The clamp yields 31, but for 40 samples shifts of 30 and 31 both select amount 0, so either
    // may serve as the expected run.
    EXPECT_EQ(run(40), run(30)) << slot;
    EXPECT_EQ(run(2147483647), run(31)) << slot;
  }
}

// ---- the sweep -----------------------------------------------------------------------------------

// Counts 0-70 and 600, shift 0 and 30, both flags, canaries around the output, against the
// reference of each sample's path; the inputs are never written.
TEST_P(YOscillatorKernelTest, SweepAgainstTheReference) {
  std::vector<int32_t> counts;
  for (int32_t n = 0; n <= kMaxCount; ++n) counts.push_back(n);
  counts.push_back(600);
  for (TableKind kind : {TableKind::kIdentity, TableKind::kSine}) {
    const std::vector<float>& table = kind == TableKind::kIdentity ? kIdentity : kSine;
    const YWavetableHolder holder{table.data(), nullptr};
    for (int32_t count : counts) {
      // At count 0 the input arrays still get one element, so amounts[0] exists and the calls
      // receive real pointers.
      const int32_t n = std::max(count, 1);
      const uint32_t seed = static_cast<uint32_t>(count) * 7u + 1u;
      const std::vector<float> amounts = Values(n, seed, 0.0f, 1.0f);
      const std::vector<float> wide = Values(n, seed + 1, -1.5f, 2.5f);
      for (int32_t offset : kOffsets) {
        // Reads over phases far outside [0, 1].
        for (bool cubic : {false, true}) {
          GuardedArray out(std::vector<float>(count, 0.0f), offset);
          (cubic ? YVectorKernelTable::WavetableReadCubic : YVectorKernelTable::WavetableReadLinear)(
              &holder, out.data(), wide.data(), count);
          ASSERT_TRUE(out.GuardsIntact()) << count;
          for (int32_t i = 0; i < count; ++i) {
            // Plain reads use neither quotients nor vector functions, so bodies and tails alike
            // must match to the bit.
            ASSERT_EQ(BitsOf(out.data()[i]), BitsOf(ReadRef(table, wide[i], cubic, PathOf(i, count))))
                << "read cubic " << cubic << " count " << count << " sample " << i;
          }
        }
        // Ramps.
        const double start = -3.7 + 0.61 * count, step = 0.0137 * (count % 5) - 0.021;
        // The start is negative up to count 6 and positive from 7 on. The step is negative when
        // count % 5 is 0 or 1, so both directions are swept.
        for (int32_t slot : {2, 3, 4}) {
          GuardedArray out(std::vector<float>(count, 0.0f), offset);
          double end = 0;
          if (slot == 2) end = YVectorKernelTable::FillPhaseRamp(out.data(), start, step, count);
          if (slot == 3) end = YVectorKernelTable::WavetableRampLinear(&holder, out.data(), start, step, count);
          if (slot == 4) end = YVectorKernelTable::WavetableRampCubic(&holder, out.data(), start, step, count);
          ASSERT_TRUE(out.GuardsIntact()) << count;
          uint32_t acc = Accumulator(start);
          const uint32_t d = Accumulator(step);
          // Unsigned addition wraps at the end of a period and turns a negative step into a
          // backward one. No rounding error builds up, so equality can be demanded even at sample
          // 600.
          for (int32_t i = 0; i < count; ++i, acc += d) {
            // The ramp reads take the top 13 bits as the index and the low 19 as the fraction.
            const float want = slot == 2 ? static_cast<float>(acc * kAccumulatorToPhase)
                                         : ReadAt(table, acc >> 19, static_cast<float>(acc & 0x7FFFF) * 0x1p-19f,
                                                  slot == 4, PathOf(i, count));
            ASSERT_EQ(BitsOf(out.data()[i]), BitsOf(want)) << "slot " << slot << " count " << count << " sample " << i;
          }
          // By now acc has taken count steps, one past the last sample, so the end is the phase at
          // which a following block would start. For count 0 it is the start itself.
          const double wantEnd = slot == 2 ? static_cast<double>(static_cast<float>(acc) * 0x1p-32f) : acc * kAccumulatorToPhase;
          ASSERT_EQ(end, wantEnd) << slot << " " << count;
        }
        // Modes.
        for (int32_t slot = kFirstMode; slot <= kLastMode; ++slot) {
          if (kind == TableKind::kIdentity && slot == 6) continue;  // steep last segment; the sine table covers it
          std::vector<float> phases = Values(n, seed + 2 + slot, 0.0f, 0.999f);
          for (int32_t shift : {0, 30}) {
            if (slot == 7 && kind == TableKind::kIdentity) {
              // Keep p / W off the segment 8191 -> 0, where the identity table is steep.
              for (int32_t i = 0; i < count; ++i) {
                // Phases moved for shift 0 stay moved for shift 30, where the test is repeated
                // against the single amount then in use.
                const float w = MulAdd(Fused(), 0.99f, amounts[i >> shift], 0.01f);
                // Near w the quotient is close to 1, where a last-bit difference grows steeply as
                // the table falls back to 0. With w = 0.505, phases between about 0.50485 and
                // 0.50505 are moved to 0.2525.
                if (phases[i] > w * 0.9997f && phases[i] < w * 1.0001f) phases[i] = w * 0.5f;
              }
            }
            // Copied after the adjustment above, so a later mismatch can only come from a kernel
            // writing to its inputs.
            const std::vector<float> phasesBefore = phases, amountsBefore = amounts;
            for (uint8_t cubic : {0, 1}) {
              GuardedArray out(std::vector<float>(count, 0.0f), offset);
              ModeThroughTable(slot)(&holder, out.data(), phases.data(), amounts.data(), shift, count, cubic);
              ASSERT_TRUE(out.GuardsIntact()) << "slot " << slot << " count " << count;
              for (int32_t i = 0; i < count; ++i) {
                const Expected want =
                    ModeRef(table, slot, phases[i], amounts[i >> shift], cubic != 0, PathOf(i, count), Wide());
                ASSERT_TRUE(Within(out.data()[i], want))
                    << "slot " << slot << " count " << count << " shift " << shift << " cubic " << int(cubic)
                    << " sample " << i << " phase " << phases[i];
              }
              ASSERT_EQ(phases, phasesBefore);
              ASSERT_EQ(amounts, amountsBefore);
            }
          }
        }
      }
    }
  }
}

// One block of n equals n blocks of one (all tail) within the bounds of the body's path.
TEST_P(YOscillatorKernelTest, OneBlockEqualsSingleSamples) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  constexpr int32_t kN = 45;
  const std::vector<float> phases = Values(kN, 21, 0.0f, 0.999f);
  const std::vector<float> amounts = Values(kN, 22, 0.0f, 1.0f);
  for (int32_t slot = kFirstMode; slot <= kLastMode; ++slot) {
    for (uint8_t cubic : {0, 1}) {
      std::vector<float> block(kN), single(kN);
      ModeThroughTable(slot)(&holder, block.data(), phases.data(), amounts.data(), 0, kN, cubic);
      for (int32_t i = 0; i < kN; ++i) {
        // Each call gets the address of its own amount with count 1, so the kernel looks up amount
        // 0 of a one-element array and runs its tail.
        ModeThroughTable(slot)(&holder, &single[i], &phases[i], &amounts[i], 0, 1, cubic);
      }
      for (int32_t i = 0; i < kN; ++i) {
        // 45 leaves one tail sample, so the other 44 compare a body with the scalar form. The two
        // group their arithmetic differently, hence a tolerance.
        EXPECT_NEAR(block[i], single[i], 2e-6f) << "slot " << slot << " cubic " << int(cubic) << " sample " << i;
      }
    }
  }
}

#if !defined(NDEBUG) && !defined(__SANITIZE_THREAD__)
// The modes that read the phases again after writing output refuse the same array.
TEST_P(YOscillatorKernelTest, ModesRereadingThePhasesRefuseThemAsOutput) {
  // This style starts the test binary afresh for the dying statement instead of continuing in a
  // plain fork, which matters if other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const YWavetableHolder holder{kSine.data(), nullptr};
  std::vector<float> both(8, 0.25f);
  const float amount = 0.5f;
  // These are the modes that need the unwarped phase again after the read, for a window or the
  // ring's sine. Slots 5 to 8 and 12 need it just for the warp, so they are not listed.
  for (int32_t slot : {9, 10, 11, 13, 14}) {
    EXPECT_DEATH(ModeThroughTable(slot)(&holder, both.data(), both.data(), &amount, 30, 8, 0), "phases") << slot;
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(Tiers, YOscillatorKernelTest, testing::ValuesIn(kTierLevels), TierName);

// ---- resolution ------------------------------------------------------------------------------------

#define Y_OSC_ADDRESSES(ns)                                                                                      \
  {Address(ns::WavetableReadLinear), Address(ns::WavetableReadCubic), Address(ns::FillPhaseRamp),                \
   Address(ns::WavetableRampLinear), Address(ns::WavetableRampCubic), Address(ns::MidpointShiftMode),            \
   Address(ns::PowerBendMode),       Address(ns::SqueezeMode),        Address(ns::HardSyncMode),                 \
   Address(ns::HardSyncFadeMode),    Address(ns::HardSyncHannMode),   Address(ns::RingMode),                     \
   Address(ns::ChirpMode),           Address(ns::ChirpFadeMode),      Address(ns::ChirpHannMode)}

// The order in the macro is the slot order and has to stay so: the tests below index these arrays
// by slot and compare them with the table's addresses.
const YKernelAddress kSseKernels[15] = Y_OSC_ADDRESSES(tier_sse);
const YKernelAddress kAvx2Kernels[15] = Y_OSC_ADDRESSES(tier_avx2);
const YKernelAddress kAvx512Kernels[15] = Y_OSC_ADDRESSES(tier_avx512);
#undef Y_OSC_ADDRESSES

// Every slot of 0-14 called once, through the table or straight to one tier's kernels: the outputs of
// all calls in a row, the ramps' end phases as two floats each.
std::vector<float> CallAll(const YKernelAddress* kernels) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  // Fixed seeds give two calls of this function the same inputs, so their results can be compared
  // for exact equality.
  const std::vector<float> phases = Values(29, 9, 0.0f, 1.0f);
  const std::vector<float> amounts = Values(29, 10, 0.0f, 1.0f);
  std::vector<float> all;
  std::vector<float> out(29);
  auto keep = [&]() { all.insert(all.end(), out.begin(), out.end()); };
  // A float cannot hold the double end phase, so the rounded value is stored first and the
  // remainder second. A difference lost in the first float still shows in the other.
  auto keepEnd = [&](double end) {
    all.push_back(static_cast<float>(end));
    all.push_back(static_cast<float>(end - static_cast<float>(end)));
  };
  for (int32_t slot = 0; slot < 2; ++slot) {
    // Slots 0 and 1 share a signature, so one function type serves both casts; the same goes for
    // slots 3 and 4 below. A null kernels pointer selects the public table.
    auto read = kernels ? reinterpret_cast<YKernel_WavetableReadLinear*>(kernels[slot])
                        : (slot == 0 ? &YVectorKernelTable::WavetableReadLinear : &YVectorKernelTable::WavetableReadCubic);
    read(&holder, out.data(), phases.data(), 29);
    keep();
  }
  auto ramp = kernels ? reinterpret_cast<YKernel_FillPhaseRamp*>(kernels[2]) : &YVectorKernelTable::FillPhaseRamp;
  keepEnd(ramp(out.data(), 0.3, 0.0123, 29));
  keep();
  for (int32_t slot = 3; slot < 5; ++slot) {
    auto rampRead = kernels ? reinterpret_cast<YKernel_WavetableRampLinear*>(kernels[slot])
                            : (slot == 3 ? &YVectorKernelTable::WavetableRampLinear : &YVectorKernelTable::WavetableRampCubic);
    keepEnd(rampRead(&holder, out.data(), 0.7, -0.031, 29));
    keep();
  }
  for (int32_t slot = kFirstMode; slot <= kLastMode; ++slot) {
    auto mode = kernels ? reinterpret_cast<ModeKernel*>(kernels[slot]) : ModeThroughTable(slot);
    // The slot's parity supplies the interpolation flag, so odd slots run cubic and even ones
    // linear.
    mode(&holder, out.data(), phases.data(), amounts.data(), 0, 29, static_cast<uint8_t>(slot & 1));
    keep();
  }
  return all;
}

class YOscillatorResolutionTest : public YTierTest {
 protected:
  const YKernelAddress* Kernels() const {
    // Levels below 8 share the SSE set and levels from 9 up share the AVX-512 set, so several
    // levels can expect the same addresses.
    return GetParam().level >= 9 ? kAvx512Kernels : GetParam().level == 8 ? kAvx2Kernels : kSseKernels;
  }
};

TEST_P(YOscillatorResolutionTest, FirstCallStoresTheTiersKernelAndReturnsItsResult) {
  // The table calls are passed as a callable, so the helper decides when they happen. The expected
  // result goes straight to the tier's kernels and never through the table, so computing it does
  // not count as a first call.
  CheckFirstCallsResolve(GetParam().level, 0, 14, Kernels(), [] { return CallAll(nullptr); }, CallAll(Kernels()));
}

TEST_P(YOscillatorResolutionTest, EightThreadsMakingTheFirstCallAgree) {
  const std::vector<float> direct = CallAll(Kernels());
  constexpr int kThreads = 8;
  for (int round = 0; round < 10; ++round) {
    // Runs before the round's threads are created and after the previous round's were joined, so
    // it never overlaps a kernel call.
    ForceInstructionSetLevelForTesting(GetParam().level);
    std::latch start(kThreads);
    // Uses int because each thread writes its own element. A vector<bool> packs its elements into
    // shared words, and those writes would race.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // Holds each thread until all eight have arrived, so their first calls overlap as closely
        // as possible.
        start.arrive_and_wait();
        // Threads just record a mismatch; the expectation is evaluated on the main thread after
        // the joins.
        if (CallAll(nullptr) != direct) failures[t] = 1;
      });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "round " << round << " thread " << t;
    // Whichever thread came first, each slot must end up holding this tier's kernel.
    for (int32_t slot = 0; slot < 15; ++slot) EXPECT_EQ(YVectorKernelTable::GetSlotAddress(slot), Kernels()[slot]);
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YOscillatorResolutionTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace
