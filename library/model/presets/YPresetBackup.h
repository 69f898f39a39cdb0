// YPresetBackup: the headless cores of the presets window's "Backup" and "Restore" buttons. The
// backup packs every preset file of every product of the vendor (all "*.presets" below the preset
// data folder) into one archive; the restore writes an archive's files back, merging archived
// presets into files that exist already and keeping a safety copy of each file it changes under
// "PRESETBACKUP". The window asks for the archive path and the confirmation and shows the report or
// the error; these cores do the rest, with the busy cursor on while they work.
//
//   const YString report = RestoreAllPresets(chosenPath, &store);   // the store reloads on every path out
//   ShowEditDialogMultiLine(window, YString(kRestoreTitle), report);
//
// Archive items name paths relative to the data folder. They come from a file the user was given, so
// each passes the path guard (core/files/YPathGuard.h) and is written beneath the data folder only;
// a refused item adds a line to the report's errors and the restore goes on.
//
// GUI thread; the trees and files are the caller's while an action runs.
#pragma once

#include <cstdint>

#include "core/settings/YSettingsLimits.h"
#include "core/text/YString.h"

class YPresetManager;

// The texts of the windows and boxes around the two actions.
inline constexpr char kPresetBackupFilterName[] = "Preset backup files";
inline constexpr char kPresetBackupExtension[] = "presetbackup";
inline constexpr char kPresetBackupSelectionKey[] = "BackupPresets";
inline constexpr char kBackupWindowTitle[] = "Backup presets for all Vornhalt software";
inline constexpr char kRestoreWindowTitle[] = "Restore presets from backup for all Vornhalt software";
inline constexpr char kRestoreQuestion[] =
    "Are you sure you want to replace all preset files for every Vornhalt software with the contents of the backup?";
inline constexpr char kBackupTitle[] = "Backup";
inline constexpr char kRestoreTitle[] = "Restore from backup";
// The folder of the safety copies inside the preset data folder.
inline constexpr char kPresetSafetyFolder[] = "PRESETBACKUP";

// The per-user data folder with the vendor's folder (special folder 1): every store of every product
// keeps its preset file below it.
YString GetPresetDataFolder();

// The preset files below the data folder, relative to it, in natural order: "*.presets" files at
// any depth, never inside a directory link or the top-level safety-copy folder.
void ListPresetFiles(const YString& dataFolder, class YStringArray& out);

// Writes the archive of every preset file to archivePath (created or truncated) and returns the
// report "Backup has been successful, processed {0} preset files:\n\n{1}". Throws YException on
// failure (a partly written archive stays).
YString BackupAllPresets(const YString& archivePath);

// The restore's name for an archived path: cut at the first "presets.xml" after the first
// character (ASCII case ignored) and ".presets" appended; other paths are returned unchanged.
YString ApplyLegacyPresetFileName(const YString& path);

// Restores the archive at archivePath into the data folder and returns the report: "Restore has
// been successful, processed {0} preset files:\n\n{1}", or with errors "There have been
// errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}". An item that cannot be restored (an unsafe
// path, damaged data, data beyond limits, a failed merge or write) adds its line to the errors and
// the restore goes on. An archive that cannot be opened throws. The store (may be null) reloads its
// preset file on every path out.
YString RestoreAllPresets(const YString& archivePath, YPresetManager* store,
                          const YSettingsLimits& limits = YSettingsLimits::Default());
