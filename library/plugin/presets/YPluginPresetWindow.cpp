#include "plugin/presets/YPluginPresetWindow.h"

#include <utility>

#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/files/YPathGuard.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YFormat.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YListItem.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPresetWindowHolder.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

constexpr uint8_t kButtonCaptionAlignment = 24;  // single line, vertically centred
constexpr int32_t kListCaptionType = 2;
constexpr int32_t kWindowCaptionType = 3;

// The window's buttons, named after their captions and told apart in one click handler (the two
// "New" ones by the list they sit on).
const char* const kNewButton = "New";
const char* const kLoadButton = "Load";
const char* const kReplaceButton = "Replace";
const char* const kDeleteButton = "Delete";

YString WindowTitle(const YString& groupId) {
  if (groupId.IsEmpty()) return YString("Presets");
  YString upper = groupId;
  upper.ToUpperASCII();
  return YString("Presets for ") + upper;
}

// The rows of a list box: one plain row per text, the list box owning them.
YListItemStore& RowsOf(YListBox& list) { return static_cast<YListItemStore&>(*list.GetSource()); }

void FillRows(YListBox& list, const YString* first, const YStringArray& texts) {
  YListItemStore& rows = RowsOf(list);
  rows.DeleteAll();
  if (first != nullptr) rows.Add(new YPlainListItem(YCaptionRef(*first, kButtonCaptionAlignment)));
  for (int32_t i = 0; i < texts.Count(); ++i)
    rows.Add(new YPlainListItem(YCaptionRef(texts[i], kButtonCaptionAlignment)));
  list.UpdateItems();
}

YListBox* MakeList(YControl& window, const char* name) {
  auto* list = new YListBox(&window, YString(name));
  list->SetSource(new YListItemStore(true), true);
  // Every row is one line of the list's font: the font's line height is the row height, so a folder
  // of thousands of presets is not measured row by row at every refresh.
  list->SetRequestedItemHeight(1);
  return list;
}

// The preset files' filter: the single pattern "preset", regular files only.
// Built once on the GUI thread and only read afterwards.
const YFileFilterList& PresetFileFilter() {
  static YFileFilterList filter(YListedFiles::kRegularOnly);
  static const bool filled = (filter.Add(YString("Presets"), YString("preset")), true);
  (void)filled;
  return filter;
}

bool SameTextFolded(const YString& a, const YString& b) noexcept { return CompareStringsFolded(a, b) == 0; }

// Controls made in code measure themselves only when asked to: the window's buttons do, so the rows
// take the room their captions need (the lists take what is left).
void MeasureButtons(YControl& control) noexcept {
  if (dynamic_cast<YButton*>(&control) != nullptr) control.SizeFromContent();
  for (YControl* child : control.GetChildren()) MeasureButtons(*child);
}

}  // namespace

