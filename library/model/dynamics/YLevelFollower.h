// YLevelFollower: the level detector of the dynamics processors (followers, compressor, gate,
// saturator-limiter, dynamic equalizer), driven by a YDetectorSettings record. It turns blocks of
// signal power into a smoothed amplitude envelope: optional averaging (peak, one-pole RMS or a
// sliding RMS window), optional peak hold (exponential or a sliding maximum), then attack and release
// along one of eight curves each, with a release time that is fixed or moved by the envelope itself.
// The follower holds what Setup derives from the settings and the two user-drawn curve shapes; every
// channel has its own YLevelFollowerState.
//
//   YLevelFollower follower;          // both shapes flat at 1.0, y range 0 to 4
//   YDetectorSettings settings;
//   settings.SetDefaults();
//   settings.SampleRate = rate;
//   follower.Setup(settings);         // processing set-up (may compile the custom shapes)
//   state.Prepare();                  // on reset or a new channel count
//   follower.InitFollowerState(state);  // may size the state's windows
//   follower.ProcessBlock(state, powers, count);  // audio thread: powers become envelopes in place
//
// Setup, Prepare and InitFollowerState run at set-up; ProcessBlock, ProcessChannels and IsSettled
// never allocate, lock or throw, for any block length. Stored times are taken as they come except
// that a negative or non-finite time counts as 0 and the RMS and hold windows are limited to 10 s,
// so that no record can make the follower diverge or allocate gigabytes. A non-finite value that
// reaches a channel's state (an infinite or NaN input) is dropped at the end of its block: the
// channel starts again as after Prepare. One thread at a time; nothing locks. Not copied.
//
// Destruction frees the compiled tables, then the release shape's points, then the attack shape's
// (the reverse of the member order).
#pragma once

#include <cstdint>

#include "dsp/dynamics/YLevelFollowerState.h"
#include "model/dynamics/YDetectorSettings.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"

class YLevelFollower {
 public:
  static constexpr double kShapeMaxY = 4.0;
  static constexpr double kShapeLevel = 1.0;
  // The longest RMS window and peak hold Setup accepts, seconds (the modules' largest range).
  static constexpr double kMaxWindowSeconds = 10.0;

  // Both shapes flat at 1.0 within y 0 to 4, compiled tables empty; true RMS and sliding hold on,
  // every other derived value 0.
  YLevelFollower();
  YLevelFollower(const YLevelFollower&) = delete;
  YLevelFollower& operator=(const YLevelFollower&) = delete;

  // Each custom shape (attack, then release) loses its points and becomes the flat line of two points
  // (MinX, 1.0) and (MaxX, 1.0) within y 0 to 4. Throws std::bad_alloc when a point cannot be had.
  void ResetCustomShapes();

  // The lock the follower runs under (the owner's plug-in lock), given to both custom shapes as
  // their OwnerLock too, so that a shape stored or edited from another thread waits for the blocks
  // and set-ups that read it. Not owned; the owner's processing set-up hands it out.
  void SetLock(YLockable* lock) noexcept {
    Lock = lock;
    CustomAttackShape.OwnerLock = lock;
    CustomReleaseShape.OwnerLock = lock;
  }

  // Derives every coefficient from settings, whose SampleRate the owner has set, and compiles the
  // custom shapes the modes use. Never during a block. Throws what compiling a shape throws.
  void Setup(const YDetectorSettings& settings);
  // Binds a channel state to this follower and sizes its windows (may allocate; unchanged lengths
  // keep the windows' contents). Returns the ReleaseTimeMode. Throws std::bad_alloc.
  int32_t InitFollowerState(YLevelFollowerState& state) const;
  // count power values (squared samples or any power measure) become envelope amplitudes in place.
  // A count of 0 or less does nothing.
  void ProcessBlock(YLevelFollowerState& state, float* levels, int32_t count) const noexcept;
  // ProcessBlock as its stages run one after the other, each in its own pass over the block: the
  // same bits and the same state as ProcessBlock, whose fused roads run some stages side by side in
  // one loop. The plain reading of the stages, and the reference the fused roads are tested against.
  void ProcessBlockInPasses(YLevelFollowerState& state, float* levels, int32_t count) const noexcept;
  // Detects channelCount channels of raw samples, linked by link (0: each alone, 1: one envelope of
  // the mean power for all): outputs[c] receives channel c's envelope. An output may be its own
  // channel's input. states holds one state per channel.
  void ProcessChannels(const float* const* inputs, float* const* outputs, int32_t count, int32_t channelCount,
                       YLevelFollowerState* states, double link) const noexcept;
  // False when a channel's envelope is still falling audibly (at or above 1e-5 and more than 1e-8
  // below the lowest envelope seen so far); records each falling envelope as the new lowest.
  static bool IsSettled(int32_t channelCount, YLevelFollowerState* states) noexcept;

  // ---- Derived by Setup ----
  double SampleRate = 0.0;
  bool TrueRMS = true;
  bool PeakOnly = false;
  double RMSSamples = 0.0;
  double AverageGain = 0.0;      // 1 - AverageFeedback
  double AverageFeedback = 0.0;  // one-pole RMS only
  bool SlidingHold = true;
  bool LimitLevel = false;
  double HoldCoefficient = 0.0;
  int32_t HoldSamples = 0;
  double AttackCoefficient = 0.0;
  double LevelFloor = 0.0;
  int32_t ReleaseTimeMode = 0;
  double ReleaseCoefficient = 0.0;  // Manual mode only

