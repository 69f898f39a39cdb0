// The plug-in's preset groups as the description declares them, their look-up and the plug-in
// options read beside them; applying a preset item to the plug-in and capturing one from it for one
// group, the module store both share, and randomizing a group.
#include "plugin/presets/YPresetGroups.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YPendingStoreValues.h"
#include "model/presets/YPresetManager.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "plugin/core/YSettingsBlock.h"
#include "plugin/presets/YCompareSlots.h"
#include "plugin/presets/YPresetGroupKey.h"

namespace {

// The fields of text between commas, each trimmed of units up to 32. An empty text has none.
std::vector<YString> CommaFields(const YString& text) {
  std::vector<YString> fields;
  if (text.Length() == 0) return fields;
  int32_t start = 0;
  for (int32_t i = 0; i <= text.Length(); ++i) {
    if (i < text.Length() && text.At(i) != u',') continue;
    YString field = text.Substring(start, i - start);
    field.TrimLeft();
    field.TrimRight();
    fields.push_back(field);
    start = i + 1;
  }
  return fields;
}

bool IsDriveSegment(const YString& segment) noexcept {
  if (segment.Length() < 2 || segment.At(1) != u':') return false;
  const char16_t c = segment.At(0);
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A group's presets live in the folder "@" + id inside the product's preset folder: the id may
// nest ("Eq/Dyn") but must never leave that folder or name a drive.
bool IsSafeGroupFolder(const YString& id) noexcept {
  for (int32_t i = 0; i < id.Length(); ++i) {
    if (id.At(i) == u'\\' || id.At(i) == 0) return false;
  }
  int32_t start = 0;
  for (int32_t i = 0; i <= id.Length(); ++i) {
    if (i < id.Length() && id.At(i) != u'/') continue;
    const YString segment = id.Substring(start, i - start);
    if (segment.Length() == 0 || segment == YString(".") || segment == YString("..") || IsDriveSegment(segment)) return false;
    start = i + 1;
  }
  return true;
}

YException GroupError(const char* pattern, const YString& id) {
  YFormat message(pattern);
  message.AddString(id);
  return YException::FromFormat(YString(), message, kErrorInvalidData);
}

}  // namespace

void YPresetGroups::ReadPluginOptions() {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const size_t count = static_cast<size_t>(std::max(block.GetPublicMultiCount(), 0));
  for (std::vector<double>& values : block.SlotValues) values.assign(count, 0.0);

  const YXMLAttribute* limitAttribute = block.FindAttribute(YHashedName(YString("maxoversampling")));
  int32_t limit = limitAttribute != nullptr ? limitAttribute->GetValue().ToInt32() : 8;
  int32_t exponent = 0;
  if (limit >= 2) {
    // floor(log2 limit): halve until 3 or less, plus one.
    while (limit > 3) {
      limit /= 2;
      ++exponent;
    }
    ++exponent;
  }
  block.Oversampling.SetRange(0, exponent);

  const YXMLAttribute* resizable = block.FindAttribute(YHashedName(YString("resizable")));
  plugin_.resizableEditor = resizable == nullptr || resizable->GetValue().ToInt32() != 0;
}

void YPresetGroups::ReadPresetGroups() {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const YString presetId("presetid");
  // A second initialisation reads the description again: its groups replace the ones read before.
  block.RemoveNamedPresetGroups();
  for (YXMLItem* item = block.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
    if (!YXMLItem::NamesMatch(item->GetName(), presetId)) continue;
    const YString id = item->GetRequiredAttribute(YHashedName(YString("name"))).ToString();
    if (!IsSafeGroupFolder(id)) throw GroupError("Preset ID \"{0}\" is not a safe folder name.", id);

    // The whole group is read before any of it is added, so a bad item leaves no half group.
    std::vector<int32_t> positions;
    for (const YString& field : CommaFields(item->GetValue().ToString())) {
      if (field.Length() == 0) continue;
      // Read over the whole 64-bit range (saturating beyond it), so that a number far outside any
      // list position is refused, never wrapped into one, and the message quotes what was written.
      const int64_t number = ParseIntegerPrefix(field);
      if (number < 1 || number > plugin_.GetMultiParameterCount()) {
        YFormat message("Preset ID \"{0}\" names MultiParameter {1}, which the plug-in does not have.");
        message.AddString(id).AddInteger(number);
        throw YException::FromFormat(YString(), message, kErrorInvalidData);
      }
      positions.push_back(static_cast<int32_t>(number - 1));
    }
    std::vector<YStoreModuleEntry> modules;
    const YString moduleList = item->GetAttributeText(YHashedName(YString("Modules")), YString());
    for (const YString& field : CommaFields(moduleList)) {
      modules.push_back(YStoreModuleEntry{field, plugin_.GetModuleById(field), true});
    }

    block.GroupMultiParameters.reserve(block.GroupMultiParameters.size() + 1);
    block.GroupModules.reserve(block.GroupModules.size() + 1);
    block.AddPresetGroup(id);
    block.GroupMultiParameters.push_back(std::move(positions));
    block.GroupModules.push_back(std::move(modules));
  }
}

int32_t YPresetGroups::GetIndex(const YString& id) const {
  const YStringArray& ids = plugin_.GetSettingsBlock()->GroupIds;
  for (int32_t g = 0; g < ids.Count(); ++g) {
    if (YXMLItem::NamesMatch(ids[g], id)) return g;
  }
  throw YException(YString(), YString("Unknown preset ID."));
}

YString& YPresetGroups::GetCurrentName(const YString& id) {
  const int32_t g = GetIndex(id);
  YStringArray& names = plugin_.GetSettingsBlock()->CurrentNames[plugin_.GetSettingsBlock()->CurrentSlot()];
  if (g >= names.Count()) throw YException(YString(), YString("Internal preset system failure."));
  return names.Items()[g];
}

void YPresetGroups::StoreModuleEntry(YStoreModuleEntry& entry, YXMLItem& item, uint8_t flags) {
  if (!entry.InPresets && (item.GetRoot().GetFlags() & YPresetManager::PresetFlag) != 0) return;
  if (entry.Module == nullptr) return;
  YXMLItem& child = item.GetSubitem(entry.Key);
  entry.Module->Store(YStoreContext{flags, &child});
}

void YPresetGroups::StoreModules(const YStoreContext& context, std::vector<YStoreModuleEntry>& entries) {
  const uint8_t flags = static_cast<uint8_t>(context.flags & (YStoreContext::kSaving | YStoreContext::kCurrentKeyForm));
  for (YStoreModuleEntry& entry : entries) StoreModuleEntry(entry, *context.item, flags);
}

void YPresetGroups::Apply(YXMLItem& item, const YString& id) {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  plugin_.UndoStoreSettings();
  {
    // Only a plug-in that resets on presets keeps the audio thread out: it must never see the new
    // values before the reset that goes with them.
    YScopedLock hold = YScopedLock::AcquireOptional(plugin_.resetOnPreset ? &plugin_.GetProcessingLock() : nullptr);
    const int32_t g = GetIndex(id);
    std::vector<double>& values = block.SlotValues[static_cast<size_t>(block.CurrentSlot())];
    const auto load = [&](int32_t position) {
      YMultiParameter* multiParameter = plugin_.GetMultiParameter(position);
      if (multiParameter == nullptr) return;
      // A MultiParameter writes its position into the array at its own index: only public ones
      // have an entry there.
      double* slot = static_cast<size_t>(position) < values.size() ? values.data() : nullptr;
      multiParameter->ApplyPresetValue(item, slot, YMultiParameter::ValueScope::Preset);
    };
    if (g >= 1) {
      for (YStoreModuleEntry& entry : block.GroupModules[static_cast<size_t>(g - 1)]) StoreModuleEntry(entry, item, 0);
      for (const int32_t position : block.GroupMultiParameters[static_cast<size_t>(g - 1)]) load(position);
    } else {
      for (YStoreModuleEntry& entry : block.PluginModules) StoreModuleEntry(entry, item, 0);
      const int32_t count = plugin_.CompareSlots().PublicMultiParameterCount();
      for (int32_t position = 0; position < count; ++position) load(position);
    }
    if (plugin_.resetOnPreset) plugin_.ResetProcessing();
  }
  // A nested plug-in has no interface of its own: the top-level one fires its rows' events.
  YAudioPlugin* top = &plugin_;
  while (top->GetParent() != nullptr) top = top->GetParent();
  if (YAudioPluginInterface* host = top->GetHostInterface()) host->SendAllAutomation(plugin_);
  YAudioPluginInterface* own = plugin_.GetHostInterface();
  if (plugin_.GetParent() == nullptr && own != nullptr) own->NotifyPresetChanged();
}

void YPresetGroups::Capture(YXMLItem& item, const YString& id) {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const int32_t g = GetIndex(id);
  // A preset file, a settings file or the clipboard holds the values the host set before it, as the
  // host's own state save does: the same settling, and what a block still keeps written as it waits.
  const YPendingStoreValues written(plugin_.SettleHostSetsForSave());
  const auto save = [&](int32_t position) {
    if (const YMultiParameter* multiParameter = plugin_.GetMultiParameter(position))
      multiParameter->StorePresetValue(item, YMultiParameter::ValueScope::Preset);
  };
  if (g >= 1) {
    for (const int32_t position : block.GroupMultiParameters[static_cast<size_t>(g - 1)]) save(position);
    for (YStoreModuleEntry& entry : block.GroupModules[static_cast<size_t>(g - 1)])
      StoreModuleEntry(entry, item, YStoreContext::kSaving);
  } else {
    const int32_t count = plugin_.CompareSlots().PublicMultiParameterCount();
    for (int32_t position = 0; position < count; ++position) save(position);
    for (YStoreModuleEntry& entry : block.PluginModules) StoreModuleEntry(entry, item, YStoreContext::kSaving);
  }
  if (id.Length() != 0) return;

  // The whole plug-in remembers which preset each named group had.
  YXMLItem& presets = item.GetSubitem(YString("Presets"));
  const int32_t slot = block.CurrentSlot();
  const YStringArray& names = block.CurrentNames[static_cast<size_t>(slot)];
  const YStringArray& folders = block.CurrentFolders[static_cast<size_t>(slot)];
  if (names.Count() < 2) return;
  for (int32_t i = 1; i < names.Count() && i < block.GroupIds.Count(); ++i) {
    YXMLItem& group = presets.GetSubitem(PresetsKeyOf(block.GroupIds[i]));
    group.SetValue(YVariant(i < folders.Count() ? folders[i] : YString()));
    group.SetAttribute(YHashedName(YString("name")), YVariant(names[i]));
  }
}

void YPresetGroups::Randomize(const YString& id, bool small) {
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  plugin_.UndoStoreSettings();
  const int32_t g = GetIndex(id);
  const auto range = small ? YMultiParameter::RandomizeRange::Small : YMultiParameter::RandomizeRange::Full;
  const auto randomize = [&](int32_t position) {
    if (YMultiParameter* multiParameter = plugin_.GetMultiParameter(position)) multiParameter->Randomize(range);
  };
  if (g >= 1) {
    for (const int32_t position : block.GroupMultiParameters[static_cast<size_t>(g - 1)]) randomize(position);
  } else {
    const int32_t count = plugin_.CompareSlots().PublicMultiParameterCount();
    for (int32_t position = 0; position < count; ++position) randomize(position);
  }
}

