// Slot 158, FollowLogOnePole: the level follower's attack and release when both curves are one-pole
// filters of the envelope's logarithm (the record and its error bound: dsp/dynamics/YLogOnePoleRun.h).
//
// Per sample the follower used to take e = exp(le) in double and compare it with the level to choose
// the next coefficient, so every sample waited for a run-time library exponential. Here a run goes in
// three passes of up to kFollowRun samples:
//   1. the direction thresholds: the level's logarithm lx, with the floor and ceiling folded in
//      (max(e, f) < x exactly when e < x and f < x, min(e, c) < x when e < x or c < x, so a sample
//      the floor keeps from attacking gets -inf, one above the ceiling +inf);
//   2. the recurrence le' = c le + (1 - c) lx, c chosen by le < threshold: both candidates are one
//      multiply-add each and the choice a select, so the chain from sample to sample is short and
//      has no branch; two channels run in the two lanes of one register;
//   3. e = exp(le) with floor and ceiling, as floats, a vector of lanes at a time, and the run's
//      largest output.
#include "dsp/dynamics/YLogOnePoleRun.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

constexpr int32_t kFollowRun = 128;
using FollowDoubles = YDoubleVector<kLanesD>::F;
using FollowFloats = YFloatVector<kLanesD>::F;  // as many floats as FollowDoubles has lanes
using FollowPair = YDoubleVector<2>::F;

// Pass 1 for one channel: thresholds[i] for levels[i] and their logs, i < n (n a multiple of kLanesD;
// the caller pads).
Y_TIER_INLINE void FollowThresholds(double* thresholds, const float* levels, const float* logs, int32_t n, float floor,
                              float ceiling) {
  const FollowFloats low = Splat<FollowFloats>(floor);
  const FollowFloats high = Splat<FollowFloats>(ceiling);
  const FollowFloats minus = Splat<FollowFloats>(-__builtin_inff());
  const FollowFloats plus = Splat<FollowFloats>(__builtin_inff());
  const bool floored = floor > 0.0f;
  const bool capped = ceiling < __builtin_inff();
  for (int32_t i = 0; i < n; i += kLanesD) {
    FollowFloats x;
    FollowFloats t;
    __builtin_memcpy(&x, levels + i, sizeof x);
    __builtin_memcpy(&t, logs + i, sizeof t);
    // A NaN level compares false everywhere: its threshold stays NaN, and the step releases.
    if (floored) t = Where(low < x, t, Where(x == x, minus, t));
    if (capped) t = Where(high < x, plus, t);
    const FollowDoubles d = __builtin_convertvector(t, FollowDoubles);
    __builtin_memcpy(thresholds + i, &d, sizeof d);
  }
}

// Pass 3 for one channel: levels[i] = e of logs le[i], i < count (le padded to a multiple of kLanesD).
Y_TIER_INLINE void FollowEnvelopes(YLogOnePoleRun& run, float* levels, const double* le, int32_t count) {
  const FollowDoubles low = Splat<FollowDoubles>(run.floor);
  const FollowDoubles high = Splat<FollowDoubles>(run.ceiling);
  const bool floored = run.floor > 0.0;
  const bool capped = run.ceiling < __builtin_inf();
  const auto envelopes = [&](int32_t i) Y_TIER_LAMBDA_INLINE {
    FollowDoubles l;
    __builtin_memcpy(&l, le + i, sizeof l);
    FollowDoubles e = ExpV<kLanesD>(l);
    // As the per-sample form: a NaN envelope passes both limits.
    if (floored) e = Where(e < low, low, e);
    if (capped) e = Where(e > high, high, e);
    return e;
  };
  // Strictly larger values replace, lane by lane, and the lanes in order at the end: the first of
  // equal values (or a NaN first output, which nothing replaces) stays, as in a scalar scan.
  const FollowDoubles first = envelopes(0);
  FollowFloats top = Splat<FollowFloats>(run.first ? static_cast<float>(first[0]) : run.highest);
  FollowDoubles last = first;
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) {
    last = i == 0 ? first : envelopes(i);
    const FollowFloats f = __builtin_convertvector(last, FollowFloats);
    __builtin_memcpy(levels + i, &f, sizeof f);
    top = Where(f > top, f, top);
  }
  int32_t k = kLanesD;
  if (i < count) {
    last = i == 0 ? first : envelopes(i);
    const FollowFloats f = __builtin_convertvector(last, FollowFloats);
    k = count - i;
    for (int32_t j = 0; j < k; ++j) {
      levels[i + j] = f[j];
      top[j] = f[j] > top[j] ? f[j] : top[j];
    }
  }
  float highest = top[0];
  for (int32_t j = 1; j < kLanesD; ++j) highest = top[j] > highest ? top[j] : highest;
  run.highest = highest;
  run.first = false;
  run.envelope = last[k - 1];
}

}  // namespace

