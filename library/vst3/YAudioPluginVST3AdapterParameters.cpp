// The parameters a VST3 host sees: the automatable rows of the host table, the bypass and the MIDI
// controller parameters; their values and texts, the values the host set that no block has
// applied yet, the unit and program list, and the MIDI controller mapping.
//
// Queries may come from any host thread while a block runs and the audio thread sets values: they
// hold the table shared, which only a rebuild keeps them waiting for (never a block or a host set),
// and read the parameters' value cells, which are atomics.
#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "core/threads/YLock.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

constexpr int32_t kHostTextUnits = 127;

// The value a set keeps: below 0 and NaN count as 0, above 1 as 1, as for the points of a block's
// queues, so that a read before the block answers what the block will apply.
double ClampedSetValue(double value) noexcept {
  const double low = value >= 0.0 ? value : 0.0;
  return std::min(low, 1.0);
}

// The row's parameter for an id inside the automatable rows and the table, else null. The caller
// holds the table lock (shared is enough).
YParameterInterface* AutomatableRow(const YAudioPlugin& plugin, vst3::ParamID id) {
  if (id >= static_cast<vst3::ParamID>(std::max(plugin.GetAutomatableParameterCount(), 0)) ||
      id >= static_cast<vst3::ParamID>(std::max(plugin.GetHostParameterCount(), 0))) {
    return nullptr;
  }
  return plugin.GetHostParameter(static_cast<int32_t>(id));
}

int32_t StepCount(const YParameterInterface& parameter) {
  const int32_t steps = parameter.GetValueCount();
  return steps < 2 ? 0 : steps - 1;
}

int32_t AutomatableCountUnderLock(YAudioPlugin& plugin) {
  const std::optional<YScopedLock> hold = plugin.HoldParameterTableForReading();
  return hold ? plugin.GetAutomatableParameterCount() : 0;
}

}  // namespace

void YAudioPluginVST3Adapter::CopyHostText(const YString& text, vst3::String128 out) noexcept {
  const int32_t n = std::min(text.Length(), kHostTextUnits);
  for (int32_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
}

vst3::ParamID YAudioPluginVST3Adapter::ControllerId(int32_t channel, int32_t controller) const {
  const YAudioPlugin* plugin = GetPlugin();
  const bool blockPerChannel = plugin != nullptr && plugin->GetInputBusCount() == 0;
  return static_cast<vst3::ParamID>(static_cast<int64_t>(kFirstControllerId) + controller +
                                    (blockPerChannel ? static_cast<int64_t>(channel) * kControllersPerBlock : 0));
}

vst3::ParameterInfo YAudioPluginVST3Adapter::DescribeRow(int32_t index) const {
  vst3::ParameterInfo info{};
  info.id = static_cast<vst3::ParamID>(index);
  info.unitId = vst3::kRootUnitId;
  info.flags = vst3::kCanAutomate;
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return info;
  const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
  if (!hold) return info;
  CopyHostText(plugin->GetParameterName(index, YParameterNameForm::Host), info.title);
  if (const YParameterInterface* parameter = plugin->GetHostParameter(index)) {
    info.stepCount = StepCount(*parameter);
    // The very double the row holds at its default, as getParamNormalized answers it: a host that
    // resets a row to this value must leave it where it is.
    info.defaultNormalizedValue = parameter->GetNormalizedDefault();
  }
  return info;
}

void YAudioPluginVST3Adapter::RegisterParameters() {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return;
  // initialize runs this before any block, off the audio thread: the right moment to reserve the
  // outgoing queue and the pending values too, so that steady blocks allocate nothing.
  ReserveEventStorage();
  const int32_t n = AutomatableCountUnderLock(*plugin);
  if (n > pendingValueCapacity_) {
    pendingValues_ = std::make_unique<PendingValue[]>(static_cast<size_t>(n));
    pendingValueCapacity_ = n;
  }
  for (int32_t i = 0; i < pendingValueCapacity_; ++i) pendingValues_[static_cast<size_t>(i)].parameter = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    yvst3::Parameter* row = parameters_.AddParameter(DescribeRow(i));
    // A row beyond the ids found by position is SetUnlistedParamNormalized's, as before.
    if (parameters_.GetDenseParameter(static_cast<vst3::ParamID>(i)) == row) pendingValues_[static_cast<size_t>(i)].parameter = row;
  }

  vst3::ParameterInfo bypass{};
  bypass.id = kBypassId;
  CopyHostText(YString("Bypass"), bypass.title);
  bypass.stepCount = 1;
  bypass.unitId = vst3::kRootUnitId;
  bypass.flags = vst3::kCanAutomate | vst3::kIsBypass;
  parameters_.AddParameter(bypass);

  // Controller-major, as hosts list them: every channel's CC 0 first.
  const int32_t blocks = plugin->GetInputBusCount() == 0 ? kEventBusChannels : 1;
  for (int32_t c = 0; c < kControllersPerBlock; ++c) {
    for (int32_t b = 0; b < blocks; ++b) {
      vst3::ParameterInfo info{};
      info.id = kFirstControllerId + static_cast<vst3::ParamID>(b * kControllersPerBlock + c);
      info.unitId = vst3::kRootUnitId;
      const YString title = blocks == 1 ? YString("MIDI CC ") + IntegerToString(c)
                                        : YString(YFormat("MIDI CC {0} channel {1}").AddInteger(c).AddInteger(b + 1).GetResult());
      CopyHostText(title, info.title);
      parameters_.AddParameter(info);
    }
  }
}

