// The host's parameter calls. Values and texts may be asked from any host thread while the audio
// thread sets values: they hold the table shared (HoldParameterTableForReading), which only a
// rebuild keeps them waiting for, and read the parameter's value cells, which are atomics.
#include <algorithm>
#include <optional>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

// The row's parameter for a host index inside the automatable rows, else null.
YParameterInterface* AutomatableRow(const YAudioPlugin& plugin, int32_t index) {
  if (index < 0 || index >= plugin.GetAutomatableParameterCount() || index >= plugin.GetHostParameterCount()) {
    return nullptr;
  }
  return plugin.GetHostParameter(index);
}

// NaN goes to 0 rather than through the clamp, which would pass it on.
double ClampedHostValue(float value) noexcept {
  // Two selects the compiler makes without a branch; -0.0 stays as it is.
  const double wide = value;
  const double low = wide >= 0.0 ? wide : 0.0;
  return std::min(low, 1.0);
}

}  // namespace

void YAudioPluginVSTAdapter::setParameter(int32_t index, float value) {
  // Nothing here throws (HostSetParameter and the echo test are noexcept): no guard of its own, as
  // hosts send automation through here at the rate of their own audio thread.
  YAudioPlugin* plugin = GetPlugin();
  // The echo of our own edit (a host sends it back from inside the automate call, on the thread
  // that raised the counter), or a set from inside a rebuild this thread runs: not applied. A raise
  // on another thread (a save, an edit from the editor) must not cost the host's own values; a
  // rebuild there is HostSetParameter's to refuse.
  if (plugin == nullptr || plugin->IsRebuildRaisedOnThisThread()) return;
  plugin->HostSetParameter(YAudioPluginBase::kEndOfBlock, index, ClampedHostValue(value));
}

void YAudioPluginVSTAdapter::SetParameterFromHost(vst2::Effect* effect, int32_t index, float value) {
  // The record's object is the base of an adapter: this entry is only ever installed by one.
  YVST2EffectBase* base = FromEffect(effect);
  if (base == nullptr) return;
  auto* adapter = static_cast<YAudioPluginVSTAdapter*>(base);
  YAudioPlugin* plugin = adapter->GetPlugin();
  if (plugin == nullptr) return;
  // No rebuild raised on any thread (nearly always), so this one's echo test has nothing to find:
  // the queue takes the value here, with no call and no frame (a negative index is no row it
  // takes). Anything else is setParameter's.
  if (plugin->TryQueueUnraisedHostSet(index, ClampedHostValue(value)) || index < 0) return;
  adapter->setParameter(index, value);
}

float YAudioPluginVSTAdapter::getParameter(int32_t index) {
  float answer = 0.0f;
  YGuarded("YAudioPluginVSTAdapter::getParameter", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
    if (!hold) return;
    // A value still queued goes in first when no block runs; while one runs, the queued value is
    // the answer (the block applies it at its next start).
    plugin->SettleHostSets();
    if (YParameterInterface* parameter = AutomatableRow(*plugin, index)) {
      double queued = 0.0;
      answer = static_cast<float>(plugin->PeekHostSet(index, queued) ? queued : parameter->GetNormalized());
    }
  });
  return answer;
}

void YAudioPluginVSTAdapter::getParameterName(int32_t index, char* text) {
  WriteHostText(text, YString(), 0);
  YGuarded("YAudioPluginVSTAdapter::getParameterName", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
    if (!hold || index < 0 || index >= plugin->GetAutomatableParameterCount()) return;
    const YString name = plugin->GetParameterName(index, YParameterNameForm::Host);
    WriteHostText(text, name.Shorten(vst2::kMaxParameterNameLength), vst2::kMaxParameterNameLength);
  });
}

void YAudioPluginVSTAdapter::getParameterDisplay(int32_t index, char* text) {
  WriteHostText(text, YString(), 0);
  YGuarded("YAudioPluginVSTAdapter::getParameterDisplay", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
    if (!hold) return;
    plugin->SettleHostSets();
    if (YParameterInterface* parameter = AutomatableRow(*plugin, index)) {
      double queued = 0.0;
      const YString shown = plugin->PeekHostSet(index, queued) ? parameter->ValueToText(queued) : parameter->GetValueText();
      WriteHostText(text, shown, vst2::kMaxLabelLength);
    }
  });
}

void YAudioPluginVSTAdapter::getParameterLabel(int32_t index, char* text) {
  // The unit is part of the value text, so the label stays empty for every parameter.
  (void)index;
  WriteHostText(text, YString(), 0);
}

int32_t YAudioPluginVSTAdapter::getAutomationState() {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return 0;
  int32_t count = 0;
  if (const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading()) {
    count = plugin->GetAutomatableParameterCount();
  }
  return count >= 1 ? 4 : 0;
}

bool YAudioPluginVSTAdapter::IsHostIndex(int32_t index) const noexcept {
  return index >= 0 && index < GetEffect()->numParams;
}

// The host only knows the rows the record declared: an index past them names nothing it has.
void YAudioPluginVSTAdapter::BeginEdit(int32_t index) {
  if (IsHostIndex(index)) CallHost(vst2::kHostBeginEdit, index);
}

void YAudioPluginVSTAdapter::PerformEdit(int32_t index, double value) {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr || !IsHostIndex(index)) return;
  // The host may send the value straight back through setParameter from inside the automate call,
  // on this thread: the counter raised here turns that echo into nothing.
  struct Raised {
    YAudioPlugin& plugin;
    explicit Raised(YAudioPlugin& p) noexcept : plugin(p) { plugin.BeginRebuild(); }
    ~Raised() { plugin.EndRebuild(); }
  } raised(*plugin);
  setParameterAutomated(index, static_cast<float>(value));
}

void YAudioPluginVSTAdapter::EndEdit(int32_t index) {
  if (IsHostIndex(index)) CallHost(vst2::kHostEndEdit, index);
}

void YAudioPluginVSTAdapter::SendBypassAutomation() {
  // VST2 has no parameter for a plug-in's own bypass and no call that tells the host of it: the
  // state lives in the plug-in (and its chunk); the host is only asked to read its display again.
  YGuarded("YAudioPluginVSTAdapter::SendBypassAutomation", [&] { CallHost(vst2::kHostUpdateDisplay); });
}

void YAudioPluginVSTAdapter::UpdateParameterNames() {
  YGuarded("YAudioPluginVSTAdapter::UpdateParameterNames", [&] { CallHost(vst2::kHostUpdateDisplay); });
}

void YAudioPluginVSTAdapter::NotifyPresetChanged() {
  YGuarded("YAudioPluginVSTAdapter::NotifyPresetChanged", [&] { CallHost(vst2::kHostUpdateDisplay); });
}
