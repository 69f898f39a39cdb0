/*
 * Fills the settings record with its defaults and hands out the shared keyword tables that name
 * its modes.
 */
#include "model/YDetectorSettings.h"

#include "core/text/YKeywordSets.h"

void YDetectorSettings::SetDefaults() noexcept {
  Attack = 0.001;
  PassThrough = 0.0;
  Release = 0.01;
  ReleaseMin = 0.0;
  AutoReleaseSpeed = 0.1;
  Threshold = 0.3;
  RMSLength = 0.0;
  PeakHold = 0.0;
  TrueRMS = true;
  TrueHold = true;
  LimitLevel = false;
  // The mode fields hold plain table indices, hence the casts: Manual is 0 and Fast is 3.
  ReleaseTimeMode = static_cast<int32_t>(YReleaseTimeMode::Manual);
  AttackMode = static_cast<int32_t>(YDetectorCurve::Fast);
  ReleaseMode = static_cast<int32_t>(YDetectorCurve::Fast);
}

const YKeywordSet<6>& YDetectorSettings::ReleaseTimeModeNames() noexcept { return gReleaseTimeModeKeywords; }

const YKeywordSet<8>& YDetectorSettings::CurveNames() noexcept { return gAttackReleaseModeKeywords; }
