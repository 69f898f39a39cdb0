// The plug-in's share of the host table: what it collects and in which order, the link parameters
// kept in step with the table, the rebuild under the topmost plug-in's locks, what a changed row
// does, and the rows a plug-in takes over from the plug-ins nested in it.
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

// ---- collection ----

void YAudioPlugin::CollectParameters() {
  CollectListedParameters();
  CollectPluginParameters();
}

void YAudioPlugin::CollectListedParameters() {
  // The built-in parameters sit on the registered list too; CollectPluginParameters decides whether
  // and where they appear, so they are left out here.
  struct Borrowed {
    YPointerArray<YParameter> list;
    ~Borrowed() { list.Clear(YKeep::Keep, YFreeStorage::Yes); }
  } registered;
  const YPointerArray<YParameter>& all = GetParameterList();
  for (int32_t i = 0; i < all.Count(); ++i) {
    YParameter* parameter = all[i];
    if (parameter != &bypass_ && parameter != &oversamplingNormal_ && parameter != &oversamplingOffline_ &&
        parameter != &hqOversampling_) {
      registered.list.Add(parameter);
    }
  }
  CollectParameterList(registered.list, YString());
  // Unlike the base, the second provider list comes before the first.
  CollectProviderParameters(GetSecondProviderList(), YString());
  CollectProviderParameters(GetFirstProviderList(), YString());
}

void YAudioPlugin::CollectPluginParameters() {
  const int32_t first = GetRowCount();
  const auto add = [this](YParameterInterface& parameter) {
    YString prefix;
    AddParameter(&parameter, prefix);
  };
  if (Features.offerBypass) add(bypass_);
  if (Features.offerOversampling && !Features.inheritedFlag1Bit7) {
    add(oversamplingNormal_);
    add(oversamplingOffline_);
    add(hqOversampling_);
  }
  for (const auto& modulator : modulators_) modulator->RegisterParameters();
  // The host sees these rows but never automates them.
  for (int32_t i = first; i < GetRowCount(); ++i) GetRow(i).GetParameter()->SetFlag(YParameterFlag::Automatable, false);

  for (int32_t i = 0; i < GetMultiParameterCount(); ++i) GetMultiParameter(i)->RegisterParameters();
  RegisterControllerParameters();
  RegisterArpParameters();
}

void YAudioPlugin::UpdateAutomatableFlags() {
  if (!Features.onlyMultiParametersAutomatable) return;
  for (int32_t i = 0; i < GetRowCount(); ++i) GetRow(i).GetParameter()->SetFlag(YParameterFlag::Automatable, false);
  for (int32_t i = 0; i < GetMultiParameterCount(); ++i) {
    GetMultiParameter(i)->GetValueParameter().SetFlag(YParameterFlag::Automatable, true);
  }
}

// ---- rebuild ----

bool YAudioPlugin::RebuildLinkParameters() {
  // The table most often comes back as it was: its rows wait aside for the rebuild.
  ClearParametersKeepingRows();
  bool changed = false;
  // Every component is brought up to date, also after the first one reported a change.
  for (int32_t i = 0; i < GetMultiParameterCount(); ++i) changed = GetMultiParameter(i)->UpdateLinkParameters() || changed;
  for (const auto& modulator : modulators_) changed = modulator->UpdateLinkParameters() || changed;
  return changed;
}

int32_t YAudioPlugin::RebuildParameters(bool withLog) {
  YAudioPluginBase& top = *GetRootPlugin();
  if (withLog) top.ClearParameterReplacementLog();
  // The counter goes down again also when a callback throws: a counter left raised would keep every
  // later change from the host and from the undo history.
  struct RebuildHold {
    explicit RebuildHold(YAudioPluginBase& plugin) noexcept : plugin_(plugin) { plugin_.BeginRebuild(); }
    ~RebuildHold() { plugin_.EndRebuild(); }
    RebuildHold(const RebuildHold&) = delete;
    RebuildHold& operator=(const RebuildHold&) = delete;
    YAudioPluginBase& plugin_;
  };
  {
    RebuildHold counting(top);
    // The table stays whole for readers from the clear to the rebuild.
    TableWriteHold table(top);
    const YPluginChangeArgs args{nullptr, reinterpret_cast<intptr_t>(this), 0};
    ChangeEvent(kParametersChanging).ExecuteImmediately(args);
    RebuildLinkParameters();
    ChangeEvent(kParametersChanged).ExecuteImmediately(args);
  }
  if (!withLog) return top.GetRebuildCounter();
  top.LogParameterReplacement(YLogReport::Report, nullptr);
  return 0;
}

void YAudioPlugin::UpdateLinkTargets(YPluginComponent& component) {
  YScopedLock lock(component.GetComponentLock());
  YParameterLinkList& links = component.GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    if (links[i] != nullptr) links[i]->ResolveTarget();
  }
}

// ---- changes ----

void YAudioPlugin::ParameterChanged(int32_t index, double value) {
  SendParameterChange(index, value);
  FireParameterChanged(index, value);
}

// ---- nested plug-ins ----

void YAudioPlugin::AddSubPluginParameters(YAudioPlugin& nested, const YString& prefix, bool hide) {
  if (!Features.nestedParametersJoinTable) return;
  nested.RebuildParameterTable(true);
  const auto borrow = [&](YParameterInterface& parameter, bool hideThis) {
    YString rowPrefix = prefix;
    AddParameter(&parameter, rowPrefix).SetBorrowed(true);
    if (hideThis) parameter.SetFlag(YParameterFlag::Automatable, false);
  };
  if (nested.Features.nestedOffersOnlyMultiParameters) {
    for (int32_t i = 0; i < nested.GetMultiParameterCount(); ++i) {
      borrow(nested.GetMultiParameter(i)->GetValueParameter(), hide);
    }
    // The host keeps automating the nested plug-in's bypass even when its MultiParameters are hidden.
    borrow(nested.GetBypassParameter(), false);
    return;
  }
  for (int32_t i = 0; i < nested.GetHostParameterCount(); ++i) {
    Parameter& row = AddSettingsParameter(nested.GetRow(i), prefix);
    if (hide) row.GetParameter()->SetFlag(YParameterFlag::Automatable, false);
  }
}
