// The plug-in's preset groups as the description declares them, their look-up, and the plug-in
// options read beside them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "plugin/core/YAudioPlugin.h"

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

void YAudioPlugin::ReplaceSettingsBlock(std::unique_ptr<YSettingsBlock> block) {
  if (block == nullptr) block = std::make_unique<YSettingsBlock>();
  settingsBlock_ = std::move(block);
}

YAudioPlugin* YAudioPlugin::GetModuleById(const YString& id) {
  YFormat message("Module with id {0} has not been found.");
  message.AddString(id);
  throw YException::FromFormat(YString(), message);
}

int32_t YAudioPlugin::PublicMultiParameterCount() const noexcept {
  // A description claiming more public MultiParameters than the plug-in made must not index past
  // its list or the slot arrays.
  const size_t slots = std::min(settingsBlock_->SlotValues[0].size(), settingsBlock_->SlotValues[1].size());
  return static_cast<int32_t>(std::min<size_t>(slots, static_cast<size_t>(GetMultiParameterCount())));
}

void YAudioPlugin::ReadPluginOptions() {
  YSettingsBlock& block = *settingsBlock_;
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
  resizableEditor = resizable == nullptr || resizable->GetValue().ToInt32() != 0;
}

void YAudioPlugin::ReadPresetGroups() {
  YSettingsBlock& block = *settingsBlock_;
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
      if (number < 1 || number > GetMultiParameterCount()) {
        YFormat message("Preset ID \"{0}\" names MultiParameter {1}, which the plug-in does not have.");
        message.AddString(id).AddInteger(number);
        throw YException::FromFormat(YString(), message, kErrorInvalidData);
      }
      positions.push_back(static_cast<int32_t>(number - 1));
    }
    std::vector<YStoreModuleEntry> modules;
    const YString moduleList = item->GetAttributeText(YHashedName(YString("Modules")), YString());
    for (const YString& field : CommaFields(moduleList)) {
      modules.push_back(YStoreModuleEntry{field, GetModuleById(field), true});
    }

    block.GroupMultiParameters.reserve(block.GroupMultiParameters.size() + 1);
    block.GroupModules.reserve(block.GroupModules.size() + 1);
    block.AddPresetGroup(id);
    block.GroupMultiParameters.push_back(std::move(positions));
    block.GroupModules.push_back(std::move(modules));
  }
}

int32_t YAudioPlugin::GetPresetGroupIndex(const YString& id) const {
  const YStringArray& ids = settingsBlock_->GroupIds;
  for (int32_t g = 0; g < ids.Count(); ++g) {
    if (YXMLItem::NamesMatch(ids[g], id)) return g;
  }
  throw YException(YString(), YString("Unknown preset ID."));
}

YString& YAudioPlugin::GetCurrentPresetName(const YString& id) {
  const int32_t g = GetPresetGroupIndex(id);
  YStringArray& names = settingsBlock_->CurrentNames[settingsBlock_->CurrentSlot()];
  if (g >= names.Count()) throw YException(YString(), YString("Internal preset system failure."));
  return names.Items()[g];
}
