// YTempoParameter: a tempo in beats per minute whose minimum means "follow the host" and reads
// "Off". The arpeggiator's free-running tempo is one.
//
//   YTempoParameter tempo;                          // 10 ... 3200 bpm, default 10 ("Off")
//   DefineRangeParameter(tempo, &owner, YString("Tempo"), YString("Tempo"), help);
//   tempo.GetSetting()->SetValue(120.0);
//   tempo.GetValueText();                           // "120 bpm"
//   tempo.GetSetting()->SetFromSeconds(0.5);        // a beat of half a second: 120 bpm
//
// The stored form is the range parameter's (StoreUnderID, StoreValue): written when it differs from
// the default by 1e-10 or more, loaded values clamped to the range. Threads: as YParameter.h.
#pragma once

#include "model/parameters/YParameter.h"
#include "model/parameters/YSettingKinds.h"

class YTempoSetting : public YSpecialTextSetting<YValueSetting, YSpecialTextEnd::Minimum> {
 public:
  static constexpr double kMinimum = 10.0;
  static constexpr double kMaximum = 3200.0;

  // The range 10 ... 3200 (the definition may set another), format "{0} bpm", "Off" at the minimum.
  YTempoSetting(double* bound, double minimum, double maximum);

  // A beat length in seconds: value := 60 / max(seconds, 1), clamped, marked changed; true.
  bool SetFromSeconds(double seconds) override;
};

class YTempoParameter : public YRangeParameterOf<YTempoSetting> {
 public:
  // Range 10 ... 3200 bpm, default and value 10.
  YTempoParameter();

  // True while the value sits at the minimum, where the tempo follows the host.
  bool FollowsHost() const noexcept { return GetSetting()->GetValue() <= GetSetting()->GetMinimum() + 1e-10; }
};
