// The members of YTreeControlBase<Node>: included only by the source that instantiates the tree
// over its node type (explicitly, once per node type).
#pragma once

#include <algorithm>
#include <climits>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/lists/YTreeControlBase.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyle.h"

namespace ytree_detail {

inline int32_t Pixel(int64_t value) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

enum TreeKey : int32_t {
  kTreeKeyEnter = 13,
  kTreeKeySpace = 32,
  kTreeKeyPageUp = 33,
  kTreeKeyPageDown = 34,
  kTreeKeyEnd = 35,
  kTreeKeyHome = 36,
  kTreeKeyUp = 38,
  kTreeKeyDown = 40,
};

}  // namespace ytree_detail

// ---- the tree and its rows ----

template <typename Node>
YTreeControlBase<Node>::YTreeControlBase(YControl* parent, const YString& name) : YListControl(parent, name) {
  SetRequestedItemHeight(GetLayoutStyle().GetMetric(kMetricDefaultTreeItemHeight));
  SetControlType(kControlType);
  GetScrollBar().Changed.AddCallback(this, &YTreeControlBase::OnScrolled);
  postedNodes_.AddCallback(this, &YTreeControlBase::OnPostedNode);
}

template <typename Node>
YTreeControlBase<Node>::~YTreeControlBase() {
  // No callback may reach the nodes while they go.
  DisconnectAll();
  rows_.clear();
  current_ = pending_ = nullptr;
  DeleteOwnedTree();
}

template <typename Node>
void YTreeControlBase<Node>::DeleteOwnedTree() noexcept {
  if ((treeFlags_ & kOwnsNodes) != 0) delete root_;
  root_ = nullptr;
}

template <typename Node>
void YTreeControlBase<Node>::OnScrolled(const YControlArgs&) {
  InvalidateSelf();
}

template <typename Node>
void YTreeControlBase<Node>::PostChange() {
  ListChanged.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

template <typename Node>
void YTreeControlBase<Node>::PostNodeEvent(YEvent<NodeArgs>& event, const Node& node) {
  if (event.IsCertainlyUnheard()) return;
  postedNodes_.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, &event, node.GetSerial()});
}

template <typename Node>
Node* YTreeControlBase<Node>::FindNodeBySerial(uint64_t serial) const noexcept {
  for (Node* n = root_; n != nullptr; n = NextInTree(n, root_))
    if (n->GetSerial() == serial) return n;
  return nullptr;
}

template <typename Node>
void YTreeControlBase<Node>::OnPostedNode(const PostedNode& posted) {
  Node* node = FindNodeBySerial(posted.serial);
  if (node == nullptr) return;
  // The record a posted event carries (its queue first); a callback may delete the control, so
  // nothing of it is touched afterwards.
  posted.event->ExecuteImmediately({posted.queue, this, 0, node}, "YEvent::ExecutePendingEvent");
}

template <typename Node>
Node* YTreeControlBase<Node>::NextInTree(const Node* node, const Node* top, bool openOnly) noexcept {
  if (node == nullptr) return nullptr;
  if (!openOnly || IsOpen(*node)) {
    if (Node* first = Traits::FirstChild(*node)) return first;
  }
  for (; node != top && node != nullptr; node = node->GetParent())
    if (node->GetNextSibling() != nullptr) return node->GetNextSibling();
  return nullptr;
}

template <typename Node>
bool YTreeControlBase<Node>::IsAncestor(const Node* ancestor, const Node* node) noexcept {
  if (ancestor == nullptr) return false;
  for (const Node* p = node != nullptr ? node->GetParent() : nullptr; p != nullptr; p = p->GetParent())
    if (p == ancestor) return true;
  return false;
}

template <typename Node>
Node* YTreeControlBase<Node>::GetRowNode(int32_t row) const noexcept {
  return row >= 0 && row < GetRowCount() ? rows_[static_cast<size_t>(row)] : nullptr;
}

template <typename Node>
int32_t YTreeControlBase<Node>::FindRow(const Node* node) const noexcept {
  if (node == nullptr) return -1;
  const auto it = std::find(rows_.begin(), rows_.end(), node);
  return it == rows_.end() ? -1 : static_cast<int32_t>(it - rows_.begin());
}

template <typename Node>
int32_t YTreeControlBase<Node>::RowDepth(const Node& node) const noexcept {
  return root_ != nullptr ? node.GetDepth() - root_->GetDepth() : node.GetDepth();
}

