#include "gui/presets/YPresetsWindowActions.h"

#include <cstdint>
#include <functional>
#include <optional>

#include "core/files/YFileFilter.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YString.h"
#include "gui/controls/lists/YPresetFolderTree.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YPathPickerWindow.h"
#include "gui/layout/YSideLayout.h"
#include "gui/presets/YPresetListBox.h"
#include "gui/presets/YPresetsWindowControl.h"
#include "model/presets/YPresetBackup.h"
#include "model/presets/YPresetEdits.h"
#include "model/presets/YPresetFolderTransfer.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetTreeNames.h"

namespace {

// The file windows' selector options: the directory tree, the list, the commands and the drives.
constexpr uint16_t kFileWindowOptions = 62;
constexpr int32_t kInfoFieldCaptionType = 1;
// The Add/Replace question's buttons; "Cancel" (the third) is the default.
constexpr int32_t kImportDefaultAnswer = 2;

void* Owner(YPresetsWindowControl& window) noexcept { return static_cast<YControl*>(&window); }

YPresetEdits EditsOf(YPresetsWindowControl& window) noexcept {
  return YPresetEdits(window.GetStore(), Owner(window),
                      window.HasNamedPresets() ? YPresetNaming::Named : YPresetNaming::Unnamed);
}

// The tree's current folder node, when it shows a folder.
YPresetTreeItem* SelectedFolder(YPresetsWindowControl& window) noexcept {
  YPresetTreeItem* node = window.GetFolderTree().GetCurrentNode();
  return node != nullptr && node->GetFolderElement() != nullptr ? node : nullptr;
}

// The list's selected row, or -1: a row model, and an index inside its rows.
int32_t SelectedRow(YPresetsWindowControl& window) {
  const YPresetListBox& list = window.GetPresetList();
  const int32_t index = list.GetSelectedIndex();
  if (list.GetSource() == nullptr || index < 0 || index >= list.GetCount()) return -1;
  return list.GetRowPreset(index) != nullptr ? index : -1;
}

YXMLItem* SelectedPreset(YPresetsWindowControl& window) {
  const int32_t row = SelectedRow(window);
  return row >= 0 ? window.GetPresetList().GetRowPreset(row) : nullptr;
}

// The store replaced its Tree since the window was built: every node and row points at freed
// elements. An element that is certainly not in the store goes to the cores' check, whose failure
// path reports "The preset or folder is no longer part of the preset store." and reads the file
// again; the window then rebuilds from the fresh tree. Nothing stale is looked at.
void RefuseStale(YPresetsWindowControl& window) {
  YXMLItem outside(preset_tree::kDirectoryTag);
  (void)EditsOf(window).RenameFolder(outside, YString());
  window.RebuildFolderTree();
}

// Whether the nodes and rows an action took still show the store's Tree. A modal loop may let the
// store reload, and a refresh in it may even rebuild the window (which then no longer reports the
// change), so the store's tree generation when the action began is compared as well.
class Freshness {
 public:
  explicit Freshness(YPresetsWindowControl& window) noexcept
      : window_(window), generation_(window.GetStore().GetTreeGeneration()) {}
  // True, after the refusal, when they may not.
  bool Stale() {
    if (!window_.TreeChanged() && window_.GetStore().GetTreeGeneration() == generation_) return false;
    RefuseStale(window_);
    return true;
  }

