#include "model/dynamics/YLevelFollower.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/dynamics/YLogOnePoleRun.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

// The curves, by what they compute; Setup maps the modes onto them.
enum Curve : int32_t {
  kLinearOnePole,
  kRootOnePole,
  kPowerOnePole,
  kLogOnePole,
  kAdaptiveLogAttack,         // w = 0.9 + (x - e)
  kAdaptiveLogAttackExtreme,  // w = 0.9 + 4 (x - e)
  kAdaptiveLogRelease,        // w = 0.9 + (e - x)
  kAdaptiveLogReleaseExtreme, // w = max(0.7 + 2.1 (e - x), 0.9)^2
  kCustomLinear,
  kCustomLog,
};

// By curve mode ("Slowest" ... "Custom (logarithmic)").
constexpr int32_t kAttackCurves[8] = {kLogOnePole,   kRootOnePole,  kAdaptiveLogAttack, kLinearOnePole,
                                      kPowerOnePole, kAdaptiveLogAttackExtreme, kCustomLinear, kCustomLog};
constexpr int32_t kReleaseCurves[8] = {kPowerOnePole, kLinearOnePole, kRootOnePole, kLogOnePole,
                                       kAdaptiveLogRelease, kAdaptiveLogReleaseExtreme, kCustomLinear, kCustomLog};

bool InLog(int32_t curve) {
  return curve != kLinearOnePole && curve != kRootOnePole && curve != kPowerOnePole && curve != kCustomLinear;
}

enum ReleaseRule : int32_t { kKeep, kAutomatic, kAutomaticFast, kSquareRoot, kStraightLine, kStraightLineFromZero };

constexpr double kTiny = 1e-10;
constexpr double kLogOffset = 1e-15;
constexpr double kFloorOff = 0.00001;
// Logarithms of one run are kept on the stack: 4 KiB, so any block length is safe on small host
// stacks; longer blocks run in pieces (the results do not depend on the cut).
constexpr int32_t kLogRun = 1024;
// Samples per chunk of the partly linked channel mix, and the stack it takes for the squares.
constexpr int32_t kMixScratch = 2048;

// exp(-1/t), the coefficient of a time constant of t samples; 0 (instant) for a time near 0.
double Coefficient(double t) { return std::fabs(t) >= kTiny ? std::exp(-1.0 / t) : 0.0; }

// A stored time as Setup takes it: negative and non-finite times are 0 (instant), never a
// coefficient of 1 or more.
double SaneTime(double t) { return std::isfinite(t) && t > 0.0 ? t : 0.0; }
double SaneValue(double v) { return std::isfinite(v) ? v : 0.0; }

// The log a silent sample gives in the block's own arithmetic (the float offset through the kit's
// logarithm, the same bits on every tier, so one constant).
double SilentLog() {
  float silent = static_cast<float>(kLogOffset);
  YSignalKit::Log(&silent, &silent, 1);
  return silent;
}

// ln(e + 1e-15) taken afresh. A fresh envelope (0) takes the silent sample's log, not the double
// one: silence is then a fixed point of a fresh state, so a stage that has heard only silence, for
// however long (a host's pre-roll, a song's quiet intro), holds exactly the state a new one starts
// with.
double FreshLog(double e) {
  static const double silent = SilentLog();
  return e != 0.0 ? std::log(e + kLogOffset) : silent;
}

// The log of the envelope the last block carried, or taken afresh.
double CarriedLog(const YLevelFollowerState& state) {
  return state.LogValid && state.LogEnvelopeOf == state.Envelope ? state.LogEnvelope : FreshLog(state.Envelope);
}

// The log a block ends on, kept with the envelope it belongs to.
void KeepLog(YLevelFollowerState& state, double logEnvelope) {
  state.LogEnvelope = logEnvelope;
  state.LogEnvelopeOf = state.Envelope;
  state.LogValid = true;
}

}  // namespace

YLevelFollower::YLevelFollower() { ResetCustomShapes(); }