template <typename Node>
void YTreeControlBase<Node>::Actualise() {
  UpdateItemHeight();
  rows_.clear();
  bool keptCurrent = false;
  if (root_ != nullptr) {
    // Depth first through the open nodes, each read before its children are taken. A hidden root
    // starts the walk without a row of its own; every one of its children has a row.
    // The walk keeps a position in each open node's child array rather than following the links:
    // the nodes a few places ahead are fetched from memory while the earlier ones are listed.
    struct Level {
      Node* parent;
      int32_t next;
      int32_t count;
    };
    std::vector<Level> levels;
    levels.reserve(32);
    const auto visit = [&](Node* node) {
      rows_.push_back(node);
      if (node == current_) keptCurrent = true;
      if (!IsOpen(*node)) return;
      Traits::EnsureScanned(*node);
      const int32_t count = node->GetChildCount();
      if (count > 0) levels.push_back({node, 0, count});
    };
    if (ShowsRoot()) {
      visit(root_);
    } else {
      Traits::EnsureScanned(*root_);
      if (root_->GetChildCount() > 0) levels.push_back({root_, 0, root_->GetChildCount()});
    }
    constexpr int32_t kAhead = 8;
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.next >= level.count) {
        levels.pop_back();
        continue;
      }
      Node* parent = level.parent;
      const int32_t index = level.next++;
      if (index + kAhead < level.count) Traits::Prefetch(Traits::ChildAt(*parent, index + kAhead));
      visit(Traits::ChildAt(*parent, index));
    }
  }
  if (!keptCurrent) current_ = rows_.empty() ? nullptr : rows_.front();

  // The range before any scrolling, so that the pending node is scrolled to within the new rows.
  const int64_t height = GetItemHeight();
  const int64_t total = std::min<int64_t>(static_cast<int64_t>(rows_.size()) * std::max<int64_t>(height, 0), INT32_MAX);
  const int64_t page = std::clamp<int64_t>(int64_t{Content().bottom} - Content().top + 1, 0, INT32_MAX);
  YScrollBar& bar = GetScrollBar();
  bar.SetRange(0, static_cast<int32_t>(total - 1), bar.GetScrollPosition(), static_cast<int32_t>(page), false);

  // Cleared before it is used: making it visible may rebuild the rows, which must not find it again.
  // It comes after the current node, as the later request of the two.
  Node* pending = pending_;
  pending_ = nullptr;
  if (!(keptCurrent && HasFlag(YControlFlag::AppearanceTouched))) EnsureNodeVisible(current_);
  if (pending != nullptr && ReachesNode(pending)) EnsureNodeVisible(pending);
  InvalidateSelf();
}

template <typename Node>
void YTreeControlBase<Node>::UpdateAppearance() {
  YControl::UpdateAppearance();
  Actualise();
}

template <typename Node>
void YTreeControlBase<Node>::OpenAncestors(Node& node) noexcept {
  for (Node* p = node.GetParent(); p != nullptr; p = p->GetParent()) SetOpen(*p, true);
}

template <typename Node>
void YTreeControlBase<Node>::ScrollToRow(int32_t row) {
  const int64_t height = GetItemHeight();
  const int64_t top = int64_t{row} * height;
  GetScrollBar().EnsureVisible(ytree_detail::Pixel(top), ytree_detail::Pixel(top + height), true);
  InvalidateSelf();
}

template <typename Node>
bool YTreeControlBase<Node>::IsLaidOut() const noexcept {
  // Before its first appearance update the control's content has no height, so no scroll would last.
  return GetItemHeight() >= 1 && HasFlag(YControlFlag::Realized);
}

template <typename Node>
bool YTreeControlBase<Node>::IsInTree(const Node* node) const noexcept {
  return node != nullptr && root_ != nullptr && (node == root_ || IsAncestor(root_, node));
}

template <typename Node>
bool YTreeControlBase<Node>::ReachesNode(const Node* node) const noexcept {
  if (node == nullptr || root_ == nullptr) return false;
  if (FindRow(node) >= 0) return true;
  for (const Node* n = root_; n != nullptr; n = NextInTree(n, root_))
    if (n == node) return true;
  return false;
}

template <typename Node>
void YTreeControlBase<Node>::EnsureNodeVisible(Node* node) {
  // A node of another tree is never remembered: its owner may delete it before the rows are built.
  if (!IsInTree(node)) return;
  if (!IsLaidOut()) {
    // The first rows built with a height scroll to it.
    pending_ = node;
    return;
  }
  int32_t row = FindRow(node);
  if (row < 0) {
    // One rebuild at most: a node outside the tree (or a hidden root) has no row even then.
    OpenAncestors(*node);
    Actualise();
    row = FindRow(node);
    if (row < 0 || !IsLaidOut()) return;
  }
  ScrollToRow(row);
}

