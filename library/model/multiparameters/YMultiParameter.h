// YMultiParameter: a user macro control. One Value (0 ... 1, shown to the host as "Param n" for the
// MultiParameter at position n - 1) moves any number of target parameters through its links, in
// one of five modes (Normal, Switch, Trigger, Banks, Meter), with glide, switch time, step count
// and named banks. This class holds the object, its defaults, its small operations and the
// propagation of its value (YMultiParameterPropagation.cpp) and its value texts and choice
// controls (YMultiParameterValueText.cpp); the stored form lives elsewhere.
//
//   YMultiParameter* mp = plugin.AddMultiParameter();   // position 0: Value "Param 1" at 0.5
//   mp->GetStepCountParameter().GetSetting()->SetValue(5);
//   mp->AfterSetup();                                   // steps and output from the value
//
// Ownership: the plug-in owns its MultiParameters; each owns its links and parameters.
// Threads: ComponentLock guards the links; the options are written by the editor thread. Whoever
// changes the Value propagates (its listener); the audio thread moves gliding, switching, triggering
// and metering MultiParameters through YAudioPluginBase::ProcessMultiParameters. The glide and
// transition fields are touched under the plug-in lock (set-up and Refresh aside).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/YStringArray.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/multiparameters/YMultiParameterValue.h"
#include "model/parameters/YParameterKinds.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/base/YPluginComponent.h"
#include "model/graph/YMeterGraph.h"
#include "model/multiparameters/YValueModeExpression.h"
#include "platform/YPlatformLock.h"

class YMultiParameter;
class YOrderControlBase;
class YEnvelopeSegmentTable;
class YParameterControlBase;
class YParameterLink;
class YValueModeExpression;
class YXMLItem;

enum class YMultiParameterMode : int32_t { Normal = 0, Switch = 1, Trigger = 2, Banks = 3, Meter = 4 };

// Whether an editor mode ("Check-boxes" ... "Selector (big)") shows a Banks MultiParameter as a
// choice control.
bool IsChoiceEditorMode(int32_t editorMode) noexcept;