 private:
  YPresetsWindowControl& window_;
  uint64_t generation_;
};

void ReportFailure(YPresetsWindowControl& window, const YException& failure) {
  ShowErrorMessage(Owner(window), failure.GetMessage());
}

// The store reads its file again (a failure is reported too) and the window rebuilds.
void ReloadAndRebuild(YPresetsWindowControl& window) {
  try {
    window.GetStore().LoadPresetFile();
  } catch (const YException& failure) {
    ReportFailure(window, failure);
  }
  window.RebuildFolderTree();
}

// A new node for a folder element the core appended under parent's folder, made current.
void AddFolderNode(YPresetsWindowControl& window, YPresetTreeItem& parent, YXMLItem& element, const YString& name) {
  YPresetTreeItem& node = parent.AppendChild(name);
  node.SetFlags(YPresetFolderTree::kFolderItemFlags);
  node.SetFolderElement(&element);
  parent.SetOpen(true);
  YPresetFolderTree& tree = window.GetFolderTree();
  tree.Actualise();
  tree.SetCurrentNode(&node);
  window.Refresh();
}

// The node of a deleted folder goes; its parent becomes current first, so the tree never keeps a
// pointer to the removed subtree.
void RemoveFolderNode(YPresetsWindowControl& window, YPresetTreeItem& node) {
  YPresetTreeItem* parent = node.GetParent();
  YPresetFolderTree& tree = window.GetFolderTree();
  if (parent == nullptr) {
    window.RebuildFolderTree();
    return;
  }
  tree.SetCurrentNode(parent);
  tree.EnsureNodeVisible(parent);
  int32_t index = 0;
  while (index < parent->GetChildCount() && parent->ChildAt(index) != &node) ++index;
  parent->DeleteAt(index);
  tree.Actualise();
  tree.InvalidateSelf();
  window.Refresh();
}

// What every edit's result asks of the window, except the folder nodes (their actions know them).
void Apply(YPresetsWindowControl& window, const YPresetEditResult& result) {
  switch (result.outcome) {
    case YPresetEditOutcome::Unchanged:
      return;
    case YPresetEditOutcome::Refresh:
    case YPresetEditOutcome::SelectFolder:
    case YPresetEditOutcome::PresetDeleted:
      window.Refresh();
      return;
    case YPresetEditOutcome::PresetChosen:
      // The core made the preset current already.
      window.EndWindow(2);
      return;
    case YPresetEditOutcome::Rebuild:
      window.RebuildFolderTree();
      return;
  }
}

YString InfoOf(const YXMLItem& preset) { return preset.GetAttributeText(preset_tree::InfoKey(), YString()); }
YString NameOf(const YXMLItem& preset) { return preset.GetAttributeText(preset_tree::NameKey(), YString()); }

// ---- the file windows ----

struct FileWindowTexts {
  const char* selectionKey;
  const char* title;
  const char* filterName;
  const char* extension;
};

constexpr FileWindowTexts kBackupFiles{kPresetBackupSelectionKey, kBackupWindowTitle, kPresetBackupFilterName,
                                       kPresetBackupExtension};
constexpr FileWindowTexts kRestoreFiles{kPresetBackupSelectionKey, kRestoreWindowTitle, kPresetBackupFilterName,
                                        kPresetBackupExtension};
constexpr FileWindowTexts kExportFiles{kPresetFolderSelectionKey, kExportWindowTitle, kPresetFolderFilterName,
                                       kPresetFolderExtension};
constexpr FileWindowTexts kImportFiles{kPresetFolderSelectionKey, kImportWindowTitle, kPresetFolderFilterName,
                                       kPresetFolderExtension};

// A file window over one filter; its path once accepted, else empty. prefix, when given, receives
// the text typed into the window's information field.
YString ChooseFile(YPresetsWindowControl& window, const FileWindowTexts& texts, bool save, YString* prefix = nullptr) {
  YFileFilterList filters;
  filters.Add(YString(texts.filterName), YString(texts.extension));
  YFileSelectionWindow files(&window, YString(texts.selectionKey), save, YString(texts.title), &filters, YString(),
                             kFileWindowOptions);
  YEdit* info = nullptr;
  if (prefix != nullptr) {
    YPanel& custom = files.GetCustomPanel();
    auto* row = new YSideLayout(custom, YSideLayout::kTop);
    info = new YEdit(&custom, YString(kImportInfoFieldName), YString(), false);
    info->SetCaption(YString(kImportInfoFieldCaption), kInfoFieldCaptionType);
    info->SetFlag(YControlFlag::AutoMinimumWidth, true);
    info->SetFlag(YControlFlag::AutoMinimumHeight, true);
    row->AddControl(*info);
    info->SetFocus();
  }
  if (files.ShowModal() != 1) return YString();
  if (info != nullptr) *prefix = info->GetText();
  return files.GetFilePath();
}

}  // namespace

// ---- folders ----

void NewFolder(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  YString name = YPresetEdits::NewFolderInitialText();
  if (!ShowEditDialog(Owner(window), YPresetEdits::NewFolderPrompt(), name, true) || fresh.Stale()) return;
  const YPresetEditResult result = EditsOf(window).NewFolder(*node->GetFolderElement(), name);
  if (result.outcome == YPresetEditOutcome::SelectFolder && result.element != nullptr) {
    AddFolderNode(window, *node, *result.element, name);
    return;
  }
  Apply(window, result);
}

