/*
 * Sets up a macro control, keeps its names, banks, steps and flags consistent, and enters its
 * parameters in the owner's host table. The constructor resets the object first and connects the
 * listeners afterwards; later resets reuse those connections. Values and options feed derived
 * state, so AfterSetup has to follow a change made from outside to bring output, switch side and
 * steps into line. Code that walks the links does so under ComponentLock, as a load may replace
 * them.
 */
#include "model/multiparameters/YMultiParameter.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YValueModeExpression.h"

namespace {

constexpr uint8_t kFlagA7 = 0x80;

void ClearFlagA7(YParameter& parameter) {
  parameter.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(parameter.GetFlagByte(YFlagByte::A) & ~kFlagA7));
}

// Shared set-up of a parameter that runs from 0 to the given maximum and starts at its default of
// 0.
void DefineRange(YRangeParameter& parameter, const char* name, const char* id, double maximum) {
  YValueSetting* setting = parameter.GetSetting();
  setting->SetRange(0.0, maximum);
  setting->SetDefault(0.0);
  DefineRangeParameter(parameter, nullptr, YString(name), YString(id), YTinyString());
  setting->SetValue(0.0);
  ClearFlagA7(parameter);
}

}  // namespace

// ---- the MultiParameter ----

YMultiParameter::YMultiParameter(YAudioPluginBase* owner) : YPluginComponent(owner) {
  value_.SetMultiParameter(this);
  // Every write of the value, from the host, the editor, a load, a modulator or undo alike, goes
  // through the value parameter's store, which counts it for the owner's block check.
  value_.SetWriteCounter(owner != nullptr ? &owner->GetMultiParameterChangeCounter() : nullptr);
  // The qualified name shows that no derived override can run during construction. Because the
  // callbacks are added below, the value writes of this first reset do not reach the listener.
  YMultiParameter::ResetComponent();
  // Once here rather than on every reset, so that a reset never adds a second callback.
  value_.ValueEvent().AddCallback(&listener_, &Listener::OnValue);
  enabled_.ValueEvent().AddCallback(&listener_, &Listener::OnEnabled);
  for (YParameterInterface* animating : std::initializer_list<YParameterInterface*>{&speed_, &switchTime_})
    animating->ValueEvent().AddCallback(&listener_, &Listener::OnAnimation);
}

// Members end in reverse order of declaration; the editor's choice control goes before any of
// them, so no control outlives what it shows.
YMultiParameter::~YMultiParameter() { ReleaseChoiceSetting(); }

void YMultiParameter::ResetComponent() {
  YPluginComponent::ResetComponent();

  DefineSwitchParameter(enabled_, nullptr, YString("Enabled"), YString("GUIEnabled"), YTinyString(), 0, true);
  ClearFlagA7(enabled_);
  DefineSwitchParameter(visible_, nullptr, YString("Visible"), YString("GUIVisible"), YTinyString(), 0, true);
  ClearFlagA7(visible_);
  visible_.SetFlag(YParameterFlag::Automatable, false);
  // Matches the value's default set below, so output and value agree after a reset.
  outputValue = 0.5;

  YValueSetting* value = value_.GetSetting();
  value->SetRange(0.0, 1.0);
  value->SetDefault(0.5);
  DefineRangeParameter(value_, nullptr, YString("Param 1"), YString("Param 1"), YTinyString());
  value->SetValue(0.5);
  value_.SetMultiParameter(this);
  // Bit 0 is set provisionally; AttachLinks works out bits 0 and 1 again from the links.
  value_.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(value_.GetFlagByte(YFlagByte::A) | 0x01));
  // Replaces the fixed name given above by the one for the real position, since a reset keeps
  // index_.
  UpdateParameterNames();

  DefineRange(speed_, "Speed", "Speed", 10.0);
  DefineRange(switchTime_, "Switch time", "SwitchTime", 60.0);
  stepCount_.GetSetting()->SetRange(1, 1000);
  DefineIntOffParameter(stepCount_, nullptr, YString("Step count"), YString("StepCount"), YTinyString(), 1);
  ClearFlagA7(stepCount_);

  mode = YMultiParameterMode::Normal;
  randomizer = actLikeRandomizer = xyPad4Banks = false;
  xyRatioPower = 3.0;
  bankValuePower = 1.0;
  transitioning = false;
  rampPosition = rampStep = lastTriggerValue = 0.0;
  valueMode = 0;
  minIsOff = maxIsOff = originIsOff = false;
  // Comes after the mode and transition fields are written, so the block check that sees the new
  // count also has the new state to read.
  NoteBlockStateChanged();

  ResetBanks();
  name = YString();
  group = YString();
  info = YString();

  UpdateValueSteps();
  // Written again directly, because UpdateValueSteps gives 0 when stepped values count as
  // continuous.
  value->SetStepCount(stepCount_.GetSetting()->GetValue());
  editor = YMultiParameterEditorOptions();
  lockEngaged = 0;
}

