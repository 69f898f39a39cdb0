// YFileSelector: the file browser control, a directory tree on the left and the files of the
// selected directory on the right, with a splitter between them; optional command buttons,
// Previous/Random/Next buttons above the files, and drops of files from the desktop.
//
//   YFileFilterList presets;
//   presets.Add(YString("Presets"), YString("preset"));
//   auto* selector = new YFileSelector(panel, YString("Browser"), YString("/home/me/Presets"), &presets,
//                                      YFileSelector::kIcons | YFileSelector::kNavigationButtons);
//   selector->FileActivated.AddCallback(owner, &YOwner::OnPresetChosen);   // double click, Next ...
//   selector->GoToRelativeFile(YString("Drums/Kick.preset"));
//
// The selector never opens the files it shows; it tells its owners what happens through posted
// events: DirectoryChanged (the tree's selection, sender the tree), FileClicked (every click that
// ends over the list, sender the list), FileActivated and the control's Changed (sender the
// selector). The programmatic moves (GoToPath and its wrappers, SetRootPath, LoadState, drops)
// post no DirectoryChanged. The filter is borrowed: the caller keeps it alive while the selector
// may list files. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/panels/YPanel.h"

class YDirectoryTree;
class YFileFilterList;
class YFileList;
class YSplitter;
class YXMLItem;

class YFileSelector : public YPanel {
 public:
  // Construction flags; other bits are ignored.
  static constexpr uint16_t kCaptions = 0x01;              // "Directory tree" and "Available files"
  static constexpr uint16_t kTreeButtons = 0x02;           // the tree's directory commands
  static constexpr uint16_t kListButtons = 0x04;           // "Rename" and "Delete"
  static constexpr uint16_t kDecoratedTree = 0x08;         // directory icons and ".dirsettings"
  static constexpr uint16_t kIcons = 0x10;                 // file entries show icons
  static constexpr uint16_t kNoIconsForOnePattern = 0x20;  // ... unless the filter has one pattern
  static constexpr uint16_t kNoTree = 0x40;                // the tree hidden, no splitter
  static constexpr uint16_t kNavigationButtons = 0x80;     // Previous, Random, Next above the list
  // What the description type "fileselector" builds with.
  static constexpr uint16_t kDescriptionFlags = 0x3E;
  // The standard icons of the navigation buttons and the rows the lists ask room for.
  static constexpr int32_t kPreviousIcon = 9;
  static constexpr int32_t kRandomIcon = 112;
  static constexpr int32_t kNextIcon = 8;
  static constexpr int32_t kDefaultVisibleRows = 4;

  // The children for rootPath (empty: the whole machine, its drives and special folders), the root
  // directory made when it is missing (a failure is not reported), and the files of the tree's
  // initial selection listed. filter may be null (every file).
  YFileSelector(YControl* parent, const YString& name, const YString& rootPath, const YFileFilterList* filter,
                uint16_t flags);
  // The three events go (activated, clicked, changed), then the panel with its children.
  ~YFileSelector() override;

  YDirectoryTree& GetTree() const noexcept { return *tree_; }
  YFileList& GetList() const noexcept { return *list_; }
  // Null with kNoTree.
  YSplitter* GetSplitter() const noexcept { return splitter_; }
  uint16_t GetFlags() const noexcept { return flags_; }
  const YFileFilterList* GetFilter() const noexcept { return filter_; }
  bool WasRootPathEmpty() const noexcept { return rootPathWasEmpty_ != 0; }

  // Lists the current directory (the tree's selection, else its root) again; a name that is not
  // empty selects the first entry equal to it in the entries' order, without notification. A
  // directory that does not exist disables and empties the list.
  void UpdateFileList(const YString& fileName);
  // A new tree root (notification off) and a refill, unless the root is path already.
  void SetRootPath(const YString& path, bool captionFromPath);
  // directory (relative to the root) selected in the tree without any event, its deepest existing
  // part when it is missing, the list refilled and fileName selected; the current directory only
  // selects fileName.
  void GoToPath(const YString& directory, const YString& fileName);
  // GoToPath with the parent and the name of a path relative to the root.
  void GoToRelativeFile(const YString& path);
  // An absolute directory, or the directory and name of an absolute file path.
  void GoToAbsolutePath(const YString& path);
  // The list filtered by filter from now on (borrowed), the selected file kept when still listed.
  // The icon decision of construction stands.
  void SetFilter(const YFileFilterList* filter);
  // The rows the tree and the list ask room for.
  void SetMinVisibleRows(int32_t rows);

  // ---- YControl ----
  uint8_t GetResizableAxes() override { return 3; }
  // The colour the selector is tinted with goes to the tree and the list.
  void UpdateAppearance() override;
  void GetHelp(YXMLItem& item) override;
  bool IsInteractive() const override { return true; }
  // The first path of a drop while the selector is enabled (GoToAbsolutePath); true when taken.
  bool AcceptFiles(const std::vector<YString>& names) override;
  // The selector's own values and the tree's state first (the stored directory), the files of that
  // directory listed, then the list's state (the stored file).
  void LoadState(YXMLItem& item) override;

  // ---- event callbacks ----
  void OnDirectorySelected(const YControlArgs& args);
  void OnFileDoubleClicked(const YControlClickArgs& args);
  void OnPreviousNext(const YControlClickArgs& args);
  void OnRandom(const YControlClickArgs& args);
  // The panel's change notification: Changed posted with the selector.
  void NotifyChanged(const YControlArgs& args);

  YEvent<YControlArgs> DirectoryChanged;
  YEvent<YControlClickArgs> FileClicked;
  YEvent<YControlArgs> FileActivated;

 private:
  // The list's selected index and count when a step may move it (two entries or more), else false.
  bool CanStep(int32_t& count) const;
  // Changed, then FileActivated, each with the selector.
  void PostStepEvents();
  YString GetCurrentRelativePath() const;
  // The first entry equal to fileName selected without notification; nothing for an empty name.
  void SelectFileByName(const YString& fileName);

  const YFileFilterList* filter_;
  uint16_t flags_;
  uint8_t rootPathWasEmpty_;
  YDirectoryTree* tree_ = nullptr;
  YFileList* list_ = nullptr;
  YSplitter* splitter_ = nullptr;
};
