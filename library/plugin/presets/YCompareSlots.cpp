// The comparison slots A and B: two sets of the public MultiParameters' values, with each preset
// group's current preset per slot, between which the user switches.
#include "plugin/presets/YCompareSlots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/multiparameters/YMultiParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

int32_t YCompareSlots::PublicMultiParameterCount() const noexcept {
  const YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const size_t slots = std::min(block.SlotValues[0].size(), block.SlotValues[1].size());
  return static_cast<int32_t>(std::min<size_t>(slots, static_cast<size_t>(plugin_.GetMultiParameterCount())));
}

void YCompareSlots::Store() {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  std::vector<double>& values = block.SlotValues[static_cast<size_t>(block.CurrentSlot())];
  const int32_t count = PublicMultiParameterCount();
  // Every public MultiParameter, whatever its flags: recall decides what comes back. A state save
  // takes a host value still waiting for the next block as that block leaves it.
  for (int32_t i = 0; i < count; ++i) {
    values[static_cast<size_t>(i)] = plugin_.GetMultiParameter(i)->GetValueParameter().GetSavedCurrentValue();
  }
  if (!block.OtherSlotFilled) {
    block.SlotValues[static_cast<size_t>(block.OtherSlot())] = values;
    block.OtherSlotFilled = true;
  }
}

void YCompareSlots::Recall(bool notifyAgain) {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  RecallValues(block.SlotValues[static_cast<size_t>(block.CurrentSlot())], notifyAgain);
}

void YCompareSlots::RecallCurrentValues() {
  const int32_t count = PublicMultiParameterCount();
  std::vector<double> values(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    values[static_cast<size_t>(i)] = plugin_.GetMultiParameter(i)->GetValueParameter().GetCurrentValue();
  }
  RecallValues(values, false);
}

void YCompareSlots::RecallValues(const std::vector<double>& values, bool notifyAgain) {
  const int32_t count = std::min(PublicMultiParameterCount(), static_cast<int32_t>(values.size()));
  // Every value before any push: a push's expressions read other MultiParameters' values, which
  // must be the slot's, not the ones from before the recall.
  for (int32_t i = 0; i < count; ++i) {
    YMultiParameter& multiParameter = *plugin_.GetMultiParameter(i);
    if (!multiParameter.editor.storable) continue;
    YMultiParameterValue& value = multiParameter.GetValueParameter();
    const YValueSetting& setting = *value.GetSetting();
    double v = values[static_cast<size_t>(i)];
    // A slot restored from a damaged state may hold NaN, which no clamp catches.
    if (std::isnan(v)) {
      v = setting.GetDefault();
    } else {
      v = std::min(v, setting.GetMaximum());
      v = std::max(v, setting.GetMinimum());
    }
    value.WriteLoaded(v);
    multiParameter.Refresh();
  }
  for (int32_t i = 0; i < count; ++i) {
    YMultiParameter& multiParameter = *plugin_.GetMultiParameter(i);
    if (!multiParameter.editor.storable) continue;
    // A randomizer trigger would fire, and a MultiParameter controlling others would move them a
    // second time: both only take the value.
    const bool randomizerTrigger = multiParameter.mode == YMultiParameterMode::Trigger && multiParameter.randomizer;
    if (randomizerTrigger || multiParameter.editor.controlsMPs) continue;
    multiParameter.GetValueParameter().NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
    multiParameter.PropagateRecalledValue(notifyAgain ? YMultiParameter::Propagate::Notify : YMultiParameter::Propagate::Quietly);
  }
}

void YCompareSlots::UpdateSwitches() {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  block.CompareSwitchA.SetValue(block.CurrentSlot() == YSettingsBlock::kSlotA ? 1 : 0);
  block.CompareSwitchB.SetValue(block.CurrentSlot() == YSettingsBlock::kSlotB ? 1 : 0);
}

void YCompareSlots::Toggle() {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  Store();
  block.CompareSlot = static_cast<int8_t>(block.OtherSlot());
  UpdateSwitches();
  Recall(true);
}

void YCompareSlots::Copy() {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  Store();
  const size_t current = static_cast<size_t>(block.CurrentSlot());
  const size_t other = static_cast<size_t>(block.OtherSlot());
  block.SlotValues[other] = block.SlotValues[current];
  block.CurrentNames[other].Assign(block.CurrentNames[current]);
  block.CurrentFolders[other].Assign(block.CurrentFolders[current]);
}
