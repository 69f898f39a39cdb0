// The shaping-mode kernels of slots 15-33 in every tier the processor has, against a scalar
// reference that follows each path's rounding (see YOscillatorKernelTest.cpp): the wide tiers fuse,
// vector bodies divide through the reciprocal estimate and (in the wide tiers) use the vector
// exponential and logarithm, whose results are held to bounds instead of bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/YOscillatorTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWavetable.h"
#include "dsp/tier/YTierKernels.h"

namespace {

using namespace osc_test;

constexpr int32_t kFirst = 15;
constexpr int32_t kLast = 33;
constexpr int32_t kSlots = kLast - kFirst + 1;

ModeKernel* Mode(int32_t slot) {
  static ModeKernel* const kModes[kSlots] = {
      &YVectorKernelTable::SCurveMode,
      &YVectorKernelTable::PhaseOffsetMode,
      &YVectorKernelTable::SplitCycleMode,
      &YVectorKernelTable::FoldedMidpointShiftMode,
      &YVectorKernelTable::FoldedPowerBendMode,
      &YVectorKernelTable::MirrorSplitMode,
      &YVectorKernelTable::MirrorCrossfadeMode,
      &YVectorKernelTable::PolaritySplitMode,
      &YVectorKernelTable::TopMirrorMode,
      &YVectorKernelTable::FloorClipMode,
      &YVectorKernelTable::GateMode,
      &YVectorKernelTable::PowerMode,
      &YVectorKernelTable::PhaseStepsMode,
      &YVectorKernelTable::PhaseOffsetProductMode,
      &YVectorKernelTable::MirrorProductMode,
      &YVectorKernelTable::SelfIndexCrossfadeMode,
      &YVectorKernelTable::DoubleSelfIndexCrossfadeMode,
      &YVectorKernelTable::SelfIndexDriveMode,
      &YVectorKernelTable::DoubleSelfIndexDriveMode};
  return kModes[slot - kFirst];
}

// ---- the reference ---------------------------------------------------------------------------------

// A reference value and how far a sample may be from it: bit for bit when both are 0, else within
// absolute + relative * |value|.
struct ShapingExpected {
  float value;
  float absolute = 0.0f;
  float relative = 0.0f;
};

::testing::AssertionResult Close(float got, ShapingExpected want) {
  if (std::isnan(got) && std::isnan(want.value)) return ::testing::AssertionSuccess();
  if (BitsOf(got) == BitsOf(want.value)) return ::testing::AssertionSuccess();
  if (want.absolute + want.relative > 0.0f &&
      std::fabs(got - want.value) <= want.absolute + want.relative * std::fabs(want.value)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got << " (0x" << std::hex << BitsOf(got) << "), reference "
                                       << want.value << " (0x" << BitsOf(want.value) << std::dec << ")";
}

// A warped phase through the sine table: a quotient off by a few units of 2^-24 moves the read by
// 2 pi times that; the vector exponential and logarithm, with exponents up to 54, by more.
constexpr float kQuotientBound = 4e-6f;
constexpr float kVectorWarpBound = 6e-5f;

float Mirrored(float x) { return 1.0f - x > 0.0f ? 1.0f - x : 0.0f; }
float SelfIndex(float v) { return std::max(std::min(v * 0.5f + 0.5f, 1.0f), 0.0f); }
float Drive(float v, float a, float gain, bool fused) {
  const float c = std::max(std::min(v, 1.0f), -1.0f);
  const float aa = a * a;
  if (fused) {
    const float g = std::fma(aa, gain, 0.5f);
    return std::fma(c, g, g);
  }
  return (c + 1.0f) * ((gain == 8.0f ? aa * 8.0f : aa + aa) + 0.5f);
}

// The warped phase of slots 15-20 and 27; `vectorMath` marks a wide body's exp and log (double here).
float ShapingWarpRef(int32_t slot, float p, float a, Path path, bool vectorMath) {
  switch (slot) {
    case 15: {
      const float x = MulAdd(path.fused, 8.0f, a, -4.0f);
      const float base = p <= 0.5f ? p * 2.0f : 2.0f - p * 2.0f;
      const float half = vectorMath ? static_cast<float>(std::pow(double{base}, std::exp(double{x}))) * 0.5f
                                    : std::pow(base, std::exp(x)) * 0.5f;
      return p <= 0.5f ? half : std::min(1.0f - half, 1.0f);
    }
    case 16: return p + a;
    case 17: {
      const float g = MulAdd(path.fused, 0.98f, a, 0.01f);
      if (p < g) return p / g;
      return (p - 1.0f) / (path.body ? 1.0f - g : 0.99f - 0.98f * a) + 1.0f;
    }
    case 18: {
      const float f = std::fabs(p * 2.0f - 1.0f);
      if (path.body) {
        const float c = MulAdd(path.fused, 0.98f, a, 0.01f);
        return f <= c ? (f * 0.5f) / c : ((f - c) * 0.5f) / (1.0f - c) + 0.5f;
      }
      const float b = 0.98f * a;
      const float c = b + 0.01f;
      return f > c ? 0.5f + ((f - c) * 0.5f) / (0.99f - b) : (f * 0.5f) / c;
    }
    case 19: {
      const float f = std::fabs(p * 2.0f - 1.0f);
      const bool upper = a >= 0.5f;
      const float h = upper ? f : 1.0f - f;
      float power;
      if (vectorMath) {
        const float d = upper ? a * 2.0f - 1.0f : 1.0f - a * 2.0f;
        power = static_cast<float>(std::pow(double{h}, std::exp2(3.0 * d)));
      } else if (path.body) {
        power = std::pow(h, std::exp2((upper ? a * 2.0f - 1.0f : 1.0f - a * 2.0f) * 3.0f));
      } else {
        power = std::pow(h, std::exp2(upper ? 6.0f * a - 3.0f : 3.0f - 6.0f * a));
      }
      return upper ? std::min(power, 1.0f) : std::max(1.0f - power, 0.0f);
    }
    case 20: return p < a ? p : Mirrored(p);
    default: {  // 27
      const float q = MulAdd(path.fused, a * a, 100.0f, 2.0f);
      return std::floor(p * q) / q;
    }
  }
}

// Power mode on one sample s.
ShapingExpected PowerRef(float s, float a, Path path, bool wide) {
  if (path.body && wide) {
    if (std::fabs(s) < 0x1p-126f) return {s < 0.0f ? -0.0f : 0.0f};
    const double k = std::exp((2.0 * a - 1.0) * 2.99573230743408203125);
    const float m = static_cast<float>(std::pow(std::fabs(double{s}), k));
    if (m < 1e-30f) return {0.0f, 1e-30f};
    return {s < 0.0f ? -m : m, m < 1e-3f ? 1e-8f : 0.0f, 1e-5f};
  }
  const float d = path.body ? (a * 2.0f - 1.0f) * 4.3219280242919921875f
                            : MulAdd(path.fused, a, 8.643856048583984375f, -4.3219280242919921875f);
  const float k = std::exp2(d);
  return {s < 0.0f ? -std::pow(-s, k) : std::pow(s, k)};
}

ShapingExpected ShapingModeRef(const std::vector<float>& table, int32_t slot, float p, float a, bool cubic, Path path,
                               bool wide) {
  const auto read = [&](float x) { return ReadRef(table, x, cubic, path); };
  const bool vectorMath = path.body && wide;
  switch (slot) {
    case 15:
    case 19:
      return {read(ShapingWarpRef(slot, p, a, path, vectorMath)), vectorMath ? kVectorWarpBound : 0.0f};
    case 17:
    case 18:
    case 27: return {read(ShapingWarpRef(slot, p, a, path, false)), path.body ? kQuotientBound : 0.0f};
    case 16:
    case 20: return {read(ShapingWarpRef(slot, p, a, path, false))};
    case 21: {
      const float v = read(p);
      return {MulAdd(path.fused, read(Mirrored(p)) - v, a, v)};
    }
    case 22: return {p > a ? -read(p) : read(p)};
    case 23: {
      const float s = read(p);
      const float level = MulAdd(path.fused, a, 2.0f, -1.0f);
      return {s < level ? s : (path.body ? (1.0f - s) + level : a * 2.0f - s)};
    }
    case 24: {
      const float s = read(p);
      const float level = MulAdd(path.fused, a, 2.0f, -1.0f);
      return {level > s ? level : s};
    }
    case 25: {
      const float s = read(p);
      return {std::fabs(s) >= a ? s : 0.0f};
    }
    case 26: return PowerRef(read(p), a, path, wide);
    case 28: return {read(p) * read(p + a)};
    case 29: {
      const float v = read(p);
      return {MulAdd(path.fused, -a, MulAdd(path.fused, -read(Mirrored(p)), v, v), v)};
    }
    case 30:
    case 31: {
      const float v = read(p);
      float r = read(SelfIndex(v));
      if (slot == 31) r = read(SelfIndex(r));
      return {MulAdd(path.fused, r - v, a, v)};
    }
    default: {  // 32, 33
      const float gain = slot == 32 ? 8.0f : 2.0f;
      float v = read(Drive(read(p), a, gain, path.fused));
      if (slot == 33) v = read(Drive(v, a, gain, path.fused));
      return {v};
    }
  }
}

class YOscillatorModeKernelTest : public YTierTest {
 protected:
  bool Wide() const { return GetParam().level >= kLevelAvx2; }
  Path PathOf(int32_t i, int32_t count) const { return {Fused(), !IsTail(i, count)}; }

  // One mode over `count` copies of phase p with amount a (shift 30).
  std::vector<float> Repeat(int32_t slot, const std::vector<float>& table, float p, float a, bool cubic,
                            int32_t count = 37) {
    const YWavetableHolder holder{table.data(), nullptr};
    const std::vector<float> phases(count, p);
    std::vector<float> out(count);
    Mode(slot)(&holder, out.data(), phases.data(), &a, 30, count, cubic ? 1 : 0);
    return out;
  }
  // Every sample of Repeat equal to `want` within the bound, bodies and tails alike.
  void ExpectAll(int32_t slot, const std::vector<float>& table, float p, float a, ShapingExpected want) {
    for (bool cubic : {false, true}) {
      const std::vector<float> out = Repeat(slot, table, p, a, cubic);
      for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_TRUE(Close(out[i], want)) << "slot " << slot << " p " << p << " a " << a << " sample " << i;
      }
    }
  }
  // Every sample of Repeat against the reference of its path.
  void ExpectRepeat(int32_t slot, const std::vector<float>& table, float p, float a, bool cubic) {
    const std::vector<float> out = Repeat(slot, table, p, a, cubic);
    const int32_t n = static_cast<int32_t>(out.size());
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_TRUE(Close(out[i], ShapingModeRef(table, slot, p, a, cubic, PathOf(i, n), Wide())))
          << "slot " << slot << " p " << p << " a " << a << " cubic " << cubic << " sample " << i;
    }
  }
  // The plain read of p, linear, through the identity table: the warped phase itself.
  float PlainIdentity(float p, int32_t i = 0, int32_t n = 37) const { return ReadRef(kIdentity, p, false, PathOf(i, n)); }
};

