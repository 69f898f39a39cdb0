// YPresetFiles: the preset groups' ".preset" files (settings trees, saved as text XML with the root
// "preset"), each group's in a folder of its own, optionally in sub-folders: Documents, the firm,
// the product and, for a named group, "@" + its id. The whole plug-in's factory bank (YFactoryBank)
// is listed before its files and loaded like them. The group's current folder and name (settings
// block, current slot) come from host states and preset files: they are outside input, checked
// where they meet the group folder (GetPresetFilePath), and files are opened beneath that folder so
// a link cannot lead a read or a write out of it. Unknown group ids throw "Unknown preset ID.".
//
//   plugin.SaveGroupPresetFile(YString("Mine"), YString("Warm"), YString());  // .../Mine/Warm.preset
//   plugin.StepPreset(+1, YString());                                         // the next file, loaded
//
// Owned by the plug-in (YAudioPlugin), which forwards its operations; it keeps no state of its own
// (the current presets are the settings block's). Threads: the GUI thread or the host's state
// thread, never the audio thread; loads apply through the preset groups and take their locks.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YAudioPlugin;
class YStringArray;
class YXMLItem;

// Which of a preset group's folders GetPresetFolder gives: the user's or the shared one.
enum class YPresetScope : uint8_t { User, Shared };

class YPresetFiles {
 public:
  explicit YPresetFiles(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
  YPresetFiles(const YPresetFiles&) = delete;
  YPresetFiles& operator=(const YPresetFiles&) = delete;

  // The group's folder, created with its missing parents ("Could not create path "{0}"." passes).
  // The first time a user's folder is missing, the shared folder (Public Documents; on Linux the
  // same as Documents unless a table says otherwise) is created and copied into it, sub-folders
  // included; a failure there goes to an error box and the call goes on. Firm or product texts
  // that are not one safe path part throw "Invalid preset name "{0}".".
  YString GetPresetFolder(const YString& id, YPresetScope scope);
  // The same folder's path with nothing created or copied: for a look-up that must leave the disk
  // as it was when it finds nothing. Throws as GetPresetFolder for the names.
  YString GetPresetFolderPath(const YString& id, bool shared);
  // The group's (user) folder joined with folder and name + ".preset". Throws "Invalid preset name
  // "{0}"." before anything is created when the name is not one safe path part or the folder not
  // empty or a safe relative path.
  YString GetPresetFilePath(const YString& folder, const YString& name, const YString& id);
  // Loads the group's current preset file (any stored form), marks it a preset and applies it; for
  // the whole plug-in the named groups' current folders and names follow its "Presets" child (a
  // group missing there becomes "INIT" in the group folder). A missing file throws the stream's
  // open error, a file of no form or cut short "Invalid file contents. ...", both before anything
  // changes.
  void LoadGroupPresetFile(const YString& id);
  // Writes the group's preset file as text XML beneath its folder (no folder is created) and makes
  // it the current preset. A failure leaves the current folder and name as they were. The factory
  // folder of the whole plug-in is refused: "The factory presets cannot be changed. ...".
  void SaveGroupPresetFile(const YString& folder, const YString& name, const YString& id);
  // The group's ".preset" files relative to its folder, '/' between levels, in ComparePresetPaths
  // order; directory links are never entered, only regular files are listed (a FIFO or a device
  // named ".preset" is left out), and for the whole plug-in nothing whose path holds "@" (the named
  // groups' folders) is listed. The whole plug-in's factory bank comes first, in its own order;
  // while the user's folder cannot be made, the bank alone is listed.
  void ListGroupPresetFiles(const YString& id, YStringArray& out);
  // Moves step files on (wrapping) from the current preset and loads that file; a current preset
  // that is not listed (as "INIT") goes to the first file in either direction. No files: nothing.
  // A file that fails to load passes its YException on and never becomes current: the current
  // folder and name stay as they were.
  void StepPreset(int32_t step, const YString& id);
  // The "presetprev" (-1) and "presetnext" (+1) buttons: the group index is the one the GUI builder
  // tagged on the button ("Unknown preset ID." outside the groups).
  void OnPresetStepButton(int32_t step, int32_t groupIndex);

  // Makes folder/name the group's current preset and loads it; a preset that fails to load passes
  // its YException on and the current folder and name stay as they were.
  void ChooseGroupPreset(const YString& folder, const YString& name, const YString& id);
  // ChooseGroupPreset of the factory preset named name, in the bank's own spelling; "There is no
  // factory preset "{0}"." when the bank has none of that name.
  void LoadFactoryPreset(const YString& name);
  // The position of the current preset of group 0 in the bank, or -1 when it is none of its.
  [[nodiscard]] int32_t GetCurrentFactoryPreset() const;

  // folder + "/" + name + ".preset" (just the file for an empty folder), checked as GetPresetFilePath
  // checks it.
  static YString CheckedPresetRelativePath(const YString& folder, const YString& name);

 private:
  YAudioPlugin& plugin_;
};
