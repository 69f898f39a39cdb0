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
// kOwnsNodes is set. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YListControl.h"

class YTreeControl;

// A node was checked or opened by the user: the node.
struct YTreeNodeArgs {
  void* queue;
  YControl* control;
  int64_t reserved;
  class YTreeNode* node;
};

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
  int32_t GetChildCount() const noexcept { return static_cast<int32_t>(children_.size()); }
  bool HasChildren() const noexcept { return !children_.empty(); }
  // Throws "Index out of range." (code 0) outside the children.
  YTreeNode& GetChild(int32_t index) const;
  YTreeNode* GetFirstChild() const noexcept { return children_.empty() ? nullptr : children_.front(); }
  YTreeNode* GetLastChild() const noexcept { return children_.empty() ? nullptr : children_.back(); }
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
};

class YTreeControl : public YListControl {
 public:
  // Tree flags.
  static constexpr uint8_t kOwnsNodes = 0x01;
  static constexpr uint8_t kShowRoot = 0x02;      // "showroot"
  static constexpr uint8_t kOpenOnClick = 0x04;
  static constexpr uint8_t kCloseOthers = 0x08;   // with kOpenOnClick: a click closes the other branches
  static constexpr uint8_t kDefaultTreeFlags = kOwnsNodes | kShowRoot | kCloseOthers;
  static constexpr int32_t kControlType = 4;

  // Requested item height the style's "DefaultTreeItemHeight"; control type 4; the bar's moves
  // repaint the rows.
  YTreeControl(YControl* parent, const YString& name);
  // An owned tree goes with the control; the events go before the list control.
  ~YTreeControl() override;

  // ---- the tree and its rows ----
  YTreeNode* GetRoot() const noexcept { return root_; }
  // A new empty node installed with SetRoot.
  YTreeNode& NewRoot();
  // Another root: an owned old tree is deleted; the rows, the current and the pending node (which
  // belong to the old tree) are dropped, and rebuilt while the control's window is shown. Throws a
  // YException (kErrorInvalidArgument), changing nothing, for a node that has a parent.
  void SetRoot(YTreeNode* node);
  uint8_t GetTreeFlags() const noexcept { return treeFlags_; }
  void SetTreeFlags(uint8_t flags) noexcept { treeFlags_ = flags; }
  bool ShowsRoot() const noexcept { return (treeFlags_ & kShowRoot) != 0; }

  int32_t GetRowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
  // The node of a row; null outside the rows.
  YTreeNode* GetRowNode(int32_t row) const noexcept;
  // The row of node, or -1 (no node, or not shown).
  int32_t FindRow(const YTreeNode* node) const noexcept;
  YTreeNode* GetCurrentNode() const noexcept { return current_; }
  int32_t GetCurrentRow() const noexcept { return FindRow(current_); }
  YTreeNode* GetPendingNode() const noexcept { return pending_; }

  // Makes the row's node current unless it is already; made visible, repainted, with notify the
  // change event posted.
  void SelectRow(int32_t row, bool notify);
  // node made current (its ancestors opened, the rows rebuilt when it had none) and visible; a node
  // outside the tree changes nothing.
  void SelectNode(YTreeNode* node, bool notify);
  // Scrolls so that node's row is visible, opening its ancestors and rebuilding the rows (once)
  // when it has none; before the row height is known the node waits as the pending node. A node
  // outside the tree changes nothing.
  void EnsureNodeVisible(YTreeNode* node);
  // The row (clamped to the rows) scrolled into view; its node pending before the row height is known.
  void ScrollRowIntoView(int32_t row);
  // An enabled node: 0 becomes 1, anything else 0; its row repainted and NodeChecked posted.
  void ToggleCheck(YTreeNode* node);
  // A node with children: closed (taking the current node up from below it) or opened (its last
  // child scrolled into view, then the node); the rows rebuilt, NodeOpened and the change posted.
  void ToggleOpen(YTreeNode* node);
  // The open flag on node's (the root's for null) children, on all their descendants when opening;
  // then on every ancestor of node; with rebuild the rows follow.
  void SetOpenAll(YTreeNode* node, bool open, bool rebuild);
  // Clears the check state and the open flag of node and every descendant.
  static void ClearNodeStates(YTreeNode* node) noexcept;

  // ---- layout of a row ----
  int32_t GetTreeLines() const noexcept { return treeLines_; }
  void SetTreeLines(int32_t on) noexcept { treeLines_ = on; }
  int32_t GetLeftMargin() const noexcept { return leftMargin_; }
  void SetLeftMargin(int32_t pixels) noexcept { leftMargin_ = pixels; }
  int32_t GetIndent() const noexcept { return indent_; }
  void SetIndent(int32_t pixels) noexcept { indent_ = pixels; }
  int32_t GetLineOffset() const noexcept { return lineOffset_; }
  void SetLineOffset(int32_t pixels) noexcept { lineOffset_ = pixels; }
  int32_t GetConnectorGap() const noexcept { return connectorGap_; }
  void SetConnectorGap(int32_t pixels) noexcept { connectorGap_ = pixels; }
  int32_t GetExpanderSize() const noexcept { return expanderSize_; }
  void SetExpanderSize(int32_t pixels) noexcept { expanderSize_ = pixels; }

