// YTreeNode and YTreeControl: a tree of captioned nodes shown as a list of rows. Every node whose
// ancestors are all open has a row, indented by its depth, with connector lines, an expander box
// when it has children and an optional check box; the user selects rows, opens and closes nodes and
// checks them.
//
//   auto* tree = new YTreeControl(panel, YString("Folders"));
//   YTreeNode& root = tree->NewRoot();                      // shown; SetTreeFlags can hide it
//   YTreeNode& music = root.AppendChild(YString("Music"));
//   music.AppendChild(YString("Live"));
//   tree->Actualise();                                      // the rows follow every change of the tree
//   tree->ListChanged.AddCallback(owner, &YOwner::OnFolderChosen);   // posted: runs at the next tick
//   tree->NodeChecked.AddCallback(owner, &YOwner::OnFolderChecked);  // {queue, tree, 0, node}
//
// The rows are a cache of the tree: after changing open flags, children or the root, call
// Actualise. The rows lie under each other, row i from content top + i x item height, shifted up by
// the scroll bar's position (pixels). Nodes are owned by their parent; the root by the control while
// kOwnsNodes is set. YTreeControl is the tree control over YTreeNode: rows, painting, input and
// stored state are YTreeControlBase's. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YListControl.h"
#include "gui/controls/lists/YTreeControlBase.h"

class YTreeControl;

class YTreeNode;
// A node was checked or opened by the user: the node.
using YTreeNodeArgs = YTreeNodeEventArgs<YTreeNode>;

class YTreeNode {
 public:
  // Flag bits; kCurrent only in the state byte a row is painted with.
  static constexpr uint8_t kCheckMask = 0x03;
  static constexpr uint8_t kEnabled = 0x04;
  static constexpr uint8_t kCurrent = 0x08;
  static constexpr uint8_t kOpen = 0x10;
  static constexpr uint8_t kHasCheckBox = 0x20;
  // A new node: enabled, open, with a check box, unchecked.
  static constexpr uint8_t kNewNodeFlags = kEnabled | kOpen | kHasCheckBox;
  // The user value kind whose object the node owns.
  static constexpr int32_t kOwnedValue = 2;

  // Flags 0x34 and a fresh empty caption. Throws std::bad_alloc.
  YTreeNode();
  // The same with a caption showing text (vertically centred).
  explicit YTreeNode(const YString& text);
  // Deletes the owned value, the caption and the subtree (depth first, any depth without recursion).
  ~YTreeNode();
  YTreeNode(const YTreeNode&) = delete;
  YTreeNode& operator=(const YTreeNode&) = delete;

  // ---- place in the tree ----
  YTreeNode* GetParent() const noexcept { return parent_; }
  YTreeNode* GetNextSibling() const noexcept { return next_; }
  YTreeNode* GetPreviousSibling() const noexcept { return previous_; }
  // 0 for a node without parent, the parent's + 1 below.
  int32_t GetDepth() const noexcept { return depth_; }
  // The number posted events name the node by (YTreeNodeSerial).
  uint64_t GetSerial() const noexcept { return serial_.Get(); }
  int32_t GetChildCount() const noexcept { return static_cast<int32_t>(children_.size()); }
  bool HasChildren() const noexcept { return !children_.empty(); }
  // Throws "Index out of range." (code 0) outside the children.
  YTreeNode& GetChild(int32_t index) const;
  YTreeNode* GetFirstChild() const noexcept { return children_.empty() ? nullptr : children_.front(); }
  YTreeNode* GetLastChild() const noexcept { return children_.empty() ? nullptr : children_.back(); }
  // The child at an index within the children, unchecked.
  YTreeNode* ChildAt(int32_t index) const noexcept { return children_[static_cast<size_t>(index)]; }
  // True when this node lies on node's parent chain (a node is not its own ancestor).
  bool IsAncestorOf(const YTreeNode* node) const noexcept;
  // The node after node in depth-first order inside top's subtree (top itself comes first), or null
  // at its end; with openOnly the children of closed nodes are passed over. Walks the links only.
  static YTreeNode* NextInTree(const YTreeNode* node, const YTreeNode* top, bool openOnly = false) noexcept;

  // Appends child as the last child, linking both siblings; its subtree's depths follow. Throws a
  // YException (kErrorInvalidArgument), child left with the caller, for no node, a node that has a
  // parent already, or this node or one of its ancestors (a cycle).
  YTreeNode& AppendChild(std::unique_ptr<YTreeNode>&& child);
  // A new node captioned text, appended.
  YTreeNode& AppendChild(const YString& text);
  // Unlinks the child at index with its subtree, which becomes a tree of its own (depth 0). Throws
  // "Index out of range." (code 0) outside the children. A control showing this tree needs Actualise.
  [[nodiscard]] std::unique_ptr<YTreeNode> DetachChild(int32_t index);
  // Every child deleted with its subtree.
  void DeleteChildren() noexcept;

