/*
 * Runs the presets popup from fresh store data and carries out the choice. Preset rows carry their
 * top-level index as value and the fixed rows carry the store's kMenu values, so one number tells
 * what was picked. Loading and adding happen here and return 0, as does a dismissed menu; 1 and -1
 * ask the caller to open the presets window or the editor.
 */
#include "gui/presets/YPresetsMenu.h"

#include <memory>

#include "core/containers/YStringArray.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "model/presets/YPresetManager.h"

namespace {

constexpr uint8_t kPresetRowAlignment = 24;  // single line, vertically centred
constexpr int32_t kAddIcon = 12;
constexpr int32_t kPresetsIcon = 111;
constexpr int32_t kEditIcon = 48;

void AppendRow(YPopupMenu& menu, std::unique_ptr<YMenuItem> row) {
  menu.AppendItem(row.get());
  // Given up only after the menu has taken the row, so a throwing AppendItem does not leak it.
  row.release();
}

}  // namespace

int32_t ShowPresetsMenu(YPresetManager& store, YControl& parent, bool offerEdit) {
  if (!store.IsTargeted()) return 0;
  // Must precede collecting the captions, because a row's index is later used to look up the
  // preset in the store.
  store.ReloadPresets();
  YStringArray captions;
  store.CollectPresetCaptions(&parent, captions, kPresetsMenuLimit);

  YPopupMenu menu(parent, YString("PresetsMenu"));
  for (int32_t i = 0; i < captions.Count(); ++i) {
    auto row = std::make_unique<YMenuItem>();
    row->InitFromCaption(YCaptionRef(captions[i], kPresetRowAlignment), i);
    AppendRow(menu, std::move(row));
  }
  AppendRow(menu, std::make_unique<YMenuItem>(YString("Add"), YString("Creates a new preset using current settings."),
                                              kAddIcon, YPresetManager::kMenuAdd));
  AppendRow(menu, std::make_unique<YMenuItem>(YString("Presets"), YString("Displays a full presets window."),
                                              kPresetsIcon, YPresetManager::kMenuPresets));
  if (offerEdit) {
    AppendRow(menu, std::make_unique<YMenuItem>(YString("Edit"), YString("Displays an editor for current settings."),
                                                kEditIcon, YPresetManager::kMenuEdit));
  }
  if (menu.ShowModal() != 1) return 0;
  const int64_t chosen = menu.GetChosenValue();
  // Negative values count as no choice, so the kMenu values must not be negative, and they must
  // lie beyond any preset index: with 3 presets, 0 to 2 are taken.
  if (chosen < 0) return 0;
  if (chosen == YPresetManager::kMenuEdit) return -1;
  if (chosen == YPresetManager::kMenuPresets) return 1;
  try {
    if (chosen < captions.Count()) {
      // The tree as it is now: one re-read while the menu was open (another window wrote the file)
      // may have fewer presets, which GetTopLevelPreset reports.
      store.LoadPresetElement(store.GetTopLevelPreset(static_cast<int32_t>(chosen)), &parent);
    } else if (chosen == YPresetManager::kMenuAdd) {
      store.CreatePresetWithDialog(&parent, YString());
    }
  } catch (const YException& e) {
    // A failed load or creation ends in this box and still returns 0, so the caller has nothing to
    // follow up.
    ShowErrorMessage(&parent, e.GetMessage());
  }
  return 0;
}
