/*
 * Presents one plug-in to an AAX host as its effect parameters object. The constructor connects
 * the plug-in with default settings. EffectInit then takes the host's sample rate, registers the
 * bypass and one parameter for each automatable row, and ends in PreparePlugin, which adopts the
 * stem formats and reports the latency. The host knows a row by its decimal index as text, written
 * by FormatRowId and read back by ParseRow.
 */
#include "aax/YAudioPluginAAXAdapter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

#include "aax/YAAXGUI.h"
#include "core/system/YException.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"

YAudioPluginAAXAdapter::YAudioPluginAAXAdapter(YAudioPlugin* plugin) {
  YGuarded("YAudioPluginAAXAdapter::YAudioPluginAAXAdapter", [&] {
    SetPlugin(plugin, YString("AAX"));
    // Stays false through the setup and turns true as its last step, so an exception in between
    // leaves the adapter marked as not ready.
    ready_ = false;
    int32_t chunks = 0;
    // The qualified call asks the library's base class directly, even if this class overrides the
    // method. On failure the member keeps its initial value.
    if (AAX_CEffectParameters::GetNumberOfChunks(&chunks) == aax::kSuccess) baseChunkCount_ = chunks;
    SetHostName(YString("ProTools"));
    SetSampleRate(kDefaultSampleRate);
    UpdateChannelsAndLatency(false);
    ready_ = true;
  });
  DetectBitwig();
}

YAudioPluginAAXAdapter::~YAudioPluginAAXAdapter() {
  // Members and bases go after this body; the tick must not reach them on the way.
  StopInterfaceTick();
  // A view that outlives the instance (a host tearing both down in this order) must not reach back
  // into it when it goes.
  if (view_ != nullptr) view_->ForgetAdapter();
  view_ = nullptr;
  FreeOutgoingMIDI();
  stateStream_.Clear();
}

bool YAudioPluginAAXAdapter::IsBypassId(const char* id) noexcept {
  return id != nullptr && std::strcmp(id, kBypassId) == 0;
}

// Accepts leading white space, one sign and then digits up to the first other character: " 12abc"
// gives 12. Null and text without digits give 0, the same result as row 0.
int32_t YAudioPluginAAXAdapter::ParseRow(const char* id) noexcept {
  if (id == nullptr) return 0;
  const char* p = id;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Saturating: a row beyond the 32-bit range must stay out of range, never wrap into the table.
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    // The cap is 2147483648, one above the positive range, so that "-2147483648" keeps its exact
    // value after the negation. Without a minus sign the clamp below brings it down to 2147483647.
    value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t{INT32_MAX} + 1);
    ++p;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void YAudioPluginAAXAdapter::FormatRowId(int32_t index, char (&id)[16]) noexcept {
  // The longest 32-bit number, "-2147483648", needs 11 characters and a terminator, so 16 bytes
  // hold any index uncut.
  std::snprintf(id, sizeof(id), "%d", index);
}

aax::Result YAudioPluginAAXAdapter::EffectInit() {
  // Starts as an error and becomes success only at the end of the guarded part, so an exception
  // caught there is returned as kErrorNullObject.
  aax::Result result = aax::kErrorNullObject;
  YGuarded("YAudioPluginAAXAdapter::EffectInit", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) throw YException(YString("The instance has no plug-in."));
    if (aax::Controller* controller = GetController()) {
      float rate = 0.0f;
      if (controller->GetSampleRate(&rate) == aax::kSuccess) SetSampleRate(static_cast<double>(rate));
    }
    UpdateChannelsAndLatency(false);

    RegisterBypassParameter();
    int32_t count = 0;
    {
      // Covers only the count and is released before the loop, where RegisterRowParameter takes
      // its own hold for each read.
      const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
      count = plugin->GetAutomatableParameterCount();
    }
    Parameters().Reserve(Parameters().Count() + count);
    for (int32_t i = 0; i < count; ++i) RegisterRowParameter(i);
    Packets().RegisterPacket(kBypassId, aax::kFieldBypass);
    // The result is not passed on: a latency report that fails does not make the initialisation
    // fail.
    PreparePlugin();
    result = aax::kSuccess;
  });
  return result;
}

void YAudioPluginAAXAdapter::RegisterBypassParameter() {
  if (Parameters().Find(kBypassId) != nullptr) return;
  aax::ParameterInfo info;
  info.id = kBypassId;
  info.name = kBypassName;
  info.type = aax::ValueType::Bool;
  info.defaultValue = 0.0;
  info.taper = aax::Taper::TwoState;
  info.displayTexts = {"bypass", "on"};
  info.steps = 2;
  info.kind = aax::StepKind::Discrete;
  info.automatable = true;
  Parameters().Add(std::move(info));
}