// ---- the warps -------------------------------------------------------------------------------------

TEST_P(YOscillatorModeKernelTest, SCurve) {
  const float bound = Wide() ? kVectorWarpBound : 0.0f;
  for (float p : {0.03f, 0.2f, 0.41f, 0.7f, 0.93f}) {
    for (bool cubic : {false, true}) {
      // Amount 0.5: exponent 1, the plain read up to the power's rounding.
      const std::vector<float> out = Repeat(15, kSine, p, 0.5f, cubic);
      for (int32_t i = 0; i < 37; ++i) EXPECT_NEAR(out[i], ReadRef(kSine, p, cubic, PathOf(i, 37)), 2e-6f) << p;
      for (float a : {0.0f, 0.3f, 0.8f, 1.0f}) ExpectRepeat(15, kSine, p, a, cubic);
    }
  }
  for (float a : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
    ExpectAll(15, kIdentity, 0.5f, a, {0.5f});  // w = 0.5 exactly
    ExpectAll(15, kIdentity, 0.0f, a, {0.0f});
  }
  for (float p : {0.001f, 0.1f, 0.3f, 0.6f, 0.999f}) {
    for (float v : Repeat(15, kIdentity, p, 0.0f, false)) EXPECT_TRUE(v > 0.446f && v < 0.554f) << p << " " << v;
  }
  for (float p : {0.01f, 0.2f, 0.4f, 0.465f}) {
    for (float v : Repeat(15, kIdentity, p, 1.0f, false)) EXPECT_LT(v, 0.01f + bound) << p;
  }
}

