// YDirectoryTree: the file browser's directory tree, the tree control over YDirectoryNode. A node's
// subdirectories are read from disk when it is opened and discarded when it is closed, so that a
// directory made in between shows on reopening, and memory follows what is shown.
//
//   auto* tree = new YDirectoryTree(panel, YString("Folders"), YString(), false, true);  // whole machine
//   tree->ListChanged.AddCallback(owner, &YOwner::OnFolderChosen);      // posted: runs at the next tick
//   tree->SelectPath(YString("/home/me/Documents/Takes"), true);         // opens the way, posts the change
//   YString chosen = tree->GetFullPath(tree->GetCurrentNode());
//
// The root row reads "Root" (italic) until SetRootPath shows a path there. Under the whole-machine
// root the top-level names are absolute paths ("/home", the special folders): a path is found
// through the longest of them that begins it at a '/' boundary, then name by name below it (an exact
// name first, else one equal with case and accents ignored).
//
// Node pointers stay valid until a close, a reload, a root change or a removal. Events are posted,
// never run inside an operation. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YStringArray.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YTreeControlBase.h"
#include "gui/dialogs/YDirectoryNode.h"
#include "platform/YPlatformDirectory.h"

class YLayout;
class YPopupMenu;
struct YControlArgs;
struct YControlClickArgs;

// Directories are read on demand and dropped when closed; a place is a directory's device and inode.
template <>
struct YTreeNodeTraits<YDirectoryNode> {
  using Identity = yplatform::FileIdentity;
  static uint32_t Flags(const YDirectoryNode& node) noexcept { return static_cast<uint32_t>(node.flags); }
  static void SetFlags(YDirectoryNode& node, uint32_t flags) noexcept { node.flags = static_cast<int32_t>(flags); }
  static bool IsEmpty(YDirectoryNode& node) { return node.IsEmpty(); }
  static void EnsureScanned(YDirectoryNode& node) {
    if (!node.IsScanned()) node.EnsureScanned();
  }
  static YDirectoryNode* FirstChild(const YDirectoryNode& node) noexcept {
    const YDirectoryNodeList& children = node.GetChildren();
    return children.Count() > 0 ? children[0] : nullptr;
  }
  // Within the children (unchecked).
  static YDirectoryNode* ChildAt(const YDirectoryNode& node, int32_t index) noexcept { return node.GetChildren()[index]; }
  // What a row walk reads of a node: its row flags and its links and children.
  static void Prefetch(const YDirectoryNode* node) noexcept {
    __builtin_prefetch(&node->flags);
    __builtin_prefetch(&node->GetChildren());
  }
  static YDirectoryNode* LastChild(const YDirectoryNode& node) noexcept {
    const YDirectoryNodeList& children = node.GetChildren();
    return children.Count() > 0 ? children[children.Count() - 1] : nullptr;
  }
  static bool IsScanned(const YDirectoryNode& node) noexcept { return node.IsScanned(); }
  // The children deleted and the listing forgotten (the probe too: the directory may change).
  static bool Discard(YDirectoryNode& node) noexcept;
  static YString GetText(const YDirectoryNode& node) { return node.path; }
  // False for the whole-machine root and a directory that cannot be read.
  static bool GetIdentity(const YDirectoryNode& node, Identity& identity) noexcept;
};

extern template class YTreeControlBase<YDirectoryNode>;

class YDirectoryTree : public YTreeControlBase<YDirectoryNode> {
 public:
  // Decorated rows are at least this high.
  static constexpr int32_t kDecoratedMinimumItemHeight = 18;
  // The root caption's alignment and font ("italic").
  static constexpr int32_t kRootCaptionAlignment = 24;
  static constexpr int32_t kRootCaptionFont = 2;

  // The root node of rootPath (empty: the whole machine), opened; the root row reads "Root".
  // Throws std::bad_alloc.
  YDirectoryTree(YControl* parent, const YString& name, const YString& rootPath, bool showFiles, bool decorated);
  // The menu, the path lists and the caption, then the tree.
  ~YDirectoryTree() override;

  // ---- the root ----
  // A new root of path (empty: the whole machine) with the last root's show-files and decorated
  // bits, opened; the old root deleted and the selection cleared first. The root caption is path,
  // or "Root" when captionFromPath is off or path is empty. The rows are rebuilt with the root row
  // current; with notify Changed and then ListChanged are posted.
  void SetRootPath(const YString& path, bool notify, bool captionFromPath);
  const YCaptionRef& GetRootCaption() const noexcept { return rootCaption_; }
  // The root path; empty for the whole machine or a tree without root.
  YString GetRootPath() const;

