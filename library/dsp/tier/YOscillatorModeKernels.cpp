// The oscillator kernels of slots 15-33, compiled once per tier: the shaping modes that warp the
// phase (S-curve, offset, split cycle, the folded warps, mirror split, phase steps), those that
// change the sample read (polarity, thresholds, power), and those that read the table a second time
// (mirror crossfade, the products, the self-index modes). Each pass is staged as
// YOscillatorStages.h describes, so the last count % 4 samples of a pass are its scalar tail.
//
// Rounding by path, as in YOscillatorKernels.cpp: the wide tiers fuse the multiply-adds, vector
// bodies divide through the refined reciprocal estimate and tails exactly, the SSE bodies and every
// tail call the run-time expf, exp2f, powf and floorf, the wide bodies the vector functions.
//
// The modes that read the table twice work through blocks of at most kBlock samples with their
// second phases and second read in two aligned stack arrays, so no count makes them allocate.
#include <assert.h>
#include <math.h>
#include <stdint.h>

#include "dsp/synthesis/YWavetable.h"
#include "dsp/tier/YOscillatorStages.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

// These steps read amounts at (start + i) >> shift, while output and phases are indexed from i
// alone. A caller working in blocks therefore moves those pointers itself and passes the block's
// first sample as start, leaving amounts unmoved.
void SCurvePhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                  int32_t count);
void OffsetPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                  int32_t count);
void SplitCyclePhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                      int32_t count);
void FoldedMidpointShiftPhases(float* output, const float* phases, const float* amounts, int64_t start,
                               int32_t shift, int32_t count);
void FoldedPowerBendPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                           int32_t count);
void MirrorSplitPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                       int32_t count);
void CrossfadeByAmounts(float* output, const float* second, const float* amounts, int64_t start, int32_t shift,
                        int32_t count);

namespace {

// 256 is a multiple of 4, so a full block leaves no scalar tail and only the last, shorter block
// can have one. Two such float arrays take 2 KiB of stack.
constexpr int32_t kBlock = 256;

// Whether the bodies have the vector exp, log and floor (the wide tiers) or call the run-time library.
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
constexpr bool kVectorMath = true;
#else
// The flag is tested with if constexpr inside generic lambdas, where the branch not taken isn't
// instantiated.
constexpr bool kVectorMath = false;
#endif

// b^k lane by lane: exp(k log b) in the wide bodies (0 for b = 0), powf in the SSE body.
template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::F PowBody(typename YOscLanes<kN>::F b, typename YOscLanes<kN>::F k) {
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  // The base must not be negative: a logarithm has no real value there, and powf returns NaN for a
  // negative base with a fractional exponent. Callers pass magnitudes or bases that stay within 0
  // to 1 for phases in that range.
  return ExpV<kN>(k * LogV<kN>(b));
#else
  typename YOscLanes<kN>::F y{};
  for (int j = 0; j < kN; ++j) y[j] = powf(b[j], k[j]);
  return y;
#endif
}

// max(1 - x, 0): phases 0 and 1 both mirror to point 0, phases above 1 to 0.
template <typename F>
Y_TIER_INLINE F MirroredV(F x) {
  // Phase 0.25 becomes 0.75 and phase 1.5 becomes 0 instead of -0.5. A NaN fails the comparison
  // below and also becomes 0.
  const F u = 1.0f - x;
  return Where(u > 0.0f, u, Splat<F>(0.0f));
}
Y_TIER_INLINE float MirroredScalar(float x) {
  const float u = 1.0f - x;
  return u > 0.0f ? u : 0.0f;
}

void MirroredPhases(float* output, const float* phases, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    using F = typename YOscLanes<decltype(width)::kValue>::F;
    StoreV(output + i, MirroredV(LoadV<F>(phases + i)));
  });
  for (int32_t i = tail; i < count; ++i) output[i] = MirroredScalar(phases[i]);
}

