#include "vst2/YAudioPluginVSTAdapter.h"

#include <array>
#include <optional>
#include <string>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/threads/YLock.h"
#include "model/base/YPluginConfiguration.h"
#include "plugin/core/YAudioPlugin.h"

YAudioPluginVSTAdapter::YAudioPluginVSTAdapter(vst2::HostCallback host, YAudioPlugin* plugin, int32_t uniqueId)
    : YVST2EffectBase(host, kProgramCount, 0) {
  GetEffect()->setParameter = &SetParameterFromHost;
  GetEffect()->processReplacing = &ProcessFromHost;
  ReserveMIDIStorage();
  try {
    SetPlugin(plugin, YString("VST"));
    BuildRecord(uniqueId);
  } catch (const YException& e) {
    ShowSystemWarningBox(e.GetMessage());
    // What a half-built layout would tell the host is worse than the neutral defaults.
    RestoreRecordDefaults();
    inputPinNames_.Clear();
    outputPinNames_.Clear();
    SetEditor(nullptr);
    editor_ = nullptr;
  }
  DetectBitwig();
}

YAudioPluginVSTAdapter::~YAudioPluginVSTAdapter() {
  // Members and bases go after this body; the tick must not reach them on the way.
  StopInterfaceTick();
  // A host that closes the effect with its editor still open: the window leaves the host's window
  // and the process's count of bound editors drops this one.
  if (editor_ != nullptr && editor_->IsShownInHost()) editor_->close();
  UnbindEditorThread();
}

void YAudioPluginVSTAdapter::BuildRecord(int32_t uniqueId) {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return;
  SetNumParams(plugin->GetAutomatableParameterCount());
  const int32_t hostVersion = GetHostVersion();
  ReadHostName();

  const int32_t inputBuses = plugin->GetInputBusCount();
  const int32_t outputBuses = plugin->GetOutputBusCount();
  if (hostVersion <= kLastStereoOnlyHostVersion && inputBuses >= 1) plugin->channelCount = 2;
  if (!YPluginConfiguration::GetSurround() && !YPluginConfiguration::GetAmbisonics() &&
      !plugin->Features.vst2KeepsMoreChannels) {
    plugin->channelCount = 2;
  }
  const int32_t channels = plugin->channelCount;
  BuildPinNames(inputPinNames_, inputBuses, channels, true, *plugin);
  BuildPinNames(outputPinNames_, outputBuses, channels, false, *plugin);

  hostInputTotal_ = channels * inputBuses;
  hostOutputTotal_ = channels * outputBuses;
  arrangementExact_ = true;
  SetChannelCounts(channels, channels);
  plugin->hostChannels = channels;

  int32_t declaredInputs = hostInputTotal_;
  if (hostVersion <= kLastTwoInputHostVersion && declaredInputs < 3) declaredInputs = 2;
  SetNumInputs(declaredInputs);
  SetNumOutputs(hostOutputTotal_);
  SetUniqueID(uniqueId);
  SetFlag(vst2::kFlagCanReplacing, true);
  SetFlag(vst2::kFlagProgramChunks, true);
  SetFlag(vst2::kFlagIsSynth, plugin->Features.componentsCreated && (channels == 0 || inputBuses == 0));

  ReportLatency(plugin->GetReportedLatency());

  editor_ = new YEditor(this);
  SetEditor(editor_);
  // A host that sees the flag offers an editor window, which an open without an editor would leave
  // empty: the flag says what the plug-in has, as the VST3 view does.
  SetFlag(vst2::kFlagHasEditor, plugin->HasEditor());
}

void YAudioPluginVSTAdapter::ReadHostName() {
  // Zeroed, so a host that writes nothing leaves an empty name; the last byte stays 0 whatever the
  // host writes up to it.
  std::array<char, vst2::kHostProductStringSize + 1> text{};
  CallHost(vst2::kHostGetProductString, 0, 0, text.data());
  text[vst2::kHostProductStringSize] = 0;
  YString name;
  name.AssignASCII(text.data());
  SetHostName(name);
  static const YString kDream("Dream II");
  useProcessLevel_ =
      !(name.Length() == kDream.Length() && name.CompareRangeNoCase(0, kDream, 0, kDream.Length()) == 0);
}

void YAudioPluginVSTAdapter::BuildPinNames(YStringArray& names, int32_t buses, int32_t channels, bool input,
                                           const YAudioPlugin& plugin) {
  names.Clear();
  for (int32_t bus = 0; bus < buses; ++bus) {
    YString base = input ? plugin.GetInputName(bus) : plugin.GetOutputName(bus);
    const int32_t length = base.Length();
    const bool endsInDigit = length > 0 && base[length - 1] >= u'0' && base[length - 1] <= u'9';
    base.Append(endsInDigit ? YString(" ch ") : YString(" "));
    for (int32_t k = 1; k <= channels; ++k) {
      YString pin(base);
      const std::string number = std::to_string(k);
      pin.Append(YString::FromBytes(number.data(), static_cast<int32_t>(number.size())));
      names.Add(pin);
    }
  }
}

bool YAudioPluginVSTAdapter::IsHostOffline() {
  return useProcessLevel_ && CallHost(vst2::kHostGetCurrentProcessLevel) == vst2::kProcessLevelOffline;
}

bool YAudioPluginVSTAdapter::AskProcessLevel() {
  blocksSinceLevel_ = 0;
  lastLevelOffline_ = IsHostOffline();
  return lastLevelOffline_;
}

void YAudioPluginVSTAdapter::setSampleRate(float rate) {
  YGuarded("YAudioPluginVSTAdapter::setSampleRate", [&] {
    YVST2EffectBase::setSampleRate(rate);
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    // Blocks read the rate and the offline mode; a host that changes them while audio runs waits
    // for the block under way, and the next one sees the plug-in set up again.
    YScopedLock processing(plugin->GetProcessingLock());
    SetOfflineMode(AskProcessLevel());
    if (rate > 100.0f) {
      SetSampleRate(static_cast<double>(rate));
      UpdateChannelsAndLatency(false);
    }
  });
}

void YAudioPluginVSTAdapter::suspend() {
  if (YAudioPlugin* plugin = GetPlugin()) plugin->CloseHostSetQueue();
}

void YAudioPluginVSTAdapter::resume() {
  YGuarded("YAudioPluginVSTAdapter::resume", [&] {
    YAudioPlugin* plugin = GetPlugin();
    std::optional<YScopedLock> processing;  // as in setSampleRate
    if (plugin != nullptr) processing.emplace(plugin->GetProcessingLock());
    if (HasFlag(vst2::kFlagIsSynth) || (plugin != nullptr && plugin->Features.componentsCreated)) {
      CallHost(vst2::kHostWantMidi, 0, 1);
    }
    SetOfflineMode(AskProcessLevel());
    UpdateChannelsAndLatency(false);
  });
}
