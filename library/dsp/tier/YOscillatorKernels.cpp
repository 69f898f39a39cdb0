// The oscillator kernels of slots 0-14, compiled once per tier: the two wavetable reads, the phase
// ramp and the two reads along a ramp, and the midpoint-shift, power-bend, squeeze, hard-sync, ring
// and chirp modes. A mode is a warp of the phases into output, the final read in place there, and
// for some a window or a sine over the input phases afterwards, each a separate pass staged as
// YOscillatorStages.h describes.
//
// Rounding by path: the wide tiers fuse the multiply-adds, the SSE tier rounds twice; vector bodies
// divide through the refined reciprocal estimate and tails divide exactly; the SSE bodies and every
// tail call the run-time sinf, cosf, exp2f, powf (the windows' tails the double cos), the wide bodies
// the vector functions of YTierMath.h.
#include <assert.h>
#include <math.h>
#include <stdint.h>

#include "dsp/synthesis/YWavetable.h"
#include "dsp/tier/YOscillatorStages.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

constexpr bool kWide = kLanes >= 8;  // the tiers with vector transcendentals and gathers

// 1 / (2^32 - 1), the nearest double: accumulator to written phase and ramp-read end phase.
constexpr double kAccumulatorToPhase = 2.3283064370807974e-10;

// The accumulator of a phase: the low 32 bits of trunc(frac(p) * (2^32 - 1)), a negative fraction
// wrapping into the upper half. A start or increment that is not finite counts as 0.
uint32_t PhaseToAccumulator(double phase) {
  // The finiteness test comes before the cast because converting a NaN or an infinity to int64_t
  // is undefined in C++.
  if (!__builtin_isfinite(phase)) return 0;
  // Truncation rounds toward zero, so the fraction keeps the sign of the phase: 1.25 gives 0.25
  // and -0.25 stays -0.25.
  const double fraction = phase - __builtin_trunc(phase);
  // The cast goes through int64_t because a negative double converted straight to uint32_t is
  // undefined, while int64_t to uint32_t reduces modulo 2^32. For -0.25 the product truncates to
  // -1073741823, which becomes 3221225473, about 0.75 of a cycle.
  return static_cast<uint32_t>(static_cast<int64_t>(fraction * 4294967295.0));
}

// Callers have to write CosBody<kN> in full: the parameter type is nested in YOscLanes<kN>, and
// the compiler can't deduce kN from it. The same holds for SinBody. Arguments are radians.
template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::F CosBody(typename YOscLanes<kN>::F x) {
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  return CosV(x);
#else
  return PerLane(x, [](float v) { return cosf(v); });
#endif
}
template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::F SinBody(typename YOscLanes<kN>::F x) {
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  return SinV(x);
#else
  return PerLane(x, [](float v) { return sinf(v); });
#endif
}

// The written phase of an accumulator, double(A) / (2^32 - 1) rounded to float, for whole vectors:
// A - 2^31 converts as a signed integer and 2^31 is added back, both exact. The centred integers
// stay a temporary: unoptimised, g++ 12 stops with an internal error on the AVX-512 conversion of a
// named one.
template <int kN>
Y_TIER_INLINE typename YOscLanes<kN>::F AccumulatorPhaseV(typename YOscLanes<kN>::U acc) {
  using L = YOscLanes<kN>;
  // Flipping the top bit is the subtraction of 2^31 modulo 2^32. Accumulator 0 becomes -2147483648
  // and returns to 0; 0xFFFFFFFF becomes 2147483647 and returns to 4294967295.
  const typename L::D wide = __builtin_convertvector((typename L::I)(acc ^ 0x80000000u), typename L::D) + 2147483648.0;
  // The scaling is done in double and rounded once to float. The highest accumulators round up to
  // 1.0f, so written phases lie in the closed range 0 to 1.
  return __builtin_convertvector(wide * kAccumulatorToPhase, typename L::F);
}

