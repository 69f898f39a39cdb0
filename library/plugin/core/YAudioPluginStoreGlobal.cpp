// The plug-in-wide settings of a state: channel mode and surround layout, bypass and output switches,
// oversampling, the modulators' controller table and the engine switches.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/parameters/YValueStore.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YChannelModeNames.h"

namespace {

// A key's text as a template argument, so that each key is hashed once for the library's life: every
// save and load asks for all of them.
template <size_t N>
struct GlobalKeyText {
  constexpr GlobalKeyText(const char (&text)[N]) { std::copy_n(text, N, chars); }
  char chars[N];
};

template <GlobalKeyText Text>
const YHashedName& GlobalKey() {
  static const YHashedName key{YString::FromStaticText(Text.chars)};
  return key;
}

const YVariant* FindStored(const YXMLItem& item, const YHashedName& key) {
  const YXMLAttribute* attribute = item.FindAttribute(key);
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

// As StoreInt, by a hashed key.
void StoreNumber(const YStoreContext& context, const YHashedName& key, int32_t& value, int32_t byDefault) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    if (value != byDefault) context.item->SetAttribute(key, YVariant(value));
    return;
  }
  const YVariant* stored = FindStored(*context.item, key);
  value = stored != nullptr ? stored->ToInt32() : byDefault;
}

// A switch kept as a boolean value: written only when it differs from byDefault, which a missing key loads.
void StoreSwitch(const YStoreContext& context, const YHashedName& key, bool& value, bool byDefault) {
  if (context.IsSaving()) {
    if (value != byDefault) context.item->SetAttribute(key, YVariant(value));
    return;
  }
  const YVariant* stored = FindStored(*context.item, key);
  // The block reads some switches without a lock: a load that keeps a value does not write it.
  const bool loaded = stored != nullptr ? stored->ToBool() : byDefault;
  if (value != loaded) value = loaded;
}

void StoreSwitch(const YStoreContext& context, const YHashedName& key, uint8_t& value, bool byDefault) {
  bool on = value != 0;
  StoreSwitch(context, key, on, byDefault);
  if (!context.IsSaving() && value != (on ? 1 : 0)) value = on ? 1 : 0;
}

// A modulator block size; a load keeps it where the processing road can split a block by it.
void StoreBlockSize(const YStoreContext& context, const YHashedName& key, int32_t& size, int32_t byDefault) {
  StoreNumber(context, key, size, byDefault);
  if (!context.IsSaving()) size = std::clamp(size, 1, YAudioPlugin::kMaxLFOBlockSizeLimit);
}

// What "ChannelMode" holds: an empty text is the first mode, and so is a name of no mode (a state of a later
// version must still load as something the road can process).
int32_t ChannelModeOfName(const YString& name) noexcept {
  if (name.IsEmpty()) return 0;
  const int32_t mode = ChannelModeNames.Find(name);
  return mode >= 0 ? mode : 0;
}

bool IsWideChannelMode(int32_t mode) noexcept { return mode == kSurroundChannelMode || mode == kAmbisonicsChannelMode; }

// An oversampling list kept as its factor ("Upsampling" 16 for "16x"). Loading writes the entry's index into
// the list and applies it when it moved: an unchanged entry has nothing to bring into effect, and the set-up
// that ends every load rebuilds the road anyway.
void StoreOversamplingList(const YStoreContext& context, const YHashedName& key, YListParameter& list) {
  YEnumSetting& setting = *list.GetSetting();
  if (context.IsSaving()) {
    const int32_t index = setting.GetValue();
    if (index > 0 && index < YAudioPlugin::kOversamplingEntryCount) {
      context.item->SetAttribute(key, YVariant(YAudioPlugin::kOversamplingFactors[static_cast<size_t>(index)]));
    }
    return;
  }
  const YVariant* stored = FindStored(*context.item, key);
  const int32_t factor = stored != nullptr ? stored->ToInt32() : 1;
  const bool moved = setting.SetIndex(YAudioPlugin::OversamplingIndexOf(factor));
  setting.MarkChanged();
  if (moved) list.NotifyValueListeners();
}

// "MC1" ... "MC16" start as the modulation wheel, the breath controller, the expression pedal and then no
// source.
constexpr int32_t DefaultMainAssignment(int32_t k) noexcept { return k == 0 ? 1 : (k == 1 ? 2 : (k == 2 ? 11 : 135)); }

}  // namespace