void YLevelFollower::ResetCustomShapes() {
  for (YEnvelope* shape : {&CustomAttackShape, &CustomReleaseShape}) {
    shape->DeletePoints();
    shape->SetYRange(0.0, kShapeMaxY);
    shape->ClearToPoint(kShapeLevel, kShapeLevel);
  }
}

void YLevelFollower::Setup(const YDetectorSettings& s) {
  const double r = SaneTime(s.SampleRate);
  const double attack = SaneTime(s.Attack);
  const double release = SaneTime(s.Release);
  const double threshold = SaneValue(s.Threshold);
  SampleRate = r;
  AttackCoefficient = Coefficient(attack * r);
  LevelFloor = SaneValue(s.LevelFloor);

  // The release floor: no rule releases faster than the attack or 1 ms.
  const double floor = std::max({attack, 0.001, SaneTime(s.ReleaseMin)});
  double* p = ReleaseParameters;
  p[0] = p[1] = 0.0;
  p[2] = floor;
  p[3] = release;
  p[4] = threshold;
  p[5] = r;

  RMSSamples = std::min(SaneTime(s.RMSLength), kMaxWindowSeconds) * r;
  TrueRMS = s.TrueRMS;
  PeakOnly = std::fabs(RMSSamples) < kTiny;
  if (!PeakOnly && !TrueRMS) {
    AverageFeedback = std::exp(-1.0 / RMSSamples);
    AverageGain = 1.0 - AverageFeedback;
  }

  const double hold = r * std::min(SaneTime(s.PeakHold), kMaxWindowSeconds);
  HoldCoefficient = Coefficient(hold);
  HoldSamples = static_cast<int32_t>(std::lround(hold));
  SlidingHold = HoldSamples >= 2 && s.TrueHold;
  LimitLevel = s.LimitLevel;

  // A mode outside its table (a record written by hand) runs as the default "Fast".
  const int32_t attackMode = s.AttackMode >= 0 && s.AttackMode < 8 ? s.AttackMode : 3;
  const int32_t releaseMode = s.ReleaseMode >= 0 && s.ReleaseMode < 8 ? s.ReleaseMode : 3;
  if (attackMode >= 6) CompiledAttackShape.Build(CustomAttackShape, false);
  if (releaseMode >= 6) CompiledReleaseShape.Build(CustomReleaseShape, false);
  AttackCurve = kAttackCurves[attackMode];
  ReleaseCurve = kReleaseCurves[releaseMode];
  AttackInLog = InLog(AttackCurve);
  ReleaseInLog = InLog(ReleaseCurve);

  ReleaseTimeMode = s.ReleaseTimeMode >= 0 && s.ReleaseTimeMode <= 5 ? s.ReleaseTimeMode : 0;
  const double span = std::max(1.0 - threshold, kTiny);
  switch (ReleaseTimeMode) {
    case 0:
      ReleaseRule = kKeep;
      ReleaseCoefficient = Coefficient(release * r);
      break;
    case 1:
    case 2: {
      ReleaseRule = ReleaseTimeMode == 1 ? kAutomatic : kAutomaticFast;
      const double speed = SaneTime(s.AutoReleaseSpeed);
      p[3] = release * r;
      p[1] = 16.0 * speed;
      p[0] = -p[1];
      p[2] = floor * r;
      break;
    }
    case 3:
      ReleaseRule = kSquareRoot;
      p[0] = 1.0 / span;
      p[1] = std::max(0.0, release - floor);
      break;
    default:
      ReleaseRule = std::fabs(threshold) >= kTiny ? kStraightLine : kStraightLineFromZero;
      if (ReleaseTimeMode == 4) {
        p[0] = (release - floor) / span;
      } else {
        p[0] = (floor - release) / span;
        p[2] = release;
      }
      break;
  }
}

int32_t YLevelFollower::InitFollowerState(YLevelFollowerState& state) const {
  if (!PeakOnly && TrueRMS) state.RMS.SetLength(RMSSamples);
  if (SlidingHold) state.PeakHold.Resize(HoldSamples + 1, false);
  state.ReleaseCounter = 0;
  state.Follower = this;
  state.AttackCoefficient = AttackCoefficient;
  if (ReleaseTimeMode == 1 || ReleaseTimeMode == 2) {
    state.AutoReleaseSamples = 0.0;
  } else if (ReleaseTimeMode == 0) {
    state.ReleaseCoefficient = ReleaseCoefficient;
  }
  return ReleaseTimeMode;
}