void YAudioPluginAAXAdapter::RegisterRowParameter(int32_t index) {
  char id[16];
  FormatRowId(index, id);
  // A second EffectInit keeps what the first registered.
  if (Parameters().Find(id) != nullptr) return;
  YAudioPlugin& plugin = *GetPlugin();
  YString name;
  double defaultValue = 0.0;
  int32_t valueCount = 0;
  // Each read holds the table on its own (shared); on the audio thread a table rebuilt meanwhile
  // gives neutral answers.
  if (const std::optional<YScopedLock> hold = plugin.HoldParameterTableForReading()) {
    if (YParameterInterface* parameter = AutomatableRow(index)) name = parameter->GetDisplayName(YNameForm::Full);
  }
  if (const std::optional<YScopedLock> hold = plugin.HoldParameterTableForReading()) {
    if (YParameterInterface* parameter = AutomatableRow(index)) defaultValue = parameter->GetNormalizedDefault();
  }
  if (const std::optional<YScopedLock> hold = plugin.HoldParameterTableForReading()) {
    if (YParameterInterface* parameter = AutomatableRow(index)) valueCount = parameter->GetValueCount();
  }
  // Shortened before the conversion, so the limit counts characters of the YString and not bytes
  // of the converted text.
  if (name.Length() > kMaxParameterName) name = name.Substring(0, kMaxParameterName);
  const YByteBuffer bytes = name.CopyToAnsiBuffer(false);
  aax::ParameterInfo info;
  info.id = id;
  info.name.assign(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
  info.type = aax::ValueType::Float;
  info.defaultValue = defaultValue;
  info.taper = aax::Taper::Linear;
  // A count above 0 makes a stepped parameter: 5 values give 5 discrete steps. A count of 0, which
  // also remains when the row could not be read, makes it continuous with kContinuousSteps.
  info.steps = valueCount > 0 ? valueCount : kContinuousSteps;
  info.kind = valueCount > 0 ? aax::StepKind::Discrete : aax::StepKind::Continuous;
  info.automatable = true;
  Parameters().Add(std::move(info));
}

// A YException is answered with success. Without a controller both formats stay kStemFormatNone,
// the channel counts are still set from them, and the result is kErrorNullObject.
aax::Result YAudioPluginAAXAdapter::PreparePlugin() {
  aax::Result result = aax::kSuccess;
  YGuarded(
      "YAudioPluginAAXAdapter::PreparePlugin",
      [&] {
        aax::StemFormat input = aax::kStemFormatNone;
        aax::StemFormat output = aax::kStemFormatNone;
        aax::Controller* controller = GetController();
        if (controller != nullptr) {
          controller->GetInputStemFormat(&input);
          controller->GetOutputStemFormat(&output);
        }
        inputChannels_ = aax::StemChannelCount(input);
        outputChannels_ = aax::StemChannelCount(output);
        // The order matters: the new counts are set, channels and latency are updated from them,
        // and only then is the latency read, so the host gets the value for the current layout.
        SetChannelCounts(inputChannels_, outputChannels_);
        UpdateChannelsAndLatency(false);
        YAudioPlugin* plugin = GetPlugin();
        const int32_t latency = plugin != nullptr ? plugin->GetReportedLatency() : 0;
        result = controller != nullptr ? controller->SetSignalLatency(latency) : aax::kErrorNullObject;
      },
      [&](const YException&) { result = aax::kSuccess; });
  return result;
}

aax::Result YAudioPluginAAXAdapter::ResetFieldData(int32_t field, void* data, uint32_t size) {
  // Other fields are left untouched and still answered with success.
  if (field != aax::kFieldPrivateData || data == nullptr) return aax::kSuccess;
  std::memset(data, 0, size);
  if (size >= sizeof(YAudioPluginAAXAdapter*)) {
    YAudioPluginAAXAdapter* self = this;
    // Copying the bytes of the pointer asks for no particular alignment of the block. A block too
    // small for a pointer stays filled with zeros.
    std::memcpy(data, &self, sizeof(self));
  }
  return aax::kSuccess;
}

// Takes no hold on the parameter table itself. RegisterRowParameter calls it with the table held
// and uses the pointer only during that hold. The index is checked against both counts because it
// must be an automatable row and also exist in the host table; anything else gives null.
YParameterInterface* YAudioPluginAAXAdapter::AutomatableRow(int32_t index) const noexcept {
  const YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr || index < 0 || index >= plugin->GetAutomatableParameterCount() ||
      index >= plugin->GetHostParameterCount()) {
    return nullptr;
  }
  return plugin->GetHostParameter(index);
}
