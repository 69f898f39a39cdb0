/*
 * Turns the envelope settings, or a pair of drawn shapes, into points measured in samples, builds
 * segments from them, and lets each voice walk along these with an optional tremolo subtracted.
 * Update builds the shared DefaultState from ActiveSettings; Trigger then either copies it into
 * the voice or builds the voice's own version from its modulated parameters. GetValue moves the
 * voice on, while Release only arms a countdown that GetValue runs down. Stage ends, segments and
 * tremolo steps have to agree, so a change of settings, sample rate or tempo needs a rebuild
 * before it is heard.
 */
#include "model/envelope/YADSR.h"

#include <algorithm>
#include <cmath>

#include "core/system/YRandom.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/parameters/YParameter.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YProcessContext.h"

namespace {

// The hold of a lock that may be absent.
class OptionalLockHold {
 public:
  explicit OptionalLockHold(YLockable* lock) noexcept : lock_(lock) {
    if (lock_ != nullptr) lock_->Lock();
  }
  // A copy would unlock the same lock a second time.
  OptionalLockHold(const OptionalLockHold&) = delete;
  OptionalLockHold& operator=(const OptionalLockHold&) = delete;
  ~OptionalLockHold() {
    if (lock_ != nullptr) lock_->Unlock();
  }

 private:
  YLockable* lock_;
};

// One point of the built envelope.
struct PointSpec {
  double x;
  double y;
  double curvature;
  double smooth1;
  double smooth2;
};

// The envelope holds exactly n points afterwards, its records reused, so that a rebuild with the
// same number of points allocates nothing.
void ResizePoints(YEnvelope& envelope, int32_t n) {
  while (envelope.GetPointCount() > n) envelope.RemovePoint(envelope.GetPointCount() - 1, false, false);
  while (envelope.GetPointCount() < n) envelope.AppendPoint(YEnvelopePoint());
}

// The smallest value v·2^k not below t - 1e-10: halve while t is below it, then double while it is
// below t - 1e-10. Both loops end: halving stops at 0 (t is then at or above it, or not a number),
// doubling at infinity.
double PowerOfTwoGrid(double t, double v) noexcept {
  while (t < v && v > 0.0) v *= 0.5;
  while (v < t - 1e-10 && std::isfinite(v)) v = v > 0.0 ? v * 2.0 : t;
  // With t = 0.3 and v = 0.5, v is halved to 0.25, which is too short, and doubled back to 0.5.
  // For t = 0, v is halved down to 0, so a stage of no length stays that way.
  return v;
}

// Cycles per four beats of the synchronised tremolo rates "32", "16" ... "1/64" (the " T" names
// take 1.5 times as many).
constexpr double kSyncCycles[12] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0};

// Bits 16 to 47 of a 48-bit generator state as a phase in 0 ... 1 (the largest draw reads as 0).
double PhaseOfDraw(uint32_t r) noexcept { return r == 0xFFFFFFFFu ? 0.0 : r / 4294967295.0; }

}  // namespace

// The position in this list is the value of TempoSync, and UpdateTremoloSteps computes with it:
// odd positions are straight rates, even ones their triplets. Reordering the names changes the
// rates.
const char* const YADSR::kTempoSyncNames[kTempoSyncCount] = {
    "Off", "32",  "32 T",  "16",  "16 T",  "8",    "8 T",    "4",    "4 T",    "2",    "2 T",    "1",     "1 T",
    "1/2", "1/2 T", "1/4", "1/4 T", "1/8", "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"};

// The positions are the cases of GridTime: 1 straight, 2 to 4 with triplets, 5 to 7 multiples of
// one fixed width.
const char* const YADSR::kADSRTempoSyncNames[kADSRTempoSyncCount] = {
    "Off", "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)",
    "1/16", "1/8", "1/4"};

YADSR::YADSR() {
  AttackEnvelope.AddPoint(0.0, 0.0);
  AttackEnvelope.AddPoint(0.5, 1.0);
  AttackEnvelope.AddPoint(1.0, 0.5);
  AttackEnvelope.Changed();
  ReleaseEnvelope.AddPoint(0.0, 1.0);
  ReleaseEnvelope.AddPoint(1.0, 0.0);
  ReleaseEnvelope.Changed();
  presets_.SetTarget(this, YString("YADSR"), nullptr, YString());
}