double YLevelFollower::CustomShapeValue(bool attacking, double d) const noexcept {
  return attacking ? CompiledAttackShape.ValueAt(d) : CompiledReleaseShape.ValueAt(d);
}

double YLevelFollower::NextReleaseCoefficient(YLevelFollowerState& state, double h, double e) const noexcept {
  const double* p = ReleaseParameters;
  double t;
  switch (ReleaseRule) {
    case kAutomatic:
      t = state.AutoReleaseSamples;
      t = e > p[4] ? std::min(t + (e - p[4]) * p[1], p[3]) : std::max(t - (p[4] - e) * p[1], p[2]);
      state.AutoReleaseSamples = t;
      break;
    case kAutomaticFast:
      t = state.AutoReleaseSamples;
      t = e > p[4] ? std::min(t + p[1], p[3]) : std::max(t + p[0], p[2]);
      state.AutoReleaseSamples = t;
      break;
    case kSquareRoot:
      t = (p[2] + (e > p[4] ? std::sqrt((e - p[4]) * p[0]) * p[1] : 0.0)) * p[5];
      break;
    case kStraightLine:
      t = std::max(p[2] + (e > p[4] ? std::min(e - p[4], 1.0) * p[0] : 0.0), 0.0001) * p[5];
      break;
    case kStraightLineFromZero:
      t = (std::min(e, 1.0) * p[0] + p[2]) * p[5];
      break;
    default:
      return h;
  }
  return Coefficient(t);
}

// One curve step from envelope e towards target x with coefficient c; *lx is ln(x + 1e-15). le is the
// running logarithm of the envelope; stale says that a linear step left it behind, so the log curves
// take it afresh from e (the bounded level) first: the value an eager update would have given, paid
// only when a log curve actually follows.
[[gnu::always_inline]] inline double YLevelFollower::CurveStep(int32_t curve, bool attacking, double e, double x, double c, const float* lx,
                                        double& le, bool& stale) const noexcept {
  switch (curve) {
    case kLinearOnePole:
      return x + c * (e - x);
    case kRootOnePole: {
      const double rx = std::sqrt(x);
      const double v = rx + c * (std::sqrt(e) - rx);
      return v * v;
    }
    case kPowerOnePole: {
      const double x2 = x * x;
      return std::sqrt(x2 + c * (e * e - x2));
    }
    case kCustomLinear: {
      const double v = CustomShapeValue(attacking, attacking ? x - e : e - x);
      const double k = std::min((1.0 - c) * (v * v + 1e-10), 1.0);
      return e + k * (x - e);
    }
    default:
      break;
  }
  if (stale) {
    le = FreshLog(e);
    stale = false;
  }
  if (curve == kLogOnePole) {
    le = *lx + c * (le - *lx);
    return std::exp(le);
  }
  // The log-domain curves that move le towards lx by a weight k.
  double k;
  switch (curve) {
    case kAdaptiveLogAttack:
      k = (1.0 - c) * (0.9 + (x - e));
      break;
    case kAdaptiveLogAttackExtreme:
      k = (1.0 - c) * (0.9 + 4.0 * (x - e));
      break;
    case kAdaptiveLogRelease:
      k = (1.0 - c) * (0.9 + (e - x));
      break;
    case kAdaptiveLogReleaseExtreme: {
      const double v = std::max(0.7 + 2.1 * (e - x), 0.9);
      k = (1.0 - c) * (v * v);
      break;
    }
    default: {  // kCustomLog
      const double v = CustomShapeValue(attacking, attacking ? x - e : e - x);
      k = (1.0 - c) * (v * v + 1e-10);
      break;
    }
  }
  le = le + std::min(k, 1.0) * (static_cast<double>(*lx) - le);
  return std::exp(le);
}

