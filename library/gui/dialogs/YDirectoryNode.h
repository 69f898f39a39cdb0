// YDirectoryNode: one row of the file browser's directory tree, a directory (or, in a tree that
// shows files, a file) that lists its children the first time the tree asks for them.
//
//   YDirectoryNode root(YString(), YDirectoryNode::kDecorated, 0);   // the whole machine
//   root.EnsureScanned();                     // the folders of '/', then home, desktop, documents, downloads
//   for (int32_t i = 0; i < root.GetChildCount(); ++i) {
//     YDirectoryNode& folder = root.GetChild(i);
//     if (!folder.IsEmpty()) ShowExpander(folder);               // a probe, cached until cleared
//     Show(folder.GetCaption(rootCaption), folder.GetFullPath());
//   }
//
// A child is built from the entry a YFileIterator delivered: its path is the bare name, or a whole
// path for the top level's entries (shown by their last component). A decorated node fetches its
// icon (YFileTypeIcons) and reads the directory's ".dirsettings" when it is built: a settings tree
// whose root item may carry "font" (one of kFontNames, case ignored; empty or unknown gives 0) and
// "priority" (a signed 8-bit value: "-1" moves the row before its siblings, "1" after them). The
// file is only ever read, at most kDirectorySettingsMaxBytes of it; anything that cannot be read
// counts as absent.
//
// Children are sorted stably by priority (lower first), then files before directories, then by
// name in natural order ("take 2" before "take 10"; names differing only in case keep their
// listing order, and both are shown). A listing that fails keeps what it read, unsorted.
//
// Ownership: a node owns its children (whole subtrees) and its own bitmap; the icon belongs to the
// icon cache. The children of a node always have it as parent, its depth + 1, and are linked
// through next and previous in array order. GUI thread only (the icon cache is not locked).
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/files/YFileList.h"
#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/bitmaps/YFileTypeIcons.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YTreeControlBase.h"

class YDirectoryNode;

// The children of a node: an append grows the storage to the next power of two.
using YDirectoryNodeList = YPointerArray<YDirectoryNode>;

// The row's head is the YFileItem of its entry: path is the bare name (a whole path for the top
// level's entries, and the root path for the root), and flags holds the row bits.
class YDirectoryNode : public YFileItem {
 public:
  // Node flags, which a child takes from its parent.
  static constexpr uint8_t kShowFiles = 0x01;  // files are listed as children too
  static constexpr uint8_t kDecorated = 0x02;  // icon and ".dirsettings" are read
  // Scan flags.
  static constexpr uint8_t kScanned = 0x01;
  static constexpr uint8_t kProbed = 0x02;
  static constexpr uint8_t kProbedEmpty = 0x04;
  // A new node's row flags: enabled and checkable, closed, unchecked.
  static constexpr int32_t kNewRowFlags = kEnabled | kCheckable;
  // The fonts ".dirsettings" may name; a node's font index is the position here (-1: the tree's).
  static constexpr const char* kFontNames[8] = {"normal", "bold", "italic", "small",
                                                "large1", "large2", "large3", "large4"};
  // More than this is not a directory's settings file: it counts as absent and is never read whole.
  static constexpr int64_t kDirectorySettingsMaxBytes = 65536;

  // The child form: entry as a YFileIterator over parentPath (the listed directory's full path)
  // delivered it. A decorated node fetches its icon and, for a directory, reads its ".dirsettings";
  // a failure there leaves the defaults (a foreign exception is reported as "SYSTEM EXCEPTION! Load
  // directory settings"). Throws std::bad_alloc.
  YDirectoryNode(const YString& parentPath, uint8_t nodeFlags, const YFileEntry& entry);
  // The same with the icons of the listed folder's entries (YFolderEntryIcons over parentPath),
  // which a listing looks up once for all its children; null fetches the icon on its own.
  YDirectoryNode(const YString& parentPath, uint8_t nodeFlags, const YFileEntry& entry,
                 const YFolderEntryIcons* folderIcons);
  // The root form: path and root path are rootPath (empty: the whole machine), display name empty,
  // a directory with the priority given. Reads no settings and fetches no icon.
  YDirectoryNode(const YString& rootPath, uint8_t nodeFlags, int8_t rootPriority);
  // Deletes the subtree, any depth, without recursion.
  ~YDirectoryNode() override;

  // ---- listing ----
  // Lists the children once: sets kScanned and scans unless it is set already.
  void EnsureScanned();
  // Appends the directory's subdirectories (not hidden: no name beginning with '.'), then with
  // kShowFiles its files (all of them), and sorts and relinks the children. Call it only while
  // kScanned is clear (EnsureScanned); it appends to the children already there. A YException while
  // listing ends it silently, the children read so far kept in listing order.
  void ScanSubdirectories();
  // Whether the node has no subdirectory to show: a scanned node answers from its children; else
  // the directory is probed once (cached in kProbed and kProbedEmpty until ClearProbe). A directory
  // that cannot be read, and a file never scanned, are not empty.
  [[nodiscard]] bool IsEmpty();
  // Forgets the probe (after a directory was made inside the node).
  void ClearProbe() noexcept { scanFlags_ = static_cast<uint8_t>(scanFlags_ & ~(kProbed | kProbedEmpty)); }
  // Deletes the children and clears kScanned, so that the next EnsureScanned lists afresh.
  void DropChildren() noexcept;