void FollowLogOnePole(YLogOnePoleRun* runs, float* const* levels, const float* const* logs, int32_t channels,
                      int32_t count) {
  alignas(64) double thresholds[2][kFollowRun + kLanesD];
  alignas(64) double le[2][kFollowRun + kLanesD];
  alignas(64) double spare[kFollowRun];
  for (int32_t base = 0; base < channels; base += 2) {
    const int32_t pair = channels - base >= 2 ? 2 : 1;
    YLogOnePoleRun* run = runs + base;
    for (int32_t start = 0; start < count; start += kFollowRun) {
      const int32_t n = count - start < kFollowRun ? count - start : kFollowRun;
      const int32_t padded = (n + kLanesD - 1) / kLanesD * kLanesD;
      for (int32_t c = 0; c < pair; ++c) {
        // The padding's thresholds are never used; the levels beyond n are read as 1.
        alignas(64) float tail[2][kLanesD];
        const int32_t whole = n / kLanesD * kLanesD;
        const float* x = levels[base + c] + start;
        const float* lx = logs[base + c] + start;
        const auto floor = static_cast<float>(run[c].floor);
        const auto ceiling = static_cast<float>(run[c].ceiling);
        FollowThresholds(thresholds[c], x, lx, whole, floor, ceiling);
        if (whole < padded) {
          for (int32_t j = 0; j < kLanesD; ++j) {
            tail[0][j] = whole + j < n ? x[whole + j] : 1.0f;
            tail[1][j] = whole + j < n ? lx[whole + j] : 0.0f;
          }
          FollowThresholds(thresholds[c] + whole, tail[0], tail[1], kLanesD, floor, ceiling);
        }
      }
      // The recurrence le' = c le + (1 - c) lx, both candidates at once and the direction's select,
      // so the sample-to-sample chain is one multiply-add and a select, never a branch (which noise
      // would mispredict). Two channels share the lanes of the registers.
      const int32_t second = pair == 2 ? 1 : 0;
      const float* lx0 = logs[base] + start;
      const float* lx1 = logs[base + second] + start;
      const double* t0 = thresholds[0];
      const double* t1 = thresholds[second];
      double* out1 = pair == 2 ? le[1] : spare;
      const FollowPair attack = {run[0].attack, run[second].attack};
      const FollowPair release = {run[0].release, run[second].release};
      const FollowPair attackRest = Splat<FollowPair>(1.0) - attack;
      const FollowPair releaseRest = Splat<FollowPair>(1.0) - release;
      FollowPair l = {run[0].logEnvelope, run[second].logEnvelope};
      for (int32_t i = 0; i < n; ++i) {
        const FollowPair lx = {static_cast<double>(lx0[i]), static_cast<double>(lx1[i])};
        const FollowPair t = {t0[i], t1[i]};
        const FollowPair rising = FmaV(l, attack, attackRest * lx);
        const FollowPair falling = FmaV(l, release, releaseRest * lx);
        l = Where(l < t, rising, falling);
        le[0][i] = l[0];
        out1[i] = l[1];
      }
      run[0].logEnvelope = l[0];
      run[second].logEnvelope = l[1];
      for (int32_t c = 0; c < pair; ++c) {
        for (int32_t i = n; i < padded; ++i) le[c][i] = 0.0;
        FollowEnvelopes(run[c], levels[base + c] + start, le[c], n);
      }
    }
  }
}

}  // namespace Y_TIER_NS