void YLevelFollower::RunCurves(YLevelFollowerState& state, float* levels, const float* logs, int32_t count,
                               double& envelope, double& logEnvelope, bool& stale, double& releaseCoefficient,
                               float& highest, bool first) const noexcept {
  float top = highest;
  double e = envelope;
  double le = logEnvelope;
  double h = releaseCoefficient;
  const double attackC = state.AttackCoefficient;
  const bool clampToOne = LimitLevel && LevelFloor <= kFloorOff;
  const bool raiseToFloor = LevelFloor > kFloorOff;
  const bool attackLeavesLog = !AttackInLog && ReleaseInLog;
  const bool releaseLeavesLog = !ReleaseInLog && AttackInLog;
  for (int32_t i = 0; i < count; ++i) {
    const double x = levels[i];
    const float* lx = logs + i;  // read by the log curves only
    // Ties release. Each direction has its own switch, so only this branch depends on the data.
    if (e < x) {
      e = CurveStep(AttackCurve, true, e, x, attackC, lx, le, stale);
      stale = stale || attackLeavesLog;
    } else {
      e = CurveStep(ReleaseCurve, false, e, x, h, lx, le, stale);
      stale = stale || releaseLeavesLog;
    }
    if (raiseToFloor) {
      if (e < LevelFloor) e = LevelFloor;
    } else if (clampToOne && e > 1.0) {
      e = 1.0;
    }
    if (ReleaseRule != kKeep && ++state.ReleaseCounter >= 16) {
      state.ReleaseCounter = 0;
      h = NextReleaseCoefficient(state, h, e);
    }
    const auto level = static_cast<float>(e);
    levels[i] = level;
    // Strictly larger only, so the first of equal values (or a NaN first) stays, as in YSignalKit::Max.
    top = (first && i == 0) || level > top ? level : top;
  }
  highest = top;
  envelope = e;
  logEnvelope = le;
  releaseCoefficient = h;
}

[[gnu::always_inline]] inline bool YLevelFollower::IsLinearPeak() const noexcept {
  return PeakOnly && HoldSamples <= 0 && !SlidingHold && AttackCurve == kLinearOnePole &&
         ReleaseCurve == kLinearOnePole && ReleaseRule == kKeep;
}

void YLevelFollower::FollowLinearPeak(YLevelFollowerState& state, const float* powers, float* const* out,
                                      int32_t outCount, int32_t n) const noexcept {
  // The same operations in the same order as the square root pass and RunCurves: both linear curves
  // are x + c (e - x), so only the coefficient depends on the direction (ties release), and it is
  // picked without a branch, which noise would mispredict half the time.
  double e = state.Envelope;
  const double h = state.ReleaseCoefficient;
  const double attackC = state.AttackCoefficient;
  const bool clampToOne = LimitLevel && LevelFloor <= kFloorOff;
  const bool raiseToFloor = LevelFloor > kFloorOff;
  const double floor = LevelFloor;
  float* const first = out[0];
  float* const second = outCount >= 2 ? out[1] : out[0];
  float maximum = 0.0f;
  auto run = [&](auto limit) {
    // Locals, so that no store to the outputs can be taken for a change of them.
    double envelope = e;
    float highest = -std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < n; ++i) {
      const double x = std::sqrt(powers[i]);
      const double c = envelope < x ? attackC : h;
      envelope = limit(x + c * (envelope - x));
      const auto level = static_cast<float>(envelope);
      first[i] = level;
      second[i] = level;
      highest = level > highest ? level : highest;
    }
    e = envelope;
    maximum = highest;
  };
  if (raiseToFloor) {
    run([floor](double v) { return v < floor ? floor : v; });
  } else if (clampToOne) {
    run([](double v) { return v > 1.0 ? 1.0 : v; });
  } else {
    run([](double v) { return v; });
  }
  for (int32_t c = 2; c < outCount; ++c) YSignalKit::Copy(out[c], first, n);
  state.Envelope = e;
  state.BlockMaximum = maximum;
  DropNonFiniteState(state);
}

