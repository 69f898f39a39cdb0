/*
 * Keeps the per-group arrays of the preset data in step: the constructor makes group 0 through the
 * same append that named groups use, and the removal cuts ids, folders and names back to that
 * first entry. The getters read integer attributes of the item on each call, with a default for a
 * missing one.
 */
#include "plugin/core/YSettingsBlock.h"

#include "core/settings/YVariant.h"

namespace {

int32_t IntegerAttribute(const YXMLItem& item, const char* key, int32_t missing) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString::FromStaticText(key)));
  return attribute != nullptr ? attribute->GetValue().ToInt32() : missing;
}

}  // namespace

YSettingsBlock::YSettingsBlock() {
  AddPresetGroup(YString());
}

void YSettingsBlock::AddPresetGroup(const YString& id) {
  GroupIds.Add(id);
  CurrentFolders[kSlotA].Add(YString());
  CurrentNames[kSlotA].Add(YString("INIT"));
  CurrentFolders[kSlotB].Add(YString());
  CurrentNames[kSlotB].Add(YString("INIT"));
}

void YSettingsBlock::RemoveNamedPresetGroups() noexcept {
  // Removes from the end, so entry 0 never moves; an array with one entry or none is left alone.
  const auto keepFirst = [](YStringArray& array) {
    while (array.Count() > 1) array.RemoveAt(array.Count() - 1, YKeep::Destroy, YShrink::No);
  };
  keepFirst(GroupIds);
  for (const int32_t slot : {kSlotA, kSlotB}) {
    keepFirst(CurrentFolders[static_cast<size_t>(slot)]);
    keepFirst(CurrentNames[static_cast<size_t>(slot)]);
  }
  GroupMultiParameters.clear();
  GroupModules.clear();
}

int32_t YSettingsBlock::GetPublicMultiCount() const { return IntegerAttribute(*this, "publicmulti", 0); }

int32_t YSettingsBlock::GetPresetFoldersEnabled() const { return IntegerAttribute(*this, "presetfolders", 1); }

int32_t YSettingsBlock::GetPresetFoldersShow() const { return IntegerAttribute(*this, "presetfoldersshow", 0); }
