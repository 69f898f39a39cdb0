// The plug-in's settings store: the whole plug-in in one element of a settings tree, and the compact
// MultiParameter form of plug-ins whose presets keep only the MultiParameters.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

const char* const kVersionKey = "Version";
const char* const kMultiParameterValuesItem = "MP";


void DropLinks(YPluginComponent& component) {
  YScopedLock lock(component.GetComponentLock());
  component.GetLinks().Clear();
}

// Little-endian whatever the machine, so a preset moves between machines unchanged.
void EncodeDouble(double value, uint8_t* out) noexcept {
  const auto bits = std::bit_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double DecodeDouble(const uint8_t* in) noexcept {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(in[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

}  // namespace

void YAudioPlugin::StorePreset(const YStoreContext& context) {
  if (Features.presetsOnlyMultiParameters) {
    StoreMultiParameterPreset(context, true);
  } else {
    Store(context);
  }
}

void YAudioPlugin::PrepareComponentsForLoad(const YStoreContext& context) {
  if (context.IsSaving() || context.item == nullptr) return;
  for (int32_t k = 0; k < GetMultiParameterCount(); ++k) DropLinks(*GetMultiParameter(k));
  for (int32_t k = 0; k < GetModulatorListCount(); ++k) DropLinks(*GetModulator(k));
  ResetControllersBeforeLoad(context.item->GetRoot());
}

void YAudioPlugin::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  YStoreContext store = context;
  YXMLItem& element = *store.item;
  const bool saving = store.IsSaving();
  const bool preset = element.IsInPresetTree();

  // "#" decides the key form the parameters below read.
  StoreComponents(store);
  if (!saving) PrepareComponentsForLoad(store);

  // A lean module has no MultiParameters or modulators: neither "Version" nor their data is kept.
  const bool components = !Features.noComponents && !IsCatalogueModule;
  if (components) {
    const YHashedName versionKey{YString::FromStaticText(kVersionKey)};
    if (saving) {
      element.SetAttribute(versionKey, YVariant(kSettingsVersion));
    } else {
      const YXMLAttribute* version = element.FindAttribute(versionKey);
      GetEngineSettings().LoadedSettingsVersion = version != nullptr ? version->GetValue().ToInt32() : 0;
    }
  }
  if (!preset) StoreGlobal(store);

  if (!Features.noComponents) {
    if (components) {
      StoreMultiParameterSettings(store);
      StoreLFOSettings(store);
    }

    // The links find their targets by name in the host table, which the settings just loaded
    // decide (link parameters): the table comes first.
    if (!saving) {
      RefreshStructure();
      const YPluginChangeArgs args{nullptr, reinterpret_cast<intptr_t>(this), 0};
      if (RebuildLinkParameters()) ChangeEvent(kParametersChanging).ExecuteImmediately(args);
      RebuildParameterTable(false);
      ChangeEvent(kParametersChanged).ExecuteImmediately(args);
    } else {
      RebuildParameterTable(false);
    }

    if (components) {
      StoreMultiParameterLinks(store);
      StoreLFOLinks(store);
      StoreControllers(store);
      StoreArp(store);
      StoreParameterLock(store);
    }
  }

  StoreEngineSettings(store);
  if (!saving) {
    applyPendingAutomation.store(true, std::memory_order_relaxed);
    Setup();
  }
}

void YAudioPlugin::StoreMultiParameterPreset(const YStoreContext& context, bool flag) {
  (void)flag;
  if (context.item == nullptr) return;
  YXMLItem& element = *context.item;
  const YString valuesName = YString::FromStaticText(kMultiParameterValuesItem);
  if (!context.IsSaving() && element.FindSubitem(valuesName) == nullptr) {
    Store(context);
    return;
  }
  YStoreContext store = context;
  store.MarkKeyForm();
  const bool preset = element.IsInPresetTree();
  if (!preset) StoreGlobal(store);
  StoreEngineSettings(store);

  const int32_t count = GetMultiParameterCount();
  YXMLItem& values = element.GetSubitem(valuesName);
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 8);
  if (store.IsSaving()) {
    for (int32_t k = 0; k < count; ++k) {
      EncodeDouble(GetMultiParameter(k)->GetValueParameter().GetSavedValue(), &bytes[static_cast<size_t>(k) * 8]);
    }
    values.SetBinaryValue(bytes.data(), static_cast<int64_t>(bytes.size()), false);
    return;
  }

  // Read whole before anything changes: a value written for fewer MultiParameters throws here.
  if (count > 0) values.GetBinaryValue(bytes.data(), static_cast<int32_t>(bytes.size()), false, YXMLItem::kBinaryExact);
  std::vector<YMultiParameter*> loaded;
  loaded.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    YMultiParameter& multi = *GetMultiParameter(k);
    // A triggered randomizer holds no value of its own worth restoring.
    if (multi.mode == YMultiParameterMode::Trigger && multi.randomizer) continue;
    if (!(preset ? multi.editor.storableInPresets : multi.editor.storable)) continue;
    double value = DecodeDouble(&bytes[static_cast<size_t>(k) * 8]);
    // A damaged number is no value: the MultiParameter keeps its own, as a missing key would.
    if (!std::isfinite(value)) continue;
    YMultiParameterValue& parameter = multi.GetValueParameter();
    const YMultiParameterValueSetting& setting = *parameter.GetSetting();
    value = std::max(std::min(value, setting.GetMaximum()), setting.GetMinimum());
    parameter.WriteLoaded(value);
    multi.Refresh();
    loaded.push_back(&multi);
  }
  // Every loaded value is pushed, also where a switch disables it, as a state's recall pushes: the
  // targets of a disabled MultiParameter take the preset's value, not the instance's past.
  for (YMultiParameter* multi : loaded) {
    if (multi->editor.controlsMPs) continue;
    multi->GetValueParameter().NotifyValueChanged(YValueNotice::ChangeEvent);
    multi->PropagateRecalledValue(YMultiParameter::Propagate::Immediate);
  }
  // MultiParameters that drive others settle only once those have their values.
  for (YMultiParameter* multi : loaded) {
    if (!multi->editor.controlsMPs) multi->PropagateRecalledValue(YMultiParameter::Propagate::Immediate);
  }
  applyPendingAutomation.store(true, std::memory_order_relaxed);
  Setup();
}