TEST_P(YOscillatorModeKernelTest, PhaseOffset) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  const std::vector<float> phases = Values(53, 31, 0.0f, 1.0f);
  for (uint8_t cubic : {0, 1}) {
    std::vector<float> plain(53), out(53);
    (cubic ? YVectorKernelTable::WavetableReadCubic : YVectorKernelTable::WavetableReadLinear)(&holder, plain.data(),
                                                                                                phases.data(), 53);
    const float zero = 0.0f, one = 1.0f, half = 0.5f;
    YVectorKernelTable::PhaseOffsetMode(&holder, out.data(), phases.data(), &zero, 30, 53, cubic);
    EXPECT_EQ(out, plain);
    YVectorKernelTable::PhaseOffsetMode(&holder, out.data(), phases.data(), &one, 30, 53, cubic);
    for (int32_t i = 0; i < 53; ++i) EXPECT_NEAR(out[i], plain[i], 2.0 * M_PI * 0x1p-23 + 1e-7) << i;
    YVectorKernelTable::PhaseOffsetMode(&holder, out.data(), phases.data(), &half, 30, 53, cubic);
    for (int32_t i = 0; i < 53; ++i) EXPECT_NEAR(out[i], -plain[i], 2e-6f) << i;
  }
}

TEST_P(YOscillatorModeKernelTest, SplitCycle) {
  // Amount 0.5 gives g = 0.5: phase 0.25 reads 0.5 and phase 0.5 reads 0, exactly in the tails.
  for (const auto& [p, w] : {std::pair{0.25f, 0.5f}, std::pair{0.5f, 0.0f}, std::pair{0.75f, 0.5f}}) {
    const std::vector<float> out = Repeat(17, kIdentity, p, 0.5f, false);
    for (int32_t i = 0; i < 37; ++i) {
      if (IsTail(i, 37)) {
        EXPECT_EQ(out[i], w) << p;
      } else {
        EXPECT_NEAR(out[i], w, 4 * 0x1p-24f) << p;
      }
    }
  }
  // g = 0.01f and 0.99f at amounts 0 and 1: the read restarts there.
  const struct {
    float a, g;
  } kSplits[] = {{0.0f, 0.01f}, {1.0f, 0.99f}};
  for (const auto& c : kSplits) {
    EXPECT_EQ(MulAdd(Fused(), 0.98f, c.a, 0.01f), c.g);
    for (float v : Repeat(17, kIdentity, c.g * 0.5f, c.a, false)) EXPECT_NEAR(v, 0.5f, 4e-7f);
    for (float v : Repeat(17, kIdentity, c.g * 0.999f, c.a, false)) EXPECT_NEAR(v, 0.999f, 1e-6f);
  }
  // Split points beyond 0 or 1 (amounts beyond about -0.0102 and 1.0102) leave every phase in one
  // segment, as the formulas give it.
  for (float a : {-0.5f, -0.0103f, 1.0103f, 2.0f}) {
    for (float p : {0.0f, 0.3f, 0.7f, 0.999f}) {
      for (bool cubic : {false, true}) ExpectRepeat(17, kSine, p, a, cubic);
    }
  }
}