YADSR::~YADSR() = default;

// ---- presets ----

bool YADSR::SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                       const YString& proposedName) {
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  Store(YStoreContext{YStoreContext::kSaving, &element});
  return true;
}

bool YADSR::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  Store(YStoreContext{0, &element});
  return true;
}

// Two draws out of three switch the tremolo off. The flag in DefaultState is cleared by hand
// because nothing here rebuilds the envelope.
void YADSR::PostProcessRandomPreset() {
  const uint32_t r = YRandom::Draw();
  if (r % 3 == 0) return;
  EditSettings[YADSRParameter::Tremolo] = 0.0;
  ActiveSettings[YADSRParameter::Tremolo] = 0.0;
  DefaultState.TremoloActive = false;
}

// ---- building ----

double YADSR::GridTime(double t) const noexcept {
  const int32_t n = ADSRTempoSync;
  // A tempo of 0, below 0 or not a number has no usable beat: halving an infinite beat never ends.
  if (n <= 0 || !(Tempo > 0.0) || !std::isfinite(Tempo)) return t;
  const double beat = 60.0 / Tempo;
  if (n == 1) return PowerOfTwoGrid(t, beat);
  if (n <= 4) {
    // The triplet length is used only for times between half of it and itself; longer times go to
    // the straight grid. At 120 beats per minute with n = 3 the base is 0.333 s: 0.2 s becomes
    // 0.333 s, but 0.4 s becomes 0.5 s.
    const double base = beat * (n == 2 ? 4.0 / 3.0 : n == 3 ? 2.0 / 3.0 : 1.0 / 3.0);
    if (t > base + 1e-10) return PowerOfTwoGrid(t, beat);
    if (t - 1e-10 > base * 0.5) return base;
    return PowerOfTwoGrid(t, base * 0.5);
  }
  // These modes round up to a multiple of the width, not to a power of two: at 120 beats per
  // minute and n = 5 the width is 0.125 s, so 0.3 s becomes 0.375 s.
  const double width = n == 5 ? beat * 0.25 : n == 6 ? beat * 0.5 : beat;
  return std::ceil(t / width) * width;
}

// Sets the stage ends and the points, but not the segments: a caller has to run Segments.Build on
// the envelope afterwards, or the voice goes on reading the old curve against new stage ends.
void YADSR::BuildEnvelope(YADSRState& state, YEnvelope& envelope, const YADSRSettings& settings) {
  // Update already holds this lock when it gets here, so the lock must be one that its thread can
  // take again.
  OptionalLockHold hold(Lock);
  const double sr = SampleRate;
  const double attack = GridTime(settings[YADSRParameter::Attack]) * sr;
  const double release = GridTime(settings[YADSRParameter::Release]) * sr;
  if (CustomShape) {
    FillCustomPoints(state, envelope, attack, release);
  } else {
    FillStandardPoints(state, envelope, settings, attack, release);
  }
  state.TremoloActive = settings[YADSRParameter::Tremolo] > 1e-5;
  // The tremolo fades out over the length of the release; the minimum of one sample avoids
  // dividing by a zero release.
  state.FadeOutStep = 1.0 / std::max(release, 1.0);
}