  // ---- paths and row ----
  // The path on disk: the root path for the root, else the names from below the root down to this
  // node joined with '/' after the root path. Under an empty root it begins with the top-level name.
  [[nodiscard]] YString GetFullPath() const;
  // The same without the root path; empty for the root.
  [[nodiscard]] YString GetRelativePath() const;
  // The row's caption: rootCaption (the tree's, shared) for the root; else a new caption with the
  // display name (alignment 24), the icon or the own bitmap when that has a size, and the font.
  [[nodiscard]] YCaptionRef GetCaption(const YCaptionRef& rootCaption) const;

  // ---- place in the tree ----
  YDirectoryNode* GetParent() const noexcept { return parent_; }
  YDirectoryNode* GetNextSibling() const noexcept { return next_; }
  YDirectoryNode* GetPreviousSibling() const noexcept { return previous_; }
  int32_t GetDepth() const noexcept { return depth_; }
  // The number posted events name the node by (YTreeNodeSerial).
  uint64_t GetSerial() const noexcept { return serial_.Get(); }
  int32_t GetChildCount() const noexcept { return children_.Count(); }
  // Throws "Index out of range." outside the children.
  YDirectoryNode& GetChild(int32_t index) const;
  const YDirectoryNodeList& GetChildren() const noexcept { return children_; }
  // Appends child (parent, depth and links set); the node owns it from here on. Throws
  // std::bad_alloc, the child then still the caller's.
  YDirectoryNode& AppendChild(std::unique_ptr<YDirectoryNode> child);
  // Removes the child at index with RemoveDirectoryNodeAt, its neighbours linked to each other; a
  // kept child is unlinked and becomes the caller's. Throws "Index out of range.".
  void RemoveChildAt(int32_t index, YKeep keep, YShrink shrink);

  // ---- state ----
  uint8_t GetScanFlags() const noexcept { return scanFlags_; }
  bool IsScanned() const noexcept { return (scanFlags_ & kScanned) != 0; }
  uint8_t GetNodeFlags() const noexcept { return nodeFlags_; }
  bool ShowsFiles() const noexcept { return (nodeFlags_ & kShowFiles) != 0; }
  bool IsDecorated() const noexcept { return (nodeFlags_ & kDecorated) != 0; }
  int32_t GetFontIndex() const noexcept { return fontIndex_; }
  const YString& GetRootPath() const noexcept { return rootPath_; }
  YBitmap& GetOwnBitmap() noexcept { return ownBitmap_; }
  const YBitmap* GetIcon() const noexcept { return icon_; }

  // The place among the siblings: 1 for the top level's special folders, else 0, unless the
  // directory's ".dirsettings" says otherwise.
  int8_t priority = 0;

 private:
  void ReadDirectorySettings(const YString& path);
  void ApplyDirectorySettings(const class YXMLItem& settings);
  void AddListed(const YString& path, const YFileEntry& entry, const YFolderEntryIcons* folderIcons);
  void LinkChildren() noexcept;

  YDirectoryNode* parent_ = nullptr;
  YDirectoryNode* next_ = nullptr;
  YDirectoryNode* previous_ = nullptr;
  int32_t depth_ = 0;
  uint8_t scanFlags_ = 0;
  YDirectoryNodeList children_;
  uint8_t nodeFlags_ = 0;
  int32_t fontIndex_ = -1;
  YString rootPath_;
  YBitmap ownBitmap_;
  const YBitmap* icon_ = nullptr;
  // The folder picture its own listing inherits, as the parent's listing found it.
  YInheritedFolderPicture inheritedPicture_;
  YTreeNodeSerial serial_;
};

// The relative path of node; empty for no node.
YString GetNodeRelativePath(const YDirectoryNode* node);
// The index of the node named name: an exact match wins, else the first name equal in natural order
// (case and accents ignored, digit runs by value); -1 when there is none.
int32_t FindDirectoryNode(const YDirectoryNodeList& nodes, const YString& name) noexcept;
// Empties the list: each node destroyed with its subtree unless keep says the caller has it;
// with free storage the array's block is given back too.
void DeleteDirectoryNodes(YDirectoryNodeList& nodes, YKeep keep, YFreeStorage freeStorage) noexcept;
// Stable sort of a list without null entries: lower priority first, then files before
// directories, then names in natural order. A list of more than 256 nodes sorts keys holding a
// copy of the names, for speed, which may throw std::bad_alloc (the list then unchanged).
void SortDirectoryNodes(YDirectoryNodeList& nodes);
// Removes the entry at index (the node destroyed unless keep), the later ones moving down; with
// shrink the storage becomes the next power of two at or above the count (freed when empty).
// Throws "Index out of range." (code 0) before changing anything.
void RemoveDirectoryNodeAt(YDirectoryNodeList& nodes, int32_t index, YKeep keep, YShrink shrink);