[[gnu::always_inline]] inline void YLevelFollower::DropNonFiniteState(YLevelFollowerState& state) const noexcept {
  // One infinite or NaN input would otherwise stay in the state for good: the channel starts again.
  if (!std::isfinite(state.Envelope + state.ReleaseCoefficient + state.Average + state.AutoReleaseSamples +
                     state.RMS.GetSum())) {
    state.Prepare();
    // The windows keep their lengths, so this allocates nothing.
    state.ReleaseCounter = 0;
    state.Follower = this;
    state.AttackCoefficient = AttackCoefficient;
    if (ReleaseTimeMode == 0) state.ReleaseCoefficient = ReleaseCoefficient;
  }
}

[[gnu::always_inline]] inline bool YLevelFollower::IsLinearOnePole() const noexcept {
  return AttackCurve == kLinearOnePole && ReleaseCurve == kLinearOnePole && ReleaseRule == kKeep;
}

template <typename Levels>
[[gnu::always_inline]] inline void YLevelFollower::FollowLinearFrom(YLevelFollowerState& state, float* out,
                                                                    Levels&& levels) const noexcept {
  // Both curves linear: e' = c e + (1 - c) x with the attack or release coefficient (ties release),
  // then the floor or the limit; the output and the block's largest output in the same operations.
  // Both candidates are computed and the direction only picks one, so a sample waits on one
  // multiply, one addition and the select, where x + c (e - x) waits on a subtraction, the
  // coefficient's select, a multiply and an addition; the (1 - c) x terms lie off that chain. The
  // error bound of that form is in the header. The envelope stays in the low lane of a register and
  // the select is a mask: written as a conditional, the compiler branches on it, which noise
  // mispredicts, and moving the value between scalar and vector form costs the chain a step.
  // levels(step) hands step the block's levels in order, as floats.
  const __m128d attack = _mm_set_sd(state.AttackCoefficient);
  const __m128d release = _mm_set_sd(state.ReleaseCoefficient);
  const __m128d attackRest = _mm_set_sd(1.0 - state.AttackCoefficient);
  const __m128d releaseRest = _mm_set_sd(1.0 - state.ReleaseCoefficient);
  const bool clampToOne = LimitLevel && LevelFloor <= kFloorOff;
  const bool raiseToFloor = LevelFloor > kFloorOff;
  const __m128d floor = _mm_set_sd(LevelFloor);
  const __m128d one = _mm_set_sd(1.0);
  __m128d e = _mm_set_sd(state.Envelope);
  float top = 0.0f;
  auto run = [&](auto limit) {
    __m128d envelope = e;
    // The largest output as maxss finds it (a larger y replaces, a NaN y never does) from -inf; a NaN
    // first output, which a scan that opens with it keeps, is put back at the end.
    __m128 highest = _mm_set_ss(-std::numeric_limits<float>::infinity());
    int32_t i = 0;
    levels([&](__m128 level) {
      const __m128d x = _mm_cvtss_sd(_mm_setzero_pd(), level);
      const __m128d rising = _mm_add_sd(_mm_mul_sd(attack, envelope), _mm_mul_sd(attackRest, x));
      const __m128d falling = _mm_add_sd(_mm_mul_sd(release, envelope), _mm_mul_sd(releaseRest, x));
      const __m128d up = _mm_cmplt_sd(envelope, x);
      envelope = limit(_mm_or_pd(_mm_and_pd(up, rising), _mm_andnot_pd(up, falling)));
      const __m128 y = _mm_cvtsd_ss(_mm_setzero_ps(), envelope);
      _mm_store_ss(out + i, y);
      highest = _mm_max_ss(y, highest);
      ++i;
    });
    e = envelope;
    top = i > 0 && out[0] != out[0] ? out[0] : _mm_cvtss_f32(highest);
  };
  // maxsd and minsd give their second operand when either is NaN: a NaN passes, as v < f ? f : v.
  if (raiseToFloor) {
    run([floor](__m128d v) { return _mm_max_sd(floor, v); });
  } else if (clampToOne) {
    run([one](__m128d v) { return _mm_min_sd(one, v); });
  } else {
    run([](__m128d v) { return v; });
  }
  state.Envelope = _mm_cvtsd_f64(e);
  state.BlockMaximum = top;
  DropNonFiniteState(state);
}