  // Control coordinates. The row's rectangle (content left + 2 to right - 2); empty outside the rows.
  YRect GetRowRect(int32_t row) const;
  // The row under point; -1 outside the content, below the rows or before the row height is known.
  int32_t RowAtPoint(YPoint point) const;
  // x of node's level line and expander centre; of its check box (or caption without one).
  int32_t GetLevelX(const YTreeNode& node) const noexcept;
  int32_t GetCheckBoxX(const YTreeNode& node) const noexcept;
  // Whether the row shows a check box (item checks on and the node has one).
  bool ShowsCheckBox(const YTreeNode& node) const noexcept { return HasItemChecks() && node.HasCheckBox(); }
  YRect GetCheckBoxRect(int32_t row) const;
  YRect GetExpanderRect(int32_t row) const;
  YRect GetCaptionRect(int32_t row) const;
  // The state byte of a row: the node's flags, kCurrent for the enabled current node.
  uint8_t GetRowState(const YTreeNode& node) const noexcept;

  // ---- description and state ----
  // The description form: the properties, the tree from the first "item" child, its selected node
  // (no event), "checkboxes", "showroot" again, "open". What was read stays when a caption throws.
  void ReadDescription(YXMLItem& element);
  // Fills node from element and its "item" children; the last "selected" node in document order
  // (the node itself when only it was), or null.
  YTreeNode* ReadNode(YTreeNode& node, YXMLItem& element);
  // A child element name holding one "item" with "id" per non-empty caption text from the
  // outermost ancestor below the root down to node. True when something was written.
  bool SaveSelectedPath(YTreeNode* node, YXMLItem& element, const YString& name);
  // The deepest node reached along the "item" ids under the child element name (the root when the
  // first id matches nothing); null without a root.
  YTreeNode* FindSelectedPath(YXMLItem& element, const YString& name) const;
  // The first child whose caption text equals text (accents folded, ASCII case ignored); -1 for an
  // empty text or none.
  static int32_t FindChildByText(const YTreeNode& node, const YString& text);

  // ---- the tree's own operations ----
  // One row: background, lines and expander, caption, check box.
  virtual void PaintRow(YDrawer& drawer, const YRect& rowRect, const YRect& content, int32_t row);
  // A new reference to the caption a node shows.
  virtual YCaptionRef GetNodeCaption(YTreeNode& node);
  // The node's "check" and "open" and its children as "item" elements with "id"; true when anything
  // was written.
  virtual bool SaveNode(YTreeNode& node, YXMLItem& element);
  virtual void LoadNode(YTreeNode& node, YXMLItem& element);

  // ---- YControl ----
  // The list control's keys, then "showroot".
  void ReadProperties(YXMLItem& element) override;
  // Width 0, the minimum rows' height.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  void UpdateAppearance() override;
  void PaintContent(YDrawer& drawer) override;
  // Rebuilds the rows from the tree and repaints.
  void Actualise() override;
  void GetHelp(YXMLItem& item) override;
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // The current node's path under "selected", then the open and checked nodes as "item" elements.
  bool SaveState(YXMLItem& item) override;
  // Every check and open flag cleared, the saved ones restored, the saved path made current.
  void LoadState(YXMLItem& item) override;

  // The user toggled a node's check; a node was opened or closed.
  YEvent<YTreeNodeArgs> NodeChecked;
  YEvent<YTreeNodeArgs> NodeOpened;

 private:
  void OnScrolled(const YControlArgs& args);
  void PostChange();
  const YRect& Content() const noexcept { return GetChildArea(); }
  void DeleteOwnedTree() noexcept;
  // The node's depth as the rows show it: 0 for the root.
  int32_t RowDepth(const YTreeNode& node) const noexcept;
  void ScrollToRow(int32_t row);
  void InvalidateRow(int32_t row);
  static void OpenAncestors(YTreeNode& node) noexcept;
  bool IsInTree(const YTreeNode* node) const noexcept;
  // A row height and an appearance computed: scrolling means something.
  bool IsLaidOut() const noexcept;
  // The same found by walking the tree from the root, for a remembered node that may be gone.
  bool ReachesNode(const YTreeNode* node) const noexcept;
  // The click zones: the check box's columns, the expander's indent column.
  bool InCheckZone(const YTreeNode& node, int32_t x) const noexcept;
  bool InExpanderZone(const YTreeNode& node, int32_t x) const noexcept;
  int32_t HandleClick(YInputEvent& event, YPoint point);
  int32_t HandleKeyDown(YInputEvent& event);

  YTreeNode* root_ = nullptr;
  YTreeNode* current_ = nullptr;
  std::vector<YTreeNode*> rows_;  // not owning
  int32_t treeLines_ = 1;
  int32_t leftMargin_ = 2;
  int32_t indent_ = 14;
  int32_t lineOffset_ = 5;
  int32_t connectorGap_ = 2;
  int32_t expanderSize_ = 9;
  YTreeNode* pending_ = nullptr;
  uint8_t treeFlags_ = kDefaultTreeFlags;
};

// Shared with the other tree-shaped controls (the file browser's directory tree).
// YListControl::ReadProperties, then "showroot" sets or clears kShowRoot in treeFlags.
void ReadTreeControlProperties(YListControl& control, YXMLItem& element, uint8_t& treeFlags);
// Width 0; the minimum visible rows times the item height, brought up to date first.
void GetTreeMinimumContentSize(YListControl& control, YSize& minimum, YSize& preferred);
// YControl::GetHelp, then "Tree-control" and its five gesture lines.
void GetTreeControlHelp(YControl& control, YXMLItem& item);
