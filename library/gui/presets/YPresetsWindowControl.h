// YPresetsWindowControl: the presets management window of one preset store. The folders of the
// store's file as a tree on the left, the presets of the selected folder as a list on the right,
// bar buttons on the captions, button rows under the tree and the list, and, for named presets, a
// search row and the preset's information. The store opens it through the factory the GUI installs
// (InstallPresetsWindowFactory) and owns it.
//
//   store.OpenPresetsWindow(&editorControl);   // "Presets_" + store name, shown modelessly
//
// Every element pointer the window holds (tree nodes, list rows, the pending preset) comes from the
// store's Tree. Whenever the store re-read or replaced it (TreeChanged), the window rebuilds the
// tree and the list before it touches any of them. Every change made here is written at once
// (SavePresetFile); a failure is reported, the store reads its file again and the window rebuilds.
// The window state file keeps the splitter, the tree's open folders and selection, and the three
// switches. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/lists/YPresetFolderTree.h"
#include "model/presets/YPresetsWindow.h"

class YButton;
class YLayout;
struct YListMoveArgs;
class YEdit;
class YPresetListBox;
class YPresetManager;
class YSearchQuery;
class YSplitter;
class YXMLItem;

class YPresetsWindowControl : public YControl, public YPresetsWindow, public YPresetFolderDropTarget {
 public:
  // A window of owner's windows module, owned by owner's window, titled with the store's
  // DefaultCaption. Reads the store's file when it changed.
  YPresetsWindowControl(YPresetManager& store, YControl& owner);
  ~YPresetsWindowControl() override;

  // ---- YPresetsWindow ----
  void Activate() override;

  // ---- contents ----
  // Lists the current folder again: folder captions and counts, rows, the buttons' states. A store
  // whose tree was replaced rebuilds the tree first.
  void Refresh();
  // A new folder tree from the store's tree, the root current, then Refresh.
  void RebuildFolderTree();
  // After the current folder's children were sorted in the file: the rows take the new order with
  // the captions they have (Refresh when the list shows more than the folder's own presets).
  void RefreshAfterSort();
  // After the preset of a removed row was deleted: the folder counts, the buttons and the
  // information follow, the other rows stay as listed (Refresh while searching).
  void RefreshAfterRowDeleted();
  // The preset's folder made current and shown, the list refreshed, the preset's row selected.
  void RevealPreset(YXMLItem& element);
  // The preset becomes the store's current preset (not loaded).
  void SelectPreset(YXMLItem& element);
  // The selected row's preset applied to the store's owner and made current; the window stays open.
  void LoadSelectedPreset();
  void ShowPresetInformation();
  // The folder captions from node down, with the counts (and matches while searching).
  void UpdateFolderCaptions(YPresetTreeItem& node, const YSearchQuery* query);
  // The selected preset moved to the folder's end, the file written once (null: nothing).
  void MovePresetToFolder(YPresetTreeItem* folder) override;
  // The list's end of a drag: the tree's current folder put back, then Refresh.
  void OnListDragFinished(bool accepted);

  // ---- handlers ----
  void OnAutoOpen(const YBarButtonArgs& args);
  void OnOpenAll(const YBarButtonArgs& args);
  void OnCloseAll(const YBarButtonArgs& args);
  void ToggleFavourite(const YBarButtonArgs& args);
  void LoadRandomRow(const YBarButtonArgs& args);
  void LoadPreviousRow(const YBarButtonArgs& args);
  void LoadNextRow(const YBarButtonArgs& args);
  // The exchange: with no host configured (YPresetManager::GetExchangeHost empty) the user is told so.
  void OnSubmitPreset(const YControlClickArgs& args);
  void OnDownloadPresets(const YControlClickArgs& args);
  void OnClearSearch(const YControlClickArgs& args);
  void OnSelectionChanged(const YControlArgs& args);
  void OnPresetRowMoved(int32_t from, int32_t to);

  // ---- YControl ----
  void UpdateAppearance() override;
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