void YMultiParameter::AttachLinks() {
  // Held from the base binding to the flag write, so the links counted are the ones just bound.
  YScopedLock lock(GetComponentLock());
  YPluginComponent::AttachLinks();
  uint8_t bits = 0;
  if (mode == YMultiParameterMode::Trigger && randomizer) {
    bits = 0x02;
  } else if (YAudioPluginBase* plugin = GetOwner()) {
    YParameterLinkList& links = GetLinks();
    for (int32_t i = 0; i < links.Count(); ++i) {
      const YParameterLink* link = links[i];
      if (link == nullptr || !link->IsEnabled()) continue;
      const YParameterInterface* target = plugin->GetHostParameter(link->GetTargetIndex());
      // The cast of a null target is null too, so a link without a row adds no bits.
      const YParameter* row = dynamic_cast<const YParameter*>(target);
      // Targets with low bits 0x01 and 0x02 together give 0x03; the higher bits of a target are
      // masked off.
      if (row != nullptr) bits |= static_cast<uint8_t>(row->GetFlagByte(YFlagByte::A) & 0x03);
    }
  }
  // The old low bits are cleared before the new ones go in, so a removed link leaves no trace:
  // 0xC1 with bits 0x02 becomes 0xC2.
  value_.SetFlagByte(YFlagByte::A, static_cast<uint8_t>((value_.GetFlagByte(YFlagByte::A) & ~0x03) | bits));
}

bool YMultiParameter::IsUsed() const {
  // These tests need no lock and settle many cases before either lock is taken.
  if (editor.editorMode == kSpacerEditorMode || mode == YMultiParameterMode::Meter || !name.IsEmpty()) return true;
  {
    // The inner block ends this hold before ComponentLock is requested, so the two locks are not
    // held together here.
    YSRWLockGuard hold(const_cast<YPlatformSlimLock&>(dependantsLock_));
    if (!dependants_.empty()) return true;
  }
  // Under ComponentLock, since a load may replace the links meanwhile.
  YPluginComponent& self = const_cast<YMultiParameter&>(*this);
  YScopedLock lock(self.GetComponentLock());
  const YParameterLinkList& links = GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    if (links[i] != nullptr && links[i]->IsEnabled()) return true;
  }
  return false;
}

void YMultiParameter::UpdateParameterNames() {
  // Positions count from 0 and names from 1: position 4 is shown as Param 5.
  const YString text = YString("Param ") + YString(std::to_string(index_ + 1).c_str());
  value_.Register(nullptr, text, text, YTinyString());
}

void YMultiParameter::ResetBanks() {
  // Without the clearing, ResizeBankNames would keep the first names, as it only trims or extends
  // the end.
  bankNames_.Clear();
  bankNameChecks_.Clear();
  bankCount_ = kDefaultBankCount;
  ResizeBankNames();
  cyclicMode = false;
}

void YMultiParameter::ResizeBankNames() {
  const int32_t count = bankCount_;
  // Both lists get the same length, so one bank number is valid in either. Going from 4 to 6 banks
  // appends two empty texts, and going back removes the last two.
  for (YStringArray* names : {&bankNames_, &bankNameChecks_}) {
    while (names->Count() > count) names->RemoveAt(names->Count() - 1, YKeep::Destroy, YShrink::No);
    while (names->Count() < count) names->Add(YString());
  }
}