TEST_P(YOscillatorModeKernelTest, FoldedModes) {
  const std::vector<float>& t = kDyadic;
  // Midpoint at amount 0.5: T[4096] at phases 0.25 and 0.75, T[0] at 0.5.
  for (const auto& [p, point] : {std::pair{0.25f, 4096}, std::pair{0.75f, 4096}, std::pair{0.5f, 0}}) {
    ExpectAll(18, kIdentity, p, 0.5f, {kIdentity[point], 2e-7f});
  }
  // Power bend at phase 0.25: point 32 at amount 1, point 8160 at amount 0.
  const float bound = Wide() ? 2e-6f : 0.0f;
  ExpectAll(19, kIdentity, 0.25f, 1.0f, {kIdentity[32], bound});
  ExpectAll(19, kIdentity, 0.25f, 0.0f, {kIdentity[8160], bound});
  // Phases 0 and 1 read point 0 for every amount (the midpoint up to its division's rounding).
  for (float a : {0.0f, 0.3f, 0.5f, 0.77f, 1.0f}) {
    for (float p : {0.0f, 1.0f}) {
      ExpectAll(19, t, p, a, {t[0]});
      for (bool cubic : {false, true}) {
        for (float v : Repeat(18, kSine, p, a, cubic)) EXPECT_NEAR(v, kSine[0], 1e-5f) << p << " " << a;
      }
    }
    for (float p : {0.1f, 0.3f, 0.62f, 0.9f}) {
      for (bool cubic : {false, true}) {
        ExpectRepeat(18, kSine, p, a, cubic);
        ExpectRepeat(19, kSine, p, a, cubic);
      }
    }
  }
}

TEST_P(YOscillatorModeKernelTest, MirrorModes) {
  const std::vector<float>& t = kDyadic;
  // Split at 0.5: point 2048 at phases 0.25 and 0.75, point 4096 at 0.5 (the mirrored branch).
  ExpectAll(20, kIdentity, 0.25f, 0.5f, {kIdentity[2048]});
  ExpectAll(20, kIdentity, 0.75f, 0.5f, {kIdentity[2048]});
  ExpectAll(20, kIdentity, 0.5f, 0.5f, {kIdentity[4096]});
  // Split at 0 reads 1 - x, at 1 reads x; phase 1 reads point 0.
  for (float p : {0.0f, 0.125f, 0.5f, 0.875f}) {
    ExpectAll(20, kIdentity, p, 0.0f, {PlainIdentity(Mirrored(p))});
    ExpectAll(20, kIdentity, p, 1.0f, {PlainIdentity(p)});
  }
  ExpectAll(20, t, 1.0f, 1.0f, {t[0]});
  ExpectAll(20, t, 0.0f, 0.0f, {t[0]});
  // Crossfade at 0.5: the mean of the two reads, the same at 0.25 and 0.75 (last bit).
  for (bool cubic : {false, true}) {
    const std::vector<float> early = Repeat(21, kIdentity, 0.2f, 0.5f, cubic);
    const std::vector<float> late = Repeat(21, kIdentity, 0.8f, 0.5f, cubic);
    for (int32_t i = 0; i < 37; ++i) EXPECT_NEAR(early[i], late[i], 1.2e-7f) << i;
  }
  // Polarity: the sign is kept at a phase equal to the amount; a zero read beyond is written -0.0.
  for (float a : {0.0f, 0.25f, 0.5f, 0.75f}) {
    ExpectAll(22, t, a, a, {t[static_cast<int32_t>(a * 8192.0f)]});
  }
  ExpectAll(22, t, 0.5f, 0.25f, {-0.0f});  // T[4096] = 0
  ExpectAll(22, t, 0.25f + 8.0f / 8192.0f, 0.25f, {-t[2056]});
}

