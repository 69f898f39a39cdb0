// YPresetTreeItem and YPresetFolderTree: the preset browser's folder tree. An item is a folder with
// a name, which is what the stored state knows it by (compared without case), and the caption its
// row shows. The control is the tree control over these items: rows, painting, mouse, keys, events
// and stored state are YTreeControlBase's, so this tree behaves exactly like every other one.
//
//   auto* folders = new YPresetFolderTree(panel, YString("Folders"));
//   folders->SetTreeFlags(YPresetFolderTree::kOwnsNodes | YPresetFolderTree::kCloseOthers);
//   YPresetTreeItem& root = folders->NewRoot();            // hidden: its children are the top rows
//   root.AppendChild(YString("Bass")).AppendChild(YString("Warm"));
//   SortTreeItemsByName(root);
//   folders->Actualise();
//
// The tree flags start as every tree's (0x0B: owned items, the root shown, close-others); with the
// root hidden its children are the top-level rows. GUI thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/YString.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YTreeControlBase.h"

class YPresetTreeItem {
 public:
  // The tree's row flag bits.
  static constexpr uint8_t kCheckMask = 0x03;
  static constexpr uint8_t kEnabled = 0x04;
  static constexpr uint8_t kOpen = 0x10;
  static constexpr uint8_t kHasCheckBox = 0x20;
  // A new folder: enabled, closed, with a check box, unchecked.
  static constexpr uint8_t kNewItemFlags = kEnabled | kHasCheckBox;

  YPresetTreeItem() noexcept;
  // A folder named name; its caption shows the name until SetCaption gives it another.
  explicit YPresetTreeItem(const YString& name);
  // Deletes the subtree (depth first, any depth without recursion).
  ~YPresetTreeItem();
  YPresetTreeItem(const YPresetTreeItem&) = delete;
  YPresetTreeItem& operator=(const YPresetTreeItem&) = delete;

  // ---- place in the tree ----
  YPresetTreeItem* GetParent() const noexcept { return parent_; }
  YPresetTreeItem* GetNextSibling() const noexcept { return next_; }
  YPresetTreeItem* GetPreviousSibling() const noexcept { return previous_; }
  int32_t GetDepth() const noexcept { return depth_; }
  // The number posted events name the item by (YTreeNodeSerial).
  uint64_t GetSerial() const noexcept { return serial_.Get(); }
  int32_t GetChildCount() const noexcept { return static_cast<int32_t>(children_.size()); }
  bool HasChildren() const noexcept { return !children_.empty(); }
  // Throws "Index out of range." (code 0) outside the children.
  YPresetTreeItem& GetChild(int32_t index) const;
  YPresetTreeItem* GetFirstChild() const noexcept { return children_.empty() ? nullptr : children_.front(); }
  YPresetTreeItem* GetLastChild() const noexcept { return children_.empty() ? nullptr : children_.back(); }
  YPresetTreeItem* ChildAt(int32_t index) const noexcept { return children_[static_cast<size_t>(index)]; }

  // Appends child (a tree of its own) as the last child. Throws a YException
  // (kErrorInvalidArgument), the child left with the caller, for no item, an item that has a parent,
  // or this item or one of its ancestors.
  YPresetTreeItem& AppendChild(std::unique_ptr<YPresetTreeItem>&& child);
  // A new folder named name, appended.
  YPresetTreeItem& AppendChild(const YString& name);
  // Deletes the child at index with its subtree; false (nothing changed) outside the children. A
  // control showing the tree needs Actualise.
  bool DeleteAt(int32_t index) noexcept;

  // ---- state ----
  uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }
  int32_t GetCheck() const noexcept { return flags_ & kCheckMask; }
  void SetCheck(int32_t state) noexcept {
    flags_ = static_cast<uint8_t>((flags_ & ~kCheckMask) | (static_cast<uint32_t>(state) & kCheckMask));
  }
  bool IsOpen() const noexcept { return (flags_ & kOpen) != 0; }
  void SetOpen(bool on) noexcept { SetFlag(kOpen, on); }
  bool IsEnabled() const noexcept { return (flags_ & kEnabled) != 0; }
  void SetEnabled(bool on) noexcept { SetFlag(kEnabled, on); }

  const YString& GetName() const noexcept { return name_; }
  void SetName(const YString& name) { name_ = name; }
  // The caption the row shows: the own one, or a caption of the name when there is none.
  YCaptionRef GetCaption() const;
  void SetCaption(const YCaptionRef& caption) noexcept { caption_ = caption; }
  // The "Directory" element the folder shows (the store's tree root for the root); not owned.
  YXMLItem* GetFolderElement() const noexcept { return folder_; }
  void SetFolderElement(YXMLItem* folder) noexcept { folder_ = folder; }

  // Items alive on every thread: how tests see that a tree went entirely.
  static int64_t GetLiveCount() noexcept { return live_.load(std::memory_order_relaxed); }

 private:
  friend class YPresetFolderTree;
  friend void SortTreeItemsByName(YPresetTreeItem& item) noexcept;
  friend void ClearTreeItems(YPresetTreeItem& item) noexcept;
  friend void ClearTreeItemChildren(YPresetTreeItem& item) noexcept;

  void SetFlag(uint8_t bit, bool on) noexcept {
    flags_ = on ? static_cast<uint8_t>(flags_ | bit) : static_cast<uint8_t>(flags_ & ~bit);
  }
  // Siblings linked again after the children's order changed.
  void RelinkChildren() noexcept;
  void RenumberSubtree() noexcept;

  YPresetTreeItem* parent_ = nullptr;
  YPresetTreeItem* next_ = nullptr;
  YPresetTreeItem* previous_ = nullptr;
  int32_t depth_ = 0;
  std::vector<YPresetTreeItem*> children_;  // owned
  uint8_t flags_ = kNewItemFlags;
  YString name_;
  YCaptionRef caption_;
  YXMLItem* folder_ = nullptr;
  YTreeNodeSerial serial_;
  static std::atomic<int64_t> live_;
};

