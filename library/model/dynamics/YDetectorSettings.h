// YDetectorSettings: the settings record of a level detector (YLevelFollower), as every dynamics
// processor embeds it beside its follower. The field names are the keys under which the settings
// are stored; the two mode fields hold indices into the name tables below.
//
//   YLevelFollower follower;
//   YDetectorSettings settings;
//   settings.SetDefaults();
//   settings.SampleRate = rate;       // the owner's, before the follower's set-up
//   settings.Store(context);          // inside the owner's own store routine
#pragma once

#include <cstdint>

#include "core/text/YKeywordSet.h"

struct YStoreContext;

// "ReleaseTimeMode": how the release time is found.
enum class YReleaseTimeMode : int32_t { Manual, Automatic, AutomaticFast, Linear1, Linear2, Opto };
// "AttackMode" and "ReleaseMode": the curve of the attack or the release. The two custom curves use
// the follower's custom attack or release shape.
enum class YDetectorCurve : int32_t { Slowest, Slow, Medium, Fast, Fastest, Extreme, Custom, CustomLogarithmic };

struct YDetectorSettings {
  double SampleRate = 0.0;        // Hz; the owner's, not stored, not touched by SetDefaults
  double Attack = 0.0;            // seconds
  double LevelFloor = 0.0;        // linear amplitude the envelope never falls below; off at or below 1e-5; not stored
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

  // Loads or saves the record as attributes of context.item (no child item): each key is written only
  // when it differs from what a missing key loads as, and a missing key loads that value. Modes are
  // stored by name; an empty name loads the default, an unknown one "Manual" or "Fast". A missing
  // "TrueHold" loads as off although SetDefaults turns it on (older records hold no such key).
  // SampleRate and LevelFloor are the owner's and not stored. Settings-tree failures pass through
  // as YException.
  void Store(const YStoreContext& context);

  // The names of the release-time modes and of the curves, as shown and stored, by index.
  static const YKeywordSet<6>& ReleaseTimeModeNames() noexcept;
  static const YKeywordSet<8>& CurveNames() noexcept;
};
