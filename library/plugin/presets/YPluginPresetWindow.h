// YPluginPresetWindow: the small preset window of one preset group of a plug-in, opened by the
// editor's presets buttons (YAudioPlugin::TogglePresetWindow): the group's preset folders ("Root",
// then the sub-folders, unless the description sets "presetfolders" to 0), the ".preset" files of
// the selected folder, and buttons to load, create, replace and delete presets and to create
// folders. All file work goes through the plug-in's preset files (plugin/presets/); the group's
// current folder and name are the settings block's (current slot).
//
//   plugin.TogglePresetWindow(&button, YString("Bus"));   // "Presets for BUS", 300 x 300, shown
//   plugin.GetPresetWindow()->OnLoad();                    // the selected file loaded and made current
//
// The window never applies a preset on its own; only OnLoad does. Every handler shows a YException
// in an error box whose parent is the window, then lists the folder again; texts the user types
// (folder and preset names) are checked before anything is created, so nothing leaves the group's
// folder. The plug-in owns the window. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YStringArray.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"

class YAudioPlugin;
class YListBox;
struct YControlArgs;
struct YControlClickArgs;

class YPluginPresetWindow : public YControl {
 public:
  static constexpr YSize kDefaultSize{300, 300};

  // Made for group groupId of plugin at asker, owned by asker's window, not shown yet. The group's
  // folder is found (and created) first: an unknown group or a folder that cannot be made throws
  // before any window exists.
  YPluginPresetWindow(YControl& asker, YAudioPlugin& plugin, const YString& groupId);
  // Tells the plug-in when the window goes some other way than through it (its windows module went).
  ~YPluginPresetWindow() override;

  // ---- handlers ----
  void OnFolderSelected();
  // Asks for a name ("Create new preset folder"); the folder is made beneath the group's folder, a
  // "/" in the name making nested ones. A name that would leave it ("..", an absolute path) is
  // refused in an error box.
  void OnNewFolder();
  // The selected preset of the selected folder becomes the group's current one and is loaded; a
  // preset that does not load leaves the current folder and name as they were.
  void OnLoad();
  // Asks for a name ("Create new preset") and saves the group's settings under it in the selected
  // folder, which makes it the current preset.
  void OnNewPreset();
  // After a Yes to the question, the selected preset is overwritten, respectively deleted.
  void OnReplace();
  void OnDelete();
  // Lists the group folder's sub-folders (none starting with "@": the named groups' folders) and
  // selects the current folder's row, without notification.
  void RefreshFolders();
  // Lists the selected folder's ".preset" files and selects the current name's row, without
  // notification.
  void RefreshPresets();

  // ---- what tests look at ----
  YAudioPlugin& GetPlugin() const noexcept { return *plugin_; }
  const YString& GetGroupId() const noexcept { return groupId_; }
  const YString& GetPresetFolder() const noexcept { return presetFolder_; }
  bool ShowsFolders() const noexcept { return showFolders_; }
  YListBox* GetFoldersList() const noexcept { return foldersList_; }
  YListBox& GetPresetsList() const noexcept { return *presetsList_; }
  const YStringArray& GetFolderNames() const noexcept { return folderNames_; }
  const YStringArray& GetPresetNames() const noexcept { return presetNames_; }
  // The folder of the selected row, relative to the group's folder (empty: the folder itself).
  YString GetSelectedFolder() const;
  // The name of the selected preset row; empty when none is selected.
  YString GetSelectedPreset() const;

 private:
  void OnFolderRowChanged(const YControlArgs& args);
  void OnPresetDoubleClicked(const YControlClickArgs& args);
  void OnButton(const YControlClickArgs& args);
  // The group's current folder and name (current slot), to read or assign.
  YString& CurrentFolder() const;
  YString& CurrentName() const;

  YAudioPlugin* plugin_;
  YString groupId_;
  YString presetFolder_;
  bool showFolders_ = true;
  YListBox* foldersList_ = nullptr;  // children of the window
  YListBox* presetsList_ = nullptr;
  YStringArray folderNames_;
  YStringArray presetNames_;
  int32_t group_ = 0;
};
