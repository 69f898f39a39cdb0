/*
 * Moves preset folders between a store and files, and counts the presets of a folder by author. An
 * import works on a tree of its own that LoadPresetFolderFile has filled and checked, and copies
 * or merges it into the store's folder afterwards. Both import functions run under ReloadOnFailure
 * and write the store once, at the end, so a YException on the way puts the store back to its
 * file. The author report only reads the tree.
 */
#include "model/presets/YPresetFolderTransfer.h"

#include "core/containers/YStringArray.h"
#include "core/containers/YStringIntMap.h"
#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/files/YPathGuard.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetMerge.h"
#include "model/presets/YPresetTreeNames.h"

namespace {

using preset_tree::InfoKey;
using preset_tree::kPresetTag;
using preset_tree::kDirectoryTag;
using preset_tree::IsPreset;

// Accepts a root that is a preset or a folder itself, or that has either at some depth below it. A
// file with a single empty folder therefore passes, while well-formed XML with neither is refused.
bool HoldsPresets(const YXMLItem& tree) noexcept {
  return IsPreset(tree) || YXMLItem::NamesMatch(tree.GetName(), kDirectoryTag) ||
         tree.CountSubitemsRecursive(kPresetTag) > 0 || tree.CountSubitemsRecursive(kDirectoryTag) > 0;
}

// Runs an import step; a YException reloads the store (what the step changed in memory is dropped)
// and passes.
template <typename Body>
YString ReloadOnFailure(YPresetManager& store, Body&& body) {
  try {
    return body();
  } catch (const YException&) {
    try {
      // Reading the file again may free the folder the caller passed in, so the caller must fetch
      // its elements anew after a failed import.
      store.LoadPresetFile();
    } catch (...) {
      // The import's own failure is the one to report.
    }
    // The inner handler has ended by now, so this passes on the import's exception and not one
    // from the reload.
    throw;
  }
}

void SaveStore(YPresetManager& store) {
  // A store without a target keeps the import in memory only.
  if (store.IsTargeted()) store.SavePresetFile();
}

}  // namespace

void ExportPresetFolder(const YXMLItem& folder, const YString& path) { folder.SaveToFile(path, true); }

void LoadPresetFolderFile(const YString& path, YXMLItem& tree, const YSettingsLimits& limits) {
  const YLoadResult loaded = tree.LoadFromFile(path, limits);
  // A partly loaded file is refused like one without presets, even if it already yielded some.
  if (!loaded.IsComplete() || !HoldsPresets(tree)) {
    // Emptied before the throw, so a caller that catches the exception does not hold half a file.
    tree.Clear();
    throw YException(YString("The file does not contain presets."), kErrorInvalidData);
  }
}

void PrefixPresetInformation(YXMLItem& tree, const YString& prefix) {
  // Returning here also skips the trimming below, so without a prefix the information stays
  // exactly as loaded.
  if (prefix.IsEmpty()) return;
  YXMLTreeWalker walker;
  walker.Begin(tree);
  while (walker.Next()) {
    YXMLItem& item = *walker.GetCurrent();
    if (!IsPreset(item)) continue;
    // No separator is added, so the prefix has to bring its own: "Bank " and "Soft pad" give "Bank
    // Soft pad". With empty information the trimming leaves "Bank".
    YString info = prefix + item.GetAttributeText(InfoKey(), YString());
    info.TrimLeft();
    info.TrimRight();
    item.SetAttribute(InfoKey(), YVariant(info));
  }
}

YString ImportPresetFolder(YPresetManager& store, YXMLItem& folder, YXMLItem& imported, int32_t answer,
                           const YString& prefix) {
  // Any other answer counts as a cancel: an empty message, no change and no write.
  if (answer != kImportAdd && answer != kImportReplace) return YString();
  return ReloadOnFailure(store, [&] {
    // Changes imported itself, so importing the same tree a second time would put the prefix in
    // front twice.
    PrefixPresetInformation(imported, prefix);
    YString message;
    if (answer == kImportReplace) {
      // The copy is made first, so a failing copy leaves the folder as it was.
      YXMLItem copy(folder.GetName());
      for (const YXMLItem* item = imported.GetFirstSubitem(); item != nullptr; item = item->GetNext()) {
        copy.AppendSubitem(item->GetName()).Assign(*item);
      }
      folder.RemoveAllSubitems();
      // Removing the first item is what moves the loop on; it ends when the copy is empty.
      while (YXMLItem* item = copy.GetFirstSubitem()) {
        folder.AppendSubitem(item->GetName()).Assign(*item);
        copy.RemoveSubitem(item, YSubitemRemoval::Destroy);
      }
      // Counts presets at every depth but not folders: one folder holding three presets is
      // reported as 3.
      message = YFormat("The contents have been replaced with {0} new presets.")
                    .AddInteger(folder.CountSubitemsRecursive(kPresetTag))
                    .GetResult();
    } else {
      const int32_t added = MergePresetFolders(folder, imported, -1, YPresetMergeMode::AddAll, false);
      message = YFormat("{0} new presets have been added.").AddInteger(added).GetResult();
    }
    // Written before the message is returned, so the caller gets a success text only if the write
    // went through.
    SaveStore(store);
    return message;
  });
}

