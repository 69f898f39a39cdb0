// YPresetButtons: the preset bar of a window that keeps presets of one store (YPresetManager): the
// "Presets" button, with the arrows "Previous" and "Next" and "Random" as asked, "Save" and "Create"
// for the extended preset tools, and the clipboard's "Copy" and "Paste", each a bar button of the
// window's caption row whose click runs one handler here, which forwards to the store.
//
//   YPresetManager store;
//   store.SetTarget(&settings, YString("TunerSettings"), nullptr, YString());
//   YPresetButtons bar;                       // kept as long as the window
//   bar.Add(store, *window, 1, false, true, true);
//
// The object owns its bar buttons; the window only lists them (YControl::AddAppearanceListener), so
// the object must outlive the window's bar, and the store must outlive the object. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/threads/YEventReceiver.h"
#include "gui/controls/captions/YBarButton.h"

class YControl;
class YPresetManager;

class YPresetButtons : public YEventReceiver {
 public:
  // Standard icons and order keys of the bar.
  static constexpr int32_t kPresetsIcon = 111;
  static constexpr int32_t kPreviousIcon = 9;
  static constexpr int32_t kNextIcon = 8;
  static constexpr int32_t kRandomIcon = 112;
  static constexpr int32_t kSaveIcon = 36;
  static constexpr int32_t kCreateIcon = 12;

  YPresetButtons() = default;
  ~YPresetButtons() override;

  // The bar for store on window: showName above 0 sets the store's ShowPresetName and gives the
  // Presets button the preset's name beside its icon; withMenu makes the Presets button open the
  // presets menu (OnPresetsButton) instead of the presets window (the store's OnPresetsButtonClick);
  // withArrows adds "Previous" and "Next", withRandom "Random"; a shown name with ExtendedPresetTools
  // on adds "Save" and "Create". The last button made ends the group. Returns the "Presets" button.
  YBarButton* Add(YPresetManager& store, YControl& window, int32_t showName, bool withMenu, bool withRandom,
                  bool withArrows);

  // The buttons in the order made (the Presets button first).
  const std::vector<std::unique_ptr<YBarButton>>& GetButtons() const noexcept { return buttons_; }
  // The button of that object name, or null.
  YBarButton* Find(const char* name) const;
  // "Copy" (icon 63) and "Paste" (icon 64) of the store's settings through the clipboard, both order
  // key 165; "Paste" ends the group.
  void AddClipboardButtons(YPresetManager& store, YControl& window);
  // "Save" (icon 36, order key 160: the current preset overwritten with the target's settings) and
  // "Create" (icon 12, order key 161: a new preset with a random name); "Create" ends the group.
  void AddStoreButtons(YPresetManager& store, YControl& window);

  // ---- the click handlers (each button's click event; the argument names the clicked button) ----
  // The control a handler works at is the button the bar made for the entry, or the bar's window
  // while it has made none. Every handler does nothing without a store.

  // Ctrl held: a random preset (LoadRandomPreset). Otherwise the presets menu without "Edit"; its
  // "Presets" opens the presets window at the clicked control.
  void OnPresetsButton(const YBarButtonArgs& args);
  // LoadAdjacentPreset with -1 and +1. A preset that does not apply changes nothing.
  void OnPreviousButton(const YBarButtonArgs& args);
  void OnNextButton(const YBarButtonArgs& args);
  // LoadRandomPreset.
  void OnRandomButton(const YBarButtonArgs& args);
  // SaveCurrentPreset; its failure ("No preset is selected.", a file that cannot be written) goes to
  // an error box at the clicked control.
  void OnSaveButton(const YBarButtonArgs& args);
  // A targeted store only: a new top-level preset named by RandomPresetName, written at once. A
  // failure (a missing word list, the file) goes to an error box and creates nothing.
  void OnCreateButton(const YBarButtonArgs& args);
  // ClipboardCopy and ClipboardPaste.
  void OnCopyButton(const YBarButtonArgs& args);
  void OnPasteButton(const YBarButtonArgs& args);

 private:
  YBarButton& Make(YControl& window, const char* name, int32_t icon, uint8_t order, const char* help);
  YControl* ClickedControl(const YBarButtonArgs& args) const noexcept;
  // Without the menu: the store's own click (a random preset with Ctrl, else the presets window).
  void OnPresetsWindowButton(const YBarButtonArgs& args);

  YPresetManager* store_ = nullptr;
  YControl* window_ = nullptr;  // the window the bar was made on
  std::vector<std::unique_ptr<YBarButton>> buttons_;
};

// The full preset bar of a panel that edits what store keeps: "Presets", "Previous", "Next",
// "Random", "Save" and "Create" on panel's bar whatever the switches say, made and owned by bar.
// Returns the "Presets" button.
//
//   AddPresetButtons(schemeBar, schemes, *colorsPanel);
YBarButton* AddPresetButtons(YPresetButtons& bar, YPresetManager& store, YControl& panel);
