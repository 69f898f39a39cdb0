// YPresetsWindowActions: what the editing, backup and transfer buttons of the presets window do. Each
// action takes the window, asks the user what it needs (a name, a question, a file or a directory)
// with the texts of the model's cores, hands the answers to the core (YPresetEdits, YPresetBackup,
// YPresetFolderTransfer) and then brings the window in step with what the core did: a refresh, a
// new or removed folder node, the window ended with the chosen preset, or a rebuild after a failure.
//
//   folderAdd->ButtonClicked.AddCallback(...);   // the window's click handler runs NewFolder(window)
//   NewFolder(window);     // "Enter the name of the new folder", then a "Directory" and its node
//
// What an action needs is the tree's current folder node and/or the list's selected row; without it
// the action does nothing. Cancelling any window or dialog changes nothing and writes nothing.
// The nodes and rows point into the store's Tree: when the store has replaced it since the window
// last looked (TreeChanged), an action refuses through the cores' own check ("The preset or folder
// is no longer part of the preset store."), the store reads its file again and the window rebuilds;
// a freed element is never touched. The check runs before the first dialog and again after the
// last one, since a modal loop may let the store reload; a dialog the core itself leads to (the
// owner's naming dialog of "Add", a report of "Import all") is the core's to check after, and it
// ends the same way: refused, the file read again, the window rebuilt.
//
// GUI thread only; the actions run modal loops.
#pragma once

class YPresetsWindowControl;

// ---- folders ----
void NewFolder(YPresetsWindowControl& window);
void RenameFolder(YPresetsWindowControl& window);
// The root folder cannot be deleted.
void DeleteFolder(YPresetsWindowControl& window);
// The current folder's children ordered by name, in the file.
void SortPresets(YPresetsWindowControl& window);

// ---- presets ----
// The new preset ends the window (result 2) as the store's current preset.
void AddPreset(YPresetsWindowControl& window);
void AddRandomNamedPreset(YPresetsWindowControl& window);
void RandomRenamePreset(YPresetsWindowControl& window);
void RenamePreset(YPresetsWindowControl& window);
// The preset keeps its name, information and favourite mark and ends the window (result 2).
void ReplacePreset(YPresetsWindowControl& window);
void DeletePreset(YPresetsWindowControl& window);
void EditPresetInformation(YPresetsWindowControl& window);

// ---- every preset file of the vendor ----
// Each reports the files it handled in the multi-line viewer ("Backup", "Restore from backup").
void BackupAllPresets(YPresetsWindowControl& window);
void RestoreAllPresets(YPresetsWindowControl& window);

// ---- the current folder to and from files ----
void ExportPresetFolder(YPresetsWindowControl& window);
void ImportPresetFolder(YPresetsWindowControl& window);
void ImportAllPresetFiles(YPresetsWindowControl& window);
void ShowPresetAuthors(YPresetsWindowControl& window);
