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
// Passes 2 and 3 run in one loop, pass 3 four registers behind pass 2 (RecurAndScan), unless the
// first record asks for the passes one after the other (YLogOnePoleRun::inPasses).
#include "dsp/dynamics/YLogOnePoleRun.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

constexpr int32_t kFollowRun = 128;
// How many registers of envelopes the fused loop's exponentials run behind its recurrence.
constexpr int32_t kFusedLag = 4;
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

// Pass 3 for one channel, in the pieces the fused loop calls it in: levels[i] = e of logs le[i],
// i < count. Take(i) handles the whole register at i (a multiple of kLanesD, i + kLanesD <= count),
// in order of i from 0; Finish the part register past the last whole one (le padded to a multiple
// of kLanesD) and the run's results. Take in order and Finish give what the one pass gave. kOneCopy
// keeps the exponential out of line.
template <bool kOneCopy>
class EnvelopeScan {
 public:
  Y_TIER_INLINE EnvelopeScan(YLogOnePoleRun& run, float* levels, const double* le)
      : run_(run), levels_(levels), le_(le), low_(Splat<FollowDoubles>(run.floor)),
        high_(Splat<FollowDoubles>(run.ceiling)), floored_(run.floor > 0.0), capped_(run.ceiling < __builtin_inf()) {}

  Y_TIER_INLINE void Take(int32_t i) {
    last_ = Envelopes(i);
    // Strictly larger values replace, lane by lane, and the lanes in order at the end: the first of
    // equal values (or a NaN first output, which nothing replaces) stays, as in a scalar scan.
    if (i == 0) top_ = Splat<FollowFloats>(run_.first ? static_cast<float>(last_[0]) : run_.highest);
    const FollowFloats f = __builtin_convertvector(last_, FollowFloats);
    __builtin_memcpy(levels_ + i, &f, sizeof f);
    top_ = Where(f > top_, f, top_);
  }

  Y_TIER_INLINE void Finish(int32_t count) {
    const int32_t i = count / kLanesD * kLanesD;
    int32_t k = kLanesD;
    if (i < count) {
      last_ = Envelopes(i);
      if (i == 0) top_ = Splat<FollowFloats>(run_.first ? static_cast<float>(last_[0]) : run_.highest);
      const FollowFloats f = __builtin_convertvector(last_, FollowFloats);
      k = count - i;
      float lanes[kLanesD];
      __builtin_memcpy(lanes, &f, sizeof f);
      CopyFewer<kLanesD>(levels_ + i, lanes, k);
      for (int32_t j = 0; j < k; ++j) top_[j] = f[j] > top_[j] ? f[j] : top_[j];
    }
    float highest = top_[0];
    for (int32_t j = 1; j < kLanesD; ++j) highest = top_[j] > highest ? top_[j] : highest;
    run_.highest = highest;
    run_.first = false;
    run_.envelope = last_[k - 1];
  }

 private:
  Y_TIER_INLINE FollowDoubles Envelopes(int32_t i) const {
    if constexpr (kOneCopy) {
      return EnvelopesOutOfLine(i);
    } else {
      return EnvelopesOf(i);
    }
  }
  // The two channels' scans reach the exponential from twice as many places: one copy of it out of
  // line keeps the kernel's code (which a cold block loads) near the size the passes had.
  [[gnu::noinline]] FollowDoubles EnvelopesOutOfLine(int32_t i) const { return EnvelopesOf(i); }
  Y_TIER_INLINE FollowDoubles EnvelopesOf(int32_t i) const {
    FollowDoubles l;
    __builtin_memcpy(&l, le_ + i, sizeof l);
    FollowDoubles e = ExpV<kLanesD>(l);
    // As the per-sample form: a NaN envelope passes both limits.
    if (floored_) e = Where(e < low_, low_, e);
    if (capped_) e = Where(e > high_, high_, e);
    return e;
  }