YString ImportAllPresetFiles(YPresetManager& store, YXMLItem& folder, const YString& directory,
                             const YSettingsLimits& limits) {
  return ReloadOnFailure(store, [&] {
    YString message;
    // An empty directory skips the import and yields an empty message, but the store is still
    // written below.
    if (!directory.IsEmpty()) {
      YFileFilterList filter(YListedFiles::kRegularOnly);
      filter.Add(YString(kPresetFolderFilterName), YString(kPresetFolderExtension));
      const YLinkFreeDirectoryFilter folders(YFile::GetAbsolutePath(directory), YString());
      YStringArray files;
      YFile::GetFileList(false, true, YString(), directory, true, files, &filter, &folders);
      int32_t total = 0;
      // Taken once before the first file, so a reload during any of the error boxes is noticed.
      const uint64_t generation = store.GetTreeGeneration();
      for (int32_t i = 0; i < files.Count(); ++i) {
        try {
          // A fresh tree for each file, so nothing of one file reaches the next.
          YXMLItem tree;
          LoadPresetFolderFile(files[i], tree, limits);
          total += MergePresetFolders(folder, tree, -1, YPresetMergeMode::AddAll, true);
        } catch (const YException& failure) {
          // A failing file is reported and the loop goes on with the next. If the store was read
          // again meanwhile, the check below throws out of this handler and the whole import ends
          // through ReloadOnFailure.
          ShowErrorMessage(nullptr, failure.GetMessage());
          // The box's modal loop may have let the store read its file again, folder with it.
          store.CheckStillHolds(&folder, generation);
        }
      }
      message = YFormat("{0} new presets have been added.").AddInteger(total).GetResult();
    }
    SaveStore(store);
    return message;
  });
}

YString GetPresetAuthorsReport(const YXMLItem& folder) {
  int32_t total = 0;
  int32_t undefined = 0;
  YStringIntMap counts;
  YStringArray authors;  // as first met
  const YString marker("Author: ");
  // Starting the step at folder itself leaves folder out and visits everything below it.
  for (const YXMLItem* item = YXMLItem::NextInTree(&folder, &folder); item != nullptr;
       item = YXMLItem::NextInTree(item, &folder)) {
    if (!IsPreset(*item)) continue;
    ++total;
    const YString info = item->GetAttributeText(InfoKey(), YString());
    const int32_t at = info.FindNoCase(marker);
    // Only a missing marker counts as undefined; a marker with nothing after it is counted under
    // an empty author name.
    if (at < 0) {
      ++undefined;
      continue;
    }
    // For "Pad\nAuthor: Ann\nWarm" the marker is at 4 and 8 long, so start is 12, end stops at the
    // line break at 15, and the author is "Ann".
    const int32_t start = at + marker.Length();
    int32_t end = start;
    while (end < info.Length() && info.At(end) != u'\n') ++end;
    const YString author = info.Substring(start, end - start);
    if (int32_t* count = counts.Find(author)) {
      ++*count;
    } else {
      counts.Insert(author, 1);
      authors.Add(author);
    }
  }
  YStringArray lines;
  for (int32_t i = 0; i < authors.Count(); ++i) {
    // Find cannot return null here, since a name enters authors only together with its entry in
    // counts.
    lines.Add(authors[i] + YString(": ") + IntegerToString(*counts.Find(authors[i])));
  }
  lines.Sort();
  // The extra line break leaves a blank line between the totals and the authors.
  return YFormat("Total: {0}\nUndefined: {1}\n").AddInteger(total).AddInteger(undefined).GetResult() + YString("\n") +
         JoinStrings(lines, YString("\n"));
}

void ShowPresetAuthors(void* owner, const YXMLItem& folder) {
  const YString report = GetPresetAuthorsReport(folder);
  // Copied before the box opens, so the text can be pasted while the box is still showing.
  report.CopyToClipboard();
  ShowInformationMessage(owner, report);
}