template <typename Node>
void YTreeControlBase<Node>::ScrollRowIntoView(int32_t row) {
  if (rows_.empty()) return;
  row = std::clamp(row, 0, GetRowCount() - 1);
  if (!IsLaidOut()) {
    pending_ = rows_[static_cast<size_t>(row)];
    return;
  }
  ScrollToRow(row);
}

template <typename Node>
void YTreeControlBase<Node>::SelectRow(int32_t row, bool notify) {
  Node* node = GetRowNode(row);
  if (node == nullptr || node == current_) return;
  current_ = node;
  EnsureNodeVisible(node);
  InvalidateSelf();
  if (notify) PostChange();
}

template <typename Node>
void YTreeControlBase<Node>::SelectNode(Node* node, bool notify) {
  if (!IsInTree(node)) return;
  if (FindRow(node) < 0) {
    OpenAncestors(*node);
    Actualise();
  }
  SelectRow(FindRow(node), notify);
}

template <typename Node>
void YTreeControlBase<Node>::InvalidateRow(int32_t row) {
  if (row < 0) return;
  const int64_t top = int64_t{Content().top} + int64_t{row} * GetItemHeight() - GetScrollBar().GetScrollPosition();
  YRect rect{Content().left, ytree_detail::Pixel(top), Content().right, ytree_detail::Pixel(top + GetItemHeight() - 1)};
  InvalidateRect(rect);
}

template <typename Node>
void YTreeControlBase<Node>::ToggleCheck(Node* node) {
  if (node == nullptr || !IsEnabled(*node)) return;
  const uint32_t flags = Traits::Flags(*node);
  Traits::SetFlags(*node, (flags & ~kRowCheckMask) | ((flags & kRowCheckMask) == 0 ? 1u : 0u));
  InvalidateRow(FindRow(node));
  PostNodeEvent(NodeChecked, *node);
}

template <typename Node>
void YTreeControlBase<Node>::LeaveSubtree(Node& node) noexcept {
  if (IsAncestor(&node, current_)) current_ = &node;
  if (IsAncestor(&node, pending_)) pending_ = nullptr;
}

template <typename Node>
void YTreeControlBase<Node>::CloseNode(Node& node) {
  LeaveSubtree(node);
  SetOpen(node, false);
  // The rows may hold the discarded nodes: none is left for a paint or a click before the rebuild.
  if (Traits::Discard(node)) rows_.clear();
}

template <typename Node>
void YTreeControlBase<Node>::ToggleOpen(Node* node) {
  if (node == nullptr || Traits::IsEmpty(*node)) return;
  if (IsOpen(*node)) {
    CloseNode(*node);
  } else {
    SetOpen(*node, true);
    Traits::EnsureScanned(*node);
    // The last child first, then the node: as many children as fit come into view below it.
    if (Node* last = LastChild(*node)) EnsureNodeVisible(last);
    EnsureNodeVisible(node);
  }
  Actualise();
  PostNodeEvent(NodeOpened, *node);
  PostChange();
}

template <typename Node>
void YTreeControlBase<Node>::OpenSubtree(Node& top) {
  using Identity = typename Traits::Identity;
  // The places from the tree's top down to the node being visited, by depth: a node that is one of
  // them again (a link to a folder above it) would repeat the walk without end.
  struct Place {
    Identity identity{};
    bool known = false;
  };
  std::vector<Place> way;
  std::vector<Node*> above;
  for (Node* p = &top; p != nullptr; p = p->GetParent()) above.push_back(p);
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    Place place;
    place.known = Traits::GetIdentity(**it, place.identity);
    way.push_back(place);
  }
  const int32_t base = top.GetDepth();
  Traits::EnsureScanned(top);
  for (Node* n = NextInTree(&top, &top); n != nullptr; n = NextInTree(n, &top)) {
    const size_t depth = static_cast<size_t>(n->GetDepth() - base) + above.size() - 1;
    way.resize(depth);
    Place place;
    place.known = Traits::GetIdentity(*n, place.identity);
    const bool repeats = place.known && std::any_of(way.begin(), way.end(), [&](const Place& p) {
                           return p.known && p.identity == place.identity;
                         });
    if (repeats) {
      // Its children (if it had any listed) go, so the walk passes on to its next sibling.
      CloseNode(*n);
      continue;
    }
    way.push_back(place);
    SetOpen(*n, true);
    Traits::EnsureScanned(*n);
  }
}