TEST_P(YOscillatorModeKernelTest, Thresholds) {
  const std::vector<float>& t = kDyadic;  // point k holds (k % 64) / 64
  for (bool cubic : {false, true}) {
    for (float p : {0.03f, 0.3f, 0.6f, 0.85f}) {
      const std::vector<float> plain = Repeat(16, kSine, p, 0.0f, cubic);
      // Top mirror at 1 leaves the wave, at 0 inverts it; floor clip at 0 leaves it, at 1 gives 1.
      EXPECT_EQ(Repeat(23, kSine, p, 1.0f, cubic), plain);
      const std::vector<float> inverted = Repeat(23, kSine, p, 0.0f, cubic);
      const std::vector<float> rectified = Repeat(24, kSine, p, 0.5f, cubic);
      for (int32_t i = 0; i < 37; ++i) {
        EXPECT_NEAR(inverted[i], -plain[i], 1e-7f) << p;
        EXPECT_EQ(rectified[i], plain[i] < 0.0f ? 0.0f : plain[i]) << p;  // floor clip at 0.5
      }
      EXPECT_EQ(Repeat(24, kSine, p, 0.0f, cubic), plain);
      EXPECT_EQ(Repeat(24, kSine, p, 1.0f, cubic), std::vector<float>(37, 1.0f));
      EXPECT_EQ(Repeat(25, kSine, p, 0.0f, cubic), plain);
    }
  }
  // A sample of exactly 1 stays 1 at amount 1; s = L gives 1 (top mirror) and stays s (floor clip).
  std::vector<float> ones(8192, 1.0f);
  ExpectAll(23, ones, 0.3f, 1.0f, {1.0f});
  const float level = 2.0f * 0.75f - 1.0f;  // 0.5, point 32 of the dyadic table
  ExpectAll(23, t, 32.0f / 8192.0f, 0.75f, {1.0f});
  ExpectAll(24, t, 32.0f / 8192.0f, 0.75f, {level});
  ExpectAll(24, t, 16.0f / 8192.0f, 0.75f, {level});
  ExpectAll(24, t, 48.0f / 8192.0f, 0.75f, {t[48]});
  // The gate passes |s| = a and writes +0 below.
  ExpectAll(25, t, 16.0f / 8192.0f, 0.25f, {0.25f});
  ExpectAll(25, t, 15.0f / 8192.0f, 0.25f, {0.0f});
  ExpectAll(25, kSine, 0.75f, 1.0f, {-1.0f});
  ExpectAll(25, kSine, 0.7f, 1.0f, {0.0f});
}

TEST_P(YOscillatorModeKernelTest, Power) {
  // The exponent: exp2 of the tail's argument at the five amounts.
  const struct {
    float a, k;
  } kExponents[] = {{0.0f, 0.05f}, {0.25f, 0.2236068f}, {0.5f, 1.0f}, {0.75f, 4.472136f}, {1.0f, 20.0f}};
  for (const auto& c : kExponents) {
    EXPECT_NEAR(std::exp2(MulAdd(Fused(), c.a, 8.643856048583984375f, -4.3219280242919921875f)), c.k, c.k * 1e-6f);
  }
  // The library path (the SSE tier and every tail): the libm results exactly.
  std::vector<float> values(8192);
  const YWavetableHolder holder{values.data(), nullptr};
  const struct {
    float s, a, want;
  } kCases[] = {{0.5f, 0.0f, 0.96593630f}, {-0.25f, 0.0f, -0.93303299f}, {0.5f, 1.0f, 9.5367557e-7f},
                {1.5f, 1.0f, 3325.2542f},  {0.3f, 0.5f, 0.3f},          {-0.7f, 0.5f, -0.7f},
                {0.0f, 0.2f, 0.0f},        {1.0f, 1.0f, 1.0f}};
  for (const auto& c : kCases) {
    values.assign(8192, c.s);
    const std::vector<float> phases(7, 0.3f);
    std::vector<float> out(7);
    YVectorKernelTable::PowerMode(&holder, out.data(), phases.data(), &c.a, 30, 7, 0);
    for (int32_t i = 0; i < 7; ++i) {
      const bool library = !Wide() || IsTail(i, 7);
      if (library) {
        EXPECT_NEAR(out[i], c.want, std::fabs(c.want) * 1.5e-7f) << c.s << " " << c.a;
        EXPECT_EQ(out[i], PowerRef(c.s, c.a, PathOf(i, 7), Wide()).value) << c.s << " " << c.a;
      } else {
        EXPECT_NEAR(out[i], c.want, std::fabs(c.want) * 1e-5f) << c.s << " " << c.a;
      }
    }
  }
  // The vector bodies give 0 below the smallest normal magnitude, and the sign stays.
  if (Wide()) {
    for (float s : {0x1p-127f, -0x1p-130f, 0.0f}) {
      values.assign(8192, s);
      for (float v : Repeat(26, values, 0.1f, 0.3f, false, 32)) EXPECT_EQ(v, 0.0f) << s;
    }
  }
  for (float a : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    for (float p : {0.01f, 0.2f, 0.6f, 0.77f}) {
      for (bool cubic : {false, true}) ExpectRepeat(26, kSine, p, a, cubic);
    }
  }
}