YPluginPresetWindow::YPluginPresetWindow(YControl& asker, YAudioPlugin& plugin, const YString& groupId)
    : YControl(&asker.GetModule()->GetRootControl(), YString("Presets")),
      plugin_(&plugin),
      groupId_(groupId),
      presetFolder_(YFile::GetAbsolutePath(plugin.GetPresetFolder(groupId, YPresetScope::User))),
      showFolders_(plugin.GetSettingsBlock()->GetPresetFoldersEnabled() != 0),
      group_(plugin.GetPresetGroupIndex(groupId)) {
  SetSize(kDefaultSize);
  const YString title = WindowTitle(groupId);
  InitWindow(asker.GetWindow(), title, false, {}, {}, false);
  SetCaption(title, kWindowCaptionType);
  SetFlag(YControlFlag::ResizableX, true);
  SetFlag(YControlFlag::ResizableY, true);

  const auto button = [this](YControl& list, YLayout& row, const char* name, const char* caption) {
    auto* made = new YButton(&list, YString(name), YCaptionRef(YString(caption), kButtonCaptionAlignment), this,
                             &YPluginPresetWindow::OnButton);
    row.AddControlNoSpace(*made);
  };
  // The lists side by side fill what the "Close" row leaves, the folders a third of the width
  // until the user moves the split.
  YControl* body = this;
  YSplitter* splitter = nullptr;
  if (showFolders_) {
    splitter = new YSplitter(this, YString("Lists"), false);
    splitter->SetGrid(2, 1);
    splitter->SetTrackSize(YSplitterAxis::Column, 0, 1.0);
    splitter->SetTrackSize(YSplitterAxis::Column, 1, 2.0);
    body = splitter;
    foldersList_ = MakeList(*body, "Folders");
    foldersList_->SetCaption(YString("Folders"), kListCaptionType);
    foldersList_->ListChanged.AddCallback(this, &YPluginPresetWindow::OnFolderRowChanged);
    auto* row = new YSideLayout(*foldersList_, YSideLayout::kBottom);
    button(*foldersList_, *row, kNewButton, "New");
  }
  presetsList_ = MakeList(*body, "Presets");
  if (showFolders_) presetsList_->SetCaption(YString("Presets"), kListCaptionType);
  presetsList_->DoubleClicked.AddCallback(this, &YPluginPresetWindow::OnPresetDoubleClicked);
  auto* row = new YSideLayout(*presetsList_, YSideLayout::kBottom);
  button(*presetsList_, *row, kLoadButton, "Load");
  button(*presetsList_, *row, kNewButton, "New");
  button(*presetsList_, *row, kReplaceButton, "Replace");
  button(*presetsList_, *row, kDeleteButton, "Delete");

  AddCloseButton(YCaptionRef(YString("Close"), kButtonCaptionAlignment));
  if (showFolders_) {
    splitter->SetCellControl(0, 0, foldersList_);
    splitter->SetCellControl(1, 0, presetsList_);
    SetClientControl(body);
    RefreshFolders();
  } else {
    SetClientControl(presetsList_);
  }
  RefreshPresets();
  MeasureButtons(*this);
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
}

YPluginPresetWindow::~YPluginPresetWindow() {
  // Handlers queued for the window (a folder row's change) must not reach it once it goes.
  DisconnectAll();
  // Deleted by the plug-in, the pointer is already being emptied; deleted with its windows module,
  // the plug-in must forget it here.
  plugin_->PresetWindowHolder().Forget(this);
}

YString& YPluginPresetWindow::CurrentFolder() const {
  YSettingsBlock& block = *plugin_->GetSettingsBlock();
  YStringArray& folders = block.CurrentFolders[static_cast<size_t>(block.CurrentSlot())];
  if (group_ >= folders.Count()) throw YException(YString("Internal preset system failure."));
  return folders.Items()[group_];
}

YString& YPluginPresetWindow::CurrentName() const { return plugin_->GetCurrentPresetName(groupId_); }

YString YPluginPresetWindow::GetSelectedFolder() const {
  if (foldersList_ == nullptr) return YString();
  const int32_t row = foldersList_->GetSelectedIndex();
  if (row < 1 || row > folderNames_.Count()) return YString();
  return folderNames_[row - 1];
}

YString YPluginPresetWindow::GetSelectedPreset() const {
  const int32_t row = presetsList_->GetSelectedIndex();
  if (row < 0 || row >= presetNames_.Count()) return YString();
  return presetNames_[row];
}

// ---- refreshing ----

void YPluginPresetWindow::RefreshFolders() {
  if (foldersList_ == nullptr) return;
  folderNames_.Clear();
  YFile::GetFileList(true, false, presetFolder_, presetFolder_, false, folderNames_);
  for (int32_t i = folderNames_.Count() - 1; i >= 0; --i) {
    const YString& name = folderNames_[i];
    if (!name.IsEmpty() && name.At(0) == u'@') folderNames_.RemoveAt(i, YKeep::Destroy, YShrink::No);
  }
  static const YString root("Root");
  FillRows(*foldersList_, &root, folderNames_);
  int32_t selected = 0;
  YString current;
  try {
    current = CurrentFolder();
  } catch (const YException&) {
  }
  if (!current.IsEmpty()) {
    for (int32_t i = 0; i < folderNames_.Count(); ++i) {
      if (SameTextFolded(folderNames_[i], current)) {
        selected = i + 1;
        break;
      }
    }
  }
  foldersList_->Select(selected, false);
}

