// YSkinnedPresetSelector: the preset box of the product's layout ("presets" elements): the skinned
// presets button (its strip, and its group's current preset name in its text look) whose click
// opens a popup of the group's presets (the whole plug-in's factory bank first, as "Factory/NAME",
// then the group's preset files) instead of the preset window; the chosen one is
// loaded and becomes the group's current preset. Without "presetid" the group is the whole
// plug-in's (the main group).
//
//   auto* box = new YSkinnedPresetSelector(window, YString("presets"), plugin);
//   box->ReadLook(element, &plugin.GetImageRegistry());   // the button's look, text look, "presetid"
//
// The click is posted (Clicked) and the popup runs from the deferred queue, never inside the mouse
// handling. A file that fails to load stays out of the current preset, and its error goes to an
// error box. The plug-in must outlive the box. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YStringArray.h"
#include "plugin/presets/YPresetButton.h"

class YPopupMenu;
struct YControlClickArgs;

class YSkinnedPresetSelector : public YPresetButton {
 public:
  YSkinnedPresetSelector(YControl* parent, const YString& name, YAudioPlugin& plugin);

  // Posts Clicked only: the popup follows from the queue.
  void Click(YPoint point) override;

  // One row per preset file of the group (relative path without ".preset"; the current one checked),
  // row value its index in files, which receives the listing.
  void FillPresetMenu(YPopupMenu& menu, YStringArray& files);
  // Loads the group's file relative (as listed) and makes it current; a failure leaves the current
  // preset as it was and passes the YException on.
  void ChoosePresetFile(const YString& relative);
  // The popup, shown modally, and the chosen file loaded; errors in an error box (a factory bank
  // that did not read as well, before the popup).
  void ShowPresetMenu();

 private:
  void OnClicked(const YControlClickArgs& args);

  YAudioPlugin& plugin_;
};
