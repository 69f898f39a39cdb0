// YTreeControlBase<Node>: the tree control over a node type. It turns the open part of a tree into
// rows, paints them (indent, connector lines, expander box, caption, check box), handles the mouse
// and keys, keeps the current node and stores the tree's state. YTreeControl is its instance over
// the plain YTreeNode; the file browser's YDirectoryTree its instance over YDirectoryNode, whose
// children are read from disk when a node is opened and discarded when it is closed.
//
// The node type supplies parent, sibling and child links (GetParent, GetNextSibling,
// GetPreviousSibling, GetDepth, GetChildCount, GetChild), its serial (GetSerial: a YTreeNodeSerial
// member's value) and a YTreeNodeTraits<Node>
// specialisation, next to the node type, with:
//   Flags / SetFlags        the row flags (check state 0-1, enabled 2, open 4, has check box 5)
//   IsEmpty                 no expander: nothing to open
//   EnsureScanned / IsScanned   children read on demand (a no-op for nodes that always have them)
//   Discard                 what closing does besides clearing the open bit (true: children deleted)
//   FirstChild / LastChild  the end children, or null; ChildAt a child by index (unchecked)
//   Prefetch                asks the memory for what a row walk reads of a node
//   GetText                 the name the stored state identifies a node by
//   Identity / GetIdentity  what makes two nodes the same place, so that opening everything below
//                           a node never enters a place already on the way down (false: unknown)
//
// The rows are a cache of the tree: after changing open flags, children or the root, call
// Actualise. Node pointers stay valid until a close, reload or removal discards them; the current
// and pending nodes are moved off a subtree before it goes. NodeChecked and NodeOpened are posted
// with the node's serial, not its address: when the call runs, the node is looked for in the tree
// as it is then, and a node deleted meanwhile (closed, reloaded, removed, a new root) gets no
// call, never another node that took its address. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text/YShortString.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YListControl.h"

class YXMLItem;

// A node was checked or opened by the user: the node.
template <typename Node>
struct YTreeNodeEventArgs {
  void* queue;
  YControl* control;
  int64_t reserved;
  Node* node;
};

template <typename Node>
struct YTreeNodeTraits;

// A tree node's number, given when the node is made and never given again in the process: how a
// posted event names its node without an address that a later node may reuse. Not copied with a
// node's content (nodes do not copy).
class YTreeNodeSerial {
 public:
  YTreeNodeSerial() noexcept;
  YTreeNodeSerial(const YTreeNodeSerial&) = delete;
  YTreeNodeSerial& operator=(const YTreeNodeSerial&) = delete;
  uint64_t Get() const noexcept { return value_; }

 private:
  uint64_t value_;
};


template <typename Node>
class YTreeControlBase : public YListControl {
 public:
  // Tree flags.
  static constexpr uint8_t kOwnsNodes = 0x01;
  static constexpr uint8_t kShowRoot = 0x02;      // "showroot"
  static constexpr uint8_t kOpenOnClick = 0x04;
  static constexpr uint8_t kCloseOthers = 0x08;   // with kOpenOnClick: a click closes the other branches
  static constexpr uint8_t kDefaultTreeFlags = kOwnsNodes | kShowRoot | kCloseOthers;
  static constexpr int32_t kControlType = 4;
  // Row flag bits, the same for every node type.
  static constexpr uint32_t kRowCheckMask = 0x03;
  static constexpr uint32_t kRowEnabled = 0x04;
  static constexpr uint32_t kRowCurrent = 0x08;
  static constexpr uint32_t kRowOpen = 0x10;
  static constexpr uint32_t kRowHasCheckBox = 0x20;
  using Traits = YTreeNodeTraits<Node>;
  using NodeArgs = YTreeNodeEventArgs<Node>;

  // Requested item height the style's "DefaultTreeItemHeight"; control type 4; the bar's moves
  // repaint the rows.
  YTreeControlBase(YControl* parent, const YString& name);
  // An owned tree goes with the control; the events go before the list control.
  ~YTreeControlBase() override;