  YLogOnePoleRun& run_;
  float* levels_;
  const double* le_;
  FollowDoubles low_;
  FollowDoubles high_;
  bool floored_;
  bool capped_;
  FollowFloats top_{};
  FollowDoubles last_{};
};

// FmaV's rule for one double: one fused instruction in the wide tiers, a product and a sum here.
Y_TIER_INLINE double FmaOne(double a, double b, double c) {
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  return __builtin_fma(a, b, c);
#else
  return a * b + c;
#endif
}

// The recurrence le' = c le + (1 - c) lx, both candidates at once and the direction's select, so
// the sample-to-sample chain is one multiply-add and a select, never a branch (which noise would
// mispredict). Two channels share the lanes of the registers.
struct Recurrence {
  FollowPair attack;
  FollowPair release;
  FollowPair attackRest;
  FollowPair releaseRest;
  Y_TIER_INLINE FollowPair Step(FollowPair l, double lx0, double lx1, double t0, double t1) const {
    const FollowPair lx = {lx0, lx1};
    const FollowPair t = {t0, t1};
    const FollowPair rising = FmaV(l, attack, attackRest * lx);
    const FollowPair falling = FmaV(l, release, releaseRest * lx);
    return Where(l < t, rising, falling);
  }
};

// One run of at most kFollowRun samples of one or two channels after pass 1. kFused runs pass 3
// inside the recurrence's loop, each register of envelopes taken kLag registers behind the
// recurrence: its exponential, which does not wait on the chain, then runs in the time the chain
// leaves, where the passes one after the other wait for the chain to end first. The lag lets the
// stores of the logarithms reach the cache before the register of four is loaded (a load that
// spans several pending stores waits for all of them). The same operations on the same values in
// the same order, so the same bits.
// kPair channels (1 or 2). Only the one-channel fused loop, the comparison's road, keeps its
// exponentials inline; the others share one copy out of line.
template <bool kFused, int32_t kPair>
Y_TIER_INLINE void RecurAndScan(YLogOnePoleRun* run, float* const* levels, const float* const* logs,
                                const double* const* thresholds, double (*le)[kFollowRun + kLanesD], double* spare,
                                int32_t n) {
  constexpr int32_t kLag = kFusedLag;
  constexpr int32_t pair = kPair;
  using Scan = EnvelopeScan<!(kFused && kPair == 1)>;
  const int32_t second = pair == 2 ? 1 : 0;
  const float* lx0 = logs[0];
  const float* lx1 = logs[second];
  const double* t0 = thresholds[0];
  const double* t1 = thresholds[second];
  double* out0 = le[0];
  double* out1 = pair == 2 ? le[1] : spare;
  const FollowPair attack = {run[0].attack, run[second].attack};
  const FollowPair release = {run[0].release, run[second].release};
  const Recurrence step{attack, release, Splat<FollowPair>(1.0) - attack, Splat<FollowPair>(1.0) - release};
  FollowPair l = {run[0].logEnvelope, run[second].logEnvelope};
  Scan first(run[0], levels[0], le[0]);
  Scan other(run[second], levels[second], le[1]);
  int32_t i = 0;
  int32_t taken = 0;
  if constexpr (kFused) {
    if constexpr (pair == 1) {
      // One channel in the low lane alone: the same operations on that lane, in fewer instructions,
      // so that the reorder window holds more of the chain's time and the exponentials behind it
      // finish before the window's end reaches them.
      const double a = run[0].attack;
      const double r = run[0].release;
      const double aRest = step.attackRest[0];
      const double rRest = step.releaseRest[0];
      double e = l[0];
      for (; i + kLanesD <= n; i += kLanesD) {
        for (int32_t j = i; j < i + kLanesD; ++j) {
          const double lx = static_cast<double>(lx0[j]);
          const double rising = FmaOne(e, a, aRest * lx);
          const double falling = FmaOne(e, r, rRest * lx);
          e = e < t0[j] ? rising : falling;
          out0[j] = e;
        }
        if (i >= kLag * kLanesD) {
          first.Take(taken);
          taken += kLanesD;
        }
      }
      l = FollowPair{e, e};
    }
    for (; pair == 2 && i + kLanesD <= n; i += kLanesD) {
      for (int32_t j = i; j < i + kLanesD; ++j) {
        l = step.Step(l, static_cast<double>(lx0[j]), static_cast<double>(lx1[j]), t0[j], t1[j]);
        out0[j] = l[0];
        out1[j] = l[1];
      }
      if (i >= kLag * kLanesD) {
        first.Take(taken);
        if (pair == 2) other.Take(taken);
        taken += kLanesD;
      }
    }
  }
  for (; i < n; ++i) {
    l = step.Step(l, static_cast<double>(lx0[i]), static_cast<double>(lx1[i]), t0[i], t1[i]);
    out0[i] = l[0];
    out1[i] = l[1];
  }
  run[0].logEnvelope = l[0];
  run[second].logEnvelope = l[1];
  // The part register's lanes past n read zeros: one register of them from n (le has a register
  // of room past the longest run), where a loop became a call to the library's fill.
  for (int32_t c = 0; c < pair; ++c) {
    const FollowDoubles zeros{};
    __builtin_memcpy(le[c] + n, &zeros, sizeof zeros);
  }
  for (; taken + kLanesD <= n; taken += kLanesD) {
    first.Take(taken);
    if (pair == 2) other.Take(taken);
  }
  first.Finish(n);
  if (pair == 2) other.Finish(n);
}

