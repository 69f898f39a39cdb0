// YPathPickerWindow: the modal window that chooses a directory: a directory tree on a root path
// with its directory commands, a "custom" panel below it for a caller's options, and "Ok" and
// "Cancel". Its state ("Window_Directory_<name>.winstate") keeps place, size, the panel, the tree's
// open branches and the root and selected directory, written on every close.
//
//   YPathPickerWindow picker(editor, YString("ImportAllFiles"), YString("Import all files"), YString(), true);
//   if (picker.ShowModal() == 1) Import(picker.GetChosenPath());
//
// A caller that selects a directory itself clears the tree's EnableSaveState before the window is
// shown, so that the stored tree, root and directory are not restored over its choice. GUI thread only.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"

class YDirectoryTree;
class YPanel;

class YPathPickerWindow : public YControl {
 public:
  static constexpr int32_t kTreeMinimumSize = 300;

  // A window owned by parent's window (none under the module's placeholder), named "Directory_"
  // + name, titled title, whose tree shows rootPath (empty: the whole machine). Throws YException
  // when parent is in no windows module.
  YPathPickerWindow(YControl* parent, const YString& name, const YString& title, const YString& rootPath,
                    bool withButtons);
  ~YPathPickerWindow() override;

  YDirectoryTree& GetTree() const noexcept { return *tree_; }
  YPanel& GetCustomPanel() const noexcept { return *custom_; }
  // The selected directory's full path, the root's when none is selected.
  YString GetChosenPath() const;

  // The base's state, then "Root" and "Path" (absolute).
  bool SaveState(YXMLItem& item) override;
  // While the tree's EnableSaveState is set: the stored root, the tree's own state on it and the
  // stored directory selected, without events; the mark is then cleared until the next save.
  void LoadState(YXMLItem& item) override;

 private:
  YDirectoryTree* tree_ = nullptr;
  YPanel* custom_ = nullptr;
  // The tree's state was taken from a load: it is stored again at the next save.
  bool treeStateTaken_ = false;
};