vst3::ParamValue YAudioPluginVST3Adapter::getParamNormalized(vst3::ParamID id) {
  double answer = 0.0;
  YGuarded("YAudioPluginVST3Adapter::getParamNormalized", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    if (id == kBypassId) {
      // A value the host set that no block has applied yet, as the block will apply it; else the
      // core's atomic mirror of "Bypass": the parameter's own value is written by state loads on
      // other threads.
      if (pendingBypass_.stamp.load(std::memory_order_acquire) == pendingEpoch_.load(std::memory_order_acquire)) {
        answer = pendingBypass_.value.load(std::memory_order_relaxed) > 0.5 ? 1.0 : 0.0;
        return;
      }
      answer = plugin->IsBypassed() ? 1.0 : 0.0;
      return;
    }
    if (id >= kFirstControllerId) return;  // negative ids too, read unsigned
    if (id < static_cast<vst3::ParamID>(pendingValueCapacity_)) {
      const PendingValue& pending = pendingValues_[id];
      if (pending.stamp.load(std::memory_order_acquire) == pendingEpoch_.load(std::memory_order_acquire)) {
        answer = pending.value.load(std::memory_order_relaxed);
        return;
      }
    }
    const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
    if (!hold) return;
    if (const YParameterInterface* parameter = AutomatableRow(*plugin, id)) answer = parameter->GetNormalized();
  });
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::setParamNormalized(vst3::ParamID id, vst3::ParamValue value) {
  value = ClampedSetValue(value);
  // A row: RegisterParameters made it a plain parameter, so its store needs no virtual call (the
  // host calls this at the rate of its automation), and the call needs no frame. The row's cell
  // holds the parameter: no look-up in the container.
  if (id < static_cast<vst3::ParamID>(pendingValueCapacity_)) {
    PendingValue& pending = pendingValues_[id];
    if (yvst3::Parameter* parameter = pending.parameter) {
      parameter->yvst3::Parameter::SetNormalized(value);
      pending.value.store(value, std::memory_order_relaxed);
      pending.stamp.store(pendingEpoch_.load(std::memory_order_acquire), std::memory_order_release);
      return vst3::kResultOk;
    }
  }
  return SetUnlistedParamNormalized(id, value);
}

vst3::tresult YAudioPluginVST3Adapter::SetUnlistedParamNormalized(vst3::ParamID id, vst3::ParamValue value) {
  if (id == kBypassId) {
    pendingBypass_.value.store(value, std::memory_order_relaxed);
    pendingBypass_.stamp.store(pendingEpoch_.load(std::memory_order_acquire), std::memory_order_release);
  }
  if (id >= static_cast<vst3::ParamID>(pendingValueCapacity_)) return EditControllerEx1::setParamNormalized(id, value);
  yvst3::Parameter* parameter = parameters_.GetParameter(id);
  if (parameter != nullptr) parameter->yvst3::Parameter::SetNormalized(value);
  // Value first, stamp after: a reader that sees the stamp sees this value or a newer one.
  PendingValue& pending = pendingValues_[id];
  pending.value.store(value, std::memory_order_relaxed);
  pending.stamp.store(pendingEpoch_.load(std::memory_order_acquire), std::memory_order_release);
  return parameter != nullptr ? vst3::kResultOk : vst3::kResultFalse;
}

int32_t YAudioPluginVST3Adapter::GetPendingValueCount() const noexcept {
  const uint64_t epoch = pendingEpoch_.load(std::memory_order_acquire);
  int32_t count = 0;
  for (int32_t i = 0; i < pendingValueCapacity_; ++i) {
    if (pendingValues_[static_cast<size_t>(i)].stamp.load(std::memory_order_acquire) == epoch) ++count;
  }
  return count;
}