template <typename Node>
void YTreeControlBase<Node>::SetOpenAll(Node* node, bool open, bool rebuild) {
  Node* top = node != nullptr ? node : root_;
  if (top != nullptr) {
    if (open) {
      OpenSubtree(*top);
      OpenAncestors(*top);
    } else {
      // Only the node's own children: closing anything above it could discard the node itself.
      Traits::EnsureScanned(*top);
      for (Node* c = FirstChild(*top); c != nullptr; c = c->GetNextSibling()) CloseNode(*c);
    }
  }
  if (rebuild) Actualise();
}

template <typename Node>
void YTreeControlBase<Node>::SetRootNode(Node* node) {
  if (node == root_) return;
  const bool laidOut = IsLaidOut();
  rows_.clear();
  current_ = pending_ = nullptr;
  DeleteOwnedTree();
  root_ = node;
  if (laidOut) {
    Actualise();
    InvalidateSelf();
  }
}

template <typename Node>
void YTreeControlBase<Node>::SetNodeOpen(Node* node, bool open, bool layOut) {
  SetOpenAll(node, open, false);
  if (node != nullptr)
    for (Node* p = node->GetParent(); p != nullptr; p = p->GetParent()) SetOpen(*p, open);
  if (layOut) Actualise();
}

template <typename Node>
void YTreeControlBase<Node>::DeleteAllNodes() {
  rows_.clear();
  current_ = pending_ = nullptr;
  DeleteOwnedTree();
  InvalidateSelf();
}

template <typename Node>
void YTreeControlBase<Node>::ClearNodeStates(Node* node) noexcept {
  for (Node* n = node; n != nullptr; n = NextInTree(n, node))
    Traits::SetFlags(*n, Traits::Flags(*n) & ~(kRowCheckMask | kRowOpen));
}

template <typename Node>
void YTreeControlBase<Node>::ReloadNode(Node& node) {
  LeaveSubtree(node);
  ClearNodeStates(&node);
  if (Traits::Discard(node)) rows_.clear();
  Traits::EnsureScanned(node);
}

template <typename Node>
void YTreeControlBase<Node>::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  GetTreeMinimumContentSize(*this, minimum, preferred);
}

template <typename Node>
void YTreeControlBase<Node>::ReadProperties(YXMLItem& element) {
  ReadTreeControlProperties(*this, element, treeFlags_);
}

template <typename Node>
void YTreeControlBase<Node>::GetHelp(YXMLItem& item) {
  GetTreeControlHelp(*this, item);
}

// ---- geometry ----

template <typename Node>
int32_t YTreeControlBase<Node>::GetLevelX(const Node& node) const noexcept {
  const int64_t levels = int64_t{RowDepth(node)} + (ShowsRoot() ? 1 : 0) - 1;
  return ytree_detail::Pixel(int64_t{Content().left} + leftMargin_ + levels * indent_ + lineOffset_);
}

template <typename Node>
int32_t YTreeControlBase<Node>::GetCheckBoxX(const Node& node) const noexcept {
  const int64_t levels = int64_t{RowDepth(node)} + (ShowsRoot() ? 1 : 0);
  return ytree_detail::Pixel(int64_t{Content().left} + leftMargin_ + levels * indent_);
}

template <typename Node>
YRect YTreeControlBase<Node>::GetRowRect(int32_t row) const {
  using ytree_detail::Pixel;
  if (GetRowNode(row) == nullptr) return YRect{};
  const int64_t height = GetItemHeight();
  const int64_t top = int64_t{Content().top} + int64_t{row} * height - GetScrollBar().GetScrollPosition();
  return {Pixel(int64_t{Content().left} + 2), Pixel(top), Pixel(int64_t{Content().right} - 2), Pixel(top + height - 1)};
}

template <typename Node>
int32_t YTreeControlBase<Node>::RowAtPoint(YPoint point) const {
  const int64_t height = GetItemHeight();
  // Rows of no height cover no point, and dividing by the height would fail.
  if (height < 1 || !Content().Contains(point)) return -1;
  const int64_t y = int64_t{point.y} - Content().top + GetScrollBar().GetScrollPosition();
  if (y < 0) return -1;
  const int64_t row = y / height;
  return row < GetRowCount() ? static_cast<int32_t>(row) : -1;
}