void YAudioPlugin::StoreGlobal(const YStoreContext& context) {
  if (context.item == nullptr) return;
  StoreGuarded("YAudioPlugin::StoreGlobal", [&] {
    const bool saving = context.IsSaving();
    YXMLItem& item = *context.item;

    // 1-4. The channel mode, its surround layout, the older surround switch, the fallback.
    const int32_t defaultMode = nested ? kSurroundChannelMode : 0;
    if (saving) {
      const int32_t mode = channelMode >= 0 && channelMode < kChannelModeCount ? channelMode : 0;
      if (mode != defaultMode) {
        item.SetAttribute(GlobalKey<"ChannelMode">(), YVariant(YString::FromStaticText(ChannelModeNames.Key(mode))));
      }
    } else {
      const YVariant* stored = FindStored(item, GlobalKey<"ChannelMode">());
      channelMode = stored != nullptr ? ChannelModeOfName(stored->ToString()) : defaultMode;
    }
    if (IsWideChannelMode(channelMode)) StoreSurroundSettings(Surround, context);
    if (!saving) {
      if (const YVariant* older = FindStored(item, GlobalKey<"EnableSurroundProcessing">())) {
        channelMode = older->ToInt32() != 0 ? kSurroundChannelMode : 0;
      }
    }
    if (!nested && channelMode >= kSurroundChannelMode && minimumChannels <= 2) channelMode = 0;

    // 5. Bypass and output switches; the parameters' cells are written without notification.
    if (Features.offerBypass) {
      YBoolParameter::StoreValue(bypass_, context, YString::FromStaticText("Bypass"), false);
      StoreSwitch(context, GlobalKey<"SmartBypass">(), PluginSwitches.SmartBypass, true);
    }
    StoreBlockSize(context, GlobalKey<"MaxLFOBlockSizeOffline">(), GetEngineSettings().MaxLFOBlockSizeOffline,
                   YPluginEngineSettings::kDefaultMaxLFOBlockSizeOffline);
    StoreSwitch(context, GlobalKey<"RandomizerCompensation">(), PluginSwitches.RandomizerCompensation, true);
    if (Features.hasAGC) StoreSwitch(context, GlobalKey<"AGC">(), PluginSwitches.AGC, false);
    if (Features.storeLimiter) StoreSwitch(context, GlobalKey<"Limiter">(), PluginSwitches.Limiter, false);
    if (Features.storeAuditionDifference) {
      StoreSwitch(context, GlobalKey<"AuditionDifference">(), PluginSwitches.AuditionDifference, false);
    }
    StoreSwitch(context, GlobalKey<"EnableLatencyReporting">(), PluginSwitches.EnableLatencyReporting, true);
    StoreSwitch(context, GlobalKey<"SleepOnSilence">(), PluginSwitches.SleepOnSilence, true);

    // 6-7. Oversampling: the normal list before the offline one, then the factor they give.
    StoreOversamplingList(context, GlobalKey<"Upsampling">(), oversamplingNormal_);
    StoreOversamplingList(context, GlobalKey<"UpsamplingOffline">(), oversamplingOffline_);
    YBoolParameter::StoreValue(hqOversampling_, context, YString::FromStaticText("HQUpsampling"), true);
    if (!saving) UpdateOversamplingFactor();

    // 8. The numbers behind the modulators' controller sources.
    StoreModulatorControllerTable(context);
  });
}

void YAudioPlugin::StoreSurroundSettings(SurroundSettings& surround, const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const int32_t channels = surround.enabled.GetLength();
  if (context.IsSaving()) {
    const uint8_t* enabled = surround.enabled.GetData();
    if (std::find(enabled, enabled + channels, uint8_t{0}) != enabled + channels) {
      YString text;
      for (int32_t i = 0; i < channels; ++i) text.Append(YString::FromStaticText(enabled[i] != 0 ? "1" : "0"));
      item.SetAttribute(GlobalKey<"SurroundChannelsEnable">(), YVariant(text));
    }
  } else if (const YVariant* stored = FindStored(item, GlobalKey<"SurroundChannelsEnable">())) {
    // Channels past the text keep their state: a layout saved with fewer channels says nothing of the others.
    const YString text = stored->ToString();
    const int32_t n = std::min(channels, text.Length());
    for (int32_t i = 0; i < n; ++i) surround.enabled[i] = text[i] != u'0' ? 1 : 0;
  }
  StoreNumber(context, GlobalKey<"AmbisonicsOrder">(), surround.ambisonicsOrder, 0);
  StoreNumber(context, GlobalKey<"AmbisonicsCustomChannels">(), surround.customChannels, 10);
  const YSectionItem volume(item, "SurroundVolume");
  StoreDoubleArray(context.NestedFor(&volume.Get()), surround.gains.GetData(), surround.gains.GetLength(), "Channel", 0,
                   1.0);
}