  YEnvelope CustomAttackShape;
  YEnvelope CustomReleaseShape;
  // Mutable: looking a shape up moves the table's cursor, which is no part of the follower's value.
  mutable YEnvelopeSegmentTable CompiledAttackShape;
  mutable YEnvelopeSegmentTable CompiledReleaseShape;

  // The release-time rule's parameters P0 to P5, its rule and the two curves (internal numbering,
  // picked by a switch per sample).
  double ReleaseParameters[6] = {};
  int32_t ReleaseRule = 0;
  int32_t AttackCurve = 0;
  int32_t ReleaseCurve = 0;
  bool AttackInLog = false;
  bool ReleaseInLog = false;
  YLockable* Lock = nullptr;  // see SetLock

 private:
  // The attack and release loop over one run of at most kLogRun values, logs[i] = ln(levels[i] + 1e-15)
  // when either curve works in the log domain.
  // highest becomes the largest output so far, found as YSignalKit::Max finds it; the first run of a
  // block (first set) opens the search with its first output.
  void RunCurves(YLevelFollowerState& state, float* levels, const float* logs, int32_t count, double& e, double& le,
                 bool& stale, double& h, float& highest, bool first) const noexcept;
  double CurveStep(int32_t curve, bool attacking, double e, double x, double c, const float* lx, double& le,
                   bool& stale) const noexcept;
  double NextReleaseCoefficient(YLevelFollowerState& state, double h, double e) const noexcept;
  double CustomShapeValue(bool attacking, double d) const noexcept;
  // True when a block is a peak detector (no averaging, no hold) with linear attack and release and
  // a fixed release time: FollowLinearPeak then gives what the stages one after the other give.
  bool IsLinearPeak() const noexcept;
  // The stages 2 to 4 of ProcessBlock fused into one pass for IsLinearPeak: powers[i] become
  // amplitudes, the envelope follows them, and out[0 .. outCount - 1][i] receive it (out[0] may be
  // powers itself; out[1] onwards are copies). Sets the block maximum and drops a non-finite state.
  void FollowLinearPeak(YLevelFollowerState& state, const float* powers, float* const* out, int32_t outCount,
                        int32_t count) const noexcept;
  // The end of every block: a state that took an infinite or NaN input starts again.
  void DropNonFiniteState(YLevelFollowerState& state) const noexcept;
  // Stages 1 to 3 of ProcessBlock: averaging or hold of the powers, their square roots, the sliding
  // hold; q then holds the levels the curves follow.
  void PrepareLevels(YLevelFollowerState& state, float* q, int32_t n) const noexcept;
  // True when both curves are one-pole filters in the log domain and the release time is fixed:
  // stage 4 is then the kernel of slot 158 (dsp/dynamics/YLogOnePoleRun.h, with its error bound).
  bool IsLogOnePole() const noexcept;
  // Stage 4 by that kernel for one or two channels (the two in one pass), and the block's end;
  // inPasses runs the kernel's passes one after the other (see YLogOnePoleRun::inPasses).
  void FollowLogOnePole(YLevelFollowerState* const* states, float* const* q, int32_t channels, int32_t n,
                        bool inPasses) const noexcept;
  // True when both curves are linear one-pole filters and the release time is fixed: stage 4 is then
  // FollowLinearLevels.
  bool IsLinearOnePole() const noexcept;
  // Stage 4 for IsLinearOnePole without branches, and the block's end. Each step is the one-pole
  // e' = c e + (1 - c) x in double (RunCurves takes it as x + c (e - x)): both forms are the exact
  // one-pole step rounded a few times, so a step parts from the exact one by at most 3 double ulps
  // of the larger of e and x (2 for the products and their sum, 1 for 1 - c), and as the filter
  // keeps a share c of every earlier error, the envelope stays within 3 / (1 - c) double ulps of
  // the one-pole in exact arithmetic: below 1e-9 relative for coefficients up to 1 - 1e-6 (a time
  // constant of 20 s at 48 kHz), far below the float output's resolution (6e-8), which therefore
  // moves by at most one float ulp against RunCurves's form, and only where that form's value lies
  // within the double rounding of a float rounding boundary.
  void FollowLinearLevels(YLevelFollowerState& state, float* levels, int32_t n) const noexcept;
  // FollowLinearLevels's steps over the levels that levels(step) hands step in order (as the low
  // lane of a register), writing out[i]; the form both of its roads share.
  template <typename Levels>
  void FollowLinearFrom(YLevelFollowerState& state, float* out, Levels&& levels) const noexcept;
  // True when stage 1 is the sliding RMS window alone (no hold of any kind).
  bool IsWindowOnly() const noexcept;
  // Stages 1 to 4 for IsWindowOnly and IsLinearOnePole fused into one loop: the window's means
  // (YMovingAverage::ProcessEach), their roots and FollowLinearLevels, with the bits of the passes.
  void FollowLinearWindow(YLevelFollowerState& state, float* q, int32_t n) const noexcept;
  // ProcessBlock of channels at once: pairs of log-domain one-pole channels share the kernel's pass.
  void ProcessBlocks(YLevelFollowerState* states, float* const* q, int32_t channels, int32_t n) const noexcept;
};
