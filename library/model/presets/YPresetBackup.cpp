#include "model/presets/YPresetBackup.h"

#include <memory>

#include "core/containers/YStringArray.h"
#include "core/containers/YStringMap.h"
#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/files/YFileReplace.h"
#include "core/files/YPathGuard.h"
#include "core/settings/YLargeResourceLibrary.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetMerge.h"

namespace {

const YHashedName& PathKey() {
  static const YHashedName key(YString("path"));
  return key;
}

// The busy cursor from construction until every way out.
class BusyCursor {
 public:
  BusyCursor() { SetBusyCursor(); }
  ~BusyCursor() { RestoreNormalCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

constexpr int32_t kArchiveOptions = YLargeResourceLibrary::kCompressFiles | YLargeResourceLibrary::kCompressDefinition;

bool StartsWithNoCase(const YString& text, const YString& prefix) noexcept {
  return text.Length() >= prefix.Length() && text.CompareRangeNoCase(0, prefix, 0, prefix.Length()) == 0;
}

bool EndsWithNoCase(const YString& text, const YString& suffix) noexcept {
  return text.Length() >= suffix.Length() &&
         text.CompareRangeNoCase(text.Length() - suffix.Length(), suffix, 0, suffix.Length()) == 0;
}

// Where an archived path may be written: a guarded relative path to a preset file, never into the
// safety copies (a restore would otherwise nest them, or overwrite them with the archive's).
bool IsRestorablePath(const YString& path) {
  return IsSafeRelativePath(path) && EndsWithNoCase(path, YString(".presets")) &&
         !StartsWithNoCase(path, YString(kPresetSafetyFolder));
}

// Replaced in one step: a restore that fails on one file (a full disk) leaves that file as it was.
void WriteBeneath(const YString& base, const YString& relative, YMemoryStream& data) {
  WriteFileReplacingBeneath(base, relative, data, YMissingFolders::Create);
}

// The bytes of an existing file beneath base, bounded like any settings load.
void ReadBeneath(const YString& base, const YString& relative, YMemoryStream& bytes, const YSettingsLimits& limits) {
  YBeneathFileStream in;
  in.OpenBeneath(base, relative, YFileStream::kOpenRead, false);
  YSettingsBudget budget(limits);
  YBudgetedStream bounded(in, budget);
  CopyStream(bounded, bytes, INT64_MAX);
  bytes.Seek(0, kSeekStart);
}

// The tree held by bytes (every form the loader knows); false for bytes in none, or cut.
bool LoadTree(YMemoryStream& bytes, YXMLItem& tree, const YSettingsLimits& limits) {
  bytes.Seek(0, kSeekStart);
  const YLoadResult loaded = tree.LoadFromStream(bytes, limits);
  bytes.Seek(0, kSeekStart);
  return loaded.IsComplete();
}

bool IsUnnamedPresetFailure(const YException& failure) {
  return CompareStringMapKeys(failure.GetMessage(), YString("Cannot merge presets without names.")) == 0;
}

struct RestoreReport {
  YStringArray processed;
  int32_t count = 0;
  YString errors;

  // One line per failed item: line breaks inside a message (the file errors put the system's text
  // on a line of its own) become blanks.
  void AddError(const YString& message) {
    for (int32_t i = 0; i < message.Length(); ++i) {
      const char16_t unit = message.At(i);
      errors += unit == u'\n' || unit == u'\r' ? u' ' : unit;
    }
    errors += u'\n';
  }
};

// Restores one archived file whose data is in memory. Failures of the merge and of writing the
// merged tree become error lines; anything else passes to the caller (as that item's line).
void RestoreFile(const YString& dataFolder, const YString& path, YMemoryStream& archived, RestoreReport& report,
                 const YSettingsLimits& limits) {
  if (!YFile::Exists(YFile::CombinePath(dataFolder, path))) {
    WriteBeneath(dataFolder, path, archived);
    ++report.count;
    return;
  }
  YMemoryStream current;
  ReadBeneath(dataFolder, path, current, limits);
  YXMLItem archivedTree;
  YXMLItem currentTree;
  if (!LoadTree(archived, archivedTree, limits)) {
    // Archived bytes that are no preset file never replace one that may be.
    report.AddError(YFormat("The archived file \"{0}\" does not contain presets.").AddString(path).GetResult());
    return;
  }
  const bool currentLoaded = LoadTree(current, currentTree, limits);
  WriteBeneath(dataFolder, YString(kPresetSafetyFolder) + YString("/") + path, current);
  if (!currentLoaded) {
    // Nothing to merge into: the archived file takes the place of the unreadable one, which stays
    // as its safety copy.
    WriteBeneath(dataFolder, path, archived);
    ++report.count;
    return;
  }
  try {
    const int32_t merged = MergePresetFolders(currentTree, archivedTree, 0, YPresetMergeMode::ReplaceMatching, false);
    if (merged > 0) {
      ++report.count;
      YMemoryStream text;
      currentTree.SaveAsText(text, false, false);
      WriteBeneath(dataFolder, path, text);
    }
  } catch (const YException& failure) {
    if (!IsUnnamedPresetFailure(failure)) {
      report.AddError(failure.GetMessage());
      return;
    }
    // Presets without names cannot be matched: the archived file replaces the current one whole
    // (its safety copy is made above).
    WriteBeneath(dataFolder, path, archived);
    ++report.count;
  }
}

}  // namespace

YString GetPresetDataFolder() { return YFile::GetSpecialFolder(YFile::kFolderUserData); }

void ListPresetFiles(const YString& dataFolder, YStringArray& out) {
  YFileFilterList filter(YListedFiles::kRegularOnly);
  filter.Add(YString("Preset files"), YString("presets"));
  if (!YFile::DirectoryExists(dataFolder)) return;
  const YString root = YFile::GetAbsolutePath(dataFolder);
  const YLinkFreeDirectoryFilter folders(root, YFile::CombinePath(root, YString(kPresetSafetyFolder)));
  YFile::GetFileList(false, true, dataFolder, dataFolder, true, out, &filter, &folders);
}

YString BackupAllPresets(const YString& archivePath) {
  BusyCursor busy;
  const YString dataFolder = GetPresetDataFolder();
  YStringArray files;
  ListPresetFiles(dataFolder, files);
  const YString fileList = JoinStrings(files, YString(", "));
  YXMLItem definition(YString("PresetBackup"));
  for (int32_t i = 0; i < files.Count(); ++i) {
    YXMLItem& item = definition.AppendSubitem(YString("file"));
    item.SetValue(YVariant(YString()));
    item.SetAttribute(PathKey(), YVariant(files[i]));
  }
  YFileStream output(archivePath, YFileStream::kOpenWrite | YFileStream::kOpenCreate);
  YLargeResourceFileSource sources;
  YLargeResourceLibrary::Write(dataFolder, definition, output, sources, kArchiveOptions);
  output.Flush();
  output.Close();
  return YFormat("Backup has been successful, processed {0} preset files:\n\n{1}")
      .AddInteger(files.Count())
      .AddString(fileList)
      .GetResult();
}

YString ApplyLegacyPresetFileName(const YString& path) {
  const int32_t at = path.FindNoCase(YString("presets.xml"), 1);
  if (at < 1) return path;
  return path.Substring(0, at) + YString(".presets");
}

YString RestoreAllPresets(const YString& archivePath, YPresetManager* store, const YSettingsLimits& limits) {
  RestoreReport report;
  try {
    BusyCursor busy;
    const YString dataFolder = GetPresetDataFolder();
    YLargeResourceLibrary library;
    library.Open(archivePath);
    for (YXMLItem* item = library.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
      if (!YXMLItem::NamesMatch(item->GetName(), YString("file"))) continue;
      const YXMLAttribute* pathAttribute = item->FindAttribute(PathKey());
      const YString path = ApplyLegacyPresetFileName(pathAttribute != nullptr ? pathAttribute->GetValue().ToString()
                                                                              : YString());
      if (!IsRestorablePath(path)) {
        report.AddError(YFormat("Skipped unsafe path \"{0}\".").AddString(path).GetResult());
        continue;
      }
      try {
        // The item's data is read whole (and bounded) before anything is written for it.
        YMemoryStream archived;
        {
          std::unique_ptr<YLargeResourceEntry> entry = library.OpenFile(*item);
          YSettingsBudget budget(limits);
          YBudgetedStream bounded(entry->GetWindow(), budget);
          CopyStream(bounded, archived, INT64_MAX);
        }
        archived.Seek(0, kSeekStart);
        RestoreFile(dataFolder, path, archived, report, limits);
      } catch (const YException& failure) {
        report.AddError(failure.GetMessage());
      }
      report.processed.Add(path);
    }
    library.Close();
  } catch (...) {
    if (store != nullptr) {
      try {
        store->LoadPresetFile();
      } catch (...) {
        // The restore's own failure is the one to report.
      }
    }
    throw;
  }
  if (store != nullptr) store->LoadPresetFile();
  const YString joined = JoinStrings(report.processed, YString(", "));
  if (!report.errors.IsEmpty()) {
    return YFormat("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}")
        .AddString(report.errors)
        .AddInteger(report.count)
        .AddString(joined)
        .GetResult();
  }
  return YFormat("Restore has been successful, processed {0} preset files:\n\n{1}")
      .AddInteger(report.count)
      .AddString(joined)
      .GetResult();
}
