// YPresetWindowHolder: the plug-in's one preset window (YPluginPresetWindow), for the presets
// buttons of the editor. It owns the window and makes, replaces and closes it; the window made for a
// group belongs to the window of the control that asked (its windows module may delete it first,
// and the window then lets go of the holder itself).
//
//   plugin.TogglePresetWindow(&button, YString("Bus"));   // shown; a second toggle closes it
//
// Owned by the plug-in (YAudioPlugin), which it refers back to for the window's preset files.
// Threads: the GUI thread only; no locks.
#pragma once

#include <memory>

#include "core/text/YString.h"

class YAudioPlugin;
class YControl;
class YPluginPresetWindow;

class YPresetWindowHolder {
 public:
  explicit YPresetWindowHolder(YAudioPlugin& plugin) noexcept;
  // Deletes the window it still holds.
  ~YPresetWindowHolder();
  YPresetWindowHolder(const YPresetWindowHolder&) = delete;
  YPresetWindowHolder& operator=(const YPresetWindowHolder&) = delete;

  // The shown window is closed and deleted; otherwise a new one is made for the group at asker,
  // replaces any other (deleted only once the new one stands) and is shown. Nothing without an asker
  // when no window is shown. A failure (an unknown group, a group folder that cannot be made) goes to
  // an error box at asker and leaves no window behind; never throws a YException.
  void Toggle(YControl* asker, const YString& groupId);
  // The one preset window, or null.
  YPluginPresetWindow* Get() const noexcept { return window_.get(); }

 private:
  friend class YPluginPresetWindow;
  // The window is going some other way than through the holder (its windows module went): the holder
  // forgets it without deleting it again.
  void Forget(const YPluginPresetWindow* window) noexcept;

  YAudioPlugin& plugin_;
  std::unique_ptr<YPluginPresetWindow> window_;
};