void YADSR::FillStandardPoints(YADSRState& state, YEnvelope& envelope, const YADSRSettings& settings, double attack,
                               double release) {
  const double sr = SampleRate;
  const double hold = settings[YADSRParameter::Hold];
  state.DelayEnd = GridTime(settings[YADSRParameter::Delay]) * sr;
  state.AttackEnd = state.DelayEnd + attack;
  // A hold of zero leaves the stage out. Any other hold lasts at least a thousandth of the attack,
  // however short its setting.
  const double holdLength = hold - 1e-10 > 0.0 ? std::max(attack * 0.001, GridTime(hold) * sr) : 0.0;
  state.HoldEnd = state.AttackEnd + holdLength;
  state.DecayEnd = std::max(GridTime(settings[YADSRParameter::Decay]) * sr + state.HoldEnd, 1.0);
  // This is not how long the sustain lasts: GetValue stops moving once it has reached DecayEnd.
  // The stretch gives a large step room to land in without running into the release.
  state.SustainEnd = state.DecayEnd + GridTime(0.05) * sr;
  state.ReleaseEnd = state.SustainEnd + release;

  const double sustain = settings[YADSRParameter::Sustain];
  const double holdLevel = settings[YADSRParameter::HoldLevel];
  const double smoothing = settings[YADSRParameter::Smoothing];
  const double attackShape = -settings[YADSRParameter::AttackShape];
  const double decayShape = settings[YADSRParameter::DecayShape];
  const double releaseShape = settings[YADSRParameter::ReleaseShape];

  // Eight is the most that the lines below can add: start, delay, attack, hold, decay, sustain,
  // the extra point for a silent sustain, and release. Another optional point needs a larger
  // array.
  PointSpec points[8];
  int32_t n = 0;
  // Each point carries the shape of the stage that follows it, so the attack's shape sits on the
  // points before the attack.
  points[n++] = {0.0, 0.0, attackShape, 0.0, 0.0};
  if (state.DelayEnd > 0.0) points[n++] = {state.DelayEnd, 0.0, attackShape, smoothing, smoothing};
  points[n++] = {state.AttackEnd, 1.0, decayShape, smoothing, smoothing};
  if (state.HoldEnd - 1e-10 > state.AttackEnd) points[n++] = {state.HoldEnd, holdLevel, decayShape, smoothing, smoothing};
  // With both levels at 1 the decay would be a flat line, and its point is left out.
  if (std::fabs(sustain - 1.0) >= 1e-10 || std::fabs(holdLevel - 1.0) >= 1e-10) {
    points[n++] = {state.DecayEnd, sustain, 0.0, smoothing, 0.0};
  }
  // Placed just before SustainEnd so that the extra point of a silent sustain can follow at
  // SustainEnd itself, as a jump, with the points still in ascending order.
  points[n++] = {state.SustainEnd - 1e-10, sustain, releaseShape, 0.0, 0.0};
  // A release from a silent sustain is scaled against this level (see GetValue).
  if (sustain < 1e-5) points[n++] = {state.SustainEnd, 0.5, releaseShape, 0.0, 0.0};
  points[n++] = {state.ReleaseEnd, 0.0, 0.0, 0.0, 0.0};

  ResizePoints(envelope, n);
  // The records are reused from the previous build, so every field is written, including those
  // that are the same for all points.
  for (int32_t i = 0; i < n; ++i) {
    YEnvelopePoint& point = envelope.GetPoint(i);
    point.X = points[i].x;
    point.Y = points[i].y;
    point.Curvature = points[i].curvature;
    point.CurvatureX = 0.0;
    point.SmoothX1 = points[i].smooth1;
    point.SmoothX2 = points[i].smooth2;
    point.Type = 1;
    point.SmoothingType = 0;
    point.Flags = YEnvelopePoint::kNewPointFlags & 0x80;
  }
  envelope.SetXRange(0.0, state.ReleaseEnd);
  envelope.Changed();
}