// The self-index map h(v) = max(min(v * 0.5 + 0.5, 1), 0): a NaN value goes to 1 with the rest above.
template <typename F>
Y_TIER_INLINE F SelfIndexV(F v) {
  // Turns a sample into a phase: -1 goes to 0, 0 to 0.5 and 1 to 1, while a sample of 3 would give
  // 2 and is held at 1.
  const F x = v * 0.5f + 0.5f;
  const F upper = Where(x < 1.0f, x, Splat<F>(1.0f));
  return Where(upper > 0.0f, upper, Splat<F>(0.0f));
}
Y_TIER_INLINE float SelfIndexScalar(float v) {
  const float x = v * 0.5f + 0.5f;
  const float upper = x < 1.0f ? x : 1.0f;
  return upper > 0.0f ? upper : 0.0f;
}

void SelfIndexPhases(float* output, const float* values, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    using F = typename YOscLanes<decltype(width)::kValue>::F;
    StoreV(output + i, SelfIndexV(LoadV<F>(values + i)));
  });
  for (int32_t i = tail; i < count; ++i) output[i] = SelfIndexScalar(values[i]);
}

// The drive map D(v, a) = (clamp(v, -1, 1) + 1) * (k a^2 + 0.5), k = 8 or 2, in place on output.
template <int kGain>
void DrivePhases(float* output, const float* amounts, int32_t shift, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F a = AmountsV<kN>(amounts, i, shift);
    const F v = LoadV<F>(output + i);
    // The upper limit is applied first, with the comparison written so that a NaN sample becomes 1
    // and the lower limit then sees an ordinary number.
    const F low = Where(v < 1.0f, v, Splat<F>(1.0f));
    const F c = Where(low > -1.0f, low, Splat<F>(-1.0f));
    const F aa = a * a;
    if constexpr (kFused) {
      const F gain = FmaV(aa, Splat<F>(static_cast<float>(kGain)), Splat<F>(0.5f));
      // c * gain + gain is (c + 1) * gain with a single rounding.
      StoreV(output + i, FmaV(c, gain, gain));
    } else {
      // A kGain other than 8 is computed as a doubling, so a third gain value needs a change here
      // and in the tail.
      const F gain = (kGain == 8 ? aa * 8.0f : aa + aa) + 0.5f;
      StoreV(output + i, (c + 1.0f) * gain);
    }
  });
  for (int32_t i = tail; i < count; ++i) {
    const float a = amounts[i >> shift];
    const float v = output[i];
    const float low = v < 1.0f ? v : 1.0f;
    const float c = low > -1.0f ? low : -1.0f;
    const float aa = a * a;
    if constexpr (kFused) {
      const float gain = MulAddScalar(aa, static_cast<float>(kGain), 0.5f);
      output[i] = MulAddScalar(c, gain, gain);
    } else {
      const float gain = (kGain == 8 ? aa * 8.0f : aa + aa) + 0.5f;
      output[i] = (c + 1.0f) * gain;
    }
  }
}

// The folded phase |2x - 1|: x + x is exact, so the fused and the separate forms agree.
template <typename F>
Y_TIER_INLINE F FoldV(F x) {
  // Phases 0 and 1 both fold to 1, 0.5 folds to 0, and 0.25 and 0.75 fold to 0.5, so a cycle runs
  // down and then up again.
  const F f = FmaV(x, Splat<F>(2.0f), Splat<F>(-1.0f));
  return Where(f < 0.0f, -f, f);
}
Y_TIER_INLINE float FoldScalar(float x) { return fabsf(MulAddScalar(x, 2.0f, -1.0f)); }

// The per-sample modes: a read, then a rewrite of each sample in place from itself and its amount.
template <typename Vector, typename Scalar>
void RewriteSamples(float* output, const float* amounts, int32_t shift, int32_t count, Vector&& vector,
                    Scalar&& scalar) {
  // Output must already hold the table read, since it is the input here. The vector and the scalar
  // callable have to compute the same function, or the last samples of a buffer would differ from
  // the rest.
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    // The width tag goes along so that a callable can name the lane count in calls such as AbsV.
    StoreV(output + i, vector(width, LoadV<F>(output + i), AmountsV<kN>(amounts, i, shift)));
  });
  for (int32_t i = tail; i < count; ++i) output[i] = scalar(output[i], amounts[i >> shift]);
}

}  // namespace

// ---- the named steps -------------------------------------------------------------------------

void SCurvePhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                  int32_t count) {
  // Each half of the cycle is bent by the power k = e^(8a - 4), about 0.018 at amount 0, 1 at 0.5
  // and 54.6 at 1. At amount 0.5 the phase is unchanged; at amount 0 phase 0.25 becomes 0.5 *
  // 0.5^0.018, about 0.494.
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    const F x = FmaV(Splat<F>(8.0f), AmountsV<kN>(amounts, start + i, shift), Splat<F>(-4.0f));
    const auto lower = p <= 0.5f;
    // The upper half is measured back from phase 1, so one power serves both halves and the curve
    // is symmetric about the point (0.5, 0.5).
    const F base = Where(lower, p * 2.0f, 2.0f - p * 2.0f);
    F k;
    if constexpr (kVectorMath) {
      k = ExpV<kN>(x);
    } else {
      k = PerLane(x, [](float v) { return expf(v); });
    }
    const F half = PowBody<kN>(base, k) * 0.5f;
    const F upper = 1.0f - half;
    StoreV(output + i, Where(lower, half, Where(upper < 1.0f, upper, Splat<F>(1.0f))));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float p = phases[i];
    const float k = expf(MulAddScalar(8.0f, amounts[(start + i) >> shift], -4.0f));
    if (p <= 0.5f) {
      output[i] = 0.5f * powf(p * 2.0f, k);
    } else {
      const float upper = 1.0f - 0.5f * powf(2.0f - p * 2.0f, k);
      // A phase above 1 makes the base negative, and powf then returns NaN for a fractional k; the
      // comparison fails and the result is 1.
      output[i] = upper < 1.0f ? upper : 1.0f;
    }
  }
}

void OffsetPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                  int32_t count) {
  // The sum isn't wrapped, so phases and amounts from 0 to 1 send values up to 2 to the read: 0.75
  // with amount 0.5 gives 1.25.
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    StoreV(output + i, LoadV<F>(phases + i) + AmountsV<kN>(amounts, start + i, shift));
  });
  for (int32_t i = tail; i < count; ++i) output[i] = phases[i] + amounts[(start + i) >> shift];
}

void SplitCyclePhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                      int32_t count) {
  // The input cycle holds two full sweeps, one before g and one from g on. At amount 0.5 g is 0.5,
  // so phase 0.25 becomes 0.5 and phase 0.75 becomes -0.25 / 0.5 + 1 = 0.5 again.
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    // For amounts from 0 to 1 the split stays between 0.01 and 0.99, so both sweeps have a divisor
    // above zero.
    const F g = FmaV(Splat<F>(0.98f), AmountsV<kN>(amounts, start + i, shift), Splat<F>(0.01f));
    const F first = DivideByEstimateV(p, g);
    // Measured from the end of the cycle, this is 0 at p = g and exactly 1 at p = 1, where the
    // quotient vanishes.
    const F second = DivideByEstimateV(p - 1.0f, 1.0f - g) + 1.0f;
    // The comparison is strict, so a phase equal to g already starts the second sweep at 0 instead
    // of ending the first at 1.
    StoreV(output + i, Where(p < g, first, second));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float p = phases[i];
    const float a = amounts[(start + i) >> shift];
    const float g = MulAddScalar(0.98f, a, 0.01f);
    output[i] = p < g ? p / g : (p - 1.0f) / (0.99f - 0.98f * a) + 1.0f;
  }
}

void FoldedMidpointShiftPhases(float* output, const float* phases, const float* amounts, int64_t start,
                               int32_t shift, int32_t count) {
  // The fold comes first and the bend acts on the folded value, so the table is swept backwards in
  // the first half of the cycle and forwards in the second. At amount 0.5 the bend does nothing
  // and phase 0.25 gives 0.5.
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F f = FoldV(LoadV<F>(phases + i));
    const F c = FmaV(Splat<F>(0.98f), AmountsV<kN>(amounts, start + i, shift), Splat<F>(0.01f));
    const F lower = DivideByEstimateV(f * 0.5f, c);
    const F upper = DivideByEstimateV((f - c) * 0.5f, 1.0f - c) + 0.5f;
    StoreV(output + i, Where(f <= c, lower, upper));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float f = FoldScalar(phases[i]);
    // b is shared by c and by 0.99 - b, which is 1 - c, so the tail needs one product for both.
    const float b = 0.98f * amounts[(start + i) >> shift];
    const float c = b + 0.01f;
    output[i] = f > c ? 0.5f + ((f - c) * 0.5f) / (0.99f - b) : (f * 0.5f) / c;
  }
}

void FoldedPowerBendPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                           int32_t count) {
  // Applies the exponents of PowerBendPhases, 1 to 8, to the folded phase. At amount 1 phase 0.25
  // folds to 0.5 and becomes 0.5^8 = 0.00390625.
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F f = FoldV(LoadV<F>(phases + i));
    const F a = AmountsV<kN>(amounts, start + i, shift);
    const auto upper = a >= 0.5f;
    // d runs from 0 at amount 0.5 to 1 at either end, and the exponent is 8^d in both branches
    // below.
    const F d = Where(upper, a * 2.0f - 1.0f, 1.0f - a * 2.0f);
    const F h = Where(upper, f, 1.0f - f);
    F e;
    if constexpr (kVectorMath) {
      e = ExpV<kN>(d * 2.07944155f);
    } else {
      e = PerLane(d * 3.0f, [](float v) { return exp2f(v); });
    }
    const F power = PowBody<kN>(h, e);
    const F fall = 1.0f - power;
    // Both directions are limited here, the power to at most 1 and the fall to at least 0. A NaN
    // fails its comparison and lands on that limit, 1 or 0.
    StoreV(output + i, Where(upper, Where(power < 1.0f, power, Splat<F>(1.0f)),
                             Where(fall > 0.0f, fall, Splat<F>(0.0f))));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float f = FoldScalar(phases[i]);
    const float a = amounts[(start + i) >> shift];
    if (a >= 0.5f) {
      const float power = powf(f, exp2f(6.0f * a - 3.0f));
      output[i] = power < 1.0f ? power : 1.0f;
    } else {
      const float fall = 1.0f - powf(1.0f - f, exp2f(3.0f - 6.0f * a));
      output[i] = fall > 0.0f ? fall : 0.0f;
    }
  }
}

void MirrorSplitPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                       int32_t count) {
  // Phases below the amount pass unchanged and those from the amount on are mirrored. At amount
  // 0.5 phase 0.25 stays and 0.75 becomes 0.25; at amount 0 the whole cycle is mirrored. Equality
  // goes to the mirrored side in the body and the tail.
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F x = LoadV<F>(phases + i);
    StoreV(output + i, Where(AmountsV<kN>(amounts, start + i, shift) <= x, MirroredV(x), x));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float x = phases[i];
    output[i] = x < amounts[(start + i) >> shift] ? x : MirroredScalar(x);
  }
}

void CrossfadeByAmounts(float* output, const float* second, const float* amounts, int64_t start, int32_t shift,
                        int32_t count) {
  // Moves each sample towards the second one by its amount: 0.2 and 0.6 at amount 0.25 give 0.3.
  // With a finite second sample, amount 0 returns the first value exactly.
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F v = LoadV<F>(output + i);
    StoreV(output + i, FmaV(LoadV<F>(second + i) - v, AmountsV<kN>(amounts, start + i, shift), v));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float v = output[i];
    output[i] = MulAddScalar(second[i] - v, amounts[(start + i) >> shift], v);
  }
}

// ---- slots 15-33 ------------------------------------------------------------------------------

#define Y_OSC_WARP_MODE(Name, Warp)                                                                            \
  void Name(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,       \
            int32_t count, uint8_t interpolate) {                                                              \
    if (count <= 0) return;                                                                                    \
    Warp(output, phases, amounts, 0, ClampShift(shift), count);                                                \
    ReadTableInPlace(table, output, count, interpolate);                                                       \
  }

// The phases are used up by the warp before the table is read in place, so these modes accept
// output and phases as the same buffer. The warps get start 0 because one call covers the whole
// buffer.
Y_OSC_WARP_MODE(SCurveMode, SCurvePhases)
Y_OSC_WARP_MODE(PhaseOffsetMode, OffsetPhases)
Y_OSC_WARP_MODE(SplitCycleMode, SplitCyclePhases)
Y_OSC_WARP_MODE(FoldedMidpointShiftMode, FoldedMidpointShiftPhases)
Y_OSC_WARP_MODE(FoldedPowerBendMode, FoldedPowerBendPhases)
Y_OSC_WARP_MODE(MirrorSplitMode, MirrorSplitPhases)
#undef Y_OSC_WARP_MODE

void MirrorCrossfadeMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                         int32_t count, uint8_t interpolate) {
  // There is no test of count here because the loop doesn't run for 0 or less.
  shift = ClampShift(shift);
  alignas(64) float mirrored[kBlock];
  alignas(64) float second[kBlock];
  for (int32_t s = 0; s < count; s += kBlock) {
    // A count of 600 is handled as blocks of 256, 256 and 88.
    const int32_t n = count - s < kBlock ? count - s : kBlock;
    // The mirrored phases are taken before the first read writes to output, so the mode also works
    // when output and phases are the same buffer.
    MirroredPhases(mirrored, phases + s, n);
    ReadTable(table, output + s, phases + s, n, interpolate);
    ReadTable(table, second, mirrored, n, interpolate);
    // Output is already moved to the block, so the block's first sample goes in as start to keep
    // the amounts in step: block 256 with shift 4 begins at amounts[16].
    CrossfadeByAmounts(output + s, second, amounts, s, shift, n);
  }
}

void PolaritySplitMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                       int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  assert(Apart(output, phases, count) && "the sign pass reads the phases after output is written");
  shift = ClampShift(shift);
  ReadTable(table, output, phases, count, interpolate);
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using L = YOscLanes<kN>;
    using F = typename L::F;
    using U = typename L::U;
    const auto beyond = AmountsV<kN>(amounts, i, shift) < LoadV<F>(phases + i);
    // A true comparison has all bits set in its lane, so the mask leaves just the sign bit, and
    // the XOR below negates exactly those samples. At amount 0.5 phase 0.75 is negated and phase
    // 0.5 is kept.
    const U flip = (U)beyond & 0x80000000u;
    StoreV(output + i, (F)((U)LoadV<F>(output + i) ^ flip));
  });
  for (int32_t i = tail; i < count; ++i) {
    if (phases[i] > amounts[i >> shift]) output[i] = -output[i];
  }
}

void TopMirrorMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                   int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  ReadTable(table, output, phases, count, interpolate);
  RewriteSamples(
      output, amounts, ClampShift(shift), count,
      [](auto, auto s, auto a) {
        using F = decltype(s);
        // The amount from 0 to 1 becomes a sample level from -1 to 1.
        const F level = FmaV(a, Splat<F>(2.0f), Splat<F>(-1.0f));
        // Samples from the level up are turned over within the range from level to 1, not
        // reflected at the level: the sum equals 2a - s. At amount 0.75 the level is 0.5, so 0.6
        // becomes 0.9, 1 becomes 0.5 and 0.5 becomes 1.
        return Where(s < level, s, (1.0f - s) + level);
      },
      [](float s, float a) { return s < MulAddScalar(a, 2.0f, -1.0f) ? s : a * 2.0f - s; });
}

void FloorClipMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                   int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  ReadTable(table, output, phases, count, interpolate);
  RewriteSamples(
      output, amounts, ClampShift(shift), count,
      [](auto, auto s, auto a) {
        using F = decltype(s);
        const F level = FmaV(a, Splat<F>(2.0f), Splat<F>(-1.0f));
        // The larger of sample and level is kept. Amount 0 gives level -1, which leaves samples of
        // normal range alone; amount 0.75 raises 0.2 to 0.5. A NaN sample stays NaN.
        return Where(level > s, level, s);
      },
      [](float s, float a) {
        const float level = MulAddScalar(a, 2.0f, -1.0f);
        return level > s ? level : s;
      });
}

void GateMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
              int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  ReadTable(table, output, phases, count, interpolate);
  RewriteSamples(
      output, amounts, ClampShift(shift), count,
      [](auto width, auto s, auto a) {
        using F = decltype(s);
        // Samples whose magnitude reaches the amount pass unscaled and the rest become 0: at
        // amount 0.3, -0.3 is kept and 0.2 is dropped. A NaN sample also becomes 0.
        return Where(AbsV<decltype(width)::kValue>(s) >= a, s, Splat<F>(0.0f));
      },
      [](float s, float a) { return fabsf(s) >= a ? s : 0.0f; });
}

void PowerMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
               int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  ReadTable(table, output, phases, count, interpolate);
  RewriteSamples(
      output, amounts, ClampShift(shift), count,
      [](auto width, auto s, auto a) {
        // The exponent is 20^(2a - 1): 1/20 at amount 0, 1 at 0.5 and 20 at 1. The wide bodies use
        // ln 20 and the other paths log2 20, because they start from different exponentials.
        constexpr int kN = decltype(width)::kValue;
        using F = decltype(s);
        F magnitude;
        if constexpr (kVectorMath) {
          // Below the smallest normal float the logarithm gives -inf and the result 0.
          const F k = ExpV<kN>(FmaV(a, Splat<F>(2.0f), Splat<F>(-1.0f)) * 2.99573230743408203125f);
          magnitude = ExpV<kN>(k * LogV<kN>(AbsV<kN>(s)));
        } else {
          const F k = PerLane((a * 2.0f + -1.0f) * 4.3219280242919921875f, [](float v) { return exp2f(v); });
          magnitude = PowBody<kN>(AbsV<kN>(s), k);
        }
        // The power works on the magnitude and the sign is put back here, so the curve is odd and
        // amount 0.5 leaves a negative sample negative.
        return Where(s >= 0.0f, magnitude, -magnitude);
      },
      [](float s, float a) {
        // The two constants are 2 * log2 20 and -log2 20, the body's (2a - 1) * log2 20 multiplied
        // out into one multiply-add.
        const float k = exp2f(MulAddScalar(a, 8.643856048583984375f, -4.3219280242919921875f));
        return s < 0.0f ? -powf(-s, k) : powf(s, k);
      });
}

void PhaseStepsMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                    int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  shift = ClampShift(shift);
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F a = AmountsV<kN>(amounts, i, shift);
    // The number of steps per cycle, q = 100a^2 + 2, runs from 2 at amount 0 to 102 at amount 1.
    // The square keeps it at 2 or more, so the division by q has no zero divisor.
    const F q = FmaV(a * a, Splat<F>(100.0f), Splat<F>(2.0f));
    const F x = LoadV<F>(phases + i) * q;
    F floor;
    if constexpr (kVectorMath) {
      floor = FloorV(x);
    } else {
      floor = PerLane(x, [](float v) { return floorf(v); });
    }
    // Rounding down holds the phase at the start of its step: with q = 2 phase 0.75 gives
    // floor(1.5) / 2 = 0.5, and at amount 0.1 q is 3 and phase 0.5 gives 1/3. When q isn't whole,
    // the last step of the cycle is shorter.
    StoreV(output + i, DivideByEstimateV(floor, q));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float a = amounts[i >> shift];
    const float q = MulAddScalar(a * a, 100.0f, 2.0f);
    output[i] = floorf(phases[i] * q) / q;
  }
  ReadTableInPlace(table, output, count, interpolate);
}

void PhaseOffsetProductMode(const void* table, float* output, const float* phases, const float* amounts,
                            int32_t shift, int32_t count, uint8_t interpolate) {
  shift = ClampShift(shift);
  alignas(64) float offset[kBlock];
  alignas(64) float second[kBlock];
  for (int32_t s = 0; s < count; s += kBlock) {
    const int32_t n = count - s < kBlock ? count - s : kBlock;
    // The offset phases are stored before the first read can overwrite the input, so output and
    // phases may be one buffer.
    OffsetPhases(offset, phases + s, amounts, s, shift, n);
    ReadTable(table, output + s, phases + s, n, interpolate);
    ReadTable(table, second, offset, n, interpolate);
    float* block = output + s;
    // There is one multiplication per sample and so one rounding, whatever way the loop is
    // vectorised. At amount 0 both reads use the same phases and the result is the square of the
    // sample.
    for (int32_t i = 0; i < n; ++i) block[i] *= second[i];
  }
}

void MirrorProductMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                       int32_t count, uint8_t interpolate) {
  shift = ClampShift(shift);
  alignas(64) float mirrored[kBlock];
  alignas(64) float second[kBlock];
  for (int32_t s = 0; s < count; s += kBlock) {
    const int32_t n = count - s < kBlock ? count - s : kBlock;
    // As in MirrorCrossfadeMode, the mirror is taken before output is written.
    MirroredPhases(mirrored, phases + s, n);
    ReadTable(table, output + s, phases + s, n, interpolate);
    ReadTable(table, second, mirrored, n, interpolate);
    // v - a (v - r v): the plain read at amount 0 exactly, the product at amount 1.
    float* block = output + s;
    const int32_t tail = RunStaged(n, [&](auto width, int32_t i) {
      constexpr int kN = decltype(width)::kValue;
      using F = typename YOscLanes<kN>::F;
      const F v = LoadV<F>(block + i);
      // This is v - r * v, the difference between the plain read and the product. For v = 0.5 and
      // r = 0.4 it is 0.3, and amount 0.5 then gives 0.5 - 0.15 = 0.35.
      const F rest = FmaV(-LoadV<F>(second + i), v, v);
      StoreV(block + i, FmaV(-AmountsV<kN>(amounts, s + i, shift), rest, v));
    });
    for (int32_t i = tail; i < n; ++i) {
      const float v = block[i];
      // The amount index counts from the start of the buffer, hence s + i, while block and second
      // count from the start of the block.
      block[i] = MulAddScalar(-amounts[(s + i) >> shift], MulAddScalar(-second[i], v, v), v);
    }
  }
}

namespace {

template <int kRereads>
void SelfIndexCrossfade(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                        int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  shift = ClampShift(shift);
  // The first read covers the whole buffer before the blocks begin. After it the phases aren't
  // used again, so output may be the phases array.
  ReadTable(table, output, phases, count, interpolate);
  alignas(64) float next[kBlock];
  alignas(64) float second[kBlock];
  for (int32_t s = 0; s < count; s += kBlock) {
    const int32_t n = count - s < kBlock ? count - s : kBlock;
    // The samples just read become the phases of the next read, kept in a separate array because
    // output still has to supply the dry side of the crossfade.
    SelfIndexPhases(next, output + s, n);
    ReadTable(table, second, next, n, interpolate);
    // The second round takes its phases from the reread samples. Overwriting second is possible
    // because next already holds what was needed from it, and the intermediate read isn't mixed
    // into the output. Values of kRereads other than 2 make one reread.
    if constexpr (kRereads == 2) {
      SelfIndexPhases(next, second, n);
      ReadTable(table, second, next, n, interpolate);
    }
    // The mix is between the first read and the last one, so amount 0 leaves the plain table read
    // whichever kRereads is used.
    CrossfadeByAmounts(output + s, second, amounts, s, shift, n);
  }
}

template <int kGain, int kRereads>
void SelfIndexDrive(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                    int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  shift = ClampShift(shift);
  ReadTable(table, output, phases, count, interpolate);
  // Each round turns the samples in output into phases and reads the table there again, in place
  // and without block arrays. There is no crossfade: even amount 0 gives a reread sample, not the
  // plain read. The amounts are applied anew in each round.
  for (int32_t k = 0; k < kRereads; ++k) {
    DrivePhases<kGain>(output, amounts, shift, count);
    ReadTableInPlace(table, output, count, interpolate);
  }
}

}  // namespace

void SelfIndexCrossfadeMode(const void* table, float* output, const float* phases, const float* amounts,
                            int32_t shift, int32_t count, uint8_t interpolate) {
  SelfIndexCrossfade<1>(table, output, phases, amounts, shift, count, interpolate);
}

void DoubleSelfIndexCrossfadeMode(const void* table, float* output, const float* phases, const float* amounts,
                                  int32_t shift, int32_t count, uint8_t interpolate) {
  SelfIndexCrossfade<2>(table, output, phases, amounts, shift, count, interpolate);
}

void SelfIndexDriveMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                        int32_t count, uint8_t interpolate) {
  // One reread at gain 8 sends phases up to 17 to the table at amount 1.
  SelfIndexDrive<8, 1>(table, output, phases, amounts, shift, count, interpolate);
}

void DoubleSelfIndexDriveMode(const void* table, float* output, const float* phases, const float* amounts,
                              int32_t shift, int32_t count, uint8_t interpolate) {
  // Two rereads at gain 2 reach phases up to 5 in each round, and the second round works on the
  // samples the first one produced.
  SelfIndexDrive<2, 2>(table, output, phases, amounts, shift, count, interpolate);
}

}  // namespace Y_TIER_NS