void RenameFolder(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  YString name = node->GetName();
  if (!ShowEditDialog(Owner(window), YPresetEdits::RenameFolderPrompt(), name, true) || fresh.Stale()) return;
  const YPresetEditResult result = EditsOf(window).RenameFolder(*node->GetFolderElement(), name);
  if (result.outcome == YPresetEditOutcome::Refresh) {
    node->SetName(name);
    window.GetFolderTree().InvalidateSelf();
  }
  Apply(window, result);
}

void DeleteFolder(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || node->GetParent() == nullptr || fresh.Stale()) return;
  if (!AskQuestion(Owner(window), YPresetEdits::DeleteFolderQuestion(node->GetName()), false) || fresh.Stale()) return;
  const YPresetEditResult result = EditsOf(window).DeleteFolder(*node->GetFolderElement());
  if (result.outcome == YPresetEditOutcome::SelectFolder) {
    RemoveFolderNode(window, *node);
    return;
  }
  Apply(window, result);
}

void SortPresets(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  const YPresetEditResult result = EditsOf(window).SortPresets(*node->GetFolderElement());
  if (result.outcome == YPresetEditOutcome::Refresh && node == window.GetCurrentFolder()) {
    window.RefreshAfterSort();
    return;
  }
  Apply(window, result);
}

// ---- presets ----

void AddPreset(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  Apply(window, EditsOf(window).AddPreset(*node->GetFolderElement(), SelectedPreset(window),
                                          window.GetPresetList().GetCount()));
}

void AddRandomNamedPreset(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  Apply(window, EditsOf(window).AddRandomNamedPreset(*node->GetFolderElement(), window.GetPresetList().GetCount()));
}

void RandomRenamePreset(YPresetsWindowControl& window) {
  Freshness fresh(window);
  if (SelectedRow(window) < 0 || fresh.Stale()) return;
  Apply(window, EditsOf(window).RandomRenamePreset(*SelectedPreset(window)));
}

void RenamePreset(YPresetsWindowControl& window) {
  Freshness fresh(window);
  if (SelectedRow(window) < 0 || fresh.Stale()) return;
  YXMLItem* preset = SelectedPreset(window);
  YString name = NameOf(*preset);
  YString info = InfoOf(*preset);
  if (!ShowEditDialogWithInfo(Owner(window), YPresetEdits::RenamePresetTitle(), name, YPresetEdits::InformationLabel(),
                              info, true) ||
      fresh.Stale())
    return;
  Apply(window, EditsOf(window).RenamePreset(*preset, name, info));
}

void ReplacePreset(YPresetsWindowControl& window) {
  Freshness fresh(window);
  if (SelectedRow(window) < 0 || fresh.Stale()) return;
  YXMLItem* preset = SelectedPreset(window);
  YPresetEdits edits = EditsOf(window);
  if (!AskQuestion(Owner(window), edits.ReplacePresetQuestion(*preset), false) || fresh.Stale()) return;
  Apply(window, edits.ReplacePreset(*preset, window.GetPresetList().GetCount()));
}

void DeletePreset(YPresetsWindowControl& window) {
  Freshness fresh(window);
  const int32_t row = SelectedRow(window);
  if (SelectedFolder(window) == nullptr || row < 0 || fresh.Stale()) return;
  YXMLItem* preset = window.GetPresetList().GetRowPreset(row);
  YPresetEdits edits = EditsOf(window);
  if (!AskQuestion(Owner(window), edits.DeletePresetQuestion(*preset), false) || fresh.Stale()) return;
  const YPresetEditResult result = edits.DeletePreset(*preset);
  if (result.outcome == YPresetEditOutcome::PresetDeleted) {
    // The row's element is freed: the row goes before anything may read it.
    window.GetPresetList().DeleteRow(row);
    window.RefreshAfterRowDeleted();
    return;
  }
  Apply(window, result);
}

void EditPresetInformation(YPresetsWindowControl& window) {
  Freshness fresh(window);
  if (SelectedRow(window) < 0 || fresh.Stale()) return;
  YXMLItem* preset = SelectedPreset(window);
  YString info = InfoOf(*preset);
  if (!EditTextMultiLine(Owner(window), YPresetEdits::EditInformationPrompt(), info, true) || fresh.Stale()) return;
  Apply(window, EditsOf(window).EditPresetInformation(*preset, info));
}