  // ---- the tree and its rows ----
  Node* GetRoot() const noexcept { return root_; }
  uint8_t GetTreeFlags() const noexcept { return treeFlags_; }
  void SetTreeFlags(uint8_t flags) noexcept { treeFlags_ = flags; }
  bool ShowsRoot() const noexcept { return (treeFlags_ & kShowRoot) != 0; }

  int32_t GetRowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
  // The node of a row; null outside the rows.
  Node* GetRowNode(int32_t row) const noexcept;
  // The row of node, or -1 (no node, or not shown).
  int32_t FindRow(const Node* node) const noexcept;
  Node* GetCurrentNode() const noexcept { return current_; }
  int32_t GetCurrentRow() const noexcept { return FindRow(current_); }
  Node* GetPendingNode() const noexcept { return pending_; }

  // Makes the row's node current unless it is already; made visible, repainted, with notify the
  // change event posted.
  void SelectRow(int32_t row, bool notify);
  // node made current (its ancestors opened, the rows rebuilt when it had none) and visible; a node
  // outside the tree changes nothing.
  void SelectNode(Node* node, bool notify);
  // Scrolls so that node's row is visible, opening its ancestors and rebuilding the rows (once)
  // when it has none; before the row height is known the node waits as the pending node. A node
  // outside the tree changes nothing.
  void EnsureNodeVisible(Node* node);
  // The row (clamped to the rows) scrolled into view; its node pending before the row height is known.
  void ScrollRowIntoView(int32_t row);
  // An enabled node: 0 becomes 1, anything else 0; its row repainted and NodeChecked posted.
  void ToggleCheck(Node* node);
  // A node with something to open: closed (taking the current node up from below it, its children
  // discarded when the node type reads them on demand) or opened (read, its last child scrolled into
  // view, then the node); the rows rebuilt, NodeOpened and then the change posted.
  void ToggleOpen(Node* node);
  // Opening: every node below node (the root for null) opened and read, except one that is the same
  // place as a node above it (a link back up), which stays closed; then node's ancestors opened.
  // Closing: only node's own children closed (and discarded below them); node and its ancestors
  // keep their flags. With rebuild the rows follow; without, call Actualise before using the rows.
  void SetOpenAll(Node* node, bool open, bool rebuild);
  // Forgets node's check state and open flag and those below it; a node type that reads its children
  // on demand drops them and reads them again.
  void ReloadNode(Node& node);
  // Clears the check state and the open flag of node and every descendant.
  static void ClearNodeStates(Node* node) noexcept;

  // ---- whole-tree operations ----
  // node becomes the root (nothing when it already is): an owned old tree is deleted, the rows and
  // the current and pending nodes forgotten; a tree already laid out builds its rows again.
  void SetRootNode(Node* node);
  // SetOpenAll(node, open) without the rows, then every ancestor of node takes the same open state
  // (closing clears their bits); with layOut the rows follow. Null means the root.
  void SetNodeOpen(Node* node, bool open, bool layOut);
  // The root and everything below it gone (deleted when owned), no current or pending node, repainted.
  void DeleteAllNodes();
  // The first node from start, depth first, whose GetFolderElement() is element; null when none.
  // Only node types that know an element instantiate it.
  template <typename Element>
  static Node* FindNodeByElement(Node* start, const Element* element) noexcept {
    for (Node* n = start; n != nullptr; n = NextInTree(n, start))
      if (n->GetFolderElement() == element) return n;
    return nullptr;
  }
  // The node after node in depth-first order inside top's subtree (top itself comes first), or null
  // at its end; with openOnly the children of closed nodes are passed over. Walks the links only.
  static Node* NextInTree(const Node* node, const Node* top, bool openOnly = false) noexcept;
  // True when ancestor lies on node's parent chain (a node is not its own ancestor).
  static bool IsAncestor(const Node* ancestor, const Node* node) noexcept;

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
  int32_t GetLevelX(const Node& node) const noexcept;
  int32_t GetCheckBoxX(const Node& node) const noexcept;
  // Whether the row shows a check box (item checks on and the node has one).
  bool ShowsCheckBox(const Node& node) const noexcept {
    return HasItemChecks() && (Traits::Flags(node) & kRowHasCheckBox) != 0;
  }
  YRect GetCheckBoxRect(int32_t row) const;
  // Empty for a row without expander.
  YRect GetExpanderRect(int32_t row) const;
  YRect GetCaptionRect(int32_t row) const;
  // The state byte of a row: the node's flags, kRowCurrent for the enabled current node.
  uint8_t GetRowState(const Node& node) const noexcept;