void YPluginPresetWindow::RefreshPresets() {
  const YString selectedFolder = GetSelectedFolder();
  const YString folder = selectedFolder.IsEmpty() ? presetFolder_ : YFile::CombinePath(presetFolder_, selectedFolder);
  presetNames_.Clear();
  YFile::GetFileList(false, true, folder, folder, false, presetNames_, &PresetFileFilter());
  for (int32_t i = 0; i < presetNames_.Count(); ++i)
    presetNames_.Items()[i] = YFile::GetNameWithoutExtension(presetNames_[i]);
  FillRows(*presetsList_, nullptr, presetNames_);
  YString current;
  try {
    current = CurrentName();
  } catch (const YException&) {
  }
  for (int32_t i = 0; i < presetNames_.Count(); ++i) {
    if (presetNames_[i] == current) {
      presetsList_->Select(i, false);
      break;
    }
  }
  presetsList_->InvalidateSelf();
}

// ---- handlers ----

void YPluginPresetWindow::OnFolderSelected() { RefreshPresets(); }

void YPluginPresetWindow::OnNewFolder() {
  YString name;
  if (!ShowEditDialog(this, YString("Create new preset folder"), name, true)) return;
  try {
    // The typed text is outside input: refused unless it stays beneath the group's folder.
    CreatePathBeneath(presetFolder_, name);
  } catch (const YException& e) {
    ShowErrorMessage(this, e.GetMessage());
  }
  RefreshFolders();
  RefreshPresets();
}

void YPluginPresetWindow::OnLoad() {
  const YString preset = GetSelectedPreset();
  if (preset.IsEmpty()) return;
  try {
    YString& folder = CurrentFolder();
    YString& name = CurrentName();
    YString previousFolder = std::exchange(folder, GetSelectedFolder());
    YString previousName = std::exchange(name, preset);
    try {
      plugin_->LoadGroupPresetFile(groupId_);
    } catch (const YException&) {
      // A preset that did not load never becomes current.
      CurrentFolder() = std::move(previousFolder);
      CurrentName() = std::move(previousName);
      throw;
    }
  } catch (const YException& e) {
    ShowErrorMessage(this, e.GetMessage());
  }
  RefreshPresets();
}

void YPluginPresetWindow::OnNewPreset() {
  YString name;
  if (!ShowEditDialog(this, YString("Create new preset"), name, true)) return;
  try {
    plugin_->SaveGroupPresetFile(GetSelectedFolder(), name, groupId_);
  } catch (const YException& e) {
    ShowErrorMessage(this, e.GetMessage());
  }
  RefreshPresets();
}

void YPluginPresetWindow::OnReplace() {
  const YString preset = GetSelectedPreset();
  if (preset.IsEmpty()) return;
  YFormat question("Are you sure you want to replace preset '{0}'?");
  question.AddString(preset);
  if (!AskQuestion(this, question.GetResult(), false)) return;
  try {
    plugin_->SaveGroupPresetFile(GetSelectedFolder(), preset, groupId_);
  } catch (const YException& e) {
    ShowErrorMessage(this, e.GetMessage());
  }
  RefreshPresets();
}

void YPluginPresetWindow::OnDelete() {
  const YString preset = GetSelectedPreset();
  if (preset.IsEmpty()) return;
  YFormat question("Are you sure you want to delete preset '{0}'?");
  question.AddString(preset);
  if (!AskQuestion(this, question.GetResult(), false)) return;
  try {
    YFile::Delete(plugin_->GetPresetFilePath(GetSelectedFolder(), preset, groupId_));
  } catch (const YException& e) {
    ShowErrorMessage(this, e.GetMessage());
  }
  RefreshPresets();
}

void YPluginPresetWindow::OnFolderRowChanged(const YControlArgs& args) {
  (void)args;
  OnFolderSelected();
}

void YPluginPresetWindow::OnPresetDoubleClicked(const YControlClickArgs& args) {
  (void)args;
  OnLoad();
}

void YPluginPresetWindow::OnButton(const YControlClickArgs& args) {
  const YControl* control = args.control;
  if (control == nullptr) return;
  const YString& name = control->GetName();
  if (name == YString(kNewButton)) {
    if (foldersList_ != nullptr && control->GetParent() == foldersList_) {
      OnNewFolder();
    } else {
      OnNewPreset();
    }
  } else if (name == YString(kLoadButton)) {
    OnLoad();
  } else if (name == YString(kReplaceButton)) {
    OnReplace();
  } else if (name == YString(kDeleteButton)) {
    OnDelete();
  }
}