  // ---- paths ----
  // The node of an absolute path, through the directories on the way (read as needed): the deepest
  // one that exists, made current (its ancestors opened, scrolled to), with notify the change posted
  // when it was not current already. A path outside the root path selects nothing.
  void SelectPath(const YString& path, bool notify);
  // The same for a path below the root ("Takes/2024"; under the whole machine an absolute path).
  void SelectRelativePath(const YString& relativePath, bool notify);
  // The node of a path below the root, reading the directories on the way; empty gives the root. A
  // name missing on the way (an empty piece of "//" included) gives the node reached so far with
  // deepest, else null.
  YDirectoryNode* FindNode(const YString& relativePath, bool deepest);
  // The path on disk of node, of the root for null.
  YString GetFullPath(const YDirectoryNode* node) const;

  // ---- branches ----
  // Opening: everything below node (the root for null) read and opened, links back up not entered,
  // and node's ancestors opened. Closing: only node's own children closed and discarded. With
  // refresh the rows follow; without, Actualise before the rows are used.
  void SetBranchOpen(YDirectoryNode* node, bool open, bool refresh);
  // Takes node with its subtree out of the tree and deletes it. A current node inside it moves to
  // the row just above node (with notify the change posted). The root leaves a tree without root,
  // which paints nothing and ignores input until SetRootPath. A node of another tree changes nothing.
  void RemoveNode(YDirectoryNode* node, bool notify);

  // ---- commands ----
  // The shortcut rows: caption and object name, special folder (above 21: the whole machine).
  static constexpr int32_t kShortcutCount = 5;
  static constexpr int32_t kDriveIcon = 44;
  static constexpr int32_t kFavouritesIcon = 109;
  static constexpr int32_t kFavouriteIcon = 42;
  static constexpr int64_t kAddFavourite = 10000;
  static constexpr int64_t kRemoveFavourite = 10001;
  // "Create", "Rename" and "Delete" along the bottom (in layout when given) and, for a tree over the
  // whole machine, the left strip of shortcuts, "Drives" and "Favourites". plain: flat buttons.
  void AddCommandButtons(YLayout* layout, bool plain);
  // The click handlers of those buttons.
  void OnCreateDirectory(const YControlClickArgs& args);
  void OnRenameDirectory(const YControlClickArgs& args);
  void OnDeleteDirectory(const YControlClickArgs& args);
  void OnShortcut(const YControlClickArgs& args);
  void OnDrivesMenu(const YControlClickArgs& args);
  void OnFavouritesMenu(const YControlClickArgs& args);
  // A choice of the drives or favourites menu by item value (negative: none).
  void OnDriveChosen(int64_t value);
  void OnFavouriteChosen(int64_t value);
  // The favourites file, "FavouritePaths.xml" in the user's data folder.
  static YString GetFavouritesPath();

  // ---- the command parts' storage ----
  // The drives or favourites menu last opened; replacing it deletes the old one.
  YPopupMenu* GetPopupMenu() const noexcept { return popupMenu_.get(); }
  void SetPopupMenu(std::unique_ptr<YPopupMenu> menu) noexcept;
  YStringArray& GetShortcutPaths() noexcept { return shortcutPaths_; }
  YStringArray& GetMenuPaths() noexcept { return menuPaths_; }

  // ---- the tree control ----
  // The node's caption; the root caption for the root.
  YCaptionRef GetNodeCaption(YDirectoryNode& node) override;
  // The base's state; always true.
  bool SaveState(YXMLItem& item) override;
  void LoadState(YXMLItem& item) override;

 private:
  // The row just above node that is not inside it, or null (node is the first row).
  YDirectoryNode* RowAbove(YDirectoryNode& node) const noexcept;
  void SetRootCaption(const YString& text);
  // The menus' close events: the chosen value handed on.
  void OnDrivesMenuClosed(const YControlArgs& args);
  void OnFavouritesMenuClosed(const YControlArgs& args);
  // The path a favourite command acts on: the selection's, else the root's.
  YString GetSelectedPath() const;

  uint8_t nodeFlags_ = 0;  // the show-files and decorated bits a new root takes
  YCaptionRef rootCaption_;
  std::unique_ptr<YPopupMenu> popupMenu_;
  YStringArray shortcutPaths_;
  YStringArray menuPaths_;
};
