// YLevelFollower: the level detector of the dynamics processors (followers, compressor, gate,
// saturator-limiter, dynamic equalizer), driven by a YDetectorSettings record. This holds its layout
// and initial state: the derived detector values, the two user-drawn curve shapes (custom attack and
// release) with their compiled tables, and the curve state. The level detection's set-up derives the
// values from the settings and compiles the shapes; its per-block processing reads them.
//
//   YLevelFollower follower;          // both shapes flat at 1.0, y range 0 to 4
//   YDetectorSettings settings;
//   settings.SetDefaults();
//
// Destruction frees the compiled tables, then the release shape's points, then the attack shape's
// (the reverse of the member order). Not copied; one thread at a time.
#pragma once

#include <cstdint>

#include "model/YEnvelope.h"
#include "model/YEnvelopeSegmentTable.h"

// A curve or release-time function, picked by the level detection's set-up from the modes.
using YFollowerCurveFunction = void (*)();

// What the set-up fills for the attack and release curves; all zero until then.
struct YFollowerCurveState {
  double ReleaseParameters[2] = {};
  double AttackTime = 0.0;
  double ReleaseTime = 0.0;
  double Threshold = 0.0;
  double SampleRate = 0.0;
  YFollowerCurveFunction ReleaseTimeFunction = nullptr;
  YFollowerCurveFunction AttackCurve = nullptr;
  YFollowerCurveFunction ReleaseCurve = nullptr;
  uint8_t Flags[2] = {};
  uint64_t Extra = 0;
};

class YLevelFollower {
 public:
  static constexpr double kShapeMaxY = 4.0;
  static constexpr double kShapeLevel = 1.0;

  // Both shapes flat at 1.0 within y 0 to 4, compiled tables empty, curve state clear; true RMS and
  // peak hold active, every other derived value 0.
  YLevelFollower();
  YLevelFollower(const YLevelFollower&) = delete;
  YLevelFollower& operator=(const YLevelFollower&) = delete;

  // Each custom shape (attack, then release) loses its points and becomes the flat line of two points
  // (MinX, 1.0) and (MaxX, 1.0) within y 0 to 4. Throws std::bad_alloc when a point cannot be had.
  void ResetCustomShapes();

  // Derived detector values: written by the level detection's set-up.
  double SampleRate = 0.0;
  uint8_t TrueRMS = 1;
  uint8_t RMSOff = 0;
  double RMSLengthSamples = 0.0;
  double RMSSmoothing[2] = {};  // 1 - g and g
  uint8_t PeakHoldActive = 1;
  uint8_t Limit = 0;
  double PeakHoldCoefficient = 0.0;
  int32_t PeakHoldLength = 0;  // samples
  double AttackCoefficient = 0.0;
  double PassThrough = 0.0;
  int32_t ReleaseTimeMode = 0;
  double ManualReleaseCoefficient = 0.0;

  YEnvelope CustomAttackShape;
  YEnvelope CustomReleaseShape;
  YEnvelopeSegmentTable CompiledAttackShape;
  YEnvelopeSegmentTable CompiledReleaseShape;
  YFollowerCurveState Curve;
};