  // ---- what tests and the editing actions look at ----
  bool HasNamedPresets() const noexcept { return namedPresets_; }
  bool IsExtended() const noexcept { return extended_; }
  bool& AutoOpen() noexcept { return autoOpen_; }
  bool& ShowFavouritesOnly() noexcept { return showFavouritesOnly_; }
  bool& SortList() noexcept { return sortList_; }
  YPresetManager& GetStore() const noexcept { return store_; }
  YPresetFolderTree& GetFolderTree() const noexcept { return *tree_; }
  YPresetListBox& GetPresetList() const noexcept { return *list_; }
  YSplitter& GetSplitter() const noexcept { return *splitter_; }
  YPresetTreeItem* GetRootNode() const noexcept { return root_; }
  YPresetTreeItem* GetCurrentFolder() const noexcept { return currentFolder_; }
  YEdit* GetSearchField() const noexcept { return search_; }
  YEdit* GetInformationField() const noexcept { return info_; }
  // The bar buttons in the order they were made (window, tree, list, information field).
  const std::vector<std::unique_ptr<YBarButton>>& GetBarButtons() const noexcept { return barButtons_; }
  // Every row button, in the order made.
  const std::vector<YButton*>& GetRowButtons() const noexcept { return rowButtons_; }

  // ---- the buttons' actions (gui/presets/YPresetsWindowActions.h) ----
  using Action = void (*)(YPresetsWindowControl& window);
  // The action a row button or bar button runs when clicked; null for the others.
  Action GetButtonAction(const void* button) const noexcept;

 private:
  // The store's tree was replaced: rebuild, and answer true so the caller stops using what it had.
  bool RebuildIfStale();
  YBarButton& AddBarButton(YControl& holder, const char* name, const YCaptionRef& caption, const char* help);
  YButton* AddRowButton(YControl& parent, YLayout& row, const char* name, const YCaptionRef& caption,
                        const char* help, bool tabStop);
  void BuildTreeControls();
  void BuildListControls();
  void BuildBottomRows();
  void SelectAndLoad(int32_t index);
  void ApplyAutoOpenBit();
  void CloseRootChildren();
  // A failed edit: reported, the store reads its file, the window rebuilds.
  void Recover(const YString& message);
  // The list shows the current folder's own presets only (no search, no subtree).
  bool ListsOwnPresets() const;
  void UpdateButtonStates(bool hasSubfolders);
  void OnTreeChanged(const YControlArgs& args);
  void OnListActivated(const YControlArgs& args);
  void OnSearchChanged(const YControlArgs& args);
  void OnLoadClicked(const YControlClickArgs& args);
  void OnRowDragged(const YListMoveArgs& args);
  void OnSwitchClicked(const YBarButtonArgs& args);
  void BindAction(YButton* button, Action action);
  void BindAction(YBarButton& button, Action action);
  void OnActionClicked(const YControlClickArgs& args);
  void OnActionBarClicked(const YBarButtonArgs& args);

  YPresetManager& store_;
  bool extended_ = false;
  bool namedPresets_ = false;
  bool autoOpen_ = false;
  bool showFavouritesOnly_ = false;
  bool sortList_ = false;
  YPresetTreeItem* root_ = nullptr;  // owned by the tree
  YPresetFolderTree* tree_ = nullptr;
  YPresetTreeItem* currentFolder_ = nullptr;
  YButton* folderAdd_ = nullptr;
  YButton* folderRename_ = nullptr;
  YButton* folderDelete_ = nullptr;
  YButton* folderExport_ = nullptr;
  YButton* folderImport_ = nullptr;
  YButton* load_ = nullptr;
  YButton* presetRename_ = nullptr;
  YButton* replace_ = nullptr;
  YButton* presetDelete_ = nullptr;
  YButton* submit_ = nullptr;
  YButton* sortPermanent_ = nullptr;
  YSplitter* splitter_ = nullptr;
  YXMLItem* pendingPreset_ = nullptr;
  YPresetListBox* list_ = nullptr;
  YEdit* info_ = nullptr;
  YEdit* search_ = nullptr;
  std::vector<std::unique_ptr<YBarButton>> barButtons_;
  std::vector<YButton*> rowButtons_;
  // Which button runs which action.
  std::vector<std::pair<const void*, Action>> actions_;
  // The list's row drag in progress: where it began and where the row is now (-1: none).
  int32_t dragFrom_ = -1;
  int32_t dragTo_ = -1;
  bool refreshing_ = false;
};

// Makes the factory the store's OpenPresetsWindow runs build this window (the parent a YControl).
void InstallPresetsWindowFactory() noexcept;