// RunStaged hands the body a lane count and a start index and returns the first index left for the
// scalar tail. A group is loaded before it is stored at the same index, so output may be the
// phases array itself, which ReadTableInPlace relies on. Buffers that overlap with an offset would
// have phases overwritten before they are read.
void ReadLinearArray(const float* table, float* output, const float* phases, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    StoreV(output + i, ReadLinearV<kN>(table, LoadV<typename YOscLanes<kN>::F>(phases + i)));
  });
  for (int32_t i = tail; i < count; ++i) output[i] = ReadLinearScalar(table, phases[i]);
}

// The grouping, the tail and the in-place rule are those of ReadLinearArray.
void ReadCubicArray(const float* table, float* output, const float* phases, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    StoreV(output + i, ReadCubicV<kN>(table, LoadV<typename YOscLanes<kN>::F>(phases + i)));
  });
  for (int32_t i = tail; i < count; ++i) output[i] = ReadCubicScalar(table, phases[i]);
}

// The reads along a ramp: lane j of the group at i reads at accumulator A + (i + j) * D.
template <bool kCubic>
double RampRead(const void* holder, float* output, double startPhase, double increment, int32_t count) {
  // The accumulator is fixed point: its top 13 bits are the table index, 0 to 8191, and its low 19
  // bits the position between two points. Overflow of the 32 bits is the wrap of the phase.
  uint32_t acc = PhaseToAccumulator(startPhase);
  // With nothing to write, the start phase comes back after its trip through the accumulator, so
  // whole cycles are gone and a start that is not finite returns 0.
  if (count <= 0) return static_cast<double>(acc) * kAccumulatorToPhase;
  // A negative increment turns into a large step that runs the ramp backwards through wrap-around:
  // -0.25 adds 3221225473, the same as taking away 1073741823 modulo 2^32. An increment of 1.0 has
  // no fraction and gives step 0.
  const uint32_t step = PhaseToAccumulator(increment);
  const float* table = TableOf(holder);
  auto body = [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using L = YOscLanes<kN>;
    using F = typename L::F;
    using I = typename L::I;
    using U = typename L::U;
    // The group's accumulators are computed from i instead of being carried over from the last
    // group, so the result doesn't depend on how RunStaged splits the count. With step 2^30 and i
    // = 4 the product wraps to 0, one full cycle.
    const U lanes = (acc + step * static_cast<uint32_t>(i)) + step * LaneIndex<kN>();
    // Accumulator 0x80000000, half a cycle, gives index 4096 with no fraction left.
    const U index = lanes >> 19;
    // The masked value is at most 524287, so the signed reinterpretation keeps it, and AVX2 has a
    // packed conversion to float for signed 32-bit integers only.
    const I low = (I)(lanes & 0x7FFFFu);
    // The factor is 2^-19. Nineteen bits fit a float's 24-bit significand, so t is exact and lies
    // in 0 to just below 1.
    const F t = __builtin_convertvector(low, F) * 1.9073486328125e-06f;
    F a, b;
    if constexpr (kCubic) {
      F p, q;
      // Two pair reads fetch the four points around the position: the pair from index - 1 and the
      // pair from index + 1. At index 0 the subtraction wraps to 0xFFFFFFFF, and the mask turns
      // that into the last point of the table.
      GatherNeighboursV<kN>(table, (index - 1u) & kWavetableMask, p, a);
      GatherNeighboursV<kN>(table, (index + 1u) & kWavetableMask, b, q);
      // The factor is 2^-20, so halfT is exactly t / 2.
      const F halfT = __builtin_convertvector(low, F) * 9.5367431640625e-07f;
      StoreV(output + i, CubicBodyV(p, a, b, q, t, halfT));
    } else {
      // The shift by 19 has already limited the index to 13 bits, so it goes in unmasked.
      GatherNeighboursV<kN>(table, index, a, b);
      StoreV(output + i, FmaV(b - a, t, a));
    }
  };
  // The SSE tier reads along a linear ramp one sample at a time; the result is the same.
  const int32_t tail = (!kCubic && !kWide) ? 0 : RunStaged(count, body);
  // Unsigned arithmetic modulo 2^32 is exact, so the tail picks up at the very accumulator a
  // further vector lane would have had.
  uint32_t a = acc + step * static_cast<uint32_t>(tail);
  for (int32_t i = tail; i < count; ++i, a += step) {
    const uint32_t index = a >> 19;
    const float t = static_cast<float>(a & 0x7FFFFu) * 1.9073486328125e-06f;
    const float pa = table[index];
    const float pb = table[(index + 1u) & kWavetableMask];
    if constexpr (kCubic) {
      // The outer two neighbours wrap as well: index 0 takes its left point from the end of the
      // table, and an index near the end takes its right points from the start.
      output[i] = CubicTailScalar(table[(index - 1u) & kWavetableMask], pa, pb,
                                  table[(index + 2u) & kWavetableMask], t);
    } else {
      output[i] = MulAddScalar(pb - pa, t, pa);
    }
  }
  // The returned phase belongs to sample number count, one past the last written, so a following
  // block can start from it.
  acc += step * static_cast<uint32_t>(count);
  return static_cast<double>(acc) * kAccumulatorToPhase;
}

}  // namespace

