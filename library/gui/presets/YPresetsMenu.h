// ShowPresetsMenu: the presets menu of a preset store's "Presets" button: its top-level presets
// (the first kPresetsMenuLimit of them, folders not entered), then "Add", "Presets" and, when
// offered, "Edit". A preset chosen here is applied to the store's owner but does not become the
// current preset: the selection, the bar's caption and an open presets window stay as they were.
//
//   switch (ShowPresetsMenu(store, button, true)) {
//     case 1: store.OpenPresetsWindow(&button); break;   // "Presets"
//     case -1: OpenSettingsEditor(); break;              // "Edit"
//   }
//
// The store sits below the GUI and knows no menus, so the menu lives here beside the bar. GUI
// thread only; the menu runs modally.
#pragma once

#include <cstdint>

class YControl;
class YPresetManager;

// Top-level presets the menu lists at most.
inline constexpr int32_t kPresetsMenuLimit = 100;

// 0 when nothing more is to be done (closed, a preset applied, "Add" done), 1 for "Presets", -1 for
// "Edit". A store that is not targeted shows nothing and answers 0. A failure of what the choice
// runs (the preset file cannot be written, the chosen preset went meanwhile) is shown in an error
// box at parent and answers 0; the file and the selection are left as they were.
int32_t ShowPresetsMenu(YPresetManager& store, YControl& parent, bool offerEdit);
