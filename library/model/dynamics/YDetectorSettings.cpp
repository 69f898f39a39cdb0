#include "model/dynamics/YDetectorSettings.h"

#include <cmath>

#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "model/dynamics/YDynamicsDetail.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"

using ydynamics_detail::Key;

namespace {

// A mode is written as its name; an empty or unknown name loads the default.
template <int32_t N>
void StoreMode(const YStoreContext& context, const char* key, int32_t& field, int32_t byDefault,
               const YKeywordSet<N>& names) {
  if (context.IsSaving()) {
    // A mode outside the table has no name to write; leaving the key out loads the default.
    if (field != byDefault && field >= 0 && field < N) {
      context.item->SetAttribute(Key(key), YVariant(YString::FromStaticText(names.Key(field))));
    }
    return;
  }
  const YVariant* stored = FindStoredValue(*context.item, key);
  const int32_t found = stored != nullptr ? names.Find(stored->ToString()) : -1;
  field = found >= 0 ? found : byDefault;
}

}  // namespace

void YDetectorSettings::SetDefaults() noexcept {
  Attack = 0.001;
  LevelFloor = 0.0;
  Release = 0.01;
  ReleaseMin = 0.0;
  AutoReleaseSpeed = 0.1;
  Threshold = 0.3;
  RMSLength = 0.0;
  PeakHold = 0.0;
  TrueRMS = true;
  TrueHold = true;
  LimitLevel = false;
  ReleaseTimeMode = static_cast<int32_t>(YReleaseTimeMode::Manual);
  AttackMode = static_cast<int32_t>(YDetectorCurve::Fast);
  ReleaseMode = static_cast<int32_t>(YDetectorCurve::Fast);
}

void YDetectorSettings::Store(const YStoreContext& context) {
  StoreDouble(context, "Attack", Attack, 0.001);
  StoreDouble(context, "Release", Release, 0.01);
  StoreDouble(context, "ReleaseMin", ReleaseMin, 0.0);
  StoreDouble(context, "AutoReleaseSpeed", AutoReleaseSpeed, 0.1);
  StoreDouble(context, "Threshold", Threshold, 0.3);
  StoreDouble(context, "RMSLength", RMSLength, 0.0);
  StoreDouble(context, "PeakHold", PeakHold, 0.0);
  StoreFlag(context, "TrueRMS", TrueRMS, true);
  // Records saved before the key existed held no sliding hold, so a missing key loads as off, while
  // SetDefaults (new records) turns it on: a fresh record therefore always writes "TrueHold" = 1.
  StoreFlag(context, "TrueHold", TrueHold, false);
  StoreFlag(context, "LimitLevel", LimitLevel, false);
  StoreMode(context, "ReleaseTimeMode", ReleaseTimeMode, static_cast<int32_t>(YReleaseTimeMode::Manual),
            gReleaseTimeModeKeywords);
  StoreMode(context, "AttackMode", AttackMode, static_cast<int32_t>(YDetectorCurve::Fast), gAttackReleaseModeKeywords);
  StoreMode(context, "ReleaseMode", ReleaseMode, static_cast<int32_t>(YDetectorCurve::Fast), gAttackReleaseModeKeywords);
}

const YKeywordSet<6>& YDetectorSettings::ReleaseTimeModeNames() noexcept { return gReleaseTimeModeKeywords; }

const YKeywordSet<8>& YDetectorSettings::CurveNames() noexcept { return gAttackReleaseModeKeywords; }