  // ---- state ----
  uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }
  // 0 unchecked, 1 checked, 2 a third state.
  int32_t GetCheck() const noexcept { return flags_ & kCheckMask; }
  // Bits 0 and 1 of state are kept.
  void SetCheck(int32_t state) noexcept {
    flags_ = static_cast<uint8_t>((flags_ & ~kCheckMask) | (static_cast<uint32_t>(state) & kCheckMask));
  }
  bool IsEnabled() const noexcept { return (flags_ & kEnabled) != 0; }
  void SetEnabled(bool on) noexcept { SetFlag(kEnabled, on); }
  bool IsOpen() const noexcept { return (flags_ & kOpen) != 0; }
  void SetOpen(bool on) noexcept { SetFlag(kOpen, on); }
  bool HasCheckBox() const noexcept { return (flags_ & kHasCheckBox) != 0; }
  void SetHasCheckBox(bool on) noexcept { SetFlag(kHasCheckBox, on); }

  const YCaptionRef& GetCaption() const noexcept { return caption_; }
  YCaptionRef& GetCaption() noexcept { return caption_; }
  void SetCaption(const YCaptionRef& caption) noexcept { caption_ = caption; }
  // The caption's text (its provider's answer when it has one).
  YString GetText() const { return caption_.GetText(); }

  // ---- the owner's value ----
  // Kinds other than kOwnedValue are the owner's to interpret; the node only keeps them.
  int32_t GetValueKind() const noexcept { return valueKind_; }
  void* GetValue() const noexcept { return value_; }
  // Replaces the value (an owned one is deleted first); the node does not own object.
  void SetValue(int32_t kind, void* object) noexcept;
  // The node owns object (kind kOwnedValue) and deletes it with itself or a later value.
  template <typename T>
  void SetOwnedValue(std::unique_ptr<T> object) noexcept {
    ReleaseValue();
    valueKind_ = kOwnedValue;
    value_ = object.release();
    deleter_ = [](void* p) noexcept { delete static_cast<T*>(p); };
  }

 private:
  void SetFlag(uint8_t bit, bool on) noexcept {
    flags_ = on ? static_cast<uint8_t>(flags_ | bit) : static_cast<uint8_t>(flags_ & ~bit);
  }
  void ReleaseValue() noexcept;
  // The depths of the subtree below this node from this node's own.
  void RenumberSubtree() noexcept;

  YTreeNode* parent_ = nullptr;
  YTreeNode* next_ = nullptr;
  YTreeNode* previous_ = nullptr;
  int32_t depth_ = 0;
  std::vector<YTreeNode*> children_;  // owned
  uint8_t flags_ = kNewNodeFlags;
  YCaptionRef caption_;
  int32_t valueKind_ = 0;
  void* value_ = nullptr;
  void (*deleter_)(void*) noexcept = nullptr;
  YTreeNodeSerial serial_;
};

// The plain node type of the tree control: its children are always there.
template <>
struct YTreeNodeTraits<YTreeNode> {
  struct Identity {
    bool operator==(const Identity&) const noexcept { return false; }
  };
  static uint32_t Flags(const YTreeNode& node) noexcept { return node.GetFlags(); }
  static void SetFlags(YTreeNode& node, uint32_t flags) noexcept { node.SetFlags(static_cast<uint8_t>(flags)); }
  static bool IsEmpty(const YTreeNode& node) noexcept { return !node.HasChildren(); }
  static void EnsureScanned(YTreeNode&) noexcept {}
  static YTreeNode* FirstChild(const YTreeNode& node) noexcept { return node.GetFirstChild(); }
  static YTreeNode* LastChild(const YTreeNode& node) noexcept { return node.GetLastChild(); }
  // Within the children (unchecked).
  static YTreeNode* ChildAt(const YTreeNode& node, int32_t index) noexcept { return node.ChildAt(index); }
  static void Prefetch(const YTreeNode* node) noexcept { __builtin_prefetch(node); }
  static bool IsScanned(const YTreeNode&) noexcept { return true; }
  // Closing keeps the children: they show as they were once the node is opened again.
  static bool Discard(YTreeNode&) noexcept { return false; }
  static YString GetText(const YTreeNode& node) { return node.GetText(); }
  // Nodes in memory cannot lead back to an ancestor (AppendChild refuses cycles).
  static bool GetIdentity(const YTreeNode&, Identity&) noexcept { return false; }
};

extern template class YTreeControlBase<YTreeNode>;

class YTreeControl : public YTreeControlBase<YTreeNode> {
 public:
  YTreeControl(YControl* parent, const YString& name);
  ~YTreeControl() override;

  // A new empty node installed with SetRoot.
  YTreeNode& NewRoot();
  // Another root: an owned old tree is deleted; the rows, the current and the pending node (which
  // belong to the old tree) are dropped, and rebuilt while the control's window is shown. Throws a
  // YException (kErrorInvalidArgument), changing nothing, for a node that has a parent.
  void SetRoot(YTreeNode* node);

  // The description form: the properties, the tree from the first "item" child, its selected node
  // (no event), "checkboxes", "showroot" again, "open". What was read stays when a caption throws.
  void ReadDescription(YXMLItem& element);
  // Fills node from element and its "item" children; the last "selected" node in document order
  // (the node itself when only it was), or null.
  YTreeNode* ReadNode(YTreeNode& node, YXMLItem& element);

  // The node's own caption.
  YCaptionRef GetNodeCaption(YTreeNode& node) override;
};