vst3::tresult YAudioPluginVST3Adapter::getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                             vst3::String128 string) {
  if (string == nullptr) return vst3::kResultFalse;
  string[0] = 0;
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::getParamStringByValue", [&] {
    YString text;
    if (id == kBypassId) {
      text = valueNormalized > 0.5 ? YString("On") : YString("Off");
    } else if (id >= kFirstControllerId) {
      text = DoubleToString(valueNormalized, 4);
    } else if (YAudioPlugin* plugin = GetPlugin()) {
      if (const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading()) {
        if (const YParameterInterface* parameter = AutomatableRow(*plugin, id)) {
          text = parameter->ValueToText(valueNormalized);
        }
      }
    }
    CopyHostText(text, string);
    answer = vst3::kResultOk;
  });
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                                             vst3::ParamValue& valueNormalized) {
  valueNormalized = 0.0;
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::getParamValueByString", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    // A rebuild frees the rows: the row is read under the table lock; on the audio thread a
    // rebuilding table answers 1.
    const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
    if (!hold) return;
    answer = vst3::kResultOk;
    if (id >= static_cast<vst3::ParamID>(std::max(plugin->GetHostParameterCount(), 0))) return;
    const YParameterInterface* parameter = plugin->GetHostParameter(static_cast<int32_t>(id));
    if (parameter == nullptr) return;
    YString text;
    text.AssignWide(string);
    valueNormalized = parameter->TextToValue(text);
  });
  return answer;
}

void YAudioPluginVST3Adapter::UpdateParameterNames() {
  YGuarded("YAudioPluginVST3Adapter::UpdateParameterNames", [&] {
    vst3::IComponentHandler* handler = componentHandler_;
    YAudioPlugin* plugin = GetPlugin();
    if (handler == nullptr || plugin == nullptr) return;
    const int32_t n = AutomatableCountUnderLock(*plugin);
    for (int32_t i = 0; i < n; ++i) {
      yvst3::Parameter* registered = parameters_.GetParameter(static_cast<vst3::ParamID>(i));
      if (registered == nullptr) continue;
      const vst3::ParameterInfo described = DescribeRow(i);
      vst3::ParameterInfo& info = registered->GetInfo();
      std::copy(std::begin(described.title), std::end(described.title), std::begin(info.title));
      info.stepCount = described.stepCount;
    }
    handler->restartComponent(vst3::kParamTitlesChanged | vst3::kParamValuesChanged);
  });
}

// ---- units and programs ----

vst3::tresult YAudioPluginVST3Adapter::getUnitInfo(int32_t unitIndex, vst3::UnitInfo& info) {
  if (unitIndex != 0) return vst3::kResultFalse;
  info = vst3::UnitInfo{};
  info.id = vst3::kRootUnitId;
  info.parentUnitId = vst3::kNoParentUnitId;
  CopyHostText(YString("Root"), info.name);
  info.programListId = static_cast<vst3::ProgramListID>(kProgramChangeId);
  return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3Adapter::getProgramListInfo(int32_t listIndex, vst3::ProgramListInfo& info) {
  if (listIndex != 0) return vst3::kResultFalse;
  info = vst3::ProgramListInfo{};
  info.id = static_cast<vst3::ProgramListID>(kProgramChangeId);
  CopyHostText(YString("Presets"), info.name);
  info.programCount = kPresetCount;
  return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3Adapter::getProgramName(vst3::ProgramListID listId, int32_t programIndex,
                                                      vst3::String128 name) {
  if (listId != static_cast<vst3::ProgramListID>(kProgramChangeId) || name == nullptr) return vst3::kResultFalse;
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::getProgramName", [&] {
    CopyHostText(IntegerToString(programIndex), name);
    answer = vst3::kResultOk;
  });
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::hasProgramPitchNames(vst3::ProgramListID, int32_t) {
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::hasProgramPitchNames", [&] {
    YString name;
    if (const YAudioPlugin* plugin = GetPlugin(); plugin != nullptr && plugin->GetMidiKeyName(-1, -1, name)) {
      answer = vst3::kResultOk;
    }
  });
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::getProgramPitchName(vst3::ProgramListID, int32_t, int16_t midiPitch,
                                                           vst3::String128 name) {
  if (name == nullptr) return vst3::kResultFalse;
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::getProgramPitchName", [&] {
    YString text;
    if (const YAudioPlugin* plugin = GetPlugin(); plugin != nullptr && plugin->GetMidiKeyName(0, midiPitch, text)) {
      CopyHostText(text, name);
      answer = vst3::kResultOk;
    }
  });
  return answer;
}

// ---- MIDI controller mapping ----

vst3::tresult YAudioPluginVST3Adapter::getMidiControllerAssignment(int32_t, int16_t channel, int16_t midiControllerNumber,
                                                                   vst3::ParamID& id) {
  id = ControllerId(channel, midiControllerNumber);
  return vst3::kResultOk;
}