  // ---- stored state ----
  // A child element name holding one "item" with "id" per non-empty node text from the outermost
  // ancestor below the root down to node. True when something was written.
  bool SaveSelectedPath(Node* node, YXMLItem& element, const YString& name);
  // The deepest node reached along the "item" ids under the child element name (the root when the
  // first id matches nothing), each node read before its children are looked at; null without a root.
  Node* FindSelectedPath(YXMLItem& element, const YString& name);
  // The child whose text equals text exactly, else the first equal with accents folded and case
  // ignored; -1 for an empty text or none. Looks at the children the node has.
  static int32_t FindChildByText(const Node& node, const YString& text);

  // ---- the tree's own operations ----
  // One row: background, lines and expander, caption, check box.
  virtual void PaintRow(YDrawer& drawer, const YRect& rowRect, const YRect& content, int32_t row);
  // A new reference to the caption a node shows.
  virtual YCaptionRef GetNodeCaption(Node& node) = 0;
  // The node's "check" and "open" and its children as "item" elements with "id"; true when anything
  // was written. A closed node writes its children only with item checks on (read once for that).
  virtual bool SaveNode(Node& node, YXMLItem& element);
  virtual void LoadNode(Node& node, YXMLItem& element);

  // ---- YControl ----
  // The list control's keys, then "showroot".
  void ReadProperties(YXMLItem& element) override;
  // Width 0, the minimum rows' height.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  void UpdateAppearance() override;
  void PaintContent(YDrawer& drawer) override;
  // Rebuilds the rows from the tree (reading open nodes on demand) and repaints.
  void Actualise() override;
  void GetHelp(YXMLItem& item) override;
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  // The current node's path under "selected", then the open and checked nodes as "item" elements.
  bool SaveState(YXMLItem& item) override;
  // The tree reloaded from the root, the saved open and check states applied, the saved path made
  // current; the change posted only when that is another node than before.
  void LoadState(YXMLItem& item) override;

  // The user toggled a node's check; a node was opened or closed. Posted; a node gone before the
  // call runs is not reported.
  YEvent<NodeArgs> NodeChecked;
  YEvent<NodeArgs> NodeOpened;

 protected:
  static bool IsOpen(const Node& node) noexcept { return (Traits::Flags(node) & kRowOpen) != 0; }
  static bool IsEnabled(const Node& node) noexcept { return (Traits::Flags(node) & kRowEnabled) != 0; }
  static void SetOpen(Node& node, bool on) noexcept {
    const uint32_t flags = Traits::Flags(node);
    Traits::SetFlags(node, on ? flags | kRowOpen : flags & ~kRowOpen);
  }
  static Node* FirstChild(const Node& node) noexcept { return Traits::FirstChild(node); }
  static Node* LastChild(const Node& node) noexcept { return Traits::LastChild(node); }
  static void OpenAncestors(Node& node) noexcept;