// A drawn shape has no delay, hold or decay of its own: the whole attack shape is stretched to
// AttackEnd, and the stages between collapse onto that position. The release shape is moved to
// SustainEnd and appended.
void YADSR::FillCustomPoints(YADSRState& state, YEnvelope& envelope, double attack, double release) {
  state.DelayEnd = 0.0;
  state.AttackEnd = std::max(attack, 1.0);
  state.HoldEnd = state.AttackEnd;
  state.DecayEnd = state.AttackEnd;
  state.SustainEnd = state.AttackEnd + 0.05 * SampleRate;  // never on the grid
  state.ReleaseEnd = state.SustainEnd + release;

  envelope.CopyPoints(AttackEnvelope);
  envelope.MinX = AttackEnvelope.MinX;
  envelope.MaxX = AttackEnvelope.MaxX;
  envelope.MinY = AttackEnvelope.MinY;
  envelope.MaxY = AttackEnvelope.MaxY;
  envelope.Options = AttackEnvelope.Options;
  envelope.ScaleX(state.AttackEnd, true);
  envelope.SetXRange(0.0, state.ReleaseEnd);

  // Scaling and moving happen on a copy, because ReleaseEnvelope has to keep its own coordinates
  // for the next build.
  YEnvelope shape;
  shape.CopyConstruct(ReleaseEnvelope);
  shape.ScaleX(release, true);
  shape.Offset(state.SustainEnd, 0.0, true);
  const int32_t attackCount = AttackEnvelope.GetPointCount();
  if (attackCount > 0 && shape.GetPointCount() > 0) {
    // With the shapes set in the constructor the attack ends at 0.5 and the release starts at 1,
    // so the release is scaled by 0.5. A level near zero on either side skips this, which also
    // avoids dividing by zero.
    const double first = shape.GetPoint(0).Y;
    const double last = AttackEnvelope.GetPoint(attackCount - 1).Y;
    // The release starts where the attack shape ends.
    if (first >= 1e-5 && last >= 1e-5) shape.ScaleY(last / first, true);
  }
  shape.FitY(true);
  for (int32_t i = 0; i < shape.GetPointCount(); ++i) envelope.AppendPoint(shape.GetPoint(i));
  envelope.SortPoints();
  envelope.Changed();
}

void YADSR::Update() {
  OptionalLockHold hold(Lock);
  if (!TremoloGenerator && SampleRate >= 1.0) CreateTremoloGenerator();
  BuildEnvelope(DefaultState, BuiltEnvelope, ActiveSettings);
  DefaultState.Settings = ActiveSettings;
  DefaultState.OwnSettings = false;
  DefaultState.Segments.Build(BuiltEnvelope, false, false);
  // Passing the current tempo makes SetTempo see no change, so it neither calls Update again nor
  // posts an event; it only recomputes the tremolo steps, which depend on the TremoloActive flag
  // just built.
  SetTempo(DefaultState, Tempo);
}

void YADSR::SetTempo(YADSRState& state, double tempo) {
  const double old = Tempo;
  // Stored before Update runs, since GridTime reads it, and since the SetTempo call inside Update
  // must find the tempo unchanged or the two would call each other without end.
  Tempo = tempo;
  if (std::fabs(old - tempo) >= 1e-10) {
    if (ADSRTempoSync != 0) Update();
    YEvent<YADSREventArgs>& event = TempoEvent();
    YGlobalLockGuard hold;
    // At most one event waits at a time, so a run of quick tempo changes does not fill the queue.
    if (event.GetCallbackCount() > 0 && event.GetPendingCount() == 0) {
      event.PostPendingEvent(&GetDeferredCallQueue(), YADSREventArgs{nullptr, this});
    }
  }
  // Update refreshes only DefaultState, while the state passed in may be a voice's, so its steps
  // are computed here in any case.
  UpdateTremoloSteps(state, tempo);
}

void YADSR::UpdateTremoloSteps(YADSRState& state, double tempo) const noexcept {
  if (!state.TremoloActive) {
    state.TremoloStep = 0.0;
    state.TremoloAmount = 0.0;
    // A step of 1 counts as a finished fade, and Trigger then starts with the fade at full.
    state.FadeInStep = 1.0;
    state.FadeOutStep = 1.0;
    return;
  }
  const YADSRSettings& settings = state.OwnSettings ? state.Settings : ActiveSettings;
  const double sr = SampleRate;
  // Before the owner set a rate there is no sample period: the tremolo stands still.
  if (!(sr >= 1.0)) {
    state.TremoloStep = 0.0;
  } else if (tempo >= 0.0 && TempoSync > 0) {
    const int32_t d = std::min(TempoSync, kTempoSyncCount - 1);
    // For "1/4", d is 15, which picks entry 7, or 4 cycles per four beats. At 120 beats per minute
    // that makes 4 * 120 / 240 = 2 cycles per second, divided by the sample rate.
    const double cycles = kSyncCycles[(d - 1) / 2] * (d % 2 == 0 ? 1.5 : 1.0);
    state.TremoloStep = cycles * tempo / (240.0 * sr);
  } else {
    // The rate setting is a power of ten: 0 means 1 cycle per second, 1 means 10.
    state.TremoloStep = std::pow(10.0, settings[YADSRParameter::TremoloRate]) / sr;
  }
  state.TremoloAmount =
      settings[YADSRParameter::Tremolo] * (TremoloBySustain ? settings[YADSRParameter::Sustain] : 1.0);
  double fadeIn = settings[YADSRParameter::TremoloFadeIn];
  // With a random phase the wave can begin at any height; at least 20 ms of fade-in keep it from
  // cutting in at full depth.
  if (TremoloRandomPhase) fadeIn = std::max(fadeIn, 0.02);
  state.FadeInStep = 1.0 / std::max(fadeIn * sr, 1.0);
}