void YLevelFollower::FollowLinearLevels(YLevelFollowerState& state, float* levels, int32_t n) const noexcept {
  FollowLinearFrom(state, levels, [levels, n](auto&& step) {
    for (int32_t i = 0; i < n; ++i) step(_mm_load_ss(levels + i));
  });
}

[[gnu::always_inline]] inline bool YLevelFollower::IsWindowOnly() const noexcept {
  return !PeakOnly && TrueRMS && HoldSamples <= 0 && !SlidingHold;
}

void YLevelFollower::FollowLinearWindow(YLevelFollowerState& state, float* q, int32_t n) const noexcept {
  // The window's means, their square roots (sqrtps and sqrtss round as the kit's sqrtps does, lane
  // for lane) and the envelope in one loop. The roots of a group of four are stepped only when the
  // next group's means have come (or a single mean, or the block's end): the window's sums and the
  // root's latency of the next group then lie beside the envelope's chain of one multiply, one
  // addition and a select, instead of in front of it. Every output is still written after its
  // input was read, as the window reads ahead of the means it hands out.
  FollowLinearFrom(state, q, [&state, q, n](auto&& step) {
    __m128 waiting = _mm_setzero_ps();
    bool held = false;
    const auto release = [&] {
      if (!held) return;
      step(waiting);
      step(_mm_shuffle_ps(waiting, waiting, 1));
      step(_mm_shuffle_ps(waiting, waiting, 2));
      step(_mm_shuffle_ps(waiting, waiting, 3));
      held = false;
    };
    state.RMS.ProcessEach(q, n, [&](__m128 means, auto lanes) {
      if constexpr (lanes == 4) {
        const __m128 x = _mm_sqrt_ps(means);
        release();
        waiting = x;
        held = true;
      } else {
        release();
        step(_mm_sqrt_ss(means));
      }
    });
    release();
  });
}

[[gnu::always_inline]] inline bool YLevelFollower::IsLogOnePole() const noexcept {
  return AttackCurve == kLogOnePole && ReleaseCurve == kLogOnePole && ReleaseRule == kKeep;
}

void YLevelFollower::FollowLogOnePole(YLevelFollowerState* const* states, float* const* q, int32_t channels,
                                      int32_t n, bool inPasses) const noexcept {
  // The stages' own rules, as RunCurves applies them: the floor wins over the limit to 1.
  const bool raiseToFloor = LevelFloor > kFloorOff;
  const bool clampToOne = LimitLevel && !raiseToFloor;
  YLogOnePoleRun runs[2];
  for (int32_t c = 0; c < channels; ++c) {
    YLevelFollowerState& state = *states[c];
    YLogOnePoleRun& run = runs[c];
    run.attack = state.AttackCoefficient;
    run.release = state.ReleaseCoefficient;
    run.floor = raiseToFloor ? LevelFloor : 0.0;
    run.ceiling = clampToOne ? 1.0 : std::numeric_limits<double>::infinity();
    // The log goes on from where the last block left it; taken afresh from the envelope only when
    // the envelope is not the one it belongs to, as the curves' first log step does.
    run.logEnvelope = CarriedLog(state);
    run.first = true;
    run.inPasses = inPasses;
  }
  // Two channels' logarithms share the stack one run of kLogRun takes alone.
  const int32_t piece = channels == 2 ? kLogRun / 2 : kLogRun;
  float logs[kLogRun];
  for (int32_t start = 0; start < n; start += piece) {
    const int32_t run = std::min(piece, n - start);
    float* levels[2];
    const float* logPointers[2];
    for (int32_t c = 0; c < channels; ++c) {
      levels[c] = q[c] + start;
      float* l = logs + c * piece;
      YSignalKit::AddConstant(l, levels[c], static_cast<float>(kLogOffset), run);
      YSignalKit::Log(l, l, run);
      logPointers[c] = l;
    }
    YVectorKernelTable::FollowLogOnePole(runs, levels, logPointers, channels, run);
  }
  for (int32_t c = 0; c < channels; ++c) {
    YLevelFollowerState& state = *states[c];
    state.Envelope = runs[c].envelope;
    state.BlockMaximum = runs[c].highest;
    KeepLog(state, runs[c].logEnvelope);
    DropNonFiniteState(state);
  }
}