  void OnScrolled(const YControlArgs& args);
  void PostChange();
  const YRect& Content() const noexcept { return GetChildArea(); }
  void DeleteOwnedTree() noexcept;
  // Closes node and discards what the node type drops on closing, the current and pending nodes
  // moved off it first.
  void CloseNode(Node& node);
  // The current node moved up to node (the pending one forgotten) when it lies below node.
  void LeaveSubtree(Node& node) noexcept;
  // The node's depth as the rows show it: 0 for the root.
  int32_t RowDepth(const Node& node) const noexcept;
  void ScrollToRow(int32_t row);
  void InvalidateRow(int32_t row);
  bool IsInTree(const Node* node) const noexcept;
  // A row height and an appearance computed: scrolling means something.
  bool IsLaidOut() const noexcept;
  // The same found by walking the tree from the root, for a remembered node that may be gone.
  bool ReachesNode(const Node* node) const noexcept;
  // The click zones: the check box's columns, the expander's indent column.
  bool InCheckZone(const Node& node, int32_t x) const noexcept;
  bool InExpanderZone(const Node& node, int32_t x) const noexcept;
  int32_t HandleClick(YInputEvent& event, YPoint point);
  int32_t HandleKeyDown(YInputEvent& event);
  void OpenSubtree(Node& top);
  // The visible rows, each clipped to its band.
  void PaintRows(YDrawer& drawer);
  // Posts event (NodeChecked or NodeOpened) for node by its serial, unless nobody listens.
  void PostNodeEvent(YEvent<NodeArgs>& event, const Node& node);
  // The node of that serial in the tree as it is now, or null; walks the live links only.
  Node* FindNodeBySerial(uint64_t serial) const noexcept;

  Node* root_ = nullptr;
  Node* current_ = nullptr;
  std::vector<Node*> rows_;  // not owning
  int32_t treeLines_ = 1;
  int32_t leftMargin_ = 2;
  int32_t indent_ = 14;
  int32_t lineOffset_ = 5;
  int32_t connectorGap_ = 2;
  int32_t expanderSize_ = 9;
  Node* pending_ = nullptr;
  uint8_t treeFlags_ = kDefaultTreeFlags;

 private:
  // What PostNodeEvent queues: which event, and its node's serial.
  struct PostedNode {
    void* queue;
    YEvent<NodeArgs>* event;
    uint64_t serial;
  };
  // The queued call: the node looked up, then the event's callbacks run with it at once.
  void OnPostedNode(const PostedNode& posted);
  YEvent<PostedNode> postedNodes_;
};

// Shared with the other tree-shaped controls.
// YListControl::ReadProperties, then "showroot" sets or clears kShowRoot in treeFlags.
void ReadTreeControlProperties(YListControl& control, YXMLItem& element, uint8_t& treeFlags);
// Width 0; the minimum visible rows times the item height, brought up to date first.
void GetTreeMinimumContentSize(YListControl& control, YSize& minimum, YSize& preferred);
// YControl::GetHelp, then "Tree-control" and its five gesture lines.
void GetTreeControlHelp(YControl& control, YXMLItem& item);

// The names the tree's stored state and description use, and its keys.
namespace ytree_detail {
const YString& ItemName();
bool IsItem(const YXMLItem& element);
struct TreeKeys {
  YHashedName showRoot{YString::FromStaticText("showroot")};
  YHashedName checkBoxes{YString::FromStaticText("checkboxes")};
  YHashedName open{YString::FromStaticText("open")};
  YHashedName check{YString::FromStaticText("check")};
  YHashedName hasCheckBox{YString::FromStaticText("hascheckbox")};
  YHashedName enabled{YString::FromStaticText("enabled")};
  YHashedName selected{YString::FromStaticText("selected")};
  YHashedName id{YString::FromStaticText("id")};
  YHashedName controlName{YString::FromStaticText("controlname")};
};
const TreeKeys& Keys();
// Ctrl, Alt and Shift: a wheel turned with any of them is not the tree's.
constexpr uint8_t kTreeWheelModifiers = 0x70;
bool IsTreeKey(int32_t key) noexcept;
}  // namespace ytree_detail