// Sizes the voice's buffers from the shared build beforehand, so that a later Trigger with the
// same number of points can reuse the point records.
void YADSR::PrepareState(YADSRState& state) {
  state.Segments.CopyFrom(DefaultState.Segments);
  ResizePoints(state.Envelope, BuiltEnvelope.GetPointCount());
}

void YADSR::CreateTremoloGenerator() {
  TremoloGenerator = std::make_unique<YSignalGenerator>();
  if (Lock != nullptr) {
    TremoloGenerator->GeneratorLock = Lock;
    TremoloGenerator->CustomShape.OwnerLock = Lock;
    TremoloGenerator->Transform.OwnerLock = Lock;
    TremoloGenerator->AmplitudeTransform.OwnerLock = Lock;
  }
}

// ---- running ----

bool YADSR::IsModulated(const YRangeParameter* parameter) noexcept {
  if (parameter == nullptr) return false;
  const YParameterModulation* modulation = parameter->GetModulation();
  return modulation != nullptr && modulation->IsEnabled() && !modulation->IsIdle();
}

// Modulation acts on the position along the setting's own scale, not on the raw value: the value
// is normalised, unshaped, modulated and shaped back. An unmodulated parameter returns its value
// untouched, and a setting without a range gives its minimum.
double YADSR::VoiceValue(YRangeParameter& parameter, YProcessContext& context) {
  const double value = parameter.GetCurrentValue();
  if (!IsModulated(&parameter)) return value;
  const YValueSetting* setting = static_cast<const YRangeParameter&>(parameter).GetSetting();
  const double minimum = setting->GetMinimum();
  const double range = setting->GetMaximum() - minimum;
  const double fraction = range != 0.0 ? std::clamp((value - minimum) / range, 0.0, 1.0) : 0.0;
  const double position = parameter.GetModulation()->Apply(setting->InverseShape(fraction), context, 1);
  return minimum + range * setting->Shape(position);
}