void YLevelFollower::ProcessBlocks(YLevelFollowerState* states, float* const* q, int32_t channels,
                                   int32_t n) const noexcept {
  if (n <= 0) return;
  if (!IsLogOnePole() || IsLinearPeak()) {
    for (int32_t c = 0; c < channels; ++c) ProcessBlock(states[c], q[c], n);
    return;
  }
  for (int32_t c = 0; c < channels; ++c) PrepareLevels(states[c], q[c], n);
  for (int32_t c = 0; c < channels; c += 2) {
    YLevelFollowerState* pair[2] = {&states[c], c + 1 < channels ? &states[c + 1] : nullptr};
    FollowLogOnePole(pair, q + c, c + 1 < channels ? 2 : 1, n, false);
  }
}

void YLevelFollower::ProcessBlock(YLevelFollowerState& state, float* q, int32_t n) const noexcept {
  if (n <= 0) return;
  // A window alone is never a peak detector, so the fused road takes nothing from FollowLinearPeak.
  if (IsWindowOnly() && IsLinearOnePole()) return FollowLinearWindow(state, q, n);
  if (IsLogOnePole()) {
    PrepareLevels(state, q, n);
    YLevelFollowerState* one = &state;
    return FollowLogOnePole(&one, &q, 1, n, false);
  }
  ProcessBlockInPasses(state, q, n);
}

void YLevelFollower::ProcessBlockInPasses(YLevelFollowerState& state, float* q, int32_t n) const noexcept {
  if (n <= 0) return;
  if (IsLinearPeak()) return FollowLinearPeak(state, q, &q, 1, n);
  PrepareLevels(state, q, n);
  if (IsLogOnePole()) {
    YLevelFollowerState* one = &state;
    return FollowLogOnePole(&one, &q, 1, n, true);
  }
  if (IsLinearOnePole()) return FollowLinearLevels(state, q, n);

  // 4. Attack and release.
  const bool useLog = AttackInLog || ReleaseInLog;
  double e = state.Envelope;
  double h = state.ReleaseCoefficient;
  // The log the last block ended on, when it belongs to this envelope; else taken from the envelope
  // when a log curve first needs it.
  double le = 0.0;
  bool stale = useLog;
  if (useLog && state.LogValid && state.LogEnvelopeOf == e) {
    le = state.LogEnvelope;
    stale = false;
  }
  float logs[kLogRun];
  float highest = 0.0f;
  for (int32_t start = 0; start < n; start += kLogRun) {
    const int32_t run = std::min(kLogRun, n - start);
    if (useLog) {
      YSignalKit::AddConstant(logs, q + start, static_cast<float>(kLogOffset), run);
      YSignalKit::Log(logs, logs, run);
    }
    RunCurves(state, q + start, logs, run, e, le, stale, h, highest, start == 0);
  }
  state.Envelope = e;
  state.ReleaseCoefficient = h;
  state.BlockMaximum = highest;
  if (useLog && !stale) {
    KeepLog(state, le);
  } else {
    state.LogValid = false;
  }
  DropNonFiniteState(state);
}

