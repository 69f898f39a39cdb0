// YPresetButtons: the preset bar of a window that keeps presets of one store (YPresetManager): the
// "Presets" button, with the arrows "Previous" and "Next" and "Random" as asked, each a bar button
// of the window's caption row whose click runs the store's command.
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
  // Presets button the preset's name beside its icon; alternativeClick is taken as the plain click
  // here (the presets menu is not built); withArrows adds "Previous" and "Next", withRandom
  // "Random". The last button made ends the group. Returns the "Presets" button.
  YBarButton* Add(YPresetManager& store, YControl& window, int32_t showName, bool alternativeClick, bool withRandom,
                  bool withArrows);

  // The buttons in the order made (the Presets button first).
  const std::vector<std::unique_ptr<YBarButton>>& GetButtons() const noexcept { return buttons_; }
  // The button of that object name, or null.
  YBarButton* Find(const char* name) const;
  // "Copy" (icon 63) and "Paste" (icon 64) of the store's settings through the clipboard, both order
  // key 165; "Paste" ends the group.
  void AddClipboardButtons(YPresetManager& store, YControl& window);
  // "Save" (icon 36: the current preset overwritten with the target's settings) and "Create" (icon
  // 12: a new preset named through the target's dialog), both order key 160; "Create" ends the group.
  void AddStoreButtons(YPresetManager& store, YControl& window);

 private:
  YBarButton& Make(YControl& window, const char* name, int32_t icon, uint8_t order, const char* help);
  void OnPresets(const YBarButtonArgs& args);
  void OnPrevious(const YBarButtonArgs& args);
  void OnNext(const YBarButtonArgs& args);
  void OnRandom(const YBarButtonArgs& args);
  void OnCopy(const YBarButtonArgs& args);
  void OnPaste(const YBarButtonArgs& args);
  void OnSave(const YBarButtonArgs& args);
  void OnCreate(const YBarButtonArgs& args);

  YPresetManager* store_ = nullptr;
  std::vector<std::unique_ptr<YBarButton>> buttons_;
};

// The full preset bar of a panel that edits what store keeps: "Presets", "Previous", "Next",
// "Random", "Save" and "Create" on panel's bar, made and owned by bar. Returns the "Presets" button.
//
//   AddPresetButtons(schemeBar, schemes, *colorsPanel);
YBarButton* AddPresetButtons(YPresetButtons& bar, YPresetManager& store, YControl& panel);