template <typename Node>
YRect YTreeControlBase<Node>::GetCheckBoxRect(int32_t row) const {
  using ytree_detail::Pixel;
  const Node* node = GetRowNode(row);
  if (node == nullptr || !ShowsCheckBox(*node)) return YRect{};
  const YRect band = GetRowRect(row);
  const int64_t size = GetCheckBoxSize();
  const int64_t left = GetCheckBoxX(*node);
  const int64_t top = int64_t{band.top} + GetItemHeight() / 2 - size / 2;
  return {Pixel(left), Pixel(top), Pixel(left + size - 1), Pixel(top + size - 1)};
}

template <typename Node>
YRect YTreeControlBase<Node>::GetExpanderRect(int32_t row) const {
  using ytree_detail::Pixel;
  Node* node = GetRowNode(row);
  if (node == nullptr || Traits::IsEmpty(*node)) return YRect{};
  const YRect band = GetRowRect(row);
  const int64_t mid = (int64_t{band.top} + band.bottom) / 2;
  // A square of the expander size around the level line (lx - 4 to lx + 4 for 9 pixels).
  const int64_t left = int64_t{GetLevelX(*node)} - expanderSize_ / 2;
  const int64_t top = mid - expanderSize_ / 2;
  return {Pixel(left), Pixel(top), Pixel(left + expanderSize_ - 1), Pixel(top + expanderSize_ - 1)};
}

template <typename Node>
YRect YTreeControlBase<Node>::GetCaptionRect(int32_t row) const {
  const Node* node = GetRowNode(row);
  if (node == nullptr) return YRect{};
  YRect rect = GetRowRect(row);
  int64_t left = GetCheckBoxX(*node);
  if (ShowsCheckBox(*node)) left += int64_t{GetCheckBoxSize()} - 1 + GetCheckBoxMargin();
  rect.left = ytree_detail::Pixel(left);
  return rect;
}

template <typename Node>
uint8_t YTreeControlBase<Node>::GetRowState(const Node& node) const noexcept {
  uint8_t state = static_cast<uint8_t>(Traits::Flags(node));
  if (&node == current_ && IsEnabled(node)) state |= kRowCurrent;
  return state;
}

template <typename Node>
bool YTreeControlBase<Node>::InCheckZone(const Node& node, int32_t x) const noexcept {
  const int64_t left = GetCheckBoxX(node);
  return x >= left && x < left + GetCheckBoxSize();
}

template <typename Node>
bool YTreeControlBase<Node>::InExpanderZone(const Node& node, int32_t x) const noexcept {
  // The node's whole indent column, not only the box: easier to hit.
  const int64_t left = int64_t{GetLevelX(node)} - lineOffset_;
  return x >= left && x < left + indent_;
}

// ---- painting ----

template <typename Node>
void YTreeControlBase<Node>::PaintContent(YDrawer& drawer) {
  PaintRows(drawer);
  // Over the rows: a selected row may reach the tree's edges.
  GetLayoutStyle().PaintFocusMark(*this, drawer);
}

template <typename Node>
void YTreeControlBase<Node>::PaintRows(YDrawer& drawer) {
  using ytree_detail::Pixel;
  const int64_t height = GetItemHeight();
  // Rows of no height have nothing to show, and the first row could not be found.
  if (root_ == nullptr || height < 1) return;
  const YRect saved = drawer.GetClipRect();
  const YRect visible = Intersect(saved, Content());
  if (visible.IsEmpty()) return;
  const int64_t scroll = GetScrollBar().GetScrollPosition();
  const int32_t count = GetRowCount();
  for (int64_t i = std::max<int64_t>(scroll / height, 0); i < count; ++i) {
    const int64_t top = int64_t{Content().top} + i * height - scroll;
    if (top > visible.bottom) break;
    const YRect band{visible.left, Pixel(top), visible.right, Pixel(top + height - 1)};
    const YRect shown = Intersect(band, visible);
    if (shown.IsEmpty()) continue;
    drawer.SetClipRect(shown);
    PaintRow(drawer, GetRowRect(static_cast<int32_t>(i)), Content(), static_cast<int32_t>(i));
  }
  drawer.SetClipRect(saved);
}