template <bool kFused>
void FollowRuns(YLogOnePoleRun* runs, float* const* levels, const float* const* logs, int32_t channels,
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
      float* runLevels[2];
      const float* runLogs[2];
      const double* runThresholds[2] = {thresholds[0], thresholds[pair == 2 ? 1 : 0]};
      for (int32_t c = 0; c < pair; ++c) {
        // The padding's thresholds are never used; the levels beyond n are read as 1.
        alignas(64) float tail[2][kLanesD];
        const int32_t whole = n / kLanesD * kLanesD;
        float* x = levels[base + c] + start;
        const float* lx = logs[base + c] + start;
        runLevels[c] = x;
        runLogs[c] = lx;
        const auto floor = static_cast<float>(run[c].floor);
        const auto ceiling = static_cast<float>(run[c].ceiling);
        FollowThresholds(thresholds[c], x, lx, whole, floor, ceiling);
        if (whole < padded) {
          const FollowFloats ones = Splat<FollowFloats>(1.0f);
          const FollowFloats zeros{};
          __builtin_memcpy(tail[0], &ones, sizeof ones);
          __builtin_memcpy(tail[1], &zeros, sizeof zeros);
          CopyFewer<kLanesD>(tail[0], x + whole, n - whole);
          CopyFewer<kLanesD>(tail[1], lx + whole, n - whole);
          FollowThresholds(thresholds[c] + whole, tail[0], tail[1], kLanesD, floor, ceiling);
        }
      }
      if (pair == 1) {
        runLevels[1] = runLevels[0];
        runLogs[1] = runLogs[0];
      }
      if (pair == 2) {
        RecurAndScan<kFused, 2>(run, runLevels, runLogs, runThresholds, le, spare, n);
      } else {
        RecurAndScan<kFused, 1>(run, runLevels, runLogs, runThresholds, le, spare, n);
      }
    }
  }
}

}  // namespace

void FollowLogOnePole(YLogOnePoleRun* runs, float* const* levels, const float* const* logs, int32_t channels,
                      int32_t count) {
  // A block too short for the fused loop to take a register before the recurrence ends runs the
  // passes, which cost it less to set up (the same bits either way).
  if (channels > 0 && (runs[0].inPasses || count <= kFusedLag * kLanesD)) {
    return FollowRuns<false>(runs, levels, logs, channels, count);
  }
  FollowRuns<true>(runs, levels, logs, channels, count);
}

}  // namespace Y_TIER_NS