// ---- the named steps -------------------------------------------------------------------------

void ReadTable(const void* table, float* output, const float* phases, int32_t count, uint8_t interpolate) {
  // WavetableReadCubic resolves its argument through TableOf a second time, so it is handed a
  // reader holding the resolved table and the holder. The reader can live on the stack because the
  // callee is done with it on return.
  if (interpolate != 0) {
    const WavetableReader reader{TableOf(table), static_cast<const YWavetableHolder*>(table)};
    WavetableReadCubic(&reader, output, phases, count);
  } else {
    // This branch calls the array read directly and so skips the count test that
    // WavetableReadLinear makes.
    ReadLinearArray(TableOf(table), output, phases, count);
  }
}

void ReadTableInPlace(const void* table, float* output, int32_t count, uint8_t interpolate) {
  // Output serves as both phases and result. That works because the array reads load a group
  // before storing it at the same index.
  ReadTable(table, output, output, count, interpolate);
}

void MidpointShiftPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                         int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    // Amounts from 0 to 1 keep c between 0.01 and 0.99, so neither c nor 1 - c reaches zero as a
    // divisor.
    const F c = FmaV(Splat<F>(0.98f), AmountsV<kN>(amounts, start + i, shift), Splat<F>(0.01f));
    const F lower = DivideByEstimateV(p * 0.5f, c);
    const F upper = DivideByEstimateV((p - c) * 0.5f, 1.0f - c) + 0.5f;
    // Both pieces are computed for the whole group and the comparison picks one per lane. At p = c
    // both give 0.5, so the curve has no jump.
    StoreV(output + i, Where(p <= c, lower, upper));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float p = phases[i];
    const float a = amounts[(start + i) >> shift];
    const float c = MulAddScalar(0.98f, a, 0.01f);
    // The divisor 0.99 - 0.98a is 1 - c written straight from the amount; it may round differently
    // from the 1 - c of the vector body.
    output[i] = p <= c ? (p * 0.5f) / c : 0.5f + (0.5f * (p - c)) / (0.99f - 0.98f * a);
  }
}

// Raises the phase to a power of 1 to 8. From amount 0.5 up the result is p^(2^(6a - 3)); below it
// the curve is turned round to 1 - (1 - p)^(2^(3 - 6a)). Phase 0.5 goes to 0.00390625 at amount 1,
// to 0.99609375 at amount 0, and stays 0.5 at amount 0.5.
void PowerBendPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                     int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    const F a = AmountsV<kN>(amounts, start + i, shift);
    const auto upper = a >= 0.5f;
    // d is the distance of the amount from 0.5, scaled to 0 to 1, so a single exponent 8^d serves
    // both halves.
    const F d = Where(upper, a * 2.0f - 1.0f, 1.0f - a * 2.0f);
    const F h = Where(upper, p, 1.0f - p);
    F power{};
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
    // The constant is ln 8, which makes e = 8^d; the other branch gets the same value as 2^(3d).
    // For d = 0.5 the exponent is about 2.83.
    const F e = ExpV<kN>(d * 2.079441547393798828125f);
    power = ExpV<kN>(e * LogV<kN>(h));