template <typename Node>
void YTreeControlBase<Node>::PaintRow(YDrawer& drawer, const YRect& rowRect, const YRect&, int32_t row) {
  using ytree_detail::Pixel;
  Node* node = GetRowNode(row);
  if (node == nullptr) return;
  YStyle& style = GetLayoutStyle();
  uint8_t savedState = 0;
  drawer.GetControlState(savedState);
  uint8_t paintState = GetPaintState();
  if (!IsEnabled(*node)) paintState = static_cast<uint8_t>(paintState & ~1u);
  drawer.SetControlState(paintState);
  const uint8_t state = GetRowState(*node);
  style.PaintListItem(*this, drawer, rowRect, state, node == current_);

  const int32_t c = GetCheckBoxX(*node);
  if (treeLines_ != 0) {
    int32_t lx = GetLevelX(*node);
    const int32_t mid = Pixel((int64_t{rowRect.top} + rowRect.bottom) / 2);
    const int32_t lineEnd = node->GetNextSibling() != nullptr ? rowRect.bottom : mid;
    // The first node of the top level has nothing above it to connect to: its line starts at mid.
    const bool topLevel = node->GetParent() == nullptr || (!ShowsRoot() && node->GetParent() == root_);
    const int32_t lineStart = topLevel && node->GetPreviousSibling() == nullptr ? mid : rowRect.top;
    const int32_t end = Pixel(int64_t{c} - connectorGap_);
    if (Traits::IsEmpty(*node)) {
      style.PaintTreeLine(*this, drawer, {lx, lineStart}, {lx, lineEnd});
      if (end >= lx) style.PaintTreeLine(*this, drawer, {lx, mid}, {end, mid});
    } else {
      // The lines stop at the box, so that a style's box needs no background of its own to hide
      // them: it stays right on a selected row and on any texture.
      const YRect box = GetExpanderRect(row);
      if (box.top > lineStart) style.PaintTreeLine(*this, drawer, {lx, lineStart}, {lx, box.top - 1});
      if (lineEnd > box.bottom) style.PaintTreeLine(*this, drawer, {lx, box.bottom + 1}, {lx, lineEnd});
      if (end > box.right) style.PaintTreeLine(*this, drawer, {box.right + 1, mid}, {end, mid});
      style.PaintTreeExpander(*this, drawer, box, {lx, mid}, IsOpen(*node));
    }
    // The ancestors' lines that pass this row on to their next siblings.
    for (const Node* a = node->GetParent(); a != nullptr && (ShowsRoot() || a != root_); a = a->GetParent()) {
      lx = Pixel(int64_t{lx} - indent_);
      if (a->GetNextSibling() != nullptr) style.PaintTreeLine(*this, drawer, {lx, rowRect.top}, {lx, rowRect.bottom});
    }
  }

  const YCaptionRef caption = GetNodeCaption(*node);
  if (!caption.IsNull()) caption.Get().Paint(caption, drawer, GetCaptionRect(row), nullptr, 255);
  if (ShowsCheckBox(*node)) style.PaintControlCheckBoxIcon(*this, drawer, state, GetCheckBoxRect(row));
  drawer.SetControlState(savedState);
}

// ---- input ----

template <typename Node>
int32_t YTreeControlBase<Node>::HandleEvent(YInputEvent& event) {
  if (root_ == nullptr) return YControl::HandleEvent(event);
  switch (event.kind) {
    case YInputEvent::kLeftPress:
    case YInputEvent::kLeftDoubleClick: {
      const YPoint origin = GetWindowOrigin();
      const YPoint point{event.x - origin.x, event.y - origin.y};
      if (!Content().Contains(point)) return YControl::HandleEvent(event);
      return HandleClick(event, point);
    }
    case YInputEvent::kWheel:
      if ((event.modifiers & ytree_detail::kTreeWheelModifiers) != 0) return YControl::HandleEvent(event);
      return GetScrollBar().HandleEvent(event);
    case YInputEvent::kKeyDown:
      if (current_ == nullptr) return YControl::HandleEvent(event);
      return HandleKeyDown(event);
    case YInputEvent::kKeyUp:
      return ytree_detail::IsTreeKey(event.keyCode) ? 1 : YControl::HandleEvent(event);
    default:
      return YControl::HandleEvent(event);
  }
}

template <typename Node>
int32_t YTreeControlBase<Node>::HandleClick(YInputEvent& event, YPoint point) {
  const int32_t row = RowAtPoint(point);
  Node* node = GetRowNode(row);
  if (node == nullptr) return 1;
  if (ShowsCheckBox(*node) && InCheckZone(*node, point.x)) {
    ToggleCheck(node);
    return 1;
  }
  if (!Traits::IsEmpty(*node) && InExpanderZone(*node, point.x)) {
    ToggleOpen(node);
    return 1;
  }
  if ((treeFlags_ & kOpenOnClick) != 0) {
    if ((treeFlags_ & kCloseOthers) != 0) {
      // Every branch but the clicked node's: closing its own would discard it.
      for (Node* c = FirstChild(*root_); c != nullptr; c = c->GetNextSibling())
        if (c != node && !IsAncestor(c, node)) CloseNode(*c);
    }
    SetOpen(*node, true);
    Traits::EnsureScanned(*node);
    OpenAncestors(*node);
    Actualise();
    SelectRow(FindRow(node), true);
    // The node's row after the rebuild: closing other branches may have moved it.
    ScrollRowIntoView(FindRow(node));
    return 1;
  }
  SelectRow(row, true);
  if (event.kind == YInputEvent::kLeftDoubleClick) ToggleOpen(node);
  return 1;
}