TEST_P(YOscillatorModeKernelTest, PhaseSteps) {
  const struct {
    float a, q;
  } kSteps[] = {{0.0f, 2.0f}, {0.25f, 8.25f}, {0.5f, 27.0f}, {0.75f, 58.25f}, {1.0f, 102.0f}};
  for (const auto& c : kSteps) EXPECT_EQ(MulAdd(Fused(), c.a * c.a, 100.0f, 2.0f), c.q);
  // Amount 1 at 0.505 reads R(0.5); amount 0 on the sine is silent.
  ExpectAll(27, kIdentity, 0.505f, 1.0f, {0.5f, 2e-7f});
  for (float p : {0.0f, 0.2f, 0.5f, 0.9f}) ExpectAll(27, kSine, p, 0.0f, {0.0f, 1e-6f});
  // Amount 0.25: the last step starts at 8 / 8.25 and is shorter than 1 / 8.25.
  const float last = 8.0f / 8.25f;
  ExpectAll(27, kIdentity, 0.999f, 0.25f, {PlainIdentity(last), 2e-7f});
  ExpectAll(27, kIdentity, last + 1e-6f, 0.25f, {PlainIdentity(last), 2e-7f});
  ExpectAll(27, kIdentity, last - 1e-5f, 0.25f, {PlainIdentity(7.0f / 8.25f), 2e-7f});
  // Counts 1-3 take only the exact division.
  for (int32_t count = 1; count <= 3; ++count) {
    for (float p : {0.13f, 0.5f, 0.77f}) {
      const std::vector<float> out = Repeat(27, kIdentity, p, 0.5f, false, count);
      const float want = PlainIdentity(std::floor(p * 27.0f) / 27.0f);
      for (float v : out) EXPECT_EQ(v, want) << count << " " << p;
    }
  }
}

TEST_P(YOscillatorModeKernelTest, Products) {
  for (bool cubic : {false, true}) {
    for (float p : {0.0f, 0.1f, 0.3f, 0.55f, 0.8f}) {
      const float sine = static_cast<float>(std::sin(2.0 * M_PI * p));
      // Type 24: squared read at amount 0, -sin^2 at 0.5.
      const std::vector<float> squared = Repeat(28, kSine, p, 0.0f, cubic);
      for (int32_t i = 0; i < 37; ++i) {
        const float r = ReadRef(kSine, p, cubic, PathOf(i, 37));
        EXPECT_EQ(squared[i], r * r) << p;
      }
      for (float v : Repeat(28, kSine, p, 0.5f, cubic)) EXPECT_NEAR(v, -sine * sine, 1e-5f) << p;
      // Type 25: the plain read at amount 0, -sin^2 at amount 1.
      EXPECT_EQ(Repeat(29, kSine, p, 0.0f, cubic), Repeat(16, kSine, p, 0.0f, cubic)) << p;
      for (float v : Repeat(29, kSine, p, 1.0f, cubic)) EXPECT_NEAR(v, -sine * sine, 1e-5f) << p;
    }
  }
  // Phase 0 mirrors to phase 1, point 0; a phase above 1 mirrors to 0.
  std::vector<float> t(kDyadic);
  t[0] = 0.5f;
  t[4096] = 0.75f;
  ExpectAll(29, t, 0.0f, 1.0f, {0.25f});
  ExpectAll(29, t, 1.5f, 1.0f, {0.375f});  // unclamped, -0.5 would read 0.75 again
}

TEST_P(YOscillatorModeKernelTest, SelfIndex) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  const std::vector<float> phases = Values(61, 41, 0.0f, 1.0f);
  const std::vector<float> zeros(61, 0.0f);
  for (uint8_t cubic : {0, 1}) {
    std::vector<float> plain(61), out(61), target(61);
    (cubic ? YVectorKernelTable::WavetableReadCubic : YVectorKernelTable::WavetableReadLinear)(&holder, plain.data(),
                                                                                                phases.data(), 61);
    // Amount 0 returns the first read exactly; the drive modes at 0 are the crossfades' targets.
    for (int32_t slot : {30, 31}) {
      Mode(slot)(&holder, out.data(), phases.data(), zeros.data(), 0, 61, cubic);
      EXPECT_EQ(out, plain) << slot;
      const float one = 1.0f;
      Mode(slot)(&holder, target.data(), phases.data(), &one, 30, 61, cubic);
      Mode(slot + 2)(&holder, out.data(), phases.data(), zeros.data(), 0, 61, cubic);
      for (int32_t i = 0; i < 61; ++i) EXPECT_NEAR(out[i], target[i], 2.4e-7f) << slot << " " << i;
    }
    // Type 26 at amount 1 on a sine: -sin(pi sin(2 pi p)).
    for (float p : {0.05f, 0.2f, 0.5f, 0.71f}) {
      const double want = -std::sin(M_PI * std::sin(2.0 * M_PI * p));
      for (float v : Repeat(30, kSine, p, 1.0f, cubic != 0)) EXPECT_NEAR(v, want, 1e-5) << p;
    }
  }
  // Table values beyond +-1 act as +-1: the first read of 3 or -3 re-reads where 1 or -1 would.
  std::vector<float> loud(kSine), unit(kSine);
  loud[2048] = 3.0f;
  loud[6144] = -3.0f;
  unit[6144] = -1.0f;  // unit[2048] is 1 already
  for (float p : {0.25f, 0.75f}) {
    for (int32_t slot = 30; slot <= 33; ++slot) {
      const float a = slot <= 31 ? 1.0f : 0.7f;
      const std::vector<float> got = Repeat(slot, loud, p, a, false);
      const std::vector<float> want = Repeat(slot, unit, p, a, false);
      for (int32_t i = 0; i < 37; ++i) EXPECT_NEAR(got[i], want[i], slot <= 31 ? 5e-7f : 0.0f) << slot << " " << p;
    }
  }
}