#else
    const F e = PerLane(d * 3.0f, [](float v) { return exp2f(v); });
    for (int j = 0; j < kN; ++j) power[j] = powf(h[j], e[j]);
#endif
    const F fall = 1.0f - power;
    // A phase below 0 makes the base 1 - p exceed 1 and fall negative, which is held at 0. A NaN
    // in fall fails the comparison and passes through.
    StoreV(output + i, Where(upper, power, Where(fall < 0.0f, Splat<F>(0.0f), fall)));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float p = phases[i];
    const float a = amounts[(start + i) >> shift];
    if (a >= 0.5f) {
      output[i] = powf(p, exp2f(6.0f * a - 3.0f));
    } else {
      const float fall = 1.0f - powf(1.0f - p, exp2f(3.0f - 6.0f * a));
      output[i] = fall < 0.0f ? 0.0f : fall;
    }
  }
}

// Runs the whole cycle inside the first w of the phase and holds 0 afterwards. Amount 0.5 gives w
// = 0.505, so phase 0.25 becomes about 0.495 and phase 0.6 becomes 0. There is no start argument,
// so amounts must begin at the amount of sample 0.
void SqueezePhases(float* output, const float* phases, const float* amounts, int32_t shift, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    // Amounts from 0 to 1 give a width from 0.01 to about 1, which keeps the divisor away from
    // zero.
    const F w = FmaV(Splat<F>(0.99f), AmountsV<kN>(amounts, i, shift), Splat<F>(0.01f));
    StoreV(output + i, Where(p <= w, DivideByEstimateV(p, w), Splat<F>(0.0f)));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float p = phases[i];
    const float w = MulAddScalar(0.99f, amounts[i >> shift], 0.01f);
    output[i] = p <= w ? p / w : 0.0f;
  }
}

// Multiplies the phase by 1 + 15a, a factor of 1 to 16. The product isn't wrapped, so the table
// read that follows receives phases up to 16: phase 0.3 at amount 0.2 is sent on as 1.2.
void SyncPhases(float* output, const float* phases, const float* amounts, int32_t shift, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    const F a15 = AmountsV<kN>(amounts, i, shift) * 15.0f;
    // p * a15 + p needs one rounding when fused; without fusion the factor is formed first. The
    // tail makes the same choice, so both parts of a buffer follow the same form.
    if constexpr (kFused) {
      StoreV(output + i, FmaV(p, a15, p));
    } else {
      StoreV(output + i, (a15 + 1.0f) * p);
    }
  });
  for (int32_t i = tail; i < count; ++i) {
    const float p = phases[i];
    const float a15 = amounts[i >> shift] * 15.0f;
    output[i] = kFused ? MulAddScalar(p, a15, p) : (a15 + 1.0f) * p;
  }
}

void ChirpPhases(float* output, const float* phases, const float* amounts, int64_t start, int32_t shift,
                 int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    const F a = AmountsV<kN>(amounts, start + i, shift);
    if constexpr (kFused) {
      StoreV(output + i, FmaV((a * 15.0f) * p, p, p));
    } else {
      StoreV(output + i, ((p * p) * 15.0f) * a + p);
    }
  });
  for (int32_t i = tail; i < count; ++i) {
    const float p = phases[i];
    const float a = amounts[(start + i) >> shift];
    // The order of the products follows the body of the same tier, since another grouping can
    // change the last bit.
    output[i] = kFused ? MulAddScalar((a * 15.0f) * p, p, p) : ((p * p) * 15.0f) * a + p;
  }
}