void YADSR::Trigger(YADSRState& state, double offset, YProcessContext* context) {
  if (!TremoloGenerator) CreateTremoloGenerator();

  if (context != nullptr && ParameterSet != nullptr) {
    state.OwnSettings = true;
    // A setting without a parameter (not defined for the host) takes the active value; the
    // voice's previous one would be left over from another trigger.
    for (int32_t i = 0; i < YADSRSettings::kCount; ++i) {
      state.Settings.Values[i] =
          ParameterSet[i] != nullptr ? VoiceValue(*ParameterSet[i], *context) : ActiveSettings.Values[i];
    }
    BuildEnvelope(state, state.Envelope, state.Settings);
    state.Segments.Build(state.Envelope, false, true);
    // The voice's own tremolo inputs give its own tremolo steps.
    UpdateTremoloSteps(state, Tempo);
  } else {
    // Position, the release flags and the tremolo's phase and fade are not copied: the choice of
    // the start position below still needs what the voice was doing.
    const YADSRState& source = DefaultState;
    state.DelayEnd = source.DelayEnd;
    state.AttackEnd = source.AttackEnd;
    state.HoldEnd = source.HoldEnd;
    state.DecayEnd = source.DecayEnd;
    state.SustainEnd = source.SustainEnd;
    state.ReleaseEnd = source.ReleaseEnd;
    state.FadeInStep = source.FadeInStep;
    state.FadeOutStep = source.FadeOutStep;
    state.TremoloStep = source.TremoloStep;
    state.TremoloAmount = source.TremoloAmount;
    state.Segments.CopyFrom(source.Segments);
    state.TremoloActive = source.TremoloActive;
    state.OwnSettings = source.OwnSettings;
    state.Settings = source.Settings;
  }

  double start;
  if (state.DelayEnd >= 1.0 || state.Finished) {
    // A negative position is a wait: GetValue returns 0 until it has counted up to 0, which places
    // the start offset samples into the block.
    start = -offset;
  } else if (state.Position >= state.ReleaseEnd || state.Position <= -1e10) {
    state.Finished = true;
    start = -offset;
  } else if (state.Position < state.HoldEnd) {
    // A voice still in its attack or hold carries on from where it is instead of starting over.
    start = std::max(-offset, state.Position);
  } else {
    // A voice past its hold rejoins the attack at its present level, which avoids a jump. The step
    // of 0 reads that level without moving on, and it must be read before the release flags and
    // scale are reset below.
    start = RestartPosition(state, GetValue(state, 0.0));
  }

  state.FadingIn = state.TremoloFade < 0.5;
  state.Released = false;
  state.ReleasePending = false;
  state.Finished = false;
  state.ReleaseCountdown = 1e50;
  state.ReleaseScale = 1.0;
  state.TremoloPhase = 0.0;
  state.TremoloFade = 0.0;
  state.Position = start;

  if (TremoloRandomPhase) {
    state.TremoloPhase = context != nullptr ? context->NextRandom() : PhaseOfDraw(YRandom::Draw());
  }
  // A step above 0.5 means a fade shorter than two samples, which is skipped.
  state.TremoloFade = state.FadeInStep > 0.5 ? 1.0 : 0.0;
}

double YADSR::RestartPosition(YADSRState& state, double level) noexcept {
  int32_t rounds;
  if (CustomShape) {
    // The search below needs a shape that rises over the attack; any other one starts again from
    // 0.
    if (!(state.Segments.ValueAtNoCursor(0.0) < state.Segments.ValueAtNoCursor(state.AttackEnd))) return 0.0;
    rounds = 40;
  } else if (std::fabs(ActiveSettings[YADSRParameter::AttackShape]) >= 1e-10) {
    rounds = 20;
  } else {
    // A straight attack is inverted directly: with no delay and an attack of 1000 samples, level
    // 0.4 gives position 400.
    return state.DelayEnd + level * (state.AttackEnd - state.DelayEnd);
  }
  double low = state.DelayEnd;
  double high = state.AttackEnd;
  // Each round halves the interval, so 20 rounds narrow an attack of 48000 samples to about 0.05
  // of a sample.
  for (int32_t i = 0; i < rounds; ++i) {
    const double mid = (low + high) * 0.5;
    if (level <= state.Segments.ValueAtNoCursor(mid)) {
      high = mid;
    } else {
      low = mid;
    }
  }
  return (low + high) * 0.5;
}

void YADSR::Release(YADSRState& state, double offset, bool immediate, YProcessContext* context) {
  if (state.Released || state.ReleasePending || state.Finished) return;
  if (state.Position >= state.ReleaseEnd || state.Position <= -1e10) {
    state.Finished = true;
    return;
  }
  state.ReleasePending = true;
  // Unless both flags ask for an immediate release, the stages up to DecayEnd play out first: with
  // DecayEnd at 3000, Position at 1000 and an offset of 20, the release starts after 2020 samples.
  state.ReleaseCountdown =
      offset + (ImmediateRelease && immediate ? 0.0 : std::max(0.0, state.DecayEnd - state.Position));

  if (context == nullptr || ParameterSet == nullptr) return;
  YRangeParameter* release = ParameterSet[static_cast<int32_t>(YADSRParameter::Release)];
  YRangeParameter* releaseShape = ParameterSet[static_cast<int32_t>(YADSRParameter::ReleaseShape)];
  if (!IsModulated(release) && !IsModulated(releaseShape)) return;
  // Only the release settings are read again. The earlier stages are rebuilt from the values the
  // voice already holds, since its position still refers to them.
  if (release != nullptr) state.Settings[YADSRParameter::Release] = VoiceValue(*release, *context);
  if (releaseShape != nullptr) state.Settings[YADSRParameter::ReleaseShape] = VoiceValue(*releaseShape, *context);
  state.OwnSettings = true;
  BuildEnvelope(state, state.Envelope, state.Settings);
  state.Segments.Build(state.Envelope, false, true);
}

