// YPresetFolderTransfer: the headless cores of the presets window's "Export", "Import", "Import all"
// and "Authors" buttons, all working on the folder element selected in the window's folder tree (a
// "Directory" element of the store's Tree, or the Tree itself). The window asks for the file or
// directory, the Add/Replace answer and the information prefix, and shows the messages; these cores
// do the rest.
//
//   YXMLItem imported;
//   LoadPresetFolderFile(path, imported);        // refused before the Add/Replace question
//   const YString message = ImportPresetFolder(store, folder, imported, answer, prefix);
//   ShowInformationMessage(window, message);
//
// GUI thread only; the store's Tree is changed in memory and written in one piece.
#pragma once

#include <cstdint>

#include "core/settings/YSettingsLimits.h"
#include "core/text/YString.h"

class YPresetManager;
class YXMLItem;

// The texts of the windows and boxes around the actions.
inline constexpr char kPresetFolderFilterName[] = "Preset files";
inline constexpr char kPresetFolderExtension[] = "ypresets";
inline constexpr char kPresetFolderSelectionKey[] = "ExportPresets";
inline constexpr char kImportAllSelectionKey[] = "ImportAllFiles";
inline constexpr char kExportWindowTitle[] = "Export a preset directory";
inline constexpr char kImportWindowTitle[] = "Import a preset directory";
inline constexpr char kImportAllWindowTitle[] = "Import all files from a directory";
inline constexpr char kImportInfoFieldName[] = "Info";
inline constexpr char kImportInfoFieldCaption[] = "Add text to information";
inline constexpr char kImportQuestion[] =
    "Do you want to replace the contents of the selected folder or add the imported presets next to existing presets?";

// The answers of the Add/Replace question (anything else cancels).
enum YPresetImportAnswer : int32_t {
  kImportAdd = 1,
  kImportReplace = 2,
  kImportCancel = 3,
};

// Saves the folder element (with its presets and sub-folders) to path, compressed.
void ExportPresetFolder(const YXMLItem& folder, const YString& path);

// Loads a folder file into tree. A file that matches no settings form, is cut, or holds no "preset"
// or "Directory" element is refused with "The file does not contain presets." (so "Replace" cannot
// wipe a folder with a file of another kind); the loader's own errors pass.
void LoadPresetFolderFile(const YString& path, YXMLItem& tree,
                          const YSettingsLimits& limits = YSettingsLimits::Default());

// Puts prefix in front of the "info" of every preset of the tree (at any depth), trimming characters
// of code 32 and below from both ends. An empty prefix changes nothing.
void PrefixPresetInformation(YXMLItem& tree, const YString& prefix);

// Imports the loaded tree into folder (an element of store.Tree) with the answer of the question and
// returns the message: "The contents have been replaced with {0} new presets." or "{0} new presets
// have been added."; the empty text when the answer cancels. The store then writes its file when
// it is targeted. On a YException the store reloads its file (dropping what the import changed in
// memory; folder is gone then) and the exception passes.
YString ImportPresetFolder(YPresetManager& store, YXMLItem& folder, YXMLItem& imported, int32_t answer,
                           const YString& prefix);

// Adds every "*.ypresets" file below directory (sub-folders included, no directory links) to folder,
// sub-folders renamed to their categories, and returns "{0} new presets have been added.". A file
// that cannot be loaded or merged is reported through ShowErrorMessage and the others go on; the
// store writes its file when it is targeted. With an empty directory (the window dismissed) nothing
// is imported and the empty text is returned, but the store still writes its file. A store that
// read its file again while such a report was shown ends the import there with
// YPresetManager::NotInStoreError. Any YException but the reported ones reloads the store and passes.
YString ImportAllPresetFiles(YPresetManager& store, YXMLItem& folder, const YString& directory,
                             const YSettingsLimits& limits = YSettingsLimits::Default());

// The authors report of the presets below folder: "Total: {0}\nUndefined: {1}\n", a blank line and
// one sorted "author: count" line per author ("Author: " in a preset's "info", ASCII case ignored,
// up to the line's end; authors equal apart from case count together, shown as first met).
YString GetPresetAuthorsReport(const YXMLItem& folder);
// The report to the clipboard and to an information box.
void ShowPresetAuthors(void* owner, const YXMLItem& folder);