void YMultiParameter::UpdateValueSteps() {
  YValueSetting* setting = value_.GetSetting();
  // For the range 0 to 1 the step is 0.00025 and the big step 0.0025; fine control makes both ten
  // times smaller.
  double step = (setting->GetMaximum() - setting->GetMinimum()) * (editor.fineControl ? 2.5e-5 : 2.5e-4);
  // The negated comparison catches NaN as well as zero and negative steps.
  if (!(step > 0.0)) step = 1.0;
  setting->SetSteps(step, 10.0 * step);
  const YAudioPluginBase* plugin = GetOwner();
  const bool continuous = editor.allowSteppedContinous && plugin != nullptr && plugin->GetMultiParametersContinuous();
  // A count of 0 needs both the editor option and the plug-in's option; without an owner the real
  // step count applies.
  setting->SetStepCount(continuous ? 0 : stepCount_.GetSetting()->GetValue());
}

void YMultiParameter::AfterSetup() {
  const double current = value_.GetCurrentValue();
  outputValue = current;
  transitioning = false;
  // The switch rests on the side its value is already on: 0.7 gives 1 and 0.3 gives 0.
  rampPosition = current >= 0.5 ? 1.0 : 0.0;
  NoteBlockStateChanged();
  UpdateValueSteps();
}

void YMultiParameter::NoteBlockStateChanged() noexcept {
  if (YAudioPluginBase* plugin = GetOwner()) plugin->NoteMultiParameterChange();
}

YString YMultiParameter::GetGroupTitle() const {
  const int32_t hash = group.FindNoCase(YString("#"));
  // For A#Reverb the sign is at 1 and the length is 8, so six characters from position 2 remain:
  // Reverb. A group without the sign is returned whole.
  return hash < 0 ? group : group.Substring(hash + 1, group.Length() - hash - 1);
}

// ---- link parameters and host registration ----

bool YMultiParameter::UpdateLinkParameters() {
  // Runs first because it may create or remove the proxies tested next. Its answer is returned
  // unchanged, so connecting listeners does not count as a change.
  const bool changed = YPluginComponent::UpdateLinkParameters();
  // The proxies' events drop their entries when the proxies go, so no source means not heard yet.
  if (HasLinkProxies() && linkProxyListener_.GetSourceCount() == 0) {
    for (int32_t i = 0; i < kLinkProxyCount; ++i) {
      GetLinkProxy(i).ValueEvent().AddCallback(&linkProxyListener_, &LinkProxyListener::OnProxyValue);
    }
  }
  return changed;
}

void YMultiParameter::RegisterParameters() {
  YAudioPluginBase* plugin = GetOwner();
  if (plugin == nullptr) return;
  // The position may have changed since the last naming, and the prefix below is built from this
  // name.
  UpdateParameterNames();
  // The comparison is strict: with a lead count of 8, positions 0 to 7 are lead positions and 8 is
  // not.
  const bool lead = index_ < plugin->GetMultiParameterLeadCount();
  value_.SetVersion(!lead ? 0 : (plugin->GetParentPlugin() != nullptr ? -1 : -2));
  YString noPrefix;
  plugin->AddParameter(&value_, noPrefix);

  const YString prefix = YString::JoinWithDash(YString("MultiParameters"), value_.GetDisplayName(YNameForm::Full));
  // AddParameter hands the row's name back through the prefix, so each row gets its own copy.
  const auto add = [&](YParameterInterface& parameter, int32_t version, YAutomatable automatable) {
    YString rowPrefix = prefix;
    plugin->SetParameterAutomatable(&parameter, rowPrefix, version, automatable, YVersionRule::KeepLarger);
  };
  add(enabled_, 100500, YAutomatable::No);
  add(visible_, 0, YAutomatable::Keep);
  if (!plugin->GetMultiParameterDetailsListed()) return;
  // Without proxies the count is 0 and both proxy loops are skipped.
  const int32_t proxies = HasLinkProxies() ? kLinkProxyCount : 0;
  // Proxies 0 to 2 are added ahead of the switch time and the others after the step count, so each
  // one is added once.
  for (int32_t i = 0; i < 3 && i < proxies; ++i) add(GetLinkProxy(i), 3, YAutomatable::No);
  add(switchTime_, 3, YAutomatable::No);
  add(speed_, 80501, YAutomatable::No);
  add(stepCount_, 100400, YAutomatable::No);
  for (int32_t i = 3; i < proxies; ++i) add(GetLinkProxy(i), 71, YAutomatable::No);
}