template <typename Node>
int32_t YTreeControlBase<Node>::HandleKeyDown(YInputEvent& event) {
  using namespace ytree_detail;
  const int32_t count = GetRowCount();
  const int32_t current = FindRow(current_);
  const int32_t height = GetItemHeight();
  // Rows of no height: a page is one row.
  const int32_t pageRows = height >= 1 ? GetScrollBar().GetPage() / height : 1;
  const auto to = [&](int64_t wanted) {
    if (count > 0) SelectRow(static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, count - 1)), true);
    return 1;
  };
  switch (event.keyCode) {
    case kTreeKeyEnter:
      ToggleOpen(current_);
      return 1;
    case kTreeKeySpace:
      if (ShowsCheckBox(*current_))
        ToggleCheck(current_);
      else
        ToggleOpen(current_);
      return 1;
    case kTreeKeyPageUp:
      return to(int64_t{current} - pageRows);
    case kTreeKeyPageDown:
      return to(int64_t{current} + pageRows);
    case kTreeKeyEnd:
      return to(int64_t{count} - 1);
    case kTreeKeyHome:
      return to(0);
    case kTreeKeyUp:
      return current > 0 ? to(int64_t{current} - 1) : 1;
    case kTreeKeyDown:
      if (current < 0) return to(0);
      return current < count - 1 ? to(int64_t{current} + 1) : 1;
    default:
      return YControl::HandleEvent(event);
  }
}

template <typename Node>
int32_t YTreeControlBase<Node>::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  if (Node* node = GetRowNode(RowAtPoint(point))) {
    if ((ShowsCheckBox(*node) && InCheckZone(*node, point.x)) ||
        (!Traits::IsEmpty(*node) && InExpanderZone(*node, point.x))) {
      cursor = nullptr;
      return 4;
    }
  }
  return YControl::GetCursorKind(point, cursor);
}

// ---- stored state ----

template <typename Node>
bool YTreeControlBase<Node>::SaveState(YXMLItem& item) {
  item.Clear();
  const bool stored = YControl::SaveState(item);
  const bool path = SaveSelectedPath(current_, item, YString::FromStaticText("selected"));
  if (root_ != nullptr) {
    // A hidden root is never closed by the user; saved open, its first level always comes back.
    if (!ShowsRoot()) SetOpen(*root_, true);
    SaveNode(*root_, item);
  }
  return stored || path;
}

template <typename Node>
bool YTreeControlBase<Node>::SaveSelectedPath(Node* node, YXMLItem& element, const YString& name) {
  if (node == nullptr) return false;
  std::vector<YString> texts;
  for (const Node* n = node; n != nullptr && n != root_; n = n->GetParent()) {
    YString text = Traits::GetText(*n);
    if (!text.IsEmpty()) texts.push_back(std::move(text));
  }
  YXMLItem& path = element.AppendSubitem(name);
  for (auto it = texts.rbegin(); it != texts.rend(); ++it)
    path.AppendSubitem(ytree_detail::ItemName()).SetAttribute(ytree_detail::Keys().id, YVariant(*it));
  return true;
}

template <typename Node>
bool YTreeControlBase<Node>::SaveNode(Node& node, YXMLItem& element) {
  const ytree_detail::TreeKeys& k = ytree_detail::Keys();
  bool wrote = false;
  if (HasItemChecks() && (Traits::Flags(node) & kRowCheckMask) != 0) {
    // Any checked state comes back as checked.
    element.SetAttribute(k.check, YVariant(int8_t{1}));
    wrote = true;
  }
  if (IsOpen(node)) {
    element.SetAttribute(k.open, YVariant(int8_t{1}));
    wrote = true;
  } else if (!HasItemChecks()) {
    // Closed without checks: nothing below it can matter.
    return wrote;
  }
  // A closed node's children are read once here, for their checks.
  Traits::EnsureScanned(node);
  for (Node* child = FirstChild(node); child != nullptr; child = child->GetNextSibling()) {
    const YString text = Traits::GetText(*child);
    // A node without text could never be found again, nor could anything below it.
    if (text.IsEmpty()) continue;
    YXMLItem& saved = element.AppendSubitem(ytree_detail::ItemName());
    bool childWrote = false;
    if (Traits::IsScanned(*child)) {
      childWrote = SaveNode(*child, saved);
    } else if (HasItemChecks() && (Traits::Flags(*child) & kRowCheckMask) != 0) {
      // Never read: only its own check can be stored.
      saved.SetAttribute(k.check, YVariant(int8_t{1}));
      childWrote = true;
    }
    if (childWrote) {
      saved.SetAttribute(k.id, YVariant(text));
      wrote = true;
    } else {
      element.RemoveSubitem(&saved, YSubitemRemoval::Destroy);
    }
  }
  return wrote;
}

