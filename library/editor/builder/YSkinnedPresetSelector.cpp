/*
 * Shows a group's presets in a modal popup and loads the one picked. A click reaches
 * ShowPresetMenu through the Clicked event; it lists the files, fills the menu and hands the
 * chosen path to ChoosePresetFile. The file list and the menu rows are tied by index, so the list
 * must stay unchanged from filling until the choice is read.
 */
#include "editor/builder/YSkinnedPresetSelector.h"

#include "core/files/YFile.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YMessageBox.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

constexpr int32_t kCheckedIcon = 93;
constexpr uint8_t kErrorBodyAlignment = 8;

YString CurrentRelativePath(YSettingsBlock& block, int32_t group) {
  const size_t slot = static_cast<size_t>(block.CurrentSlot());
  // A group without an entry in the current slot gives the empty path, which leaves the menu
  // without a checked row.
  if (group >= block.CurrentFolders[slot].Count() || group >= block.CurrentNames[slot].Count()) return YString();
  YString path = block.CurrentFolders[slot][group];
  // Built in the same form as the menu's rows, so the two can be compared: folder "Factory" and
  // name "Bass" give "Factory/Bass", and an empty folder gives just "Bass".
  if (!path.IsEmpty()) path += YString("/");
  path += block.CurrentNames[slot][group];
  return path;
}

}  // namespace

YSkinnedPresetSelector::YSkinnedPresetSelector(YControl* parent, const YString& name, YAudioPlugin& plugin)
    : YPresetButton(parent, name, plugin), plugin_(plugin) {
  Clicked.AddCallback(this, &YSkinnedPresetSelector::OnClicked);
}

void YSkinnedPresetSelector::Click(YPoint point) { YSkinnedButton::Click(point); }

void YSkinnedPresetSelector::FillPresetMenu(YPopupMenu& menu, YStringArray& files) {
  plugin_.ListGroupPresetFiles(GetGroupId(), files);
  YSettingsBlock& block = *plugin_.GetSettingsBlock();
  const YString current = CurrentRelativePath(block, plugin_.GetPresetGroupIndex(GetGroupId()));
  for (int32_t i = 0; i < files.Count(); ++i) {
    const YString folder = YFile::GetParentPath(files[i]);
    YString shown = folder.IsEmpty() ? YString() : folder + YString("/");
    shown += YFile::GetNameWithoutExtension(files[i]);
    const bool isCurrent = CompareStringsFolded(shown, current) == 0;
    new YMenuItem(menu, shown, YString(), isCurrent ? kCheckedIcon : YMenuItem::kNoIcon, i);
  }
}

void YSkinnedPresetSelector::ChoosePresetFile(const YString& relative) {
  plugin_.ChooseGroupPreset(YFile::GetParentPath(relative), YFile::GetNameWithoutExtension(relative), GetGroupId());
  // Reached only when the load did not throw, so a failed choice causes no repaint here.
  InvalidateSelf();
}

void YSkinnedPresetSelector::ShowPresetMenu() {
  // A bank that did not read is said once per menu, and the user's own presets are offered still.
  if (!plugin_.GetFactoryBankError().IsEmpty()) {
    ShowErrorMessage(*this, YCaptionRef(plugin_.GetFactoryBankError(), kErrorBodyAlignment), YString("Error"));
  }
  try {
    YPopupMenu menu(*this, YString("presets"));
    YStringArray files;
    FillPresetMenu(menu, files);
    // An empty group shows no popup at all, and a menu closed without a choice changes nothing.
    if (files.Count() == 0 || menu.ShowModal() != 1) return;
    const int64_t chosen = menu.GetChosenValue();
    if (chosen < 0 || chosen >= files.Count()) return;
    ChoosePresetFile(files[static_cast<int32_t>(chosen)]);
  } catch (const YException& error) {
    ShowErrorMessage(*this, YCaptionRef(error.GetMessage(), kErrorBodyAlignment), YString("Error"));
  }
}

void YSkinnedPresetSelector::OnClicked(const YControlClickArgs&) { ShowPresetMenu(); }