float YADSR::TremoloSample(double phase) const noexcept {
  if (!TremoloGenerator) return 0.0f;
  double x = phase * YSignalGenerator::kTableSize;
  // The phase is never wrapped; a floor modulo keeps any phase inside the table, and a phase that
  // is not a number reads as 0.
  if (!std::isfinite(x)) x = 0.0;
  const double whole = std::floor(x);
  const float fraction = static_cast<float>(x - whole);
  double index = std::fmod(whole, static_cast<double>(YSignalGenerator::kTableSize));
  if (index < 0.0) index += YSignalGenerator::kTableSize;
  const float* table = TremoloGenerator->Wavetable;
  const int32_t i = static_cast<int32_t>(index);
  // The last index reads one entry further, so the table needs kTableSize + 1 entries.
  return table[i] + (table[i + 1] - table[i]) * fraction;
}

double YADSR::GetValue(YADSRState& state, double step) {
  if (state.Position < 0.0) {
    state.Position += step;
    return 0.0;
  }
  double v = state.Segments.ValueAt(state.Position);
  const double wave = TremoloSample(state.TremoloPhase);

  if (state.Released) {
    // The position runs on past ReleaseEnd; Trigger and Release recognise an ended voice by
    // comparing the two.
    state.Position += step;
    double r = state.ReleaseScale * v;
    if (state.TremoloActive && TremoloInReleaseStage) {
      r -= state.TremoloAmount * state.TremoloFade * wave;
      state.TremoloPhase += state.TremoloStep * step;
      if (state.FadingIn) {
        // A fade-in that was cut short by the release is completed first, and only then does the
        // fade-out begin.
        state.TremoloFade += state.FadeInStep * step;
        if (state.TremoloFade >= 1.0) {
          state.TremoloFade = 1.0;
          state.FadingIn = false;
        }
      } else {
        state.TremoloFade = std::max(0.0, state.TremoloFade - state.FadeOutStep * step);
      }
      r = std::max(r, 0.0);
    }
    return r;
  }

  bool tremolo;
  if (state.Position >= state.DecayEnd) {
    tremolo = state.TremoloActive;
  } else {
    // Capped so that a large step cannot carry the voice into the release before it has been
    // released.
    state.Position = std::min(state.Position + step, state.SustainEnd);
    tremolo = state.TremoloActive && TremoloInDecayStage && state.Position >= state.HoldEnd;
  }
  // Kept apart from v because the start of the release may have to add it back.
  double dip = 0.0;
  if (tremolo) {
    dip = state.TremoloAmount * state.TremoloFade * wave;
    v -= dip;
    state.TremoloPhase += state.TremoloStep * step;
    state.TremoloFade = std::min(state.TremoloFade + state.FadeInStep * step, 1.0);
  }
  if (state.ReleasePending) {
    state.ReleaseCountdown -= step;
    if (state.ReleaseCountdown < 0.0) {
      state.Released = true;
      // The voice jumps to the release segment from whatever stage it is in; the scale below makes
      // up for the difference in level.
      state.Position = state.SustainEnd;
      const double u = state.Segments.ValueAt(state.SustainEnd);
      // The release continues from the level reached, whatever the stage.
      if (u <= 1e-5) {
        state.ReleaseScale = 1.0;
      } else {
        // If the tremolo goes on in the release, that branch subtracts the dip itself, so the
        // scale uses the level without it. With 0.8 before a dip of 0.1 and u = 0.5, the scale is
        // 1.6 and the release starts at 0.8 - 0.1 = 0.7; without release tremolo it is 1.4, which
        // also gives 0.7.
        state.ReleaseScale = (TremoloInReleaseStage ? v + dip : v) / u;
      }
    }
  }
  // Only the tremolo's subtraction is kept from going below 0; a plain envelope value is returned
  // as it is.
  return tremolo ? std::max(v, 0.0) : v;
}