void YLevelFollower::PrepareLevels(YLevelFollowerState& state, float* q, int32_t n) const noexcept {
  // 1. Averaging and the exponential hold, on powers.
  const bool decayHold = HoldSamples > 0 && !SlidingHold;
  const double hc = HoldCoefficient;
  if (PeakOnly) {
    if (decayHold) {
      double a = state.Average;
      for (int32_t i = 0; i < n; ++i) {
        const double held = a * hc;
        const double x = q[i];
        a = x > held ? x : held;
        q[i] = static_cast<float>(a);
      }
      state.Average = a;
    }
  } else if (TrueRMS) {
    state.RMS.Process(q, q, n);  // means clamped at 0
    if (decayHold) {
      double a = state.Average;
      for (int32_t i = 0; i < n; ++i) {
        const double held = a * hc;
        const double mean = q[i];
        a = mean > held ? mean : held;
        q[i] = static_cast<float>(a);
      }
      state.Average = a;
    }
  } else if (!decayHold) {
    state.Average = YVectorKernelTable::ProcessOnePole(q, q, n, AverageGain, AverageFeedback, state.Average);
  } else {
    double a = state.Average;
    for (int32_t i = 0; i < n; ++i) {
      const double averaged = AverageFeedback * a + AverageGain * q[i];
      const double held = hc * a;
      a = averaged > held ? averaged : held;
      q[i] = static_cast<float>(a);
    }
    state.Average = a;
  }
  // 2. Power to amplitude; 3. the sliding hold.
  YSignalKit::Sqrt(q, q, n);
  if (SlidingHold) state.PeakHold.Process(q, n);
}

void YLevelFollower::ProcessChannels(const float* const* inputs, float* const* outputs, int32_t count,
                                     int32_t channelCount, YLevelFollowerState* states, double link) const noexcept {
  if (count <= 0 || channelCount <= 0) return;
  if (std::fabs(link - 1.0) < kTiny) {
    const float scale = 1.0f / static_cast<float>(channelCount);
    YVectorKernelTable::SumChannelSquaresScaled(outputs[0], inputs, channelCount, count, scale);
    // The linked linear peak detector writes every output in its one pass.
    if (IsLinearPeak()) return FollowLinearPeak(states[0], outputs[0], outputs, channelCount, count);
    ProcessBlock(states[0], outputs[0], count);
    for (int32_t c = 1; c < channelCount; ++c) YSignalKit::Copy(outputs[c], outputs[0], count);
    return;
  }
  if (channelCount == 1 || std::fabs(link) < kTiny) {
    for (int32_t c = 0; c < channelCount; ++c) YSignalKit::Square(outputs[c], inputs[c], count);
    ProcessBlocks(states, outputs, channelCount, count);
    return;
  }
  const float k = 1.0f / static_cast<float>(channelCount);
  const float own = static_cast<float>((1.0 - link) + link * k);
  const float other = static_cast<float>(link * k);
  // Every mix reads every input, and an output may be an input: each chunk of the inputs is copied
  // aside before any output of it is written.
  float scratch[kMixScratch];
  const int32_t chunk = std::max<int32_t>(1, std::min<int32_t>(kMixScratch / channelCount, 256));
  for (int32_t start = 0; start < count; start += chunk) {
    const int32_t run = std::min(chunk, count - start);
    for (int32_t c = 0; c < channelCount && c * chunk < kMixScratch; ++c) {
      YSignalKit::Copy(scratch + c * chunk, inputs[c] + start, run);
    }
    for (int32_t c = 0; c < channelCount; ++c) {
      // Channels beyond the scratch (more than 2048 of them) are read in place.
      const float* ownInput = c * chunk < kMixScratch ? scratch + c * chunk : inputs[c] + start;
      float* out = outputs[c] + start;
      YVectorKernelTable::MultiplyScaled(out, ownInput, ownInput, run, own);
      for (int32_t o = 0; o < channelCount; ++o) {
        if (o == c) continue;
        const float* otherInput = o * chunk < kMixScratch ? scratch + o * chunk : inputs[o] + start;
        YVectorKernelTable::AddMultiplyScaled(out, otherInput, otherInput, run, other);
      }
    }
  }
  ProcessBlocks(states, outputs, channelCount, count);
}

bool YLevelFollower::IsSettled(int32_t channelCount, YLevelFollowerState* states) noexcept {
  for (int32_t c = 0; c < channelCount; ++c) {
    YLevelFollowerState& s = states[c];
    if (s.Envelope < s.LowestEnvelope - 1e-8) {
      s.LowestEnvelope = s.Envelope;
      if (s.Envelope >= 0.00001) return false;
    }
  }
  return true;
}
