// The parameters that edit one setting of a YADSR: the stored value lives in the envelope's
// EditSettings, the current value in its ActiveSettings.
//
//   YADSRBoundTimeParameter attack;
//   attack.Bind(adsr, YADSRParameter::Attack);
//   attack.SetCurrentNormalized(0.3);   // automation: ActiveSettings.Attack, adsr.SettingsChanged
//   attack.CommitValue();               // all fourteen EditSettings become active at once
//
// One parameter's commit thus commits every pending edit of the same envelope. The parameter never
// owns its envelope. Threads: as YParameter.h; the record copy is a plain copy without a lock.
#pragma once

#include "model/parameters/YParameter.h"
#include "model/parameters/YSettingKinds.h"
#include "model/envelope/YADSR.h"
#include "model/parameters/YModulatorParameter.h"

// The envelope's event that hears every parameter's change (YADSR::Events).
inline constexpr int32_t kADSRSharedChangeEvent = 14;

// Base: a range parameter over a YRebindableSetting (time, linear gain ramp, percent, log
// frequency).
template <class Base>
class YADSRBoundParameter : public Base {
 public:
  // The stored value moves to adsr.EditSettings[which], the current value to ActiveSettings[which];
  // the values already there stay.
  void Bind(YADSR* adsr, YADSRParameter which) noexcept {
    ADSR = adsr;
    const int32_t i = static_cast<int32_t>(which);
    this->GetSetting()->BindValue(adsr != nullptr ? &adsr->EditSettings.Values[i] : nullptr);
    this->SetCurrentValuePointer(adsr != nullptr ? &adsr->ActiveSettings.Values[i] : nullptr);
  }

  // The base's, then the envelope is told to rebuild (SettingsChanged); nothing is copied.
  bool SetCurrentNormalized(double position) override {
    if (!Base::SetCurrentNormalized(position)) return false;
    if (ADSR != nullptr) ADSR->SettingsChanged.store(true, std::memory_order_relaxed);
    return true;
  }
  // The base's, then the whole edit record of the envelope over its active record.
  void CommitValue() override {
    Base::CommitValue();
    if (ADSR != nullptr) ADSR->ActiveSettings = ADSR->EditSettings;
  }

  // ---- the set's bindings (model/modulators/YADSRParameterSet.h) ----
  // A setting's change event of the envelope: editors show the value again (the value re-applied
  // here, ChangeEvent called, EditedEvent not posted).
  void RefreshFromADSR(const YADSREventArgs& args) {
    (void)args;
    this->NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::Force);
  }
  // The parameter's EditedEvent, passed on to the envelope's shared change event: posted to the
  // queue the notification came through, run at once when it came without one.
  void ForwardToADSREvent(const YParameterEventArgs& args) {
    if (ADSR == nullptr) return;
    YEvent<YADSREventArgs>& shared = ADSR->Events[kADSRSharedChangeEvent];
    const YADSREventArgs forwarded{nullptr, ADSR};
    if (args.queue != nullptr) {
      shared.PostPendingEvent(static_cast<YDeferredCallQueue*>(args.queue), forwarded);
    } else {
      shared.ExecuteImmediately(forwarded);
    }
  }
  // The current value lives at *processing from now on (what is there stays), marked changed.
  void RebindProcessingValue(double* processing) noexcept {
    this->SetCurrentValuePointer(processing);
    this->WriteCurrent(this->GetCurrentValue());
  }

  YADSR* ADSR = nullptr;  // not owned
};

class YADSRBoundTimeParameter
    : public YADSRBoundParameter<YRangeParameterOf<YRebindableSetting<YTimeSetting>>> {};
class YADSRBoundGainParameter
    : public YADSRBoundParameter<YLinearRampForm<YRangeParameterOf<YRebindableSetting<YLinearGainSetting>>>> {};
class YADSRBoundPercentParameter
    : public YADSRBoundParameter<YRangeParameterOf<YRebindableSetting<YPercentSetting>>> {};
class YADSRBoundLogFrequencyParameter
    : public YADSRBoundParameter<YRangeParameterOf<YRebindableSetting<YLogFrequencySetting>>> {};
