// YDetectorSettings: the settings record of a level detector (YLevelFollower), as every dynamics
// processor embeds it beside its follower. The field names are the keys under which the settings
// are stored; the two mode fields hold indices into the name tables below.
//
//   YLevelFollower follower;
//   YDetectorSettings settings;
//   settings.SetDefaults();
//   settings.SampleRate = rate;       // the owner's, before the follower's set-up
#pragma once

#include <cstdint>

#include "core/text/YKeywordSet.h"

// "ReleaseTimeMode": how the release time is found.
enum class YReleaseTimeMode : int32_t { Manual, Automatic, AutomaticFast, Linear1, Linear2, Opto };
// "AttackMode" and "ReleaseMode": the curve of the attack or the release. The two custom curves use
// the follower's custom attack or release shape.
enum class YDetectorCurve : int32_t { Slowest, Slow, Medium, Fast, Fastest, Extreme, Custom, CustomLogarithmic };

struct YDetectorSettings {
  double SampleRate = 0.0;        // Hz; the owner's, not stored, not touched by SetDefaults
  double Attack = 0.0;            // seconds
  double PassThrough = 0.0;       // no key, not stored: the follower's set-up copies it unchanged
  double Release = 0.0;           // seconds
  double ReleaseMin = 0.0;        // seconds
  double AutoReleaseSpeed = 0.0;  // release-time modes "Automatic" and "Automatic fast"
  double Threshold = 0.0;         // release-time modes "Linear 1", "Linear 2" and "Opto"
  double RMSLength = 0.0;         // seconds; 0: no RMS averaging
  double PeakHold = 0.0;          // seconds
  bool TrueRMS = false;
  bool TrueHold = false;
  bool LimitLevel = false;
  int32_t ReleaseTimeMode = 0;    // YReleaseTimeMode
  int32_t AttackMode = 0;         // YDetectorCurve
  int32_t ReleaseMode = 0;        // YDetectorCurve

  // Every field but the sample rate to its default: attack 1 ms, release 10 ms, no minimum, automatic
  // release speed 0.1, threshold 0.3, no RMS window, no hold, true RMS and true hold, no limit,
  // manual release time, "Fast" attack and release curves.
  void SetDefaults() noexcept;

  // The names of the release-time modes and of the curves, as shown and stored, by index.
  static const YKeywordSet<6>& ReleaseTimeModeNames() noexcept;
  static const YKeywordSet<8>& CurveNames() noexcept;
};