// Multiplies the samples by a raised cosine over the first and last quarter of the cycle: 0 at
// phase 0, 0.5 at 0.125, 1 from 0.25 to 0.75, and back to 0 at phase 1. The phases must be the
// input ones, not the warped ones.
void ApplyEdgeFadeWindow(float* output, const float* phases, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    // Taking half a cycle off shifts the angle by 2 pi, which leaves the cosine unchanged and
    // keeps its argument within 0 to 2 pi. Phase 0.875 becomes 0.375, angle 3 pi / 2, fade 0.5.
    const F x = Where(p < 0.5f, p, p - 0.5f);
    const F fade = 0.5f - 0.5f * CosBody<kN>(x * 12.566371f);
    // The strict comparison gives phases 0.25 and 0.75 the factor 1, as in the tail, which leaves
    // those samples untouched.
    const F factor = Where(AbsV<kN>(p - 0.5f) > 0.25f, fade, Splat<F>(1.0f));
    StoreV(output + i, LoadV<F>(output + i) * factor);
  });
  for (int32_t i = tail; i < count; ++i) {
    const double p = phases[i];
    if (p < 0.25) {
      output[i] *= static_cast<float>(0.5 - 0.5 * cos(p * 12.566370614359172));
    } else if (p > 0.75) {
      output[i] *= static_cast<float>(0.5 - 0.5 * cos(p * 12.566370614359172 - 6.283185307179586));
    }
  }
}

// The factor is 0 at phases 0 and 1, 0.5 at 0.25 and 1 at 0.5, so the ends of each input cycle are
// silent.
void ApplyHannWindow(float* output, const float* phases, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F p = LoadV<F>(phases + i);
    StoreV(output + i, LoadV<F>(output + i) * (0.5f - 0.5f * CosBody<kN>(p * 6.2831855f)));
  });
  for (int32_t i = tail; i < count; ++i) {
    output[i] *= static_cast<float>(0.5 - 0.5 * cos(static_cast<double>(phases[i]) * 6.283185307179586));
  }
}

// Multiplies the samples by a sine that makes 1 + 15a turns per input cycle, from 1 to 16. At
// amount 0.2 there are 4 turns, so phase 1/16 has the angle pi / 2 and the factor 1.
void ApplyRingSine(float* output, const float* phases, const float* amounts, int32_t shift, int32_t count) {
  const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
    constexpr int kN = decltype(width)::kValue;
    using F = typename YOscLanes<kN>::F;
    const F t = LoadV<F>(phases + i) * 6.2831855f;
    const F a15 = AmountsV<kN>(amounts, i, shift) * 15.0f;
    F angle;
    if constexpr (kFused) {
      angle = FmaV(t, a15, t);
    } else {
      angle = t * (a15 + 1.0f);
    }
    StoreV(output + i, LoadV<F>(output + i) * SinBody<kN>(angle));
  });
  for (int32_t i = tail; i < count; ++i) {
    const float t = phases[i] * 6.2831855f;
    const float a15 = amounts[i >> shift] * 15.0f;
    output[i] *= sinf(kFused ? MulAddScalar(t, a15, t) : t * (a15 + 1.0f));
  }
}

// ---- slots 0-14 ------------------------------------------------------------------------------

void WavetableReadLinear(const void* table, float* output, const float* phases, int32_t count) {
  if (count > 0) ReadLinearArray(TableOf(table), output, phases, count);
}

void WavetableReadCubic(const void* table, float* output, const float* phases, int32_t count) {
  if (count > 0) ReadCubicArray(TableOf(table), output, phases, count);
}

// Writes the phases of the accumulators that RampRead would read at for the same start and
// increment.
double FillPhaseRamp(float* output, double startPhase, double increment, int32_t count) {
  uint32_t acc = PhaseToAccumulator(startPhase);
  if (count > 0) {
    const uint32_t step = PhaseToAccumulator(increment);
    const int32_t tail = RunStaged(count, [&](auto width, int32_t i) {
      constexpr int kN = decltype(width)::kValue;
      using L = YOscLanes<kN>;
      const typename L::U lanes = (acc + step * static_cast<uint32_t>(i)) + step * LaneIndex<kN>();
      StoreV(output + i, AccumulatorPhaseV<kN>(lanes));
    });
    uint32_t a = acc + step * static_cast<uint32_t>(tail);
    for (int32_t i = tail; i < count; ++i, a += step) {
      // The tail does the same double product and single rounding as AccumulatorPhaseV, so body
      // and tail give equal floats for equal accumulators.
      output[i] = static_cast<float>(static_cast<double>(a) * kAccumulatorToPhase);
    }
    acc += step * static_cast<uint32_t>(count);
  }
  // The end phase is formed differently from the written samples: the accumulator is first rounded
  // to float, then scaled by 2^-32. It therefore carries 24 significant bits, and 0x40000000
  // returns exactly 0.25. With a count of 0 or less this is the start phase.
  return static_cast<double>(static_cast<float>(acc) * 2.3283064365386963e-10f);
}

