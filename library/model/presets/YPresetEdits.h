// YPresetEdits: the editing actions of the presets window on its store's tree, without the dialogs.
// The window asks its questions with the texts built here, hands the answers to an edit, and then
// does what the result says (refresh, select a folder, close with a chosen preset, or rebuild).
//
//   YPresetEdits edits(store, window, YPresetNaming::Named);
//   YString name = YPresetEdits::NewFolderInitialText();
//   if (ShowEditDialog(window, YPresetEdits::NewFolderPrompt(), name, true)) {
//     const YPresetEditResult done = edits.NewFolder(node.Folder(), name);
//     if (done.outcome == YPresetEditOutcome::SelectFolder) ...  // add a node for done.element
//   }
//
// Every edit changes the tree, then writes the whole file (YPresetManager::SavePresetFile; a store
// without a target keeps the change in memory only). Any exception on the way is reported
// (ShowErrorMessage with its message; a foreign one as "SYSTEM EXCEPTION! <edit>"), the store
// reloads its file (LoadPresetFile), and the result asks for a rebuild: every element pointer the
// window held may be gone. An edit that fails before writing leaves the tree as it was, also on a
// store without a file.
//
// Elements passed in must belong to the store's Tree ("The preset or folder is no longer part of
// the preset store.", kErrorInvalidArgument, through the failure path). Folders are "Directory"
// elements or the tree root; presets are "preset" elements.
//
// The owner's SavePreset may show its naming dialog (or any box of the prompt table), and a modal
// loop may let the store read its file again, which frees every element of the tree. So the owner
// saves into a draft of its own, outside the tree, and what the edit holds is checked again once it
// returns (YPresetManager::CheckStillHolds): gone, the edit takes the failure path above with "The
// preset or folder is no longer part of the preset store.", cancelled or not.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YPresetManager;
class YXMLItem;

// Whether the store's presets carry names (the window's NamedPresets).
enum class YPresetNaming : uint8_t { Unnamed, Named };

// Where a dragged row goes relative to the row it was dropped on.
enum class YPresetDropPlace : uint8_t { Before, After };

enum class YPresetEditOutcome : uint8_t {
  Unchanged,      // cancelled, refused or nothing to act on: nothing was changed or written
  Refresh,        // changed and written: refresh the window
  SelectFolder,   // changed and written: select the folder element, then refresh
  PresetChosen,   // the preset element was made the current preset: end the window with result 2
  PresetDeleted,  // the selected row's preset is gone: remove that row, refresh, stay open
  Rebuild,        // failed (reported, file reloaded) or the tree changed shape: rebuild the window
};

struct YPresetEditResult {
  YPresetEditOutcome outcome = YPresetEditOutcome::Unchanged;
  // SelectFolder: the folder; PresetChosen: the preset; otherwise null.
  YXMLItem* element = nullptr;
};

class YPresetEdits {
 public:
  // window: the owner of the dialogs and of the owner's naming dialog (may be null).
  YPresetEdits(YPresetManager& store, void* window, YPresetNaming naming) noexcept
      : store_(store), window_(window), naming_(naming) {}

  // ---- texts of the window's dialogs ----

  static YString NewFolderPrompt() { return YString("Enter the name of the new folder"); }
  // Ends in a blank, so that typing goes on after the words.
  static YString NewFolderInitialText() { return YString("New folder "); }
  static YString RenameFolderPrompt() { return YString("Enter the new name of the folder"); }
  static YString RenamePresetTitle() { return YString("Rename preset"); }
  static YString InformationLabel() { return YString("Information"); }
  static YString EditInformationPrompt() { return YString("Edit preset information"); }
  // The mark-up questions; names are escaped, and preset names lose their own mark-up first.
  static YString DeleteFolderQuestion(const YString& folderCaption);
  YString ReplacePresetQuestion(const YXMLItem& preset) const;
  YString DeletePresetQuestion(const YXMLItem& preset) const;

  // ---- folders ----

  // A new "Directory" named exactly name (blanks kept, empty allowed) as folder's last child.
  YPresetEditResult NewFolder(YXMLItem& folder, const YString& name);
  YPresetEditResult RenameFolder(YXMLItem& folder, const YString& name);
  // Removes the folder with everything below it; selects its parent. The root is not deleted.
  YPresetEditResult DeleteFolder(YXMLItem& folder);
  // Orders folder's children (sub-folders and presets alike) by name, stably.
  YPresetEditResult SortPresets(YXMLItem& folder);

  // ---- presets ----

  // A new preset at the end of folder from the owner's settings, named through the owner's dialog
  // (proposing the selected preset's name). Cancelled: the new element goes, nothing is written.
  YPresetEditResult AddPreset(YXMLItem& folder, const YXMLItem* selectedPreset, int32_t rowCount);
  // As AddPreset without asking; the preset gets a RandomPresetName.
  YPresetEditResult AddRandomNamedPreset(YXMLItem& folder, int32_t rowCount);
  YPresetEditResult RandomRenamePreset(YXMLItem& preset);
  // An empty info keeps the stored information.
  YPresetEditResult RenamePreset(YXMLItem& preset, const YString& name, const YString& info);
  // The preset's content from the owner's settings; "Favourite" stays, and with named presets the
  // name and information stay, whatever the owner writes.
  YPresetEditResult ReplacePreset(YXMLItem& preset, int32_t rowCount);
  YPresetEditResult DeletePreset(YXMLItem& preset);
  // Stores info, also when empty.
  YPresetEditResult EditPresetInformation(YXMLItem& preset, const YString& info);
  // A list row dragged onto another: dragged goes before or after target in their folder. Rows of
  // different folders (a subtree listing) are refused (Unchanged), as is a drop on itself.
  YPresetEditResult MovePreset(YXMLItem& dragged, YXMLItem& target, YPresetDropPlace place);
  // A preset dropped on a folder row: it becomes folder's last child (its own folder included).
  // The file is written once. A folder inside the preset itself is refused (Unchanged).
  YPresetEditResult MovePresetToFolder(YXMLItem& preset, YXMLItem& folder);

 private:
  template <typename Body>
  YPresetEditResult Guarded(const char* context, Body&& body);
  void CheckInStore(const YXMLItem& element, bool folder) const;
  YString PresetQuestion(const YXMLItem& preset, const char* named, const char* unnamed) const;
  YPresetEditResult AddNewPreset(YXMLItem& folder, const YXMLItem* selectedPreset, int32_t rowCount, bool randomName);

  YPresetManager& store_;
  void* window_;
  YPresetNaming naming_;
};