// Blocks of 256 and what is left, against the samples one at a time with amounts indexed from the
// start of the call: bit for bit with the linear read (its bodies and tails agree), within the cubic
// grouping otherwise.
TEST_P(YOscillatorModeKernelTest, BlocksChangeNothing) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  for (int32_t count : {300, 600}) {
    const std::vector<float> phases = Values(count, 51, 0.0f, 1.0f);
    const std::vector<float> amounts = Values(count, 52, 0.0f, 1.0f);
    for (int32_t slot : {21, 28, 29, 30, 31, 32, 33}) {
      for (uint8_t cubic : {0, 1}) {
        std::vector<float> block(count), single(count);
        Mode(slot)(&holder, block.data(), phases.data(), amounts.data(), 0, count, cubic);
        for (int32_t i = 0; i < count; ++i) Mode(slot)(&holder, &single[i], &phases[i], &amounts[i], 0, 1, cubic);
        for (int32_t i = 0; i < count; ++i) {
          if (cubic == 0) {
            ASSERT_EQ(BitsOf(block[i]), BitsOf(single[i])) << slot << " " << count << " " << i;
          } else {
            // The cubic grouping's last bit, carried through re-reads up to 5 cycles wide.
            ASSERT_NEAR(block[i], single[i], 1e-4f) << slot << " " << count << " " << i;
          }
        }
      }
    }
  }
}

// Counts 0-70 and 600, shifts 0, 2, 3 and 30, both flags, canaries around the output, against the
// reference of each sample's path; the inputs are never written. The modes that transform only the
// output also run in place.
TEST_P(YOscillatorModeKernelTest, SweepAgainstTheReference) {
  std::vector<int32_t> counts;
  for (int32_t n = 0; n <= kMaxCount; ++n) counts.push_back(n);
  counts.push_back(600);
  const YWavetableHolder holder{kSine.data(), nullptr};
  for (int32_t count : counts) {
    const int32_t n = std::max(count, 1);
    const uint32_t seed = static_cast<uint32_t>(count) * 13u + 5u;
    const std::vector<float> amounts = Values(n, seed, 0.0f, 1.0f);
    for (int32_t slot = kFirst; slot <= kLast; ++slot) {
      const std::vector<float> phases = Values(n, seed + 1 + slot, 0.0f, 0.999f);
      for (int32_t offset : kOffsets) {
        // Shifts 2 and 3 make vectors whose samples take two or more amounts.
        for (int32_t shift : {0, 2, 3, 30}) {
          for (uint8_t cubic : {0, 1}) {
            GuardedArray out(std::vector<float>(count, 0.0f), offset);
            Mode(slot)(&holder, out.data(), phases.data(), amounts.data(), shift, count, cubic);
            ASSERT_TRUE(out.GuardsIntact()) << "slot " << slot << " count " << count;
            for (int32_t i = 0; i < count; ++i) {
              const ShapingExpected want =
                  ShapingModeRef(kSine, slot, phases[i], amounts[i >> shift], cubic != 0, PathOf(i, count), Wide());
              ASSERT_TRUE(Close(out.data()[i], want)) << "slot " << slot << " count " << count << " shift " << shift
                                                      << " cubic " << int(cubic) << " sample " << i;
            }
            ASSERT_EQ(phases, Values(n, seed + 1 + slot, 0.0f, 0.999f));
            ASSERT_EQ(amounts, Values(n, seed, 0.0f, 1.0f));
            if (slot != 22 && offset == 0) {
              std::vector<float> inPlace = phases;
              inPlace.resize(count);
              Mode(slot)(&holder, inPlace.data(), inPlace.data(), amounts.data(), shift, count, cubic);
              ASSERT_EQ(inPlace, out.Values()) << "in place, slot " << slot << " count " << count;
            }
          }
        }
      }
    }
  }
}