double WavetableRampLinear(const void* table, float* output, double startPhase, double increment, int32_t count) {
  return RampRead<false>(table, output, startPhase, increment, count);
}

double WavetableRampCubic(const void* table, float* output, double startPhase, double increment, int32_t count) {
  return RampRead<true>(table, output, startPhase, increment, count);
}

void MidpointShiftMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                       int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  // The shift passes through ClampShift before it indexes amounts, because shifting by a negative
  // or too large count is undefined in C++. The phases aren't needed after this pass, so output
  // may be the phases array; a separate amounts array is needed, as one amount can serve samples
  // in several groups.
  MidpointShiftPhases(output, phases, amounts, 0, ClampShift(shift), count);
  ReadTableInPlace(table, output, count, interpolate);
}

void PowerBendMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                   int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  PowerBendPhases(output, phases, amounts, 0, ClampShift(shift), count);
  ReadTableInPlace(table, output, count, interpolate);
}

void SqueezeMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                 int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  SqueezePhases(output, phases, amounts, ClampShift(shift), count);
  // Samples beyond the squeezed width were given phase 0, so they hold the table's value there for
  // the rest of the cycle.
  ReadTableInPlace(table, output, count, interpolate);
}

void HardSyncMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                  int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  SyncPhases(output, phases, amounts, ClampShift(shift), count);
  ReadTableInPlace(table, output, count, interpolate);
}

void HardSyncFadeMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                      int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  // The assertion vanishes when NDEBUG is defined, so callers have to keep the two buffers apart
  // in any case.
  assert(Apart(output, phases, count) && "the window reads the phases after output is written");
  SyncPhases(output, phases, amounts, ClampShift(shift), count);
  ReadTableInPlace(table, output, count, interpolate);
  // The window comes last because it scales finished samples, and it follows the input phases, so
  // there is one fade per input cycle however many sweeps the sync makes within it.
  ApplyEdgeFadeWindow(output, phases, count);
}

void HardSyncHannMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                      int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  assert(Apart(output, phases, count) && "the window reads the phases after output is written");
  SyncPhases(output, phases, amounts, ClampShift(shift), count);
  ReadTableInPlace(table, output, count, interpolate);
  ApplyHannWindow(output, phases, count);
}

void RingMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
              int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  assert(Apart(output, phases, count) && "the ring sine reads the phases after output is written");
  // The table is read at the unwarped phases; the amounts act only on the sine that multiplies the
  // result.
  ReadTable(table, output, phases, count, interpolate);
  ApplyRingSine(output, phases, amounts, ClampShift(shift), count);
}

void ChirpMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
               int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  ChirpPhases(output, phases, amounts, 0, ClampShift(shift), count);
  ReadTableInPlace(table, output, count, interpolate);
}

void ChirpFadeMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                   int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  assert(Apart(output, phases, count) && "the window reads the phases after output is written");
  ChirpPhases(output, phases, amounts, 0, ClampShift(shift), count);
  ReadTableInPlace(table, output, count, interpolate);
  // The fade uses the input phases because the chirped ones run as far as 16 and would fall
  // outside the window's range of 0 to 1.
  ApplyEdgeFadeWindow(output, phases, count);
}

void ChirpHannMode(const void* table, float* output, const float* phases, const float* amounts, int32_t shift,
                   int32_t count, uint8_t interpolate) {
  if (count <= 0) return;
  assert(Apart(output, phases, count) && "the window reads the phases after output is written");
  ChirpPhases(output, phases, amounts, 0, ClampShift(shift), count);
  ReadTableInPlace(table, output, count, interpolate);
  ApplyHannWindow(output, phases, count);
}

}  // namespace Y_TIER_NS
