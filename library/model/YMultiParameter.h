// YMultiParameter: a user macro control. One Value (0 ... 1, shown to the host as "Param n" for the
// MultiParameter at position n - 1) moves any number of target parameters through its links, in
// one of five modes (Normal, Switch, Trigger, Banks, Meter), with glide, switch time, step count
// and named banks. This class holds the object, its defaults and its small operations; the
// propagation of values and the stored form live with their own classes.
//
//   YMultiParameter* mp = plugin.AddMultiParameter();   // position 0: Value "Param 1" at 0.5
//   mp->GetStepCountParameter().GetSetting()->SetValue(5);
//   mp->AfterSetup();                                   // steps and output from the value
//
// Ownership: the plug-in owns its MultiParameters; each owns its links and parameters.
// Threads: ComponentLock guards the links; the options are written by the editor thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/containers/YStringArray.h"
#include "model/YParameterKinds.h"
#include "model/YPluginComponent.h"
#include "platform/YPlatformLock.h"

class YMultiParameter;

// The Value of a MultiParameter: with n >= 3 host steps its normalized value snaps to the nearest of
// the n positions 0, 1 / (n - 1), ..., 1.
class YMultiParameterValue : public YRangeParameterOf<YValueSetting> {
 public:
  double GetNormalized() const override;
  YMultiParameter* GetMultiParameter() const noexcept { return multiParameter_; }
  void SetMultiParameter(YMultiParameter* owner) noexcept { multiParameter_ = owner; }

 private:
  YMultiParameter* multiParameter_ = nullptr;
};

enum class YMultiParameterMode : int32_t { Normal = 0, Switch = 1, Trigger = 2, Banks = 3, Meter = 4 };

// The editor's layout and behaviour options of one MultiParameter.
struct YMultiParameterEditorOptions {
  int32_t editorMode = 0;
  int32_t panelType = 0;
  bool sameRow = false;
  bool separateCollapse = false;
  bool collapsed = false;
  bool resizable = true;
  bool resizableY = false;
  bool showName = true;
  bool allowSteppedContinous = false;
  bool fineControl = false;
  bool advanced = false;
  bool randomizable = true;
  bool machineLearningEnable = true;
  bool funcDisabled = false;
  bool storable = true;
  bool storableInPresets = true;
  bool controlsMPs = false;
  bool generateDoc = true;
  uint32_t color = 0x808080;
  uint32_t groupColor = 0x808080;
  int32_t selectedTab = 0;
};

class YMultiParameter : public YPluginComponent {
 public:
  static constexpr int32_t kDefaultBankCount = 4;

  // A MultiParameter at position 0 with all defaults (see ResetComponent).
  explicit YMultiParameter(YAudioPluginBase* owner);
  ~YMultiParameter() override;

  // Deletes the links and returns every field and parameter to its default.
  void ResetComponent() override;
  // The base binding, then (still under ComponentLock) flag A bits 0 and 1 of the Value: a Trigger
  // randomizer gets bit 1 alone; otherwise each is the OR over the targets of the enabled links
  // that reach a row.
  void AttachLinks() override;
  // Whether anything uses this MultiParameter (links or being a lock); the editor asks it.
  virtual bool IsUsed() const;

  // Both names of the Value := "Param " + (Index + 1).
  void UpdateParameterNames();
  void ResetBanks();
  void ResizeBankNames();
  // OutputValue, the switch state and the Value's steps from the current value.
  void AfterSetup();
  void Refresh() { AfterSetup(); }
  // Group without everything up to and including its first "#".
  YString GetGroupTitle() const;

  int32_t GetIndex() const noexcept { return index_; }
  void SetIndex(int32_t index) noexcept { index_ = index; }
  YMultiParameterValue& GetValueParameter() noexcept { return value_; }
  YSwitchParameter& GetEnabledParameter() noexcept { return enabled_; }
  YSwitchParameter& GetVisibleParameter() noexcept { return visible_; }
  YRangeParameterOf<YValueSetting>& GetSpeedParameter() noexcept { return speed_; }
  YRangeParameterOf<YValueSetting>& GetSwitchTimeParameter() noexcept { return switchTime_; }
  YIntOffParameter& GetStepCountParameter() noexcept { return stepCount_; }
  YStringArray& GetBankNames() noexcept { return bankNames_; }
  YStringArray& GetBankNameChecks() noexcept { return bankNameChecks_; }
  std::vector<int32_t>& GetDependants() noexcept { return dependants_; }
  YPlatformSlimLock& GetDependantsLock() noexcept { return dependantsLock_; }

  // Plain settings, written by the editor and the stored form.
  YString name;
  YString group;
  YString info;
  YMultiParameterEditorOptions editor;
  const uint8_t* externalLock = nullptr;  // LockEngaged of the MultiParameter that locks this one
  uint8_t lockEngaged = 0;
  double outputValue = 0.5;
  double origin = 0.0;
  int32_t valueMode = 0;
  bool minIsOff = false;
  bool maxIsOff = false;
  bool originIsOff = false;
  YString vmExpression;
  YString vmExpressionToValue;
  YMultiParameterMode mode = YMultiParameterMode::Normal;
  bool randomizer = false;
  bool actLikeRandomizer = false;
  bool xyPad4Banks = false;
  double xyRatioPower = 3.0;
  double bankValuePower = 1.0;
  bool transitioning = false;
  double rampPosition = 0.0;
  double rampStep = 0.0;
  double lastTriggerValue = 0.0;
  bool cyclicMode = false;
  int32_t bankCount = kDefaultBankCount;
  std::atomic<int32_t> valueTextBusy{0};
  std::atomic<int32_t> valueParseBusy{0};
  std::atomic<int32_t> propagationGuard{0};

 private:
  void UpdateValueSteps();

  YSwitchParameter enabled_;
  YSwitchParameter visible_;
  YMultiParameterValue value_;
  YRangeParameterOf<YValueSetting> speed_;
  YRangeParameterOf<YValueSetting> switchTime_;
  YIntOffParameter stepCount_;
  int32_t index_ = 0;
  YStringArray bankNames_;
  YStringArray bankNameChecks_;
  std::vector<int32_t> dependants_;
  YPlatformSlimLock dependantsLock_;

  // ---- link parameters and host registration ----
 public:
  // The base operation; then, whenever link proxies exist that this MultiParameter does not hear
  // yet (also those the base constructor made while "ACM" was on), their value listeners lead to
  // the Value's own, which propagate the MultiParameter. The base's answer.
  bool UpdateLinkParameters() override;
  // Adds the Value ("Param n", version -2 at a position below the plug-in's lead count, -1 when the
  // plug-in is nested, else 0), Enabled and Visible and, with MultiParameterDetailsListed, the link
  // proxies, Switch time, Speed and Step count to the owner's host table, prefixed
  // "MultiParameters - Param n"; none of them automatable but the Value (left as it is). A version
  // stamped earlier is kept when larger. Nothing without an owner.
  void RegisterParameters();

 private:
  // Hears the link proxies on the MultiParameter's behalf; it goes first when the MultiParameter
  // is destroyed, so no proxy reaches a half-destroyed object.
  class LinkProxyListener final : public YEventReceiver {
   public:
    explicit LinkProxyListener(YMultiParameter& owner) noexcept : owner_(owner) {}
    ~LinkProxyListener() override { DisconnectAll(); }
    void OnProxyValue(const YParameterEventArgs&) { owner_.GetValueParameter().NotifyValueListeners(); }

   private:
    YMultiParameter& owner_;
  };
  LinkProxyListener linkProxyListener_{*this};
};