namespace {

// "MC1" ... and "MCmpe1" ... with their hashes, made once: every save and load asks for all of them.
struct ControllerTableKeys {
  ControllerTableKeys() {
    for (int32_t k = 0; k < YAudioPlugin::kMainAssignmentCount; ++k) {
      numbers[static_cast<size_t>(k)].Assign(NumberedKey("MC", k + 1));
      mpe[static_cast<size_t>(k)].Assign(NumberedKey("MCmpe", k + 1));
    }
  }
  std::array<YHashedName, YAudioPlugin::kMainAssignmentCount> numbers;
  std::array<YHashedName, YAudioPlugin::kMainAssignmentCount> mpe;
};

const ControllerTableKeys& GetControllerTableKeys() {
  static const ControllerTableKeys keys;
  return keys;
}

}  // namespace

void YAudioPlugin::StoreModulatorControllerTable(const YStoreContext& context) {
  if (context.item == nullptr) return;
  const ControllerTableKeys& keys = GetControllerTableKeys();
  for (int32_t k = 0; k < kMainAssignmentCount; ++k) {
    const YHashedName& key = keys.numbers[static_cast<size_t>(k)];
    const int32_t byDefault = DefaultMainAssignment(k);
    if (context.IsSaving()) {
      const int32_t number = controllers_.GetMainControllerAssignment(k);
      if (number != byDefault) context.item->SetAttribute(key, YVariant(number));
    } else {
      const YXMLAttribute* stored = context.item->FindAttribute(key);
      controllers_.SetMainControllerAssignment(k, stored != nullptr ? stored->GetValue().ToInt32() : byDefault);
    }
  }
  if (!Features.storeMPEControllers) return;
  for (int32_t k = 0; k < kMainAssignmentCount; ++k) {
    const YHashedName& key = keys.mpe[static_cast<size_t>(k)];
    bool& on = mainControllerMPE_[static_cast<size_t>(k)];
    if (context.IsSaving()) {
      if (on) context.item->SetAttribute(key, YVariant(true));
    } else {
      const YXMLAttribute* stored = context.item->FindAttribute(key);
      on = stored != nullptr && stored->GetValue().ToBool();
    }
  }
}

void YAudioPlugin::StoreEngineSettings(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YPluginEngineSettings& engine = GetEngineSettings();
  // Block sizes and parallel processing belong to the machine a project runs on, not to a sound.
  const bool loadingPreset =
      !context.IsSaving() && context.item->IsInPresetTree();
  if (!loadingPreset) {
    StoreBlockSize(context, GlobalKey<"MaxLFOBlockSize">(), engine.MaxLFOBlockSize, 256);
    if (Features.storeParallelization) {
      StoreSwitch(context, GlobalKey<"Parallelization">(), PluginSwitches.Parallelization, false);
    }
  }
  StoreSwitch(context, GlobalKey<"SampleAccurateEvents">(), sampleAccurateEvents, true);
  if (!nested && (GetInputBusCount() == 0 || Features.componentsCreated)) {
    StoreSwitch(context, GlobalKey<"MIDIThru">(), midiThru, false);
  }
  if (Features.storeSinc) StoreSwitch(context, GlobalKey<"Sinc">(), engine.Sinc, false);
  if (Features.synchronizePhase && !Features.noSynchronizePhaseStore) {
    if (context.IsSaving()) {
      context.item->SetAttribute(GlobalKey<"SynchronizePhase">(), YVariant(engine.SynchronizePhase != 0));
    } else if (const YVariant* stored = FindStored(*context.item, GlobalKey<"SynchronizePhase">())) {
      engine.SynchronizePhase = stored->ToBool() ? 1 : 0;
    }
  }
}

bool YAudioPlugin::GetMainControllerMPE(int32_t k) const noexcept {
  return k >= 0 && k < kMainAssignmentCount && mainControllerMPE_[static_cast<size_t>(k)];
}

void YAudioPlugin::SetMainControllerMPE(int32_t k, bool on) noexcept {
  if (k >= 0 && k < kMainAssignmentCount) mainControllerMPE_[static_cast<size_t>(k)] = on;
}