// The children of item ordered by name, case ignored (a stable sort: equal names keep their order),
// and the same below each of them.
void SortTreeItemsByName(YPresetTreeItem& item) noexcept;
// item's caption and name released and every item below it deleted, their storage freed.
void ClearTreeItems(YPresetTreeItem& item) noexcept;
// Every item below item deleted, item keeping its name and caption: how a folder whose building
// failed part-way is left empty.
void ClearTreeItemChildren(YPresetTreeItem& item) noexcept;

template <>
struct YTreeNodeTraits<YPresetTreeItem> {
  struct Identity {
    bool operator==(const Identity&) const noexcept { return false; }
  };
  static uint32_t Flags(const YPresetTreeItem& item) noexcept { return item.GetFlags(); }
  static void SetFlags(YPresetTreeItem& item, uint32_t flags) noexcept { item.SetFlags(static_cast<uint8_t>(flags)); }
  static bool IsEmpty(const YPresetTreeItem& item) noexcept { return !item.HasChildren(); }
  static void EnsureScanned(YPresetTreeItem&) noexcept {}
  static YPresetTreeItem* FirstChild(const YPresetTreeItem& item) noexcept { return item.GetFirstChild(); }
  static YPresetTreeItem* LastChild(const YPresetTreeItem& item) noexcept { return item.GetLastChild(); }
  static YPresetTreeItem* ChildAt(const YPresetTreeItem& item, int32_t index) noexcept { return item.ChildAt(index); }
  static void Prefetch(const YPresetTreeItem* item) noexcept { __builtin_prefetch(item); }
  static bool IsScanned(const YPresetTreeItem&) noexcept { return true; }
  // The folders stay in memory while closed.
  static bool Discard(YPresetTreeItem&) noexcept { return false; }
  // The stored state knows a folder by its name, not by what its caption shows.
  static YString GetText(const YPresetTreeItem& item) { return item.GetName(); }
  static bool GetIdentity(const YPresetTreeItem&, Identity&) noexcept { return false; }
};

extern template class YTreeControlBase<YPresetTreeItem>;

// Whoever shows the tree beside its preset list: a preset dropped on a folder row (or below the
// rows: null) moves there.
class YPresetFolderDropTarget {
 public:
  virtual void MovePresetToFolder(YPresetTreeItem* folder) = 0;

 protected:
  ~YPresetFolderDropTarget() = default;
};

class YPresetFolderTree : public YTreeControlBase<YPresetTreeItem> {
 public:
  YPresetFolderTree(YControl* parent, const YString& name);
  ~YPresetFolderTree() override;

  // A new empty root installed with SetRoot.
  YPresetTreeItem& NewRoot();
  // Another root: an owned old tree is deleted, the rows and remembered items dropped and rebuilt
  // while the window is shown. Throws a YException (kErrorInvalidArgument), changing nothing, for
  // an item that has a parent.
  void SetRoot(YPresetTreeItem* item);

  YCaptionRef GetNodeCaption(YPresetTreeItem& item) override;

  // ---- the presets window's folders ----
  // New items: enabled, open, with a check box.
  static constexpr uint8_t kFolderItemFlags = 0x34;
  // The drag kind the tree takes (compared without case).
  static const YString& PresetDragKind();

  // The window a drop reports to (not owned; null: drops move nothing).
  void SetDropTarget(YPresetFolderDropTarget* target) noexcept { dropTarget_ = target; }
  YPresetFolderDropTarget* GetDropTarget() const noexcept { return dropTarget_; }
  // item shows folder; one child per "Directory" child, any depth, ordered by name without case
  // (stably). While ExtendedPresetTools is off, "Randomizer" and "Randomizer Multi" folders are left
  // out with everything in them. A folder without "Name" throws "Could not find required attribute
  // ({0})." with "Name"; item is then left without children.
  static void BuildFolderItems(YPresetTreeItem& item, YXMLItem& folder);
  // The row under a cursor position (y in the upper 32 bits, x in the lower), counted from the
  // rows' top and the scroll; -1 without rows, before the row height is known, or outside them.
  int32_t RowAtCursor(int64_t position) const noexcept;
  static int64_t PackCursor(YPoint point) noexcept {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(point.y)) << 32) |
                                static_cast<uint32_t>(point.x));
  }
  // Drag-over: only kind "preset"; the row under the cursor becomes current (shown, repainted)
  // without posting the change, so the window does not list it.
  bool AcceptDrag(const YString& kind, void* object, int64_t position);
  // Drop: the drop target moves its selected preset to the row's folder (null below the rows);
  // true when a row lay under the cursor.
  bool Drop(const YString& kind, void* object, int64_t position);

  // node (a node of this tree, or null) made current without posting the change; shown, repainted.
  void SetCurrentNode(YPresetTreeItem* node);

  bool CanAcceptDrop(YControl* source, const YString& data, YPoint point) override;
  bool AcceptDrop(YControl* source, const YString& data, YPoint point) override;

 private:
  YPresetFolderDropTarget* dropTarget_ = nullptr;
};