// ---- backup and restore ----

void BackupAllPresets(YPresetsWindowControl& window) {
  YString report;
  try {
    const YString path = ChooseFile(window, kBackupFiles, true);
    if (path.IsEmpty()) return;
    // The core holds the busy cursor while it collects and writes.
    report = BackupAllPresets(path);
  } catch (const YException& failure) {
    ReportFailure(window, failure);
    return;
  }
  // A list of every file can be long: the viewer scrolls, where a box would grow off the screen.
  ShowEditDialogMultiLine(Owner(window), YString(kBackupTitle), report);
}

void RestoreAllPresets(YPresetsWindowControl& window) {
  YString path;
  try {
    path = ChooseFile(window, kRestoreFiles, false);
  } catch (const YException& failure) {
    ReportFailure(window, failure);
  }
  if (path.IsEmpty()) {
    // Another program may have written the files meanwhile: the window shows what is on disk.
    ReloadAndRebuild(window);
    return;
  }
  if (!AskQuestion(Owner(window), YString(kRestoreQuestion), true)) return;
  try {
    // The store reads its file again on every way out of the core.
    const YString report = RestoreAllPresets(path, &window.GetStore());
    window.RebuildFolderTree();
    ShowEditDialogMultiLine(Owner(window), YString(kRestoreTitle), report);
  } catch (const YException& failure) {
    ReportFailure(window, failure);
    window.RebuildFolderTree();
  }
}

// ---- export, import and authors ----

void ExportPresetFolder(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  try {
    const YString path = ChooseFile(window, kExportFiles, true);
    if (path.IsEmpty() || fresh.Stale()) return;
    ExportPresetFolder(*node->GetFolderElement(), path);
  } catch (const YException& failure) {
    ReportFailure(window, failure);
  }
}

namespace {

// An import into the selected folder: its report in the information box over the folder tree shown
// again. The core has read the file again when the import itself failed, and a failure before it
// left the tree as it was: either way the window then shows the store's tree. No report: cancelled.
void RunFolderImport(YPresetsWindowControl& window, const std::function<std::optional<YString>()>& import) {
  std::optional<YString> message;
  try {
    message = import();
  } catch (const YException& failure) {
    ReportFailure(window, failure);
    ReloadAndRebuild(window);
    return;
  }
  if (!message) return;
  window.RebuildFolderTree();
  ShowInformationMessage(Owner(window), *message);
}

}  // namespace

void ImportPresetFolder(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  RunFolderImport(window, [&]() -> std::optional<YString> {
    YString prefix;
    const YString path = ChooseFile(window, kImportFiles, false, &prefix);
    if (path.IsEmpty()) return std::nullopt;
    // A file of another kind is refused before the question, so "Replace" cannot empty a folder.
    YXMLItem imported;
    LoadPresetFolderFile(path, imported, window.GetStore().LoadLimits);
    const int32_t answer = AskChoice(Owner(window), YString(kImportQuestion), YString("Add"), YString("Replace"),
                                     YString("Cancel"), kImportDefaultAnswer);
    if ((answer != kImportAdd && answer != kImportReplace) || fresh.Stale()) return std::nullopt;
    return ImportPresetFolder(window.GetStore(), *node->GetFolderElement(), imported, answer, prefix);
  });
}

void ImportAllPresetFiles(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  RunFolderImport(window, [&]() -> std::optional<YString> {
    YString directory;
    {
      YPathPickerWindow picker(&window, YString(kImportAllSelectionKey), YString(kImportAllWindowTitle), YString(),
                               true);
      if (picker.ShowModal() != 1) return std::nullopt;
      directory = picker.GetChosenPath();
    }
    if (directory.IsEmpty() || fresh.Stale()) return std::nullopt;
    // Files that cannot be read or merged are reported one by one by the core; the others go on.
    return ImportAllPresetFiles(window.GetStore(), *node->GetFolderElement(), directory,
                                window.GetStore().LoadLimits);
  });
}

void ShowPresetAuthors(YPresetsWindowControl& window) {
  Freshness fresh(window);
  YPresetTreeItem* node = SelectedFolder(window);
  if (node == nullptr || fresh.Stale()) return;
  try {
    ShowPresetAuthors(Owner(window), *node->GetFolderElement());
  } catch (const YException& failure) {
    ReportFailure(window, failure);
  }
}