// NaN and huge phases, a NaN amount and shifts outside 0-31 stay inside the table (AddressSanitizer
// and UndefinedBehaviorSanitizer watch a table of exactly 8192 floats); the shift is clamped.
TEST_P(YOscillatorModeKernelTest, BadInputsStayInsideTheTable) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  const std::vector<float> amounts = Values(40, 4, 0.0f, 1.0f);
  for (float phase : {kNaN, kInf, -kInf, 3.0e9f, -1048576.0f}) {
    const std::vector<float> phases(40, phase);
    for (int32_t slot = kFirst; slot <= kLast; ++slot) {
      for (uint8_t cubic : {0, 1}) {
        std::vector<float> out(40);
        Mode(slot)(&holder, out.data(), phases.data(), amounts.data(), 40, 40, cubic);
        Mode(slot)(&holder, out.data(), phases.data(), &kNaN, 30, 40, cubic);
      }
    }
  }
  const std::vector<float> phases = Values(40, 3, 0.0f, 1.0f);
  for (int32_t slot = kFirst; slot <= kLast; ++slot) {
    auto run = [&](int32_t shift) {
      std::vector<float> out(40);
      Mode(slot)(&holder, out.data(), phases.data(), amounts.data(), shift, 40, 0);
      return out;
    };
    EXPECT_EQ(run(-1), run(0)) << slot;
    EXPECT_EQ(run(-2147483647 - 1), run(0)) << slot;
    EXPECT_EQ(run(40), run(30)) << slot;
    EXPECT_EQ(run(2147483647), run(31)) << slot;
  }
  // A count of 0 or less writes nothing.
  for (int32_t count : {0, -1, -1000}) {
    for (int32_t slot = kFirst; slot <= kLast; ++slot) {
      GuardedArray guarded(std::vector<float>(4, 7.0f), 0);
      Mode(slot)(&holder, guarded.data(), phases.data(), amounts.data(), 0, count, 1);
      EXPECT_EQ(guarded.Values(), std::vector<float>(4, 7.0f)) << slot;
      EXPECT_TRUE(guarded.GuardsIntact());
    }
  }
}

#if !defined(NDEBUG) && !defined(__SANITIZE_THREAD__)
// The polarity split reads the phases again in its sign pass.
TEST_P(YOscillatorModeKernelTest, PolaritySplitRefusesThePhasesAsOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const YWavetableHolder holder{kSine.data(), nullptr};
  std::vector<float> both(8, 0.25f);
  const float amount = 0.5f;
  EXPECT_DEATH(YVectorKernelTable::PolaritySplitMode(&holder, both.data(), both.data(), &amount, 30, 8, 0), "phases");
}
#endif

INSTANTIATE_TEST_SUITE_P(Tiers, YOscillatorModeKernelTest, testing::ValuesIn(kTierLevels), TierName);

// ---- resolution ------------------------------------------------------------------------------------

#define Y_OSC_MODE_ADDRESSES(ns)                                                                                  \
  {Address(ns::SCurveMode),          Address(ns::PhaseOffsetMode),        Address(ns::SplitCycleMode),            \
   Address(ns::FoldedMidpointShiftMode), Address(ns::FoldedPowerBendMode), Address(ns::MirrorSplitMode),          \
   Address(ns::MirrorCrossfadeMode), Address(ns::PolaritySplitMode),      Address(ns::TopMirrorMode),             \
   Address(ns::FloorClipMode),       Address(ns::GateMode),               Address(ns::PowerMode),                 \
   Address(ns::PhaseStepsMode),      Address(ns::PhaseOffsetProductMode), Address(ns::MirrorProductMode),         \
   Address(ns::SelfIndexCrossfadeMode), Address(ns::DoubleSelfIndexCrossfadeMode),                                \
   Address(ns::SelfIndexDriveMode),  Address(ns::DoubleSelfIndexDriveMode)}

const YKernelAddress kSseModes[kSlots] = Y_OSC_MODE_ADDRESSES(tier_sse);
const YKernelAddress kAvx2Modes[kSlots] = Y_OSC_MODE_ADDRESSES(tier_avx2);
const YKernelAddress kAvx512Modes[kSlots] = Y_OSC_MODE_ADDRESSES(tier_avx512);
#undef Y_OSC_MODE_ADDRESSES

// Every slot of 15-33 once, through the table or straight to one tier's kernels, outputs in a row.
std::vector<float> CallAllShapingModes(const YKernelAddress* kernels) {
  const YWavetableHolder holder{kSine.data(), nullptr};
  const std::vector<float> phases = Values(29, 9, 0.0f, 1.0f);
  const std::vector<float> amounts = Values(29, 10, 0.0f, 1.0f);
  std::vector<float> all, out(29);
  for (int32_t slot = kFirst; slot <= kLast; ++slot) {
    auto mode = kernels ? reinterpret_cast<ModeKernel*>(kernels[slot - kFirst]) : Mode(slot);
    mode(&holder, out.data(), phases.data(), amounts.data(), 0, 29, static_cast<uint8_t>(slot & 1));
    all.insert(all.end(), out.begin(), out.end());
  }
  return all;
}

class YOscillatorModeResolutionTest : public YTierTest {
 protected:
  const YKernelAddress* Kernels() const {
    return GetParam().level >= 9 ? kAvx512Modes : GetParam().level == 8 ? kAvx2Modes : kSseModes;
  }
};

TEST_P(YOscillatorModeResolutionTest, FirstCallStoresTheTiersKernelAndReturnsItsResult) {
  CheckFirstCallsResolve(GetParam().level, kFirst, kLast, Kernels(), [] { return CallAllShapingModes(nullptr); },
                         CallAllShapingModes(Kernels()));
}

INSTANTIATE_TEST_SUITE_P(Tiers, YOscillatorModeResolutionTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace
