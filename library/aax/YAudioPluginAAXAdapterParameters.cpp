#include <algorithm>
#include <optional>
#include <string>

#include "aax/YAudioPluginAAXAdapter.h"
#include "core/system/YException.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// NaN goes to 0 rather than through the clamp, which would pass it on.
double ClampUnit(double value) noexcept { return value >= 0.0 ? std::min(value, 1.0) : 0.0; }

void SetText(aax::String* target, const YString& text, int32_t length) {
  if (target == nullptr) return;
  const YString cut = text.Length() > length ? text.Substring(0, std::max(length, 0)) : text;
  const YByteBuffer bytes = cut.CopyToAnsiBuffer(false);
  target->Set(std::string_view(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size())));
}

// A host query's guard: -20004 for a YException, a report and -20004 for anything else. Without an
// id there is nothing to address: reading it as row 0 would change or report the wrong parameter.
template <typename Body>
aax::Result Answer(const char* context, const char* id, Body&& body) {
  aax::Result result = aax::kErrorNullObject;
  YGuarded(context, [&] {
    if (id == nullptr) throw YException(YString("The host gave no parameter id."));
    result = body();
  });
  return result;
}

}  // namespace

YString YAudioPluginAAXAdapter::RowName(int32_t index, int32_t length) {
  YAudioPlugin* plugin = GetPlugin();
  YString name;
  if (plugin == nullptr) return name;
  if (const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading()) {
    if (index >= 0 && index < plugin->GetAutomatableParameterCount()) {
      name = plugin->GetParameterName(index, YParameterNameForm::Host);
    }
  }
  return name.Shorten(std::max(length, 0));
}

double YAudioPluginAAXAdapter::RowValue(int32_t index, bool defaultValue) {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return 0.0;
  if (const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading()) {
    if (!defaultValue) plugin->SettleHostSets();
    if (YParameterInterface* parameter = AutomatableRow(index)) {
      if (defaultValue) return parameter->GetNormalizedDefault();
      // A value a running block has yet to apply is the one the host set.
      double queued = 0.0;
      return plugin->PeekHostSet(index, queued) ? queued : parameter->GetNormalized();
    }
  }
  return 0.0;
}

aax::Result YAudioPluginAAXAdapter::GetParameterName(const char* id, aax::String* name) {
  return Answer("YAudioPluginAAXAdapter::GetParameterName", id, [&] {
    if (IsBypassId(id)) {
      if (name != nullptr) name->Set(kBypassName);
    } else {
      SetText(name, RowName(ParseRow(id), kMaxParameterName), kMaxParameterName);
    }
    return aax::kSuccess;
  });
}

aax::Result YAudioPluginAAXAdapter::GetParameterNameOfLength(const char* id, aax::String* name, int32_t length) {
  return Answer("YAudioPluginAAXAdapter::GetParameterNameOfLength", id, [&] {
    if (IsBypassId(id)) {
      if (name != nullptr) name->Set(length >= 13 ? kBypassName : length >= 8 ? "Mast Byp" : length >= 6 ? "MstByp" : "MByp");
    } else {
      SetText(name, RowName(ParseRow(id), length), std::max(length, 0));
    }
    return aax::kSuccess;
  });
}

aax::Result YAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue(const char* id, double* value) {
  return Answer("YAudioPluginAAXAdapter::YAudioPluginAAXAdapter", id, [&] {
    const double answer = IsBypassId(id) ? 0.0 : RowValue(ParseRow(id), true);
    if (value != nullptr) *value = answer;
    return aax::kSuccess;
  });
}

aax::Result YAudioPluginAAXAdapter::GetParameterStringFromValue(const char* id, double value, aax::String* text,
                                                                int32_t maxLength) {
  return Answer("YAudioPluginAAXAdapter::GetParameterStringFromValue", id, [&] {
    if (IsBypassId(id)) {
      if (text != nullptr) text->Set(value != 0.0 ? (maxLength > 7 ? "Bypassed" : "Byp") : "Off");
      return aax::kSuccess;
    }
    YString answer;
    if (YAudioPlugin* plugin = GetPlugin()) {
      if (const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading()) {
        if (YParameterInterface* parameter = AutomatableRow(ParseRow(id))) answer = parameter->ValueToText(value);
      }
    }
    SetText(text, answer, std::max(maxLength, 0));
    return aax::kSuccess;
  });
}

aax::Result YAudioPluginAAXAdapter::GetParameterNormalizedValue(const char* id, double* value) {
  return Answer("YAudioPluginAAXAdapter::GetParameterNormalizedValue", id, [&] {
    if (IsBypassId(id)) return AAX_CEffectParameters::GetParameterNormalizedValue(id, value);
    const double answer = RowValue(ParseRow(id), false);
    if (value != nullptr) *value = answer;
    return aax::kSuccess;
  });
}

aax::Result YAudioPluginAAXAdapter::SetParameterNormalizedValue(const char* id, double value) {
  return Answer("YAudioPluginAAXAdapter::SetParameterNormalizedValue", id, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return aax::kSuccess;
    if (IsBypassId(id)) {
      plugin->SetBypass(value >= 0.5);
      return aax::kSuccess;
    }
    if (aax::Parameter* parameter = Parameters().Find(id)) parameter->SetValueWithFloat(static_cast<float>(value));
    plugin->HostSetParameter(YAudioPluginBase::kEndOfBlock, ParseRow(id), ClampUnit(value));
    return aax::kSuccess;
  });
}

aax::Result YAudioPluginAAXAdapter::SetParameterNormalizedRelative(const char* id, double delta) {
  return Answer("YAudioPluginAAXAdapter::SetParameterNormalizedRelative", id, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr || IsBypassId(id)) return aax::kSuccess;
    const int32_t index = ParseRow(id);
    const double value = ClampUnit(RowValue(index, false) + delta);
    plugin->HostSetParameter(YAudioPluginBase::kEndOfBlock, index, value);
    if (aax::Parameter* parameter = Parameters().Find(id)) parameter->SetValueWithFloat(static_cast<float>(value));
    return aax::kSuccess;
  });
}

aax::Result YAudioPluginAAXAdapter::UpdateParameterNormalizedValue(const char* id, double value,
                                                                   aax::UpdateSource source) {
  const aax::Result result = AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
  YAudioPlugin* plugin = GetPlugin();
  // The echo of a value the plug-in is sending from this thread: it is in the plug-in already.
  if (plugin == nullptr || id == nullptr || plugin->IsRebuildRaisedOnThisThread()) return result;
  YGuarded("YAudioPluginAAXAdapter::UpdateParameterNormalizedValue", [&] {
    const double v = ClampUnit(value);
    if (IsBypassId(id)) {
      plugin->SetBypass(v >= 0.5);
      return;
    }
    const int32_t index = ParseRow(id);
    // A rebuild frees the rows: the row is read and set under the table's shared hold. On the audio
    // thread that is only tried; a table being rebuilt has no row the index still names.
    const std::optional<YScopedLock> table = plugin->HoldParameterTableForReading();
    if (!table || index < 0 || index >= plugin->GetHostParameterCount()) return;
    YParameterInterface* parameter = plugin->GetHostParameter(index);
    if (parameter == nullptr) return;
    // The value's listeners may wait for the PluginLock (a MultiParameter's Value pushes to its
    // links), which a rebuild holds while it waits for the table. Under the table's hold that wait
    // is safe only with the ProcessingLock, since no writer of the table holds the PluginLock
    // without it. Without it (a block or a set-up elsewhere) the value waits in the plug-in's queue
    // for the next block, as every host set does.
    const std::optional<YScopedLock> processing =
        YScopedLock::TryAcquireOptional(&plugin->GetProcessingLock(), YAudioPluginBase::kSharedHold);
    if (!processing) {
      plugin->HostSetParameter(YAudioPluginBase::kEndOfBlock, index, v);
      return;
    }
    if (parameter->SetNormalized(v)) parameter->SetCurrentNormalized(v);
  });
  return result;
}