template <typename Node>
void YTreeControlBase<Node>::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  if (root_ == nullptr) return;
  // The node is told by its path: the reload below discards nodes that come back as new ones.
  std::vector<YString> before;
  const bool hadSelection = current_ != nullptr;
  for (const Node* n = current_; n != nullptr && n != root_; n = n->GetParent()) before.push_back(Traits::GetText(*n));
  current_ = pending_ = nullptr;
  rows_.clear();
  ReloadNode(*root_);
  LoadNode(*root_, item);
  // With open on click only the selected path stays open: the first level closes, deeper flags
  // wait hidden. The rows follow the loaded flags in either case.
  if ((treeFlags_ & kOpenOnClick) != 0)
    for (Node* c = FirstChild(*root_); c != nullptr; c = c->GetNextSibling()) SetOpen(*c, false);
  Node* found = FindSelectedPath(item, YString::FromStaticText("selected"));
  std::vector<YString> after;
  for (const Node* n = found; n != nullptr && n != root_; n = n->GetParent()) after.push_back(Traits::GetText(*n));
  if (found != nullptr) OpenAncestors(*found);
  Actualise();
  if (found != nullptr && FindRow(found) >= 0 && found != current_) {
    current_ = found;
    EnsureNodeVisible(found);
    InvalidateSelf();
  }
  if (found != nullptr && current_ == found && (!hadSelection || before != after)) PostChange();
}

template <typename Node>
void YTreeControlBase<Node>::LoadNode(Node& node, YXMLItem& element) {
  const ytree_detail::TreeKeys& k = ytree_detail::Keys();
  if (HasItemChecks()) {
    const YXMLAttribute* check = element.FindAttribute(k.check);
    const uint32_t state = check != nullptr ? static_cast<uint32_t>(check->GetValue().ToInt32()) & kRowCheckMask : 0;
    Traits::SetFlags(node, (Traits::Flags(node) & ~kRowCheckMask) | state);
  }
  const YXMLAttribute* open = element.FindAttribute(k.open);
  if (open != nullptr && (open->GetValue().ToInt32() & 0xff) != 0) {
    SetOpen(node, true);
  } else {
    CloseNode(node);
  }
  bool scanned = false;
  for (YXMLItem* child = element.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    if (!ytree_detail::IsItem(*child)) continue;
    if (!scanned) {
      Traits::EnsureScanned(node);
      scanned = true;
    }
    const int32_t index = FindChildByText(node, child->GetAttributeText(k.id, YString()));
    if (index >= 0) LoadNode(node.GetChild(index), *child);
  }
}

template <typename Node>
Node* YTreeControlBase<Node>::FindSelectedPath(YXMLItem& element, const YString& name) {
  Node* node = root_;
  if (node == nullptr) return nullptr;
  const YXMLItem* path = element.FindSubitem(name);
  if (path == nullptr) return node;
  for (YXMLItem* step = path->GetFirstSubitem(); step != nullptr; step = step->GetNext()) {
    if (!ytree_detail::IsItem(*step)) continue;
    Traits::EnsureScanned(*node);
    const int32_t index = FindChildByText(*node, step->GetAttributeText(ytree_detail::Keys().id, YString()));
    if (index < 0) break;
    node = &node->GetChild(index);
  }
  return node;
}

template <typename Node>
int32_t YTreeControlBase<Node>::FindChildByText(const Node& node, const YString& text) {
  if (text.IsEmpty()) return -1;
  const int32_t count = node.GetChildCount();
  for (int32_t i = 0; i < count; ++i)
    if (Traits::GetText(node.GetChild(i)).Equals(text)) return i;
  for (int32_t i = 0; i < count; ++i)
    if (Traits::GetText(node.GetChild(i)).CompareRangeNoCase(0, text, 0, INT32_MAX) == 0) return i;
  return -1;
}