// A position p in [lo, hi] where the shape table gives w, by the bisection of the value texts (see
// YMultiParameter::ParseValueText); the table is only read, its cursor stays where it was.
double FindShapePosition(double w, double lo, double hi, const YEnvelopeSegmentTable& table, double valueTolerance,
                         double positionTolerance) noexcept;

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
  // Whether the plug-in's state must hold this MultiParameter: editor mode "Spacer", Meter mode, a
  // name, another MultiParameter's expression reading it, or an enabled link. Without any of these
  // it is at its defaults as far as a state is concerned, and the state leaves it out.
  virtual bool IsUsed() const;
  // The same question under the name the presets and the state store ask it by.
  bool HasSettings() const { return IsUsed(); }
  // The editor mode "Spacer" (index 22 of the editor-mode names).
  static constexpr int32_t kSpacerEditorMode = 22;
  // The links (YPluginComponent::StoreLinks), then after a load Refresh.
  void StoreLinks(const YStoreContext& context) override;

  // Both names of the Value := "Param " + (Index + 1).
  void UpdateParameterNames();
  void ResetBanks();
  void ResizeBankNames();
  // OutputValue, the switch state and the Value's steps from the current value.
  void AfterSetup();
  void Refresh() { AfterSetup(); }
  // Counts a change of what NeedsBlockUpdate reads besides the value (mode, glide and transition
  // state) for the owner's block check; the writer calls it after the write. The value counts its
  // own writes. Nothing without an owner.
  void NoteBlockStateChanged() noexcept;
  // The Value's step and big step from its range and GUIFineControl, and its host step count.
  void UpdateValueSteps();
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
  // The compiled form of the two texts above, made by the first text that needs it.
  YValueModeExpressionSlot valueModeExpression;
  // A writer of mode, outputValue, transitioning, rampPosition or rampStep outside the block step
  // calls NoteBlockStateChanged after it (the load and the set-up do).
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
  std::atomic<int32_t> valueTextBusy{0};
  std::atomic<int32_t> valueParseBusy{0};
  std::atomic<int32_t> propagationGuard{0};

  // ---- value propagation ----
  // A link holds 129 bank values and a non-cyclic blend reads the one after the last bank.
  static constexpr int32_t kMaxBankCount = 128;

  // What PropagateValue does besides pushing: Notify runs the Value's change notification (host,
  // undo, editor) afterwards; Immediate jumps past a glide to the current value.
  enum class Propagate : uint8_t { Quietly, Notify, Immediate, NotifyImmediate };
  enum class RandomizeRange : uint8_t { Full, Small };
  // Which storable flag a value store asks: Storable (the plug-in's state) or StorableInPresets.
  enum class ValueScope : uint8_t { State, Preset };

  // Pushes the value through every enabled link, by mode, then re-propagates the dependants. False
  // when nothing was pushed: a propagation of this MultiParameter is running (on any thread), Meter
  // mode, or Enabled off (unless GUIFuncDisabled). Takes the plug-in lock, then ComponentLock. A
  // Switch without switch time sends 0 or 1 (on from one half, as its text shows), never the
  // stored value between; Enabled switched on again pushes once, so a value set meanwhile arrives.
  bool PropagateValue(Propagate how);
  // PropagateValue for a recall of every value (a state's or a comparison slot's), once all are
  // written: it pushes with Enabled off too, and so do the dependants it re-propagates. A disabled
  // MultiParameter's targets keep whatever it pushed last, so without this they would hold a value
  // from before the recall, and the same state would sound different in different instances.
  bool PropagateRecalledValue(Propagate how);
  // What an "mp" token of another MultiParameter's expression reads: the stored value, for a Switch
  // its side (0 or 1), so an expression hears the switch as its own links do.
  double GetExpressionValue() const noexcept;
  // A Switch's side of a stored value: on from one half.
  static constexpr double SwitchPosition(double stored) noexcept { return stored >= 0.5 ? 1.0 : 0.0; }
  // Audio thread, under the plug-in lock: starts a Switch or Trigger transition when the Value
  // crossed one half; whether this MultiParameter moves in the coming block.
  bool NeedsBlockUpdate();
  // Audio thread, under the plug-in lock: advances the glide or the transition, then propagates
  // (and, when that pushed nothing, still lets the editor follow).
  void ProcessBlock(int32_t samples);
  // Meter mode: the Value follows the first enabled link's target through the meter mapping.
  void ProcessMeter();
  // The preset randomizer: a new value (Small: within 0.1 of the current one), propagated at once.
  void Randomize(RandomizeRange range);
  // The Value as attribute Index + 1 ("0.2500000000"); nothing unless storable in that scope. A host
  // value that waits for the next block (YPendingStoreValues) is written as it leaves the Value.
  void StorePresetValue(YXMLItem& item, ValueScope scope) const;
  // Reads it back (a missing attribute: DefaultValue) and propagates at once, also while Enabled is
  // off (PropagateRecalledValue); nothing while the ExternalLock is engaged. values, when given,
  // receives the normalized value at Index.
  void ApplyPresetValue(const YXMLItem& item, double* values, ValueScope scope);
  // A link's value at position x of the banks, and at bank i + fraction f (r: the nearest bank);
  // BankValuePower and the link's shape applied.
  double GetBankValue(YParameterLink& link, double x, YShapeRead read = YShapeRead::MoveCursor);
  double GetBankValueAt(YParameterLink& link, int32_t i, double f, int32_t r, YShapeRead read = YShapeRead::MoveCursor);
  // x for Banks, else x through the first link's shape and range (no expression); x without links.
  double MapThroughFirstLink(double x, YShapeRead read = YShapeRead::MoveCursor);
  // The positions of the MultiParameters to re-propagate after this one (each once).
  void AddDependant(int32_t position);
  void RemoveDependant(int32_t position);
  void ClearDependants();
  int32_t GetBankCount() const noexcept { return bankCount_; }
  // Kept within 1 ... kMaxBankCount.
  void SetBankCount(int32_t count) noexcept { bankCount_ = count < 1 ? 1 : (count > kMaxBankCount ? kMaxBankCount : count); }

  // ---- value texts and choice controls ----
  // The text of position x by ValueMode (and Mode): "Off" by the off rules, then steps, then the
  // mode's text. Never throws for a text of its own; a second call on this MultiParameter while one
  // runs (re-entered or on another thread) gets FormatPercent(x) at once. Holds ComponentLock while
  // it reads the links, so a load cannot free them underneath. Asked while this thread holds another
  // component's lock for a text (a target that is another MultiParameter's Value), it only tries
  // the lock and gives FormatPercent(x) when that fails, so no two texts wait on each other.
  YString GetValueText(double x);
  // The position a typed text stands for (the percent forms are not limited to 0 ... 1). A second
  // call while one runs gets 0 at once. Locks as GetValueText (0 when a nested try fails).
  double ParseValueText(const YString& text);
  // Whether the editor builder gives this MultiParameter a continuous control rather than a choice.
  bool ShowsAsContinuous() const noexcept;
  // The list setting a choice control binds to, made with its captions on the first call and kept
  // (with captions) until ReleaseChoiceSetting; later calls return it unchanged. The builder passes
  // the MultiParameter's own choiceCaptions and choiceSetting.
  YCaptionListSetting* GetChoiceSetting(YListCaptionArray& captions, std::unique_ptr<YCaptionListSetting>& setting);
  // The editor closed: the setting and its captions go.
  void ReleaseChoiceSetting() noexcept;
  // The panels of the value edit control: tempo sync for a time ("250 ms"), the piano keyboard from
  // 20 to 20000 Hz for a frequency ("440 Hz", "2.5 kHz"), through the installed editor factory.
  void AddInputPanels(YParameterControlBase& control);
  // Stepped values count as continuous (GUIAllowSteppedContinous and the plug-in's option).
  bool IsSteppedContinuous() const noexcept;
  int32_t GetStepCount() const noexcept;
  // The Value jumped to x: without switch time a Switch's transition goes there at once (plug-in
  // lock); a Trigger keeps its pulse.
  void JumpTransitionWithoutSwitchTime(double x);

  YListCaptionArray choiceCaptions;
  std::unique_ptr<YCaptionListSetting> choiceSetting;

 private:
  // Hears the Value (propagation) and the switches that decide the plug-in's animation.
  class Listener final : public YEventReceiver {
   public:
    explicit Listener(YMultiParameter& owner) noexcept : owner_(owner) {}
    void OnValue(const YParameterEventArgs&);
    void OnAnimation(const YParameterEventArgs&);
    // Enabled changed: the animation flags, and a push when it is on again.
    void OnEnabled(const YParameterEventArgs&);

   private:
    YMultiParameter& owner_;
  };

  bool PropagateWith(Propagate how, bool evenDisabled);
  void PushToLinks(bool immediate);
  void Send(YParameterLink& link, double value);
  void RefreshExpressionVariables(YParameterLink& link);
  bool IsStorableIn(ValueScope scope) const noexcept;
  YMultiParameter* XAxisOfThisPad() const noexcept;
  bool IsXYPad() const noexcept;

  int32_t bankCount_ = kDefaultBankCount;
  Listener listener_{*this};

  // Value texts (YMultiParameterValueText.cpp), all under ComponentLock.
  YString ValueTextOf(double x);
  double PositionOfText(const YString& text);
  bool PositionOfBankText(const YString& text, double& position);
  YString BankName(int32_t k) const;
  int32_t BankSpan() const noexcept { return cyclicMode ? bankCount_ : bankCount_ - 1; }

 private:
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
    void OnProxyValue(const YParameterEventArgs&) { owner_.PropagateValue(Propagate::Quietly); }

   private:
    YMultiParameter& owner_;
  };
  LinkProxyListener linkProxyListener_{*this};

  // ---- editor hooks ----
 public:
  // The help of the controls and of the Value: Info, without the order control's cell list in the
  // "Order" editor modes (and empty when those have no help part), a "#name" replaced by that text
  // macro, kept as it is when it holds markup ("<" and ">"), else with "<p>" for each line feed.
  YString GetHelpText() const;
  // Enables and shows the attached controls (Enabled, advanced controls, the controller
  // MultiParameter, Visible, bypass) and selects the choice setting's entry; lays the editor out
  // again once when any control's visibility changed.
  void UpdateControls();
  // The button control's action: a Trigger sets 1, anything else toggles. A randomizer (Trigger
  // with Randomizer, or ActLikeRandomizer) without switch time fires at once under the processing
  // and plug-in locks as one undo step; others start their transition and propagate. Then every
  // MultiParameter's controls follow, the editor repaints, and (not for the randomizer) the Value
  // notifies its change. A target that throws leaves the locks released and the undo depth as it
  // was; the exception goes on to the caller.
  void PressButton();
  // The choice setting moved: the Value takes the chosen entry's position and propagates; the
  // Value notifies its change in every case.
  void OnChoiceChanged();
  // Appends a control the editor built for this MultiParameter. From the first one until ReleaseGUI,
  // every change of Enabled, Visible or the Value runs UpdateControls on the GUI thread, whoever made
  // it (the editor, a host's automation on the audio thread, a state, preset or slot recall, undo, a
  // switch's link): their edited events reach it through the deferred calls. Without an editor the
  // parameters stay unheard, so an audio thread's change posts nothing.
  void AttachControl(YParameterControlBase* control);
  // Fills an order control from Info ("Comp#Dynamics*2;Gate*0;Eq#FF0000<b>help</b>": cells with
  // colour after "#" and the enabling MultiParameter's number after "*", the help from "<" on).
  // False, and nothing changes, when Info is empty. At most YPermutation::kMaxCount cells are made.
  bool SetupOrderControl(YOrderControlBase& control);
  // The editor's contents go: controls, the controller, the choice setting and its captions.
  void ReleaseGUI() noexcept;

  // The editor attachment block, filled by the editor builder and emptied by ReleaseGUI (the choice
  // captions and setting are the two members above).
  std::vector<YParameterControlBase*> controls;               // not owned
  YMultiParameter* controllerMultiParameter = nullptr;    // enables this one's controls
  uint8_t hideOnBypass = 0;                               // the controls hide while bypassed
  YMultiParameter* xyPadPartner = nullptr;                // the XY pad's other axis, set by its control
  // The meters a layout's "meter" element shows: the second for the "down" editor modes.
  YMeterGraph meterGraphs[2]{YMeterGraph(false), YMeterGraph(true)};

 private:
  // The Value's position, on its step positions when it has three values or more.
  double QuantizedValuePosition() const;
  // Clamped, written as current and stored value (both marked changed), no listener called.
  void SetValueSilently(double v) { value_.WriteLoaded(v); }
  void NotifyValueEdited() { value_.NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited); }
  void FireRandomizer();

  // Hears Enabled, Visible and the Value for the attached controls (AttachControl, ReleaseGUI).
  // Declared after the parameters, so it lets go of them first.
  class ControlsListener final : public YEventReceiver {
   public:
    explicit ControlsListener(YMultiParameter& owner) noexcept : owner_(owner) {}
    ~ControlsListener() override { DisconnectAll(); }
    void OnEdited(const YParameterEventArgs&) { owner_.UpdateControls(); }

   private:
    YMultiParameter& owner_;
  };
  ControlsListener controlsListener_{*this};
};
